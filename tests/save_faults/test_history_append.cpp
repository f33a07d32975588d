// The append of a game's line to the history, or of its answers to
// answers.csv, when the disk, the limits or the file stand in the way, or
// the game is killed while it appends: every failure is a code to report,
// the lines already there never change, and nothing that is not a plain
// file is opened. UCHIKOMI_APPEND=answers runs it on the answers.

#include "game/answers.h"
#include "game/history.h"
#include "../support/in_child.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {


PlayedGame game(int score)
{
    PlayedGame g;
    g.ended = "2026-12-16T12:34:56+09:00";
    g.pace = "normal";
    g.words = "name.dat";
    g.outcome = GameEnd::gameover;
    g.level = 2;
    g.score = score;
    g.right = 12;
    g.missed = 9;
    g.letters = 51;
    g.answerMs = 1130;
    return g;
}

const bool answersFile = qEnvironmentVariable("UCHIKOMI_APPEND") == "answers";

// A game's answers: two words, one right and one missed.
std::string answersOf(int score)
{
    Answer right{"2026-12-16T12:34:56+09:00", "cat", "cat", AnswerOutcome::right, score, 1130,
                 {{"c", 400}, {"a", 610}, {"t", 800}}, "cat"};
    Answer missed{right.game, "dog", "dog", AnswerOutcome::timeout, score + 2000, notAnswered, {{"x", 300}}, ""};
    return answerLine(right) + answerLine(missed);
}

// What one append of a game adds: its line in the history, or its answers.
QByteArray lineOf(int score)
{
    return QByteArray::fromStdString(answersFile ? answersOf(score) : historyLine(game(score)));
}

int appendTo(const std::string &path, const std::string &bytes)
{
    return answersFile ? appendAnswers(path, bytes) : appendHistory(path, bytes);
}

const QByteArray header = QByteArray(answersFile ? answersHeader : historyHeader) + "\n";

// A player's folder with dat/ that an unprivileged user can reach.
class PlayerFolder {
public:
    PlayerFolder() : dir_("/tmp/uchikomi-history-XXXXXX")
    {
        ::chmod(QFile::encodeName(dir_.path()).constData(), 0755);
        QDir(dir_.path()).mkdir("dat");
    }

    std::string history() const
    {
        const std::string folder = QFile::encodeName(dir_.path()).toStdString();
        return answersFile ? answersPath(folder) : historyPath(folder);
    }
    QString file(const QString &name) const { return dir_.filePath(name); }
    QString historyFile() const { return file(answersFile ? "dat/answers.csv" : "dat/history.csv"); }

    bool write(const QByteArray &bytes) const
    {
        QFile f(historyFile());
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }

    // Nothing when there is no file yet.
    QByteArray read() const
    {
        QFile f(historyFile());
        if (!f.exists())
            return QByteArray();
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(cannot be read)");
    }

private:
    QTemporaryDir dir_;
};

// Appends in a child; SIGXFSZ stays at its default there: the append must
// keep it from ending the game.
int appendInChild(const std::string &path, const QByteArray &line, ChildLimits limits)
{
    return runInChild(limits, [&] { return appendTo(path, line.toStdString()); });
}

} // namespace

class HistoryAppend : public QObject {
    Q_OBJECT

private slots:
    void eachAppendAddsOneLineAfterTheBytesThatWereThere_data();
    void eachAppendAddsOneLineAfterTheBytesThatWereThere();
    void whatIsNoPlainFileIsLeftUnopened_data();
    void whatIsNoPlainFileIsLeftUnopened();
    void aMissingDatFolderIsNotMade();
    void aHistoryThePlayerCannotWriteStaysAsItWas_data();
    void aHistoryThePlayerCannotWriteStaysAsItWas();
    void aFullDiskLeavesNoPartOfTheLine_data();
    void aFullDiskLeavesNoPartOfTheLine();
    void theFileSizeLimitFailsTheAppendWithoutEndingTheGame();
    void aKillDuringAnAppendNeverChangesTheLinesBefore();
    void gamesEndingAtOnceWriteTheHeaderOnce();
};

void HistoryAppend::eachAppendAddsOneLineAfterTheBytesThatWereThere_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("added");

    QTest::newRow("no history yet") << false << QByteArray() << header + lineOf(7);
    QTest::newRow("an empty history") << true << QByteArray() << header + lineOf(7);
    QTest::newRow("a history of two games") << true << header + lineOf(1) + lineOf(2) << lineOf(7);
    QTest::newRow("a last line cut short") << true << header + lineOf(1) + lineOf(2).left(20) << "\"\n" + lineOf(7);
    QTest::newRow("lines of someone else's") << true << QByteArray("notes\r\nmore notes") << "\"\n" + lineOf(7);
}

void HistoryAppend::eachAppendAddsOneLineAfterTheBytesThatWereThere()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, added);

    PlayerFolder folder;
    if (exists)
        QVERIFY(folder.write(before));
    QCOMPARE(appendTo(folder.history(), lineOf(7).toStdString()), 0);
    QCOMPARE(folder.read(), before + added);
    QCOMPARE(appendTo(folder.history(), lineOf(8).toStdString()), 0);
    QCOMPARE(folder.read(), before + added + lineOf(8));
}

