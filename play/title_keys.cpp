#include "app/unit1.h"
#include "game/game_state.h"
#include "game/texts.h"
#include "play/look.h"

void TForm1::inkey_lKeyDown(TObject *, uint16_t &Key, TShiftState)
{
    if (key_l->caption() == texts::pushReturnKey) {
        // The key's own character is not in the text yet: this is the key
        // after an "h" typed into the empty box.
        if (inkey_l->text() == "h")
            openGallery();
        else if (Key == VK_RETURN)
            startGame();
        return;
    }
    if (!input_on)
        return;
    redrawWord();
    if (Key == VK_RETURN)
        judgeAnswer();
}

void TForm1::startGame()
{
    my.lv = 1;
    setControlVisible(start_l, false);
    setControlVisible(state_l, true);
    setControlVisible(inkey_l, true);
    setControlVisible(state_l2, true);
    bak->picture().loadFromFile(picturePath(my.lv));
    Timer1->setEnabled(true);
    Timer4->setEnabled(true);
    answers_.startGame(answerNow());
    key_l->setCaption("");
    phase = 1;
    my.cool = 0;
    my.time = 37;
}

// Uses the font size and style the last frame tick left on the canvas.
void TForm1::redrawWord()
{
    Canvas &canvas = cg->canvas();
    canvas.setFontColor(look_->keyText);
    canvas.setBrushColor(look_->keyBrush);
    const std::string shown = shownWord();
    const int w = canvas.textWidth(shown);
    canvas.textOut((500 - w) / 2, 230, shown);
    Update();
}

void TForm1::judgeAnswer()
{
    if (inkey_l->text() != word) {
        noteJudgment(false);
        phase = 70;
    } else {
        bonus = sub32(100, mul32(2, phase));
        if (phase > 30)
            bonus = 0;
        phase = 100;
        my.cool = add32(my.cool, 1);
        point = add32(mul32(sub32(41, my.time), static_cast<int32_t>(word.size())), bonus);
        noteRightAnswer();
        noteJudgment(true);
    }
    word.clear();
}
