// The line methods: ReplaceCFG, String, StringInsert, LineNumber and
// InvalidXML.
//
// String and StringInsert look for every mod line's key in every line of the
// file. Files of 100,000 lines are common enough that this must not cost a
// pass of small searches per line and per mod line: LineSearch finds all the
// keys and counts the separator classes in one look at each line, and checks
// the few lines changed since then on their own. The separator counts are
// kept up to date line by line for the same reason.
#include "recipes/ModMethods.h"

#include "services/Shared.h"
#include "services/Text.h"

#include <windows.h>
#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>

namespace mOptimize {

namespace {

constexpr std::string_view kCrLf = "\r\n", kCr = "\r", kLf = "\n";

bool EndsWithLineBreak(std::string_view line)
{
    return !line.empty() && (line.back() == '\r' || line.back() == '\n');
}

// The line ending a line carries ("" for a last line without one).
std::string_view EndingOf(std::string_view line)
{
    if (line.size() >= 2 && line.substr(line.size() - 2) == kCrLf) return kCrLf;
    if (!line.empty() && line.back() == '\r') return kCr;
    if (!line.empty() && line.back() == '\n') return kLf;
    return std::string_view();
}

// The ending most lines carry; CR LF when none does or on a tie with it.
std::string_view MostUsedEnding(const CfgLines& lines)
{
    std::uint32_t crlf = 0, cr = 0, lf = 0;
    for (std::string_view line : lines) {
        std::string_view e = EndingOf(line);
        if (e == kCrLf) ++crlf;
        else if (e == kCr) ++cr;
        else if (e == kLf) ++lf;
    }
    if (cr > crlf && cr >= lf) return kCr;
    if (lf > crlf && lf > cr) return kLf;
    return kCrLf;
}

// Adds text as a new last line. A last line without an ending first gets
// one, so the new line does not run on from it: the run's line ending, else
// the file's most used one, else CR LF.
void AppendLine(CfgLines& lines, std::string_view text, const std::string& lineEnding)
{
    if (!lines.empty() && !lines.back().empty() && !EndsWithLineBreak(lines.back())) {
        std::string ended(lines.back());
        ended += lineEnding.empty() ? MostUsedEnding(lines) : std::string_view(lineEnding);
        lines.Set(lines.size() - 1, ended);
    }
    lines.push_back(text);
}

using pnt::TrimBlanks;

// The texts between the "=" signs of a mod line; parts beyond the last one
// asked for are dropped, missing ones are empty.
std::vector<std::string> SplitParts(const std::string& mod, size_t wanted)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (parts.size() < wanted) {
        size_t equals = mod.find('=', start);
        if (equals == std::string::npos) {
            parts.push_back(mod.substr(start));
            break;
        }
        parts.push_back(mod.substr(start, equals - start));
        start = equals + 1;
    }
    parts.resize(wanted);
    return parts;
}

// The keys of all mod lines, found where they start in a line. A position
// is a candidate when its byte starts some key; the first bytes of the
// shortest key's length (up to 8) then pick, through a hash table, the few
// keys that can start there, which are compared in full.
class KeyIndex {
public:
    explicit KeyIndex(const std::vector<std::string>& keys) : keys_(keys)
    {
        prefixLength_ = 8;
        bool any = false;
        for (const std::string& key : keys_) {
            if (key.empty()) continue;  // an empty key is never looked for
            any = true;
            prefixLength_ = std::min(prefixLength_, key.size());
            if (!isFirst_[static_cast<unsigned char>(key[0])]) {
                isFirst_[static_cast<unsigned char>(key[0])] = true;
                firstBytes_.push_back(static_cast<unsigned char>(key[0]));
            }
        }
        if (!any) return;
        prefixMask_ = prefixLength_ >= 8 ? ~std::uint64_t(0) : (std::uint64_t(1) << (8 * prefixLength_)) - 1;
        size_t slots = 16;
        while (slots < keys_.size() * 2) slots *= 2;
        slots_.assign(slots, -1);
        for (size_t k = 0; k < keys_.size(); ++k) {
            if (keys_[k].empty()) continue;
            const std::uint64_t prefix = Prefix(keys_[k].data());
            size_t slot = Slot(Mix(prefix));
            while (slots_[slot] >= 0 && groups_[static_cast<size_t>(slots_[slot])].prefix != prefix)
                slot = (slot + 1) & (slots_.size() - 1);
            if (slots_[slot] < 0) {
                slots_[slot] = static_cast<int>(groups_.size());
                groups_.push_back(Group{prefix, {}});
            }
            groups_[static_cast<size_t>(slots_[slot])].keys.push_back(k);
            const std::uint32_t mixed = Mix(prefix);
            maybe_[mixed >> (32 - kFilterBits) >> 5] |= 1u << ((mixed >> (32 - kFilterBits)) & 31);
        }
    }

