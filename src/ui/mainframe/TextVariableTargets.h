#pragma once
// The list of text variables as the controller fills it, in a kit control: the
// insert-variable combo of a text-mark editor, which keeps the variant key
// of its rows with the control.

#include "CProstredi.h"

class wxVComboCtrl;

class ComboVariableTarget : public TextVariableTarget
{
public:
    explicit ComboVariableTarget(wxVComboCtrl& combo) : combo(combo) {}
    int GetCount() const override;
    void Clear() override;
    // The token is the entry's id.
    void Append(const wxString& text, int token) override;
    int GetVariantKey() const override;
    void SetVariantKey(int key) override;
    wxWindow* GetWindow() const override;

private:
    wxVComboCtrl& combo;
};
