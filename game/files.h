#pragma once

#include <csignal>
#include <cstdint>
#include <functional>
#include <string>

// Reading, replacing and appending the game's files: what the game, its
// tools and uchikomi-progress share.

// readToEnd's answer when the file holds more than it may read.
inline constexpr int readPastLimit = -1;

// Reads fd to its end onto bytes, again after an interruption, or until the
// bytes would be more than limit: 0, an errno, or readPastLimit.
int readToEnd(int fd, std::string &bytes, std::uint64_t limit = UINT64_MAX);

struct PlainFile {
    enum State { read, missing, failed, tooLarge } state = failed;
    std::string bytes;
    int error = 0;         // the errno of a failure; 0 for something that is no plain file
    std::uint64_t size = 0; // of a file too large, as far as it was seen
};

// Reads a plain file, or a file a link leads to, whole: a folder, a pipe or
// a device in its place is refused without waiting on it, and a file of more
// than maxBytes without reading it. Only a file that is not there is missing.
PlainFile readPlainFile(const std::string &path, std::uint64_t maxBytes = UINT64_MAX);

// Past the file-size limit a write raises SIGXFSZ, which would end the
// program mid-write. Ignored while one of these lives, the write fails
// with EFBIG instead and is reported like a full disk.
class FileSizeSignalIgnored {
public:
    FileSizeSignalIgnored();
    ~FileSizeSignalIgnored();
    FileSizeSignalIgnored(const FileSizeSignalIgnored &) = delete;
    FileSizeSignalIgnored &operator=(const FileSizeSignalIgnored &) = delete;

private:
    struct sigaction previous_ = {};
};

// The file a name stands for: a link's file, also one still to be made
// where its folder is there; otherwise the name itself.
std::string writtenThrough(const std::string &path);

// Checks the bytes written to the temporary file before it takes the
// file's place: an empty text, or what is wrong.
using WrittenCheck = std::function<std::string(const std::string &temporary)>;

// Replaces the file at path with the bytes: written beside it under a name
// of its own, flushed, checked, then renamed over it, so that a failure
// leaves the file as it was and no temporary file behind. A link is written
// through; a file that is there keeps its mode. Anything that is there and
// is not a plain file is refused and left alone. Past the file-size limit
// the write fails instead of the signal ending the program. Returns an
// empty text, or what went wrong.
std::string replaceFile(const std::string &path, const std::string &bytes, const WrittenCheck &check = {});
