/*
 * Maps root key names to their handles through one table and checks key paths against it.
 */
#include "services/RegistryRoots.h"

#include "services/Text.h"

namespace pnt {

const RegistryRoot kRegistryRoots[7] = {
    {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
    {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {"HKEY_USERS", HKEY_USERS},
    {"HKEY_PERFORMANCE_DATA", HKEY_PERFORMANCE_DATA},
    {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
    {"HKEY_DYN_DATA", HKEY_DYN_DATA},
};

// With ignoreCase only the wanted name is upper-cased, so the table's names must stay in capitals.
HKEY RegistryRootByName(const std::string& name, bool ignoreCase)
{
    // Root names are plain ASCII, so ASCII letter case is all there is to ignore.
    const std::string wanted = ignoreCase ? UpperAscii(name) : name;
    for (const RegistryRoot& r : kRegistryRoots)
        if (wanted == r.name) return r.key;
    return nullptr;
}

bool IsWholeKeyPath(const std::string& keyPath)
{
    const size_t slash = keyPath.find('\\');
    if (slash == std::string::npos || !RegistryRootByName(keyPath.substr(0, slash))) return false;
    const std::string rest = keyPath.substr(slash + 1);
    if (rest.empty() || rest.front() == '\\' || rest.back() == '\\') return false;
    // HKEY_USERS\A\B passes; HKEY_USERS\A\\B leaves A\\B as the rest and fails here on its empty
    // segment.
    return rest.find("\\\\") == std::string::npos;
}

}  // namespace pnt
