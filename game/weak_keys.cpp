#include "game/weak_keys.h"

#include "game/csv.h"
#include "game/kana_keys.h"
#include "game/romaji.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace {

// The name a character has as a key.
std::string keyName(std::string_view character)
{
    return character == " " ? std::string(blankKey) : std::string(character);
}

// The characters of a UTF-8 text; a byte that starts no character stands alone.
std::vector<std::string> characters(std::string_view text)
{
    std::vector<std::string> out;
    while (!text.empty()) {
        const size_t n = std::max<size_t>(1, csv::sequenceLength(text));
        out.emplace_back(text.substr(0, n));
        text.remove_prefix(n);
    }
    return out;
}

// What a recorded key types into the box.
std::string typedBy(const std::string &key)
{
    return key == blankKey ? std::string(" ") : key;
}

// The box as the keys leave it, for a word in letters.
class LetterBox {
public:
    explicit LetterBox(const std::string &target) : target_(target) {}
    bool onTrack() const { return target_.compare(0, text_.size(), text_) == 0; }
    std::string expected() const
    {
        if (!onTrack() || text_.size() >= target_.size())
            return {};
        const std::string_view rest = std::string_view(target_).substr(text_.size());
        return keyName(rest.substr(0, std::max<size_t>(1, csv::sequenceLength(rest))));
    }
    // The character a key is typed for: the one it types.
    std::string within() const { return typedBy(expected()); }
    void press(const std::string &key)
    {
        if (key != backspaceKey)
            text_ += typedBy(key);
        else if (!text_.empty())
            text_.erase(lastCharacterAt());
    }

private:
    size_t lastCharacterAt() const
    {
        size_t at = text_.size() - 1;
        while (at > 0 && (static_cast<unsigned char>(text_[at]) & 0xC0) == 0x80)
            --at;
        return at;
    }
    const std::string &target_;
    std::string text_;
};

// The box as the keys leave it, for a word in kana: the game's converter,
// typed in romaji, or on the kana layout where the keys were its kana.
class KanaBox {
public:
    KanaBox(const std::string &kana, const std::string &target, bool onKanaKeys)
        : characters_(characters(target)), kanaKeys_(onKanaKeys)
    {
        converter_.setStyle(onKanaKeys ? romaji::Style::kana : romaji::Style::hepburn);
        converter_.reset("", kana);
    }
    bool onTrack() const { return converter_.onTrack(); }
    std::string expected() const
    {
        if (!onTrack())
            return {};
        const std::string rest = converter_.guide().rest;
        if (rest.empty())
            return {};
        return kanaKeys_ ? kanaKeys::toUtf8(rest.substr(0, romaji::charLength(rest, 0))) : keyName(rest.substr(0, 1));
    }
    std::string within() const
    {
        size_t at = converter_.characters();
        // A sound mark still to come is typed for the kana already there.
        if (kanaKeys_ && at > 0 && kanaKeys::isSoundMark(converter_.guide().rest.substr(0, 2)))
            --at;
        return onTrack() && at < characters_.size() ? characters_[at] : std::string();
    }
    void press(const std::string &key)
    {
        if (key == backspaceKey) {
            converter_.backspace();
            return;
        }
        const std::string typed = typedBy(key);
        if (kanaKeys_) {
            const std::string kana = kanaKeys::fromUtf8(typed);
            if (!kana.empty()) {
                converter_.typeKana(kana);
                return;
            }
        }
        if (typed.size() == 1) {
            converter_.type(typed);
            return;
        }
        // A character typed as it is: kana in the game's code page, anything
        // else as a character that is no kana.
        const std::string kana = romaji::kanaFromUtf8(typed);
        converter_.type(kana.empty() ? std::string("\x81\xA6") : kana);
    }

private:
    romaji::Converter converter_;
    std::vector<std::string> characters_; // the target's, UTF-8
    bool kanaKeys_;
};

// Keys recorded on the kana layout are its kana and signs, where romaji's are letters.
bool typedOnKanaKeys(const std::vector<KeyPress> &keys)
{
    return std::any_of(keys.begin(), keys.end(),
                       [](const KeyPress &k) { return !kanaKeys::fromUtf8(typedBy(k.key)).empty(); });
}

template <typename Box>
std::vector<JudgedKey> judge(Box box, const std::vector<KeyPress> &keys)
{
    std::vector<JudgedKey> out;
    out.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        JudgedKey judged;
        judged.pressed = keys[i].key;
        const bool wasRight = box.onTrack();
        judged.expected = box.expected();
        judged.within = box.within();
        box.press(keys[i].key);
        if (keys[i].key == backspaceKey || judged.expected.empty()) {
            judged.expected.clear();
            judged.within.clear();
        }
        else if (wasRight && !box.onTrack())
            judged.mistyped = !judged.expected.empty();
        else if (wasRight && i > 0)
            judged.sinceLast = std::max(0, keys[i].ms - keys[i - 1].ms);
        if (judged.mistyped || !wasRight)
            judged.sinceLast.reset();
        out.push_back(std::move(judged));
    }
    return out;
}

} // namespace

