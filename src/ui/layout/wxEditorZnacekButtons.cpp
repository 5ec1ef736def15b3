// The custom-mark editor's picture buttons: the rotate-with-sheet toggle in
// the assignment row, the printing button in the show-on row and one
// rotation selector per group of kinds. Their clicks travel to the main
// window as commands of their own ids; the controller's refresh sets them.

#include "wxEditorZnacek.h"

#include "TextTable.h"
#include "wxPrintButton.h"
#include "wxRotation.h"
#include "wxTPanel.h"

#include <wx/sizer.h>

namespace
{

struct SelectorPlace
{
    EditorSlot slot;
    int id;
    bool freeAngle;
    bool twoSteps;
};

// Number, text and the bottom block (PDF and barcode) turn freely; side
// marks and strips only by quarter turns; rectangles, ellipses and lines
// look the same turned half round.
constexpr SelectorPlace SelectorPlaces[] = {
    {EditorSlot::NumberRotation, 6662, true, false},
    {EditorSlot::TextRotation, 6663, true, false},
    {EditorSlot::BottomRotation, 6664, true, false},
    {EditorSlot::SideStripRotation, 6665, false, false},
    {EditorSlot::FreeRotation, 6666, true, true},
};

} // namespace

void wxEditorZnacek::PlaceButtons()
{
    rotateWithSheet = new wxRotSheet(content, wxDefaultSize);
    rotateWithSheet->SetTip(GetTextForKey("CUSTOM/ROTATEWITHSHEETTIP"));
    slots[EditorSlot::RotateWithSheet]->Add(rotateWithSheet, 0, wxALIGN_CENTER_VERTICAL);

    printButton = new wxPrintButton(content);
    slots[EditorSlot::PrintButton]->Add(printButton, 0, wxALIGN_CENTER_VERTICAL);

    for (const SelectorPlace& place : SelectorPlaces)
        slots[place.slot]->Add(new wxRotation(content, place.id, 0, place.freeAngle, place.twoSteps), 0,
                               wxALIGN_CENTER_VERTICAL);
}

wxRotation* wxEditorZnacek::GetRotationSelector(EditorSlot slot) const
{
    wxSizer* sizer = GetSlot(slot);
    if (!sizer || sizer->GetItemCount() == 0)
        return nullptr;
    return dynamic_cast<wxRotation*>(sizer->GetItem(size_t(0))->GetWindow());
}
