/*
 * Works out, for a barcode symbology, which option controls are shown, what they are labelled and
 * which choices they offer, and applies that to one notebook page. UpdateOptionControls goes
 * through the control ids; for each, UpdateOptionControl asks GetOptionControlState (backed by
 * LabelKey) whether it applies, and BuildOptionList (backed by OptionList) whether its choices
 * must be replaced. The list id kept in each wxBarChoice tells which choices it holds, so a
 * fitting list is left alone. Visible changes freeze the page first, and UpdateOptionControls
 * thaws it at the end. Separately, a shared catalogue pairs symbology codes with names; it is
 * empty until BuildBarcodeCatalogue has run.
 */
#include "BarcodeOptions.h"

#include "Barcode.h"
#include "TextTable.h"
#include "WindowRegistry.h"

#include <algorithm>
#include <initializer_list>
#include <mutex>

#include <wx/bookctrl.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/window.h>

namespace
{

// A function-local static, so the vector exists from its first use whatever the initialisation
// order of other files. Reading takes no lock: the catalogue must be built before other threads
// look anything up.
std::vector<BarcodeKind>& Catalogue()
{
    static std::vector<BarcodeKind> catalogue;
    return catalogue;
}

bool In(int code, std::initializer_list<int> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Ids of the option controls, in the order they are refreshed.
const int OptionControlIds[] = {6889, 6890, 6891, 6995, 6996, 6525, 6526, 6672, 6673, 6848};

// The value travels with the label because position and value often differ: the list for code 57
// starts at value 4, and the one for code 140 goes from 0 straight to 3.
struct OptionItem
{
    wxString label;
    int value;
};

using Items = std::vector<OptionItem>;

// Both ends are included, so 6 to 25 gives twenty items; nothing is added when from is greater
// than to.
void AddNumbers(Items& items, int from, int to)
{
    for (int n = from; n <= to; ++n)
        items.push_back({wxString::Format(wxS("%i"), n), n});
}

// Values count up from firstValue in label order, so the order carries meaning: three labels from
// 4 get 4, 5 and 6. A label inserted in the middle shifts the value of every one after it.
void AddLabels(Items& items, std::initializer_list<const char*> labels, int firstValue)
{
    int value = firstValue;
    for (const char* label : labels)
        items.push_back({wxString::FromUTF8(label), value++});
}

// The list a control needs for a symbology: its id and its items; 0 when
// none applies.
int OptionList(int control, int code, Items& items)
{
    // Starting from an empty list means that a result of 0 also leaves no items behind.
    items.clear();
    // Each branch returns an id of its own, across both controls, because BuildOptionList compares
    // nothing but this id to decide whether a list is current. Codes that share a branch share the
    // id, so going from 58 to 104 keeps the list. A branch with new contents needs an unused id.
    if (control == Barcode::IdOption1)
    {
        if (code == 47)
        {
            AddLabels(items, {"None", "Mod-10", "Mod-10 & Mod-10", "Mod-11", "Mod-11 & Mod-10"}, 0);
            return 16;
        }
        if (In(code, {55, 106}))
        {
            items.push_back({wxS("Automatic"), 0});
            AddNumbers(items, 1, 30);
            return 17;
        }
        if (code == 57)
        {
            AddLabels(items, {"Standard (Mode 4)", "Full ECC (Mode 5)", "Reader (Mode 6)"}, 4);
            return 11;
        }
        if (In(code, {58, 104}))
        {
            for (int v = 1; v <= 40; ++v)
            {
                // The side grows by 4 per version: 1 gives 21, 2 gives 25 and 40 gives 177.
                const int side = 21 + 4 * (v - 1);
                items.push_back({wxString::Format(wxS("%i x %i"), side, side), v});
            }
            return 19;
        }
        if (In(code, {71, 102, Barcode::SymbologyGs1DataMatrix}))
        {
            // The value is the position in this table: 0 is automatic, "10 x 10" is 1, "144 x 144"
            // is 24, the rectangles start at 25 with "8 x 18", and the last entry is 38.
            AddLabels(items,
                      {"Automatic",      "10 x 10",        "12 x 12",        "14 x 14",
                       "16 x 16",        "18 x 18",        "20 x 20",        "22 x 22",
                       "24 x 24",        "26 x 26",        "32 x 32",        "36 x 36",
                       "40 x 40",        "44 x 44",        "48 x 48",        "52 x 52",
                       "64 x 64",        "72 x 72",        "80 x 80",        "88 x 88",
                       "96 x 96",        "104 x 104",      "120 x 120",      "132 x 132",
                       "144 x 144",      "8 x 18",         "8 x 32",         "12 x 26",
                       "12 x 36",        "16 x 36",        "16 x 48",        "8 x 48 (DMRE)",
                       "8 x 64 (DMRE)",  "12 x 64 (DMRE)", "16 x 64 (DMRE)", "24 x 48 (DMRE)",
                       "24 x 64 (DMRE)", "26 x 48 (DMRE)", "26 x 64 (DMRE)"},
                      0);
            return 5;
        }
        if (In(code, {74, 110}))
        {
            AddNumbers(items, 6, 25);
            return 3;
        }
        if (In(code, {84, 108}))
        {
            items.push_back({wxS("Automatic"), 0});
            AddNumbers(items, 1, 4);
            return 12;
        }
        if (In(code, {92, 112}))
        {
            AddLabels(items,
                      {"15 x 15 Compact", "19 x 19 Compact", "23 x 23 Compact", "27 x 27 Compact"},
                      1);
            // The sides are tabulated because the step is not constant: it is 4 except for jumps
            // of 6 at 61 to 67, 95 to 101 and 125 to 131.
            const int sides[] = {19,  23,  27,  31,  37,  41,  45,  49,  53,  57,  61,
                                 67,  71,  75,  79,  83,  87,  91,  95,  101, 105, 109,
                                 113, 117, 121, 125, 131, 135, 139, 143, 147, 151};
            // Numbering carries on after the four compact sizes, which hold 1 to 4: "19 x 19" is 5
            // and "151 x 151" is 36.
            int value = 5;
            for (int side : sides)
                items.push_back({wxString::Format(wxS("%i x %i"), side, side), value++});
            return 1;
        }
        if (code == 97)
        {
            AddLabels(items, {"11 x 11 (M1)", "13 x 13 (M2)", "15 x 15 (M3)", "17 x 17 (M4)"}, 1);
            return 13;
        }
        if (code == 115)
        {
            items.push_back({wxS("Automatic"), 0});
            AddNumbers(items, 1, 50);
            return 6;
        }
        if (code == 116)
        {
            for (int v = 1; v <= 84; ++v)
            {
                // The side grows by 2 per version, from 23 at version 1 to 189 at version 84.
                const int side = 23 + 2 * (v - 1);
                items.push_back({wxString::Format(wxS("%i x %i (Ver. %i)"), side, side, v), v});
            }
            return 9;
        }
        if (code == 140)
        {
            items.push_back({wxS("Automatic"), 0});
            AddNumbers(items, 3, 8);
            return 20;
        }
        if (code == 141)
        {
            AddLabels(items,
                      {"Automatic", "16 x 18 (Ver. A)", "22 x 22 (Ver. B)", "28 x 28 (Ver. C)",
                       "40 x 42 (Ver. D)", "52 x 54 (Ver. E)", "70 x 76 (Ver. F)",
                       "104 x 98 (Ver. G)", "148 x 134 (Ver. H)", "8x height (Ver. S)",
                       "16x height (Ver. T)"},
                      0);
            return 21;
        }
        if (code == 142)
        {
            for (int v = 1; v <= 13; ++v)
            {
                // The side grows by 12 per version, from 18 at version 1 to 162 at version 13.
                const int side = 18 + 12 * (v - 1);
                items.push_back({wxString::Format(wxS("%i x %i (V %i)"), side, side, v), v});
            }
            return 7;
        }
        return 0;
    }
    if (control == Barcode::IdOption2)
    {
        if (In(code, {55, 106}))
        {
            items.push_back({wxS("Automatic"), 0});
            // The label shows a power of two while the value is its exponent: k = 1 reads "2
            // words" and k = 9 reads "512 words".
            for (int k = 1; k <= 9; ++k)
                items.push_back({wxString::Format(wxS("%i words"), 1 << k), k});
            return 18;
        }
        if (In(code, {58, 104}))
        {
            AddLabels(items, {"~20% (L)", "~37% (M)", "~55% (Q)", "~65% (H)"}, 1);
            return 14;
        }
        if (In(code, {74, 110}))
        {
            AddNumbers(items, 1, 25);
            return 4;
        }
        if (In(code, {92, 112}))
        {
            AddLabels(items,
                      {"10% + 3 codewords", "23% + 3 codewords", "36% + 3 codewords",
                       "50% + 3 codewords"},
                      1);
            return 2;
        }
        if (code == 97)
        {
            AddLabels(items, {"~20% (L)", "~37% (M)", "~55% (Q)"}, 1);
            return 15;
        }
        if (code == 116)
        {
            AddLabels(items, {"~8%", "~15%", "~23%", "~30%"}, 1);
            return 10;
        }
        if (code == 142)
        {
            AddLabels(items, {"~10%", "~20%", "~30%", "~40%", "~50%"}, 1);
            return 8;
        }
    }
    return 0;
}

// The label key of a control for a symbology; empty with applies set for
// controls whose label stays; applies false when the control does not
// apply.
wxString LabelKey(int id, int code, bool& applies)
{
    // Every return inside the switch leaves this true, even with an empty key; only a break
    // reaches the end, where it becomes false. An empty key by itself therefore does not mean that
    // the control is hidden.
    applies = true;
    const bool gs1 = Barcode::IsGs1Symbology(code);
    // These codes use 6889, 6890 and 6891 together, as automatic, adjust size and error
    // correction.
    const bool sizeSwitched = In(code, {58, 92, 97, 104, 112, 116, 142});
    switch (id)
    {
    case 6889:
        if (code == 20)
            return wxS("CUSTOM/BARCODESTANDARD");
        if (sizeSwitched || In(code, {74, 110}))
            return wxS("CUSTOM/BARCODEAUTOMATIC");
        break;
    case 6890:
        if (In(code, {8, 9}))
            return wxS("CUSTOM/BARCODENOCHECK");
        // The first match wins, so a GS1 symbology gets this text whatever the tests below would
        // say. It has no "CUSTOM/" prefix, which makes GetOptionControlState show it literally
        // instead of looking it up.
        if (gs1)
            return wxS("(AI)");
        if (code == 20)
            return wxS("CUSTOM/BARCODESUBSETCSUP");
        if (code == 55)
            return wxS("CUSTOM/BARCODESTANDARD");
        if (sizeSwitched)
            return wxS("CUSTOM/BARCODEADJUSTSIZE");
        if (In(code, {74, 110}))
            return wxS("CUSTOM/BARCODECOLUMNS");
        break;
    case 6891:
        if (In(code, {8, 9}))
            return wxS("CUSTOM/BARCODEMOD43CHECK");
        if (gs1)
            return wxS("[AI]");
        if (code == 55)
            return wxS("CUSTOM/BARCODETRUNCATED");
        if (sizeSwitched)
            return wxS("CUSTOM/BARCODEERRORCORRECTION");
        if (In(code, {74, 110}))
            return wxS("CUSTOM/BARCODESYMBOLHEIGHT");
        break;
    case 6995:
        if (code == 47)
            return wxS("CUSTOM/BARCODECHECKDIGIT");
        if (In(code, {55, 84, 106, 108, 115}))
            return wxS("CUSTOM/BARCODECOLUMNS");
        if (code == 57)
            return wxS("CUSTOM/BARCODEENCODINGMODE");
        if (In(code, {71, 102, 141, Barcode::SymbologyGs1DataMatrix}))
            return wxS("CUSTOM/BARCODESYMBOLSIZE");
        if (code == 140)
            return wxS("CUSTOM/BARCODECHANNELNUM");
        break;
    case 6996:
        if (In(code, {55, 106}))
            return wxS("CUSTOM/BARCODEERRORCORRECTION");
        if (code == 115)
            return wxS("CUSTOM/BARCODEDOTSIZE");
        break;
    case 6525:
    case 6526:
        if (In(code, {71, 102, Barcode::SymbologyGs1DataMatrix}))
            return wxString();
        break;
    case 6672:
        // The same codes have a list under IdOption1 in OptionList, and those of the next case
        // have one under IdOption2. A symbology added in one place has to be added in the other.
        if (In(code, {47,  55,  57,  58,  71,  74,  84,
                      92,  97,  102, 104, 106, 108, 110,
                      112, 115, 116, 140, 141, 142, Barcode::SymbologyGs1DataMatrix}))
            return wxString();
        break;
    case 6673:
        if (In(code, {55, 58, 74, 92, 97, 104, 106, 110, 112, 116, 142}))
            return wxString();
        break;
    case 6848:
        if (code == 115)
            return wxString();
        break;
    default:
        break;
    }
    applies = false;
    return wxString();
}

// Freezes the page unless it is missing or already frozen, and sets froze only when this call did
// it. The flag thus marks who owes the matching Thaw; a freeze made by somebody else is left for
// them to undo. It never resets froze to false.
bool FreezeOnce(wxWindow* page, bool& froze)
{
    if (!page || page->IsFrozen())
        return false;
    page->Freeze();
    froze = true;
    return true;
}

} // namespace

// May be called repeatedly and from several threads: call_once fills the catalogue a single time,
// and concurrent callers wait until it is complete. Without it a second call would append every
// entry again.
void BuildBarcodeCatalogue()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       static const std::pair<const char*, int> entries[] = {
                           {"Australia Post Redirect", 68},
                           {"Australia Post Reply", 66},
                           {"Australia Post Routing", 67},
                           {"Australia Post Customer", 63},
                           {"Aztec Code", 92},
                           {"Aztec Runes", 128},
                           {"Channel Code", 140},
                           {"Codabar", 18},
                           {"Codablock - F", 74},
                           {"Code 11", 1},
                           {"Code 128", 20},
                           {"Code 16K", 23},
                           {"Code 2 of 5 Data Logic", 6},
                           {"Code 2 of 5 IATA", 4},
                           {"Code 2 of 5 Industrial", 7},
                           {"Code 2 of 5 Interleaved", 3},
                           {"Code 2 of 5 Matrix", 2},
                           {"Code 32 (Italian Pharmacode)", 129},
                           {"Code 3 of 9 (Code 39)", 8},
                           {"Code 3 of 9 Extended ", 9},
                           {"Code 49", 24},
                           {"Code 93", 25},
                           {"Code One", 141},
                           {"Data Matrix ECC200", 71},
                           {"Deutsche Post Identcode", 22},
                           {"Deutsche Post Leitcode", 21},
                           {"DotCode", 115},
                           {"Dutch Post KIX Code", 90},
                           {"EAN - 14", 72},
                           {"EAN", 13},
                           {"Facing Identif. Mark (FIM)", 49},
                           {"Flattermarken", 28},
                           {"Grid Matrix", 142},
                           {"GS1-128 (UCC.EAN-128)", 16},
                           {"GS1 DataBar-14", 29},
                           {"GS1 DataBar Limited", 30},
                           {"GS1 DataBar Extended", 31},
                           {"GS1 DataBar-14 Stacked", 79},
                           {"GS1 DataBar-14 Stacked Omnidir.", 80},
                           {"GS1 DataBar Expanded Stacked", 81},
                           {"GS1 Data Matrix", Barcode::SymbologyGs1DataMatrix},
                           {"ITF - 14", 89},
                           {"ISBN", 69},
                           {"Japanese Postal Code", 76},
                           {"Korean Postal Code", 77},
                           {"LOGMARS", 50},
                           {"Maxicode", 57},
                           {"MicroPDF417", 84},
                           {"Micro QR Code", 97},
                           {"MSI Plessey", 47},
                           {"NVE - 18", 75},
                           {"PDF417", 55},
                           {"Pharmacode One-Track", 51},
                           {"Pharmacode Two-Track", 53},
                           {"Pharma Zentralnumber (PZN)", 52},
                           {"PLANET", 82},
                           {"PostNet", 40},
                           {"QR Code", 58},
                           {"Royal Mail 4 State (RM4SCC)", 70},
                           {"Telepen Alpha", 32},
                           {"Telepen Numeric", 87},
                           {"Plessey Code", 86},
                           {"UPNQR", 143},
                           {"UPC A", 34},
                           {"UPC E", 37},
                           {"USPS OneCode", 85},
                           {"UPC A + Check Digit", 35},
                           {"DAFT Code", 93},
                           {"HIBC Code 128", 98},
                           {"HIBC Code 39", 99},
                           {"HIBC Data Matrix ECC200", 102},
                           {"HIBC QR Code", 104},
                           {"HIBC PDF417", 106},
                           {"HIBC MicroPDF417", 108},
                           {"HIBC Codablock F", 110},
                           {"HIBC Aztec Code", 112},
                       };
                       // The table is written name first, but BarcodeKind takes the code first,
                       // hence the swapped order.
                       for (const auto& entry : entries)
                           Catalogue().push_back({entry.second, wxString::FromUTF8(entry.first)});
                   });
}

