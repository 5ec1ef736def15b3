// Named sheet and plate sizes: the preset text read and written, the
// passes that match a preset to the fields and the edited mark, applying,
// saving, deleting and the editor's confirmation, and where the lists are
// kept (the store or the preset file, in the order written).

#include "LayoutFixture.h"

#include "ControlWrappers.h"
#include "SizePresets.h"
#include "SpinText.h"
#include "wxArch.h"
#include "wxComboSave.h"

#include <wx/ffile.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>


using layout_test::LayoutTest;

namespace
{

// Checks how named sizes travel between their stored text, the panel's combo and the place where
// the lists are kept. The text tests parse and format DataComboSize records alone; the fixture
// tests work through a wxArch panel that takes its list from the settings store or from
// PageSize.ini in the fixture's folder. A panel loads its list while it is being built, so a test
// has to write the file or the store group before it calls Panel. Saving and deleting run through
// the panel's handlers, and the result is then read back directly from the file or the store.
TEST(SizePresetText, ReadsFieldsWithTheirDefaults)
{
    // The text holds width, height, unit, the read-only flag, four margins, rotation, option and
    // the X and Y plate distances, followed by one last integer. Fields that are missing or
    // unreadable get defaults, so a short text is still a usable preset.
    const struct
    {
        const char* text;
        // The unit the caller wants. Lengths are converted from the unit named in the text: 21 cm
        // read as millimetres gives 210, and the margin 1 and the distance 3 become 10 and 30 in
        // the same step. In points 21 cm are 21 / 2.54 * 72, about 595.28.
        int unit;
        double width, height;
        // The record ends up with the unit that was asked for, not the one in the text; this holds
        // for 0 as well.
        int storedUnit;
        bool readOnly;
        double left;
        // 2 is the default when the text ends early.
        int rotation;
        bool option;
        double distY;
    } cases[] = {
        {"210.,297.,1,0,0.,0.,0.,0.,2,0,0.,0.,0", 1, 210, 297, 1, false, 0, 2, false, 0},
        {"210,297,1,1", 1, 210, 297, 1, true, 0, 2, false, 0},    // only four fields
        {"210,297,x,q,5", 1, 210, 297, 1, false, 5, 2, false, 0}, // bad integers: defaults
        {"210,297", 1, 210, 297, 1, false, 0, 2, false, 0},       // the unit missing: mm
        {"21.,29.7,2,0,1,0,0,0,1,1,0,3,7", 1, 210, 297, 1, false, 10, 1, true, 30},
        {"21.,29.7,2,0,0,0,0,0,2,0,0,0", 5, 595.275590551181, 841.8897637795276, 5, false, 0, 2, false, 0},
        {"21.,29.7,2,0,0,0,0,0,2,0,0,0", 0, 21, 29.7, 0, false, 0, 2, false, 0}, // unit 0 keeps
        {"abc,,1", 1, 0, 0, 1, false, 0, 2, false, 0},
    };
    for (const auto& c : cases)
    {
        const DataComboSize p(wxString(c.text), c.unit);
        EXPECT_NEAR(p.width, c.width, 1e-9) << c.text;
        EXPECT_NEAR(p.height, c.height, 1e-9) << c.text;
        EXPECT_EQ(p.unit, c.storedUnit) << c.text;
        EXPECT_EQ(p.readOnly, c.readOnly) << c.text;
        EXPECT_NEAR(p.margins[0], c.left, 1e-9) << c.text;
        EXPECT_EQ(p.rotation, c.rotation) << c.text;
        EXPECT_EQ(p.option, c.option) << c.text;
        EXPECT_NEAR(p.plateDistY, c.distY, 1e-9) << c.text;
    }
}

// A stored length beyond what a number holds is damage (the lists leave
// the preset out), as is one that would overflow in the unit asked for;
// any other bad field still takes its default.
TEST(SizePresetText, ALengthBeyondANumberMarksThePresetDamaged)
{
    // Infinity, nan and 1e999 count as damage in a margin or a distance just as in the size. 1e308
    // mm is still a valid double, but in points it is multiplied by 72 / 25.4, about 2.83, and
    // passes the largest double of about 1.8e308. A value too small to hold, such as 1e-999, is no
    // damage.
    const struct
    {
        const char* text;
        int unit;
        bool damaged;
    } cases[] = {
        {"210.,297.,1,0,0.,0.,0.,0.,2,0,0.,0.,0", 1, false},
        {"inf,297.,1", 1, true},
        {"210.,-inf,1", 1, true},
        {"210.,297.,1,0,nan", 1, true},
        {"210.,297.,1,0,0,0,0,0,2,0,1e999", 1, true},
        {"1e308,297.,1", 5, true}, // millimetres, into points
        {"1e308,297.,1", 0, true},
        {"abc,,1", 1, false},
        {"1e-999,297.,1", 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataComboSize(wxString(c.text), c.unit).damaged, c.damaged) << c.text;
}

// Lengths always carry a decimal point, so 210 is written as "210.", while the unit, the flags and
// the rotation are plain integers. These exact strings are what the lists store, so a change of
// format here changes the stored files too.
TEST(SizePresetText, WritesThirteenFields)
{
    EXPECT_EQ(FormatSizePreset(DataComboSize(210, 297, 1)), "210.,297.,1,0,0.,0.,0.,0.,2,0,0.,0.,0");
    DataComboSize plate(12.5, 700, 1);
    plate.readOnly = true;
    plate.margins[3] = 1.25;
    plate.option = true;
    plate.plateDistX = 20;
    EXPECT_EQ(FormatSizePreset(plate), "12.5,700.,1,1,0.,0.,0.,1.25,2,1,20.,0.,0");
    // The text reads back as the same record.
    const DataComboSize back(FormatSizePreset(plate), 1);
    // Comparing the two texts covers all thirteen fields in one check.
    EXPECT_EQ(FormatSizePreset(back), FormatSizePreset(plate));
}

// The helpers for the file and the store bypass the panel, so a test sees what was really written
// and not what the panel believes.
class SizePresetsTest : public LayoutTest
{
protected:
    wxArch* Panel(bool sheet)
    {
        auto* panel = new wxArch(window.frame, sheet ? 7352 : 7383, controller.get(), sheet);
        panel->CreateControls();
        return panel;
    }
    // Puts the preset into the combo only. Nothing reaches the file or the store until a save
    // handler runs.
    static void Add(wxArch& panel, const wxString& name, double w, double h)
    {
        panel.GetCombo()->Append(name, new DataComboSize(w, h, UnitMillimetre));
    }
    static std::vector<wxString> Names(const wxArch& panel)
    {
        std::vector<wxString> out;
        for (unsigned i = 0; i < panel.GetCombo()->GetCombo()->GetCount(); ++i)
            out.push_back(panel.GetCombo()->GetString(static_cast<int>(i)));
        return out;
    }
    // Replaces the whole file. It is closed when the function returns, so a panel built next reads
    // the complete text.
    void WriteFile(const wxString& text)
    {
        wxFFile file(folder + "PageSize.ini", "wb");
        file.Write(text, wxConvUTF8);
    }
    wxString ReadFile()
    {
        wxString text;
        // Binary mode keeps the line ends as they are, which the search for a section header
        // followed by "\n" depends on.
        wxFFile file(folder + "PageSize.ini", "rb");
        file.ReadAll(&text, wxConvUTF8);
        return text;
    }
    static void StoreGroup(const wxString& group, const std::vector<std::pair<wxString, wxString>>& entries)
    {
        auto store = OpenLiveSettings();
        store->SetPath(group);
        for (const auto& [name, value] : entries)
            store->WriteString(name, value);
        store->SetPath("/");
    }
    // Returns the names in the order the store lists them. A missing group gives an empty list and
    // is not entered.
    static std::vector<wxString> StoreNames(const wxString& group)
    {
        std::vector<wxString> out;
        auto store = OpenLiveSettings();
        if (!store->HasGroup(group))
            return out;
        store->SetPath(group);
        wxString name;
        long cookie = 0;
        for (bool more = store->GetFirstEntry(name, cookie); more; more = store->GetNextEntry(name, cookie))
            out.push_back(name);
        store->SetPath("/");
        return out;
    }
};

// SelectMatchingPreset goes through its passes in order and returns the index found, or the number
// of entries when nothing fits. The last argument works both ways: it goes in as the permission to
// match by name alone and comes out true when only the name matched. For 100 x 200 with "Square"
// the result is index 3 with the flag set, shown as "Square*".
TEST_F(SizePresetsTest, MatchingPassesAndTheEditedMark)
{
    wxArch* sheet = Panel(true);
    Add(*sheet, "Lying", 297, 210);
    Add(*sheet, "A4", 210, 297);
    Add(*sheet, "A4 named", 210, 297);
    Add(*sheet, "Square", 300, 300);
    const struct
    {
        double w, h;
        const char* name;
        bool nameAllowed;
        const char* shown;
    } cases[] = {
        {210, 297, "A4 named", true, "A4 named"}, // pass 1: values and name
        {210, 297, "", true, "A4"},               // pass 2: values in the same orientation
        {210, 297, "Other", false, "A4"},
        {300, 300, "", true, "Square"},
        {100, 200, "Square", true, "Square*"},    // pass 4: the name alone, marked edited
        {100, 200, "Square", false, ""},          // no name pass allowed: nothing
        {100, 200, "Unknown", true, ""},
    };
    for (const auto& c : cases)
    {
        // Text and selection of the previous row are removed, so what is shown afterwards comes
        // from this row alone.
        sheet->GetCombo()->ClearValue();
        sheet->GetCombo()->GetCombo()->SetSelection(wxNOT_FOUND);
        sheet->GetWidthField()->SetValue(c.w, true);
        sheet->GetHeightField()->SetValue(c.h, true);
        sheet->presetName = c.name;
        // A copy, because the call overwrites it.
        bool byName = c.nameAllowed;
        const unsigned index = sheet->SelectMatchingPreset(false, c.name, byName);
        // The combo holds four presets, so 4 stands for no match.
        if (index < 4)
            sheet->GetCombo()->MarkModified(byName);
        else
            sheet->GetCombo()->ClearValue();
        EXPECT_EQ(sheet->GetCombo()->GetValue(), c.shown) << c.w << " x " << c.h << " " << c.name;
    }
    // Pass 3: the sheet panel finds the other orientation; the plate panel does not.
    sheet->presetLandscape = 1;
    sheet->GetWidthField()->SetValue(297, true);
    sheet->GetHeightField()->SetValue(210, true);
    bool byName = false;
    EXPECT_EQ(sheet->SelectMatchingPreset(false, "", byName), 0u) << "Lying, same orientation";
    sheet->GetWidthField()->SetValue(300, true);
    sheet->GetHeightField()->SetValue(300, true);
    // The higher index goes first, since deleting entry 0 would move "Square" from 3 to 2. Only
    // the two upright 210 x 297 presets remain, so 297 x 210 can match only by turning.
    sheet->GetCombo()->GetCombo()->Delete(3);
    sheet->GetCombo()->GetCombo()->Delete(0);
    sheet->GetWidthField()->SetValue(297, true);
    sheet->GetHeightField()->SetValue(210, true);
    EXPECT_EQ(sheet->SelectMatchingPreset(false, "", byName), 0u) << "A4 in the other orientation";

    wxArch* plate = Panel(false);
    Add(*plate, "Plate", 500, 700);
    plate->GetWidthField()->SetValue(700, true);
    plate->GetHeightField()->SetValue(500, true);
    // The distances equal the preset's, so only the orientation can prevent the match.
    plate->GetDistXField()->SetValue(0, true);
    plate->GetDistYField()->SetValue(0, true);
    // 1 is the number of entries here and therefore means no match.
    EXPECT_EQ(plate->SelectMatchingPreset(false, "", byName), 1u) << "plates keep their orientation";
    plate->GetWidthField()->SetValue(500, true);
    plate->GetHeightField()->SetValue(700, true);
    EXPECT_EQ(plate->SelectMatchingPreset(false, "", byName), 0u);
}

// Both lengths of 6000 x 7000 mm exceed the cap and are cut separately, so the sheet ends up
// square at 5080. The preset's name is kept although the fields no longer show its size.
TEST_F(SizePresetsTest, AppliedPresetIsCapped)
{
    wxArch* sheet = Panel(true);
    Add(*sheet, "Huge", 6000, 7000);
    sheet->portrait = true;
    sheet->GetCombo()->SetSelection(0);
    sheet->ApplySelectedPreset();
    EXPECT_DOUBLE_EQ(sheet->GetWidthField()->GetValue(), 5080);
    EXPECT_DOUBLE_EQ(sheet->GetHeightField()->GetValue(), 5080);
    EXPECT_EQ(sheet->presetName, "Huge");
}

TEST_F(SizePresetsTest, SaveAppendsOrOverwritesInPlaceAndDeleteRemoves)
{
    // B stands before A so that a sorted list would be noticed.
    WriteFile("[Page Sizes]\nB=100.,200.,1,0,0.,0.,0.,0.,2,0,0.,0.,0\nA=300.,400.,1,0,0.,0.,0.,0.,2,0,0.,0.,0\n"
              "[Printing Plates]\nP=500.,700.,1,0,0.,0.,0.,0.,2,0,20.,40.,0\n");
    wxArch* sheet = Panel(true);
    ASSERT_EQ(Names(*sheet), (std::vector<wxString>{"B", "A"})) << "the file's order, not sorted";
    // A new name is appended.
    sheet->GetCombo()->GetCombo()->ChangeValue("New");
    sheet->GetWidthField()->SetValue(111, true);
    sheet->GetHeightField()->SetValue(222, true);
    wxCommandEvent save(wxEVT_BUTTON, 7372);
    sheet->OnSavePreset(save);
    EXPECT_EQ(Names(*sheet), (std::vector<wxString>{"B", "A", "New"}));
    // The saved preset is also the selected one afterwards.
    EXPECT_EQ(sheet->GetCombo()->GetCombo()->GetSelection(), 2);
    // An existing name is overwritten where it stands.
    sheet->GetCombo()->GetCombo()->ChangeValue("B*");
    // The star typed after the name is the edited mark and not part of the name, so the save finds
    // B at index 0 and overwrites it instead of adding a fourth entry.
    sheet->GetWidthField()->SetValue(150, true);
    sheet->OnSavePreset(save);
    EXPECT_EQ(Names(*sheet), (std::vector<wxString>{"B", "A", "New"}));
    EXPECT_DOUBLE_EQ(dynamic_cast<DataComboSize*>(sheet->GetCombo()->GetClientObject(0))->width, 150);
    // The file keeps the plates and the order written.
    const wxString text = ReadFile();
    EXPECT_LT(text.Find("B=150."), text.Find("A=300.")) << text;
    EXPECT_LT(text.Find("A=300."), text.Find("New=111."));
    // Both kinds share one file, so saving the sheet sizes must carry the plates' section over
    // unchanged.
    EXPECT_NE(text.Find("[Printing Plates]\nP=500.,700.,1,0,0.,0.,0.,0.,2,0,20.,40.,0"), wxNOT_FOUND) << text;
    EXPECT_TRUE(StoreNames("/Page Sizes").empty()) << "nothing went to the store";
    // A panel built later reads the same list in the same order.
    wxArch* again = Panel(true);
    EXPECT_EQ(Names(*again), (std::vector<wxString>{"B", "A", "New"}));
    again->Destroy();

    // Index 1 is A, so B and New must close up in their old order.
    sheet->GetCombo()->SetSelection(1);
    wxCommandEvent remove(wxEVT_BUTTON, 7373);
    sheet->OnDeletePreset(remove);
    EXPECT_EQ(Names(*sheet), (std::vector<wxString>{"B", "New"}));
    EXPECT_EQ(sheet->GetCombo()->GetValue(), wxString());
    EXPECT_EQ(ReadFile().Find("A=300."), wxNOT_FOUND);
}

// A group in the store hides the file's list of the same kind completely; the two are not merged.
// Saving then goes to the store as well, so its group grows from two entries to three while the
// file stays as it was.
TEST_F(SizePresetsTest, StoreGroupTakesPrecedenceOverTheFile)
{
    WriteFile("[Page Sizes]\nFromFile=1.,2.,1,0,0.,0.,0.,0.,2,0,0.,0.,0\n");
    StoreGroup("/Page Sizes", {{"Zeta", "100.,200.,1,0,0.,0.,0.,0.,2,0,0.,0.,0"},
                               {"Alpha", "300.,400.,1,0,0.,0.,0.,0.,2,0,0.,0.,0"}});
    StoreGroup("/Printing Plates", {{"Store plate", "500.,700.,1,0,0.,0.,0.,0.,2,0,0.,0.,0"}});
    wxArch* sheet = Panel(true);
    EXPECT_EQ(Names(*sheet).size(), 2u);
    EXPECT_EQ(sheet->GetCombo()->FindString("FromFile"), -1);
    wxArch* plate = Panel(false);
    EXPECT_EQ(Names(*plate), (std::vector<wxString>{"Store plate"}));
    sheet->GetCombo()->GetCombo()->ChangeValue("Gamma");
    sheet->GetWidthField()->SetValue(10, true);
    sheet->GetHeightField()->SetValue(20, true);
    wxCommandEvent save(wxEVT_BUTTON, 7372);
    sheet->OnSavePreset(save);
    const std::vector<wxString> stored = StoreNames("/Page Sizes");
    EXPECT_EQ(stored.size(), 3u);
    EXPECT_EQ(ReadFile().Find("Gamma"), wxNOT_FOUND) << "the file is left alone";
}

// If the file cannot be replaced, a save moves both lists to the store, the plates too, although
// only a sheet size was saved. From then on the store's groups win over the file, so the new list
// is not hidden by the old one in it.
TEST_F(SizePresetsTest, UnwritableFileSendsBothKindsToTheStore)
{
    WriteFile("[Page Sizes]\nS=100.,200.,1,0,0.,0.,0.,0.,2,0,0.,0.,0\n"
              "[Printing Plates]\nP=500.,700.,1,0,0.,0.,0.,0.,2,0,20.,40.,0\n");
    wxArch* sheet = Panel(true);
    ASSERT_EQ(Names(*sheet), (std::vector<wxString>{"S"}));
    // A directory in the way of the temporary file: the file cannot be
    // replaced (whoever runs the test).
    ASSERT_TRUE(wxFileName::Mkdir(folder + "PageSize.ini~"));
    sheet->GetCombo()->GetCombo()->ChangeValue("T");
    sheet->GetWidthField()->SetValue(10, true);
    sheet->GetHeightField()->SetValue(20, true);
    wxCommandEvent save(wxEVT_BUTTON, 7372);
    sheet->OnSavePreset(save);
    // The obstacle is removed before the reload, so the later panels read the store because its
    // groups exist and not because the file is blocked.
    wxFileName::Rmdir(folder + "PageSize.ini~");
    EXPECT_EQ(StoreNames("/Page Sizes"), (std::vector<wxString>{"S", "T"}));
    EXPECT_EQ(StoreNames("/Printing Plates"), (std::vector<wxString>{"P"}));
    EXPECT_EQ(ReadFile().Find("T="), wxNOT_FOUND) << "the file is as it was";
    // The next load reads the store.
    WriteFile("[Page Sizes]\nOther=1.,2.,1,0,0.,0.,0.,0.,2,0,0.,0.,0\n");
    wxArch* plate = Panel(false);
    // The plate came into the store through the sheet panel's save; the file now has no plates at
    // all.
    EXPECT_EQ(Names(*plate), (std::vector<wxString>{"P"}));
    wxArch* again = Panel(true);
    EXPECT_EQ(Names(*again), (std::vector<wxString>{"S", "T"}));
}

// LoadPresets replaces the combo's entries only when it finds a source. Without one it leaves the
// entries alone and does not empty the list.
TEST_F(SizePresetsTest, NoFileAndNoGroupLeavesTheComboAlone)
{
    wxArch* sheet = Panel(true);
    Add(*sheet, "Kept", 100, 200);
    sheet->LoadPresets();
    EXPECT_EQ(Names(*sheet), (std::vector<wxString>{"Kept"}));
}

// After the editor is confirmed, the panel reloads the list and looks for the old name first. If
// that is gone, it takes the first preset that fits the fields, and otherwise selects nothing.
// Whether a preset found by name is also applied depends on the index the editor returns.
TEST_F(SizePresetsTest, EditorConfirmationReloadsAndReselects)
{
    WriteFile("[Page Sizes]\nA=100.,200.,1,0,0.,0.,0.,0.,2,0,0.,0.,0\nB=300.,400.,1,0,0.,0.,0.,0.,2,0,0.,0.,0\n");
    // The editor stand-in rewrites the file and moves the index.
    wxString newFile;
    int newIndex = 0;
    int calls = 0;
    // Stands in for the editor window. The file is written before it returns, because the panel
    // reloads right after the confirmation.
    wxArch::presetEditor = [&](wxArch&, bool plates, int& index) {
        ++calls;
        EXPECT_FALSE(plates);
        WriteFile(newFile);
        index = newIndex;
        return true;
    };
    wxArch* sheet = Panel(true);
    sheet->portrait = true;
    wxCommandEvent edit(wxEVT_BUTTON, 7413);

    // The old name is kept: it is selected again, and applied when it is
    // the index the editor left.
    sheet->GetCombo()->SetSelection(1);
    // The order is reversed, so B moves from index 1 to 0 and its size changes from 300 x 400 to
    // 310 x 410. Finding it again therefore has to go by name.
    newFile = "[Page Sizes]\nB=310.,410.,1,0,0.,0.,0.,0.,2,0,0.,0.,0\nA=100.,200.,1,0,0.,0.,0.,0.,2,0,0.,0.,0\n";
    newIndex = 0;
    sheet->OnEditPresets(edit);
    EXPECT_EQ(sheet->GetCombo()->GetValue(), "B");
    EXPECT_DOUBLE_EQ(sheet->GetWidthField()->GetValue(), 310) << "applied: the index is B's";

    // The index moved elsewhere: selected, not applied.
    newIndex = 1;
    // 5 is a marker: applying B would put 310 back into the field.
    sheet->GetWidthField()->SetValue(5, true);
    sheet->OnEditPresets(edit);
    EXPECT_EQ(sheet->GetCombo()->GetValue(), "B");
    EXPECT_DOUBLE_EQ(sheet->GetWidthField()->GetValue(), 5);

    // The old name is gone: the first preset fitting the fields is applied.
    sheet->GetWidthField()->SetValue(100, true);
    sheet->GetHeightField()->SetValue(200, true);
    // B is the old name here, and the new file no longer has it. C is found by its 100 x 200.
    sheet->GetCombo()->SetSelection(0);
    newFile = "[Page Sizes]\nC=100.,200.,1,0,0.,0.,0.,0.,2,0,0.,0.,0\n";
    sheet->OnEditPresets(edit);
    EXPECT_EQ(sheet->GetCombo()->GetValue(), "C");
    // Gone and nothing fits: nothing selected.
    sheet->GetWidthField()->SetValue(1, true);
    newFile = "[Page Sizes]\nD=700.,800.,1,0,0.,0.,0.,0.,2,0,0.,0.,0\n";
    sheet->OnEditPresets(edit);
    EXPECT_EQ(sheet->GetCombo()->GetCombo()->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(calls, 4);
    // The hook is static and its lambda refers to locals of this test, so it must not outlive
    // them.
    wxArch::presetEditor = nullptr;
}

} // namespace
