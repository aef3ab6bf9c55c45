#include "recipes/CfgFile.h"

#include "services/FileSystem.h"
#include "services/Handles.h"
#include "services/Shared.h"
#include "services/Text.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace mOptimize {

namespace {

constexpr unsigned char kCR = 13;
constexpr unsigned char kLF = 10;

struct EndingCounts {
    std::uint32_t crlf = 0;
    std::uint32_t cr = 0;
    std::uint32_t lf = 0;
};

// The processor's SSE2 instructions (every x86 processor since 2003) let the
// reader look at 16 bytes at a time; without them it goes byte by byte.
bool HaveSse2()
{
    static const bool have = IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE) != FALSE;
    return have;
}

// Splits bytes into line spans that keep their endings (see ReadCfgFileLines
// for the lone CR and the last CR).
class LineSplitter {
public:
    LineSplitter(const unsigned char* bytes, size_t size, EndingCounts& counts) : b_(bytes), n_(size), counts_(counts)
    {
        spans_ = CfgLines::NewSpans();
        spans_.reserve(size / 16 + 16);
    }

    std::vector<CfgLines::Span> Split()
    {
        size_t i = 0;
        if (HaveSse2()) i = SplitFast();
        for (; i < n_; ++i)
            if (b_[i] == kLF || b_[i] == kCR) Break(i);
        if (start_ < n_ || spans_.empty()) spans_.push_back(CfgLines::Span{start_, n_ - start_});
        return std::move(spans_);
    }

private:
    // A CR or LF at p: ends a line unless p is the byte after a CR.
    void Break(size_t p)
    {
        if (p < examineFrom_) return;
        if (b_[p] == kLF) {
            ++counts_.lf;
            End(p + 1);
        } else if (p + 1 >= n_) {
            ++counts_.crlf;  // a CR as the last byte counts as a CR LF ending
            End(n_);
        } else if (b_[p + 1] == kLF) {
            ++counts_.crlf;
            End(p + 2);
        } else {
            ++counts_.cr;  // the byte after a lone CR starts the next line unexamined
            End(p + 1);
            examineFrom_ = p + 2;
        }
        if (examineFrom_ < start_) examineFrom_ = start_;
    }

    void End(size_t end)
    {
        spans_.push_back(CfgLines::Span{start_, end - start_});
        start_ = end;
    }

    // Whole 16-byte blocks; answers where the bytes left start.
    __attribute__((target("sse2"))) size_t SplitFast()
    {
        const __m128i lf = _mm_set1_epi8(static_cast<char>(kLF));
        const __m128i cr = _mm_set1_epi8(static_cast<char>(kCR));
        size_t i = 0;
        for (; i + 16 <= n_; i += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b_ + i));
            unsigned mask = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, lf), _mm_cmpeq_epi8(x, cr))));
            while (mask != 0) {
                Break(i + static_cast<size_t>(__builtin_ctz(mask)));
                mask &= mask - 1;
            }
        }
        return i;
    }

    const unsigned char* b_;
    size_t n_;
    EndingCounts& counts_;
    std::vector<CfgLines::Span> spans_;
    size_t start_ = 0;
    size_t examineFrom_ = 0;
};

