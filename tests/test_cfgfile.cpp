// Reading a cfg file into lines, writing lines back through a temporary file
// and an atomic replace, the separator and the choice of method.
#include <gtest/gtest.h>

#include "recipes/CfgFile.h"
#include "support/FsTestUtil.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <numeric>
#include <thread>
#include <vector>

using namespace mOptimize;

namespace {

// Lines keep their own endings, so joining them without a separator must give back the file's
// bytes exactly.
std::string Joined(const CfgLines& lines)
{
    std::string bytes;
    for (std::string_view line : lines) bytes += line;
    return bytes;
}

// A temporary file of a rewrite left in the folder: the unique names
// ("pnt<hex>.tmp") and the old fixed one.
bool TempLeft(const fstest::TempFolder& dir, bool countOldName = true)
{
    for (const std::string& name : fstest::FolderEntries(dir.path())) {
        if (countOldName && name == kCfgTempFileName) return true;
        // "pnt" and ".tmp" take 7 characters, so a longer name has at least one character between
        // them. The length test also keeps the subtraction below from wrapping. Both spellings of
        // the prefix are accepted.
        if (name.size() > 7 && (name.compare(0, 3, "pnt") == 0 || name.compare(0, 3, "PNT") == 0) &&
            name.compare(name.size() - 4, 4, ".tmp") == 0)
            return true;
    }
    return false;
}

// No line ending can equal this word, so finding it afterwards proves that the reader did not
// assign the caller's string.
constexpr const char* kUnchanged = "unchanged";

struct ReadCase {
    const char* name;
    std::string bytes;
    CfgLines lines;
    std::string ending;  // kUnchanged: the caller's value stays
};

}  // namespace

TEST(ReadCfgFileLines, SplitsLinesKeepingEveryByteAndFindsTheMajorityEnding)
{
    // The ending reported is the kind that leads. Two CR LF, two LF and one CR have no leader, so
    // the caller's value stays. In "a\r\r\nb" the lone CR line and the line after it are one
    // against one, with the same result.
    const ReadCase cases[] = {
        {"crlf", "a=1\r\nb=2\r\n", {"a=1\r\n", "b=2\r\n"}, "\r\n"},
        {"lf without final break", "a=1\nb=2", {"a=1\n", "b=2"}, "\n"},
        {"lone cr", "x\ry\rz", {"x\r", "y\r", "z"}, "\r"},
        {"lone cr before the last byte", "x\ry", {"x\r", "y"}, "\r"},
        {"no strict majority", "1\r\n2\r\n3\n4\n5\r6", {"1\r\n", "2\r\n", "3\n", "4\n", "5\r", "6"}, kUnchanged},
        {"empty file", "", {""}, kUnchanged},
        {"no line break", "Width=1024", {"Width=1024"}, kUnchanged},
        {"cr as last byte counts as cr lf", "a\r", {"a\r"}, "\r\n"},
        // The byte after a lone CR starts the next line unexamined, so this CR
        // does not end a line of its own.
        {"byte after a lone cr", "a\r\r\nb", {"a\r", "\r\n", "b"}, kUnchanged},
        {"bytes above 127", "Caf\xE9=1\r\n\xC3\xA9t\xC3\xA9=2\r\n\xFF", {"Caf\xE9=1\r\n", "\xC3\xA9t\xC3\xA9=2\r\n", "\xFF"}, "\r\n"},
        {"utf-8 byte-order mark", "\xEF\xBB\xBFk=v\n", {"\xEF\xBB\xBFk=v\n"}, "\n"},
        {"blank lines", "\n\n", {"\n", "\n"}, "\n"},
        {"nul bytes", std::string("a\0b\nc", 5), {std::string("a\0b\n", 4), "c"}, "\n"},
    };
    fstest::TempFolder dir;
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "game.cfg";
        ASSERT_TRUE(fstest::WriteBytes(path, c.bytes));
        std::string ending = kUnchanged;
        // The state starts as a value that the call must replace, so a reader that forgot to store
        // it would fail.
        CfgReadState state = CfgReadState::Unreadable;
        CfgLines lines = ReadCfgFileLines(path, ending, kCfgKeepAllBytes, &state);
        EXPECT_EQ(state, CfgReadState::Read);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(ending, c.ending);
        // Whatever the split, no byte may be lost or added, NUL and bytes above 127 included.
        EXPECT_EQ(Joined(lines), c.bytes);
        // The default limit keeps every byte too.
        std::string again;
        EXPECT_EQ(ReadCfgFileLines(path, again), c.lines);
    }
}

