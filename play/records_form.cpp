#include "app/unit1.h"
#include "game/game_state.h"
#include "game/places.h"
#include "game/records.h"
#include "game/game_error.h"
#include "game/texts.h"

#include <cstdio>

void TForm1::load_data()
{
    const Places where = places();
    if (where.playersOwn)
        preparePlayerFolder(where);
    try {
        if (options_.words.empty()) {
            loadRecordsAndWords(where.player, wordListFolder(where), my.clear_lv, my.hi_score, words,
                                &recordsFile_);
            return;
        }
        // The chosen list was read and checked before the window opened; it
        // takes the word list's place after the records, as that would.
        loadRecords(where.player, my.clear_lv, my.hi_score, &recordsFile_);
    } catch (const IoError &error) {
        // The records start at 0 all the same; the player learns that the
        // file is kept, not written over.
        if (recordsFile_ == RecordsFile::unread)
            throw GameError(std::string(error.what()) + "\n" + texts::unreadRecordsKept);
        throw;
    }
    for (size_t i = 0; i < static_cast<size_t>(wordCount); ++i) {
        const bool listed = i < options_.chosenWords.size();
        words[i] = listed ? options_.chosenWords[i].target : std::string();
        writtenForms[i] = listed ? options_.chosenWords[i].written : std::string();
    }
}

void TForm1::save_data()
{
    const std::string movedTo = saveRecords(places().player, my.clear_lv, my.hi_score, &recordsFile_);
    if (!movedTo.empty())
        std::fprintf(stderr, "uchikomi: dat/my.dat could not be read at start; it is kept as dat/%s\n",
                     movedTo.c_str());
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
    // The reset is a key away in the gallery: what it replaces is kept first,
    // and a copy that cannot be made stops it before anything is lost.
    const std::string kept = keepRecordsBeforeReset(places().player);
    if (!kept.empty())
        std::fprintf(stderr, "uchikomi: the records before the reset are kept as dat/%s\n", kept.c_str());
    my.clear_lv = 0;
    my.hi_score = 0;
    save_data();
}
