// The desktop shortcut: written through the shell's link object into the
// user's desktop folder of the test prefix, read back through the same
// object; removal of every candidate name from both desktops.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include "forms/Dialogs.h"
#include "recipes/GameRecipe.h"
#include "recipes/ShellLink.h"
#include "recipes/Shortcut.h"
#include "services/FileSystem.h"
#include "services/Handles.h"
#include "services/mFunctions.h"
#include "support/FormsTestUtil.h"
#include "support/RecipeFixture.h"
#include "recipes/RecipeReader.h"
#include "support/FsTestUtil.h"

using mOptimize::CurrentGame;

namespace {

// Trailing backslashes are cut so that callers can append "\\" and a file name. An empty answer
// stays empty, which callers can test for.
std::string DeskFolder(const char* keyword) {
    std::string f = mFunctions::GetSpecialFolder(keyword);
    while (!f.empty() && f.back() == '\\') f.pop_back();
    return f;
}

// The tests write to real desktop and Start menu folders, so names must not clash with files
// already there. The process id separates concurrent runs and the counter separates calls within
// one run, as in "PntLink Sc 1234_1".
std::string Unique(const std::string& tag) {
    static int n = 0;
    return "PntLink " + tag + " " + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++n);
}

// show and hotkey start at values other than the expected SW_SHOWNORMAL and 0, so a getter that
// wrote nothing would fail the comparison instead of passing by luck.
struct LinkProps {
    std::string target, args, workDir, icon, description;
    int iconIndex = -1, show = 0;
    WORD hotkey = 1;
};

// Gives nullopt when the link object cannot be created or the file cannot be loaded. com is
// declared first so that it outlives both interface pointers, which are released by hand before
// the return.
std::optional<LinkProps> ReadLink(const std::string& file) {
    pnt::ComInit com;
    IShellLinkA* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link))))
        return std::nullopt;
    IPersistFile* pf = nullptr;
    link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&pf));
    std::wstring w(file.begin(), file.end());
    std::optional<LinkProps> out;
    // pf is still null if QueryInterface failed, hence the test before the call and again before
    // Release.
    if (pf && SUCCEEDED(pf->Load(w.c_str(), STGM_READ))) {
        LinkProps p;
        char buf[1024];
        // SLGP_RAWPATH asks for the path as stored in the link, with any environment variables
        // left unexpanded.
        link->GetPath(buf, sizeof buf, nullptr, SLGP_RAWPATH);
        p.target = buf;
        link->GetArguments(buf, sizeof buf);
        p.args = buf;
        link->GetWorkingDirectory(buf, sizeof buf);
        p.workDir = buf;
        link->GetIconLocation(buf, sizeof buf, &p.iconIndex);
        p.icon = buf;
        link->GetDescription(buf, sizeof buf);
        p.description = buf;
        link->GetShowCmd(&p.show);
        link->GetHotkey(&p.hotkey);
        out = p;
    }
    if (pf) pf->Release();
    link->Release();
    return out;
}

// One game installed in a scratch folder, with the desktop files it makes
// removed afterwards.
struct ShortcutGame {
    // CurrentGame and SelectedGameName are globals that CreateDesktopShortcut reads, so the recipe
    // is reset before the few needed fields are set; nothing from an earlier test carries over.
    ShortcutGame() {
        folder = tmp.path() + "Game";
        fstest::MakeFolder(folder);
        fstest::MakeFolder(folder + "\\Bin");
        fstest::WriteBytes(folder + "\\Game.exe", "MZ");
        CurrentGame = GameRecipe();
        CurrentGame.GameFolder = folder;
        CurrentGame.GameExe = "Game.exe";
        CurrentGame.ShortcutName = Unique("Sc");
        // The outer blanks are deliberate: the message texts below expect 'Some Game' without
        // them.
        mOptimize::SelectedGameName = "  Some Game  ";
    }
    // Runs before the members are destroyed, so made is still valid here. Deleting a listed link
    // that was never created simply fails without effect.
    ~ShortcutGame() {
        for (const std::string& f : made) DeleteFileA(f.c_str());
        CurrentGame = GameRecipe();
        mOptimize::SelectedGameName.clear();
    }
    // Only records and returns the path; no file is created. Naming a link through this method is
    // what gets it deleted at the end, so tests use it for links they write, links they expect and
    // links that must not exist.
    std::string UserLink(const std::string& stem) {
        made.push_back(DeskFolder("Desktop") + "\\" + stem + ".lnk");
        return made.back();
    }
    // The same for the desktop shared by all users.
    std::string SharedLink(const std::string& stem) {
        made.push_back(DeskFolder("allusersdesktop") + "\\" + stem + ".lnk");
        return made.back();
    }
    fstest::TempFolder tmp;
    std::string folder;
    std::vector<std::string> made;
};

}  // namespace

