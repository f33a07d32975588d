#include "app/label.h"

#include "app/text.h"

#include <QGlyphRun>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

static QString labelText(const std::string &cp932)
{
    QString text = toUnicode(cp932);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

Label::Label(QWidget *parent, Sizing sizing) : QLabel(parent), sizing_(sizing)
{
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::NoFocus);
}

void Label::setCaption(const std::string &cp932)
{
    if (cp932 == caption_)
        return;
    caption_ = cp932;
    setText(labelText(cp932));
    fitToCaption();
}

void Label::anchorRight(int right, int top)
{
    rightEdge_ = right;
    move(right - width(), top);
}

void Label::fitToCaption()
{
    if (sizing_ == Sizing::Fixed)
        return;
    adjustSize();
    if (sizing_ == Sizing::GrowLeft)
        move(rightEdge_ - width(), y());
}

void Label::setFontColor(TColor c)
{
    if (c == fontColor_ && colourGiven_)
        return;
    fontColor_ = c;
    colourGiven_ = true;
    // Not through the palette: the status texts change colour on every
    // frame, and a palette change is sent round the label's children.
    update();
}

QColor Label::textColour() const
{
    return colourGiven_ ? QColor::fromRgb(0xff000000u | fontColor_) : palette().color(foregroundRole());
}

// The labels over the play-field repaint with it on every frame; shaping
// their text each time cost more than the rest of the frame. The lines are
// placed as QPainter::drawText places them for QLabel, so the pixels are
// the same.
void Label::layOut()
{
    const int flags = QStyle::visualAlignment(Qt::LeftToRight, alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
    const QRect r = contentsRect();
    const QString shown = text();
    if (laid_ && laid_->text == shown && laid_->font == font() && laid_->rect == r && laid_->flags == flags)
        return;
    ++layouts_;
    laid_ = std::make_unique<Laid>();
    laid_->text = shown;
    laid_->font = font();
    laid_->rect = r;
    laid_->flags = flags;

    QString lines = shown;
    for (QChar &c : lines) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
        else if (c == QLatin1Char('\n'))
            c = QChar::LineSeparator;
    }
    QTextLayout &layout = laid_->layout;
    layout.setText(lines);
    layout.setFont(font());
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);

    const bool wrap = flags & Qt::TextWordWrap;
    const qreal lineWidth = wrap ? std::max<qreal>(0, r.width()) : 0x01000000;
    const qreal leading = QFontMetricsF(font()).leading();
    qreal height = -leading;
    qreal width = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        height += leading;
        height = std::ceil(height);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        width = std::max(width, line.naturalTextWidth());
        if (height >= r.height())
            break;
    }
    layout.endLayout();

    qreal x = 0;
    if (flags & Qt::AlignRight)
        x = r.width() - width;
    else if (flags & Qt::AlignHCenter)
        x = std::round((r.width() - width) / 2);
    laid_->clip = !QRectF(r).contains(QRectF(r.x() + x, r.y(), width, height));
    for (int i = 0; i < layout.lineCount(); ++i) {
        const qreal advance = layout.lineAt(i).horizontalAdvance();
        qreal lineX = 0;
        if (flags & Qt::AlignRight)
            lineX = r.width() - advance;
        else if (flags & Qt::AlignHCenter)
            lineX = (r.width() - advance) / 2;
        laid_->lineX.push_back(r.x() + lineX);
    }
}

void Label::drawLines(QPainter &painter) const
{
    if (laid_->clip)
        painter.setClipRect(laid_->rect, Qt::IntersectClip);
    for (int i = 0; i < laid_->layout.lineCount(); ++i)
        laid_->layout.lineAt(i).draw(&painter, QPointF(laid_->lineX[static_cast<size_t>(i)], laid_->rect.y()));
}

// Blending the glyphs costs most of a label's paint. An image of them,
// blended as a whole, gives the same pixels wherever no two glyphs share a
// pixel: a shared pixel is blended once per glyph when drawn straight. The
// image is made at a caption's second paint, and in one colour; another
// colour is the same coverage. A caption shown for one frame only (the score
// before its new best) is drawn straight, as making the image costs more.
const QImage *Label::inked(const QColor &colour)
{
    if (!laid_->covered) {
        if (++laid_->paints <= 1)
            return nullptr;
        laid_->covered = true;
        // On a scaled screen the text is drawn at the screen's pixels.
        if (devicePixelRatioF() == 1.0)
            laid_->coverage = cover();
    }
    if (laid_->coverage.isNull())
        return nullptr;
    for (const Laid::Inked &known : laid_->inked)
        if (known.colour == colour)
            return &known.image;
    // Two colours take turns while a game is played.
    if (laid_->inked.size() >= 4)
        laid_->inked.erase(laid_->inked.begin());
    // The pen blended by each coverage, as drawing blends it.
    QRgb byCoverage[256];
    const QRgb pen = colour.rgb();
    for (int c = 0; c < 256; ++c)
        byCoverage[c] = qPremultiply(qRgba(qRed(pen), qGreen(pen), qBlue(pen), c));
    QImage image = laid_->coverage;
    const int w = image.width(), h = image.height();
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = byCoverage[qAlpha(row[x])];
    }
    laid_->inked.push_back({colour, image});
    return &laid_->inked.back().image;
}

