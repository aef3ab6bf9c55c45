// The line methods, run as the engine runs them: a real file is read, the
// method changes the lines, and the lines are written back; the test looks
// at the bytes on disk.
#include <gtest/gtest.h>

#include "recipes/CfgFile.h"
#include "recipes/ModMethods.h"
#include "support/FsTestUtil.h"

#include <functional>

using namespace mOptimize;

namespace {

using Mods = std::vector<std::string>;
using Method = std::function<void(CfgLines&, const Mods&, const std::string& lineEnding)>;

// Both texts are raw file bytes, line breaks included, because the breaks are part of what is
// tested.
struct Case {
    const char* name;
    std::string before;
    Mods mods;
    std::string after;
};

// Reads, applies and writes back; answers the file's new bytes.
std::string Apply(const Method& method, const std::string& before, const Mods& mods,
                  std::string lineEnding = std::string())
{
    fstest::TempFolder dir;
    const std::string path = dir / "game.cfg";
    // A failed file operation is answered as text that no case expects, so it shows up as a
    // mismatch in the calling test.
    if (!fstest::WriteBytes(path, before)) return "<not written>";
    // The ending is passed in as the run's value so far, and the method gets it as it stands after
    // the read. It is empty at the start by default, and stays so when the file has no majority.
    CfgLines lines = ReadCfgFileLines(path, lineEnding);
    method(lines, mods, lineEnding);
    // No line ending is passed here: the breaks travel inside the lines, which is how files with
    // mixed breaks come back unchanged.
    if (!WriteCfgFileLines(path, lines)) return "<write failed>";
    return fstest::ReadBytes(path);
}

void RunCases(const Method& method, const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Apply(method, c.before, c.mods), c.after);
    }
}

// This method takes no line ending, so the wrapper drops it; the result ends its lines with CR LF
// even for an LF file.
const Method kReplaceCFG = [](CfgLines& l, const Mods& m, const std::string&) { ModifyByReplaceCFG(l, m); };
const Method kString = [](CfgLines& l, const Mods& m, const std::string& e) { ModifyByString(l, m, e); };
const Method kStringInsert = [](CfgLines& l, const Mods& m, const std::string& e) {
    ModifyByStringInsert(l, m, e);
};
const Method kLineNumber = [](CfgLines& l, const Mods& m, const std::string& e) { ModifyByLineNumber(l, m, e); };

}  // namespace

TEST(ModifyByReplaceCFG, TheFileBecomesTheModLinesEndedByCrLf)
{
    // The text after the first "=" becomes the line, so "=Width=3840" gives "Width=3840" and "="
    // alone gives a blank line. Outer blanks go, as in " =Caf\xE9=1 ".
    RunCases(kReplaceCFG, {
        {"lf file", "old\nlines\n", {"=[Video]", "=Width=3840", "="}, "[Video]\r\nWidth=3840\r\n\r\n"},
        {"no final break", "x=1", {" =Caf\xE9=1 "}, "Caf\xE9=1\r\n"},
        {"empty file", "", {"=a"}, "a\r\n"},
    });
}

TEST(ModifyByString, RewritesEveryLineHoldingTheKey)
{
    // The separator is taken from the file by majority: " = " in the first case, "=" in the
    // second. With "[A]", "[B]" and "Width 1" against one "x=1", lines without a separator win, so
    // key and value are joined as "Width3840". The mod line "3840=x" finds its key in the line
    // just written and gives "Width=3840=x".
    RunCases(kString, {
        {"crlf, substring match", "Width = 1024\r\nMaxWidth = 2048\r\n", {"Width=3840"},
         "Width = 3840\r\nMaxWidth = 3840\r\n"},
        {"lf with bytes above 127", "[Vid\xE9o]\nWidth=1024\nName=Caf\xE9\n", {"Width=3840"},
         "[Vid\xE9o]\nWidth=3840\nName=Caf\xE9\n"},
        {"text before the key stays, the rest goes", "  Width=1 ; old\r\nx=1\r\n", {"Width=2"}, "  Width=2\r\nx=1\r\n"},
        {"no separator wins", "[A]\r\n[B]\r\nWidth 1\r\nx=1\r\n", {"Width=3840"}, "[A]\r\n[B]\r\nWidth3840\r\nx=1\r\n"},
        {"later mod lines see earlier changes", "Width=1\r\n", {"Width=3840", "3840=x"}, "Width=3840=x\r\n"},
        {"a mod line without a value", "Fov=90\r\n", {"Fov"}, "Fov=\r\n"},
        {"an empty key changes nothing", "a=1\r\nb=2\r\n", {"", "=x"}, "a=1\r\nb=2\r\n"},
    });
}

