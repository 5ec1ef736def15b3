/*
 * Lets the user choose a side and a group of sheets and packs both into one integer. The
 * constructor splits the given rule into side bits for the radio buttons and sheet bits for the
 * choice, and OnOK puts them together again. One table translates between sheet bits and item keys
 * in both directions, and the items carry their key as client data. The caller's integer is
 * written only by OnOK; RunShowOnDialog hands in a local copy and passes it on after OK.
 */
#include "wxShowOn.h"

#include "BarcodeOptions.h"
#include "ControlWrappers.h"
#include "ModalRunner.h"
#include "PanelPlacement.h"
#include "PointerSource.h"
#include "PredvolbyData.h"
#include "TextTable.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{

// The three side ids must stay consecutive and in this order, because the update event is bound to
// the range from FrontId to BothId.
constexpr int FrontId = 22512;
constexpr int BackId = 22513;
constexpr int BothId = 22514;
constexpr int DefaultKey = 5;
// Mask of the two side bits; everything above them in a rule counts as sheet bits.
constexpr int SideBits = 3;

// The sheets items in their order, with the bits each gives.
const struct
{
    int key;
    const char* text;
    int bits;
} SheetItems[] = {
    {DefaultKey, "CUSTOM/SHOWDEFAULT", 0x100},
    {0, "CUSTOM/SHOWALLSHEETS", 4},
    {1, "CUSTOM/SHOWFIRSTSHEET", 8},
    {2, "CUSTOM/SHOWLASTSHEET", 16},
    {3, "CUSTOM/SHOWFIRSTSHEETGROUP", 32},
    {4, "CUSTOM/SHOWLASTSHEETGROUP", 64},
};

// Compares the whole value, not single bits: 8 gives key 1, while 24, which is 8 and 16 together,
// matches no item and gives -1.
int KeyOfSheetBits(int bits)
{
    for (const auto& item : SheetItems)
        if (item.bits == bits)
            return item.key;
    return -1;
}

int BitsOfKey(int key)
{
    for (const auto& item : SheetItems)
        if (item.key == key)
            return item.bits;
    return 0;
}

} // namespace

wxBEGIN_EVENT_TABLE(wxShowOn, wxDialog)
    EVT_BUTTON(wxID_CANCEL, wxShowOn::OnCancel)
    EVT_BUTTON(wxID_OK, wxShowOn::OnOK)
    EVT_UPDATE_UI_RANGE(FrontId, BothId, wxShowOn::OnUpdateSides)
wxEND_EVENT_TABLE()

wxShowOn::wxShowOn(wxWindow* parent, const wxString& title, const wxPoint& pos, int* flags, bool withDefault)
    : wxDialog(parent, wxID_ANY, title, pos, wxDefaultSize, wxCAPTION, "dialog"), flags(flags)
{
    wxFont font = GetFont();
    font.SetPointSize(FontSize.load());
    SetFont(font);

    auto* grid = new wxGridBagSizer(0, 0);
    grid->Add(new wxStaticText(this, wxID_ANY, GetTextForKey("CUSTOM/SHOWONSIDED"), wxDefaultPosition,
                               wxDefaultSize, 0, "staticText"),
              wxGBPosition(0, 0), wxDefaultSpan, wxALL, 5);
    front = new wxVRadioButton(this, FrontId, GetTextForKey("CUSTOM/SHOWFRONT"), wxDefaultPosition, wxDefaultSize,
                               wxRB_GROUP, true);
    back = new wxVRadioButton(this, BackId, GetTextForKey("CUSTOM/SHOWBACK"), wxDefaultPosition, wxDefaultSize, 0,
                              true);
    both = new wxVRadioButton(this, BothId, GetTextForKey("CUSTOM/SHOWBOTH"), wxDefaultPosition, wxDefaultSize, 0,
                              true);
    int row = 0;
    for (wxRadioButton* side : {front, back, both})
    {
        side->SetToolTip(GetTextForKey("CUSTOM/SHOWONTIP"));
        side->SetHelpText(GetTextForKey("CUSTOM/SHOWONTIP"));
        grid->Add(side, wxGBPosition(row++, 1), wxDefaultSpan, wxALL, 5);
    }
    // A group of radio buttons always has one set; the hidden one stands
    // for a rule without a side.
    auto* noSide = new wxRadioButton(this, wxID_ANY, wxString());
    // Though hidden, it belongs to the group opened by the front button, so setting it leaves the
    // three visible ones off.
    noSide->Hide();
    grid->Add(new wxStaticText(this, wxID_ANY, GetTextForKey("CUSTOM/SHOWONSHEETD"), wxDefaultPosition,
                               wxDefaultSize, 0, "staticText"),
              wxGBPosition(3, 0), wxGBSpan(1, 2), wxLEFT, 5);
    sheets = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                          "choice");
    // Leaving out the default item moves the others up by one place, so code must go by the stored
    // key and not by the position.
    for (const auto& item : SheetItems)
        if (withDefault || item.key != DefaultKey)
            sheets->Append(GetTextForKey(item.text), new DataComboIndex(item.key));
    grid->Add(sheets, wxGBPosition(4, 0), wxGBSpan(1, 2), wxALL, 5);

    const int rule = flags ? *flags : 0;
    // A rule of 10 splits into side 2, back, and sheets 8, key 1. A null pointer counts as rule 0:
    // no side is set and no sheets item gets selected.
    givenSheets = rule & ~SideBits;
    const int key = KeyOfSheetBits(givenSheets);
    // If the default bit is given but its item is not offered, SelectKey finds nothing and
    // givenSheets still holds the bit for OnOK.
    if (key >= 0)
        SelectKey(key);
    switch (rule & SideBits)
    {
    case 1:
        front->SetValue(true);
        break;
    case 2:
        back->SetValue(true);
        break;
    case 3:
        both->SetValue(true);
        break;
    default:
        noSide->SetValue(true);
        break;
    }

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(this, wxID_OK, GetTextForKey("OK")), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, GetTextForKey("CANCEL")), 0, wxALL, 5);
    auto* all = new wxBoxSizer(wxHORIZONTAL);
    all->Add(grid, 0, wxALL, 5);
    all->Add(buttons, 0, wxALL, 5);
    SetSizerAndFit(all);
    wxRect rect(GetPosition(), GetSize());
    MoveWindowOntoScreen(this, rect);
}

