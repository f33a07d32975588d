#include "app/picture.h"

#include "app/text.h"
#include "game/game_error.h"

#include <QFile>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>

#include <climits>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what, const QString &file)
{
    throw GameError(toCp932(QString::fromUtf8(what).arg(file)));
}

enum class Outcome { Loaded, Unreadable, TooLarge };

// Qt leaves the rows a truncated file lacks and the pixels a run-length
// bitmap skips as it found them, so the image is cleared before Qt reads
// into it: those pixels read as colour 0 of the palette, or black. Qt reuses
// an image of the size and format it needs; when it picks another format
// than it announced, the bitmap is read once more into that one.
Outcome readBitmap(QIODevice &device, QImage &out)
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
    QImage loaded;
    switch (readBitmap(device, loaded)) {
    case Outcome::Loaded:
        break;
    case Outcome::TooLarge:
        fail("画像が大きすぎます: \"%1\"", file);
    case Outcome::Unreadable:
        fail("画像を読み込めません: \"%1\"", file);
    }
    image_ = loaded.convertToFormat(QImage::Format_RGB32);
}
