// The message catalogue moved to the engine (recipes/Messages.h); this
// forwarding header stays only until the registry modifications include it
// from there.
#pragma once

#include "recipes/Messages.h"
