// cRegistry: key paths and the current root, the two registry views of a
// 32-bit process on 64-bit Windows, value reads and writes with their
// "Error" and nothing answers, the error texts and the hex-text operations.
#include "services/cRegistry.h"
#include "support/RegTestUtil.h"

#include <gtest/gtest.h>

using namespace regtest;

// Lets the error-text test call GetErrorText by its code alone, without provoking a registry
// failure. It stands outside the unnamed namespace on purpose to keep: moved inside, it would be a
// different type with internal linkage, and a declaration of cRegistryTestAccess elsewhere would
// no longer mean this one.
struct cRegistryTestAccess {
    static std::string GetErrorText(long code) { return cRegistry::GetErrorText(code); }
};

namespace {

// Builds test data from byte codes, so that zeros and codes above 127 can stand in it. A plain
// literal passed to std::string would end at its first NUL. The list holds int because a constant
// such as 0xFF in braces would be a narrowing error where char is signed.
std::string Bytes(std::initializer_list<int> codes)
{
    std::string s;
    for (int c : codes) s += static_cast<char>(c);
    return s;
}

// Gives each test its own keys, box recorder and cRegistry. The members are built in the order
// written and destroyed in reverse, so reg and boxes are gone before keys is.
class RegistryTest : public testing::Test {
protected:
    // Takes the running test's name, so tests of this fixture work below different names.
    // current_test_info() is null outside a test, but the fixture is constructed while its test is
    // already current.
    TestKeys keys{testing::UnitTest::GetInstance()->current_test_info()->name()};
    BoxRecorder boxes;
    // One instance serves the whole test, so the root left by one call carries over to the next.
    // Tests that need a clean root make their own instance.
    cRegistry reg;
};

// --- Key paths and the current root -----------------------------------------

struct PathCase {
    const char* path;
    bool wellFormed;  // false: the "Incorrect Format:" box on a fresh instance
};

// A path can fail in two ways. A trailing backslash, a lower-case prefix or no HKEY_ prefix is a
// format error with a box. HKEY_FOO and HKEY_current_user pass the format check but name no known
// root, as the root name is matched with its case, and they fail silently.
TEST_F(RegistryTest, PathsWithoutRootAnswerNothingAndShowTheFormatBoxOnlyWhenNotWellFormed)
{
    const PathCase cases[] = {
        {"HKEY_LOCAL_MACHINE\\SOFTWARE\\", false},
        {"hkey_local_machine\\SOFTWARE", false},
        {"HKCU\\Software", false},
        {"Software\\Relative", false},
        {"HKEY_FOO\\Bar", true},
        {"HKEY_current_user", true},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path);
        // Holds either no text or exactly one. For HKCU\Software the one text is "Incorrect
        // Format:", two line feeds and then the path as given.
        const std::vector<std::string> expectedBox =
            c.wellFormed ? std::vector<std::string>{} : std::vector<std::string>{std::string("Incorrect Format:\n\n") + c.path};
        {
            // A new instance has no root yet. With the shared one, a root kept from an earlier
            // path could turn a relative path such as Software\Relative into a valid one.
            cRegistry fresh;
            boxes.Clear();
            EXPECT_TRUE(fresh.KeyExist(c.path).IsNothing());
            EXPECT_EQ(boxes.Texts(), expectedBox);
        }
        {
            // Goes through the other calls that take a path, and each reports the missing root in
            // its own return type: nothing for reads, false for writes and key creation, an empty
            // string for the search and the type. The boxes are not compared here.
            cRegistry fresh;
            EXPECT_TRUE(fresh.GetStringValue(c.path, "x").IsNothing());
            EXPECT_TRUE(fresh.GetDWordValue(c.path, "x").IsNothing());
            EXPECT_TRUE(fresh.GetBinaryValue(c.path, "x").IsNothing());
            EXPECT_TRUE(fresh.KeyValueExist(c.path, "x").IsNothing());
            EXPECT_FALSE(fresh.SetStringValue(c.path, "x", "v"));
            EXPECT_FALSE(fresh.SetDWordValue(c.path, "x", 1));
            EXPECT_FALSE(fresh.SetBinaryValue(c.path, "x", "v"));
            EXPECT_FALSE(fresh.CreateKey(c.path));
            EXPECT_EQ(fresh.KeyExistRecursive(c.path, "x"), "");
            EXPECT_EQ(fresh.GetRegistryValueType(c.path), "");
        }
    }
}

