/*
 * Creates a single form on first use to own a common dialog, and presets that dialog's flags and
 * filter without opening it.
 */
#include "mainwindow/UserForm.h"

#include <windows.h>
#include <commdlg.h>

UserForm::UserForm() : forms::Form("UserForm"), CommonDialog1(*this, "CommonDialog1")
{
    SetShowInTaskbar(false);
}

UserForm& UserFormForm()
{
    // Lives until the program ends, like the main window.
    static UserForm* form = new UserForm();
    return *form;
}

void PrepareOpenFileDialog()
{
    forms::CommonDialog& dialog = UserFormForm().CommonDialog1;
    // The sum is 4 + 2048 + 4096.
    dialog.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;  // 6148
    dialog.Filter = "EXE Files (*.exe)|*.exe";
    dialog.FilterIndex = 1;
}
