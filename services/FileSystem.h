// File-system services on plain Win32: existence tests, attributes, copy,
// delete, rename, directory listings, drives, text files and whole-file
// reads and writes, including the atomic replace that every rewrite of a
// game's or the program's file goes through.
//
// Texts are single-byte system code page text. Every operation answers its
// failure as a value (false, std::nullopt, an empty name); none throws.
#pragma once

#include <windows.h>

#include "services/Handles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace FileSystem {

// Attribute bits as the program uses them.
enum : unsigned long {
    AttrNormal = 0,
    AttrReadOnly = 1,
    AttrHidden = 2,
    AttrSystem = 4,
    AttrDirectory = 16,
    AttrArchive = 32,
};

// True when the path holds "*" or "?" as wildcards. The "?" of a leading
// long-path prefix ("\\?\C:\...") is part of the prefix, not a wildcard.
bool HasWildcard(const std::string& path);

// True when a file (not a folder) exists at the path. Wildcards never match.
bool FileExists(const std::string& path);
// True when a folder exists at the path.
bool FolderExists(const std::string& path);

// The path's attribute bits (all of them: links, compression, ... included);
// std::nullopt when the path does not exist or cannot be queried.
std::optional<unsigned long> GetAttributes(const std::string& path);
// Sets the attribute bits exactly (32 leaves only the archive bit; 0 clears
// every settable bit). False on failure.
bool SetAttributes(const std::string& path, unsigned long attributes);

// CopyFile and DeleteFile keep the names the program's callers use; the
// system header's macros turn them into CopyFileA / DeleteFileA in this
// namespace as well, consistently for every file that includes this header.

// Copies a file; an existing destination is replaced when overwrite is set,
// otherwise the copy fails. False on failure.
bool CopyFile(const std::string& source, const std::string& destination, bool overwrite = true);
// Deletes a file (a read-only file is not deleted). False on failure.
bool DeleteFile(const std::string& path);
// Renames or moves a file; fails when newPath exists. False on failure.
bool RenameFile(const std::string& oldPath, const std::string& newPath);

// A directory listing with first-call / next-call semantics.
// First(pattern, mask): the pattern is a folder plus a name that may hold
// "*" and "?" (a pattern ending in "\" lists the whole folder; a name ending
// in "." such as "*." matches only names without a dot, and "." and "..").
// Ordinary files (read-only and archive ones included) always match; hidden,
// system and directory entries only when each of their bits is in the mask.
// Answers the first matching name (without folder) or "" when none; Next()
// answers the following ones, then "". A new First() replaces the listing
// in progress.
class DirListing {
public:
    DirListing() = default;
    DirListing(const DirListing&) = delete;
    DirListing& operator=(const DirListing&) = delete;
    ~DirListing();

    std::string First(const std::string& pattern, unsigned long attributeMask = AttrNormal);
    std::string Next();
    void Close();

private:
    bool Accept(const WIN32_FIND_DATAA& data) const;

    pnt::UniqueFind find_;
    unsigned long mask_ = 0;
    std::string namePattern_;  // the pattern's name part, for the program's own match
    bool noDotNames_ = false;  // name pattern ended in "."
};

// The program-wide listing of the runtime's file statement: Dir(pattern,
// mask) starts it, Dir() continues it. One listing at a time, as callers of
// that statement rely on (a new start replaces the one in progress).
std::string Dir(const std::string& pattern, unsigned long attributeMask = AttrNormal);
std::string Dir();

// All names a pattern lists (see DirListing), in listing order.
std::vector<std::string> ListNames(const std::string& pattern, unsigned long attributeMask = AttrNormal);

// Drive types in the numbering the program uses.
enum DriveKind : int {
    DriveUnknown = 0,
    DriveRemovable = 1,
    DriveFixed = 2,
    DriveNetwork = 3,
    DriveCdRom = 4,
    DriveRamDisk = 5,
};
struct DriveInfo {
    std::string DriveLetter;  // "C"
    int DriveType = DriveUnknown;
};
// The system's drives in letter order.
std::vector<DriveInfo> Drives();

