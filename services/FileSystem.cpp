#include "services/FileSystem.h"

#include <aclapi.h>

#include "services/Handles.h"
#include "services/Text.h"

#include <cstring>
#include <memory>

namespace FileSystem {

namespace {

// The attributes that stop a write, rename or delete of a file.
constexpr DWORD kGuardBits = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

using pnt::LowerSystem;

// Case-insensitive match of "*" and "?" on already lower-cased texts.
bool WildMatch(const char* pattern, const char* name)
{
    // starP is the last "*" seen and starN the place in name where its match currently ends. Going
    // back to the last star is enough; earlier ones never need another try.
    const char* starP = nullptr;
    const char* starN = nullptr;
    while (*name) {
        if (*pattern == '*') {
            starP = pattern++;
            starN = name;
        } else if (*pattern == '?' || *pattern == *name) {
            ++pattern;
            ++name;
        } else if (starP) {
            // On a mismatch the last star takes in one more character and the pattern restarts
            // behind it. "*b" against "ab" first fails on "a", gives it to the star, then matches
            // "b".
            pattern = starP + 1;
            name = ++starN;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    // With the name used up, only stars may remain: "a*" matches "a", but "a?" does not, since "?"
    // needs a character.
    return *pattern == '\0';
}

size_t LastSeparator(const std::string& path)
{
    return path.find_last_of("\\/");
}

// The most one WriteFile call is given: large buffers go out in pieces.
constexpr size_t kMaxWriteChunk = size_t(1) << 24;

bool WriteAll(HANDLE file, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // The cap also keeps the cast to DWORD lossless. A buffer of 40 MiB goes out as 16, 16 and
        // 8 MiB.
        DWORD chunk = static_cast<DWORD>(size > kMaxWriteChunk ? kMaxWriteChunk : size);
        DWORD written = 0;
        // A call that succeeds but writes nothing counts as failure, as the loop would otherwise
        // never end. A partial write simply continues behind the bytes written.
        if (!::WriteFile(file, p, chunk, &written, nullptr) || written == 0) return false;
        p += written;
        size -= written;
    }
    return true;
}

std::wstring ToWide(const std::string& text)
{
    if (text.empty()) return std::wstring();
    // The first call only measures. The explicit length leaves out the terminating NUL, and since
    // a length of 0 is an error to the system, empty text returns above.
    int n = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    if (n > 0) ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &w[0], n);
    return w;
}

const DWORD kNone = INVALID_FILE_ATTRIBUTES;

}  // namespace

bool HasWildcard(const std::string& path)
{
    static const std::string kLongPathPrefix = "\\\\?\\";
    // For "\\?\C:\a*" the search starts at index 4, behind the prefix's own "?", and still finds
    // the star at index 8.
    const size_t from = path.compare(0, kLongPathPrefix.size(), kLongPathPrefix) == 0 ? kLongPathPrefix.size() : 0;
    return path.find_first_of("*?", from) != std::string::npos;
}

bool FileExists(const std::string& path)
{
    if (HasWildcard(path)) return false;
    DWORD a = ::GetFileAttributesA(path.c_str());
    return a != kNone && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::string& path)
{
    if (HasWildcard(path)) return false;
    DWORD a = ::GetFileAttributesA(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so without the first
    // test a missing path would pass as a folder.
    return a != kNone && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<unsigned long> GetAttributes(const std::string& path)
{
    if (path.empty() || HasWildcard(path)) return std::nullopt;
    DWORD a = ::GetFileAttributesA(path.c_str());
    if (a == kNone) return std::nullopt;
    // "Normal" is the absence of bits, not a bit of its own.
    return static_cast<unsigned long>(a & ~static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
}

bool SetAttributes(const std::string& path, unsigned long attributes)
{
    // The directory bit cannot be set by this call; dropping it lets attributes read from a folder
    // be written back to it.
    DWORD a = attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY);
    // Win32 expresses "no attributes" as FILE_ATTRIBUTE_NORMAL.
    if (a == 0) a = FILE_ATTRIBUTE_NORMAL;
    return ::SetFileAttributesA(path.c_str(), a) != FALSE;
}

bool CopyFile(const std::string& source, const std::string& destination, bool overwrite)
{
    // The last argument of CopyFileA means "fail if it exists", the opposite of overwrite, hence
    // the swap.
    return ::CopyFileA(source.c_str(), destination.c_str(), overwrite ? FALSE : TRUE) != FALSE;
}

bool DeleteFile(const std::string& path)
{
    return ::DeleteFileA(path.c_str()) != FALSE;
}

bool RenameFile(const std::string& oldPath, const std::string& newPath)
{
    return ::MoveFileA(oldPath.c_str(), newPath.c_str()) != FALSE;
}

// ---- directory listing ----

DirListing::~DirListing() = default;

void DirListing::Close()
{
    find_.reset();
}

bool DirListing::Accept(const WIN32_FIND_DATAA& data) const
{
    const DWORD special = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;
    // What remains are the special bits the caller did not ask for. A hidden system entry (2 + 4)
    // under mask 2 leaves 4 and is refused; under mask 6 it passes.
    if ((data.dwFileAttributes & special) & ~static_cast<DWORD>(mask_)) return false;
    if (noDotNames_) {
        std::string name = data.cFileName;
        // These two hold dots but belong to a "*." listing; they got here only if the mask
        // includes directories.
        if (name == "." || name == "..") return true;
        if (name.find('.') != std::string::npos) return false;
        // The system may list more than a trailing-dot pattern asks for.
        if (!WildMatch(namePattern_.c_str(), LowerSystem(name).c_str())) return false;
    }
    return true;
}

std::string DirListing::First(const std::string& pattern, unsigned long attributeMask)
{
    Close();
    mask_ = attributeMask;
    error_ = 0;
    noDotNames_ = false;
    namePattern_.clear();
    if (pattern.empty()) return std::string();

    std::string p = pattern;
    if (p.back() == '\\' || p.back() == '/') p += '*';

    size_t sep = LastSeparator(p);
    std::string name = sep == std::string::npos ? p : p.substr(sep + 1);
    if (name.size() > 1 && name.back() == '.' && name.find_first_of("*?") != std::string::npos) {
        // "*." and the like: names without an extension.
        noDotNames_ = true;
        std::string stem = name;
        while (!stem.empty() && stem.back() == '.') stem.pop_back();
        namePattern_ = LowerSystem(stem);
    }

    WIN32_FIND_DATAA data{};
    find_.reset(::FindFirstFileA(p.c_str(), &data));
    if (!find_) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_NO_MORE_FILES) error_ = error;
        return std::string();
    }
    if (Accept(data)) return data.cFileName;
    return Next();
}

std::string DirListing::Next()
{
    if (!find_) return std::string();
    WIN32_FIND_DATAA data{};
    while (::FindNextFileA(find_.get(), &data)) {
        if (Accept(data)) return data.cFileName;
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_NO_MORE_FILES) error_ = error;
    Close();
    return std::string();
}

namespace {
DirListing& ProgramListing()
{
    static DirListing listing;
    return listing;
}
}  // namespace

std::string Dir(const std::string& pattern, unsigned long attributeMask)
{
    return ProgramListing().First(pattern, attributeMask);
}

std::string Dir()
{
    return ProgramListing().Next();
}

std::vector<std::string> ListNames(const std::string& pattern, unsigned long attributeMask)
{
    std::vector<std::string> names;
    // A local listing leaves a Dir() sequence in progress undisturbed, so this can be called
    // inside such a loop.
    DirListing listing;
    for (std::string n = listing.First(pattern, attributeMask); !n.empty(); n = listing.Next())
        names.push_back(n);
    return names;
}

// ---- drives ----

std::vector<DriveInfo> Drives()
{
    std::vector<DriveInfo> drives;
    DWORD mask = ::GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        // Bit 0 stands for A, so a mask of 12 (bits 2 and 3) yields C and D.
        if (!(mask & (1u << i))) continue;
        DriveInfo d;
        d.DriveLetter = std::string(1, static_cast<char>('A' + i));
        std::string root = d.DriveLetter + ":\\";
        // The numbers differ from the system's and must be mapped: DRIVE_FIXED is 3, DriveFixed is
        // 2.
        switch (::GetDriveTypeA(root.c_str())) {
        case DRIVE_REMOVABLE: d.DriveType = DriveRemovable; break;
        case DRIVE_FIXED: d.DriveType = DriveFixed; break;
        case DRIVE_REMOTE: d.DriveType = DriveNetwork; break;
        case DRIVE_CDROM: d.DriveType = DriveCdRom; break;
        case DRIVE_RAMDISK: d.DriveType = DriveRamDisk; break;
        default: d.DriveType = DriveUnknown; break;
        }
        drives.push_back(d);
    }
    return drives;
}

