#include "app/unit1.h"
#include "game/game_state.h"
#include "play/look.h"

// On every status tick from the window's creation: pace, captions, best
// score, colours, then the count held to 0..20.
void TForm1::Timer3Timer(TObject *)
{
    Timer1->setInterval(my.cool < 10 ? 10 : 4);

    state_l->setCaption("LV:" + decimal(my.lv) + "\rCOOL:" + decimal(my.cool) + "\rTIME:" + decimal(my.time));
    state_l2->setCaption("SCORE:" + decimal(my.score) + "\rHI:" + decimal(my.hi_score));

    // After the captions: a new best shows under HI: one tick later.
    if (my.score > my.hi_score)
        my.hi_score = my.score;

    // A negative odd phase leaves the colours as they are.
    for (Label *label : {state_l, state_l2}) {
        const int32_t r = phase % 2;
        if (r == 0 || r == 1)
            label->setFontColor(look_->statusText[r]);
    }

    if (my.cool < 0)
        my.cool = 0;
    if (my.cool >= 20)
        my.cool = 20;
}