    bool Empty() const { return firstBytes_.empty(); }
    bool IsFirst(unsigned char c) const { return isFirst_[c]; }
    const std::vector<unsigned char>& FirstBytes() const { return firstBytes_; }

    // Calls found(key) for every key that line holds at position p.
    template <typename Found>
    void KeysAt(std::string_view line, size_t p, Found&& found) const
    {
        const size_t left = line.size() - p;
        if (left < prefixLength_) return;
        std::uint64_t prefix;
        if (left >= 8) {
            std::memcpy(&prefix, line.data() + p, 8);  // little-endian, as Prefix
            prefix &= prefixMask_;
        } else {
            prefix = Prefix(line.data() + p);
        }
        // Nearly every position fails the filter: one bit of a table small
        // enough for the first-level cache, before the probe of the table.
        const std::uint32_t mixed = Mix(prefix);
        const std::uint32_t bit = mixed >> (32 - kFilterBits);
        if (!(maybe_[bit >> 5] & (1u << (bit & 31)))) return;
        for (size_t slot = Slot(mixed); slots_[slot] >= 0; slot = (slot + 1) & (slots_.size() - 1)) {
            const Group& group = groups_[static_cast<size_t>(slots_[slot])];
            if (group.prefix != prefix) continue;
            for (size_t k : group.keys)
                if (line.compare(p, keys_[k].size(), keys_[k]) == 0) found(k);
            return;
        }
    }

private:
    struct Group {
        std::uint64_t prefix;
        std::vector<size_t> keys;
    };

    std::uint64_t Prefix(const char* text) const
    {
        std::uint64_t prefix = 0;
        for (size_t i = 0; i < prefixLength_; ++i)
            prefix |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i])) << (8 * i);
        return prefix;
    }
    static std::uint32_t Mix(std::uint64_t prefix)
    {
        const std::uint32_t mixed = static_cast<std::uint32_t>(prefix) * 0x9E3779B1u ^
                                    static_cast<std::uint32_t>(prefix >> 32) * 0x85EBCA77u;
        return mixed ^ (mixed >> 15);
    }
    size_t Slot(std::uint32_t mixed) const { return mixed & (slots_.size() - 1); }

    static constexpr unsigned kFilterBits = 15;  // 4 KB of bits

    const std::vector<std::string>& keys_;
    size_t prefixLength_;
    std::uint64_t prefixMask_ = 0;
    bool isFirst_[256] = {};
    std::vector<unsigned char> firstBytes_;
    std::vector<int> slots_;
    std::vector<Group> groups_;
    std::uint32_t maybe_[(1u << kFilterBits) / 32] = {};
};

// The processor's SSE2 instructions (every x86 processor since 2003) let a
// line be looked at 16 bytes at a time; without them it goes byte by byte.
bool HaveSse2()
{
    static const bool have = IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE) != FALSE;
    return have;
}

// One look at a line: its separator class (as CfgSeparatorClass) and the
// keys starting at each position, reported by found(key, position) in
// position order.
template <typename Found>
int ScanLineBytes(std::string_view line, const KeyIndex& index, Found&& found)
{
    bool equals = false, blank = false, spaced = false;
    const size_t n = line.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = line[i];
        if (c == '=') {
            if (i > 0 && i + 1 < n && line[i - 1] == ' ' && line[i + 1] == ' ') spaced = true;
            equals = true;
        } else if (c == ' ') {
            blank = true;
        }
        if (index.IsFirst(static_cast<unsigned char>(c))) index.KeysAt(line, i, [&](size_t k) { found(k, i); });
    }
    if (spaced) return kSeparatorSpacedEquals;
    if (equals) return kSeparatorEquals;
    if (blank) return kSeparatorBlank;
    return n > 0 ? kSeparatorOther : kSeparatorNone;
}

