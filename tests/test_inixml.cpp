// The INI method through the INI class and the XML method through the
// system's XML DOM, on real files.
#include <gtest/gtest.h>

#include "forms/Dialogs.h"
#include "recipes/CfgFile.h"
#include "recipes/ModMethods.h"
#include "services/Handles.h"
#include "support/FormsTestUtil.h"
#include "support/FsTestUtil.h"

#include <windows.h>
#include <msxml2.h>

#include <algorithm>

using namespace mOptimize;

namespace {

using Mods = std::vector<std::string>;

// Reads the value back through the system's own INI reader, so the tests check what a program
// using that reader would get. The default text comes back when the section or the key is absent;
// a key that is present without a value gives an empty string, so the two stay distinct.
std::string IniValue(const std::string& path, const std::string& section, const std::string& key)
{
    // Room for 511 characters and the terminator. A longer value would be cut, so expected values
    // must stay below that.
    char buffer[512] = {};
    // The system looks in the Windows directory when the file name carries no path, so callers
    // pass the path built from the temp folder.
    GetPrivateProfileStringA(section.c_str(), key.c_str(), "<absent>", buffer, sizeof buffer, path.c_str());
    return buffer;
}

// True when the folder still holds a file called kCfgTempFileName. The tests ask this after a
// save, a skipped save or a failed one, since none of them may leave the temporary file behind.
bool TempLeft(const fstest::TempFolder& dir)
{
    auto names = fstest::FolderEntries(dir.path());
    return std::find(names.begin(), names.end(), kCfgTempFileName) != names.end();
}

// Converts from the ANSI code page, the one the system's "A" functions use. Text above byte 127
// therefore depends on the machine's code page, and an expected value passed through here depends
// on it in the same way.
std::wstring Wide(const std::string& text)
{
    std::wstring w(text.size(), L'\0');
    // The buffer starts with one wide character per byte, which is enough because the conversion
    // never yields more units than bytes here.
    int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &w[0],
                                static_cast<int>(w.size()));
    // Cuts the buffer to what was really written, which is less than the byte count for
    // double-byte characters. Empty input and a failed conversion both give 0 and so an empty
    // string.
    w.resize(static_cast<size_t>(std::max(n, 0)));
    return w;
}

