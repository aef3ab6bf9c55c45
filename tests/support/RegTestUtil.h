// Helpers for registry tests: throwaway keys of one test, raw registry access
// that checks what the class stored (independent of the class), and a
// recorder that answers the class's message boxes.
#pragma once

#include <windows.h>

#include "forms/Dialogs.h"

#include <optional>
#include <string>
#include <vector>

namespace regtest {

// View flags for the raw helpers.
constexpr REGSAM kDefaultView = 0;
constexpr REGSAM kView32 = KEY_WOW64_32KEY;
constexpr REGSAM kView64 = KEY_WOW64_64KEY;

// The keys of one test: Software\PntTest\<unique> below HKEY_CURRENT_USER and
// HKEY_LOCAL_MACHINE. All of them (both views) are deleted on destruction.
class TestKeys {
public:
    explicit TestKeys(const std::string& tag);
    ~TestKeys();
    TestKeys(const TestKeys&) = delete;
    TestKeys& operator=(const TestKeys&) = delete;

    // Sub-key paths without the root name.
    std::string CuSub() const { return "Software\\PntTest\\" + unique_; }
    std::string LmSub() const { return "SOFTWARE\\PntTest\\" + unique_; }
    // Whole key paths as the class takes them.
    std::string Cu() const { return "HKEY_CURRENT_USER\\" + CuSub(); }
    std::string Lm() const { return "HKEY_LOCAL_MACHINE\\" + LmSub(); }

private:
    std::string unique_;
};

struct RawValue {
    DWORD type = REG_NONE;
    std::string bytes;
};

bool RawCreateKey(HKEY root, const std::string& sub, REGSAM view = kDefaultView);
bool RawKeyExists(HKEY root, const std::string& sub, REGSAM view = kDefaultView);
bool RawWrite(HKEY root, const std::string& sub, const std::string& name, DWORD type, const std::string& bytes,
              REGSAM view = kDefaultView);
std::optional<RawValue> RawRead(HKEY root, const std::string& sub, const std::string& name,
                                REGSAM view = kDefaultView);
// Deletes the key and its subtree in one view; true when it is gone.
bool RawDeleteTree(HKEY root, const std::string& sub, REGSAM view);
bool RawDeleteTreeW(HKEY root, const std::wstring& sub, REGSAM view);
// True unless the key is not found (a key that refuses every right is there).
bool RawKeyExistsW(HKEY root, const std::wstring& sub, REGSAM view = kDefaultView);
// Replaces the key's DACL with the one of an SDDL text ("D:P(A;;KR;;;WD)").
bool RawSetKeyDacl(HKEY root, const std::string& sub, const std::string& sddl, REGSAM view = kDefaultView);
std::string RawKeyClass(HKEY root, const std::string& sub, REGSAM view = kDefaultView);

// Catches the class's message boxes while it lives.
class BoxRecorder {
public:
    BoxRecorder();
    ~BoxRecorder();
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    const std::vector<std::string>& Texts() const;
    void Clear();

private:
    forms::MessageBoxHook previous_;
};

}  // namespace regtest
