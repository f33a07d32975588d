#include "app/canvas.h"

#include "app/text.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

const QString gothicFace = QStringLiteral("ＭＳ Ｐゴシック");
const QString minchoFace = QStringLiteral("ＭＳ Ｐ明朝");

Canvas::Canvas(int width, int height) : image_(width, height, QImage::Format_RGB32)
{
    image_.fill(Qt::white);
    setFontSize(9);
}

void Canvas::setFontSize(int points)
{
    fontSize_ = points;
    pixelSize_ = std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0)));
    selectFont();
}

void Canvas::setFontStyle(bool bold, bool italic)
{
    bold_ = bold;
    italic_ = italic;
    selectFont();
}

// The frame tick changes the size several times a frame; a font kept per
// size and style keeps its loaded face instead of looking it up again.
void Canvas::selectFont()
{
    fontKey_ = pixelSize_ * 4 + (bold_ ? 2 : 0) + (italic_ ? 1 : 0);
    auto found = fonts_.find(fontKey_);
    if (found == fonts_.end()) {
        QFont font;
        font.setFamily(gothicFace);
        font.setPixelSize(pixelSize_);
        font.setBold(bold_);
        font.setItalic(italic_);
        found = fonts_.emplace(fontKey_, font).first;
    }
    font_ = found->second;
}

void Canvas::fill(int left, int top, int right, int bottom, TColor c)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, image_.width());
    bottom = std::min(bottom, image_.height());
    if (left >= right || top >= bottom)
        return;
    const QRgb pixel = 0xff000000u | c;
    uchar *bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    QRgb *first = reinterpret_cast<QRgb *>(bits + top * stride) + left;
    std::fill(first, first + (right - left), pixel);
    // Later rows copy the first: a wide copy beats a fill of 32-bit values.
    const size_t rowBytes = static_cast<size_t>(right - left) * sizeof(QRgb);
    for (int y = top + 1; y < bottom; ++y)
        std::memcpy(bits + y * stride + left * static_cast<qsizetype>(sizeof(QRgb)), first, rowBytes);
}

void Canvas::touched()
{
    if (changed_)
        changed_();
}

void Canvas::rectangle(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top)
        return;
    // The outline's four edges, then the inside: each pixel written once,
    // which matters for the full-field flashes.
    fill(left, top, right, top + 1, penColor_);
    fill(left, bottom - 1, right, bottom, penColor_);
    fill(left, top + 1, left + 1, bottom - 1, penColor_);
    fill(right - 1, top + 1, right, bottom - 1, penColor_);
    fill(left + 1, top + 1, right - 1, bottom - 1, brushColor_);
    touched();
}

// Laying a text out costs more than drawing it; the frame tick draws the same
// few texts in the same few fonts every frame.
const Canvas::LaidOut &Canvas::laidOut(const std::string &cp932) const
{
    const std::pair<int, std::string> key(fontKey_, cp932);
    auto found = laidOut_.find(key);
    if (found != laidOut_.end())
        return found->second;
    // Texts change with the words and scores: keep the cache small.
    if (laidOut_.size() >= 512)
        laidOut_.clear();
    LaidOut laid;
    laid.text = QStaticText(toUnicode(cp932));
    laid.text.setTextFormat(Qt::PlainText);
    laid.text.setPerformanceHint(QStaticText::AggressiveCaching);
    laid.text.prepare(QTransform(), font_);
    const QFontMetrics metrics(font_);
    laid.width = metrics.horizontalAdvance(laid.text.text());
    laid.height = metrics.height();
    return laidOut_.emplace(key, std::move(laid)).first->second;
}

