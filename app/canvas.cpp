#include "app/canvas.h"

#include "app/text.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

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

void Canvas::drawnOver(int left, int top, int right, int bottom)
{
    const QRect area = QRect(left, top, right - left, bottom - top) & image_.rect();
    if (!area.isEmpty())
        drawnOver_.push_back(area);
    touched(left, top, right, bottom);
}

void Canvas::touched(int left, int top, int right, int bottom)
{
    const QRect area = QRect(left, top, right - left, bottom - top) & image_.rect();
    if (changed_ && !area.isEmpty())
        changed_(area);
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
    drawnOver(left, top, right, bottom);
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
    // A pixel more all round for the blending at the glyphs' edges.
    laid.covered = (metrics.boundingRect(laid.text.text()).translated(0, metrics.ascent()).adjusted(-1, -1, 1, 1))
        | QRect(0, 0, laid.width, laid.height);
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
    const QRect covered = laid.covered.translated(x, y);
    drawnOver(covered.left(), covered.top(), covered.right() + 1, covered.bottom() + 1);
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
    const int dw = dest.right - dest.left;
    const int dh = dest.bottom - dest.top;
    const int sw = src.right - src.left;
    const int sh = src.bottom - src.top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return;
    const QRect area = QRect(QPoint(dest.left, dest.top), QPoint(dest.right - 1, dest.bottom - 1)) & image_.rect();
    if (area.isEmpty())
        return;
    // Pixels are read as 32-bit values; a picture of fewer bits is converted.
    const QImage source = picture.depth() == 32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    // The same copy as the last: only what was drawn over since changes.
    const Copy copy{picture.cacheKey(), {dest.left, dest.top, dest.right, dest.bottom},
                    {src.left, src.top, src.right, src.bottom}};
    QRegion again(area);
    if (copy == lastCopy_) {
        QRegion drawn;
        for (const QRect &part : drawnOver_)
            drawn += part;
        again &= drawn;
    }
    lastCopy_ = copy;
    drawnOver_.clear();
    for (const QRect &part : again) {
        copyArea(dest, source, src, part);
        touched(part.left(), part.top(), part.right() + 1, part.bottom() + 1);
    }
}

void Canvas::copyArea(const Rect &dest, const QImage &source, const Rect &src, const QRect &area)
{
    const int dw = dest.right - dest.left;
    const int dh = dest.bottom - dest.top;
    const int sw = src.right - src.left;
    const int sh = src.bottom - src.top;
    const int x0 = area.left();
    const int x1 = area.right() + 1;
    const int y0 = area.top();
    const int y1 = area.bottom() + 1;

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
        QRgb *const end = out + (x1 - x0);
        for (const Run &run : runs_) {
            const QRgb pixel = run.column >= 0 ? (in[run.column] | 0xff000000u) : 0xff000000u;
            QRgb *const next = out + run.length;
            // Four pixels a store: the last store of a run may reach three
            // pixels into the next run, which is written after it.
            using Four = QRgb __attribute__((vector_size(16)));
            const Four four = {pixel, pixel, pixel, pixel};
            if (run.length <= 12 && out + 12 <= end) {
                // A magnified pixel is 10 or 11 wide: three stores, no loop.
                std::memcpy(out, &four, sizeof four);
                std::memcpy(out + 4, &four, sizeof four);
                std::memcpy(out + 8, &four, sizeof four);
            } else if (next + 3 <= end) {
                for (; out < next; out += 4)
                    std::memcpy(out, &four, sizeof four);
            } else {
                std::fill(out, next, pixel);
            }
            out = next;
        }
    }
}

