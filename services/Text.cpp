/*
 * Trims, changes case, splits, and converts between byte and wide strings. The Ascii functions
 * change only the 26 plain letters and so give the same result on every system, while the System
 * ones leave the choice of letters to Windows. StartsWithNoCase builds on UpperAscii, and both
 * Split forms share one loop.
 */
#include "services/Text.h"

namespace pnt {

// Only spaces go; tabs and line breaks stay.
std::string TrimBlanks(const std::string& s)
{
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    const size_t last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

std::string UpperAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string LowerAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string UpperSystem(std::string s)
{
    if (!s.empty()) ::CharUpperBuffA(&s[0], static_cast<DWORD>(s.size()));
    return s;
}

std::string LowerSystem(std::string s)
{
    if (!s.empty()) ::CharLowerBuffA(&s[0], static_cast<DWORD>(s.size()));
    return s;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    // Bytes other than plain ASCII letters must match exactly.
    return text.size() >= prefix.size() && UpperAscii(text.substr(0, prefix.size())) == UpperAscii(prefix);
}

std::vector<std::string> Split(const std::string& text, const std::string& delimiter)
{
    std::vector<std::string> parts;
    // An empty delimiter would be found at start each time without moving on, so the loop below
    // would never end.
    if (delimiter.empty()) {
        parts.push_back(text);
        return parts;
    }
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(delimiter, start);
        if (at == std::string::npos) {
            // The tail is added even when empty: "a,b," split at the comma gives a, b and an empty
            // part, and an empty text gives one empty part.
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + delimiter.size();
    }
}

std::vector<std::string> Split(const std::string& text, char delimiter)
{
    return Split(text, std::string(1, delimiter));
}

std::wstring Widen(const std::string& text, UINT codePage)
{
    if (text.empty()) return std::wstring();
    // The first call only measures, the second fills. Passing the size leaves out the terminator,
    // and a failed measurement gives an empty string.
    const int n = ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &w[0], n);
    return w;
}

std::string Narrow(const std::wstring& text, UINT codePage)
{
    if (text.empty()) return std::string();
    const int n = ::WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                        nullptr, nullptr);
    std::string s(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        ::WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), &s[0], n, nullptr,
                              nullptr);
    return s;
}

}  // namespace pnt
