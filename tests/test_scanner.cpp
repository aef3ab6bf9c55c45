// The drive scanner on generated folder trees (given as its search roots, so
// no test walks a whole drive): which match wins (order, the replacement on
// the way back up, exact folder names, folder parts), names that are refused,
// several roots, links that are not entered, and Cancel / the close box.
#include <gtest/gtest.h>

#include "mainwindow/Scanner.h"
#include "support/FsTestUtil.h"
#include "support/WineHost.h"

#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Makes the entries below root: a name ending in "\" is a folder, any other a
// file (its folders made first).
void MakeTree(const std::string& root, const std::vector<std::string>& entries)
{
    for (const std::string& e : entries) {
        for (size_t p = e.find('\\'); p != std::string::npos; p = e.find('\\', p + 1))
            CreateDirectoryA((root + e.substr(0, p)).c_str(), nullptr);
        if (e.back() != '\\') {
            ASSERT_TRUE(fstest::WriteBytes(root + e, "MZ")) << e;
        }
    }
}

class ScannerTest : public ::testing::Test {
protected:
    ScannerTest() { scanner.SetSearchRoots({tree.path()}); }
    ~ScannerTest() override { scanner.Unload(); }

    // The scan's answer relative to the tree ("" stays "").
    std::string Relative(const std::string& found) const
    {
        if (found.empty()) return "";
        if (found.compare(0, tree.path().size(), tree.path()) != 0) return "outside the tree: " + found;
        return found.substr(tree.path().size());
    }

    fstest::TempFolder tree;
    Scanner scanner;
};

struct FindCase {
    const char* what;
    std::vector<std::string> entries;
    const char* sought;
    const char* expected;  // relative to the tree; "" for no find
};

TEST_F(ScannerTest, FindsTheMatchThatTheWalkOrderAndTheWayBackGive)
{
    const std::vector<FindCase> cases = {
        {"a match deep in a sub-folder", {"Games\\Foo\\game.exe"}, "game.exe", "Games\\Foo\\game.exe"},
        {"a match higher up on the way back replaces the deeper one",
         {"Games\\Foo\\game.exe", "Games\\game.exe"}, "game.exe", "Games\\game.exe"},
        {"the root's own file replaces a find in a sub-folder", {"Sub\\Deeper\\game.exe", "game.exe"}, "game.exe",
         "game.exe"},
        {"sub-folders without a dot come before dotted ones", {"v1.0\\game.exe", "Zed\\game.exe"}, "game.exe",
         "Zed\\game.exe"},
        {"dotted folders are searched without a dot-less sibling", {"Game.v2\\Bin.x\\game.exe", "readme.txt"},
         "game.exe", "Game.v2\\Bin.x\\game.exe"},
        {"letter case is ignored and the answer has the listed names", {"MyGame\\Game.EXE"}, "GAME.exe",
         "MyGame\\Game.EXE"},
        {"a folder named like the file is no find", {"game.exe\\readme.txt"}, "game.exe", ""},
        {"a folder named like the file is searched", {"game.exe\\game.exe"}, "game.exe", "game.exe\\game.exe"},
        {"no such file", {"Games\\Foo\\other.exe", "Games\\game.exe.bak"}, "game.exe", ""},
        // Folders whose names are part of one searched before.
        {"Games after EA Games", {"EA Games\\readme.txt", "Games\\game.exe"}, "game.exe", "Games\\game.exe"},
        {"Game after Game2", {"Game2\\readme.txt", "Game\\game.exe"}, "game.exe", "Game\\game.exe"},
        {"the shortest of names that hold one another",
         {"Game23\\a.txt", "Game2\\a.txt", "Game\\a.txt", "Gam\\game.exe", "ame\\a.txt"}, "game.exe",
         "Gam\\game.exe"},
        // A sought name with a folder part.
        {"the folder part must match where the file is", {"Game\\game.exe", "Game\\bin\\game.exe"}, "bin\\game.exe",
         "Game\\bin\\game.exe"},
        {"the folder part is a whole folder name", {"Game\\xbin\\game.exe"}, "bin\\game.exe", ""},
        {"the folder part ignores letter case", {"Game\\BIN\\Game.exe"}, "bin\\game.exe", "Game\\BIN\\Game.exe"},
        {"a folder part of two folders", {"A\\sub2\\bin\\game.exe", "B\\sub\\bin\\game.exe"}, "sub\\bin\\game.exe",
         "B\\sub\\bin\\game.exe"},
        {"a folder part written with slashes", {"Game\\bin\\game.exe"}, "bin/game.exe", "Game\\bin\\game.exe"},
    };
    for (const FindCase& c : cases) {
        fstest::TempFolder root;
        MakeTree(root.path(), c.entries);
        scanner.SetSearchRoots({root.path()});
        const std::string found = scanner.StartScan(c.sought);
        EXPECT_EQ(std::string(c.expected).empty() ? "" : root.path() + c.expected, found) << c.what;
    }
}