void Canvas::textOut(int x, int y, const std::string &cp932)
{
    if (cp932.empty())
        return;
    const LaidOut &laid = laidOut(cp932);
    fill(x, y, x + laid.width, y + laid.height, brushColor_);
    QPainter painter(&image_);
    painter.setFont(font_);
    painter.setPen(QColor::fromRgb(0xff000000u | fontColor_));
    // A laid-out text would break at a line feed; a line of its own draws it
    // as one line, the way a text output does.
    const bool oneLine = std::none_of(cp932.begin(), cp932.end(), [](char c) { return c == '\n' || c == '\r'; });
    if (oneLine)
        painter.drawStaticText(x, y, laid.text);
    else
        // Qt places text by its baseline.
        painter.drawText(x, y + QFontMetrics(font_).ascent(), laid.text.text());
    painter.end();
    touched();
}

int Canvas::textWidth(const std::string &cp932) const
{
    return cp932.empty() ? 0 : laidOut(cp932).width;
}

int Canvas::textHeight() const
{
    return QFontMetrics(font_).height();
}

void Canvas::copyRect(const Rect &dest, const QImage &picture, const Rect &src)
{
    // Pixels are read as 32-bit values; a picture of fewer bits is converted.
    const QImage source = picture.depth() == 32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    const int dw = dest.right - dest.left;
    const int dh = dest.bottom - dest.top;
    const int sw = src.right - src.left;
    const int sh = src.bottom - src.top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return;
    const int x0 = std::max(dest.left, 0);
    const int x1 = std::min(dest.right, image_.width());
    const int y0 = std::max(dest.top, 0);
    const int y1 = std::min(dest.bottom, image_.height());
    if (x0 >= x1 || y0 >= y1)
        return;

    // Destination columns come in runs that repeat one source column
    // (-1 outside the picture, which is black); worked out once per call.
    runs_.clear();
    for (int x = x0; x < x1; ++x) {
        const int sx = src.left + static_cast<int>(static_cast<int64_t>(x - dest.left) * sw / dw);
        const int column = (sx >= 0 && sx < source.width()) ? sx : -1;
        if (!runs_.empty() && runs_.back().column == column)
            ++runs_.back().length;
        else
            runs_.push_back({1, column});
    }
    uchar *bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    const size_t rowBytes = static_cast<size_t>(x1 - x0) * sizeof(QRgb);
    const QRgb *previous = nullptr;
    int previousRow = 0;
    for (int y = y0; y < y1; ++y) {
        int sy = src.top + static_cast<int>(static_cast<int64_t>(y - dest.top) * sh / dh);
        if (sy < 0 || sy >= source.height())
            sy = -1;
        QRgb *out = reinterpret_cast<QRgb *>(bits + y * stride) + x0;
        // Magnified rows repeat the row above.
        if (previous && sy == previousRow) {
            std::memcpy(out, previous, rowBytes);
            continue;
        }
        previous = out;
        previousRow = sy;
        if (sy < 0) {
            std::fill(out, out + (x1 - x0), 0xff000000u);
            continue;
        }
        const QRgb *in = reinterpret_cast<const QRgb *>(source.constScanLine(sy));
        for (const Run &run : runs_) {
            const QRgb pixel = run.column >= 0 ? (in[run.column] | 0xff000000u) : 0xff000000u;
            out = std::fill_n(out, run.length, pixel);
        }
    }
    touched();
}

Image::Image(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

Canvas &Image::canvas()
{
    if (!canvas_) {
        canvas_ = std::make_unique<Canvas>(width(), height());
        canvas_->setChangeHandler([this] {
            if (!drawn_) {
                drawn_ = true;
                // From now on every paint covers the field: nothing under it
                // needs painting first.
                setAttribute(Qt::WA_OpaquePaintEvent);
            }
            // A frame draws a dozen times; one pending update covers them all.
            if (!updatePending_) {
                updatePending_ = true;
                update();
            }
        });
    }
    return *canvas_;
}

void Image::paintEvent(QPaintEvent *event)
{
    // Until the surface is first drawn the form's colour shows through.
    updatePending_ = false;
    if (!drawn_)
        return;
    QPainter painter(this);
    // Labels over the field repaint a corner of it at almost every tick.
    painter.drawImage(event->rect(), canvas_->image(), event->rect());
}
