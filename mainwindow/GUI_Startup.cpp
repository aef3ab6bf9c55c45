// The main window's start-up and end: load, activation, mouse move, unload.
#include "mainwindow/GUI.h"

void GUI::Form_Load() {}

void GUI::Form_Activate() {}

void GUI::Form_MouseMove(const forms::MouseEventArgs&) {}

void GUI::Form_Unload(bool&) {}
