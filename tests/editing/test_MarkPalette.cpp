/*
 * Runs Montaz::UpdateMarkPaletteState on a plain MarkPaletteState and reads back what it wrote, so
 * no window is needed. The fixture holds one document, one imposition and one palette state; a
 * test adds and selects marks, often puts stale values into the state, calls the update and
 * compares. The has and present flags tell the update which controls exist, so a test that
 * replaces the state sets the ones it needs again. The last test asks the imposition directly
 * whether a mark shows on a sheet.
 */
#include "Barcode.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "LengthUnit.h"
#include "MarkPaletteState.h"
#include "Montaz.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <vector>

// The custom-mark palette's feedback that depends on the imposition: the
// barcode warning, the size fields, the variable-PDF toggle and the
// indicator of selected marks missing from the viewed sheet.
namespace
{

class MarkPalette : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. The expected labels and tips below are the
    // English texts of this language file, so a change of wording there has to be repeated in the
    // tests.
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    MarkPalette() : document(UnitMillimetre, UnitPoint, nullptr), m(&document, 1, 0, nullptr)
    {
        m.marks.markson = true;
        m.marks.custmarkson = true;
        // Three sheets give a first, a middle and a last one, so the first-sheet and last-sheet
        // rules can be told apart.
        m.sheetcount = 3;
        palette.hasWarningLabel = true;
        palette.hasWarningIcon = true;
        palette.width.present = true;
        palette.height.present = true;
        palette.hasPdfToggle = true;
        palette.hasFirstIndicator = true;
        palette.hasSecondIndicator = true;
    }

    CustomMarks& List() { return m.marks.GetCustomMarks(); }
    CustomMark& Mark(int i) { return *List().GetMark(i); }
    // A barcode mark, selected alone, with these encoding errors.
    Barcode& AddBarcode(const std::vector<wxString>& errors)
    {
        CustomMark& mark = List().AddNewMark(CustomMark::KindBarcode);
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot
        // be used in a function that returns one.
        EXPECT_NE(mark.GetBarcode(), nullptr);
        // The errors are written straight into the barcode, so no test has to find data that an
        // encoder would reject.
        mark.GetBarcode()->errors = errors;
        return *mark.GetBarcode();
    }

    // Must stay declared before m, which is built with its address; members are destroyed in
    // reverse order, so the document also outlives the imposition.
    DataProstredi document;
    Montaz m;
    MarkPaletteState palette;
};

TEST_F(MarkPalette, ValidBarcodeShowsNoWarning)
{
    AddBarcode({});
    // Leftovers of an earlier selection: the checks pass only if the update clears them, not if it
    // merely skips a valid barcode.
    palette.warningLabel = wxS("Warning");
    palette.warningIconShown = true;
    palette.warningTip = wxS("old");

    m.UpdateMarkPaletteState(palette);

    EXPECT_FALSE(palette.warningIconShown);
    EXPECT_TRUE(palette.warningLabel.empty());
    EXPECT_TRUE(palette.warningTip.empty());
    EXPECT_FALSE(palette.iconRevealed);
}

