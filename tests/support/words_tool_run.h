// The built uchikomi-words run as a player runs it, and its files.
#pragma once

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTest>

struct Run {
    int exitCode;
    QString out;
    QString err;
};

// Runs the built tool in dir, with these variables added to the environment.
inline Run runWordsTool(const QString &dir, const QStringList &arguments,
                        const QProcessEnvironment &added = QProcessEnvironment())
{
    QProcess tool;
    tool.setWorkingDirectory(dir);
    // Setting an environment replaces the inherited one, so the additions go on top of a copy of
    // the system's and win where a name is already there.
    if (!added.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &name : added.keys())
            environment.insert(name, added.value(name));
        tool.setProcessEnvironment(environment);
    }
    tool.start(QStringLiteral(UCHIKOMI_WORDS_TOOL), arguments);
    // A tool that fails to start, crashes or runs past 60 seconds gives exit code -1 and a text of
    // our own in err.
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit)
        return {-1, {}, QStringLiteral("the tool did not finish")};
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
            QString::fromUtf8(tool.readAllStandardError())};
}

// A failed check returns from this helper only. The test is marked as failed, but its caller goes
// on unless it asks.
inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as empty.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
