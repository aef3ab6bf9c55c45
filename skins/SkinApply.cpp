#include "skins/SkinApply.h"

#include "forms/Translucence.h"
#include "recipes/GameList.h"
#include "recipes/GameRecipe.h"
#include "services/Program.h"
#include "services/Shared.h"
#include "services/StartupTrace.h"
#include "services/Text.h"
#include "skins/ButtonSkin.h"
#include "skins/ResolutionList.h"
#include "skins/Settings.h"
#include "skins/SkinFile.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace mSkinCustomize {

bool EllipticWindow = false;
double EllipseHeightFactor = 1.52;
std::int16_t EllipseTop = -158;
HRGN WindowRegion = nullptr;
bool BrowseButtonVisible = false;
bool SearchButtonVisible = false;
std::vector<std::string> NativeMessages{""};
std::int16_t TransparencyPercent = 0;
std::string BackgroundPictureFile;

namespace {

// The ellipse's shape when a skin asks for it: it reaches this far above
// the window and this many window heights down, so only the sides curve.
constexpr double kEllipseHeightFactor = 1.52;
constexpr std::int16_t kEllipseTop = -158;
// The round rectangle's corner ellipse, pixels.
constexpr int kRoundCorner = 30;
// The lowest opacity a skin can give: the window never disappears.
constexpr int kMinimumAlpha = 10;
// The translucency of a window whose skin gives none: opaque, as designed.
constexpr double kOpaquePercent = 100;
// The game list's one column leaves room for the vertical scroll bar.
constexpr double kGameColumnMargin = 350;

// Runs one step: a step that fails (throws) is skipped and the caller
// goes on with the next, as an event handler's failure is.
constexpr auto Step = &forms::RaiseEvent;

// A skin position or size at the screen's density.
double Scaled(const std::string& text) { return SkinNumber(text) * static_cast<double>(DpiScaleFactor); }
// The same, or nothing for a missing or unreadable value (the control keeps its own).
std::optional<double> ScaledGiven(const std::string& text)
{
    const std::optional<double> n = ReadLeadingNumber(text);
    if (!n) return std::nullopt;
    return *n * static_cast<double>(DpiScaleFactor);
}

// Hands a region to the window; a region the window did not take is the
// caller's to free, so it is deleted here and nullptr answered.
HRGN GiveRegion(forms::Form& window, HRGN region)
{
    if (!region) return nullptr;
    if (!window.hWnd() || !SetWindowRgn(window.hWnd(), region, TRUE)) {
        DeleteObject(region);
        return nullptr;
    }
    return region;
}

// A control's rectangle from the skin, twips inside the window: it is used
// only when it lies at least in part on the window and is no larger than the
// window; otherwise the control keeps its place and size (those it was
// designed with, on the first application).
bool PlaceFitsWindow(const forms::Form& window, double left, double top, double width, double height)
{
    const double w = window.Width(), h = window.Height();
    if (width > w || height > h) return false;
    const bool outsideX = left >= w || (width > 0 ? left + width <= 0 : left < 0);
    const bool outsideY = top >= h || (height > 0 ? top + height <= 0 : top < 0);
    return !outsideX && !outsideY;
}

void ApplyPlace(const forms::Form& window, forms::Control& control, const std::string& file,
                const std::string& section, bool withSize)
{
    const auto text = [&](const char* key) { return ReadSkinValue(file, section, key); };
    double left = control.Left(), top = control.Top(), width = control.Width(), height = control.Height();
    // A value the skin does not give keeps the control's own.
    Step([&] {
        if (auto l = ScaledGiven(text(SkinKey::Left))) left = *l;
    });
    Step([&] {
        if (auto t = ScaledGiven(text(SkinKey::Top))) top = *t;
    });
    if (withSize) {
        // A size of 0 or less is no size either.
        Step([&] {
            if (auto w = ScaledGiven(text(SkinKey::Width)); w && *w > 0) width = *w;
        });
        Step([&] {
            if (auto h = ScaledGiven(text(SkinKey::Height)); h && *h > 0) height = *h;
        });
    }
    if (!PlaceFitsWindow(window, left, top, width, height)) return;
    Step([&] { control.SetLeft(left); });
    Step([&] { control.SetTop(top); });
    if (withSize) {
        Step([&] { control.SetWidth(width); });
        Step([&] { control.SetHeight(height); });
    }
}

void ApplyFont(forms::Control& control, const std::string& file, const std::string& section)
{
    const auto text = [&](const char* key) { return ReadSkinValue(file, section, key); };
    Step([&] {
        // No name is no font: the control keeps the one it has.
        const std::string name = text(SkinKey::Font);
        if (!name.empty()) control.SetFontName(name);
    });
    Step([&] {
        // A size no text could be shown in keeps the control's own.
        const double size = SkinNumber(text(SkinKey::FontSize));
        if (size > 0 && size <= kLargestFontSize) control.SetFontSize(size);
    });
    Step([&] { ApplyFontStyle(control, text(SkinKey::FontStyle)); });
    Step([&] {
        const double size = control.FontSize() * static_cast<double>(DpiScaleFactor);
        if (size > 0) control.SetFontSize(size);
    });
}

void ApplyColours(forms::Control& control, const std::string& file, const std::string& section)
{
    Step([&] {
        if (auto c = SkinColor(ReadSkinValue(file, section, SkinKey::BackColor))) control.SetBackColor(*c);
    });
    Step([&] {
        if (auto c = SkinColor(ReadSkinValue(file, section, SkinKey::FontColor))) control.SetForeColor(*c);
    });
}

// A window size from the skin, at the screen's density: nothing for a
// missing or unreadable one, or one that gives less than a pixel (the window
// keeps its size: a window of no size is no window).
std::optional<double> WindowSize(const std::string& text, double twipsPerPixel)
{
    const std::optional<double> n = ReadLeadingNumber(text);
    if (!n || !std::isfinite(*n)) return std::nullopt;
    const double size = *n * static_cast<double>(DpiScaleFactor);
    if (!(RoundHalfEven(size / twipsPerPixel) >= 1)) return std::nullopt;
    return size;
}

struct MonitorSearch {
    double left, top, right, bottom;  // the title band, pixels
    bool onWorkArea = false;
};

BOOL CALLBACK FindWorkAreaUnderBand(HMONITOR monitor, HDC, LPRECT, LPARAM data)
{
    auto& search = *reinterpret_cast<MonitorSearch*>(data);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoA(monitor, &info)) return TRUE;
    const RECT& r = info.rcWork;
    if (search.left < r.right && search.right > r.left && search.top < r.bottom && search.bottom > r.top) {
        search.onWorkArea = true;
        return FALSE;
    }
    return TRUE;
}

