// Backup names of configuration files: the classic name for the first file
// that claims it, a distinct one for a later file that would share it.
#include <gtest/gtest.h>

#include "recipes/Backup.h"

namespace {

std::vector<CfgFileEntry> Files(std::initializer_list<const char*> paths)
{
    std::vector<CfgFileEntry> files;
    for (const char* p : paths) {
        CfgFileEntry e;
        e.Path = p;
        e.Kind = *p ? "SINGLE" : "";
        files.push_back(e);
    }
    return files;
}

TEST(CfgBackupPath, ClassicNameReplacesTheLastThreeCharacters)
{
    const struct {
        const char* path;
        const char* backup;
    } cases[] = {
        {"C:\\Game\\user.cfg", "C:\\Game\\user.original"},
        {"C:\\Game\\prefs.xml", "C:\\Game\\prefs.original"},
        {"C:\\Game\\a.json", "C:\\Game\\a.joriginal"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mOptimize::ClassicBackupPath(c.path), c.backup) << c.path;
        EXPECT_EQ(mOptimize::CfgBackupPath(Files({c.path}), 0), c.backup) << c.path;
    }
}

TEST(CfgBackupPath, FilesThatWouldShareABackupGetTheirOwn)
{
    const auto files = Files({"C:\\G\\a.ini", "C:\\G\\b.ini", "C:\\G\\a.cfg", "C:\\G\\A.INI", "", "C:\\G\\a.xml"});
    const char* const expected[] = {
        "C:\\G\\a.original",      // first claim keeps the classic name (existing backups stay valid)
        "C:\\G\\b.original",
        "C:\\G\\a.cfg.original",  // would collide with a.ini's
        "C:\\G\\a.original",      // the same file listed again: one backup
        "",                       // the blank entry has none
        "C:\\G\\a.xml.original",
    };
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(mOptimize::CfgBackupPath(files, i), expected[i]) << i;
    EXPECT_EQ(mOptimize::CfgBackupPath(files, files.size()), "");

    // Asked by path: the entry with that path, or the classic name for a file
    // the recipe does not list.
    EXPECT_EQ(mOptimize::CfgBackupPath(files, std::string("c:\\g\\A.CFG")), "C:\\G\\a.cfg.original");
    EXPECT_EQ(mOptimize::CfgBackupPath(files, std::string("C:\\G\\other.ini")), "C:\\G\\other.original");
}

}  // namespace
