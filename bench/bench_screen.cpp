// The game's form in a real window on $DISPLAY, played from outside by a
// scripted player (run_bench.sh, with xdotool), while this program watches:
// when each frame tick starts and ends, when the play-field is painted, and
// how long each key press waited, by the X server's clock, before the edit
// box got it. Nothing of the game is changed: the frame tick's handler is
// wrapped before the game starts its timer, the rest are event filters.
//
// First a bare precise Qt timer at the game's period runs for a few seconds in
// the same process and window, as the yardstick of what the timers deliver.
//
// Prints "figure<TAB>values" lines, then quits by itself.

#include "game/game_state.h"
#include "support/test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

struct Tick {
    qint64 start; // nanoseconds
    qint64 end;
    int32_t cool;
    bool banner; // a banner case: a second shake copy and Update
    qint64 cpu = 0; // nanoseconds of this thread's processor time
};

QElapsedTimer clock_;

qint64 nowNs() { return clock_.nsecsElapsed(); }

// Processor time of this thread, user and system, to the microsecond.
qint64 threadCpuNs()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    const qint64 us = (static_cast<qint64>(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000000
                      + usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
    return us * 1000;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

class Watcher : public QObject {
public:
    std::vector<qint64> paints;
    std::vector<double> keyWaitsMs;
    int keysOutOfRange = 0;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            paints.push_back(nowNs());
        } else if (event->type() == QEvent::KeyPress) {
            // The X server stamps events with the monotonic clock in milliseconds.
            const auto *key = static_cast<QKeyEvent *>(event);
            const auto sinceBoot = std::chrono::steady_clock::now().time_since_epoch();
            const quint32 now = static_cast<quint32>(
                std::chrono::duration_cast<std::chrono::milliseconds>(sinceBoot).count());
            const qint32 waited = static_cast<qint32>(now - static_cast<quint32>(key->timestamp()));
            if (waited >= 0 && waited < 10000)
                keyWaitsMs.push_back(waited);
            else
                ++keysOutOfRange;
        }
        return QObject::eventFilter(object, event);
    }
};

