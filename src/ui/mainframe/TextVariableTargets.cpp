/*
 * Passes each call straight to the combo, which is held by reference and has to outlive the
 * adapter; the adapter stores no rows or key itself.
 */
#include "TextVariableTargets.h"

#include "wxVComboCtrl.h"

int ComboVariableTarget::GetCount() const
{
    return combo.GetCount();
}

void ComboVariableTarget::Clear()
{
    combo.RemoveAllItems();
}

void ComboVariableTarget::Append(const wxString& text, int token)
{
    combo.AddItem(text, token, wxString());
}

int ComboVariableTarget::GetVariantKey() const
{
    return combo.ownerInt;
}

void ComboVariableTarget::SetVariantKey(int key)
{
    combo.ownerInt = key;
}

wxWindow* ComboVariableTarget::GetWindow() const
{
    return &combo;
}