// ---- text files ----

TextStream& TextStream::operator=(TextStream&& other) noexcept
{
    // Without this test, assigning a stream to itself would close its file. Otherwise the file
    // held so far is closed before the new one is taken over.
    if (this != &other) {
        Close();
        file_ = std::move(other.file_);
        unicode_ = other.unicode_;
        failed_ = other.failed_;
    }
    return *this;
}

TextStream::~TextStream() { Close(); }

bool TextStream::Write(const std::string& text)
{
    if (!file_) return false;
    bool ok;
    if (unicode_) {
        std::wstring w = ToWide(text);
        // WriteAll counts bytes, so the number of wide characters is multiplied by their size.
        ok = WriteAll(file_.get(), w.data(), w.size() * sizeof(wchar_t));
    } else {
        ok = WriteAll(file_.get(), text.data(), text.size());
    }
    // The flag stays set, so Close() reports the loss even when later writes succeed.
    if (!ok) failed_ = true;
    return ok;
}

bool TextStream::WriteLine(const std::string& text)
{
    return Write(text + "\r\n");
}

bool TextStream::Close()
{
    // A stream that was never opened, or is already closed, answers false as well.
    if (!file_) return false;
    // Closed here rather than by the owner: a failed close means lost data.
    return ::CloseHandle(file_.release()) != FALSE && !failed_;
}

