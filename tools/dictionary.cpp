/*
 * Splits Japanese text into words through MeCab and looks up their katakana readings, accepting
 * only an IPAdic dictionary in UTF-8. The constructor opens the tagger, tries it on a sample word,
 * and either keeps it or destroys it and leaves the reason in error_. From then on a null tagger_
 * means unusable: ok() is false and parse() returns no words. parse() copies MeCab's nodes into
 * Morphemes, whose features feature() picks out by position; readingOf() is built on both. The
 * configuration helpers serve the error text alone, repeating MeCab's search to tell what went
 * wrong.
 */
#include "dictionary.h"

#include <mecab.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

namespace {

const char *const installHint = "--read needs MeCab and the dictionary mecab-ipadic-utf8";

// Empty fields are kept, so each feature stays at the index Feature gives it: "a,,b" gives three
// fields, and an empty text gives one empty field.
std::vector<std::string> splitFeatures(const char *csv)
{
    // IPAdic's features hold no quoted commas.
    std::vector<std::string> fields(1);
    for (const char *c = csv; *c != '\0'; ++c) {
        if (*c == ',')
            fields.emplace_back();
        else
            fields.back() += *c;
    }
    return fields;
}

std::string lowered(std::string text)
{
    // tolower is undefined for negative values, which a plain char above 0x7F may be; hence the
    // unsigned char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The configuration MeCab reads, found as MeCab finds it.
std::string configuration()
{
    // A non-empty MECABRC wins even if its file is missing, so whyNotOpened() can name that file;
    // ~/.mecabrc counts only if it opens.
    if (const char *named = std::getenv("MECABRC"); named != nullptr && *named != '\0')
        return named;
    if (const char *home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        const std::string own = std::string(home) + "/.mecabrc";
        if (std::ifstream(own).good())
            return own;
    }
    return "/etc/mecabrc";
}

// The dictionary folder a configuration names, or an empty text.
std::string dictionaryFolder(const std::string &rc)
{
    std::ifstream in(rc);
    std::string line;
    while (std::getline(in, line)) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, 6, "dicdir") != 0)
            continue;
        const size_t equals = line.find('=', start);
        const size_t value = equals == std::string::npos ? equals : line.find_first_not_of(" \t", equals + 1);
        // For "dicdir = /a/b " the value starts at index 9 and its last character is at 12, so 13
        // - 9 = 4 characters are kept and the trailing blank is dropped.
        if (value != std::string::npos)
            return line.substr(value, line.find_last_not_of(" \t\r") + 1 - value);
    }
    return {};
}

// Why MeCab would not start: its own words are often empty.
std::string whyNotOpened()
{
    const std::string rc = configuration();
    // Each check needs the one before it: the folder can be looked up only in a readable
    // configuration, and be blamed only once it is known.
    if (!std::ifstream(rc).good())
        return "MeCab's configuration " + rc + " cannot be read";
    const std::string folder = dictionaryFolder(rc);
    if (folder.empty())
        return "MeCab's configuration " + rc + " names no dictionary (dicdir)";
    std::string why = "MeCab cannot open the dictionary in " + folder + " (dicdir in " + rc + ")";
    if (const char *own = mecab_strerror(nullptr); own != nullptr && *own != '\0')
        why += std::string(": ") + own;
    return why;
}

} // namespace

