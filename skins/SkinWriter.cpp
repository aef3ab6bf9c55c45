#include "skins/SkinWriter.h"
#include "services/Program.h"

#include "forms/Controls.h"
#include "forms/Dialogs.h"
#include "services/FileSystem.h"
#include "services/Shared.h"
#include "services/SystemError.h"
#include "skins/ButtonSkin.h"
#include "skins/SkinApply.h"
#include "skins/SkinEditorModule.h"
#include "skins/SkinEditorPanel.h"
#include "skins/SkinFile.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace mSkinCustomize {

namespace {

constexpr long long kMicros = 1000000;

void Put(const std::string& file, const std::string& section, const char* key, const std::string& value)
{
    SkinPrivProfile().SetIniStringValue(file, section, key, value);
}

std::string Flag(bool value) { return value ? "1" : "0"; }

// A measure the appliers multiply by the density factor, as the file holds
// it: the shortest decimal that the factor takes back to the value. The
// factor is single precision, so an edited 1200 at 120 dpi is 1500, not
// 1499.999978; at 96 dpi (factor 1) the value itself.
std::string Unscaled(double value)
{
    // A factor of zero or less would make the division meaningless, so it is treated as 1.
    const double factor = DpiScaleFactor > 0 ? static_cast<double>(DpiScaleFactor) : 1.0;
    const double raw = value / factor;
    // The tolerance is relative above 1 and a flat 1e-7 below it. For 1200 it is 0.00012, wide
    // enough to absorb the single-precision error of the factor.
    const double tolerance = 1e-7 * std::max(1.0, std::abs(value));
    // Tries zero to five decimals, fewest first. With factor 1, 8.25 is tried as 8, then 8.2, then
    // 8.25, which is accepted. A value that fits none of them is written from the raw quotient,
    // which SkinNumberText rounds to six decimals.
    for (double scale = 1; scale < 1e6; scale *= 10) {
        const double candidate = std::nearbyint(raw * scale) / scale;
        if (std::abs(candidate * factor - value) <= tolerance) return SkinNumberText(candidate);
    }
    return SkinNumberText(raw);
}

bool LoadsAsPicture(const std::string& path) { return !path.empty() && forms::LoadPicture(path).has_value(); }

// Tells WriteLogo whether the editor holds a record for the control; without one the logo's
// picture name comes from the file.
bool HasEditRecord(const forms::Control& control)
{
    for (const EditControlInfo& r : EditControlRecords)
        if (r.Name == control.Name()) return true;
    return false;
}

// The bare name under which a picture file stands in the skin folder, copied
// there when the folder has no file of that name: "" when the file is found
// neither where it is named nor in the folder; nullopt when the copy failed
// (the key then keeps what the file has).
std::optional<std::string> PictureNameInSkin(const std::string& source, const std::string& szSkinFolder)
{
    const std::string name = GetFileNameFromPath(source);
    if (name.empty()) return std::string();
    const std::string target = SkinFilePath(szSkinFolder, name);
    // The folder is looked at first, so a bare name taken from the skin file resolves even though
    // it is no full path. A file already there under that name is used as it is, whatever the
    // source holds.
    const bool inFolder = FileSystem::FileExists(target);
    if (!inFolder && !FileSystem::FileExists(source)) return std::string();
    if (!inFolder && !FileSystem::CopyFile(source, target, false)) return std::nullopt;
    return name;
}

// The bare name of the background picture in the skin folder: the skin's own
// name, or the picked file's copy. A picked file that its pick could not
// copy is placed now by the picks' rule (never taking the name of another
// picture). nullopt when it cannot be placed: the key keeps the file's value.
std::optional<std::string> BackgroundNameInSkin(const std::string& szSkinFolder, const std::string& fileValue)
{
    // A name the applier refused (it reaches outside the skin) was never
    // loaded: it is neither copied nor renamed.
    if (BackgroundPictureFile == fileValue && !IsPlainSkinName(fileValue)) return std::nullopt;
    const std::string name = GetFileNameFromPath(BackgroundPictureFile);
    if (name == BackgroundPictureFile || FileSystem::SameFileName(BackgroundPictureFile, SkinFilePath(szSkinFolder, name)))
        return name;
    const std::optional<PlacedPicture> placed = PlacePictureInSkin(BackgroundPictureFile, true);
    if (!placed || !FileSystem::SameFileName(placed->Path, SkinFilePath(szSkinFolder, placed->Name))) return std::nullopt;
    return placed->Name;
}

void WriteFormSection(forms::Form& window, const std::string& szSkinFile, const std::string& szSkinFolder)
{
    const auto fileValue = [&](const char* key) { return ReadSkinValue(szSkinFile, kGuiSection, key); };
    // A 0 centres the window on that axis; a window still standing there keeps it.
    const auto position = [&](const char* key, double now, double centred, double pixel) {
        if (SkinNumber(fileValue(key)) == 0 && std::abs(now - centred) <= pixel)
            Put(szSkinFile, kGuiSection, key, "0");
        else
            Put(szSkinFile, kGuiSection, key, Unscaled(now));
    };
    if (const std::optional<std::string> name = BackgroundNameInSkin(szSkinFolder, fileValue(SkinKey::Picture)))
        Put(szSkinFile, kGuiSection, SkinKey::Picture, *name);
    Put(szSkinFile, kGuiSection, SkinKey::BackColor, SkinColorText(window.BackColor()));
    Put(szSkinFile, kGuiSection, SkinKey::Height, Unscaled(window.Height()));
    position(SkinKey::Left, window.Left(), forms::ScreenWidth() / 2 - window.Width() / 2, forms::TwipsPerPixelX());
    position(SkinKey::Top, window.Top(), forms::ScreenHeight() / 2 - window.Height() / 2, forms::TwipsPerPixelY());
    Put(szSkinFile, kGuiSection, SkinKey::Width, Unscaled(window.Width()));
    // A percent beyond 16 bits never reached TransparencyPercent: keep the file's.
    const std::optional<std::int32_t> filePercent = ToInt32(SkinNumber(fileValue(SkinKey::Transparency)));
    const bool fileOutOfRange = !filePercent || *filePercent < INT16_MIN || *filePercent > INT16_MAX;
    if (!fileOutOfRange || TransparencyChangedInEditor())
        Put(szSkinFile, kGuiSection, SkinKey::Transparency, std::to_string(TransparencyPercent));
}

void WriteFontAndPlace(const forms::Control& control, const std::string& file, const std::string& section)
{
    Put(file, section, SkinKey::Font, control.Font().Name);
    Put(file, section, SkinKey::FontSize, Unscaled(control.FontSize()));
    Put(file, section, SkinKey::FontStyle, GetFontStyleName(control));
    Put(file, section, SkinKey::Left, Unscaled(control.Left()));
    Put(file, section, SkinKey::Top, Unscaled(control.Top()));
    Put(file, section, SkinKey::Width, Unscaled(control.Width()));
}

void WriteLabel(const forms::Label& label, const std::string& file, const std::string& section)
{
    // The selected game sets these over the skin; only the editor's own change is the skin's.
    const bool pathLine = section == kPathSection;
    const bool statusLine = section == kStatusSection;
    if (!statusLine || BackColorChangedInEditor(label)) Put(file, section, SkinKey::BackColor, SkinColorText(label.BackColor()));
    Put(file, section, SkinKey::BackStyle, Flag(label.BackStyle() == forms::OpaqueBack));
    if (!pathLine || ForeColorChangedInEditor(label)) Put(file, section, SkinKey::FontColor, SkinColorText(label.ForeColor()));
    Put(file, section, SkinKey::Height, Unscaled(label.Height()));
    Put(file, section, SkinKey::Visible, Flag(label.Visible()));
    if (section == kTitleSection) return;
    if (!(pathLine || statusLine) || CaptionChangedInEditor(label)) Put(file, section, SkinKey::Caption, label.Caption());
}

void WriteLogo(const forms::Control& logo, const std::string& file, const std::string& folder, const std::string& section)
{
    const std::string fileValue = ReadSkinValue(file, section, SkinKey::Picture);
    const std::string source = HasEditRecord(logo) ? GetEditedControlPicture(logo, false) : fileValue;
    // The skin's logo that does not load, or whose name was refused, never
    // reached the window: its name stays.
    const bool keepName = source == fileValue && !fileValue.empty() &&
                          (!IsPlainSkinName(fileValue) || !LoadsAsPicture(SkinFilePath(folder, fileValue)));
    if (!keepName) {
        if (std::optional<std::string> name = PictureNameInSkin(source, folder)) Put(file, section, SkinKey::Picture, *name);
    }
    Put(file, section, SkinKey::Left, Unscaled(logo.Left()));
    Put(file, section, SkinKey::Top, Unscaled(logo.Top()));
    Put(file, section, SkinKey::Visible, Flag(logo.Visible()));
}

void WriteButton(const forms::Control& image, const std::string& file, const std::string& folder,
                 const std::string& section, forms::Form& window)
{
    const ButtonSkin* rec = FindButtonSkin(image.Index());
    // A released picture that does not load stopped the button's look at its
    // first step: what the window shows is not the skin's, so nothing is written.
    if (!rec || !LoadsAsPicture(rec->PictureUp)) return;
    const struct {
        const char* key;
        const std::string& value;
    } files[] = {{SkinKey::MouseCursor, rec->MouseCursor}, {SkinKey::PictureUp, rec->PictureUp}, {SkinKey::PictureDn, rec->PictureDn}};
    for (const auto& f : files) {
        const std::string fileValue = ReadSkinValue(file, section, f.key);
        // A refused name left the record the bare folder: the file keeps it.
        if (!IsPlainSkinName(fileValue) && FileSystem::SameFileName(f.value, SkinFilePath(folder, ""))) continue;
        if (FileSystem::SameFileName(f.value, SkinFilePath(folder, fileValue))) {
            const bool present = !fileValue.empty() && FileSystem::FileExists(SkinFilePath(folder, fileValue));
            Put(file, section, f.key, present ? fileValue : "");
        } else if (std::optional<std::string> name = PictureNameInSkin(f.value, folder)) {
            Put(file, section, f.key, *name);
        }
    }
    if (const auto* label = dynamic_cast<const forms::Label*>(window.FindControl("BtnLabel", image.Index()))) {
        Put(file, section, SkinKey::Caption, label->Caption());
        Put(file, section, SkinKey::Font, label->Font().Name);
        // The pressed colour is shown only while pressed: the record holds the skin's.
        Put(file, section, SkinKey::FontDnColor, SkinColorText(static_cast<forms::Color>(rec->FontDnColor)));
        Put(file, section, SkinKey::FontSize, Unscaled(label->FontSize()));
        Put(file, section, SkinKey::FontStyle, GetFontStyleName(*label));
        Put(file, section, SkinKey::FontUpColor, SkinColorText(label->ForeColor()));
    }
    Put(file, section, SkinKey::Left, SkinNumberText(image.Left()));
    Put(file, section, SkinKey::Top, SkinNumberText(image.Top()));
    const bool visible = VisibleChangedInEditor(image) ? image.Visible() : rec->Visible != 0;
    Put(file, section, SkinKey::Visible, Flag(visible));
}

void ReportSaveFailure(const std::string& reason)
{
    forms::MsgBox("The skin could not be saved: " + reason + ".", forms::vbOKOnly | forms::vbCritical, pnt::kErrorTitle);
}

// Looks for the plainest cause first: a read-only file, then a missing folder, then the system's
// own text. The error code comes in as an argument because the file checks made here may change
// the thread's last error. A code of 0 leaves just the path.
std::string FileFailure(const std::string& path, DWORD error)
{
    const std::optional<unsigned long> attributes = FileSystem::GetAttributes(path);
    if (attributes && (*attributes & FileSystem::AttrReadOnly)) return path + " is read-only";
    if (!FileSystem::FolderExists(FileSystem::FolderOf(path))) return "the folder of " + path + " does not exist";
    return error ? path + " (" + pnt::SystemErrorText(error) + ")" : path;
}

// A scratch file of the system's temporary folder; "" when none can be made.
std::string ScratchFile()
{
    char folder[MAX_PATH + 1] = {};
    char path[MAX_PATH + 16] = {};
    const DWORD n = ::GetTempPathA(sizeof folder, folder);
    // GetTempPathA returns the size it needs when the buffer is too small, hence the upper bound.
    // With 0 as its number, GetTempFileNameA creates the file as well as naming it, so the caller
    // has a real file to delete.
    if (n == 0 || n > MAX_PATH || !::GetTempFileNameA(folder, "pnt", 0, path)) return "";
    return path;
}

}  // namespace

