#pragma once

#include "game/game_state.h"

#include <cstdint>
#include <string>

// The records file dat/my.dat, the word list dat/name.dat and the summary
// file beside the executable. folder is the executable's folder.

// Joins a path piece written with backslashes ("\dat\my.dat") to a folder.
std::string joinPath(const std::string &folder, const std::string &piece);

// Reads clear_lv and hi_score from the records file below folder, then the
// word list below wordsFolder. Each value is stored as soon as it is read, so
// a failure (IoError) leaves what was read before it.
void loadRecordsAndWords(const std::string &folder, const std::string &wordsFolder, int32_t &clear_lv,
                         int32_t &hi_score, std::string (&list)[wordCount]);

// The first of those steps alone, for a word list read elsewhere.
void loadRecords(const std::string &folder, int32_t &clear_lv, int32_t &hi_score);

// The same two steps on the files' bytes. readRecords stores each value as it
// is read and returns the I/O result that stops the load (0 or 106); the
// second value is not read after a failed first.
int readRecords(const std::string &bytes, int32_t &clear_lv, int32_t &hi_score);
void readWordList(const std::string &bytes, std::string (&list)[wordCount]);

// Writes the records file, then the summary file. Throws IoError. A failure
// leaves the file that was being written as it was before.
void saveRecords(const std::string &folder, int32_t clear_lv, int32_t hi_score);

// The exact bytes of the two files.
std::string recordsFileBytes(int32_t clear_lv, int32_t hi_score);
std::string summaryFileBytes(int32_t clear_lv, int32_t hi_score);

// The summary file's name on disk (UTF-8).
extern const char *const summaryFileName;

// Writes all of bytes to fd, again after an interruption. Returns 0 or the
// errno of the failed write.
int writeAll(int fd, const std::string &bytes);
