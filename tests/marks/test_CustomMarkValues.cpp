// The values of the selected custom marks through the marks settings: the
// numbering limits, rotations, sizes, texts and style codes, and that every
// setter reports a change exactly when it made one.

#include "Krizky.h"

#include "../core/DrawTestSupport.h"
#include "CustomLinked.h"
#include "CustomMarkCommands.h"
#include "DataProstredi.h"
#include "DocumentController.h"
#include "LengthUnit.h"
#include "MainWindowServices.h"
#include "Montaz.h"
#include "OwningArray.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

namespace
{

// The initialiser does the work: the environment is registered before main runs, so it is in place
// before the first test. GoogleTest takes ownership of the object, so it must not be deleted here.
const ::testing::Environment* const CustomMarkValuesEnvironment =
    ::testing::AddGlobalTestEnvironment(new drawtest::WxGuiEnvironment);

// Each test gets a new fixture object and with it an empty set of marks. The helpers pass the
// setters' result through: true means that a value really changed, false that it was already so or
// was refused.
class CustomMarkValuesTest : public testing::Test
{
protected:
    // A mark just added is also selected, so the tests can set and read values right after this
    // call. Use the reference only until the next mark is added.
    CustomMark& Add(int kind) { return *marks.AddNewCustomMark(0, kind); }
    // The document is passed as null here. A value whose setter needs the document, as the page
    // number does to report its file, has to be set by calling SetDoubleValue directly.
    bool SetDouble(int id, double value)
    {
        return marks.SetDoubleValue(0, id, value, nullptr, montaz);
    }
    double GetDouble(int id, bool* valid = nullptr)
    {
        return marks.GetDoubleValue(id, valid, nullptr, 0);
    }
    bool SetInt(int id, int value) { return marks.SetIntValue(0, id, value, montaz); }