// Documents compared as the DOM reads them, where a save may re-encode the
// file (line ends, quotes, byte-order mark) without changing the document.
class Dom {
public:
    Dom()
    {
        static const CLSID kDomDocument = {0x2933BF90, 0x7B36, 0x11D2,
                                           {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
        CoCreateInstance(kDomDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument, doc_.put_void());
        // With async off, load returns only after the parse is finished. Otherwise OfFile could
        // read the XML of a document that is still loading.
        if (doc_) doc_->put_async(VARIANT_FALSE);
    }
    // The load result is not looked at: a file that does not parse leaves the document empty, and
    // the text returned then differs from any real expected document.
    std::wstring OfFile(const std::string& path)
    {
        VARIANT v;
        VariantInit(&v);
        // The type tag makes the VARIANT the owner of the string, so the VariantClear after the
        // load frees it and no separate SysFreeString is needed.
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocString(Wide(path).c_str());
        VARIANT_BOOL ok = VARIANT_FALSE;
        doc_->load(v, &ok);
        VariantClear(&v);
        return Xml();
    }
    // Loads into the same document object as OfFile and replaces what was there. Both return
    // copies, so a test may call them in one comparison, in either order; Text then sees whichever
    // was loaded last.
    std::wstring OfText(const std::string& text)
    {
        pnt::UniqueBstr b(SysAllocString(Wide(text).c_str()));
        VARIANT_BOOL ok = VARIANT_FALSE;
        doc_->loadXML(b.get(), &ok);
        return Xml();
    }
    // The text of the node the path selects in the document loaded last.
    std::wstring Text(const std::string& path)
    {
        pnt::UniqueBstr query(SysAllocString(Wide(path).c_str()));
        pnt::ComPtr<IXMLDOMNode> node;
        // A path that matches nothing is answered with S_FALSE, which FAILED does not count as an
        // error, so the null check is needed as well. The marker keeps a missing node apart from a
        // node with empty text.
        if (FAILED(doc_->selectSingleNode(query.get(), node.put())) || !node) return L"<no node>";
        pnt::UniqueBstr text;
        node->get_text(text.put());
        // An empty BSTR may be a null pointer, and a wstring must not be built from null.
        return text.get() ? text.get() : L"";
    }

private:
    // Both sides of a comparison pass through this same serializer, so differences in quoting
    // between file and expected text drop out.
    std::wstring Xml()
    {
        pnt::UniqueBstr xml;
        doc_->get_xml(xml.put());
        return xml.get() ? xml.get() : L"";
    }
    // Must stay declared before doc_. Members are built in order and destroyed in reverse, so COM
    // is ready before the document is created and is still there when the document is released.
    pnt::ComInit com_;
    pnt::ComPtr<IXMLDOMDocument> doc_;
};

// "VideoExtra" contains "Video", and only the first section has Width. One file thus shows both
// the choice by key and the choice by text in the section name.
const char kVideo[] = "[Video]\r\nWidth=1024\r\n[VideoExtra]\r\nFoo=1\r\n";

}  // namespace

TEST(ModifyByPrivProfile, WritesIntoTheSectionsTheModLineChooses)
{
    struct Expect {
        const char* section;
        const char* key;
        const char* value;  // "<absent>": the key is not in the section
    };
    // The pairs in after are the only ones checked, so a section that must stay untouched needs
    // its own "<absent>" entry.
    struct Case {
        const char* name;
        std::string before;
        Mods mods;
        std::vector<Expect> after;
    };
    // The section part is matched as text within names, and sections that already hold the key
    // take precedence. "Video,Width=3840" finds Width in [Video] and writes only there;
    // "Video,Depth=32" finds Depth nowhere, so [Video] and [VideoExtra] both get it. With "Width="
    // the empty value counts as no key, so [VideoHi] is written too.
    const Case cases[] = {
        {"named section with the key", kVideo, {"Video,Width=3840"},
         {{"Video", "Width", "3840"}, {"VideoExtra", "Width", "<absent>"}}},
        {"key in no section: every name holding the text", kVideo, {"Video,Depth=32"},
         {{"Video", "Depth", "32"}, {"VideoExtra", "Depth", "32"}}},
        {"names match case-sensitively", kVideo, {"video,Depth=32"},
         {{"Video", "Depth", "32"}, {"VideoExtra", "Depth", "<absent>"}}},
        {"any section that has the key", "[A]\nWidth=1\n[B]\nX=1\n[C]\nWidth=2\n", {"Width=3840"},
         {{"A", "Width", "3840"}, {"B", "Width", "<absent>"}, {"C", "Width", "3840"}}},
        {"no section has the key: the last one", "[A]\nX=1\n[B]\nY=1\n", {"Width=3840"},
         {{"A", "Width", "<absent>"}, {"B", "Width", "3840"}}},
        {"empty section name: every section", "[A]\nX=1\n[B]\nY=1\n", {",Width=3840"},
         {{"A", "Width", "3840"}, {"B", "Width", "3840"}}},
        {"an empty value counts as missing", "[Video]\nWidth=\n[VideoHi]\nA=1\n", {"Video,Width=3840"},
         {{"Video", "Width", "3840"}, {"VideoHi", "Width", "3840"}}},
        {"a missing section is created", "[A]\nX=1\n", {"Screen,Width=3840"}, {{"Screen", "Width", "3840"}}},
        {"bytes above 127", "[Vid\xE9o]\r\nName=Caf\xE9\r\n", {"Vid\xE9o,Name=Th\xE9"}, {{"Vid\xE9o", "Name", "Th\xE9"}}},
    };
    fstest::TempFolder dir;
    // Each case rewrites the same game.ini from its before text, so no case sees the output of an
    // earlier one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "game.ini";
        ASSERT_TRUE(fstest::WriteBytes(path, c.before));
        EXPECT_EQ(ModifyByPrivProfile(path, c.mods), ModFailures{});
        for (const Expect& e : c.after) EXPECT_EQ(IniValue(path, e.section, e.key), e.value) << e.section;
    }
}

