// The message loop and the program's run state: DoEvents, the main and the
// modal loops, the end of the program, the loaded forms, and the event call
// that keeps a handler's exception inside the toolkit.
#include "forms/Forms.h"

#include "forms/Dialogs.h"
#include "forms/ToolkitInternal.h"
#include "services/ScopedFlag.h"
#include "services/SystemError.h"

namespace forms {

namespace {
std::function<void(int)> g_endHook;
bool g_programEnded = false;
bool g_reportingFailure = false;
}  // namespace

namespace detail {

std::vector<Form*>& LoadedFormList()
{
    static std::vector<Form*> loaded;
    return loaded;
}

void WakeMessageLoop() { PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0); }

std::vector<HWND> DisableFormsExcept(HWND keep)
{
    std::vector<HWND> disabled;
    for (Form* f : LoadedFormList()) {
        HWND w = f->hWnd();
        if (w && w != keep && IsWindowEnabled(w)) {
            EnableWindow(w, FALSE);
            disabled.push_back(w);
        }
    }
    return disabled;
}

void EnableWindows(const std::vector<HWND>& windows)
{
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (IsWindow(*it)) EnableWindow(*it, TRUE);
}

void ReportEventFailure() noexcept
{
    try {
        const std::string why = pnt::CurrentExceptionText();
        // One box at a time: a handler that fails again while the box is up
        // (a paint, a timer) would stack boxes without end.
        if (g_reportingFailure || g_programEnded) return;
        pnt::ScopedFlag reporting(g_reportingFailure);
        MsgBox("The action was stopped before its end: " + why + ".", vbOKOnly | vbExclamation);
    } catch (...) {
        // Nothing is left to tell it with.
    }
}

}  // namespace detail

void RaiseEvent(const std::function<void()>& call) noexcept
{
    if (!call) return;
    try {
        // A copy, so that a handler may replace itself while it runs.
        std::function<void()> running = call;
        running();
    } catch (...) {
        // A failing step ends the handler, and the user is told; the window
        // procedure goes on.
        detail::ReportEventFailure();
    }
}

void Form::RunModalLoop()
{
    MSG msg;
    while (hwnd_ && IsWindowVisible(hwnd_) && !g_programEnded) {
        BOOL r = GetMessageA(&msg, nullptr, 0, 0);
        if (r == 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (r < 0) break;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void DoEvents()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void RunMessageLoop()
{
    MSG msg;
    while (!g_programEnded && !detail::LoadedFormList().empty()) {
        BOOL r = GetMessageA(&msg, nullptr, 0, 0);
        if (r <= 0) break;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void EndProgram(int exitCode)
{
    g_programEnded = true;
    std::vector<Form*> forms = detail::LoadedFormList();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) (*it)->DestroyWithoutEvents();
    detail::WakeMessageLoop();
    if (g_endHook) {
        g_endHook(exitCode);
        return;
    }
    ExitProcess(static_cast<UINT>(exitCode));
}

void SetEndProgramHook(std::function<void(int)> hook) { g_endHook = std::move(hook); }
bool ProgramEnded() { return g_programEnded; }
void ResetProgramEnded() { g_programEnded = false; }
std::vector<Form*> LoadedForms() { return detail::LoadedFormList(); }

}  // namespace forms
