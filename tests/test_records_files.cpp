#include "game/game_error.h"
#include "game/history.h"
#include "game/records.h"
#include "support/bytes.h"
#include "support/in_child.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <functional>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {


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

// Saves in a child. Returns the IoError code, 0 when the save succeeds, a
// negative number when the child could not run the save.
int saveInChild(const GameFolder &folder, int32_t clear_lv, int32_t hi_score, ChildLimits limits)
{
    // A write past the limit fails with EFBIG instead of killing the process.
    limits.pastFileSize = SIG_IGN;
    return runInChild(limits, [&] {
        try {
            saveRecords(folder.path(), clear_lv, hi_score);
        } catch (const IoError &e) {
            return e.code();
        } catch (...) {
            return -3;
        }
        return 0;
    });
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
    void onlyLeftoversOfSavesThatAreGoneAreRemoved_data();
    void onlyLeftoversOfSavesThatAreGoneAreRemoved();
    void twoGamesSavingAtOnceEachSucceedWithWholeFiles();
    void aSaveWaitsForAnotherGamesSaveAndItsRecordsStand();
    void aRecordsFileTheStartCouldNotReadIsKeptAside_data();
    void aRecordsFileTheStartCouldNotReadIsKeptAside();
    void theUnreadFilesNameIsTheLocalTimeOfTheSave();
    void noFolderSavesNothingWhereTheGameWasStarted();
    void aLockHeldForGoodIsWaitedForOnlyAWhile();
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
    QTest::addColumn<int>("oldMode"); // of the old files; 0: there are none
    QTest::addColumn<int>("saveMask"); // the umask at the save
    QTest::addColumn<int>("newMode");

    QTest::newRow("first save") << 3 << 850 << 0 << 027 << 0640;
    QTest::newRow("first save, for the group too") << 3 << 850 << 0 << 002 << 0664;
    QTest::newRow("over longer old files") << 1 << 0 << 0644 << 027 << 0644;
    QTest::newRow("old files for the player alone") << 1 << 0 << 0600 << 002 << 0600;
    QTest::newRow("negatives") << -1 << -2147483647 << 0644 << 027 << 0644;
    QTest::newRow("extremes") << INT_MAX << INT_MIN << 0664 << 027 << 0664;
}

// A save writes both files whole, over whatever they held, leaves nothing else behind and reads back.
void RecordsFiles::savedRecordsReplaceTheOldOnesAndLoadBack()
{
    QFETCH(int, clearLv);
    QFETCH(int, hiScore);
    QFETCH(int, oldMode);
    QFETCH(int, saveMask);
    QFETCH(int, newMode);

    // Old files keep their mode; a new file gets 0666 less the umask at the save.
    const mode_t oldMask = ::umask(022);
    GameFolder folder;
    folder.write("dat/name.dat", "w\r\n");
    if (oldMode != 0) {
        folder.write("dat/my.dat", "1234567\r\n1234567\r\n\r\n");
        folder.write(summaryName, QByteArray(100, 'x'));
        QCOMPARE(::chmod(QFile::encodeName(folder.file("dat/my.dat")).constData(), mode_t(oldMode)), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder.file(summaryName)).constData(), mode_t(oldMode)), 0);
    }
    ::umask(mode_t(saveMask));
    const int code = saveHere(folder, clearLv, hiScore);
    ::umask(oldMask);
    QCOMPARE(code, 0);

    QCOMPARE(folder.read("dat/my.dat"), fromStd(recordsFileBytes(clearLv, hiScore)));
    QCOMPARE(folder.read(summaryName), fromStd(summaryFileBytes(clearLv, hiScore)));
    QCOMPARE(folder.list("dat"), (QStringList{"my.dat", "name.dat"}));
    QCOMPARE(folder.list("."), (QStringList{"dat", summaryName}));
    for (const QString &name : {QStringLiteral("dat/my.dat"), summaryName}) {
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(folder.file(name)).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(newMode));
    }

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

    ChildLimits limits;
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

    ChildLimits limits;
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

    ChildLimits limits;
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

