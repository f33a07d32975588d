// The game's picture loading on any bytes, written as a .bmp file and read
// through Qt's bitmap reader: a picture of the size its header gives, in
// the format the field copies from, or an error that leaves the picture
// before it in place.

#include "app/picture.h"
#include "game/game_error.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>

namespace {

std::string path;

[[noreturn]] void broken(const char *what)
{
    std::fprintf(stderr, "picture rule broken: %s\n", what);
    std::abort();
}

bool load(Picture &picture)
{
    try {
        picture.loadFromFile(path);
        return true;
    } catch (const GameError &) {
        return false;
    }
}

// Width and height as Qt reads the info header: 32-bit in the headers of 40,
// 64, 108 and 124 bytes, 16-bit in any other.
bool headerSize(const QByteArray &bytes, qint64 &width, qint64 &height)
{
    if (bytes.size() < 26)
        return false;
    const char *info = bytes.constData() + 14;
    switch (qFromLittleEndian<quint32>(info)) {
    case 40:
    case 64:
    case 108:
    case 124:
        width = qFromLittleEndian<qint32>(info + 4);
        height = qFromLittleEndian<qint32>(info + 8);
        break;
    default:
        width = qFromLittleEndian<qint16>(info + 4);
        height = qFromLittleEndian<qint16>(info + 6);
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    static QTemporaryDir dir;
    path = QFile::encodeName(dir.filePath(QStringLiteral("1.bmp"))).toStdString();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    qint64 width = 0;
    qint64 height = 0;
    const bool sized = headerSize(bytes, width, height);
    // Big pictures that are allowed only spend the fuzzer's time clearing
    // memory; the tests load the largest one.
    if (sized && width * std::abs(height) > 1 << 16 && width * std::abs(height) <= Picture::mostPixels)
        return -1;
    {
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            broken("the picture file cannot be written");
    }

    static Picture picture; // keeps the last good picture, as bak does
    const QImage before = picture.image();
    if (!load(picture)) {
        if (picture.image().constBits() != before.constBits())
            broken("a failed load changed the picture");
        return 0;
    }
    const QImage &image = picture.image();
    if (image.isNull() || image.format() != QImage::Format_RGB32)
        broken("not a 32-bit picture");
    if (qint64{image.width()} * image.height() > Picture::mostPixels)
        broken("more pixels than a picture may have");
    if (!sized || image.width() != width || image.height() != std::abs(height))
        broken("not the size the header gives");

    Picture again;
    if (!load(again) || again.image() != image)
        broken("the same file read twice differs");
    return 0;
}