std::vector<JudgedKey> judgeKeys(const std::string &target, const std::vector<KeyPress> &keys)
{
    const std::string kana = romaji::kanaFromUtf8(target);
    return kana.empty() ? judge(LetterBox(target), keys) : judge(KanaBox(kana, target, typedOnKanaKeys(keys)), keys);
}

std::string keyOf(const std::string &recorded)
{
    if (recorded.size() == 1 && recorded[0] >= 'A' && recorded[0] <= 'Z')
        return std::string(1, static_cast<char>(recorded[0] - 'A' + 'a'));
    return recorded;
}

std::optional<double> KeyStat::meanMs() const
{
    if (timed == 0)
        return std::nullopt;
    return static_cast<double>(totalMs) / timed;
}

std::string KeyStat::mostlyInstead() const
{
    std::string most;
    int32_t times = 0;
    for (const auto &[key, n] : instead)
        if (n > times) {
            most = key;
            times = n;
        }
    return most;
}

namespace {

// Right presses and mistypes gathered under a name: the key, or the kana.
template <typename NameOf>
std::vector<KeyStat> stats(const std::vector<Answer> &answers, bool kanaOnly, NameOf nameOf)
{
    std::map<std::string, KeyStat> byName;
    for (const Answer &answer : answers) {
        if (kanaOnly && romaji::kanaFromUtf8(answer.target).empty())
            continue;
        for (const JudgedKey &judged : judgeKeys(answer.target, answer.keys)) {
            if (judged.expected.empty())
                continue;
            KeyStat &stat = byName[nameOf(judged)];
            ++stat.presses;
            if (judged.mistyped) {
                ++stat.mistyped;
                ++stat.instead[judged.pressed];
            } else if (judged.sinceLast) {
                stat.totalMs += *judged.sinceLast;
                ++stat.timed;
            }
        }
    }
    std::vector<KeyStat> out;
    for (auto &[name, stat] : byName) {
        stat.key = name;
        out.push_back(std::move(stat));
    }
    std::stable_sort(out.begin(), out.end(), [](const KeyStat &a, const KeyStat &b) {
        if (a.rate() != b.rate())
            return a.rate() > b.rate();
        if (a.mistyped != b.mistyped)
            return a.mistyped > b.mistyped;
        return a.meanMs().value_or(0) > b.meanMs().value_or(0);
    });
    return out;
}

} // namespace

std::vector<KeyStat> keyStats(const std::vector<Answer> &answers)
{
    // A mistype is charged to the key a right spelling wanted; a right
    // press to the key pressed, whichever spelling it took.
    return stats(answers, false, [](const JudgedKey &judged) {
        return keyOf(judged.mistyped ? judged.expected : judged.pressed);
    });
}

std::vector<KeyStat> kanaStats(const std::vector<Answer> &answers)
{
    return stats(answers, true, [](const JudgedKey &judged) { return judged.within; });
}

std::vector<MissedWord> missedWords(const std::vector<Answer> &answers)
{
    std::vector<MissedWord> words;
    std::map<std::pair<std::string, std::string>, size_t> at;
    for (const Answer &answer : answers) {
        if (answer.outcome == AnswerOutcome::cut)
            continue;
        const auto [found, isNew] = at.emplace(std::make_pair(answer.word, answer.target), words.size());
        if (isNew)
            words.push_back({answer.word, answer.target, 0, 0, {}});
        MissedWord &word = words[found->second];
        ++word.offered;
        if (answer.outcome == AnswerOutcome::right)
            continue;
        ++word.missed;
        if (answer.outcome == AnswerOutcome::wrong)
            word.lastWrong = answer.typed;
    }
    words.erase(std::remove_if(words.begin(), words.end(), [](const MissedWord &w) { return w.missed == 0; }),
                words.end());
    std::stable_sort(words.begin(), words.end(), [](const MissedWord &a, const MissedWord &b) {
        if (a.missed != b.missed)
            return a.missed > b.missed;
        return static_cast<int64_t>(a.missed) * b.offered > static_cast<int64_t>(b.missed) * a.offered;
    });
    return words;
}

std::vector<Answer> lastGames(const std::vector<Answer> &answers, size_t n)
{
    std::vector<std::string> games;
    std::set<std::string> seen;
    for (const Answer &answer : answers)
        if (seen.insert(answer.game).second)
            games.push_back(answer.game);
    if (n == 0 || n >= games.size())
        return answers;
    const std::set<std::string> kept(games.end() - static_cast<std::ptrdiff_t>(n), games.end());
    std::vector<Answer> out;
    for (const Answer &answer : answers)
        if (kept.count(answer.game))
            out.push_back(answer);
    return out;
}

std::vector<std::string> guideKeys(const std::string &target)
{
    const std::string kana = romaji::kanaFromUtf8(target);
    if (kana.empty()) {
        std::vector<std::string> keys;
        for (const std::string &c : characters(target))
            keys.push_back(keyName(c));
        return keys;
    }
    std::vector<std::string> keys;
    for (const char c : romaji::spell(kana))
        keys.push_back(keyName(std::string(1, c)));
    return keys;
}

