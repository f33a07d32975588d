#pragma once

#include "app/error_report.h"
#include "app/unit1.h"
#include "game/game_state.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>

// A copy of the built game's dat/ and cg/ in a folder of its own, so tests
// can change and break files without touching the real ones.
class GameFolder {
public:
    GameFolder();

    std::string path() const; // with a trailing separator
    QString file(const QString &relative) const;
    void write(const QString &relative, const QByteArray &bytes) const;
    QByteArray read(const QString &relative) const;
    void remove(const QString &relative) const;

private:
    QTemporaryDir dir_;
};

// Records every box instead of showing it.
struct ShownBox {
    ErrorReport::BoxKind kind;
    QString caption;
    QString text;
};

class BoxRecorder {
public:
    BoxRecorder();
    ~BoxRecorder();
    QList<ShownBox> boxes;
    QStringList errors() const;
    QStringList messages() const;
};

// A game started by RETURN on a word list of one word, "cat", repeated: the
// picker draws once for the word and once for its chance of random letters.
// Its clock stands at 30, away from the five-second warning and its draw.
struct StartedGame {
    GameFolder folder;
    BoxRecorder boxes;
    std::unique_ptr<TForm1> form;
    QImage level; // the level-1 picture as the game loads it

    explicit StartedGame(const Options &options = Options());
    void tick();
};

// The word list of one word, "cat", in every entry.
void writeOneWordList(const GameFolder &folder);

// Program-start state, then a new form on the folder: FormCreate runs.
std::unique_ptr<TForm1> createForm(const GameFolder &folder, const Options &options = Options());
// The same with the game's files where the places say.
std::unique_ptr<TForm1> createFormAt(const Places &places, const Options &options = Options());

// The play-field surface as the player would see it.
QImage surface(TForm1 &form);

// A level or title picture as the game loads it.
QImage picture(const GameFolder &folder, const QString &name);

// The named colours the game draws with, as the field's pixels read them.
inline constexpr QRgb black = qRgb(0, 0, 0);
inline constexpr QRgb navy = qRgb(0, 0, 128);
inline constexpr QRgb blue = qRgb(0, 0, 255);
inline constexpr QRgb aqua = qRgb(0, 255, 255);
inline constexpr QRgb red = qRgb(255, 0, 0);
inline constexpr QRgb fuchsia = qRgb(255, 0, 255);
inline constexpr QRgb yellow = qRgb(255, 255, 0);
inline constexpr QRgb silver = qRgb(192, 192, 192);
inline constexpr QRgb white = qRgb(255, 255, 255);

// Contrast of two colours as readability guidelines count it, 1 to 21.
double contrast(QRgb a, QRgb b);

// The options of a game in the calm look or the shaking one.
Options lookOptions(bool calm);

// The pixel of a picture's 50x50 block that lands on (x, y) of the field
// when the block is stretched onto the destination (left, top, right, bottom).
QRgb stretchedPixel(const QImage &picture, int left, int top, int right, int bottom, int x, int y);

// The cell a text fills as the frame tick draws it, bold italic at that
// size: its top-left at (x, y), or centred on the field and moved by x.
QRect textCell(const QString &text, int points, int x, int y, bool centred);

// How many pixels of the area have exactly this colour.
int countOf(const QImage &image, const QRect &area, QRgb colour);

// Code-page-932 bytes of a UTF-8 literal, for readable tests.
std::string sjis(const char *utf8);
