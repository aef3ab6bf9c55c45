// Registry-editor files: reading them back to check an export or an import,
// and adding the deletion lines a backup needs for the values an optimize
// creates.
#include "recipes/RegFile.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "services/FileSystem.h"
#include "services/Handles.h"
#include "services/RegistryRoots.h"
#include "services/Text.h"

namespace mOptimize {

namespace {

using pnt::Narrow;
using pnt::Widen;

// A hex byte in the editor's files is at most two digits.
constexpr size_t kMaxHexDigits = 2;
// The editor's UTF-16 files start with this byte-order mark (little-endian).
constexpr unsigned char kBomLow = 0xFF, kBomHigh = 0xFE;

// Comparing the lengths first means the texts can differ in letter case only. The invariant locale
// keeps the answer the same under any user language.
bool EqualNoCase(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() &&
           CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size())) == CSTR_EQUAL;
}

// Strips blanks and tabs only. CR and LF stay, so a caller holding a physical line has to take its
// line ending off first.
std::wstring TrimW(const std::wstring& s) {
    size_t b = s.find_first_not_of(L" \t");
    if (b == std::wstring::npos) return std::wstring();
    size_t e = s.find_last_not_of(L" \t");
    return s.substr(b, e - b + 1);
}

// A quoted text starting at s[pos] == '"'; pos ends after the closing quote.
bool ParseQuoted(const std::wstring& s, size_t& pos, std::wstring& out) {
    // Without an opening quote, pos and out are left as they were. If the closing quote is missing
    // the result is also false, but by then pos is at the end of s and out holds the partial text,
    // so use out only after true.
    if (pos >= s.size() || s[pos] != L'"') return false;
    out.clear();
    for (++pos; pos < s.size(); ++pos) {
        wchar_t c = s[pos];
        if (c == L'"') {
            ++pos;
            return true;
        }
        // The character after a backslash is consumed here, so an escaped quote does not end the
        // text. Except for n, r and 0 it stands for itself: C:\\Games in the file becomes
        // C:\Games.
        if (c == L'\\' && pos + 1 < s.size()) {
            wchar_t n = s[++pos];
            out += n == L'n' ? L'\n' : n == L'r' ? L'\r' : n == L'0' ? L'\0' : n;
        } else {
            out += c;
        }
    }
    return false;
}

// Separators may repeat or trail, because an empty run of digits adds no byte. Empty input
// succeeds with no bytes, which is how a value of zero length reads. On false, out may hold the
// bytes parsed so far.
bool ParseHexBytes(const std::wstring& s, std::string& out) {
    out.clear();
    std::wstring digits;
    for (wchar_t c : s) {
        if (c == L',' || c == L' ' || c == L'\t' || c == L'\\') {
            if (!digits.empty()) {
                if (digits.size() > kMaxHexDigits) return false;
                out += static_cast<char>(std::wcstoul(digits.c_str(), nullptr, 16));
                digits.clear();
            }
        } else if (std::iswxdigit(c)) {
            digits += c;
        } else {
            return false;
        }
    }
    // The last byte has no separator after it to trigger the conversion in the loop: in "0a,ff"
    // the comma stores 0a, and ff is stored here.
    if (!digits.empty()) {
        if (digits.size() > kMaxHexDigits) return false;
        out += static_cast<char>(std::wcstoul(digits.c_str(), nullptr, 16));
    }
    return true;
}

// The text of a registry editor file: UTF-16 little-endian after its
// byte-order mark, as the editor writes it, or else system code page text.
std::wstring DecodeEditorFile(const std::string& bytes, bool& unicode) {
    unicode = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == kBomLow &&
              static_cast<unsigned char>(bytes[1]) == kBomHigh;
    if (!unicode) return Widen(bytes);
    // The size leaves out the two mark bytes and rounds down: 8 bytes give 3 characters. The mark
    // is therefore not part of the text, and whoever writes the text back must add it again.
    std::wstring text((bytes.size() - 2) / 2, L'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                       (static_cast<unsigned char>(bytes[3 + 2 * i]) << 8));
    return text;
}

// A value name as the editor's files quote it.
std::wstring QuotedValueName(const std::wstring& name) {
    // The counterpart of ParseQuoted for these escapes: a name a\b is written as "a\\b" and reads
    // back as a\b.
    std::wstring out = L"\"";
    for (wchar_t c : name) {
        if (c == L'\\' || c == L'"')
            out += L'\\', out += c;
        else if (c == L'\n')
            out += L"\\n";
        else if (c == L'\r')
            out += L"\\r";
        else
            out += c;
    }
    return out + L"\"";
}

}  // namespace

