// What one frame tick costs on the offscreen surface, against a plain copy of
// the surface and against a QPainter frame of the same content, all timed in
// this run. Before timing, the surface's drawing is checked pixel for pixel
// against straightforward reference drawing.
//
//   bench_frame [calls]          prints "figure<TAB>value" lines for run_bench.sh
//   bench_frame --only STATE N [calm]
//                                runs N frames of one state, each a tick and
//                                the paint after it, for callgrind

#include "app/text.h"
#include "game/game_state.h"
#include "support/test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

struct Figures {
    double median;
    double p99;
};

Figures figures(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    return {samples[n / 2], samples[std::min(n - 1, n * 99 / 100)]};
}

// Each call timed alone, in microseconds; prepare runs untimed before it.
std::vector<double> timeCalls(int calls, const std::function<void(int)> &prepare, const std::function<void()> &call)
{
    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(calls));
    QElapsedTimer clock;
    for (int i = 0; i < calls; ++i) {
        prepare(i);
        clock.start();
        call();
        samples.push_back(static_cast<double>(clock.nsecsElapsed()) / 1000.0);
    }
    return samples;
}

// ---------------------------------------------------------------- reference
// The drawing as plainly as it can be written: each pixel on its own.

void referenceFill(QImage &image, int left, int top, int right, int bottom, QRgb c)
{
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
        for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x)
            image.setPixel(x, y, 0xff000000u | c);
}

void referenceRectangle(QImage &image, int left, int top, int right, int bottom, QRgb pen, QRgb brush)
{
    if (right <= left || bottom <= top)
        return;
    referenceFill(image, left, top, right, bottom, pen);
    referenceFill(image, left + 1, top + 1, right - 1, bottom - 1, brush);
}

void referenceCopy(QImage &image, const Rect &d, const QImage &source, const Rect &s)
{
    const int dw = d.right - d.left, dh = d.bottom - d.top, sw = s.right - s.left, sh = s.bottom - s.top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return;
    for (int y = std::max(d.top, 0); y < std::min(d.bottom, image.height()); ++y) {
        for (int x = std::max(d.left, 0); x < std::min(d.right, image.width()); ++x) {
            const int64_t sx = s.left + int64_t(x - d.left) * sw / dw;
            const int64_t sy = s.top + int64_t(y - d.top) * sh / dh;
            const bool inside = sx >= 0 && sx < source.width() && sy >= 0 && sy < source.height();
            image.setPixel(x, y, inside ? (source.pixel(int(sx), int(sy)) | 0xff000000u) : 0xff000000u);
        }
    }
}

void referenceText(QImage &image, int x, int y, const std::string &cp932, const QFont &font, QRgb brush, QRgb colour)
{
    if (cp932.empty())
        return;
    const QString text = toUnicode(cp932);
    const QFontMetrics metrics(font);
    referenceFill(image, x, y, x + metrics.horizontalAdvance(text), y + metrics.height(), brush);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(0xff000000u | colour));
    painter.drawText(x, y + metrics.ascent(), text);
}

