#include "app/unit1.h"
#include "game/game_state.h"
#include "game/romaji.h"

namespace {

// Small kana right over the word, aqua on the word's own blue (6.9 to 1).
constexpr int readingSize = 10;

// The guide stands under the word's typed-key boxes (down to y 270) and
// over the edit box (from y 316), on a navy box of its own: the keys typed
// in silver (8.8 to 1), the keys to type in yellow (14.9 to 1).
constexpr int guideSize = 12;
constexpr int guideTop = 280;
constexpr int guideMargin = 3;

// The surface keeps its settings from one drawing to the next, and the key
// handler's redraw uses those the tick leaves: the aids leave them as found.
class SettingsKept {
public:
    explicit SettingsKept(Canvas &canvas)
        : canvas_(canvas), pen_(canvas.penColor()), brush_(canvas.brushColor()), font_(canvas.fontColor()),
          size_(canvas.fontSize()), bold_(canvas.font().bold()), italic_(canvas.font().italic())
    {
    }
    ~SettingsKept()
    {
        canvas_.setPenColor(pen_);
        canvas_.setBrushColor(brush_);
        canvas_.setFontColor(font_);
        canvas_.setFontSize(size_);
        canvas_.setFontStyle(bold_, italic_);
    }
    SettingsKept(const SettingsKept &) = delete;
    SettingsKept &operator=(const SettingsKept &) = delete;

private:
    Canvas &canvas_;
    TColor pen_, brush_, font_;
    int size_;
    bool bold_, italic_;
};

} // namespace

std::string TForm1::shownWord() const
{
    const bool listed = !word.empty() && offered_ >= 0 && offered_ < wordCount && words[offered_] == word;
    return listed && !writtenForms[offered_].empty() ? writtenForms[offered_] : word;
}

void TForm1::offerForTyping()
{
    // With the player's input method the box stays an ordinary edit box.
    const bool converted = options_.input != Input::ime && romaji::isKana(word);
    inkey_l->setKanaTarget(converted ? word : std::string());
}

// Drawn with the word at each tick, and only for words with a reading or
// typed in kana: a frame of any other word is as it always was.
void TForm1::drawReadingAndGuide()
{
    const bool written = shownWord() != word;
    const bool guided = options_.guide && !word.empty() && inkey_l->converting();
    if (!written && !guided)
        return;
    Canvas &canvas = cg->canvas();
    const SettingsKept kept(canvas);
    canvas.setFontStyle(true, false);

    if (written) {
        canvas.setFontSize(readingSize);
        canvas.setFontColor(clAqua);
        canvas.setBrushColor(clBlue);
        canvas.textOut((500 - canvas.textWidth(word)) / 2, 230 - canvas.textHeight(), word);
    }
    if (guided) {
        const romaji::Guide guide = inkey_l->converter().guide();
        canvas.setFontSize(guideSize);
        const int typedWidth = canvas.textWidth(guide.typed);
        const int width = typedWidth + canvas.textWidth(guide.rest);
        const int x = (500 - width) / 2;
        canvas.setPenColor(clNavy);
        canvas.setBrushColor(clNavy);
        canvas.rectangle(x - guideMargin, guideTop - guideMargin, x + width + guideMargin,
                         guideTop + canvas.textHeight() + guideMargin);
        canvas.setFontColor(clSilver);
        canvas.textOut(x, guideTop, guide.typed);
        canvas.setFontColor(clYellow);
        canvas.textOut(x + typedWidth, guideTop, guide.rest);
    }
}
