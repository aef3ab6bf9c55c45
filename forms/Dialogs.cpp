#include "forms/Dialogs.h"

#include "forms/ToolkitInternal.h"

#include <commdlg.h>

#include <cmath>
#include <vector>

namespace forms {

namespace {

MessageBoxHook g_boxHook;
CommonDialogHook g_dialogHook;

// The window that a box or dialog belongs to: the program's active window,
// else its first shown form that takes input.
HWND OwnerForDialog()
{
    HWND w = GetActiveWindow();
    if (w && IsWindowEnabled(w)) return w;
    for (Form* f : LoadedForms())
        if (f->Visible() && IsWindowEnabled(f->hWnd())) return f->hWnd();
    return nullptr;
}

// The common dialogs' library is loaded when a dialog is first asked for:
// most runs never show one, and loading it costs every start. A dialog whose
// function cannot be found answers as cancelled.
template <typename Dialog>
BOOL CallCommonDialog(const char* function, Dialog* data)
{
    static const HMODULE library = LoadLibraryA("comdlg32.dll");
    using Function = BOOL(WINAPI*)(Dialog*);
    const auto call = library ? reinterpret_cast<Function>(
                                    reinterpret_cast<void*>(GetProcAddress(library, function)))
                              : nullptr;
    return call ? call(data) : FALSE;
}

}  // namespace

ProgramModalScope::ProgramModalScope(HWND keep) : disabled_(detail::DisableFormsExcept(keep)) {}

ProgramModalScope::~ProgramModalScope() { detail::EnableWindows(disabled_); }

int MsgBox(const std::string& text, unsigned style, const std::string& title)
{
    MessageBoxRequest req{text, title.empty() ? DefaultTitle() : title, style};
    HWND owner = OwnerForDialog();
    ProgramModalScope modal(owner);
    if (g_boxHook) {
        MessageBoxHook hook = g_boxHook;
        return hook(req);
    }
    detail::EnsureToolkitInit();
    // The style bits are the system's own (OK/Yes-No, icons, foreground).
    UINT flags = style;
    if (!owner) flags |= MB_TASKMODAL;
    return MessageBoxA(owner, req.Text.c_str(), req.Title.c_str(), flags);
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook)
{
    MessageBoxHook old = std::move(g_boxHook);
    g_boxHook = std::move(hook);
    return old;
}

CommonDialogHook SetCommonDialogHook(CommonDialogHook hook)
{
    CommonDialogHook old = std::move(g_dialogHook);
    g_dialogHook = std::move(hook);
    return old;
}

CommonDialog::CommonDialog(Container& c, const std::string& name, int index)
    : Control(c, ControlKind::CommonDialog, name, index)
{
    width_ = height_ = 0;
}

bool CommonDialog::Finish(bool chosen)
{
    cancelled_ = !chosen;
    return chosen || !CancelError;
}

bool CommonDialog::ShowOpen()
{
    HWND owner = OwnerForDialog();
    ProgramModalScope modal(owner);
    if (g_dialogHook) {
        CommonDialogHook hook = g_dialogHook;
        return Finish(hook(DialogKind::Open, *this));
    }
    detail::EnsureToolkitInit();
    // "Text|*.txt|All|*.*" becomes the system's NUL-separated, double-NUL list.
    std::vector<char> filter(Filter.begin(), Filter.end());
    for (char& ch : filter)
        if (ch == '|') ch = '\0';
    filter.push_back('\0');
    filter.push_back('\0');
    std::vector<char> file(32768, '\0');
    lstrcpynA(file.data(), FileName.c_str(), static_cast<int>(file.size()));
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = Filter.empty() ? nullptr : filter.data();
    ofn.nFilterIndex = static_cast<DWORD>(FilterIndex);
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrInitialDir = InitDir.empty() ? nullptr : InitDir.c_str();
    ofn.lpstrTitle = DialogTitle.empty() ? nullptr : DialogTitle.c_str();
    ofn.Flags = Flags | OFN_EXPLORER;
    if (!CallCommonDialog("GetOpenFileNameA", &ofn)) return Finish(false);
    FileName = file.data();
    FilterIndex = static_cast<int>(ofn.nFilterIndex);
    return Finish(true);
}

bool CommonDialog::ShowFont()
{
    HWND owner = OwnerForDialog();
    ProgramModalScope modal(owner);
    if (g_dialogHook) {
        CommonDialogHook hook = g_dialogHook;
        return Finish(hook(DialogKind::Font, *this));
    }
    detail::EnsureToolkitInit();
    LOGFONTA lf{};
    lf.lfHeight = -static_cast<LONG>(std::lrint(FontSize * ScreenDpi() / 72.0));
    lf.lfWeight = FontBold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = FontItalic ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(lf.lfFaceName, FontName.c_str(), LF_FACESIZE);
    CHOOSEFONTA cf{};
    cf.lStructSize = sizeof(cf);
    cf.hwndOwner = owner;
    cf.lpLogFont = &lf;
    cf.Flags = Flags | CF_INITTOLOGFONTSTRUCT;
    if (!(cf.Flags & (CF_SCREENFONTS | CF_PRINTERFONTS))) cf.Flags |= CF_SCREENFONTS;
    if (!CallCommonDialog("ChooseFontA", &cf)) return Finish(false);
    FontName = lf.lfFaceName;
    FontSize = cf.iPointSize / 10.0;
    FontBold = lf.lfWeight >= FW_BOLD;
    FontItalic = lf.lfItalic != 0;
    return Finish(true);
}

bool CommonDialog::ShowColor()
{
    HWND owner = OwnerForDialog();
    ProgramModalScope modal(owner);
    if (g_dialogHook) {
        CommonDialogHook hook = g_dialogHook;
        return Finish(hook(DialogKind::Color, *this));
    }
    detail::EnsureToolkitInit();
    static COLORREF custom[16] = {};
    CHOOSECOLORA cc{};
    cc.lStructSize = sizeof(cc);
    cc.hwndOwner = owner;
    cc.rgbResult = ResolveColor(SelectedColor);
    cc.lpCustColors = custom;
    cc.Flags = Flags | CC_RGBINIT;
    if (!CallCommonDialog("ChooseColorA", &cc)) return Finish(false);
    SelectedColor = cc.rgbResult;
    return Finish(true);
}

}  // namespace forms