// Empty when the file's attributes cannot be read, so a caller can tell "unknown" from a real
// time.
std::optional<FILETIME> LastWriteTime(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    return data.ftLastWriteTime;
}

bool SetLastWriteTime(const std::string& path, const FILETIME& time) {
    // Asks for the right to change attributes only, not to write data, and opens existing files
    // only. The two null times in the next statement leave the creation and last access times
    // unchanged.
    pnt::UniqueFile file(CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && SetFileTime(file.get(), nullptr, nullptr, &time);
}

// Splits at the first backslash: HKEY_CURRENT_USER\Software\Game gives the root's handle and the
// subKey Software\Game. A path without a backslash is all root, with an empty subKey. Callers test
// the result for null before using it.
HKEY RegFileKeyRoot(const std::wstring& keyPath, std::wstring& subKey) {
    size_t slash = keyPath.find(L'\\');
    std::wstring root = keyPath.substr(0, slash);
    subKey = slash == std::wstring::npos ? std::wstring() : keyPath.substr(slash + 1);
    return pnt::RegistryRootByName(Narrow(root), true);
}

namespace {

// A value line whose data is hex ("name"=hex:..., @=hex(2):...): the only
// kind of line the editor continues on the next one after a ",\" end.
bool StartsHexValue(const std::wstring& line) {
    size_t i = 0;
    std::wstring name;
    if (!line.empty() && line[0] == L'@')
        i = 1;
    else if (!ParseQuoted(line, i, name))
        return false;
    while (i < line.size() && (line[i] == L' ' || line[i] == L'\t')) ++i;
    if (i >= line.size() || line[i] != L'=') return false;
    for (++i; i < line.size() && (line[i] == L' ' || line[i] == L'\t'); ++i) {}
    if (line.size() - i < 4) return false;
    return towlower(line[i]) == L'h' && towlower(line[i + 1]) == L'e' && towlower(line[i + 2]) == L'x' &&
           (line[i + 3] == L':' || line[i + 3] == L'(');
}

std::optional<RegFileContent> ReadEditorFile(const std::string& path, bool withValues) {
    std::optional<std::string> bytes = FileSystem::ReadFileBytes(path, false, kRegFileLimit);
    if (!bytes || bytes->empty()) return std::nullopt;
    bool unicode = false;
    const std::wstring text = DecodeEditorFile(*bytes, unicode);

    // The editor would read past a NUL differently than this reader does.
    if (text.find(L'\0') != std::wstring::npos) return std::nullopt;

    // Logical lines (CR LF, CR or LF end a line): a hex value goes on after
    // a line that ends with ",\". Any other line with that end (a comment, a
    // string value, a key) is not one the editor writes, and the editor would
    // not join it with the next: joined here it could hide a section from the
    // checks below, so such a file is not taken at all.
    std::vector<std::wstring> lines;
    std::wstring pending;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of(L"\r\n", start);
        std::wstring line = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        std::wstring trimmed = TrimW(line);
        const bool continued = !pending.empty();
        if (continued) trimmed = pending + trimmed;
        if (trimmed.size() >= 2 && trimmed.compare(trimmed.size() - 2, 2, L",\\") == 0) {
            if (!continued && !StartsHexValue(trimmed)) return std::nullopt;
            pending = trimmed.substr(0, trimmed.size() - 1);
        } else {
            pending.clear();
            lines.push_back(trimmed);
        }
        if (end == std::wstring::npos) break;
        start = end + 1;
        if (text[end] == L'\r' && start < text.size() && text[start] == L'\n') ++start;
    }

    RegFileContent content;
    bool header = false;
    bool inKey = false;
    std::wstring key;
    for (const std::wstring& line : lines) {
        if (line.empty() || line[0] == L';') continue;
        if (!header) {
            if (!unicode ? line == L"REGEDIT4" : line == L"Windows Registry Editor Version 5.00") {
                header = true;
                continue;
            }
            return std::nullopt;
        }
        if (line.front() == L'[') {
            // A section line the editor might read as another key than this
            // reader does makes the file unreadable.
            if (line.back() != L']') return std::nullopt;
            key = line.substr(1, line.size() - 2);
            inKey = !key.empty() && key[0] != L'-';
            if (inKey)
                content.Keys.push_back(key);
            else if (!key.empty())
                content.DeletedKeys.push_back(key.substr(1));
            continue;
        }
        if (!inKey || !withValues) continue;
        RegFileValue v;
        v.Key = key;
        size_t pos = 0;
        if (line[0] == L'@') {
            pos = 1;
        } else if (!ParseQuoted(line, pos, v.Name)) {
            continue;
        }
        while (pos < line.size() && line[pos] == L' ') ++pos;
        if (pos >= line.size() || line[pos] != L'=') continue;
        std::wstring data = TrimW(line.substr(pos + 1));
        if (data == L"-") {
            content.Deleted.push_back(v);
            continue;
        }
        if (!data.empty() && data[0] == L'"') {
            std::wstring str;
            size_t p = 0;
            if (!ParseQuoted(data, p, str)) continue;
            v.Type = REG_SZ;
            v.Data.assign(reinterpret_cast<const char*>(str.c_str()), str.size() * sizeof(wchar_t));
        } else if (data.compare(0, 6, L"dword:") == 0) {
            DWORD n = std::wcstoul(data.c_str() + 6, nullptr, 16);
            v.Type = REG_DWORD;
            v.Data.assign(reinterpret_cast<const char*>(&n), sizeof(DWORD));
        } else if (data.compare(0, 4, L"hex:") == 0) {
            v.Type = REG_BINARY;
            if (!ParseHexBytes(data.substr(4), v.Data)) continue;
        } else if (data.compare(0, 4, L"hex(") == 0) {
            size_t close = data.find(L"):");
            if (close == std::wstring::npos) continue;
            v.Type = std::wcstoul(data.substr(4, close - 4).c_str(), nullptr, 16);
            if (!ParseHexBytes(data.substr(close + 2), v.Data)) continue;
            // An ANSI file's expandable and multi-string texts are code-page
            // bytes; the registry holds them as UTF-16.
            if (!unicode && (v.Type == REG_EXPAND_SZ || v.Type == REG_MULTI_SZ)) {
                std::wstring wide = Widen(v.Data);
                v.Data.assign(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
            }
        } else {
            continue;
        }
        content.Values.push_back(v);
    }
    if (!header) return std::nullopt;
    return content;
}

}  // namespace

std::optional<RegFileContent> ReadRegFile(const std::string& path) { return ReadEditorFile(path, true); }

std::optional<RegFileContent> ReadRegFileSections(const std::string& path) { return ReadEditorFile(path, false); }

// Counts a value whether the file sets it or deletes it. An empty name asks for the default value.
bool RegFileContent::Mentions(const std::wstring& keyPath, const std::wstring& name) const {
    auto same = [&](const RegFileValue& v) { return EqualNoCase(v.Key, keyPath) && EqualNoCase(v.Name, name); };
    return std::any_of(Values.begin(), Values.end(), same) || std::any_of(Deleted.begin(), Deleted.end(), same);
}

// Looks at the sections that create or open a key, not at those that delete one. The whole path
// has to match, so a section for a subkey does not count for its parent.
bool RegFileContent::HasKey(const std::string& keyPath) const {
    std::wstring wanted = Widen(keyPath);
    return std::any_of(Keys.begin(), Keys.end(), [&](const std::wstring& k) { return EqualNoCase(k, wanted); });
}

// Stops at the first difference and returns it as text; an empty string means that keys, values
// and deletions all agree with the registry. Entries in DeletedKeys are not checked.
std::string RegFileContent::VerifyInRegistry(bool nativeView) const {
    // KEY_WOW64_64KEY selects the 64-bit view even from a 32-bit process. Without it the process's
    // default view is read, where redirected keys may show other contents.
    const REGSAM sam = KEY_READ | (nativeView ? KEY_WOW64_64KEY : 0);
    // Keys are checked on their own because a section may hold no values, and the loop over Values
    // would never look at it.
    for (const std::wstring& k : Keys) {
        std::wstring sub;
        HKEY root = RegFileKeyRoot(k, sub);
        pnt::UniqueHKey key;
        if (!root || RegOpenKeyExW(root, sub.c_str(), 0, sam, key.put()) != ERROR_SUCCESS)
            return "key " + Narrow(k) + " is missing";
    }
    for (const RegFileValue& v : Values) {
        std::wstring sub;
        HKEY root = RegFileKeyRoot(v.Key, sub);
        pnt::UniqueHKey key;
        if (!root || RegOpenKeyExW(root, sub.c_str(), 0, sam, key.put()) != ERROR_SUCCESS)
            return "key " + Narrow(v.Key) + " is missing";
        DWORD type = 0, size = 0;
        std::string what = "value " + Narrow(v.Key) + ", " + Narrow(v.Name);
        // The first query fetches type and size only, so the buffer can be sized before the second
        // one reads the data. A value of size 0 skips the second query.
        if (RegQueryValueExW(key.get(), v.Name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            return what + " is missing";
        std::string data(size, '\0');
        if (size && RegQueryValueExW(key.get(), v.Name.c_str(), nullptr, &type,
                                     reinterpret_cast<BYTE*>(&data[0]), &size) != ERROR_SUCCESS)
            return what + " cannot be read";
        // The second query sets size to the number of bytes it really delivered.
        data.resize(size);
        if (type != v.Type) return what + " has another type";
        std::string want = v.Data;
        if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
            // The terminating NULs are stored or not depending on the writer.
            auto trimNuls = [](std::string& s) {
                while (s.size() >= 2 && s[s.size() - 1] == '\0' && s[s.size() - 2] == '\0') s.resize(s.size() - 2);
            };
            // Both sides lose their trailing NULs, two bytes at a time: "ab" stored with its
            // terminator has 6 bytes and shrinks to 4, the length ReadRegFile gives it.
            trimNuls(data);
            trimNuls(want);
        }
        if (data != want) return what + " differs";
    }
    for (const RegFileValue& v : Deleted) {
        std::wstring sub;
        HKEY root = RegFileKeyRoot(v.Key, sub);
        pnt::UniqueHKey key;
        // A key that is gone holds no value.
        if (!root || RegOpenKeyExW(root, sub.c_str(), 0, sam, key.put()) != ERROR_SUCCESS) continue;
        // With no output buffers the query merely tells whether the value exists.
        if (RegQueryValueExW(key.get(), v.Name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS)
            return "value " + Narrow(v.Key) + ", " + Narrow(v.Name) + " is still there";
    }
    return std::string();
}

// Adds a deletion line for each value to its key's section of the editor
// file, keeping every other byte and the file's encoding (UTF-16 with
// byte-order mark as the editor writes it, or ANSI), and checks the result
// reads back. "" on success, else why not.
std::string AddDeletionLines(const std::string& file, const CreatedValues& values) {
    std::optional<std::string> bytes = FileSystem::ReadFileBytes(file, false, kRegFileLimit);
    if (!bytes) return GetLastError() == ERROR_FILE_TOO_LARGE ? "it is too large to be a registry backup" : "it cannot be read";
    std::optional<FILETIME> written = LastWriteTime(file);
    bool unicode = false;
    const std::wstring text = DecodeEditorFile(*bytes, unicode);

    // Physical lines, each with its own line ending.
    std::vector<std::wstring> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(L'\n', start);
        end = end == std::wstring::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    auto bare = [](const std::wstring& line) {
        std::wstring t = line;
        while (!t.empty() && (t.back() == L'\n' || t.back() == L'\r')) t.pop_back();
        return TrimW(t);
    };
    auto isSection = [&](const std::wstring& line) {
        std::wstring t = bare(line);
        return t.size() >= 2 && t.front() == L'[' && t.back() == L']';
    };

    for (const auto& value : values) {
        size_t header = lines.size();
        for (size_t i = 0; i < lines.size() && header == lines.size(); ++i) {
            std::wstring t = bare(lines[i]);
            if (isSection(lines[i]) && EqualNoCase(t.substr(1, t.size() - 2), value.first)) header = i;
        }
        if (header == lines.size()) return "it has no section for " + Narrow(value.first);
        size_t at = header + 1;
        while (at < lines.size() && !isSection(lines[at])) ++at;
        while (at > header + 1 && bare(lines[at - 1]).empty()) --at;
        std::wstring& before = lines[at - 1];
        if (before.empty() || before.back() != L'\n') before += L"\r\n";
        std::wstring deletion = (value.second.empty() ? std::wstring(L"@") : QuotedValueName(value.second)) + L"=-\r\n";
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), deletion);
    }

    std::wstring joined;
    for (const std::wstring& line : lines) joined += line;
    std::string out;
    if (unicode) {
        out = std::string("\xFF\xFE", 2);
        for (wchar_t c : joined) {
            out += static_cast<char>(c & 0xFF);
            out += static_cast<char>((c >> 8) & 0xFF);
        }
    } else {
        out = Narrow(joined);
    }
    if (!FileSystem::WriteFileAtomic(file, out)) return "it cannot be rewritten";
    if (written) SetLastWriteTime(file, *written);
    std::optional<RegFileContent> check = ReadRegFile(file);
    if (!check) return "it does not read back";
    for (const auto& value : values)
        if (!check->Mentions(value.first, value.second)) return "it does not read back";
    return std::string();
}

}  // namespace mOptimize
