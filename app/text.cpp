#include "app/text.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

// windows-31j is code page 932 with its vendor rows; plain Shift_JIS maps a
// few characters (～, －, ∥, ¬) differently.
static const char *const codePage = "windows-31j";

// Printable ASCII is the same bytes in code page 932 (the converter swaps a
// few control codes). Most of what is shown in play is printable ASCII, and
// it is converted at every frame: opening a converter for it costs more than
// the rest of the conversion.
static bool printable(unsigned c)
{
    return c >= 0x20 && c < 0x7F;
}

static bool isPrintableAscii(const std::string &bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return printable(static_cast<unsigned char>(c)); });
}

static bool isPrintableAscii(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return printable(c.unicode()); });
}

// Opening a converter costs more than converting a word: one is kept, and
// set back to its start before each text.
QString toUnicode(const std::string &cp932)
{
    const auto size = static_cast<qsizetype>(cp932.size());
    if (isPrintableAscii(cp932))
        return QString::fromLatin1(cp932.data(), size);
    thread_local QStringDecoder decoder(codePage);
    decoder.resetState();
    return decoder.decode(QByteArrayView(cp932.data(), size));
}

std::string toCp932(const QString &text)
{
    if (isPrintableAscii(text)) {
        std::string bytes(static_cast<size_t>(text.size()), '\0');
        std::transform(text.begin(), text.end(), bytes.begin(), [](QChar c) { return static_cast<char>(c.unicode()); });
        return bytes;
    }
    thread_local QStringEncoder encoder(codePage);
    encoder.resetState();
    const QByteArray bytes = encoder.encode(text);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}
