// Level pictures that are broken, odd or hostile, loaded by the game as
// cg/1.bmp: each gives a clear error report or a defined picture.

#include "fuzz/bitmaps.h"
#include "game/game_error.h"
#include "game/game_state.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QDir>
#include <QTest>

#include <malloc.h>
#include <sys/stat.h>

using namespace bitmaps;

namespace {

const char unreadable[] = "画像を読み込めません: \"%1\"";
const char tooLarge[] = "画像が大きすぎます: \"%1\"";

// The rows of a bitmap, top row first, as a negative height wants them.
QByteArray topRowFirst(const QByteArray &bottomFirst, int stride)
{
    QByteArray out;
    for (qsizetype at = bottomFirst.size() - stride; at >= 0; at -= stride)
        out += bottomFirst.mid(at, stride);
    return out;
}

QByteArray withDataOffset(QByteArray bytes, qint64 offset)
{
    QByteArray field;
    put32(field, offset);
    bytes.replace(10, 4, field);
    return bytes;
}

QImage filled(int width, int height, QRgb colour)
{
    QImage out(width, height, QImage::Format_RGB32);
    out.fill(colour);
    return out;
}

// Rows in colour numbers, top row first.
Art drawn(const QList<QRgb> &colours, const QList<QList<int>> &rows)
{
    return {static_cast<int>(rows.front().size()), static_cast<int>(rows.size()), colours,
            [rows](int x, int y) { return rows[y][x]; }};
}

QByteArray png()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    filled(60, 60, qRgb(255, 0, 0)).save(&buffer, "PNG");
    return bytes;
}

// Picture 1 of the gallery: magnified, "CGLV 1" over it as the gallery
// writes it on the black brush start-up left.
QImage galleryView(const QImage &picture)
{
    Canvas field(500, 500);
    field.copyRect({0, 0, 500, 500}, picture, {0, 0, 50, 50});
    field.setBrushColor(clBlack);
    field.setFontSize(20);
    field.setFontColor(clWhite);
    field.textOut(0, 0, "CGLV 1");
    return field.image();
}

// A game folder whose level 1 is unlocked and whose cg/1.bmp is laid out
// as the row says.
void layOut(const GameFolder &folder, const QString &how, const QByteArray &bytes)
{
    folder.write("dat/my.dat", "1\r\n0\r\n");
    const QString path = folder.file("cg/1.bmp");
    folder.remove("cg/1.bmp");
    if (how == "folder")
        QVERIFY(QDir().mkpath(path));
    else if (how == "pipe")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    else
        folder.write("cg/1.bmp", bytes);
}

} // namespace

class BadPicturesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void eachPictureIsShownOrReportedClearly_data();
    void eachPictureIsShownOrReportedClearly();
    void aRefusedPictureKeepsThePictureBeforeIt();
};

void BadPicturesTest::initTestCase()
{
    // Fresh memory is not zero, so a pixel left unwritten cannot pass for black.
    mallopt(M_PERTURB, 0x5a);
}

