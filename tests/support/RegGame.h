// The game of one registry test: its folder and recipe record as the engine's
// registry step reads them, reset with the registry view when it goes.
#pragma once

#include <string>
#include <vector>

#include "recipes/GameRecipe.h"
#include "recipes/RegistryMods.h"
#include "support/FsTestUtil.h"
#include "support/OptimizeFixture.h"

namespace regtest {

struct RegGame {
    explicit RegGame(const std::string& tag) : game(tag) {
        mOptimize::CurrentGame = GameRecipe();
        mOptimize::CurrentGame.GameName = game.Name();
        mOptimize::CurrentGame.GameFolder = game.Folder().substr(0, game.Folder().size() - 1);
    }
    ~RegGame() {
        mOptimize::CurrentGame = GameRecipe();
        mOptimize::Use64BitRegView = 0;
    }
    void Lines(const std::vector<std::string>& lines) { mOptimize::CurrentGame.RegistryLines = lines; }
    std::string BackupFile(int i) const { return mOptimize::RegistryBackupFileName(mOptimize::CurrentGame, i); }
    std::string LegacyFile(int i) const {
        return mOptimize::LegacyRegistryBackupFileName(mOptimize::CurrentGame, i);
    }
    // The .reg files in the game's folder.
    int RegFiles() const {
        int n = 0;
        for (const std::string& e : fstest::FolderEntries(game.Folder()))
            n += e.size() > 4 && e.substr(e.size() - 4) == ".reg";
        return n;
    }
    optimizetest::TestGame game;
};

}  // namespace regtest
