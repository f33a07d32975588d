#include "game/game_error.h"
#include "game/records.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t nobody = 65534;

QByteArray fromStd(const std::string &bytes)
{
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The labels' code-page-932 bytes, as the player's text viewer expects them.
const QByteArray levelLabel = QByteArray::fromHex("8DC58D82826B82758146");
const QByteArray scoreLabel = QByteArray::fromHex("836E8343835883528341" "8146");
const QString summaryName = QString::fromUtf8("ハイスコア.txt");

// A game folder with dat/ in /tmp, which an unprivileged user can reach.
class GameFolder {
public:
    GameFolder()
        : dir_("/tmp/uchikomi-records-XXXXXX")
    {
        QDir(dir_.path()).mkdir("dat");
    }

    // A folder left read-only could not be emptied by anyone but root.
    ~GameFolder() { ::chmod(QFile::encodeName(file("dat")).constData(), 0755); }

    std::string path() const { return dir_.path().toStdString(); }
    QString file(const QString &name) const { return dir_.filePath(name); }

    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(file(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    QByteArray read(const QString &name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(cannot be read)");
    }

    bool exists(const QString &name) const { return QFileInfo::exists(file(name)); }
    QStringList list(const QString &folder) const
    {
        return QDir(file(folder)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System);
    }

    // Root writes through any file mode, so the permission cases save as
    // nobody; the files they must be able to change become nobody's.
    void handToPlayer(const QString &name, mode_t mode)
    {
        const QByteArray native = QFile::encodeName(file(name));
        if (geteuid() == 0)
            QCOMPARE(::chown(native.constData(), nobody, nobody), 0);
        QCOMPARE(::chmod(native.constData(), mode), 0);
    }

private:
    QTemporaryDir dir_;
};

struct Limits {
    bool asPlayer = false;
    rlim_t fileSize = RLIM_INFINITY;
};

// Saves in a child process, so the user and limits it takes stay there.
// Returns the IoError code, 0 when the save succeeds, a negative number when
// the child could not run the save.
int saveInChild(const GameFolder &folder, int32_t clear_lv, int32_t hi_score, Limits limits)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return -10;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(channel[0]);
        // A save that waits (on a pipe, say) fails the test instead of hanging it.
        ::alarm(20);
        int code = 0;
        if (limits.fileSize != RLIM_INFINITY) {
            // A write past the limit then fails with EFBIG instead of killing the process.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{limits.fileSize, limits.fileSize};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                code = -1;
        }
        if (limits.asPlayer && geteuid() == 0
            && (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            code = -2;
        if (code == 0) {
            try {
                saveRecords(folder.path(), clear_lv, hi_score);
            } catch (const IoError &e) {
                code = e.code();
            } catch (...) {
                code = -3;
            }
        }
        const bool sent = ::write(channel[1], &code, sizeof code) == sizeof code;
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    int code = -4;
    if (pid < 0 || ::read(channel[0], &code, sizeof code) != sizeof code)
        code = -5;
    ::close(channel[0]);
    int status = 0;
    if (pid > 0)
        ::waitpid(pid, &status, 0);
    return code;
}

int saveHere(const GameFolder &folder, int32_t clear_lv, int32_t hi_score)
{
    try {
        saveRecords(folder.path(), clear_lv, hi_score);
    } catch (const IoError &e) {
        return e.code();
    }
    return 0;
}

} // namespace

class RecordsFiles : public QObject {
    Q_OBJECT

private slots:
    void theFilesHoldDecimalLinesWithLabels_data();
    void theFilesHoldDecimalLinesWithLabels();
    void errorMessagesReadAsTheGameShowsThem_data();
    void errorMessagesReadAsTheGameShowsThem();
    void systemErrorsMapToResultCodes_data();
    void systemErrorsMapToResultCodes();
    void pathPiecesJoinWithOneSeparator_data();
    void pathPiecesJoinWithOneSeparator();
    void savedRecordsReplaceTheOldOnesAndLoadBack_data();
    void savedRecordsReplaceTheOldOnesAndLoadBack();
    void aWriteFailingMidwayLeavesTheOldRecordsWhole();
    void aReadOnlyRecordsFileIsLeftAloneAndTheSummaryUnwritten();
    void aFolderNamedLikeTheRecordsFileFailsToOpen();
    void aMissingDatFolderIsNotCreated();
    void aSummaryThatCannotBeOpenedFailsAfterTheRecordsAreWritten();
    void aReadOnlyFolderGetsTheRecordsWrittenInPlace();
    void aLinkedRecordsFileStaysALinkAndItsTargetKeepsItsMode();
    void aPipeInPlaceOfAFileFailsToOpenWithoutWaiting_data();
    void aPipeInPlaceOfAFileFailsToOpenWithoutWaiting();
    void aTemporaryNameTakenByAnotherKindStaysAndTheSaveGoesInPlace_data();
    void aTemporaryNameTakenByAnotherKindStaysAndTheSaveGoesInPlace();
};

void RecordsFiles::theFilesHoldDecimalLinesWithLabels_data()
{
    QTest::addColumn<int>("clearLv");
    QTest::addColumn<int>("hiScore");
    QTest::addColumn<QByteArray>("numbers"); // the two numbers' text

    QTest::newRow("level 3, 850") << 3 << 850 << QByteArray("3 850");
    QTest::newRow("zeros") << 0 << 0 << QByteArray("0 0");
    QTest::newRow("negatives") << -5 << -1 << QByteArray("-5 -1");
    QTest::newRow("extremes") << INT_MIN << INT_MAX << QByteArray("-2147483648 2147483647");
}

// Both files are decimal numbers ended by CR LF; the summary puts its label before each.
void RecordsFiles::theFilesHoldDecimalLinesWithLabels()
{
    QFETCH(int, clearLv);
    QFETCH(int, hiScore);
    QFETCH(QByteArray, numbers);

    const QByteArrayList n = numbers.split(' ');
    QCOMPARE(fromStd(recordsFileBytes(clearLv, hiScore)), n[0] + "\r\n" + n[1] + "\r\n");
    QCOMPARE(fromStd(summaryFileBytes(clearLv, hiScore)), levelLabel + n[0] + "\r\n" + scoreLabel + n[1] + "\r\n");
}

void RecordsFiles::errorMessagesReadAsTheGameShowsThem_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    QTest::newRow("2") << 2 << QString::fromUtf8("ﾌｧｲﾙが見つかりません");
    QTest::newRow("3") << 3 << QString::fromUtf8("不正なﾌｧｲﾙ名です");
    QTest::newRow("4") << 4 << QString::fromUtf8("ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます");
    QTest::newRow("5") << 5 << QString::fromUtf8("ﾌｧｲﾙへのｱｸｾｽが拒否されました");
    QTest::newRow("100") << 100 << QString::fromUtf8("ﾌｧｲﾙの末尾以降を読み込みました");
    QTest::newRow("101") << 101 << QString::fromUtf8("ﾃﾞｨｽｸがいっぱいです");
    QTest::newRow("106") << 106 << QString::fromUtf8("入力値が数値ではありません");
    QTest::newRow("103") << 103 << QString::fromUtf8("I/O ｴﾗｰ (103)");
    QTest::newRow("system code") << 1005 << QString::fromUtf8("I/O ｴﾗｰ (1005)");
}

// Each code has its code-page-932 message, carried by the error as its text.
void RecordsFiles::errorMessagesReadAsTheGameShowsThem()
{
    QFETCH(int, code);
    QFETCH(QString, message);

    const IoError error(code);
    QCOMPARE(error.code(), code);
    QCOMPARE(QByteArray(error.what()), fromStd(ioErrorMessage(code)));

    QStringDecoder shiftJis("Shift_JIS");
    QVERIFY(shiftJis.isValid());
    const QString decoded = shiftJis.decode(QByteArray(error.what()));
    QCOMPARE(decoded, message);
}

void RecordsFiles::systemErrorsMapToResultCodes_data()
{
    QTest::addColumn<int>("err");
    QTest::addColumn<int>("code");

    QTest::newRow("ENOENT") << ENOENT << 2;
    QTest::newRow("ENOTDIR") << ENOTDIR << 3;
    QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << 3;
    QTest::newRow("ELOOP") << ELOOP << 3;
    QTest::newRow("EMFILE") << EMFILE << 4;
    QTest::newRow("ENFILE") << ENFILE << 4;
    QTest::newRow("EACCES") << EACCES << 5;
    QTest::newRow("EPERM") << EPERM << 5;
    QTest::newRow("EROFS") << EROFS << 5;
    QTest::newRow("ENOSPC") << ENOSPC << 101;
    QTest::newRow("EDQUOT") << EDQUOT << 101;
    QTest::newRow("EFBIG") << EFBIG << 101;
    QTest::newRow("EIO") << EIO << 1000 + EIO;
}

// A system error becomes the result code whose message tells the player the cause.
void RecordsFiles::systemErrorsMapToResultCodes()
{
    QFETCH(int, err);
    QFETCH(int, code);
    QCOMPARE(ioCodeFromErrno(err), code);
}

void RecordsFiles::pathPiecesJoinWithOneSeparator_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("piece");
    QTest::addColumn<QString>("path");

    QTest::newRow("records file") << "/games/u" << "\\dat\\my.dat" << "/games/u/dat/my.dat";
    QTest::newRow("folder ends in a slash") << "/games/u/" << "\\dat\\my.dat" << "/games/u/dat/my.dat";
    QTest::newRow("summary beside the executable") << "/games/u" << summaryName << "/games/u/" + summaryName;
    QTest::newRow("root folder") << "/" << "\\dat\\name.dat" << "/dat/name.dat";
}

// A backslashed piece joins the folder with exactly one "/" between them.
void RecordsFiles::pathPiecesJoinWithOneSeparator()
{
    QFETCH(QString, folder);
    QFETCH(QString, piece);
    QFETCH(QString, path);
    QCOMPARE(QString::fromStdString(joinPath(folder.toStdString(), piece.toStdString())), path);
}

void RecordsFiles::savedRecordsReplaceTheOldOnesAndLoadBack_data()
{
    QTest::addColumn<int>("clearLv");
    QTest::addColumn<int>("hiScore");
    QTest::addColumn<bool>("oldFiles");

    QTest::newRow("first save") << 3 << 850 << false;
    QTest::newRow("over longer old files") << 1 << 0 << true;
    QTest::newRow("negatives") << -1 << -2147483647 << true;
    QTest::newRow("extremes") << INT_MAX << INT_MIN << true;
}

// A save writes both files whole, over whatever they held, leaves nothing else behind and reads back.
void RecordsFiles::savedRecordsReplaceTheOldOnesAndLoadBack()
{
    QFETCH(int, clearLv);
    QFETCH(int, hiScore);
    QFETCH(bool, oldFiles);

    // Old files get mode 0644; a new file gets 0666 less the umask at the save.
    const mode_t oldMask = ::umask(022);
    GameFolder folder;
    folder.write("dat/name.dat", "w\r\n");
    if (oldFiles) {
        folder.write("dat/my.dat", "1234567\r\n1234567\r\n\r\n");
        folder.write(summaryName, QByteArray(100, 'x'));
    }
    ::umask(027);
    const int code = saveHere(folder, clearLv, hiScore);
    ::umask(oldMask);
    QCOMPARE(code, 0);

    QCOMPARE(folder.read("dat/my.dat"), fromStd(recordsFileBytes(clearLv, hiScore)));
    QCOMPARE(folder.read(summaryName), fromStd(summaryFileBytes(clearLv, hiScore)));
    QCOMPARE(folder.list("dat"), (QStringList{"my.dat", "name.dat"}));
    QCOMPARE(folder.list("."), (QStringList{"dat", summaryName}));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(folder.file("dat/my.dat")).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(oldFiles ? 0644 : 0640));

    int32_t loadedLv = 0;
    int32_t loadedScore = 0;
    std::string list[wordCount];
    loadRecordsAndWords(folder.path(), folder.path(), loadedLv, loadedScore, list);
    QCOMPARE(loadedLv, clearLv);
    QCOMPARE(loadedScore, hiScore);
}