// A root name needs no backslash or subkey after it. The same name in another case, as in the test
// above, answers nothing instead.
TEST_F(RegistryTest, RootNameAloneNamesTheRootKey)
{
    for (const char* root : {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_CLASSES_ROOT", "HKEY_USERS"}) {
        SCOPED_TRACE(root);
        EXPECT_TRUE(reg.KeyExist(root).IsTrue());
    }
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(RegistryTest, RelativePathGoesBelowTheRootOfTheLastWellFormedPath)
{
    // Key B is written below HKEY_CURRENT_USER and OnlyLm below HKEY_LOCAL_MACHINE, so finding one
    // or the other shows which root a relative path was given. OnlyLm goes to the 64-bit view
    // because the reads below pass no view and that is the default. The length 3 counts the
    // closing NUL.
    ASSERT_TRUE(RawWrite(HKEY_CURRENT_USER, keys.CuSub() + "\\B", "v", REG_SZ, std::string("cu", 3)));
    ASSERT_TRUE(RawWrite(HKEY_LOCAL_MACHINE, keys.LmSub() + "\\OnlyLm", "v", REG_SZ, std::string("lm", 3), kView64));

    // Asked mainly for its side effect: it sets the root that the relative paths after it use.
    EXPECT_TRUE(reg.KeyExist("HKEY_CURRENT_USER\\Software").IsTrue());
    EXPECT_TRUE(reg.KeyExist(keys.CuSub() + "\\B").IsTrue());
    EXPECT_EQ(reg.GetStringValue(keys.CuSub() + "\\B", "v").Text(), "cu");
    // False, not nothing: the root is known and the key is simply absent below it. Nothing would
    // mean that the path had no root.
    EXPECT_TRUE(reg.KeyExist(keys.LmSub() + "\\OnlyLm").IsFalse()) << "taken below HKEY_CURRENT_USER";

    // A relative path does not change the root; the next well-formed one does.
    EXPECT_TRUE(reg.KeyExist("HKEY_LOCAL_MACHINE\\SOFTWARE").IsTrue());
    EXPECT_EQ(reg.GetStringValue(keys.LmSub() + "\\OnlyLm", "v").Text(), "lm");
    EXPECT_TRUE(boxes.Texts().empty());

    // An unknown root name clears the root: relative paths fail with the box.
    EXPECT_TRUE(reg.KeyExist("HKEY_FOO\\Bar").IsNothing());
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_TRUE(reg.KeyExist(keys.LmSub() + "\\OnlyLm").IsNothing());
    // The cleared root makes the relative path a format error again, which shows a box, while the
    // unknown root name just before it showed none.
    EXPECT_EQ(boxes.Texts().size(), 1u);
}

// --- The two views ------------------------------------------------------------

TEST_F(RegistryTest, ProcessRunsUnderWow64)
{
    // The test prefix is 64-bit and the program 32-bit: the view tests below
    // depend on it.
    EXPECT_TRUE(cRegistry::Is64Bit());
}

// Pairs the view argument given to cRegistry with the raw access flags of the view where the key
// must appear and the one where it must not. The value 2 is expected to act like 1.
struct ViewCase {
    int32_t use64;
    REGSAM seenIn;
    REGSAM notSeenIn;
};

// Each case writes through cRegistry and checks with raw calls that name the view themselves. A
// class that mixed up the views the same way in reads and writes would still agree with itself,
// and the raw checks catch that.
TEST_F(RegistryTest, ViewSelectsWhereMachineSoftwareValuesGo)
{
    const ViewCase cases[] = {{0, kView32, kView64}, {1, kView64, kView32}, {2, kView64, kView32}};
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.use64);
        // Each case needs a key of its own: V0, V1 and V2. Cases 1 and 2 both land in the 64-bit
        // view, so with a shared key the second would find what the first had created.
        const std::string sub = keys.LmSub() + "\\V" + std::to_string(c.use64);
        const std::string path = "HKEY_LOCAL_MACHINE\\" + sub;
        int32_t view = c.use64;  // passed by reference, as callers pass their view variable

        ASSERT_TRUE(reg.CreateKey(path, view));
        EXPECT_TRUE(RawKeyExists(HKEY_LOCAL_MACHINE, sub, c.seenIn));
        EXPECT_FALSE(RawKeyExists(HKEY_LOCAL_MACHINE, sub, c.notSeenIn));
        EXPECT_TRUE(reg.KeyExist(path, view).IsTrue());

        ASSERT_TRUE(reg.SetStringValue(path, "s", "text", view));
        ASSERT_TRUE(reg.SetDWordValue(path, "d", 42, view));
        ASSERT_TRUE(reg.SetBinaryValue(path, "b", "AB", view));
        EXPECT_TRUE(RawRead(HKEY_LOCAL_MACHINE, sub, "s", c.seenIn).has_value());
        EXPECT_EQ(reg.GetStringValue(path, "s", view).Text(), "text");
        EXPECT_EQ(reg.GetDWordValue(path, "d", view), RegNumber::Of(42));
        EXPECT_EQ(reg.GetBinaryValue(path, "b", view).Text(), "AB");
        EXPECT_TRUE(reg.KeyValueExist(path, "s", view).IsTrue());

        // The other view does not see the key.
        const int32_t other = c.use64 ? 0 : 1;
        // The missing key shows differently in each call: KeyExist answers false, a read answers
        // Error, KeyValueExist answers nothing, and a write fails without creating the key.
        EXPECT_TRUE(reg.KeyExist(path, other).IsFalse());
        EXPECT_TRUE(reg.GetStringValue(path, "s", other).IsError());
        EXPECT_TRUE(reg.KeyValueExist(path, "s", other).IsNothing());
        EXPECT_FALSE(reg.SetStringValue(path, "s", "x", other));
    }
    // The 32-bit view of HKLM\SOFTWARE is the 64-bit view's WOW6432Node.
    EXPECT_TRUE(RawKeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\WOW6432Node\\PntTest", kView64));
}

// Passes no view argument, so the default decides. The raw checks look in both views, since
// finding the key in one does not show that it is absent from the other.
TEST_F(RegistryTest, DefaultViewIsThe64BitView)
{
    const std::string sub = keys.LmSub() + "\\Default";
    ASSERT_TRUE(reg.CreateKey("HKEY_LOCAL_MACHINE\\" + sub));
    EXPECT_TRUE(RawKeyExists(HKEY_LOCAL_MACHINE, sub, kView64));
    EXPECT_FALSE(RawKeyExists(HKEY_LOCAL_MACHINE, sub, kView32));
}

// Windows does not redirect HKEY_CURRENT_USER\Software, so a value written with view 0 is read
// back with view 1, unlike the HKEY_LOCAL_MACHINE keys above.
TEST_F(RegistryTest, UserSoftwareIsSharedByBothViews)
{
    ASSERT_TRUE(reg.CreateKey(keys.Cu(), 0));
    ASSERT_TRUE(reg.SetStringValue(keys.Cu(), "shared", "yes", 0));
    EXPECT_EQ(reg.GetStringValue(keys.Cu(), "shared", 1).Text(), "yes");
}

// --- Value reads --------------------------------------------------------------

struct StringReadCase {
    const char* what;
    DWORD type;
    std::string stored;
    std::string expected;
};

// The results fit a trim of blanks at both ends, followed by a cut at the first control character
// other than a line feed. That order explains "  abc  " with a closing NUL: the NUL shields the
// trailing blanks from the trim, leaving "abc  ". Without the NUL both ends go. The literal with
// \x01 is split in two because the letters c and d would otherwise be read as more hex digits.
TEST_F(RegistryTest, GetStringValueCleansWhatIsStored)
{
    // REG_BINARY stores the bytes exactly as given (Wine adds a NUL to every
    // REG_SZ), and the read does not look at the type.
    const StringReadCase cases[] = {
        {"plain", REG_SZ, std::string("C:\\Games\0", 9), "C:\\Games"},
        {"tab cuts", REG_SZ, std::string("abc\tdef\0", 8), "abc"},
        {"control char cuts", REG_SZ, std::string("ab\x01" "cd\0", 6), "ab"},
        {"line feed stays", REG_SZ, std::string("ab\ncd\0", 6), "ab\ncd"},
        {"blanks without NUL", REG_BINARY, "  abc  ", "abc"},
        {"blanks before NUL stay", REG_BINARY, std::string("  abc  \0", 8), "abc  "},
        {"leading NUL", REG_BINARY, std::string("\0abc", 4), ""},
        {"blanks only", REG_SZ, std::string("   \0", 4), ""},
        {"empty", REG_SZ, std::string("\0", 1), ""},
        {"dword bytes", REG_DWORD, Bytes({'a', 'b', 'c', 0}), "abc"},
        {"high bytes", REG_BINARY, Bytes({0xE9, 0xFF, 'x'}), Bytes({0xE9, 0xFF, 'x'})},
    };
    for (const StringReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(RawWrite(HKEY_CURRENT_USER, keys.CuSub(), "v", c.type, c.stored));
        const RegText got = reg.GetStringValue(keys.Cu(), "v");
        // An empty result still has a value, so a blank string stays distinct from a failed read.
        // The check also has to pass before Value() is used.
        ASSERT_TRUE(got.HasValue());
        EXPECT_EQ(got.Value(), c.expected);
    }
}

// The limit lies between 65535 and 65536 bytes, and a longer value is an Error, not a shortened
// text. REG_BINARY keeps the stored sizes exact, with no NUL added that would shift the limit.
TEST_F(RegistryTest, GetStringValueOfLongValueIsError)
{
    ASSERT_TRUE(RawWrite(HKEY_CURRENT_USER, keys.CuSub(), "fits", REG_BINARY, std::string(65535, 'x')));
    ASSERT_TRUE(RawWrite(HKEY_CURRENT_USER, keys.CuSub(), "long", REG_BINARY, std::string(65536, 'x')));
    EXPECT_EQ(reg.GetStringValue(keys.Cu(), "fits").Value().size(), 65535u);
    EXPECT_TRUE(reg.GetStringValue(keys.Cu(), "long").IsError());
}

struct DWordReadCase {
    const char* what;
    DWORD type;
    std::string stored;
    RegNumber expected;
};

// Bytes are taken low byte first: 00 0F 00 00 is 0x0F00, or 3840, and FF four times is -1. Fewer
// than four bytes are filled with zeros above, so 01 02 gives 0x0201, or 513. Five bytes do not
// fit and give Error, not the first four.
TEST_F(RegistryTest, GetDWordValueReadsFourBytesSigned)
{
    const DWordReadCase cases[] = {
        {"3840", REG_DWORD, Bytes({0x00, 0x0F, 0, 0}), RegNumber::Of(3840)},
        {"-1", REG_DWORD, Bytes({0xFF, 0xFF, 0xFF, 0xFF}), RegNumber::Of(-1)},
        {"high bit", REG_DWORD, Bytes({0, 0, 0, 0x80}), RegNumber::Of(INT32_MIN)},
        {"short value, high bytes 0", REG_BINARY, Bytes({0x01, 0x02}), RegNumber::Of(0x0201)},
        {"type not checked", REG_SZ, std::string("ab\0", 3), RegNumber::Of(0x6261)},
        {"longer than 4 bytes", REG_BINARY, Bytes({1, 2, 3, 4, 5}), RegNumber::Error()},
    };
    for (const DWordReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The earlier value must not leak into a shorter one's high bytes.
        ASSERT_TRUE(RawWrite(HKEY_CURRENT_USER, keys.CuSub(), "before", REG_DWORD, Bytes({0xAA, 0xBB, 0xCC, 0xDD})));
        // Sends AA BB CC DD through the same instance first. Were those bytes left in a reused
        // buffer, the two-byte case 01 02 would read as 0xDDCC0201 instead of 0x0201.
        EXPECT_TRUE(reg.GetDWordValue(keys.Cu(), "before").HasValue());
        ASSERT_TRUE(RawWrite(HKEY_CURRENT_USER, keys.CuSub(), "v", c.type, c.stored));
        EXPECT_EQ(reg.GetDWordValue(keys.Cu(), "v"), c.expected);
    }
}

// Unlike the string read, nothing is trimmed or cut: all 256 codes come back, two NULs stay two
// bytes, and an empty value is a value and not an Error.
TEST_F(RegistryTest, GetBinaryValueAnswersEveryByte)
{
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    const std::string cases[] = {all, "", std::string("\0\0", 2), "AB"};
    for (const std::string& stored : cases) {
        SCOPED_TRACE(stored.size());
        ASSERT_TRUE(RawWrite(HKEY_CURRENT_USER, keys.CuSub(), "v", REG_BINARY, stored));
        const RegText got = reg.GetBinaryValue(keys.Cu(), "v");
        ASSERT_TRUE(got.HasValue());
        EXPECT_EQ(got.Value(), stored);
    }
}

TEST_F(RegistryTest, ReadsAnswerErrorForMissingKeyOrValue)
{
    // The key must exist and be empty, so that the first pass of the loop tests a missing value in
    // a present key and the second a missing key. Both give the same answer.
    ASSERT_TRUE(RawCreateKey(HKEY_CURRENT_USER, keys.CuSub()));
    for (const std::string& key : {keys.Cu(), keys.Cu() + "\\Missing"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(reg.GetStringValue(key, "missing").IsError());
        // Text() turns the failure into the plain word "Error", which a stored string could also
        // contain. IsError() is what tells the two apart.
        EXPECT_EQ(reg.GetStringValue(key, "missing").Text(), "Error");
        EXPECT_TRUE(reg.GetDWordValue(key, "missing").IsError());
        EXPECT_TRUE(reg.GetBinaryValue(key, "missing").IsError());
    }
    // The boxes are off by default.
    EXPECT_TRUE(boxes.Texts().empty());
}

// The answer has three states: true for a value that is there, false for a missing value in an
// existing key, and nothing when the key itself is missing. An empty name asks for the key's
// default value, which an existing key may lack.
TEST_F(RegistryTest, KeyValueExistTellsValueFromKey)
{
    ASSERT_TRUE(RawWrite(HKEY_CURRENT_USER, keys.CuSub(), "v", REG_SZ, std::string("x", 2)));
    ASSERT_TRUE(RawCreateKey(HKEY_CURRENT_USER, keys.CuSub() + "\\NoDefault"));
    ASSERT_TRUE(RawWrite(HKEY_CURRENT_USER, keys.CuSub() + "\\WithDefault", "", REG_SZ, std::string("d", 2)));

    EXPECT_TRUE(reg.KeyValueExist(keys.Cu(), "v").IsTrue());
    EXPECT_TRUE(reg.KeyValueExist(keys.Cu(), "w").IsFalse());
    EXPECT_TRUE(reg.KeyValueExist(keys.Cu() + "\\WithDefault", "").IsTrue());
    EXPECT_TRUE(reg.KeyValueExist(keys.Cu() + "\\NoDefault", "").IsFalse());
    EXPECT_TRUE(reg.KeyValueExist(keys.Cu() + "\\Missing", "v").IsNothing());
    // As a bool, nothing becomes false, so a plain condition cannot tell a missing key from a
    // missing value. KeyExist has no such third state for a missing key and answers false.
    EXPECT_FALSE(static_cast<bool>(reg.KeyValueExist(keys.Cu() + "\\Missing", "v")));

    EXPECT_TRUE(reg.KeyExist(keys.Cu()).IsTrue());
    EXPECT_TRUE(reg.KeyExist(keys.Cu() + "\\Missing").IsFalse());
}

// --- Value writes -------------------------------------------------------------

struct WriteCase {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything. They get the
    // registry object and the key as arguments and return whether the write succeeded.
    bool (*write)(cRegistry&, const std::string& key);
    DWORD type;
    std::string bytes;
};

// The stored type and bytes are read back raw, because the class's own string read would trim the
// blanks and hide a difference. "  abc  " must be stored as seven characters and a NUL, 3840 as 00
// 0F 00 00 and -2 as FE FF FF FF.
TEST_F(RegistryTest, WritesStoreTypeAndBytes)
{
    const WriteCase cases[] = {
        {"string with its NUL", [](cRegistry& r, const std::string& k) { return r.SetStringValue(k, "v", "  abc  "); },
         REG_SZ, std::string("  abc  \0", 8)},
        {"empty string", [](cRegistry& r, const std::string& k) { return r.SetStringValue(k, "v", ""); }, REG_SZ,
         std::string("\0", 1)},
        {"dword low byte first", [](cRegistry& r, const std::string& k) { return r.SetDWordValue(k, "v", 3840); },
         REG_DWORD, Bytes({0x00, 0x0F, 0, 0})},
        {"negative dword", [](cRegistry& r, const std::string& k) { return r.SetDWordValue(k, "v", -2); }, REG_DWORD,
         Bytes({0xFE, 0xFF, 0xFF, 0xFF})},
        {"binary is not hex", [](cRegistry& r, const std::string& k) { return r.SetBinaryValue(k, "v", "AB"); },
         REG_BINARY, "AB"},
        {"binary with NUL and high bytes",
         [](cRegistry& r, const std::string& k) { return r.SetBinaryValue(k, "v", Bytes({0, 0xFF, 0x80})); },
         REG_BINARY, Bytes({0, 0xFF, 0x80})},
        {"empty binary", [](cRegistry& r, const std::string& k) { return r.SetBinaryValue(k, "v", ""); }, REG_BINARY,
         ""},
    };
    // The setters do not create keys, so without this every write in the table would fail. The
    // cases then overwrite the same value, changing its type as they go.
    ASSERT_TRUE(RawCreateKey(HKEY_CURRENT_USER, keys.CuSub()));
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.write(reg, keys.Cu()));
        const std::optional<RawValue> raw = RawRead(HKEY_CURRENT_USER, keys.CuSub(), "v");
        ASSERT_TRUE(raw.has_value());
        EXPECT_EQ(raw->type, c.type);
        EXPECT_EQ(raw->bytes, c.bytes);
    }
}