    // Must stay declared before the reference below, which is bound to the marks inside it;
    // members are initialised in the order of their declaration.
    Montaz montaz{nullptr, 1, 0, nullptr};
    Krizky& marks = montaz.GetKrizky();
};

// The limit is on steps, not on the difference of the numbers, so the permitted range grows with
// the size of the step. Changing the first number pulls in the last; changing the step pulls in
// the first.
TEST_F(CustomMarkValuesTest, NumberingKeepsItsRunWithinHalfAMillionSteps)
{
    CustomMark& number = Add(CustomMark::KindNumber);
    number.numberPerSheet = true;
    number.numberStep = 2;
    number.numberFrom = 1;
    number.numberTo = 2000000;
    ASSERT_TRUE(SetDouble(6838, 5.0));
    EXPECT_EQ(5, number.numberFrom);
    // 500000 steps of 2 from the new first number: 5 + 1000000 = 1000005, so the old 2000000 is
    // cut back.
    EXPECT_EQ(1000005, number.numberTo);
    EXPECT_EQ(5.0, GetDouble(6838));

    // A falling count: the first number may lie at most 1500000 above the
    // last.
    number.numberFrom = 2000000;
    number.numberTo = 10;
    ASSERT_TRUE(SetDouble(6841, -3.0));
    EXPECT_EQ(-3, number.numberStep);
    // The last number stays at 10 and the first comes down from 2000000 to 10 + 500000 * 3 =
    // 1500010.
    EXPECT_EQ(1500010, number.numberFrom);

    // Halves round up; setting the last number switches counting on.
    number.numberStep = 1;
    number.numberFrom = 1;
    number.numberPerSheet = false;
    ASSERT_TRUE(SetDouble(6839, 41.5));
    EXPECT_EQ(42, number.numberTo);
    EXPECT_TRUE(number.numberPerSheet);
    bool valid = false;
    EXPECT_EQ(42.0, GetDouble(6839, &valid));
    EXPECT_TRUE(valid);

    // The same value again is no change.
    EXPECT_FALSE(SetDouble(6839, 42.0));
}

TEST_F(CustomMarkValuesTest, RotationReadsInDegreesAndSetsAFreeAngle)
{
    // Starts as true so that the check below proves the call wrote false.
    bool valid = true;
    EXPECT_EQ(0.0, GetDouble(6783, &valid));
    EXPECT_FALSE(valid) << "nothing selected";

    CustomMark& rect = Add(CustomMark::KindRectangle);
    // The codes count quarter turns, so each reads back as code * 90 degrees.
    const struct
    {
        int code;
        double degrees;
    } cases[] = {{0, 0.0}, {1, 90.0}, {2, 180.0}, {3, 270.0}};
    for (const auto& c : cases)
    {
        rect.rotation = c.code;
        EXPECT_EQ(c.degrees, GetDouble(6662)) << c.code;
    }
    rect.rotation = CustomMark::RotationFree;
    // Whole turns are taken off before storing: 725 - 2 * 360 = 5. Setting 5 afterwards is
    // therefore no change.
    ASSERT_TRUE(SetDouble(6662, 725.0));
    EXPECT_DOUBLE_EQ(5.0, rect.freeAngle);
    EXPECT_DOUBLE_EQ(5.0, GetDouble(6662));
    EXPECT_FALSE(SetDouble(6662, 5.0));

    // A cross never shows a turn.
    marks.ClearMarkSelection();
    CustomMark& cross = Add(CustomMark::KindCross);
    // On the rectangle above this code read as 90 degrees; for a cross the stored code is ignored
    // on reading.
    cross.rotation = 1;
    EXPECT_EQ(0.0, GetDouble(6662));
}

TEST_F(CustomMarkValuesTest, StyleSettersReportTheirChange)
{
    CustomMark& text = Add(CustomMark::KindText);
    // The line style of the outline: outside 1..7 it becomes 1.
    text.outlineColour.lineStyle = 3;
    // Cleared first, so that the 1 found below can only come from the setter.
    text.changed = 0;
    EXPECT_TRUE(SetInt(6675, 9));
    EXPECT_EQ(1, text.outlineColour.lineStyle);
    EXPECT_EQ(1, text.changed);
    EXPECT_FALSE(SetInt(6675, 1));

    // Font style and weight: a change is a change.
    const int style = text.fontStyle == 93 ? 90 : 93;
    // The value was chosen to differ from the mark's present one, so this is a real change
    // whatever style a new mark starts with.
    EXPECT_TRUE(SetInt(7457, style));
    EXPECT_EQ(style, text.fontStyle);
    int out = 0;
    EXPECT_TRUE(marks.GetIntValue(7457, &out));
    EXPECT_EQ(style, out);
    EXPECT_FALSE(SetInt(7457, style));

    marks.ClearMarkSelection();
    // The result is true even with nothing selected, and a default is handed out. The return value
    // does not tell whether a mark was there.
    EXPECT_TRUE(marks.GetIntValue(7458, &out));
    EXPECT_EQ(90, out) << "no selection";
}

TEST_F(CustomMarkValuesTest, FlagWordAndAlignmentWord)
{
    CustomMark& a = Add(CustomMark::KindRectangle);
    a.outputFlags = 1;
    EXPECT_TRUE(SetInt(7825, 2));
    // The setter replaces the old value and adds 1024: 2 + 1024 = 1026, with nothing left of the
    // former 1.
    EXPECT_EQ(1026, a.outputFlags);
    EXPECT_TRUE(SetInt(7825, 1));
    EXPECT_EQ(1025, a.outputFlags);
    // 1024 is already part of the value passed, so the stored word comes out the same and no
    // change is reported.
    EXPECT_FALSE(SetInt(7825, 1025));

    a.rotateFlags = 0x10000u | 0x100u;
    EXPECT_TRUE(SetInt(9110, 0x20000));
    // One bit is passed but two are replaced: 0x10000 gives way to 0x20000, and 0x100 to 0x200,
    // which is the new bit moved down by 8.
    EXPECT_EQ(0x20000u | 0x200u, a.rotateFlags);
}

TEST_F(CustomMarkValuesTest, PdfPageReferenceOfTheSingleSelection)
{
    CustomMark& pdf = Add(CustomMark::KindPdf);
    // Differs from both page numbers tried next, so a refused call that still wrote something
    // would show.
    pdf.GetPdfPage().pageNumber = 3;
    // Two separate reasons to refuse: a negative page under a known id, then a valid page under an
    // id this setter does not handle.
    EXPECT_FALSE(marks.SetSelectedMarkPdfPage(6681, -1, wxString()));
    EXPECT_FALSE(marks.SetSelectedMarkPdfPage(6700, 2, wxString()));
    EXPECT_EQ(3, pdf.GetPdfPage().pageNumber);

    EXPECT_TRUE(marks.SetSelectedMarkPdfPage(6681, 2, wxString()));
    EXPECT_EQ(2, pdf.GetPdfPage().pageNumber);
    // Page 0 is accepted, here together with a field name, and both are stored.
    EXPECT_TRUE(marks.SetSelectedMarkPdfPage(6683, 0, wxS("page")));
    EXPECT_EQ(0, pdf.GetPdfPage().pageNumber);
    EXPECT_EQ(wxS("page"), pdf.GetPdfPage().pageFieldName);
}

TEST_F(CustomMarkValuesTest, TextsAndOffsetsOfTheSelection)
{
    Add(CustomMark::KindText);
    EXPECT_TRUE(marks.SetTextValue(0, 7399, wxS("Sheet"), &montaz));
    wxString out;
    EXPECT_TRUE(marks.GetTextValue(7399, out, &montaz));
    EXPECT_EQ(wxS("Sheet"), out);
    EXPECT_FALSE(marks.SetTextValue(0, 7399, wxS("Sheet"), &montaz));

    marks.AddNewCustomMark(0, CustomMark::KindRectangle);
    // Both marks must be selected for the single call below to reach them both.
    marks.GetCustomMarks().SelectAll();
    // The list may move its marks when it grows: take them afterwards.
    CustomMark& text = *marks.GetCustomMark(0);
    CustomMark& other = *marks.GetCustomMark(1);
    EXPECT_TRUE(SetDouble(6769, 4.0));
    EXPECT_EQ(4.0, text.offsetX);
    EXPECT_EQ(4.0, other.offsetX);
    bool valid = false;
    EXPECT_EQ(4.0, GetDouble(6769, &valid));
    EXPECT_TRUE(valid);
    // Written directly into one mark, past the setter, which would have changed both. The value
    // returned next is ignored; what counts is that valid turns false.
    other.offsetX = 5.0;
    GetDouble(6769, &valid);
    EXPECT_FALSE(valid) << "the marks differ";
}

TEST_F(CustomMarkValuesTest, TransformActsOnlyOnASingleSelection)
{
    Add(CustomMark::KindRectangle);
    Add(CustomMark::KindRectangle);
    marks.GetCustomMarks().SelectAll();
    CustomMark& a = *marks.GetCustomMark(0);
    CustomMark& b = *marks.GetCustomMark(1);
    const double widthA = a.width;
    const double angleB = b.freeAngle;
    // 512 and 16 are the codes the handle hit test gives for the top-left rotation handle and the
    // bottom-right resize corner. With two marks selected neither call may alter anything.
    marks.TransformSelectedMark(true, 1.0, 0.0, 0.0, 0.0, 512, montaz, 0, 1, false);
    marks.TransformSelectedMark(false, 5.0, 5.0, 10.0, 10.0, 16, montaz, 0, 1, false);
    EXPECT_EQ(widthA, a.width);
    EXPECT_EQ(angleB, b.freeAngle);
    EXPECT_EQ(0, a.rotation);
}

} // namespace

