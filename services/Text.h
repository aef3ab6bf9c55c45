// Small text helpers the program's modules share. Texts are single-byte
// system code page text.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace pnt {

// Blanks (spaces, not tabs) off both ends.
std::string TrimBlanks(const std::string& s);

// Letter case of the letters A-Z only; other bytes stay as they are.
std::string UpperAscii(std::string s);
std::string LowerAscii(std::string s);
// Letter case by the system's rules for its code page (accented letters too).
std::string UpperSystem(std::string s);
std::string LowerSystem(std::string s);

// Whether text starts with prefix, comparing the letters A-Z without regard
// to case.
bool StartsWithNoCase(const std::string& text, const std::string& prefix);

// The parts between the delimiters, empty parts kept; an empty delimiter
// leaves the text whole.
std::vector<std::string> Split(const std::string& text, const std::string& delimiter);
std::vector<std::string> Split(const std::string& text, char delimiter);

// Conversions between a code page's bytes and UTF-16.
std::wstring Widen(const std::string& text, UINT codePage = CP_ACP);
std::string Narrow(const std::wstring& text, UINT codePage = CP_ACP);

}  // namespace pnt