// The text drawn as it is painted, in white, so that each pixel's alpha is
// its coverage; null unless every pixel is covered by one glyph at most.
QImage Label::cover() const
{
    QImage drawn(size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setPen(Qt::white);
    drawLines(painter);
    painter.end();
    if (!greyOnOpaque(drawn))
        return QImage();
    const std::optional<std::array<QImage, 3>> turns = drawnByTurns();
    return turns && glyphsApart(drawn, *turns) ? drawn : QImage();
}

// On an opaque surface, as on the window, the glyphs may come in the
// screen's subpixel colours, which a coverage cannot stand for.
bool Label::greyOnOpaque(const QImage &drawn) const
{
    QImage opaque(size(), QImage::Format_RGB32);
    opaque.fill(Qt::black);
    QPainter painter(&opaque);
    painter.setPen(Qt::white);
    drawLines(painter);
    painter.end();
    // Row by row without a branch inside, which compiles to vector
    // instructions: a caption is proved as it first stays on screen.
    const int w = opaque.width(), h = opaque.height();
    for (int y = 0; y < h; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(opaque.constScanLine(y));
        const auto *alpha = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
        QRgb differs = 0;
        for (int x = 0; x < w; ++x) {
            const QRgb red = (row[x] >> 16) & 0xff, green = (row[x] >> 8) & 0xff, blue = row[x] & 0xff;
            differs |= (red ^ green) | (green ^ blue) | (red ^ (alpha[x] >> 24));
        }
        if (differs)
            return false;
    }
    return true;
}

// The glyphs dealt out in turns, every third glyph of a line on one image;
// none when two glyphs of one turn come close.
std::optional<std::array<QImage, 3>> Label::drawnByTurns() const
{
    std::array<QImage, 3> turns;
    std::array<QPainter, 3> painters;
    for (int t = 0; t < 3; ++t) {
        turns[t] = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        turns[t].fill(Qt::transparent);
        painters[t].begin(&turns[t]);
        painters[t].setPen(Qt::white);
        if (laid_->clip)
            painters[t].setClipRect(laid_->rect);
    }
    // Glyphs of one turn must stay apart: two glyphs lie between them on a line.
    std::vector<QRectF> bounds[3];
    int turn = 0;
    for (int i = 0; i < laid_->layout.lineCount(); ++i) {
        const QPointF at(laid_->lineX[static_cast<size_t>(i)], laid_->rect.y());
        for (const QGlyphRun &run : laid_->layout.lineAt(i).glyphRuns()) {
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            QList<quint32> turnIndexes[3];
            QList<QPointF> turnPositions[3];
            for (qsizetype g = 0; g < indexes.size(); ++g, turn = (turn + 1) % 3) {
                const QRectF box = run.rawFont().boundingRect(indexes[g]).translated(at + positions[g]).adjusted(-2, -2, 2, 2);
                for (const QRectF &other : bounds[turn])
                    if (other.intersects(box))
                        return std::nullopt;
                bounds[turn].push_back(box);
                turnIndexes[turn] << indexes[g];
                turnPositions[turn] << positions[g];
            }
            for (int t = 0; t < 3; ++t) {
                if (turnIndexes[t].isEmpty())
                    continue;
                QGlyphRun part = run;
                part.setGlyphIndexes(turnIndexes[t]);
                part.setPositions(turnPositions[t]);
                painters[t].drawGlyphRun(at, part);
            }
        }
    }
    for (QPainter &painter : painters)
        painter.end();
    return turns;
}

// Where two turns both cover a pixel, two glyphs meet there; where the one
// turn differs from the text drawn at once, drawing by glyphs differs too.
bool Label::glyphsApart(const QImage &drawn, const std::array<QImage, 3> &turns)
{
    const int w = drawn.width(), h = drawn.height();
    for (int y = 0; y < h; ++y) {
        const auto *once = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
        const QRgb *byTurn[3];
        for (int t = 0; t < 3; ++t)
            byTurn[t] = reinterpret_cast<const QRgb *>(turns[t].constScanLine(y));
        // Where one turn at most covers a pixel, its alpha is all three or'ed.
        QRgb meet = 0;
        for (int x = 0; x < w; ++x) {
            const QRgb a0 = byTurn[0][x] >> 24, a1 = byTurn[1][x] >> 24, a2 = byTurn[2][x] >> 24;
            const QRgb shown = QRgb(a0 != 0) + QRgb(a1 != 0) + QRgb(a2 != 0);
            meet |= QRgb(shown > 1) | ((a0 | a1 | a2) ^ (once[x] >> 24));
        }
        if (meet)
            return false;
    }
    return true;
}

void Label::setHalo(TColor colour, int width)
{
    haloColour_ = colour;
    haloWidth_ = width;
    setContentsMargins(width, width, width, width);
    laid_.reset();
    fitToCaption();
    update();
}

// The text's coverage spread over a disc of the halo's width, in the halo's
// colour, and the text drawn over it.
const QImage &Label::haloed(const QColor &colour)
{
    Laid::Inked &made = laid_->haloed;
    if (!made.image.isNull() && made.colour == colour)
        return made.image;
    // At the screen's pixels, so that a scaled screen shows it sharp.
    const qreal ratio = devicePixelRatioF();
    QImage ink(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    ink.setDevicePixelRatio(ratio);
    ink.fill(Qt::transparent);
    QPainter painter(&ink);
    painter.setPen(Qt::white);
    drawLines(painter);
    painter.end();

    // Widened row by row, then taken down the columns: a disc of radius r
    // is, at each height dy, a row of half-width reach[|dy|].
    const int r = qRound(haloWidth_ * ratio);
    const int w = ink.width(), h = ink.height();
    std::vector<int> reach(static_cast<size_t>(r) + 1);
    for (int dy = 0; dy <= r; ++dy)
        reach[static_cast<size_t>(dy)] = static_cast<int>(std::sqrt(r * r + r - dy * dy));
    // wide[k][y * w + x]: the most coverage within k pixels of (x, y) on its row.
    std::vector<std::vector<uchar>> wide(static_cast<size_t>(r) + 1, std::vector<uchar>(static_cast<size_t>(w) * h));
    for (int y = 0; y < h; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(ink.constScanLine(y));
        uchar *out = wide[0].data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x)
            out[x] = static_cast<uchar>(qAlpha(row[x]));
    }
    // Loops without branches inside, which the compiler turns into vector
    // instructions: a new caption makes its halo at once.
    for (int k = 1; k <= r; ++k)
        for (int y = 0; y < h; ++y) {
            const uchar *in = wide[static_cast<size_t>(k) - 1].data() + static_cast<size_t>(y) * w;
            uchar *out = wide[static_cast<size_t>(k)].data() + static_cast<size_t>(y) * w;
            if (w == 1) {
                out[0] = in[0];
                continue;
            }
            out[0] = std::max(in[0], in[1]);
            for (int x = 1; x + 1 < w; ++x)
                out[x] = std::max(std::max(in[x - 1], in[x]), in[x + 1]);
            out[w - 1] = std::max(in[w - 2], in[w - 1]);
        }
    const QRgb halo = 0xff000000u | haloColour_;
    QRgb byAlpha[256];
    for (int a = 0; a < 256; ++a)
        byAlpha[a] = qPremultiply(qRgba(qRed(halo), qGreen(halo), qBlue(halo), a));
    QImage image(ink.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    std::vector<uchar> alpha(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        std::fill(alpha.begin(), alpha.end(), uchar(0));
        for (int dy = std::max(-r, -y); dy <= r && y + dy < h; ++dy) {
            const uchar *in = wide[static_cast<size_t>(reach[static_cast<size_t>(std::abs(dy))])].data()
                + static_cast<size_t>(y + dy) * w;
            for (int x = 0; x < w; ++x)
                alpha[static_cast<size_t>(x)] = std::max(alpha[static_cast<size_t>(x)], in[x]);
        }
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = byAlpha[alpha[static_cast<size_t>(x)]];
    }
    painter.begin(&image);
    painter.setPen(colour);
    drawLines(painter);
    painter.end();
    made = {colour, image};
    return made.image;
}

void Label::paintEvent(QPaintEvent *)
{
    if (text().isEmpty())
        return;
    layOut();
    QPainter painter(this);
    if (haloWidth_ > 0) {
        painter.drawImage(0, 0, haloed(textColour()));
        return;
    }
    if (const QImage *image = inked(textColour())) {
        painter.drawImage(0, 0, *image);
        return;
    }
    painter.setPen(QPen(textColour(), painter.pen().widthF()));
    drawLines(painter);
}