TEST_F(MarkPalette, BarcodeErrorsAreListedUnlessTheDataIsMissing)
{
    struct Case
    {
        const char* name;
        int source;
        wxString fieldName;
        const char* detail;
    };
    const Case cases[] = {
        {"own text", Barcode::SourceText, wxString(), "bad digit\ntoo long"},
        {"file field, no file linked", Barcode::SourceField, wxString(),
         "No variable data file is linked, or its field was not found."},
        {"named field, no file linked", Barcode::SourceText, wxS("code"),
         "No variable data file is linked, or its field was not found."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        List().Clear(nullptr);
        Barcode& barcode = AddBarcode({wxS("bad digit"), wxS("too long")});
        barcode.dataSource = c.source;
        barcode.dataFieldName = c.fieldName;
        // The unnamed cases get index 1 and the named one -2. The first case shows that an index
        // alone does not make the data a field: with SourceText and no name its own errors are
        // still listed. The third shows that a name does, even with SourceText.
        barcode.dataField = c.fieldName.empty() ? 1 : -2;
        // A new state for each case, otherwise iconRevealed left true by the case before would
        // satisfy the check.
        palette = MarkPaletteState();
        palette.hasWarningLabel = true;
        palette.hasWarningIcon = true;

        m.UpdateMarkPaletteState(palette);

        EXPECT_TRUE(palette.warningIconShown);
        EXPECT_TRUE(palette.iconRevealed);
        EXPECT_EQ(palette.warningLabel, wxS("Warning"));
        // The tip is a heading line followed by the details, one per line. For own text that is
        // the heading, "bad digit" and "too long"; in the two field cases the missing-data message
        // replaces both errors.
        EXPECT_EQ(palette.warningTip,
                  wxString(wxS("The barcode cannot be created:\n")) + wxString::FromUTF8(c.detail));
    }
}

TEST_F(MarkPalette, DataTheEncoderChangedIsToldAfterTheErrors)
{
    struct Case
    {
        const char* name;
        std::vector<wxString> errors;
        std::vector<wxString> warnings;
        bool icon;
        const char* label;
        const char* tip;
    };
    // Without errors the label and the tip are the same joined warnings. With an error the label
    // starts with "Warning" and the tip with the heading and the errors, and the warnings follow
    // on their own lines in both.
    const Case cases[] = {
        {"clean", {}, {}, false, "", ""},
        {"characters replaced",
         {},
         {wxS("Characters replaced")},
         true,
         "Characters replaced",
         "Characters replaced"},
        {"cut and replaced",
         {},
         {wxS("Data cut"), wxS("Characters replaced")},
         true,
         "Data cut\nCharacters replaced",
         "Data cut\nCharacters replaced"},
        {"too long and cut",
         {wxS("too long")},
         {wxS("Data cut")},
         true,
         "Warning\nData cut",
         "The barcode cannot be created:\ntoo long\nData cut"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        List().Clear(nullptr);
        Barcode& barcode = AddBarcode(c.errors);
        barcode.warnings = c.warnings;
        palette = MarkPaletteState();
        palette.hasWarningLabel = true;
        palette.hasWarningIcon = true;

        m.UpdateMarkPaletteState(palette);

        // A warning alone is enough to show the icon; a barcode without errors or warnings must
        // neither show nor reveal it.
        EXPECT_EQ(palette.warningIconShown, c.icon);
        EXPECT_EQ(palette.iconRevealed, c.icon);
        EXPECT_EQ(palette.warningLabel, wxString::FromUTF8(c.label));
        EXPECT_EQ(palette.warningTip, wxString::FromUTF8(c.tip));
    }
}

TEST_F(MarkPalette, SizeFieldsAndPdfToggleFollowTheSingleMark)
{
    CustomMark& rect = List().AddNewMark(CustomMark::KindRectangle);
    rect.width = 40.0;
    rect.height = 25.0;
    palette.warningLabel = wxS("Warning");
    palette.pdfToggle = true;

    m.UpdateMarkPaletteState(palette);

    // The updated flag tells a value written by this call from one that was already in the field;
    // the test of a multiple selection relies on it staying false.
    EXPECT_TRUE(palette.width.updated);
    EXPECT_DOUBLE_EQ(palette.width.value, 40.0);
    EXPECT_TRUE(palette.width.uniform);
    EXPECT_TRUE(palette.height.updated);
    EXPECT_DOUBLE_EQ(palette.height.value, 25.0);
    // Not a barcode: the old warning goes.
    EXPECT_TRUE(palette.warningLabel.empty());
    // Not a PDF mark: the toggle goes off, and the palette is laid out.
    EXPECT_FALSE(palette.pdfToggle);
    EXPECT_TRUE(palette.relayout);

    // A PDF mark whose page comes from the variable data.
    CustomMark& pdf = List().AddNewMark(CustomMark::KindPdf);
    // The new PDF mark is now the selected one, and this source value is what turns the toggle on.
    pdf.pdfSource = 1;
    palette = MarkPaletteState();
    palette.hasPdfToggle = true;
    m.UpdateMarkPaletteState(palette);
    EXPECT_TRUE(palette.pdfToggle);
    // The toggle went from off to on this time, so a layout is asked for in both directions.
    EXPECT_TRUE(palette.relayout);
}

TEST_F(MarkPalette, NoSingleSelectionEmptiesTheWarning)
{
    List().AddNewMark(CustomMark::KindRectangle);
    List().AddNewMark(CustomMark::KindRectangle);
    // Adds the first mark to the selection, where the second already is as the newest mark, so two
    // are selected.
    List().SelectMark(0, true, false);
    palette.warningLabel = wxS("Warning");
    palette.width.value = 7.0;

    m.UpdateMarkPaletteState(palette);

    EXPECT_TRUE(palette.warningLabel.empty());
    EXPECT_FALSE(palette.width.updated);
    // The 7.0 set above survives: with two marks selected the size field is left as it was, while
    // the warning text is still emptied.
    EXPECT_DOUBLE_EQ(palette.width.value, 7.0);
}

TEST_F(MarkPalette, IndicatorShowsWhenASelectedMarkIsNotOnTheViewedSheet)
{
    List().AddNewMark(CustomMark::KindRectangle);
    List().AddNewMark(CustomMark::KindRectangle);
    // Both marks are selected from here on, so one of them being absent from the sheet is enough
    // for the indicator.
    List().SelectMark(0, true, false);
    // The second mark shows on the first sheet only.
    Mark(1).showOn = CustomMark::ShowFront | CustomMark::ShowBack | CustomMark::ShowFirstSheet;

    // On sheet 1 both marks show, so the indicator stays hidden and there is nothing to lay out
    // again.
    m.currentsheet = 1;
    m.UpdateMarkPaletteState(palette);
    EXPECT_FALSE(palette.firstIndicatorShown);
    EXPECT_FALSE(palette.relayout);

    m.currentsheet = 2;
    m.UpdateMarkPaletteState(palette);
    EXPECT_TRUE(palette.firstIndicatorShown);
    EXPECT_FALSE(palette.secondIndicatorShown);
    EXPECT_TRUE(palette.relayout);

    // With the first indicator's host hidden the second one stands in.
    palette = MarkPaletteState();
    // The viewed sheet is still 2, so the mark is still missing there; what differs is the hidden
    // host, which moves the sign to the second indicator.
    palette.hasFirstIndicator = true;
    palette.firstIndicatorHostShown = false;
    palette.hasSecondIndicator = true;
    m.UpdateMarkPaletteState(palette);
    EXPECT_FALSE(palette.firstIndicatorShown);
    EXPECT_TRUE(palette.secondIndicatorShown);

    // Another palette is left alone.
    MarkPaletteState other;
    // The mark is missing from sheet 2 here too, so this flag is what keeps the indicator off.
    other.isCustomMarkPalette = false;
    other.hasFirstIndicator = true;
    m.UpdateMarkPaletteState(other);
    EXPECT_FALSE(other.firstIndicatorShown);
}

TEST_F(MarkPalette, MarkOnSheetBySideAndClampedCurrentSheet)
{
    CustomMark& mark = List().AddNewMark(CustomMark::KindRectangle);
    // Back only, last sheet only.
    mark.showOn = CustomMark::ShowBack | CustomMark::ShowLastSheet;

    // Sheet 2 is not the last of three, so the last-sheet flag keeps the mark off it; sheet 3
    // passes.
    EXPECT_FALSE(m.IsMarkShownOnSheet(Mark(0), 2));
    EXPECT_TRUE(m.IsMarkShownOnSheet(Mark(0), 3));

    // Beyond the sheet count the current sheet becomes the last one.
    m.currentsheet = 9;
    EXPECT_TRUE(m.IsMarkOnCurrentSheet(Mark(0)));
    // The clamped number is stored and not just used for the answer: the question asked above has
    // turned 9 into 3, so it changes the imposition.
    EXPECT_EQ(m.currentsheet, 3);
}

} // namespace
