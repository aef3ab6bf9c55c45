// The line methods: ReplaceCFG, String, StringInsert, LineNumber and
// InvalidXML.
//
// String and StringInsert look for every mod line's key in every line of the
// file. Files of 100,000 lines are common enough that this must not cost a
// pass of small searches per line and per mod line: LineSearch finds all the
// keys in one pass over the file's text, and checks the few lines changed
// since then on their own. The separator counts are kept up to date line by
// line for the same reason.
#include "recipes/ModMethods.h"

#include "services/Shared.h"

#include <algorithm>
#include <set>
#include <utility>

namespace mOptimize {

namespace {

bool EndsWithLineBreak(const std::string& line)
{
    return !line.empty() && (line.back() == '\r' || line.back() == '\n');
}

// The line ending a line carries ("" for a last line without one).
std::string EndingOf(const std::string& line)
{
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) return "\r\n";
    if (EndsWithLineBreak(line)) return std::string(1, line.back());
    return std::string();
}

// The ending most lines carry; CR LF when none does or on a tie with it.
std::string MostUsedEnding(const CfgLines& lines)
{
    std::uint32_t crlf = 0, cr = 0, lf = 0;
    for (const std::string& line : lines) {
        std::string e = EndingOf(line);
        if (e == "\r\n") ++crlf;
        else if (e == "\r") ++cr;
        else if (e == "\n") ++lf;
    }
    if (cr > crlf && cr >= lf) return "\r";
    if (lf > crlf && lf > cr) return "\n";
    return "\r\n";
}

// Adds text as a new last line. A last line without an ending first gets
// one, so the new line does not run on from it: the run's line ending, else
// the file's most used one, else CR LF.
void AppendLine(CfgLines& lines, std::string text, const std::string& lineEnding)
{
    if (!lines.empty() && !lines.back().empty() && !EndsWithLineBreak(lines.back()))
        lines.back() += lineEnding.empty() ? MostUsedEnding(lines) : lineEnding;
    lines.push_back(std::move(text));
}

std::string TrimBlanks(const std::string& text)
{
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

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

// The keys of all mod lines, found in one pass over a text: an Aho-Corasick
// automaton with a full transition table (the keys of a recipe section are
// few and short). Too many key characters for a table of sensible size give
// an automaton that reports nothing; LineSearch then searches key by key.
class KeySet {
public:
    static constexpr size_t kMaxStates = 4096;

    explicit KeySet(const std::vector<std::string>& keys)
    {
        size_t total = 1;
        for (const std::string& key : keys) total += key.size();
        if (total > kMaxStates) return;
        usable_ = true;
        next_.assign(256, -1);
        out_.emplace_back();
        for (size_t k = 0; k < keys.size(); ++k) {
            if (keys[k].empty()) continue;  // an empty key is never looked for
            int state = 0;
            for (unsigned char c : keys[k]) {
                int& to = next_[static_cast<size_t>(state) * 256 + c];
                if (to < 0) {
                    to = static_cast<int>(out_.size());
                    out_.emplace_back();
                    next_.resize(next_.size() + 256, -1);
                }
                state = next_[static_cast<size_t>(state) * 256 + c];
            }
            out_[static_cast<size_t>(state)].push_back(k);
        }
        // Breadth first: failure links, then the full transition table.
        std::vector<int> fail(out_.size(), 0);
        std::vector<int> queue;
        for (int c = 0; c < 256; ++c) {
            int& to = next_[static_cast<size_t>(c)];
            if (to < 0) {
                to = 0;
            } else {
                fail[static_cast<size_t>(to)] = 0;
                queue.push_back(to);
            }
        }
        for (size_t head = 0; head < queue.size(); ++head) {
            const int state = queue[head];
            const auto& inherited = out_[static_cast<size_t>(fail[static_cast<size_t>(state)])];
            auto& own = out_[static_cast<size_t>(state)];
            own.insert(own.end(), inherited.begin(), inherited.end());
            for (int c = 0; c < 256; ++c) {
                int& to = next_[static_cast<size_t>(state) * 256 + static_cast<size_t>(c)];
                const int viaFail = next_[static_cast<size_t>(fail[static_cast<size_t>(state)]) * 256 +
                                          static_cast<size_t>(c)];
                if (to < 0) {
                    to = viaFail;
                } else {
                    fail[static_cast<size_t>(to)] = viaFail;
                    queue.push_back(to);
                }
            }
        }
    }

    bool Usable() const { return usable_; }

    // Calls found(key index, end position) for every occurrence, in text order.
    template <typename Found>
    void Scan(const std::string& text, Found&& found) const
    {
        const unsigned char* t = reinterpret_cast<const unsigned char*>(text.data());
        const size_t n = text.size();
        const int* table = next_.data();
        size_t state = 0;
        for (size_t i = 0; i < n; ++i) {
            state = static_cast<size_t>(table[state * 256 + t[i]]);
            if (!out_[state].empty())
                for (size_t k : out_[state]) found(k, i + 1);
        }
    }

private:
    bool usable_ = false;
    std::vector<int> next_;
    std::vector<std::vector<size_t>> out_;
};

// The lines of a file and, for every key of the mod lines, the lines of the
// file as it was that hold the key (with the key's first position), found in
// one pass. Lines changed since then are few and are searched on their own.
// The separator class counts are kept up to date as lines change.
class LineSearch {
public:
    LineSearch(CfgLines& lines, const std::vector<std::string>& keys)
        : lines_(lines), keys_(keys), changed_(lines.size()), found_(keys.size())
    {
        for (const std::string& line : lines_) {
            int k = CfgSeparatorClass(line);
            if (k != kSeparatorNone) ++counts_[k];
        }
        KeySet set(keys_);
        if (!set.Usable()) {
            keyByKey_ = true;
            return;
        }
        // Each line is scanned from the automaton's start, so no key is
        // found across a line break.
        std::vector<size_t> lastLine(keys_.size(), static_cast<size_t>(-1));
        for (size_t line = 0; line < lines_.size(); ++line) {
            set.Scan(lines_[line], [&](size_t key, size_t end) {
                if (lastLine[key] == line) return;  // not the first occurrence in the line
                lastLine[key] = line;
                found_[key].emplace_back(line, end - keys_[key].size());
            });
        }
    }

    std::string Separator() const { return CfgSeparatorOf(counts_); }

    // Every line holding keys[key], with the position of its first occurrence.
    std::vector<std::pair<size_t, size_t>> LinesHolding(size_t key) const
    {
        const std::string& text = keys_[key];
        std::vector<std::pair<size_t, size_t>> found;
        if (keyByKey_) {
            for (size_t i = 0; i < lines_.size(); ++i) {
                size_t k = lines_[i].find(text);
                if (k != std::string::npos) found.emplace_back(i, k);
            }
            return found;
        }
        for (const auto& hit : found_[key])
            if (!changed_[hit.first]) found.push_back(hit);
        for (size_t line : changedList_) {
            size_t k = lines_[line].find(text);
            if (k != std::string::npos) found.emplace_back(line, k);
        }
        return found;
    }

    void Replace(size_t line, std::string text)
    {
        int before = CfgSeparatorClass(lines_[line]);
        if (before != kSeparatorNone) --counts_[before];
        int after = CfgSeparatorClass(text);
        if (after != kSeparatorNone) ++counts_[after];
        lines_[line] = std::move(text);
        if (!changed_[line]) {
            changed_[line] = true;
            changedList_.insert(line);
        }
    }

    const std::string& Line(size_t line) const { return lines_[line]; }

private:
    CfgLines& lines_;
    const std::vector<std::string>& keys_;
    std::vector<bool> changed_;
    std::set<size_t> changedList_;
    std::vector<std::vector<std::pair<size_t, size_t>>> found_;
    bool keyByKey_ = false;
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
    lines.assign(1, std::string());
    for (const std::string& mod : mods) {
        std::string text = TrimBlanks(mod);
        if (!text.empty()) text.erase(0, 1);  // the "=" the recipe writes
        if (!lines.back().empty()) lines.emplace_back();
        lines.back() = text + "\r\n";
    }
}

void ModifyByString(CfgLines& lines, const std::vector<std::string>& mods, const std::string& lineEnding)
{
    const std::vector<std::string> keys = KeysOf(mods);
    LineSearch search(lines, keys);
    std::vector<std::string> queued;
    for (size_t m = 0; m < mods.size(); ++m) {
        std::vector<std::string> parts = SplitParts(mods[m], 2);
        const std::string& key = parts[0];
        const std::string& value = parts[1];
        // An empty key is held by every line: it would rewrite the whole file.
        if (key.empty()) continue;

        const std::string separator = search.Separator();
        auto holding = search.LinesHolding(m);
        for (const auto& [line, k] : holding) {
            const std::string& old = search.Line(line);
            std::string ending = lineEnding.empty() ? EndingOf(old) : lineEnding;
            search.Replace(line, old.substr(0, k) + key + separator + value + ending);
        }
        if (holding.empty()) queued.push_back(key + separator + value + lineEnding);
    }
    for (std::string& text : queued) AppendLine(lines, std::move(text), lineEnding);
}

void ModifyByStringInsert(CfgLines& lines, const std::vector<std::string>& mods, const std::string& lineEnding)
{
    const std::vector<std::string> keys = KeysOf(mods);
    LineSearch search(lines, keys);
    std::vector<std::string> queued;
    for (size_t m = 0; m < mods.size(); ++m) {
        std::vector<std::string> parts = SplitParts(mods[m], 3);
        const std::string& key = parts[0];
        const std::string& insert = parts[1];
        const std::string& anchor = parts[2];
        if (key.empty()) continue;

        const std::string separator = search.Separator();
        auto holding = search.LinesHolding(m);
        for (const auto& [line, k] : holding) {
            const std::string& old = search.Line(line);
            size_t a = old.find(anchor, k);
            // Without the anchor the whole old line follows the inserted text.
            std::string rest = a == std::string::npos ? old : old.substr(a);
            search.Replace(line, old.substr(0, k) + key + separator + insert + rest);
        }
        if (holding.empty()) queued.push_back(key + separator + insert + anchor);
    }
    if (queued.empty()) return;
    // Each queued text is a line of its own.
    const std::string ending = lineEnding.empty() ? MostUsedEnding(lines) : lineEnding;
    for (std::string& text : queued) AppendLine(lines, text + ending, ending);
}

void ModifyByLineNumber(CfgLines& lines, const std::vector<std::string>& mods, const std::string& lineEnding)
{
    for (const std::string& mod : mods) {
        const size_t equals = mod.find('=');
        const std::string number = TrimBlanks(equals == std::string::npos ? mod : mod.substr(0, equals));
        const std::string text = equals == std::string::npos ? std::string() : mod.substr(equals + 1);

        const long long index = RoundHalfEven(LeadingNumber(number) - 1.0);
        if (index < 0) continue;
        if (static_cast<unsigned long long>(index) < lines.size()) {
            std::string& line = lines[static_cast<size_t>(index)];
            size_t indent = 0;
            while (indent < line.size() && static_cast<unsigned char>(line[indent]) <= 32) ++indent;
            std::string ending = lineEnding.empty() ? EndingOf(line) : lineEnding;
            line = line.substr(0, indent) + text + ending;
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
