/*
 * Shows the picture that matches the selected, enabled and hot flags. UpdateState, Enable and the
 * mouse handlers change the flags and swap the picture only while tracking is on.
 */
#include "wxVStaticBitmap.h"

#include "WindowRegistry.h"

wxVStaticBitmap::wxVStaticBitmap(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap)
    : wxStaticBitmap(parent, id, bitmap, wxDefaultPosition, wxDefaultSize, 0, "staticBitmap")
{
    static_cast<wxBitmap&>(normal) = bitmap;
    RegisterWindow(this);
    Bind(wxEVT_ENTER_WINDOW, &wxVStaticBitmap::OnEnter, this);
    Bind(wxEVT_LEAVE_WINDOW, &wxVStaticBitmap::OnLeave, this);
}

wxVStaticBitmap::~wxVStaticBitmap()
{
    UnregisterWindow(this);
}

// Disabled wins over hot, and hot over selected: a selected picture under the pointer shows the
// hot one.
const wxRBitmap& wxVStaticBitmap::StatePicture() const
{
    if (!isEnabled)
        return disabled;
    if (isHot)
        return hot;
    return isSelected ? selected : normal;
}

void wxVStaticBitmap::ShowStatePicture()
{
    SetBitmap(StatePicture());
    Refresh();
}

void wxVStaticBitmap::UpdateState(bool selectedNow, bool enabledNow, bool hotNow)
{
    // Without tracking the new values are dropped, not stored.
    if (!tracking || (selectedNow == isSelected && enabledNow == isEnabled && hotNow == isHot))
        return;
    isSelected = selectedNow;
    isEnabled = enabledNow;
    isHot = hotNow;
    ShowStatePicture();
}

bool wxVStaticBitmap::Enable(bool enable)
{
    // Must precede the assignment below, or UpdateState would see no change and keep the old
    // picture.
    if (enable != isEnabled)
        UpdateState(isSelected, enable, isHot);
    isEnabled = enable;
    return wxStaticBitmap::Enable(enable);
}

void wxVStaticBitmap::OnEnter(wxMouseEvent& event)
{
    // The flag is kept even without tracking.
    const bool was = isHot;
    isHot = true;
    if (tracking && !was)
        ShowStatePicture();
    event.Skip();
}

void wxVStaticBitmap::OnLeave(wxMouseEvent& event)
{
    const bool was = isHot;
    isHot = false;
    if (tracking && was)
        ShowStatePicture();
    event.Skip();
}
