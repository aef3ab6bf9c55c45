/*
 * Builds the skinned window by giving each control its owner and its name; pictures and captions
 * get arrays of equal size, so one index addresses both.
 */
#include "skins/SkinnedWindow.h"

#include <utility>

namespace mSkinCustomize {

// The form base is constructed before any control receives a reference to it. Members are then
// built in the order the class declares them, whatever the order of this list.
SkinnedWindow::SkinnedWindow(std::string name)
    : forms::Form(std::move(name)),
      BackGroundImage(*this, "BackGroundImage"),
      DragFormBar(*this, "DragFormBar"),
      Logo(*this, "Logo"),
      TitleLabel(*this, "TitleLabel"),
      GameList(*this, "GameList"),
      ResListBox(*this, "ResListBox"),
      PathLbl(*this, "PathLbl"),
      StatusLbl(*this, "StatusLbl"),
      BtnImageBox(*this, "BtnImageBox", kButtonCount),
      BtnLabel(*this, "BtnLabel", kButtonCount),
      Timer1(*this, "Timer1"),
      Command1(*this, "Command1"),
      Command2(*this, "Command2"),
      Command3(*this, "Command3"),
      Command4(*this, "Command4")
{
}

}  // namespace mSkinCustomize
