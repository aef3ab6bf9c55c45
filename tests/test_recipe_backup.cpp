// Backup names of configuration files: the classic name for the first file
// that claims it, a distinct one for a later file that would share it.
#include <gtest/gtest.h>

#include "recipes/Backup.h"
#include "services/Text.h"
#include "support/FsTestUtil.h"

#include <windows.h>

namespace {

std::vector<CfgFileEntry> Files(std::vector<std::string> paths)
{
    std::vector<CfgFileEntry> files;
    for (const std::string& p : paths) {
        CfgFileEntry e;
        e.Path = p;
        e.Kind = p.empty() ? "" : "SINGLE";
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

// On real files: a backup named after the file's full path is the file's
// own, and a new backup takes the classic name only when no other file of
// the folder claims it, so a file that joins the list later (and sorts
// first) never takes over another file's backup.
TEST(CfgBackupPath, ANewFileNeverTakesOverAnotherFilesBackup)
{
    fstest::TempFolder dir;
    const std::string slot0 = dir / "slot0", slot1 = dir / "slot1", slot2 = dir / "slot2";
    ASSERT_TRUE(fstest::WriteBytes(slot1, "one") && fstest::WriteBytes(slot2, "two"));
    // A folder claims no backup name.
    ASSERT_TRUE(fstest::MakeFolder(dir / "slotX"));

    auto before = Files({slot1, slot2});
    ASSERT_EQ(mOptimize::NewCfgBackupPath(before, 0), slot1 + ".original");
    ASSERT_EQ(mOptimize::NewCfgBackupPath(before, 1), slot2 + ".original");
    ASSERT_TRUE(fstest::WriteBytes(slot1 + ".original", "one") && fstest::WriteBytes(slot2 + ".original", "two"));

    ASSERT_TRUE(fstest::WriteBytes(slot0, "zero"));
    const auto after = Files({slot0, slot1, slot2});
    const struct {
        std::size_t index;
        std::string lookup, fresh;
    } cases[] = {
        {0, dir / "sloriginal", slot0 + ".original"},  // nothing of its own; slot1 and slot2 claim the classic name
        {1, slot1 + ".original", slot1 + ".original"},
        {2, slot2 + ".original", slot2 + ".original"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mOptimize::CfgBackupPath(after, c.index), c.lookup) << c.index;
        EXPECT_EQ(mOptimize::CfgBackupPath(after, after[c.index].Path), c.lookup) << c.index;
        EXPECT_EQ(mOptimize::NewCfgBackupPath(after, c.index), c.fresh) << c.index;
    }
}

TEST(CfgBackupPath, AClassicBackupMadeBeforeAnotherFileJoinedStaysItsOwners)
{
    fstest::TempFolder dir;
    const std::string ini = dir / "a.ini", cfg = dir / "a.cfg", classic = dir / "a.original";
    ASSERT_TRUE(fstest::WriteBytes(ini, "optimized") && fstest::WriteBytes(classic, "ini before"));
    ASSERT_TRUE(fstest::WriteBytes(cfg, "cfg"));
    const auto files = Files({ini, cfg});
    EXPECT_EQ(mOptimize::CfgBackupPath(files, 0), classic);
    EXPECT_EQ(mOptimize::NewCfgBackupPath(files, 0), classic);
    EXPECT_EQ(mOptimize::CfgBackupPath(files, 1), cfg + ".original");
    EXPECT_EQ(mOptimize::NewCfgBackupPath(files, 1), cfg + ".original");

    // A file alone with its classic name keeps it for a new backup.
    const std::string lone = dir / "b.ini";
    ASSERT_TRUE(fstest::WriteBytes(lone, "b") && fstest::MakeFolder(dir / "b.dat"));
    EXPECT_EQ(mOptimize::NewCfgBackupPath(Files({lone}), 0), dir / "b.original");
}

// Whatever the listing, no backup name is given to two files: looked up by
// name alone, and made one after another as the optimize makes them (each
// then found again by the lookup, and claimed by no other file).
TEST(CfgBackupPath, NoNameIsGivenToTwoFiles)
{
    const std::vector<std::vector<std::string>> listings = {
        {"config.cfg", "config.ini", "config.ini.bak"},
        {"config.ini", "config.ini.bak"},
        {"config.ini.bak", "config.ini"},
        {"a.ini", "a.cfg", "a.xml", "a.ini.bak", "a.cfg.bak", "a.cfg.bak.old"},
        {"slot1", "slot2", "slot0"},
    };
    for (const auto& names : listings) {
        fstest::TempFolder dir;
        std::vector<std::string> paths;
        for (const std::string& n : names) {
            paths.push_back(dir / n);
            ASSERT_TRUE(fstest::WriteBytes(paths.back(), n));
        }
        const auto files = Files(paths);
        auto distinct = [&](const char* what, auto&& name) {
            for (std::size_t i = 0; i < files.size(); ++i)
                for (std::size_t j = i + 1; j < files.size(); ++j)
                    EXPECT_NE(pnt::UpperAscii(name(i)), pnt::UpperAscii(name(j)))
                        << what << ": " << names[i] << " and " << names[j];
        };
        distinct("looked up", [&](std::size_t i) { return mOptimize::CfgBackupPath(files, i); });

        std::vector<std::string> made;
        for (std::size_t i = 0; i < files.size(); ++i) {
            made.push_back(mOptimize::NewCfgBackupPath(files, i));
            ASSERT_FALSE(fstest::ReadBytes(made.back()) != "<missing>") << made.back() << " exists already";
            ASSERT_TRUE(fstest::WriteBytes(made.back(), names[i]));
        }
        distinct("made", [&](std::size_t i) { return made[i]; });
        for (std::size_t i = 0; i < files.size(); ++i) {
            EXPECT_EQ(mOptimize::CfgBackupPath(files, i), made[i]) << names[i];
            EXPECT_EQ(mOptimize::SharedBackupClaimant(files, i), "") << names[i];
        }
    }
}

// An existing classic backup that two listed files claim, neither with a
// backup of its own, is nobody's: both are refused, whatever their order.
TEST(SharedBackupClaimant, AClassicBackupOfTwoFilesWithoutTheirOwnIsRefusedForBoth)
{
    fstest::TempFolder dir;
    const std::string ini = dir / "a.ini", cfg = dir / "a.cfg";
    ASSERT_TRUE(fstest::WriteBytes(ini, "ini") && fstest::WriteBytes(cfg, "cfg"));
    ASSERT_TRUE(fstest::WriteBytes(dir / "a.original", "whose?"));
    for (const auto& files : {Files({ini, cfg}), Files({cfg, ini})}) {
        EXPECT_EQ(mOptimize::SharedBackupClaimant(files, 0), files[1].Path);
        EXPECT_EQ(mOptimize::SharedBackupClaimant(files, 1), files[0].Path);
    }
    EXPECT_EQ(mOptimize::SharedBackupClaimant(Files({ini}), 0), "");  // alone, the classic name is its own

    // With a backup of its own, a.cfg claims nothing else: a.original is a.ini's.
    ASSERT_TRUE(fstest::WriteBytes(cfg + ".original", "cfg"));
    const auto files = Files({cfg, ini});
    EXPECT_EQ(mOptimize::SharedBackupClaimant(files, 0), "");
    EXPECT_EQ(mOptimize::SharedBackupClaimant(files, 1), "");
    EXPECT_EQ(mOptimize::CfgBackupPath(files, 1), dir / "a.original");
}

}  // namespace