TEST(ModifyByString, AppendsAbsentKeysAfterAFinishedLastLine)
{
    // "b=2" without a break is first finished with the file's own LF; otherwise the new key would
    // run on as "b=2c=3". An empty file offers neither separator nor ending, hence "a1".
    RunCases(kString, {
        {"crlf", "a=1\r\n", {"x=1", "y=2"}, "a=1\r\nx=1\r\ny=2\r\n"},
        {"lf without final break", "a=1\nb=2", {"c=3"}, "a=1\nb=2\nc=3\n"},
        {"bytes above 127 without final break", "k=\xE9\xE8\nn=\xC3\xA9", {"z=\xFC"}, "k=\xE9\xE8\nn=\xC3\xA9\nz=\xFC\n"},
        {"empty file: no separator wins", "", {"a=1"}, "a1"},
    });
}

TEST(ModifyByString, WithoutAKnownLineEndingNoLineRunsIntoTheNext)
{
    // With no ending known, a rewritten line keeps the break it had. A line without one gets CR LF
    // only when another line is appended after it, so "Height=1024" ends the file without a break.
    RunCases(kString, {
        // One line ending each: no majority, so no line ending is known.
        {"rewritten line keeps its own ending", "Width=1\r\nH=2\nX=3\r\nY=4\n", {"Width=9"},
         "Width=9\r\nH=2\nX=3\r\nY=4\n"},
        {"file without line breaks", "Width=1", {"Width=3840", "Height=1024"}, "Width=3840\r\nHeight=1024"},
    });
}

TEST(ModifyByString, TheRunsLineEndingWinsOverTheFilesOwn)
{
    // A file without a majority takes the ending of an earlier file of the run.
    EXPECT_EQ(Apply(kString, "Width=1\r\nH=2\n", {"Width=2", "Z=3"}, "\n"), "Width=2\nH=2\nZ=3\n");
}

TEST(ModifyByStringInsert, ReplacesTheTextBetweenKeyAndAnchor)
{
    // A mod line is key, value and anchor: "res=3840=;" replaces what stands between "res=" and
    // the next ";". "res=1024;lang=en;" thus becomes "res=3840;lang=en;". Without an anchor to
    // find, nothing of the old line is cut, and it follows whole.
    RunCases(kStringInsert, {
        {"crlf", "res=1024;lang=en;\r\n", {"res=3840=;"}, "res=3840;lang=en;\r\n"},
        {"lf with bytes above 127", "n=Caf\xE9;w=1;\n", {"w=2=;"}, "n=Caf\xE9;w=2;\n"},
        {"anchor absent: the whole old line follows", "res=1024\r\n", {"res=3840=;"}, "res=3840res=1024\r\n"},
        {"empty anchor", "ab=1\r\n", {"ab=9="}, "ab=9ab=1\r\n"},
        {"prefix kept", "  opt res=1 x\n", {"res=2= x"}, "  opt res=2 x\n"},
    });
}

TEST(ModifyByStringInsert, AbsentKeysGoOnLinesOfTheirOwn)
{
    // The new line is key, "=", value and anchor, so "x=1=;" is written as "x=1;". Here CR LF is
    // used for the new line as well when no ending is known, unlike ModifyByString.
    RunCases(kStringInsert, {
        {"lf without final break", "a=1\nb=2", {"x=1=;", "y=2=;"}, "a=1\nb=2\nx=1;\ny=2;\n"},
        {"crlf", "a=1\r\n", {"x=1=;"}, "a=1\r\nx=1;\r\n"},
        {"no ending known", "a=1", {"x=1=;"}, "a=1\r\nx=1;\r\n"},
    });
}