TEST(ModifyByPrivProfile, KeepsEveryOtherLineOfTheFile)
{
    // The first file has CR LF breaks, an indented key with blanks round the "=", and bytes above
    // 127. The second has LF breaks and no break after its last line.
    const char* files[] = {
        "; caf\xE9 settings\r\n[Video]\r\n\r\n  Width = 1024\r\nName=\xC3\xA9t\xC3\xA9\r\n",
        "; comment\n[Video]\n\nWidth=1024\nName=x",
    };
    fstest::TempFolder dir;
    for (const char* before : files) {
        SCOPED_TRACE(before);
        const std::string path = dir / "game.ini";
        ASSERT_TRUE(fstest::WriteBytes(path, before));
        EXPECT_EQ(ModifyByPrivProfile(path, {"Video,Width=3840"}), ModFailures{});
        EXPECT_EQ(IniValue(path, "Video", "Width"), "3840");
        std::string e1, e2;
        fstest::WriteBytes(dir / "before.ini", before);
        // The original goes through the same reader as the changed file, so any effect of the
        // reading itself is equal on both sides.
        CfgLines old = ReadCfgFileLines(dir / "before.ini", e1), now = ReadCfgFileLines(path, e2);
        // Must be an ASSERT: the loop below indexes both lists by the length of the first.
        ASSERT_EQ(old.size(), now.size());
        for (size_t i = 0; i < old.size(); ++i) {
            // The line with the key may be respelled, such as losing its indent or the blanks
            // round "=", and its value was already checked above.
            if (old[i].find("Width") == std::string::npos) {
                EXPECT_EQ(now[i], old[i]);
            }
        }
    }
}

TEST(ModifyByPrivProfile, ReportsWhatItCouldNotWrite)
{
    fstest::TempFolder dir;
    const std::string path = dir / "game.ini";

    // No section to write into.
    ASSERT_TRUE(fstest::WriteBytes(path, "x=1\r\n"));
    // "x=1" stands before any section header, so a line without a section name has not even a last
    // section to fall back on.
    EXPECT_EQ(ModifyByPrivProfile(path, {"Width=3840"}).size(), 1u);
    EXPECT_EQ(fstest::ReadBytes(path), "x=1\r\n");

    // A read-only file is not changed, and the failure is told.
    ASSERT_TRUE(fstest::WriteBytes(path, kVideo));
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    // Failures are counted per mod line. "Height=768" would go to the last section, [VideoExtra],
    // because no section has Height; it fails for the same reason as the Width line, which makes
    // two.
    ModFailures failures = ModifyByPrivProfile(path, {"Video,Width=3840", "Height=768"});
    // The attribute has to go before the next check, or its two failures could come from the
    // read-only file instead of the malformed lines. A read-only file would also resist deletion
    // with the folder.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(failures.size(), 2u);
    EXPECT_EQ(fstest::ReadBytes(path), kVideo);

    // Lines that name no value or no key.
    EXPECT_EQ(ModifyByPrivProfile(path, {"Video,Width", "Video,=1"}).size(), 2u);
    EXPECT_EQ(fstest::ReadBytes(path), kVideo);
}

TEST(ModifyByXML, SetsTheTextOrAttributeThePathSelects)
{
    struct Case {
        const char* name;
        std::string before;
        Mods mods;
        std::string after;
    };
    // A path ending in [@Name] sets that attribute; other paths set the node's text. The split is
    // at the last "=": "//Item[@id='2']/Value=7" gives the path "//Item[@id='2']/Value" and the
    // value 7, where a split at the first would cut inside the brackets. A path that matches
    // nothing is not a failure.
    const Case cases[] = {
        {"element text", "<Config>\r\n  <Display><Width>1024</Width><Height>768</Height></Display>\r\n</Config>\r\n",
         {"//Display/Width=3840"}, "<Config><Display><Width>3840</Width><Height>768</Height></Display></Config>"},
        {"attribute", "<Config>\n<Display Width=\"1024\" Height=\"768\"/>\n</Config>", {"//Display[@Width]=3840"},
         "<Config><Display Width=\"3840\" Height=\"768\"/></Config>"},
        {"split at the last =", "<R><Item id='1'><Value>1</Value></Item><Item id='2'><Value>2</Value></Item></R>",
         {"//Item[@id='2']/Value=7"}, "<R><Item id='1'><Value>1</Value></Item><Item id='2'><Value>7</Value></Item></R>"},
        {"lines apply one after the other", "<R><A>1</A><B>2</B></R>", {"//A=x", "//B=y", "//A=z"},
         "<R><A>z</A><B>y</B></R>"},
        {"no node matches", "<R><A>1</A></R>", {"//Nothing=5"}, "<R><A>1</A></R>"},
        {"attribute the node lacks", "<R><A x='1'/></R>", {"//A[@y]=5"}, "<R><A x='1'/></R>"},
        {"no final line break, lf", "<R>\n<A>1</A>\n<B>2</B></R>", {"/R/B=3"}, "<R><A>1</A><B>3</B></R>"},
    };
    fstest::TempFolder dir;
    Dom dom;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "prefs.xml";
        ASSERT_TRUE(fstest::WriteBytes(path, c.before));
        EXPECT_EQ(ModifyByXML(path, c.mods), ModFailures{});
        // Compares documents, not bytes, so this test says nothing about layout; the next one
        // does.
        EXPECT_EQ(dom.OfFile(path), dom.OfText(c.after));
        EXPECT_FALSE(TempLeft(dir));
    }
}

