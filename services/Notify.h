// Messages that the platform services show the user (the registry class's
// error boxes). The services sit below the window toolkit, so the program
// hands them the toolkit's message box at start; until then a plain system
// box with the program's title is shown.
#pragma once

#include <functional>
#include <string>

namespace pnt {

using MessageSink = std::function<void(const std::string& text)>;

// Replaces the way service messages are shown; an empty sink restores the
// plain system box.
void SetMessageSink(MessageSink sink);

// Shows text with an OK button.
void ShowServiceMessage(const std::string& text);

}  // namespace pnt
