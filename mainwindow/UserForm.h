// The hidden form that carries the open-file dialog the Browse action uses.
// It is created on first reference and never shown.
#pragma once

#include "forms/Dialogs.h"
#include "forms/Forms.h"

class UserForm : public forms::Form {
public:
    UserForm();

    forms::CommonDialog CommonDialog1;
};

// The one hidden form, created (not loaded) on first use.
UserForm& UserFormForm();

// Sets the open-file dialog up for picking a game's executable: only .exe
// files are offered, the read-only box is hidden, and the path and the file
// must exist. Run once at start-up.
void PrepareOpenFileDialog();
