#pragma once

#include <csignal>
#include <functional>
#include <string>

// Writing a whole file that the game or its tools make anew.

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
