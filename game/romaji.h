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

    // One character typed: printable ASCII is a key (capitals as small
    // letters); a key that fits no spelling, or any other character, stays
    // as it was typed.
    void type(std::string_view character);
    // The last pending key, or else the last character of the text.
    void backspace();
    // RETURN: a lone pending n is ん.
    void finish();

    // True while typing on can still give the target: the text so far is
    // its start, and the keys pending start a spelling of what follows.
    bool onTrack() const;
    // The characters the converted text holds.
    size_t characters() const { return committedCharacters(); }

    std::string text() const; // the converted text, then the pending keys
    const std::string &pending() const { return pending_; }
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

    std::vector<Unit> units_;
    std::string pending_;
    std::string target_;
    bool katakanaTarget_ = false;
};

// The guide's spelling of a word before anything is typed: the keys of a
// word in kana, a word in anything else itself.
std::string spell(const std::string &target);

// The text that keys typed one by one for the target give, RETURN at the end.
std::string typed(const std::string &keys, const std::string &target);

} // namespace romaji