void HistoryAppend::whatIsNoPlainFileIsLeftUnopened_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a pipe, nobody reading") << "pipe";
    QTest::newRow("a pipe with a reader waiting") << "pipe with a reader";
    QTest::newRow("a link to a device") << "device";
}

// 103 at once, as for a records file that does not open, and nothing written into it.
void HistoryAppend::whatIsNoPlainFileIsLeftUnopened()
{
    QFETCH(QString, kind);

    PlayerFolder folder;
    const QByteArray native = QFile::encodeName(folder.historyFile());
    int readEnd = -1;
    if (kind == "folder") {
        QVERIFY(QDir().mkdir(folder.historyFile()));
    } else if (kind == "device") {
        QCOMPARE(::symlink("/dev/full", native.constData()), 0);
    } else {
        QCOMPARE(::mkfifo(native.constData(), 0644), 0);
        if (kind == "pipe with a reader") {
            readEnd = ::open(native.constData(), O_RDONLY | O_NONBLOCK);
            QVERIFY(readEnd >= 0);
        }
    }

    QCOMPARE(appendInChild(folder.history(), lineOf(7), {}), 103);
    if (kind == "folder")
        QVERIFY(QDir(folder.historyFile()).isEmpty());
    if (readEnd >= 0) {
        // Linux reports a hang-up on the read end only once a writer has
        // come and gone: none ever opened it.
        pollfd end{readEnd, POLLIN, 0};
        QCOMPARE(::poll(&end, 1, 0), 0);
        ::close(readEnd);
    }
}

void HistoryAppend::aMissingDatFolderIsNotMade()
{
    PlayerFolder folder;
    QVERIFY(QDir(folder.file("dat")).removeRecursively());
    QCOMPARE(appendTo(folder.history(), lineOf(7).toStdString()), 103);
    QVERIFY(!QFileInfo::exists(folder.file("dat")));
}

void HistoryAppend::aHistoryThePlayerCannotWriteStaysAsItWas_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("code");
    QTest::newRow("read-only") << 0444 << 103;
    QTest::newRow("the player's to write, for comparison") << 0644 << 0;
}

void HistoryAppend::aHistoryThePlayerCannotWriteStaysAsItWas()
{
    QFETCH(int, mode);
    QFETCH(int, code);

    PlayerFolder folder;
    const QByteArray before = header + lineOf(1);
    QVERIFY(folder.write(before));
    const QByteArray native = QFile::encodeName(folder.historyFile());
    // Root writes through any mode: the append runs as nobody, who owns the file.
    if (geteuid() == 0)
        QCOMPARE(::chown(native.constData(), nobody, nobody), 0);
    QCOMPARE(::chmod(native.constData(), static_cast<mode_t>(mode)), 0);

    QCOMPARE(appendInChild(folder.history(), lineOf(7), {true, RLIM_INFINITY}), code);
    QCOMPARE(folder.read(), code == 0 ? before + lineOf(7) : before);
}

void HistoryAppend::aFullDiskLeavesNoPartOfTheLine_data()
{
    QTest::addColumn<int>("room"); // bytes left in the history's last page
    QTest::newRow("part of the line fits") << 30;
    QTest::newRow("no byte fits") << 0;
}

