// cRegistry: the program's only access to the Windows registry.
//
// Keys are named by one line of text, the key path: a root name
// ("HKEY_CURRENT_USER", matched exactly, no short forms), "\", then the
// sub-key path. A text that does not begin with "HKEY_" or that ends with "\"
// is taken as a sub-key path below the instance's current root, the root of
// the last well-formed path (none before the first one, none after one with an
// unknown root name).
//
// Every keyed operation takes Use64BitRegCall (default 1): in a 32-bit process
// on 64-bit Windows, 0 selects the 32-bit (redirected) view, anything else the
// 64-bit view; on 32-bit Windows it has no effect.
//
// Answers keep the cases a caller must tell apart in their types: a read
// answers a value, "Error" (key or value cannot be read) or nothing (the path
// names no root key); a test answers True, False or nothing, and nothing tests
// as False.
#pragma once

#include <windows.h>

#include "services/Handles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

// The answer of a registry read: a value, "Error" or nothing.
template <typename T>
class RegResult {
public:
    enum class Kind { Nothing, Error, Value };

    RegResult() = default;  // nothing
    static RegResult Nothing() { return RegResult(); }
    static RegResult Error() { return RegResult(Kind::Error, T{}); }
    static RegResult Of(T value) { return RegResult(Kind::Value, std::move(value)); }

    Kind GetKind() const { return kind_; }
    bool IsNothing() const { return kind_ == Kind::Nothing; }
    bool IsError() const { return kind_ == Kind::Error; }
    bool HasValue() const { return kind_ == Kind::Value; }

    // The value read; T{} ("" or 0) for "Error" and nothing.
    const T& Value() const { return value_; }
    T ValueOr(T fallback) const { return HasValue() ? value_ : std::move(fallback); }

    // The answer as the text callers compare: the value ("Error" for an error,
    // the empty text for nothing).
    std::string Text() const {
        if (kind_ == Kind::Error) return "Error";
        if (kind_ == Kind::Nothing) return std::string();
        if constexpr (std::is_same_v<T, std::string>)
            return value_;
        else
            return std::to_string(value_);
    }

    bool operator==(const RegResult& o) const { return kind_ == o.kind_ && value_ == o.value_; }
    bool operator!=(const RegResult& o) const { return !(*this == o); }

private:
    RegResult(Kind kind, T value) : kind_(kind), value_(std::move(value)) {}

    Kind kind_ = Kind::Nothing;
    T value_{};
};

using RegText = RegResult<std::string>;   // GetStringValue, GetBinaryValue
using RegNumber = RegResult<int32_t>;     // GetDWordValue

// True, False or nothing; nothing tests as False.
class RegFlag {
public:
    RegFlag() = default;  // nothing
    static RegFlag Nothing() { return RegFlag(); }
    static RegFlag Of(bool value) { return RegFlag(value ? State::True : State::False); }

    bool IsNothing() const { return state_ == State::Nothing; }
    bool IsTrue() const { return state_ == State::True; }
    bool IsFalse() const { return state_ == State::False; }
    explicit operator bool() const { return IsTrue(); }

    bool operator==(const RegFlag& o) const { return state_ == o.state_; }
    bool operator!=(const RegFlag& o) const { return !(*this == o); }

private:
    enum class State { Nothing, False, True };
    explicit RegFlag(State s) : state_(s) {}
    State state_ = State::Nothing;
};

class cRegistry {
public:
    cRegistry();

    // --- Keys and values ---------------------------------------------------

    // True when the key was created or already existed (False also without a
    // root). Keys created get the class string "REG_SZ".
    bool CreateKey(const std::string& sKey, const int32_t& Use64BitRegCall = 1);

    // Deletes the key with its whole subtree. With lMainKeyHandle missing or
    // null Keyname is parsed (and sets the current root); otherwise Keyname is
    // a sub-key path below the current root. A root key itself is never
    // emptied. Keys that cannot be deleted stay, with their ancestors.
    void DeleteAll_KeyAndSubKeyItems(const std::string& Keyname, HKEY lMainKeyHandle = nullptr,
                                     const int32_t& Use64BitRegCall = 1);