// A write that fails partway (here the file-size limit) leaves the old records as they were.
void RecordsFiles::aWriteFailingMidwayLeavesTheOldRecordsWhole()
{
    GameFolder folder;
    folder.write("dat/my.dat", "10\r\n99999\r\n");

    Limits limits;
    limits.fileSize = 3;
    QCOMPARE(saveInChild(folder, 3, 850, limits), 101);
    QCOMPARE(folder.read("dat/my.dat"), QByteArray("10\r\n99999\r\n"));
    QCOMPARE(folder.list("dat"), QStringList{"my.dat"});
    QVERIFY(!folder.exists(summaryName));
}

// A records file the player may not write fails to open: 103, nothing written, no summary.
void RecordsFiles::aReadOnlyRecordsFileIsLeftAloneAndTheSummaryUnwritten()
{
    GameFolder folder;
    folder.write("dat/my.dat", "10\r\n99999\r\n");
    folder.handToPlayer(".", 0755);
    folder.handToPlayer("dat", 0755);
    folder.handToPlayer("dat/my.dat", 0444);

    Limits limits;
    limits.asPlayer = true;
    QCOMPARE(saveInChild(folder, 3, 850, limits), 103);
    QCOMPARE(folder.read("dat/my.dat"), QByteArray("10\r\n99999\r\n"));
    QCOMPARE(folder.list("dat"), QStringList{"my.dat"});
    QVERIFY(!folder.exists(summaryName));
}

