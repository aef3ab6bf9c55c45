// Anchoring, stretching and centring controls of a resizable form, and
// shrinking the controls of a form that do not fit into it. The forms are
// real hidden windows.
#include <gtest/gtest.h>

#include "forms/Controls.h"
#include "forms/FormResize.h"
#include "support/FormsTestUtil.h"

#include <cmath>
#include <memory>

namespace {

// Sizes are multiples of 15 twips so that the window holds them exactly at 96 dpi.
struct ResizeForm : forms::Form {
    // Load is not called here: the fixture loads the form after construction. The base and the
    // three members are complete by then, because members are built in declaration order after the
    // base.
    ResizeForm() : forms::Form("ResizeForm")
    {
        SetBorderStyle(forms::BorderStyle::Sizable);
        Move(0, 0, 8000, 6000);
    }
    forms::TextBox Text1{*this, "Text1"};
    forms::Label Label1{*this, "Label1"};
    forms::Timer Timer1{*this, "Timer1"};
};

class FormResizeTest : public testing::Test {
protected:
    void SetUp() override
    {
        form_ = std::make_unique<ResizeForm>();
        // A fatal failure in SetUp skips the test body, but TearDown still runs.
        ASSERT_TRUE(form_->Load());
    }
    void TearDown() override
    {
        // After a failed Load, or a test that unloaded the form itself, there is nothing left to
        // unload, so both conditions are tested first.
        if (form_ && form_->IsLoaded()) form_->Unload();
    }
    // Moves the form without changing its corner, then reads the size back. A size that was
    // limited or rounded on the way would make the expected gaps meaningless. ASSERT leaves only
    // this helper, so a caller carries on after a failure here.
    void ResizeFormTo(double width, double height)
    {
        form_->Move(form_->Left(), form_->Top(), width, height);
        ASSERT_DOUBLE_EQ(form_->Width(), width);
        ASSERT_DOUBLE_EQ(form_->Height(), height);
    }