// Random cases of every primitive, clipped and unclipped, compared with the
// reference; returns the number of cases, or -1 after printing the first
// that differs.
int checkAgainstReference(const QImage &levelPicture)
{
    Random gen;
    gen.seed = 2024;
    auto any = [&](int low, int high) { return low + gen.random(high - low + 1); };
    // A picture smaller than its block, so part of the source lies outside.
    const QImage small = levelPicture.copy(0, 0, 37, 29);
    // And one of 8 bits a pixel, which is read through its colour table.
    const QImage indexed = levelPicture.convertToFormat(QImage::Format_Indexed8);
    const std::string texts[] = {sjis("残り５秒!!"), "COOL!!",   "NEXT LEVEL!!", "+1200",
                                 "abcdefgh",         sjis("ゲーム"), "two\rlines",  "tab\there"};
    int cases = 0;
    for (int round = 0; round < 400; ++round) {
        Canvas canvas(500, 500);
        QImage expected = canvas.image().copy();
        for (int step = 0; step < 6; ++step) {
            const int kind = gen.random(4);
            const QRgb pen = QRgb(gen.random(0x1000000)), brush = QRgb(gen.random(0x1000000));
            canvas.setPenColor(pen);
            canvas.setBrushColor(brush);
            if (kind == 0) {
                // The shake copy and odd stretches and shrinks.
                const Rect d = gen.random(2) ? Rect{-any(0, 9), -any(0, 9), 500 + any(0, 9), 500 + any(0, 9)}
                                             : Rect{any(-600, 600), any(-600, 600), any(-600, 600), any(-600, 600)};
                const Rect s = gen.random(2) ? Rect{0, 0, 50, 50}
                                             : Rect{any(-20, 60), any(-20, 60), any(-20, 70), any(-20, 70)};
                const int which = gen.random(4);
                const QImage &source = which == 0 ? small : which == 1 ? indexed : levelPicture;
                canvas.copyRect(d, source, s);
                referenceCopy(expected, d, source, s);
            } else if (kind == 1) {
                const int l = any(-20, 520), t = any(-20, 520), r = any(-20, 520), b = any(-20, 520);
                canvas.rectangle(l, t, r, b);
                referenceRectangle(expected, l, t, r, b, pen, brush);
            } else if (kind == 2) {
                canvas.rectangle(0, 0, 500, 500);
                referenceRectangle(expected, 0, 0, 500, 500, pen, brush);
            } else {
                const QRgb colour = QRgb(gen.random(0x1000000));
                canvas.setFontColor(colour);
                canvas.setFontSize(any(8, 40));
                canvas.setFontStyle(gen.random(2), gen.random(2));
                const std::string &text = texts[gen.random(8)];
                const int x = any(-120, 520), y = any(-40, 520);
                canvas.textOut(x, y, text);
                referenceText(expected, x, y, text, canvas.font(), brush, colour);
            }
            ++cases;
            if (canvas.image() != expected) {
                std::printf("MISMATCH in round %d, step %d (kind %d)\n", round, step, kind);
                return -1;
            }
        }
    }
    return cases;
}

// ---------------------------------------------------------------- the game

struct Bench {
    GameFolder folder;
    BoxRecorder boxes;
    std::unique_ptr<TForm1> form;

    explicit Bench(const Options &options = Options())
    {
        form = createForm(folder, options);
        // Shown, so that Update really repaints, as it does on screen.
        form->show();
        QApplication::processEvents();
        uint16_t key = VK_RETURN;
        form->inkey_lKeyDown(form->inkey_l, key, {});
        // The status labels show their captions, as in play.
        form->Timer3Timer(form->Timer3);
        QApplication::processEvents();
        randomGen.seed = 12345;
    }

    // Only the frames asked for run: no timer ticks in between, so that
    // callgrind counts the same work on every run.
    void stopTimers()
    {
        for (Timer *timer : {form->Timer1, form->Timer3, form->Timer4})
            timer->setEnabled(false);
    }

    // A word being typed: eight characters in the edit box, the level
    // clock away from its warning.
    void typing(int i) { play(i, "keyboar_"); }
    // From a banner's first tick on, the edit box is empty.
    void banner(int i) { play(i, ""); }
    void play(int i, const std::string &typed)
    {
        phase = 10 + i % 50;
        word = "keyboard";
        my.time = 20;
        my.cool = 6;
        warn_t = 0;
        if (form->inkey_l->text() != typed)
            form->inkey_l->setText(typed);
    }
    void cool(int i)
    {
        banner(i);
        // The answer emptied the word.
        word.clear();
        phase = 100 + i % 9;
        point = 180;
    }
    void warning(int i)
    {
        typing(i);
        my.time = 5;
        warn_t = 1 + i % 34;
    }
    void nextLevel(int i)
    {
        banner(i);
        phase = 200 + i % 19;
        my.cool = 12;
    }
    void gameOver(int i)
    {
        banner(i);
        phase = 300 + i % 19;
    }
    void tick() { form->Timer1Timer(form->Timer1); }
    // What the event loop does after a tick: the field asks for its repaint,
    // then the window paints.
    void paint()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents();
    }
};

// The same content drawn the ordinary way: the block stretched by QPainter,
// a rectangle and a line of Japanese text.
struct PainterFrame {
    QImage surface{500, 500, QImage::Format_RGB32};
    QImage block;
    QFont font;
    QString text = QStringLiteral("残り５秒!!");