// A folder where the records file should be cannot be opened for writing: 103.
void RecordsFiles::aFolderNamedLikeTheRecordsFileFailsToOpen()
{
    GameFolder folder;
    QVERIFY(QDir(folder.file("dat")).mkdir("my.dat"));

    QCOMPARE(saveHere(folder, 3, 850), 103);
    QVERIFY(QFileInfo(folder.file("dat/my.dat")).isDir());
    QCOMPARE(folder.list("dat"), QStringList{"my.dat"});
    QVERIFY(!folder.exists(summaryName));
}

// Without the dat folder the save fails to open (103) and creates nothing.
void RecordsFiles::aMissingDatFolderIsNotCreated()
{
    GameFolder folder;
    QVERIFY(QDir(folder.file(".")).rmdir("dat"));

    QCOMPARE(saveHere(folder, 3, 850), 103);
    QCOMPARE(folder.list("."), QStringList{});
}

// The summary is written after the records, so its failure to open (103) comes with new records.
void RecordsFiles::aSummaryThatCannotBeOpenedFailsAfterTheRecordsAreWritten()
{
    GameFolder folder;
    folder.write("dat/my.dat", "10\r\n99999\r\n");
    QVERIFY(QDir(folder.file(".")).mkdir(summaryName));

    QCOMPARE(saveHere(folder, 3, 850), 103);
    QCOMPARE(folder.read("dat/my.dat"), QByteArray("3\r\n850\r\n"));
    QVERIFY(QFileInfo(folder.file(summaryName)).isDir());
}

