// Uniform opacity for a whole form, as a layered window.
#pragma once

#include "forms/Forms.h"

#include <cstdint>

class cTranslucence {
public:
    // Makes the form a layered window of the given opacity (0 invisible but
    // present, 255 opaque). The form's whole extended style becomes
    // WS_EX_LAYERED. True when Windows reported no error; false for a form
    // that has no window.
    bool TranslucentForm(const forms::Form& frm, uint8_t TranslucenceLevel);
};
