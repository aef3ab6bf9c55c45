/*
 * Stores what the engine sends to the view in public fields, where a test reads it back. Button
 * changes are kept twice, as the present state and as an ordered log.
 */
#include "support/RecordingGameView.h"

namespace enginetest {

RecordingGameView::RecordingGameView()
{
    enabled.fill(true);
    visible.fill(true);
}

void RecordingGameView::SetStatusLine(std::uint32_t colour, const std::string& text)
{
    statusColour = colour;
    statusText = text;
}

void RecordingGameView::SetButtonEnabled(mOptimize::ButtonIndex button, bool value)
{
    // at() throws for an index outside the array, before anything is logged.
    enabled.at(static_cast<std::size_t>(button)) = value;
    buttonCalls.push_back("enable " + std::to_string(button) + (value ? " on" : " off"));
}

void RecordingGameView::SetButtonVisible(mOptimize::ButtonIndex button, bool value)
{
    visible.at(static_cast<std::size_t>(button)) = value;
    buttonCalls.push_back("show " + std::to_string(button) + (value ? " on" : " off"));
}

void RecordingGameView::RefreshSelectedGame()
{
    ++refreshes;
    // Counting does not replace the work: the base class still does the refresh.
    mOptimize::GameView::RefreshSelectedGame();
}

}  // namespace enginetest
