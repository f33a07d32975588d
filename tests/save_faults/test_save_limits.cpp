// A save that runs into the file-size limit is a failed save like any other:
// the game goes on, reports "disk full" (101) and the file being written
// keeps its old bytes. Without care the kernel's SIGXFSZ ends the program.

#include "game/game_error.h"
#include "game/records.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct ChildResult {
    bool exited = false;   // ended by _exit, not by a signal
    int signal = 0;        // the signal that ended it otherwise
    int code = -1;         // IoError code, 0 when the save succeeded
    bool defaultAfter = false; // SIGXFSZ back at its default after the save
};

// Saves in a child whose SIGXFSZ is left at its default and whose file-size
// limit is the given one, so the limit cannot reach this process.
ChildResult saveUnderLimit(const QString &folder, rlim_t fileSize)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(channel[0]);
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{fileSize, fileSize};
        int reply[2] = {-2, 0};
        if (::setrlimit(RLIMIT_FSIZE, &limit) == 0) {
            try {
                saveRecords(folder.toStdString(), 3, 850);
                reply[0] = 0;
            } catch (const IoError &e) {
                reply[0] = e.code();
            }
            struct sigaction now = {};
            ::sigaction(SIGXFSZ, nullptr, &now);
            reply[1] = now.sa_handler == SIG_DFL;
        }
        const bool sent = ::write(channel[1], reply, sizeof reply) == sizeof reply;
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    ChildResult result;
    int reply[2] = {-1, 0};
    const bool read = pid > 0 && ::read(channel[0], reply, sizeof reply) == sizeof reply;
    ::close(channel[0]);
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid) {
        result.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    if (read) {
        result.code = reply[0];
        result.defaultAfter = reply[1] != 0;
    }
    return result;
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

} // namespace

class SaveLimits : public QObject {
    Q_OBJECT

private slots:
    void aFileSizeLimitIsReportedAsADiskFullAndKeepsTheOldFile_data();
    void aFileSizeLimitIsReportedAsADiskFullAndKeepsTheOldFile();
};

void SaveLimits::aFileSizeLimitIsReportedAsADiskFullAndKeepsTheOldFile_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QByteArray>("summary");

    const QByteArray oldRecords("10\r\n99999\r\n");
    const QByteArray oldSummary("old summary\r\n");
    // The records file is 8 bytes, the summary file 30.
    QTest::newRow("below the records file") << 3 << oldRecords << oldSummary;
    QTest::newRow("between the two files") << 16 << QByteArray("3\r\n850\r\n") << oldSummary;
}

void SaveLimits::aFileSizeLimitIsReportedAsADiskFullAndKeepsTheOldFile()
{
    QFETCH(int, limit);
    QFETCH(QByteArray, records);
    QFETCH(QByteArray, summary);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("dat"));
    const QString recordsPath = dir.filePath("dat/my.dat");
    const QString summaryPath = dir.filePath(QString::fromUtf8(summaryFileName));
    for (const auto &[path, bytes] : {std::pair{recordsPath, QByteArray("10\r\n99999\r\n")},
                                      std::pair{summaryPath, QByteArray("old summary\r\n")}}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    const ChildResult result = saveUnderLimit(dir.path(), static_cast<rlim_t>(limit));
    QCOMPARE(result.signal, 0);
    QVERIFY(result.exited);
    QCOMPARE(result.code, 101);
    QVERIFY(result.defaultAfter);
    QCOMPARE(contents(recordsPath), records);
    QCOMPARE(contents(summaryPath), summary);
    QCOMPARE(QDir(dir.filePath("dat")).entryList(QDir::Files), QStringList{"my.dat"});
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QString::fromUtf8(summaryFileName)});
}

QTEST_APPLESS_MAIN(SaveLimits)
#include "test_save_limits.moc"
