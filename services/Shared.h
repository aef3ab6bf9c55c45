// Number helpers shared by the recipe, skin and settings readers.
#pragma once

#include <optional>
#include <string>

// The number at the start of a text, read the way the program's files have
// always been read: blanks, tabs and line feeds are skipped (also between
// the digits: "1 2" reads 12), then an optional sign, decimal digits with an
// optional "." fraction and an optional exponent ("E" or "e", optional sign,
// digits), or "&H" followed by hexadecimal digits (unsigned: "&HFFFF" is
// 65535, "&HFFFFFFFF" 4294967295). Reading stops at the first other
// character; a text without a number gives 0.
double LeadingNumber(const std::string& text);
// The same number, or nothing when the text does not start with one (so a
// reader can tell a missing or unreadable value from a written 0).
std::optional<double> ReadLeadingNumber(const std::string& text);

// The whole text is one number of that form, with nothing before or after it
// and no blanks inside: decimal (optional sign, digits with an optional "."
// fraction and at least one digit, optional exponent with digits) or "&H"
// and at least one hexadecimal digit.
bool IsNumberText(const std::string& text);

// A fractional number made whole: to the nearest integer, halves to the even
// one (8.5 gives 8, 9.5 gives 10, -2.5 gives -2). Values beyond the range of
// long long are clamped to it.
long long RoundHalfEven(double value);
