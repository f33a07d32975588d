/*
 * Sets up a scratch copy of the game's data, starts the form on it and reads back what the form
 * drew. A GameFolder supplies the files, createForm resets the global game state and points the
 * places at that folder before it builds the form, and a BoxRecorder collects the boxes reported
 * meanwhile. StartedGame runs these steps in that order and presses RETURN. The game state, the
 * places and the box hook belong to the whole process, so a new form or recorder replaces what an
 * earlier one set.
 */
#include "support/test_support.h"

#include "app/text.h"
#include "game/game_state.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QTest>
#include <algorithm>
#include <cmath>

// Copies plain files only, without subfolders. QFile::copy refuses to overwrite, so the target
// folder must not hold the same names yet. A failed copy ends the program, because tests on half a
// game would mislead.
static void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QString &name : source.entryList(QDir::Files)) {
        if (!QFile::copy(source.filePath(name), QDir(to).filePath(name)))
            qFatal("cannot copy %s", qPrintable(source.filePath(name)));
    }
}

GameFolder::GameFolder()
{
    const QString dist = QStringLiteral(UCHIKOMI_DIST_DIR);
    copyFolder(dist + QStringLiteral("/cg"), dir_.filePath(QStringLiteral("cg")));
    copyFolder(dist + QStringLiteral("/dat"), dir_.filePath(QStringLiteral("dat")));
    // Records as a fresh install has them, whatever the player's copy holds.
    write(QStringLiteral("dat/my.dat"), QByteArray());
}

std::string GameFolder::path() const
{
    return QFile::encodeName(dir_.path() + QLatin1Char('/')).toStdString();
}

QString GameFolder::file(const QString &relative) const
{
    return dir_.filePath(relative);
}

void GameFolder::write(const QString &relative, const QByteArray &bytes) const
{
    QFile f(file(relative));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(file(relative)));
}

QByteArray GameFolder::read(const QString &relative) const
{
    QFile f(file(relative));
    // A file that cannot be opened reads as empty, so the result does not tell a missing file from
    // an empty one.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void GameFolder::remove(const QString &relative) const
{
    QFile::remove(file(relative));
}

BoxRecorder::BoxRecorder()
{
    // Every box is captioned with the application title.
    ErrorReport::setApplicationTitle(QStringLiteral("Uchikomi under test"));
    // The hook keeps a pointer to this recorder, so the destructor has to replace it.
    ErrorReport::setBoxHook([this](ErrorReport::BoxKind kind, const QString &caption, const QString &text) {
        boxes.append({kind, caption, text});
    });
}

BoxRecorder::~BoxRecorder()
{
    ErrorReport::setBoxHook([](ErrorReport::BoxKind, const QString &, const QString &text) {
        qWarning("box shown with no recorder: %s", qPrintable(text));
    });
}

QStringList BoxRecorder::errors() const
{
    QStringList list;
    for (const ShownBox &b : boxes)
        if (b.kind == ErrorReport::BoxKind::Error)
            list << b.text;
    return list;
}

QStringList BoxRecorder::messages() const
{
    QStringList list;
    for (const ShownBox &b : boxes)
        if (b.kind == ErrorReport::BoxKind::Message)
            list << b.text;
    return list;
}

std::unique_ptr<TForm1> createForm(const GameFolder &folder, const Options &options)
{
    return createFormAt(besideExecutable(folder.path()), options);
}

std::unique_ptr<TForm1> createFormAt(const Places &places, const Options &options)
{
    // The form's constructor already works with the game state and the places, so both must be set
    // before it runs.
    resetGameState();
    setPlacesForTesting(places);
    return std::make_unique<TForm1>(options);
}

void writeOneWordList(const GameFolder &folder)
{
    QByteArray list;
    for (int i = 0; i < wordCount; ++i)
        list += "cat\r\n";
    folder.write("dat/name.dat", list);
}

// The members are built before this body, so boxes from the form's creation are recorded too. They
// are destroyed in reverse: the form goes first, while its recorder and folder still exist.
StartedGame::StartedGame(const Options &options)
{
    writeOneWordList(folder);
    form = createForm(folder, options);
    form->show();
    uint16_t key = VK_RETURN;
    form->inkey_lKeyDown(form->inkey_l, key, {});
    level = picture(folder, "1.bmp");
    my.time = 30;
}

void StartedGame::tick()
{
    form->Timer1Timer(form->Timer1);
}

QImage surface(TForm1 &form)
{
    return form.cg->canvas().image();
}

QImage picture(const GameFolder &folder, const QString &name)
{
    QImage image(folder.file(QStringLiteral("cg/") + name), "BMP");
    return image.convertToFormat(QImage::Format_RGB32);
}

QRgb stretchedPixel(const QImage &picture, int left, int top, int right, int bottom, int x, int y)
{
    // Integer division maps the field back to the block: stretched over 0 to 500, x = 255 gives
    // 255 * 50 / 500 = 25. x must stay below right and y below bottom, or the result leaves the
    // block.
    const int sx = (x - left) * 50 / (right - left);
    const int sy = (y - top) * 50 / (bottom - top);
    return picture.pixel(sx, sy) | 0xff000000u;
}

QRect textCell(const QString &text, int points, int x, int y, bool centred)
{
    Canvas measure(1, 1);
    measure.setFontStyle(true, true);
    measure.setFontSize(points);
    const int w = measure.textWidth(toCp932(text));
    // A text 100 wide starts at (500 - 100) / 2 + x, which is 200 when x is 0.
    return QRect(centred ? (500 - w) / 2 + x : x, y, w, QFontMetrics(measure.font()).height());
}

int countOf(const QImage &image, const QRect &area, QRgb colour)
{
    int n = 0;
    // Clipping keeps pixel() inside the image. QRect's bottom and right are inclusive, hence <= in
    // the loops.
    const QRect clipped = area & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            n += image.pixel(x, y) == (colour | 0xff000000u);
    return n;
}

std::string sjis(const char *utf8)
{
    return toCp932(QString::fromUtf8(utf8));
}

double contrast(QRgb a, QRgb b)
{
    const auto luminance = [](QRgb c) {
        const auto linear = [](int v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
    };
    const double la = luminance(a), lb = luminance(b);
    // White on black gives (1 + 0.05) / (0 + 0.05) = 21, and equal colours give 1, whichever comes
    // first.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Options lookOptions(bool calm)
{
    Options options;
    options.calm = calm;
    return options;
}
