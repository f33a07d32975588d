#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The rules the game's CSV files share (history.csv, answers.csv): RFC 4180
// fields, UTF-8 text with no control characters, times and counts as the
// history writes them.

namespace csv {

// The length of the valid UTF-8 sequence at the start of s, 0 for none.
size_t sequenceLength(std::string_view s);

// Valid UTF-8 without C0 or C1 controls or DEL.
bool isPrintable(std::string_view text);

// The text with U+FFFD in place of each control and each byte that is no
// UTF-8.
std::string printable(std::string_view text);

// The field as written: quoted only where it needs it.
std::string field(std::string_view text);

// YYYY-MM-DDTHH:MM:SS followed by Z or an offset +HH:MM or -HH:MM.
bool isTime(std::string_view text);

// 0 to 2147483647, decimal digits only.
bool readCount(std::string_view text, int32_t &value);

// The fields of one line: views of the line, or for a quoted field of its
// text with the quotes taken away.
template <size_t N>
struct Fields {
    std::array<std::string_view, N> at;
    std::array<std::string, N> unquoted;
    size_t count = 0;
};

// RFC 4180 fields of one line; false when its quoting is broken or it has
// more than N fields.
template <size_t N>
bool split(std::string_view line, Fields<N> &fields)
{
    size_t at = 0;
    for (;;) {
        if (fields.count == N)
            return false;
        const size_t n = fields.count++;
        if (at < line.size() && line[at] == '"') {
            std::string &text = fields.unquoted[n];
            ++at;
            for (;;) {
                if (at >= line.size())
                    return false;
                if (line[at] == '"') {
                    if (at + 1 < line.size() && line[at + 1] == '"') {
                        text += '"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                text += line[at++];
            }
            if (at < line.size() && line[at] != ',')
                return false;
            fields.at[n] = text;
        } else {
            const size_t end = std::min(line.find(',', at), line.size());
            fields.at[n] = line.substr(at, end - at);
            if (fields.at[n].find('"') != std::string_view::npos)
                return false;
            at = end;
        }
        if (at >= line.size())
            return true;
        ++at; // the comma
    }
}

// Calls take(line) for each line of a file's bytes, without its line end
// (LF or CR LF), after a byte-order mark; blank lines are passed over.
// Returns the lines that could not be read: a last line without its line
// end was cut short and is not given, and take returns false for the rest.
template <typename Take>
int forEachLine(std::string_view bytes, Take take)
{
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (bytes.substr(0, byteOrderMark.size()) == byteOrderMark)
        bytes.remove_prefix(byteOrderMark.size());
    int skipped = 0;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        if (end == std::string_view::npos)
            return skipped + 1; // cut short
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty() && !take(line))
            ++skipped;
    }
    return skipped;
}

// What one append writes: the header when the file is empty, and first,
// when its last line was cut short, a quote and a line end that close that
// line off as one that is never read as a record.
std::string appendBytes(std::string_view header, bool fileEmpty, bool endsWithLineEnd, const std::string &lines);

// Appends the lines to the file at path, made with the header where it is
// missing: one write, then fsync. Only a plain file is opened. Returns 0 or
// the IoError code of the failure; the lines already there never change.
int append(const std::string &path, std::string_view header, const std::string &lines);

} // namespace csv