TEST(Shortcut, YesMakesTheLinkWithTheRecipesProperties) {
    ShortcutGame g;
    // The scripted answer must be in place before the call, which would otherwise wait for a real
    // user.
    formstest::ScopedMessageBoxes boxes(forms::vbYes);
    mFunctions::CreateDesktopShortcut();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Title, "Desktop Shortcut Icon");
    EXPECT_EQ(boxes.Last().Style, static_cast<unsigned>(forms::vbYesNo | forms::vbQuestion));
    EXPECT_EQ(boxes.Last().Text,
              "Would you like a 'Ambiview Game' desktop shortcut icon, for\r\n\r\n\t'Some Game'\r\n\r\nto be created "
              "for you?");
    const std::string file = g.UserLink(CurrentGame.ShortcutName + " Ambiview");
    std::optional<LinkProps> p = ReadLink(file);
    ASSERT_TRUE(p) << file;
    EXPECT_EQ(p->target, g.folder + "\\Game.exe");
    // The recipe sets no start folder, icon or arguments, so these are the defaults: the game
    // folder with a final backslash, the executable itself, and nothing.
    EXPECT_EQ(p->workDir, g.folder + "\\");
    EXPECT_EQ(p->icon, g.folder + "\\Game.exe");
    EXPECT_EQ(p->args, "");
    EXPECT_EQ(p->description, "Velkor created " + CurrentGame.ShortcutName + " Ambiview link file");
    EXPECT_EQ(p->show, SW_SHOWNORMAL);
    EXPECT_EQ(p->hotkey, 0);
}

TEST(Shortcut, ArgumentsMakeTheLinkAfterANoteWithoutAsking) {
    ShortcutGame g;
    // The scripted answer is No, yet the link must still appear: with arguments set, the box is a
    // note with only an OK button and its answer does not decide anything.
    formstest::ScopedMessageBoxes boxes(forms::vbNo);
    CurrentGame.ShortcutParameters = "-width 3840 -height 1024";
    // A relative start folder is resolved against the game folder: Game\..\Game\Bin becomes
    // Game\Bin, here without a final backslash.
    CurrentGame.ShortcutStartIn = "..\\Game\\Bin";
    // This icon file is never created; the link has to carry the path as the recipe gives it.
    CurrentGame.ShortcutIcon = g.folder + "\\Game.ico";
    mFunctions::CreateDesktopShortcut();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Style, static_cast<unsigned>(forms::vbOKOnly | forms::vbExclamation));
    // A find result of 0 means the text starts with this passage; what follows it is left
    // unchecked.
    EXPECT_EQ(boxes.Last().Text.find("PLEASE NOTE:\r\n\r\nA 'Ambiview Game' desktop shortcut icon, for\r\n\r\n\t'Some "
                                     "Game'\r\n\r\nis required"),
              0u);
    std::optional<LinkProps> p = ReadLink(g.UserLink(CurrentGame.ShortcutName + " Ambiview"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->args, "-width 3840 -height 1024");
    EXPECT_EQ(p->workDir, g.folder + "\\Bin");
    EXPECT_EQ(p->icon, g.folder + "\\Game.ico");
}