TEST(ReadCfgFileLines, AnExplicitLimitDropsHighBytesExceptAfterALoneCr)
{
    fstest::TempFolder dir;
    ASSERT_TRUE(fstest::WriteBytes(dir / "a.cfg", "Caf\xE9\r\x80\xE9\r\n"));
    std::string ending;
    // With limit 128 both 0xE9 bytes are dropped. The 0x80 stays because it follows a lone CR and
    // is taken into the next line without being examined.
    EXPECT_EQ(ReadCfgFileLines(dir / "a.cfg", ending, 128), (CfgLines{"Caf\r", "\x80\r\n"}));
}

TEST(ReadCfgFileLines, AMissingFileIsCreatedEmpty)
{
    fstest::TempFolder dir;
    std::string ending = kUnchanged;
    CfgReadState state = CfgReadState::Read;
    // An empty file gives one empty line, not an empty list, so callers find at least one element
    // here.
    EXPECT_EQ(ReadCfgFileLines(dir / "new.cfg", ending, kCfgKeepAllBytes, &state), CfgLines{""});
    EXPECT_EQ(state, CfgReadState::Created);
    EXPECT_EQ(ending, kUnchanged);
    EXPECT_EQ(fstest::ReadBytes(dir / "new.cfg"), "");
}

TEST(ReadCfgFileLines, AFileThatCannotBeMadeOrOpenedIsUnreadable)
{
    fstest::TempFolder dir;
    std::string ending = kUnchanged;
    CfgReadState state = CfgReadState::Read;
    DWORD error = 0;
    // The parent folder does not exist, so the file can be neither opened nor created, and the
    // system's error code is passed out.
    EXPECT_EQ(ReadCfgFileLines(dir / "no folder\\x.cfg", ending, kCfgKeepAllBytes, &state, &error), CfgLines{""});
    EXPECT_EQ(state, CfgReadState::Unreadable);
    EXPECT_NE(error, 0u);

    // Held open by another handle without sharing.
    const std::string path = dir / "locked.cfg";
    ASSERT_TRUE(fstest::WriteBytes(path, "a=1\r\n"));
    // Share mode 0 makes any further open of this file fail until the handle is closed.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    state = CfgReadState::Read;
    EXPECT_EQ(ReadCfgFileLines(path, ending, kCfgKeepAllBytes, &state), CfgLines{""});
    EXPECT_EQ(state, CfgReadState::Unreadable);
    // The handle has to go before the bytes are read back, or that read would be refused as well.
    CloseHandle(held);
    EXPECT_EQ(ending, kUnchanged);
    // The failed read must not have emptied the file, although a missing one would have been
    // created.
    EXPECT_EQ(fstest::ReadBytes(path), "a=1\r\n");
}

