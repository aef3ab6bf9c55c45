// Relative paths, %NAME% expansion, special folders, file-name sorting,
// sub-folder lists and opening a document.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <set>

#include <tlhelp32.h>

#include "services/FileIdentity.h"
#include "services/mFunctions.h"
#include "support/FsTestUtil.h"

namespace {

using Strings = std::vector<std::string>;

// Each leading "..\" takes one folder off the end of the base, and a single backslash joins the
// rest. From "C:\Games\Foo" and "..\Cfg\a.ini" that gives "C:\Games\Cfg\a.ini". Climbing past the
// drive leaves just "\x". Text before the last drive letter is dropped, so "C:\old D:\Games"
// counts as "D:\Games". A forward slash does not climb, and a base that ends in a backslash keeps
// a relative path's own leading one, hence the doubled "\\a.ini" result.
TEST(ResolveRelativePath, JoinsBaseAndRelative)
{
    struct Case {
        const char* base;
        const char* relative;
        const char* expected;
    } cases[] = {
        {"C:\\Games\\Foo", "..\\Cfg\\a.ini", "C:\\Games\\Cfg\\a.ini"},
        {"C:\\Games\\Foo\\", "..\\Cfg\\a.ini", "C:\\Games\\Cfg\\a.ini"},
        {"C:\\Games\\Foo", "a.ini", "C:\\Games\\Foo\\a.ini"},
        {"C:\\Games\\Foo", "\\a.ini", "C:\\Games\\Foo\\a.ini"},
        {"C:\\Games\\Foo\\", "\\a.ini", "C:\\Games\\Foo\\\\a.ini"},
        {"C:\\Games\\Foo\\", "a.ini", "C:\\Games\\Foo\\a.ini"},
        {"C:\\Games\\Foo", "", "C:\\Games\\Foo\\"},
        {"C:\\Games", "..\\..\\x", "\\x"},
        {"C:\\Games", "..\\..\\..\\x", "\\x"},
        {"junkD:\\Games", "a.ini", "D:\\Games\\a.ini"},
        {"C:\\old D:\\Games", "a.ini", "D:\\Games\\a.ini"},
        {":\\Games", "a.ini", ":\\Games\\a.ini"},
        {"C:\\A\\B\\C", "..\\..\\x\\..\\y", "C:\\A\\x\\..\\y"},  // only leading groups count
        {"C:\\A\\B", "../x", "C:\\A\\B\\../x"},
        {"Games", "..\\x", "\\x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mFunctions::ResolveRelativePath(c.base, c.relative), c.expected)
            << "base \"" << c.base << "\" relative \"" << c.relative << "\"";
    }
}

class ExpandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetEnvironmentVariableA("PNTTEST_A", "alpha");
        // Windows stores the text as given, percent signs included, so the inner name is still
        // there for the code under test to expand.
        SetEnvironmentVariableA("PNTTEST_NEST", "%PNTTEST_A%\\n");
        SetEnvironmentVariableA("PNTTEST_LOOP", "x%PNTTEST_LOOP%");
        SetEnvironmentVariableA("PNTTEST_EMPTY", nullptr);
        // Passing null removes the variable. With no variable of this name, %desktop% has to be
        // answered by the special folder of that name.
        SetEnvironmentVariableA("desktop", nullptr);
    }
    void TearDown() override
    {
        for (const char* n : {"PNTTEST_A", "PNTTEST_NEST", "PNTTEST_LOOP"}) SetEnvironmentVariableA(n, nullptr);
    }
    static std::string Env(const char* name)
    {
        char buffer[1024] = {};
        // On success the call returns the length without the closing zero; when the buffer is too
        // small it returns the size needed. The comparison below turns that second case into an
        // empty string instead of reading past the buffer.
        DWORD n = GetEnvironmentVariableA(name, buffer, sizeof buffer);
        return std::string(buffer, n < sizeof buffer ? n : 0);
    }
};

// After a replacement the scan starts over, so inserted text is expanded too: %PNTTEST_NEST%
// becomes %PNTTEST_A%\n and then alpha\n. A percent sign without a partner stays, as in "alphaB%".
// A name that is neither a variable nor a folder keyword loses its percent signs and keeps its
// text, and an empty pair vanishes.
TEST_F(ExpandTest, ExpandsPairsFromTheStartAgain)
{
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {"50%", "50%"},
        {"no percent", "no percent"},
        {"%PNTTEST_A%\\x", "alpha\\x"},
        {"%pnttest_a%\\x", "alpha\\x"},
        {"%PNTTEST_A%B%", "alphaB%"},
        {"%%", ""},
        {"a%%b", "ab"},
        {"%NoSuchName%\\x", "NoSuchName\\x"},
        {"%PNTTEST_NEST%", "alpha\\n"},
        {"%PNTTEST_A%%PNTTEST_A%", "alphaalpha"},
        {"%windir%\\x", Env("windir") + "\\x"},
        {"%desktop%\\x", mFunctions::GetSpecialFolder("desktop") + "\\x"},
        {"%PNTTEST_EMPTY%", "PNTTEST_EMPTY"},
    };
    for (Case& c : cases) {
        // The call changes its argument, so it works on a copy and c.text can still name the
        // failing case.
        std::string text = c.text;
        EXPECT_EQ(mFunctions::ExpandPathVariables(text), c.expected) << c.text;
        EXPECT_EQ(text, c.expected) << "the argument takes the expansion: " << c.text;
    }
}

