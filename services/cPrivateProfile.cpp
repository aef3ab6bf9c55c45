#include "services/cPrivateProfile.h"

#include <windows.h>

#include <algorithm>
#include <optional>

#include "services/FileSystem.h"
#include "services/Text.h"

namespace {

// Results longer than this are not asked for; the bound keeps a misbehaving
// platform function from growing the buffer without end.
const size_t kMaxBuffer = size_t(1) << 25;

// Calls read(buffer, size), which answers the characters it wrote, with a
// buffer of 510 characters, then twice as large each time while the answer
// fills it (size - fullMargin characters), up to kMaxBuffer. Answers the last
// buffer; count is the last answer.
template <class Read>
std::string ReadGrowing(size_t fullMargin, DWORD& count, Read read)
{
    size_t size = 255;
    std::string buffer;
    for (;;) {
        size *= 2;
        buffer.assign(size, '\0');
        count = read(&buffer[0], static_cast<DWORD>(size));
        if (count != size - fullMargin || size >= kMaxBuffer) return buffer;
    }
}

std::vector<std::string> SplitAtNul(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t nul = text.find('\0', start);
        if (nul == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, nul - start));
        start = nul + 1;
    }
}

// ---- the in-place writer ----

enum class Encoding { Ansi, Utf8, Utf16Le, Utf16Be };

using pnt::Narrow;
using pnt::Widen;

// The file's text in its own code units, with what turns an argument into
// those units and a piece of the file into UTF-16 for comparison.
template <typename CharT>
struct Units;

template <>
struct Units<char> {
    UINT codePage;  // CP_ACP or CP_UTF8
    std::string FromArgument(const std::string& s) const
    {
        return codePage == CP_ACP ? s : Narrow(Widen(s, CP_ACP), codePage);
    }
    std::wstring ToWide(const std::string& s) const { return Widen(s, codePage); }
};

template <>
struct Units<wchar_t> {
    std::wstring FromArgument(const std::string& s) const { return Widen(s, CP_ACP); }
    std::wstring ToWide(const std::wstring& s) const { return s; }
};

template <typename CharT>
bool IsBlank(CharT c)
{
    return c == CharT(' ') || c == CharT('\t');
}

template <typename CharT>
void TrimRange(const std::basic_string<CharT>& t, size_t& begin, size_t& end)
{
    while (begin < end && IsBlank(t[begin])) ++begin;
    while (end > begin && IsBlank(t[end - 1])) --end;
}

bool SameName(const std::wstring& a, const std::wstring& b)
{
    return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                  TRUE) == CSTR_EQUAL;
}

std::wstring TrimmedWide(const std::string& s)
{
    std::wstring w = Widen(s, CP_ACP);
    size_t b = 0, e = w.size();
    TrimRange(w, b, e);
    return w.substr(b, e - b);
}

template <typename CharT>
struct Line {
    size_t begin;    // first unit of the line
    size_t end;      // end of its text, before the line ending
    size_t next;     // start of the next line (after the ending)
};

// Splits at CR LF, LF and lone CR, as the platform's reader does.
template <typename CharT>
std::vector<Line<CharT>> SplitLines(const std::basic_string<CharT>& t, size_t from)
{
    std::vector<Line<CharT>> lines;
    size_t i = from;
    while (i < t.size()) {
        size_t b = i;
        while (i < t.size() && t[i] != CharT('\r') && t[i] != CharT('\n')) ++i;
        size_t e = i;
        if (i < t.size()) {
            if (t[i] == CharT('\r') && i + 1 < t.size() && t[i + 1] == CharT('\n'))
                i += 2;
            else
                ++i;
        }
        lines.push_back({b, e, i});
    }
    return lines;
}