TEST_F(ScannerTest, RefusesEmptyNamesAndPatternsWithoutSearching)
{
    MakeTree(tree.path(), {"game.exe", "bin\\game.exe", "bin\\gamex.exe"});
    for (const char* name : {"", "*.exe", "game?.exe", "*", "bin\\*.exe", "bin\\", "\\"}) {
        EXPECT_FALSE(Scanner::IsSearchableExeName(name)) << name;
        EXPECT_EQ("", scanner.StartScan(name)) << name;
    }
    for (const char* name : {"game.exe", "bin\\game.exe"}) EXPECT_TRUE(Scanner::IsSearchableExeName(name)) << name;
}

TEST_F(ScannerTest, HiddenAndSystemFilesAreNoFind)
{
    MakeTree(tree.path(), {"A\\game.exe", "B\\game.exe"});
    SetFileAttributesA((tree / "A\\game.exe").c_str(), FILE_ATTRIBUTE_HIDDEN);
    SetFileAttributesA((tree / "B\\game.exe").c_str(), FILE_ATTRIBUTE_SYSTEM);
    if (!(GetFileAttributesA((tree / "A\\game.exe").c_str()) & FILE_ATTRIBUTE_HIDDEN) ||
        !(GetFileAttributesA((tree / "B\\game.exe").c_str()) & FILE_ATTRIBUTE_SYSTEM))
        GTEST_SKIP() << "this file system keeps no hidden or system bit on files";
    EXPECT_EQ("", scanner.StartScan("game.exe"));
}

TEST_F(ScannerTest, SearchesTheRootsInOrderUntilOneYieldsAMatch)
{
    fstest::TempFolder first, second;
    MakeTree(first.path(), {"Tools\\tool.exe", "Apps\\readme.txt"});
    MakeTree(second.path(), {"Games\\Foo\\game.exe"});
    const std::string missing = tree / "no such drive\\";

    // Only on the second drive: found after the whole first one was searched.
    scanner.SetSearchRoots({first.path(), second.path()});
    EXPECT_EQ(second / "Games\\Foo\\game.exe", scanner.StartScan("game.exe"));
    // On both: the first drive's.
    MakeTree(first.path(), {"Apps\\Old\\game.exe"});
    EXPECT_EQ(first / "Apps\\Old\\game.exe", scanner.StartScan("game.exe"));
    // A root that cannot be listed yields nothing; the next is searched.
    scanner.SetSearchRoots({missing, second.path()});
    EXPECT_EQ(second / "Games\\Foo\\game.exe", scanner.StartScan("game.exe"));
    // Roots given without their final backslash.
    std::string bare = second.path();
    bare.pop_back();
    scanner.SetSearchRoots({bare});
    EXPECT_EQ(second / "Games\\Foo\\game.exe", scanner.StartScan("game.exe"));
}

TEST(ScannerDrives, TheDefaultRootsAreTheFixedDrives)
{
    const std::vector<std::string> roots = Scanner::FixedDriveRoots();
    ASSERT_FALSE(roots.empty());  // the system drive at least
    for (const std::string& r : roots) {
        ASSERT_EQ(3u, r.size()) << r;
        EXPECT_EQ(":\\", r.substr(1)) << r;
        EXPECT_EQ(static_cast<UINT>(DRIVE_FIXED), GetDriveTypeA(r.c_str())) << r;
    }
    char system[MAX_PATH] = {};
    GetWindowsDirectoryA(system, MAX_PATH);
    EXPECT_NE(roots.end(), std::find(roots.begin(), roots.end(), std::string(system, 3)));
}