constexpr size_t kMaxFastFirstBytes = 4;

// ScanLineBytes for every line, 16 bytes at a time; counts[class] is raised
// for each line, found(key, line, position) as in ScanLineBytes. Lines
// shorter than a block go byte by byte, so no byte outside a line is read.
template <typename Found>
__attribute__((target("sse2"))) void ScanLinesFast(const CfgLines& lines, const KeyIndex& index,
                                                   SeparatorCounts& counts, Found&& found)
{
    const std::vector<unsigned char>& firsts = index.FirstBytes();
    const size_t firstCount = firsts.size();
    __m128i first[kMaxFastFirstBytes];
    for (size_t f = 0; f < firstCount; ++f) first[f] = _mm_set1_epi8(static_cast<char>(firsts[f]));
    const __m128i equalsSign = _mm_set1_epi8('=');
    const __m128i blankSign = _mm_set1_epi8(' ');

    for (size_t line = 0; line < lines.size(); ++line) {
        const std::string_view text = lines[line];
        const size_t n = text.size();
        if (n < 16) {
            const int k = ScanLineBytes(text, index, [&](size_t key, size_t at) { found(key, line, at); });
            if (k != kSeparatorNone) ++counts[k];
            continue;
        }
        const char* data = text.data();
        if (n <= 32) {
            // Most lines: two loads (the second ends at the line's end and
            // may overlap the first) give 32-bit masks of the whole line.
            const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
            const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + n - 16));
            const unsigned shift = static_cast<unsigned>(n - 16);
            const std::uint32_t eq =
                static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x0, equalsSign))) |
                (static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x1, equalsSign))) << shift);
            const std::uint32_t sp =
                static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x0, blankSign))) |
                (static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x1, blankSign))) << shift);
            int k = kSeparatorOther;
            if (eq & (sp << 1) & (sp >> 1)) k = kSeparatorSpacedEquals;
            else if (eq) k = kSeparatorEquals;
            else if (sp) k = kSeparatorBlank;
            ++counts[k];
            if (firstCount == 0) continue;
            __m128i c0 = _mm_cmpeq_epi8(x0, first[0]), c1 = _mm_cmpeq_epi8(x1, first[0]);
            for (size_t f = 1; f < firstCount; ++f) {
                c0 = _mm_or_si128(c0, _mm_cmpeq_epi8(x0, first[f]));
                c1 = _mm_or_si128(c1, _mm_cmpeq_epi8(x1, first[f]));
            }
            std::uint32_t cand = static_cast<std::uint32_t>(_mm_movemask_epi8(c0)) |
                                 (static_cast<std::uint32_t>(_mm_movemask_epi8(c1)) << shift);
            for (; cand != 0; cand &= cand - 1) {
                const size_t at = static_cast<size_t>(__builtin_ctz(cand));
                index.KeysAt(text, at, [&](size_t key) { found(key, line, at); });
            }
            continue;
        }
        bool equals = false, blank = false, spaced = false;
        for (size_t i = 0; i < n; i += 16) {
            // The last block ends at the line's end and overlaps the one
            // before; the positions already looked at are masked out.
            size_t base = i;
            unsigned valid = 0xFFFF;
            if (n - i < 16) {
                base = n - 16;
                valid = 0xFFFFu & ~((1u << (i - base)) - 1);
            }
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + base));
            const unsigned eq = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, equalsSign))) & valid;
            const unsigned sp = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, blankSign)));
            blank = blank || (sp & valid) != 0;
            if (eq != 0) {
                equals = true;
                // " = " inside the block from the bits; an "=" at either edge
                // of the block looks at its neighbours in the line.
                if (eq & (sp << 1) & (sp >> 1)) spaced = true;
                for (unsigned edge = eq & 0x8001u; edge != 0 && !spaced; edge &= edge - 1) {
                    const size_t at = base + static_cast<size_t>(__builtin_ctz(edge));
                    if (at > 0 && at + 1 < n && data[at - 1] == ' ' && data[at + 1] == ' ') spaced = true;
                }
            }
            if (firstCount == 0) continue;
            __m128i candidates = _mm_cmpeq_epi8(x, first[0]);
            for (size_t f = 1; f < firstCount; ++f) candidates = _mm_or_si128(candidates, _mm_cmpeq_epi8(x, first[f]));
            for (unsigned cand = static_cast<unsigned>(_mm_movemask_epi8(candidates)) & valid; cand != 0;
                 cand &= cand - 1) {
                const size_t at = base + static_cast<size_t>(__builtin_ctz(cand));
                index.KeysAt(text, at, [&](size_t key) { found(key, line, at); });
            }
        }
        ++counts[spaced ? kSeparatorSpacedEquals : equals ? kSeparatorEquals : blank ? kSeparatorBlank
                                                                                      : kSeparatorOther];
    }
}