// Replaces or adds the key's line in the text; false when nothing changed.
template <typename CharT>
bool EditText(std::basic_string<CharT>& t, size_t bodyStart, const Units<CharT>& units,
              const std::string& section, const std::string& key, const std::string& value)
{
    using Str = std::basic_string<CharT>;
    const std::wstring wantSection = TrimmedWide(section);
    const std::wstring wantKey = TrimmedWide(key);
    Str keyText = units.FromArgument(key);
    {
        size_t b = 0, e = keyText.size();
        TrimRange(keyText, b, e);
        keyText = keyText.substr(b, e - b);
    }
    const Str valueText = units.FromArgument(value);
    const Str sectionText = units.FromArgument(section);

    std::vector<Line<CharT>> lines = SplitLines(t, bodyStart);

    // The line ending new lines get: the file's first one, else CR LF.
    Str eol;
    for (const auto& l : lines) {
        if (l.next > l.end) {
            eol = t.substr(l.end, l.next - l.end);
            break;
        }
    }
    if (eol.empty()) eol = Str{CharT('\r'), CharT('\n')};

    // Lines before the first header belong to the section without a name.
    bool inSection = wantSection.empty();
    bool sectionFound = inSection;
    size_t anchor = SIZE_MAX;  // line after which a new key goes
    for (size_t n = 0; n < lines.size(); ++n) {
        const Line<CharT>& l = lines[n];
        size_t b = l.begin, e = l.end;
        TrimRange(t, b, e);
        if (b < e && t[b] == CharT('[')) {
            size_t close = t.rfind(CharT(']'), e - 1);
            if (close != Str::npos && close > b) {
                if (inSection) break;  // the section ended without the key
                size_t nb = b + 1, ne = close;
                TrimRange(t, nb, ne);
                if (SameName(units.ToWide(t.substr(nb, ne - nb)), wantSection)) {
                    inSection = true;
                    sectionFound = true;
                    anchor = n;
                }
                continue;
            }
        }
        if (!inSection || b == e || t[b] == CharT(';')) continue;

        size_t eq = t.find(CharT('='), b);
        if (eq != Str::npos && eq >= e) eq = Str::npos;
        size_t kb = b, ke = eq == Str::npos ? e : eq;
        TrimRange(t, kb, ke);
        if (SameName(units.ToWide(t.substr(kb, ke - kb)), wantKey)) {
            if (eq == Str::npos) {
                // A bare "key" line is the key without a value.
                Str add;
                add += CharT('=');
                add += valueText;
                t.insert(ke, add);
                return true;
            }
            size_t vb = eq + 1, ve = e;
            TrimRange(t, vb, ve);
            if (vb == ve && valueText.empty()) return false;
            if (t.compare(vb, ve - vb, valueText) == 0) return false;
            t.replace(vb, ve - vb, valueText);
            return true;
        }
        anchor = n;
    }

    Str entry = keyText;
    entry += CharT('=');
    entry += valueText;

    if (sectionFound && anchor != SIZE_MAX) {
        const Line<CharT>& l = lines[anchor];
        if (l.next > l.end)
            t.insert(l.next, entry + t.substr(l.end, l.next - l.end));
        else
            t.insert(l.next, eol + entry);
        return true;
    }
    if (sectionFound) {
        // The unnamed section of a file whose first line is a header, or an
        // empty file: the key goes at the very start.
        t.insert(bodyStart, entry + eol);
        return true;
    }

    Str add;
    // A last line ended by a lone CR is still open to readers that end lines
    // at the next LF (the system's reader, the recipe reader): a header
    // added right after it would join that line.
    if (t.size() > bodyStart && t.back() != CharT('\n')) add += eol;
    add += CharT('[');
    add += sectionText;
    add += CharT(']');
    add += eol;
    add += entry;
    add += eol;
    t += add;
    return true;
}

std::wstring BytesToUtf16(const std::string& bytes, size_t from, bool bigEndian)
{
    std::wstring w;
    w.reserve((bytes.size() - from) / 2);
    for (size_t i = from; i + 1 < bytes.size(); i += 2) {
        unsigned char lo = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
        unsigned char hi = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
        w += static_cast<wchar_t>(lo | (hi << 8));
    }
    return w;
}

