// The numbered catalogue of the program's longer user messages. The caller
// chooses its own box title, icon and buttons.
#pragma once

#include <cstdint>
#include <string>

namespace mFunctions {

// Text of message n (1 to 11), built at the moment of the call from
// CurrentGame; "" for any other n. selectedGame is the text of the game
// list's selected item ("" when none is selected), which message 2 names.
std::string GetMessageText(std::int16_t n, const std::string& selectedGame = std::string());

} // namespace mFunctions
