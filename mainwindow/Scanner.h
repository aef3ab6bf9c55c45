// The drive scanner: a small progress window that is also the search for a
// game's executable over the fixed drives. The caller shows it modeless, sets
// Label1 and the caption, runs StartScan and hides it again.
//
// The walk lists every folder once, takes the attributes from that listing,
// and goes through a folder's sub-folders without a dot in their name first,
// then the dotted ones, then looks at the folder's own files. It stops at the
// first folder that yields a match, but on the way back up each enclosing
// folder still checks its own files, so a match higher up on that path
// replaces the deeper one. Reparse points (junctions, links) are never
// entered, so the walk cannot run in a circle; every other folder is, whatever
// its other attribute bits.
//
// While it runs, the window repaints and pending messages are processed on a
// clock (every kPumpIntervalMs), not per entry, so that Cancel and the close
// box reach it without slowing the walk down.
#pragma once

#include "forms/Controls.h"
#include "forms/Forms.h"

#include <string>
#include <vector>

class Scanner : public forms::Form {
public:
    Scanner();

    forms::Label Label1;
    forms::Label Label2;
    forms::CommandButton CancelBtn;

    // Searches the search roots (by default every fixed drive, in letter
    // order) for szExeName and answers the full path of the file found, or ""
    // when nothing was found, the user cancelled, or the name cannot be
    // searched (see IsSearchableExeName; nothing is searched then). A name
    // with a folder part ("bin\game.exe") is searched by its file name and a
    // find counts only in a folder whose path ends with that folder part.
    // Letter case is ignored; the answer carries the names as listed. A call
    // made while a search runs answers "" at once.
    std::string StartScan(std::string szExeName);

    // Replaces the fixed drives by these root folders (each a folder path; a
    // missing final "\" is added); an empty list goes back to the fixed drives.
    void SetSearchRoots(std::vector<std::string> roots);

    // Sets cancelled: the search notices it at its next message check.
    void CancelBtn_Click();

    // True while StartScan runs.
    bool IsScanning() const { return scanning_; }

    // A sought name is searchable when it has a file name (not empty after
    // its folder part) and holds no wildcard ("*" or "?").
    static bool IsSearchableExeName(const std::string& szExeName);

    // The root folders of the fixed drives ("C:\", ...), in letter order.
    static std::vector<std::string> FixedDriveRoots();

    static constexpr unsigned kPumpIntervalMs = 50;

protected:
    // The close box counts as Cancel; the form stays loaded for the next use.
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;

private:
    void SearchFolder(const std::string& folder);
    // Repaints and processes pending messages when the interval has passed.
    void PumpIfDue(const std::string& folder);
    void PumpMessages();
    bool Stopping() const { return cancelled_ || found_; }
    bool FolderPartMatches(const std::string& folder) const;

    std::vector<std::string> roots_;
    std::string foundPath_;
    std::string soughtFile_;        // the file name part of the sought name
    std::string soughtFileUpper_;   // the same, upper case, for comparisons
    std::string soughtFolderUpper_; // "\BIN\" for "bin\game.exe"; "" when none
    bool cancelled_ = false;
    bool found_ = false;
    bool scanning_ = false;
    unsigned long lastPump_ = 0;
};

// The one scanner window, created (not loaded) on first use.
Scanner& ScannerForm();