std::string Utf16ToBytes(const std::wstring& w, bool bigEndian)
{
    std::string bytes;
    bytes.reserve(w.size() * 2);
    for (wchar_t c : w) {
        char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>((c >> 8) & 0xFF);
        if (bigEndian) {
            bytes += hi;
            bytes += lo;
        } else {
            bytes += lo;
            bytes += hi;
        }
    }
    return bytes;
}

// A bare file name means a file in the Windows folder, as for the platform's
// own profile functions.
std::string ProfilePath(const std::string& path)
{
    if (path.find_first_of("\\/:") != std::string::npos) return path;
    char windows[MAX_PATH] = {};
    UINT n = ::GetWindowsDirectoryA(windows, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return path;
    std::string dir(windows, n);
    if (dir.back() != '\\') dir += '\\';
    return dir + path;
}

// ---- the section re-read ----

// Blanks around keys, values and lines, as the platform's reader trims them
// (0x1A is the old end-of-file mark).
bool IsProfileSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '\x1a';
}

bool HasEmptyKeyEntry(const std::vector<std::string>& entries)
{
    for (const std::string& e : entries)
        if (!e.empty() && e[0] == '=') return true;
    return false;
}

// The file's text in the system code page, decoded as the platform's reader
// decodes it: UTF-16 and UTF-8 files by their byte-order mark, any other file
// as ANSI.
std::string ProfileText(const std::string& bytes)
{
    const unsigned char b0 = bytes.size() > 0 ? static_cast<unsigned char>(bytes[0]) : 0;
    const unsigned char b1 = bytes.size() > 1 ? static_cast<unsigned char>(bytes[1]) : 0;
    if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF))
        return Narrow(BytesToUtf16(bytes, 2, b0 == 0xFE), CP_ACP);
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return Narrow(Widen(bytes.substr(3), CP_UTF8), CP_ACP);
    return bytes;
}

}  // namespace

cProfileSnapshot::cProfileSnapshot(const std::string& szIniPath)
{
    const std::optional<std::string> bytes = FileSystem::ReadFileBytes(ProfilePath(szIniPath));
    if (!bytes) return;
    read_ = true;
    // The platform reader's rules: lines end at CR LF, LF or CR; blank lines
    // are nothing; lines before the first section belong to the section
    // without a name; a key and a value each end at a NUL.
    const auto upToNul = [](std::string t) {
        const size_t nul = t.find('\0');
        if (nul != std::string::npos) t.resize(nul);
        return t;
    };
    const std::string text = ProfileText(*bytes);
    sections_.push_back(Section{std::wstring(), {}});
    size_t i = 0;
    while (i < text.size()) {
        size_t b = i;
        size_t e = text.find_first_of("\r\n", i);
        if (e == std::string::npos) e = text.size();
        i = e + 1;
        while (b < e && IsProfileSpace(text[b])) ++b;
        while (e > b && IsProfileSpace(text[e - 1])) --e;
        if (b == e) continue;
        if (text[b] == '[') {
            const size_t close = text.rfind(']', e - 1);
            if (close != std::string::npos && close > b) {
                size_t nb = b + 1, ne = close;
                while (nb < ne && IsProfileSpace(text[nb])) ++nb;
                while (ne > nb && IsProfileSpace(text[ne - 1])) --ne;
                sections_.push_back(Section{Widen(upToNul(text.substr(nb, ne - nb)), CP_ACP), {}});
                continue;
            }
        }
        Entry entry;
        // A comment line is no entry of its section, but the key reads see it.
        entry.comment = text[b] == ';';
        const size_t eq = text.find('=', b);
        if (eq >= e) {
            entry.key = upToNul(text.substr(b, e - b));
        } else {
            size_t keyEnd = eq, valueStart = eq + 1;
            while (keyEnd > b && IsProfileSpace(text[keyEnd - 1])) --keyEnd;
            while (valueStart < e && IsProfileSpace(text[valueStart])) ++valueStart;
            entry.key = upToNul(text.substr(b, keyEnd - b));
            entry.value = upToNul(text.substr(valueStart, e - valueStart));
            entry.hasValue = true;
        }
        entry.wideKey = Widen(entry.key, CP_ACP);
        sections_.back().entries.push_back(std::move(entry));
    }
}

