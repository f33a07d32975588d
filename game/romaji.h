#pragma once

#include <string>
#include <string_view>
#include <vector>

// Romaji turned into kana as the player types, the way an input method's
// romaji mode does, from the table in game/romaji.tsv. Text is code-page-932
// bytes; the kana of the table are hiragana wherever code page 932 has them.

namespace romaji {

struct Spelling {
    std::string keys;
    std::string kana;
    std::string pending; // keys kept for the next syllable
};

// The table's rows in its order: the first row of a kana is the guide's.
const std::vector<Spelling> &spellings();

// How a word in kana is typed and how the guide spells it: in romaji, the
// guide spelling the Hepburn way (shi, tsu, chi, fu, ji, sha) or the Kunrei
// way (si, tu, ti, hu, zi, sya); or on the JIS kana layout, a kana a key,
// the guide showing the keys by their kana (game/kana_keys.h).
enum class Style { hepburn, kunrei, kana };

// Made only of hiragana, katakana and ー, and not empty: a word typed in romaji.
bool isKana(std::string_view cp932);

// A word of kana written in UTF-8 (hiragana, katakana and ー), in code page
// 932; empty when it holds anything else.
std::string kanaFromUtf8(std::string_view utf8);

// The byte length of the character that starts at bytes[at].
size_t charLength(std::string_view bytes, size_t at);

// The keys of the guide: those typed, and those still to type.
struct Guide {
    std::string typed;
    std::string rest;
};

// What the edit box holds while the player types a word in kana: the text
// converted so far and the keys that do not make a syllable yet.
class Converter {
public:
    // Starts from the box's text with nothing pending. The target's own
    // script decides between hiragana and katakana, character by character.
    void reset(const std::string &text, const std::string &target);
    // The keys and the guide's spelling from the next reset on.
    void setStyle(Style style) { style_ = style; }
    Style style() const { return style_; }

    // One character typed: printable ASCII is a key (capitals as small
    // letters); any other character stays as it was typed. A key that fits
    // no spelling shows as its letter but is held, with the keys before it,
    // until a spelling fits, RETURN comes or another character is typed.
    void type(std::string_view character);
    // A kana, sound mark or sign typed by a key of the kana layout: ゛ and ゜
    // join the kana before them where they make a kana. Any other character
    // is typed with type(), as it is.
    void typeKana(const std::string &kana);
    // The last key held, the text then as the keys before it give it; or
    // else the last pending key; or else a sound mark joined to the last kana
    // on the kana layout, or else the last character of the text.
    void backspace();
    // RETURN: a lone pending n is ん; keys held stay as their letters.
    void finish();

    // True while typing on can still give the target: the text so far is
    // its start, and the keys pending start a spelling of what follows.
    bool onTrack() const;
    // The characters the converted text holds.
    size_t characters() const { return committedCharacters(); }

    std::string text() const; // the converted text, then the pending keys
    const std::string &pending() const { return pending_; }
    // The keys typed since a spelling last fitted, while one did not.
    const std::string &held() const { return held_; }
    const std::string &target() const { return target_; }

    // The guide for the target: the keys behind the text that is right so
    // far with the pending keys, then one spelling of the rest. It follows
    // the spelling being typed; elsewhere it takes the table's first one.
    Guide guide() const;

private:
    // A piece of the text and the keys that made it.
    struct Unit {
        std::string text;
        std::string keys;
    };

    void key(char c);
    void commit(const Spelling &row);
    void put(const std::string &kana, const std::string &keys);
    void literal(std::string_view character);
    void settle();
    size_t committedCharacters() const;
    std::string markAwaited(const Unit &unit, size_t at) const;

    std::vector<Unit> units_;
    std::string pending_;
    // Keys held, and the units and keys pending from before the first of
    // them: Backspace types the others again from there.
    std::string held_;
    size_t heldFromUnit_ = 0;
    std::string heldFromPending_;
    bool fitted_ = false;
    std::string target_;
    bool katakanaTarget_ = false;
    Style style_ = Style::hepburn;
};

// The guide's spelling of a word before anything is typed: the keys of a
// word in kana, a word in anything else itself.
std::string spell(const std::string &target, Style style = Style::hepburn);

// The text that keys typed one by one for the target give, RETURN at the end.
std::string typed(const std::string &keys, const std::string &target);

} // namespace romaji
