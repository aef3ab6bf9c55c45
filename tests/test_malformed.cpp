// Malformed and hostile recipes and configuration files, a few hundred per
// run from a seeded generator (tests/support/MalformedInput.h), each read,
// optimized and restored on a test game of its own: nothing may crash or
// hang, no file may be changed or removed without a backup of its bytes, and
// after Restore every file of the sandbox holds its bytes again, no file is
// left that was not there before, and the game's registry keys are as they
// were.
//
// A failure names the seed and the case. Reproduce it with
//   PNT_MALFORMED_SEED=<seed> PNT_MALFORMED_ONLY=<case> test_malformed.exe
// PNT_MALFORMED_CASES sets the number of cases (default below);
// PNT_MALFORMED_VERBOSE prints each case before it runs.
#include <algorithm>
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "recipes/GameRecipe.h"
#include "recipes/RecipeReader.h"
#include "services/cPrivateProfile.h"
#include "support/FsTestUtil.h"
#include "support/MalformedInput.h"
#include "support/OptimizeFixture.h"

using malformed::CaseClass;

namespace {

const std::uint32_t kDefaultSeed = 20240611;
const unsigned kDefaultCases = 300;
const DWORD kCaseTimeLimitMs = 30000;

unsigned EnvNumber(const char* name, unsigned fallback) {
    const char* text = std::getenv(name);
    return text && *text ? static_cast<unsigned>(std::strtoul(text, nullptr, 0)) : fallback;
}

// The case being run, for the watchdog's and the crash handler's message.
char g_current[512] = "no case yet";

LONG WINAPI OnCrash(EXCEPTION_POINTERS* info) {
    std::fprintf(stderr, "\nCRASH (exception 0x%08lX) in %s\n",
                 static_cast<unsigned long>(info->ExceptionRecord->ExceptionCode), g_current);
    std::fflush(stderr);
    return EXCEPTION_EXECUTE_HANDLER;
}

// Ends the process with a message when one case takes longer than the limit
// (a hang cannot be recovered from inside the process).
class Watchdog {
public:
    Watchdog() : armed_(CreateEventA(nullptr, FALSE, FALSE, nullptr)), done_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {
        thread_ = CreateThread(nullptr, 0, &Watchdog::Run, this, 0, nullptr);
    }
    ~Watchdog() {
        stop_ = true;
        SetEvent(armed_);
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
        CloseHandle(armed_);
        CloseHandle(done_);
    }
    void Arm() { SetEvent(armed_); }
    void Disarm() { SetEvent(done_); }

private:
    static DWORD WINAPI Run(void* self) {
        Watchdog& w = *static_cast<Watchdog*>(self);
        for (;;) {
            WaitForSingleObject(w.armed_, INFINITE);
            if (w.stop_) return 0;
            if (WaitForSingleObject(w.done_, kCaseTimeLimitMs) == WAIT_TIMEOUT) {
                std::fprintf(stderr, "\nHANG (over %lu ms) in %s\n", static_cast<unsigned long>(kCaseTimeLimitMs),
                             g_current);
                std::fflush(stderr);
                TerminateProcess(GetCurrentProcess(), 3);
            }
        }
    }
    HANDLE armed_, done_, thread_ = nullptr;
    volatile bool stop_ = false;
};

// Long-path-aware file access through the wide functions (some cases put
// files past MAX_PATH, and the ANSI functions stop there even with the
// "\\?\" prefix on Wine).
std::wstring Long(const std::string& path) {
    const std::string full = "\\\\?\\" + path;
    int n = MultiByteToWideChar(CP_ACP, 0, full.data(), static_cast<int>(full.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, full.data(), static_cast<int>(full.size()), &wide[0], n);
    return wide;
}

std::string Narrow(const wchar_t* wide) {
    int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(n > 0 ? n - 1 : 0), '\0');
    if (n > 1) WideCharToMultiByte(CP_ACP, 0, wide, -1, &text[0], n, nullptr, nullptr);
    return text;
}

bool WriteLongFile(const std::string& path, const std::string& bytes) {
    for (size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1))
        CreateDirectoryW(Long(path.substr(0, at)).c_str(), nullptr);
    HANDLE h = CreateFileW(Long(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL ok = bytes.empty() || WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
    return ok && written == bytes.size();
}

std::string ReadLongFile(const std::string& path) {
    HANDLE h = CreateFileW(Long(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<unreadable>";
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(h);
    return bytes;
}

std::string Show(const std::string& bytes) {
    std::string out;
    for (char ch : bytes.substr(0, 80)) {
        unsigned char u = static_cast<unsigned char>(ch);
        if (u >= 32 && u < 127) out += ch;
        else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        }
    }
    return out + (bytes.size() > 80 ? "...(" + std::to_string(bytes.size()) + " bytes)" : "");
}

// Every file below folder (relative path -> bytes), folders with their
// own entry ("sub\" -> ""), the relative paths in skip left out.
using Tree = std::map<std::string, std::string>;

void Snapshot(const std::string& folder, const std::string& rel, const std::vector<std::string>& skip, Tree& out) {
    WIN32_FIND_DATAW d;
    HANDLE find = FindFirstFileW(Long(folder + rel + "*").c_str(), &d);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = Narrow(d.cFileName);
        if (name == "." || name == "..") continue;
        const std::string r = rel + name;
        bool skipped = false;
        for (const std::string& s : skip) skipped = skipped || _stricmp(s.c_str(), r.c_str()) == 0;
        if (skipped) continue;
        if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            out[r + "\\"] = "";
            Snapshot(folder, r + "\\", skip, out);
        } else {
            out[r] = ReadLongFile(folder + r);
        }
    } while (FindNextFileW(find, &d));
    FindClose(find);
}

void RemoveLongTree(const std::string& folder) {
    WIN32_FIND_DATAW d;
    HANDLE find = FindFirstFileW(Long(folder + "\\*").c_str(), &d);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = Narrow(d.cFileName);
            if (name == "." || name == "..") continue;
            const std::string full = folder + "\\" + name;
            SetFileAttributesW(Long(full).c_str(), FILE_ATTRIBUTE_NORMAL);
            if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveLongTree(full);
            else DeleteFileW(Long(full).c_str());
        } while (FindNextFileW(find, &d));
        FindClose(find);
    }
    RemoveDirectoryW(Long(folder).c_str());
}