TEST(Shortcut, NoMakesNothingButOldLinksAreGone) {
    ShortcutGame g;
    formstest::ScopedMessageBoxes boxes(forms::vbNo);
    // Old links are also looked for under the executable's name, so that name must be unique too,
    // or the removal could hit a real shortcut called "Game Ambiview".
    CurrentGame.GameExe = Unique("Exe") + ".exe";
    const std::string exeStem = CurrentGame.GameExe.substr(0, CurrentGame.GameExe.size() - 4);
    // Two stems, two endings and two desktops give eight possible names. These five cover each
    // stem, each ending and each desktop at least once. Writing the shared ones needs access to
    // the all-users desktop, else the assertion below ends the test.
    std::vector<std::string> old = {g.UserLink(exeStem + " Optimized"), g.UserLink(exeStem + " Ambiview"),
                                    g.UserLink(CurrentGame.ShortcutName + " Optimized"),
                                    g.SharedLink(CurrentGame.ShortcutName + " Ambiview"),
                                    g.SharedLink(exeStem + " Optimized")};
    // Shares the stem but not the ending, so it would be lost if the removal matched by prefix
    // instead of by exact name.
    const std::string decoy = g.UserLink(CurrentGame.ShortcutName + " Other");
    for (const std::string& f : old) ASSERT_TRUE(fstest::WriteBytes(f, "old"));
    ASSERT_TRUE(fstest::WriteBytes(decoy, "keep"));
    mFunctions::CreateDesktopShortcut();
    for (const std::string& f : old) EXPECT_FALSE(FileSystem::FileExists(f)) << f;
    // This name was not among the planted files, so its absence shows that answering No created no
    // link.
    EXPECT_FALSE(FileSystem::FileExists(DeskFolder("Desktop") + "\\" + CurrentGame.ShortcutName + " Ambiview.lnk"));
    EXPECT_EQ(fstest::ReadBytes(decoy), "keep");
}

TEST(Shortcut, NamesThatCouldLeaveTheDesktopAreRefused) {
    ShortcutGame g;
    const std::string outside = g.tmp.path() + "Outside";
    fstest::MakeFolder(outside);
    // The names cover steps to a parent folder, either kind of slash, a drive prefix and the bare
    // "..".
    for (const std::string& bad : {std::string("..\\..\\x"), std::string("a/b"), std::string("C:x"),
                                   std::string(".."), std::string("sub\\name")}) {
        EXPECT_FALSE(mFunctions::IsSafeShortcutName(bad)) << bad;
        formstest::ScopedMessageBoxes boxes(forms::vbYes);
        CurrentGame.ShortcutName = bad;
        mFunctions::CreateDesktopShortcut();
        // The recorder is made anew for each name, so two boxes means the question, answered Yes,
        // and then the error.
        ASSERT_EQ(boxes.Count(), 2u) << bad;
        EXPECT_EQ(boxes.Last().Text, "Unable to create desktop shortcut!");
        EXPECT_EQ(boxes.Last().Title, "PNT");
    }
    EXPECT_TRUE(fstest::FolderEntries(outside).empty());
    // A dot inside a name is allowed; only forms that change the folder are refused.
    EXPECT_TRUE(mFunctions::IsSafeShortcutName("Some Game. Ambiview"));
}

TEST(Shortcut, AGameThatIsNotFoundGetsTheErrorBox) {
    ShortcutGame g;
    formstest::ScopedMessageBoxes boxes(forms::vbYes);
    // An empty game folder is how a game that was not found looks. The question is still asked
    // first, which makes the error the second box.
    CurrentGame.GameFolder.clear();
    mFunctions::CreateDesktopShortcut();
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Last().Text, "Unable to create desktop shortcut!");
    EXPECT_FALSE(FileSystem::FileExists(g.UserLink(CurrentGame.ShortcutName + " Ambiview")));
}