// The window is dragged by its title band (the drag bar across its top): a
// window none of whose band lies on a display's work area could be neither
// seen nor moved, and is centred on the primary display. A size beyond the
// whole desktop is cut to it first.
void KeepWindowReachable(SkinnedWindow& window)
{
    const double tx = forms::TwipsPerPixelX(), ty = forms::TwipsPerPixelY();
    const double desktopWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN) * tx;
    const double desktopHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN) * ty;
    if (desktopWidth > 0 && window.Width() > desktopWidth) window.SetWidth(desktopWidth);
    if (desktopHeight > 0 && window.Height() > desktopHeight) window.SetHeight(desktopHeight);

    MonitorSearch band{window.Left() / tx, window.Top() / ty, (window.Left() + window.Width()) / tx,
                       (window.Top() + std::max(window.DragFormBar.Height(), ty)) / ty};
    EnumDisplayMonitors(nullptr, nullptr, FindWorkAreaUnderBand, reinterpret_cast<LPARAM>(&band));
    if (band.onWorkArea) return;
    window.SetLeft(forms::ScreenWidth() / 2 - window.Width() / 2);
    window.SetTop(forms::ScreenHeight() / 2 - window.Height() / 2);
}

}  // namespace

float DpiScaleFactorFor(int logPixelsX)
{
    if (logPixelsX <= 0) return 1.0f;
    return static_cast<float>(96.0 / logPixelsX);
}

