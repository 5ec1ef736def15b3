#include "wxVTipWindow.h"

#include "DisplayScale.h"
#include "KitHost.h"

wxVTipWindow::wxVTipWindow(KitHost* owner, wxWindow* parent, const wxString& text, int maxWidth,
                           wxTipWindow** currentTip)
    : wxTipWindow(parent, text, maxWidth, currentTip), m_owner(owner), m_maxWidth(maxWidth)
{
    if (m_owner != nullptr)
        m_owner->SetOpenTipWindow(this);
}

wxVTipWindow::~wxVTipWindow()
{
    LetGo();
}

bool wxVTipWindow::Destroy()
{
    LetGo();
    return wxTipWindow::Destroy();
}

// Runs once, when the tip closes or, failing that, when it is deleted with
// its parent (which then needs no tooltip any more).
void wxVTipWindow::LetGo()
{
    if (m_letGo)
        return;
    m_letGo = true;
    wxWindow* parent = GetParent();
    if (parent != nullptr && !parent->IsBeingDeleted() && parent->GetToolTipText().empty())
    {
        const wxString help = parent->GetHelpText();
        if (!help.empty())
            parent->SetToolTip(help);
    }
    if (m_owner != nullptr && m_owner->GetOpenTipWindow() == this)
        m_owner->SetOpenTipWindow(nullptr);
}

int TipWidthFor(size_t length)
{
    if (length <= 50)
        return ScaledSize(Fx200_85);
    if (length <= 100)
        return ScaledSize(Fx300_85);
    return ScaledSize(Fx400_85);
}
