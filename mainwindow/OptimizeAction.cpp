/*
 * Turns a recipe and a resolution into an OptimizeDecision, where a refusal already carries its
 * text, title and box style. The two checks stop at the first condition that fails, and
 * CheckBeforeStart ends by running CheckBeforeConfirm again, so the recipe passed at that point is
 * tested anew. No state is kept between calls and the recipe is only read. ShowRefusal alone opens
 * a box; the checks just return their answer.
 */
#include "mainwindow/OptimizeAction.h"
#include "services/Program.h"

#include "recipes/Keywords.h"
#include "forms/Dialogs.h"

namespace {

std::string Resolution(std::int16_t width, std::int16_t height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

OptimizeDecision MissingEntry(const GameRecipe& game, std::int16_t width, std::int16_t height)
{
    OptimizeDecision d;
    d.Check = OptimizeCheck::MissingEntry;
    d.Text = "The \"" + game.GameName + ".txt\" file\r\n"
             "is missing a " + Resolution(width, height) + " resolution dependent\r\n"
             "value and cannot be optimized for this\r\n"
             "resolution at this time.";
    d.Title = "PNT - Missing Entry";
    d.Style = forms::vbOKOnly | forms::vbCritical;
    return d;
}

OptimizeDecision NoResolution()
{
    OptimizeDecision d;
    d.Check = OptimizeCheck::NoResolution;
    d.Text = "Please select a resolution for this game first.\r\nNothing was modified.";
    d.Title = pnt::kErrorTitle;
    d.Style = forms::vbOKOnly | forms::vbExclamation;
    return d;
}

OptimizeDecision ResolutionChanged(std::int16_t confirmedWidth, std::int16_t confirmedHeight, std::int16_t width,
                                   std::int16_t height)
{
    OptimizeDecision d;
    d.Check = OptimizeCheck::ResolutionChanged;
    d.Text = "The selected resolution changed from " + Resolution(confirmedWidth, confirmedHeight) + " to " +
             Resolution(width, height) + " after it was confirmed.\r\nNothing was modified; please press " +
             "Optimize again.";
    d.Title = pnt::kErrorTitle;
    d.Style = forms::vbOKOnly | forms::vbExclamation;
    return d;
}

}  // namespace

bool HasMissingResDependentEntry(const GameRecipe& game)
{
    if (mOptimize::FindMissingResDependentEntry(game)) return true;
    // The start-in folder is substituted like the parameters; a marker there
    // would give the shortcut a folder that does not exist.
    return game.ShortcutStartIn.find(mOptimize::MissingResDependentMarker) != std::string::npos;
}

bool IsUsableResolution(std::int16_t width, std::int16_t height) { return width > 0 && height > 0; }

OptimizeDecision CheckBeforeConfirm(const GameRecipe& game, std::int16_t width, std::int16_t height)
{
    if (!IsUsableResolution(width, height)) return NoResolution();
    // Tested after the resolution, because the refusal quotes it: with 0 x 1080 the user is asked
    // to select a resolution instead of reading about a missing "0x1080" value.
    if (HasMissingResDependentEntry(game)) return MissingEntry(game, width, height);
    // A default decision is Proceed with empty texts.
    return {};
}

OptimizeDecision CheckBeforeStart(const GameRecipe& game, std::int16_t confirmedWidth,
                                  std::int16_t confirmedHeight, std::int16_t width, std::int16_t height)
{
    // Compared before usability: if 1920x1080 was confirmed and the selection is now 0x0, the
    // answer is ResolutionChanged, not NoResolution.
    if (width != confirmedWidth || height != confirmedHeight)
        return ResolutionChanged(confirmedWidth, confirmedHeight, width, height);
    return CheckBeforeConfirm(game, width, height);
}

void ShowRefusal(const OptimizeDecision& decision)
{
    // Without this return, Proceed would open a box with no text.
    if (decision.Proceed()) return;
    forms::MsgBox(decision.Text, decision.Style, decision.Title);
}
