// The demonstration form of the screen check in tests/e2e/demo_form.sh: a
// picture background, a transparent label over it, an elliptic window region
// and a uniform translucency. It only runs when PNT_E2E_DEMO=1 (the script
// sets it, with an X server); otherwise it is skipped.
//
// The script takes a screenshot while the form is up and compares pixels with
// the colours below; what a screenshot cannot show (the layered window's
// alpha: nothing composites under a bare X server) the form reads back itself
// and writes to its findings file with the geometry the script needs.
//
// Environment: PNT_E2E_OUT, the folder for the picture, the findings
// ("findings.txt") and the stop file ("stop") the script creates when it is
// done; PNT_E2E_TIMEOUT_MS, how long to wait for it (default 120000).
#include <gtest/gtest.h>

#include "forms/Controls.h"
#include "forms/Forms.h"
#include "forms/Translucence.h"
#include "services/Program.h"
#include "support/FormsTestUtil.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Sizes in pixels; colours as the script expects them.
constexpr int kFormX = 100, kFormY = 100, kFormW = 400, kFormH = 300;
constexpr COLORREF kLeftColour = RGB(0, 160, 0);    // picture, left half
constexpr COLORREF kRightColour = RGB(0, 0, 200);   // picture, right half
constexpr COLORREF kFormColour = RGB(255, 0, 255);  // the form's own back colour: covered by the picture
constexpr COLORREF kLabelBack = RGB(255, 0, 0);     // shows only if the label were opaque
constexpr COLORREF kLabelText = RGB(255, 255, 0);
constexpr uint8_t kAlpha = 200;

std::string Env(const char* name, const std::string& fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// A 24-bit bottom-up BMP, left half one colour, right half the other.
bool WriteBackgroundBitmap(const std::string& path)
{
    const int rowBytes = (kFormW * 3 + 3) & ~3;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = kFormW;
    info.biHeight = kFormH;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = static_cast<DWORD>(rowBytes * kFormH);
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + info.biSizeImage;

    std::vector<uint8_t> pixels(info.biSizeImage, 0);
    for (int y = 0; y < kFormH; ++y) {
        for (int x = 0; x < kFormW; ++x) {
            const COLORREF c = x < kFormW / 2 ? kLeftColour : kRightColour;
            uint8_t* p = &pixels[static_cast<size_t>(y * rowBytes + x * 3)];
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof(file));
    out.write(reinterpret_cast<const char*>(&info), sizeof(info));
    out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    return static_cast<bool>(out);
}

forms::Color ToColor(COLORREF c) { return static_cast<forms::Color>(c); }

double TwipsX(int px) { return forms::ScaleX(px, forms::ScaleUnit::Pixels, forms::ScaleUnit::Twips); }
double TwipsY(int px) { return forms::ScaleY(px, forms::ScaleUnit::Pixels, forms::ScaleUnit::Twips); }

struct DemoForm : forms::Form {
    DemoForm() : forms::Form("DemoForm")
    {
        SetBorderStyle(forms::BorderStyle::None);
        SetCaption("Pantaro demo");
        SetBackColor(ToColor(kFormColour));
        Move(TwipsX(kFormX), TwipsY(kFormY), TwipsX(kFormW), TwipsY(kFormH));
        BackGroundImage.Move(0, 0);
        // Across both halves of the picture, inside the ellipse.
        TitleLabel.Move(TwipsX(kFormW / 5), TwipsY(kFormH * 42 / 100), TwipsX(kFormW * 3 / 5),
                        TwipsY(kFormH * 16 / 100));
        TitleLabel.SetBackStyle(0);
        TitleLabel.SetBackColor(ToColor(kLabelBack));
        TitleLabel.SetForeColor(ToColor(kLabelText));
        TitleLabel.SetFont(forms::FontSpec{"Tahoma", 20, true, false});
        TitleLabel.SetCaption("PNT");
    }
    // Declared first: the label lies over the picture.
    forms::Image BackGroundImage{*this, "BackGroundImage"};
    forms::Label TitleLabel{*this, "TitleLabel"};
};

bool FileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(DemoForm, ShowsUntilTheScreenCheckIsDone)
{
    if (Env("PNT_E2E_DEMO", "") != "1") GTEST_SKIP() << "runs only inside the screen check (PNT_E2E_DEMO=1)";

    const std::string outDir = Env("PNT_E2E_OUT", pnt::AppPath() + "\\e2e_demo");
    const unsigned timeoutMs = static_cast<unsigned>(std::atoi(Env("PNT_E2E_TIMEOUT_MS", "120000").c_str()));
    CreateDirectoryA(outDir.c_str(), nullptr);
    const std::string picturePath = outDir + "\\background.bmp";
    const std::string findingsPath = outDir + "\\findings.txt";
    const std::string stopPath = outDir + "\\stop";
    DeleteFileA(findingsPath.c_str());
    ASSERT_TRUE(WriteBackgroundBitmap(picturePath));

    DemoForm form;
    ASSERT_TRUE(form.BackGroundImage.LoadPictureFile(picturePath));
    ASSERT_EQ(form.BackGroundImage.GetPicture().PixelWidth(), kFormW);
    ASSERT_TRUE(form.Load());

    // The region belongs to the window from here on.
    ASSERT_NE(SetWindowRgn(form.hWnd(), CreateEllipticRgn(0, 0, kFormW, kFormH), FALSE), 0);
    ASSERT_TRUE(cTranslucence().TranslucentForm(form, kAlpha));
    form.Show();
    UpdateWindow(form.hWnd());
    formstest::PumpMessagesFor(300);

    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    const bool layered = GetLayeredWindowAttributes(form.hWnd(), &key, &alpha, &flags) != 0;
    EXPECT_TRUE(layered);
    EXPECT_EQ(alpha, kAlpha);
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));

    RECT window{};
    GetWindowRect(form.hWnd(), &window);
    RECT label = form.TitleLabel.PixelRectInForm();
    POINT origin{0, 0};
    ClientToScreen(form.hWnd(), &origin);
    OffsetRect(&label, origin.x, origin.y);
    RECT regionBox{};
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    const int regionKind = GetWindowRgn(form.hWnd(), copy);
    GetRgnBox(copy, &regionBox);
    DeleteObject(copy);

    // Written whole and then renamed, so the script never reads half a file.
    {
        std::ofstream out(findingsPath + ".tmp");
        out << "window " << window.left << " " << window.top << " " << window.right << " " << window.bottom << "\n"
            << "label " << label.left << " " << label.top << " " << label.right << " " << label.bottom << "\n"
            << "region " << regionKind << " " << regionBox.left << " " << regionBox.top << " " << regionBox.right
            << " " << regionBox.bottom << "\n"
            << "alpha " << (layered ? static_cast<int>(alpha) : -1) << "\n"
            << "flags " << flags << "\n"
            << "exstyle " << static_cast<DWORD>(GetWindowLongA(form.hWnd(), GWL_EXSTYLE)) << "\n"
            << "owner " << (GetWindow(form.hWnd(), GW_OWNER) ? 1 : 0) << "\n"
            << "visible " << (IsWindowVisible(form.hWnd()) ? 1 : 0) << "\n";
    }
    ASSERT_TRUE(MoveFileExA((findingsPath + ".tmp").c_str(), findingsPath.c_str(), MOVEFILE_REPLACE_EXISTING));

    const bool stopped = formstest::PumpUntil([&] { return FileExists(stopPath); }, timeoutMs);
    EXPECT_TRUE(stopped) << "no stop file within " << timeoutMs << " ms";
    form.Unload();
}

}  // namespace
