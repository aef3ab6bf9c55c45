// The recipe's registry values: its lines read into entries, the keys they
// name, and the writes through the engine's cRegistry.
#include "recipes/RegistryMods.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "recipes/RecipeReader.h"
#include "forms/Dialogs.h"
#include "recipes/Messages.h"
#include "services/RegistryRoots.h"
#include "services/FileSystem.h"
#include "services/Handles.h"
#include "services/Shared.h"
#include "services/cRegistry.h"
#include "services/Text.h"

namespace mOptimize {

namespace {

constexpr int kWriteAttempts = 11;

// The value types a recipe line may name (in any letter case).
constexpr char kTypeString[] = "REG_SZ";
constexpr char kTypeDWord[] = "REG_DWORD";
constexpr char kTypeBinary[] = "REG_BINARY";

// The fields of a registry line: key path, value name, data, type.
constexpr size_t kRegistryLineFields = 4;

using pnt::IsWholeKeyPath;
using pnt::Split;
using pnt::UpperAscii;

// The "Invalid Registry Entry" box for one entry.
void ShowEntryBox(const RegistryModEntry& e) {
    std::string text = mFunctions::GetMessageText(8) + "\r\n\r\n" + e.KeyPath + ", " + e.ValueName + ", " +
                       e.Data + "\r\n\r\n" + mFunctions::GetMessageText(9);
    forms::MsgBox(text, forms::vbOKOnly | forms::vbCritical, mFunctions::GetMessageText(10));
}

enum class WriteOutcome { Written, Failed, Invalid };

// Writes one entry (up to 11 tries). Invalid: the entry can never be written
// (not a whole key path, unknown type, a number beyond 32 bits): no try.
WriteOutcome WriteEntry(const RegistryModEntry& e) {
    if (!IsWholeKeyPath(e.KeyPath)) return WriteOutcome::Invalid;
    const std::string type = UpperAscii(e.ValueType);
    std::int32_t dword = 0;
    if (type == kTypeDWord) {
        long long n = RoundHalfEven(LeadingNumber(e.Data));
        // A DWORD is 32 bits whatever its sign: 4294967295 and -1 are the same value.
        if (n < static_cast<long long>(INT32_MIN) || n > static_cast<long long>(UINT32_MAX))
            return WriteOutcome::Invalid;
        dword = static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
    } else if (type != kTypeString && type != kTypeBinary) {
        return WriteOutcome::Invalid;
    }
    cRegistry& reg = RegAccess();
    for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
        bool ok = false;
        if (type == kTypeBinary)
            ok = reg.SetBinaryValue(e.KeyPath, e.ValueName, e.Data, Use64BitRegView);
        else if (type == kTypeDWord)
            ok = reg.SetDWordValue(e.KeyPath, e.ValueName, dword, Use64BitRegView);
        else
            ok = reg.SetStringValue(e.KeyPath, e.ValueName, e.Data, Use64BitRegView);
        if (ok) return WriteOutcome::Written;
    }
    return WriteOutcome::Failed;
}

}  // namespace

// Writes the entries, showing the box for each one that is not written.
// Answers the number written.
int WriteRegistryEntries(const std::vector<RegistryModEntry>& entries) {
    int written = 0;
    for (const RegistryModEntry& e : entries) {
        if (WriteEntry(e) == WriteOutcome::Written)
            ++written;
        else
            ShowEntryBox(e);
    }
    return written;
}

bool HasRegistryLines(const GameRecipe& game) {
    return !game.RegistryLines.empty() && !game.RegistryLines.front().empty();
}

std::vector<RegistryModEntry> GetRegistryModEntries(std::vector<std::string>* problems) {
    std::vector<RegistryModEntry> entries;
    for (const std::string& line : CurrentGame.RegistryLines) {
        std::vector<std::string> f = Split(line, ',');
        f.resize(std::max<size_t>(f.size(), kRegistryLineFields));
        RegistryModEntry e;
        std::string problem;
        e.KeyPath = ResolveRegistryKeyWildcard(f[0], &problem);
        if (problems && !problem.empty()) problems->push_back("Registry line " + line + ": " + problem);
        e.ValueName = f[1];
        e.Data = f[2];
        e.ValueType = f[3];
        entries.push_back(e);
    }
    return entries;
}

