// INI-file access: the reads' "nothing" answers and growing buffer, and the
// in-place writer that changes only what it writes.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "services/cPrivateProfile.h"
#include "support/FsTestUtil.h"

namespace {

using Strings = std::vector<std::string>;

// Checks cPrivateProfile and cProfileSnapshot against small files in a temporary folder. Test
// files are written and compared as raw bytes, so encodings, line endings and blanks count
// exactly. The read tests cover missing content, odd lines, size limits and long texts, and hold
// the snapshot to the answers of the ordinary reader. The write tests compare the whole file
// afterwards, which shows both the change and that nothing else moved.
class IniTest : public ::testing::Test {
protected:
    fstest::TempFolder dir;
    cPrivateProfile ini;
    // Most tests use the default name and overwrite the same file in each round.
    std::string Path(const char* name = "t.ini") const { return dir / name; }
};

// ---- reads ----

TEST_F(IniTest, SectionNamesOfMissingOrSectionlessFilesAreEmptyLists)
{
    // A list of section names is truly empty when there is nothing, unlike GetIniSection, which
    // then answers one empty string.
    EXPECT_EQ(ini.GetIniSectionNames(Path("missing.ini")), Strings{});
    ASSERT_TRUE(fstest::WriteBytes(Path("empty.ini"), ""));
    EXPECT_EQ(ini.GetIniSectionNames(Path("empty.ini")), Strings{});
    // A header counts even when no entry follows it, so "Two" is listed.
    ASSERT_TRUE(fstest::WriteBytes(Path(), "[One]\r\na=1\r\n[Two]\r\n"));
    EXPECT_EQ(ini.GetIniSectionNames(Path()), (Strings{"One", "Two"}));
}

TEST_F(IniTest, SectionReads)
{
    ASSERT_TRUE(fstest::WriteBytes(Path(),
                                   "[Notes]\r\n; only a comment\r\n\r\n   ; indented comment\r\n"
                                   "[Entries]\r\nA = 1\r\nB=2\r\nplain\r\n"
                                   "[Empty]\r\n"));
    // Comments and blank lines are dropped, blanks around "=" are removed, and a line without "="
    // stays. A missing file, a missing section and a section with comments only all answer a list
    // with one empty string, so the first element can be read without a check.
    struct Case {
        const char* file;
        const char* section;
        Strings expected;
    } cases[] = {
        {"t.ini", "Notes", {""}},
        {"t.ini", "Entries", {"A=1", "B=2", "plain"}},
        {"t.ini", "entries", {"A=1", "B=2", "plain"}},
        {"t.ini", "Empty", {""}},
        {"t.ini", "Missing", {""}},
        {"missing.ini", "Entries", {""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini.GetIniSection(Path(c.file), c.section), c.expected) << c.file << " [" << c.section << "]";
    }
}

// Works for ASCII only: each character becomes its own byte followed by a zero byte, so "a" turns
// into 61 00 behind the byte-order mark FF FE.
std::string Utf16Le(const std::string& ascii)
{
    std::string bytes = "\xFF\xFE";
    for (char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// Lines with an empty key ("=text") are entries like any other: every one is
// answered in file order, as Windows does (Wine's reader keeps only the first
// of consecutive ones), whatever the file's encoding.
TEST_F(IniTest, SectionReadsKeepEveryLineWithAnEmptyKey)
{
    // "=[Video]" starts with "=", so it is an entry and not a header. The section therefore runs
    // on to [Next] and holds five entries.
    const std::string replaceCfg = "[CFG.1]\r\n=[Video]\r\n=Width=3840\r\n=\r\nk=1\r\nk=2\r\n[Next]\r\n=x\r\n";
    struct Case {
        const char* what;
        // A std::string, because the UTF-16 case contains zero bytes at which a plain C string
        // would end.
        std::string bytes;
        const char* section;
        // Blanks around an empty key and its value are dropped, so "  =  b  " answers "=b".
        // Repeated keys stay separate entries, and "K = 3" keeps its capital letter.
        Strings expected;
    } cases[] = {
        {"empty keys first", replaceCfg, "cfg.1", {"=[Video]", "=Width=3840", "=", "k=1", "k=2"}},
        {"empty keys later, blanks, comments", "[S]\r\nk=1\r\n=a\r\n  =  b  \r\n\r\n; c\r\n\t=a\r\nplain\r\n=\r\n",
         "S", {"k=1", "=a", "=b", "=a", "plain", "="}},
        {"only bare '=' lines", "[S]\r\n=\r\n=\r\n=\r\n", "S", {"=", "=", "="}},
        {"after a plain line", "[S]\nplain\n=a\n=b\n", "S", {"plain", "=a", "=b"}},
        {"keys repeated", "[S]\r\nk=1\r\nk=2\r\nK = 3\r\n", "S", {"k=1", "k=2", "K=3"}},
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" + replaceCfg, "CFG.1",
         {"=[Video]", "=Width=3840", "=", "k=1", "k=2"}},
        {"UTF-16 with byte-order mark", Utf16Le(replaceCfg), "CFG.1", {"=[Video]", "=Width=3840", "=", "k=1", "k=2"}},
        {"spaced section header", "[ Other ]\r\n=1\r\n[ S ]\r\n=a\r\n=b\r\n", "S", {"=a", "=b"}},
        {"the section after", replaceCfg, "Next", {"=x"}},
        {"missing section", replaceCfg, "Missing", {""}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(fstest::WriteBytes(Path(), c.bytes)) << c.what;
        EXPECT_EQ(ini.GetIniSection(Path(), c.section), c.expected) << c.what;
    }
}

TEST_F(IniTest, ValueReads)
{
    ASSERT_TRUE(fstest::WriteBytes(Path(), "[SETUP]\r\nSKIN=Blue\r\nTitle=\"Quoted value\"\r\nEmpty=\r\n"));
    // Section and key match without regard to case, and a surrounding pair of quotes is removed.
    // An empty value cannot be told from a missing one: both answer an empty string.
    struct Case {
        const char* file;
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"t.ini", "setup", "Skin", "Blue"},
        {"t.ini", "SETUP", "Title", "Quoted value"},
        {"t.ini", "SETUP", "Empty", ""},
        {"t.ini", "SETUP", "Missing", ""},
        {"t.ini", "Missing", "Skin", ""},
        {"missing.ini", "SETUP", "Skin", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini.GetIniStringValue(Path(c.file), c.section, c.key), c.expected)
            << c.file << " [" << c.section << "] " << c.key;
    }
}

// The platform's reader takes the whole file for each call, with no limit: a
// file above the program's whole-file limit (a recipe or settings file grown
// to gigabytes) is read as an empty one rather than loaded; one at the limit
// is read as always.
TEST_F(IniTest, AFileAboveTheWholeFileLimitReadsAsEmpty)
{
    // The blank line closes the entry, so the bytes that lengthen the file below do not become
    // part of the value.
    const std::string text = "[SETUP]\r\nSkin=Blue\r\n\r\n";
    for (const bool above : {false, true}) {
        SCOPED_TRACE(above ? "above the limit" : "at the limit");
        const std::string path = Path(above ? "above.ini" : "at.ini");
        ASSERT_TRUE(fstest::WriteBytes(path, text));
        // Share mode 0 keeps every other open out, so the handle has to be closed before the
        // reads.
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        LARGE_INTEGER end;
        // 64 shifted by 20 is 67,108,864 bytes, still read as usual; one byte more must read as
        // empty.
        end.QuadPart = static_cast<LONGLONG>((64ull << 20) + (above ? 1 : 0));
        // The outcome is kept and asserted only after CloseHandle, because a failing ASSERT
        // returns at once and would leave the file open.
        const bool sized = SetFilePointerEx(h, end, nullptr, FILE_BEGIN) && SetEndOfFile(h);
        CloseHandle(h);
        ASSERT_TRUE(sized);
        EXPECT_EQ(ini.GetIniStringValue(path, "SETUP", "Skin"), above ? "" : "Blue");
        EXPECT_EQ(ini.GetIniSection(path, "SETUP").front(), above ? "" : "Skin=Blue");
        EXPECT_EQ(ini.GetIniSectionNames(path).empty(), above);
        // A result of 0 means the write succeeded. At the limit it must be 0; above it must not
        // be, since the content that read as empty would otherwise be at risk of being replaced.
        EXPECT_NE(ini.TrySetIniStringValue(path, "SETUP", "Skin", "Red") == 0, above);
        DeleteFileA(path.c_str());
    }
}

// The snapshot answers every value and section as the platform's reader
// answers for the same file: checked case by case against it.
TEST_F(IniTest, ASnapshotAnswersWhatThePlatformReads)
{
    // Collects awkward values: paired, open, lone and mixed quotes, comment lines, a bare word, an
    // empty key, and tabs around key and value.
    const std::string keys =
        "Height = 7200 \r\nheight=1\r\nWidth=\"9600\"\r\nQ='x'\r\nHalf=\"open\r\nLone=\"\r\nEmptyQ=\"\"\r\n"
        "Mixed=\"a'\r\nInner=a \"b\" c\r\nComment=5 ; note\r\n; Left=3\r\n  ;Top=4\r\nbare\r\n=novalue\r\n"
        "\tkey\t=\tvalue\t\r\nFont Size=3\r\n";
    // No expected answers are listed, as the ordinary reader supplies them. The files vary line
    // endings, encodings, repeated sections, broken headers and entries before the first header.
    // Where a text contains zero bytes its length is given, or it would be cut at the first one.
    const std::string files[] = {
        "[GUI]\r\n" + keys + "[gui]\r\nTop=99\r\nHeight=2\r\n[ Spaced ]\r\n k = v \r\n[A]\r\nx=1\r\n",
        "[A]\rx=1\ry=2\r[B]\ry=3\r",
        "[A]\nx=1\n\n[B]\ny=\"q\"\n",
        "\xEF\xBB\xBF[GUI]\r\n" + keys,
        Utf16Le("[GUI]\r\n" + keys + "[B]\r\ny=2\r\n"),
        std::string("[A]\r\nx=1\0junk\r\ny=2 \0z\r\n\0k=3\r\n", 29),
        "top=1\r\n[A]\r\nx=1\r\n",
        "[A\r\nx=1\r\n[B]\r\ny=2\r\n[C]]\r\nz=3\r\n",
        "",
        std::string("\x8f\x01\xfe[\x00=\x7f\xff\r\x9a]=\x13", 14),
    };
    // Includes a name with blanks around it, an empty one, and one with a stray bracket.
    const char* sections[] = {"GUI", "gui", " GUI ", "Spaced", "A", "B", "C", "C]", "", "Missing"};
    // The names with a semicolon ask whether a commented line can be reached as a key.
    const char* names[] = {"Height", "HEIGHT", "Width", "Q", "Half", "Lone", "EmptyQ", "Mixed", "Inner",
                           "Comment", "; Left", ";Top", "Left", "bare", "", "Top", "k", " k ", "x", "y",
                           "z", "top", "key", "Font Size", "Missing"};
    // Counted from 1 for the failure messages, since some of the contents cannot be printed
    // usefully.
    int n = 0;
    for (const std::string& bytes : files) {
        ++n;
        ASSERT_TRUE(fstest::WriteBytes(Path(), bytes));
        // Must be built after the write and anew for each file. Ten files, ten sections and 25
        // names make 2,500 compared values.
        const cProfileSnapshot snapshot(Path());
        // An empty file also counts as read; only the missing one further down answers false.
        EXPECT_TRUE(snapshot.WasRead());
        for (const char* section : sections) {
            EXPECT_EQ(snapshot.GetIniSection(section), ini.GetIniSection(Path(), section))
                << "file " << n << " [" << section << "]";
            for (const char* key : names)
                EXPECT_EQ(snapshot.GetIniStringValue(section, key), ini.GetIniStringValue(Path(), section, key))
                    << "file " << n << " [" << section << "] " << key;
        }
    }
    const cProfileSnapshot missing(Path("missing.ini"));
    EXPECT_FALSE(missing.WasRead());
    // A snapshot without a file can still be asked, and gives the same "nothing" answers as the
    // reader.
    EXPECT_EQ(missing.GetIniStringValue("GUI", "Height"), "");
    EXPECT_EQ(missing.GetIniSection("GUI"), Strings{""});
}

// Runs through the alphabet from an offset, so a cut or shifted text is noticed: length 3 with
// seed 1 gives "bcd".
std::string Filler(size_t length, char seed)
{
    std::string s;
    for (size_t i = 0; i < length; ++i) s += static_cast<char>('a' + (seed + i) % 26);
    return s;
}

TEST_F(IniTest, LongValuesAreReadWhole)
{
    // Lengths around the buffer's sizes (510, 1,020, 2,040 characters).
    const size_t lengths[] = {508, 509, 510, 511, 600, 1019, 1020, 2039, 5000};
    std::string file = "[S]\r\n";
    // Each key carries its length, so K510 holds 510 characters and all cases share one file.
    for (size_t n : lengths) file += "K" + std::to_string(n) + "=" + Filler(n, 1) + "\r\n";
    ASSERT_TRUE(fstest::WriteBytes(Path(), file));
    for (size_t n : lengths) {
        EXPECT_EQ(ini.GetIniStringValue(Path(), "S", "K" + std::to_string(n)), Filler(n, 1)) << n;
    }
}

TEST_F(IniTest, LongSectionsAndNameListsAreReadWhole)
{
    // Section texts whose size (entries, their NULs) lands on and around the
    // buffer's sizes, and one of over 3,000 characters.
    for (size_t total : {508u, 509u, 1018u, 1019u, 3500u}) {
        Strings expected;
        std::string file = "[Big]\r\n";
        size_t used = 0;
        // The test is "less than" because even the shortest entry takes two characters, so the sum
        // can step past the total.
        for (int i = 0; used < total; ++i) {
            std::string entry = "Key" + std::to_string(i) + "=";
            size_t rest = total - used;
            // Takes 40 characters of value while there is room for them, and otherwise just what
            // fills the rest.
            size_t valueLength = rest > entry.size() + 1 + 40 ? 40 : (rest > entry.size() + 1 ? rest - entry.size() - 1 : 0);
            // Too little room for a key with a value: a bare word fills it instead. A rest of 5
            // gives "kxxx" and its NUL.
            if (rest <= entry.size() + 1) entry = "k" + std::string(rest > 2 ? rest - 2 : 0, 'x');
            else entry += Filler(valueLength, static_cast<char>(i));
            // The extra one is the NUL that ends each entry in the returned text.
            used += entry.size() + 1;
            expected.push_back(entry);
            file += entry + "\r\n";
        }
        ASSERT_TRUE(fstest::WriteBytes(Path(), file));
        EXPECT_EQ(ini.GetIniSection(Path(), "Big"), expected) << total;
    }

    Strings names;
    std::string file;
    // With their NULs these names come to 2,530 characters, more than the buffer sizes listed in
    // the test above.
    for (int i = 0; i < 120; ++i) {
        names.push_back("Section" + std::to_string(i) + "_" + Filler(10, static_cast<char>(i)));
        file += "[" + names.back() + "]\r\nk=v\r\n";
    }
    ASSERT_TRUE(fstest::WriteBytes(Path(), file));
    EXPECT_EQ(ini.GetIniSectionNames(Path()), names);
}

TEST_F(IniTest, ListOfFiles)
{
    ASSERT_TRUE(fstest::WriteBytes(Path("a.txt"), "x"));
    ASSERT_TRUE(fstest::WriteBytes(Path("B.TXT"), "x"));
    ASSERT_TRUE(fstest::WriteBytes(Path("c.ini"), "x"));
    ASSERT_TRUE(fstest::WriteBytes(Path("h.txt"), "x"));
    // The hidden file and the folder named like a text file both match the pattern, yet neither
    // may be listed.
    ASSERT_TRUE(SetFileAttributesA(Path("h.txt").c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(fstest::MakeFolder(Path("folder.txt")));

    Strings txt = ini.GetListOfFiles(dir.path() + "*.TXT");
    // The order of a folder listing is not fixed. Sorting by character code puts "B.TXT" before
    // "a.txt".
    std::sort(txt.begin(), txt.end());
    EXPECT_EQ(txt, (Strings{"B.TXT", "a.txt"}));
    EXPECT_EQ(ini.GetListOfFiles(dir.path() + "*.none"), Strings{});
    // A folder that does not exist gives an empty list, just like a pattern without matches.
    EXPECT_EQ(ini.GetListOfFiles(dir.path() + "nofolder\\*.txt"), Strings{});
}

// ---- writes ----

struct WriteCase {
    const char* name;
    // Holds the complete file, as does after, so one comparison covers every byte around the
    // change.
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

// Some placement rules show only in the details. A new key follows the last entry, ahead of blank
// lines and comments that lead to the next section. Added lines take the file's own line ending. A
// last line without an ending gets one when something follows it; a new key then stays unended
// itself, while an appended section is ended.
const WriteCase kWrites[] = {
    {"value replaced where it stands, blanks kept",
     "; head\r\n[S]\r\n  Width = 1024  \r\nHeight=768\r\n", "S", "Width", "3840",
     "; head\r\n[S]\r\n  Width = 3840  \r\nHeight=768\r\n"},
    {"empty value leaves key=",
     "[GAMERES]\r\nRES=3840x1024\r\nNEXT=1\r\n", "GAMERES", "RES", "",
     "[GAMERES]\r\nRES=\r\nNEXT=1\r\n"},
    {"LF file: new key after the section's last entry, blank line and comment kept",
     "[A]\na=1\n; about B\n\n[B]\nb=2\n", "A", "c", "3",
     "[A]\na=1\nc=3\n; about B\n\n[B]\nb=2\n"},
    {"missing section appended, last line without ending",
     "[A]\r\na=1", "B", "k", "v",
     "[A]\r\na=1\r\n[B]\r\nk=v\r\n"},
    {"section and key matched without regard to case",
     "[SETUP]\r\nSKIN=old\r\n", "setup", "Skin", "new",
     "[SETUP]\r\nSKIN=new\r\n"},
    {"comment that looks like the key is left alone",
     "[S]\r\n;k=old\r\nk=1\r\n", "S", "k", "2",
     "[S]\r\n;k=old\r\nk=2\r\n"},
    {"same key in an earlier section is left alone",
     "[A]\r\nk=1\r\n\r\n[B]\r\nk=2\r\n", "B", "k", "9",
     "[A]\r\nk=1\r\n\r\n[B]\r\nk=9\r\n"},
    {"empty section gets the key after its header",
     "[A]\r\n\r\n[B]\r\nb=1\r\n", "A", "k", "v",
     "[A]\r\nk=v\r\n\r\n[B]\r\nb=1\r\n"},
    {"bare line is the key",
     "[S]\r\nplain\r\n", "S", "plain", "1",
     "[S]\r\nplain=1\r\n"},
    {"new key after a last line without ending",
     "[S]\r\na=1", "S", "b", "2",
     "[S]\r\na=1\r\nb=2"},
    {"empty file",
     "", "S", "k", "v",
     "[S]\r\nk=v\r\n"},
    {"header with blanks inside the brackets",
     "[ S ]\r\nk=1\r\n", "S", "k", "2",
     "[ S ]\r\nk=2\r\n"},
    {"quoted value replaced whole",
     "[S]\r\nName=\"Old name\"\r\n", "S", "Name", "New",
     "[S]\r\nName=New\r\n"},
    {"lone CR endings",
     "[S]\ra=1\r[T]\rt=1\r", "S", "b", "2",
     "[S]\ra=1\rb=2\r[T]\rt=1\r"},
    {"key written twice in the section: the first one changes",
     "[S]\r\nk=1\r\nk=2\r\n", "S", "k", "3",
     "[S]\r\nk=3\r\nk=2\r\n"},
    {"duplicate section: the first one is the section",
     "[S]\r\na=1\r\n[T]\r\n[S]\r\nb=1\r\n", "S", "c", "2",
     "[S]\r\na=1\r\nc=2\r\n[T]\r\n[S]\r\nb=1\r\n"},
};

TEST_F(IniTest, WritesChangeOnlyWhatTheyWrite)
{
    for (const WriteCase& c : kWrites) {
        ASSERT_TRUE(fstest::WriteBytes(Path(), c.before)) << c.name;
        ini.SetIniStringValue(Path(), c.section, c.key, c.value);
        EXPECT_EQ(fstest::ReadBytes(Path()), c.after) << c.name;
        // The platform's reader finds what was written.
        EXPECT_EQ(ini.GetIniStringValue(Path(), c.section, c.key), c.value) << c.name;
    }
    // Checked once after all the cases, so a leftover from any of them would show.
    EXPECT_EQ(fstest::FolderEntries(dir.path()), Strings{"t.ini"}) << "no temporary file stays";
}

TEST_F(IniTest, WriteCreatesAMissingFile)
{
    ini.SetIniStringValue(Path("new.ini"), "GAMERES", "RES", "");
    // A new file has no line ending to copy and gets CR LF. The empty value still leaves its key
    // in place.
    EXPECT_EQ(fstest::ReadBytes(Path("new.ini")), "[GAMERES]\r\nRES=\r\n");
    EXPECT_EQ(ini.GetIniSection(Path("new.ini"), "GAMERES"), Strings{"RES="});
}

TEST_F(IniTest, WriteIntoAMissingFolderCreatesNothing)
{
    ini.SetIniStringValue(dir / "nofolder\\x.ini", "S", "k", "v");
    // The folder is not created on the way either.
    EXPECT_EQ(fstest::FolderEntries(dir.path()), Strings{});
}

TEST_F(IniTest, ReadOnlyFileIsLeftAsItWas)
{
    const std::string before = "[S]\r\nk=1\r\n";
    ASSERT_TRUE(fstest::WriteBytes(Path(), before));
    ASSERT_TRUE(SetFileAttributesA(Path().c_str(), FILE_ATTRIBUTE_READONLY));
    // The two calls take different routes, replacing a value and adding a key, and neither may get
    // past the read-only attribute.
    ini.SetIniStringValue(Path(), "S", "k", "2");
    ini.SetIniStringValue(Path(), "S", "new", "2");
    EXPECT_EQ(fstest::ReadBytes(Path()), before);
    EXPECT_EQ(GetFileAttributesA(Path().c_str()) & FILE_ATTRIBUTE_READONLY, DWORD(FILE_ATTRIBUTE_READONLY));
}

TEST_F(IniTest, LongValueRoundTrip)
{
    // 600 characters do not fit the reader's first buffer of 510.
    const std::string value = Filler(600, 3);
    ASSERT_TRUE(fstest::WriteBytes(Path(), "[S]\r\nk=short\r\n"));
    ini.SetIniStringValue(Path(), "S", "k", value);
    EXPECT_EQ(ini.GetIniStringValue(Path(), "S", "k"), value);
    ini.SetIniStringValue(Path(), "S", "k", "tiny");
    // Going from long to short must leave no tail of the old value, hence the comparison of the
    // whole file.
    EXPECT_EQ(fstest::ReadBytes(Path()), "[S]\r\nk=tiny\r\n");
}

TEST_F(IniTest, RepeatedWritesAreReadAfresh)
{
    // Values of equal length written back to back: a reader that kept an
    // older copy would answer the previous one.
    for (const char* v : {"1111", "2222", "3333"}) {
        // The first round also creates the file. Equal lengths mean that the file size cannot give
        // the change away.
        ini.SetIniStringValue(Path(), "S", "k", v);
        EXPECT_EQ(ini.GetIniStringValue(Path(), "S", "k"), v);
    }
}

std::string Utf16(const std::wstring& w)
{
    std::string bytes;
    for (wchar_t c : w) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>((c >> 8) & 0xFF);
    }
    return bytes;
}

TEST_F(IniTest, Utf16FileKeepsItsEncoding)
{
    const std::string bom = "\xFF\xFE";
    // The accented letter in the comment would be damaged by a writer that went through plain
    // ASCII.
    ASSERT_TRUE(fstest::WriteBytes(Path(), bom + Utf16(L"; c\u00e9\r\n[S]\r\nk = 1\r\n\r\n[T]\r\nt=1\r\n")));
    // Three kinds of write in turn: a value replaced, a key added to a section, and a section
    // appended. Each must come out in two-byte characters.
    ini.SetIniStringValue(Path(), "S", "k", "2");
    ini.SetIniStringValue(Path(), "S", "n", "new");
    ini.SetIniStringValue(Path(), "U", "u", "3");
    EXPECT_EQ(fstest::ReadBytes(Path()),
              bom + Utf16(L"; c\u00e9\r\n[S]\r\nk = 2\r\nn=new\r\n\r\n[T]\r\nt=1\r\n[U]\r\nu=3\r\n"));
    EXPECT_EQ(ini.GetIniStringValue(Path(), "S", "k"), "2");
    EXPECT_EQ(ini.GetIniStringValue(Path(), "S", "n"), "new");
    EXPECT_EQ(ini.GetIniSectionNames(Path()), (Strings{"S", "T", "U"}));
}

TEST_F(IniTest, Utf8FileKeepsItsByteOrderMark)
{
    const std::string bom = "\xEF\xBB\xBF";
    ASSERT_TRUE(fstest::WriteBytes(Path(), bom + "[S]\r\nk=1\r\n"));
    // The header stands right behind the mark. If the mark were taken as part of that line, [S]
    // would not be found and a second one would be appended.
    ini.SetIniStringValue(Path(), "S", "k", "2");
    EXPECT_EQ(fstest::ReadBytes(Path()), bom + "[S]\r\nk=2\r\n");
    EXPECT_EQ(ini.GetIniStringValue(Path(), "S", "k"), "2");
}

TEST_F(IniTest, WriteKeepsHiddenAttribute)
{
    ASSERT_TRUE(fstest::WriteBytes(Path(), "[S]\r\nk=1\r\n"));
    ASSERT_TRUE(SetFileAttributesA(Path().c_str(), FILE_ATTRIBUTE_HIDDEN));
    // Reads the attribute back first, because a file system that cannot store it would fail the
    // test for no fault of the writer.
    if (!(GetFileAttributesA(Path().c_str()) & FILE_ATTRIBUTE_HIDDEN))
        GTEST_SKIP() << "the file system here keeps no hidden bit";
    ini.SetIniStringValue(Path(), "S", "k", "2");
    EXPECT_EQ(fstest::ReadBytes(Path()), "[S]\r\nk=2\r\n");
    // A writer that puts a new file in place of the old one has to carry the attribute over.
    EXPECT_TRUE(GetFileAttributesA(Path().c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

}  // namespace
