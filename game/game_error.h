#pragma once

#include <stdexcept>
#include <string>

// An error that ends the running handler. what() is the message as
// code-page-932 bytes, shown by the default error report.
class GameError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An I/O error carrying its result code (2, 3, 4, 5, 100, 101, 103, 106, ...).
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