float GetDpiScaleFactor()
{
    // The toolkit reads the desktop's LOGPIXELSX once (and lets tests set
    // another density); the skin scales by the same density the twips use.
    return DpiScaleFactorFor(forms::ScreenDpi());
}

void SetEllipticWindowRegion(forms::Form& window, float factor, std::int16_t top)
{
    const int w = static_cast<int>(RoundHalfEven(window.Width() / forms::TwipsPerPixelX()));
    const int h = static_cast<int>(RoundHalfEven(window.Height() / forms::TwipsPerPixelY()));
    const int bottom = static_cast<int>(RoundHalfEven(static_cast<double>(factor) * h));
    GiveRegion(window, CreateEllipticRgn(0, top, w, bottom));
}

void SetRectWindowRegion(forms::Form& window, bool round)
{
    // The region the window holds is the window's: the system deletes it
    // when the window takes the new one.
    WindowRegion = nullptr;
    const int w = static_cast<int>(
        RoundHalfEven(forms::ScaleX(window.Width(), forms::ScaleUnit::Twips, forms::ScaleUnit::Pixels)));
    const int h = static_cast<int>(
        RoundHalfEven(forms::ScaleY(window.Height(), forms::ScaleUnit::Twips, forms::ScaleUnit::Pixels)));
    HRGN region = round ? CreateRoundRectRgn(0, 0, w, h, kRoundCorner, kRoundCorner) : CreateRectRgn(0, 0, w, h);
    WindowRegion = GiveRegion(window, region);
}

void SetFormTransparency(forms::Form& window, std::int32_t& percent)
{
    if (percent < std::numeric_limits<std::int16_t>::min() || percent > std::numeric_limits<std::int16_t>::max())
        return;
    TransparencyPercent = static_cast<std::int16_t>(percent);
    const long long alpha = RoundHalfEven(percent / 100.0 * 255.0);
    percent = static_cast<std::int32_t>(alpha);
    const int level = alpha < kMinimumAlpha ? kMinimumAlpha : alpha > 255 ? 255 : static_cast<int>(alpha);
    cTranslucence().TranslucentForm(window, static_cast<uint8_t>(level));
}

std::string ApplyFormSkin(SkinnedWindow& window, const std::string& szSkinFile, const std::string& szSkinFolder)
{
    const auto text = [&](const char* key) { return ReadSkinValue(szSkinFile, kGuiSection, key); };
    Step([&] {
        if (auto c = SkinColor(text(SkinKey::BackColor))) window.SetBackColor(*c);
    });
    // A size the skin does not give keeps the window's own.
    Step([&] {
        if (auto h = WindowSize(text(SkinKey::Height), forms::TwipsPerPixelY())) window.SetHeight(*h);
    });
    // A position beyond every number keeps the window's; the check below
    // brings back one that no display shows.
    Step([&] {
        if (const double left = Scaled(text(SkinKey::Left)); std::isfinite(left)) window.SetLeft(left);
    });
    Step([&] {
        if (const double top = Scaled(text(SkinKey::Top)); std::isfinite(top)) window.SetTop(top);
    });
    Step([&] {
        if (auto w = WindowSize(text(SkinKey::Width), forms::TwipsPerPixelX())) window.SetWidth(*w);
    });
    Step([&] {
        // A translucency the skin does not give is the window's own: opaque.
        const std::optional<double> given = ReadLeadingNumber(text(SkinKey::Transparency));
        if (auto percent = ToInt32(given.value_or(kOpaquePercent))) {
            std::int32_t p = *percent;
            SetFormTransparency(window, p);
        }
    });
    std::string picture;
    Step([&] {
        picture = text(SkinKey::Picture);
        if (!picture.empty()) {
            if (auto pic = forms::LoadPicture(SkinOwnFilePath(szSkinFolder, picture)))
                window.BackGroundImage.SetPicture(*pic);
            else
                NoteUnloadedPicture(picture);
        }
    });
    BackgroundPictureFile = picture;
    std::string style;
    Step([&] { style = text(SkinKey::WindowStyle); });
    Step([&] {
        if (window.Left() == 0) window.SetLeft(forms::ScreenWidth() / 2 - window.Width() / 2);
        if (window.Top() == 0) window.SetTop(forms::ScreenHeight() / 2 - window.Height() / 2);
    });
    Step([&] { KeepWindowReachable(window); });
    return style;
}

