// The texts that the table, its notes and the chart share: a byte string
// shown safely, and words wrapped to the table's 80 columns. Pure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace expreport {

constexpr size_t kWidth = 80;  // the table's and the notes' columns

// A byte string as printable ASCII between double quotes: \\ and \" for
// the backslash and the quote, \r \n \t, \xHH for the other bytes
// outside 32..126; cut with "..." after `limit` bytes of the input.
std::string QuotedText(const std::string& bytes, size_t limit);

// A name (of a folder or a file) for a message: as it is, or as
// QuotedText when it holds a control byte.
std::string ShownName(const std::string& name);

// `text` in single quotes for a POSIX shell, a quote in it as '\'', so
// that no character of it means anything to the shell.
std::string ShellQuoted(const std::string& text);

// Characters, not bytes: UTF-8 continuation bytes take no column.
size_t DisplayWidth(const std::string& text);

// text behind blanks to `width` columns.
std::string PadLeft(const std::string& text, size_t width);

// "1 case", "2 cases".
std::string Plural(uint64_t count, const char* one, const char* many);

// Words of `text` in lines of at most kWidth columns, the first line
// indented by `first` blanks, the others by `rest`.
std::string Wrapped(const std::string& text, size_t first, size_t rest);

}  // namespace expreport