// A writable records file in a folder that takes no new file is still saved, in place.
void RecordsFiles::aReadOnlyFolderGetsTheRecordsWrittenInPlace()
{
    GameFolder folder;
    folder.write("dat/my.dat", "10\r\n99999\r\n");
    folder.handToPlayer(".", 0755);
    folder.handToPlayer("dat/my.dat", 0644);
    folder.handToPlayer("dat", 0555);

    Limits limits;
    limits.asPlayer = true;
    QCOMPARE(saveInChild(folder, 3, 850, limits), 0);
    QCOMPARE(folder.read("dat/my.dat"), QByteArray("3\r\n850\r\n"));
    QCOMPARE(folder.list("dat"), QStringList{"my.dat"});
    QCOMPARE(folder.read(summaryName), fromStd(summaryFileBytes(3, 850)));
}

// Saving through a link replaces the file it points to, keeping the link and the file's mode.
void RecordsFiles::aLinkedRecordsFileStaysALinkAndItsTargetKeepsItsMode()
{
    GameFolder folder;
    QVERIFY(QDir(folder.file(".")).mkdir("keep"));
    folder.write("keep/records", "10\r\n99999\r\n");
    QCOMPARE(::chmod(QFile::encodeName(folder.file("keep/records")).constData(), 0640), 0);
    QVERIFY(QFile::link("../keep/records", folder.file("dat/my.dat")));

    QCOMPARE(saveHere(folder, 3, 850), 0);
    const QFileInfo link(folder.file("dat/my.dat"));
    QVERIFY(link.isSymLink());
    char target[64] = {};
    QVERIFY(::readlink(QFile::encodeName(link.filePath()).constData(), target, sizeof target - 1) > 0);
    QCOMPARE(QByteArray(target), QByteArray("../keep/records"));
    QCOMPARE(folder.read("keep/records"), QByteArray("3\r\n850\r\n"));
    QCOMPARE(folder.list("keep"), QStringList{"records"});
    QCOMPARE(folder.list("dat"), QStringList{"my.dat"});
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(folder.file("keep/records")).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
}

