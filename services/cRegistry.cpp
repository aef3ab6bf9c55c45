/*
 * Reads, writes, lists, deletes, saves and restores Windows registry keys and values, and converts
 * between raw bytes and hex text. Operations that take a full path send it through ParseKeyPath,
 * which splits it into a root handle and a sub-key; OpenKey adds the opening, and UniqueHKey owns
 * the handle. State lives on between calls: currentRoot_ keeps the root of the last full path as
 * the base for relative ones, lastResult_ keeps the latest stored system code, which ErrorBox
 * turns into text, and is64Bit_ decides whether Mask may ask for the 64-bit view. A relative path
 * works only while currentRoot_ is set.
 */
#include "services/cRegistry.h"

#include "services/FileSystem.h"
#include "services/Handles.h"
#include "services/Notify.h"
#include "services/RegistryRoots.h"
#include "services/Text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The access masks of the three kinds of use. KEY_WOW64_64KEY is added for
// the 64-bit view.
constexpr REGSAM kCreateDeleteMask = KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY |
                                     KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY | KEY_CREATE_LINK;  // 0x3F
constexpr REGSAM kReadMask = KEY_READ;                                                          // 0x20019
constexpr REGSAM kWriteMask = KEY_WRITE;                                                        // 0x20006

// Key names are at most 255 characters; one more for the NUL.
constexpr DWORD kNameBuffer = 256;
// The upper limit for GetStringValue in bytes; a longer value makes the query fail there instead
// of being cut short.
constexpr DWORD kStringBuffer = 65535;

// The class's boxes: OK button and the program's title.
void ShowBox(const std::string& text)
{
    pnt::ShowServiceMessage(text);
}

using pnt::LowerAscii;
using pnt::Split;
using pnt::TrimBlanks;

// Split at every occurrence of the delimiter, empty parts kept; an empty
// delimiter leaves the text whole.
// The cleaning of a string read: blanks off both ends, cut at the first NUL,
// then cut before the first control character below 10 (the tab included).
std::string CleanReadText(const std::string& raw)
{
    // Blanks go first, so blanks in front of a terminating NUL are not at the end yet and stay: "
    // abc \0" becomes "abc ".
    std::string s = TrimBlanks(raw);
    const size_t nul = s.find('\0');
    if (nul != std::string::npos) s.resize(nul);
    for (size_t i = 0; i < s.size(); ++i) {
        // The cast matters: where char is signed, bytes from 0x80 up would be negative, count as
        // below 10 and cut accented text. CR and LF (13 and 10) pass, while "a\tb" ends as "a".
        if (static_cast<unsigned char>(s[i]) < 10) {
            s.resize(i);
            break;
        }
    }
    return s;
}

// Takes an unsigned char so that 0xFF prints as "FF" and not as a sign-extended longer number; the
// three bytes of buf hold exactly two digits and the NUL. 5 gives "05".
std::string TwoHexDigits(unsigned char c)
{
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02X", c);
    return buf;
}

}  // namespace

// RestoreKey builds its mask without parsing a path, so the flag needs a value before the first
// ParseKeyPath call.
cRegistry::cRegistry() : is64Bit_(Is64Bit()) {}

// Governs ErrorBox only. The format box that ParseKeyPath shows for a relative path without a root
// appears whatever this is set to.
void cRegistry::SetDisplayErrorMsg(bool vNewValue)
{
    displayErrorMsg_ = vNewValue;
}

// True only for a 32-bit process on 64-bit Windows, the case in which the registry has a second
// view to ask for. A native 64-bit process answers false, and so does any failure to find or call
// the function.
bool cRegistry::Is64Bit()
{
    using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);
    // Looked up at run time: old Windows has no such function.
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    if (!kernel) return false;
    auto fn = reinterpret_cast<IsWow64ProcessFn>(GetProcAddress(kernel, "IsWow64Process"));
    if (!fn) return false;
    BOOL wow64 = FALSE;
    if (!fn(GetCurrentProcess(), &wow64)) return false;
    return wow64 != FALSE;
}

HKEY cRegistry::GetRootKeyHandle(const std::string& name)
{
    return pnt::RegistryRootByName(name);
}

bool cRegistry::IsFullKeyPath(const std::string& path)
{
    // The prefix test comes first and fails for an empty path, so back() is never called on an
    // empty string. A trailing backslash makes even a path that begins with "HKEY_" count as
    // relative.
    return path.compare(0, 5, "HKEY_") == 0 && path.back() != '\\';
}

