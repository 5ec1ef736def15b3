/*
 * Puts a picture in front of a button panel's row and swaps it as the panel's state changes. The
 * picture fields hold copies; RefreshLook has ChoosePicture pick the one for the current state and
 * hands it to the picture child, so a newly stored picture shows only after a refresh.
 */
#include "wxImagePanel.h"

#include "ChildIdPool.h"
#include "DisplayScale.h"
#include "wxVStaticBitmap.h"

#include <wx/sizer.h>

wxImagePanel::wxImagePanel(wxWindow* parent, int id, const wxRBitmap& bitmap, const wxString& label,
                           int type, long radioStyle)
    : wxVButPanel(parent, id, label, type, radioStyle), kind(type)
{
    if (bitmap.IsOk())
    {
        Keep(normal, bitmap);
        picture = new wxVStaticBitmap(this, AllocChildId(), normal);
        picture->SetTracking(false);
        InsertFirstInRow(picture, wxALIGN_CENTER_VERTICAL | wxLEFT, ScaleForFont(2, 0.7f));
        BindChildEvents(picture);
    }
    FitHeight();
}

void wxImagePanel::Keep(wxRBitmap& field, const wxRBitmap& bitmap)
{
    // Taking the full rectangle as a sub-bitmap gives the field pixels of its own; plain
    // assignment would share the caller's data.
    if (bitmap.IsOk())
        static_cast<wxBitmap&>(field) = bitmap.GetSubBitmap(wxRect(bitmap.GetSize()));
}

void wxImagePanel::FitHeight()
{
    SetMinSize(wxSize(-1, sizer->GetMinSize().y + 4));
}

const wxRBitmap& wxImagePanel::Or(const wxRBitmap& wanted, const wxRBitmap& fallback) const
{
    return wanted.IsOk() ? wanted : fallback;
}

const wxRBitmap* wxImagePanel::ChoosePicture() const
{
    if (!IsEnabled())
        return disabled.IsOk() ? &disabled : nullptr;
    const bool isHot = IsHot();
    if (pressed)
    {
        if (isHot)
            return &Or(selected, normal);
        return value ? &Or(selectedHot, normal) : &normal;
    }
    if (!value)
        return isHot ? &Or(hot, normal) : &normal;
    // Variant A wins when both variants are set. Variant B without a picture borrows A's, and with
    // neither stored the ordinary selected pictures below apply.
    if (variantA && variantAPicture.IsOk())
        return &variantAPicture;
    if (variantB)
    {
        if (variantBPicture.IsOk())
            return &variantBPicture;
        if (variantAPicture.IsOk())
            return &variantAPicture;
    }
    return isHot ? &Or(selectedHot, normal) : &Or(selected, normal);
}

void wxImagePanel::RefreshLook()
{
    if (picture)
        if (const wxRBitmap* chosen = ChoosePicture())
            picture->SetBitmap(*chosen);
    Refresh();
}
