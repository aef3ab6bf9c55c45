// cRegistry: key creation and deletion with whole subtrees in either view,
// sub-key and value lists in the registry editor's form, the recursive key
// search, privileges and hive files.
#include "services/cRegistry.h"
#include "services/Text.h"
#include "support/RegTestUtil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

using namespace regtest;

namespace {

using Lines = std::vector<std::string>;

// Runs cRegistry against the live Windows registry and checks each result through the Raw helpers,
// which go around the class under test. A test usually builds its starting keys with MakeTree,
// RawCreateKey or RawWrite, makes one or more calls on cRegistry, then reads the registry or the
// recorded message boxes. Paths come in two forms: keys.Cu() and keys.Lm() begin with the root's
// name and go to cRegistry, while keys.CuSub() and keys.LmSub() are the same places below a root
// handle. Deletions that might hang run on a second thread under a time limit, and hive files go
// to a temporary folder that is emptied afterwards.
class RegistryKeysTest : public testing::Test {
protected:
    // The running test's name is handed over, so the keys can differ from test to test. Members
    // are destroyed in reverse order, so reg goes first and keys last; keep keys at the top.
    TestKeys keys{testing::UnitTest::GetInstance()->current_test_info()->name()};
    BoxRecorder boxes;
    cRegistry reg;