    // Does nothing; answers False.
    bool DeleteAllKeySubItems();

    // True when the key (which must have no sub-keys) was deleted.
    bool DeleteKey(const std::string& Keyname, const int32_t& Use64BitRegCall = 1);

    // True when the value was deleted; sKeyName is the key path.
    bool DeleteKeyValue(const std::string& sKeyName, const std::string& sValueName,
                        const int32_t& Use64BitRegCall = 1);

    // True when the key opens with read access; nothing without a root.
    RegFlag KeyExist(const std::string& sKey, const int32_t& Use64BitRegCall = 1);

    // True when the key opens and has a value sKeyName ("" is the default
    // value), False when it has not, nothing without a root or when the key
    // does not open.
    RegFlag KeyValueExist(const std::string& sKey, const std::string& sKeyName,
                          const int32_t& Use64BitRegCall = 1);

    // The path (sMainKey & "\" & names) of the first key named exactly
    // szSubKey (letter case included) below sMainKey; a key's direct sub-keys
    // are looked at before the search descends. The empty text when none.
    std::string KeyExistRecursive(const std::string& sMainKey, const std::string& szSubKey,
                                  const int32_t& Use64BitRegCall = 1);

    // --- Value reads: the value, "Error" or nothing --------------------------

    // The value's text cleaned: blanks trimmed at both ends, cut at the first
    // NUL, then cut before the first character below code 10. The stored type
    // is not checked.
    RegText GetStringValue(const std::string& sKey, const std::string& sKeyName,
                           const int32_t& Use64BitRegCall = 1);
    // The value's 4 bytes as a signed number (a shorter value fills the low
    // bytes, the rest are 0; a longer one is "Error").
    RegNumber GetDWordValue(const std::string& sKey, const std::string& sKeyName,
                            const int32_t& Use64BitRegCall = 1);
    // The value's bytes, one character per byte.
    RegText GetBinaryValue(const std::string& sKey, const std::string& sKeyName,
                           const int32_t& Use64BitRegCall = 1);

    // --- Value writes: True when written; the key must exist ---------------

    // Stores REG_SZ with its terminating NUL.
    bool SetStringValue(const std::string& sKey, const std::string& sKeyName, const std::string& KeyValue,
                        const int32_t& Use64BitRegCall = 1);
    bool SetDWordValue(const std::string& sKey, const std::string& sKeyName, int32_t KeyValue,
                       const int32_t& Use64BitRegCall = 1);
    // One byte per character of KeyValue (not hex: "AB" stores 0x41 0x42); an
    // empty text stores a zero-length value.
    bool SetBinaryValue(const std::string& sKey, const std::string& sKeyName, const std::string& KeyValue,
                        const int32_t& Use64BitRegCall = 1);

    // --- Lists ----------------------------------------------------------------

    // Names of the direct sub-keys in enumeration order; one empty element
    // when there are none or the key does not open.
    std::vector<std::string> GetSubkeyList(const std::string& Keyname, const int32_t& Use64BitRegCall = 1);

    // One line per named value with data, in the registry editor's form:
    // "name"="text" (REG_SZ, REG_EXPAND_SZ and other types, text up to its
    // first NUL), "name"=hex:41,42 (REG_BINARY, REG_DWORD low byte first),
    // "name"=hex(7):... (REG_MULTI_SZ). One empty element when nothing is
    // listed.
    std::vector<std::string> GetValueList(const std::string& sKey, const int32_t& Use64BitRegCall = 1);

    // The empty text when the key opens (or without a root), "Error" when the
    // key does not open.
    std::string GetRegistryValueType(const std::string& sKey, const int32_t& Use64BitRegCall = 1);

    // --- Hive files and privileges ------------------------------------------

    // True when the key and its subtree were saved to the hive file
    // sFileName. An existing file is replaced only once the new save has
    // succeeded.
    bool SaveKey(const std::string& sKey, const std::string& sFileName, const int32_t& Use64BitRegCall = 1);