TEST(ModifyByLineNumber, RewritesLinesByTheirNumber)
{
    // One is subtracted before rounding to even: 2.5 gives index 1.5, rounded to 2, the third
    // line; 1.5 gives 0.5, rounded to 0, the first. Text that is no number, such as "x", changes
    // nothing, like 0 and -1. On a blank line the old break stays in front of the new text, so the
    // file grows by a line.
    RunCases(kLineNumber, {
        {"indent kept", "a\r\n  b\r\nc\r\n", {"2=Foo"}, "a\r\n  Foo\r\nc\r\n"},
        {"blank line keeps its break", "a\r\n\r\nc\r\n", {"2=Foo"}, "a\r\n\r\nFoo\r\nc\r\n"},
        {"text after the first =", "1\n2\n3\n", {"3=a=b"}, "1\n2\na=b\n"},
        {"halves to even", "1\n2\n3\n", {"2.5=X", "1.5=Y"}, "Y\n2\nX\n"},
        {"nothing below 0.5", "1\n2\n", {"0=X", "-1=X", "x=X"}, "1\n2\n"},
        {"bytes above 127", "\xE9t\xE9\r\nx\r\n", {"2=\xE0"}, "\xE9t\xE9\r\n\xE0\r\n"},
        {"last line without a break", "a\nb\nc", {"3=Z"}, "a\nb\nZ\n"},
        {"no ending known keeps the line's own", "a\r\nb\nc", {"1=X", "3=Y"}, "X\r\nb\nY"},
    });
}

TEST(ModifyByLineNumber, AppendsBeyondTheEndAfterAFinishedLastLine)
{
    RunCases(kLineNumber, {
        {"crlf", "a\r\nb\r\nc\r\n", {"99=Foo"}, "a\r\nb\r\nc\r\nFoo\r\n"},
        {"lf without final break", "a\nb\nc", {"99=Foo"}, "a\nb\nc\nFoo\n"},
        {"no ending known", "a", {"5=b"}, "a\r\nb"},
        {"far beyond the end", "a\n", {"1e12=b"}, "a\nb\n"},
    });
}

TEST(ModifyByLineNumber, ReachesLinesBeyondSixteenBitIndexes)
{
    std::string before;
    // 40000 lines go past 32767, the largest signed 16-bit index.
    for (int i = 1; i <= 40000; ++i) before += "L" + std::to_string(i) + "\n";
    std::string expected = before;
    expected.replace(expected.rfind("L40000"), 6, "Last");
    // The search includes the break but only the six characters of "L33000" are replaced, so the
    // line keeps its LF.
    expected.replace(expected.find("L33000\n"), 6, "Mid");
    EXPECT_EQ(Apply(kLineNumber, before, {"40000=Last", "33000=Mid"}), expected);
}

TEST(ModifyByString, ChangesLinesBeyondSixteenBitIndexes)
{
    std::string before;
    for (int i = 1; i <= 40000; ++i) before += "Key" + std::to_string(i) + "=0\r\n";
    std::string expected = before;
    // The key matches as a substring, so it must occur in one line only. "Key39999" does, while
    // "Key3999" would also hit Key39990 to Key39999.
    expected.replace(expected.find("Key39999=0"), 10, "Key39999=7");
    EXPECT_EQ(Apply(kString, before, {"Key39999=7"}), expected);
}

TEST(ModifyByInvalidXML, WritesTheFileBackUnchanged)
{
    // Mixed-in risks for a plain write-back: CR LF breaks, a last line without a break after a
    // byte above 127, and an empty file. The mod line given must have no effect on any of them.
    const std::string files[] = {"<a>\r\n<b/></a>\r\n", "x=\xE9\ny", ""};
    for (const std::string& bytes : files) {
        EXPECT_EQ(Apply([](CfgLines& l, const Mods& m, const std::string&) { ModifyByInvalidXML(l, "x.xml", m); },
                        bytes, {"//a=1"}),
                  bytes);
    }
}
