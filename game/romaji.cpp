/*
 * Turns romaji keys into code page 932 kana as they are typed, and spells kana texts as the keys a
 * player is shown. One table, built on first use, serves both directions. Converter keeps finished
 * characters in units_ with the keys that made them, and unfinished letters in pending_; key waits
 * while those letters can grow, then commit, settle or literal moves them into units_. reset comes
 * first, because put picks hiragana or katakana from the target. onTrack and guide compare units_
 * and pending_ with that target and spell what is left.
 */
#include "game/romaji.h"

#include "game/kana_keys.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

// game/romaji.tsv, put into the program by the build.
extern const char romajiTable[];

namespace romaji {

namespace {

const std::string sokuon = "\x82\xC1"; // っ

// ぁ to ん, 829F to 82F1.
bool isHiragana(unsigned char lead, unsigned char trail)
{
    return lead == 0x82 && trail >= 0x9F && trail <= 0xF1;
}

// ァ to ヶ: the row skips 7F.
bool isKatakana(unsigned char lead, unsigned char trail)
{
    return lead == 0x83 && trail >= 0x40 && trail <= 0x96 && trail != 0x7F;
}

// ー belongs to neither script, so put falls back on the target's own script over it.
bool isChoon(unsigned char lead, unsigned char trail)
{
    return lead == 0x81 && trail == 0x5B;
}

std::string toKatakana(unsigned char trail)
{
    // Hiragana trails run on without a gap, katakana ones skip 7F: む, trail DE, gives 40 + 3F = 7F
    // and so 80, ム.
    int at = 0x40 + (trail - 0x9F);
    if (at >= 0x7F)
        ++at;
    return {'\x83', static_cast<char>(at)};
}

// ァ to ン have hiragana; ヴ, ヵ and ヶ have none in code page 932.
std::string hiraganaForm(const std::string &text)
{
    std::string out;
    for (size_t at = 0; at < text.size();) {
        const size_t n = charLength(text, at);
        const auto lead = static_cast<unsigned char>(text[at]);
        const auto trail = n == 2 ? static_cast<unsigned char>(text[at + 1]) : 0;
        // The reverse of toKatakana, with the skipped 7F taken out again: ム, trail 80, gives 9F +
        // 80 - 40 - 1 = DE, む.
        if (isKatakana(lead, trail) && trail <= 0x93)
            out += {'\x82', static_cast<char>(0x9F + trail - 0x40 - (trail > 0x7F ? 1 : 0))};
        else
            out.append(text, at, n);
        at += n;
    }
    return out;
}

// Kana and ー written in UTF-8, in code page 932; false at anything else.
bool toCp932Kana(std::string_view utf8, std::string &out)
{
    out.clear();
    for (size_t at = 0; at < utf8.size(); at += 3) {
        const auto b = [&](size_t i) { return static_cast<unsigned char>(utf8[at + i]); };
        // Each character must be a whole three-byte sequence; testing the length first keeps b
        // from reading past the end. On false, out may already hold the kana before the bad
        // character.
        if (at + 2 >= utf8.size() || (b(0) & 0xF0) != 0xE0 || (b(1) & 0xC0) != 0x80 || (b(2) & 0xC0) != 0x80)
            return false;
        const unsigned c = ((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
        if (c >= 0x3041 && c <= 0x3093) {
            out += {'\x82', static_cast<char>(0x9F + (c - 0x3041))};
        } else if (c >= 0x30A1 && c <= 0x30F6) {
            // ヶ, U+30F6, gives 40 + 55 = 95, which the gap at 7F moves to 96.
            unsigned trail = 0x40 + (c - 0x30A1);
            if (trail >= 0x7F)
                ++trail;
            out += {'\x83', static_cast<char>(trail)};
        } else if (c == 0x30FC) {
            out += "\x81\x5B";
        } else {
            return false;
        }
    }
    return true;
}

// The kana of the table's rows, UTF-8 in the file.
std::string cp932Kana(const std::string &utf8, int line)
{
    std::string out;
    if (!toCp932Kana(utf8, out))
        throw std::logic_error("romaji table line " + std::to_string(line) + ": not kana");
    return out;
}

// The guide's spellings of the Kunrei way, where the table's first row of
// their kana is the Hepburn one.
const char *const kunreiKeys[] = {"si", "zi", "ti", "tu", "hu", "sya", "syu", "syo", "sye", "zya",
                                  "zyu", "zyo", "zye", "tya", "tyu", "tyo", "tye"};

// The letters whose doubling stands for っ. Vowels and n are left out, so っ before keys that begin
// with n gets no doubled spelling.
bool doubles(char c)
{
    return std::string_view("bcdfghjklmpqrstvwxyz").find(c) != std::string_view::npos;
}

// byKeys, prefixes and waiting steer the typing, the two byFirstKana maps the spelling. The maps
// hold row numbers, not pointers, so they stay right while rows grows.
struct Table {
    std::vector<Spelling> rows;
    std::unordered_map<std::string, size_t> byKeys;
    std::unordered_set<std::string> prefixes; // of any keys, the keys included
    std::unordered_set<std::string> waiting;  // prefixes of longer keys
    // The rows by their first kana, longest kana first, then in the table's
    // order; for the Kunrei way its spellings first among those of one kana.
    std::unordered_map<std::string, std::vector<size_t>> byFirstKana;
    std::unordered_map<std::string, std::vector<size_t>> byFirstKanaKunrei;

    Table()
    {
        const std::string_view text = romajiTable;
        int line = 0;
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            if (end == std::string_view::npos)
                end = text.size();
            const std::string_view row = text.substr(at, end - at);
            at = end + 1;
            ++line;
            if (row.empty() || row[0] == '#')
                continue;
            const size_t tab = row.find('\t');
            // Without a tab, tab + 1 wraps to 0 and this finds none either; the test below then
            // rejects the row.
            const size_t tab2 = row.find('\t', tab + 1);
            if (tab == std::string_view::npos || tab == 0)
                throw std::logic_error("romaji table line " + std::to_string(line) + ": no keys");
            Spelling s;
            s.keys = std::string(row.substr(0, tab));
            s.kana = cp932Kana(std::string(row.substr(tab + 1, tab2 == std::string_view::npos ? row.npos : tab2 - tab - 1)), line);
            if (tab2 != std::string_view::npos)
                s.pending = std::string(row.substr(tab2 + 1));
            // The number stored is the place push_back gives the row below, so nothing may be
            // added to rows in between. emplace refuses keys it already holds, which catches a
            // spelling listed twice.
            if (s.kana.empty() || !byKeys.emplace(s.keys, rows.size()).second)
                throw std::logic_error("romaji table line " + std::to_string(line) + ": no kana, or keys twice");
            rows.push_back(s);
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            const std::string &keys = rows[i].keys;
            // sya puts s, sy and sya into prefixes, but on its own account only s and sy into
            // waiting.
            for (size_t n = 1; n <= keys.size(); ++n) {
                prefixes.insert(keys.substr(0, n));
                if (n < keys.size())
                    waiting.insert(keys.substr(0, n));
            }
            std::vector<size_t> &list = byFirstKana[rows[i].kana.substr(0, 2)];
            size_t pos = 0;
            // Going past equal lengths too keeps them in the table's order, which decides the
            // spelling the guide prefers.
            while (pos < list.size() && rows[list[pos]].kana.size() >= rows[i].kana.size())
                ++pos;
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(pos), i);
        }
        std::unordered_set<std::string> kunrei;
        for (const char *keys : kunreiKeys) {
            // A Kunrei spelling without a row would change nothing in the sort below and go
            // unnoticed.
            if (!byKeys.count(keys))
                throw std::logic_error(std::string("romaji table: no row for the Kunrei spelling ") + keys);
            kunrei.insert(keys);
        }
        byFirstKanaKunrei = byFirstKana;
        // count is 1 or 0, so the greater puts Kunrei spellings first; the stable sort keeps the
        // table's order among the rest.
        for (auto &entry : byFirstKanaKunrei)
            std::stable_sort(entry.second.begin(), entry.second.end(), [&](size_t a, size_t b) {
                if (rows[a].kana.size() != rows[b].kana.size())
                    return rows[a].kana.size() > rows[b].kana.size();
                return kunrei.count(rows[a].keys) > kunrei.count(rows[b].keys);
            });
    }

    const Spelling *row(const std::string &keys) const
    {
        const auto found = byKeys.find(keys);
        return found == byKeys.end() ? nullptr : &rows[found->second];
    }
};

// Built on the first call and unchanged afterwards, so pointers to its rows stay good. A bad row's
// logic_error reaches the caller, and the next call builds the table again.
const Table &table()
{
    static const Table t;
    return t;
}

// A way to type the syllable at a place of the text: a row of the table, or
// (no row) っ as the next syllable's first key doubled.
struct Option {
    const Spelling *row;
    size_t length;
};

// Lists the ways in order of preference: っ by doubling before the table's rows, then longer kana
// before shorter, so しゃ is tried as one syllable before し alone. at must be the start of a
// character.
std::vector<Option> optionsAt(const std::string &text, size_t at, Style style)
{
    std::vector<Option> out;
    if (text.compare(at, 2, sokuon) == 0)
        out.push_back({nullptr, 2});
    const auto &byFirstKana = style == Style::kunrei ? table().byFirstKanaKunrei : table().byFirstKana;
    const auto found = byFirstKana.find(text.substr(at, 2));
    if (found == byFirstKana.end())
        return out;
    for (const size_t i : found->second) {
        const Spelling &row = table().rows[i];
        if (text.compare(at, row.kana.size(), row.kana) == 0)
            out.push_back({&row, row.kana.size()});
    }
    return out;
}

// The keys an option is typed with when the keys next follow it, or none
// where the converter would not give its kana.
std::optional<std::string> keysBefore(const Option &option, const std::string &next)
{
    if (!option.row) {
        // With ti to follow, っ takes a single t, which makes tti.
        if (!next.empty() && doubles(next[0]))
            return next.substr(0, 1);
        return std::nullopt;
    }
    const Spelling &row = *option.row;
    if (!row.pending.empty()) {
        // The row's last keys also begin the next syllable. The keys after it must start with
        // them, and they are left off here so that they are not written twice.
        if (next.compare(0, row.pending.size(), row.pending) != 0)
            return std::nullopt;
        return row.keys.substr(0, row.keys.size() - row.pending.size());
    }
    // A lone n waits for the next key, which must not make it another syllable;
    // at the end RETURN makes it ん.
    if (table().waiting.count(row.keys)
        && (next.empty() ? row.keys != "n" : table().prefixes.count(row.keys + next[0]) != 0))
        return std::nullopt;
    return row.keys;
}

// For each place of the text, the guide's keys from there to the end: each
// syllable in its first spelling that fits before the syllables after it.
std::vector<std::string> spellingsFrom(const std::string &text, Style style)
{
    // Walked by character, because a trail byte taken alone can pass for a lead byte. Entries for
    // places inside a character stay empty.
    std::vector<size_t> starts;
    for (size_t at = 0; at < text.size(); at += charLength(text, at))
        starts.push_back(at);
    std::vector<std::string> from(text.size() + 1);
    // Backwards, because whether an option fits depends on the keys after it, which must be
    // settled first. The entry past the last character is the empty string.
    for (auto start = starts.rbegin(); start != starts.rend(); ++start) {
        const size_t at = *start;
        bool found = false;
        for (const Option &option : optionsAt(text, at, style)) {
            const std::string &next = from[at + option.length];
            if (const auto keys = keysBefore(option, next)) {
                from[at] = *keys + next;
                found = true;
                break;
            }
        }
        // A character with no spelling that fits stands for itself, so the text is still covered
        // to its end.
        if (!found) {
            const size_t n = charLength(text, at);
            from[at] = text.substr(at, n) + from[at + n];
        }
    }
    return from;
}

// The guide's keys for the text when they must begin with the keys given.
std::optional<std::string> spellingStartingWith(const std::string &text, const std::string &begin, Style style)
{
    if (text.empty())
        return std::nullopt;
    const std::vector<std::string> from = spellingsFrom(text, style);
    // Only the first syllable may change its spelling; what follows keeps its preferred keys. For
    // しゃ begun with sy, spellings that start otherwise are passed over until sya fits.
    for (const Option &option : optionsAt(text, 0, style)) {
        const std::string &next = from[option.length];
        const auto keys = keysBefore(option, next);
        if (keys && (*keys + next).compare(0, begin.size(), begin) == 0)
            return *keys + next;
    }
    return std::nullopt;
}

// Walks from the front, since a byte near the end does not tell whether it is a lead or a trail.
// Gives 0 for an empty text.
size_t lastCharacterAt(const std::string &text)
{
    size_t last = 0;
    for (size_t at = 0; at < text.size(); at += charLength(text, at))
        last = at;
    return last;
}

} // namespace

const std::vector<Spelling> &spellings()
{
    return table().rows;
}

size_t charLength(std::string_view bytes, size_t at)
{
    // at must lie inside bytes. A lead byte at the very end counts as one byte, which keeps the
    // callers' loops inside the text.
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const bool doubleByte = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
    return doubleByte && at + 1 < bytes.size() ? 2 : 1;
}

bool isKana(std::string_view cp932)
{
    // The kana accepted here take two bytes each, so an odd length cannot be all kana.
    if (cp932.empty() || cp932.size() % 2 != 0)
        return false;
    for (size_t at = 0; at < cp932.size(); at += 2) {
        const auto lead = static_cast<unsigned char>(cp932[at]);
        const auto trail = static_cast<unsigned char>(cp932[at + 1]);
        if (!isHiragana(lead, trail) && !isKatakana(lead, trail) && !isChoon(lead, trail))
            return false;
    }
    return true;
}

std::string kanaFromUtf8(std::string_view utf8)
{
    std::string out;
    return toCp932Kana(utf8, out) && isKana(out) ? out : std::string();
}

std::string spell(const std::string &target, Style style)
{
    // A single character that is not kana makes the whole text its own spelling.
    if (!isKana(target))
        return target;
    if (style == Style::kana)
        return kanaKeys::spell(hiraganaForm(target));
    return spellingsFrom(hiraganaForm(target), style)[0];
}

// Runs the keys through a fresh Converter one by one, then finish turns a closing lone n into ん.
// The target only chooses the script of each kana.
std::string typed(const std::string &keys, const std::string &target)
{
    Converter converter;
    converter.reset("", target);
    for (const char c : keys)
        converter.type(std::string_view(&c, 1));
    converter.finish();
    return converter.text();
}

void Converter::reset(const std::string &text, const std::string &target)
{
    units_.clear();
    pending_.clear();
    held_.clear();
    target_ = target;
    bool hiragana = false;
    bool katakana = false;
    for (size_t at = 0; at + 1 < target.size(); at += charLength(target, at)) {
        hiragana |= isHiragana(static_cast<unsigned char>(target[at]), static_cast<unsigned char>(target[at + 1]));
        katakana |= isKatakana(static_cast<unsigned char>(target[at]), static_cast<unsigned char>(target[at + 1]));
    }
    // The fallback script for put. ラーメン sets it; a target with even one hiragana does not.
    katakanaTarget_ = katakana && !hiragana;
    // Goes in as finished characters, not through key, so letters in it are not made into kana.
    literal(text);
}

void Converter::type(std::string_view character)
{
    if (style_ != Style::kana && character.size() == 1 && character[0] >= 0x20 && character[0] <= 0x7E) {
        // Remembers the state before the first held key, to which backspace returns before it
        // replays. pending_ may already hold a letter here, left by a doubled key or by a row's
        // own pending.
        if (held_.empty()) {
            heldFromUnit_ = units_.size();
            heldFromPending_ = pending_;
        }
        held_ += character[0];
        fitted_ = false;
        key(character[0]);
        // Once a syllable is complete its keys are no longer taken back one by one; backspace then
        // works on the finished characters.
        if (fitted_)
            held_.clear();
        return;
    }
    // settle may leave later keys pending, so it runs until none is left: the new character must
    // stand behind them all.
    while (!pending_.empty())
        settle();
    literal(character);
    held_.clear();
}

void Converter::typeKana(const std::string &kana)
{
    // A sound mark joins the kana just before it: か and ゛ become が, with both strokes kept as its
    // keys. A mark that makes nothing with it stands as a character of its own.
    if (kanaKeys::isSoundMark(kana) && !units_.empty() && units_.back().text.size() == 2) {
        const Unit &last = units_.back();
        const std::string made = kanaKeys::joined(hiraganaForm(last.text), kana);
        if (!made.empty()) {
            // Copied before pop_back ends the life of last. The pop comes before put, which finds
            // the place in the target by counting the characters already there.
            const std::string keys = last.keys + kana;
            units_.pop_back();
            put(made, keys);
            return;
        }
    }
    put(kana, kana);
}

void Converter::key(char c)
{
    // Capitals are typed as small letters, and stay small when they end up as plain letters.
    if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c - 'A' + 'a');
    const Table &t = table();
    const std::string keys = pending_ + c;
    // The longest match wins: keys that may grow into a longer spelling wait.
    if (t.prefixes.count(keys)) {
        pending_ = keys;
        // A whole spelling that may still grow, as a lone n, stays pending until a later key or
        // finish decides.
        if (const Spelling *row = t.row(keys); row && !t.waiting.count(keys)) {
            commit(*row);
            fitted_ = true;
        }
        return;
    }
    // Tested after the prefixes, so a spelling in the table with a doubled letter goes first.
    // pending_ keeps its one letter as the start of the next syllable: t, t, u gives っ with the
    // key t, then tu.
    if (pending_.size() == 1 && pending_[0] == c && doubles(c)) {
        put(sokuon, pending_);
        fitted_ = true;
        return;
    }
    if (pending_.empty()) {
        literal(std::string_view(&c, 1));
        return;
    }
    // settle takes keys off the front of pending_, and the new key is then tried against what
    // remains.
    settle();
    key(c);
}