// Each pass puts one more x in front and brings the same pair back: x%PNTTEST_LOOP%\end, then
// xx%PNTTEST_LOOP%\end. Rescanning would never run out of pairs, so the expansion needs a limit of
// its own. The test leaves the exact limit open: at least three rounds, and a result under 1000
// characters.
TEST_F(ExpandTest, SelfReferenceStops)
{
    std::string text = "%PNTTEST_LOOP%\\end";
    std::string result = mFunctions::ExpandPathVariables(text);
    EXPECT_EQ(result, text);
    EXPECT_EQ(result.compare(0, 3, "xxx"), 0) << result;
    EXPECT_LT(result.size(), 1000u);
}

TEST(GetSpecialFolder, KeywordsWithoutRegardToCase)
{
    const std::string desktop = mFunctions::GetSpecialFolder("Desktop");
    EXPECT_FALSE(desktop.empty());
    EXPECT_EQ(mFunctions::GetSpecialFolder("DESKTOP"), desktop);
    // An unknown keyword comes back unchanged, so a result that differs from the input shows that
    // the keyword was recognised.
    EXPECT_NE(desktop, "Desktop");
    const std::string printHood = mFunctions::GetSpecialFolder("printhood");
    EXPECT_FALSE(printHood.empty());
    EXPECT_NE(printHood, "printhood");
    EXPECT_EQ(mFunctions::GetSpecialFolder("PrintHood"), printHood);
    EXPECT_EQ(mFunctions::GetSpecialFolder("Bogus"), "Bogus");
    EXPECT_EQ(mFunctions::GetSpecialFolder(""), "");
    EXPECT_EQ(mFunctions::GetSpecialFolder("docs"), mFunctions::GetSpecialFolder("My Documents"));
}

TEST(GetSpecialFolder, EveryKeywordNamesAFolderPath)
{
    const char* keywords[] = {
        "desktop", "startmenuprograms", "docs", "documents", "mydocuments", "my documents", "favorites",
        "startmenuprogramsstartup", "recent", "sendto", "startmenu", "nethood", "fonts", "templates",
        "allusersstartmenu", "allusersstartmenuprograms", "allusersstartmenuprogramsstartup", "allusersdesktop",
        "applicationdata", "application data", "userapplicationdata", "PrintHood",
        "localsettingsapplicationdata", "allusersfavorites", "localsettingstemporaryinternetfiles", "Cookies",
        "localsettingshistory", "allusersapplicationdata", "windowsfolder", "system32folder", "programfiles",
        "mydocumentsmypictures", "userprofilename", "commonfiles", "alluserstemplates", "allusersdocuments",
        "allusersstartmenuprogramsadministrativetools",
    };
    for (const char* k : keywords) {
        std::string path = mFunctions::GetSpecialFolder(k);
        // This has to stop the test on a short result, because the substr and back calls below
        // need those characters to exist.
        ASSERT_GE(path.size(), 3u) << k;
        EXPECT_EQ(path.substr(1, 2), ":\\") << k << ": " << path;
        // Callers append "\name" themselves, so a trailing backslash would double the separator.
        EXPECT_NE(path.back(), '\\') << k << ": " << path;
    }
    char windows[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, MAX_PATH);
    EXPECT_EQ(lstrcmpiA(mFunctions::GetSpecialFolder("windowsfolder").c_str(), windows), 0);
}

TEST(GetSpecialFolder, UserIsTheProfileFolderName)
{
    const std::string profile = mFunctions::GetSpecialFolder("userprofilename");
    // With no backslash, rfind gives npos, and adding 1 wraps to 0, so the whole text is taken as
    // the name.
    const std::string name = profile.substr(profile.rfind('\\') + 1);
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(mFunctions::GetSpecialFolder("user"), name);
    EXPECT_EQ(mFunctions::GetSpecialFolder("UserName"), name);
}