std::optional<TextStream> CreateTextFile(const std::string& path, bool overwrite, bool unicode)
{
    TextStream stream;
    stream.file_.reset(::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                     overwrite ? CREATE_ALWAYS : CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!stream.file_) return std::nullopt;
    stream.unicode_ = unicode;
    if (unicode) {
        static const unsigned char bom[2] = {0xFF, 0xFE};
        // A failed byte-order mark still hands out the stream; the failure shows in the result of
        // Close().
        if (!WriteAll(stream.file_.get(), bom, sizeof bom)) stream.failed_ = true;
    }
    return std::optional<TextStream>(std::move(stream));
}

// ---- whole files ----

std::optional<std::string> ReadFileBytes(const std::string& path, bool createIfMissing, std::uint64_t limit)
{
    DWORD access = createIfMissing ? (GENERIC_READ | GENERIC_WRITE) : GENERIC_READ;
    pnt::UniqueFile file(::CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       createIfMissing ? OPEN_ALWAYS : OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file && createIfMissing) {
        // An existing read-only file cannot be opened for writing: read it.
        file.reset(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    if (!file) return std::nullopt;
    auto tooLarge = [] {
        ::SetLastError(ERROR_FILE_TOO_LARGE);
        return std::nullopt;
    };
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size)) return std::nullopt;
    if (static_cast<std::uint64_t>(size.QuadPart) > limit) return tooLarge();
    std::string bytes;
    bytes.reserve(static_cast<size_t>(size.QuadPart));
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) return std::nullopt;
        if (got == 0) break;
        // A file that grows while it is read is held to the same limit.
        if (bytes.size() + got > limit) return tooLarge();
        bytes.append(buffer, got);
    }
    return bytes;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes)
{
    // CREATE_ALWAYS empties an existing file before the first byte is written, so a later failure
    // leaves it short.
    pnt::UniqueFile file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    if (!WriteAll(file.get(), bytes.data(), bytes.size())) return false;
    // release() gives up ownership first, so the handle is not closed a second time, and a failed
    // close can be reported.
    return ::CloseHandle(file.release()) != FALSE;
}

