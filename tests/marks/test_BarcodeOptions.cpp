// The symbology catalogue and the option controls of the barcode editor,
// shown on the second page of an options notebook in a frame under Xvfb.

#include "BarcodeOptions.h"

#include "../core/DrawTestSupport.h"
#include "Barcode.h"
#include "TextTable.h"
#include "WindowRegistry.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <set>

namespace
{

// Adds the text table and the English language file to the GUI environment, because the tests
// compare labels with GetTextForKey and with English words. Doing it here loads them once for the
// run and not once per test.
class OptionsEnvironment : public drawtest::WxGuiEnvironment
{
public:
    void SetUp() override
    {
        drawtest::WxGuiEnvironment::SetUp();
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }
};

// Initialising this constant registers the environment before main starts the tests. GoogleTest
// takes ownership of the object, so nothing here deletes it.
const ::testing::Environment* const BarcodeOptionsEnvironment =
    ::testing::AddGlobalTestEnvironment(new OptionsEnvironment);

// Builds the options page by hand, with the control ids that UpdateOptionControls works on, and
// enters each control in the window registry so that the tests can look it up by id. The frame
// owns the notebook, the pages and the controls.
class BarcodeOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxS("Barcode"));
        notebook = new wxNotebook(frame, wxID_ANY);
        // The empty first page puts the options page at index 1. One test selects index 0 to see
        // that nothing is refreshed there.
        notebook->AddPage(new wxPanel(notebook), wxS("Data"));
        page = new wxPanel(notebook);
        notebook->AddPage(page, wxS("Options"));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        for (int id : {6889, 6890, 6891})
            Add(sizer, new wxRadioButton(page, id, wxS("switch")));
        for (int id : {6995, 6996})
            Add(sizer, new wxStaticText(page, id, wxS("label")));
        for (int id : {6525, 6526})
            Add(sizer, new wxCheckBox(page, id, wxS("check")));
        list1 = new wxBarChoice(page, 6672);
        list2 = new wxBarChoice(page, 6673);
        Add(sizer, list1);
        Add(sizer, list2);
        dotSize = new wxSpinCtrlDouble(page, 6848);
        Add(sizer, dotSize);
        page->SetSizer(sizer);
        notebook->SetSelection(1);
        frame->Show();
    }

    void TearDown() override
    {
        // The registry holds plain pointers, so the controls leave it while they still exist.
        // Destroying the frame deletes them, and for a top-level window that happens later than
        // the call.
        for (wxWindow* w : registered)
            UnregisterWindow(w);
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
    }

    // Remembers what it registers, so that TearDown can take exactly these windows out again.
    void Add(wxSizer* sizer, wxWindow* control)
    {
        sizer->Add(control);
        RegisterWindow(control);
        registered.push_back(control);
    }

    // Refreshes the controls and thaws what the refresh froze.
    void Update(const Barcode& barcode)
    {
        // A true result means the top-level window was left frozen. Freezes are counted in wx, so
        // Thaw must match one and is not called after a false result.
        if (barcode.UpdateOptionControls(notebook, 100))
            wxGetTopLevelParent(page)->Thaw();
    }

    // These three look the control up by id and use the result at once, so the id must be
    // registered. IsShown gives the control's own flag, whatever the state of its parents.
    static bool Shown(int id) { return LookupWindow(id)->IsShown(); }
    static bool Enabled(int id) { return LookupWindow(id)->IsEnabled(); }
    static wxString Label(int id) { return LookupWindow(id)->GetLabel(); }

    // Reads the value stored behind each entry, in list order. The value can differ from the
    // position: the list of symbology 97 starts with value 1 at position 0.
    static std::vector<int> Values(const wxBarChoice& list)
    {
        std::vector<int> out;
        for (unsigned i = 0; i < list.GetCount(); ++i)
            out.push_back(static_cast<const DataComboIndex*>(list.GetClientObject(i))->index);
        return out;
    }

    wxFrame* frame = nullptr;
    wxNotebook* notebook = nullptr;
    wxPanel* page = nullptr;
    wxBarChoice* list1 = nullptr;
    wxBarChoice* list2 = nullptr;
    wxSpinCtrlDouble* dotSize = nullptr;
    std::vector<wxWindow*> registered;
};

