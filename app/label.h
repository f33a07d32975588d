#pragma once

#include "app/canvas.h"

#include <QLabel>
#include <QTextLayout>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A label whose caption is code-page-932 text. A carriage return or a line
// feed starts a new line. Equal captions and colours change nothing.
class Label : public QLabel {
public:
    enum class Sizing { Fixed, GrowRight, GrowLeft };

    Label(QWidget *parent, Sizing sizing);

    void setCaption(const std::string &cp932);
    // For a label that grows to the left: its right edge stays here.
    void anchorRight(int right, int top);
    const std::string &caption() const { return caption_; }
    void setFontColor(TColor c);
    TColor fontColor() const { return fontColor_; }
    // How often the caption was laid out for painting.
    int layouts() const { return layouts_; }
    // A halo of this colour and width round the text, room for it kept on
    // every side; none when the width is 0.
    void setHalo(TColor colour, int width);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fitToCaption();
    // The colour given, or the style's text colour until one is.
    QColor textColour() const;
    // Lays the caption out as QLabel does on every paint, once for each
    // caption, font, size and alignment.
    void layOut();
    void drawLines(QPainter &painter) const;
    // The laid-out text in this colour on a clear image, or null where the
    // image would not give the pixels of drawing it or is not made yet.
    const QImage *inked(const QColor &colour);
    QImage cover() const;
    bool greyOnOpaque(const QImage &drawn) const;
    std::optional<std::array<QImage, 3>> drawnByTurns() const;
    static bool glyphsApart(const QImage &drawn, const std::array<QImage, 3> &turns);
    // The text in its colour over its halo, made once per text and colour.
    const QImage &haloed(const QColor &colour);

    Sizing sizing_;
    std::string caption_;
    TColor fontColor_ = clBlack;
    bool colourGiven_ = false;
    int rightEdge_ = 0;
    TColor haloColour_ = clWhite;
    int haloWidth_ = 0;

    struct Laid {
        QString text;
        QFont font;
        QRect rect;
        int flags = 0;
        QTextLayout layout;
        std::vector<qreal> lineX;
        bool clip = false;
        // How much each pixel is covered, made at the second paint; null
        // where it cannot stand for drawing the text.
        int paints = 0;
        bool covered = false;
        QImage coverage;
        struct Inked {
            QColor colour;
            QImage image;
        };
        std::vector<Inked> inked;
        Inked haloed;
    };
    std::unique_ptr<Laid> laid_;
    int layouts_ = 0;
};
