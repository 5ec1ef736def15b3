// The text details palettes as the main window opens them and as the
// controller's refresh brings them in line with the selected custom mark.

#include "wxTextDetFrame.h"

#include "Barcode.h"
#include "CProstredi.h"
#include "ControlState.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "Krizky.h"
#include "MarkFieldLists.h"
#include "Montaz.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxMainFrm.h"
#include "wxTPanel.h"

#include <wx/wupdlock.h>

namespace
{

// Null both when no window has the id and when the window is of another class, so every caller
// tests the result before using it.
wxTextDetFrame* OpenPalette(int id) { return dynamic_cast<wxTextDetFrame*>(LookupWindow(id)); }

void UpdateChecks(CProstredi& controller, std::initializer_list<int> ids)
{
    for (int id : ids)
        UpdateCheckControl(controller, id, true);
}

void UpdateEnables(CProstredi& controller, std::initializer_list<int> ids)
{
    for (int id : ids)
        UpdateEnable(controller, id);
}

} // namespace

// The lookup by id keeps it to one palette per variant: a palette that exists is reused and, if
// hidden, shown again, and a new one is built only when the lookup finds none. A null controller
// is tolerated throughout; the toolbar updates are then skipped.
wxTextDetFrame* ShowTextDetailsPalette(wxMainFrm& frame, bool barcode)
{
    const int id = barcode ? wxTextDetFrame::BarcodePaletteId : wxTextDetFrame::TextPaletteId;
    CProstredi* controller = frame.GetController();
    wxTextDetFrame* palette = OpenPalette(id);
    if (!palette)
    {
        palette = new wxTextDetFrame(&frame, id, GetTextForKey(barcode ? wxS("CUSTOM/BARCODEDETTITLE")
                                                                       : wxS("CUSTOM/TEXTDETTITLE")),
                                     barcode ? wxS("textdetb") : wxS("textdet"), controller, !barcode);
        // The width limit shows the document's length unit.
        if (!barcode && controller)
            ApplyLengthUnit(*controller, 6853);
        if (controller)
            controller->UpdateToolbars(0);
    }
    else if (!palette->IsShown())
        palette->Show();
    // The palette may exist while its editor is still not visible on screen, so the toolbars are
    // brought up to date once more before the focus moves there.
    if (controller && !palette->GetEditor()->IsShownOnScreen())
        controller->UpdateToolbars(0);
    palette->FocusEditor();
    return palette;
}

// Without a current Montaz both palettes stay as they are. Otherwise each palette that is open is
// handled by itself, so either may be missing.
void UpdateTextDetailsPalettes(CProstredi& controller)
{
    Montaz* m = controller.GetCurrentMontaz();
    if (!m)
        return;
    const CustomMark* single = m->GetKrizky().GetCustomMarks().GetSingleSelected();
    if (wxTextDetFrame* text = OpenPalette(wxTextDetFrame::TextPaletteId))
    {
        // A null selection counts as no text, which disables the palette instead of leaving it on
        // the previous mark.
        const bool isText = single && single->GetKind() == CustomMark::KindText;
        text->EnablePalette(isText);
        if (wxWindow* fields = LookupWindow(6678))
            FillImportFieldCombo(fields, *m);
        {
            // The inner block bounds the freeze: the panel repaints once after the whole batch,
            // before the editor's text is set.
            wxWindowUpdateLocker frozen(text->GetTPanel());
            UpdateChecks(controller, {6529, 6531});
            UpdateEnables(controller, {6990, 7015, 6992});
            UpdateSpinControl(controller, 6855, true);
            UpdateEnable(controller, 7018);
            UpdateChecks(controller, {6527, 6532, 6535, 6533});
            UpdateEnable(controller, 7014);
            UpdateChecks(controller, {6528, 6955, 6956, 6957});
            UpdateChoiceControl(controller, 6674);
            UpdateSpinControl(controller, 6853, true);
        }
        // The test also guards the pointer, as single may be null or a mark of another kind here.
        if (isText)
            text->GetEditor()->SetValueIfChanged(text->GetEditor()->GetMarkText(single));
        text->SetAlignment(isText ? single->rowHeightMode : 0);
        // The mark's format can change while the caret stays put, so the next UI update is told to
        // refresh even without a new selection.
        text->SetRefreshPending();
    }
    if (wxTextDetFrame* barcode = OpenPalette(wxTextDetFrame::BarcodePaletteId))
    {
        // Only a typed value is edited here; a value from the data is not.
        const bool typed = single && single->GetKind() == CustomMark::KindBarcode && single->GetBarcode() &&
                           single->GetBarcode()->dataSource == Barcode::SourceText;
        // GetBarcode() is tested before its data source is read, so a barcode mark without barcode
        // data disables the palette too.
        barcode->EnablePalette(typed);
        if (wxWindow* fields = LookupWindow(6679))
            FillImportFieldCombo(fields, *m);
        if (typed)
            barcode->GetEditor()->SetValueIfChanged(barcode->GetEditor()->GetMarkText(single));
        UpdateCheckControl(controller, 6534, true);
    }
}

void CloseTextDetailsPalettes()
{
    // Close(false) lets a close handler veto, so a palette may still be open after this call.
    for (int id : {wxTextDetFrame::TextPaletteId, wxTextDetFrame::BarcodePaletteId})
        if (wxTextDetFrame* palette = OpenPalette(id))
            palette->Close(false);
}
