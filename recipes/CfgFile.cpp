#include "recipes/CfgFile.h"

#include "services/Handles.h"
#include "services/Shared.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>

namespace mOptimize {

namespace {

constexpr unsigned char kCR = 13;
constexpr unsigned char kLF = 10;

struct EndingCounts {
    std::uint32_t crlf = 0;
    std::uint32_t cr = 0;
    std::uint32_t lf = 0;
};

// Splits the bytes into lines that keep their endings. Without a limit the
// lines are plain slices of the buffer (the fast path for every read the
// engine makes); with a limit below 256 bytes at or above it are left out of
// the lines, except the LF of a CR LF and the byte after a lone CR.
CfgLines SplitLines(const std::string& bytes, int limit, EndingCounts& counts)
{
    CfgLines lines;
    const size_t n = bytes.size();
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const bool filter = limit >= 1 && limit <= 255;

    if (!filter) {
        // One slot per line break, so the list never moves its lines.
        size_t breaks = 0;
        for (size_t j = 0; j < n; ++j)
            if (b[j] == kLF || b[j] == kCR) ++breaks;
        lines.reserve(breaks + 1);
        size_t start = 0;
        size_t i = 0;
        auto push = [&](size_t end) {
            lines.emplace_back(bytes, start, end - start);
            start = end;
        };
        while (i < n) {
            const unsigned char* next = b + i;
            // Skip to the next CR or LF.
            while (next < b + n && *next != kCR && *next != kLF) ++next;
            i = static_cast<size_t>(next - b);
            if (i >= n) break;
            if (b[i] == kLF) {
                ++counts.lf;
                push(i + 1);
                i = start;
            } else if (i + 1 >= n) {
                // A CR as the last byte counts as a CR LF ending.
                ++counts.crlf;
                push(n);
                i = n;
            } else if (b[i + 1] == kLF) {
                ++counts.crlf;
                push(i + 2);
                i = start;
            } else {
                // Lone CR: the byte after it belongs to the next line and is
                // not looked at as a line ending.
                ++counts.cr;
                push(i + 1);
                i = start + 1;
            }
        }
        if (start < n) lines.emplace_back(bytes, start, n - start);
    } else {
        std::string current;
        size_t i = 0;
        auto endLine = [&]() {
            lines.push_back(std::move(current));
            current.clear();
        };
        while (i < n) {
            unsigned char c = b[i++];
            if (c < limit) current += static_cast<char>(c);
            if (c == kCR) {
                if (i < n) {
                    unsigned char following = b[i++];
                    if (following == kLF) {
                        current += static_cast<char>(following);
                        ++counts.crlf;
                        endLine();
                    } else {
                        ++counts.cr;
                        endLine();
                        current += static_cast<char>(following);
                    }
                } else {
                    ++counts.crlf;
                    endLine();
                }
            } else if (c == kLF) {
                ++counts.lf;
                endLine();
            } else if (i >= n) {
                endLine();
            }
        }
        if (!current.empty()) lines.push_back(std::move(current));
    }
    if (lines.empty()) lines.emplace_back();
    return lines;
}

bool ReadWholeFile(HANDLE file, std::string& bytes, DWORD& error)
{
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < 0x40000000)
        bytes.reserve(static_cast<size_t>(size.QuadPart));
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        SetLastError(0);
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            error = GetLastError();
            return false;
        }
        if (got == 0) return true;
        bytes.append(buffer, got);
    }
}

std::string FullPathOf(const std::string& path)
{
    char buffer[MAX_PATH * 4];
    DWORD len = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
    if (len == 0 || len >= sizeof buffer) return path;
    return std::string(buffer, len);
}

bool SameTextIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(),
                                                  static_cast<int>(a.size()), b.data(),
                                                  static_cast<int>(b.size())) == CSTR_EQUAL;
}

bool Fail(CfgWriteError* error, DWORD code, const char* what)
{
    if (error) {
        error->code = code;
        error->what = what;
    }
    return false;
}

