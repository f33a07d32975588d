#pragma once

#include "app/picture.h"

#include <QFont>
#include <QImage>
#include <QRegion>
#include <QStaticText>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Colours as 0xRRGGBB.
using TColor = uint32_t;

constexpr TColor rgb(int r, int g, int b)
{
    return (static_cast<TColor>(r) << 16) | (static_cast<TColor>(g) << 8) | static_cast<TColor>(b);
}

constexpr TColor clBlack = rgb(0, 0, 0);
constexpr TColor clWhite = rgb(255, 255, 255);
constexpr TColor clSilver = rgb(192, 192, 192);
constexpr TColor clNavy = rgb(0, 0, 128);
constexpr TColor clBlue = rgb(0, 0, 255);
constexpr TColor clAqua = rgb(0, 255, 255);
constexpr TColor clRed = rgb(255, 0, 0);
constexpr TColor clMaroon = rgb(128, 0, 0);
constexpr TColor clYellow = rgb(255, 255, 0);
constexpr TColor clFuchsia = rgb(255, 0, 255);

// The face every game font asks for; Qt substitutes an installed Japanese face.
extern const QString gothicFace;
extern const QString minchoFace;

// (left, top, right, bottom); right and bottom are exclusive.
struct Rect {
    int left;
    int top;
    int right;
    int bottom;
};

// A drawing surface whose pen, brush and font last from one drawing to the next.
class Canvas {
public:
    Canvas(int width, int height);

    void setPenColor(TColor c) { penColor_ = c; }
    void setBrushColor(TColor c) { brushColor_ = c; }
    void setFontColor(TColor c) { fontColor_ = c; }
    // Points, turned into pixels at 96 dots per inch.
    void setFontSize(int points);
    void setFontStyle(bool bold, bool italic);

    TColor penColor() const { return penColor_; }
    TColor brushColor() const { return brushColor_; }
    TColor fontColor() const { return fontColor_; }
    int fontSize() const { return fontSize_; }
    const QFont &font() const { return font_; }

    // Outline one pixel wide in the pen colour, inside in the brush colour.
    void rectangle(int left, int top, int right, int bottom);
    // (x, y) is the top-left of the text's cell, which is filled with the brush.
    void textOut(int x, int y, const std::string &cp932);
    int textWidth(const std::string &cp932) const;
    // The height of a text's cell in the current font.
    int textHeight() const;
    // Source pixels replace the destination, each axis scaled by repeating pixels.
    void copyRect(const Rect &dest, const QImage &source, const Rect &src);

    const QImage &image() const { return image_; }
    // Called after every drawing with the area it changed.
    void setChangeHandler(std::function<void(const QRect &)> handler) { changed_ = std::move(handler); }

private:
    void fill(int left, int top, int right, int bottom, TColor c);
    void selectFont();
    struct LaidOut {
        QStaticText text;
        int width = 0;
        int height = 0;
        // What the glyphs and the cell cover, from the cell's top-left:
        // italics lean out of the cell.
        QRect covered;
    };
    const LaidOut &laidOut(const std::string &cp932) const;
    // Reports a changed area; drawnOver also keeps it for the next copy.
    void touched(int left, int top, int right, int bottom);
    void drawnOver(int left, int top, int right, int bottom);
    void copyArea(const Rect &dest, const QImage &source, const Rect &src, const QRect &area);

    QImage image_;
    TColor penColor_ = clBlack;
    TColor brushColor_ = clWhite;
    TColor fontColor_ = clBlack;
    int fontSize_ = 9;
    int pixelSize_ = 12;
    bool bold_ = false;
    bool italic_ = false;
    QFont font_;
    int fontKey_ = 0;
    std::map<int, QFont> fonts_;
    mutable std::map<std::pair<int, std::string>, LaidOut> laidOut_;
    std::function<void(const QRect &)> changed_;
    struct Run {
        int length;
        int column;
    };
    std::vector<Run> runs_;
    // The last stretched copy, and what has been drawn over it since: a
    // picture that stands still is copied again only there.
    struct Copy {
        qint64 picture;
        int dest[4];
        int src[4];
        bool operator==(const Copy &o) const
        {
            return picture == o.picture && std::equal(dest, dest + 4, o.dest) && std::equal(src, src + 4, o.src);
        }
    };
    Copy lastCopy_{};
    std::vector<QRect> drawnOver_;
};

// An image control: the play-field shows its canvas; the picture holder keeps
// a picture and is never seen.
class Image : public QWidget {
public:
    explicit Image(QWidget *parent);

    // Made at the control's size on first use.
    Canvas &canvas();
    Picture &picture() { return picture_; }
    // Asks for a repaint of what was drawn since and differs from what the
    // screen shows, where that is known. Done after every handler; call it
    // to paint at once.
    void commit();
    // Whether a Held is alive: the drawings are committed as it ends.
    bool held() const { return held_ > 0; }
    // For its lifetime the drawings wait for its end to be committed, with
    // no event posted for them: a frame is committed as it ends.
    class Held {
    public:
        explicit Held(Image &image) : image_(image) { ++image_.held_; }
        ~Held()
        {
            if (--image_.held_ == 0)
                image_.commit();
        }
        Held(const Held &) = delete;
        Held &operator=(const Held &) = delete;

    private:
        Image &image_;
    };

protected:
    void paintEvent(QPaintEvent *event) override;
    void customEvent(QEvent *event) override;

private:
    // What opaque controls above the field hide of it.
    QRegion hidden() const;
    QImage *rowsSurface(QImage::Format format, QPoint *at) const;

    std::unique_ptr<Canvas> canvas_;
    bool drawn_ = false;
    // Asked to be repainted since the last paint.
    QRegion requested_;
    // Drawn where the screen is known, since the last commit.
    QRegion drawnSince_;
    bool commitPosted_ = false;
    int held_ = 0;
    // What the screen shows of the field, where known: small paints keep it,
    // so that a picture that stands still repaints only what really changed.
    QImage shown_;
    QRegion known_;
    Picture picture_;
};
