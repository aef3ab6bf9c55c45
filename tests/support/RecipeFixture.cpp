/*
 * Builds the files and registry values that a recipe test reads, and removes them again. Recipe
 * collects lines in memory and Text() turns them into the file's text; RecipeSandbox writes that
 * text into its MODS folder, makes game folders beside the program folder and stores install
 * locations in the registry. The setters return the text that names the value they wrote, ready to
 * be put into a recipe as GAMELOC. One unique name, taken from the registry test key, marks both
 * the scratch folder and the short-form key, so sandboxes do not meet each other's data.
 */
#include "support/RecipeFixture.h"

#include <windows.h>

#include "recipes/GameRecipe.h"
#include "services/Handles.h"
#include "services/Program.h"
#include "support/FsTestUtil.h"

namespace recipetest {

namespace {

// Lies outside the keys that TestKeys removes, so the sandbox's destructor has to clean it up
// itself.
const char* const kShortFormParent = "SOFTWARE\\Microsoft\\PntTest";

std::string TempRoot()
{
    char buffer[MAX_PATH + 1] = {};
    DWORD n = GetTempPathA(MAX_PATH, buffer);
    std::string path(buffer, n);
    if (path.empty() || path.back() != '\\') path += '\\';
    return path;
}

// Expects a full path without a trailing backslash. The search starts at 3 to step over "C:\": for
// "C:\T\Games" the loop creates "C:\T" and the last call "C:\T\Games". Folders that exist already
// just make CreateDirectoryA fail, which is ignored.
void MakeFolders(const std::string& folder)
{
    // Each prefix that ends in "\" after the drive is created in turn.
    for (std::size_t at = folder.find('\\', 3); at != std::string::npos; at = folder.find('\\', at + 1))
        CreateDirectoryA(folder.substr(0, at).c_str(), nullptr);
    CreateDirectoryA(folder.c_str(), nullptr);
}

// The data of a REG_SZ value counts its terminator, so "abc" is stored as 4 bytes. RawWrite adds
// nothing itself.
std::string RegSz(const std::string& text)
{
    return text + std::string(1, '\0');
}

}  // namespace

std::string Lines(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

Recipe& Recipe::Info(const std::string& key, const std::string& value)
{
    info_.push_back(key + "=" + value);
    return *this;
}

Recipe& Recipe::Cfg(const std::string& name, const std::string& path, std::vector<std::string> mods)
{
    cfgLines_.push_back(name + "=" + path);
    // Without this check a Cfg call with no modifications would still write an empty [name]
    // section.
    if (!mods.empty()) sections_.emplace_back(name, std::move(mods));
    return *this;
}

Recipe& Recipe::Section(const std::string& name, std::vector<std::string> lines)
{
    sections_.emplace_back(name, std::move(lines));
    return *this;
}

// The order is fixed: [GAMEINFO], then [CFG] if it has lines, then the sections in the order they
// were added, whether by Cfg or Section.
std::string Recipe::Text() const
{
    std::string text = "; test recipe\r\n[GAMEINFO]\r\n";
    for (const std::string& line : info_) text += line + "\r\n";
    if (!cfgLines_.empty()) {
        text += "\r\n[CFG]\r\n";
        for (const std::string& line : cfgLines_) text += line + "\r\n";
    }
    for (const auto& section : sections_) {
        text += "\r\n[" + section.first + "]\r\n";
        for (const std::string& line : section.second) text += line + "\r\n";
    }
    return text;
}

// appPath_ starts with an empty path because root_ is not known until the body runs; the real
// override is set at the end, once the folders exist.
RecipeSandbox::RecipeSandbox(const std::string& tag)
    : keys_(tag), appPath_(std::string())
{
    const std::string sub = keys_.CuSub();
    // The last part of the key path: "X\Y\Reader_12_34_0" gives "Reader_12_34_0".
    unique_ = sub.substr(sub.rfind('\\') + 1);
    root_ = TempRoot() + "Pnt_" + unique_ + "\\";
    // MakeFolders wants no trailing backslash. Creating MODS creates the program folder above it
    // as well.
    MakeFolders(ModsFolder().substr(0, ModsFolder().size() - 1));
    MakeFolders(GamesFolder().substr(0, GamesFolder().size() - 1));
    pnt::SetAppPathOverride(ProgramFolder());
}

RecipeSandbox::~RecipeSandbox()
{
    fstest::RemoveTree(root_.substr(0, root_.size() - 1));
    if (shortFormUsed_) {
        for (REGSAM view : {regtest::kView32, regtest::kView64}) {
            regtest::RawDeleteTree(HKEY_LOCAL_MACHINE, std::string(kShortFormParent) + "\\" + unique_, view);
            // Windows refuses to delete a key that has subkeys, so the shared parent stays as long
            // as another sandbox still has its key there.
            RegDeleteKeyExA(HKEY_LOCAL_MACHINE, kShortFormParent, view, 0);
        }
    }
    // appPath_ puts the real program folder back.
}

std::string RecipeSandbox::WriteFile(const std::string& path, const std::string& content)
{
    // A colon marks a full path; anything else is placed below root_.
    const std::string full = path.find(':') != std::string::npos ? path : root_ + path;
    MakeFolders(full.substr(0, full.rfind('\\')));
    // CREATE_ALWAYS fails on an existing file that is read-only, hidden or system, so its
    // attributes are cleared first. For a new file this call fails without effect.
    SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
    pnt::UniqueFile file(
        CreateFileA(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    // The call below needs its :: because the member function WriteFile hides the Windows one.
    if (file) {
        DWORD written = 0;
        ::WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    }
    return full;
}

std::string RecipeSandbox::WriteRecipe(const std::string& name, const std::string& text)
{
    return WriteFile(ModsFolder() + name + ".txt", text);
}

std::string RecipeSandbox::MakeGame(const std::string& name, const std::string& exeRelPath)
{
    const std::string folder = GamesFolder() + name + "\\";
    MakeFolders(folder.substr(0, folder.size() - 1));
    // WriteFile also creates the folders in exeRelPath, such as "bin" for "bin\foo.exe". An empty
    // exeRelPath leaves the game without an executable.
    if (!exeRelPath.empty()) WriteFile(folder + exeRelPath, "MZ test executable");
    return folder;
}

std::string RecipeSandbox::IniContent()
{
    return Lines({"; video settings", "[Video]", "Width=1024", "Height=768", "Fullscreen=1", "", "[Sound]",
                  "Volume=80"});
}

std::string RecipeSandbox::XmlContent()
{
    return Lines({"<?xml version=\"1.0\"?>", "<Settings>", "  <Display Width=\"1024\" Height=\"768\"/>",
                  "  <Fov>75</Fov>", "</Settings>"});
}

std::string RecipeSandbox::PlainCfgContent()
{
    return Lines({"// user configuration", "seta r_mode \"3\"", "seta r_customwidth \"1024\"",
                  "seta r_customheight \"768\""});
}

std::string RecipeSandbox::SetHklm32Value(const std::string& game, const std::string& valueName,
                                          const std::string& data)
{
    regtest::RawWrite(HKEY_LOCAL_MACHINE, keys_.LmSub() + "\\" + game, valueName, REG_SZ, RegSz(data),
                      regtest::kView32);
    // The returned text does not tell the view: SetHklm64Value returns the same text for the same
    // game and value name.
    return HklmKey(game) + "\\" + valueName;
}

std::string RecipeSandbox::SetHklm64Value(const std::string& game, const std::string& valueName,
                                          const std::string& data)
{
    regtest::RawWrite(HKEY_LOCAL_MACHINE, keys_.LmSub() + "\\" + game, valueName, REG_SZ, RegSz(data),
                      regtest::kView64);
    return HklmKey(game) + "\\" + valueName;
}

std::string RecipeSandbox::SetHkcuValue(const std::string& game, const std::string& valueName,
                                        const std::string& data)
{
    regtest::RawWrite(HKEY_CURRENT_USER, keys_.CuSub() + "\\" + game, valueName, REG_SZ, RegSz(data));
    return HkcuKey(game) + "\\" + valueName;
}

std::string RecipeSandbox::MissingValue(const std::string& game) const
{
    // Nothing is written; the text only names a value, so a test must not create one called
    // NoSuchValue for this game.
    return HklmKey(game) + "\\NoSuchValue";
}

std::string RecipeSandbox::SetHklmShortFormValue(const std::string& game, const std::string& valueName,
                                                 const std::string& data)
{
    // Tells the destructor to remove the short-form keys, which keys_ does not know.
    shortFormUsed_ = true;
    regtest::RawWrite(HKEY_LOCAL_MACHINE, std::string(kShortFormParent) + "\\" + unique_ + "\\" + game, valueName,
                      REG_SZ, RegSz(data), regtest::kView32);
    // The short form leaves out "SOFTWARE\Microsoft": for game "Foo" and value "Path" the data
    // lies in SOFTWARE\Microsoft\PntTest\<unique>\Foo, while the text reads
    // HKLM\PntTest\<unique>\Foo\Path.
    return "HKLM\\PntTest\\" + unique_ + "\\" + game + "\\" + valueName;
}

std::string RecipeSandbox::HkcuKey(const std::string& game) const
{
    return keys_.Cu() + "\\" + game;
}

std::string RecipeSandbox::HklmKey(const std::string& game) const
{
    return keys_.Lm() + "\\" + game;
}

// These colours are shared by the whole program, and TestGame's constructor sets the same five, so
// whichever runs last decides.
void UseStateColors()
{
    using namespace statecolors;
    mOptimize::GO_Color = kGo;
    mOptimize::GCNF_Color = kGcnf;
    mOptimize::GNO_Color = kGno;
    mOptimize::GND_Color = kGnd;
    mOptimize::GHNWS_Color = kGhnws;
}

}  // namespace recipetest
