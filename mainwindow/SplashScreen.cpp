#include "mainwindow/SplashScreen.h"

#include "mainwindow/GUI.h"
#include "services/StartupTrace.h"
#include "skins/SkinApply.h"
#include "skins/SkinFile.h"

#include <utility>

namespace {

// The built-in look: the main window's default skin colours.
constexpr forms::Color kPanelColour = 0x40342B;   // RGB(43, 52, 64)
// The bytes run blue, green, red: 0xF8F3EE is blue 248, green 243, red 238.
constexpr forms::Color kNameColour = 0xF8F3EE;    // RGB(238, 243, 248)
constexpr forms::Color kNoteColour = 0xC1AE9B;    // RGB(155, 174, 193)
// The splash's own ellipse, not the skin's.
constexpr float kSplashEllipseFactor = 1.52f;
constexpr std::int16_t kSplashEllipseTop = -158;

// One line of the built-in look, centred across the form.
void SetUpBuiltInLabel(forms::Label& label, const char* caption, double size, bool bold, forms::Color colour,
                       double top, double height)
{
    forms::FontSpec font;
    font.Name = "Tahoma";
    font.Size = size;
    font.Bold = bold;
    label.SetFont(font);
    label.SetCaption(caption);
    label.SetAlignment(forms::AlignCenter);
    label.SetBackStyle(forms::TransparentBack);
    label.SetForeColor(colour);
    label.Move(0, top, SplashScreen::kDesignWidth, height);
}

// The splash picture the skin names and that did not load, while the
// splash loads the main window; "" at any other time.
std::string g_pictureNotLoaded;

}  // namespace

const std::string& SplashPictureNotLoaded() { return g_pictureNotLoaded; }

SplashScreen::SplashScreen(std::function<forms::Form&()> mainWindow)
    : forms::Form("SplashScreen"),
      NameLabel(*this, "NameLabel"),
      NoteLabel(*this, "NoteLabel"),
      Image1(*this, "Image1"),
      mainWindow_(std::move(mainWindow))
{
    // GUIForm is called only when Form_Load runs the lambda, so creating the splash does not
    // create the main window.
    if (!mainWindow_) mainWindow_ = []() -> forms::Form& { return GUIForm(); };
    SetCaption("Pantaro");
    SetBorderStyle(forms::BorderStyle::None);
    SetShowInTaskbar(false);
    SetControlBox(false);
    SetBackColor(kPanelColour);
    Move(0, 0, kDesignWidth, kDesignHeight);

    SetUpBuiltInLabel(NameLabel, "Pantaro", 24, true, kNameColour, 900, 700);
    SetUpBuiltInLabel(NoteLabel, "Starting...", 9, false, kNoteColour, 1800, 300);

    Image1.Move(0, 0, 0, 0);
    Image1.SetVisible(false);
}

cPrivateProfile& SplashScreen::Profile()
{
    if (!profile_) profile_ = std::make_unique<cPrivateProfile>();
    return *profile_;
}

void SplashScreen::ApplyWindowStyle(const std::string& sWindowStyle)
{
    using mSkinCustomize::WindowShape;
    const WindowShape shape = mSkinCustomize::WindowShapeFromStyle(sWindowStyle);
    // This flag outlives the call: the splash's shape stays in it until something else sets it.
    mSkinCustomize::EllipticWindow = shape == WindowShape::Ellipse;
    if (mSkinCustomize::EllipticWindow) {
        mSkinCustomize::SetEllipticWindowRegion(*this, kSplashEllipseFactor, kSplashEllipseTop);
    } else {
        // WindowRegion names the main window's region: the splash's own,
        // deleted with the splash, must not stay behind in it.
        HRGN mainWindowRegion = mSkinCustomize::WindowRegion;
        mSkinCustomize::SetRectWindowRegion(*this, shape == WindowShape::RoundRectangle);
        mSkinCustomize::WindowRegion = mainWindowRegion;
    }
}

bool SplashScreen::ApplySkinPicture()
{
    std::string skinFile, skinFolder;
    if (!mSkinCustomize::GetCurrentSkinPaths(skinFile, skinFolder)) return false;
    const std::string picture = Profile().GetIniStringValue(skinFile, mSkinCustomize::kSplashSection, mSkinCustomize::SkinKey::Picture);
    const std::string style = Profile().GetIniStringValue(skinFile, mSkinCustomize::kSplashSection, mSkinCustomize::SkinKey::WindowStyle);
    if (picture.empty()) return false;
    // A picture that cannot be loaded, or whose name reaches outside the
    // skin, leaves the built-in look, unshaped; the main window names it
    // with the skin's other pictures that did not load.
    g_pictureNotLoaded = picture;
    if (!mSkinCustomize::IsPlainSkinName(picture)) return false;
    std::optional<forms::Picture> loaded = forms::LoadPicture(mSkinCustomize::SkinFilePath(skinFolder, picture));
    if (!loaded || loaded->IsEmpty()) return false;
    g_pictureNotLoaded.clear();
    NameLabel.SetVisible(false);
    NoteLabel.SetVisible(false);
    SetPicture(forms::Picture());
    Image1.SetPicture(*loaded);
    Image1.SetVisible(true);
    SetWidth(Image1.Width());
    SetHeight(Image1.Height());
    ApplyWindowStyle(style);
    return true;
}

void SplashScreen::Form_Load()
{
    g_pictureNotLoaded.clear();
    try {
        ApplySkinPicture();
    } catch (...) {
        // The built-in look stays.
    }
    Move(forms::ScreenWidth() / 2 - Width() / 2, forms::ScreenHeight() / 2 - Height() / 2);
    Show();
    Refresh();
    pnt::TraceStartup("splash shown");
    forms::Form& main = mainWindow_();
    pnt::TraceStartup("main window made");
    main.Load();
    // Named by the main window's load: it is not this splash's to hand to another.
    g_pictureNotLoaded.clear();
    if (forms::ProgramEnded()) return;
    Unload();
    main.Show();
}

SplashScreen& SplashScreenForm()
{
    // Lives until the program ends, as the main window does.
    static SplashScreen* form = new SplashScreen();
    return *form;
}
