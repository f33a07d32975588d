#include "app/canvas.h"

#include "app/text.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

const QString gothicFace = QStringLiteral("ＭＳ Ｐゴシック");
const QString minchoFace = QStringLiteral("ＭＳ Ｐ明朝");

Canvas::Canvas(int width, int height) : image_(width, height, QImage::Format_RGB32)
{
    image_.fill(Qt::white);
    font_.setFamily(gothicFace);
    setFontSize(9);
}

void Canvas::setFontSize(int points)
{
    fontSize_ = points;
    font_.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0))));
}

void Canvas::setFontStyle(bool bold, bool italic)
{
    font_.setBold(bold);
    font_.setItalic(italic);
}

void Canvas::fill(int left, int top, int right, int bottom, TColor c)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, image_.width());
    bottom = std::min(bottom, image_.height());
    const QRgb pixel = 0xff000000u | c;
    for (int y = top; y < bottom; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image_.scanLine(y));
        std::fill(line + left, line + std::max(left, right), pixel);
    }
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
    fill(left, top, right, bottom, penColor_);
    fill(left + 1, top + 1, right - 1, bottom - 1, brushColor_);
    touched();
}

void Canvas::textOut(int x, int y, const std::string &cp932)
{
    if (cp932.empty())
        return;
    const QString text = toUnicode(cp932);
    const QFontMetrics metrics(font_);
    fill(x, y, x + metrics.horizontalAdvance(text), y + metrics.height(), brushColor_);
    QPainter painter(&image_);
    painter.setFont(font_);
    painter.setPen(QColor::fromRgb(0xff000000u | fontColor_));
    // Qt places text by its baseline.
    painter.drawText(x, y + metrics.ascent(), text);
    painter.end();
    touched();
}

int Canvas::textWidth(const std::string &cp932) const
{
    return QFontMetrics(font_).horizontalAdvance(toUnicode(cp932));
}

void Canvas::copyRect(const Rect &dest, const QImage &source, const Rect &src)
{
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

    // Nearest source column of each destination column; outside the picture is black.
    std::vector<int> columns(static_cast<size_t>(x1 - x0));
    for (int x = x0; x < x1; ++x) {
        const int sx = src.left + static_cast<int>(static_cast<int64_t>(x - dest.left) * sw / dw);
        columns[static_cast<size_t>(x - x0)] = (sx >= 0 && sx < source.width()) ? sx : -1;
    }
    for (int y = y0; y < y1; ++y) {
        const int sy = src.top + static_cast<int>(static_cast<int64_t>(y - dest.top) * sh / dh);
        QRgb *out = reinterpret_cast<QRgb *>(image_.scanLine(y)) + x0;
        if (sy < 0 || sy >= source.height()) {
            std::fill(out, out + (x1 - x0), 0xff000000u);
            continue;
        }
        const QRgb *in = reinterpret_cast<const QRgb *>(source.constScanLine(sy));
        for (int column : columns)
            *out++ = column >= 0 ? (in[column] | 0xff000000u) : 0xff000000u;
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
            drawn_ = true;
            update();
        });
    }
    return *canvas_;
}

void Image::paintEvent(QPaintEvent *)
{
    // Until the surface is first drawn the form's colour shows through.
    if (!drawn_)
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, canvas_->image());
}