// Builds the catalogue twice on purpose: the second call must not append the kinds again, which
// would give 152 entries.
TEST(BarcodeCatalogue, SeventySixKindsOnce)
{
    BuildBarcodeCatalogue();
    BuildBarcodeCatalogue();
    const std::vector<BarcodeKind>& catalogue = GetBarcodeCatalogue();
    ASSERT_EQ(catalogue.size(), 76u);
    // A set drops duplicates, so 76 codes in it for 76 kinds proves that no two kinds share a
    // code.
    std::set<int> codes;
    for (const BarcodeKind& kind : catalogue)
        codes.insert(kind.code);
    EXPECT_EQ(codes.size(), 76u) << "no code twice";
    EXPECT_EQ(codes.count(56), 0u);
    EXPECT_EQ(codes.count(60), 0u);
    // The trailing space belongs to the stored name, and the comparison is exact.
    EXPECT_EQ(FindBarcodeName(9), wxS("Code 3 of 9 Extended "));
    EXPECT_EQ(catalogue.front().name, wxS("Australia Post Redirect"));
    EXPECT_EQ(catalogue.back().code, 112);
    EXPECT_EQ(FindBarcodeName(1141), wxS("GS1 Data Matrix"));
}

// Follows one Barcode object through changes of its switches and its symbology, to see when the
// lists are enabled, kept or filled anew.
TEST_F(BarcodeOptionsTest, QrCodeListsFollowTheSwitches)
{
    Barcode qr;
    qr.SetSymbology(58);
    Update(qr);
    EXPECT_TRUE(Shown(6672));
    EXPECT_TRUE(Shown(6673));
    EXPECT_FALSE(Enabled(6672)) << "automatic size";
    EXPECT_FALSE(Enabled(6673));
    EXPECT_EQ(Label(6889), GetTextForKey(wxS("CUSTOM/BARCODEAUTOMATIC")));
    EXPECT_EQ(list1->GetListId(), 19);
    EXPECT_EQ(list1->GetCount(), 40u);
    EXPECT_EQ(list1->GetString(39), wxS("177 x 177"));
    EXPECT_EQ(list2->GetListId(), 14);

    // The second switch enables the first list and leaves the second one disabled, so the two are
    // controlled separately.
    qr.SetCheckValue(Barcode::IdSwitch2, true);
    Update(qr);
    EXPECT_TRUE(Enabled(6672));
    EXPECT_FALSE(Enabled(6673));

    // HIBC QR Code needs the same list: it is left as it is.
    list1->SetSelection(7);
    // Selection 7 serves as a marker: it shows that the entries were not built again when the
    // symbology changed from 58 to 104.
    qr.SetSymbology(104);
    Update(qr);
    EXPECT_EQ(list1->GetSelection(), 7);
    qr.SetSymbology(92);
    Update(qr);
    EXPECT_EQ(list1->GetListId(), 1);
    EXPECT_EQ(list1->GetCount(), 36u);
    EXPECT_EQ(list1->GetString(35), wxS("151 x 151"));
}

// Each case names the controls that must be visible; a control not named must be hidden. For
// symbology 13 the set is empty, so all ten are hidden.
TEST_F(BarcodeOptionsTest, WhichControlsEachSymbologyShows)
{
    struct Case
    {
        int symbology;
        std::set<int> shown;
    };
    const Case cases[] = {
        {13, {}},
        {16, {6890, 6891}},
        {20, {6889, 6890}},
        {8, {6890, 6891}},
        {55, {6890, 6891, 6995, 6996, 6672, 6673}},
        {71, {6995, 6525, 6526, 6672}},
        {115, {6995, 6996, 6672, 6848}},
        {57, {6995, 6672}},
    };
    // The Barcode is new in each round but the controls are shared, so a round also checks that
    // controls shown by the case before are hidden again.
    for (const Case& c : cases)
    {
        Barcode b;
        b.SetSymbology(c.symbology);
        Update(b);
        for (int id : {6889, 6890, 6891, 6995, 6996, 6525, 6526, 6672, 6673, 6848})
            EXPECT_EQ(Shown(id), c.shown.count(id) == 1) << c.symbology << " control " << id;
    }

    Barcode gs1;
    gs1.SetSymbology(16);
    Update(gs1);
    EXPECT_EQ(Label(6890), wxS("(AI)"));
    EXPECT_EQ(Label(6891), wxS("[AI]"));

    Barcode dots;
    dots.SetSymbology(115);
    Update(dots);
    EXPECT_DOUBLE_EQ(dotSize->GetIncrement(), 0.1);
    EXPECT_EQ(dotSize->GetDigits(), 3u);
    EXPECT_EQ(Label(6996), GetTextForKey(wxS("CUSTOM/BARCODEDOTSIZE")));
}

