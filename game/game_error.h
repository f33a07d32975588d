#pragma once

#include <stdexcept>
#include <string>

// An error that ends the running handler. what() is the message as
// code-page-932 bytes, shown by the default error report.
class GameError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The result codes of file operations the game names; any other is shown by
// its number.
enum IoCode : int {
    fileNotFound = 2,
    invalidFileName = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    readPastEnd = 100,
    diskFull = 101,
    // A file that does not open: no such folder, no plain file, no player's
    // folder.
    fileNotOpen = 103,
    invalidNumber = 106,
};

// An I/O error carrying its result code (an IoCode, or another number).
class IoError : public GameError {
public:
    explicit IoError(int code);
    int code() const { return code_; }

private:
    int code_;
};

// The message of an I/O result code, as code-page-932 bytes.
std::string ioErrorMessage(int code);

// The result code of a system error number.
int ioCodeFromErrno(int err);
