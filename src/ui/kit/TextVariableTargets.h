#pragma once
// The kit's lists of text variables as the controller fills them: the
// insert-variable combo of a text-mark editor and a text-variable choice.
// Each keeps the variant key of its rows with its control.

#include "CProstredi.h"

class wxChoice;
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

class ChoiceVariableTarget : public TextVariableTarget
{
public:
    // key: where the choice keeps its variant key.
    ChoiceVariableTarget(wxChoice& choice, int& key) : choice(choice), key(key) {}
    int GetCount() const override;
    void Clear() override;
    // The token travels as the item's DataComboIndex.
    void Append(const wxString& text, int token) override;
    int GetVariantKey() const override { return key; }
    void SetVariantKey(int value) override { key = value; }
    wxWindow* GetWindow() const override;

private:
    wxChoice& choice;
    int& key;
};
