// Enabling and showing the skinned window's buttons: each button is a
// picture (BtnImageBox(i)) with a caption label over it (BtnLabel(i)), and
// both always change together.
#pragma once

#include <cstdint>

namespace mSkinCustomize {

class SkinnedWindow;

// Actions of SetButtonState.
constexpr std::int32_t kButtonEnabled = 0;
constexpr std::int32_t kButtonVisible = 1;

// Action 0 sets Enabled, action 1 sets Visible, of BtnImageBox(i) and then
// BtnLabel(i); any other action does nothing. A disabled button gets no mouse
// events; a hidden one is not drawn. Answers false (and changes nothing) for
// an index outside 0 to 7, so a caller can skip the failing step.
bool SetButtonState(SkinnedWindow& window, std::int32_t i, std::int32_t action, bool value);

}  // namespace mSkinCustomize
