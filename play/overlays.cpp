#include "app/unit1.h"
#include "game/game_state.h"
#include "game/texts.h"
#include "play/look.h"

void TForm1::drawCurrentWord()
{
    if (phase < 300) {
        drawCentred(shownWord(), 0, 230);
        drawReadingAndGuide();
    }
}

// One box per code-page-932 byte typed: a double-byte character counts two.
void TForm1::drawTypedBoxes()
{
    const size_t typed = inkey_l->text().size();
    // Box 19 and later lie wholly right of the field.
    const size_t visible = std::min<size_t>(typed, 18);
    Canvas &canvas = cg->canvas();
    for (int k = 1; k <= static_cast<int>(visible); ++k)
        canvas.rectangle(20 * k + 135, 260, 20 * k + 153, 270);
}

void TForm1::drawCountMeter()
{
    Canvas &canvas = cg->canvas();
    canvas.setPenColor(look_->meterPen[phase % 2 != 0]);
    canvas.setBrushColor(clWhite);
    canvas.rectangle(120, 0, 490, 30);
    for (int32_t k = 1; k <= my.cool; ++k) {
        canvas.setBrushColor(k <= 9 ? rgb(0, 128, 192) : rgb(255, 0, 128));
        canvas.rectangle(20 * k + 101, 1, 20 * k + 120, 29);
    }
    // Ten words win the level: the mark stands on cell 10's left edge.
    canvas.setPenColor(clRed);
    canvas.rectangle(301, 1, 302, 29);
}

bool TForm1::fiveSecondWarning()
{
    if (my.time == 5 && warn_t == 0)
        warn_t = 1;
    if (warn_t >= 1 && warn_t <= 34) {
        Canvas &canvas = cg->canvas();
        canvas.setBrushColor(look_->warningBrush[warn_t % 2 != 0]);
        canvas.setFontSize(look_->warningSize.of(randomGen.random(15)));
        canvas.setFontColor(clFuchsia);
        canvas.textOut(20 * warn_t - 100, 75, texts::fiveSecondsLeft);
    } else if (warn_t == 35) {
        warn_t = 0;
        return false;
    }
    if (warn_t >= 1)
        ++warn_t;
    return true;
}

void TForm1::drawTimeBar()
{
    Canvas &canvas = cg->canvas();
    struct Band {
        int32_t last;
        TColor colour;
    };
    // The bar turns from pink through violet to blue as the word's time runs out.
    static const Band bands[] = {
        {10, rgb(255, 128, 255)}, {20, rgb(255, 74, 255)}, {30, rgb(255, 40, 255)},
        {40, rgb(191, 0, 255)},   {50, rgb(169, 0, 255)},  {60, rgb(147, 0, 255)},
        {65, rgb(83, 0, 255)},    {99, clBlue},
    };
    if (phase >= 0) {
        for (const Band &band : bands) {
            if (phase <= band.last) {
                canvas.setBrushColor(band.colour);
                break;
            }
        }
    }
    canvas.setPenColor(clNavy);
    if (phase < 70)
        canvas.rectangle(164, 351, add32(164, mul32(5, sub32(70, phase)) / 2), 361);
}
