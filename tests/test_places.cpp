// A system-wide install: the pictures and the shipped word list in the
// install's data folder, each player's records, summary and own word list in
// the player's data folder, made on the first start.

#include "game/game_state.h"
#include "game/places.h"
#include "game/records.h"
#include "support/test_support.h"

#include <QCloseEvent>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The install's data: the game's folder without records, read-only as an
// installed tree is to players.
struct Install {
    GameFolder data;
    QTemporaryDir home;
    Install() { data.remove("dat/my.dat"); }
    Places places() const
    {
        return systemInstall(data.path(), nullptr, QFile::encodeName(home.path()).constData());
    }
    QString player(const QString &relative) const
    {
        return home.filePath(QStringLiteral(".local/share/uchikomi/") + relative);
    }
};

bool closeForm(TForm1 &form)
{
    QCloseEvent close;
    QCoreApplication::sendEvent(&form, &close);
    return close.isAccepted();
}

} // namespace

class PlacesTest : public QObject {
    Q_OBJECT

private slots:
    void thePlayersFolderFollowsTheDesktopsRules_data();
    void thePlayersFolderFollowsTheDesktopsRules();
    void theLayoutIsToldByWhereTheFilesLie_data();
    void theLayoutIsToldByWhereTheFilesLie();
    void theFirstStartMakesThePlayersFolderAndTheCloseFillsIt();
    void aPlayersOwnWordListIsReadInsteadOfTheShippedOne();
    void aPlayersFolderThatCannotBeMadeIsReportedAsAMissingDatFolder_data();
    void aPlayersFolderThatCannotBeMadeIsReportedAsAMissingDatFolder();
    void theFirstStartNeverFollowsALinkToMakeTheRecordsFile();
};

void PlacesTest::thePlayersFolderFollowsTheDesktopsRules_data()
{
    // HOME stands for a home folder that exists, FILE for a file there.
    QTest::addColumn<QByteArray>("xdgDataHome"); // "unset" for none
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QString>("player");
    QTest::newRow("home") << QByteArray("unset") << QByteArray("HOME") << "HOME/.local/share/uchikomi/";
    QTest::newRow("home with a slash") << QByteArray("unset") << QByteArray("HOME/") << "HOME/.local/share/uchikomi/";
    QTest::newRow("XDG_DATA_HOME") << QByteArray("/data/ann") << QByteArray("HOME") << "/data/ann/uchikomi/";
    QTest::newRow("XDG_DATA_HOME with a slash") << QByteArray("/data/ann/") << QByteArray("HOME")
                                                << "/data/ann/uchikomi/";
    QTest::newRow("XDG_DATA_HOME, home missing") << QByteArray("/data/ann") << QByteArray("/does/not/exist")
                                                 << "/data/ann/uchikomi/";
    // A relative or empty value is to be ignored.
    QTest::newRow("XDG_DATA_HOME relative") << QByteArray("data") << QByteArray("HOME")
                                            << "HOME/.local/share/uchikomi/";
    QTest::newRow("XDG_DATA_HOME empty") << QByteArray("") << QByteArray("HOME") << "HOME/.local/share/uchikomi/";
    // A home that is no folder of the player's is no home at all.
    QTest::newRow("no home") << QByteArray("unset") << QByteArray("") << "";
    QTest::newRow("a home that does not exist") << QByteArray("unset") << QByteArray("/does/not/exist") << "";
    QTest::newRow("a relative home") << QByteArray("unset") << QByteArray(".") << "";
    QTest::newRow("a home that is a file") << QByteArray("unset") << QByteArray("FILE") << "";
}

