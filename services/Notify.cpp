/*
 * Holds one process-wide sink and routes service messages through it, falling back to a system
 * message box while the sink is empty.
 */
#include "services/Notify.h"

#include <windows.h>

#include <utility>

#include "services/Program.h"

namespace pnt {
namespace {

MessageSink& Sink()
{
    static MessageSink sink;
    return sink;
}

}  // namespace

void SetMessageSink(MessageSink sink) { Sink() = std::move(sink); }

void ShowServiceMessage(const std::string& text)
{
    if (Sink()) {
        Sink()(text);
        return;
    }
    MessageBoxA(nullptr, text.c_str(), kProgramTitle, MB_OK);
}

}  // namespace pnt
