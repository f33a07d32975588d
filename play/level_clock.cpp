#include "app/unit1.h"
#include "game/game_state.h"

// Once a second. The level ends the moment its time runs out, whatever the
// frame tick is showing.
void TForm1::Timer4Timer(TObject *)
{
    my.time = sub32(my.time, 1);
    if (my.time > 0)
        return;
    my.time = 37;
    if (my.cool <= 9) {
        phase = 300;
        return;
    }
    if (my.lv >= 10) {
        phase = 400;
        Timer4->setEnabled(false);
        return;
    }
    phase = 200;
    my.lv = add32(my.lv, 1);
    bak->picture().loadFromFile(picturePath(my.lv));
}

// The last second of a won level 9.
void TForm1::Button2Click(TObject *)
{
    my.lv = 9;
    my.cool = 15;
    my.time = 1;
}