    // Keys are given relative to sub, and an empty list creates nothing, not even sub. ASSERT_TRUE
    // returns only from this helper: after a failure the calling test is marked failed but runs
    // on.
    void MakeTree(const std::string& sub, const Lines& relativeKeys, REGSAM view = kDefaultView)
    {
        for (const std::string& k : relativeKeys) ASSERT_TRUE(RawCreateKey(HKEY_CURRENT_USER, sub + "\\" + k, view));
    }
};

// --- Creating and deleting keys -----------------------------------------------

TEST_F(RegistryKeysTest, CreateKeyMakesTheWholePathWithClassAndKeepsAnExistingKey)
{
    const std::string path = keys.Cu() + "\\A\\B\\C";
    EXPECT_TRUE(reg.CreateKey(path));
    EXPECT_TRUE(RawKeyExists(HKEY_CURRENT_USER, keys.CuSub() + "\\A\\B\\C"));
    EXPECT_EQ(RawKeyClass(HKEY_CURRENT_USER, keys.CuSub() + "\\A\\B\\C"), "REG_SZ");
    // The class is set on the intermediate keys too, not just on the last one of the path.
    EXPECT_EQ(RawKeyClass(HKEY_CURRENT_USER, keys.CuSub() + "\\A"), "REG_SZ");

    // The value marks the existing key: if the second CreateKey deleted and remade it, "kept"
    // would be gone.
    ASSERT_TRUE(reg.SetStringValue(path, "kept", "yes"));
    EXPECT_TRUE(reg.CreateKey(path));
    EXPECT_EQ(reg.GetStringValue(path, "kept").Text(), "yes");
    // A bare root has nothing to create and still counts as success.
    EXPECT_TRUE(reg.CreateKey("HKEY_CURRENT_USER"));
}

TEST_F(RegistryKeysTest, DeleteKeyDeletesOnlyAKeyWithoutSubKeys)
{
    MakeTree(keys.CuSub(), {"Parent\\Child"});
    // The refusal must leave the child alone, so deletion has to go from the bottom up: Child
    // first, then Parent. The repeated call on Parent then fails because the key is gone.
    EXPECT_FALSE(reg.DeleteKey(keys.Cu() + "\\Parent"));
    EXPECT_TRUE(RawKeyExists(HKEY_CURRENT_USER, keys.CuSub() + "\\Parent\\Child"));
    EXPECT_TRUE(reg.DeleteKey(keys.Cu() + "\\Parent\\Child"));
    EXPECT_TRUE(reg.DeleteKey(keys.Cu() + "\\Parent"));
    EXPECT_FALSE(RawKeyExists(HKEY_CURRENT_USER, keys.CuSub() + "\\Parent"));
    EXPECT_FALSE(reg.DeleteKey(keys.Cu() + "\\Parent"));
    EXPECT_FALSE(reg.DeleteKey("HKEY_NONE\\X"));
}

TEST_F(RegistryKeysTest, DeleteKeyShowsTheErrorBoxWhenTurnedOn)
{
    reg.SetDisplayErrorMsg(true);
    EXPECT_FALSE(reg.DeleteKey(keys.Cu() + "\\Missing"));
    // Comparing the whole list demands exactly one box with this text. The box appears only
    // because the display was turned on above.
    EXPECT_EQ(boxes.Texts(), Lines{"Bad Key Name"});
}

TEST_F(RegistryKeysTest, DeleteAllRemovesTheSubtreeInTheChosenViewOnly)
{
    // Branches of different depth: the walk must go down three levels under A, come back up for
    // A2, and still reach B and C.
    const Lines tree = {"T\\A\\A1\\A11", "T\\A\\A2", "T\\B", "T\\C\\C1"};
    // The last argument of the deletion picks the view: 0 is the 32-bit one, 1 the 64-bit one.
    for (int32_t view : {0, 1}) {
        SCOPED_TRACE(view);
        const REGSAM chosen = view ? kView64 : kView32;
        const REGSAM other = view ? kView32 : kView64;
        // The same tree is written to both views, so a deletion in the wrong view shows up twice:
        // the chosen tree is still there and the other one is damaged.
        for (REGSAM v : {kView32, kView64})
            for (const std::string& k : tree)
                ASSERT_TRUE(RawWrite(HKEY_LOCAL_MACHINE, keys.LmSub() + "\\" + k, "v", REG_SZ, std::string("x", 2), v));

        reg.DeleteAll_KeyAndSubKeyItems(keys.Lm() + "\\T", nullptr, view);
        EXPECT_FALSE(RawKeyExists(HKEY_LOCAL_MACHINE, keys.LmSub() + "\\T", chosen));
        EXPECT_TRUE(RawKeyExists(HKEY_LOCAL_MACHINE, keys.LmSub(), chosen)) << "the parent stays";
        for (const std::string& k : tree) EXPECT_TRUE(RawKeyExists(HKEY_LOCAL_MACHINE, keys.LmSub() + "\\" + k, other));
        // The untouched tree is removed by hand, so the next pass starts with no T in either view.
        ASSERT_TRUE(RawDeleteTree(HKEY_LOCAL_MACHINE, keys.LmSub() + "\\T", other));
    }
}

TEST_F(RegistryKeysTest, DeleteAllWithRelativePathWorksBelowTheCurrentRoot)
{
    MakeTree(keys.CuSub(), {"R1\\X\\Y", "R2\\X\\Y"});
    // This call is needed for its effect on reg: it makes HKEY_CURRENT_USER the current root,
    // which the relative path in the next call is resolved against.
    EXPECT_TRUE(reg.KeyExist("HKEY_CURRENT_USER").IsTrue());
    reg.DeleteAll_KeyAndSubKeyItems(keys.CuSub() + "\\R1");
    EXPECT_FALSE(RawKeyExists(HKEY_CURRENT_USER, keys.CuSub() + "\\R1"));

    // With a main key handle the name is taken below the current root as it is.
    reg.DeleteAll_KeyAndSubKeyItems(keys.CuSub() + "\\R2", HKEY_CURRENT_USER);
    EXPECT_FALSE(RawKeyExists(HKEY_CURRENT_USER, keys.CuSub() + "\\R2"));
    EXPECT_TRUE(RawKeyExists(HKEY_CURRENT_USER, keys.CuSub()));
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(RegistryKeysTest, DeleteAllOfAMissingKeyOrWithoutRootChangesNothing)
{
    MakeTree(keys.CuSub(), {"Keep"});
    reg.DeleteAll_KeyAndSubKeyItems(keys.Cu() + "\\Missing");
    // The sub-path exists under HKEY_CURRENT_USER, so Keep would be lost if an unknown root name
    // fell back to that root.
    reg.DeleteAll_KeyAndSubKeyItems("HKEY_NONE\\" + keys.CuSub());
    EXPECT_TRUE(RawKeyExists(HKEY_CURRENT_USER, keys.CuSub() + "\\Keep"));
    EXPECT_FALSE(reg.DeleteAllKeySubItems());
}

// Runs the call on a thread of its own. When it does not come back in time the
// answer is false, and `unblock` (which lifts what holds the call) lets it end.
DWORD WINAPI RunTask(LPVOID task)
{
    (*static_cast<std::function<void()>*>(task))();
    return 0;
}

// Waits up to ms for the call, then runs unblock and waits up to ms again, so the worst case is
// twice the limit. A call that ends only after unblock still counts as not returned. The function
// never leaves the thread running: it has ended or been terminated, which matters because the
// callers' lambdas refer to their local variables.
bool ReturnsWithin(DWORD ms, const std::function<void()>& call, const std::function<void()>& unblock)
{
    // The thread works on a heap copy, which is freed only once the thread has ended by itself.
    // After a forced end the pointer is set to null, so the delete below does nothing.
    auto* task = new std::function<void()>(call);
    HANDLE thread = CreateThread(nullptr, 0, &RunTask, task, 0, nullptr);
    if (!thread) {
        delete task;
        return false;
    }
    bool returned = WaitForSingleObject(thread, ms) == WAIT_OBJECT_0;
    if (!returned) {
        unblock();
        if (WaitForSingleObject(thread, ms) != WAIT_OBJECT_0) {
            TerminateThread(thread, 1);
            task = nullptr;  // may be in use still: left alone
        }
    }
    CloseHandle(thread);
    delete task;
    return returned;
}

// Thirty seconds for each of the two waits, so a deletion that hangs holds the test for up to a
// minute.
constexpr DWORD kCallLimitMs = 30000;

// Keys the caller may read but not change or delete stay, and so do their
// ancestors; what comes before them is deleted, and the loop that met them
// stops.
TEST_F(RegistryKeysTest, DeleteAllReturnsAndKeepsASubKeyItMayNotDelete)
{
    // use64 is what cRegistry is told and view is what the Raw helpers use; the two must name the
    // same view in each row, or the checks would look at other keys than the deletion.
    const struct {
        HKEY root;
        std::string rootName;
        std::string sub;
        int32_t use64;
        REGSAM view;
    } places[] = {
        {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", keys.CuSub() + "\\D", 0, kDefaultView},
        {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", keys.LmSub() + "\\D", 0, kView32},
        {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", keys.LmSub() + "\\D", 1, kView64},
    };
    for (const auto& at : places) {
        SCOPED_TRACE(at.rootName + " view " + std::to_string(at.use64));
        // The names are chosen for their sorted order. "0" and "A\A0" come before the locked "A\B"
        // and must go; "A\Z" and "Z" come after it and stay, although nothing protects them.
        for (const char* k : {"0\\X", "A\\A0\\X", "A\\B\\C", "A\\Z", "Z"})
            ASSERT_TRUE(RawCreateKey(at.root, at.sub + "\\" + k, at.view));
        const std::string locked = at.sub + "\\A\\B";
        // Gives everyone full access again when the pass ends, also when an ASSERT leaves the test
        // early. Otherwise the read-only key would stand in the way of later clean-up.
        struct DaclReset {
            HKEY root;
            std::string sub;
            REGSAM view;
            ~DaclReset() { RawSetKeyDacl(root, sub, "D:P(A;;KA;;;WD)", view); }
        } reset{at.root, locked, at.view};
        // KR grants everyone (WD) read access only, and P keeps inherited entries from adding
        // more. It comes after the tree is built, since this access does not allow creating
        // sub-keys.
        ASSERT_TRUE(RawSetKeyDacl(at.root, locked, "D:P(A;;KR;;;WD)", at.view));

        // Captured by reference on the other thread, so it must outlive the call; ReturnsWithin
        // does not come back before that thread is finished.
        cRegistry worker;
        const bool returned = ReturnsWithin(
            kCallLimitMs,
            [&] { worker.DeleteAll_KeyAndSubKeyItems(at.rootName + "\\" + at.sub, nullptr, at.use64); },
            [&] { RawSetKeyDacl(at.root, locked, "D:P(A;;KA;;;WD)", at.view); });
        ASSERT_TRUE(returned) << "the deletion did not come back";

        for (const char* gone : {"0", "A\\A0"})
            EXPECT_FALSE(RawKeyExists(at.root, at.sub + "\\" + gone, at.view)) << gone;
        // The empty string stands for D itself, the topmost ancestor that has to survive.
        for (const char* kept : {"", "\\A", "\\A\\B", "\\A\\B\\C", "\\A\\Z", "\\Z"})
            EXPECT_TRUE(RawKeyExists(at.root, at.sub + kept, at.view)) << kept;
        EXPECT_TRUE(boxes.Texts().empty());
    }
}

// A name the code page cannot carry is listed with substitutes, so the key
// cannot be reached by it; the deletion still comes back.
TEST_F(RegistryKeysTest, DeleteAllReturnsAtASubKeyWhoseNameTheCodePageCannotCarry)
{
    const std::wstring wide = L"\x4E2D\x6587";
    // Tells whether the ANSI code page had to replace a character, which decides the expected
    // outcome below. With UTF-8 as the code page the API accepts no such flag, so null is passed
    // and it stays FALSE, rightly, as UTF-8 carries both characters.
    BOOL substituted = FALSE;
    // Large enough for the conversion: even in UTF-8 the two characters take three bytes each,
    // seven with the terminator.
    char narrow[16];
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, narrow, sizeof narrow, nullptr,
                        GetACP() == CP_UTF8 ? nullptr : &substituted);

    const std::string sub = keys.CuSub() + "\\D";
    MakeTree(sub, {"A\\A0"});
    const std::wstring odd = pnt::Widen(sub) + L"\\A\\" + wide;
    {
        // Created through the wide API, because a narrow call could not name this key exactly. The
        // handle is closed at once so that it does not stay open during the deletion.
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, odd.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    cRegistry worker;
    ASSERT_TRUE(ReturnsWithin(
        kCallLimitMs, [&] { worker.DeleteAll_KeyAndSubKeyItems("HKEY_CURRENT_USER\\" + sub); },
        [&] { RawDeleteTreeW(HKEY_CURRENT_USER, odd, kDefaultView); }))
        << "the deletion did not come back";

    // A0 sorts before the odd name, so it is gone whichever way the rest turns out.
    EXPECT_FALSE(RawKeyExists(HKEY_CURRENT_USER, sub + "\\A\\A0"));
    // With substitution the odd key stays and keeps its parent A; without it both are deleted like
    // ordinary keys.
    EXPECT_EQ(RawKeyExistsW(HKEY_CURRENT_USER, odd), substituted != FALSE);
    EXPECT_EQ(RawKeyExists(HKEY_CURRENT_USER, sub + "\\A"), substituted != FALSE);
}

TEST_F(RegistryKeysTest, DeleteKeyValue)
{
    ASSERT_TRUE(RawWrite(HKEY_CURRENT_USER, keys.CuSub(), "v", REG_SZ, std::string("x", 2)));
    // A second value shows that only the named one is deleted, not its neighbours.
    ASSERT_TRUE(RawWrite(HKEY_CURRENT_USER, keys.CuSub(), "w", REG_SZ, std::string("y", 2)));
    EXPECT_TRUE(reg.DeleteKeyValue(keys.Cu(), "v"));
    EXPECT_FALSE(RawRead(HKEY_CURRENT_USER, keys.CuSub(), "v").has_value());
    EXPECT_TRUE(RawRead(HKEY_CURRENT_USER, keys.CuSub(), "w").has_value());
    EXPECT_FALSE(reg.DeleteKeyValue(keys.Cu(), "v"));
    EXPECT_FALSE(reg.DeleteKeyValue(keys.Cu() + "\\Missing", "w"));
    EXPECT_FALSE(reg.DeleteKeyValue("HKEY_NONE\\X", "w"));
}

// --- Lists ----------------------------------------------------------------------

TEST_F(RegistryKeysTest, GetSubkeyList)
{
    MakeTree(keys.CuSub(), {"Two\\A", "Two\\B", "Two\\B\\Deep", "None"});
    // Only direct children are listed, so Deep is absent. A key without sub-keys, a missing key
    // and an unknown root all give one empty string, which callers cannot tell apart and must not
    // take for a name.
    const std::pair<std::string, Lines> cases[] = {
        {keys.Cu() + "\\Two", {"A", "B"}},
        {keys.Cu() + "\\None", {""}},
        {keys.Cu() + "\\Missing", {""}},
        {"HKEY_NONE\\X", {""}},
    };
    for (const auto& c : cases) EXPECT_EQ(reg.GetSubkeyList(c.first), c.second) << c.first;
}

TEST_F(RegistryKeysTest, GetValueListInRegistryEditorForm)
{
    const std::string sub = keys.CuSub();
    // The default value has an empty name and does not appear in the expected list. Lengths are
    // given explicitly here because the data holds null bytes, at which a plain literal would be
    // cut.
    ASSERT_TRUE(RawWrite(HKEY_CURRENT_USER, sub, "", REG_SZ, std::string("default\0", 8)));
    ASSERT_TRUE(RawWrite(HKEY_CURRENT_USER, sub, "A", REG_SZ, std::string("C:\\Games\0", 9)));
    // The number 0x00000F00 in stored order, low byte first. It is listed as plain hex bytes,
    // 00,0F,00,00, and not in a dword form.
    ASSERT_TRUE(RawWrite(HKEY_CURRENT_USER, sub, "B", REG_DWORD, std::string("\x00\x0F\x00\x00", 4)));
    ASSERT_TRUE(RawWrite(HKEY_CURRENT_USER, sub, "C", REG_BINARY, std::string("\x01\xAB", 2)));
    ASSERT_TRUE(RawWrite(HKEY_CURRENT_USER, sub, "D", REG_EXPAND_SZ, std::string("%windir%\0", 9)));
    // Two strings, each with its terminator, and a closing null: five bytes, listed one by one
    // after hex(7).
    ASSERT_TRUE(RawWrite(HKEY_CURRENT_USER, sub, "E", REG_MULTI_SZ, std::string("a\0b\0\0", 5)));
    // A type without a form of its own is listed as text up to the first null, so "here" is
    // dropped.
    ASSERT_TRUE(RawWrite(HKEY_CURRENT_USER, sub, "F", REG_NONE, std::string("cut\0here", 8)));
    ASSERT_TRUE(RawWrite(HKEY_CURRENT_USER, sub, "G", REG_BINARY, ""));  // no data: not listed
    // The two spaces at the end of the name are missing in the list.
    ASSERT_TRUE(RawWrite(HKEY_CURRENT_USER, sub, "H  ", REG_SZ, std::string("trimmed name\0", 13)));

    EXPECT_EQ(reg.GetValueList(keys.Cu()), (Lines{
                                               "\"A\"=\"C:\\Games\"",
                                               "\"B\"=hex:00,0F,00,00",
                                               "\"C\"=hex:01,AB",
                                               "\"D\"=\"%windir%\"",
                                               "\"E\"=hex(7):61,00,62,00,00",
                                               "\"F\"=\"cut\"",
                                               "\"H\"=\"trimmed name\"",
                                           }));
}

TEST_F(RegistryKeysTest, GetValueListListsLongNamesAndDataWhole)
{
    // Longer than MAX_PATH, with data of 1001 bytes in the value before it. The short Z afterwards
    // shows that the listing goes on correctly after a large entry.
    const std::string longName(300, 'N');
    const std::string longData(1000, 'd');
    ASSERT_TRUE(RawWrite(HKEY_CURRENT_USER, keys.CuSub(), "A", REG_SZ, longData + '\0'));
    ASSERT_TRUE(RawWrite(HKEY_CURRENT_USER, keys.CuSub(), longName, REG_SZ, std::string("v\0", 2)));
    ASSERT_TRUE(RawWrite(HKEY_CURRENT_USER, keys.CuSub(), "Z", REG_SZ, std::string("z\0", 2)));
    EXPECT_EQ(reg.GetValueList(keys.Cu()), (Lines{
                                               "\"A\"=\"" + longData + "\"",
                                               "\"" + longName + "\"=\"v\"",
                                               "\"Z\"=\"z\"",
                                           }));
}

TEST_F(RegistryKeysTest, GetValueListWithNothingToListGivesOneEmptyElement)
{
    MakeTree(keys.CuSub(), {"OnlyDefault"});
    ASSERT_TRUE(RawWrite(HKEY_CURRENT_USER, keys.CuSub() + "\\OnlyDefault", "", REG_SZ, std::string("d\0", 2)));
    // Same convention as for sub-keys: one empty element, not an empty list. A key holding only
    // its default value looks just like a missing one.
    for (const std::string& key : {keys.Cu() + "\\OnlyDefault", keys.Cu() + "\\Missing", std::string("HKEY_NONE\\X")})
        EXPECT_EQ(reg.GetValueList(key), Lines{""}) << key;
}

TEST_F(RegistryKeysTest, GetRegistryValueType)
{
    ASSERT_TRUE(RawCreateKey(HKEY_CURRENT_USER, keys.CuSub()));
    // An existing key without values and an unknown root both give an empty text; only a missing
    // key under a valid root gives "Error".
    EXPECT_EQ(reg.GetRegistryValueType(keys.Cu()), "");
    EXPECT_EQ(reg.GetRegistryValueType(keys.Cu() + "\\Missing"), "Error");
    EXPECT_EQ(reg.GetRegistryValueType("HKEY_NONE\\X"), "");
}

// --- Recursive search ---------------------------------------------------------

TEST_F(RegistryKeysTest, KeyExistRecursiveLooksAtChildrenBeforeDescending)
{
    // The order of the search matters when several keys match. In the first row A is listed before
    // Settings, yet the direct child wins because all children are compared before A is entered.
    // In the third row B\Deep\Settings wins over the shallower C\Settings, because B is searched
    // to the bottom first.
    const struct {
        const char* what;
        Lines tree;
        std::string expected;  // below the main key
    } cases[] = {
        {"direct child wins over a deeper one listed first", {"A\\Settings", "Settings"}, "\\Settings"},
        {"other letter case is no match", {"A\\settings", "Maker\\Settings"}, "\\Maker\\Settings"},
        {"first subtree searched whole before the next", {"B\\Deep\\Settings", "C\\Settings"}, "\\B\\Deep\\Settings"},
        {"deep below", {"A\\B\\C\\D\\Settings"}, "\\A\\B\\C\\D\\Settings"},
        {"none", {"A\\B", "C"}, ""},
        {"no sub-keys", {}, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own key, S0 to S5, so trees of earlier rows cannot supply a match.
        const std::string sub = keys.CuSub() + "\\S" + std::to_string(n++);
        // Needed for the row with an empty tree, where MakeTree creates nothing and the key would
        // otherwise be missing instead of empty.
        ASSERT_TRUE(RawCreateKey(HKEY_CURRENT_USER, sub));
        MakeTree(sub, c.tree);
        const std::string main = "HKEY_CURRENT_USER\\" + sub;
        // A hit is returned as the full path from the root name down, a miss as an empty string.
        EXPECT_EQ(reg.KeyExistRecursive(main, "Settings"), c.expected.empty() ? "" : main + c.expected);
    }
    EXPECT_EQ(reg.KeyExistRecursive(keys.Cu() + "\\Missing", "Settings"), "");
}

TEST_F(RegistryKeysTest, KeyExistRecursiveSearchesTheChosenView)
{
    // Each view holds a different parent for Options, so the returned path itself tells which view
    // was searched.
    ASSERT_TRUE(RawCreateKey(HKEY_LOCAL_MACHINE, keys.LmSub() + "\\Only32\\Options", kView32));
    ASSERT_TRUE(RawCreateKey(HKEY_LOCAL_MACHINE, keys.LmSub() + "\\Only64\\Options", kView64));
    int32_t view = 0;
    EXPECT_EQ(reg.KeyExistRecursive(keys.Lm(), "Options", view), keys.Lm() + "\\Only32\\Options");
    view = 1;
    EXPECT_EQ(reg.KeyExistRecursive(keys.Lm(), "Options", view), keys.Lm() + "\\Only64\\Options");
}

// --- Privileges and hive files --------------------------------------------------

class TempFolder {
public:
    TempFolder()
    {
        char base[MAX_PATH];
        GetTempPathA(MAX_PATH, base);
        // The temporary path already ends in a backslash, so none is added. Process id and tick
        // count keep runs apart.
        path_ = std::string(base) + "PntRegTest_" + std::to_string(GetCurrentProcessId()) + "_" +
                std::to_string(GetTickCount());
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~TempFolder()
    {
        // RemoveDirectoryA removes only an empty folder, so the files go first. A file still held
        // open without delete sharing would keep the folder in place.
        for (const std::string& f : Files()) DeleteFileA((path_ + "\\" + f).c_str());
        RemoveDirectoryA(path_.c_str());
    }
    const std::string& Path() const { return path_; }
    // Names only, without the path. A folder that cannot be listed gives an empty list, just like
    // an empty one.
    Lines Files() const
    {
        Lines names;
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((path_ + "\\*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) return names;
        do {
            const std::string n = fd.cFileName;
            if (n != "." && n != "..") names.push_back(n);
        } while (FindNextFileA(h, &fd));
        FindClose(h);
        return names;
    }

private:
    std::string path_;
};

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps the bytes of a hive unchanged. A file that cannot be opened reads as an
    // empty string, so an empty result does not prove that the file exists.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& text)
{
    // The temporary stream is closed at the end of the statement, so the text is on file before
    // the caller goes on. Existing contents are replaced.
    std::ofstream(path, std::ios::binary) << text;
}

TEST_F(RegistryKeysTest, EnablePrivilege)
{
    std::string backup = "SeBackupPrivilege";
    EXPECT_TRUE(reg.EnablePrivilege(backup));
    std::string unknown = "SeNoSuchPrivilege";
    EXPECT_FALSE(reg.EnablePrivilege(unknown));
}

TEST_F(RegistryKeysTest, SaveKeyReplacesAnExistingFileOnlyAfterASuccessfulSave)
{
    TempFolder folder;
    const std::string file = folder.Path() + "\\saved.hiv";
    const std::string old = "old contents";
    WriteFile(file, old);
    // Gives the saved key some content; the write also creates the keys on the path.
    ASSERT_TRUE(RawWrite(HKEY_CURRENT_USER, keys.CuSub() + "\\Sub", "v", REG_SZ, std::string("x\0", 2)));

    // The failing saves come first, while the file still holds the old text that proves they left
    // it alone.
    EXPECT_FALSE(reg.SaveKey(keys.Cu() + "\\Missing", file));
    EXPECT_FALSE(reg.SaveKey("HKEY_NONE\\X", file));
    EXPECT_EQ(ReadFile(file), old);

    {
        // A file that cannot be replaced keeps its contents.
        HANDLE locked = CreateFileA(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(locked, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(reg.SaveKey(keys.Cu(), file));
        // The handle was opened without any sharing, so it must be closed before ReadFile can open
        // the file and compare it.
        CloseHandle(locked);
        EXPECT_EQ(ReadFile(file), old);
        EXPECT_EQ(folder.Files(), Lines{"saved.hiv"}) << "no file of the failed save is left behind";
    }

    EXPECT_TRUE(reg.SaveKey(keys.Cu(), file));
    const std::string saved = ReadFile(file);
    EXPECT_FALSE(saved.empty());
    EXPECT_NE(saved, old);
    // Still just the one file: the successful save leaves no helper file beside it either.
    EXPECT_EQ(folder.Files(), Lines{"saved.hiv"});

    // A new file is written too.
    const std::string fresh = folder.Path() + "\\fresh.hiv";
    EXPECT_TRUE(reg.SaveKey(keys.Cu(), fresh));
    EXPECT_FALSE(ReadFile(fresh).empty());
    // A missing folder fails.
    EXPECT_FALSE(reg.SaveKey(keys.Cu(), folder.Path() + "\\no such folder\\x.hiv"));
}

TEST_F(RegistryKeysTest, RestoreKeyNeedsAnExistingKey)
{
    TempFolder folder;
    const std::string file = folder.Path() + "\\saved.hiv";
    ASSERT_TRUE(RawCreateKey(HKEY_CURRENT_USER, keys.CuSub()));
    // A real hive is saved first, so that the missing key, and not a missing file, is what makes
    // the restore fail.
    ASSERT_TRUE(reg.SaveKey(keys.Cu(), file));
    // Whether the restore itself took effect only Windows shows; the key it
    // goes over must exist.
    EXPECT_FALSE(reg.RestoreKey(keys.CuSub() + "\\Missing", file, HKEY_CURRENT_USER));
}

}  // namespace
