#include "app/error_report.h"
#include "app/qt_start.h"
#include "app/unit1.h"
#include "game/options.h"
#include "word_list_check.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

// Said on standard error, and in a box where there is a display: started
// from the menu, the game has no terminal to say it in.
int noPracticeList(int argc, char *argv[])
{
    std::fputs("uchikomi: there is no practice list yet: uchikomi-progress --practice writes one "
               "from the games you have played\n",
               stderr);
    const char *x11 = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland))
        return 2;
    int qtArgc = argc > 0 ? 1 : 0;
    char *qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    holdQtStartMessages("uchikomi");
    QApplication app(qtArgc, qtArgv);
    ErrorReport::setApplicationTitle(QStringLiteral("打ち込み"));
    ErrorReport::showMessage(QStringLiteral("苦手練習の単語リストはまだありません。\n"
                                            "ゲームを遊んだあと、uchikomi-progress --practice で作れます。"));
    return 2;
}

} // namespace

// The icon of the installed icon theme; the copy built into the program when
// the game runs from a folder of its own, with no theme that knows it.
static QIcon applicationIcon()
{
    QIcon builtIn;
    for (int size : {48, 64, 128})
        builtIn.addFile(QStringLiteral(":/uchikomi/%1.png").arg(size), QSize(size, size));
    return QIcon::fromTheme(QStringLiteral("io.github.uchikomi.Uchikomi"), builtIn);
}

int main(int argc, char *argv[])
{
    // Before Qt starts: --help, --version and a wrong option need no display.
    const CommandLine commandLine = parseCommandLine(argc, argv);
    std::fputs(commandLine.out.c_str(), stdout);
    std::fputs(commandLine.err.c_str(), stderr);
    if (!commandLine.run)
        return commandLine.status;

    // A chosen list is read and checked as uchikomi-words does, before Qt
    // starts too: one the game cannot play stops it with no display needed.
    Options options = commandLine.options;
    if (!options.words.empty()) {
        // practice is the player's own list, made by uchikomi-progress --practice.
        std::string source = options.words;
        if (source == "practice") {
            source = practicePath(TForm1::places());
            struct stat st;
            if (source.empty() || ::stat(source.c_str(), &st) != 0)
                return noPracticeList(argc, argv);
        }
        std::string messages;
        const bool playable = readChosenWords(source, TForm1::places().assets, options.chosenWords, messages);
        std::fputs(messages.c_str(), stderr);
        if (!playable)
            return 2;
    }

    // The calm screen paints a few small areas a frame: through the socket
    // they cost the X server less than through shared memory. The shaking
    // screen's whole frames do not. A player's own setting stands.
    if (options.calm)
        ::setenv("QT_XCB_NO_MITSHM", "1", 0);

    // Qt sees none of the command line.
    int qtArgc = argc > 0 ? 1 : 0;
    char *qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    holdQtStartMessages("uchikomi");
    QApplication app(qtArgc, qtArgv);
    releaseQtStartMessages();
    // The class part of WM_CLASS, and the desktop entry's id: task bars group
    // the windows by these and take the entry's name and icon for them.
    QCoreApplication::setApplicationName(QStringLiteral("Uchikomi"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.uchikomi.Uchikomi"));
    QApplication::setWindowIcon(applicationIcon());
    ErrorReport::setApplicationTitle(QStringLiteral("打ち込み"));
    TForm1 form(options);
    form.show();
    return app.exec();
}