// Changes the object as well as answering: a full path replaces currentRoot_, and later relative
// paths resolve below that root. "HKEY_CURRENT_USER\Software\X" gives the root of that name and
// the sub-key "Software\X"; a root name alone gives an empty sub-key. Callers must test root for
// null before using the result.
cRegistry::KeyPath cRegistry::ParseKeyPath(const std::string& path)
{
    is64Bit_ = Is64Bit();
    KeyPath kp;
    if (!IsFullKeyPath(path)) {
        // A relative path: below the current root, if there is one.
        if (!currentRoot_) ShowBox("Incorrect Format:\n\n" + path);
        // May still be null after the box; the callers take that as the case without a root and
        // make no registry call.
        kp.root = currentRoot_;
        kp.subKey = path;
        return kp;
    }
    const size_t bs = path.find('\\');
    if (bs == std::string::npos) {
        currentRoot_ = GetRootKeyHandle(path);
    } else {
        currentRoot_ = GetRootKeyHandle(path.substr(0, bs));
        kp.subKey = path.substr(bs + 1);
    }
    kp.root = currentRoot_;
    return kp;
}

// Maps the codes by number, with one text for several codes in places (2 and 1010, 4 and 1012). An
// unlisted code keeps its number: 6 gives "Undefined Error Code:   6", with three blanks before
// the digit.
std::string cRegistry::GetErrorText(long code)
{
    switch (code) {
    case 2: return "Bad Key Name";
    case 4: return "Can't Read Key";
    case 5: return "Access to this key is denied";
    case 8:
    case 14: return "Out of memory";
    case 87: return "Invalid Parameter";
    case 234: return "There is more data than the buffer has been allocated to hold.";
    case 1009:
    case 1015: return "The Registry Database is corrupt!";
    case 1010: return "Bad Key Name";
    case 1011: return "Can't Open Key";
    case 1012: return "Can't Read Key";
    case 1013: return "Can't Write Key";
    default:
        // A number that is not negative is written with a leading blank.
        return std::string("Undefined Error Code:  ") + (code >= 0 ? " " : "") + std::to_string(code);
    }
}

// The view bit is added only when the caller asks for it and the process runs under WOW64;
// otherwise the process's default view applies.
REGSAM cRegistry::Mask(REGSAM plain, int32_t Use64BitRegCall) const
{
    if (is64Bit_ && Use64BitRegCall != 0) return plain | KEY_WOW64_64KEY;
    return plain;
}

// Reads lastResult_, so it has to run before another registry call overwrites the code it should
// report.
void cRegistry::ErrorBox() const
{
    if (displayErrorMsg_) ShowBox(GetErrorText(lastResult_));
}

// Separates a path without a root from an open that failed: with NoRoot no system call was made
// and lastResult_ still holds an older code, so it must not be reported. On success the caller's
// key owns the handle.
cRegistry::OpenOutcome cRegistry::OpenKey(const std::string& path, REGSAM plain, int32_t Use64BitRegCall,
                                          pnt::UniqueHKey& key)
{
    const KeyPath kp = ParseKeyPath(path);
    if (!kp.root) return OpenOutcome::NoRoot;
    lastResult_ = RegOpenKeyExA(kp.root, kp.subKey.c_str(), 0, Mask(plain, Use64BitRegCall), key.put());
    return lastResult_ == ERROR_SUCCESS ? OpenOutcome::Opened : OpenOutcome::Failed;
}

// Lists direct children only. The loop stops at the first code that is not success, so after a
// complete listing lastResult_ holds the end-of-list code and does not mean a failure.
std::vector<std::string> cRegistry::SubkeyNames(HKEY key)
{
    std::vector<std::string> names;
    for (DWORD index = 0;; ++index) {
        char name[kNameBuffer];
        // Set again on each pass because the call overwrites it: it goes in as the buffer size
        // with the NUL and comes back as the name's length without it.
        DWORD len = kNameBuffer;
        lastResult_ = RegEnumKeyExA(key, index, name, &len, nullptr, nullptr, nullptr, nullptr);
        if (lastResult_ != ERROR_SUCCESS) break;
        names.emplace_back(name, len);
    }
    return names;
}

// --- Keys ---------------------------------------------------------------------

