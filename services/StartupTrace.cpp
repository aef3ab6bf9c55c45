#include "services/StartupTrace.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pnt {

namespace {

double SecondsOf(const FILETIME& t)
{
    ULARGE_INTEGER v;
    v.LowPart = t.dwLowDateTime;
    v.HighPart = t.dwHighDateTime;
    return static_cast<double>(v.QuadPart) / 1e7;
}

double CounterSeconds()
{
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / frequency;
}

}  // namespace

void TraceStartup(const char* phase)
{
    static const bool enabled = [] {
        const char* v = std::getenv("PNT_STARTUP_TRACE");
        return v && std::strcmp(v, "1") == 0;
    }();
    if (!enabled) return;
    // The creation time is known only to the system clock's resolution; the
    // steps after the first are measured with the performance counter.
    static const double base = [] {
        FILETIME created{}, exited{}, kernel{}, user{}, now{};
        GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
        GetSystemTimeAsFileTime(&now);
        return CounterSeconds() - (SecondsOf(now) - SecondsOf(created));
    }();
    char line[256];
    std::snprintf(line, sizeof line, "startup %7.1f ms  %s\n", (CounterSeconds() - base) * 1000.0, phase);
    std::fputs(line, stderr);
    std::fflush(stderr);
    OutputDebugStringA(line);
}

}  // namespace pnt