void ApplyControlSkin(SkinnedWindow& window, forms::Control& control, const std::string& szSkinFile,
                      const std::string& szSkinFolder)
{
    const SkinSection section = SkinSectionOf(control.Name(), control.Index());
    const std::string& name = section.Name;
    const auto text = [&](const char* key) { return ReadSkinValue(szSkinFile, name, key); };
    switch (section.Kind) {
    case SkinControlKind::ListBox:
        ApplyFont(control, szSkinFile, name);
        ApplyPlace(window, control, szSkinFile, name, true);
        ApplyColours(control, szSkinFile, name);
        break;
    case SkinControlKind::Label: {
        auto* label = dynamic_cast<forms::Label*>(&control);
        if (!label) return;
        ApplyFont(*label, szSkinFile, name);
        ApplyPlace(window, *label, szSkinFile, name, true);
        Step([&] {
            // A label is transparent (0) or opaque (1); it takes no other value.
            if (auto s = ToInt32(SkinNumber(text(SkinKey::BackStyle))); s && (*s == forms::TransparentBack || *s == forms::OpaqueBack))
                label->SetBackStyle(*s);
        });
        ApplyColours(*label, szSkinFile, name);
        Step([&] {
            // A missing or unreadable value keeps the label as it stands.
            if (const std::optional<double> v = ReadLeadingNumber(text(SkinKey::Visible))) label->SetVisible(*v != 0);
        });
        // The title shows the program's version after the skin's caption.
        const bool title = label == &window.TitleLabel;
        Step([&] { label->SetCaption(text(SkinKey::Caption) + (title ? pnt::VersionSuffix(pnt::AppMajor(), pnt::AppMinor()) : "")); });
        break;
    }
    case SkinControlKind::Image: {
        auto* image = dynamic_cast<forms::Image*>(&control);
        if (!image) return;
        Step([&] {
            const std::string picture = text(SkinKey::Picture);
            if (!picture.empty() && !image->LoadPictureFile(SkinOwnFilePath(szSkinFolder, picture)))
                NoteUnloadedPicture(picture);
        });
        ApplyPlace(window, *image, szSkinFile, name, false);
        break;
    }
    case SkinControlKind::Button: {
        const int i = control.Index();
        forms::Image* image = window.BtnImageBox.Find(i);
        forms::Label* label = window.BtnLabel.Find(i);
        if (!image || !label || image != &control) return;
        Step([&] {
            ButtonSkin* rec = FindButtonSkin(i);
            if (!rec) return;
            // A place the skin does not give is the one the button stands at.
            const double left = image->Left(), top = image->Top(), width = image->Width(), height = image->Height();
            if (auto l = ToInt32(left)) rec->Left = *l;
            if (auto t = ToInt32(top)) rec->Top = *t;
            if (!ReadButtonSkin(szSkinFile, szSkinFolder, i)) return;
            ApplyButtonSkin(*image, *label, static_cast<std::int16_t>(i));
            if (PlaceFitsWindow(window, rec->Left, rec->Top, image->Width(), image->Height())) return;
            if (auto l = ToInt32(left)) rec->Left = *l;
            if (auto t = ToInt32(top)) rec->Top = *t;
            // The size is the picture's; one larger than the window keeps the button's own.
            image->Move(left, top);
            if (image->Width() > window.Width() || image->Height() > window.Height()) image->Move(left, top, width, height);
            CenterButtonLabel(*image, *label, static_cast<std::int16_t>(i));
        });
        break;
    }
    case SkinControlKind::None:
        break;
    }
}