RegFlag cRegistry::KeyExist(const std::string& sKey, const int32_t& Use64BitRegCall)
{
    pnt::UniqueHKey key;
    const OpenOutcome opened = OpenKey(sKey, kReadMask, Use64BitRegCall, key);
    if (opened == OpenOutcome::NoRoot) return RegFlag::Nothing();
    return RegFlag::Of(opened == OpenOutcome::Opened);
}

// Passes no data buffer, so only the value's presence is tested, not its content. If the key
// cannot be opened the answer is Nothing, not false.
RegFlag cRegistry::KeyValueExist(const std::string& sKey, const std::string& sKeyName,
                                 const int32_t& Use64BitRegCall)
{
    pnt::UniqueHKey key;
    if (OpenKey(sKey, kReadMask, Use64BitRegCall, key) != OpenOutcome::Opened) return RegFlag::Nothing();
    DWORD size = 0;
    lastResult_ = RegQueryValueExA(key.get(), sKeyName.c_str(), nullptr, nullptr, nullptr, &size);
    return RegFlag::Of(lastResult_ == ERROR_SUCCESS);
}

// Returns the full path of the first match, or an empty string when there is none or sMainKey
// cannot be opened. A direct child wins over a deeper one: when looking for X below A, A\X is
// found before A\B\X, but A\B\C\X comes before A\D\X. Names are compared with their letter case.
std::string cRegistry::KeyExistRecursive(const std::string& sMainKey, const std::string& szSubKey,
                                         const int32_t& Use64BitRegCall)
{
    std::vector<std::string> names;
    {
        // The block closes the handle before the recursion starts, so a deep tree does not keep
        // one open key per level.
        pnt::UniqueHKey key;
        if (OpenKey(sMainKey, kReadMask, Use64BitRegCall, key) != OpenOutcome::Opened) return std::string();
        names = SubkeyNames(key.get());
    }
    // All children first, then the search descends into each in order.
    for (const std::string& name : names)
        if (name == szSubKey) return sMainKey + "\\" + name;
    for (const std::string& name : names) {
        // A child that cannot be opened also gives an empty string, so the search simply moves on
        // to the next sibling.
        std::string found = KeyExistRecursive(sMainKey + "\\" + name, szSubKey, Use64BitRegCall);
        if (!found.empty()) return found;
    }
    return std::string();
}

// An existing key counts as success too; disposition_ tells whether it was created or just opened.
// Missing keys along the path are created with it.
bool cRegistry::CreateKey(const std::string& sKey, const int32_t& Use64BitRegCall)
{
    const KeyPath kp = ParseKeyPath(sKey);
    if (!kp.root) return false;
    // This is the key's class name, a free text stored with the key; it does not set the type of
    // any value.
    char keyClass[] = "REG_SZ";
    pnt::UniqueHKey key;
    lastResult_ = RegCreateKeyExA(kp.root, kp.subKey.c_str(), 0, keyClass, REG_OPTION_NON_VOLATILE,
                                  Mask(kCreateDeleteMask, Use64BitRegCall), nullptr, key.put(), &disposition_);
    return lastResult_ == ERROR_SUCCESS;
}

// Deletes one key that has no sub-keys; the system refuses a key that still has some. The root
// must not be null, and a failure is stored in lastResult_ before ErrorBox reads it.
bool cRegistry::DeleteKeyBelow(HKEY root, const std::string& subKey, REGSAM mask)
{
    if (subKey.empty()) {
        // A root key itself is never deleted.
        lastResult_ = ERROR_ACCESS_DENIED;
    } else if (is64Bit_) {
        // This call can name the registry view to delete from; RegDeleteKeyA in the other branch
        // has no parameter for it.
        lastResult_ = RegDeleteKeyExA(root, subKey.c_str(), mask, 0);
    } else {
        lastResult_ = RegDeleteKeyA(root, subKey.c_str());
    }
    if (lastResult_ == ERROR_SUCCESS) return true;
    ErrorBox();
    return false;
}

bool cRegistry::DeleteKey(const std::string& Keyname, const int32_t& Use64BitRegCall)
{
    const KeyPath kp = ParseKeyPath(Keyname);
    if (!kp.root) return false;
    return DeleteKeyBelow(kp.root, kp.subKey, Mask(kCreateDeleteMask, Use64BitRegCall));
}