// Upper-casing decides where "_" goes: its code lies after "Z" but before "a", so "_BLANK" follows
// both "A" and "b". In the case b1, b2, a0 the one-character suffix leaves the keys B, B, A; a0
// then changes places with b1, which lands behind b2.
TEST(SortFileNames, SortsByUpperCasedNameWithoutSuffix)
{
    struct Case {
        Strings names;
        const char* suffix;
        Strings expected;
    } cases[] = {
        {{"b.txt", "_BLANK.txt", "A.txt"}, ".txt", {"A.txt", "b.txt", "_BLANK.txt"}},
        {{"b.txt", "1.txt", "Z.txt", "a.txt"}, ".txt", {"1.txt", "a.txt", "b.txt", "Z.txt"}},
        // Equal keys stay where they are.
        {{"a.txt", "A.txt"}, ".txt", {"a.txt", "A.txt"}},
        // The suffix's length is cut whether or not the names end with it.
        {{"zz1", "zz0"}, "x", {"zz1", "zz0"}},
        {{"zz1", "zz0"}, "", {"zz0", "zz1"}},
        // A shorter key sorts first.
        {{"ab.txt", "a.txt"}, ".txt", {"a.txt", "ab.txt"}},
        {{}, ".txt", {}},
        // Equal keys go where the pairwise exchanges put them, which is not
        // their first order: a smaller key met later swaps the first of them
        // behind the second.
        {{"b1", "b2", "a0"}, "x", {"a0", "b2", "b1"}},
        {{"B.txt", "c.txt", "b.txt", "a.txt"}, ".txt", {"a.txt", "b.txt", "B.txt", "c.txt"}},
        // Character codes count as unsigned: 0xC9 comes after every ASCII letter.
        {{"\xC9.txt", "z.txt", "_.txt"}, ".txt", {"z.txt", "_.txt", "\xC9.txt"}},
    };
    for (Case& c : cases) {
        Strings names = c.names;
        mFunctions::SortFileNames(names, c.suffix);
        EXPECT_EQ(names, c.expected);
    }
}

// The choice goes by name, not by kind: the plain file "noext" is listed, while the folder
// "skins.old" is left out.
TEST(GetSubFolderList, KeepsNamesWithoutADot)
{
    fstest::TempFolder dir;
    ASSERT_TRUE(fstest::MakeFolder(dir / "Blue"));
    ASSERT_TRUE(fstest::MakeFolder(dir / "skins.old"));
    ASSERT_TRUE(fstest::MakeFolder(dir / "Hidden"));
    ASSERT_TRUE(SetFileAttributesA((dir / "Hidden").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY));
    ASSERT_TRUE(fstest::WriteBytes(dir / "noext", "x"));
    ASSERT_TRUE(fstest::WriteBytes(dir / "Skin.ini", "x"));

    Strings folders = mFunctions::GetSubFolderList(dir.path());
    // The order in which a folder is enumerated depends on the file system, so the list is sorted
    // before comparing.
    std::sort(folders.begin(), folders.end());
    Strings expected = {"Blue", "noext"};
    // Where the hidden attribute does not stick, the folder is an ordinary one and must be listed.
    // Position 1 keeps the expected list sorted: Blue, Hidden, noext.
    if (!(GetFileAttributesA((dir / "Hidden").c_str()) & FILE_ATTRIBUTE_HIDDEN)) expected.insert(expected.begin() + 1, "Hidden");
    EXPECT_EQ(folders, expected);

    fstest::TempFolder bare;
    EXPECT_EQ(mFunctions::GetSubFolderList(bare.path()), Strings{});
    EXPECT_EQ(mFunctions::GetSubFolderList(bare / "missing\\"), Strings{});
}

// Quotes already in the path are removed before one pair is put around the whole. In the last case
// the inner quotes go, so "& calc.exe" stays inside the single file argument.
TEST(OpenDocument, FallbackCommandLineQuotesThePathOnce)
{
    char system[MAX_PATH] = {};
    UINT n = GetSystemDirectoryA(system, MAX_PATH);
    const std::string notepad = "\"" + std::string(system, n) + "\\notepad.exe\" ";
    struct Case {
        const char* file;
        const char* quoted;
    } cases[] = {
        {"C:\\Games\\MODS\\Game.txt", "\"C:\\Games\\MODS\\Game.txt\""},
        {"C:\\Program Files\\PNT\\MODS\\My Game.txt", "\"C:\\Program Files\\PNT\\MODS\\My Game.txt\""},
        {"\"C:\\Program Files\\a.txt\"", "\"C:\\Program Files\\a.txt\""},
        {"C:\\a.txt\" & calc.exe \"", "\"C:\\a.txt & calc.exe \""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mFunctions::NotepadCommandLine(c.file), notepad + c.quoted) << c.file;
    }
}

// Started programs stay open when a display is there: these run only
// without one.
bool HasDisplay()
{
    char buffer[256];
    return GetEnvironmentVariableA("DISPLAY", buffer, sizeof buffer) > 0;
}