TEST_F(RegistryTest, StringWrittenByTheClassReadsBack)
{
    ASSERT_TRUE(reg.CreateKey(keys.Cu()));
    ASSERT_TRUE(reg.SetStringValue(keys.Cu(), "v", "C:\\Program Files\\Game"));
    EXPECT_EQ(reg.GetStringValue(keys.Cu(), "v"), RegText::Of("C:\\Program Files\\Game"));
}

TEST_F(RegistryTest, WritesNeverCreateTheKey)
{
    const std::string missing = keys.Cu() + "\\Missing";
    EXPECT_FALSE(reg.SetStringValue(missing, "v", "x"));
    EXPECT_FALSE(reg.SetDWordValue(missing, "v", 1));
    EXPECT_FALSE(reg.SetBinaryValue(missing, "v", "x"));
    EXPECT_FALSE(RawKeyExists(HKEY_CURRENT_USER, keys.CuSub() + "\\Missing"));
    // The key above the missing one must be absent too: a failed write may not leave part of the
    // path behind.
    EXPECT_FALSE(RawKeyExists(HKEY_CURRENT_USER, keys.CuSub()));
}

// --- Error texts and the error box --------------------------------------------

TEST(RegistryErrorText, TextPerCode)
{
    const std::pair<long, const char*> cases[] = {
        {2, "Bad Key Name"},
        {4, "Can't Read Key"},
        {5, "Access to this key is denied"},
        {8, "Out of memory"},
        {14, "Out of memory"},
        {87, "Invalid Parameter"},
        {234, "There is more data than the buffer has been allocated to hold."},
        {1009, "The Registry Database is corrupt!"},
        {1015, "The Registry Database is corrupt!"},
        {1010, "Bad Key Name"},
        {1011, "Can't Open Key"},
        {1012, "Can't Read Key"},
        {1013, "Can't Write Key"},
        {6, "Undefined Error Code:   6"},
        {0, "Undefined Error Code:   0"},
        {1018, "Undefined Error Code:   1018"},
        {-3, "Undefined Error Code:  -3"},
    };
    for (const auto& c : cases) EXPECT_EQ(cRegistryTestAccess::GetErrorText(c.first), c.second) << c.first;
}