namespace
{

TEST_F(CustomMarkValuesTest, BarcodeValuesGoToTheBarcodeRecord)
{
    Add(CustomMark::KindBarcode);
    CustomMark& mark = *marks.GetCustomMark(0);
    // An assertion that ends the test, since the record is dereferenced from here on.
    ASSERT_NE(nullptr, mark.GetBarcode());

    // A check option: changed, reported and read back.
    const bool shown = mark.GetBarcode()->GetCheckValue(6524);
    wxString undo;
    // Passing the opposite of the present state makes this a change whatever the default is;
    // repeating it below must then report none.
    EXPECT_TRUE(marks.ExecuteCommand(0, 6524, !shown, undo, nullptr, montaz));
    EXPECT_EQ(!shown, mark.GetBarcode()->GetCheckValue(6524));
    EXPECT_EQ(!shown, marks.GetCommandCheck(6524, false));
    EXPECT_FALSE(marks.ExecuteCommand(0, 6524, !shown, undo, nullptr, montaz));

    // The symbology by its integer id.
    int symbology = -1;
    ASSERT_TRUE(marks.GetIntValue(6670, &symbology));
    // Compared with the record's own answer, so the test does not depend on which symbology a new
    // barcode starts with.
    EXPECT_EQ(mark.GetBarcode()->GetIntValue(6670), symbology);

    // The data text.
    EXPECT_TRUE(marks.SetTextValue(0, 7403, wxS("12345670"), &montaz));
    wxString text;
    EXPECT_TRUE(marks.GetTextValue(7403, text, &montaz));
    EXPECT_EQ(wxS("12345670"), text);
    EXPECT_FALSE(marks.SetTextValue(0, 7403, wxS("12345670"), &montaz));

    // Without a barcode mark the barcode values are not valid.
    marks.ClearMarkSelection();
    bool valid = true;
    GetDouble(6847, &valid);
    EXPECT_FALSE(valid);
}

} // namespace