    // True when the hive file was restored over sKeyName, a sub-key path below
    // the open key lPredefinedKey (no key-path parsing here).
    bool RestoreKey(const std::string& sKeyName, const std::string& sFileName, HKEY lPredefinedKey,
                    const int32_t& Use64BitRegCall = 1);

    // True when the named privilege was enabled in the process's token.
    bool EnablePrivilege(const std::string& seName);

    // --- Hex text (no registry access) --------------------------------------

    // Each character as two upper-case hex digits, joined by ",": "AB" gives
    // "41,42".
    static std::string GetBinaryDataFromString(const std::string& szData);
    // The inverse for two-digit groups with one separator: "41,42" gives
    // "AB". nullopt when a code is above 255.
    static std::optional<std::string> GetStringFromBinaryData(const std::string& szData);
    // Hex digits read as a number; a text with any other character (or the
    // empty text) gives 0; nullopt when the value does not fit a signed
    // 32-bit number.
    static std::optional<int32_t> HexToDec(const std::string& szHexVal);
    // The characters of the hex parts between the delimiters; a code of 0
    // adds nothing. nullopt when a part is above 255.
    static std::optional<std::string> HexToString(const std::string& szHexVal, const std::string& sDelimiter);
    // Spaced hex: "AB" gives "41 42"; "error" (any case) and "" give "".
    static std::string RegBinaryToHex(const std::string& sHexVal);
    // The parts of a "hex:" text joined: "hex:1,2,3" gives "123"; "error"
    // (any case) gives "".
    static std::string RegBinaryToStr(const std::string& sHexVal);

    // --- Platform and settings ----------------------------------------------

    // True when the process runs under WOW64 (32-bit process on 64-bit Windows).
    static bool Is64Bit();

    // True when the class reads path as a full key path (a text that begins
    // with "HKEY_" and does not end with "\"); anything else is taken below
    // the current root. Whether the root name is known is not tested here.
    static bool IsFullKeyPath(const std::string& path);

    // Turns the error-text box on failures on or off (initially off).
    void SetDisplayErrorMsg(bool vNewValue);

private:
    friend struct cRegistryTestAccess;

    struct KeyPath {
        HKEY root = nullptr;
        std::string subKey;
    };

    KeyPath ParseKeyPath(const std::string& path);
    static HKEY GetRootKeyHandle(const std::string& name);
    static std::string GetErrorText(long code);
    static std::vector<std::string> SplitHexValue(const std::string& text);
    static std::string TrimAtNull(const std::string& text);

    REGSAM Mask(REGSAM plain, int32_t Use64BitRegCall) const;
    void ErrorBox() const;

    // How opening a key by its full or relative path went.
    enum class OpenOutcome { NoRoot, Failed, Opened };
    // Parses the path and opens the key with the mask for the view asked;
    // the open's result is kept as the last result (not on NoRoot).
    OpenOutcome OpenKey(const std::string& path, REGSAM plain, int32_t Use64BitRegCall, pnt::UniqueHKey& key);
    // The names of the key's sub-keys in index order; the last result is the
    // enumeration's final answer.
    std::vector<std::string> SubkeyNames(HKEY key);
    // What a value read answers when its key did not open: nothing for a path
    // without a root, else "Error" after the error box.
    template <class T>
    RegResult<T> FailedOpen(OpenOutcome outcome) const
    {
        if (outcome == OpenOutcome::NoRoot) return RegResult<T>::Nothing();
        ErrorBox();
        return RegResult<T>::Error();
    }
    // Opens the existing key for writing and stores one value; a failure
    // shows the error box.
    bool WriteValue(const std::string& sKey, const std::string& name, DWORD type, const BYTE* data, DWORD size,
                    int32_t Use64BitRegCall);
    bool DeleteKeyBelow(HKEY root, const std::string& subKey, REGSAM mask);
    void DeleteTree(HKEY root, const std::string& subKey, REGSAM mask);

    HKEY currentRoot_ = nullptr;
    DWORD disposition_ = 0;
    long lastResult_ = 0;
    bool displayErrorMsg_ = false;
    bool is64Bit_ = false;
};