// Works depth first, since a key can be deleted only once its sub-keys are gone. The same mask
// goes down every level, so the whole tree is handled in one registry view.
void cRegistry::DeleteTree(HKEY root, const std::string& subKey, REGSAM mask)
{
    {
        // The surrounding block closes this handle before the key itself is deleted below.
        pnt::UniqueHKey key;
        lastResult_ = RegOpenKeyExA(root, subKey.c_str(), 0, mask, key.put());
        if (lastResult_ == ERROR_SUCCESS) {
            // Each pass empties and deletes the first sub-key, so index 0 finds
            // the next one; a sub-key that stays ends the loop.
            const REGSAM view = mask & (KEY_WOW64_32KEY | KEY_WOW64_64KEY);
            std::string previous;
            for (;;) {
                char name[kNameBuffer];
                DWORD len = kNameBuffer;
                if (RegEnumKeyExA(key.get(), 0, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                    break;
                const std::string child(name, len);
                // The same first sub-key again was not deleted, whatever an open
                // by its name says (a name the code page cannot carry comes back
                // with substitutes and opens nothing).
                if (!previous.empty() && child == previous) break;
                previous = child;
                DeleteTree(root, subKey + "\\" + child, mask);
                // Asked with the least right: a sub-key this caller may not touch
                // is still there too, and only "not found" means it is gone.
                pnt::UniqueHKey still;
                if (RegOpenKeyExA(key.get(), child.c_str(), 0, KEY_QUERY_VALUE | view, still.put()) !=
                    ERROR_FILE_NOT_FOUND)
                    break;
            }
        }
    }
    // Runs even when the open failed or the loop stopped early. If sub-keys are left, this
    // deletion fails as well and leaves its code in lastResult_, so the final code speaks for the
    // top key.
    DeleteKeyBelow(root, subKey, mask);
}

void cRegistry::DeleteAll_KeyAndSubKeyItems(const std::string& Keyname, HKEY lMainKeyHandle,
                                            const int32_t& Use64BitRegCall)
{
    KeyPath kp;
    if (!lMainKeyHandle) {
        kp = ParseKeyPath(Keyname);
    } else {
        kp.root = currentRoot_;
        kp.subKey = Keyname;
    }
    if (!kp.root) return;
    // Emptying a whole root key is never what a caller means.
    if (kp.subKey.empty()) return;
    // Gives no answer to the caller; the outcome is in lastResult_ and, if boxes are switched on,
    // in a box for each key that could not be deleted.
    DeleteTree(kp.root, kp.subKey, Mask(kCreateDeleteMask, Use64BitRegCall));
}

bool cRegistry::DeleteAllKeySubItems()
{
    return false;
}

bool cRegistry::DeleteKeyValue(const std::string& sKeyName, const std::string& sValueName,
                               const int32_t& Use64BitRegCall)
{
    pnt::UniqueHKey key;
    // The create-and-delete mask contains KEY_SET_VALUE, the right that deleting a value needs. A
    // failed open returns without a box; only a failed deletion shows one.
    if (OpenKey(sKeyName, kCreateDeleteMask, Use64BitRegCall, key) != OpenOutcome::Opened) return false;
    lastResult_ = RegDeleteValueA(key.get(), sValueName.c_str());
    if (lastResult_ == ERROR_SUCCESS) return true;
    ErrorBox();
    return false;
}

// --- Value reads --------------------------------------------------------------

RegText cRegistry::GetStringValue(const std::string& sKey, const std::string& sKeyName,
                                  const int32_t& Use64BitRegCall)
{
    pnt::UniqueHKey key;
    const OpenOutcome opened = OpenKey(sKey, kReadMask, Use64BitRegCall, key);
    if (opened != OpenOutcome::Opened) return FailedOpen<std::string>(opened);
    std::string buffer(kStringBuffer, ' ');
    DWORD len = kStringBuffer;
    DWORD type = REG_SZ;
    lastResult_ = RegQueryValueExA(key.get(), sKeyName.c_str(), nullptr, &type,
                                   reinterpret_cast<BYTE*>(&buffer[0]), &len);
    if (lastResult_ != ERROR_SUCCESS) {
        ErrorBox();
        return RegText::Error();
    }
    // Only the bytes the value filled count: the system may use the rest of
    // the buffer as scratch space, and blanks there would be trimmed anyway.
    buffer.resize(std::min(len, kStringBuffer));
    return RegText::Of(CleanReadText(buffer));
}

RegNumber cRegistry::GetDWordValue(const std::string& sKey, const std::string& sKeyName,
                                   const int32_t& Use64BitRegCall)
{
    pnt::UniqueHKey key;
    const OpenOutcome opened = OpenKey(sKey, kReadMask, Use64BitRegCall, key);
    if (opened != OpenOutcome::Opened) return FailedOpen<int32_t>(opened);
    DWORD value = 0;  // a shorter value leaves the high bytes 0
    DWORD len = sizeof value;
    DWORD type = REG_DWORD;
    // The buffer is four bytes, so a longer value fails with "more data" and answers Error. Values
    // above 0x7FFFFFFF come out negative: 0xFFFFFFFF reads as -1.
    lastResult_ =
        RegQueryValueExA(key.get(), sKeyName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &len);
    if (lastResult_ != ERROR_SUCCESS) {
        ErrorBox();
        return RegNumber::Error();
    }
    return RegNumber::Of(static_cast<int32_t>(value));
}

// Returns the bytes untouched, NULs and control bytes included, whatever the value's type.
RegText cRegistry::GetBinaryValue(const std::string& sKey, const std::string& sKeyName,
                                  const int32_t& Use64BitRegCall)
{
    pnt::UniqueHKey key;
    const OpenOutcome opened = OpenKey(sKey, kReadMask, Use64BitRegCall, key);
    if (opened != OpenOutcome::Opened) return FailedOpen<std::string>(opened);
    // Learn the size first; a failure here shows in the read that follows.
    DWORD size = 0;
    RegQueryValueExA(key.get(), sKeyName.c_str(), nullptr, nullptr, nullptr, &size);
    std::string buffer(size, ' ');
    BYTE none = 0;
    // A null data pointer would turn the second call into another size query, so an empty value
    // gets a one-byte dummy. If the value grows between the two calls, the second one fails and
    // Error is returned.
    BYTE* data = size ? reinterpret_cast<BYTE*>(&buffer[0]) : &none;
    DWORD len = size;
    lastResult_ = RegQueryValueExA(key.get(), sKeyName.c_str(), nullptr, nullptr, data, &len);
    if (lastResult_ != ERROR_SUCCESS) {
        ErrorBox();
        return RegText::Error();
    }
    buffer.resize(std::min(len, size));
    return RegText::Of(buffer);
}

// --- Value writes -------------------------------------------------------------

bool cRegistry::WriteValue(const std::string& sKey, const std::string& name, DWORD type, const BYTE* data,
                           DWORD size, int32_t Use64BitRegCall)
{
    pnt::UniqueHKey key;
    switch (OpenKey(sKey, kWriteMask, Use64BitRegCall, key)) {
    // No ErrorBox here, because lastResult_ was not set by this call.
    case OpenOutcome::NoRoot: return false;
    case OpenOutcome::Failed: ErrorBox(); return false;
    case OpenOutcome::Opened: break;
    }
    static const BYTE none = 0;
    lastResult_ = RegSetValueExA(key.get(), name.c_str(), 0, type, data ? data : &none, size);
    if (lastResult_ == ERROR_SUCCESS) return true;
    ErrorBox();
    return false;
}

// The size counts the NUL: "abc" is stored as 4 bytes and an empty text as 1.
bool cRegistry::SetStringValue(const std::string& sKey, const std::string& sKeyName, const std::string& KeyValue,
                               const int32_t& Use64BitRegCall)
{
    // With its terminating NUL, as readers of REG_SZ expect.
    return WriteValue(sKey, sKeyName, REG_SZ, reinterpret_cast<const BYTE*>(KeyValue.c_str()),
                      static_cast<DWORD>(KeyValue.size() + 1), Use64BitRegCall);
}

bool cRegistry::SetDWordValue(const std::string& sKey, const std::string& sKeyName, int32_t KeyValue,
                              const int32_t& Use64BitRegCall)
{
    const DWORD value = static_cast<DWORD>(KeyValue);
    // Lowest byte first, the layout of REG_DWORD: 258 (0x102) is stored as 02 01 00 00, and -1 as
    // four FF bytes.
    BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                     static_cast<BYTE>(value >> 24)};
    return WriteValue(sKey, sKeyName, REG_DWORD, bytes, 4, Use64BitRegCall);
}

// Stores exactly the bytes of the string with no NUL added, so GetBinaryValue gives the same
// string back; an empty string makes a value of zero length.
bool cRegistry::SetBinaryValue(const std::string& sKey, const std::string& sKeyName, const std::string& KeyValue,
                               const int32_t& Use64BitRegCall)
{
    return WriteValue(sKey, sKeyName, REG_BINARY, reinterpret_cast<const BYTE*>(KeyValue.data()),
                      static_cast<DWORD>(KeyValue.size()), Use64BitRegCall);
}

// --- Lists --------------------------------------------------------------------

std::vector<std::string> cRegistry::GetSubkeyList(const std::string& Keyname, const int32_t& Use64BitRegCall)
{
    // The list starts with one empty element and is never empty itself. A failed open and a key
    // without sub-keys both answer that single "".
    std::vector<std::string> list(1);
    pnt::UniqueHKey key;
    if (OpenKey(Keyname, kReadMask, Use64BitRegCall, key) != OpenOutcome::Opened) return list;
    for (const std::string& name : SubkeyNames(key.get())) {
        // The first name fills the element already there; each later one gets a new element. "A"
        // and "B" give two elements, not three.
        if (!list.front().empty()) list.emplace_back();
        list.back() = TrimAtNull(name);
    }
    return list;
}

// Writes each value as "name"=data, with the data as hex bytes or quoted text according to its
// type. As in GetSubkeyList, nothing to list gives a single empty element.
std::vector<std::string> cRegistry::GetValueList(const std::string& sKey, const int32_t& Use64BitRegCall)
{
    std::vector<std::string> list(1);
    pnt::UniqueHKey key;
    if (OpenKey(sKey, kReadMask, Use64BitRegCall, key) != OpenOutcome::Opened) return list;

    // Buffers start at 255 characters and grow for a longer name or data, so
    // every value is listed whole.
    DWORD nameCap = 255;
    DWORD dataCap = 255;
    int growths = 0;
    for (DWORD index = 0;;) {
        std::string name(nameCap, ' ');
        std::string data(dataCap, ' ');
        DWORD nameLen = nameCap;
        DWORD dataLen = dataCap;
        DWORD type = REG_NONE;
        lastResult_ = RegEnumValueA(key.get(), index, &name[0], &nameLen, nullptr, &type,
                                    reinterpret_cast<BYTE*>(&data[0]), &dataLen);
        // The same index is tried again with larger buffers. The limit of 16 counts per value and
        // keeps a call that goes on asking for more from looping without end.
        if (lastResult_ == ERROR_MORE_DATA && growths < 16) {
            ++growths;
            // Names double up to 32768, through 255, 510 and so on. Data takes the larger of twice
            // the size and the length reported: with 255 bytes and a value of 1000, the next try
            // has 1000.
            nameCap = std::min<DWORD>(nameCap * 2, 32768);
            dataCap = std::max(dataCap * 2, dataLen);
            continue;
        }
        // Anything but a value ends the listing: the end, or an error that
        // would repeat at every index.
        if (lastResult_ != ERROR_SUCCESS) break;
        // Must come before the skips below, or a value left out would be read again forever. The
        // larger buffers are kept for the values that follow; only the count of tries starts over.
        ++index;
        growths = 0;

        if (dataLen == 0) continue;
        const std::string valueName = TrimBlanks(name.substr(0, std::min(nameLen, nameCap)));
        // A name made only of blanks is empty after the trimming and is left out as well.
        if (valueName.empty()) continue;  // the default value
        const std::string bytes = data.substr(0, std::min(dataLen, dataCap));

        std::string line = "\"" + valueName + "\"=";
        // A REG_DWORD is listed by its stored bytes, not as a number: 258 gives hex:02,01,00,00.
        // Types without a case of their own are written as text up to the first NUL.
        switch (type) {
        case REG_BINARY:
        case REG_DWORD:
            line += "hex:" + GetBinaryDataFromString(bytes);
            break;
        case REG_MULTI_SZ:
            line += "hex(7):" + GetBinaryDataFromString(bytes);
            break;
        default:
            line += "\"" + TrimAtNull(bytes) + "\"";
            break;
        }
        if (!list.front().empty()) list.emplace_back();
        list.back() = line;
    }
    return list;
}

std::string cRegistry::GetRegistryValueType(const std::string& sKey, const int32_t& Use64BitRegCall)
{
    pnt::UniqueHKey key;
    switch (OpenKey(sKey, kReadMask, Use64BitRegCall, key)) {
    case OpenOutcome::NoRoot: return std::string();
    case OpenOutcome::Failed: ErrorBox(); return "Error";
    case OpenOutcome::Opened: break;
    }
    char keyClass[256];
    DWORD classLen = sizeof keyClass;
    DWORD subKeys = 0, maxSubKey = 0, maxClass = 0, values = 0, maxValueName = 0, maxValue = 0, security = 0;
    FILETIME lastWrite{};
    lastResult_ = RegQueryInfoKeyA(key.get(), keyClass, &classLen, nullptr, &subKeys, &maxSubKey, &maxClass,
                                   &values, &maxValueName, &maxValue, &security, &lastWrite);
    return std::string();
}

// --- Hive files and privileges ------------------------------------------------

bool cRegistry::EnablePrivilege(const std::string& seName)
{
    pnt::UniqueToken token;
    // The platform may leave an earlier error in place on success.
    SetLastError(0);
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.put())) return false;
    if (GetLastError() != 0) return false;
    LUID luid{};
    if (!LookupPrivilegeValueA(nullptr, seName.c_str(), &luid)) return false;
    TOKEN_PRIVILEGES wanted{};
    wanted.PrivilegeCount = 1;
    wanted.Privileges[0].Luid = luid;
    wanted.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    TOKEN_PRIVILEGES previous{};
    // Room for one entry is enough for the earlier state, because only one privilege is changed.
    DWORD previousLen = sizeof previous;
    SetLastError(0);
    if (!AdjustTokenPrivileges(token.get(), FALSE, &wanted, sizeof previous, &previous, &previousLen))
        return false;
    // The call succeeds for a token that does not hold the privilege at all;
    // only this error tells that nothing was enabled.
    return GetLastError() != ERROR_NOT_ALL_ASSIGNED;
}