// The bytes of the file, not the document: a save that reformats the file
// (indentation, comments, declaration) is a fault even when the DOM agrees.
// The files are written in the form the DOM's save gives back unchanged, so
// that only the value's own bytes may differ.
TEST(ModifyByXML, ChangesOnlyTheBytesOfTheValueItSets)
{
    struct Case {
        const char* name;
        std::string before;
        Mods mods;
        std::string after;
    };
    // Comment, indentation and LF breaks are all things a reformatting save would disturb.
    const std::string display = "<Config>\n  <!-- window size -->\n  <Display>\n    <Width>1024</Width>\n"
                                "    <Height>768</Height>\n  </Display>\n</Config>\n";
    // The attribute case applies two lines to one element, so the second must not undo the first.
    const Case cases[] = {
        {"element text, indented with a comment", display, {"//Display/Width=3840"},
         "<Config>\n  <!-- window size -->\n  <Display>\n    <Width>3840</Width>\n"
         "    <Height>768</Height>\n  </Display>\n</Config>\n"},
        {"declaration kept", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + display, {"//Height=1024"},
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Config>\n  <!-- window size -->\n  <Display>\n"
         "    <Width>1024</Width>\n    <Height>1024</Height>\n  </Display>\n</Config>\n"},
        {"attribute", "<Config>\n\t<Display Width=\"1024\" Height=\"768\"/>\n</Config>\n",
         {"//Display[@Width]=3840", "//Display[@Height]=1024"},
         "<Config>\n\t<Display Width=\"3840\" Height=\"1024\"/>\n</Config>\n"},
    };
    fstest::TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "prefs.xml";
        ASSERT_TRUE(fstest::WriteBytes(path, c.before));
        EXPECT_EQ(ModifyByXML(path, c.mods), ModFailures{});
        EXPECT_EQ(fstest::ReadBytes(path), c.after);
    }
}

// A line that sets nothing new leaves the file as it was, byte for byte,
// even a file that any save would rewrite (CR LF, byte-order mark, single
// quotes, an empty element written as a pair).
TEST(ModifyByXML, AFileWhoseValuesAlreadyHoldIsNotSaved)
{
    const std::string before = "\xEF\xBB\xBF<?xml version='1.0'?>\r\n<R>\r\n  <Display Width='3840' />\r\n"
                               "  <Fov>90</Fov>\r\n  <E></E>\r\n</R>\r\n";
    // The last entry joins two lines that each change nothing, so that a save is not triggered
    // merely by having several lines.
    const Mods lines[] = {{"//Nothing=5"},                // no node
                          {"//Display[@Depth]=32"},       // an attribute the node lacks
                          {"//Fov=90"},                   // the text it already has
                          {"//Display[@Width]=3840"},     // the attribute value it already has
                          {"//Fov=90", "//Nothing=1"}};
    fstest::TempFolder dir;
    const std::string path = dir / "prefs.xml";
    for (const Mods& mods : lines) {
        SCOPED_TRACE(mods.front());
        ASSERT_TRUE(fstest::WriteBytes(path, before));
        // No failure is expected although nothing was written: a value already in place and a path
        // without a match both count as done.
        EXPECT_EQ(ModifyByXML(path, mods), ModFailures{});
        EXPECT_EQ(fstest::ReadBytes(path), before);
        EXPECT_FALSE(TempLeft(dir));
    }
}