    explicit PainterFrame(const QImage &picture) : block(picture.copy(0, 0, 50, 50))
    {
        font.setFamily(gothicFace);
        font.setPixelSize(27);
        font.setBold(true);
        font.setItalic(true);
    }
    void draw(int i)
    {
        QPainter painter(&surface);
        painter.drawImage(QRect(-(i % 10), -(i % 7), 500 + i % 9, 500 + i % 5), block);
        painter.setPen(QColor(0, 0, 128));
        painter.setBrush(QColor(255, 128, 255));
        painter.drawRect(164, 351, 170, 10);
        painter.setFont(font);
        painter.setPen(QColor(255, 0, 255));
        painter.drawText(20 * (i % 34) - 80, 75 + QFontMetrics(font).ascent(), text);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Options options;
    options.calm = argc == 5 && std::strcmp(argv[4], "calm") == 0;
    Bench bench(options);

    using State = void (Bench::*)(int);
    struct Row {
        const char *name;
        State state;
    };
    const Row rows[] = {
        {"typing", &Bench::typing},
        {"cool", &Bench::cool},
        {"warning", &Bench::warning},
        {"nextlevel", &Bench::nextLevel},
        {"gameover", &Bench::gameOver},
    };

    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--only") == 0) {
        const int calls = std::atoi(argv[3]);
        for (const Row &row : rows) {
            if (std::strcmp(row.name, argv[2]) != 0)
                continue;
            bench.stopTimers();
            for (int i = 0; i < calls; ++i) {
                (bench.*row.state)(i);
                bench.tick();
                bench.paint();
            }
            return 0;
        }
        std::fprintf(stderr, "no state %s\n", argv[2]);
        return 2;
    }
    const int calls = argc > 1 ? std::max(100, std::atoi(argv[1])) : 3000;

    const QImage level = picture(bench.folder, "1.bmp");
    const int cases = checkAgainstReference(level);
    if (cases < 0)
        return 1;
    std::printf("reference_cases\t%d\n", cases);

    // The floor: one plain copy of the whole surface.
    const size_t bytes = 500 * 500 * 4;
    std::vector<unsigned char> from(bytes, 1), to(bytes, 2);
    const Figures floor = figures(timeCalls(
        calls, [&](int i) { from[static_cast<size_t>(i) % bytes] = static_cast<unsigned char>(i); },
        [&] {
            std::memcpy(to.data(), from.data(), bytes);
            asm volatile("" : : "r"(to.data()) : "memory");
        }));
    std::printf("floor\t%.2f\t%.2f\n", floor.median, floor.p99);

    PainterFrame painterFrame(level);
    int frame = 0;
    const Figures painter = figures(timeCalls(
        calls, [&](int i) { frame = i; }, [&] { painterFrame.draw(frame); }));
    std::printf("qpainter\t%.2f\t%.2f\n", painter.median, painter.p99);

    // What Update alone costs after a word tick: the repaint of the shown form.
    const Figures update = figures(timeCalls(
        calls, [&](int i) { bench.typing(i), bench.tick(); }, [&] { bench.form->Update(); }));
    std::printf("update\t%.2f\t%.2f\n", update.median, update.p99);

    // Interleaved, so a busy moment of the machine falls on every state alike.
    std::vector<std::vector<double>> samples(std::size(rows));
    std::vector<std::vector<double>> withPaint(std::size(rows));
    QElapsedTimer clock;
    for (int i = 0; i < calls; ++i) {
        for (size_t r = 0; r < std::size(rows); ++r) {
            (bench.*rows[r].state)(i);
            clock.start();
            bench.tick();
            samples[r].push_back(static_cast<double>(clock.nsecsElapsed()) / 1000.0);
            // The overlays reach the screen with the next paint of the field.
            bench.paint();
            withPaint[r].push_back(static_cast<double>(clock.nsecsElapsed()) / 1000.0);
        }
    }
    for (size_t r = 0; r < std::size(rows); ++r) {
        const Figures tick = figures(samples[r]);
        const Figures painted = figures(withPaint[r]);
        std::printf("tick_%s\t%.2f\t%.2f\n", rows[r].name, tick.median, tick.p99);
        std::printf("painted_%s\t%.2f\t%.2f\n", rows[r].name, painted.median, painted.p99);
    }
    return 0;
}