using winetest::WineNames;

// Runs a host program (Wine only) and waits, up to 10 s, until done() holds:
// a Unix child cannot be waited for through its process handle.
bool RunHostCommand(const WineNames& wine, const char* program, std::string commandLine,
                    const std::function<bool()>& done)
{
    const std::string exe = wine.Dos(program);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (exe.empty() || !CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                       &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    for (DWORD start = GetTickCount(); GetTickCount() - start < 10000; Sleep(10))
        if (done()) return true;
    return false;
}

bool IsDirectoryLink(const std::string& path)
{
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

// A directory link at link pointing to target: a junction where the system
// makes one (as Windows does for legacy profile folders), else, under Wine, a
// Unix symbolic link made by the host's ln, which Wine lists as a
// reparse-point folder. Answers "" when made, else why not.
std::string MakeDirectoryLink(const std::string& link, const std::string& target)
{
    if (CreateDirectoryA(link.c_str(), nullptr)) {
        HANDLE h = CreateFileA(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            // REPARSE_DATA_BUFFER of a mount point: tag, sizes, then the
            // substitute name ("\??\C:\...") and an empty print name.
            std::wstring substitute = L"\\??\\";
            for (char c : target) substitute += static_cast<wchar_t>(static_cast<unsigned char>(c));
            const USHORT subBytes = static_cast<USHORT>(substitute.size() * sizeof(wchar_t));
            std::vector<BYTE> buf(8 + 8 + subBytes + 2 + 2, 0);
            auto put16 = [&](size_t at, USHORT v) { std::memcpy(&buf[at], &v, 2); };
            const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
            std::memcpy(&buf[0], &tag, 4);
            put16(4, static_cast<USHORT>(buf.size() - 8));
            put16(8, 0);
            put16(10, subBytes);
            put16(12, static_cast<USHORT>(subBytes + 2));
            put16(14, 0);
            std::memcpy(&buf[16], substitute.data(), subBytes);
            DWORD got = 0;
            DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, buf.data(), static_cast<DWORD>(buf.size()), nullptr, 0, &got,
                            nullptr);
            CloseHandle(h);
        }
        if (IsDirectoryLink(link)) return "";
        RemoveDirectoryA(link.c_str());
    }
    const WineNames wine;
    if (!wine.Available()) return "no junction could be made and this is not Wine";
    const std::string command = "ln -s \"" + wine.Unix(target) + "\" \"" + wine.Unix(link) + "\"";
    if (!RunHostCommand(wine, "/bin/ln", command, [&] { return IsDirectoryLink(link); }))
        return "the host's ln made no link";
    return "";
}

// Removes the link itself (never what it points to). Wine's RemoveDirectory
// and DeleteFile leave a Unix symbolic link in place: the host's rm takes it.
void RemoveDirectoryLink(const std::string& link)
{
    if (RemoveDirectoryA(link.c_str()) || GetFileAttributesA(link.c_str()) == INVALID_FILE_ATTRIBUTES) return;
    const WineNames wine;
    if (wine.Available())
        RunHostCommand(wine, "/bin/rm", "rm \"" + wine.Unix(link) + "\"",
                       [&] { return GetFileAttributesA(link.c_str()) == INVALID_FILE_ATTRIBUTES; });
}

TEST_F(ScannerTest, DoesNotEnterDirectoryLinks)
{
    fstest::TempFolder outside;
    MakeTree(outside.path(), {"Foo\\game.exe"});
    std::string target = outside.path();
    target.pop_back();
    const std::string reason = MakeDirectoryLink(tree / "Link", target);
    if (!reason.empty()) GTEST_SKIP() << "no directory link: " << reason;
    struct LinkGoes {
        std::string path;
        ~LinkGoes() { RemoveDirectoryLink(path); }
    } linkGoes{tree / "Link"};
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((tree / "Link\\Foo\\game.exe").c_str()))
        << "the link must lead to the file";

    EXPECT_EQ("", scanner.StartScan("game.exe"));
    // The folder beside the link is still searched.
    MakeTree(tree.path(), {"Real\\Foo\\game.exe"});
    EXPECT_EQ(tree / "Real\\Foo\\game.exe", scanner.StartScan("game.exe"));
}