    // Declared before form_, so the 96 dpi setting is in force before the form exists and is
    // lifted after the form is destroyed. At 96 dpi one pixel is 15 twips.
    formstest::ScopedDpi dpi_{96};
    std::unique_ptr<ResizeForm> form_;
};

// The order is top, left, height, width, while Control::Move takes left, top, width, height. The
// rows of kModeCases follow this struct, so the two must not be mixed up.
struct Geometry {
    double top, left, height, width;
};

struct ModeCase {
    int32_t mode;
    Geometry grown;   // after the form grew to 9990 x 9000
    // Positions may become negative, but sizes stop at 0. With the height gap of 5500 a form 4005
    // high would give -1495, and the expected height is 0; the top gap of 5000 gives -995, which
    // stays.
    Geometry shrunk;  // after it shrank to 4995 x 4005
};

// The control starts at Top 1000, Left 2000, Height 500, Width 1500 against a
// reference size of 8000 wide and 6000 high: top gap 5000, left gap 6000,
// height gap 5500, width gap 6500, horizontal centre measure 2750, vertical 2250.
const ModeCase kModeCases[] = {
    {1, {4000, 2000, 500, 1500}, {-995, 2000, 500, 1500}},
    {2, {1000, 3990, 500, 1500}, {1000, -1005, 500, 1500}},
    {3, {4000, 3990, 500, 1500}, {-995, -1005, 500, 1500}},
    {4, {1000, 2000, 3500, 1500}, {1000, 2000, 0, 1500}},
    {5, {1000, 2000, 500, 3490}, {1000, 2000, 500, 0}},
    {6, {1000, 2000, 3500, 3490}, {1000, 2000, 0, 0}},
    {7, {1000, 3620, 500, 1500}, {1000, 1122.5, 500, 1500}},
    {8, {3375, 2000, 500, 1500}, {877.5, 2000, 500, 1500}},
    {9, {3375, 3620, 500, 1500}, {877.5, 1122.5, 500, 1500}},
    {10, {4000, 3620, 500, 1500}, {-995, 1122.5, 500, 1500}},
    {11, {3375, 3990, 500, 1500}, {877.5, -1005, 500, 1500}},
    // Unknown modes register the control and never move it.
    {0, {1000, 2000, 500, 1500}, {1000, 2000, 500, 1500}},
    {12, {1000, 2000, 500, 1500}, {1000, 2000, 500, 1500}},
    {-1, {1000, 2000, 500, 1500}, {1000, 2000, 500, 1500}},
};

// The mode and the phase go into each message because one test runs the whole table, and a bare
// number would not tell which row failed. The checks are non-fatal, so all four values of a bad
// row are reported.
void ExpectGeometry(const forms::Control& c, const Geometry& g, const char* when, int32_t mode)
{
    EXPECT_DOUBLE_EQ(c.Top(), g.top) << "mode " << mode << " " << when;
    EXPECT_DOUBLE_EQ(c.Left(), g.left) << "mode " << mode << " " << when;
    EXPECT_DOUBLE_EQ(c.Height(), g.height) << "mode " << mode << " " << when;
    EXPECT_DOUBLE_EQ(c.Width(), g.width) << "mode " << mode << " " << when;
}

TEST_F(FormResizeTest, EveryModeFollowsTheFormsSize)
{
    for (const ModeCase& c : kModeCases) {
        // The form goes back to the reference size and the control to its start before each mode.
        // The new cFormResize below holds no entry of an earlier mode, which would otherwise move
        // the control as well.
        ResizeFormTo(8000, 6000);
        form_->Text1.Move(2000, 1000, 1500, 500);
        cFormResize resize;
        resize.hParam(6000);
        resize.wParam(8000);
        // The gaps come from where the control stands at this moment and from the reference size
        // set just before. In mode 1 that is 6000 - 1000 = 5000.
        resize.Map(form_->Text1, c.mode);

        ResizeFormTo(9990, 9000);
        resize.rSize(*form_);
        ExpectGeometry(form_->Text1, c.grown, "grown", c.mode);

        // The second resize starts from a control that has already been moved, yet the expected
        // values still follow from the measures taken at registration. Mode 7 gives (9990 - 2750)
        // / 2 = 3620 first and (4995 - 2750) / 2 = 1122.5 now.
        ResizeFormTo(4995, 4005);
        resize.rSize(*form_);
        ExpectGeometry(form_->Text1, c.shrunk, "shrunk", c.mode);
    }
}

TEST_F(FormResizeTest, CentredControlStaysCentred)
{
    // Centred when registered: 8000 wide form, 2000 wide control at 3000.
    form_->Label1.Move(3000, 2000, 2000, 2000);
    // The measure is reference - position - (reference - size) / 2. For a centred control it
    // equals the control's size: 8000 - 3000 - 3000 = 2000. The new position (form - 2000) / 2 is
    // therefore the centred one, for example 3995 in a form 9990 wide.
    cFormResize resize;
    resize.hParam(6000);
    resize.wParam(8000);
    resize.Map(form_->Label1, cFormResize::CentreBoth);
    for (double width : {9990.0, 4995.0, 15000.0}) {
        ResizeFormTo(width, 7500);
        resize.rSize(*form_);
        EXPECT_DOUBLE_EQ(form_->Label1.Left() + form_->Label1.Width() / 2, width / 2);
        EXPECT_DOUBLE_EQ(form_->Label1.Top() + form_->Label1.Height() / 2, 7500 / 2);
    }
}

TEST_F(FormResizeTest, MeasuresAreWholeTwipsRoundedHalfToEven)
{
    // Width 1501 against 8000: centre measure 8000 - 0 - 3249.5 = 4750.5, stored
    // as 4750; the position set from it keeps its fraction.
    form_->Text1.Move(0, 0, 1501, 500);
    cFormResize resize;
    resize.hParam(6000);
    resize.wParam(8000);
    resize.Map(form_->Text1, cFormResize::CentreHorizontally);
    ResizeFormTo(9990, 6000);
    resize.rSize(*form_);
    // The result is 2620. A measure kept as 4750.5 would give 2619.75, and one rounded up to 4751
    // would give 2619.5, so the check tells the three apart.
    EXPECT_DOUBLE_EQ(form_->Text1.Left(), (9990 - 4750) / 2.0);

    // Reference values are whole twips too: 8000.5 is held as 8000.
    form_->Text1.Move(0, 0, 1500, 500);
    cFormResize fractional;
    fractional.hParam(6000);
    fractional.wParam(8000.5);
    fractional.Map(form_->Text1, cFormResize::StretchWidth);
    // No resize is needed first: the form is still 9990 wide from the step above, and the width
    // gap is 8000 - 1500 = 6500.
    fractional.rSize(*form_);
    EXPECT_DOUBLE_EQ(form_->Text1.Width(), 9990 - 6500);
}

TEST_F(FormResizeTest, ReferenceWiderThanSixteenBitsOfTwipsStillWorks)
{
    // A three-screen window: 3840 pixels are 57600 twips.
    form_->Text1.Move(0, 0, 56600, 500);
    cFormResize resize;
    resize.hParam(6000);
    resize.wParam(57600);
    resize.Map(form_->Text1, cFormResize::StretchWidth);
    // The gap is 57600 - 56600 = 1000, so 44000 remain of 45000. Reference, control width and form
    // width all exceed 32767, the limit of a signed 16-bit integer.
    ResizeFormTo(45000, 6000);
    resize.rSize(*form_);
    EXPECT_DOUBLE_EQ(form_->Text1.Width(), 44000);
}

TEST_F(FormResizeTest, EachRegistrationIsItsOwnEntry)
{
    form_->Text1.Move(2000, 1000, 1500, 500);
    cFormResize resize;
    resize.hParam(6000);
    resize.wParam(8000);
    // A second Map of the same control adds to the first instead of replacing it. Both entries act
    // in one rSize: this one sets Top to 9000 - 5000, the next sets Left to 9990 - 6000.
    resize.Map(form_->Text1, cFormResize::KeepBottomGap);
    resize.Map(form_->Text1, cFormResize::KeepRightGap);
    resize.Map(form_->Timer1, cFormResize::StretchBoth);  // has no geometry: left alone
    // The timer counts as an entry although rSize has nothing to move for it.
    EXPECT_EQ(resize.EntryCount(), 3);
    ResizeFormTo(9990, 9000);
    resize.rSize(*form_);
    EXPECT_DOUBLE_EQ(form_->Text1.Top(), 4000);
    EXPECT_DOUBLE_EQ(form_->Text1.Left(), 3990);
    EXPECT_FALSE(form_->Timer1.HasGeometry());
}

// The way a resizable window uses the class: reference size from the form
// when it loads, rSize from its resize event.
struct StretchingForm : forms::Form {
    StretchingForm() : forms::Form("StretchingForm")
    {
        SetBorderStyle(forms::BorderStyle::Sizable);
        Move(0, 0, 7500, 6000);
        Text1.Move(300, 300, 5000, 3000);
        Text1.SetMultiLine(true);
    }
    void Form_Load() override
    {
        // The reference has to be set before Map, as the gaps are measured against it. Height and
        // Width are the outer size, the same measure the form is later resized by.
        resize.hParam(Height());
        resize.wParam(Width());
        resize.hScaleParam(ScaleHeight());
        resize.wScaleParam(ScaleWidth());
        resize.Map(Text1, cFormResize::StretchBoth);
    }
    void Form_Resize() override { resize.rSize(*this); }
    forms::TextBox Text1{*this, "Text1"};
    // The object belongs to the form and lives as long as its controls, so the entry for Text1
    // stays usable for every resize event.
    cFormResize resize;
};

TEST(FormResizeInForm, TextBoxStretchesWithTheWindow)
{
    formstest::ScopedDpi dpi(96);
    StretchingForm form;
    ASSERT_TRUE(form.Load());
    // No explicit rSize follows: the move raises Form_Resize, which calls it. The results are 9000
    // - 2500 = 6500 and 7500 - 3000 = 4500.
    form.Move(form.Left(), form.Top(), 9000, 7500);
    // Gaps 2500 wide and 3000 high, measured against the outer size.
    EXPECT_DOUBLE_EQ(form.Text1.Width(), 6500);
    EXPECT_DOUBLE_EQ(form.Text1.Height(), 4500);
    RECT r{};
    ASSERT_TRUE(GetWindowRect(form.Text1.hWnd(), &r));
    // The real window is checked as well as the stored twips. 6500 / 15 is an integer division
    // giving 433 pixels, while the control itself keeps the full 6500.
    EXPECT_EQ(r.right - r.left, 6500 / 15);
    EXPECT_EQ(r.bottom - r.top, 4500 / 15);
    form.Unload();
}

struct CrowdedForm : forms::Form {
    CrowdedForm() : forms::Form("CrowdedForm")
    {
        // Without a border the inner and outer sizes are equal, so 6000 by 4500 is the whole space
        // the controls have to fit into.
        SetBorderStyle(forms::BorderStyle::None);
        Move(0, 0, 6000, 4500);
    }
    forms::Label Fits{*this, "Fits"};
    forms::TextBox TooLow{*this, "TooLow"};
    forms::Timer Ticker{*this, "Ticker"};
    forms::CommandButton TooWide{*this, "TooWide"};
};

// The order is that of Control::Move, unlike Geometry above.
struct Box {
    double left, top, width, height;
};

void Place(forms::Control& c, const Box& b) { c.Move(b.left, b.top, b.width, b.height); }

TEST(ScaleToWindow, ShrinksEveryControlByTheFactorThatBringsAllInside)
{
    formstest::ScopedDpi dpi(96);
    CrowdedForm form;
    ASSERT_TRUE(form.Load());
    // The odd values make rounding visible: halved, 101 is 50.5 and must become 50, and 3001 must
    // become 1500.
    const Box fits{100, 101, 3001, 1001};
    const Box tooLow{300, 3000, 1000, 6000};    // bottom 9000: needs 0.5
    const Box tooWide{4000, 100, 4000, 500};   // right 8000: needs 0.75
    Place(form.Fits, fits);
    Place(form.TooLow, tooLow);
    Place(form.TooWide, tooWide);
    const double fontBefore = form.Fits.FontSize();

    // One factor serves all controls, the smallest one needed: 4500 / 9000 = 0.5 wins over 6000 /
    // 8000 = 0.75. Fits is halved too, although it lies inside the form already.
    cFormResize().ScaleToWindow(form);

    const struct {
        const forms::Control& control;
        Box before;
    } expected[] = {{form.Fits, fits}, {form.TooLow, tooLow}, {form.TooWide, tooWide}};
    for (const auto& e : expected) {
        EXPECT_DOUBLE_EQ(e.control.Left(), std::floor(e.before.left * 0.5)) << e.control.Name();
        EXPECT_DOUBLE_EQ(e.control.Top(), std::floor(e.before.top * 0.5)) << e.control.Name();
        EXPECT_DOUBLE_EQ(e.control.Width(), std::floor(e.before.width * 0.5)) << e.control.Name();
        EXPECT_DOUBLE_EQ(e.control.Height(), std::floor(e.before.height * 0.5)) << e.control.Name();
        EXPECT_LE(e.control.Left() + e.control.Width(), form.Width()) << e.control.Name();
        EXPECT_LE(e.control.Top() + e.control.Height(), form.Height()) << e.control.Name();
        // The font shrinks by a fixed 0.8 here, not by the 0.5 applied to the geometry.
        EXPECT_DOUBLE_EQ(e.control.FontSize(), fontBefore * 0.8) << e.control.Name();
    }
    form.Unload();
}

TEST(ScaleToWindow, LeavesAFormWhoseControlsFitAlone)
{
    formstest::ScopedDpi dpi(96);
    CrowdedForm form;
    ASSERT_TRUE(form.Load());
    // Touching the right and bottom edges exactly is a fit: nothing to shrink.
    const Box boxes[] = {{0, 0, 6000, 1000}, {100, 1500, 2000, 3000}, {500, 500, 700, 700}};
    Place(form.Fits, boxes[0]);
    Place(form.TooLow, boxes[1]);
    Place(form.TooWide, boxes[2]);
    const double fontBefore = form.Fits.FontSize();

    // The right edge of the first box is 6000 and the bottom of the second is 1500 + 3000 = 4500,
    // both equal to the form's size. Neither geometry nor font may change, so the 0.8 for fonts
    // applies only when something is shrunk.
    cFormResize().ScaleToWindow(form);

    const forms::Control* controls[] = {&form.Fits, &form.TooLow, &form.TooWide};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(controls[i]->Left(), boxes[i].left);
        EXPECT_DOUBLE_EQ(controls[i]->Top(), boxes[i].top);
        EXPECT_DOUBLE_EQ(controls[i]->Width(), boxes[i].width);
        EXPECT_DOUBLE_EQ(controls[i]->Height(), boxes[i].height);
        EXPECT_DOUBLE_EQ(controls[i]->FontSize(), fontBefore);
    }
    form.Unload();
}

}  // namespace
