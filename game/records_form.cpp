/*
 * Moves the form's records between memory and disk: loading fills them, closing raises clear_lv if
 * beaten and saves, and the button zeroes both and saves at once.
 */
#include "app/unit1.h"
#include "game/game_state.h"
#include "game/places.h"
#include "game/records.h"

void TForm1::load_data()
{
    const Places where = places();
    // Comes before the load, which throws when my.dat is missing.
    if (where.playersOwn)
        preparePlayerFolder(where);
    loadRecordsAndWords(where.player, wordListFolder(where), my.clear_lv, my.hi_score, words);
}

void TForm1::save_data()
{
    saveRecords(places().player, my.clear_lv, my.hi_score);
}

void TForm1::FormClose(TObject *, TCloseAction &)
{
    // lv - 1 is the number of levels completed in this run.
    const int32_t completed = sub32(my.lv, 1);
    if (completed > my.clear_lv)
        my.clear_lv = completed;
    save_data();
    recordClosedGame();
}

void TForm1::Button1Click(TObject *)
{
    my.clear_lv = 0;
    my.hi_score = 0;
    save_data();
}