// Ticks delivered against the period, gaps and the share of ticks followed by
// a paint of the field before the next tick, over [from, to) nanoseconds.
void report(const char *name, const std::vector<Tick> &all, const std::vector<qint64> &paints, qint64 from, qint64 to,
            int periodMs, bool wantCool, bool coolAtLeastTen)
{
    std::vector<Tick> ticks;
    for (const Tick &t : all)
        if (t.start >= from && t.start < to)
            ticks.push_back(t);
    if (ticks.size() < 2) {
        std::printf("%s_ticks\t0\n", name);
        return;
    }
    std::vector<double> gaps, costs, bannerCosts, bannerCpu;
    int painted = 0, paceHeld = 0;
    size_t p = 0;
    for (size_t i = 0; i < ticks.size(); ++i) {
        costs.push_back(static_cast<double>(ticks[i].end - ticks[i].start) / 1000.0);
        if (ticks[i].banner) {
            bannerCosts.push_back(costs.back());
            bannerCpu.push_back(static_cast<double>(ticks[i].cpu) / 1000.0);
        }
        if (!wantCool || (ticks[i].cool >= 10) == coolAtLeastTen)
            ++paceHeld;
        if (i + 1 == ticks.size())
            break;
        gaps.push_back(static_cast<double>(ticks[i + 1].start - ticks[i].start) / 1e6);
        while (p < paints.size() && paints[p] < ticks[i].end)
            ++p;
        if (p < paints.size() && paints[p] < ticks[i + 1].start)
            ++painted;
    }
    const double span = static_cast<double>(ticks.back().start - ticks.front().start) / 1e6;
    const double delivered = static_cast<double>(ticks.size() - 1) * periodMs / span;
    std::printf("%s_ticks\t%zu\t%.3f\n", name, ticks.size(), span / 1000.0);
    std::printf("%s_delivered\t%.4f\n", name, delivered);
    std::printf("%s_gap_ms\t%.3f\t%.3f\t%.3f\n", name, percentile(gaps, 0.5), percentile(gaps, 0.99),
                *std::max_element(gaps.begin(), gaps.end()));
    std::printf("%s_painted\t%.4f\n", name, static_cast<double>(painted) / static_cast<double>(ticks.size() - 1));
    std::printf("%s_cost_us\t%.1f\t%.1f\n", name, percentile(costs, 0.5), percentile(costs, 0.99));
    std::printf("%s_banner_cost_us\t%zu\t%.1f\t%.1f\t%.1f\t%.1f\n", name, bannerCosts.size(),
                percentile(bannerCosts, 0.5), percentile(bannerCosts, 0.99), percentile(bannerCpu, 0.5),
                percentile(bannerCpu, 0.99));
    if (wantCool)
        std::printf("%s_pace_held\t%.4f\n", name, static_cast<double>(paceHeld) / static_cast<double>(ticks.size()));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    clock_.start();
    GameFolder folder;
    // One word: the player always knows what to type.
    folder.write("dat/name.dat", "a\r\n");
    BoxRecorder boxes;
    // The nominal pace, the most the screen is asked for.
    Options options;
    options.pace = paceNamed("arcade");
    auto form = createForm(folder, options);
    Watcher watcher;
    form->cg->installEventFilter(&watcher);
    form->inkey_l->installEventFilter(&watcher);

    std::vector<Tick> ticks;
    ticks.reserve(10000);
    TForm1 *f = form.get();
    // The game has not started its timer yet, so this restarts nothing.
    f->Timer1->setHandler([f, &ticks] {
        Tick t{nowNs(), 0, my.cool, phase >= 70};
        const qint64 cpu = threadCpuNs();
        f->Timer1Timer(f->Timer1);
        t.end = nowNs();
        t.cpu = threadCpuNs() - cpu;
        ticks.push_back(t);
    });
    form->show();

    // The yardstick: a bare precise timer at the same period, same process and window.
    const int period = options.pace->period;
    std::vector<Tick> bare;
    QTimer bareTimer;
    bareTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&bareTimer, &QTimer::timeout, [&bare] { bare.push_back({nowNs(), nowNs(), 0, false}); });
    bareTimer.start(period);
    const qint64 bareFrom = nowNs() + 500'000'000, bareTo = bareFrom + 3'000'000'000;
    while (nowNs() < bareTo)
        app.processEvents(QEventLoop::WaitForMoreEvents);
    bareTimer.stop();
    report("bare", bare, watcher.paints, bareFrom, bareTo, period, false, false);
    // The player starts when it sees this.
    std::printf("ready\n");
    std::fflush(stdout);

    // Below a count of 10 from the game's start, then above it once reached.
    const qint64 window = 10'000'000'000;
    qint64 startedAt = -1, aboveAt = -1;
    QTimer watch;
    watch.start(50);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (startedAt < 0 && !ticks.empty())
            startedAt = ticks.front().start;
        if (startedAt >= 0 && aboveAt < 0 && my.cool >= 10 && nowNs() > startedAt + window + 500'000'000)
            aboveAt = nowNs();
        if (aboveAt >= 0 && nowNs() > aboveAt + window + 600'000'000)
            app.quit();
        if (nowNs() > 90'000'000'000)
            app.exit(1);
    });
    const int status = app.exec();
    if (status != 0 || aboveAt < 0) {
        std::printf("error\tthe count never reached 10 after the first window\n");
        return 1;
    }
    report("below10", ticks, watcher.paints, startedAt + 500'000'000, startedAt + 500'000'000 + window, period, true,
           false);
    report("above10", ticks, watcher.paints, aboveAt + 500'000'000, aboveAt + 500'000'000 + window, period, true,
           true);
    std::printf("keys\t%zu\t%d\n", watcher.keyWaitsMs.size(), watcher.keysOutOfRange);
    std::printf("key_wait_ms\t%.1f\t%.1f\n", percentile(watcher.keyWaitsMs, 0.5),
                percentile(watcher.keyWaitsMs, 0.99));
    std::printf("errors\t%lld\n", static_cast<long long>(boxes.errors().size()));
    return 0;
}