Dictionary::Dictionary()
{
    // An empty argument reads mecabrc: $MECABRC, ~/.mecabrc or the system's.
    mecab_t *tagger = mecab_new2("");
    if (tagger == nullptr) {
        error_ = whyNotOpened() + "; " + installHint;
        return;
    }
    // parse() gives nothing while tagger_ is null, so it is set before the probe and cleared again
    // if a check fails.
    tagger_ = tagger;
    const mecab_dictionary_info_t *info = mecab_dictionary_info(tagger_);
    const std::string charset = info != nullptr && info->charset != nullptr ? lowered(info->charset) : std::string();
    const std::string where = info != nullptr && info->filename != nullptr ? info->filename : "MeCab's dictionary";
    // The features are read by their places in IPAdic's list; another
    // dictionary (UniDic, JUMAN) orders them otherwise.
    const std::vector<Morpheme> probe = parse("\xE7\x8C\xAB"); // 猫
    const bool ipadic = probe.size() == 1 && feature(probe[0], reading) == "\xE3\x83\x8D\xE3\x82\xB3"; // ネコ
    // The charset is judged first: the probe is UTF-8, so a dictionary in another code could fail
    // it too and be reported as not IPAdic.
    if (charset != "utf-8" && charset != "utf8")
        error_ = where + " is in " + (charset.empty() ? std::string("an unknown code") : charset)
            + ", not UTF-8; " + installHint;
    else if (!ipadic)
        error_ = where + " is not IPAdic; " + installHint
            + " as MeCab's dictionary (update-alternatives --config mecab-dictionary)";
    if (!error_.empty()) {
        // error_ holds its own copy of the file name by now, since info belongs to the tagger.
        // Clearing the pointer makes ok() false and keeps the destructor from destroying the
        // tagger twice.
        mecab_destroy(tagger_);
        tagger_ = nullptr;
    }
}

Dictionary::~Dictionary()
{
    if (tagger_ != nullptr)
        mecab_destroy(tagger_);
}

std::vector<Morpheme> Dictionary::parse(const std::string &utf8) const
{
    std::vector<Morpheme> words;
    if (tagger_ == nullptr)
        return words;
    // A failed parse returns null, so the loop does not run and the result is empty. The nodes
    // belong to the tagger and the next parse reuses them, so all that is needed is copied out.
    for (const mecab_node_t *node = mecab_sparse_tonode2(tagger_, utf8.data(), utf8.size()); node != nullptr;
         node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE)
            continue;
        Morpheme word;
        // The surface points into the sentence and has no terminator of its own; only length tells
        // where the word ends.
        word.surface.assign(node->surface, node->length);
        word.features = splitFeatures(node->feature);
        word.known = node->stat != MECAB_UNK_NODE;
        words.push_back(std::move(word));
    }
    return words;
}

std::string Dictionary::readingOf(const std::string &utf8) const
{
    std::string joined;
    for (const Morpheme &part : parse(utf8)) {
        const std::string read = feature(part, reading);
        // One part without a reading empties the whole result, since a partial reading would pass
        // for a complete one.
        if (read.empty())
            return {};
        joined += read;
    }
    return joined;
}

std::string feature(const Morpheme &word, Feature at)
{
    const size_t index = static_cast<size_t>(at);
    if (index >= word.features.size() || word.features[index] == "*")
        return {};
    return word.features[index];
}

std::string toHiragana(const std::string &utf8)
{
    // Katakana ァ (E3 82 A1) to ヶ (E3 83 B6) lie 0x60 above their hiragana,
    // in three-byte UTF-8 that runs over two lead pages.
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = [&](size_t k) { return static_cast<unsigned char>(utf8[i + k]); };
        // Text cut short within a character fails the length test and is copied unchanged. 0xE3 is
        // never a continuation byte in UTF-8, so copying other characters byte by byte cannot
        // cause a false match.
        if (i + 2 < utf8.size() && byte(0) == 0xE3 && (byte(1) == 0x82 || byte(1) == 0x83)) {
            // ネ is E3 83 8D: 0x3000 + 0xC0 + 0x0D = 0x30CD. Less 0x60 that is 0x306D, written back
            // as E3 81 AD, ね.
            const unsigned code = 0x3000u + ((byte(1) & 0x3Fu) << 6) + (byte(2) & 0x3Fu);
            // ァ..ン; ヴ ヵ ヶ (U+30F4..30F6) have no hiragana in code page 932.
            if (code >= 0x30A1 && code <= 0x30F3) {
                const unsigned hira = code - 0x60;
                out += static_cast<char>(0xE3);
                out += static_cast<char>(0x80 | ((hira >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (hira & 0x3F));
                // The loop's own step passes the third byte.
                i += 2;
                continue;
            }
        }
        out += utf8[i];
    }
    return out;
}