TEST_F(ScannerTest, EntersFoldersWhateverTheirOtherAttributeBits)
{
    struct Bits {
        const char* folder;
        DWORD attributes;
    };
    const Bits table[] = {
        {"NotIndexed", FILE_ATTRIBUTE_NOT_CONTENT_INDEXED},
        {"Hidden", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY},
        {"Archived", FILE_ATTRIBUTE_ARCHIVE},
    };
    for (const Bits& b : table) {
        fstest::TempFolder root;
        MakeTree(root.path(), {std::string(b.folder) + "\\game.exe"});
        const std::string folder = root / b.folder;
        SetFileAttributesA(folder.c_str(), b.attributes);
        if ((GetFileAttributesA(folder.c_str()) & b.attributes) != b.attributes) {
            // Wine keeps none of these bits on folders; Windows does.
            std::printf("[ skipped  ] %s: the bits do not stay on a folder here\n", b.folder);
            continue;
        }
        scanner.SetSearchRoots({root.path()});
        EXPECT_EQ(root / (std::string(b.folder) + "\\game.exe"), scanner.StartScan("game.exe")) << b.folder;
        SetFileAttributesA(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST_F(ScannerTest, CancelAndTheCloseBoxEndTheSearchWithoutAResult)
{
    MakeTree(tree.path(), {"A\\B\\C\\game.exe", "game.exe"});
    ASSERT_TRUE(scanner.Load());
    scanner.Show();
    // A found file still gives "" once the user cancelled.
    const std::vector<std::pair<const char*, std::function<void()>>> presses = {
        {"Cancel clicked", [&] { PostMessageA(scanner.CancelBtn.hWnd(), BM_CLICK, 0, 0); }},
        {"the close box", [&] { PostMessageA(scanner.hWnd(), WM_CLOSE, 0, 0); }},
    };
    for (const auto& press : presses) {
        press.second();  // reaches the scan at its first message check
        EXPECT_EQ("", scanner.StartScan("game.exe")) << press.first;
        EXPECT_TRUE(scanner.IsLoaded()) << press.first;
        EXPECT_FALSE(scanner.IsScanning()) << press.first;
        // The next search starts afresh.
        EXPECT_EQ(tree / "game.exe", scanner.StartScan("game.exe")) << press.first;
    }
    // Outside a search the close box hides the window and keeps it loaded.
    SendMessageA(scanner.hWnd(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(scanner.Visible());
    EXPECT_TRUE(scanner.IsLoaded());
}

TEST_F(ScannerTest, ACancelDuringTheWalkStopsIt)
{
    // A press that arrives while the walk is under way (from a timer, as a
    // user's click would come between two message checks).
    std::vector<std::string> entries;
    for (int i = 0; i < 60; ++i)
        for (int j = 0; j < 10; ++j) entries.push_back("F" + std::to_string(i) + "\\G" + std::to_string(j) + "\\");
    entries.push_back("Z\\game.exe");
    MakeTree(tree.path(), entries);
    ASSERT_TRUE(scanner.Load());
    static Scanner* target;
    static bool pressedWhileScanning;
    target = &scanner;
    pressedWhileScanning = false;
    struct Press {
        static void CALLBACK Proc(HWND wnd, UINT, UINT_PTR id, DWORD)
        {
            KillTimer(wnd, id);
            pressedWhileScanning = target->IsScanning();
            SendMessageA(target->CancelBtn.hWnd(), BM_CLICK, 0, 0);
        }
    };
    SetTimer(scanner.hWnd(), 1, 1, &Press::Proc);
    const std::string found = scanner.StartScan("game.exe");
    KillTimer(scanner.hWnd(), 1);
    if (!pressedWhileScanning) GTEST_SKIP() << "the walk ended before the timer fired";
    EXPECT_EQ("", found);
    EXPECT_EQ(tree / "Z\\game.exe", scanner.StartScan("game.exe"));
}

}  // namespace
