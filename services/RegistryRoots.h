// The registry's root keys by the names key paths begin with, and the test
// for a path that names one key below a root as a whole. The registry class,
// the engine's registry work and the registry-file reader all take roots
// from this one table.
#pragma once

#include <windows.h>

#include <string>

namespace pnt {

struct RegistryRoot {
    const char* name;  // "HKEY_CURRENT_USER"
    HKEY key;
};

// Every root name a key path may begin with (full names only, no short forms).
extern const RegistryRoot kRegistryRoots[7];

// The root key the name names: matched exactly, or with ignoreCase letter
// case ignored (as registry-file sections are read). nullptr for any other name.
HKEY RegistryRootByName(const std::string& name, bool ignoreCase = false);

// True for a whole key path: a root name (exactly), "\", then a sub-key path
// with no empty segment (no leading, trailing or doubled "\"). A bare root
// key or a relative path is not a whole key path.
bool IsWholeKeyPath(const std::string& keyPath);

}  // namespace pnt