// A file from outside is loaded in the safe form: no document type, no
// external entities, whatever the DOM's defaults are.
TEST(ModifyByXML, ADocumentTypeIsRefusedAndTheFileLeftAlone)
{
    fstest::TempFolder dir;
    ASSERT_TRUE(fstest::WriteBytes(dir / "secret.txt", "SECRET"));
    // An external entity, an internal entity and an external document type. Each file has a B
    // element that "//B=2" would match, so only the document type can be the cause of the failure.
    const std::string files[] = {
        "<?xml version=\"1.0\"?>\n<!DOCTYPE R [<!ENTITY e SYSTEM \"secret.txt\">]>\n<R><A>&e;</A><B>1</B></R>\n",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE R [<!ENTITY e \"zz\">]>\n<R><A>&e;</A><B>1</B></R>\n",
        "<!DOCTYPE R SYSTEM \"ext.dtd\">\n<R><B>1</B></R>\n",
    };
    // Both files referred to exist, so the refusal cannot be put down to a missing file.
    ASSERT_TRUE(fstest::WriteBytes(dir / "ext.dtd", "<!ENTITY e \"x\">"));
    // Must be in place before the calls, since it records the message boxes they show; the check
    // after the loop reads it.
    formstest::ScopedMessageBoxes recorder(forms::vbOK);
    for (const std::string& before : files) {
        SCOPED_TRACE(before);
        const std::string path = dir / "prefs.xml";
        ASSERT_TRUE(fstest::WriteBytes(path, before));
        EXPECT_EQ(ModifyByXML(path, {"//B=2"}).size(), 1u);
        EXPECT_EQ(fstest::ReadBytes(path), before);
    }
    EXPECT_TRUE(recorder.Shown().empty());
}

TEST(ModifyByXML, KeepsTextAboveByte127)
{
    struct Case {
        const char* name;
        std::string before;
    };
    // The literals are split after \xA9 and \xE9 because a hex escape takes every hex digit that
    // follows, and the "a" of "al" is one.
    const Case cases[] = {
        {"utf-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<R><City>Montr\xC3\xA9" "al</City><Name>x</Name></R>"},
        {"utf-8 with byte-order mark", "\xEF\xBB\xBF<R><City>Montr\xC3\xA9" "al</City><Name>x</Name></R>\n"},
        {"latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<R><City>Montr\xE9" "al</City><Name>x</Name></R>\r\n"},
    };
    // Wine's DOM saves every 8-bit document as UTF-8 under its old encoding
    // declaration, so a Latin-1 document reads back garbled there; the
    // system's DOM on Windows saves in the declared encoding.
    const bool wine = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
    fstest::TempFolder dir;
    for (const Case& c : cases) {
        if (wine && std::string(c.name) == "latin-1") continue;
        SCOPED_TRACE(c.name);
        const std::string path = dir / "prefs.xml";
        ASSERT_TRUE(fstest::WriteBytes(path, c.before));
        // The mod line is in the ANSI code page whatever the file's encoding, so \xE9 must be
        // converted on the way in and encoded again on saving.
        EXPECT_EQ(ModifyByXML(path, {"//Name=Caf\xE9"}), ModFailures{});
        Dom dom;
        dom.OfFile(path);
        // City is not named by the mod line, so it shows that the save kept text it had no reason
        // to change. Its expected value is fixed Unicode, while Name is expected as the code page
        // reads the mod line.
        EXPECT_EQ(dom.Text("//City"), L"Montr\u00E9al");
        EXPECT_EQ(dom.Text("//Name"), Wide("Caf\xE9"));
    }
}

TEST(ModifyByXML, AnEmptyRootElementIsToldOncePerLineAndNotSaved)
{
    fstest::TempFolder dir;
    const std::string path = dir / "prefs.xml";
    const std::string before = "<Config/>\r\n";
    ASSERT_TRUE(fstest::WriteBytes(path, before));
    formstest::ScopedMessageBoxes recorder(forms::vbOK);
    // The file parses, but its root has no content. That case is reported by a box for each mod
    // line, so three lines give three failures and three boxes, unlike a file that does not parse.
    EXPECT_EQ(ModifyByXML(path, {"//A=1", "//B=2", "//C=3"}).size(), 3u);
    ASSERT_EQ(recorder.Shown().size(), 3u);
    for (const auto& box : recorder.Shown()) {
        EXPECT_EQ(box.Text, "Error loading XML");
        EXPECT_EQ(box.Title, "PNT");
        EXPECT_EQ(box.Style, static_cast<unsigned>(forms::vbOKOnly));
    }
    EXPECT_EQ(fstest::ReadBytes(path), before);
}

TEST(ModifyByXML, AFileThatIsNotXmlIsLeftAloneWithoutABox)
{
    // An empty file has no root element, so it counts as not XML and not as an empty root.
    const char* files[] = {"Width=1024\r\n", ""};
    fstest::TempFolder dir;
    formstest::ScopedMessageBoxes recorder(forms::vbOK);
    for (const char* before : files) {
        const std::string path = dir / "prefs.xml";
        ASSERT_TRUE(fstest::WriteBytes(path, before));
        EXPECT_EQ(ModifyByXML(path, {"//Width=3840"}).size(), 1u);
        EXPECT_EQ(fstest::ReadBytes(path), before);
    }
    // A file that does not exist is handled like one that does not parse: one failure for the line
    // and no box.
    EXPECT_EQ(ModifyByXML(dir / "missing.xml", {"//Width=3840"}).size(), 1u);
    EXPECT_TRUE(recorder.Shown().empty());
}

TEST(ModifyByXML, SkipsMalformedPathsWithoutTouchingTheFile)
{
    // Each entry still has a last "=" to split at; what is left before it is the malformed path.
    // "//Item[@id='2'=1" leaves "//Item[@id='2'" with an open bracket, "===" leaves "==", and "=1"
    // leaves an empty path.
    const char* bad[] = {"//Item[=1", "//Item[@id='2'=1", "//Item[@]=1", "===", "//Display/=1",
                         "//Item[@id='2]=1", "//=1", "/=1", "Item[]=1", "//A[@x='1' and]=1", "=1"};
    fstest::TempFolder dir;
    const std::string path = dir / "prefs.xml";
    const std::string before = "<R>\r\n<Item id='2'><Value>1</Value></Item>\r\n<Display/></R>\r\n";
    for (const char* mod : bad) {
        SCOPED_TRACE(mod);
        ASSERT_TRUE(fstest::WriteBytes(path, before));
        EXPECT_EQ(ModifyByXML(path, {mod}).size(), 1u);
        EXPECT_EQ(fstest::ReadBytes(path), before);  // not even saved
    }
    // A good line after a bad one still applies.
    EXPECT_EQ(ModifyByXML(path, {"//Item[=1", "//Item[@id='2']/Value=9"}).size(), 1u);
    Dom dom;
    dom.OfFile(path);
    // The bad line is counted but does not stop the run, so the value 9 from the second line is in
    // the file.
    EXPECT_EQ(dom.Text("//Item/Value"), L"9");
}

TEST(ModifyByXML, AFileThatCannotBeReplacedKeepsItsContent)
{
    fstest::TempFolder dir;
    const std::string path = dir / "prefs.xml";
    const std::string before = "<R><A>1</A></R>\r\n";

    ASSERT_TRUE(fstest::WriteBytes(path, before));
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(ModifyByXML(path, {"//A=2"}).size(), 1u);
    // Lifted before the second half, so that the next failure comes from the open handle alone.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(fstest::ReadBytes(path), before);
    EXPECT_FALSE(TempLeft(dir));

    // Shares reading only. ModifyByXML can still load the file, but nothing can write, delete or
    // replace it while the handle is open, so the failure comes at the saving end.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ModifyByXML(path, {"//A=2"}).size(), 1u);
    // Closed before the folder goes out of scope, since an open handle without delete sharing
    // would keep the file from being removed.
    CloseHandle(held);
    EXPECT_EQ(fstest::ReadBytes(path), before);
    EXPECT_FALSE(TempLeft(dir));
}

TEST(IsValidXmlPath, AcceptsTheLocationPathsRecipesUseAndNothingMalformed)
{
    // Covers predicates with and, or, not() and comparisons, both quote styles, prefixed names,
    // and a byte above 127 inside a name.
    const char* valid[] = {
        "//Display/Width", "//Display[@Width]", "//Item[@id='2']/Value", "/Config/Display", "Display",
        "//Item[@id=\"2\"]", "//a:b/c", "//A/@x", "//A[1]", "//A[B='x' and @c!='y']", "//A[(@x>1) or (@y<=2)]",
        "//A/text()", "./A", "../A", "//*[@x]", "//A[not(@x)]", "//Vid\xE9o/W",
    };
    // Besides open brackets and quotes, a blank after the slashes, an unknown function and a
    // dangling "and" are refused. ModifyByXML reports such paths as failures in the tests above.
    const char* invalid[] = {
        "", "//Item[", "//Item[@id='2'", "//Item[@]", "==", "=", "//Display/", "/", "//", "//Item[@id='2]",
        "//A[]", "//A[@x='1' and]", "//A]", "//A[@x==1]", "// A", "//A[foo()]", "//A/bar()", "//A[B='1'",
    };
    for (const char* p : valid) EXPECT_TRUE(IsValidXmlPath(p)) << p;
    for (const char* p : invalid) EXPECT_FALSE(IsValidXmlPath(p)) << p;
}