std::set<DWORD> NotepadProcesses()
{
    std::set<DWORD> ids;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return ids;
    PROCESSENTRY32 entry{};
    // Process32First fails unless the structure's size is filled in beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL ok = Process32First(snap, &entry); ok; ok = Process32Next(snap, &entry)) {
        if (lstrcmpiA(entry.szExeFile, "notepad.exe") == 0) ids.insert(entry.th32ProcessID);
    }
    CloseHandle(snap);
    return ids;
}

// Ends the editors a test started: even with the null display driver they
// stay open, and a left-over editor keeps the test runner waiting on its
// output.
void EndEditorsStartedSince(const std::set<DWORD>& before, size_t expected)
{
    std::set<DWORD> started;
    // An editor may appear a little after the call that started it, so this polls up to 40 times
    // at 50 ms, about two seconds, and stops early once enough are found. Process ids in the
    // earlier set are skipped, which leaves editors that were already open alone.
    for (int i = 0; i < 40 && started.size() < expected; ++i) {
        for (DWORD id : NotepadProcesses())
            if (!before.count(id)) started.insert(id);
        if (started.size() < expected) Sleep(50);
    }
    for (DWORD id : started) {
        // The process may have ended by itself, in which case there is no handle and nothing to
        // do. SYNCHRONIZE is needed for the wait, and the wait because TerminateProcess returns
        // before the process is gone.
        if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id)) {
            TerminateProcess(process, 0);
            WaitForSingleObject(process, 2000);
            CloseHandle(process);
        }
    }
}

TEST(OpenDocument, OpensWithTheAssociatedProgramOrNotepad)
{
    if (HasDisplay()) GTEST_SKIP() << "a display is set: the editor would stay open";
    fstest::TempFolder dir;
    // Taken before anything is opened; an editor started earlier than this would count as already
    // running and be left open.
    const std::set<DWORD> editorsBefore = NotepadProcesses();
    ASSERT_TRUE(fstest::WriteBytes(dir / "recipe.txt", "x"));
    ASSERT_TRUE(fstest::WriteBytes(dir / "odd.pntunknown", "x"));
    // (Whether ".txt" has a program depends on the system; both ways open it.)
    EXPECT_FALSE(mFunctions::ShellOpen(dir / "missing.txt", SW_SHOWNORMAL));
    // From here on the checks are EXPECT, not ASSERT, so a failure still reaches the clean-up at
    // the end.
    EXPECT_TRUE(mFunctions::OpenDocument("\"" + dir / "recipe.txt" + "\""));
    // No program for the type: Notepad takes it.
    EXPECT_FALSE(mFunctions::ShellOpen(dir / "odd.pntunknown", SW_SHOWNORMAL));
    EXPECT_TRUE(mFunctions::OpenDocument(dir / "odd.pntunknown"));
    // Two is the most Notepads these calls should start. If ".txt" belongs to another program only
    // one appears, and the search simply runs to its time limit.
    EndEditorsStartedSince(editorsBefore, 2);
}

// The names a recipe can give one file: each is that file, and a name of
// another file (or of none) is not.
TEST(SameFile, NamesThatThePlatformResolvesToOneFileAreOne)
{
    fstest::TempFolder dir;
    const std::string file = dir / "video.cfg";
    ASSERT_TRUE(fstest::WriteBytes(file, "Width=1024\r\n"));
    ASSERT_TRUE(fstest::WriteBytes(dir / "other.cfg", "x"));
    const bool linked = CreateHardLinkA((dir / "linked.cfg").c_str(), file.c_str(), nullptr) != FALSE;
    struct Case {
        std::string name;
        bool same;
    } cases[] = {
        {file, true},
        {dir / "VIDEO.CFG", true},
        {dir / "video.cfg.", true},
        {dir / "video.cfg ", true},
        {dir / "video.cfg. .", true},
        {dir / ".\\video.cfg", true},
        {dir / "sub\\..\\video.cfg", true},
        {"\\\\?\\" + file, true},
        {dir / "other.cfg", false},
        {dir / "video.cfg.bak", false},
        {dir / "video", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileSystem::SameFile(c.name, file), c.same) << c.name;
        EXPECT_EQ(FileSystem::SameFile(file, c.name), c.same) << c.name;
    }
    // A missing file is named twice the same way: by its resolved path.
    EXPECT_TRUE(FileSystem::SameFile(dir / "gone.cfg.", dir / "gone.cfg"));
    EXPECT_FALSE(FileSystem::SameFile(dir / "gone.cfg", dir / "gone.ini"));
    EXPECT_EQ(FileSystem::ResolvedPath("\\\\?\\" + file), file);
    // A second name of the same bytes on disk: only the identity tells.
    if (linked) {
        EXPECT_FALSE(FileSystem::SameResolvedPath(dir / "linked.cfg", file));
        EXPECT_TRUE(FileSystem::SameFile(dir / "linked.cfg", file));
    }
}

}  // namespace
