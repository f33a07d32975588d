#include "game/kana_keys.h"

#include "game/romaji.h"

#include <map>
#include <stdexcept>

namespace kanaKeys {

namespace {

// The layout as JIS keyboards print it, a row a key: its place, X's number
// for it, the US layout's characters there, the kana, and the kana with
// Shift where the layout has another.
struct Row {
    const char *place;
    int keycode;
    char us;
    char usShifted;
    const char *kana;
    const char *shifted;
};

// A US keyboard has neither the ¥ key (ー) nor the ろ key. On it the key left
// of 1 types them, ー and with Shift ろ; on a JIS keyboard that place is
// 半角/全角, which types no character and no kana.
const char *const usLayoutOnly = "TLDE";

const Row rows[] = {
    {"TLDE", 49, '`', '~', "ー", "ろ"},
    {"AE01", 10, '1', '!', "ぬ", nullptr},
    {"AE02", 11, '2', '@', "ふ", nullptr},
    {"AE03", 12, '3', '#', "あ", "ぁ"},
    {"AE04", 13, '4', '$', "う", "ぅ"},
    {"AE05", 14, '5', '%', "え", "ぇ"},
    {"AE06", 15, '6', '^', "お", "ぉ"},
    {"AE07", 16, '7', '&', "や", "ゃ"},
    {"AE08", 17, '8', '*', "ゆ", "ゅ"},
    {"AE09", 18, '9', '(', "よ", "ょ"},
    {"AE10", 19, '0', ')', "わ", "を"},
    {"AE11", 20, '-', '_', "ほ", nullptr},
    {"AE12", 21, '=', '+', "へ", nullptr},
    {"AE13", 132, 0, 0, "ー", nullptr},
    {"AD01", 24, 'q', 'Q', "た", nullptr},
    {"AD02", 25, 'w', 'W', "て", nullptr},
    {"AD03", 26, 'e', 'E', "い", "ぃ"},
    {"AD04", 27, 'r', 'R', "す", nullptr},
    {"AD05", 28, 't', 'T', "か", nullptr},
    {"AD06", 29, 'y', 'Y', "ん", nullptr},
    {"AD07", 30, 'u', 'U', "な", nullptr},
    {"AD08", 31, 'i', 'I', "に", nullptr},
    {"AD09", 32, 'o', 'O', "ら", nullptr},
    {"AD10", 33, 'p', 'P', "せ", nullptr},
    {"AD11", 34, '[', '{', "゛", nullptr},
    {"AD12", 35, ']', '}', "゜", "「"},
    {"AC01", 38, 'a', 'A', "ち", nullptr},
    {"AC02", 39, 's', 'S', "と", nullptr},
    {"AC03", 40, 'd', 'D', "し", nullptr},
    {"AC04", 41, 'f', 'F', "は", nullptr},
    {"AC05", 42, 'g', 'G', "き", nullptr},
    {"AC06", 43, 'h', 'H', "く", nullptr},
    {"AC07", 44, 'j', 'J', "ま", nullptr},
    {"AC08", 45, 'k', 'K', "の", nullptr},
    {"AC09", 46, 'l', 'L', "り", nullptr},
    {"AC10", 47, ';', ':', "れ", nullptr},
    {"AC11", 48, '\'', '"', "け", nullptr},
    {"AC12", 51, '\\', '|', "む", "」"},
    {"AB01", 52, 'z', 'Z', "つ", "っ"},
    {"AB02", 53, 'x', 'X', "さ", nullptr},
    {"AB03", 54, 'c', 'C', "そ", nullptr},
    {"AB04", 55, 'v', 'V', "ひ", nullptr},
    {"AB05", 56, 'b', 'B', "こ", nullptr},
    {"AB06", 57, 'n', 'N', "み", nullptr},
    {"AB07", 58, 'm', 'M', "も", nullptr},
    {"AB08", 59, ',', '<', "ね", "、"},
    {"AB09", 60, '.', '>', "る", "。"},
    {"AB10", 61, '/', '?', "め", "・"},
    {"AB11", 97, 0, 0, "ろ", nullptr},
};

// What ゛ and ゜ make of the kana before them. う with ゛ is ヴ, the one form
// code page 932 has of it, as the romaji vu gives it.
const char *const joins[][3] = {
    {"か", "゛", "が"}, {"き", "゛", "ぎ"}, {"く", "゛", "ぐ"}, {"け", "゛", "げ"}, {"こ", "゛", "ご"},
    {"さ", "゛", "ざ"}, {"し", "゛", "じ"}, {"す", "゛", "ず"}, {"せ", "゛", "ぜ"}, {"そ", "゛", "ぞ"},
    {"た", "゛", "だ"}, {"ち", "゛", "ぢ"}, {"つ", "゛", "づ"}, {"て", "゛", "で"}, {"と", "゛", "ど"},
    {"は", "゛", "ば"}, {"ひ", "゛", "び"}, {"ふ", "゛", "ぶ"}, {"へ", "゛", "べ"}, {"ほ", "゛", "ぼ"},
    {"う", "゛", "ヴ"},
    {"は", "゜", "ぱ"}, {"ひ", "゜", "ぴ"}, {"ふ", "゜", "ぷ"}, {"へ", "゜", "ぺ"}, {"ほ", "゜", "ぽ"},
};

// The signs of the layout that are no kana, in UTF-8 and in code page 932.
const char *const signs[][2] = {
    {"゛", "\x81\x4A"}, {"゜", "\x81\x4B"}, {"、", "\x81\x41"}, {"。", "\x81\x42"},
    {"・", "\x81\x45"}, {"「", "\x81\x75"}, {"」", "\x81\x76"},
};

std::string utf8Of(unsigned c)
{
    return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
            static_cast<char>(0x80 | (c & 0x3F))};
}

// The layout's texts are one character each; a line that is not fails here.
std::string cp932(const char *utf8)
{
    const std::string out = fromUtf8(utf8);
    if (out.size() != 2)
        throw std::logic_error(std::string("kana layout: not a kana or sign of the layout: ") + utf8);
    return out;
}

struct Tables {
    std::vector<Key> keys;
    std::map<std::pair<std::string, std::string>, std::string> joined;
    std::map<std::string, std::string> keysOf; // a joined kana, and its two keys