std::string TrimBlanks(const std::string& text)
{
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// The shortest decimal text of a positive number, the way the program's
// number-to-text conversion writes it: no sign, no leading zero before the
// point, a fraction only when needed, 15 significant digits, an exponent
// only for very large or very small values.
std::string CanonicalDecimalText(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    std::string text = buffer;
    if (text.size() > 1 && text[0] == '0' && text[1] == '.') text.erase(0, 1);
    return text;
}

}  // namespace

CfgLines ReadCfgFileLines(const std::string& path, std::string& lineEnding, std::int16_t maxCharCode,
                          CfgReadState* state, DWORD* errorCode)
{
    auto report = [&](CfgReadState s, DWORD code) {
        if (state) *state = s;
        if (errorCode) *errorCode = code;
    };

    SetLastError(0);
    pnt::UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) {
            // No file there: it is created empty, and reads as one empty line.
            SetLastError(0);
            pnt::UniqueFile created(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                FILE_ATTRIBUTE_NORMAL, nullptr));
            if (created) {
                report(CfgReadState::Created, 0);
            } else {
                report(CfgReadState::Unreadable, GetLastError());
            }
        } else {
            report(CfgReadState::Unreadable, error);
        }
        return CfgLines(1);
    }

    std::string bytes;
    DWORD error = 0;
    if (!ReadWholeFile(file.get(), bytes, error)) {
        report(CfgReadState::Unreadable, error);
        return CfgLines(1);
    }
    file.reset();

    const bool utf16 = bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') ||
                                              (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
    EndingCounts counts;
    // A UTF-16 file is split without a limit so its bytes stay whole.
    CfgLines lines = SplitLines(bytes, utf16 ? kCfgKeepAllBytes : maxCharCode, counts);
    if (utf16) {
        report(CfgReadState::Utf16, 0);
        return lines;
    }
    report(CfgReadState::Read, 0);

    if (counts.crlf > counts.cr && counts.crlf > counts.lf)
        lineEnding = "\r\n";
    else if (counts.cr > counts.crlf && counts.cr > counts.lf)
        lineEnding = "\r";
    else if (counts.lf > counts.crlf && counts.lf > counts.cr)
        lineEnding = "\n";
    return lines;
}

bool WriteCfgFileLines(const std::string& path, const CfgLines& lines, CfgWriteError* error)
{
    const std::string full = FullPathOf(path);
    const size_t slash = full.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
    const std::string temp = folder + kCfgTempFileName;
    if (SameTextIgnoringCase(temp, full))
        return Fail(error, ERROR_INVALID_NAME, "the file has the name of the temporary rewrite file");

    SetLastError(0);
    DWORD oldAttributes = GetFileAttributesA(full.c_str());
    if (oldAttributes != INVALID_FILE_ATTRIBUTES && (oldAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return Fail(error, ERROR_DIRECTORY, "the path names a folder");

    // A temporary file left by an earlier run is overwritten, whatever its
    // attributes.
    SetFileAttributesA(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
    SetLastError(0);
    pnt::UniqueFile out(CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out) return Fail(error, GetLastError(), "the temporary file could not be created");

    // The lines go out through one buffer: no copy of the whole file is made.
    bool written = true;
    DWORD code = 0;
    auto put = [&](const char* data, size_t size) {
        while (written && size > 0) {
            DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 24));
            DWORD done = 0;
            SetLastError(0);
            if (!WriteFile(out.get(), data, chunk, &done, nullptr) || done != chunk) {
                code = GetLastError();
                written = false;
            }
            data += chunk;
            size -= chunk;
        }
    };
    constexpr size_t kBuffer = 1u << 16;
    std::string buffer;
    buffer.reserve(kBuffer);
    for (const std::string& line : lines) {
        if (buffer.size() + line.size() > kBuffer) {
            put(buffer.data(), buffer.size());
            buffer.clear();
        }
        if (line.size() >= kBuffer)
            put(line.data(), line.size());
        else
            buffer += line;
    }
    put(buffer.data(), buffer.size());
    SetLastError(0);
    if (written && !FlushFileBuffers(out.get())) {
        code = GetLastError();
        written = false;
    }
    SetLastError(0);
    if (!CloseHandle(out.release()) && written) {
        code = GetLastError();
        written = false;
    }
    if (!written) {
        DeleteFileA(temp.c_str());
        return Fail(error, code, "the temporary file could not be written");
    }

    // Archive only, so a read-only, hidden or system file can be replaced.
    const bool attributesChanged = oldAttributes != INVALID_FILE_ATTRIBUTES &&
                                   (oldAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                                     FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE)) !=
                                       FILE_ATTRIBUTE_ARCHIVE;
    if (attributesChanged) {
        SetLastError(0);
        if (!SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_ARCHIVE)) {
            code = GetLastError();
            DeleteFileA(temp.c_str());
            return Fail(error, code, "the file's attributes could not be changed");
        }
    }

    SetLastError(0);
    if (!MoveFileExA(temp.c_str(), full.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        code = GetLastError();
        if (attributesChanged) SetFileAttributesA(full.c_str(), oldAttributes);
        DeleteFileA(temp.c_str());
        return Fail(error, code, "the file could not be replaced (it may be in use)");
    }
    if (error) *error = CfgWriteError{};
    return true;
}

