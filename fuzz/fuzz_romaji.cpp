// The romaji converter on any keys for any word in kana. The input's first
// byte is the word's length (its high bit set: keys of the kana layout, as
// typeOnKanaKeys says), the next ones its kana; then each byte is a key
// (printable ASCII), a Backspace (8), RETURN (13), or 1 and a kana typed as
// it is. After every step the text holds only printable ASCII and kana; a
// key leaves the converted text before it as it was; a Backspace gives the
// text as it was before the last key held, or else takes one pending letter
// or one character; RETURN only makes a lone pending n ん; the guide is no
// longer than a spelling. The guide's spelling of the word types the word.

#include "game/kana_keys.h"
#include "game/romaji.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Every hiragana, katakana and ー the converter knows, in code page 932.
std::vector<std::string> allKana()
{
    std::vector<std::string> out;
    for (int trail = 0x9F; trail <= 0xF1; ++trail)
        out.push_back({'\x82', static_cast<char>(trail)});
    for (int trail = 0x40; trail <= 0x96; ++trail)
        if (trail != 0x7F)
            out.push_back({'\x83', static_cast<char>(trail)});
    out.push_back("\x81\x5B");
    return out;
}

[[noreturn]] void broken(const char *rule, const std::string &before, const std::string &after)
{
    std::fprintf(stderr, "rule broken: %s (%zu bytes before, %zu after)\n", rule, before.size(), after.size());
    std::abort();
}

bool plainOrKana(const std::string &text)
{
    for (size_t at = 0; at < text.size();) {
        const size_t n = romaji::charLength(text, at);
        if (n == 1 ? (text[at] < 0x20 || text[at] > 0x7E)
                   : !romaji::isKana(text.substr(at, n)) && kanaKeys::toUtf8(text.substr(at, n)).empty())
            return false;
        at += n;
    }
    return true;
}

std::string lessLastCharacter(const std::string &text)
{
    size_t last = 0;
    for (size_t at = 0; at < text.size(); at += romaji::charLength(text, at))
        last = at;
    return text.substr(0, last);
}

bool typable(const std::string &target)
{
    const std::string keys = romaji::spell(target, romaji::Style::kana);
    for (const char *none : {"\x82\xEC", "\x82\xEE", "\x82\xEF", "\x83\x95", "\x83\x96"}) // ゎゐゑヵヶ
        if (keys.find(none) != std::string::npos)
            return false;
    return true;
}

