// The start-up form. Its load shows it, loads the main window (whose load
// does all the start-up work), unloads itself and shows the main window, so
// it is on screen exactly as long as the main window takes to load.
//
// Its look is the current skin's [SPLASHSCREEN] Picture, shown by Image1 at
// the picture's size with the section's WindowStyle shape. Without a skin, a
// picture, or a picture that loads, it keeps its built-in look (a plain
// panel with the program's name) at its design size and has no region.
#pragma once

#include "forms/Controls.h"
#include "forms/Forms.h"
#include "services/cPrivateProfile.h"

#include <functional>
#include <memory>
#include <string>

class SplashScreen : public forms::Form {
public:
    // mainWindow answers the form to load and show after the splash (the
    // main window when not given).
    explicit SplashScreen(std::function<forms::Form&()> mainWindow = {});

    // The built-in look, removed when a skin picture is shown.
    forms::Label NameLabel;
    forms::Label NoteLabel;
    // The skin's picture.
    forms::Image Image1;

    // Whether the built-in look is shown (no skin picture took its place).
    bool ShowsBuiltInLook() const { return NameLabel.Visible(); }

    // Design size, twips.
    static constexpr double kDesignWidth = 6000;
    static constexpr double kDesignHeight = 3000;

protected:
    void Form_Load() override;

private:
    // Shows the skin's splash picture and shape; false (nothing changed)
    // when the skin names none or it cannot be loaded.
    bool ApplySkinPicture();
    // Gives the form the shape of a WindowStyle word.
    void ApplyWindowStyle(const std::string& sWindowStyle);
    cPrivateProfile& Profile();

    std::function<forms::Form&()> mainWindow_;
    std::unique_ptr<cPrivateProfile> profile_;
};

// The skin's splash picture that did not load (as named in the skin), while
// a splash loads the main window; "" at any other time.
const std::string& SplashPictureNotLoaded();

// The one splash form, created (not loaded) on first use.
SplashScreen& SplashScreenForm();