// Hands out the shared vector itself, not a copy. Once built it is not changed here again, so
// references to its elements stay valid until the program ends.
const std::vector<BarcodeKind>& GetBarcodeCatalogue()
{
    return Catalogue();
}

// An unknown code, or any code before the catalogue is built, gives an empty string.
wxString FindBarcodeName(int code)
{
    for (const BarcodeKind& kind : Catalogue())
        if (kind.code == code)
            return kind.name;
    return wxString();
}

// The control starts without items; UpdateOptionControl fills it. Registering here and
// unregistering in the destructor ties the registry entry to the lifetime of the window.
wxBarChoice::wxBarChoice(wxWindow* parent, int id)
    : wxChoice(parent, id, wxDefaultPosition, wxDefaultSize, wxArrayString(), 0, wxDefaultValidator,
               "choice")
{
    RegisterWindow(this);
}

wxBarChoice::~wxBarChoice()
{
    UnregisterWindow(this);
}

bool wxBarChoice::KeepsKey(const wxKeyEvent& event) const
{
    return ButtonKeepsKey(event);
}

// Returns the value attached to the selected item, not its position. The result is -1 with no
// selection or without a DataComboIndex on the item; the lists built here hold no negative values,
// so -1 is unambiguous.
int wxBarChoice::GetSelectedValue() const
{
    const int selection = GetSelection();
    if (selection == wxNOT_FOUND)
        return -1;
    const auto* data = dynamic_cast<const DataComboIndex*>(GetClientObject(selection));
    return data ? data->index : -1;
}