TEST(ReadCfgFileLines, AUtf16FileIsReportedWithItsBytesWhole)
{
    // The lengths are given because the strings contain NULs, which would otherwise end them
    // early. The literals are split so that escapes do not swallow the next character: "\0"
    // followed by "1" would become the single octal escape \01, and "\xFE" followed by "a" one
    // longer hex escape.
    const std::string files[] = {
        std::string("\xFF\xFE" "a\0=\0" "1\0\r\0\n\0", 12),
        std::string("\xFE\xFF" "\0a\0=\0" "1\0\r\0\n", 12),
    };
    fstest::TempFolder dir;
    for (const std::string& bytes : files) {
        ASSERT_TRUE(fstest::WriteBytes(dir / "u.ini", bytes));
        std::string ending = kUnchanged;
        CfgReadState state = CfgReadState::Read;
        CfgLines lines = ReadCfgFileLines(dir / "u.ini", ending, kCfgKeepAllBytes, &state);
        EXPECT_EQ(state, CfgReadState::Utf16);
        // No ending is reported for UTF-16, because counting single CR and LF bytes means nothing
        // when a character takes two.
        EXPECT_EQ(ending, kUnchanged);
        EXPECT_EQ(Joined(lines), bytes);
    }
}

TEST(ReadCfgFileLines, ReadsFilesBeyondSixteenBitLineCounts)
{
    std::string bytes;
    // 40000 lines exceed 32767, the largest signed 16-bit number, so a 16-bit counter would
    // overflow.
    for (int i = 1; i <= 40000; ++i) bytes += "Line" + std::to_string(i) + "=x\r\n";
    fstest::TempFolder dir;
    ASSERT_TRUE(fstest::WriteBytes(dir / "big.cfg", bytes));
    std::string ending;
    CfgLines lines = ReadCfgFileLines(dir / "big.cfg", ending);
    ASSERT_EQ(lines.size(), 40000u);
    EXPECT_EQ(lines.back(), "Line40000=x\r\n");
    EXPECT_EQ(ending, "\r\n");
}

TEST(WriteCfgFileLines, WritesBackTheBytesItRead)
{
    // The samples mix endings, leave out the last one, or hold high bytes or nothing at all, the
    // inputs on which a rewrite that normalises text would change something.
    const std::string files[] = {
        "a=1\r\nb=2\r\n", "a=1\nb=2", "x\ry\rz", "", "Caf\xE9\r\n\xEF\xBB\xBFq\n\xFF", "a\r\r\nb\r",
    };
    fstest::TempFolder dir;
    for (const std::string& bytes : files) {
        SCOPED_TRACE(bytes);
        const std::string path = dir / "game.cfg";
        ASSERT_TRUE(fstest::WriteBytes(path, bytes));
        std::string ending;
        // The ending found here is not passed to the writer. Each line carries its own, which is
        // how a file with mixed endings survives.
        CfgLines lines = ReadCfgFileLines(path, ending);
        CfgWriteError error;
        EXPECT_TRUE(WriteCfgFileLines(path, lines, &error)) << error.what;
        EXPECT_EQ(fstest::ReadBytes(path), bytes);
        EXPECT_FALSE(TempLeft(dir));
    }
}

