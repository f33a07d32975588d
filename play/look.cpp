#include "play/look.h"

const Look gameLook = {
    true, // shakes
    true, // flashes
    true, // bannersMove
    // Black on red or red on red: on about half the frames only the box shows.
    {clRed, clBlack}, // missText
    {clYellow, clWhite, clFuchsia}, // coolText
    {clBlue, clWhite, clAqua}, // levelText
    {clRed, clWhite, clMaroon}, // gameOverText
    {20, true}, // levelSize
    {20, true}, // gameOverSize
    // On odd phases the points are aqua on aqua: only their box shows.
    {clBlue, clAqua}, // coolPointsBrush
    {clBlue, clWhite}, // levelPointsBrush
    {24, true}, // levelPointsSize
    {clWhite, clBlack}, // warningBrush
    {20, true}, // warningSize
    {clBlue, clWhite}, // meterPen
    {clNavy, clWhite}, // statusText
    clWhite, // statusHalo
    0, // statusHaloWidth
    clWhite, // keyText
    clAqua, // keyBrush
};

// Each text in one colour that reads well on its box, at a contrast of 5 to 1
// or more: black on the red of "MISS", navy on the pink of "COOL!!", blue on
// pale aqua, white on dark red; the points aqua on blue, the warning fuchsia
// on black. The status texts navy in a white halo of 3 pixels, wherever
// they stand; at each key the word white on its blue box, 8.6 to 1.
const Look calmLook = {
    false, // shakes
    false, // flashes
    false, // bannersMove
    {clBlack, clBlack}, // missText
    {clNavy, clNavy, clNavy}, // coolText
    {clBlue, clBlue, clBlue}, // levelText
    {clWhite, clWhite, clWhite}, // gameOverText
    {24, false}, // levelSize
    {28, false}, // gameOverSize
    {clBlue, clBlue}, // coolPointsBrush
    {clBlue, clBlue}, // levelPointsBrush
    {24, false}, // levelPointsSize
    {clBlack, clBlack}, // warningBrush
    {24, false}, // warningSize
    {clBlue, clBlue}, // meterPen
    {clNavy, clNavy}, // statusText
    clWhite, // statusHalo
    3, // statusHaloWidth
    clWhite, // keyText
    clBlue, // keyBrush
};