void Converter::commit(const Spelling &row)
{
    // pending_ holds the row's keys in full here. Those that also begin the next syllable go back
    // into pending_ and are left out of this unit's keys, or guide would count them twice.
    const std::string keys = pending_.substr(0, pending_.size() - row.pending.size());
    pending_ = row.pending;
    put(row.kana, keys);
}

// Pending keys that the next key cannot continue: a lone n is ん, any other
// first key stays as a letter and the keys after it are typed again.
void Converter::settle()
{
    if (const Spelling *row = table().row(pending_)) {
        commit(*row);
        return;
    }
    // Copied before pending_ is cleared, because key builds it up anew from these letters.
    const std::string again = pending_.substr(1);
    const char first = pending_[0];
    pending_.clear();
    literal(std::string_view(&first, 1));
    for (const char c : again)
        key(c);
}

// Each kana in the script of the target's character at its place; past the
// target, or over its ー, in the target's own script.
void Converter::put(const std::string &kana, const std::string &keys)
{
    std::vector<bool> katakanaAt;
    for (size_t at = 0; at + 1 < target_.size(); at += charLength(target_, at)) {
        const auto lead = static_cast<unsigned char>(target_[at]);
        const auto trail = static_cast<unsigned char>(target_[at + 1]);
        katakanaAt.push_back(isKatakana(lead, trail) || (!isHiragana(lead, trail) && katakanaTarget_));
    }
    // Counted in characters, not bytes or units, so a unit of two kana such as しゃ moves the place
    // on by two.
    size_t index = committedCharacters();
    std::string text;
    for (size_t at = 0; at < kana.size(); at += 2, ++index) {
        const auto lead = static_cast<unsigned char>(kana[at]);
        const auto trail = static_cast<unsigned char>(kana[at + 1]);
        const bool katakana = index < katakanaAt.size() ? katakanaAt[index] : katakanaTarget_;
        // Kana that are not hiragana, ー among them, go in as they are.
        if (katakana && isHiragana(lead, trail))
            text += toKatakana(trail);
        else
            text.append(kana, at, 2);
    }
    units_.push_back({text, keys});
}