// Splits with a limit below 256: bytes at or above it are left out of the
// lines, except the LF of a CR LF and the byte after a lone CR.
CfgLines SplitFiltered(const unsigned char* b, size_t n, int limit, EndingCounts& counts)
{
    std::unique_ptr<char[]> out(new char[n + 1]);
    size_t put = 0, lineStart = 0;
    std::vector<CfgLines::Span> spans;
    auto endLine = [&]() {
        spans.push_back(CfgLines::Span{lineStart, put - lineStart});
        lineStart = put;
    };
    size_t i = 0;
    while (i < n) {
        unsigned char c = b[i++];
        if (c < limit) out[put++] = static_cast<char>(c);
        if (c == kCR) {
            if (i < n) {
                unsigned char following = b[i++];
                if (following == kLF) {
                    out[put++] = static_cast<char>(following);
                    ++counts.crlf;
                    endLine();
                } else {
                    ++counts.cr;
                    endLine();
                    out[put++] = static_cast<char>(following);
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
    if (put > lineStart || spans.empty()) endLine();
    return CfgLines(std::move(out), put, n + 1, std::move(spans));
}

// Reads the whole file into a buffer with room to spare for the lines a
// method changes (they are added to the same buffer).
bool ReadWholeFile(HANDLE file, std::unique_ptr<char[]>& buffer, size_t& size, size_t& capacity, DWORD& error)
{
    constexpr LONGLONG kTooLarge = static_cast<LONGLONG>(FileSystem::kWholeFileLimit);
    LARGE_INTEGER fileSize{};
    SetLastError(0);
    if (!GetFileSizeEx(file, &fileSize)) {
        error = GetLastError();
        return false;
    }
    if (fileSize.QuadPart > kTooLarge) {
        error = ERROR_FILE_TOO_LARGE;
        return false;
    }
    const size_t expected = static_cast<size_t>(fileSize.QuadPart);
    capacity = expected + expected / 8 + 4096;
    buffer = CfgLines::NewBuffer(capacity);
    size = 0;
    for (;;) {
        if (size == capacity) {
            // The file grew while it was read.
            if (capacity > static_cast<size_t>(kTooLarge)) {
                error = ERROR_FILE_TOO_LARGE;
                return false;
            }
            std::unique_ptr<char[]> bigger(new char[capacity * 2]);
            std::memcpy(bigger.get(), buffer.get(), size);
            buffer = std::move(bigger);
            capacity *= 2;
        }
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<size_t>(capacity - size, 1u << 24));
        SetLastError(0);
        if (!ReadFile(file, buffer.get() + size, want, &got, nullptr)) {
            error = GetLastError();
            return false;
        }
        if (got == 0) return true;
        size += got;
    }
}

std::string FullPathOf(const std::string& path)
{
    char buffer[MAX_PATH * 4];
    DWORD len = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
    if (len == 0 || len >= sizeof buffer) return path;
    return std::string(buffer, len);
}

bool Fail(CfgWriteError* error, DWORD code, const char* what)
{
    if (error) {
        error->code = code;
        error->what = what;
    }
    return false;
}

using pnt::TrimBlanks;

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

    std::unique_ptr<char[]> buffer;
    size_t size = 0, capacity = 0;
    DWORD error = 0;
    if (!ReadWholeFile(file.get(), buffer, size, capacity, error)) {
        report(CfgReadState::Unreadable, error);
        return CfgLines(1);
    }
    file.reset();

    const unsigned char* b = reinterpret_cast<const unsigned char*>(buffer.get());
    const bool utf16 = size >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF));
    EndingCounts counts;
    CfgLines lines;
    // A UTF-16 file is split without a limit so its bytes stay whole.
    if (!utf16 && maxCharCode >= 1 && maxCharCode <= 255) {
        lines = SplitFiltered(b, size, maxCharCode, counts);
    } else {
        std::vector<CfgLines::Span> spans = LineSplitter(b, size, counts).Split();
        lines = CfgLines(std::move(buffer), size, capacity, std::move(spans));
    }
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

    SetLastError(0);
    DWORD oldAttributes = GetFileAttributesA(full.c_str());
    if (oldAttributes != INVALID_FILE_ATTRIBUTES && (oldAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return Fail(error, ERROR_DIRECTORY, "the path names a folder");

    // A name no file has, made new: a fixed name would truncate a game's own
    // file of that name, and another copy of the program could refill it
    // between its close and the replace.
    FileSystem::FlushedFileWriter out(FileSystem::FlushedFileWriter::NewIn{FileSystem::FolderOf(full)});
    if (!out.IsOpen()) return Fail(error, out.Error(), "the temporary file could not be created");
    const std::string temp = out.Path();

    // Unchanged lines go out straight from the buffer they were read into.
    lines.ForEachPiece([&](const char* data, size_t size) { out.Write(data, size); });
    if (!out.Finish()) return Fail(error, out.Error(), "the temporary file could not be written");

    // The new file takes the old one's attributes (a player's read-only file
    // stays read-only), access rules and name.
    if (const DWORD code = FileSystem::MoveOverTarget(temp, full)) {
        DeleteFileA(temp.c_str());
        return Fail(error, code, "the file could not be replaced (it may be in use)");
    }
    if (error) *error = CfgWriteError{};
    return true;
}

int CfgSeparatorClass(std::string_view line)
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
    for (std::string_view line : lines) {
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
