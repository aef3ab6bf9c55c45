// General procedures shared by the recipe engine, the main window and the
// skin code: relative paths, %NAME% expansion, special folders, sorting of
// file names, sub-folder lists and opening a document.
#pragma once

#include <string>
#include <vector>

namespace mFunctions {

// Joins a base folder and a relative path. A drive path inside base
// ("junkD:\Games") wins over the text before it; each leading "..\" of
// relative drops base's last folder; one "\" is put between the two when
// neither supplies it.
std::string ResolveRelativePath(std::string base, std::string relative);

// Replaces every %NAME% pair by the environment variable NAME or, when that
// is empty, by GetSpecialFolder(NAME) (an unknown name stays as the bare
// name). Values are scanned again, so pairs inside them expand too; a value
// that brings its own pair back stops after a bounded number of expansions.
// A lone "%" stays. `text` is replaced by the expansion, which is returned.
std::string ExpandPathVariables(std::string& text);

// The folder of a special-folder keyword ("desktop", "docs", "programfiles",
// "allusersdesktop", ... matched without regard to case); "user"/"username"
// give only the profile folder's own name. A word that is no keyword comes
// back unchanged; a keyword whose folder the shell does not have gives "".
std::string GetSpecialFolder(const std::string& keyword);

// Sorts in place, ascending, by the names without their last
// suffix.size() characters, upper-cased, compared by character code (so "_"
// sorts after letters); an exchange sort, so equal keys may change places.
void SortFileNames(std::vector<std::string>& names, const std::string& suffix);

// Names of the entries of the folder (a path ending in "\", or a pattern)
// that hold no "." (so "." and "..", dotted folder names and files with an
// extension are left out), in listing order; hidden and system entries are
// left out. Nothing found or no such folder: a list without elements. error,
// when given, receives the system error of a listing that could not start or
// ended early (0 for none).
std::vector<std::string> GetSubFolderList(const std::string& folder, unsigned long* error = nullptr);

// Opens a document with its associated program; when that fails, with
// Notepad from the system folder (no shell involved, the path quoted once;
// an already quoted path is accepted). Answers false when neither could be
// started. Never waits for the started program.
bool OpenDocument(const std::string& file);

// The fallback's command line: Notepad of the system folder, then the path
// in double quotes (quotes the caller already put around it are not doubled).
std::string NotepadCommandLine(const std::string& file);

// ShellExecute "open" of the file with the show command (1 = normal);
// true when the shell reports success.
bool ShellOpen(const std::string& file, int showCommand);

}  // namespace mFunctions
