// The decisions of the Optimize action that need no window: whether the
// selected game may be offered for optimizing at the selected resolution,
// and whether it may still be optimized once the user has confirmed. Each
// answers Proceed, or the refusal with the box that tells the user why.
#pragma once

#include "recipes/GameRecipe.h"

#include <cstdint>
#include <string>

enum class OptimizeCheck {
    Proceed,
    MissingEntry,        // the recipe has no value for the resolution (marker in a text)
    NoResolution,        // width or height not a usable number (no row selected)
    ResolutionChanged,   // the selection differs from what the Confirm dialog showed
};

struct OptimizeDecision {
    OptimizeCheck Check = OptimizeCheck::Proceed;
    // The message box for a refusal (empty for Proceed).
    std::string Text;
    std::string Title;
    unsigned Style = 0;
    bool Proceed() const { return Check == OptimizeCheck::Proceed; }
};

// True when a resolution-dependent value of the recipe was not found for the
// resolution it was read with: in the shortcut's parameters, a configuration
// file's lines, the registry lines or the shortcut's start-in folder.
bool HasMissingResDependentEntry(const GameRecipe& game);

// A width and height that can be optimized for: both above 0.
bool IsUsableResolution(std::int16_t width, std::int16_t height);

// Before the Confirm dialog: the resolution must be usable and the recipe
// complete for it. The missing-entry box names the game and the resolution.
OptimizeDecision CheckBeforeConfirm(const GameRecipe& game, std::int16_t width, std::int16_t height);

// After YES, right before the engine runs: the selection must still be the
// confirmed one, usable, and the recipe (as read now) complete for it.
OptimizeDecision CheckBeforeStart(const GameRecipe& game, std::int16_t confirmedWidth,
                                  std::int16_t confirmedHeight, std::int16_t width, std::int16_t height);

// Shows a refusal's box; nothing for Proceed.
void ShowRefusal(const OptimizeDecision& decision);