// Searches by attached value, and when none matches keeps the current selection and returns false.
// SetSelection sends no selection event, so handlers do not run.
bool wxBarChoice::SelectValue(int value)
{
    for (unsigned i = 0; i < GetCount(); ++i)
    {
        const auto* data = dynamic_cast<const DataComboIndex*>(GetClientObject(i));
        if (data && data->index == value)
        {
            SetSelection(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

// On false, label and enabled are untouched. On true, label is still untouched when the control
// keeps its own text, so callers pass in an empty string and read that as "no change". Only the
// two list controls can come out disabled.
bool Barcode::GetOptionControlState(int id, wxString& label, bool& enabled) const
{
    bool applies = false;
    const wxString key = LabelKey(id, symbology, applies);
    if (!applies)
        return false;
    if (!key.empty())
        label = key.StartsWith(wxS("CUSTOM/")) ? GetTextForKey(key) : key;
    enabled = (id == IdOption1 || id == IdOption2) ? IsOptionListEnabled(id) : true;
    return true;
}

// Returns -1 when the symbology has no list for this control, 0 when the control already holds the
// right one, and otherwise the new list id with labels and items filled in step. Both are appended
// to, so they must come in empty. The id is not stored in the control; the caller does that.
int Barcode::BuildOptionList(wxArrayString& labels, std::vector<DataComboIndex>& items,
                             const wxBarChoice& list) const
{
    Items found;
    const int listId = OptionList(list.GetId(), symbology, found);
    if (listId == 0)
        return -1;
    if (listId == list.GetListId())
        return 0;
    for (const OptionItem& item : found)
    {
        labels.Add(item.label);
        items.emplace_back(item.value);
    }
    return listId;
}

// Brings one control in line with the symbology and returns true only if this call froze the page,
// which the caller must then thaw. A control that is not found is skipped.
bool Barcode::UpdateOptionControl(wxWindow* page, int id) const
{
    wxWindow* control = LookupWindow(id);
    if (!control)
        return false;
    bool froze = false;
    wxString label;
    bool enabled = true;
    const bool applies = GetOptionControlState(id, label, enabled);
    if (control->IsShown() != applies)
    {
        // Freezing comes before the change, so that the page does not redraw between one control
        // and the next.
        FreezeOnce(page, froze);
        control->Show(applies);
    }
    if (applies)
    {
        if (auto* list = dynamic_cast<wxBarChoice*>(control))
        {
            wxArrayString labels;
            std::vector<DataComboIndex> items;
            const int listId = BuildOptionList(labels, items, *list);
            if (listId > 0 && listId != list->GetListId())
            {
                FreezeOnce(page, froze);
                // The id is stored along with the refill; otherwise the next refresh would take
                // the list for outdated and rebuild it. Clear also drops the selection, so the
                // wanted value has to be selected again afterwards, for instance with SelectValue.
                list->SetListId(listId);
                list->Clear();
                // The control takes ownership of each DataComboIndex and deletes it with its item,
                // so nothing is freed here.
                for (size_t i = 0; i < labels.size(); ++i)
                    list->Append(labels[i], new DataComboIndex(items[i]));
            }
        }
        else if (auto* spin = dynamic_cast<wxSpinCtrlDouble*>(control))
        {
            // Code 115 takes a fractional dot size, in steps of 0.1 with three decimals; other
            // symbologies count in whole numbers.
            const bool dots = symbology == 115;
            spin->SetIncrement(dots ? 0.1 : 1.0);
            spin->SetDigits(dots ? 3 : 0);
        }
        else if (!label.empty() && control->GetLabel() != label)
        {
            FreezeOnce(page, froze);
            control->SetLabel(label);
        }
    }
    // A hidden control is enabled too, since enabled keeps its initial true when the control does
    // not apply.
    control->Enable(enabled);
    return froze;
}

// Does nothing unless page 1 is the selected one. A result of true means that the top-level window
// was frozen here and is still frozen: the caller has to thaw it once its own updates are done.
bool Barcode::UpdateOptionControls(wxBookCtrlBase* notebook, int minWidth) const
{
    if (!notebook || notebook->GetSelection() != 1)
        return false;
    wxWindow* page = notebook->GetPage(1);
    if (!page)
        return false;
    bool pageFrozen = false;
    // The call stands before the || on purpose: with the operands swapped, the first control to
    // freeze the page would stop all later ones from being updated.
    for (int id : OptionControlIds)
        pageFrozen = UpdateOptionControl(page, id) || pageFrozen;

    bool result = false;
    wxSizer* sizer = page->GetSizer();
    // Measured after the controls were updated, because a sizer leaves hidden windows out of its
    // minimum size.
    const wxSize sizerMin = sizer ? sizer->GetMinSize() : page->GetMinSize();
    const int wanted = std::max(sizerMin.GetWidth(), minWidth);
    // When the width already fits, the page keeps its size, and a new layout is needed only if a
    // control changed visibly.
    if (page->GetClientSize().GetWidth() == wanted)
    {
        if (page->GetMinSize().GetWidth() != wanted)
            page->SetMinSize(wxSize(wanted, page->GetMinSize().GetHeight()));
        if (pageFrozen)
            page->Layout();
    }
    else
    {
        // A new width affects more than the page, so the whole window is frozen before resizing.
        // If it is already frozen, result stays false and the thaw remains with whoever froze it.
        wxWindow* enclosing = wxGetTopLevelParent(page);
        if (enclosing && !enclosing->IsFrozen())
        {
            enclosing->Freeze();
            result = true;
        }
        // The branch above may have set an explicit minimum width; it is dropped so that an old,
        // wider one does not outlive the change.
        page->SetMinSize(wxDefaultSize);
        page->SetSize(wxSize(wanted, sizerMin.GetHeight()));
    }
    // Only a freeze made during this run is undone. If the enclosing window is frozen as well,
    // drawing still waits for its thaw.
    if (pageFrozen && page->IsFrozen())
        page->Thaw();
    return result;
}