int CfgSeparatorClass(const std::string& line)
{
    // One pass over the line instead of three substring searches.
    bool equals = false, blank = false;
    const size_t n = line.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = line[i];
        if (c == '=') {
            if (i > 0 && i + 1 < n && line[i - 1] == ' ' && line[i + 1] == ' ') return kSeparatorSpacedEquals;
            equals = true;
        } else if (c == ' ') {
            blank = true;
        }
    }
    if (equals) return kSeparatorEquals;
    if (blank) return kSeparatorBlank;
    return n > 0 ? kSeparatorOther : kSeparatorNone;
}

std::string CfgSeparatorOf(const SeparatorCounts& c)
{
    auto wins = [&](int k) {
        for (int other = 0; other < 4; ++other)
            if (other != k && c[k] <= c[other]) return false;
        return true;
    };
    if (wins(kSeparatorSpacedEquals)) return " = ";
    if (wins(kSeparatorEquals)) return "=";
    if (wins(kSeparatorBlank)) return " ";
    return std::string();
}

std::string GetCfgSeparator(const CfgLines& lines)
{
    SeparatorCounts counts{};
    for (const std::string& line : lines) {
        int k = CfgSeparatorClass(line);
        if (k != kSeparatorNone) ++counts[k];
    }
    return CfgSeparatorOf(counts);
}

std::string GetModificationMethod(const std::vector<std::string>& mods)
{
    std::string method;
    bool anyLine = false;
    for (const std::string& line : mods) {
        // Empty lines (blanks only too) decide nothing.
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        anyLine = true;

        const size_t equals = line.find('=');
        const std::string key = equals == std::string::npos ? line : line.substr(0, equals);
        const std::string trimmedKey = TrimBlanks(key);
        size_t parts = 1;
        for (char c : line)
            if (c == '=') ++parts;

        const double value = LeadingNumber(key);
        if (value > 0 && std::isfinite(value) && trimmedKey.size() == CanonicalDecimalText(value).size())
            method = kMethodLineNumber;
        if (key.find(',') != std::string::npos) method = kMethodPrivProfile;
        if (key.find("//") != std::string::npos) method = kMethodXML;
        if (trimmedKey.empty()) method = kMethodReplaceCFG;
        if (method.empty() && parts == 3) method = kMethodStringInsert;
        if (!method.empty()) return method;
    }
    return anyLine ? kMethodString : kMethodNone;
}

}  // namespace mOptimize