void BadPicturesTest::eachPictureIsShownOrReportedClearly_data()
{
    QTest::addColumn<QString>("how"); // "file", "folder" or "pipe"
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error"); // the report, with %1 for the file; empty when shown
    QTest::addColumn<QImage>("shown");

    for (const int bits : {1, 4, 8, 16, 24, 32}) {
        Art art = stripes(bits);
        const QByteArray bytes = file(art, bits);
        // Five bits a channel, widened as Qt widens them: 31 reads 248.
        if (bits == 16)
            for (QRgb &c : art.colours)
                c = qRgb(qRed(c) & 0xf8, qGreen(c) & 0xf8, qBlue(c) & 0xf8);
        QTest::addRow("%d bits", bits) << "file" << bytes << QString() << art.image();
    }

    const Art art = stripes(24);
    const QImage picture = art.image();
    const int stride = (61 * 3 + 3) / 4 * 4;
    Header old;
    old.width = 61;
    old.height = 53;
    old.infoSize = 12;
    QTest::newRow("old header") << "file" << file(old, {}, rows(art, 24)) << QString() << picture;
    Header topDown = old;
    topDown.infoSize = 40;
    topDown.height = -53;
    QTest::newRow("top row first") << "file" << file(topDown, {}, topRowFirst(rows(art, 24), stride))
                                   << QString() << picture;
    const Art tiny = drawn(primaries(), {{2, 3, 4}, {5, 6, 7}});
    QTest::newRow("smaller than 50 x 50") << "file" << file(tiny, 24) << QString() << tiny.image();

    // Run-length bitmaps may skip pixels; those take colour 0, blue here.
    const QList<QRgb> blueFirst{qRgb(0, 0, 255), qRgb(255, 255, 255), qRgb(255, 0, 0)};
    Header rle = old;
    rle.infoSize = 40;
    rle.bits = 8;
    rle.compression = rle8;
    rle.width = 6;
    rle.height = 4;
    rle.colorsUsed = 3;
    const QByteArray runs8 = QByteArray::fromHex("0302" "0003010201" "00" "0000" // run, 3 as they stand
                                                 "0201" "00020200" "0202" "0000" // run, jump 2 right, run
                                                 "0001");                         // end of the bitmap
    QTest::newRow("RLE8 with a jump and an early end")
        << "file" << file(rle, palette(blueFirst), runs8) << QString()
        << drawn(blueFirst, {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 2, 2}, {2, 2, 2, 1, 2, 1}}).image();
    rle.height = 2;
    // Runs that stop before their end mark and before the last row: cut short.
    QTest::newRow("RLE8 cut short") << "file" << file(rle, palette(blueFirst), QByteArray::fromHex("0302"))
                                    << unreadable << QImage();
    QTest::newRow("RLE8 cut in a literal run")
        << "file" << file(rle, palette(blueFirst), QByteArray::fromHex("0005010201")) << unreadable << QImage();
    // A last row filled by runs needs no mark after it.
    QTest::newRow("RLE8 ending with its last row full")
        << "file" << file(rle, palette(blueFirst), QByteArray::fromHex("0302" "0301" "0000" "0602")) << QString()
        << drawn(blueFirst, {{2, 2, 2, 2, 2, 2}, {2, 2, 2, 1, 1, 1}}).image();
    QTest::newRow("RLE8 ending with an end of line")
        << "file" << file(rle, palette(blueFirst), QByteArray::fromHex("0602" "0000" "0601" "0000")) << QString()
        << drawn(blueFirst, {{1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2}}).image();
    QTest::newRow("RLE8 with its last row short")
        << "file" << file(rle, palette(blueFirst), QByteArray::fromHex("0602" "0000" "0501")) << unreadable << QImage();
    rle.bits = 4;
    rle.compression = rle4;
    QTest::newRow("RLE4 with an early end")
        << "file" << file(rle, palette(blueFirst), QByteArray::fromHex("0512" "0000" "0001")) << QString()
        << drawn(blueFirst, {{0, 0, 0, 0, 0, 0}, {1, 2, 1, 2, 1, 0}}).image();
    // Five pixels as they stand take three bytes and one more to an even
    // count; any other count reads the bytes after them as runs.
    QTest::newRow("RLE4, an odd literal run then rows")
        << "file" << file(rle, palette(blueFirst), QByteArray::fromHex("0005" "121210" "FF" "0120" "0000" "0602"))
        << QString() << drawn(blueFirst, {{0, 2, 0, 2, 0, 2}, {1, 2, 1, 2, 1, 2}}).image();
    QTest::newRow("RLE4, an odd literal run and a last row never reached")
        << "file" << file(rle, palette(blueFirst), QByteArray::fromHex("0005" "121200" "00" "0602")) << unreadable
        << QImage();

    // Pixel data cut short, by whole rows or by a byte, is a damaged file.
    const QByteArray whole24 = file(art, 24);
    QTest::newRow("24 bits, rows missing") << "file" << whole24.left(whole24.size() - 33 * stride) << unreadable
                                           << QImage();
    QTest::newRow("24 bits, one byte missing") << "file" << whole24.chopped(1) << unreadable << QImage();
    QTest::newRow("24 bits, one byte more") << "file" << whole24 + '\0' << QString() << picture;
    const QByteArray whole8 = file(stripes(8), 8);
    QTest::newRow("8 bits, rows missing") << "file" << whole8.left(whole8.size() - 40 * 64) << unreadable
                                          << QImage();
    QTest::newRow("pixels said to start past the end")
        << "file" << withDataOffset(whole24, 1 << 20) << unreadable << QImage();
    QTest::newRow("pixels said to start at the end")
        << "file" << withDataOffset(whole24, whole24.size()) << unreadable << QImage();
    // Qt reads from the end of the header when the offset points before it.
    QTest::newRow("pixels said to start at 0") << "file" << withDataOffset(whole24, 0) << QString() << picture;
    QTest::newRow("pixels said to start at 0, cut short")
        << "file" << withDataOffset(whole24, 0).chopped(40) << unreadable << QImage();
    QTest::newRow("top row first, cut short")
        << "file" << file(topDown, {}, topRowFirst(rows(art, 24), stride)).chopped(stride) << unreadable << QImage();
    Header masked = topDown;
    masked.height = 53;
    masked.bits = 32;
    masked.compression = bitFields;
    QByteArray masks;
    for (const qint64 mask : {0x00ff0000, 0x0000ff00, 0x000000ff})
        put32(masks, mask);
    const QByteArray wholeMasked = file(masked, masks, rows(art, 32));
    QTest::newRow("bit fields") << "file" << wholeMasked << QString() << picture;
    QTest::newRow("bit fields, cut short") << "file" << wholeMasked.chopped(4) << unreadable << QImage();
    // From the end of the header the pixels start past the three masks.
    QTest::newRow("bit fields said to start at 0") << "file" << withDataOffset(wholeMasked, 0) << QString()
                                                   << picture;
    QTest::newRow("bit fields said to start at 0, cut short")
        << "file" << withDataOffset(wholeMasked, 0).chopped(4) << unreadable << QImage();
    // The old header's palette has three bytes a colour, for all 16 of four bits.
    Header old4 = old;
    old4.bits = 4;
    const Art art4 = stripes(4);
    QByteArray palette3;
    for (int n = 0; n < 16; ++n) {
        const QRgb c = n < art4.colours.size() ? art4.colours[n] : qRgb(0, 0, 0);
        for (const int channel : {qBlue(c), qGreen(c), qRed(c)})
            palette3.append(static_cast<char>(channel));
    }
    const QByteArray wholeOld4 = file(old4, palette3, rows(art4, 4));
    QTest::newRow("old header, 4 bits, said to start at 0") << "file" << withDataOffset(wholeOld4, 0) << QString()
                                                           << art4.image();
    QTest::newRow("old header, 4 bits, said to start at 0, cut short")
        << "file" << withDataOffset(wholeOld4, 0).chopped(1) << unreadable << QImage();
    QTest::newRow("old header, no pixels") << "file" << file(old, {}, rows(art, 24)).left(26 + 3) << unreadable
                                           << QImage();

    QTest::newRow("no pixels at all") << "file" << whole24.left(54) << unreadable << QImage();
    QTest::newRow("cut in the palette") << "file" << whole8.left(54 + 10) << unreadable << QImage();
    QTest::newRow("cut in the header") << "file" << whole24.left(30) << unreadable << QImage();
    QTest::newRow("empty file") << "file" << QByteArray() << unreadable << QImage();
    QTest::newRow("not a bitmap") << "file" << QByteArray("BM is all there is") << unreadable << QImage();
    QTest::newRow("a PNG picture") << "file" << png() << unreadable << QImage();
    Header odd = topDown;
    odd.height = 53;
    odd.bits = 2;
    QTest::newRow("2 bits") << "file" << file(odd, palette(primaries().mid(0, 4)), QByteArray(53 * 16, '\x1b'))
                            << unreadable << QImage();

    Header sized = odd;
    sized.bits = 24;
    // Sizes whose rows would overflow any 64-bit product of them.
    sized.width = 2147483647;
    sized.height = -2147483647;
    QTest::newRow("the largest sizes") << "file" << file(sized, {}, QByteArray(46, '\x40')) << unreadable << QImage();
    for (const QSize size : {QSize(0, 10), QSize(10, 0), QSize(-10, 10), QSize(60000, 60000)}) {
        sized.width = size.width();
        sized.height = size.height();
        QTest::addRow("%d x %d", size.width(), size.height())
            << "file" << file(sized, {}, QByteArray(4096, '\x40')) << unreadable << QImage();
    }
    // The most pixels taken, at 1 bit a pixel with the bottom row in the
    // second colour; one column more is refused before anything is allocated.
    sized.width = 8192;
    sized.height = 4096;
    sized.bits = 1;
    QImage bottomRow = filled(8192, 4096, qRgb(0, 0, 0));
    for (int x = 0; x < 8192; ++x)
        bottomRow.setPixel(x, 4095, qRgb(255, 255, 255));
    QTest::newRow("8192 x 4096") << "file"
                                 << file(sized, palette(primaries().mid(0, 2)),
                                         QByteArray(1024, '\xff') + QByteArray(1024 * 4095, '\0'))
                                 << QString() << bottomRow;
    sized.width = 8193;
    QTest::newRow("8193 x 4096 at 1 bit") << "file" << file(sized, palette(primaries().mid(0, 2)), QByteArray(1028, '\xff'))
                                          << tooLarge << QImage();

    QTest::newRow("a folder named 1.bmp") << "folder" << QByteArray() << unreadable << QImage();
    QTest::newRow("a pipe named 1.bmp") << "pipe" << QByteArray() << unreadable << QImage();
}