std::string FolderOf(const std::string& path)
{
    size_t sep = LastSeparator(path);
    return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

bool SameFileName(const std::string& a, const std::string& b)
{
    // CompareStringOrdinal works on wide text; its TRUE argument asks for the case to be ignored.
    const std::wstring wa = pnt::Widen(a), wb = pnt::Widen(b);
    return ::CompareStringOrdinal(wa.data(), static_cast<int>(wa.size()), wb.data(), static_cast<int>(wb.size()),
                                  TRUE) == CSTR_EQUAL;
}

FlushedFileWriter::FlushedFileWriter(const std::string& path) : path_(path)
{
    // Clearing the last error first keeps a code from an earlier call out of error_. The other
    // steps of this class do the same.
    SetLastError(0);
    file_.reset(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr));
    if (file_)
        created_ = true;
    else
        error_ = ::GetLastError();
}

FlushedFileWriter::FlushedFileWriter(const NewIn& where)
{
    // Names are tried from a start that differs between processes and calls,
    // so two copies of the program rarely even try the same one.
    static unsigned counter = 0;
    const unsigned start = (::GetCurrentProcessId() * 2654435761u) ^ ::GetTickCount() ^ (++counter * 40503u);
    for (unsigned i = 0; i < 0x10000; ++i) {
        char name[16];
        wsprintfA(name, "pnt%04X.tmp", (start + i) & 0xFFFF);
        const std::string path = where.folder + name;
        SetLastError(0);
        file_.reset(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                  nullptr));
        if (file_) {
            path_ = path;
            created_ = true;
            error_ = 0;
            return;
        }
        error_ = ::GetLastError();
        if (!NameTakenByCreateError(path, error_)) return;
    }
}

bool NameTakenByCreateError(const std::string& path, DWORD error)
{
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return true;
    if (error != ERROR_ACCESS_DENIED) return false;
    // Denied for a name that is there (pending deletion, or a folder or file
    // the account may not open): another name may do. Denied for a name the
    // folder does not hold: no name will.
    WIN32_FIND_DATAA data{};
    pnt::UniqueFind find(::FindFirstFileA(path.c_str(), &data));
    return find.valid();
}