// Players make a file read-only so that the game cannot reset it: the
// rewrite keeps every attribute the file had.
TEST(WriteCfgFileLines, RewritesAFileAndKeepsItsAttributes)
{
    const DWORD kinds[] = {
        FILE_ATTRIBUTE_READONLY,
        FILE_ATTRIBUTE_HIDDEN,
        FILE_ATTRIBUTE_SYSTEM,
        FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
        FILE_ATTRIBUTE_ARCHIVE,
    };
    const DWORD kept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
    for (DWORD attributes : kinds) {
        SCOPED_TRACE(attributes);
        fstest::TempFolder dir;
        const std::string path = dir / "kept.cfg";
        ASSERT_TRUE(fstest::WriteBytes(path, "old\r\n"));
        ASSERT_TRUE(SetFileAttributesA(path.c_str(), attributes));
        const DWORD before = GetFileAttributesA(path.c_str()) & kept;
        EXPECT_TRUE(WriteCfgFileLines(path, {"new\r\n"}));
        EXPECT_EQ(fstest::ReadBytes(path), "new\r\n");
        EXPECT_EQ(GetFileAttributesA(path.c_str()) & kept, before);
        EXPECT_FALSE(TempLeft(dir));
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// The file is replaced by one rename of the finished new file, so its name
// never goes missing, also not for a moment: a program ended then would
// leave the game without its file.
TEST(WriteCfgFileLines, TheFileIsNeverMissingWhileItIsReplaced)
{
    fstest::TempFolder dir;
    const std::string path = dir / "video.ini";
    const std::string big(256 * 1024, 'x');
    ASSERT_TRUE(fstest::WriteBytes(path, big));
    std::atomic<bool> done{false};
    std::atomic<long> polls{0}, missing{0};
    std::thread watcher([&] {
        while (!done) {
            if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) ++missing;
            ++polls;
        }
    });
    for (int i = 0; i < 150; ++i) EXPECT_TRUE(WriteCfgFileLines(path, {big.substr(0, big.size() - i % 7)}));
    // Rewrites go on until the watcher has looked often enough to see a gap.
    for (int i = 0; i < 2000 && polls < 2000; ++i) EXPECT_TRUE(WriteCfgFileLines(path, {"Width=3840\r\n"}));
    done = true;
    watcher.join();
    EXPECT_GE(polls, 2000);
    EXPECT_EQ(missing, 0) << "of " << polls << " looks";
    EXPECT_FALSE(TempLeft(dir));
}

// A rename gives the file the name it is called by: a recipe that spells the
// name in other letters must not rename the game's file.
TEST(WriteCfgFileLines, TheFileKeepsTheNameItHasOnDisk)
{
    fstest::TempFolder dir;
    ASSERT_TRUE(fstest::WriteBytes(dir / "video.cfg", "Width=1024\r\n"));
    EXPECT_TRUE(WriteCfgFileLines(dir / "VIDEO.CFG", {"Width=3840\r\n"}));
    EXPECT_EQ(fstest::FolderEntries(dir.path()), std::vector<std::string>{"video.cfg"});
    EXPECT_EQ(fstest::ReadBytes(dir / "video.cfg"), "Width=3840\r\n");
}

// A folder the program may not write: the search for a free temporary name
// ends at the first name that is denied although it is not there, and the
// write says why. Wine as root is denied only in the host's /sys.
TEST(WriteCfgFileLines, AFolderThatCannotBeWrittenIsReportedAsDenied)
{
    const std::string folder = "\\\\?\\unix\\sys\\kernel\\";
    const DWORD a = GetFileAttributesA(folder.c_str());
    if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY))
        GTEST_SKIP() << "no folder here denies a new file to this account";
    CfgWriteError error;
    EXPECT_FALSE(WriteCfgFileLines(folder + "game.cfg", {"Width=3840\r\n"}, &error));
    EXPECT_EQ(error.code, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(error.what, "the temporary file could not be created");
}