void Converter::literal(std::string_view characters)
{
    for (size_t at = 0; at < characters.size();) {
        const size_t n = charLength(characters, at);
        const std::string one(characters.substr(at, n));
        // One unit for each character, so that backspace can remove them singly; kana get the keys
        // that would type them.
        units_.push_back({one, isKana(one) ? spell(one, style_) : one});
        at += n;
    }
}

size_t Converter::committedCharacters() const
{
    size_t n = 0;
    for (const Unit &unit : units_)
        for (size_t at = 0; at < unit.text.size(); at += charLength(unit.text, at))
            ++n;
    return n;
}

// Keys held are taken back as an input method takes back its letters not yet
// made kana: a key cut from the keys before it is not left a letter.
void Converter::backspace()
{
    if (!held_.empty()) {
        held_.pop_back();
        // After s, y, t the s and y are letters and t is pending. Backspace drops the t, goes back
        // to the state before s and replays s, y, so that an a can still make しゃ.
        units_.erase(units_.begin() + static_cast<std::ptrdiff_t>(heldFromUnit_), units_.end());
        pending_ = heldFromPending_;
        for (const char c : held_)
            key(c);
        return;
    }
    // Nothing is held but a letter is pending when a finished syllable left it, as the second t of
    // tt.
    if (!pending_.empty()) {
        pending_.pop_back();
        return;
    }
    if (units_.empty())
        return;
    Unit &unit = units_.back();
    // Four bytes of keys ending in a mark are a kana and its mark: が typed as か and ゛ goes back to
    // か.
    if (style_ == Style::kana && unit.text.size() == 2 && unit.keys.size() == 4
        && kanaKeys::isSoundMark(std::string_view(unit.keys).substr(2))) {
        const std::string base = unit.keys.substr(0, 2);
        units_.pop_back();
        put(base, base);
        return;
    }
    // しゃ loses only its ゃ. Its keys cannot be cut to match, so the し left over is spelled afresh.
    unit.text.erase(lastCharacterAt(unit.text));
    if (unit.text.empty())
        units_.pop_back();
    else
        unit.keys = spell(unit.text, style_);
}

