// Runs after every test program: removes the parent keys under which the
// tests make their own keys. The tests themselves never remove a shared
// parent, because the system creates a key path one key at a time and a
// parent removed by one test program between two of those steps makes
// another program's key creation fail. Anything still below a parent here
// was left behind by a test and is named on the output.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

void ListLeftovers(HKEY root, const char* rootName, const char* parent, REGSAM view, int& leftovers)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, parent, 0, KEY_READ | view, &key) != ERROR_SUCCESS) return;
    char name[256];
    for (DWORD i = 0;; ++i) {
        DWORD len = sizeof name;
        if (RegEnumKeyExA(key, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        std::printf("left behind by a test: %s\\%s\\%s (%s view)\n", rootName, parent, name,
                    view == KEY_WOW64_32KEY ? "32-bit" : "64-bit");
        ++leftovers;
    }
    RegCloseKey(key);
}

void RemoveTree(HKEY root, const char* parent, REGSAM view)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, parent, 0, KEY_ALL_ACCESS | view, &key) != ERROR_SUCCESS) return;
    RegDeleteTreeA(key, nullptr);
    RegCloseKey(key);
    RegDeleteKeyExA(root, parent, view, 0);
}

}  // namespace

int main()
{
    struct Parent {
        HKEY root;
        const char* rootName;
        const char* path;
    } parents[] = {
        {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", "Software\\PntTest"},
        {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", "SOFTWARE\\PntTest"},
        {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", "SOFTWARE\\Microsoft\\PntTest"},
    };
    int leftovers = 0;
    for (const Parent& p : parents) {
        for (REGSAM view : {static_cast<REGSAM>(KEY_WOW64_32KEY), static_cast<REGSAM>(KEY_WOW64_64KEY)}) {
            ListLeftovers(p.root, p.rootName, p.path, view, leftovers);
            RemoveTree(p.root, p.path, view);
        }
    }
    std::printf("test key parents removed; %d key(s) were left behind by tests\n", leftovers);
    return 0;
}