std::string SkinNumberText(double value)
{
    if (!std::isfinite(value)) return "0";
    // Below this limit the value times a million stays under 1e18, which fits in 64 bits. Larger
    // numbers are written whole, without a fraction.
    if (std::abs(value) >= 1e12) return std::to_string(RoundHalfEven(value));
    // Works in whole millionths, which keeps the locale out of the text. -8.25 becomes -8250000,
    // split into 8 and 250000, and comes out as "-8.25". The sign is taken after rounding, so
    // -0.0000001 gives "0" and not "-0".
    const long long scaled = std::llround(value * static_cast<double>(kMicros));
    const unsigned long long magnitude = static_cast<unsigned long long>(scaled < 0 ? -scaled : scaled);
    std::string text = (scaled < 0 ? "-" : "") + std::to_string(magnitude / kMicros);
    unsigned long long fraction = magnitude % kMicros;
    if (fraction != 0) {
        std::string digits = std::to_string(fraction);
        // Restores the leading zeros lost in the integer: 0.05 leaves 50000, padded to "050000"
        // and trimmed to "05". The trim always finds a digit to stop at because the fraction is
        // not zero.
        digits.insert(0, 6 - digits.size(), '0');
        digits.erase(digits.find_last_not_of('0') + 1);
        text += "." + digits;
    }
    return text;
}

