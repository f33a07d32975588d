#include "game/text_reader.h"

#include "game/game_error.h"

#include <cstdint>
#include <utility>

namespace {

constexpr size_t maxNumberText = 32;

// Blanks, tabs, control bytes and line ends; bytes above 127 are text.
bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexDigit(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

struct Parsed {
    int32_t value;
    int result;
};

// "$" and hexadecimal digits, read as a 32-bit pattern. A text that is no
// such number stores 0.
Parsed parseHex(const std::string &text)
{
    if (text.size() < 2)
        return {0, invalidNumber};
    uint64_t value = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        const int digit = hexDigit(text[i]);
        if (digit < 0)
            return {0, invalidNumber};
        value = value * 16 + static_cast<uint64_t>(digit);
        if (value > UINT32_MAX)
            return {0, invalidNumber};
    }
    return {static_cast<int32_t>(static_cast<uint32_t>(value)), 0};
}

// An optional sign and decimal digits. A byte out of place keeps the value
// of the digits before it, without the sign; digits beyond the 32-bit range
// store 0, as there is no sensible value to keep.
Parsed parseDecimal(const std::string &text)
{
    const uint64_t beyondRange = uint64_t{1} << 31;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        i = 1;
    }
    const size_t firstDigit = i;
    uint64_t magnitude = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        magnitude = magnitude * 10 + static_cast<uint64_t>(text[i] - '0');
        if (magnitude > beyondRange)
            return {0, invalidNumber};
    }
    if (i < text.size()) {
        if (magnitude == beyondRange)
            return {0, invalidNumber};
        return {static_cast<int32_t>(magnitude), invalidNumber};
    }
    if (i == firstDigit)
        return {0, invalidNumber};
    if (negative)
        return {static_cast<int32_t>(-static_cast<int64_t>(magnitude)), 0};
    if (magnitude == beyondRange)
        return {0, invalidNumber};
    return {static_cast<int32_t>(magnitude), 0};
}

} // namespace

TextReader::TextReader(std::string bytes)
    : bytes_(std::move(bytes))
{
    // Nothing after the first Ctrl-Z is ever read.
    const size_t end = bytes_.find('\x1A');
    if (end != std::string::npos)
        bytes_.resize(end);
}

int32_t TextReader::readNumber(int &result)
{
    while (pos_ < bytes_.size() && isBlank(bytes_[pos_]))
        ++pos_;
    const size_t start = pos_;
    while (pos_ < bytes_.size() && !isBlank(bytes_[pos_]) && pos_ - start < maxNumberText)
        ++pos_;

    result = 0;
    if (pos_ == start)
        return 0; // the end of the input reads as 0
    const std::string text = bytes_.substr(start, pos_ - start);
    const Parsed parsed = text[0] == '$' ? parseHex(text) : parseDecimal(text);
    result = parsed.result;
    return parsed.value;
}

void TextReader::skipLine()
{
    const size_t cr = bytes_.find('\r', pos_);
    if (cr == std::string::npos) {
        pos_ = bytes_.size();
        return;
    }
    pos_ = cr + 1;
    if (pos_ < bytes_.size() && bytes_[pos_] == '\n')
        ++pos_;
}

std::string TextReader::readLine()
{
    const size_t cr = bytes_.find('\r', pos_);
    const size_t end = cr == std::string::npos ? bytes_.size() : cr;
    std::string line = bytes_.substr(pos_, end - pos_);
    pos_ = end;
    return line;
}
