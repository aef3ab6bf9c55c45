// The skinned window's named controls: the shell that a skin styles and the
// skin editor edits, without the main window's handlers. The main window
// (class GUI) derives from it and adds its layout, caption and handlers.
//
// The controls, in the window's control order (bottom of the stacking order
// first): BackGroundImage, DragFormBar, Logo, TitleLabel, GameList,
// ResListBox, PathLbl, StatusLbl, BtnImageBox(0..7), BtnLabel(0..7) (each
// caption lying over its picture; indexes as mOptimize::ButtonIndex), Timer1,
// and the buttons Command1 to Command4.
#pragma once

#include <string>

#include "recipes/GameView.h"
#include "forms/Controls.h"
#include "forms/Forms.h"
#include "forms/ListView.h"

namespace mSkinCustomize {

class SkinnedWindow : public forms::Form {
public:
    explicit SkinnedWindow(std::string name);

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

    static constexpr int kButtonCount = mOptimize::kButtonCount;
};

}  // namespace mSkinCustomize
