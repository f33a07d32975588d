#pragma once

#include "game/game_state.h"

#include <cstdint>
#include <ctime>
#include <string>

// The records file dat/my.dat, the word list dat/name.dat and the summary
// file beside the executable. folder is the executable's folder.

// Joins a path piece written with backslashes ("\dat\my.dat") to a folder.
std::string joinPath(const std::string &folder, const std::string &piece);

// What the start found where the records file belongs.
enum class RecordsFile {
    read,   // read, whatever its bytes held: a save replaces it
    absent, // nothing there that holds records
    unread, // a file that could not be read: a save moves it aside first
};

// Reads clear_lv and hi_score from the records file below folder, then the
// word list below wordsFolder. Each value is stored as soon as it is read, so
// a failure (IoError) leaves what was read before it. found, when given, says
// what stood where the records file belongs, also when the load fails.
void loadRecordsAndWords(const std::string &folder, const std::string &wordsFolder, int32_t &clear_lv,
                         int32_t &hi_score, std::string (&list)[wordCount], RecordsFile *found = nullptr);

// The first of those steps alone, for a word list read elsewhere.
void loadRecords(const std::string &folder, int32_t &clear_lv, int32_t &hi_score, RecordsFile *found = nullptr);

// The same two steps on the files' bytes. readRecords stores each value as it
// is read and returns the I/O result that stops the load (0 or 106); the
// second value is not read after a failed first.
int readRecords(const std::string &bytes, int32_t &clear_lv, int32_t &hi_score);
void readWordList(const std::string &bytes, std::string (&list)[wordCount]);

// Writes the records file, then the summary file. Throws IoError. A failure
// leaves the file that was being written as it was before. Each save writes a
// temporary file of its own and renames it into place; saves of two games at
// once take turns, so the later one's records stand.
//
// A records file the start did not read (*found is not read: one it could
// not read, or one made or linked to since) is first moved aside, in its
// folder, to unreadRecordsName(), and never written over; then *found
// becomes read and the name it was given is returned. Otherwise the result
// is empty. An empty folder saves nothing: IoError fileNotOpen.
std::string saveRecords(const std::string &folder, int32_t clear_lv, int32_t hi_score,
                        RecordsFile *found = nullptr);

// my.dat.unread-YYYYMMDD-HHMMSS, the local time given.
std::string unreadRecordsName(time_t when);

// Before the records reset writes 0 and 0: a copy of the records file as it
// is, beside it, as my.dat.before-reset-YYYYMMDD-HHMMSS (a number added
// should that be taken), so that a reset can be undone. Returns the copy's
// name, or empty when there is nothing to keep (no records file, an empty
// one, or no plain file). Throws IoError when the copy cannot be made.
std::string keepRecordsBeforeReset(const std::string &folder);

// my.dat.before-reset-YYYYMMDD-HHMMSS, the local time given.
std::string beforeResetName(time_t when);

// The exact bytes of the two files.
std::string recordsFileBytes(int32_t clear_lv, int32_t hi_score);
std::string summaryFileBytes(int32_t clear_lv, int32_t hi_score);

// The summary file's name on disk (UTF-8).
extern const char *const summaryFileName;

// Writes all of bytes to fd, again after an interruption. Returns 0 or the
// errno of the failed write.
int writeAll(int fd, const std::string &bytes);