void ApplySkin(SkinnedWindow& window, mOptimize::GameView& view, const std::string& szSkinFile,
               const std::string& szSkinFolder)
{
    // Every value of the skin file comes from one read of it.
    const SkinFileReading reading(szSkinFile);
    NativeMessages = {""};
    ClearUnloadedPictures();
    Step([&] { DpiScaleFactor = GetDpiScaleFactor(); });
    Step([&] { window.Hide(); });
    std::string style;
    Step([&] { style = ApplyFormSkin(window, szSkinFile, szSkinFolder); });
    bool round = false;
    Step([&] {
        const WindowShape shape = WindowShapeFromStyle(style);
        EllipticWindow = shape == WindowShape::Ellipse;
        round = shape == WindowShape::RoundRectangle;
    });
    Step([&] {
        if (EllipticWindow) {
            EllipseHeightFactor = kEllipseHeightFactor;
            EllipseTop = kEllipseTop;
            SetEllipticWindowRegion(window, static_cast<float>(EllipseHeightFactor), EllipseTop);
        } else {
            SetRectWindowRegion(window, round);
        }
    });
    pnt::TraceStartup("form skin applied");
    Step([&] { mResolutionList::FillResolutionList(window.ResListBox); });
    pnt::TraceStartup("resolution list filled");
    Step([&] { LoadGameDetectionColours(szSkinFile); });
    Step([&] { KeepStatusColoursApart(); });
    // A copy: applying a control never adds or removes one, but the loop
    // must not depend on that.
    for (forms::Control* control : std::vector<forms::Control*>(window.Controls()))
        Step([&] { ApplyControlSkin(window, *control, szSkinFile, szSkinFolder); });
    Step([&] {
        // The resolutions were listed before the list took the skin's text
        // colour, and an item keeps the colour it was added with.
        const forms::Color colour = window.ResListBox.ForeColor();
        for (int i = 1; i <= window.ResListBox.Count(); ++i) window.ResListBox.Item(i).SetForeColor(colour);
    });
    Step([&] {
        // As the buttons' records took them.
        BrowseButtonVisible = ButtonSkins[mOptimize::kBrowseButton].Visible != 0;
        SearchButtonVisible = ButtonSkins[mOptimize::kSearchButton].Visible != 0;
    });
    Step([&] {
        if (auto all = mSettings::TruthValue(mSettings::GetSettingValue(mSettings::kSetupSection, mSettings::kShowAllGamesKey)))
            mOptimize::ShowAllGames = *all;
    });
    Step([&] { NativeMessages = mSettings::NativeMessageTexts(mSettings::GetSettingSection(mSettings::kNativeMsgSection)); });
    Step([&] {
        window.BackGroundImage.SetHeight(window.Height());
        window.BackGroundImage.SetWidth(window.Width());
        window.DragFormBar.SetWidth(window.Width());
    });
    Step([&] {
        window.GameList.ClearColumns();
        window.GameList.AddColumn("Game List", window.GameList.Width() - kGameColumnMargin);
    });
    pnt::TraceStartup("control skins applied");
    Step([&] { mOptimize::FillGameList(view); });
    pnt::TraceStartup("game list filled");
    Step([&] { window.Show(); });
    pnt::TraceStartup("main window shown");
    Step([&] { window.GameList.SetFocus(); });
}

}  // namespace mSkinCustomize