// The lines of a file and, for every key of the mod lines, the lines of the
// file as it was that hold the key (with the key's first position), found in
// one pass. Lines changed since then are few and are searched on their own.
// The separator class counts are kept up to date as lines change.
class LineSearch {
public:
    LineSearch(CfgLines& lines, const std::vector<std::string>& keys)
        : lines_(lines), keys_(keys), changed_(lines.size()), found_(keys.size())
    {
        // One look at each line counts its separator class and finds the
        // first position of each key it holds.
        const KeyIndex index(keys_);
        std::vector<size_t> lastLine(keys_.size(), static_cast<size_t>(-1));
        auto found = [&](size_t key, size_t line, size_t at) {
            if (lastLine[key] == line) return;  // not the first occurrence in the line
            lastLine[key] = line;
            found_[key].emplace_back(line, at);
        };
        if (HaveSse2() && index.FirstBytes().size() <= kMaxFastFirstBytes) {
            ScanLinesFast(lines_, index, counts_, found);
            return;
        }
        for (size_t line = 0; line < lines_.size(); ++line) {
            const int k = ScanLineBytes(lines_[line], index, [&](size_t key, size_t at) { found(key, line, at); });
            if (k != kSeparatorNone) ++counts_[k];
        }
    }

    std::string Separator() const { return CfgSeparatorOf(counts_); }

    // Every line holding keys[key], with the position of its first occurrence.
    std::vector<std::pair<size_t, size_t>> LinesHolding(size_t key) const
    {
        const std::string& text = keys_[key];
        std::vector<std::pair<size_t, size_t>> found;
        for (const auto& hit : found_[key])
            if (!changed_[hit.first]) found.push_back(hit);
        for (size_t line : changedList_) {
            size_t k = lines_[line].find(text);
            if (k != std::string::npos) found.emplace_back(line, k);
        }
        return found;
    }

    void Replace(size_t line, std::string_view text)
    {
        int before = CfgSeparatorClass(lines_[line]);
        if (before != kSeparatorNone) --counts_[before];
        int after = CfgSeparatorClass(text);
        if (after != kSeparatorNone) ++counts_[after];
        lines_.Set(line, text);
        if (!changed_[line]) {
            changed_[line] = true;
            changedList_.insert(line);
        }
    }

    std::string_view Line(size_t line) const { return lines_[line]; }

private:
    CfgLines& lines_;
    const std::vector<std::string>& keys_;
    std::vector<bool> changed_;
    std::set<size_t> changedList_;
    std::vector<std::vector<std::pair<size_t, size_t>>> found_;
    SeparatorCounts counts_{};
};

// The first part of every mod line, the keys String and StringInsert look for.
std::vector<std::string> KeysOf(const std::vector<std::string>& mods)
{
    std::vector<std::string> keys;
    keys.reserve(mods.size());
    for (const std::string& mod : mods) keys.push_back(mod.substr(0, mod.find('=')));
    return keys;
}

}  // namespace

void ModifyByReplaceCFG(CfgLines& lines, const std::vector<std::string>& mods)
{
    lines.clear();
    for (const std::string& mod : mods) {
        std::string text = TrimBlanks(mod);
        if (!text.empty()) text.erase(0, 1);  // the "=" the recipe writes
        lines.push_back(text + "\r\n");
    }
    if (lines.empty()) lines.push_back(std::string_view());
}