bool cRegistry::SaveKey(const std::string& sKey, const std::string& sFileName, const int32_t& Use64BitRegCall)
{
    if (!EnablePrivilege("SeBackupPrivilege")) return false;
    pnt::UniqueHKey key;
    if (OpenKey(sKey, kReadMask, Use64BitRegCall, key) != OpenOutcome::Opened) return false;

    // The save function does not overwrite, and an existing file must survive
    // a failed save: save beside it under a fresh name, then replace it.
    std::string folder = FileSystem::FolderOf(sFileName);
    if (folder.empty()) folder = ".";
    char temp[MAX_PATH];
    if (!GetTempFileNameA(folder.c_str(), "pnt", 0, temp)) return false;
    // GetTempFileNameA has already created the file to reserve its name, and the save fails if its
    // target exists.
    DeleteFileA(temp);
    lastResult_ = RegSaveKeyA(key.get(), temp, nullptr);
    key.reset();
    if (lastResult_ != ERROR_SUCCESS) {
        DeleteFileA(temp);
        return false;
    }
    // The temporary file is in the target's folder, so this is a rename on one volume and needs no
    // copying. Until it succeeds, the old file is unchanged.
    if (!MoveFileExA(temp, sFileName.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(temp);
        return false;
    }
    return true;
}

bool cRegistry::RestoreKey(const std::string& sKeyName, const std::string& sFileName, HKEY lPredefinedKey,
                           const int32_t& Use64BitRegCall)
{
    // The restore needs this privilege enabled; holding it is up to the token.
    EnablePrivilege("SeRestorePrivilege");
    pnt::UniqueHKey key;
    // Opens below the root handed in, without ParseKeyPath, so currentRoot_ stays as it was and
    // sKeyName must not contain the root's name.
    lastResult_ =
        RegOpenKeyExA(lPredefinedKey, sKeyName.c_str(), 0, Mask(kReadMask, Use64BitRegCall), key.put());
    if (lastResult_ != ERROR_SUCCESS) return false;
    // Replaces the key's content with that of the file; the flag lets the restore go ahead even if
    // keys below it are open elsewhere.
    lastResult_ = RegRestoreKeyA(key.get(), sFileName.c_str(), REG_FORCE_RESTORE);
    return lastResult_ == ERROR_SUCCESS;
}

// --- Hex text -----------------------------------------------------------------

std::string cRegistry::GetBinaryDataFromString(const std::string& szData)
{
    std::string out;
    for (size_t i = 0; i < szData.size(); ++i) {
        if (i) out += ',';
        out += TwoHexDigits(static_cast<unsigned char>(szData[i]));
    }
    return out;
}

// Goes by fixed positions, two digits and one separator, so each byte before a comma needs both
// digits. "41,42" appends 41, drops three characters, then appends the remaining 42 and gives
// "AB". A trailing comma adds nothing.
std::optional<std::string> cRegistry::GetStringFromBinaryData(const std::string& szData)
{
    std::string rest = szData;
    std::string out;
    auto append = [&out](const std::string& digits) {
        const std::optional<int32_t> code = HexToDec(digits);
        // Only the last piece can exceed 255, since the earlier ones are cut to two digits:
        // "41,1FF" makes the whole result nullopt.
        if (!code || *code > 255) return false;
        out += static_cast<char>(*code);
        return true;
    };
    while (rest.find(',') != std::string::npos) {
        if (!append(rest.substr(0, 2))) return std::nullopt;
        rest.erase(0, std::min<size_t>(3, rest.size()));
    }
    if (!rest.empty() && !append(rest)) return std::nullopt;
    return out;
}

// Adds the digits from the right, each shifted by four bits per place: "1F" is 15 + 16 = 31. An
// empty text or a character that is no hex digit gives 0; nullopt is for numbers above INT32_MAX,
// so "7FFFFFFF" passes and "80000000" does not.
std::optional<int32_t> cRegistry::HexToDec(const std::string& szHexVal)
{
    int64_t sum = 0;
    const size_t n = szHexVal.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = szHexVal[n - 1 - i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return 0;
        // Skipped before the length check, so leading zeros do no harm: "0000000041" is still 65.
        if (digit == 0) continue;
        if (i >= 8) return std::nullopt;  // 16^8 alone is beyond the range
        sum += static_cast<int64_t>(digit) << (4 * i);
        if (sum > INT32_MAX) return std::nullopt;
    }
    return static_cast<int32_t>(sum);
}

std::optional<std::string> cRegistry::HexToString(const std::string& szHexVal, const std::string& sDelimiter)
{
    std::string out;
    if (szHexVal.empty()) return out;
    for (const std::string& part : Split(szHexVal, sDelimiter)) {
        const std::optional<int32_t> code = HexToDec(part);
        if (!code || *code > 255) return std::nullopt;
        // A zero byte adds nothing to the text, and neither does an empty or non-hex part, which
        // HexToDec reads as 0: "41 00 42" split at blanks gives "AB".
        out += TrimAtNull(std::string(1, static_cast<char>(*code)));
    }
    return out;
}

std::string cRegistry::RegBinaryToHex(const std::string& sHexVal)
{
    // The word "error" in any letter case is treated like empty input and not turned into digits.
    if (sHexVal.empty() || LowerAscii(sHexVal) == "error") return std::string();
    std::string out;
    for (size_t i = 0; i < sHexVal.size(); ++i) {
        if (i) out += ' ';
        out += TwoHexDigits(static_cast<unsigned char>(sHexVal[i]));
    }
    return out;
}

std::string cRegistry::RegBinaryToStr(const std::string& sHexVal)
{
    if (LowerAscii(sHexVal) == "error") return std::string();
    std::string out;
    // The parts are joined as they stand; hex digits are not decoded into bytes here.
    for (const std::string& part : SplitHexValue(sHexVal)) out += part;
    return out;
}

std::vector<std::string> cRegistry::SplitHexValue(const std::string& text)
{
    // The search runs on a lower-case copy, but the cut is made in the original text. LowerAscii
    // keeps the length, so positions agree: "HEX:0A" is cut at 4 and leaves "0A" in its own case.
    const std::string lower = LowerAscii(text);
    std::string rest = text;
    const size_t p = lower.find("hex");
    if (p != std::string::npos) {
        // "hex:" or "hex" and everything before it are dropped.
        const size_t skip = lower.find("hex:") != std::string::npos ? p + 4 : p + 3;
        rest = skip < text.size() ? text.substr(skip) : std::string();
    }
    // A remainder this short is returned whole, even if empty, which also ensures that rest[1]
    // below exists.
    if (rest.size() < 3) return {rest};
    return Split(rest, std::string(1, rest[1]));
}

std::string cRegistry::TrimAtNull(const std::string& text)
{
    const size_t nul = text.find('\0');
    return nul == std::string::npos ? text : text.substr(0, nul);
}
