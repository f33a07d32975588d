// Code page 932 and Unicode for the tests of the core, which has no Qt.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <string>

inline std::string cp(const QString &text)
{
    QStringEncoder encoder("windows-31j");
    return QByteArray(encoder.encode(text)).toStdString();
}

inline QString uni(const std::string &cp932)
{
    QStringDecoder decoder("windows-31j");
    return decoder.decode(QByteArray::fromStdString(cp932));
}
