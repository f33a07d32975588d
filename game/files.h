#pragma once

#include <string>

// Writing a whole file that the game or its tools make anew.

// Replaces the file at path with the bytes: written beside it under a name
// of its own, flushed, then renamed over it, so that a failure leaves the
// file as it was. A link is written through; a file that is there keeps its
// mode. Anything that is there and is not a plain file is refused and left
// alone. Returns an empty text, or what went wrong.
std::string replaceFile(const std::string &path, const std::string &bytes);