// The rewrite goes through a file of a name no file had: a game's own file
// that has the old fixed temporary name, or one of the unique names, is
// neither truncated nor moved over the rewritten file.
TEST(WriteCfgFileLines, CreatesAMissingFileAndLeavesOtherFilesOfTemporaryNamesAlone)
{
    fstest::TempFolder dir;
    ASSERT_TRUE(fstest::WriteBytes(dir / kCfgTempFileName, "the game's own file"));
    // Read-only makes the game's file harder to replace, and a writer that cleared the attribute
    // first would still be caught by the content check.
    ASSERT_TRUE(SetFileAttributesA((dir / kCfgTempFileName).c_str(), FILE_ATTRIBUTE_READONLY));
    std::vector<std::string> taken;
    // Steps of 0x1000 up to 0xFFFF give 16 names, pnt0000.tmp to pntF000.tmp.
    for (int i = 0; i < 0x10000; i += 0x1000) {  // a few of the unique names, taken by another program
        char name[16];
        std::snprintf(name, sizeof name, "pnt%04X.tmp", i);
        // Each file contains its own name, so one that was overwritten or swapped with another
        // shows up when read back.
        ASSERT_TRUE(fstest::WriteBytes(dir / name, name));
        taken.push_back(name);
    }
    // The first round creates fresh.cfg and the next two replace it, so both ways of finishing a
    // write meet the taken names.
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(WriteCfgFileLines(dir / "fresh.cfg", {"a=1\r\n", "b=2"}));
        EXPECT_EQ(fstest::ReadBytes(dir / "fresh.cfg"), "a=1\r\nb=2");
    }
    EXPECT_EQ(fstest::ReadBytes(dir / kCfgTempFileName), "the game's own file");
    for (const std::string& name : taken) EXPECT_EQ(fstest::ReadBytes(dir / name), name);
    // The 16 taken files, the one with the old fixed name and fresh.cfg make 18; a leftover
    // temporary file would raise the count.
    EXPECT_EQ(fstest::FolderEntries(dir.path()).size(), taken.size() + 2);
    // Windows refuses to delete a read-only file, so the attribute is removed before the folder is
    // cleaned up.
    SetFileAttributesA((dir / kCfgTempFileName).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(WriteCfgFileLines, AFileHeldOpenWithoutSharingKeepsItsContentAndAttributes)
{
    fstest::TempFolder dir;
    const std::string path = dir / "held.cfg";
    ASSERT_TRUE(fstest::WriteBytes(path, "Width=1024\r\n"));
    // A successful write clears the hidden attribute, so finding it afterwards shows that a failed
    // one leaves it in place or puts it back.
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN));
    // Sharing nothing, not even deletion, blocks the replace step as well as an ordinary open.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    CfgWriteError error;
    EXPECT_FALSE(WriteCfgFileLines(path, {"Width=3840\r\n"}, &error));
    EXPECT_NE(error.code, 0u);
    EXPECT_FALSE(error.what.empty());
    EXPECT_FALSE(TempLeft(dir));
    CloseHandle(held);
    EXPECT_EQ(fstest::ReadBytes(path), "Width=1024\r\n");
    EXPECT_EQ(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_HIDDEN, static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
}

