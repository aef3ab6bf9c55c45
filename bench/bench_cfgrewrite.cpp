// Rewriting a large cfg file the way the engine does (read, choose the
// method, change the lines, write back through the temporary file), compared
// with a plain copy of the same file and with a copy flushed to disk like the
// rewrite (the fair yardstick for a durable rewrite). Goals: a rewrite costs
// at most five plain copies and at most 1.5 flushed copies.
//
//   bench_cfgrewrite [lines=100000] [rounds=7]
#include "recipes/CfgFile.h"
#include "recipes/ModMethods.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace mOptimize;

namespace {

// Median time of run; setup (untimed) runs before each round. first
// (optional) receives the time of the first round, which runs in memory the
// program has not used yet.
double Milliseconds(const std::function<bool()>& setup, const std::function<bool()>& run, int rounds,
                    double* first = nullptr)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        if (!setup()) {
            std::fprintf(stderr, "the setup failed (error %lu)\n", GetLastError());
            std::exit(1);
        }
        auto start = std::chrono::steady_clock::now();
        if (!run()) {
            std::fprintf(stderr, "a step failed (error %lu)\n", GetLastError());
            std::exit(1);
        }
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    if (first) *first = times.front();
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];  // the median
}

bool WriteFileBytes(const std::string& path, const std::string& bytes)
{
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD put = 0;
    bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) && put == bytes.size();
    return CloseHandle(f) && ok;
}

// Where the time of one rewrite goes, summed over the rounds.
struct Steps {
    double read = 0, change = 0, write = 0, free = 0;
};

bool Rewrite(const std::string& path, const std::vector<std::string>& mods, Steps* steps = nullptr)
{
    using clock = std::chrono::steady_clock;
    auto since = [](clock::time_point t) {
        return std::chrono::duration<double, std::milli>(clock::now() - t).count();
    };
    auto t = clock::now();
    std::string ending;
    CfgReadState state = CfgReadState::Unreadable;
    auto lines = std::make_unique<CfgLines>(ReadCfgFileLines(path, ending, kCfgKeepAllBytes, &state));
    if (state != CfgReadState::Read) return false;
    if (steps) steps->read += since(t);
    t = clock::now();
    const std::string method = GetModificationMethod(mods);
    if (method == kMethodString)
        ModifyByString(*lines, mods, ending);
    else if (method == kMethodLineNumber)
        ModifyByLineNumber(*lines, mods, ending);
    else
        return false;
    if (steps) steps->change += since(t);
    t = clock::now();
    const bool written = WriteCfgFileLines(path, *lines);
    if (steps) steps->write += since(t);
    t = clock::now();
    lines.reset();
    if (steps) steps->free += since(t);
    return written;
}

// Lines that differ between two files of the same line count.
long ChangedLines(const std::string& a, const std::string& b)
{
    std::string ea, eb;
    CfgLines la = ReadCfgFileLines(a, ea), lb = ReadCfgFileLines(b, eb);
    if (la.size() != lb.size()) return -1;
    long changed = 0;
    for (size_t i = 0; i < la.size(); ++i)
        if (la[i] != lb[i]) ++changed;
    return changed;
}

}  // namespace

