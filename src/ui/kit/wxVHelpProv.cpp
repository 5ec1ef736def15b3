#include "wxVHelpProv.h"

#include "KitHost.h"
#include "wxVHelpController.h"
#include "wxVTipWindow.h"

#include <wx/frame.h>

namespace
{

wxTipWindow* currentTip = nullptr;
wxTipWindow* currentTipAt = nullptr;

void CloseTip(wxTipWindow*& tip)
{
    if (tip == nullptr)
        return;
    // Close clears the pointer it was given, hides the tip and destroys it.
    wxTipWindow* closing = tip;
    tip = nullptr;
    closing->SetTipWindowPtr(nullptr);
    closing->Close();
}

wxWindow* AsWindow(wxWindowBase* window)
{
    return static_cast<wxWindow*>(window);
}

// Only one tip is open at a time, whichever slot holds it: each tip holds
// the mouse while it is open, and the toolkit cannot let go of a hold that
// another one covers. The main window's open tip counts as the current one.
void CloseAllTips(KitHost* owner)
{
    if (owner != nullptr)
    {
        wxTipWindow* ownersTip = owner->GetOpenTipWindow();
        if (ownersTip != currentTip && ownersTip != currentTipAt)
        {
            CloseTip(currentTip);
            currentTip = ownersTip;
        }
    }
    CloseTip(currentTip);
    CloseTip(currentTipAt);
}

// Opens a tip for window in the slot; null for an empty text.
wxVTipWindow* OpenTip(KitHost* owner, wxWindowBase* window, const wxString& text,
                      wxTipWindow*& slot, KitHost* tipOwner)
{
    if (text.empty() || window == nullptr)
        return nullptr;
    if (window->GetToolTipText() == text)
        window->SetToolTip(wxString());
    CloseAllTips(owner);
    auto* tip = new wxVTipWindow(tipOwner, AsWindow(window), text,
                                 TipWidthFor(text.length()), &slot);
    slot = tip;
    return tip;
}

} // namespace

wxVHelpProv::wxVHelpProv(wxVHelpController* controller, KitHost* owner, wxWindow* ownerWindow)
    : wxHelpControllerHelpProvider(controller), m_controller(controller), m_owner(owner),
      m_ownerWindow(ownerWindow)
{
}

bool wxVHelpProv::ShowHelp(wxWindowBase* window)
{
    if (!m_armed)
    {
        m_armed = true;
        return true;
    }
    if (m_helptextOrigin != wxHelpEvent::Origin_HelpButton || window == nullptr)
        return false;
    if (window == m_ownerWindow)
    {
        if (m_controller != nullptr)
            m_controller->DisplayContents();
        return true;
    }
    const wxString text = GetHelp(window);
    if (!text.empty())
    {
        ShowTip(window, text);
        return true;
    }
    if (m_ownerWindow != nullptr && window->GetParent() == m_ownerWindow &&
        wxDynamicCast(window, wxFrame) != nullptr)
    {
        wxString page;
        int topicId = -1;
        if (m_owner != nullptr)
            m_owner->GetPaletteHelpTopic(AsWindow(window), page, topicId);
        if (m_controller != nullptr)
        {
            if (topicId < 0)
                m_controller->DisplayContents();
            else if (page.empty())
                m_controller->DisplaySection(topicId);
            else
                m_controller->DisplayPage(page);
        }
        return true;
    }
    return false;
}

void wxVHelpProv::ShowTip(wxWindowBase* window, const wxString& text)
{
    OpenTip(m_owner, window, text, currentTip, m_owner);
}

void wxVHelpProv::ShowTipAt(wxWindowBase* window, const wxString& text, const wxRect& rect)
{
    // Not the main window's open tip: its pointer keeps to the other slot.
    wxVTipWindow* tip = OpenTip(m_owner, window, text, currentTipAt, nullptr);
    if (tip != nullptr)
        tip->Move(rect.x, rect.y + (rect.height - tip->GetSize().GetHeight()) / 2);
}

void wxVHelpProv::ShowHelpTip(wxWindowBase* window)
{
    if (window != nullptr)
        ShowTip(window, GetHelp(window));
}

wxVHelpProv* GetHelpProv()
{
    return dynamic_cast<wxVHelpProv*>(wxHelpProvider::Get());
}

wxTipWindow* GetCurrentTip()
{
    return currentTip;
}

wxTipWindow* GetCurrentTipAt()
{
    return currentTipAt;
}
