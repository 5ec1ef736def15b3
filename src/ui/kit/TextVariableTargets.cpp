/*
 * Puts two list controls behind one interface, so that a caller can empty, fill and tag either
 * without knowing which it has.
 */
#include "TextVariableTargets.h"

#include "BarcodeOptions.h"
#include "wxVComboCtrl.h"

#include <wx/choice.h>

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
    // The key lives in the combo itself, so it outlasts this adapter, which holds only a
    // reference.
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

int ChoiceVariableTarget::GetCount() const
{
    return static_cast<int>(choice.GetCount());
}

void ChoiceVariableTarget::Clear()
{
    choice.Clear();
}

void ChoiceVariableTarget::Append(const wxString& text, int token)
{
    choice.Append(text, new DataComboIndex(token));
}

wxWindow* ChoiceVariableTarget::GetWindow() const
{
    return &choice;
}