void wxShowOn::SelectKey(int key)
{
    for (unsigned i = 0; i < sheets->GetCount(); ++i)
        if (auto* data = dynamic_cast<DataComboIndex*>(sheets->GetClientObject(i)); data && data->index == key)
        {
            sheets->SetSelection(int(i));
            return;
        }
}

// Also gives -1 for an item without a key, which makes OnOK fall back to the sheet bits it was
// given.
int wxShowOn::GetSelectedKey() const
{
    const int selected = sheets->GetSelection();
    if (selected == wxNOT_FOUND)
        return -1;
    auto* data = dynamic_cast<DataComboIndex*>(sheets->GetClientObject(unsigned(selected)));
    return data ? data->index : -1;
}

// Update events arrive repeatedly, so the sides follow the choice without a handler for its
// changes. Disabled buttons keep their state, and OnOK still stores it: front with the default
// item gives 0x101.
void wxShowOn::OnUpdateSides(wxUpdateUIEvent& event) { event.Enable(GetSelectedKey() != DefaultKey); }

void wxShowOn::OnOK(wxCommandEvent&)
{
    int rule = 0;
    // The buttons form one group, so at most one of these tests succeeds; with the hidden button
    // set the side stays 0.
    if (front->GetValue())
        rule |= 1;
    if (back->GetValue())
        rule |= 2;
    if (both->GetValue())
        rule |= 3;
    // A rule whose sheets match no single item keeps them while the list
    // is left alone, rather than losing them.
    const int key = GetSelectedKey();
    // A given rule of 27 is side 3 and sheets 24. With no item chosen it comes back as 3 | 24 =
    // 27; choosing the last sheet gives 3 | 16 = 19.
    rule |= key >= 0 ? BitsOfKey(key) : givenSheets;
    if (flags)
        *flags = rule;
    FinishDialog(*this, wxID_OK);
}

void wxShowOn::OnCancel(wxCommandEvent&) { FinishDialog(*this, wxID_CANCEL); }

bool RunShowOnDialog(int id, int& value, bool withDefault, wxWindow* button)
{
    (void)id;
    // The dialog works on a copy, so value is untouched after Cancel.
    int flags = value;
    wxShowOn dialog(button, GetTextForKey("CUSTOM/SHOWONTITLE"), GetPointerPosition(), &flags, withDefault);
    // Centring on the button replaces the pointer position, which undoes the constructor's
    // on-screen correction, so the correction is made again. Without a button the pointer position
    // stands.
    if (button)
    {
        dialog.CentreOnParent();
        wxRect rect(dialog.GetPosition(), dialog.GetSize());
        MoveWindowOntoScreen(&dialog, rect);
    }
    if (RunModalDialog(dialog) != wxID_OK)
        return false;
    value = flags;
    return true;
}