// The level starts over the picture, or reports it and stays unstarted; the
// gallery shows it magnified, or reports it.
void BadPicturesTest::eachPictureIsShownOrReportedClearly()
{
    QFETCH(QString, how);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QFETCH(QImage, shown);

    GameFolder folder;
    layOut(folder, how, bytes);
    if (QTest::currentTestFailed())
        return;
    const QStringList report = error.isEmpty() ? QStringList() : QStringList{error.arg(folder.file("cg/1.bmp"))};
    {
        BoxRecorder boxes;
        auto form = createForm(folder);
        form->show();
        QTest::keyClick(form->inkey_l, Qt::Key_Return);
        QCOMPARE(boxes.errors(), report);
        QCOMPARE(my.lv, 1);
        QCOMPARE(form->Timer1->enabled(), error.isEmpty());
        if (error.isEmpty())
            QCOMPARE(form->bak->picture().image(), shown);
    }
    {
        BoxRecorder boxes;
        auto form = createForm(folder);
        form->show();
        QTest::keyClicks(form->inkey_l, "h");
        QTest::keyClick(form->inkey_l, Qt::Key_Return);
        QCOMPARE(boxes.errors(), report);
        QVERIFY(form->next_b->isVisible());
        if (error.isEmpty())
            QCOMPARE(surface(*form), galleryView(shown));
    }
}

// The failed load leaves bak as it was, so the frame goes on drawing the last good picture.
void BadPicturesTest::aRefusedPictureKeepsThePictureBeforeIt()
{
    GameFolder folder;
    Picture picture;
    folder.write("cg/good.bmp", file(stripes(24), 24));
    picture.loadFromFile(folder.file("cg/good.bmp").toStdString());
    const QImage before = picture.image();
    QCOMPARE(before, stripes(24).image());

    Header huge;
    huge.width = 16384;
    huge.height = 16384;
    huge.bits = 1;
    for (const QByteArray &bad : {file(huge, palette(primaries().mid(0, 2)), QByteArray(64, '\0')),
                                  file(stripes(24), 24).left(54)}) {
        folder.write("cg/bad.bmp", bad);
        QVERIFY_THROWS_EXCEPTION(GameError, picture.loadFromFile(folder.file("cg/bad.bmp").toStdString()));
        QCOMPARE(picture.image(), before);
        QCOMPARE(picture.image().constBits(), before.constBits());
    }
}

QTEST_MAIN(BadPicturesTest)
#include "test_bad_pictures.moc"