// dat/ on a small tmpfs, filled up. A part of the line that fits in the
// history's last page is taken back; once there is room, the next append
// goes on from the last whole line.
void HistoryAppend::aFullDiskLeavesNoPartOfTheLine()
{
    QFETCH(int, room);

    if (geteuid() != 0)
        QSKIP("needs root to mount a tmpfs");
    PlayerFolder folder;
    const QByteArray dat = QFile::encodeName(folder.file("dat"));
    if (::mount("uchikomi-full", dat.constData(), "tmpfs", 0, "size=64k,mode=755") != 0)
        QSKIP(qPrintable(QStringLiteral("cannot mount a tmpfs here: %1").arg(qt_error_string(errno))));
    const auto unmount = qScopeGuard([&] { ::umount2(dat.constData(), MNT_DETACH); });

    QByteArray before = header + lineOf(1);
    before += QByteArray(4096 - room - before.size() - 1, 'x') + "\n";
    QCOMPARE(before.size(), 4096 - room);
    QVERIFY(folder.write(before));
    {
        QFile filler(folder.file("dat/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, '\0');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }

    QCOMPARE(appendInChild(folder.history(), lineOf(7), {}), 101);
    QCOMPARE(folder.read(), before);

    QVERIFY(QFile::remove(folder.file("dat/filler")));
    QCOMPARE(appendTo(folder.history(), lineOf(8).toStdString()), 0);
    QCOMPARE(folder.read(), before + lineOf(8));
}

// The limit falls inside the line: the write fails with EFBIG, which is the
// disk-full report, instead of SIGXFSZ ending the game.
void HistoryAppend::theFileSizeLimitFailsTheAppendWithoutEndingTheGame()
{
    PlayerFolder folder;
    const QByteArray before = header + lineOf(1);
    QVERIFY(folder.write(before));
    QCOMPARE(appendInChild(folder.history(), lineOf(7), {false, static_cast<rlim_t>(before.size() + 20)}), 101);
    QCOMPARE(folder.read(), before);
}

// A child appends line after line; SIGKILL lands at a random moment of it.
// Whatever was in the file before stays, and every line is a whole game.
// Should a kill ever cut a write short, the next append closes that line
// off and it is read as no game.
void HistoryAppend::aKillDuringAnAppendNeverChangesTheLinesBefore()
{
    PlayerFolder folder;
    const std::string path = folder.history();
    QByteArray before;
    int games = 0, cuts = 0;
    constexpr int rounds = 40;
    for (int round = 0; round < rounds; ++round) {
        // The child tells when its first game is in, so that the kill always
        // meets the appends under way however slowly a busy machine forks.
        int started[2];
        QCOMPARE(::pipe(started), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(started[0]);
            appendTo(path, lineOf(0).toStdString());
            [[maybe_unused]] const ssize_t n = ::write(started[1], "", 1);
            for (int score = 1;; ++score)
                appendTo(path, lineOf(score).toStdString());
        }
        QVERIFY(pid > 0);
        ::close(started[1]);
        char c;
        QCOMPARE(::read(started[0], &c, 1), ssize_t{1});
        ::close(started[0]);
        ::usleep(static_cast<useconds_t>(QRandomGenerator::global()->bounded(0, 10000)));
        ::kill(pid, SIGKILL);
        int status = 0;
        QCOMPARE(::waitpid(pid, &status, 0), pid);
        QVERIFY(WIFSIGNALED(status));

        const QByteArray now = folder.read();
        QVERIFY2(now.startsWith(before), qPrintable(QStringLiteral("round %1 changed earlier bytes").arg(round)));
        // Each ended line is the header, a cut line closed off with a quote, or
        // a whole game; after the last line end there may be a cut line.
        const QList<QByteArray> lines = now.split('\n');
        int wholeGames = 0, notGames = lines.last().isEmpty() ? 0 : 1;
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            if (lines[i] + "\n" != header)
                ++(lines[i].endsWith('"') ? notGames : wholeGames);
        }
        const std::string_view bytes(now.constData(), static_cast<size_t>(now.size()));
        if (answersFile) {
            const Answers read = readAnswers(bytes);
            QCOMPARE(static_cast<int>(read.answers.size()), wholeGames);
            QCOMPARE(read.skipped, notGames);
            for (const Answer &a : read.answers)
                QVERIFY(a.word == "cat" ? a.keys.size() == 3 && a.typed == "cat" : a.keys.size() == 1);
        } else {
            const History history = readHistory(bytes);
            QCOMPARE(static_cast<int>(history.games.size()), wholeGames);
            QCOMPARE(history.skipped, notGames);
            for (const PlayedGame &g : history.games)
                QVERIFY(g.right == 12 && g.answerMs == 1130);
        }
        games = wholeGames;
        cuts = notGames;
        before = now;
    }
    // Every round wrote at least its first game before the kill.
    QVERIFY2(games >= rounds, qPrintable(QStringLiteral("only %1 games appended in %2 rounds").arg(games).arg(rounds)));
    qInfo("%d games appended; %d of %d kills cut a line short", games, cuts, rounds);
}

// Children made first and let go together by closing a pipe they all wait
// on, each appending to a file not yet there.
void HistoryAppend::gamesEndingAtOnceWriteTheHeaderOnce()
{
    constexpr int rounds = 20;
    constexpr int games = 8;
    for (int round = 0; round < rounds; ++round) {
        PlayerFolder folder;
        const std::string path = folder.history();
        int gate[2];
        QCOMPARE(::pipe(gate), 0);
        std::vector<pid_t> children;
        for (int g = 0; g < games; ++g) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(gate[1]);
                char c;
                [[maybe_unused]] const ssize_t n = ::read(gate[0], &c, 1); // until the gate closes
                ::_exit(appendTo(path, lineOf(g).toStdString()) == 0 ? 0 : 1);
            }
            QVERIFY(pid > 0);
            children.push_back(pid);
        }
        ::close(gate[0]);
        ::close(gate[1]);
        for (const pid_t pid : children) {
            int status = 0;
            QCOMPARE(::waitpid(pid, &status, 0), pid);
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        const QByteArray bytes = folder.read();
        QVERIFY2(bytes.startsWith(header) && bytes.count(header) == 1,
                 qPrintable(QStringLiteral("round %1: %2 headers").arg(round).arg(bytes.count(header))));
        QCOMPARE(bytes.size(), header.size() + games * lineOf(0).size());
    }
}

QTEST_APPLESS_MAIN(HistoryAppend)
#include "test_history_append.moc"
