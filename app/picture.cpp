#include "app/picture.h"

#include "app/text.h"
#include "game/game_error.h"

#include <QFile>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what, const QString &file)
{
    throw GameError(toCp932(QString::fromUtf8(what).arg(file)));
}

enum class Outcome { Loaded, Unreadable, TooLarge };

qint64 little(const uchar *at, int bytes)
{
    qint64 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | at[i];
    return value;
}

// Walks run-length pixel data from `at`: it must reach its end-of-bitmap
// mark, or fill its last row, before the file ends.
bool runsComplete(const uchar *file, qint64 size, qint64 at, qint64 width, qint64 rows, bool fourBits)
{
    qint64 row = 0;
    qint64 column = 0;
    while (row < rows) {
        if (at + 2 > size)
            return row == rows - 1 && column >= width;
        const int count = file[at];
        const int code = file[at + 1];
        at += 2;
        if (count > 0) {
            column += count;
        } else if (code == 0) {
            ++row;
            column = 0;
        } else if (code == 1) {
            return true;
        } else if (code == 2) {
            if (at + 2 > size)
                return false;
            column += file[at];
            row += file[at + 1];
            at += 2;
        } else {
            // Pixels as they stand, padded to a 16-bit boundary.
            const qint64 bytes = fourBits ? (code + 1) / 2 : code;
            if (at + bytes > size)
                return false;
            at += bytes + (bytes & 1);
            column += code;
        }
    }
    return true;
}

// Whether the pixel data the header announces is all in the file. Qt reads
// a short file as far as it goes and leaves the rest black; such a file is
// damaged. What Qt refuses anyway is left to it.
bool pixelDataComplete(const uchar *file, qint64 size)
{
    if (size < 14 + 4)
        return true;
    const qint64 offset = little(file + 10, 4);
    const qint64 infoSize = little(file + 14, 4);
    const bool old = infoSize == 12;
    if (size < 14 + (old ? 12 : 40))
        return false;
    const qint64 width = old ? little(file + 18, 2) : static_cast<qint32>(little(file + 18, 4));
    const qint64 height = old ? static_cast<qint16>(little(file + 20, 2)) : static_cast<qint32>(little(file + 22, 4));
    const int bits = static_cast<int>(little(file + (old ? 24 : 28), 2));
    const qint64 compression = old ? 0 : little(file + 30, 4);
    const qint64 colorsUsed = old ? 0 : little(file + 46, 4);
    if (width <= 0 || height == 0 || bits <= 0 || bits > 32)
        return true;
    const qint64 rows = height < 0 ? -height : height;

    // Qt reads the pixels from the data offset, or from the end of the
    // header, masks and palette when the offset points before it.
    constexpr qint64 plain = 0, rle8 = 1, rle4 = 2, bitFields = 3, alphaBitFields = 6;
    qint64 start = 14 + infoSize;
    if (infoSize == 40 && compression == bitFields)
        start += 12;
    if (infoSize == 40 && compression == alphaBitFields)
        start += 16;
    if (bits <= 8) {
        const qint64 colours = colorsUsed ? colorsUsed : qint64{1} << bits;
        if (colours > 256)
            return true;
        start += colours * (old ? 3 : 4);
    }
    start = std::max(start, offset);
    if (start >= size)
        return false;
    if (compression == rle8 || compression == rle4)
        return runsComplete(file, size, start, width, rows, compression == rle4);
    if (compression == plain || compression == bitFields || compression == alphaBitFields) {
        const qint64 stride = (width * bits + 31) / 32 * 4;
        return rows <= (size - start) / stride;
    }
    return true;
}

// Qt leaves the pixels a run-length bitmap skips as it found them, so the
// image is cleared before Qt reads into it: those pixels read as colour 0 of
// the palette, or black. Qt reuses an image of the size and format it needs;
// when it picks another format than it announced, the bitmap is read once
// more into that one.
Outcome readBitmap(QIODevice &device, bool complete, QImage &out)
{
    const qint64 start = device.pos();
    QImage::Format format = QImage::Format_Invalid;
    for (int pass = 0; pass < 2; ++pass) {
        if (!device.seek(start))
            return Outcome::Unreadable;
        QImageReader reader(&device, "bmp");
        reader.setDecideFormatFromContent(false);
        const QSize header = reader.size();
        if (header.width() <= 0 || header.height() == 0 || header.height() == INT_MIN)
            return Outcome::Unreadable;
        // A negative height: the rows are stored top row first.
        const QSize size(header.width(), std::abs(header.height()));
        // Checked before anything is allocated: a header of a few bytes can
        // ask for gigabytes.
        if (qint64{size.width()} * size.height() > Picture::mostPixels)
            return Outcome::TooLarge;
        if (!complete)
            return Outcome::Unreadable;
        if (pass == 0)
            format = reader.imageFormat();

        QImage image;
        if (!QImageIOHandler::allocateImage(size, format, &image))
            return Outcome::Unreadable;
        image.fill(0);
        const uchar *cleared = image.constBits();
        if (!reader.read(&image) || image.isNull())
            return Outcome::Unreadable;
        if (image.constBits() == cleared) {
            out = image;
            return Outcome::Loaded;
        }
        format = image.format();
    }
    return Outcome::Unreadable;
}

} // namespace

void Picture::loadFromFile(const std::string &path)
{
    const QString file = QString::fromStdString(path);
    const QFileInfo info(file);
    // No content sniffing: the extension alone names the format.
    if (info.suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) != 0)
        fail("画像形式が不明です: \"%1\"", file);
    if (!info.exists())
        fail("画像ファイルが見つかりません: \"%1\"", file);
    // A folder, a pipe or a device of that name: opening a pipe would wait
    // for a writer forever.
    if (!info.isFile())
        fail("画像を読み込めません: \"%1\"", file);
    QFile device(file);
    if (!device.open(QIODevice::ReadOnly))
        fail("画像を読み込めません: \"%1\"", file);
    // Mapped, not copied: a large picture is read once more by Qt.
    qint64 size = device.size();
    const uchar *bytes = size > 0 ? device.map(0, size) : nullptr;
    QByteArray copy;
    if (!bytes) {
        copy = device.readAll();
        bytes = reinterpret_cast<const uchar *>(copy.constData());
        size = copy.size();
        if (!device.seek(0))
            fail("画像を読み込めません: \"%1\"", file);
    }
    const bool complete = pixelDataComplete(bytes, size);
    QImage loaded;
    switch (readBitmap(device, complete, loaded)) {
    case Outcome::Loaded:
        break;
    case Outcome::TooLarge:
        fail("画像が大きすぎます: \"%1\"", file);
    case Outcome::Unreadable:
        fail("画像を読み込めません: \"%1\"", file);
    }
    image_ = loaded.convertToFormat(QImage::Format_RGB32);
}
