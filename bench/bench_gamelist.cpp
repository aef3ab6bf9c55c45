// How the game list's fill time grows with the number of recipes: fills the
// main window's game list from 100 and from 1,000 generated recipes (found
// and not-found games, two configuration files each) and prints both times
// and their ratio. The cost should grow linearly (ratio about 10).
//
//   tools/wine-run.sh <build>/bin/bench_gamelist.exe
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "forms/Forms.h"
#include "recipes/GameList.h"
#include "recipes/GameRecipe.h"
#include "recipes/GameStatus.h"
#include "recipes/RecipeReader.h"
#include "services/Handles.h"
#include "forms/ListView.h"
#include "services/Program.h"

namespace {

bool WriteText(const std::string& path, const std::string& text)
{
    pnt::UniqueFile file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                     nullptr));
    DWORD written = 0;
    return file && WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

void RemoveTree(const std::string& folder)
{
    WIN32_FIND_DATAA data;
    pnt::UniqueFind find(FindFirstFileA((folder + "\\*").c_str(), &data));
    if (find) {
        do {
            const std::string name = data.cFileName;
            if (name == "." || name == "..") continue;
            const std::string path = folder + "\\" + name;
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                RemoveTree(path);
            else
                DeleteFileA(path.c_str());
        } while (FindNextFileA(find.get(), &data));
    }
    find.reset();
    RemoveDirectoryA(folder.c_str());
}

// One scratch program folder with count recipes and their games. Every
// fourth game is found through an HKCU install-location value, every fourth
// through its user location; the others are not installed (a missing
// registry value or a vanished user location). Found games have an INI and a
// plain configuration file, some of them backed up.
// A step of the set-up that fails (a full disk, say) is recorded in failure:
// figures from a half-made scenario would measure something else.
struct Scenario {
    std::string root;
    std::string regKey;  // below HKEY_CURRENT_USER
    std::string failure;  // the first step that failed, with its error; "" when all were made

    void Check(bool ok, const std::string& what)
    {
        if (ok || !failure.empty()) return;
        failure = what + " (error " + std::to_string(GetLastError()) + ")";
    }
    void Folder(const std::string& path)
    {
        Check(CreateDirectoryA(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS,
              "cannot make " + path);
    }
    void File(const std::string& path, const std::string& text) { Check(WriteText(path, text), "cannot write " + path); }

    Scenario(int count, const std::string& tag)
    {
        char temp[MAX_PATH + 1] = {};
        GetTempPathA(MAX_PATH, temp);
        const std::string unique = tag + "_" + std::to_string(GetCurrentProcessId());
        root = std::string(temp) + "PntBench_" + unique;
        regKey = "Software\\PntTest\\Bench_" + unique;
        Folder(root);
        Folder(root + "\\Program");
        Folder(root + "\\Program\\MODS");
        Folder(root + "\\Games");

        for (int i = 0; i < count; ++i) {
            const std::string name = "Game " + std::to_string(1000 + i);
            const int kind = i % 4;  // 0 registry, 1 user location, 2 and 3 not installed
            // An uninstalled game's folder is gone with its parent, as on a
            // real disk (not one of a thousand missing names in one folder).
            const std::string game = root + (kind == 3 ? "\\Gone\\G" : "\\Games\\G") + std::to_string(i);
            std::string location;
            if (kind == 0 || kind == 1) {
                Folder(game);
                Folder(game + "\\Config");
                File(game + "\\game.exe", "MZ");
                File(game + "\\Config\\video.ini", "[Video]\r\nWidth=1024\r\nHeight=768\r\n");
                File(game + "\\Config\\user.cfg", "seta r_customwidth \"1024\"\r\n");
                if (i % 8 == 0) File(game + "\\Config\\video.original", "[Video]\r\nWidth=1024\r\n");
            }
            if (kind == 0 || kind == 2) {
                const std::string key = regKey + "\\G" + std::to_string(i);
                if (kind == 0) {
                    HKEY h = nullptr;
                    LONG rc = RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h,
                                              nullptr);
                    if (rc == ERROR_SUCCESS) {
                        rc = RegSetValueExA(h, "InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(game.c_str()),
                                            static_cast<DWORD>(game.size() + 1));
                        RegCloseKey(h);
                    }
                    SetLastError(static_cast<DWORD>(rc));
                    Check(rc == ERROR_SUCCESS, "cannot write HKEY_CURRENT_USER\\" + key + "\\InstallPath");
                }
                location = "GAMELOC=HKEY_CURRENT_USER\\" + key + "\\InstallPath\r\n";
            } else {
                location = "USERLOC=" + game + "\\game.exe\r\n";
            }
            File(root + "\\Program\\MODS\\" + name + ".txt",
                      "[GAMEINFO]\r\n" + location +
                          "GAMEEXE=game.exe\r\nSHORTCUTNAME=" + name +
                          "\r\nSHORTCUTPARAMETERS=-width #VELKORW -height #VELKORH\r\n\r\n"
                          "[CFG]\r\nCFG.1=Config\\video.ini\r\nCFG.2=Config\\user.cfg\r\n\r\n"
                          "[CFG.1]\r\nVideo,Width=#VELKORW\r\nVideo,Height=#VELKORH\r\n\r\n"
                          "[CFG.2]\r\nseta r_customwidth=\"#VELKORW\"\r\n\r\n"
                          "[REGISTRY]\r\nHKEY_CURRENT_USER\\Software\\PntTest\\Unused,Width,#VELKORW,REG_DWORD\r\n");
        }
        pnt::SetAppPathOverride(root + "\\Program");
    }