size_t cp932Length(const std::string &utf8)
{
    size_t n = 0;
    for (const std::string &c : characters(utf8)) {
        const bool halfWidthKana = c.size() == 3 && (c.compare("\xEF\xBD\xA1") >= 0 && c.compare("\xEF\xBE\x9F") <= 0);
        n += c.size() == 1 || halfWidthKana ? 1 : 2;
    }
    return n;
}

namespace {

// How weak each key is: its mistype rate drawn toward the player's overall
// rate while it has few presses, and a little more for a key slower than
// the player's mean.
class Weakness {
public:
    explicit Weakness(const std::vector<KeyStat> &keys)
    {
        int64_t presses = 0, mistyped = 0, ms = 0, timed = 0;
        for (const KeyStat &k : keys) {
            presses += k.presses;
            mistyped += k.mistyped;
            ms += k.totalMs;
            timed += k.timed;
        }
        overall_ = presses == 0 ? 0.0 : static_cast<double>(mistyped) / static_cast<double>(presses);
        const double meanMs = timed == 0 ? 0.0 : static_cast<double>(ms) / static_cast<double>(timed);
        for (const KeyStat &k : keys) {
            double w = (k.mistyped + prior * overall_) / (k.presses + prior);
            if (const auto mean = k.meanMs(); mean && k.timed >= 3 && meanMs > 0)
                w += slowWeight * std::max(0.0, *mean / meanMs - 1.0);
            of_[k.key] = w;
        }
    }
    double of(const std::string &key) const
    {
        const auto found = of_.find(keyOf(key));
        return found == of_.end() ? overall_ : found->second;
    }

private:
    static constexpr double prior = 5.0;
    static constexpr double slowWeight = 0.1;
    double overall_ = 0.0;
    std::unordered_map<std::string, double> of_;
};

// A word's weight: its weakest key counts half, the mean of its keys half.
double wordWeight(const ListWord &word, const Weakness &weakness)
{
    const std::vector<std::string> keys = guideKeys(word.target);
    const std::set<std::string> distinct(keys.begin(), keys.end());
    if (distinct.empty())
        return 0.0;
    double most = 0.0, sum = 0.0;
    for (const std::string &key : distinct) {
        const double w = weakness.of(key);
        most = std::max(most, w);
        sum += w;
    }
    return 0.5 * most + 0.5 * sum / static_cast<double>(distinct.size());
}

} // namespace

std::vector<ListWord> practiceList(const std::vector<MissedWord> &missed, const std::vector<KeyStat> &keys,
                                   const std::vector<ListWord> &pool, const std::vector<int> &limits,
                                   size_t minWords, size_t maxWords)
{
    const size_t longest = limits.empty() ? 0 : static_cast<size_t>(limits.back());
    const auto fits = [&](const std::string &target) {
        const size_t n = cp932Length(target);
        return n > 0 && n <= longest;
    };
    std::vector<ListWord> chosen;
    std::set<std::pair<std::string, std::string>> taken;
    const auto take = [&](const std::string &word, const std::string &target) {
        if (chosen.size() < maxWords && fits(target) && taken.insert({word, target}).second)
            chosen.push_back({word, target});
    };
    // Room is kept for the words of the first levels' lengths.
    constexpr size_t perBand = 3;
    constexpr size_t bands = 5;
    const size_t missedRoom = maxWords > bands * perBand ? maxWords - bands * perBand : maxWords;
    for (const MissedWord &m : missed)
        if (chosen.size() < missedRoom)
            take(m.word, m.target);
    const size_t missedTaken = chosen.size();

    const Weakness weakness(keys);
    std::vector<std::pair<double, size_t>> ranked;
    for (size_t i = 0; i < pool.size(); ++i)
        if (fits(pool[i].target))
            ranked.emplace_back(-wordWeight(pool[i], weakness), i);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });

    // Words of each length the first five levels add, three of each where
    // the pool has them, so that every one of those levels has words.
    for (size_t level = 0; level < std::min(bands, limits.size()); ++level) {
        const size_t low = level == 0 ? 1 : static_cast<size_t>(limits[level - 1]) + 1;
        const size_t high = static_cast<size_t>(limits[level]);
        const auto inBand = [&](const std::string &target) {
            const size_t n = cp932Length(target);
            return n >= low && n <= high;
        };
        size_t have = static_cast<size_t>(
            std::count_if(chosen.begin(), chosen.end(), [&](const ListWord &w) { return inBand(w.target); }));
        for (const auto &[weight, i] : ranked) {
            if (have >= perBand)
                break;
            const size_t before = chosen.size();
            if (inBand(pool[i].target))
                take(pool[i].word, pool[i].target);
            have += chosen.size() - before;
        }
    }
    const size_t wanted = std::min(maxWords, std::max({minWords, size_t{50}, missedTaken + 10}));
    for (const auto &[weight, i] : ranked) {
        if (chosen.size() >= wanted)
            break;
        take(pool[i].word, pool[i].target);
    }
    // Too few words to fill a list: the ones there come again, the missed first.
    for (size_t i = 0; !chosen.empty() && chosen.size() < minWords; ++i) {
        const ListWord again = chosen[i];
        chosen.push_back(again);
    }
    return chosen;
}