TEST_F(RegistryTest, ErrorBoxShowsTheTextOfTheFailureOnlyWhenTurnedOn)
{
    // Five bytes are one too many for a DWORD, which gives the read below a failure different from
    // that of a missing key. The two boxes must then differ in text and come in the order of the
    // calls.
    ASSERT_TRUE(RawWrite(HKEY_CURRENT_USER, keys.CuSub(), "long", REG_BINARY, Bytes({1, 2, 3, 4, 5})));
    reg.SetDisplayErrorMsg(true);
    EXPECT_TRUE(reg.GetStringValue(keys.Cu() + "\\Missing", "v").IsError());
    EXPECT_TRUE(reg.GetDWordValue(keys.Cu(), "long").IsError());
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{
                                 "Bad Key Name",
                                 "There is more data than the buffer has been allocated to hold.",
                             }));
    // Tests of existence never show it.
    boxes.Clear();
    // Display is still on here, so the empty list shows that KeyExist itself stays silent, not
    // that the boxes were off.
    EXPECT_TRUE(reg.KeyExist(keys.Cu() + "\\Missing").IsFalse());
    EXPECT_TRUE(boxes.Texts().empty());

    reg.SetDisplayErrorMsg(false);
    EXPECT_TRUE(reg.GetStringValue(keys.Cu() + "\\Missing", "v").IsError());
    EXPECT_TRUE(boxes.Texts().empty());
}