    ~Scenario()
    {
        pnt::SetAppPathOverride("");
        RegDeleteTreeA(HKEY_CURRENT_USER, regKey.c_str());
        RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\PntTest");
        RemoveTree(root);
    }
};

// The game list as the program has it (a list view on a form, with its
// window unless PNT_BENCH_NOWINDOW is set); the other parts of the view cost
// nothing here.
class BenchView : public mOptimize::GameView {
public:
    BenchView() : form_("BenchGameList"), list_(form_, "GameList")
    {
        // As the main window's design sets it up.
        list_.Move(240, 1500, 4800, 4200);
        list_.SetCheckBoxes(true);
        list_.AddColumn("Game List", 4800 - 350);
    }
    forms::Form& Form() { return form_; }
    forms::ListView& GameListView() override { return list_; }
    void SetPathColour(std::uint32_t) override {}
    void SetPathCaption(const std::string&) override {}
    void SetStatusLine(std::uint32_t, const std::string&) override {}
    void HideResolutionList() override {}
    std::optional<std::string> SelectedResolution() override { return std::nullopt; }
    void SetButtonEnabled(mOptimize::ButtonIndex, bool) override {}
    void SetButtonVisible(mOptimize::ButtonIndex, bool) override {}

private:
    forms::Form form_;
    forms::ListView list_;
};

// Best of a few fills, in milliseconds; nullopt, after a message, when the
// recipes could not all be made or listed.
std::optional<double> FillTime(BenchView& view, int count)
{
    Scenario scenario(count, std::to_string(count));
    if (!scenario.failure.empty()) {
        std::fprintf(stderr, "bench_gamelist: cannot set up %d recipes: %s; nothing measured\n", count,
                     scenario.failure.c_str());
        return std::nullopt;
    }
    double best = 1e30;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        mOptimize::FillGameList(view);
        const auto end = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
    }
    // The share of the recipe reading and of the verdicts in it.
    const std::vector<std::string> names = mOptimize::GetFileList(pnt::AppPath() + "\\MODS\\*.txt");
    const auto readStart = std::chrono::steady_clock::now();
    for (const std::string& name : names) {
        mOptimize::CurrentGame = mOptimize::ReadListedRecipe(name);  // as the list reads them
        mOptimize::GetGameDetectionColour();
    }
    const double reading =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - readStart).count();
    if (view.GameListView().Count() != count) {
        std::fprintf(stderr, "bench_gamelist: %d of %d recipes listed; nothing measured\n",
                     view.GameListView().Count(), count);
        return std::nullopt;
    }
    std::printf("%5d recipes: %8.1f ms (%d listed; reading and verdicts alone %.1f ms)\n", count, best,
                view.GameListView().Count(), reading);
    return best;
}

}  // namespace

int main()
{
    mOptimize::SelectedWidth = 3840;
    mOptimize::SelectedHeight = 1024;
    mOptimize::GO_Color = 0x00C000;
    mOptimize::GCNF_Color = 0x0000C0;
    mOptimize::GNO_Color = 0x404040;
    mOptimize::GND_Color = 0x808080;
    mOptimize::GHNWS_Color = 0xC00000;
    mOptimize::ShowAllGames = true;
    BenchView view;
    if (!getenv("PNT_BENCH_NOWINDOW")) view.Form().Load();  // the list view as the program has it: a window, hidden

    const std::optional<double> small = FillTime(view, 100);
    const std::optional<double> large = small ? FillTime(view, 1000) : std::nullopt;
    view.Form().Unload();
    if (!small || !large) return 1;
    std::printf("ratio 1000/100: %.2f\n", *small > 0 ? *large / *small : 0.0);
    return 0;
}
