#pragma once

// The reading rules of the records file and the word list restated on their
// own, plainly and slowly, for the fuzz targets to hold the readers to.

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace model {

constexpr int invalidNumber = 106;

// Nothing after the first byte 26 exists.
inline std::string visible(const std::string &bytes)
{
    return bytes.substr(0, bytes.find('\x1A'));
}

struct Number {
    int32_t value;
    int result;
    size_t end; // the byte that ended the text, left unread
};

inline bool hexDigits(const std::string &s)
{
    return !s.empty() && s.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// Digits without a sign; out of the 32-bit range they are worth 0 (our choice).
inline int64_t digitsValue(const std::string &digits, bool negative, bool *inRange)
{
    errno = 0;
    const long long v = std::strtoll(((negative ? "-" : "") + digits).c_str(), nullptr, 10);
    *inRange = errno != ERANGE && v >= INT32_MIN && v <= INT32_MAX;
    return *inRange ? v : 0;
}

inline Number evaluate(const std::string &text, size_t end)
{
    if (text.empty())
        return {0, 0, end};
    if (text[0] == '$') {
        std::string digits = text.substr(1);
        if (!hexDigits(digits))
            return {0, invalidNumber, end};
        digits.erase(0, digits.find_first_not_of('0'));
        if (digits.size() > 8)
            return {0, invalidNumber, end};
        const unsigned long v = digits.empty() ? 0 : std::strtoul(digits.c_str(), nullptr, 16);
        return {static_cast<int32_t>(static_cast<uint32_t>(v)), 0, end};
    }
    const bool signed_ = text[0] == '+' || text[0] == '-';
    const size_t first = signed_ ? 1 : 0;
    size_t last = first;
    while (last < text.size() && text[last] >= '0' && text[last] <= '9')
        ++last;
    const std::string digits = text.substr(first, last - first);
    if (digits.empty())
        return {0, invalidNumber, end};
    bool inRange = false;
    if (last == text.size()) {
        const int64_t v = digitsValue(digits, text[0] == '-', &inRange);
        return {static_cast<int32_t>(v), inRange ? 0 : invalidNumber, end};
    }
    // A byte out of place: the digits before it, without the sign.
    return {static_cast<int32_t>(digitsValue(digits, false, &inRange)), invalidNumber, end};
}

inline Number number(const std::string &in, size_t pos)
{
    while (pos < in.size() && static_cast<unsigned char>(in[pos]) <= 32)
        ++pos;
    size_t end = pos;
    while (end < in.size() && static_cast<unsigned char>(in[end]) > 32 && end - pos < 32)
        ++end;
    return evaluate(in.substr(pos, end - pos), end);
}

inline size_t afterLine(const std::string &in, size_t pos)
{
    const size_t cr = in.find('\r', pos);
    if (cr == std::string::npos)
        return in.size();
    return cr + 1 < in.size() && in[cr + 1] == '\n' ? cr + 2 : cr + 1;
}

struct Records {
    int32_t clearLv;
    int32_t hiScore;
    bool hiScoreRead;
    int result;
};

inline Records records(const std::string &bytes)
{
    const std::string in = visible(bytes);
    const Number first = number(in, 0);
    if (first.result != 0)
        return {first.value, 0, false, first.result};
    const Number second = number(in, afterLine(in, first.end));
    return {first.value, second.value, true, second.result};
}

// Every line, split at CR with the LF right after one dropped.
inline std::vector<std::string> lines(const std::string &bytes)
{
    const std::string in = visible(bytes);
    std::vector<std::string> out(1);
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\r') {
            out.back() += in[i];
            continue;
        }
        out.emplace_back();
        if (i + 1 < in.size() && in[i + 1] == '\n')
            ++i;
    }
    return out;
}

} // namespace model