std::string SkinColorText(forms::Color color) { return std::to_string(static_cast<std::int32_t>(color)); }

void SaveControlSkin(forms::Control& control, const std::string& szSkinFile, const std::string& szSkinFolder,
                     forms::Form& window)
{
    const SkinSection s = SkinSectionOf(control.Name(), control.Index());
    switch (s.Kind) {
    case SkinControlKind::ListBox:
        WriteFontAndPlace(control, szSkinFile, s.Name);
        Put(szSkinFile, s.Name, SkinKey::BackColor, SkinColorText(control.BackColor()));
        Put(szSkinFile, s.Name, SkinKey::FontColor, SkinColorText(control.ForeColor()));
        Put(szSkinFile, s.Name, SkinKey::Height, Unscaled(control.Height()));
        break;
    case SkinControlKind::Label:
        WriteFontAndPlace(control, szSkinFile, s.Name);
        if (const auto* label = dynamic_cast<const forms::Label*>(&control)) WriteLabel(*label, szSkinFile, s.Name);
        break;
    case SkinControlKind::Image:
        WriteLogo(control, szSkinFile, szSkinFolder, s.Name);
        break;
    case SkinControlKind::Button:
        WriteButton(control, szSkinFile, szSkinFolder, s.Name, window);
        break;
    case SkinControlKind::None:
        break;
    }
}

