#pragma once

#include "wxRBitmap.h"
#include "wxVButPanel.h"

// A button panel with a picture in front of its check box or radio button
// and label; the picture follows the panel's state: plain, hot, selected,
// selected and hot, disabled, and a selected picture for each of the two
// variants the owner sets. A picture never set counts as missing and the
// plain one (or, when disabled, the one shown before) takes its place.
class wxImagePanel : public wxVButPanel
{
public:
    wxImagePanel(wxWindow* parent, int id, const wxRBitmap& bitmap, const wxString& label, int type,
                 long radioStyle = 0);

    // Store a copy; an empty picture is ignored. They do not redraw: the
    // owner refreshes the look or changes a state afterwards.
    void SetSelectedBitmap(const wxRBitmap& bitmap) { Keep(selected, bitmap); }
    void SetSelectedHoverBitmap(const wxRBitmap& bitmap) { Keep(selectedHot, bitmap); }
    void SetHoverBitmap(const wxRBitmap& bitmap) { Keep(hot, bitmap); }
    void SetDisabledBitmap(const wxRBitmap& bitmap) { Keep(disabled, bitmap); }
    void SetVariantABitmap(const wxRBitmap& bitmap) { Keep(variantAPicture, bitmap); }
    void SetVariantBBitmap(const wxRBitmap& bitmap) { Keep(variantBPicture, bitmap); }

    void FitHeight();
    void RefreshLook() override;

    // The kind of row it was built as (plain, with check box, with radio).
    int GetKind() const { return kind; }
    // The picture child; null for a panel built without a picture.
    wxVStaticBitmap* GetPicture() const { return picture; }

private:
    static void Keep(wxRBitmap& field, const wxRBitmap& bitmap);
    // The picture the state asks for; null to keep the one shown.
    const wxRBitmap* ChoosePicture() const;
    const wxRBitmap& Or(const wxRBitmap& wanted, const wxRBitmap& fallback) const;

    wxRBitmap normal;
    wxRBitmap selected;
    wxRBitmap selectedHot;
    wxRBitmap hot;
    wxRBitmap disabled;
    wxRBitmap variantAPicture;
    wxRBitmap variantBPicture;
    int kind;
};
