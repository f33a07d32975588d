// How much of a frame the game's ticks take. The frame tick runs every 10 ms
// and the status panel every 10 ms; both must leave most of it to painting.

#include "game/game_state.h"
#include "support/test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>

static double microsecondsPerCall(int calls, const std::function<void()> &call)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < calls; ++i)
        call();
    return static_cast<double>(clock.nsecsElapsed()) / 1000.0 / calls;
}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    GameFolder folder;
    BoxRecorder boxes;
    auto form = createForm(folder);
    // Shown, so that the banner's immediate repaint is counted too.
    form->show();
    app.processEvents();
    uint16_t key = VK_RETURN;
    form->inkey_lKeyDown(form->inkey_l, key, {});
    form->inkey_l->setText("typing");
    randomGen.seed = 12345;
    const int calls = 2000;
    const double frameBudget = 10000.0;

    // A word on offer: one shake copy, the word, boxes and overlays.
    const double plain = microsecondsPerCall(calls, [&] {
        phase = 10;
        form->Timer1Timer(form->Timer1);
    });
    // A banner: two shake copies, a full-field flash and Update.
    const double banner = microsecondsPerCall(calls, [&] {
        phase = 202;
        form->Timer1Timer(form->Timer1);
    });
    // The status panel with nothing changed, then with every caption changed.
    const double panelSame = microsecondsPerCall(calls, [&] { form->Timer3Timer(form->Timer3); });
    const double panelChanged = microsecondsPerCall(calls, [&] {
        my.score = add32(my.score, 1);
        form->Timer3Timer(form->Timer3);
    });

    std::printf("frame tick, word on offer : %8.1f us  (%5.2f%% of a 10 ms frame)\n", plain, 100 * plain / frameBudget);
    std::printf("frame tick, banner        : %8.1f us  (%5.2f%% of a 10 ms frame)\n", banner, 100 * banner / frameBudget);
    std::printf("status panel, unchanged   : %8.1f us  (%5.2f%% of a 10 ms tick)\n", panelSame, 100 * panelSame / frameBudget);
    std::printf("status panel, new captions: %8.1f us  (%5.2f%% of a 10 ms tick)\n", panelChanged,
                100 * panelChanged / frameBudget);
    std::printf("unchanged / changed panel : %8.2f\n", panelSame / panelChanged);
    return 0;
}
