#pragma once

#include <QString>
#include <string>

// The game keeps its text as code-page-932 bytes; the toolkit shows Unicode.
// Every conversion between the two goes through these.
QString toUnicode(const std::string &cp932);
std::string toCp932(const QString &text);