// A text file written line by line. WriteLine adds CR LF. In unicode mode the
// file is UTF-16 little-endian with a byte-order mark and each text (system
// code page) is converted; otherwise the bytes are written as they are.
class TextStream {
public:
    TextStream() = default;
    TextStream(TextStream&& other) noexcept = default;
    TextStream& operator=(TextStream&& other) noexcept;
    ~TextStream();

    bool Write(const std::string& text);
    bool WriteLine(const std::string& text);
    // Closes the file; false when a write or the close failed.
    bool Close();
    bool IsOpen() const { return file_.valid(); }

private:
    friend std::optional<TextStream> CreateTextFile(const std::string&, bool, bool);
    pnt::UniqueFile file_;
    bool unicode_ = false;
    bool failed_ = false;
};
// Creates the file (an existing one is replaced only when overwrite is set);
// std::nullopt when it cannot be created.
std::optional<TextStream> CreateTextFile(const std::string& path, bool overwrite, bool unicode = false);

// The most a whole-file read takes unless its caller sets a limit of its
// own: configuration files of real games reach several MB, and a 32-bit
// program cannot hold a file of a GB or more (its allocation would fail).
constexpr std::uint64_t kWholeFileLimit = std::uint64_t(64) << 20;

// The whole file as bytes; std::nullopt when it cannot be opened or read, or
// when it is larger than limit (then nothing of it is read and the thread's
// last error is ERROR_FILE_TOO_LARGE; otherwise the system's error).
// With createIfMissing a path that names no file gets an empty file (the
// runtime's binary open does that) and reads as "".
std::optional<std::string> ReadFileBytes(const std::string& path, bool createIfMissing = false,
                                         std::uint64_t limit = kWholeFileLimit);
// Creates or truncates the file and writes the bytes (not atomic: for
// scratch files; use WriteFileAtomic for files that must never be left
// half-written). False on failure.
bool WriteFileBytes(const std::string& path, const std::string& bytes);

// Writes the bytes to a temporary file of a new name in the same folder
// ("pnt<hex>.tmp"), flushes it and moves it over path in one rename (the old
// content stays until the new one is complete), as MoveOverTarget does: the
// new file keeps the old one's attributes, explicit access rules and name on
// disk. The temporary file is removed on failure; a read-only target is not
// replaced.
bool WriteFileAtomic(const std::string& path, const std::string& bytes);
// Moves an already written tempPath over path in one step (MoveOverTarget:
// the target's attributes, access rules and name are kept). A read-only or
// folder target is not replaced. On failure path is unchanged and tempPath
// is removed unless keepTempOnFailure is set.
bool ReplaceFileAtomic(const std::string& tempPath, const std::string& path, bool keepTempOnFailure = false);

// The steps every atomic rewrite shares: the new content goes to a
// temporary file that is written, flushed to disk and closed, and only then
// moved over the target in one step. Each caller keeps its own policy for
// the temporary file's name and the target's attributes.
class FlushedFileWriter {
public:
    // Creates the file, replacing one that is there.
    explicit FlushedFileWriter(const std::string& path);
    // Creates a file of a name no other file has in folder ("pnt<4 hex>.tmp",
    // made new: an existing file is never opened), so the game's own files
    // and another copy of the program's temporary files are never touched.
    // The search for a free name ends at the first failure that another name
    // would meet too (a folder that cannot be written: access denied on a
    // name that does not exist), with that error.
    struct NewIn {
        std::string folder;  // ending in "\" (or "" for the current folder)
    };
    explicit FlushedFileWriter(const NewIn& where);
    FlushedFileWriter(const FlushedFileWriter&) = delete;
    FlushedFileWriter& operator=(const FlushedFileWriter&) = delete;
    // A writer that was never finished removes its file.
    ~FlushedFileWriter();

    // False when the file could not be created; Error() says why.
    bool IsOpen() const { return file_.valid(); }
    // Appends the bytes; false once any write has failed (later writes do nothing).
    bool Write(const char* data, size_t size);
    // Flushes and closes the file. True when it was created, every write,
    // the flush and the close succeeded; otherwise the file (if this writer
    // created it) is removed and Error() holds the system error of the first
    // step that failed.
    bool Finish();
    DWORD Error() const { return error_; }
    // The file's path (for NewIn, the name it was given; "" when none could be made).
    const std::string& Path() const { return path_; }

private:
    void Remove();