namespace
{

// The editing code's link entries, counted.
int collected = 0;
int updated = 0;
// Hands over exactly one entry, by which Update can tell that it was given the list gathered here.
void Collect(Montaz&, OwningArray<CustomLinked>& out)
{
    ++collected;
    out.Add(CustomLinked());
}
void Update(Montaz&, const OwningArray<CustomLinked>& links)
{
    ++updated;
    EXPECT_EQ(1u, links.GetCount());
}

TEST_F(CustomMarkValuesTest, LinkedMarksFollowOnlyARealChange)
{
    MarkLinkServices services;
    services.collectSelectedMarkLinks = &Collect;
    services.updateLinkedMarks = &Update;
    SetMarkLinkServices(services);
    // The counters live outside the fixture and would keep their values if the test were run again
    // in the same process.
    collected = updated = 0;

    Add(CustomMark::KindNumber);
    wxString undo;
    // Leading zeros switched on: a change, handed on.
    EXPECT_TRUE(marks.ExecuteCommandLinked(0, 6508, true, undo, nullptr, montaz));
    EXPECT_EQ(1, collected);
    EXPECT_EQ(1, updated);
    // The same again changes nothing: the links are not touched.
    EXPECT_FALSE(marks.ExecuteCommandLinked(0, 6508, true, undo, nullptr, montaz));
    // The links are collected before it is known whether anything will change, so that count rises
    // on each call, while the update waits for a real change.
    EXPECT_EQ(2, collected);
    EXPECT_EQ(1, updated);

    EXPECT_TRUE(marks.SetTextValueLinked(0, 7399, wxS("N"), montaz));
    EXPECT_FALSE(marks.SetTextValueLinked(0, 7399, wxS("N"), montaz));
    EXPECT_EQ(2, updated);
    // The table outlives the fixture; emptied, it no longer leads later tests into the counting
    // functions.
    SetMarkLinkServices(MarkLinkServices());
}

} // namespace

namespace
{

// Stands in for the application: everything does nothing except GetMainWindow, whose answer the
// test can switch from null to a real window. The pointer is not owned.
struct ValuesWindowController : DocumentController
{
    wxWindow* window = nullptr;
    wxWindow* GetMainWindow() const override { return window; }
    int PushUndo(const wxString&, bool) override { return 0; }
    void RefreshViews(bool, bool, bool, bool, bool) override {}
    void NotifyDataChanged(bool) override {}
    void UpdateToolbars(int) override {}
    wxString GetUndoText(int) const override { return wxString(); }
    void GetDocumentTitle(wxString&, bool, int, bool) const override {}
    void GetPathOfKind(wxString&, int) const override {}
    void CancelPendingMarkEdit() override {}
};

std::vector<wxString> uncheckedFiles;
void FileChecked(DataProstredi*, const wxString& path, bool checked)
{
    // Records just the requests to unmark a file; marking one as checked leaves no trace.
    if (!checked)
        uncheckedFiles.push_back(path);
}

TEST_F(CustomMarkValuesTest, ANewPageNumberHasTheMainWindowCheckTheFileAgain)
{
    MainWindowServices services;
    services.setFileChecked = &FileChecked;
    SetMainWindowServices(services);
    uncheckedFiles.clear();

    Add(CustomMark::KindPdf);
    CustomMark& pdf = *marks.GetCustomMark(0);
    pdf.GetPdfPage().SetFilePath(wxS("/jobs/logo.pdf"));
    // A name is set so that its removal shows: choosing a page by number must clear the field
    // name.
    pdf.GetPdfPage().pageFieldName = wxS("old");
    ValuesWindowController controller;
    // Declared after the controller it points to, so it is destroyed first.
    DataProstredi document(UnitMillimetre, UnitPoint, nullptr, &controller);

    // Without a main window the page changes but no file is marked.
    EXPECT_TRUE(marks.SetDoubleValue(0, 6852, 2.0, &document, montaz));
    EXPECT_EQ(2, pdf.GetPdfPage().GetPageNumber());
    EXPECT_TRUE(pdf.GetPdfPage().GetPageName().empty());
    EXPECT_TRUE(uncheckedFiles.empty());

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxS("main"));
    // The same document now finds a window through its controller, so the next page change is
    // passed on to FileChecked.
    controller.window = frame;
    EXPECT_TRUE(marks.SetDoubleValue(0, 6852, 3.0, &document, montaz));
    // Must end the test on failure, because the first element is read next.
    ASSERT_EQ(1u, uncheckedFiles.size());
    EXPECT_EQ(wxS("/jobs/logo.pdf"), uncheckedFiles[0]);
    EXPECT_FALSE(marks.SetDoubleValue(0, 6852, 3.0, &document, montaz));

    // A wxWidgets frame is removed with Destroy rather than delete, so that events still pending
    // for it do not reach a freed object.
    frame->Destroy();
    SetMainWindowServices(MainWindowServices());
}

} // namespace
