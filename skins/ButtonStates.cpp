/*
 * Sets one flag on a button's picture and caption as a pair, finding both controls before touching
 * either, so a failed lookup leaves no half-changed button.
 */
#include "skins/ButtonStates.h"

#include "skins/SkinnedWindow.h"

namespace mSkinCustomize {

bool SetButtonState(SkinnedWindow& window, std::int32_t i, std::int32_t action, bool value)
{
    forms::Image* image = window.BtnImageBox.Find(i);
    forms::Label* label = window.BtnLabel.Find(i);
    if (!image || !label) return false;
    switch (action) {
    case kButtonEnabled:
        image->SetEnabled(value);
        label->SetEnabled(value);
        break;
    case kButtonVisible:
        image->SetVisible(value);
        label->SetVisible(value);
        break;
    default:
        // An unknown action still answers true, since the index was valid.
        break;
    }
    return true;
}

}  // namespace mSkinCustomize