bool IsTempFileName(const std::string& name)
{
    const size_t n = name.size();
    if (n < 8 || n > 11) return false;
    if (::CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, name.c_str(), 3, "pnt", 3) != CSTR_EQUAL) return false;
    if (::CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, name.c_str() + n - 4, 4, ".tmp", 4) != CSTR_EQUAL)
        return false;
    for (size_t i = 3; i < n - 4; ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

std::vector<std::string> RemoveLeftoverTempFiles(const std::string& folder)
{
    std::vector<std::string> removed;
    WIN32_FIND_DATAA data{};
    pnt::UniqueFind find(::FindFirstFileA((folder + "pnt*.tmp").c_str(), &data));
    if (!find) return removed;
    do {
        if ((data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
            !IsTempFileName(data.cFileName))
            continue;
        const std::string path = folder + data.cFileName;
        // A temporary file takes its target's attributes before its rename,
        // so one left by a killed run can be read-only.
        const bool guarded = data.dwFileAttributes & kGuardBits;
        if (guarded) ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (::DeleteFileA(path.c_str()))
            removed.push_back(path);
        else if (guarded)
            ::SetFileAttributesA(path.c_str(), data.dwFileAttributes & (kGuardBits | FILE_ATTRIBUTE_ARCHIVE));
    } while (::FindNextFileA(find.get(), &data));
    return removed;
}

FlushedFileWriter::~FlushedFileWriter()
{
    if (!finished_) Remove();
}

void FlushedFileWriter::Remove()
{
    // Only a file this writer created: one it could not open is not its own.
    if (!created_) return;
    // The file was opened without sharing, so the handle has to be closed before the delete can
    // work.
    file_.reset();
    ::DeleteFileA(path_.c_str());
    created_ = false;
}

bool FlushedFileWriter::Write(const char* data, size_t size)
{
    // Refusing to write after an error keeps the first error code and prevents a file with a gap
    // in its content.
    if (!file_ || error_) return false;
    SetLastError(0);
    if (WriteAll(file_.get(), data, size)) return true;
    error_ = ::GetLastError();
    if (!error_) error_ = ERROR_WRITE_FAULT;  // a write that stopped short without saying why
    return false;
}

bool FlushedFileWriter::Finish()
{
    if (file_ && !error_) {
        SetLastError(0);
        if (!::FlushFileBuffers(file_.get())) error_ = ::GetLastError();
    }
    if (file_) {
        SetLastError(0);
        // The handle is closed after an earlier failure too, but a close error is recorded only
        // when no error came before it.
        if (!::CloseHandle(file_.release()) && !error_) error_ = ::GetLastError();
    }
    const bool ok = error_ == 0;
    if (!ok) Remove();
    // Set on failure as well, since Remove() has already run and the destructor has nothing left
    // to do.
    finished_ = true;
    return ok;
}

namespace {

// The part of a file's DACL that is its own: all of it when it is protected
// from inheritance, else the entries not inherited from the folder (the
// temporary file in the same folder inherits the rest by itself).
class AccessRules {
public:
    // std::nullopt when the rules cannot be read.
    static std::optional<AccessRules> Read(const std::string& path)
    {
        PACL dacl = nullptr;
        PSECURITY_DESCRIPTOR raw = nullptr;
        if (::GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                    nullptr, &raw) != ERROR_SUCCESS)
            return std::nullopt;
        pnt::UniqueLocal owned(raw);
        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        if (!::GetSecurityDescriptorControl(raw, &control, &revision)) return std::nullopt;
        // No DACL at all (every access allowed) is no rule to carry over.
        if (!dacl) return std::nullopt;
        AccessRules rules;
        rules.protected_ = (control & SE_DACL_PROTECTED) != 0;
        std::vector<const ACE_HEADER*> own;
        DWORD size = sizeof(ACL);
        for (DWORD i = 0; i < dacl->AceCount; ++i) {
            void* ace = nullptr;
            if (!::GetAce(dacl, i, &ace)) return std::nullopt;
            const ACE_HEADER* header = static_cast<const ACE_HEADER*>(ace);
            if (!rules.protected_ && (header->AceFlags & INHERITED_ACE)) continue;
            own.push_back(header);
            size += header->AceSize;
        }
        rules.acl_.assign(size, 0);
        PACL acl = rules.Acl();
        if (!::InitializeAcl(acl, size, dacl->AclRevision)) return std::nullopt;
        for (const ACE_HEADER* header : own)
            if (!::AddAce(acl, dacl->AclRevision, MAXDWORD, const_cast<ACE_HEADER*>(header), header->AceSize))
                return std::nullopt;
        return rules;
    }

    // True when the file has rules beyond what it inherits.
    bool Explicit() const { return protected_ || Acl()->AceCount > 0; }
    bool operator==(const AccessRules& other) const { return protected_ == other.protected_ && acl_ == other.acl_; }

    bool ApplyTo(const std::string& path) const
    {
        const SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION | (protected_ ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                                 : UNPROTECTED_DACL_SECURITY_INFORMATION);
        return ::SetNamedSecurityInfoA(const_cast<char*>(path.c_str()), SE_FILE_OBJECT, what, nullptr, nullptr,
                                       Acl(), nullptr) == ERROR_SUCCESS;
    }

private:
    PACL Acl() const { return reinterpret_cast<PACL>(const_cast<unsigned char*>(acl_.data())); }

    std::vector<unsigned char> acl_;
    bool protected_ = false;
};

// The path with its last part as the folder lists it ("VIDEO.CFG" becomes
// "video.cfg" when that is the file's name); the path itself when it names
// nothing. A rename gives the file the name it is called with.
std::string NameOnDisk(const std::string& path)
{
    if (HasWildcard(path)) return path;
    WIN32_FIND_DATAA data{};
    pnt::UniqueFind find(::FindFirstFileA(path.c_str(), &data));
    if (!find) return path;
    return FolderOf(path) + data.cFileName;
}

constexpr DWORD kSettableBits = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED |
                                FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_TEMPORARY;

DWORD SettableOrNormal(DWORD attributes)
{
    const DWORD a = attributes & kSettableBits;
    return a ? a : FILE_ATTRIBUTE_NORMAL;
}

DWORD LastErrorOr(DWORD fallback)
{
    const DWORD code = ::GetLastError();
    return code ? code : fallback;
}

}  // namespace

DWORD MoveOverTarget(const std::string& tempPath, const std::string& path, std::optional<unsigned long> attributes)
{
    const DWORD target = ::GetFileAttributesA(path.c_str());
    if (target != kNone && (target & FILE_ATTRIBUTE_DIRECTORY)) return ERROR_DIRECTORY;
    const DWORD tempOwn = ::GetFileAttributesA(tempPath.c_str());
    if (tempOwn == kNone) return LastErrorOr(ERROR_FILE_NOT_FOUND);

    const std::string destination = target == kNone ? path : NameOnDisk(path);
    DWORD wanted = tempOwn;
    if (attributes)
        wanted = *attributes;
    else if (target != kNone)
        wanted = target;

    // The temporary file's own rules, to put back when the rename fails.
    std::optional<AccessRules> tempRules;
    bool rulesSet = false;
    if (target != kNone) {
        const std::optional<AccessRules> targetRules = AccessRules::Read(path);
        if (targetRules && targetRules->Explicit()) {
            tempRules = AccessRules::Read(tempPath);
            // Rules the temporary file has already (a file system that makes
            // them from the file's mode, as Wine's does) need no setting.
            rulesSet = tempRules && !(*tempRules == *targetRules) && targetRules->ApplyTo(tempPath);
        }
    }
    // Set after the rules: where read-only lives in the access rules (Wine
    // keeps it in the Unix mode), the rules alone can change it.
    const DWORD now = rulesSet ? ::GetFileAttributesA(tempPath.c_str()) : tempOwn;
    const bool attributesSet = rulesSet || SettableOrNormal(wanted) != SettableOrNormal(now);
    if (attributesSet) ::SetFileAttributesA(tempPath.c_str(), SettableOrNormal(wanted));
    // The system refuses to replace a read-only file (and, on some systems,
    // a hidden or system one) by a rename.
    const bool targetCleared = target != kNone && (target & kGuardBits);
    if (targetCleared) ::SetFileAttributesA(path.c_str(), SettableOrNormal(target & ~kGuardBits));

    SetLastError(0);
    if (::MoveFileExA(tempPath.c_str(), destination.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return ERROR_SUCCESS;
    const DWORD code = LastErrorOr(ERROR_GEN_FAILURE);
    if (targetCleared) ::SetFileAttributesA(path.c_str(), SettableOrNormal(target));
    if (rulesSet) tempRules->ApplyTo(tempPath);
    if (attributesSet) ::SetFileAttributesA(tempPath.c_str(), SettableOrNormal(tempOwn));
    return code;
}

DWORD MoveToNewName(const std::string& fromPath, const std::string& toPath)
{
    SetLastError(0);
    // Without MOVEFILE_REPLACE_EXISTING the system itself refuses a taken name, so no separate
    // test is needed that another process could overtake.
    if (::MoveFileExA(fromPath.c_str(), toPath.c_str(), MOVEFILE_WRITE_THROUGH)) return ERROR_SUCCESS;
    const DWORD code = ::GetLastError();
    return code ? code : ERROR_GEN_FAILURE;
}

DWORD FlushFileToDisk(const std::string& path)
{
    SetLastError(0);
    // FlushFileBuffers needs a handle with write access, although nothing is written here.
    pnt::UniqueFile file(::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return ::GetLastError() ? ::GetLastError() : ERROR_GEN_FAILURE;
    SetLastError(0);
    if (!::FlushFileBuffers(file.get())) return ::GetLastError() ? ::GetLastError() : ERROR_GEN_FAILURE;
    if (!::CloseHandle(file.release())) return ::GetLastError() ? ::GetLastError() : ERROR_GEN_FAILURE;
    return ERROR_SUCCESS;
}

void Digest::Mix(std::uint64_t word)
{
    // The multiplication carries a change only towards higher bits; the shift afterwards brings
    // high bits back down. The order of the words therefore matters to the result.
    hash_ ^= word;
    hash_ *= 0x100000001B3ull;
    hash_ ^= hash_ >> 29;
}

void Digest::Add(const char* data, size_t n)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    size_t i = 0;
    // Finish an unfinished word byte by byte, then whole words.
    while (i < n && (size_ & 7) != 0) {
        // size_ & 7 is the byte's place in the word: with 5 bytes counted, the next goes to bits
        // 40 to 47. This low-byte-first order matches what memcpy gives below on little-endian
        // Windows, so the split into pieces does not change the digest.
        pending_ |= static_cast<std::uint64_t>(p[i++]) << (8 * (size_ & 7));
        if ((++size_ & 7) == 0) {
            Mix(pending_);
            pending_ = 0;
        }
    }
    // Reached either on a word boundary or with the data used up. After a piece of 3 bytes, a
    // piece of 10 gives 5 to finish the word, and the other 5 wait in pending_.
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        // memcpy is used because p + i need not be aligned for an 8-byte read.
        std::memcpy(&word, p + i, 8);
        Mix(word);
        size_ += 8;
    }
    // At most 7 bytes are left, so no word can become full here and Mix is not needed.
    for (; i < n; ++i) {
        pending_ |= static_cast<std::uint64_t>(p[i]) << (8 * (size_ & 7));
        ++size_;
    }
}

std::optional<Digest> DigestOfFile(const std::string& path)
{
    pnt::UniqueFile file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) return std::nullopt;
    Digest digest;
    // On the heap, because 1 MiB is as large as a thread's usual whole stack.
    std::unique_ptr<char[]> buffer(new char[1 << 20]);
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), buffer.get(), 1 << 20, &got, nullptr)) return std::nullopt;
        if (got == 0) break;
        digest.Add(buffer.get(), got);
    }
    return digest;
}

