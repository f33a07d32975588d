#pragma once

#include "app/canvas.h"

// How the frames look. The calm look is for players whom flashing or motion
// harms: no full-field flashes, a picture that stands still, banners and the
// warning at one size and place in one readable colour, status texts in one
// colour. Every draw from the generator is made the same either way, so the
// words and the whole game stay the same; only what the draws show differs.
// The colours that a pick or a parity chooses are listed by its value.
struct Look {
    // A font size: base plus the pick, or base alone.
    struct Size {
        int base;
        bool picked;
        int of(int pick) const { return picked ? base + pick : base; }
    };

    bool shakes;      // the picture moves by the shake picks
    bool flashes;     // the level-end banners fill the field
    bool bannersMove; // the banners move by the banner offsets

    TColor missText[2];     // random(2) is 0, not 0
    TColor coolText[3];     // by random(3)
    TColor levelText[3];    // "NEXT LEVEL!!" and "CLEAR!!", by random(3)
    TColor gameOverText[3]; // by random(3)
    Size levelSize;         // "NEXT LEVEL!!" and "CLEAR!!", 20 + random(10)
    Size gameOverSize;      // 20 + random(20)

    TColor coolPointsBrush[2];  // the phase even, odd
    TColor levelPointsBrush[2]; // the phase even, odd
    Size levelPointsSize;       // 24 + random(5)

    TColor warningBrush[2]; // warn_t even, odd
    Size warningSize;       // 20 + random(15)
    TColor meterPen[2];     // the phase even, odd
    TColor statusText[2];   // the phase even, odd
    // Round the status texts, so that they read over any picture; none when
    // the width is 0.
    TColor statusHalo;
    int statusHaloWidth;
    // The word redrawn at each key.
    TColor keyText;
    TColor keyBrush;

    // The shake copy's destination for its four picks.
    Rect shaken(int a, int b, int c, int d) const
    {
        return shakes ? Rect{-c, -b, 500 + d, 500 + a} : Rect{0, 0, 500, 500};
    }
};

extern const Look gameLook;
extern const Look calmLook;
