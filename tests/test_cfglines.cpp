// The line list of cfg files (one buffer for all lines), the reader's line
// splitting on files of every shape, the String method's one-pass key search
// against a plain search, and lists made and freed on several threads.
#include <gtest/gtest.h>

#include "recipes/CfgFile.h"
#include "recipes/ModMethods.h"
#include "support/FsTestUtil.h"

#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace mOptimize;

namespace {

std::vector<std::string> AsVector(const CfgLines& lines)
{
    return std::vector<std::string>(lines.begin(), lines.end());
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines) bytes += line;
    return bytes;
}

std::string RandomText(std::mt19937& rng, const std::string& alphabet, size_t maxLength)
{
    std::string text(std::uniform_int_distribution<size_t>(0, maxLength)(rng), ' ');
    for (char& c : text) c = alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(rng)];
    return text;
}

// The reader's rules, byte by byte: LF ends a line, CR LF ends a line, a
// lone CR ends a line and the byte after it starts the next line unexamined,
// a CR as the last byte counts as CR LF.
struct Split {
    std::vector<std::string> lines;
    unsigned crlf = 0, cr = 0, lf = 0;
};
Split SplitPlainly(const std::string& b)
{
    Split s;
    std::string current;
    for (size_t i = 0; i < b.size(); ++i) {
        current += b[i];
        if (b[i] == '\n') {
            ++s.lf;
        } else if (b[i] == '\r' && i + 1 == b.size()) {
            ++s.crlf;
        } else if (b[i] == '\r' && b[i + 1] == '\n') {
            current += b[++i];
            ++s.crlf;
        } else if (b[i] == '\r') {
            ++s.cr;
            s.lines.push_back(current);
            current.assign(1, b[++i]);
            if (i + 1 == b.size()) break;
            continue;
        } else {
            continue;
        }
        s.lines.push_back(current);
        current.clear();
    }
    if (!current.empty() || s.lines.empty()) s.lines.push_back(current);
    return s;
}

// The String method as the recipe describes it, on a plain list of lines:
// each mod line in turn, every line holding the key, the separator of the
// lines as they are at that moment.
std::vector<std::string> StringPlainly(std::vector<std::string> lines, const std::vector<std::string>& mods,
                                       const std::string& lineEnding)
{
    auto endingOf = [](const std::string& line) {
        if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) return std::string("\r\n");
        if (!line.empty() && (line.back() == '\r' || line.back() == '\n')) return std::string(1, line.back());
        return std::string();
    };
    std::vector<std::string> queued;
    for (const std::string& mod : mods) {
        const size_t equals = mod.find('=');
        const std::string key = mod.substr(0, equals);
        // Text after a second "=" is no part of the value.
        const std::string value =
            equals == std::string::npos ? std::string() : mod.substr(equals + 1, mod.find('=', equals + 1) - equals - 1);
        if (key.empty()) continue;
        CfgLines now;
        for (const std::string& line : lines) now.push_back(line);
        const std::string separator = GetCfgSeparator(now);
        bool any = false;
        for (std::string& line : lines) {
            const size_t k = line.find(key);
            if (k == std::string::npos) continue;
            any = true;
            line = line.substr(0, k) + key + separator + value + (lineEnding.empty() ? endingOf(line) : lineEnding);
        }
        if (!any) queued.push_back(key + separator + value + lineEnding);
    }
    for (const std::string& text : queued) {
        if (!lines.back().empty() && endingOf(lines.back()).empty()) {
            // The run's ending, else the one most lines carry (CR LF on a
            // tie with it, CR on a tie with LF).
            unsigned crlf = 0, cr = 0, lf = 0;
            for (const std::string& line : lines) {
                const std::string e = endingOf(line);
                crlf += e == "\r\n";
                cr += e == "\r";
                lf += e == "\n";
            }
            const std::string most = cr > crlf && cr >= lf ? "\r" : lf > crlf && lf > cr ? "\n" : "\r\n";
            lines.back() += lineEnding.empty() ? most : lineEnding;
        }
        lines.push_back(text);
    }
    return lines;
}

}  // namespace

TEST(CfgLines, ChangesKeepEveryLineWhereverItsTextLives)
{
    // Lines set from other lines of the same list (whose text moves when the
    // buffer grows), added, cleared, copied: after every step the list
    // holds what a plain list of strings holds. Enough text is replaced for
    // the buffer to grow and to be compacted many times.
    std::mt19937 rng(7);
    CfgLines lines{"first\r\n", "", "Caf\xE9=1\n"};
    std::vector<std::string> model{"first\r\n", "", "Caf\xE9=1\n"};
    for (int step = 0; step < 8000; ++step) {
        if (step == 4000) {
            CfgLines copy = lines;
            lines = std::move(copy);
        }
        if (step == 6000) {
            lines.clear();
            lines.push_back("restart\r\n");
            model.assign(1, "restart\r\n");
        }
        const int op = std::uniform_int_distribution<int>(0, 99)(rng);
        const size_t at = std::uniform_int_distribution<size_t>(0, model.size() - 1)(rng);
        if (op < 45) {
            std::string text = RandomText(rng, "ab =\r\n\xFF", 2000);
            lines.Set(at, text);
            model[at] = text;
        } else if (op < 70) {
            const size_t from = std::uniform_int_distribution<size_t>(0, model.size() - 1)(rng);
            lines.Set(at, lines[from].substr(lines[from].size() / 3));
            model[at] = model[from].substr(model[from].size() / 3);
        } else {
            if (op % 2) {
                lines.push_back(lines[at]);
                model.push_back(model[at]);
            } else {
                std::string text = RandomText(rng, "xy\n", 40);
                lines.push_back(text);
                model.push_back(text);
            }
        }
        ASSERT_EQ(lines.size(), model.size()) << "step " << step;
        if (step % 97 == 0 || step > 7900) {
            ASSERT_EQ(AsVector(lines), model) << "step " << step;
            ASSERT_EQ(lines.Joined(), Joined(model)) << "step " << step;
        }
    }
    EXPECT_EQ(lines, CfgLines(lines));
    EXPECT_NE(lines, CfgLines{"other"});
}