    std::string path_;
    pnt::UniqueFile file_;
    DWORD error_ = 0;
    bool created_ = false;
    bool finished_ = false;
};
// True when a file created as a new one (CREATE_NEW) at path failed with
// error because the name is taken, so that another name may succeed: the
// name exists, or is listed in its folder (a file pending deletion answers
// access denied). Access denied on a name that is not there means the folder
// cannot be written: false, as for every other error.
bool NameTakenByCreateError(const std::string& path, DWORD error);

// True when name (without folder) has the form of the program's temporary
// files, "pnt" and one to four hexadecimal digits and ".tmp" (any letter
// case), as FlushedFileWriter::NewIn and WriteFileAtomic make them.
bool IsTempFileName(const std::string& name);
// Removes the program's temporary files ("pnt<hex>.tmp") that a run ended by
// force left in folder (ending in "\"); folders and other names are not
// touched, a file in use stays. Answers the paths removed.
std::vector<std::string> RemoveLeftoverTempFiles(const std::string& folder);

// Moves the finished temporary file over path in one rename (MoveFileEx,
// replacing and write-through), so that path always names either the old
// file or the new one, also when the program is ended in between. Before the
// rename the temporary file takes
//   - attributes, or when none are given the target's own (a new file: the
//     temporary file's own), read-only, hidden and system included: a target
//     with any of these is cleared of them for the rename and gets them back
//     when it fails;
//   - the target's explicit access rules (its DACL, when it is protected or
//     holds entries of its own), where they can be read and set: a rename
//     otherwise gives the file the folder's inherited rules only;
// and the rename gives the file the name the target has on disk (a path
// spelled "VIDEO.CFG" for video.cfg keeps video.cfg). What a rename cannot
// keep (hard links, alternate streams, the creation time) is given up: a
// configuration file that is never missing is worth more.
// ERROR_SUCCESS or the system error; on failure the target is unchanged and
// the temporary file stays, with its own attributes and access rules.
DWORD MoveOverTarget(const std::string& tempPath, const std::string& path,
                     std::optional<unsigned long> attributes = std::nullopt);

// Moves a finished new file to a name that must not exist yet (never
// replacing a file there), write-through. ERROR_SUCCESS or the system error.
DWORD MoveToNewName(const std::string& fromPath, const std::string& toPath);

// Flushes a file already written and closed to disk. ERROR_SUCCESS or the
// system error.
DWORD FlushFileToDisk(const std::string& path);

// Length and hash of a file's bytes, read piece by piece, so checking a large
// file never holds a second copy of it.
// The same bytes give the same digest however they are split into pieces.
class Digest {
public:
    void Add(const char* data, size_t n);
    std::uint64_t Size() const { return size_; }
    // One number for the bytes so far (with Size(), what a record keeps).
    std::uint64_t Value() const { return (hash_ ^ pending_ ^ (size_ << 3)) * 0x9E3779B97F4A7C15ull; }
    friend bool operator==(const Digest& a, const Digest& b)
    {
        return a.size_ == b.size_ && a.hash_ == b.hash_ && a.pending_ == b.pending_;
    }
    friend bool operator!=(const Digest& a, const Digest& b) { return !(a == b); }

private:
    void Mix(std::uint64_t word);
    std::uint64_t size_ = 0;
    std::uint64_t hash_ = 0x9E3779B97F4A7C15ull;
    std::uint64_t pending_ = 0;  // the bytes of an unfinished 8-byte word
};
// The digest of the file's bytes; std::nullopt when it cannot be opened or read.
std::optional<Digest> DigestOfFile(const std::string& path);
// The file's size; std::nullopt when it cannot be queried.
std::optional<std::uint64_t> FileSize(const std::string& path);

// The folder part of a path including its last "\" or "/" ("" when it has
// none): "C:\Games\x.cfg" gives "C:\Games\", "C:\" stays "C:\",
// "\\server\share" gives "\\server\".
std::string FolderOf(const std::string& path);

// True when the two texts name the same file name as Windows compares them:
// letter case ignored by the system's upper-case table (accented letters
// too), nothing else normalised.
bool SameFileName(const std::string& a, const std::string& b);

}  // namespace FileSystem