void RecordsFiles::onlyLeftoversOfSavesThatAreGoneAreRemoved_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("locked"); // by a save that still runs
    QTest::addColumn<int>("age");     // seconds
    QTest::addColumn<bool>("removed");
    const QString mine = "dat/my.dat.uchikomi-save-Ab3dE9";
    const QString summaryLeft = summaryName + ".uchikomi-save-Zz09aB";
    QTest::newRow("a running save's file") << mine << "file" << true << 0 << false;
    QTest::newRow("a running save's file, old") << mine << "file" << true << 3600 << false;
    // Locked only just after it is made: a new file may still be a save's.
    QTest::newRow("a new file of a save") << mine << "file" << false << 0 << false;
    QTest::newRow("a killed save's file") << mine << "file" << false << 120 << true;
    QTest::newRow("a killed save's summary") << summaryLeft << "file" << false << 120 << true;
    QTest::newRow("an earlier version's file, new") << "dat/my.dat.tmp" << "file" << false << 0 << false;
    QTest::newRow("an earlier version's file, old") << "dat/my.dat.tmp" << "file" << false << 120 << true;
    QTest::newRow("a folder") << mine << "folder" << false << 120 << false;
    QTest::newRow("a pipe") << mine << "pipe" << false << 120 << false;
    QTest::newRow("a link to another file") << mine << "link" << false << 120 << false;
    QTest::newRow("a link to nowhere") << mine << "dangling" << false << 120 << false;
    QTest::newRow("a longer name") << mine + "x" << "file" << false << 120 << false;
    QTest::newRow("a player's file of a like name") << "dat/my.dat.tmp-backup" << "file" << false << 120 << false;
    QTest::newRow("a player's own file of the earlier name, old") << "dat/my.dat.tmp" << "notes" << false << 120 << false;
    QTest::newRow("an earlier version's summary, old") << summaryName + ".tmp" << "summary" << false << 120 << true;
    QTest::newRow("a killed save's file beside the file a link leads to")
        << "elsewhere/my.dat.uchikomi-save-Ab3dE9" << "linked records" << false << 120 << false;
    QTest::newRow("another file's") << "dat/name.dat.uchikomi-save-Ab3dE9" << "file" << false << 120 << false;
}