TEST(ReadCfgFileLines, SplitsFilesOfEveryShapeByTheLineRules)
{
    // Lengths around the 16-byte blocks the reader looks at, and line
    // breaks of every kind at every position.
    std::mt19937 rng(11);
    fstest::TempFolder dir;
    for (int round = 0; round < 300; ++round) {
        const std::string bytes = RandomText(rng, round % 3 ? "ab\r\n" : "a\r\r\n\n=", round % 5 ? 70 : 2000);
        SCOPED_TRACE(::testing::PrintToString(bytes));
        const std::string path = dir / ("f" + std::to_string(round % 7) + ".cfg");
        ASSERT_TRUE(fstest::WriteBytes(path, bytes));
        const Split expected = SplitPlainly(bytes);
        std::string ending = "none";
        CfgReadState state = CfgReadState::Unreadable;
        const CfgLines lines = ReadCfgFileLines(path, ending, kCfgKeepAllBytes, &state);
        EXPECT_EQ(state, CfgReadState::Read);
        ASSERT_EQ(AsVector(lines), expected.lines);
        const unsigned c = expected.crlf, r = expected.cr, l = expected.lf;
        const std::string want = c > r && c > l ? "\r\n" : r > c && r > l ? "\r" : l > c && l > r ? "\n" : "none";
        EXPECT_EQ(ending, want);
    }
}

TEST(ModifyByString, FindsEveryKeyAsAPlainSearchDoes)
{
    // Files whose lines are shorter and longer than 16 bytes, keys that end
    // lines, overlap each other or sit across 16-byte blocks, and mod lines
    // whose keys start with few or many different bytes.
    std::mt19937 rng(5);
    const std::vector<std::string> keyPool = {"Width", "Wid", "Height", "ResX", "ResY", "x", "= ", "Key0001",
                                              "Key00012", "dth", "a b", "\xE9t\xE9", "Full Screen", "vsync"};
    fstest::TempFolder dir;
    for (int round = 0; round < 200; ++round) {
        std::string before;
        const int lineCount = std::uniform_int_distribution<int>(1, 40)(rng);
        for (int i = 0; i < lineCount; ++i) {
            std::string line = RandomText(rng, "ab =", 24);
            const size_t keys = std::uniform_int_distribution<size_t>(0, 2)(rng);
            for (size_t k = 0; k < keys; ++k) {
                const std::string& key = keyPool[std::uniform_int_distribution<size_t>(0, keyPool.size() - 1)(rng)];
                line.insert(std::uniform_int_distribution<size_t>(0, line.size())(rng), key);
            }
            before += line + (i + 1 < lineCount || round % 4 ? (round % 3 ? "\r\n" : "\n") : "");
        }
        std::vector<std::string> mods;
        const int modCount = std::uniform_int_distribution<int>(1, round % 2 ? 3 : 9)(rng);
        for (int m = 0; m < modCount; ++m)
            mods.push_back(keyPool[std::uniform_int_distribution<size_t>(0, keyPool.size() - 1)(rng)] + "=" +
                           RandomText(rng, "0123 =", 6));
        const std::string lineEnding = round % 5 == 0 ? "" : round % 3 ? "\r\n" : "\n";
        SCOPED_TRACE(::testing::PrintToString(before) + " " + ::testing::PrintToString(mods));

        const std::string path = dir / "game.cfg";
        ASSERT_TRUE(fstest::WriteBytes(path, before));
        std::string ending = lineEnding;
        CfgLines lines = ReadCfgFileLines(path, ending);
        const std::vector<std::string> expected = StringPlainly(AsVector(lines), mods, lineEnding);
        ModifyByString(lines, mods, lineEnding);
        ASSERT_EQ(AsVector(lines), expected);
    }
}

TEST(ReadCfgFileLines, ListsMadeAndFreedOnSeveralThreadsKeepTheirOwnBytes)
{
    // Large lists hand their buffers on to the next list read; threads
    // reading different files at once must each get their own file.
    fstest::TempFolder dir;
    std::vector<std::string> contents;
    for (int t = 0; t < 4; ++t) {
        std::string bytes;
        for (int i = 0; i < 4000 * (t + 1); ++i) bytes += "T" + std::to_string(t) + "Key" + std::to_string(i) + "=1\r\n";
        ASSERT_TRUE(fstest::WriteBytes(dir / ("t" + std::to_string(t) + ".cfg"), bytes));
        contents.push_back(bytes);
    }
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 40; ++round) {
                std::string ending;
                CfgLines lines = ReadCfgFileLines(dir / ("t" + std::to_string(t) + ".cfg"), ending);
                lines.Set(0, "changed\r\n");
                if (lines.Joined() != "changed\r\n" + contents[t].substr(contents[t].find('\n') + 1)) ++wrong[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}
