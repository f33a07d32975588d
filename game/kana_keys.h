#pragma once

#include <string>
#include <string_view>
#include <vector>

// The JIS kana layout, for a word in kana typed a kana a key: each key by
// its place, the kana it types, and with Shift the small kana or the sign
// the layout gives it there; ゛ and ゜ join the kana before them. Text is
// code-page-932 bytes, in hiragana.

namespace kanaKeys {

struct Key {
    std::string place; // the key's name in XKB: AE01 is the key of 1, AB11 that of ろ
    int keycode;       // X's number for the key (evdev's, plus 8)
    char us;           // what the US layout types there, without Shift and with it;
    char usShifted;    // 0 where a US keyboard has no such key
    std::string kana;
    std::string shifted; // the kana itself where the layout has nothing else
    bool usLayoutOnly;   // a key of the place only where it types the US characters
};

// The keys in the layout's rows, top row first.
const std::vector<Key> &layout();

// The key a key event comes from, or none: by X's number for its place when
// the event has one (keycode not 0), else by the character typed, as the US
// layout places it. shift tells whether Shift is held, and on return
// whether the key types its kana with Shift.
const Key *keyAt(int keycode, char typed, bool &shift);

// The kana a key types, with Shift or without.
const std::string &typedBy(const Key &key, bool shift);

// ゛ or ゜.
bool isSoundMark(std::string_view kana);
// The kana a sound mark makes of the kana typed before it (hiragana, or ヴ),
// or an empty text where the two do not join.
std::string joined(std::string_view kana, std::string_view mark);

// The keys of a text in hiragana, each written as the kana it types: が is
// か゛, ぁ the small kana of あ's key. A character no key types stands for
// itself.
std::string spell(const std::string &hiragana);

// A kana, sound mark or sign of the layout in UTF-8, and back; empty for any
// other character.
std::string toUtf8(std::string_view cp932);
std::string fromUtf8(std::string_view utf8);

} // namespace kanaKeys
