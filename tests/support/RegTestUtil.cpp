/*
 * Reads, writes and deletes registry keys directly through the Windows API, so tests can prepare
 * and check keys without the program's own registry code. TestKeys gives each test key names of
 * its own and deletes both trees when it goes. The Raw functions take the registry view as an
 * extra access flag and report failure in their result instead of throwing. BoxRecorder puts a
 * hook in place of the message boxes and collects their texts in one list shared by the whole
 * file.
 */
#include "support/RegTestUtil.h"

#include "forms/Dialogs.h"
#include "services/Handles.h"
#include "services/Program.h"
#include "services/Text.h"

#include <sddl.h>

#include <atomic>

namespace regtest {

namespace {

// Lives outside BoxRecorder because RecordBox is a plain function and has no object to write to.
std::vector<std::string> g_boxes;

int RecordBox(const forms::MessageBoxRequest& box)
{
    // Every box of the registry class is a plain OK box with the program's title.
    const bool plain = box.Title == pnt::kProgramTitle && box.Style == forms::vbOKOnly;
    // A box of another form is marked, so a test comparing the texts fails on a wrong title or
    // style too.
    g_boxes.push_back(plain ? box.Text : "<unexpected box form> " + box.Text);
    return forms::vbOK;
}

}  // namespace

TestKeys::TestKeys(const std::string& tag)
{
    // Two objects made within the same clock tick get the same tick count; the counter still tells
    // them apart, as in "Tag_812_5000_0" and "Tag_812_5000_1".
    static std::atomic<unsigned> counter{0};
    unique_ = tag + "_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(GetTickCount()) + "_" +
              std::to_string(counter++);
}

TestKeys::~TestKeys()
{
    for (REGSAM view : {kView32, kView64}) {
        RawDeleteTree(HKEY_CURRENT_USER, CuSub(), view);
        RawDeleteTree(HKEY_LOCAL_MACHINE, LmSub(), view);
        // The shared parents stay: the system creates a key path one key
        // at a time, so removing a parent here could make another test
        // program's key creation fail in between. They go after the run.
    }
}

// Missing parent keys are created too, and a key that exists already is opened, which also counts
// as success.
bool RawCreateKey(HKEY root, const std::string& sub, REGSAM view)
{
    pnt::UniqueHKey key;
    return RegCreateKeyExA(root, sub.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, key.put(),
                           nullptr) == ERROR_SUCCESS;
}

bool RawKeyExists(HKEY root, const std::string& sub, REGSAM view)
{
    pnt::UniqueHKey key;
    return RegOpenKeyExA(root, sub.c_str(), 0, KEY_READ | view, key.put()) == ERROR_SUCCESS;
}

bool RawWrite(HKEY root, const std::string& sub, const std::string& name, DWORD type, const std::string& bytes,
              REGSAM view)
{
    pnt::UniqueHKey key;
    if (RegCreateKeyExA(root, sub.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, key.put(), nullptr) !=
        ERROR_SUCCESS)
        return false;
    const BYTE none = 0;
    // Empty data still gets a valid pointer, with a size of 0.
    const BYTE* data = bytes.empty() ? &none : reinterpret_cast<const BYTE*>(bytes.data());
    return RegSetValueExA(key.get(), name.c_str(), 0, type, data, static_cast<DWORD>(bytes.size())) ==
           ERROR_SUCCESS;
}

// Asks for the size first, then reads the bytes. An empty optional means that the key or value
// could not be read; a value without data comes back with empty bytes.
std::optional<RawValue> RawRead(HKEY root, const std::string& sub, const std::string& name, REGSAM view)
{
    pnt::UniqueHKey key;
    if (RegOpenKeyExA(root, sub.c_str(), 0, KEY_READ | view, key.put()) != ERROR_SUCCESS) return std::nullopt;
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    RawValue v;
    v.type = type;
    v.bytes.assign(size, '\0');
    BYTE none = 0;
    if (RegQueryValueExA(key.get(), name.c_str(), nullptr, &type,
                         size ? reinterpret_cast<BYTE*>(&v.bytes[0]) : &none, &size) != ERROR_SUCCESS)
        return std::nullopt;
    // The second call reports the size it really wrote, which can be smaller than the one asked
    // for.
    v.bytes.resize(size);
    return v;
}

bool RawDeleteTree(HKEY root, const std::string& sub, REGSAM view)
{
    return RawDeleteTreeW(root, pnt::Widen(sub), view);
}

// Wide names, so keys whose names the code page cannot carry go too.
bool RawDeleteTreeW(HKEY root, const std::wstring& sub, REGSAM view)
{
    {
        // The inner block closes this handle before the key itself is deleted below.
        pnt::UniqueHKey key;
        if (RegOpenKeyExW(root, sub.c_str(), 0, KEY_ALL_ACCESS | view, key.put()) != ERROR_SUCCESS)
            return !RawKeyExistsW(root, sub, view);
        // The names are collected before any deletion, since deleting while counting up would
        // shift the indexes and skip keys.
        std::vector<std::wstring> children;
        for (DWORD i = 0;; ++i) {
            // A key name has at most 255 characters, plus the terminator.
            wchar_t name[256];
            DWORD len = 256;
            if (RegEnumKeyExW(key.get(), i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            children.emplace_back(name, len);
        }
        for (const std::wstring& child : children) RawDeleteTreeW(root, sub + L"\\" + child, view);
    }
    // Works only once the subkeys are gone. Its result is not used; the check after it decides
    // what is returned.
    RegDeleteKeyExW(root, sub.c_str(), view, 0);
    return !RawKeyExistsW(root, sub, view);
}

bool RawKeyExistsW(HKEY root, const std::wstring& sub, REGSAM view)
{
    pnt::UniqueHKey key;
    // The least right: a key that refuses reading is there all the same.
    const LONG rc = RegOpenKeyExW(root, sub.c_str(), 0, KEY_QUERY_VALUE | view, key.put());
    // Any other error, such as denied access, counts as an existing key.
    return rc != ERROR_FILE_NOT_FOUND;
}

bool RawSetKeyDacl(HKEY root, const std::string& sub, const std::string& sddl, REGSAM view)
{
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl.c_str(), SDDL_REVISION_1, &sd, nullptr))
        return false;
    pnt::UniqueHKey key;
    // Asks for WRITE_DAC alone, which a key's owner keeps even if the present DACL grants nothing,
    // so a locked key can be opened up again.
    bool ok = RegOpenKeyExA(root, sub.c_str(), 0, WRITE_DAC | view, key.put()) == ERROR_SUCCESS &&
              RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, sd) == ERROR_SUCCESS;
    // The conversion allocated the descriptor, so it is freed whether or not the key was changed.
    LocalFree(sd);
    return ok;
}

std::string RawKeyClass(HKEY root, const std::string& sub, REGSAM view)
{
    pnt::UniqueHKey key;
    // The texts in angle brackets keep a failure apart from a key whose class is empty.
    if (RegOpenKeyExA(root, sub.c_str(), 0, KEY_READ | view, key.put()) != ERROR_SUCCESS) return "<no key>";
    char cls[256] = {};
    DWORD len = sizeof cls;
    if (RegQueryInfoKeyA(key.get(), cls, &len, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS)
        return "<no info>";
    return std::string(cls, len);
}

BoxRecorder::BoxRecorder()
{
    // Starts from an empty list, so a recorder made inside another one also wipes what the outer
    // one had collected.
    g_boxes.clear();
    previous_ = forms::SetMessageBoxHook(&RecordBox);
}

BoxRecorder::~BoxRecorder()
{
    forms::SetMessageBoxHook(std::move(previous_));
    // Texts() refers to this same list, so a test that needs the texts later must copy them before
    // the recorder goes.
    g_boxes.clear();
}

const std::vector<std::string>& BoxRecorder::Texts() const
{
    return g_boxes;
}

void BoxRecorder::Clear()
{
    g_boxes.clear();
}

}  // namespace regtest