void PlacesTest::thePlayersFolderFollowsTheDesktopsRules()
{
    QFETCH(QByteArray, xdgDataHome);
    QFETCH(QByteArray, home);
    QFETCH(QString, player);
    QTemporaryDir folder;
    writeBytes(folder.filePath("file"), "");
    home.replace("HOME", QFile::encodeName(folder.path())).replace("FILE", QFile::encodeName(folder.filePath("file")));
    player.replace("HOME", folder.path());
    const Places places = systemInstall("/usr/share/games/uchikomi", xdgDataHome == "unset" ? nullptr : xdgDataHome.constData(),
                                        home.constData());
    QCOMPARE(QString::fromStdString(places.player), player);
    QCOMPARE(places.assets, std::string("/usr/share/games/uchikomi/"));
    QVERIFY(places.playersOwn);
    const Places beside = besideExecutable("/opt/uchikomi");
    QCOMPARE(beside.assets, std::string("/opt/uchikomi/"));
    QCOMPARE(beside.player, beside.assets);
    QVERIFY(!beside.playersOwn);
}

void PlacesTest::theLayoutIsToldByWhereTheFilesLie_data()
{
    QTest::addColumn<bool>("picturesBeside");
    QTest::addColumn<bool>("dataFolder");
    QTest::addColumn<bool>("systemWide");
    QTest::newRow("a folder of its own") << true << false << false;
    QTest::newRow("a folder of its own, under a share folder") << true << true << false;
    QTest::newRow("installed: games and share/games") << false << true << true;
    QTest::newRow("neither: beside the executable, to tell what is missing") << false << false << false;
}

void PlacesTest::theLayoutIsToldByWhereTheFilesLie()
{
    QFETCH(bool, picturesBeside);
    QFETCH(bool, dataFolder);
    QFETCH(bool, systemWide);
    QTemporaryDir prefix;
    const QString games = prefix.filePath("games");
    QVERIFY(QDir().mkpath(games));
    if (picturesBeside)
        QVERIFY(QDir().mkpath(games + "/cg"));
    if (dataFolder)
        QVERIFY(QDir().mkpath(prefix.filePath("share/games/uchikomi")));
    const std::string exe = QFile::encodeName(games).toStdString();
    const std::string data = joinPath(exe, installedDataFromExecutable);
    const Places places = placesOfGameIn(exe, data, "/xdg", nullptr);
    QCOMPARE(places.playersOwn, systemWide);
    QCOMPARE(places.assets, (systemWide ? data : exe) + '/');
    QCOMPARE(places.player, systemWide ? std::string("/xdg/uchikomi/") : exe + '/');
}

void PlacesTest::theFirstStartMakesThePlayersFolderAndTheCloseFillsIt()
{
    // Records 0 from the empty file made at start, the shipped words read,
    // the records and the summary written to the player's folder alone.
    Install install;
    BoxRecorder boxes;
    const QStringList dataBefore = QDir(install.data.file(".")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    {
        auto form = createFormAt(install.places());
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(fileBytes(install.player("dat/my.dat")), QByteArray());
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(install.player("")).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0700));
        QCOMPARE(my.clear_lv, 0);
        QCOMPARE(my.hi_score, 0);
        const QList<QByteArray> shipped = install.data.read("dat/name.dat").split('\n');
        QCOMPARE(QByteArray::fromStdString(words[0]) + "\r", shipped[0]);
        QCOMPARE(QByteArray::fromStdString(words[99]) + "\r", shipped[99]);
        my.lv = 3;
        QVERIFY(closeForm(*form));
    }
    QCOMPARE(fileBytes(install.player("dat/my.dat")), QByteArray("2\r\n0\r\n"));
    QCOMPARE(fileBytes(install.player(QString::fromUtf8("ハイスコア.txt"))),
             QByteArray::fromStdString(summaryFileBytes(2, 0)));
    QCOMPARE(QDir(install.data.file(".")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), dataBefore);
    QVERIFY(!QFileInfo::exists(install.data.file("dat/my.dat")));

    // The next start reads them, and leaves the file as it is.
    auto again = createFormAt(install.places());
    QCOMPARE(my.clear_lv, 2);
    QCOMPARE(fileBytes(install.player("dat/my.dat")), QByteArray("2\r\n0\r\n"));
    QVERIFY(boxes.boxes.isEmpty());
}

