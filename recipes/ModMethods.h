// The recipe's modification methods. The line methods change a line list
// (recipes/CfgFile.h) in place and leave the writing to the caller; the INI
// and XML methods change the file themselves.
//
// mods are the lines of the file's recipe section, keywords replaced
// (CfgFileEntry::Mods). Mod lines are processed in order; a later line sees
// the changes of the earlier ones.
#pragma once

#include "recipes/CfgFile.h"

#include <string>
#include <vector>

namespace mOptimize {

// Line methods (implemented in recipes/LineMethods.cpp).
//
// lineEnding is the ending the reader reported for the file (or for an
// earlier file of the run); empty when none is known. A line the method
// rewrites ends with it; with an empty lineEnding a rewritten line keeps the
// ending it had, so it never runs into the next line. A line appended after
// a last line without an ending first gives that line an ending: lineEnding,
// else the ending most of the file's lines use, else CR LF.

// The file becomes the mod lines, each without its first character (the
// "=") and blanks at its ends, each ended by CR LF.
void ModifyByReplaceCFG(CfgLines& lines, const std::vector<std::string>& mods);

// Key=Value: every line holding Key (case-sensitive substring) becomes the
// text before the key, Key, the separator (GetCfgSeparator), Value and the
// line ending. Keys no line holds are appended after the last mod line, in
// mod-line order. A mod line with an empty key changes nothing.
void ModifyByString(CfgLines& lines, const std::vector<std::string>& mods, const std::string& lineEnding);

// Key=Insert=Anchor: in every line holding Key, the text from the key to the
// first Anchor after it becomes Key, separator, Insert (without the anchor
// in the line, the whole old line follows). Keys no line holds are appended
// as Key, separator, Insert, Anchor, each on a line of its own with the line
// ending. A mod line with an empty key changes nothing.
void ModifyByStringInsert(CfgLines& lines, const std::vector<std::string>& mods,
                          const std::string& lineEnding = std::string());

// N=Text: line N (1-based, N rounded half to even) becomes its leading
// characters of code 0 to 32, Text and the line ending; N beyond the end
// appends Text as a new last line; N below 0.5 changes nothing.
void ModifyByLineNumber(CfgLines& lines, const std::vector<std::string>& mods, const std::string& lineEnding);

// Changes nothing (the engine writes the lines back unchanged).
void ModifyByInvalidXML(CfgLines& lines, const std::string& path, const std::vector<std::string>& mods);

// INI and XML methods (implemented in recipes/IniXmlMethods.cpp). Each
// answers one text per mod line that could not be applied ("<mod line>: why"),
// in mod-line order; an empty list when every line was applied.
using ModFailures = std::vector<std::string>;

// Section,Key=Value or Key=Value (section "*") through cPrivateProfile: a
// named section whose key has a value gets it there; otherwise every section
// whose name contains Section (case-sensitive) gets it, or the section named
// Section when none does. "*": every section whose key has a value, else the
// file's last section. Each write is read back to verify it.
ModFailures ModifyByPrivProfile(const std::string& path, const std::vector<std::string>& mods);

// XPath=Value (split at the last "=") through the system's XML DOM document
// (default selection language): loads the file for every mod line, sets the
// text of the first node the path selects (Path[@Name] without "=": the
// attribute Name of the selected element) and saves the file (through a
// temporary file and an atomic replace; a read-only file is not saved). A file that is
// not XML is skipped silently; a root element without children shows "Error
// loading XML" (forms::MsgBox, whose hook tests use) once per mod line and
// is not saved. A path whose syntax is not
// valid is not handed to the DOM: that line is skipped (no save) and reported.
ModFailures ModifyByXML(const std::string& path, const std::vector<std::string>& mods);

// True when text is a location path the XML method hands to the DOM: "/" and
// "//" steps of names, "*", "@name", "." and "..", node tests such as text(),
// and predicates of comparisons ("=", "!=", "<", "<=", ">", ">=") between
// paths, quoted literals and numbers, joined by "and" / "or".
bool IsValidXmlPath(const std::string& text);

}  // namespace mOptimize