void Converter::finish()
{
    // Other pending letters stay letters, which text appends. With held_ emptied, the next
    // backspace removes the ん itself instead of replaying its n.
    if (pending_ == "n")
        commit(*table().row("n"));
    held_.clear();
}

std::string Converter::text() const
{
    std::string out;
    for (const Unit &unit : units_)
        out += unit.text;
    return out + pending_;
}

// On the kana layout, the sound mark that makes the last kana typed the
// target's kana at that place; empty when there is none.
std::string Converter::markAwaited(const Unit &unit, size_t at) const
{
    // The address test lets only the last unit wait for a mark, so unit must be an element of
    // units_, not a copy.
    if (style_ != Style::kana || &unit != &units_.back() || unit.text.size() != 2 || at >= target_.size())
        return {};
    const std::string wanted = hiraganaForm(target_.substr(at, charLength(target_, at)));
    // は can become ば or ぱ, so both marks are tried and the target decides, with script left out of
    // the comparison.
    for (const char *mark : {"\x81\x4A", "\x81\x4B"}) {
        const std::string made = kanaKeys::joined(hiraganaForm(unit.text), mark);
        if (!made.empty() && hiraganaForm(made) == wanted)
            return mark;
    }
    return {};
}

bool Converter::onTrack() const
{
    size_t at = 0;
    for (const Unit &unit : units_) {
        // Each match keeps at within target_, as compare and substr need. At the first mismatch,
        // only a last kana awaiting its mark is still on track.
        if (target_.compare(at, unit.text.size(), unit.text) != 0)
            return !markAwaited(unit, at).empty();
        at += unit.text.size();
    }
    // When the target is already complete, pending letters have nothing to begin and count as off
    // track.
    return pending_.empty() || spellingStartingWith(hiraganaForm(target_.substr(at)), pending_, style_).has_value();
}

