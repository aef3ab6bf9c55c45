// The skinned buttons' press, release and tick, and the window's dragging.
#include "mainwindow/GUI.h"

void GUI::BtnImageBox_MouseDown(int, const forms::MouseEventArgs&) {}
void GUI::BtnLabel_MouseDown(int, const forms::MouseEventArgs&) {}
void GUI::BtnImageBox_MouseUp(int, const forms::MouseEventArgs&) {}
void GUI::BtnLabel_MouseUp(int, const forms::MouseEventArgs&) {}
void GUI::Timer1_Timer() {}
void GUI::DragFormBar_MouseDown(const forms::MouseEventArgs&) {}
void GUI::DragFormBar_MouseMove(const forms::MouseEventArgs&) {}
void GUI::DragFormBar_MouseUp(const forms::MouseEventArgs&) {}
void GUI::TitleLabel_MouseDown(const forms::MouseEventArgs&) {}
void GUI::TitleLabel_MouseMove(const forms::MouseEventArgs&) {}
void GUI::TitleLabel_MouseUp(const forms::MouseEventArgs&) {}
void GUI::TitleLabel_DblClick() {}
void GUI::CloseApp() {}
void GUI::RunButtonAction(int) {}
