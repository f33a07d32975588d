#pragma once

#include <cstdint>
#include <string>

// Reads a text file's bytes by the game's reading rules: lines end at CR
// (an LF right after it belongs to the line end), input ends at the end of
// the bytes or at the first byte 26, and reading past the end is no error.
class TextReader {
public:
    explicit TextReader(std::string bytes);

    // Reads a number. Returns the value to store (stored even when the read
    // fails) and sets result to 0, or to 106 when the text is no number.
    int32_t readNumber(int &result);

    // Up to and including the next CR and an LF right after it.
    void skipLine();

    // Every byte up to the next CR or the end; the CR is left unread.
    std::string readLine();

private:
    std::string bytes_;
    size_t pos_ = 0;
};