Guide Converter::guide() const
{
    Guide guide;
    size_t at = 0;
    bool onTrack = true;
    for (const Unit &unit : units_) {
        if (target_.compare(at, unit.text.size(), unit.text) != 0) {
            if (const std::string mark = markAwaited(unit, at); !mark.empty()) {
                // The bare kana counts as typed although it differs from the target: for が after
                // か, typed gains か and rest begins with ゛.
                guide.typed += unit.keys;
                guide.rest = mark + kanaKeys::spell(hiraganaForm(target_.substr(at + charLength(target_, at))));
                return guide;
            }
            // typed then holds only the units that matched, and rest spells the target again from
            // the first mismatch, leaving the pending letters out.
            onTrack = false;
            break;
        }
        at += unit.text.size();
        guide.typed += unit.keys;
    }
    const std::string rest = hiraganaForm(target_.substr(at));
    if (style_ == Style::kana) {
        guide.rest = kanaKeys::spell(rest);
        return guide;
    }
    if (onTrack && !pending_.empty()) {
        // Follows the spelling the player has begun: しゃ after sy gives sy as typed and a as the
        // rest, even where the preferred spelling begins otherwise.
        if (const auto keys = spellingStartingWith(rest, pending_, style_)) {
            guide.typed += pending_;
            guide.rest = keys->substr(pending_.size());
            return guide;
        }
    }
    // There is an entry 0 even when nothing is left, so a finished target gives an empty rest.
    guide.rest = spellingsFrom(rest, style_)[0];
    return guide;
}

} // namespace romaji
