// File-system services: existence, attributes, copy/delete/rename, the
// directory listing, drives, text files and the atomic replace.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <set>

#include "services/FileSystem.h"
#include "support/FsTestUtil.h"

namespace {

using Strings = std::vector<std::string>;
namespace fsys = FileSystem;

// Runs the FileSystem functions on real files and compares the outcome with what the test helpers
// and direct Windows calls see. Tests based on this fixture work in a temporary folder, with P
// turning a name into a full path there; ListingTest adds a known set of files and folders on top.
// Checks on the hidden attribute first ask HiddenBitKept whether the file system stores it. The
// drive test depends on the machine it runs on, while the FolderOf and SameFileName tests only
// compare strings.
class FilesTest : public ::testing::Test {
protected:
    // googletest builds a new fixture object for each test, so this member is created anew each
    // time. Its path ends in a separator, which lets ListingTest append a pattern directly.
    fstest::TempFolder dir;
    std::string P(const std::string& name) const { return dir / name; }

    // The hidden bit needs a file system that keeps it; tests that depend on
    // it skip where it is not kept.
    bool HiddenBitKept()
    {
        // Sets the bit on a throw-away file and reads it back. The file is gone again on return,
        // so the exact folder listings in the tests do not see it.
        std::string probe = P("hidden-probe");
        fstest::WriteBytes(probe, "");
        SetFileAttributesA(probe.c_str(), FILE_ATTRIBUTE_HIDDEN);
        bool kept = (GetFileAttributesA(probe.c_str()) & FILE_ATTRIBUTE_HIDDEN) != 0;
        SetFileAttributesA(probe.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(probe.c_str());
        return kept;
    }
};

TEST_F(FilesTest, FileExistsOnlyForFiles)
{
    ASSERT_TRUE(fstest::WriteBytes(P("a.txt"), "x"));
    ASSERT_TRUE(fstest::MakeFolder(P("sub")));
    EXPECT_TRUE(fsys::FileExists(P("a.txt")));
    // Names are matched without regard to letter case.
    EXPECT_TRUE(fsys::FileExists(P("A.TXT")));
    EXPECT_FALSE(fsys::FileExists(P("sub")));
    EXPECT_FALSE(fsys::FileExists(P("missing.txt")));
    // a.txt would fit the pattern, but an existence check takes a name, not a search.
    EXPECT_FALSE(fsys::FileExists(P("*.txt")));
    EXPECT_FALSE(fsys::FileExists(""));
    EXPECT_TRUE(fsys::FolderExists(P("sub")));
    EXPECT_FALSE(fsys::FolderExists(P("a.txt")));
}

// "\\?\" before a full path turns off the system's path parsing; its "?" is
// no wildcard, and a wildcard after it still matches nothing.
TEST_F(FilesTest, LongPathPrefixNamesTheSamePath)
{
    ASSERT_TRUE(fstest::WriteBytes(P("a.txt"), "x"));
    ASSERT_TRUE(fstest::MakeFolder(P("sub")));
    // Four characters once the escapes are resolved: two backslashes, a question mark and a
    // backslash.
    const std::string prefix = "\\\\?\\";
    EXPECT_TRUE(fsys::FileExists(prefix + P("a.txt")));
    EXPECT_FALSE(fsys::FileExists(prefix + P("sub")));
    EXPECT_FALSE(fsys::FileExists(prefix + P("missing.txt")));
    EXPECT_FALSE(fsys::FileExists(prefix + P("*.txt")));
    EXPECT_FALSE(fsys::FileExists(prefix + P("a.tx?")));
    EXPECT_TRUE(fsys::FolderExists(prefix + P("sub")));
    EXPECT_FALSE(fsys::FolderExists(prefix + P("su?")));
    EXPECT_EQ(fsys::GetAttributes(prefix + P("a.txt")), fsys::GetAttributes(P("a.txt")));
    EXPECT_EQ(fsys::GetAttributes(prefix + P("*.txt")), std::nullopt);

    EXPECT_FALSE(fsys::HasWildcard(prefix + P("a.txt")));
    for (const std::string& wild : {prefix + P("*"), prefix + P("a?.txt"), P("a?.txt"), std::string("\\\\??\\x"),
                                    std::string("?:\\a.txt")})
        EXPECT_TRUE(fsys::HasWildcard(wild)) << wild;
}

TEST_F(FilesTest, Attributes)
{
    ASSERT_TRUE(fstest::WriteBytes(P("a.txt"), "x"));
    ASSERT_TRUE(fstest::MakeFolder(P("sub")));
    // No value means the path is missing, which keeps it apart from a file whose attributes are 0.
    EXPECT_EQ(fsys::GetAttributes(P("missing")), std::nullopt);
    ASSERT_TRUE(fsys::GetAttributes(P("sub")).has_value());
    // Tests the one bit instead of the whole value, as a folder may carry others.
    EXPECT_TRUE(*fsys::GetAttributes(P("sub")) & fsys::AttrDirectory);

    ASSERT_TRUE(fsys::SetAttributes(P("a.txt"), fsys::AttrReadOnly | fsys::AttrArchive));
    EXPECT_EQ(fsys::GetAttributes(P("a.txt")), fsys::AttrReadOnly | fsys::AttrArchive);
    // 32 leaves only the archive bit: read-only is cleared.
    ASSERT_TRUE(fsys::SetAttributes(P("a.txt"), fsys::AttrArchive));
    EXPECT_EQ(fsys::GetAttributes(P("a.txt")), static_cast<unsigned long>(fsys::AttrArchive));
    // 0 clears every bit; the system's "normal" value is no bit of its own.
    // (Wine reports the archive bit on every file whatever is set.)
    ASSERT_TRUE(fsys::SetAttributes(P("a.txt"), 0));
    EXPECT_EQ(*fsys::GetAttributes(P("a.txt")) & ~static_cast<unsigned long>(fsys::AttrArchive), 0ul);
    EXPECT_FALSE(fsys::SetAttributes(P("missing"), fsys::AttrArchive));

    if (HiddenBitKept()) {
        const unsigned long rhs = fsys::AttrReadOnly | fsys::AttrHidden | fsys::AttrSystem;
        ASSERT_TRUE(fsys::SetAttributes(P("a.txt"), fsys::AttrHidden | fsys::AttrSystem));
        // The mask drops the archive bit from the comparison but keeps read-only in it, so a
        // read-only bit set by mistake would fail here.
        EXPECT_EQ(*fsys::GetAttributes(P("a.txt")) & rhs, fsys::AttrHidden | fsys::AttrSystem);
        ASSERT_TRUE(fsys::SetAttributes(P("a.txt"), fsys::AttrArchive));
        EXPECT_EQ(fsys::GetAttributes(P("a.txt")), static_cast<unsigned long>(fsys::AttrArchive));
    }
}

TEST_F(FilesTest, CopyDeleteRename)
{
    ASSERT_TRUE(fstest::WriteBytes(P("src"), "source"));
    ASSERT_TRUE(fstest::WriteBytes(P("dst"), "old"));

    // With false as the third argument an existing target is refused; the call below leaves it out
    // and overwrites.
    EXPECT_FALSE(fsys::CopyFile(P("src"), P("dst"), false));
    EXPECT_EQ(fstest::ReadBytes(P("dst")), "old");
    EXPECT_TRUE(fsys::CopyFile(P("src"), P("dst")));
    EXPECT_EQ(fstest::ReadBytes(P("dst")), "source");
    EXPECT_FALSE(fsys::CopyFile(P("missing"), P("dst2")));

    // Rename never replaces an existing file.
    EXPECT_FALSE(fsys::RenameFile(P("src"), P("dst")));
    EXPECT_EQ(fstest::ReadBytes(P("src")), "source");
    EXPECT_TRUE(fsys::RenameFile(P("src"), P("moved")));
    EXPECT_EQ(fstest::ReadBytes(P("moved")), "source");
    EXPECT_FALSE(fsys::FileExists(P("src")));

    EXPECT_TRUE(fsys::DeleteFile(P("moved")));
    EXPECT_FALSE(fsys::FileExists(P("moved")));
    EXPECT_FALSE(fsys::DeleteFile(P("moved")));
    // Listing the whole folder also shows that the failed copy left no "dst2" behind.
    EXPECT_EQ(fstest::FolderEntries(dir.path()), Strings{"dst"});
}

// Puts files with and without an extension, a read-only file and two folders in place before each
// test, so that a pattern or mask that lets through too much shows up as an extra name.
class ListingTest : public FilesTest {
protected:
    void SetUp() override
    {
        for (const char* f : {"a.txt", "b.ini", "noext", "ro.txt", "hidden.txt"})
            ASSERT_TRUE(fstest::WriteBytes(P(f), "x"));
        // The expected sets include ro.txt even for mask 0: read-only is not an attribute that has
        // to be asked for.
        ASSERT_TRUE(SetFileAttributesA(P("ro.txt").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
        ASSERT_TRUE(fstest::MakeFolder(P("sub")));
        // Differs from "sub" by its extension, which tells "*." and "s*." apart from patterns that
        // take any name.
        ASSERT_TRUE(fstest::MakeFolder(P("sub.old")));
        hidden_ = HiddenBitKept();
        if (hidden_) ASSERT_TRUE(SetFileAttributesA(P("hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN));
        else DeleteFileA(P("hidden.txt").c_str());
    }

    // Returns a set, so the order in which the system lists the names plays no part in the
    // comparison.
    static std::set<std::string> All(const std::string& pattern, unsigned long mask)
    {
        Strings names = fsys::ListNames(pattern, mask);
        return std::set<std::string>(names.begin(), names.end());
    }

    // True when hidden.txt exists and is hidden; the hidden cases run only then.
    bool hidden_ = false;
};

TEST_F(ListingTest, PatternsAndMasks)
{
    using Set = std::set<std::string>;
    // The mask adds to the plain files and does not replace them: "*" with the directory bit still
    // lists a.txt. "*." takes names without an extension, so it finds "noext" and "sub" but not
    // "sub.old". A folder that does not exist gives an empty list.
    struct Case {
        const char* pattern;
        unsigned long mask;
        Set expected;
    } cases[] = {
        {"*", 0, {"a.txt", "b.ini", "noext", "ro.txt"}},
        {"", 0, {"a.txt", "b.ini", "noext", "ro.txt"}},  // the folder itself, ending in "\"
        {"*.txt", 0, {"a.txt", "ro.txt"}},
        {"*.TXT", 0, {"a.txt", "ro.txt"}},
        {"?.txt", 0, {"a.txt"}},
        {"B.INI", 0, {"b.ini"}},
        {"*.none", 0, {}},
        {"*", fsys::AttrDirectory, {".", "..", "a.txt", "b.ini", "noext", "ro.txt", "sub", "sub.old"}},
        {"*.", fsys::AttrDirectory, {".", "..", "noext", "sub"}},
        {"*.", 0, {"noext"}},
        {"s*.", fsys::AttrDirectory, {"sub"}},
        {"sub", 0, {}},
        {"sub", fsys::AttrDirectory, {"sub"}},
        {"nofolder\\*", fsys::AttrDirectory, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(All(dir.path() + c.pattern, c.mask), c.expected) << "pattern \"" << c.pattern << "\" mask " << c.mask;
    }
    if (hidden_) {
        EXPECT_EQ(All(P("*.txt"), fsys::AttrHidden), (Set{"a.txt", "hidden.txt", "ro.txt"}));
        // A hidden folder needs both bits in the mask.
        ASSERT_TRUE(SetFileAttributesA(P("sub").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY));
        // With the directory bit alone the hidden "sub" drops out and only "sub.old" is left.
        EXPECT_EQ(All(P("su*"), fsys::AttrDirectory), (Set{"sub.old"}));
        EXPECT_EQ(All(P("su*"), fsys::AttrDirectory | fsys::AttrHidden), (Set{"sub", "sub.old"}));
    }
}

TEST_F(ListingTest, FirstAndNextCalls)
{
    fsys::DirListing listing;
    std::string first = listing.First(P("*.txt"));
    std::string second = listing.Next();
    // Both names must appear, in either order.
    EXPECT_EQ((std::set<std::string>{first, second}), (std::set<std::string>{"a.txt", "ro.txt"}));
    // The end is reported by an empty name, and asking again after it gives the same answer.
    EXPECT_EQ(listing.Next(), "");
    EXPECT_EQ(listing.Next(), "");
    // The same object can start over after a finished listing; with no match the first call
    // already returns the empty name.
    EXPECT_EQ(listing.First(P("*.none")), "");
    EXPECT_EQ(listing.Next(), "");

    // The program-wide listing: a new first call replaces the one in progress.
    EXPECT_NE(fsys::Dir(P("*.txt")), "");
    // One "*.txt" name is still unread at this point. The next call without a pattern returns "",
    // so it continues the new listing and not the old one.
    EXPECT_EQ(fsys::Dir(P("*.ini")), "b.ini");
    EXPECT_EQ(fsys::Dir(), "");
    EXPECT_EQ(fsys::Dir(), "");
}

TEST(Drives, FixedDriveCIsListedInLetterOrder)
{
    // Reads the drives of the machine itself, so the test needs a fixed drive C.
    std::vector<fsys::DriveInfo> drives = fsys::Drives();
    ASSERT_FALSE(drives.empty());
    bool sawC = false;
    for (size_t i = 0; i < drives.size(); ++i) {
        ASSERT_EQ(drives[i].DriveLetter.size(), 1u);
        EXPECT_GE(drives[i].DriveType, 0);
        EXPECT_LE(drives[i].DriveType, 5);
        if (i > 0) {
            // Strictly ascending, which rules out a letter listed twice as well as a wrong order.
            EXPECT_LT(drives[i - 1].DriveLetter, drives[i].DriveLetter);
        }
        if (drives[i].DriveLetter == "C") {
            sawC = true;
            EXPECT_EQ(drives[i].DriveType, fsys::DriveFixed);
        }
    }
    EXPECT_TRUE(sawC);
}

TEST_F(FilesTest, TextFiles)
{
    {
        // The block ends the stream's life before the file is read back.
        std::optional<fsys::TextStream> s = fsys::CreateTextFile(P("ansi.txt"), true);
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->WriteLine("one"));
        // An empty line still writes its line end, hence the two CR LF pairs in a row below.
        EXPECT_TRUE(s->WriteLine(""));
        EXPECT_TRUE(s->WriteLine("two"));
        EXPECT_TRUE(s->Close());
    }
    EXPECT_EQ(fstest::ReadBytes(P("ansi.txt")), "one\r\n\r\ntwo\r\n");

    {
        std::optional<fsys::TextStream> s = fsys::CreateTextFile(P("wide.reg"), true, true);
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->WriteLine("REGEDIT4"));
        EXPECT_TRUE(s->Close());
    }
    // The third argument selects UTF-16: a two-byte mark, then two bytes for each of 8 letters, CR
    // and LF, so 2 + 10 * 2 = 22. The length is given because the text contains zero bytes, and
    // the literal is split before "4" so that "\04" is not read as one octal escape.
    EXPECT_EQ(fstest::ReadBytes(P("wide.reg")),
              std::string("\xFF\xFER\0E\0G\0E\0D\0I\0T\0" "4\0\r\0\n\0", 22));

    // Without overwrite an existing file is kept.
    EXPECT_FALSE(fsys::CreateTextFile(P("ansi.txt"), false));
    EXPECT_EQ(fstest::ReadBytes(P("ansi.txt")), "one\r\n\r\ntwo\r\n");
    // With it, the file starts again.
    {
        std::optional<fsys::TextStream> s = fsys::CreateTextFile(P("ansi.txt"), true);
        ASSERT_TRUE(s);
        s->WriteLine("new");
    }  // closed by its destructor
    EXPECT_EQ(fstest::ReadBytes(P("ansi.txt")), "new\r\n");
    // A missing folder is not created on the way.
    EXPECT_FALSE(fsys::CreateTextFile(P("nofolder\\x.txt"), true));
}

TEST_F(FilesTest, WholeFileReadsAndWrites)
{
    // The explicit length of 8 keeps what follows the zero byte. CR LF and the bytes above 127
    // would show any text conversion on the way out or back.
    const std::string binary("a\0b\xFF\r\n\x80z", 8);
    EXPECT_TRUE(fsys::WriteFileBytes(P("bin"), binary));
    EXPECT_EQ(fsys::ReadFileBytes(P("bin")), binary);
    EXPECT_EQ(fsys::ReadFileBytes(P("missing")), std::nullopt);
    // The plain read must not leave an empty file behind, in contrast to the call with true below.
    EXPECT_FALSE(fsys::FileExists(P("missing")));
    // The binary open creates a missing file empty.
    EXPECT_EQ(fsys::ReadFileBytes(P("created"), true), std::string());
    EXPECT_TRUE(fsys::FileExists(P("created")));
    // ... and still reads a read-only one.
    ASSERT_TRUE(SetFileAttributesA(P("bin").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(fsys::ReadFileBytes(P("bin"), true), binary);
}

TEST_F(FilesTest, AtomicWrite)
{
    // The target does not exist yet, so this call creates it; the later ones replace it.
    EXPECT_TRUE(fsys::WriteFileAtomic(P("cfg.ini"), "first"));
    EXPECT_EQ(fstest::ReadBytes(P("cfg.ini")), "first");
    EXPECT_TRUE(fsys::WriteFileAtomic(P("cfg.ini"), "second, longer"));
    // Empty content is valid and leaves a file of length 0, with nothing remaining of the longer
    // text before it.
    EXPECT_TRUE(fsys::WriteFileAtomic(P("cfg.ini"), ""));
    EXPECT_EQ(fstest::ReadBytes(P("cfg.ini")), "");
    EXPECT_EQ(fstest::FolderEntries(dir.path()), Strings{"cfg.ini"}) << "no temporary file stays";

    // Failures leave the target as it was and no temporary file behind.
    ASSERT_TRUE(fstest::WriteBytes(P("ro.ini"), "keep"));
    ASSERT_TRUE(SetFileAttributesA(P("ro.ini").c_str(), FILE_ATTRIBUTE_READONLY));
    // The read-only attribute is respected, not cleared to get the write through.
    EXPECT_FALSE(fsys::WriteFileAtomic(P("ro.ini"), "lost"));
    EXPECT_EQ(fstest::ReadBytes(P("ro.ini")), "keep");
    ASSERT_TRUE(fstest::MakeFolder(P("folder")));
    // An existing folder cannot be replaced by a file and must still be there in the listing
    // below.
    EXPECT_FALSE(fsys::WriteFileAtomic(P("folder"), "x"));
    EXPECT_FALSE(fsys::WriteFileAtomic(P("nofolder\\x.ini"), "x"));
    EXPECT_EQ(fstest::FolderEntries(dir.path()), (Strings{"cfg.ini", "folder", "ro.ini"}));

    if (HiddenBitKept()) {
        ASSERT_TRUE(SetFileAttributesA(P("cfg.ini").c_str(), FILE_ATTRIBUTE_HIDDEN));
        EXPECT_TRUE(fsys::WriteFileAtomic(P("cfg.ini"), "hidden"));
        EXPECT_EQ(fstest::ReadBytes(P("cfg.ini")), "hidden");
        // The new content takes over the hidden attribute of the file it replaces.
        EXPECT_TRUE(GetFileAttributesA(P("cfg.ini").c_str()) & FILE_ATTRIBUTE_HIDDEN);
    }
}

TEST_F(FilesTest, AtomicReplaceOfAWrittenTemporaryFile)
{
    ASSERT_TRUE(fstest::WriteBytes(P("game.cfg"), "old"));
    ASSERT_TRUE(fstest::WriteBytes(P("Mod_Cfg.tmp"), "new"));
    // On success the temporary file becomes the target, so only one name is left in the folder.
    EXPECT_TRUE(fsys::ReplaceFileAtomic(P("Mod_Cfg.tmp"), P("game.cfg")));
    EXPECT_EQ(fstest::FolderEntries(dir.path()), Strings{"game.cfg"});
    EXPECT_EQ(fstest::ReadBytes(P("game.cfg")), "new");

    // A read-only target is not replaced; the temporary file goes unless
    // the caller keeps it.
    ASSERT_TRUE(SetFileAttributesA(P("game.cfg").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(fstest::WriteBytes(P("Mod_Cfg.tmp"), "newer"));
    // True keeps the temporary file after a failure. The same file then serves the second call,
    // which fails as well but removes it.
    EXPECT_FALSE(fsys::ReplaceFileAtomic(P("Mod_Cfg.tmp"), P("game.cfg"), true));
    EXPECT_EQ(fstest::ReadBytes(P("Mod_Cfg.tmp")), "newer");
    EXPECT_FALSE(fsys::ReplaceFileAtomic(P("Mod_Cfg.tmp"), P("game.cfg")));
    EXPECT_EQ(fstest::FolderEntries(dir.path()), Strings{"game.cfg"});
    EXPECT_EQ(fstest::ReadBytes(P("game.cfg")), "new");
}

TEST(FolderOf, KeepsTheLastSeparator)
{
    EXPECT_EQ(fsys::FolderOf("C:\\Games\\x.cfg"), "C:\\Games\\");
    // A path that already ends in a separator comes back unchanged, so applying the function twice
    // does no harm.
    EXPECT_EQ(fsys::FolderOf("C:\\Games\\"), "C:\\Games\\");
    EXPECT_EQ(fsys::FolderOf("x.cfg"), "");
}

TEST(FolderOf, RootsSharesAndForwardSlashes)
{
    // The result is what stands up to and including the last separator of either kind, copied
    // without converting it. A colon is not a separator, so "C:x.cfg" yields an empty folder.
    struct Case {
        const char* path;
        const char* folder;
    } cases[] = {
        {"C:\\", "C:\\"},                                   // a drive root is its own folder
        {"C:\\x.cfg", "C:\\"},
        {"\\\\server\\share", "\\\\server\\"},              // a share's name is its last part
        {"\\\\server\\share\\x.cfg", "\\\\server\\share\\"},
        {"C:/Games/x.cfg", "C:/Games/"},                     // "/" separates as "\\" does
        {"C:\\Games/sub\\x.cfg", "C:\\Games/sub\\"},
        {"C:x.cfg", ""},                                     // no separator at all
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(fsys::FolderOf(c.path), c.folder) << c.path;
}

TEST(SameFileName, IgnoresLetterCaseOnly)
{
    // Compares the text of the names only: two spellings of one path, such as "\\" against "/",
    // count as different.
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"C:\\Games\\Game.CFG", "c:\\games\\game.cfg", true},
        {"C:\\Games\\game.cfg", "C:\\Games\\game.cfg", true},
        {"C:\\Games\\game.cfg", "C:\\Games\\game.cfh", false},
        {"C:\\Games\\game.cfg", "C:\\Games\\game.cfg ", false},  // nothing trimmed
        {"C:\\Games\\game.cfg", "C:/Games/game.cfg", false},       // nor normalised
        {"", "", true},
    };
    for (const Case& c : cases) EXPECT_EQ(fsys::SameFileName(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(SameFileName, IgnoresTheCaseOfAccentedLetters)
{
    // E-acute in the system code page, as a game's folder name may hold it.
    const std::wstring lower = L"C:\\Caf\u00e9\\x.cfg", upper = L"C:\\CAF\u00c9\\X.CFG";
    char a[64] = {}, b[64] = {};
    BOOL lossA = FALSE, lossB = FALSE;
    // The flag is set when a character has no counterpart in the code page and a default one is
    // written instead. The comparison would then no longer be about the accented letter, so the
    // test is skipped. Length -1 converts the closing NUL too.
    WideCharToMultiByte(CP_ACP, 0, lower.c_str(), -1, a, sizeof a, nullptr, &lossA);
    WideCharToMultiByte(CP_ACP, 0, upper.c_str(), -1, b, sizeof b, nullptr, &lossB);
    if (lossA || lossB) GTEST_SKIP() << "the system code page has no accented E";
    EXPECT_TRUE(fsys::SameFileName(a, b));
}

TEST_F(FilesTest, FlushedWriterNeverRemovesAFileItCouldNotOpen)
{
    // The writer removes what it wrote on failure; a file that refused to be
    // opened is someone else's and stays as it was.
    ASSERT_TRUE(fstest::WriteBytes(P("locked.tmp"), "theirs"));
    {
        // Held open without sharing, as a running game holds its file.
        HANDLE held = CreateFileA(P("locked.tmp").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        {
            // The inner block destroys the writer while the file is still held, so its clean-up
            // runs before the content is checked.
            fsys::FlushedFileWriter writer(P("locked.tmp"));
            EXPECT_FALSE(writer.IsOpen());
            // Write and Finish on a writer that did not open report failure, and the error code
            // stays available afterwards.
            EXPECT_FALSE(writer.Write("x", 1));
            EXPECT_FALSE(writer.Finish());
            EXPECT_NE(writer.Error(), 0u);
        }
        // Released before the read below, which the exclusive handle would otherwise block.
        CloseHandle(held);
    }
    EXPECT_EQ(fstest::ReadBytes(P("locked.tmp")), "theirs");

    // An unfinished writer takes its half-written file away.
    {
        // Finish is left out on purpose: without it the destructor treats the file as incomplete,
        // although the write itself succeeded.
        fsys::FlushedFileWriter writer(P("half.tmp"));
        ASSERT_TRUE(writer.IsOpen());
        EXPECT_TRUE(writer.Write("part", 4));
    }
    EXPECT_FALSE(fsys::FileExists(P("half.tmp")));

    fsys::FlushedFileWriter writer(P("whole.tmp"));
    ASSERT_TRUE(writer.Write("all", 3));
    ASSERT_TRUE(writer.Finish());
    EXPECT_EQ(writer.Error(), 0u);
    // Read while the writer still exists, so the content has to be complete and readable once
    // Finish returns, without waiting for the destructor.
    EXPECT_EQ(fstest::ReadBytes(P("whole.tmp")), "all");
}

// A whole-file read holds the file in memory: one above the limit is not
// read at all (a 32-bit program cannot hold 1.6 GB) and says why.
TEST_F(FilesTest, WholeFileReadsStopAtTheirLimit)
{
    const std::string big = P("huge.reg");
    ASSERT_TRUE(fstest::MakeLargeFile(big, 1600ull << 20));
    SetLastError(0);
    EXPECT_EQ(fsys::ReadFileBytes(big), std::nullopt);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_TOO_LARGE));
    EXPECT_EQ(fsys::FileSize(big), std::optional<std::uint64_t>(1600ull << 20));

    ASSERT_TRUE(fstest::WriteBytes(P("ten"), "0123456789"));
    EXPECT_EQ(fsys::ReadFileBytes(P("ten"), false, 10), std::string("0123456789"));
    SetLastError(0);
    EXPECT_EQ(fsys::ReadFileBytes(P("ten"), false, 9), std::nullopt);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_TOO_LARGE));
}

// The search for a free temporary name goes on past names that are taken
// and ends at a failure every other name would meet too.
TEST_F(FilesTest, ANewNameSearchEndsWhereNoNameCanBeMade)
{
    ASSERT_TRUE(fstest::WriteBytes(P("pnt0001.tmp"), "taken"));
    struct Case {
        const char* name;
        DWORD error;
        bool taken;
    };
    const Case cases[] = {
        {"pnt0001.tmp", ERROR_FILE_EXISTS, true},
        {"pnt0001.tmp", ERROR_ALREADY_EXISTS, true},
        {"pnt0001.tmp", ERROR_ACCESS_DENIED, true},  // there, but not for this account (or pending deletion)
        {"pnt0002.tmp", ERROR_ACCESS_DENIED, false},  // not there: the folder cannot be written
        {"pnt0002.tmp", ERROR_PATH_NOT_FOUND, false},
        {"pnt0001.tmp", ERROR_DISK_FULL, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fsys::NameTakenByCreateError(P(c.name), c.error), c.taken) << c.name << " " << c.error;

    // Wine as root is denied a new file only in the host's /sys.
    const std::string denied = "\\\\?\\unix\\sys\\kernel\\";
    if (!fsys::FolderExists(denied)) GTEST_SKIP() << "no folder here denies a new file to this account";
    fsys::FlushedFileWriter writer(fsys::FlushedFileWriter::NewIn{denied});
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_EQ(writer.Error(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(writer.Path(), "");
    SetLastError(0);
    EXPECT_FALSE(fsys::WriteFileAtomic(denied + "settings.ini", "x"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// A run ended by force can leave its temporary files; the next run removes
// them, read-only ones too, and nothing that only looks like them.
TEST_F(FilesTest, LeftoverTemporaryFilesAreRemovedAndNothingElse)
{
    const Strings leftovers = {"pnt1.tmp", "PNTABCD.TMP", "pnt0f3C.tmp", "pntE.tmp"};
    const Strings others = {"pnt12345.tmp", "pntxyz.tmp", "pnt.tmp", "pnt1.tmp.bak", "xpnt1.tmp", "Mod_Cfg.tmp",
                            "video.cfg"};
    for (const std::string& n : leftovers) ASSERT_TRUE(fstest::WriteBytes(P(n), n));
    for (const std::string& n : others) ASSERT_TRUE(fstest::WriteBytes(P(n), n));
    ASSERT_TRUE(SetFileAttributesA(P("pnt0f3C.tmp").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(fstest::MakeFolder(P("pnt2.tmp")));

    Strings removed = fsys::RemoveLeftoverTempFiles(dir.path());
    std::sort(removed.begin(), removed.end());
    Strings expectedRemoved;
    for (const std::string& n : leftovers) expectedRemoved.push_back(P(n));
    std::sort(expectedRemoved.begin(), expectedRemoved.end());
    EXPECT_EQ(removed, expectedRemoved);

    Strings expected = others;
    expected.push_back("pnt2.tmp");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(fstest::FolderEntries(dir.path()), expected);
    for (const std::string& n : others) EXPECT_EQ(fstest::ReadBytes(P(n)), n);
}

// The atomic writer's rename keeps the file's name as it is on disk and
// the file's attributes.
TEST_F(FilesTest, AtomicWriteKeepsTheNameOnDiskAndTheAttributes)
{
    ASSERT_TRUE(fstest::WriteBytes(P("Settings.ini"), "old"));
    ASSERT_TRUE(SetFileAttributesA(P("Settings.ini").c_str(), FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE));
    const DWORD before = GetFileAttributesA(P("Settings.ini").c_str());
    EXPECT_TRUE(fsys::WriteFileAtomic(P("SETTINGS.INI"), "new"));
    EXPECT_EQ(fstest::FolderEntries(dir.path()), Strings{"Settings.ini"});
    EXPECT_EQ(fstest::ReadBytes(P("Settings.ini")), "new");
    EXPECT_EQ(GetFileAttributesA(P("Settings.ini").c_str()), before);
}

}  // namespace