// The same on the kana layout: each byte 2 and a printable byte after it is
// that character typed as it is; any other byte but Backspace and RETURN is a key
// of the layout, Shift held or not. A key or a Backspace leaves the text
// before its last character as it was; a key may join a sound mark to that
// character, a Backspace takes the character or its mark; RETURN changes
// nothing; the text holds only printable ASCII, kana and the layout's signs.
void typeOnKanaKeys(const std::string &target, const uint8_t *data, size_t size, size_t at)
{
    const std::vector<kanaKeys::Key> &layout = kanaKeys::layout();
    romaji::Converter converter;
    converter.setStyle(romaji::Style::kana);
    converter.reset("", target);
    while (at < size) {
        const uint8_t b = data[at++];
        const std::string before = converter.text();
        const std::string kept = lessLastCharacter(before);
        if (b == 8) {
            converter.backspace();
            const std::string after = converter.text();
            const bool changedLast = after.size() == before.size() && after.compare(0, kept.size(), kept) == 0
                && after != before;
            if (after != kept && !changedLast)
                broken("a Backspace takes the last character or its sound mark", before, after);
        } else if (b == '\r') {
            converter.finish();
            if (converter.text() != before)
                broken("RETURN changes nothing on the kana layout", before, converter.text());
        } else {
            if (b == 2 && at < size && data[at] >= 0x20 && data[at] <= 0x7E)
                converter.type(std::string(1, static_cast<char>(data[at++])));
            else
                converter.typeKana(kanaKeys::typedBy(layout[b % layout.size()], (b / layout.size()) % 2 != 0));
            if (converter.text().compare(0, kept.size(), kept) != 0)
                broken("a key leaves the text before its last character as it was", before, converter.text());
        }
        if (!plainOrKana(converter.text()))
            broken("the text holds only printable ASCII, kana and the layout's signs", before, converter.text());
        const romaji::Guide guide = converter.guide();
        if (guide.typed.size() + guide.rest.size() > 2 * target.size() + 2)
            broken("the guide is at most two keys a kana, and a sound mark awaited", before, guide.typed + guide.rest);
    }
    const std::string keys = romaji::spell(target, romaji::Style::kana);
    if (typable(target)) {
        romaji::Converter typing;
        typing.setStyle(romaji::Style::kana);
        typing.reset("", target);
        for (size_t i = 0; i < keys.size(); i += 2)
            typing.typeKana(keys.substr(i, 2));
        if (typing.text() != target)
            broken("the guide's keys of the word type the word", target, typing.text());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::vector<std::string> kana = allKana();
    if (size == 0)
        return 0;
    size_t at = 0;
    const bool onKanaKeys = (data[0] & 0x80) != 0;
    const size_t length = 1 + data[at++] % 8;
    std::string target;
    for (size_t i = 0; i < length && at < size; ++i)
        target += kana[data[at++] % kana.size()];
    if (onKanaKeys) {
        typeOnKanaKeys(target, data, size, at);
        return 0;
    }

    romaji::Converter converter;
    converter.reset("", target);
    // The text before each key held.
    std::vector<std::string> beforeHeld;
    while (at < size) {
        const uint8_t b = data[at++];
        const std::string before = converter.text();
        const std::string pending = converter.pending();
        const std::string converted = before.substr(0, before.size() - pending.size());
        if (b == 8) {
            const bool held = !converter.held().empty();
            converter.backspace();
            const std::string after = converter.text();
            if (held) {
                if (after != beforeHeld.back())
                    broken("a Backspace gives the text as it was before the last key held", before, after);
                beforeHeld.pop_back();
            } else {
                const std::string expected = !pending.empty() ? before.substr(0, before.size() - 1) : lessLastCharacter(before);
                if (after != expected)
                    broken("a Backspace takes one pending letter or else one character", before, after);
            }
        } else if (b == '\r') {
            converter.finish();
            const std::string after = converter.text();
            const bool madeN = pending == "n" && after.size() == before.size() + 1
                && after.compare(0, before.size() - 1, before, 0, before.size() - 1) == 0
                && romaji::isKana(after.substr(after.size() - 2));
            if (pending == "n" ? !madeN : after != before)
                broken("RETURN makes a lone pending n a kana and nothing else", before, after);
        } else if ((b == 1 && at < size) || (b >= 0x20 && b <= 0x7E)) {
            if (b == 1)
                converter.type(kana[data[at++] % kana.size()]);
            else
                converter.type(std::string(1, static_cast<char>(b)));
            if (converter.text().compare(0, converted.size(), converted) != 0)
                broken("a key leaves the converted text as it was", before, converter.text());
            if (b != 1 && !converter.held().empty())
                beforeHeld.push_back(before);
        } else {
            continue;
        }
        if (converter.held().empty())
            beforeHeld.clear();
        if (beforeHeld.size() != converter.held().size())
            broken("one key held for each key typed since a spelling last fitted", before, converter.held());
        if (!plainOrKana(converter.text()))
            broken("the text holds only printable ASCII and kana", before, converter.text());
        // No spelling takes more than two keys a byte of kana.
        const romaji::Guide guide = converter.guide();
        if (guide.typed.size() + guide.rest.size() > 2 * target.size() + converter.pending().size())
            broken("the guide is at most two keys a byte of the word, and the keys pending", before,
                   guide.typed + guide.rest);
    }
    if (romaji::typed(romaji::spell(target), target) != target)
        broken("the guide's spelling of the word types the word", target, romaji::spell(target));
    return 0;
}
