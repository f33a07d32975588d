#pragma once

#include "dictionary.h"
#include "word_list_check.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <vector>

// uchikomi-words --read: the content words of a Japanese text with their
// readings, as a word source the game plays.

struct ReadWord {
    QString word;
    QString reading; // in hiragana; empty for a word written in kana
    int line = 0;    // where it first stands
};

struct TextReading {
    std::vector<ReadWord> words;   // each distinct word once, in the order of the text
    QList<Finding> skipped;        // every word left out, and why, at its first line
};

// A text of more than this is refused, unread: a book is not a word list.
constexpr qsizetype maxTextBytes = 1024 * 1024;

// Splits each line of the UTF-8 text with the dictionary and keeps the
// nouns, verbs and adjectives, the verbs and adjectives in their dictionary
// form, that code page 932 holds and whose reading a level of the game
// draws, up to the most words a list holds. Every other such word is in
// skipped, once.
TextReading readText(const Dictionary &dictionary, const QByteArray &utf8);

// The words as a word source: "word TAB reading", or the word alone, a line each.
QByteArray wordSource(const TextReading &reading);