    Tables()
    {
        for (const Row &row : rows) {
            keys.push_back({row.place, row.keycode, row.us, row.usShifted, cp932(row.kana),
                            cp932(row.shifted ? row.shifted : row.kana),
                            std::string_view(row.place) == usLayoutOnly});
        }
        for (const auto &join : joins) {
            joined.emplace(std::make_pair(cp932(join[0]), cp932(join[1])), cp932(join[2]));
            keysOf.emplace(cp932(join[2]), cp932(join[0]) + cp932(join[1]));
        }
    }
};

const Tables &tables()
{
    static const Tables t;
    return t;
}

} // namespace

const std::vector<Key> &layout()
{
    return tables().keys;
}

const Key *keyAt(int keycode, char typed, bool &shift)
{
    for (const Key &key : layout()) {
        const bool typesUs = typed != 0 && (typed == key.us || typed == key.usShifted);
        if (keycode != 0 ? key.keycode == keycode && (!key.usLayoutOnly || typesUs) : typesUs) {
            shift = shift || (keycode == 0 && typed == key.usShifted);
            return &key;
        }
    }
    return nullptr;
}

const std::string &typedBy(const Key &key, bool shift)
{
    return shift ? key.shifted : key.kana;
}

bool isSoundMark(std::string_view kana)
{
    return kana == "\x81\x4A" || kana == "\x81\x4B";
}

std::string joined(std::string_view kana, std::string_view mark)
{
    const auto found = tables().joined.find({std::string(kana), std::string(mark)});
    return found == tables().joined.end() ? std::string() : found->second;
}

std::string spell(const std::string &hiragana)
{
    std::string out;
    for (size_t at = 0; at < hiragana.size();) {
        const size_t n = romaji::charLength(hiragana, at);
        const std::string one = hiragana.substr(at, n);
        const auto found = tables().keysOf.find(one);
        out += found == tables().keysOf.end() ? one : found->second;
        at += n;
    }
    return out;
}

std::string toUtf8(std::string_view cp932)
{
    for (const auto &sign : signs)
        if (cp932 == sign[1])
            return sign[0];
    if (cp932.size() != 2)
        return {};
    const auto lead = static_cast<unsigned char>(cp932[0]);
    const auto trail = static_cast<unsigned char>(cp932[1]);
    if (lead == 0x82 && trail >= 0x9F && trail <= 0xF1)
        return utf8Of(0x3041 + (trail - 0x9F));
    if (lead == 0x83 && trail >= 0x40 && trail <= 0x96 && trail != 0x7F)
        return utf8Of(0x30A1 + (trail - 0x40) - (trail > 0x7F ? 1 : 0));
    if (lead == 0x81 && trail == 0x5B)
        return utf8Of(0x30FC);
    return {};
}

std::string fromUtf8(std::string_view utf8)
{
    for (const auto &sign : signs)
        if (utf8 == sign[0])
            return sign[1];
    const std::string kana = romaji::kanaFromUtf8(utf8);
    return kana.size() == 2 ? kana : std::string();
}

} // namespace kanaKeys