std::vector<std::string> SubKeyNames(HKEY root, const std::string& sub) {
    std::vector<std::string> names;
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, sub.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    for (DWORD i = 0;; ++i) {
        char name[1024];
        DWORD len = sizeof name;
        if (RegEnumKeyExA(key, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(name, len);
    }
    RegCloseKey(key);
    return names;
}

// The values of a key and all its sub-keys ("sub\key|name" -> type:bytes).
void SnapshotKeyTree(HKEY root, const std::string& sub, const std::string& rel, Tree& out) {
    if (!regtest::RawKeyExists(root, sub + rel)) return;
    out[rel + "\\"] = "";
    for (const auto& v : optimizetest::SnapshotKey(root, sub + rel, 0))
        out[rel + "|" + v.first] = std::to_string(v.second.first) + ":" + v.second.second;
    for (const std::string& c : SubKeyNames(root, sub + rel)) SnapshotKeyTree(root, sub, rel + "\\" + c, out);
}

// Differences between two trees, one line each.
std::string Differences(const Tree& before, const Tree& after) {
    std::ostringstream out;
    for (const auto& b : before) {
        auto a = after.find(b.first);
        if (a == after.end()) out << "  gone: " << b.first.substr(0, 200) << "\n";
        else if (a->second != b.second)
            out << "  changed: " << b.first.substr(0, 200) << " [" << Show(b.second) << "] -> [" << Show(a->second) << "]\n";
    }
    for (const auto& a : after)
        if (!before.count(a.first)) out << "  new: " << a.first.substr(0, 200) << " [" << Show(a.second) << "]\n";
    return out.str();
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The text as a registry-editor file of version 5 holds it: UTF-16LE with
// byte-order mark (the generator's texts are ASCII).
std::string Utf16(const std::string& text) { return malformed::ToUtf16(text, false, true); }

// Known faults of the engine, each switched off (false) until it is mended;
// while off, only that fault's own symptom is let through.
//
// Optimize creates a configuration file that the recipe names but that does
// not exist (a [CFG] line naming a missing file, or a stray line of a cut or
// scrambled recipe read as a path), and Restore leaves it behind: the game
// folder then holds a file it did not hold before. Off: a file left at the
// path of such an entry is not counted as a leftover.
const bool kRestoreRemovesCreatedFiles = true;

bool StartsWithNoCase(const std::string& text, const std::string& start) {
    return text.size() >= start.size() && _strnicmp(text.c_str(), start.c_str(), start.size()) == 0;
}

// The cases of the run: every class is on. A class whose fault cannot be
// let through narrowly is switched off here with
// s.Set(CaseClass::..., false) and the fault named beside it. MissingFiles
// stays on: kRestoreRemovesCreatedFiles lets through only its leftover.
malformed::Switches RunSwitches() {
    malformed::Switches s;
    return s;
}

class MalformedRun : public ::testing::Test {
protected:
    void RunCase(const malformed::Case& c, const std::string& where);
};

void MalformedRun::RunCase(const malformed::Case& c, const std::string& where) {
    optimizetest::TestGame g("Mal" + std::to_string(c.index));
    const std::string folder = g.Folder();
    const std::string key = g.MakeKey(false, "Mods", 0);
    for (const std::string& below : c.keys) {
        std::string sub;
        HKEY root = optimizetest::RootOf(g.MakeKey(false, "Mods\\" + below, 0), sub);
        regtest::RawWrite(root, sub, "Keep", REG_SZ, std::string("kept\0", 5));
    }
    for (const malformed::GameFile& f : c.files) {
        std::string rel = f.relPath, bytes = f.bytes;
        ReplaceAll(rel, "@GAME@", g.Name());
        ReplaceAll(bytes, "@KEY@", key);
        if (f.utf16) bytes = Utf16(bytes);
        ASSERT_TRUE(WriteLongFile(folder + rel, bytes)) << where << rel;
    }
    g.Load(recipetest::Recipe());  // the install-location value and the view's selection
    mOptimize::SelectedWidth = 3840;
    mOptimize::SelectedHeight = 1024;
    const std::string loc = g.Box().HkcuKey(g.Name()) + "\\InstallPath";
    std::string recipe = c.recipe;
    ReplaceAll(recipe, "@GAMELOC@", loc);
    ReplaceAll(recipe, "@KEY@", key);
    ReplaceAll(recipe, "@FOLDER@", folder);
    g.Box().WriteRecipe(g.Name(), recipe);
    if (std::getenv("PNT_MALFORMED_VERBOSE") && recipe.size() < 4000) std::printf("  recipe:\n%s\n", recipe.c_str());

    // The sandbox's files (the program folder, where the recipe records the
    // resolution, left out) and the game's registry keys.
    const std::string root = g.Box().Root();
    const std::vector<std::string> skip = {"Program"};
    std::string keySub;
    HKEY keyRoot = optimizetest::RootOf(g.Box().HkcuKey(g.Name()), keySub);
    Tree filesBefore, keysBefore;
    Snapshot(root, "", skip, filesBefore);
    SnapshotKeyTree(keyRoot, keySub, "", keysBefore);

    formstest::ScopedMessageBoxes boxes(forms::vbNo);
    std::vector<std::string> missingEntries;  // relative to root, as the snapshots name them
    try {
        g.Reload();
        for (const CfgFileEntry& e : mOptimize::CurrentGame.CfgFiles)
            if (!e.Path.empty() && GetFileAttributesA(e.Path.c_str()) == INVALID_FILE_ATTRIBUTES) {
                // The name as the file system makes it (trailing dots and blanks go).
                char full[MAX_PATH * 2] = {};
                DWORD n = GetFullPathNameA(e.Path.c_str(), sizeof full, full, nullptr);
                const std::string made(full, n < sizeof full ? n : 0);
                if (StartsWithNoCase(made, root)) missingEntries.push_back(made.substr(root.size()));
            }
        if (std::getenv("PNT_MALFORMED_VERBOSE"))
            for (const CfgFileEntry& e : mOptimize::CurrentGame.CfgFiles) std::printf("  file [%s]\n", Show(e.Path).c_str());
        g.Optimize();
    } catch (const std::exception& e) {
        ADD_FAILURE() << where << "Optimize threw: " << e.what();
    } catch (...) {
        ADD_FAILURE() << where << "Optimize threw";
    }

    // Every file changed or removed has its old bytes in a file that is new.
    Tree filesOptimized;
    Snapshot(root, "", skip, filesOptimized);
    if (std::getenv("PNT_MALFORMED_VERBOSE"))
        std::printf("  after Optimize:\n%s  recipe now [%s]\n", Differences(filesBefore, filesOptimized).c_str(),
                    Show(ReadLongFile(g.Box().ModsFolder() + g.Name() + ".txt").substr(recipe.size() > 60 ? recipe.size() - 60 : 0)).c_str());
    for (const auto& b : filesBefore) {
        auto a = filesOptimized.find(b.first);
        if (a != filesOptimized.end() && a->second == b.second) continue;
        bool backedUp = false;
        for (const auto& n : filesOptimized)
            backedUp = backedUp || (!filesBefore.count(n.first) && n.second == b.second);
        EXPECT_TRUE(backedUp) << where << b.first << " was " << (a == filesOptimized.end() ? "removed" : "rewritten")
                              << " without a backup of its bytes [" << Show(b.second) << "]";
    }

    try {
        g.Reload();
        g.Restore(boxes);
    } catch (const std::exception& e) {
        ADD_FAILURE() << where << "Restore threw: " << e.what();
    } catch (...) {
        ADD_FAILURE() << where << "Restore threw";
    }

    if (std::getenv("PNT_MALFORMED_VERBOSE"))
        for (const auto& b : boxes.Shown()) std::printf("  box [%s] %s\n", b.Title.c_str(), b.Text.substr(0, 600).c_str());
    Tree filesAfter, keysAfter;
    Snapshot(root, "", skip, filesAfter);
    if (!kRestoreRemovesCreatedFiles) {
        for (const std::string& created : missingEntries) {
            for (auto it = filesAfter.begin(); it != filesAfter.end();) {
                const bool isIt = _stricmp(it->first.c_str(), created.c_str()) == 0;
                const bool parent = it->first.back() == '\\' && StartsWithNoCase(created, it->first);
                if (!filesBefore.count(it->first) && (isIt || parent)) it = filesAfter.erase(it);
                else ++it;
            }
        }
    }
    SnapshotKeyTree(keyRoot, keySub, "", keysAfter);
    EXPECT_TRUE(filesAfter == filesBefore) << where << "files after Restore:\n" << Differences(filesBefore, filesAfter);
    EXPECT_TRUE(keysAfter == keysBefore) << where << "registry after Restore:\n" << Differences(keysBefore, keysAfter);

    RemoveLongTree(folder.substr(0, folder.size() - 1));
}

TEST_F(MalformedRun, ReadOptimizeRestoreLoseNothingAndLeaveNothing) {
    const std::uint32_t seed = malformed::SeedFromEnvironment(kDefaultSeed);
    const unsigned count = EnvNumber("PNT_MALFORMED_CASES", kDefaultCases);
    const char* onlyText = std::getenv("PNT_MALFORMED_ONLY");
    const bool onlyOne = onlyText && *onlyText;
    const bool verbose = std::getenv("PNT_MALFORMED_VERBOSE") != nullptr;
    const unsigned only = onlyOne ? EnvNumber("PNT_MALFORMED_ONLY", 0) : 0;
    std::printf("malformed-input run: seed %lu, %u cases\n", static_cast<unsigned long>(seed), count);

    // Nothing may be written outside the sandbox's keys.
    // HKCU\Software\PntTest is the shared parent of every test program's keys:
    // programs running beside this one make it and leave it (the last test
    // removes it), so it is not this run's leftover.
    const auto softwareKeys = [] {
        std::vector<std::string> names = SubKeyNames(HKEY_CURRENT_USER, "Software");
        names.erase(std::remove(names.begin(), names.end(), std::string("PntTest")), names.end());
        return names;
    };
    const std::vector<std::string> softwareBefore = softwareKeys();
    LPTOP_LEVEL_EXCEPTION_FILTER previous = SetUnhandledExceptionFilter(&OnCrash);
    Watchdog watchdog;
    malformed::Generator gen(seed, RunSwitches());
    for (unsigned i = 0; i < count; ++i) {
        const malformed::Case c = gen.Next();
        if (onlyOne && c.index != only) continue;
        const std::string where = "[seed " + std::to_string(seed) + " case " + std::to_string(c.index) + " " +
                                  malformed::ClassName(c.kind) + ": " + c.note + "] ";
        std::snprintf(g_current, sizeof g_current, "%s", where.c_str());
        if (verbose) std::printf("%s\n", where.c_str());
        watchdog.Arm();
        const DWORD start = GetTickCount();
        RunCase(c, where);
        watchdog.Disarm();
        if (verbose) std::printf("  %lu ms\n", static_cast<unsigned long>(GetTickCount() - start));
        if (HasFatalFailure()) break;
    }
    SetUnhandledExceptionFilter(previous);
    EXPECT_EQ(softwareKeys(), softwareBefore);
    if (HasFailure())
        std::printf("reproduce with PNT_MALFORMED_SEED=%lu (and PNT_MALFORMED_ONLY=<case>)\n",
                    static_cast<unsigned long>(seed));
}

// Faults the run found, each on its smallest input.

// A recipe cut right after the CR of its last line: recording the resolution
// added "[GAMERES]" right after that CR, so the recipe reader (and the
// system's) read the last [CFG] line as "CFG.3=plain.cfg\r[GAMERES]", and
// Restore no longer found that file's backup, which was left behind.
TEST(MalformedFound, ASectionAddedAfterALastLineEndedByALoneCrStartsALineOfItsOwn) {
    fstest::TempFolder dir;
    const std::string path = dir / "recipe.txt";
    ASSERT_TRUE(fstest::WriteBytes(path, "[CFG]\r\nCFG.1=a.cfg\r\nCFG.3=plain.cfg\r"));
    cPrivateProfile ini;
    ini.SetIniStringValue(path, "GAMERES", "RES", "3840x1024");
    EXPECT_EQ(mOptimize::RecipeSections(path).Get("CFG"), (std::vector<std::string>{"CFG.1=a.cfg", "CFG.3=plain.cfg"}))
        << fstest::ReadBytes(path);
    EXPECT_EQ(ini.GetIniSection(path, "CFG"), (std::vector<std::string>{"CFG.1=a.cfg", "CFG.3=plain.cfg"}));
    EXPECT_EQ(ini.GetIniStringValue(path, "GAMERES", "RES"), "3840x1024");
}

}  // namespace
