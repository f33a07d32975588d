/*
 * Turns answers, key statistics and missed words into plain text for a terminal. Both tables build
 * rows of strings with a heading row first and pass them to aligned, which pads by the columns a
 * text takes on screen as counted by columnsOf. answersOfList is separate from this and narrows
 * the answers to one word list beforehand.
 */
#include "progress/weak_report.h"

#include <cmath>
#include <cstdio>
#include <set>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Text columns line up on the left, numbers on the right; the last column
// is not padded.
std::string aligned(const Rows &rows, const std::vector<bool> &left)
{
    // There has to be a flag in left for every cell of the longest row, as both vectors are
    // indexed by column.
    std::vector<size_t> width(left.size(), 0);
    for (const auto &row : rows)
        for (size_t c = 0; c < row.size(); ++c)
            width[c] = std::max(width[c], columnsOf(row[c]));
    std::string out;
    for (const auto &row : rows) {
        std::string line;
        for (size_t c = 0; c < row.size(); ++c) {
            // Counted in screen columns, not bytes: "か" is three bytes but takes two columns. It
            // can't go below zero, since the width is the largest in the column.
            const size_t pad = width[c] - columnsOf(row[c]);
            const bool last = c + 1 == row.size();
            if (c > 0)
                line += "  ";
            if (!left[c])
                line.append(pad, ' ');
            line += row[c];
            if (left[c] && !last)
                line.append(pad, ' ');
        }
        out += line + '\n';
    }
    return out;
}

std::string fixed(double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string joined(const std::vector<std::string> &keys)
{
    std::string out;
    for (const std::string &k : keys)
        out += k == blankKey ? std::string(" ") : k;
    return out;
}

} // namespace

size_t columnsOf(const std::string &utf8)
{
    size_t n = 0;
    for (size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        // The lead byte tells the length of the character, which presumes valid UTF-8. For "aか"
        // the loop steps 1 and 3 bytes and counts 1 + 2 = 3 columns.
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        // Comparing bytes works as a range check because UTF-8 sorts in the order of the code
        // points.
        const bool halfWidthKana = length == 3 && utf8.compare(at, 3, "\xEF\xBD\xA1") >= 0
            && utf8.compare(at, 3, "\xEF\xBE\x9F") <= 0;
        n += length == 1 || halfWidthKana ? 1 : 2;
        at += length;
    }
    return n;
}

std::vector<Answer> answersOfList(const std::vector<Answer> &answers, const std::vector<PlayedGame> &games,
                                  const std::string &words)
{
    if (words.empty())
        return answers;
    std::set<std::string> ended;
    // The end stamps of the list's games are the key of the join. An answer whose game is not in
    // the history is dropped here, though the empty name above lets it through.
    for (const PlayedGame &g : games)
        if (g.words == words)
            ended.insert(g.ended);
    std::vector<Answer> out;
    for (const Answer &a : answers)
        if (ended.count(a.game))
            out.push_back(a);
    return out;
}

std::string keysTable(const std::vector<KeyStat> &keys, const std::string &heading)
{
    Rows rows = {{heading, "presses", "mistyped", "rate", "mean_ms", "instead"}};
    for (const KeyStat &k : keys) {
        const auto mean = k.meanMs();
        // The blank key is spelled out, as a space would look like an empty cell. A rate of 0.15
        // prints as "15%", and a dash stands for a missing time or substitute.
        rows.push_back({k.key == blankKey ? "SP" : k.key, std::to_string(k.presses), std::to_string(k.mistyped),
                        fixed(100.0 * k.rate(), 0) + "%", mean ? fixed(*mean, 0) : "-",
                        k.mostlyInstead().empty() ? "-" : k.mostlyInstead()});
    }
    return aligned(rows, {true, false, false, false, false, true});
}

std::string missedTable(const std::vector<MissedWord> &missed)
{
    Rows rows = {{"word", "reading", "offered", "missed", "last_wrong", "keys"}};
    for (const MissedWord &m : missed)
        rows.push_back({m.word, m.target == m.word ? "-" : m.target, std::to_string(m.offered),
                        std::to_string(m.missed), m.lastWrong.empty() ? "-" : m.lastWrong, joined(guideKeys(m.target))});
    // The flags follow the headings in order; only the two counts line up on the right.
    return aligned(rows, {true, true, false, false, true, true});
}