// Each save writes a temporary file of its own. What another save may still
// be writing is never removed: a plain file of a temporary name goes only
// when no save holds its lock and it is older than any save takes, as does
// the fixed name of earlier versions, which took no lock.
void RecordsFiles::onlyLeftoversOfSavesThatAreGoneAreRemoved()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, locked);
    QFETCH(int, age);
    QFETCH(bool, removed);
    GameFolder folder;
    folder.write("dat/my.dat", "10\r\n99999\r\n");
    folder.write("other", "not the records\r\n");
    const QByteArray native = QFile::encodeName(folder.file(name));
    if (kind == "folder")
        QVERIFY(QDir().mkdir(folder.file(name)));
    else if (kind == "pipe")
        QCOMPARE(::mkfifo(native.constData(), 0644), 0);
    else if (kind == "link")
        QVERIFY(QFile::link(folder.file("other"), folder.file(name)));
    else if (kind == "dangling")
        QVERIFY(QFile::link("../nowhere", folder.file(name)));
    else if (kind == "notes")
        folder.write(name, "my own notes\n");
    else if (kind == "summary")
        folder.write(name, fromStd(summaryFileBytes(2, 40)).left(14));
    if (kind == "linked records") {
        // The records are a link into a folder of the player's: its files are theirs.
        QVERIFY(QDir(folder.file(".")).mkdir("elsewhere"));
        folder.write("elsewhere/my.dat", "10\r\n99999\r\n");
        QVERIFY(QFile::remove(folder.file("dat/my.dat")));
        QVERIFY(QFile::link("../elsewhere/my.dat", folder.file("dat/my.dat")));
        folder.write(name, "3\r\n");
    } else if (kind == "file") {
        folder.write(name, "3\r\n");
    }
    if (age > 0) {
        const timespec times[2] = {{::time(nullptr) - age, 0}, {::time(nullptr) - age, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, native.constData(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
    const int lockFd = locked ? ::open(native.constData(), O_RDONLY) : -1;
    if (locked)
        QCOMPARE(::flock(lockFd, LOCK_EX), 0);
    QStringList before = folder.list("dat") + folder.list(".");

    QCOMPARE(saveInChild(folder, 3, 850, {}), 0);
    if (lockFd >= 0)
        ::close(lockFd);
    QCOMPARE(folder.read("dat/my.dat"), QByteArray("3\r\n850\r\n"));
    QCOMPARE(folder.read(summaryName), fromStd(summaryFileBytes(3, 850)));
    QCOMPARE(folder.read("other"), QByteArray("not the records\r\n"));
    if (!before.contains(summaryName))
        before.append(summaryName);
    if (removed)
        before.removeOne(QFileInfo(name).fileName());
    before.sort();
    QStringList after = folder.list("dat") + folder.list(".");
    after.sort();
    QCOMPARE(after, before);
    if (!removed && (kind == "file" || kind == "linked records"))
        QCOMPARE(folder.read(name), QByteArray("3\r\n"));
    if (kind == "notes")
        QCOMPARE(folder.read(name), QByteArray("my own notes\n"));
}

// Two games closed at the same moment: each save succeeds, and the records
// file and the summary are one save's whole bytes, with nothing left behind. Many rounds, so that the saves meet at every step.
void RecordsFiles::twoGamesSavingAtOnceEachSucceedWithWholeFiles()
{
    GameFolder folder;
    folder.write("dat/my.dat", "10\r\n99999\r\n");
    const QByteArray first = "1\r\n111\r\n";
    const QByteArray second = "2\r\n222\r\n";
    for (int round = 0; round < 100; ++round) {
        int start[2];
        QCOMPARE(::pipe(start), 0);
        int results[2];
        QCOMPARE(::pipe(results), 0);
        pid_t children[2];
        for (int c = 0; c < 2; ++c) {
            children[c] = ::fork();
            if (children[c] == 0) {
                ::alarm(20);
                char go;
                ::close(start[1]);
                const bool started = ::read(start[0], &go, 1) == 0;
                int code = started ? 0 : -1;
                try {
                    if (started)
                        saveRecords(folder.path(), c + 1, 111 * (c + 1));
                } catch (const IoError &e) {
                    code = e.code();
                }
                const int report[2] = {c, code};
                ::_exit(::write(results[1], report, sizeof report) == sizeof report ? 0 : 1);
            }
        }
        // Closing the write end lets both children read the end of the
        // pipe at the same moment.
        ::close(start[0]);
        ::close(start[1]);
        ::close(results[1]);
        for (int c = 0; c < 2; ++c) {
            int report[2] = {-1, -1};
            QCOMPARE(::read(results[0], report, sizeof report), ssize_t(sizeof report));
            QVERIFY2(report[1] == 0, qPrintable(QStringLiteral("round %1: save %2 failed with %3")
                                                    .arg(round).arg(report[0]).arg(report[1])));
        }
        ::close(results[0]);
        for (const pid_t child : children)
            ::waitpid(child, nullptr, 0);
        // Both files from the same save: the summary is written in its turn.
        const QByteArray records = folder.read("dat/my.dat");
        QVERIFY2(records == first || records == second, records.constData());
        QCOMPARE(folder.read(summaryName),
                 records == first ? fromStd(summaryFileBytes(1, 111)) : fromStd(summaryFileBytes(2, 222)));
        QCOMPARE(folder.list("dat"), QStringList{"my.dat"});
        QCOMPARE(folder.list("."), (QStringList{"dat", summaryName}));
    }
}

// A save that begins while another game's save of the same file runs waits
// for it, so the later close's records stand.
void RecordsFiles::aSaveWaitsForAnotherGamesSaveAndItsRecordsStand()
{
    GameFolder folder;
    folder.write("dat/my.dat", "10\r\n99999\r\n");
    const QByteArray records = QFile::encodeName(folder.file("dat/my.dat"));
    // The other game's save: it holds the lock on the file it replaces.
    const int other = ::open(records.constData(), O_WRONLY);
    QCOMPARE(::flock(other, LOCK_EX), 0);

    int result[2];
    QCOMPARE(::pipe(result), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(20);
        int code = 0;
        try {
            saveRecords(folder.path(), 3, 850);
        } catch (const IoError &e) {
            code = e.code();
        }
        ::_exit(::write(result[1], &code, sizeof code) == sizeof code ? 0 : 1);
    }
    ::close(result[1]);
    QTest::qWait(300);
    // The other save ends: its file goes into place and its lock is let go.
    folder.write("dat/other-save", "1\r\n111\r\n");
    QCOMPARE(::rename(QFile::encodeName(folder.file("dat/other-save")).constData(), records.constData()), 0);
    ::close(other);

    int code = -1;
    QCOMPARE(::read(result[0], &code, sizeof code), ssize_t(sizeof code));
    ::close(result[0]);
    ::waitpid(child, nullptr, 0);
    QCOMPARE(code, 0);
    QCOMPARE(folder.read("dat/my.dat"), QByteArray("3\r\n850\r\n"));
    QCOMPARE(folder.list("dat"), QStringList{"my.dat"});
}

namespace {

// What one run of the game did with its records file, as the player nobody.
struct LoadAndSave {
    int loadCode = -1;
    int found = -1;
    int saveCode = -1;
    char movedTo[96] = {};
};

// between runs after the load, before the save.
LoadAndSave loadAndSaveAsPlayer(const GameFolder &folder, const std::function<void()> &between = {})
{
    LoadAndSave result;
    int channel[2];
    if (::pipe(channel) != 0)
        return result;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(20);
        LoadAndSave here;
        if (!becomeNobody())
            ::_exit(1);
        RecordsFile found = RecordsFile::read;
        int32_t clearLv = 0;
        int32_t hiScore = 0;
        std::string list[wordCount];
        here.loadCode = 0;
        try {
            loadRecordsAndWords(folder.path(), folder.path(), clearLv, hiScore, list, &found);
        } catch (const IoError &e) {
            here.loadCode = e.code();
        }
        here.found = static_cast<int>(found);
        if (between)
            between();
        here.saveCode = 0;
        try {
            const std::string moved = saveRecords(folder.path(), 3, 850, &found);
            moved.copy(here.movedTo, sizeof here.movedTo - 1);
        } catch (const IoError &e) {
            here.saveCode = e.code();
        }
        ::_exit(::write(channel[1], &here, sizeof here) == sizeof here ? 0 : 1);
    }
    ::close(channel[1]);
    if (pid < 0 || ::read(channel[0], &result, sizeof result) != sizeof result)
        result = LoadAndSave();
    ::close(channel[0]);
    if (pid > 0)
        ::waitpid(pid, nullptr, 0);
    return result;
}

} // namespace

void RecordsFiles::aRecordsFileTheStartCouldNotReadIsKeptAside_data()
{
    QTest::addColumn<QString>("kind");  // what stands where the records file belongs at start
    QTest::addColumn<QString>("since"); // what changes while the game runs
    QTest::addColumn<int>("loadCode");
    QTest::addColumn<int>("found");
    QTest::addColumn<int>("saveCode");
    QTest::addColumn<QString>("aside");   // what was moved aside: "", "file" or "link"
    QTest::addColumn<QString>("written"); // where the new records are; empty when nowhere
    const int read = static_cast<int>(RecordsFile::read);
    const int absent = static_cast<int>(RecordsFile::absent);
    const int unread = static_cast<int>(RecordsFile::unread);
    QTest::newRow("a file the player may not read") << "write-only" << "" << 103 << unread << 0 << "file"
                                                    << "dat/my.dat";
    QTest::newRow("a link to such a file") << "link to write-only" << "" << 103 << unread << 0 << "link"
                                           << "dat/my.dat";
    QTest::newRow("a name of that second taken") << "write-only" << "taken" << 103 << unread << 0 << "file"
                                                 << "dat/my.dat";
    QTest::newRow("a folder that takes no change") << "write-only" << "locked" << 103 << unread << 103 << ""
                                                   << "";
    QTest::newRow("a file of any bytes that was read") << "garbage" << "" << 106 << read << 0 << "" << "dat/my.dat";
    QTest::newRow("no file") << "none" << "" << 103 << absent << 0 << "" << "dat/my.dat";
    QTest::newRow("no file, one made since") << "none" << "file" << 103 << absent << 0 << "file" << "dat/my.dat";
    QTest::newRow("a link to a missing file") << "dangling" << "" << 103 << absent << 0 << "" << "keep/records";
    QTest::newRow("a link to a missing file, made since") << "dangling" << "target" << 103 << absent << 0 << "link"
                                                          << "dat/my.dat";
    QTest::newRow("a link into a missing folder") << "dangling, no folder" << "" << 103 << absent << 0 << ""
                                                  << "dat/my.dat";
}

// The start reads no records: the game starts from 0, and its close never
// writes over what it did not read, be it a file it could not read or one
// made since. That file is moved aside in its folder first, under a name no
// file has; a link to nothing holds nothing to keep and is written through.
// A folder that takes no change keeps the file and fails the save.
void RecordsFiles::aRecordsFileTheStartCouldNotReadIsKeptAside()
{
    QFETCH(QString, kind);
    QFETCH(QString, since);
    QFETCH(int, loadCode);
    QFETCH(int, found);
    QFETCH(int, saveCode);
    QFETCH(QString, aside);
    QFETCH(QString, written);
    GameFolder folder;
    folder.write("dat/name.dat", "w\r\n");
    QVERIFY(QDir(folder.file(".")).mkdir("keep"));
    const QByteArray old = "10\r\n99999\r\n";
    if (kind == "write-only") {
        folder.write("dat/my.dat", old);
    } else if (kind == "link to write-only") {
        folder.write("keep/records", old);
        QVERIFY(QFile::link("../keep/records", folder.file("dat/my.dat")));
    } else if (kind == "garbage") {
        folder.write("dat/my.dat", "ten\r\n");
    } else if (kind == "dangling") {
        QVERIFY(QFile::link("../keep/records", folder.file("dat/my.dat")));
    } else if (kind == "dangling, no folder") {
        QVERIFY(QFile::link("../gone/records", folder.file("dat/my.dat")));
    }
    folder.handToPlayer(".", 0755);
    folder.handToPlayer("dat", since == "locked" ? 0555 : 0755);
    folder.handToPlayer("keep", 0755);
    if (kind == "write-only")
        folder.handToPlayer("dat/my.dat", 0200);
    if (kind == "garbage")
        folder.handToPlayer("dat/my.dat", 0644);
    if (kind == "link to write-only")
        folder.handToPlayer("keep/records", 0200);

    const QByteArray taken = "taken\r\n";
    const auto between = [&] {
        const auto put = [&](const QString &name) {
            const QByteArray &bytes = name.startsWith("dat/my.dat.unread") ? taken : old;
            const int fd = ::open(QFile::encodeName(folder.file(name)).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            const ssize_t n = fd >= 0 ? ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) : -1;
            if (fd < 0 || n < 0 || ::close(fd) != 0)
                ::_exit(2);
        };
        if (since == "file")
            put("dat/my.dat");
        else if (since == "target")
            put("keep/records");
        else if (since == "taken")
            for (const time_t when : {::time(nullptr), ::time(nullptr) + 1})
                put("dat/" + QString::fromStdString(unreadRecordsName(when)));
    };
    const LoadAndSave run = loadAndSaveAsPlayer(folder, between);
    QCOMPARE(run.loadCode, loadCode);
    QCOMPARE(run.found, found);
    QCOMPARE(run.saveCode, saveCode);
    QStringList expected = folder.list("dat");
    const QString moved = QString::fromUtf8(run.movedTo);
    if (aside.isEmpty()) {
        QCOMPARE(moved, QString());
    } else {
        const QString pattern = since == "taken" ? "^my\\.dat\\.unread-\\d{8}-\\d{6}-2$" : "^my\\.dat\\.unread-\\d{8}-\\d{6}$";
        QVERIFY2(QRegularExpression(pattern).match(moved).hasMatch(), run.movedTo);
        // A link moved aside still leads to the untouched file.
        QCOMPARE(QFileInfo(folder.file("dat/" + moved)).isSymLink(), aside == "link");
        const QString kept = aside == "file" ? "dat/" + moved : QStringLiteral("keep/records");
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(folder.file(kept)).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(since.isEmpty() || since == "taken" ? 0200 : 0644));
        QCOMPARE(folder.read(kept), old);
    }
    for (const QString &name : expected)
        if (name.startsWith("my.dat.unread") && name != moved)
            QCOMPARE(folder.read("dat/" + name), taken);
    if (written.isEmpty()) {
        // Nothing written: the file is as it was, the summary never made.
        QCOMPARE(folder.list("dat"), (QStringList{"my.dat", "name.dat"}));
        QCOMPARE(folder.read("dat/my.dat"), old);
        QVERIFY(!folder.exists(summaryName));
        return;
    }
    QCOMPARE(folder.read(written), QByteArray("3\r\n850\r\n"));
    QCOMPARE(folder.read(summaryName), fromStd(summaryFileBytes(3, 850)));
    QCOMPARE(QFileInfo(folder.file("dat/my.dat")).isSymLink(), written != "dat/my.dat");
    QVERIFY(expected.contains("my.dat"));
    if (!moved.isEmpty())
        QVERIFY(expected.contains(moved));
    QCOMPARE(expected.size(), 2 + (moved.isEmpty() ? 0 : 1) + (since == "taken" ? 2 : 0));
}

// The name an unread file is kept under tells when it was moved aside.
void RecordsFiles::theUnreadFilesNameIsTheLocalTimeOfTheSave()
{
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "JST-9");
    ::tzset();
    const std::string name = unreadRecordsName(1797424496); // 2026-12-16T12:34:56Z
    zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
    ::tzset();
    QCOMPARE(QString::fromStdString(name), QStringLiteral("my.dat.unread-20261216-213456"));
}

