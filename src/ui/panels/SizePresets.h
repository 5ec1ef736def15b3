#pragma once
// Named sheet and plate sizes. Each preset is one comma-separated line of
// text (FormatSizePreset); where the two lists live is SizePresetPlace's
// rule (the store's groups or the preset file "PageSize.ini", one
// "name=value" line per preset). The file's entries are read in the order
// of their lines, as the store keeps the order written: the preset matching
// depends on it.

#include "DataCombo.h"
#include "SizePresetPlace.h"

#include <utility>
#include <vector>

#include <wx/string.h>

class UConfig;

class DataComboSize : public DataCombo
{
public:
    // A new preset: margins 0, rotation 2, option off, distances 0.
    DataComboSize(double width, double height, int unit);
    // Read from the preset text; the lengths are converted into unit (0
    // keeps them and their unit as stored). Missing or bad fields take
    // their defaults: lengths 0, unit millimetres, rotation 2, flags off. A
    // length beyond what a number holds ("inf", "1e999"), or one that would
    // overflow in some unit, marks the preset damaged: the lists leave it
    // out.
    DataComboSize(const wxString& text, int unit);
    ~DataComboSize() override = default;

    // Converts every length into the unit, which becomes the preset's.
    void ConvertTo(int newUnit);

    double width = 0;
    double height = 0;
    int unit = 1;
    // Non-printable margins in the text's order: left, right, top, bottom.
    double margins[4] = {0, 0, 0, 0};
    // Bit 2 set: no rotation of the non-printable margins; bit 1: right.
    int rotation = 2;
    // Sheets: take the non-printable margins; plates: the X back flag.
    bool option = false;
    double plateDistX = 0;
    double plateDistY = 0;
    bool damaged = false;
};

// The preset text of a record (13 fields, the last reserved as 0).
wxString FormatSizePreset(const DataComboSize& preset);

// One list read from the preset file's section (group "/Page Sizes" or
// "/Printing Plates"), in the order of the file's lines; false when the file
// does not exist or cannot be read.
bool ReadSizePresetFile(const wxString& userDataPath, const wxString& group,
                        std::vector<std::pair<wxString, wxString>>& entries);

// Replaces the file's section by the entries (name, preset text), keeping
// everything else of the file; the whole file is replaced at once, in
// UTF-8. False when the file cannot be read back, written or replaced; the
// file is then as it was.
bool WriteSizePresetFile(const wxString& userDataPath, const wxString& group,
                         const std::vector<std::pair<wxString, wxString>>& entries);

// Replaces the store's group "/Page Sizes" (sheets) or "/Printing Plates"
// by that section of the preset file; nothing when the file does not exist.
void CopySizePresetGroup(bool sheets, const wxString& userDataPath);

// One list (group "/Page Sizes" or "/Printing Plates") as (name, preset
// text) pairs: from the store when it has "/Page Sizes", else from the
// preset file. False when neither holds the lists (the entries are then
// empty).
bool LoadSizePresetList(const wxString& group, const wxString& userDataPath,
                        std::vector<std::pair<wxString, wxString>>& entries);

// Replaces the store's group by the entries (the group is not cleared while
// the store is read-only).
void WriteSizePresetGroup(UConfig& store, const wxString& group,
                          const std::vector<std::pair<wxString, wxString>>& entries);

// Saves one list where it is loaded from. When the preset file cannot take
// it, the list goes to the store and the other list is copied there from the
// file, so that both are read from the store from then on.
void SaveSizePresetList(const wxString& group, const wxString& userDataPath,
                        const std::vector<std::pair<wxString, wxString>>& entries);

// The shipped preset file, copied into the user data folder when the folder
// has none and the store has no "/Page Sizes" group; false when nothing was
// copied.
bool InstallDefaultSizePresets(const wxString& shippedFile, const wxString& userDataPath);
