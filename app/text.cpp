#include "app/text.h"

#include <QStringDecoder>
#include <QStringEncoder>

// windows-31j is code page 932 with its vendor rows; plain Shift_JIS maps a
// few characters (～, －, ∥, ¬) differently.
static const char *const codePage = "windows-31j";

QString toUnicode(const std::string &cp932)
{
    QStringDecoder decoder(codePage);
    return decoder.decode(QByteArrayView(cp932.data(), static_cast<qsizetype>(cp932.size())));
}

std::string toCp932(const QString &text)
{
    QStringEncoder encoder(codePage);
    const QByteArray bytes = encoder.encode(text);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}