namespace {

const char* const kWildcardMarkers[] = {"\\\\", "\\?", "\\*", "\\{"};

size_t WildcardMarkerAt(const std::string& keyPath) {
    for (const char* marker : kWildcardMarkers) {
        size_t p = keyPath.find(marker);
        if (p != std::string::npos) return p;
    }
    return std::string::npos;
}

struct KeySearch {
    const std::string& sought;
    int keysLeft = kMaxKeysPerSearch;
    bool bounded = false;  // a bound cut the search short
};

// The first key named sought below key (direct sub-keys before the search
// descends into each in order), at most kMaxKeySearchDepth levels down.
std::string FindKeyBelow(const std::string& key, int depth, KeySearch& search) {
    if (depth >= kMaxKeySearchDepth || search.keysLeft <= 0) {
        search.bounded = true;
        return std::string();
    }
    --search.keysLeft;
    std::vector<std::string> names = RegAccess().GetSubkeyList(key, Use64BitRegView);
    if (names.size() == 1 && names[0].empty()) return std::string();
    for (const std::string& name : names)
        if (name == search.sought) return key + "\\" + name;
    for (const std::string& name : names) {
        std::string found = FindKeyBelow(key + "\\" + name, depth + 1, search);
        if (!found.empty()) return found;
        if (search.keysLeft <= 0) break;
    }
    return std::string();
}

}  // namespace

std::string ResolveRegistryKeyWildcard(const std::string& keyPath, std::string* problem) {
    size_t p = WildcardMarkerAt(keyPath);
    if (p == std::string::npos) return keyPath;
    std::string mainKey = keyPath.substr(0, p);
    size_t next = keyPath.find('\\', p + 1);
    // Without a later "\" the sought name would be the whole path, and a
    // name holding "\" never matches one key.
    if (next == std::string::npos) return std::string();
    std::string sought = keyPath.substr(next + 1);
    if (sought.empty() || sought.find('\\') != std::string::npos) return std::string();
    KeySearch search{sought};
    std::string found = FindKeyBelow(mainKey, 0, search);
    if (problem) {
        if (mainKey.find('\\') == std::string::npos)
            *problem = "its wildcard follows the root key, so it searches the whole of " + mainKey + " for " +
                       sought + " (at most " + std::to_string(kMaxKeysPerSearch) + " keys, " +
                       std::to_string(kMaxKeySearchDepth) + " levels deep); name a key below the root before the wildcard";
        else if (found.empty() && search.bounded)
            *problem = "the search for " + sought + " below " + mainKey + " stopped at its bound (" +
                       std::to_string(kMaxKeysPerSearch) + " keys, " + std::to_string(kMaxKeySearchDepth) +
                       " levels deep) without finding it";
    }
    return found;
}

std::vector<std::string> GetDistinctRootKeys(const std::vector<RegistryModEntry>& entries) {
    std::vector<std::string> list;
    for (const RegistryModEntry& e : entries)
        if (!e.KeyPath.empty()) list.push_back(e.KeyPath);
    std::vector<std::string> result{std::string()};
    if (list.size() == 1) {
        result[0] = list[0];
        return result;
    }
    if (list.empty()) return result;
    auto contains = [](const std::string& a, const std::string& b) { return a.find(b) != std::string::npos; };
    for (size_t i = 0; i < list.size(); ++i) {
        std::string candidate = list[i];
        for (size_t j = 0; j < list.size(); ++j) {
            if (j == i) continue;
            if (candidate.size() > list[j].size() && contains(candidate, list[j])) candidate = list[j];
        }
        bool clash = std::any_of(result.begin(), result.end(), [&](const std::string& r) {
            return !r.empty() && (contains(r, candidate) || contains(candidate, r));
        });
        if (clash) continue;
        if (result.back().empty())
            result.back() = candidate;
        else
            result.push_back(candidate);
    }
    return result;
}

bool ApplyRegistryEntries(std::vector<RegistryModEntry>& entries) {
    return WriteRegistryEntries(entries) == static_cast<int>(entries.size());
}

}  // namespace mOptimize
