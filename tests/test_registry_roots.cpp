// The one table of registry roots and the one whole-key-path test, and the
// one text for a system error.
#include <gtest/gtest.h>

#include <windows.h>

#include "services/RegistryRoots.h"
#include "services/SystemError.h"

namespace {

TEST(RegistryRoots, FullNamesOnlyWithCaseAsAsked)
{
    struct Case {
        const char* name;
        bool ignoreCase;
        HKEY key;
    } cases[] = {
        {"HKEY_CLASSES_ROOT", false, HKEY_CLASSES_ROOT},
        {"HKEY_CURRENT_USER", false, HKEY_CURRENT_USER},
        {"HKEY_LOCAL_MACHINE", false, HKEY_LOCAL_MACHINE},
        {"HKEY_USERS", false, HKEY_USERS},
        {"HKEY_PERFORMANCE_DATA", false, HKEY_PERFORMANCE_DATA},
        {"HKEY_CURRENT_CONFIG", false, HKEY_CURRENT_CONFIG},
        {"HKEY_DYN_DATA", false, HKEY_DYN_DATA},
        {"hkey_current_user", false, nullptr},  // key paths name roots exactly
        {"hkey_current_user", true, HKEY_CURRENT_USER},  // registry files in any case
        {"Hkey_Local_Machine", true, HKEY_LOCAL_MACHINE},
        {"HKCU", false, nullptr},  // no short forms
        {"HKCU", true, nullptr},
        {"HKEY_CURRENT_USER ", false, nullptr},
        {"HKEY_CURRENT_USER\\Software", false, nullptr},  // a name, not a path
        {"", false, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pnt::RegistryRootByName(c.name, c.ignoreCase), c.key) << c.name << " " << c.ignoreCase;
}

TEST(RegistryRoots, WholeKeyPaths)
{
    struct Case {
        const char* path;
        bool whole;
    } cases[] = {
        {"HKEY_CURRENT_USER\\Software\\Game", true},
        {"HKEY_USERS\\.DEFAULT", true},
        {"HKEY_CLASSES_ROOT\\.cfg", true},
        {"HKEY_CURRENT_USER", false},               // a bare root
        {"HKEY_CURRENT_USER\\", false},
        {"HKEY_CURRENT_USER\\\\", false},
        {"HKEY_CURRENT_USER\\\\Software", false},   // empty segment at the start
        {"HKEY_CURRENT_USER\\Software\\\\Game", false},
        {"HKEY_CURRENT_USER\\Software\\", false},   // and at the end
        {"HKEY_CURRENT_USERX\\Software", false},    // a root name must end at the "\"
        {"HKCU\\Software", false},
        {"hkey_current_user\\Software", false},
        {"\\HKEY_CURRENT_USER\\Software", false},
        {"Software\\Game", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(pnt::IsWholeKeyPath(c.path), c.whole) << c.path;
}

TEST(SystemErrorText, NamesTheCodeOnOneLine)
{
    for (DWORD code : {DWORD(ERROR_ACCESS_DENIED), DWORD(ERROR_FILE_NOT_FOUND), DWORD(ERROR_SHARING_VIOLATION)}) {
        const std::string text = pnt::SystemErrorText(code);
        const std::string lead = "system error " + std::to_string(code);
        EXPECT_EQ(text.compare(0, lead.size(), lead), 0) << text;
        // Either the bare number or the number and the system's description.
        if (text.size() > lead.size()) {
            EXPECT_EQ(text.compare(lead.size(), 2, ": "), 0) << text;
        }
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
        EXPECT_NE(text.back(), '.') << text;
        EXPECT_NE(text.back(), ' ') << text;
    }
}

TEST(SystemErrorText, ACodeWithoutDescriptionIsTheNumberAlone)
{
    // The customer bit: no system message has such a code.
    const DWORD code = 0x2000FFFFu;
    EXPECT_EQ(pnt::SystemErrorText(code), "system error " + std::to_string(code));
}

}  // namespace