bool SaveSkin(forms::Form& window)
{
    std::string skinFile, skinFolder;
    if (!GetCurrentSkinPaths(skinFile, skinFolder)) {
        ReportSaveFailure("no skin file was found");
        return false;
    }
    // These bytes seed the scratch copy, so keys that no writer touches survive, and they are the
    // yardstick for whether anything changed.
    const std::optional<std::string> before = FileSystem::ReadFileBytes(skinFile);
    if (!before) {
        ReportSaveFailure(FileFailure(skinFile, ::GetLastError()));
        return false;
    }
    // Every key goes to a scratch copy; the skin file takes the result whole.
    const std::string scratch = ScratchFile();
    if (scratch.empty() || !FileSystem::WriteFileBytes(scratch, *before)) {
        // The name was reserved by creating a file, so a failed write still leaves one to remove.
        if (!scratch.empty()) FileSystem::DeleteFile(scratch);
        ReportSaveFailure("no scratch file could be written in the temporary folder");
        return false;
    }
    WriteFormSection(window, scratch, skinFolder);
    for (forms::Control* c : window.Controls()) SaveControlSkin(*c, scratch, skinFolder, window);
    const std::optional<std::string> after = FileSystem::ReadFileBytes(scratch);
    // Deleted before the result is examined, so that the failure return below leaves no scratch
    // file either.
    FileSystem::DeleteFile(scratch);
    if (!after) {
        ReportSaveFailure("the scratch copy of " + skinFile + " could not be read back");
        return false;
    }
    // When the result is identical byte for byte, the skin file is not written at all, and even a
    // read-only one counts as saved.
    if (*after == *before) return true;
    ::SetLastError(0);
    // The last error was cleared just before, so a failure that sets no code is reported without a
    // stale one.
    if (!FileSystem::WriteFileAtomic(skinFile, *after)) {
        ReportSaveFailure(FileFailure(skinFile, ::GetLastError()));
        return false;
    }
    return true;
}

}  // namespace mSkinCustomize
