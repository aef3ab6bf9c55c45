#include "skins/ButtonSkin.h"

#include "services/Shared.h"
#include "services/Text.h"
#include "skins/SkinEditorModule.h"

#include <windows.h>

#include <algorithm>
#include <map>

namespace mSkinCustomize {

std::array<ButtonSkin, kSkinButtonCount> ButtonSkins;

namespace {

std::vector<std::string> g_unloadedPictures;

// A cursor file as loaded for the buttons: every button names the same one,
// and the file is read again only when its size or time changes.
struct LoadedCursor {
    forms::Cursor cursor;
    FILETIME written{};
    DWORD size = 0;
};

std::optional<forms::Cursor> SharedCursor(const std::string& path)
{
    static std::map<std::string, LoadedCursor> loaded;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    const std::string key = pnt::LowerAscii(path);
    auto it = loaded.find(key);
    if (it != loaded.end() && CompareFileTime(&it->second.written, &data.ftLastWriteTime) == 0 &&
        it->second.size == data.nFileSizeLow)
        return it->second.cursor;
    std::optional<forms::Cursor> cursor = forms::LoadCursorFile(path);
    if (!cursor) {
        loaded.erase(key);
        return std::nullopt;
    }
    loaded[key] = LoadedCursor{*cursor, data.ftLastWriteTime, data.nFileSizeLow};
    return cursor;
}

// The caption moves this far right and down while its button is pressed.
constexpr std::int32_t kPressedCaptionShift = 10;

// A picture file as a picture; nullopt also for an empty path, which would
// otherwise clear the picture instead of failing.
std::optional<forms::Picture> LoadButtonPicture(const std::string& path)
{
    if (path.empty()) return std::nullopt;
    return forms::LoadPicture(path);
}

// Offset that centres a measure inside another, or nullopt when the inner
// one does not fit (the caller then cuts it to the outer one).
std::optional<std::int32_t> CentringOffset(double inner, double outer)
{
    if (!(inner < outer)) return std::nullopt;
    return static_cast<std::int32_t>(RoundHalfEven(outer / 2 - inner / 2));
}

// A plain face the caption shows on: dark under a light caption (a skin's
// captions are made for its pictures), the system's button face otherwise.
forms::Color PlainFaceColour(std::int32_t captionColour)
{
    const COLORREF c = forms::ResolveColor(static_cast<forms::Color>(captionColour));
    const int light = GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114;
    return light > 128 * 1000 ? static_cast<forms::Color>(RGB(64, 64, 64)) : forms::SystemColor(COLOR_BTNFACE);
}

// The picture at path: the one already loaded from it, or a fresh load.
std::optional<forms::Picture> ButtonPicture(const forms::Picture& loaded, const std::string& path)
{
    if (!loaded.IsEmpty() && loaded.SourcePath() == path) return loaded;
    return LoadButtonPicture(path);
}

}  // namespace

std::string SkinOwnFilePath(const std::string& szSkinFolder, const std::string& sFileName)
{
    if (IsPlainSkinName(sFileName)) return SkinFilePath(szSkinFolder, sFileName);
    NoteUnloadedPicture(sFileName);
    return SkinFilePath(szSkinFolder, "");
}

const std::vector<std::string>& UnloadedPictures() { return g_unloadedPictures; }

void ClearUnloadedPictures() { g_unloadedPictures.clear(); }

void NoteUnloadedPicture(const std::string& sName)
{
    if (sName.empty()) return;
    const std::string lower = pnt::LowerAscii(sName);
    if (std::any_of(g_unloadedPictures.begin(), g_unloadedPictures.end(),
                    [&](const std::string& n) { return pnt::LowerAscii(n) == lower; }))
        return;
    g_unloadedPictures.push_back(sName);
}

ButtonSkin* FindButtonSkin(int iIndex)
{
    if (iIndex < 0 || iIndex >= kSkinButtonCount) return nullptr;
    return &ButtonSkins[static_cast<size_t>(iIndex)];
}

bool ReadButtonSkin(const std::string& szSkinFile, const std::string& szSkinFolder, int iIndex)
{
    ButtonSkin* rec = FindButtonSkin(iIndex);
    if (!rec) return false;
    const std::string section = ButtonSectionName(iIndex);
    const auto text = [&](const char* key) { return ReadSkinValue(szSkinFile, section, key); };
    // A missing or unreadable number keeps the field, as one beyond 32 bits does.
    const auto number = [&](const char* key, std::int32_t& field) {
        if (const std::optional<double> v = ReadLeadingNumber(text(key)))
            if (auto n = ToInt32(*v)) field = *n;
    };
    const auto colour = [&](const char* key, std::int32_t& field) {
        if (auto c = SkinColor(text(key))) field = static_cast<std::int32_t>(*c);
    };
    // In the file's key order, so a store that fails leaves only its own field.
    rec->Caption = text(SkinKey::Caption);
    rec->Font = text(SkinKey::Font);
    colour(SkinKey::FontDnColor, rec->FontDnColor);
    number(SkinKey::FontSize, rec->FontSize);
    rec->FontStyle = text(SkinKey::FontStyle);
    colour(SkinKey::FontUpColor, rec->FontUpColor);
    number(SkinKey::Left, rec->Left);
    rec->MouseCursor = SkinOwnFilePath(szSkinFolder, text(SkinKey::MouseCursor));
    rec->PictureDn = SkinOwnFilePath(szSkinFolder, text(SkinKey::PictureDn));
    rec->PictureUp = SkinOwnFilePath(szSkinFolder, text(SkinKey::PictureUp));
    number(SkinKey::Top, rec->Top);
    number(SkinKey::Visible, rec->Visible);
    return true;
}

bool ApplyButtonSkin(forms::Image& image, forms::Label& label, std::int16_t iIndex)
{
    ButtonSkin* rec = FindButtonSkin(iIndex);
    if (!rec) return false;
    const std::optional<forms::Picture> up = LoadButtonPicture(rec->PictureUp);
    rec->LoadedUp = up ? *up : forms::Picture();
    if (up) {
        image.SetPlainFace(forms::Image::Face::None);
        image.SetPicture(*up);
    } else {
        // Without its picture the button still shows where the skin puts it,
        // at a size of its own rather than whatever it held before.
        NoteUnloadedPicture(GetFileNameFromPath(rec->PictureUp));
        image.SetPicture(forms::Picture());
        image.SetBackColor(PlainFaceColour(rec->FontUpColor));
        image.SetPlainFace(forms::Image::Face::Raised);
        image.SetWidth(kPlainButtonWidth);
        image.SetHeight(kPlainButtonHeight);
    }
    // The pressed picture is loaded at the first press; a cheap look now is
    // enough to name one that is missing, empty or no picture at all.
    rec->LoadedDn = rec->PictureDn == rec->PictureUp ? rec->LoadedUp : forms::Picture();
    if (rec->LoadedDn.IsEmpty() && !forms::LooksLikePictureFile(rec->PictureDn))
        NoteUnloadedPicture(GetFileNameFromPath(rec->PictureDn));
    image.SetLeft(rec->Left);
    image.SetTop(rec->Top);
    image.SetVisible(rec->Visible != 0);
    label.SetCaption(rec->Caption);
    // A missing font name or size would give the caption no usable font:
    // the control keeps the one it has, as for any value it cannot take.
    if (!rec->Font.empty()) label.SetFontName(rec->Font);
    if (rec->FontSize > 0 && rec->FontSize <= kLargestFontSize) label.SetFontSize(rec->FontSize * static_cast<double>(DpiScaleFactor));
    ApplyFontStyle(label, rec->FontStyle);
    label.SetForeColor(static_cast<forms::Color>(rec->FontUpColor));
    if (pnt::LowerAscii(rec->MouseCursor).find(".cur") != std::string::npos) {
        if (std::optional<forms::Cursor> cursor = SharedCursor(rec->MouseCursor)) {
            image.SetMouseIcon(*cursor);
            image.SetMousePointer(forms::CustomPointer);
            label.SetMouseIcon(*cursor);
            label.SetMousePointer(forms::CustomPointer);
        }
    }
    CenterButtonLabel(image, label, iIndex);
    image.SetVisible(rec->Visible != 0);
    label.SetVisible(rec->Visible != 0);
    return up.has_value();
}

bool CenterButtonLabel(forms::Image& image, forms::Label& label, std::int16_t iIndex)
{
    ButtonSkin* rec = FindButtonSkin(iIndex);
    if (!rec) return false;
    std::int32_t x = 0, y = 0;
    if (auto dx = CentringOffset(label.Width(), image.Width()))
        x = *dx;
    else
        label.SetWidth(image.Width());
    if (auto dy = CentringOffset(label.Height(), image.Height()))
        y = *dy;
    else
        label.SetHeight(image.Height());
    // From the record, not from where the image stands now.
    label.SetLeft(static_cast<double>(rec->Left) + x);
    label.SetTop(static_cast<double>(rec->Top) + y);
    rec->LabelOffsetX = x;
    rec->LabelOffsetY = y;
    return true;
}

bool ShowButtonLook(forms::Image& image, forms::Label& label, int iIndex, bool bPressed)
{
    ButtonSkin* rec = FindButtonSkin(iIndex);
    if (!rec) return false;
    const std::int32_t shift = bPressed ? kPressedCaptionShift : 0;
    label.SetForeColor(static_cast<forms::Color>(bPressed ? rec->FontDnColor : rec->FontUpColor));
    label.SetLeft(static_cast<double>(rec->Left) + rec->LabelOffsetX + shift);
    label.SetTop(static_cast<double>(rec->Top) + rec->LabelOffsetY + shift);
    if (image.GetPicture().IsEmpty() && image.PlainFace() != forms::Image::Face::None) {
        image.SetPlainFace(bPressed ? forms::Image::Face::Pressed : forms::Image::Face::Raised);
        image.Refresh();
        return true;
    }
    const std::optional<forms::Picture> picture =
        bPressed ? ButtonPicture(rec->LoadedDn, rec->PictureDn) : ButtonPicture(rec->LoadedUp, rec->PictureUp);
    if (!picture) return false;
    (bPressed ? rec->LoadedDn : rec->LoadedUp) = *picture;
    image.SetPicture(*picture);
    image.Refresh();
    return true;
}

bool ApplyFontStyle(forms::Control& control, const std::string& sFontStyle)
{
    const std::string style = pnt::LowerAscii(sFontStyle);
    if (style == "regular") {
        control.SetFontItalic(false);
        control.SetFontBold(false);
    } else if (style == "italic") {
        control.SetFontItalic(true);
    } else if (style == "bold") {
        control.SetFontBold(true);
    } else if (style == "bolditalic") {
        control.SetFontItalic(true);
        control.SetFontBold(true);
    } else {
        return false;
    }
    return true;
}

std::string GetFontStyleName(const forms::Control& control)
{
    const forms::FontSpec& f = control.Font();
    if (f.Bold && f.Italic) return "BoldItalic";
    if (f.Italic) return "Italic";
    if (f.Bold) return "Bold";
    return "Regular";
}

}  // namespace mSkinCustomize
