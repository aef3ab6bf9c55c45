// What the skinned buttons do: optimize, restore, search, view, how-to, web
// site, browse.
#include "mainwindow/GUI.h"

void GUI::OptimizeSelectedGame() {}
void GUI::RestoreOriginalFiles() {}
void GUI::SearchForGame() {}
void GUI::ViewRecipeFile() {}
void GUI::ShowHowToInfo() {}
void GUI::VisitWebSite() {}
void GUI::BrowseForGameExe() {}