void RecordsFiles::aPipeInPlaceOfAFileFailsToOpenWithoutWaiting_data()
{
    QTest::addColumn<QString>("pipe");
    QTest::addColumn<bool>("reader");
    QTest::addColumn<QByteArray>("records"); // my.dat afterwards, when it is no pipe
    QTest::newRow("records, nobody reading") << "dat/my.dat" << false << QByteArray();
    QTest::newRow("records, a reader waiting") << "dat/my.dat" << true << QByteArray();
    QTest::newRow("summary, nobody reading") << summaryName << false << QByteArray("3\r\n850\r\n");
    QTest::newRow("summary, a reader waiting") << summaryName << true << QByteArray("3\r\n850\r\n");
}

// A named pipe is no file to keep records in: 103 at once, and nothing goes into it.
void RecordsFiles::aPipeInPlaceOfAFileFailsToOpenWithoutWaiting()
{
    QFETCH(QString, pipe);
    QFETCH(bool, reader);
    QFETCH(QByteArray, records);
    GameFolder folder;
    if (pipe != "dat/my.dat")
        folder.write("dat/my.dat", "10\r\n99999\r\n");
    const QByteArray native = QFile::encodeName(folder.file(pipe));
    QCOMPARE(::mkfifo(native.constData(), 0644), 0);
    const int readEnd = reader ? ::open(native.constData(), O_RDONLY | O_NONBLOCK) : -1;
    QCOMPARE(readEnd >= 0, reader);

    QCOMPARE(saveInChild(folder, 3, 850, {}), 103);
    QVERIFY(QFileInfo(folder.file(pipe)).isFile() == false);
    if (reader) {
        char byte;
        QCOMPARE(::read(readEnd, &byte, 1), ssize_t(0));
        ::close(readEnd);
    }
    if (!records.isEmpty())
        QCOMPARE(folder.read("dat/my.dat"), records);
    QCOMPARE(folder.list("dat").filter(".tmp"), QStringList{});
}

void RecordsFiles::aTemporaryNameTakenByAnotherKindStaysAndTheSaveGoesInPlace_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("stays"); // false: a plain file left by an earlier save, replaced
    QTest::newRow("a folder") << "folder" << true;
    QTest::newRow("a pipe") << "pipe" << true;
    QTest::newRow("a link to another file") << "link" << true;
    QTest::newRow("a link to nowhere") << "dangling" << true;
    QTest::newRow("a file left by a cut save") << "file" << false;
}

// Only a plain file of the temporary name is ever removed; anything else is
// left as it is, and the records are written in place instead.
void RecordsFiles::aTemporaryNameTakenByAnotherKindStaysAndTheSaveGoesInPlace()
{
    QFETCH(QString, kind);
    QFETCH(bool, stays);
    GameFolder folder;
    folder.write("dat/my.dat", "10\r\n99999\r\n");
    folder.write("other", "not the records\r\n");
    const QString taken = folder.file("dat/my.dat.tmp");
    const QByteArray native = QFile::encodeName(taken);
    if (kind == "folder")
        QVERIFY(QDir().mkdir(taken));
    else if (kind == "pipe")
        QCOMPARE(::mkfifo(native.constData(), 0644), 0);
    else if (kind == "link")
        QVERIFY(QFile::link("../other", taken));
    else if (kind == "dangling")
        QVERIFY(QFile::link("../nowhere", taken));
    else
        folder.write("dat/my.dat.tmp", "3\r\n");

    QCOMPARE(saveInChild(folder, 3, 850, {}), 0);
    QCOMPARE(folder.read("dat/my.dat"), QByteArray("3\r\n850\r\n"));
    QCOMPARE(folder.read(summaryName), fromStd(summaryFileBytes(3, 850)));
    QCOMPARE(folder.read("other"), QByteArray("not the records\r\n"));
    QCOMPARE(folder.list("dat"), stays ? (QStringList{"my.dat", "my.dat.tmp"}) : QStringList{"my.dat"});
    QCOMPARE(folder.list("."), (QStringList{"dat", "other", summaryName}));
    if (stays) {
        struct stat st;
        QCOMPARE(::lstat(native.constData(), &st), 0);
        QVERIFY(!S_ISREG(st.st_mode));
    }
}

QTEST_APPLESS_MAIN(RecordsFiles)
#include "test_records_files.moc"