TEST(WriteCfgFileLines, ATemporaryFileThatCannotBeMadeLeavesTheFileAlone)
{
    fstest::TempFolder dir;
    // A folder whose path leaves room for "game.cfg" within the system's
    // path limit (MAX_PATH, 260 with the ending NUL) but not for the longer
    // temporary name ("pnt0000.tmp").
    std::string folder = dir.path();
    while (folder.size() < 250) {
        // The folder is lengthened to exactly 250 characters, backslash included. From 60, for
        // example, 100 letters and a backslash give 161, then 88 and a backslash give 250. The
        // loop runs only below 250, so the subtraction cannot wrap, and the minimum of 1 prevents
        // an empty folder name.
        const size_t part = std::min<size_t>(100, 250 - folder.size() - 1);
        folder += std::string(std::max<size_t>(part, 1), 'd') + "\\";
        ASSERT_TRUE(fstest::MakeFolder(folder.substr(0, folder.size() - 1))) << folder;
    }
    // The exact length matters: 250 + 8 for "game.cfg" is 258 and fits the 259 usable characters,
    // while 250 + 11 for the temporary name is 261 and does not.
    ASSERT_EQ(folder.size(), 250u);
    const std::string path = folder + "game.cfg";
    ASSERT_TRUE(fstest::WriteBytes(path, "Width=1024\r\n"));
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    CfgWriteError error;
    EXPECT_FALSE(WriteCfgFileLines(path, {"Width=3840\r\n"}, &error));
    EXPECT_FALSE(error.what.empty());
    EXPECT_EQ(fstest::ReadBytes(path), "Width=1024\r\n");
    // The attribute must still be set: a write that fails before replacing anything may not leave
    // the file unprotected.
    EXPECT_NE(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The rewrite renames a new file over the old one: another hard link of the
// old file keeps the old bytes (a rename cannot keep links, streams or the
// creation time; a file whose name is never missing is worth more).
TEST(WriteCfgFileLines, ARewriteGivesTheNameANewFile)
{
    fstest::TempFolder dir;
    const std::string path = dir / "linked.cfg", link = dir / "link.cfg";
    ASSERT_TRUE(fstest::WriteBytes(path, "Width=1024\r\n"));
    const bool linked = CreateHardLinkA(link.c_str(), path.c_str(), nullptr) != FALSE;
    EXPECT_TRUE(WriteCfgFileLines(path, {"Width=3840\r\n"}));
    EXPECT_EQ(fstest::ReadBytes(path), "Width=3840\r\n");
    EXPECT_FALSE(TempLeft(dir));
    if (linked) {
        EXPECT_EQ(fstest::ReadBytes(link), "Width=1024\r\n");
    }
}

TEST(GetCfgSeparator, TheClassWithMostLinesWins)
{
    struct Case {
        CfgLines lines;
        std::string separator;
    };
    // Lines are sorted into classes and the largest decides. In the second case two lines have " =
    // ", one has "=", and four blank or section lines have neither, so the result is empty. A tie
    // for first place also gives an empty separator.
    const Case cases[] = {
        {{"a = 1\r\n", "b = 2\r\n", "c=3\r\n"}, " = "},
        {{"a = 1\r\n", "b = 2\r\n", "c=3\r\n", "\r\n", "\r\n", "[A]\r\n", "[B]\r\n"}, ""},
        {{"; a comment\r\n", "# another one\r\n"}, " "},
        {{"a=1\n", "b=2\n", "c = 3\n"}, "="},
        {{"a = 1\n", "b=2\n"}, ""},  // a tie
        {{""}, ""},
        {{"x\n", "y\n"}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(GetCfgSeparator(c.lines), c.separator) << ::testing::PrintToString(c.lines);
}

TEST(GetModificationMethod, TheFirstDecidingLineChoosesForTheSection)
{
    struct Case {
        std::vector<std::string> mods;
        std::string method;
    };
    // A line number, a section, an XML path, a leading "=" or a third part decides at once. A
    // plain "key=value" does not: the search goes on, so "Width=3840" followed by "5=foo" is still
    // "LineNumber". "String" is left when no line decides, and "None" when there are no lines or
    // only empty ones. The spellings 0, -1, 07, +3 and 3.0 do not count as line numbers, while
    // 2.5, 1e2 and a padded 3 do.
    const Case cases[] = {
        {{"3=foo"}, "LineNumber"},
        {{"12=foo"}, "LineNumber"},
        {{"2.5=foo"}, "LineNumber"},
        {{"1e2=foo"}, "LineNumber"},
        {{" 3 =foo"}, "LineNumber"},
        {{"40000=foo"}, "LineNumber"},
        {{"Video,Width=3840"}, "PrivProfile"},
        {{"//Display/Width=3840"}, "XML"},
        {{"//A,B=1"}, "XML"},            // a later test of the same line wins
        {{"=text"}, "ReplaceCFG"},
        {{"  =text"}, "ReplaceCFG"},
        {{"Width=3840=;"}, "StringInsert"},
        {{"Width=3840", "Height=1024"}, "String"},
        {{"Width=3840", "5=foo"}, "LineNumber"},
        {{"3=a=b"}, "LineNumber"},       // the number decides before the parts are counted
        {{"0=foo"}, "String"},
        {{"-1=foo"}, "String"},
        {{"07=foo"}, "String"},
        {{"+3=foo"}, "String"},
        {{"3.0=foo"}, "String"},
        {{"12abc=foo"}, "String"},
        {{""}, "None"},
        {{"", ""}, "None"},
        {{}, "None"},
        {{"", "Width=1"}, "String"},
    };
    for (const Case& c : cases) EXPECT_EQ(GetModificationMethod(c.mods), c.method) << ::testing::PrintToString(c.mods);
}