// Checks the list id, the stored values and the last label. The values are compared as a whole,
// since they may start above 0 (4, 5, 6 for symbology 57) or have gaps (0, then 3 for symbology
// 140).
TEST_F(BarcodeOptionsTest, OptionListsHoldTheirValues)
{
    struct Case
    {
        int symbology;
        int control;
        int listId;
        std::vector<int> values;
        wxString lastLabel;
    };
    const Case cases[] = {
        {55, 6673, 18, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, wxS("512 words")},
        {97, 6672, 13, {1, 2, 3, 4}, wxS("17 x 17 (M4)")},
        {57, 6672, 11, {4, 5, 6}, wxS("Reader (Mode 6)")},
        {47, 6672, 16, {0, 1, 2, 3, 4}, wxS("Mod-11 & Mod-10")},
        {140, 6672, 20, {0, 3, 4, 5, 6, 7, 8}, wxS("8")},
    };
    for (const Case& c : cases)
    {
        Barcode b;
        b.SetSymbology(c.symbology);
        Update(b);
        wxBarChoice* list = c.control == 6672 ? list1 : list2;
        EXPECT_EQ(list->GetListId(), c.listId) << c.symbology;
        EXPECT_EQ(Values(*list), c.values) << c.symbology;
        EXPECT_EQ(list->GetString(list->GetCount() - 1), c.lastLabel) << c.symbology;
    }

    // Data Matrix: 39 sizes, DMRE from value 31; Han Xin: 84 versions.
    Barcode dm;
    dm.SetSymbology(71);
    wxArrayString labels;
    std::vector<DataComboIndex> items;
    // Created on the stack, so it goes before TearDown destroys the page. A wx child leaves its
    // parent when it is destroyed, so the page does not delete it a second time.
    wxBarChoice fresh(page, 6672);
    EXPECT_EQ(dm.BuildOptionList(labels, items, fresh), 5);
    ASSERT_EQ(labels.size(), 39u);
    EXPECT_EQ(labels[31], wxS("8 x 48 (DMRE)"));
    EXPECT_EQ(items[31].index, 31);
    Barcode hanXin;
    hanXin.SetSymbology(116);
    // Emptied so that the count of 84 belongs to this build alone. The versions count from 1, so
    // the label at index 83 names version 84.
    labels.clear();
    items.clear();
    EXPECT_EQ(hanXin.BuildOptionList(labels, items, fresh), 9);
    ASSERT_EQ(labels.size(), 84u);
    EXPECT_EQ(labels[83], wxS("189 x 189 (Ver. 84)"));
    Barcode ean;
    ean.SetSymbology(13);
    // -1 tells that the symbology has no list, which agrees with symbology 13 showing no control.
    EXPECT_EQ(ean.BuildOptionList(labels, items, fresh), -1);
}

// With the other page selected the update returns false, so nothing was frozen and no Thaw is due.
// The list id keeps its initial 0.
TEST_F(BarcodeOptionsTest, OnlyTheOptionsPageIsRefreshed)
{
    notebook->SetSelection(0);
    Barcode qr;
    qr.SetSymbology(58);
    EXPECT_FALSE(qr.UpdateOptionControls(notebook, 100));
    EXPECT_EQ(list1->GetListId(), 0) << "nothing was built";
}

} // namespace

// The list registers itself when constructed and leaves the registry when deleted, without the
// fixture's Add. Of the four key events only space without Ctrl is kept by the list.
TEST_F(BarcodeOptionsTest, OptionListIsRegisteredWhileItLivesAndKeepsPlainSpace)
{
    auto* list = new wxBarChoice(page, 6674);
    EXPECT_EQ(LookupWindow(6674), list);
    EXPECT_EQ(list->GetCount(), 0u);
    struct Key
    {
        int code;
        bool ctrl;
        bool kept;
    };
    for (const Key k : {Key{WXK_SPACE, false, true}, Key{WXK_SPACE, true, false},
                        Key{WXK_RETURN, false, false}, Key{'A', false, false}})
    {
        wxKeyEvent e(wxEVT_KEY_DOWN);
        e.m_keyCode = k.code;
        e.m_controlDown = k.ctrl;
        EXPECT_EQ(static_cast<const KeyKeeper*>(list)->KeepsKey(e), k.kept) << k.code << k.ctrl;
    }
    // Deleting a child directly is allowed in wx, as it detaches itself from the page first.
    delete list;
    EXPECT_EQ(LookupWindow(6674), nullptr);
}