int main(int argc, char** argv)
{
    const int lineCount = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;

    char tempRoot[MAX_PATH];
    GetTempPathA(MAX_PATH, tempRoot);
    const std::string folder = std::string(tempRoot) + "pnt_bench_cfg_" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string original = folder + "original.cfg";
    const std::string copy = folder + "copy.cfg";
    const std::string target = folder + "game.cfg";

    std::string bytes;
    bytes.reserve(static_cast<size_t>(lineCount) * 32);
    char line[96];
    for (int i = 0; i < lineCount; ++i) {
        if (i % 50 == 0) {
            std::snprintf(line, sizeof line, "[Section%06d]\r\n", i / 50);
        } else {
            std::snprintf(line, sizeof line, "Key%06d = value %d ; caf\xE9\r\n", i, i * 7);
        }
        bytes += line;
    }
    if (!WriteFileBytes(original, bytes)) return 1;

    std::vector<std::string> stringMods, lineMods;
    for (int i = 0; i < 20; ++i) {
        int at = 1 + (lineCount - 2) / 20 * i + i % 49;  // spread through the file, never a section line
        if (at % 50 == 0) ++at;
        std::snprintf(line, sizeof line, "Key%06d=%d", at, 3840 + i);
        stringMods.push_back(line);
        std::snprintf(line, sizeof line, "%d=Key%06d = %d", at + 1, at, 1024 + i);
        lineMods.push_back(line);
    }

    auto fresh = [&] { return CopyFileA(original.c_str(), target.c_str(), FALSE) != FALSE; };
    auto nothing = [] { return true; };
    const double copyMs = Milliseconds(
        nothing, [&] { return CopyFileA(original.c_str(), copy.c_str(), FALSE) != FALSE; }, rounds);
    // The copy made durable the way the rewrite is: its data flushed to disk.
    auto flushedCopy = [&] {
        if (!CopyFileA(original.c_str(), copy.c_str(), FALSE)) return false;
        HANDLE f = CreateFileA(copy.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (f == INVALID_HANDLE_VALUE) return false;
        const bool flushed = FlushFileBuffers(f) != FALSE;
        return CloseHandle(f) && flushed;
    };
    const double flushedCopyMs = Milliseconds(nothing, flushedCopy, rounds);
    // The disk's speed drifts from one moment to the next: each round times a
    // flushed copy and a rewrite one after the other, and the ratio is the
    // median of the rounds' ratios.
    auto pairedRatio = [&](const std::vector<std::string>& mods) {
        std::vector<double> ratios;
        for (int i = 0; i < rounds; ++i) {
            const double c = Milliseconds(nothing, flushedCopy, 1);
            const double r = Milliseconds(fresh, [&] { return Rewrite(target, mods); }, 1);
            ratios.push_back(r / c);
        }
        std::sort(ratios.begin(), ratios.end());
        return ratios[ratios.size() / 2];
    };
    double stringFirst = 0, lineFirst = 0;
    const double stringOnly = Milliseconds(fresh, [&] { return Rewrite(target, stringMods); }, rounds, &stringFirst);
    const long stringChanged = ChangedLines(original, target);
    const double lineOnly = Milliseconds(fresh, [&] { return Rewrite(target, lineMods); }, rounds, &lineFirst);
    const long lineChanged = ChangedLines(original, target);
    if (stringChanged != 20 || lineChanged != 20) {
        std::fprintf(stderr, "expected 20 changed lines, got %ld (String) and %ld (LineNumber)\n", stringChanged,
                     lineChanged);
        return 1;
    }

    const double stringPaired = pairedRatio(stringMods), linePaired = pairedRatio(lineMods);

    // Where the time of a rewrite goes (medians above, means here).
    Steps stringSteps, lineSteps;
    Milliseconds(fresh, [&] { return Rewrite(target, stringMods, &stringSteps); }, rounds);
    Milliseconds(fresh, [&] { return Rewrite(target, lineMods, &lineSteps); }, rounds);

    std::printf("file: %d lines, %zu bytes; median of %d rounds\n", lineCount, bytes.size(), rounds);
    std::printf("plain copy            %8.2f ms\n", copyMs);
    std::printf("flushed copy          %8.2f ms\n", flushedCopyMs);
    std::printf("String, 20 mod lines  %8.2f ms  %5.2fx the copy  %5.2fx the flushed copy  (first round %.2f ms)\n",
                stringOnly, stringOnly / copyMs, stringOnly / flushedCopyMs, stringFirst);
    std::printf("LineNumber, 20 lines  %8.2f ms  %5.2fx the copy  %5.2fx the flushed copy  (first round %.2f ms)\n",
                lineOnly, lineOnly / copyMs, lineOnly / flushedCopyMs, lineFirst);
    std::printf("rewrite / flushed copy, round by round (median): String %.2fx, LineNumber %.2fx (goal 1.5x)\n",
                stringPaired, linePaired);
    for (const auto& [name, st] : {std::pair<const char*, const Steps&>{"String", stringSteps},
                                   std::pair<const char*, const Steps&>{"LineNumber", lineSteps}})
        std::printf("  %-10s read %6.2f  change %6.2f  write back (flushed) %6.2f  free %6.2f ms\n", name,
                    st.read / rounds, st.change / rounds, st.write / rounds, st.free / rounds);
    DeleteFileA(original.c_str());
    DeleteFileA(copy.c_str());
    DeleteFileA(target.c_str());
    RemoveDirectoryA(folder.c_str());
    return 0;
}