const cProfileSnapshot::Section* cProfileSnapshot::Find(const std::wstring& wanted) const
{
    // Only the first section of a name answers, as the platform's reader does.
    for (const Section& s : sections_)
        if (SameName(s.name, wanted)) return &s;
    return nullptr;
}

bool cProfileSnapshot::HasSection(const std::string& szSectionName) const
{
    return Find(Widen(szSectionName, CP_ACP)) != nullptr;
}

std::vector<std::string> cProfileSnapshot::GetIniSection(const std::string& szSectionName) const
{
    // The section read takes the name as given; the key read below trims it.
    std::vector<std::string> lines;
    if (const Section* s = Find(Widen(szSectionName, CP_ACP))) {
        for (const Entry& e : s->entries)
            if (!e.comment) lines.push_back(e.hasValue ? e.key + "=" + e.value : e.key);
    }
    if (lines.empty()) lines.emplace_back();
    return lines;
}

std::string cProfileSnapshot::GetIniStringValue(const std::string& szSectionName, const std::string& szKey) const
{
    const Section* s = Find(TrimmedWide(szSectionName));
    if (!s) return std::string();
    const std::wstring wanted = TrimmedWide(szKey);
    for (const Entry& e : s->entries) {
        if (!SameName(e.wideKey, wanted)) continue;
        // The first line of a key answers; a line without "=" has no value.
        std::string value = e.value;
        // One pair of enclosing quotes, double or single, is not part of the value.
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return std::string();
}

namespace {

// The entries of the first section of that name, read from the file's own
// lines; nullopt when the file or the section is not there.
std::optional<std::vector<std::string>> SectionFromFile(const std::string& path, const std::string& section)
{
    const cProfileSnapshot file(path);
    if (!file.HasSection(section)) return std::nullopt;
    return file.GetIniSection(section);
}

}  // namespace

namespace {

// The platform's reader takes the whole file into memory for every call and
// has no limit of its own: a file above the program's whole-file limit is
// read as an empty one (the writer refuses it the same way).
bool TooLargeToRead(const std::string& iniPath)
{
    const std::optional<std::uint64_t> size = FileSystem::FileSize(ProfilePath(iniPath));
    return size && *size > FileSystem::kWholeFileLimit;
}

}  // namespace

std::string cPrivateProfile::TrimAtNull(const std::string& text)
{
    size_t nul = text.find('\0');
    return nul == std::string::npos ? text : text.substr(0, nul);
}

std::vector<std::string> cPrivateProfile::GetListOfFiles(std::string szDirPath)
{
    if (!szDirPath.empty()) ::CharLowerBuffA(&szDirPath[0], static_cast<DWORD>(szDirPath.size()));
    return FileSystem::ListNames(szDirPath, FileSystem::AttrNormal);
}

std::vector<std::string> cPrivateProfile::GetIniSectionNames(std::string szIniPath)
{
    if (TooLargeToRead(szIniPath)) return {};
    DWORD count = 0;
    const std::string buffer = ReadGrowing(2, count, [&](char* out, DWORD size) {
        return ::GetPrivateProfileSectionNamesA(out, size, szIniPath.c_str());
    });
    if (count == 0) return {};
    std::vector<std::string> names = SplitAtNul(buffer.substr(0, count));
    names.pop_back();
    return names;
}

std::vector<std::string> cPrivateProfile::GetIniSection(std::string szIniPath, std::string szSectionName)
{
    if (TooLargeToRead(szIniPath)) return {std::string()};
    DWORD count = 0;
    const std::string buffer = ReadGrowing(2, count, [&](char* out, DWORD size) -> DWORD {
        const DWORD n = ::GetPrivateProfileSectionA(szSectionName.c_str(), out, size, szIniPath.c_str());
        return *out == '\0' ? 0 : n;  // an empty answer is final
    });
    if (TrimAtNull(buffer).empty()) return {std::string()};
    std::vector<std::string> entries = SplitAtNul(buffer.substr(0, count));
    entries.pop_back();
    while (entries.size() > 1 && entries.back().empty()) entries.pop_back();
    if (entries.empty()) entries.push_back(std::string());
    // Windows answers every line of a section; Wine's reader keeps only the
    // first of consecutive lines with an empty key ("=text", as the ReplaceCFG
    // mod lines of a recipe are written). Such a section is read again from
    // the file's own lines so that no line is lost.
    if (HasEmptyKeyEntry(entries)) {
        std::optional<std::vector<std::string>> lines = SectionFromFile(ProfilePath(szIniPath), szSectionName);
        if (lines) return *lines;
    }
    return entries;
}

std::string cPrivateProfile::GetIniStringValue(std::string szIniPath, std::string szSectionName,
                                               std::string szSectionNameValue)
{
    if (TooLargeToRead(szIniPath)) return std::string();
    DWORD count = 0;
    const std::string buffer = ReadGrowing(1, count, [&](char* out, DWORD size) -> DWORD {
        const DWORD n = ::GetPrivateProfileStringA(szSectionName.c_str(), szSectionNameValue.c_str(), "", out,
                                                   size, szIniPath.c_str());
        return *out == '\0' ? 0 : n;  // an empty answer is final
    });
    if (TrimAtNull(buffer).empty()) return std::string();
    return buffer.substr(0, count);
}

void cPrivateProfile::SetIniStringValue(std::string szIniPath, std::string szSectionName,
                                        std::string szSectionNameValue, std::string szSectionValue)
{
    TrySetIniStringValue(std::move(szIniPath), std::move(szSectionName), std::move(szSectionNameValue),
                         std::move(szSectionValue));
}

DWORD cPrivateProfile::TrySetIniStringValue(std::string szIniPath, std::string szSectionName,
                                            std::string szSectionNameValue, std::string szSectionValue)
{
    if (szIniPath.empty()) return ERROR_PATH_NOT_FOUND;
    const std::string path = ProfilePath(szIniPath);
    // A failure whose call left no code is still a failure.
    const auto failed = [](DWORD code) { return code ? code : static_cast<DWORD>(ERROR_WRITE_FAULT); };

    std::string bytes;
    ::SetLastError(0);
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Only a file that is not there is created; a missing folder or a
        // denied query leaves everything as it is.
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) return failed(error);
    } else {
        // A file that cannot be written is left as it was.
        if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) return ERROR_ACCESS_DENIED;
        ::SetLastError(0);
        std::optional<std::string> read = FileSystem::ReadFileBytes(path);
        if (!read) return failed(::GetLastError());
        bytes = std::move(*read);
    }

    bool changed = false;
    if (bytes.size() >= 2 && (static_cast<unsigned char>(bytes[0]) == 0xFF || static_cast<unsigned char>(bytes[0]) == 0xFE) &&
        static_cast<unsigned char>(bytes[1]) == (static_cast<unsigned char>(bytes[0]) ^ 0x01)) {
        // UTF-16 with its byte-order mark (FF FE little-endian, FE FF big-endian).
        bool bigEndian = static_cast<unsigned char>(bytes[0]) == 0xFE;
        std::wstring text = BytesToUtf16(bytes, 2, bigEndian);
        changed = EditText<wchar_t>(text, 0, Units<wchar_t>{}, szSectionName, szSectionNameValue,
                                    szSectionValue);
        if (changed) {
            std::string odd = (bytes.size() % 2) ? bytes.substr(bytes.size() - 1) : std::string();
            bytes = bytes.substr(0, 2) + Utf16ToBytes(text, bigEndian) + odd;
        }
    } else {
        bool utf8 = bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
        changed = EditText<char>(bytes, utf8 ? 3 : 0, Units<char>{static_cast<UINT>(utf8 ? CP_UTF8 : CP_ACP)}, szSectionName,
                                 szSectionNameValue, szSectionValue);
    }
    if (!changed) return ERROR_SUCCESS;
    ::SetLastError(0);
    if (!FileSystem::WriteFileAtomic(path, bytes)) return failed(::GetLastError());
    return ERROR_SUCCESS;
}