// GAMEEXE may name the executable below a sub-folder of the install folder;
// the link starts the executable the reader found, and is named after the
// executable's own name.
TEST(Shortcut, AnExecutableInASubFolderIsTheTarget) {
    recipetest::RecipeSandbox box("Shortcut");
    const std::string exe = "pntsub" + std::to_string(GetCurrentProcessId());
    const std::string game = box.MakeGame("Sub", "Retail\\bin\\" + exe + ".exe");
    const std::string found = game + "Retail\\bin\\" + exe + ".exe";
    const std::string named = exe + " named";
    const struct {
        const char* name;
        recipetest::Recipe recipe;
        std::string stem;
    } cases[] = {
        {"install folder from the registry, sub-folder named in full",
         recipetest::Recipe()
             .Info("GAMELOC", box.SetHkcuValue("Sub", "Path", game + "Retail"))
             .Info("GAMEEXE", "bin\\" + exe + ".exe")
             .Info("SHORTCUTNAME", named),
         named},
        {"install folder from the registry, executable found below it",
         recipetest::Recipe()
             .Info("GAMELOC", box.SetHkcuValue("Sub", "Path2", game))
             .Info("GAMEEXE", "bin\\" + exe + ".exe"),
         exe},
        {"location the user picked",
         recipetest::Recipe().Info("GAMELOC", "").Info("USERLOC", found).Info("GAMEEXE", "bin\\" + exe + ".exe"),
         exe},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        box.WriteRecipe("Sub", c.recipe);
        CurrentGame = mOptimize::ReadRecipe("Sub");
        // Whatever the recipe's starting point, the reader must settle on the folder that holds
        // the executable; the link's target is built on that.
        ASSERT_EQ(CurrentGame.GameFolder, game + "Retail\\bin");
        formstest::ScopedMessageBoxes boxes(forms::vbYes);
        mFunctions::CreateDesktopShortcut();
        EXPECT_EQ(boxes.Count(), 1u) << boxes.Last().Text;
        const std::string file = DeskFolder("Desktop") + "\\" + c.stem + " Ambiview.lnk";
        std::optional<LinkProps> p = ReadLink(file);
        // Deleted before the assertions, so a failed one leaves no link on the desktop; this test
        // has no ShortcutGame to tidy up for it.
        DeleteFileA(file.c_str());
        ASSERT_TRUE(p) << file;
        EXPECT_EQ(p->target, found);
        EXPECT_EQ(p->icon, found);
    }
    // CurrentGame outlives the test, so the recipe read here is cleared for the next one.
    CurrentGame = GameRecipe();
}

TEST(ShellLinkRemoval, RemovesOnlyTheNamedLinkBelowTheProgramsFolder) {
    std::string programs = DeskFolder("startmenuprograms");
    // With an empty folder the paths below would start at the root of the current drive.
    ASSERT_FALSE(programs.empty());
    const std::string name = Unique("Kit");
    const std::string link = programs + "\\" + name + ".lnk";
    const std::string other = programs + "\\" + name + ".txt";
    ASSERT_TRUE(fstest::WriteBytes(link, "l"));
    ASSERT_TRUE(fstest::WriteBytes(other, "t"));
    // The group argument must end in a null character. It is appended as a char because a literal
    // ".\0" would lose it on conversion to std::string. The name that climbs out of the folder is
    // refused, and the link stays.
    EXPECT_FALSE(fRemoveShellLink(std::string(".") + '\0', "..\\" + name));
    EXPECT_TRUE(FileSystem::FileExists(link));
    EXPECT_TRUE(fRemoveShellLink(std::string(".") + '\0', name));
    EXPECT_FALSE(FileSystem::FileExists(link));
    // Only the .lnk file goes; a file of the same name with another extension is kept.
    EXPECT_TRUE(FileSystem::FileExists(other));
    EXPECT_FALSE(fRemoveShellLink(".", name));
    DeleteFileA(other.c_str());
}