// With no player's folder (no usable home) nothing is saved: not into the
// folder the game was started from, whose records are another install's.
void RecordsFiles::noFolderSavesNothingWhereTheGameWasStarted()
{
    GameFolder folder;
    folder.write("dat/my.dat", "9\r\n9999\r\n");
    char *before = ::getcwd(nullptr, 0);
    QVERIFY(before);
    QCOMPARE(::chdir(folder.path().c_str()), 0);
    int code = 0;
    try {
        RecordsFile found = RecordsFile::absent;
        saveRecords("", 3, 850, &found);
    } catch (const IoError &e) {
        code = e.code();
    }
    const int history = appendHistory(historyPath(""), "a line\n");
    QCOMPARE(::chdir(before), 0);
    std::free(before);
    QCOMPARE(code, 103);
    QCOMPARE(history, 103);
    QCOMPARE(folder.read("dat/my.dat"), QByteArray("9\r\n9999\r\n"));
    QCOMPARE(folder.list("dat"), QStringList{"my.dat"});
    QCOMPARE(folder.list("."), QStringList{"dat"});
}

// A game stopped in the middle of its save holds its lock for good: the next
// save waits a few seconds for it, then goes ahead on its own temporary file.
void RecordsFiles::aLockHeldForGoodIsWaitedForOnlyAWhile()
{
    GameFolder folder;
    folder.write("dat/my.dat", "10\r\n99999\r\n");
    const int other = ::open(QFile::encodeName(folder.file("dat/my.dat")).constData(), O_WRONLY);
    QCOMPARE(::flock(other, LOCK_EX), 0);
    QCOMPARE(saveInChild(folder, 3, 850, {}), 0);
    ::close(other);
    QCOMPARE(folder.read("dat/my.dat"), QByteArray("3\r\n850\r\n"));
    QCOMPARE(folder.list("dat"), QStringList{"my.dat"});
}

QTEST_APPLESS_MAIN(RecordsFiles)
#include "test_records_files.moc"
