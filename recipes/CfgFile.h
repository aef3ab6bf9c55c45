// A game's configuration file as a list of lines: reading it, writing it
// back, the key/value separator most of its lines use, and the modification
// method its recipe section calls for.
//
// Every element of a line list (recipes/CfgLines.h) is one line of the file
// followed by the line ending it had ("\r\n", "\r" or "\n"); only the last
// element can lack one.
// Joining the elements gives the file's bytes back exactly: no byte is ever
// dropped or changed by reading, so a rewritten file differs from the
// original only in the lines a method changed.
#pragma once

#include "recipes/CfgLines.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mOptimize {

// The limit value that keeps every byte (every byte value is below it). The
// reader keeps a byte when its value is below maxCharCode; any limit outside
// 1..255 keeps every byte too, so the historical 128 must be asked for
// explicitly and the engine never asks for it.
constexpr std::int16_t kCfgKeepAllBytes = 256;

// The fixed temporary name earlier versions rewrote through; wildcard
// listings of cfg files still leave it out. Rewrites now go through a new
// file of a unique name ("pnt<hex>.tmp", FileSystem::FlushedFileWriter::NewIn).
constexpr const char kCfgTempFileName[] = "Mod_Cfg.tmp";

// What the reader found. Callers run a line method and WriteCfgFileLines
// only on Read and Created: a file that could not be read, or a UTF-16 file
// (whose bytes the line methods would break), must be left as it is.
enum class CfgReadState {
    Read,        // the file was read
    Created,     // no file was there: an empty file was created (one empty line)
    Utf16,       // the file starts with a UTF-16 byte-order mark (FF FE or FE FF):
                 // the lines hold its bytes, lineEnding is left unchanged
    Unreadable,  // the file could not be opened or read (locked, no access,
                 // missing folder): one empty line, lineEnding unchanged
};

// Reads the file into a line list (see above). A path that names no file
// gets an empty file there. lineEnding is set only when one ending is used by
// a strict majority of the file's line breaks (ties and files without breaks
// leave the caller's value). A lone CR ends its line and the byte after it
// starts the next line without being examined as a line ending; a CR that is
// the file's last byte counts as a CR LF ending. Counters are 32-bit: any
// number of lines is read; a file larger than FileSystem::kWholeFileLimit
// (64 MB) is Unreadable (ERROR_FILE_TOO_LARGE) and left as it is: a 32-bit
// program could not hold a file of a GB or more.
// state (optional) receives what happened; errorCode (optional) the system
// error of an Unreadable or failed Created read.
CfgLines ReadCfgFileLines(const std::string& path, std::string& lineEnding,
                          std::int16_t maxCharCode = kCfgKeepAllBytes,
                          CfgReadState* state = nullptr, DWORD* errorCode = nullptr);

// Why a write failed: the system error code and a short English description
// of the step ("the temporary file could not be written", ...).
struct CfgWriteError {
    DWORD code = 0;
    std::string what;
};

// Replaces the file's content with the lines joined as they are. The bytes
// go to a new temporary file of a unique name in the file's own folder, are
// flushed, and the temporary file replaces the file in one rename
// (FileSystem::MoveOverTarget), so the file's name never goes missing, also
// when the program is ended in between. The new file keeps the old one's
// attributes (read-only, hidden and system included: a read-only file is
// rewritten and stays read-only), its explicit access rules where they can be
// set, and its name on disk. On any failure the original file
// keeps its content and attributes, no temporary file is left behind, the
// answer is false and error (optional) says why. A missing file is created.
bool WriteCfgFileLines(const std::string& path, const CfgLines& lines, CfgWriteError* error = nullptr);

// The separator most lines use: " = ", "=", " ", or "" when none wins. Each
// line (with its ending) goes into the first class that fits: holds " = ";
// else holds "="; else holds a blank; else is not empty. A class wins only
// when its count is greater than each of the three others.
std::string GetCfgSeparator(const CfgLines& lines);

// Method names.
constexpr const char kMethodLineNumber[] = "LineNumber";
constexpr const char kMethodPrivProfile[] = "PrivProfile";
constexpr const char kMethodXML[] = "XML";
constexpr const char kMethodReplaceCFG[] = "ReplaceCFG";
constexpr const char kMethodStringInsert[] = "StringInsert";
constexpr const char kMethodString[] = "String";
constexpr const char kMethodNone[] = "None";
constexpr const char kMethodInvalidXML[] = "InvalidXML";  // dispatched, never chosen

// The method the recipe section's lines (keywords replaced) call for: "None"
// for no line or only empty lines; otherwise the first line that passes a
// test decides (line number key, "," in the key, "//" in the key, empty key,
// two "=" signs, later tests of the same line winning), else "String".
std::string GetModificationMethod(const std::vector<std::string>& mods);

// The separator classes of GetCfgSeparator, for methods that keep the counts
// up to date while they change lines instead of counting the file again.
enum : int {
    kSeparatorSpacedEquals = 0,  // holds " = "
    kSeparatorEquals = 1,        // else holds "="
    kSeparatorBlank = 2,         // else holds a blank
    kSeparatorOther = 3,         // else is not empty
    kSeparatorNone = 4,          // empty: counts nowhere
};
using SeparatorCounts = std::uint32_t[4];
int CfgSeparatorClass(std::string_view line);
std::string CfgSeparatorOf(const SeparatorCounts& counts);

}  // namespace mOptimize
