// The game list's and the resolution list's events.
#include "mainwindow/GUI.h"

void GUI::GameList_Click() { mOptimize::GameView::RefreshSelectedGame(); }
void GUI::GameList_DblClick() {}
void GUI::GameList_ItemCheck(forms::ListItem&) {}
void GUI::GameList_KeyUp(int, int) {}
void GUI::GameList_MouseDown(const forms::MouseEventArgs&) {}
void GUI::GameList_MouseUp(const forms::MouseEventArgs&) {}
void GUI::ResListBox_Click() {}
void GUI::EnsureSelectedGameIsCurrent() {}
