#include "app/error_report.h"
#include "app/text.h"
#include "app/unit1.h"
#include "game/game_state.h"
#include "game/texts.h"

// "h" and a key on the title screen.
void TForm1::openGallery()
{
    if (my.clear_lv == 0) {
        inkey_l->setText("");
        ErrorReport::showMessage(toUnicode(texts::noPicturesYet));
        return;
    }
    setControlVisible(start_l, false);
    setControlVisible(key_l, false);
    cg_no = 1;
    setControlVisible(state_l, false);
    // No control keeps the focus: keys do nothing until next_b is clicked or
    // reached by Tab.
    setControlVisible(inkey_l, false);
    setControlVisible(next_b, true);
    showGalleryPicture(picturePath(1));
}

void TForm1::next_bClick(TObject *)
{
    cg_no = add32(cg_no, 1);
    if (cg_no < add32(my.clear_lv, 1)) {
        showGalleryPicture(picturePath(cg_no));
        return;
    }
    setControlVisible(next_b, false);
    setControlVisible(inkey_l, true);
    setControlVisible(start_l, true);
    setControlVisible(key_l, true);
    focusControl(inkey_l);
    inkey_l->setText("");
    show_picture(titlePicturePath());
}

// The caption keeps the canvas's face, style and brush: white on the black
// strip that start-up left.
void TForm1::showGalleryPicture(const std::string &path)
{
    show_picture(path);
    Canvas &canvas = cg->canvas();
    canvas.setFontSize(20);
    canvas.setFontColor(clWhite);
    canvas.textOut(0, 0, "CGLV " + decimal(cg_no));
}
