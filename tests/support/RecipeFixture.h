// Realistic test games for recipe-engine tests: a scratch program folder with
// its MODS recipes (made the program folder for the scope), game folders with
// executables and INI / XML / plain configuration files, and install-location
// values in the registry (HKLM in the 32-bit view, HKCU), all removed again
// when the sandbox goes.
//
//   recipetest::RecipeSandbox box("Reader");
//   std::string game = box.MakeGame("Foo", "bin\\foo.exe");      // ...\Games\Foo\ folder
//   std::string loc = box.SetHklm32Value("Foo", "InstallPath", game);
//   box.WriteRecipe("Foo", recipetest::Recipe()
//         .Info("GAMELOC", loc).Info("GAMEEXE", "bin\\foo.exe")
//         .Cfg("CFG.1", "Settings\\video.ini", {"Width=#VELKORW"}));
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "support/FormsTestUtil.h"
#include "support/RegTestUtil.h"

namespace recipetest {

// Colours that tell the games' states apart in assertions; UseStateColors()
// makes them the program's.
namespace statecolors {
constexpr std::uint32_t kGo = 0x0000C000, kGcnf = 0x000000C0, kGno = 0x00404040, kGnd = 0x00808080,
                        kGhnws = 0x00C00000;
}  // namespace statecolors
void UseStateColors();

// Joins lines with CR LF after each line.
std::string Lines(std::initializer_list<std::string> lines);

// A recipe's text, built section by section in the recipe format.
class Recipe {
public:
    // A [GAMEINFO] line KEY=value.
    Recipe& Info(const std::string& key, const std::string& value);
    // A [CFG] line name=path and the section [name] with its modification lines
    // (no lines: the section is left out).
    Recipe& Cfg(const std::string& name, const std::string& path, std::vector<std::string> mods = {});
    // Any other section with its lines ([REGISTRY], [HOWTO], [RESDEPENDENT.1] ...).
    Recipe& Section(const std::string& name, std::vector<std::string> lines);
    std::string Text() const;

private:
    std::vector<std::string> info_;
    std::vector<std::string> cfgLines_;
    std::vector<std::pair<std::string, std::vector<std::string>>> sections_;
};

class RecipeSandbox {
public:
    // tag names the test in the scratch folder and the registry keys.
    explicit RecipeSandbox(const std::string& tag);
    ~RecipeSandbox();
    RecipeSandbox(const RecipeSandbox&) = delete;
    RecipeSandbox& operator=(const RecipeSandbox&) = delete;

    // The scratch root, ending in "\".
    const std::string& Root() const { return root_; }
    // The program folder (no trailing "\"), set as the program's for the scope.
    std::string ProgramFolder() const { return root_ + "Program"; }
    // <program folder>\MODS\ and the folder the games are put in, both ending in "\".
    std::string ModsFolder() const { return ProgramFolder() + "\\MODS\\"; }
    std::string GamesFolder() const { return root_ + "Games\\"; }

    // Writes a file below Root() (or at a full path), creating its folders;
    // answers its full path.
    std::string WriteFile(const std::string& path, const std::string& content);
    // MODS\<name>.txt; answers its full path.
    std::string WriteRecipe(const std::string& name, const std::string& text);
    std::string WriteRecipe(const std::string& name, const Recipe& recipe) { return WriteRecipe(name, recipe.Text()); }
    // A game folder Games\<name>\ holding a (dummy) executable at exeRelPath;
    // answers the folder, ending in "\".
    std::string MakeGame(const std::string& name, const std::string& exeRelPath);
    // The plain configuration files of a game, with realistic content.
    static std::string IniContent();
    static std::string XmlContent();
    static std::string PlainCfgContent();

    // Install-location values. Each writes a REG_SZ value in the test's own
    // key and answers the GAMELOC text that names it (key path\value name).
    // HKLM in the 32-bit view, as a 32-bit game installer writes it:
    std::string SetHklm32Value(const std::string& game, const std::string& valueName, const std::string& data);
    // HKLM in the 64-bit view only:
    std::string SetHklm64Value(const std::string& game, const std::string& valueName, const std::string& data);
    // HKCU (one view for both):
    std::string SetHkcuValue(const std::string& game, const std::string& valueName, const std::string& data);
    // A GAMELOC text for a value that exists in no view.
    std::string MissingValue(const std::string& game) const;
    // Below HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft in the 32-bit view, for the
    // "HKLM" short form; answers the short-form text ("HKLM\PntTest\...\name").
    std::string SetHklmShortFormValue(const std::string& game, const std::string& valueName,
                                      const std::string& data);

    // Whole key paths of the test's keys (for REGKEYMUSTEXIST and the like).
    std::string HkcuKey(const std::string& game) const;
    std::string HklmKey(const std::string& game) const;

private:
    std::string unique_;
    std::string root_;
    regtest::TestKeys keys_;
    formstest::ScopedAppPath appPath_;
    bool shortFormUsed_ = false;
};

}  // namespace recipetest
