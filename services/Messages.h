// The numbered catalogue of the program's longer user messages. The caller
// chooses its own box title, icon and buttons.
#pragma once

#include <cstdint>
#include <string>

namespace mFunctions {

// Text of message n (1 to 11), built at the moment of the call from
// CurrentGame and the main window's game list; "" for any other n.
std::string GetMessageText(std::int16_t n);

} // namespace mFunctions
