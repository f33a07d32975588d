#include "app/unit1.h"
#include "game/game_state.h"
#include "play/look.h"
#include "game/word_picker.h"

// Phase 1 and the banners copy the picture over the whole field once more.
static bool copiesAgain(int32_t phase)
{
    return phase == 1 || (phase >= 70 && phase <= 77) || (phase >= 100 && phase <= 108)
        || (phase >= 200 && phase <= 218) || (phase >= 300 && phase <= 318) || (phase >= 400 && phase <= 402);
}

// One frame: the shaken picture, the word and the typed boxes, the phase
// machine with its banners, then the overlays. Durations count ticks.
void TForm1::Timer1Timer(TObject *)
{
    Canvas &canvas = cg->canvas();
    canvas.setFontStyle(true, true);

    // Picked on every tick, whether a banner uses them or not.
    const int dx = randomGen.random(30) - 15;
    const int dy = randomGen.random(20) - 10;

    // What the case's own copy covers is not drawn first; its picks are made all the same.
    const bool covered = copiesAgain(phase);
    shakeCopy(!covered);
    canvas.setFontSize(20);
    canvas.setFontColor(clAqua);
    canvas.setBrushColor(clBlue);
    if (!covered)
        drawCurrentWord();
    canvas.setBrushColor(clBlue);
    canvas.setPenColor(clAqua);
    if (!covered)
        drawTypedBoxes();

    if (phase == 1) {
        newWordCase();
    } else if (phase >= 70 && phase <= 77) {
        missCase(dx, dy);
    } else if (phase == 78) {
        my.cool = sub32(my.cool, 1);
        phase = 1;
        return;
    } else if (phase >= 100 && phase <= 108) {
        coolCase(dx, dy);
    } else if (phase == 109) {
        my.score = add32(my.score, point);
        phase = 1;
        return;
    } else if (phase >= 200 && phase <= 218) {
        nextLevelCase(dx, dy);
    } else if (phase == 219) {
        my.score = add32(my.score, mul32(my.cool, 100));
        my.cool = 0;
        my.time = 40;
        // The clock is running: this keeps its period.
        Timer4->setEnabled(true);
        phase = 1;
        return;
    } else if (phase >= 300 && phase <= 318) {
        gameOverCase();
    } else if (phase == 319) {
        phase = 300;
        return;
    } else if (phase >= 400 && phase <= 402) {
        clearCase(dx, dy);
    }

    if (phase >= 1)
        phase = add32(phase, 1);

    drawCountMeter();
    if (!fiveSecondWarning())
        return;
    drawTimeBar();
}

// The top-left 50x50 block over the whole field, stretched 0 to 9 pixels
// past each edge.
void TForm1::shakeCopy(bool draw)
{
    const int a = randomGen.random(10);
    const int b = randomGen.random(10);
    const int c = randomGen.random(10);
    const int d = randomGen.random(10);
    if (draw)
        cg->canvas().copyRect(look_->shaken(a, b, c, d), bak->picture().image(), {0, 0, 50, 50});
}

void TForm1::drawCentred(const std::string &text, int dx, int y)
{
    Canvas &canvas = cg->canvas();
    canvas.textOut((500 - canvas.textWidth(text)) / 2 + dx, y, text);
}

void TForm1::drawBanner(const std::string &text, int dx, int dy)
{
    if (!look_->bannersMove)
        dx = dy = 0;
    drawCentred(text, dx, 150 + dy);
}

std::string TForm1::pick_word()
{
    return pickWord(randomGen, words, my.lv, my.cool, &offered_);
}

void TForm1::newWordCase()
{
    word = pick_word();
    input_on = true;
    offerForTyping();
    shakeCopy();
    Canvas &canvas = cg->canvas();
    canvas.setFontSize(20);
    canvas.setFontColor(clAqua);
    canvas.setBrushColor(clBlue);
    drawCentred(shownWord(), 0, 230);
    drawReadingAndGuide();
}

void TForm1::missCase(int dx, int dy)
{
    word.clear();
    shakeCopy();
    inkey_l->setText("");
    Canvas &canvas = cg->canvas();
    canvas.setFontSize(20);
    input_on = false;
    inkey_l->setKanaTarget({});
    canvas.setBrushColor(clRed);
    canvas.setFontColor(look_->missText[randomGen.random(2) != 0]);
    drawBanner("MISS", dx, dy);
    Update();
}

void TForm1::coolCase(int dx, int dy)
{
    shakeCopy();
    inkey_l->setText("");
    Canvas &canvas = cg->canvas();
    canvas.setFontSize(20);
    input_on = false;
    inkey_l->setKanaTarget({});
    canvas.setBrushColor(rgb(255, 128, 255));
    canvas.setFontColor(look_->coolText[randomGen.random(3)]);
    drawBanner("COOL!!", dx, dy);
    canvas.setFontSize(18);
    canvas.setFontColor(clAqua);
    canvas.setBrushColor(look_->coolPointsBrush[phase % 2 != 0]);
    canvas.textOut(230, 230, "+" + decimal(point));
    Update();
}

void TForm1::nextLevelCase(int dx, int dy)
{
    shakeCopy();
    inkey_l->setText("");
    Canvas &canvas = cg->canvas();
    canvas.setBrushColor(clWhite);
    if (phase % 2 == 0 && look_->flashes)
        canvas.rectangle(0, 0, 500, 500);
    levelBanner("NEXT LEVEL!!", dx, dy);
    canvas.setFontSize(look_->levelPointsSize.of(randomGen.random(5)));
    canvas.setFontColor(clAqua);
    canvas.setBrushColor(look_->levelPointsBrush[phase % 2 != 0]);
    canvas.textOut(185, 220, "+" + decimal(mul32(my.cool, 100)));
    Update();
}

// The banner text of a level's end, won or the last one won.
void TForm1::levelBanner(const std::string &text, int dx, int dy)
{
    Canvas &canvas = cg->canvas();
    canvas.setFontSize(look_->levelSize.of(randomGen.random(10)));
    input_on = false;
    inkey_l->setKanaTarget({});
    canvas.setBrushColor(rgb(128, 255, 255));
    canvas.setFontColor(look_->levelText[randomGen.random(3)]);
    drawBanner(text, dx, dy);
}

void TForm1::gameOverCase()
{
    shakeCopy();
    inkey_l->setText("");
    Canvas &canvas = cg->canvas();
    canvas.setBrushColor(clRed);
    if (phase % 2 == 0 && look_->flashes)
        canvas.rectangle(0, 0, 500, 500);
    canvas.setBrushColor(rgb(64, 0, 0));
    canvas.setFontSize(look_->gameOverSize.of(randomGen.random(20)));
    input_on = false;
    inkey_l->setKanaTarget({});
    canvas.setFontColor(look_->gameOverText[randomGen.random(3)]);
    drawCentred("GAMEOVER!!", 0, 150);
    Update();
}

void TForm1::clearCase(int dx, int dy)
{
    my.lv = 11;
    shakeCopy();
    inkey_l->setText("");
    Canvas &canvas = cg->canvas();
    canvas.setBrushColor(clYellow);
    // Picked whether or not the look flashes.
    const bool flash = randomGen.random(2) == 0;
    if (flash && look_->flashes)
        canvas.rectangle(0, 0, 500, 500);
    levelBanner("CLEAR!!", dx, dy);
    // The advance makes it 401; the next tick lands here again.
    phase = 400;
    Update();
}