void ModifyByString(CfgLines& lines, const std::vector<std::string>& mods, const std::string& lineEnding)
{
    const std::vector<std::string> keys = KeysOf(mods);
    LineSearch search(lines, keys);
    std::vector<std::string> queued;
    std::string text;  // a rewritten line, built without temporaries
    for (size_t m = 0; m < mods.size(); ++m) {
        std::vector<std::string> parts = SplitParts(mods[m], 2);
        const std::string& key = parts[0];
        const std::string& value = parts[1];
        // An empty key is held by every line: it would rewrite the whole file.
        if (key.empty()) continue;

        const std::string separator = search.Separator();
        auto holding = search.LinesHolding(m);
        for (const auto& [line, k] : holding) {
            const std::string_view old = search.Line(line);
            const std::string_view ending = lineEnding.empty() ? EndingOf(old) : std::string_view(lineEnding);
            text.assign(old.data(), k);
            text.append(key).append(separator).append(value).append(ending);
            search.Replace(line, text);
        }
        if (holding.empty()) queued.push_back(key + separator + value + lineEnding);
    }
    for (const std::string& queuedText : queued) AppendLine(lines, queuedText, lineEnding);
}

void ModifyByStringInsert(CfgLines& lines, const std::vector<std::string>& mods, const std::string& lineEnding)
{
    const std::vector<std::string> keys = KeysOf(mods);
    LineSearch search(lines, keys);
    std::vector<std::string> queued;
    std::string text;  // a rewritten line, built without temporaries
    for (size_t m = 0; m < mods.size(); ++m) {
        std::vector<std::string> parts = SplitParts(mods[m], 3);
        const std::string& key = parts[0];
        const std::string& insert = parts[1];
        const std::string& anchor = parts[2];
        if (key.empty()) continue;

        const std::string separator = search.Separator();
        auto holding = search.LinesHolding(m);
        for (const auto& [line, k] : holding) {
            const std::string_view old = search.Line(line);
            size_t a = old.find(anchor, k);
            // Without the anchor the whole old line follows the inserted text.
            const std::string_view rest = a == std::string_view::npos ? old : old.substr(a);
            text.assign(old.data(), k);
            text.append(key).append(separator).append(insert).append(rest);
            search.Replace(line, text);
        }
        if (holding.empty()) queued.push_back(key + separator + insert + anchor);
    }
    if (queued.empty()) return;
    // Each queued text is a line of its own.
    const std::string ending(lineEnding.empty() ? MostUsedEnding(lines) : std::string_view(lineEnding));
    for (std::string& queuedText : queued) AppendLine(lines, queuedText + ending, ending);
}

void ModifyByLineNumber(CfgLines& lines, const std::vector<std::string>& mods, const std::string& lineEnding)
{
    std::string newLine;
    for (const std::string& mod : mods) {
        const size_t equals = mod.find('=');
        const std::string number = TrimBlanks(equals == std::string::npos ? mod : mod.substr(0, equals));
        const std::string text = equals == std::string::npos ? std::string() : mod.substr(equals + 1);

        const long long index = RoundHalfEven(LeadingNumber(number) - 1.0);
        if (index < 0) continue;
        if (static_cast<unsigned long long>(index) < lines.size()) {
            const std::string_view line = lines[static_cast<size_t>(index)];
            size_t indent = 0;
            while (indent < line.size() && static_cast<unsigned char>(line[indent]) <= 32) ++indent;
            const std::string_view ending = lineEnding.empty() ? EndingOf(line) : std::string_view(lineEnding);
            newLine.assign(line.data(), indent);
            newLine.append(text).append(ending);
            lines.Set(static_cast<size_t>(index), newLine);
        } else {
            AppendLine(lines, text + lineEnding, lineEnding);
        }
    }
}

void ModifyByInvalidXML(CfgLines& lines, const std::string& path, const std::vector<std::string>& mods)
{
    // A recipe section the method choice could not use for an XML file: the
    // file is written back as it was read.
}

}  // namespace mOptimize
