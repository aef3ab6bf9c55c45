#include "services/SystemError.h"

#include "services/Handles.h"

#include <exception>
#include <new>

namespace pnt {

std::string SystemErrorText(DWORD code)
{
    std::string text = "system error " + std::to_string(code);
    char* buffer = nullptr;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    const DWORD length = ::FormatMessageA(flags, nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                          reinterpret_cast<char*>(&buffer), 0, nullptr);
    UniqueLocal owned(buffer);
    if (length == 0 || !buffer) return text;
    std::string description(buffer, length);
    // One line: the system's texts end in a full stop and a line break, some
    // hold line breaks inside.
    for (char& c : description)
        if (c == '\r' || c == '\n') c = ' ';
    while (!description.empty() && (description.back() == ' ' || description.back() == '.')) description.pop_back();
    while (!description.empty() && description.front() == ' ') description.erase(0, 1);
    if (!description.empty()) text += ": " + description;
    return text;
}

std::string CurrentExceptionText()
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return "there was not enough memory";
    } catch (const std::exception& e) {
        return std::string("it failed: ") + e.what();
    } catch (...) {
        return "it failed";
    }
}

}  // namespace pnt