Image::Image(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

static const QEvent::Type commitEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

Canvas &Image::canvas()
{
    if (!canvas_) {
        canvas_ = std::make_unique<Canvas>(width(), height());
        canvas_->setChangeHandler([this](const QRect &area) {
            if (!drawn_) {
                drawn_ = true;
                // From now on every paint covers the field: nothing under it
                // needs painting first.
                setAttribute(Qt::WA_OpaquePaintEvent);
            }
            // Drawn over most of the field (the shaking picture): the screen
            // is to change all over, so what it showed is forgotten. Compared
            // with it, the parts that happen not to differ would cut the
            // paint into many rectangles, each sent to the X server on its own.
            const QRect onField = area.intersected(rect());
            if (!known_.isEmpty() && qint64(onField.width()) * onField.height() * 4 > qint64(width()) * height()) {
                known_ = QRegion();
                if (!drawnSince_.isEmpty()) {
                    requested_ += drawnSince_;
                    update(drawnSince_.subtracted(hidden()));
                    drawnSince_ = QRegion();
                }
            }
            // Where the screen is not known, the area is asked for at once. A
            // frame draws a dozen times, mostly inside what its shake copy
            // asked for: only what is new is asked for.
            const QRegion unknown = known_.isEmpty() ? QRegion(area) : QRegion(area).subtracted(known_);
            if (!unknown.isEmpty() && (requested_.rectCount() != 1 || !requested_.boundingRect().contains(area))) {
                const QRegion fresh = unknown.subtracted(requested_);
                if (!fresh.isEmpty()) {
                    requested_ += fresh;
                    // The whole field, as each shaking frame asks: Qt itself
                    // leaves out what opaque controls hide, with less work.
                    if (fresh.rectCount() == 1 && fresh.boundingRect().contains(rect()))
                        update();
                    else
                        update(fresh.subtracted(hidden()));
                }
            }
            // Where it is known, what differs is asked for once the handler is done.
            if (known_.isEmpty())
                return;
            const QRegion compared = QRegion(area).intersected(known_);
            if (compared.isEmpty())
                return;
            drawnSince_ += compared;
            if (!commitPosted_ && held_ == 0) {
                commitPosted_ = true;
                QCoreApplication::postEvent(this, new QEvent(commitEvent));
            }
        });
    }
    return *canvas_;
}

void Image::customEvent(QEvent *event)
{
    if (event->type() == commitEvent)
        commit();
}

void Image::commit()
{
    commitPosted_ = false;
    if (drawnSince_.isEmpty())
        return;
    const QRegion drawn = drawnSince_.subtracted(hidden());
    drawnSince_ = QRegion();
    QRegion repaint = drawn.subtracted(known_);
    // Where the screen is known, only the bounds of what differs from it.
    const QImage &image = canvas_->image();
    for (const QRect &area : drawn.intersected(known_)) {
        int top = area.bottom() + 1, bottom = -1, left = area.right() + 1, right = -1;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const auto *now = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            const auto *was = reinterpret_cast<const QRgb *>(shown_.constScanLine(y));
            // Most rows are the same: a whole-row compare finds them fastest.
            if (std::memcmp(now + area.left(), was + area.left(), size_t(area.width()) * 4) == 0)
                continue;
            int x = area.left();
            while (now[x] == was[x])
                ++x;
            int last = area.right();
            while (now[last] == was[last])
                --last;
            top = std::min(top, y);
            bottom = y;
            left = std::min(left, x);
            right = std::max(right, last);
        }
        if (bottom >= 0)
            repaint += QRect(QPoint(left, top), QPoint(right, bottom));
    }
    if (!repaint.isEmpty())
        update(repaint);
}

QRegion Image::hidden() const
{
    QRegion region;
    const QObjectList &siblings = parentWidget()->children();
    for (qsizetype i = siblings.indexOf(const_cast<Image *>(this)) + 1; i < siblings.size(); ++i) {
        const auto *control = qobject_cast<const QWidget *>(siblings[i]);
        if (control && control->isVisible() && control->testAttribute(Qt::WA_OpaquePaintEvent))
            region += control->geometry().translated(-pos());
    }
    return region;
}

// An area of 32-bit pixels copied row by row, to its place moved by at.
static void copyRows(QImage &to, QPoint at, const QImage &from, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::memcpy(to.scanLine(y + at.y()) + (area.left() + at.x()) * 4, from.constScanLine(y) + area.left() * 4,
                    size_t(area.width()) * 4);
}

// The window's own surface, where the field's rows can be copied into it
// as they stand: the image this paint goes to, unscaled, of the field's
// format or premultiplied (the field's pixels are opaque, and an opaque pixel
// has the same bytes in both). Each frame's largest paint is that copy, and
// QPainter's way to it (a painter begun, states, clips, a blend chosen per
// call) cost about half as much again; at is where the field's (0, 0) lies.
QImage *Image::rowsSurface(QImage::Format format, QPoint *at) const
{
    QPoint offset;
    QPaintDevice *device = redirected(&offset);
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto *surface = static_cast<QImage *>(device);
    const bool sameBytes = surface->format() == format
        || (format == QImage::Format_RGB32 && surface->format() == QImage::Format_ARGB32_Premultiplied);
    if (!sameBytes || surface->devicePixelRatio() != 1.0)
        return nullptr;
    *at = -offset;
    return surface;
}

void Image::paintEvent(QPaintEvent *event)
{
    requested_ = QRegion();
    // Until the surface is first drawn the form's colour shows through.
    if (!drawn_)
        return;
    const QImage &image = canvas_->image();
    // Only what changed, and what labels over the field changed above it.
    qint64 pixels = 0;
    QPoint at;
    QImage *surface = rowsSurface(image.format(), &at);
    std::optional<QPainter> painter;
    for (const QRect &area : event->region()) {
        pixels += qint64(area.width()) * area.height();
        if (surface && surface->rect().contains(area.translated(at))) {
            copyRows(*surface, at, image, area);
            continue;
        }
        // A rectangle at a time, clipped to itself: a plain copy of its rows.
        if (!painter)
            painter.emplace(this);
        painter->setClipRect(area);
        painter->drawImage(area, image, area);
    }
    // A small paint is kept as what the screen shows; keeping a large one
    // costs a copy of the field, which then changes all over anyway.
    if (pixels * 4 > qint64(image.width()) * image.height()) {
        known_ -= event->region();
        return;
    }
    if (shown_.isNull())
        shown_ = QImage(image.size(), image.format());
    for (const QRect &area : event->region())
        copyRows(shown_, QPoint(), image, area);
    known_ += event->region();
}
