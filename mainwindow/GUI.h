// The main window: a borderless, unowned top-level window captioned
// "Pantaro" with its own taskbar button. Its look (sizes, positions, fonts,
// colours, pictures) comes from the skin; the positions given here are the
// design ones, used until a skin is applied.
//
// The controls, in the window's control order (bottom of the stacking order
// first): BackGroundImage, DragFormBar, Logo, TitleLabel, GameList,
// ResListBox, PathLbl, StatusLbl, BtnImageBox(0..7), BtnLabel(0..7) (each
// caption lying over its picture), Timer1 (50 ms, enabled), and the hidden,
// disabled buttons Command1 to Command4. Button index: 0 Optimize, 1 Restore,
// 2 Browse, 3 Search, 4 View, 5 How-to, 6 Visit web site, 7 Close.
#pragma once

#include "forms/Controls.h"
#include "forms/Forms.h"
#include "forms/ListView.h"

class GUI : public forms::Form {
public:
    GUI();

    forms::Image BackGroundImage;
    forms::Image DragFormBar;
    forms::Image Logo;
    forms::Label TitleLabel;
    forms::ListView GameList;
    forms::ListView ResListBox;
    forms::Label PathLbl;
    forms::Label StatusLbl;
    forms::ControlArray<forms::Image> BtnImageBox;
    forms::ControlArray<forms::Label> BtnLabel;
    forms::Timer Timer1;
    forms::CommandButton Command1;
    forms::CommandButton Command2;
    forms::CommandButton Command3;
    forms::CommandButton Command4;

    static constexpr int kButtonCount = 8;
};

// The one main window, created (not loaded) on first use.
GUI& GUIForm();
