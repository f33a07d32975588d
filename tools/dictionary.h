#pragma once

#include <string>
#include <vector>

// MeCab with its IPAdic dictionary in UTF-8, as uchikomi-words --read uses it
// to split a text into words and to read them. Only the word tool links
// MeCab; the game never does.

struct mecab_t;

// One word of a parsed text, as the dictionary describes it.
struct Morpheme {
    std::string surface;        // as it stands in the text
    std::vector<std::string> features; // IPAdic's: part of speech, its three kinds, conjugation, its form, base, reading, pronunciation
    bool known = false;         // false for a word the dictionary guessed at
};

class Dictionary {
public:
    // Opens the dictionary MeCab's configuration names (mecabrc), the way the
    // mecab command does. Check ok() before use.
    Dictionary();
    ~Dictionary();
    Dictionary(const Dictionary &) = delete;
    Dictionary &operator=(const Dictionary &) = delete;

    bool ok() const { return tagger_ != nullptr; }
    // Why the dictionary could not be used, when !ok().
    const std::string &error() const { return error_; }

    // The words of a line of UTF-8 text, in order.
    std::vector<Morpheme> parse(const std::string &utf8) const;

    // The reading of a word written alone, in katakana: the readings of the
    // parts the dictionary splits it into, joined. Empty when a part has none.
    std::string readingOf(const std::string &utf8) const;

private:
    mecab_t *tagger_ = nullptr;
    std::string error_;
};

// A feature of IPAdic, by its place in the list.
enum Feature { partOfSpeech = 0, kindOfPart = 1, baseForm = 6, reading = 7 };

// The feature at a place, or an empty text where the dictionary gave none
// ('*' or a list too short, as for a guessed word).
std::string feature(const Morpheme &word, Feature at);

// Katakana to hiragana; ヴ, ヵ and ヶ, which code page 932 holds in katakana
// only, and anything else stay as they are.
std::string toHiragana(const std::string &utf8);