void PlacesTest::aPlayersOwnWordListIsReadInsteadOfTheShippedOne()
{
    Install install;
    BoxRecorder boxes;
    writeBytes(install.player("dat/name.dat"), "neko\r\ninu\r\n");
    auto form = createFormAt(install.places());
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(words[0], std::string("neko"));
    QCOMPARE(words[1], std::string("inu"));
    QCOMPARE(words[2], std::string());
    // A broken one is the player's all the same: it is reported, not passed over.
    QVERIFY(QFile::remove(install.player("dat/name.dat")));
    QVERIFY(QFile::link(install.player("dat/gone.dat"), install.player("dat/name.dat")));
    auto broken = createFormAt(install.places());
    QCOMPARE(boxes.errors(), QStringList{QString::fromUtf8("I/O ｴﾗｰ (103)")});
    QCOMPARE(words[0], std::string());
}

void PlacesTest::aPlayersFolderThatCannotBeMadeIsReportedAsAMissingDatFolder_data()
{
    QTest::addColumn<QString>("blocked"); // a file where a folder should be, below home
    QTest::newRow("the data folder") << ".local/share";
    QTest::newRow("the player's folder") << ".local/share/uchikomi";
    QTest::newRow("its dat folder") << ".local/share/uchikomi/dat";
    QTest::newRow("no home at all") << "";
    QTest::newRow("a home that does not exist") << "/does/not/exist";
}

void PlacesTest::aPlayersFolderThatCannotBeMadeIsReportedAsAMissingDatFolder()
{
    // I/O error 103 before the window opens: records 0, no words; closing fails the same way.
    QFETCH(QString, blocked);
    Install install;
    BoxRecorder boxes;
    Places places = install.places();
    if (blocked.isEmpty() || blocked.startsWith('/'))
        places = systemInstall(install.data.path(), nullptr, blocked.isEmpty() ? nullptr : "/does/not/exist");
    else
        writeBytes(install.home.filePath(blocked), "a file\r\n");
    auto form = createFormAt(places);
    QCOMPARE(boxes.errors(), QStringList{QString::fromUtf8("I/O ｴﾗｰ (103)")});
    QCOMPARE(my.clear_lv, 0);
    QCOMPARE(words[0], std::string());
    QCOMPARE(form->start_l->caption(), std::string("start_l"));
    QVERIFY(!closeForm(*form));
    QCOMPARE(boxes.errors().size(), 2);
    if (blocked.startsWith('/'))
        QVERIFY(!QFileInfo::exists(blocked));
    else if (!blocked.isEmpty())
        QCOMPARE(fileBytes(install.home.filePath(blocked)), QByteArray("a file\r\n"));
}

// The first start makes an empty records file only where nothing is: a link
// to nowhere is left as it is, not followed to make its target.
void PlacesTest::theFirstStartNeverFollowsALinkToMakeTheRecordsFile()
{
    Install install;
    QVERIFY(QDir().mkpath(install.player("dat")));
    QVERIFY(QFile::link(install.home.filePath("elsewhere"), install.player("dat/my.dat")));
    preparePlayerFolder(install.places());
    QVERIFY(QFileInfo(install.player("dat/my.dat")).isSymLink());
    QVERIFY(!QFileInfo::exists(install.home.filePath("elsewhere")));

    // A new one is the player's to read and write, less what the umask takes.
    QVERIFY(QFile::remove(install.player("dat/my.dat")));
    const mode_t mask = ::umask(027);
    preparePlayerFolder(install.places());
    ::umask(mask);
    struct stat st;
    QCOMPARE(::lstat(QFile::encodeName(install.player("dat/my.dat")).constData(), &st), 0);
    QVERIFY(S_ISREG(st.st_mode));
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
}

QTEST_MAIN(PlacesTest)
#include "test_places.moc"
