#include "app/error_report.h"
#include "app/options.h"
#include "app/unit1.h"
#include "word_list_check.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>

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
        std::string messages;
        const bool playable = readChosenWords(options.words, TForm1::places().assets, options.chosenWords, messages);
        std::fputs(messages.c_str(), stderr);
        if (!playable)
            return 2;
    }

    // Qt sees none of the command line.
    int qtArgc = argc > 0 ? 1 : 0;
    char *qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    QApplication app(qtArgc, qtArgv);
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
