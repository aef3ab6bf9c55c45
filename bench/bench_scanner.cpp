// What the drive scanner's search costs against the least a walk can cost:
// generates a tree of 50,000 entries (5,000 folders, 45,000 files, depth up
// to 8, mixed-case names) in a temporary folder and times, over the same tree,
//   (a) a bare walk: one FindFirstFile/FindNextFile listing per folder and
//       nothing else,
//   (b) cmd /c dir /s /b,
//   the scanner's StartScan, its window shown, for a name that is not there,
// and prints the three times and the ratios (goal: scanner <= 1.2 x bare walk).
// It also measures how long a Cancel click posted during the search takes to
// end it. The tree is removed at the end.
//
//   tools/wine-run.sh <build>/bin/bench_scanner.exe [runs]
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "mainwindow/Scanner.h"
#include "services/Process.h"
#include "forms/Forms.h"
#include "services/Handles.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A small deterministic generator, so every run walks the same tree.
class Random {
public:
    unsigned Next(unsigned bound)
    {
        state_ = state_ * 1103515245u + 12345u;
        return (state_ >> 8) % bound;
    }
private:
    unsigned state_ = 20240611u;
};

std::string MixedCaseName(Random& r, size_t length)
{
    std::string s;
    for (size_t i = 0; i < length; ++i) {
        char c = static_cast<char>('a' + r.Next(26));
        if (r.Next(3) == 0) c = static_cast<char>(c - 'a' + 'A');
        s += c;
    }
    return s;
}

struct Tree {
    std::string root;  // ending in "\"
    int folders = 0;
    int files = 0;
    int maxDepth = 0;
};

Tree MakeTree(const std::string& root, int folderCount, int fileCount, int depthLimit)
{
    Random r;
    Tree t;
    t.root = root;
    struct Folder {
        std::string path;
        int depth;
    };
    std::vector<Folder> all{{root, 0}};
    while (t.folders < folderCount) {
        const Folder& parent = all[r.Next(static_cast<unsigned>(all.size()))];
        if (parent.depth >= depthLimit) continue;
        std::string name = MixedCaseName(r, 3 + r.Next(8));
        if (r.Next(8) == 0) name += "." + MixedCaseName(r, 1 + r.Next(3));  // some dotted folders
        Folder f{parent.path + name + "\\", parent.depth + 1};
        if (!CreateDirectoryA(f.path.c_str(), nullptr)) continue;  // a repeated name
        t.maxDepth = std::max(t.maxDepth, f.depth);
        all.push_back(f);
        ++t.folders;
    }
    static const char* const kExtensions[] = {".dat", ".Txt", ".EXE", ".ini", ".Cfg", ".dll", ""};
    while (t.files < fileCount) {
        const Folder& parent = all[r.Next(static_cast<unsigned>(all.size()))];
        const std::string path = parent.path + MixedCaseName(r, 4 + r.Next(10)) + kExtensions[r.Next(7)];
        pnt::UniqueFile file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                         nullptr));
        if (file) ++t.files;
    }
    return t;
}

void RemoveTree(const std::string& folder)
{
    WIN32_FIND_DATAA data;
    pnt::UniqueFind find(FindFirstFileA((folder + "*").c_str(), &data));
    if (find) {
        do {
            const std::string name = data.cFileName;
            if (name == "." || name == "..") continue;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(folder + name + "\\");
            else
                DeleteFileA((folder + name).c_str());
        } while (FindNextFileA(find.get(), &data));
    }
    find.reset();
    RemoveDirectoryA(folder.c_str());
}

// The least a walk can do: one listing per folder, descending into folders.
void BareWalk(const std::string& folder, long& entries)
{
    WIN32_FIND_DATAA data;
    std::vector<std::string> subs;
    {
        pnt::UniqueFind find(FindFirstFileA((folder + "*").c_str(), &data));
        if (!find) return;
        do {
            ++entries;
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && std::string(data.cFileName) != "." &&
                std::string(data.cFileName) != "..")
                subs.push_back(data.cFileName);
        } while (FindNextFileA(find.get(), &data));
    }
    for (const std::string& s : subs) BareWalk(folder + s + "\\", entries);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    std::string root = std::string(temp) + "pnt-bench-scanner-" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(root.c_str(), nullptr);

    Clock::time_point t0 = Clock::now();
    const Tree tree = MakeTree(root, 5000, 45000, 8);
    std::printf("tree: %d folders, %d files, depth %d, made in %.1f s\n", tree.folders, tree.files, tree.maxDepth,
                SecondsSince(t0));

    Scanner& scanner = ScannerForm();
    scanner.SetSearchRoots({root});
    scanner.SetCaption("Looking for NotThere");
    scanner.Label1.SetCaption("Searching for: NotThere.exe");
    scanner.Show();

    std::vector<double> walkTimes, scanTimes, dirTimes;
    long entries = 0;
    BareWalk(root, entries);  // warms the caches for everyone
    for (int i = 0; i < runs; ++i) {
        entries = 0;
        t0 = Clock::now();
        BareWalk(root, entries);
        walkTimes.push_back(SecondsSince(t0));

        t0 = Clock::now();
        const std::string found = scanner.StartScan("NotThere.exe");
        scanTimes.push_back(SecondsSince(t0));
        if (!found.empty()) std::printf("unexpected find: %s\n", found.c_str());

        // Under Wine dir is some 25 times slower than the walk: once is enough.
        if (i == 0) {
            std::string dirRoot = root;
            dirRoot.pop_back();
            t0 = Clock::now();
            pnt::RunHiddenAndWait("cmd.exe", "/c dir /s /b \"" + dirRoot + "\" >NUL");
            dirTimes.push_back(SecondsSince(t0));
        }
    }
    const double walk = Median(walkTimes), scan = Median(scanTimes), dir = Median(dirTimes);
    std::printf("entries listed by the bare walk: %ld\n", entries);
    std::printf("median of %d runs: bare walk %.3f s, scanner %.3f s; one run of dir /s /b %.3f s\n", runs, walk,
                scan, dir);
    std::printf("scanner / bare walk = %.2f (goal <= 1.20), scanner / dir /s /b = %.2f, dir / bare walk = %.2f\n",
                scan / walk, scan / dir, dir / walk);

    // Cancel: a click posted from another thread while the search runs, as a
    // user's click arrives; the time until StartScan returns.
    std::atomic<bool> stop{false};
    std::atomic<long long> postedAt{0};
    HWND button = scanner.CancelBtn.hWnd();
    std::thread clicker([&] {
        Sleep(static_cast<DWORD>(scan * 1000 / 2));
        if (stop) return;
        postedAt = Clock::now().time_since_epoch().count();
        PostMessageA(button, BM_CLICK, 0, 0);
    });
    const std::string cancelled = scanner.StartScan("NotThere.exe");
    const Clock::time_point returned = Clock::now();
    stop = true;
    clicker.join();
    if (postedAt != 0) {
        const double latency =
            std::chrono::duration<double>(returned - Clock::time_point(Clock::duration(postedAt.load()))).count();
        std::printf("cancel: StartScan returned %.1f ms after the click was posted (answer \"%s\")\n",
                    latency * 1000, cancelled.c_str());
    } else {
        std::printf("cancel: the search ended before the click\n");
    }

    scanner.Hide();
    t0 = Clock::now();
    RemoveTree(root);
    std::printf("tree removed in %.1f s\n", SecondsSince(t0));
    return 0;
}