// --- Hex text -----------------------------------------------------------------

TEST(RegistryHex, BinaryDataTextRoundTrip)
{
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    const std::pair<std::string, std::string> cases[] = {
        {"AB\n", "41,42,0A"},
        {"", ""},
        {Bytes({0, 0xFF}), "00,FF"},
        {"z", "7A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cRegistry::GetBinaryDataFromString(c.first), c.second);
        EXPECT_EQ(cRegistry::GetStringFromBinaryData(c.second), c.first) << c.second;
    }
    EXPECT_EQ(cRegistry::GetStringFromBinaryData(cRegistry::GetBinaryDataFromString(all)), all);
    EXPECT_EQ(cRegistry::GetStringFromBinaryData("41,42,43"), "ABC");
    // Hex 100 is 256 and fits no byte. The whole text is refused, with neither a wrapped code nor
    // the "A" before it returned.
    EXPECT_EQ(cRegistry::GetStringFromBinaryData("41,100"), std::nullopt) << "a code above 255";
}

// Text that is not hex, a leading blank and empty text give 0, so a caller cannot tell them from a
// real "0". Values above 7FFFFFFF give no value instead of a negative number. Size counts, not
// length: eleven digits ending in A are still 10.
TEST(RegistryHex, HexToDec)
{
    const std::pair<const char*, std::optional<int32_t>> cases[] = {
        {"ff", 255},
        {"FF", 255},
        {"7FFFFFFF", 2147483647},
        {"0000000000A", 10},
        {"1G", 0},
        {" 1", 0},
        {"", 0},
        {"0", 0},
        {"80000000", std::nullopt},
        {"100000000", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(cRegistry::HexToDec(c.first), c.second) << c.first;
}

// A code of 0 is left out, so 41;00;42 gives "AB". The zz entry gives just "A" as well, in line
// with HexToDec answering 0 for bad digits. GetStringFromBinaryData, by contrast, keeps its zeros.
// The delimiter may be longer than one character.
TEST(RegistryHex, HexToString)
{
    const struct {
        const char* hex;
        const char* delimiter;
        std::optional<std::string> expected;
    } cases[] = {
        {"41;00;42", ";", std::string("AB")},
        {"41,42", ",", std::string("AB")},
        {"41--42", "--", std::string("AB")},
        {"41", ",", std::string("A")},
        {"", ",", std::string()},
        {"zz;41", ";", std::string("A")},
        {"41;100", ";", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(cRegistry::HexToString(c.hex, c.delimiter), c.expected) << c.hex;
}

// RegBinaryToHex takes the word "error" in any of the tested cases as a failed read and answers
// empty, so binary data spelling that word has no hex text either. RegBinaryToStr decodes nothing:
// it drops the text through "hex" and its optional colon, then the commas, so x=HEX:1,2,3 becomes
// "123".
TEST(RegistryHex, RegBinaryToHexAndToStr)
{
    const std::pair<std::string, std::string> toHex[] = {
        {"ERROR", ""}, {"error", ""}, {"", ""}, {"AB", "41 42"}, {Bytes({0x0A, 0xFF}), "0A FF"},
    };
    for (const auto& c : toHex) EXPECT_EQ(cRegistry::RegBinaryToHex(c.first), c.second) << c.first;

    const std::pair<std::string, std::string> toStr[] = {
        {"Error", ""},
        {"hex:1,2,3", "123"},
        {"x=HEX:1,2,3", "123"},
        {"hex1,2", "12"},
        {"1,2,3", "123"},
        {"hex:ab", "ab"},
        {"", ""},
    };
    for (const auto& c : toStr) EXPECT_EQ(cRegistry::RegBinaryToStr(c.first), c.second) << c.first;
}

TEST_F(RegistryTest, BinaryValueAsHexText)
{
    ASSERT_TRUE(reg.CreateKey(keys.Cu()));
    ASSERT_TRUE(reg.SetBinaryValue(keys.Cu(), "v", Bytes({0x01, 0xAB, 0x00})));
    EXPECT_EQ(cRegistry::RegBinaryToHex(reg.GetBinaryValue(keys.Cu(), "v").Text()), "01 AB 00");
    // The failed read passes on the text "Error", which RegBinaryToHex turns into an empty string.
    // A caller can thus chain the two without checking in between, but cannot tell a missing value
    // from an empty one.
    EXPECT_EQ(cRegistry::RegBinaryToHex(reg.GetBinaryValue(keys.Cu(), "missing").Text()), "");
}

}  // namespace
