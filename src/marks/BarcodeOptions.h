#pragma once

// The symbologies the barcode editor offers and the controls of their
// options: up to three switches, two option lists with their labels, the
// two Data Matrix check boxes and the DotCode dot size.

#include "DataCombo.h"
#include "KeyKeeper.h"

#include <utility>
#include <vector>

#include <wx/choice.h>
#include <wx/clntdata.h>
#include <wx/string.h>

// One symbology of the catalogue: its library code (1141 for GS1 Data
// Matrix) and its display name.
struct BarcodeKind
{
    int code;
    wxString name;
};

// Fills the catalogue on the first call; later calls return at once. Safe
// from any thread.
void BuildBarcodeCatalogue();
// The catalogue in the order it is offered; empty before it is built.
const std::vector<BarcodeKind>& GetBarcodeCatalogue();
// The display name of a code; empty when the catalogue lacks it.
wxString FindBarcodeName(int code);

// Client data of an item of the symbology choice, of the option lists and of
// preset lists: the item's value (for a preset list, the place of its preset
// in the owner's list). Never a read-only preset.
class DataComboIndex : public DataCombo
{
public:
    explicit DataComboIndex(int value) : DataCombo(false), index(value) {}
    DataComboIndex(const DataComboIndex&) = default;
    DataComboIndex& operator=(const DataComboIndex&) = default;
    ~DataComboIndex() override = default;

    int32_t index;
    wxString text;
    int32_t extra = -1;
};

// A choice entered in the window register under its id while it lives, and
// keeping a plain Space from the keyboard shortcuts as the kit's choices do.
// As an option list it remembers which list it holds (0 none), so that a
// list is rebuilt only when another one is needed.
class wxBarChoice : public wxChoice, public KeyKeeper
{
public:
    wxBarChoice(wxWindow* parent, int id);
    ~wxBarChoice() override;
    wxBarChoice(const wxBarChoice&) = delete;
    wxBarChoice& operator=(const wxBarChoice&) = delete;

    bool KeepsKey(const wxKeyEvent& event) const override;

    int GetListId() const { return listId; }
    void SetListId(int id) { listId = id; }
    // The value of the selected item; -1 without a selection.
    int GetSelectedValue() const;
    // Selects the item of the value; false when the list has none.
    bool SelectValue(int value);

private:
    int listId = 0;
};