std::optional<std::uint64_t> FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
    // The high half is widened before the shift, which would otherwise exceed its 32 bits. High 1
    // and low 1,073,741,824 give 5,368,709,120 bytes.
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool ReplaceFileAtomic(const std::string& tempPath, const std::string& path, bool keepTempOnFailure)
{
    const DWORD target = ::GetFileAttributesA(path.c_str());
    // A read-only or folder target is never replaced here (the system
    // refuses a read-only one too, but not under every account).
    DWORD code = ERROR_ACCESS_DENIED;
    if (target == kNone || !(target & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        code = MoveOverTarget(tempPath, path);
    if (code == ERROR_SUCCESS) return true;
    if (!keepTempOnFailure) ::DeleteFileA(tempPath.c_str());
    ::SetLastError(code);
    return false;
}

bool WriteFileAtomic(const std::string& path, const std::string& bytes)
{
    DWORD old = ::GetFileAttributesA(path.c_str());
    if (old != kNone && (old & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) return false;

    FlushedFileWriter writer(FlushedFileWriter::NewIn{FolderOf(path)});
    writer.Write(bytes.data(), bytes.size());
    if (!writer.Finish()) {
        ::SetLastError(writer.Error());
        return false;
    }
    return ReplaceFileAtomic(writer.Path(), path, false);
}

}  // namespace FileSystem
