#pragma once

#include "CustomMarks.h"
#include "ImportFile.h"

#include <cstdint>

#include <wx/string.h>

class DataFile;
class Barvy;
class Montaz;
class wxWindow;

// The printer's-marks settings of an imposition. Lengths are kept in the
// unit code `units` and line widths in `unitslinewidth`; a new record
// starts in millimetres and points and is converted to the document's
// units by its imposition.
class Krizky
{
public:
    // owner: the window that parents the marks' message boxes, or none.
    explicit Krizky(wxWindow* owner = nullptr) : owner(owner) {}
    Krizky(const Krizky&) = default;
    Krizky& operator=(const Krizky&) = default;
    virtual ~Krizky() = default;

    // Converts every length to the unit and stores it.
    void SetUnits(int unit);
    // Converts every line width to the unit and stores it.
    void SetLineWidthUnits(int unit);

    // Every setting equal.
    bool IsSameAs(const Krizky& other) const;
    // Whether the switches read as the quick (1) or standard (2) mode
    // leaves them; true while the marks are off and for other modes.
    bool FitsWorkingMode(int mode) const;
    // Sets the switches the way the quick or standard mode requires.
    void ApplyWorkingMode(int mode);

    // The marks block of a job data file (KrizkyFile.cpp).

    // Writes the marks block (0x8000000C) under blockName; positionCount
    // and legacyColours are for the custom marks and the colours.
    void Save(DataFile& file, const wxString& blockName, int positionCount, bool legacyColours);
    // The block of an imposition in a job file: named "marks".
    void SaveToJob(DataFile& file, int positionCount);
    void Save(DataFile& file, int positionCount) { SaveToJob(file, positionCount); }
    // Reads the next marks block, its name into blockName; false when there
    // is none (nothing changes then). Values are stored in the file's units
    // (default lengthUnit and lineUnit) and converted to those two.
    // threadId is 0 when a main window exists, else the calling thread's id.
    bool Load(int32_t threadId, wxWindow* parent, bool flag, DataFile& file, wxString& blockName,
              bool loadRecords, int lengthUnit, int lineUnit, bool quiet, bool keepFont,
              bool* allMarksRead, int* counter);
    bool LoadFromJob(int32_t threadId, wxWindow* parent, DataFile& file, int lengthUnit,
                     int lineUnit, bool keepFont, bool* allMarksRead, int* counter);

    // Custom marks and their variable data.

    // Custom marks are drawn while both the marks switch and the
    // custom-marks switch are on.
    bool AreCustomMarksShown() const { return showmarks && showcustommarks; }
    CustomMarks& GetCustomMarks() { return custommarks; }
    const CustomMarks& GetCustomMarks() const { return custommarks; }
    ImportFile& GetImportFile() { return importfile; }
    const ImportFile& GetImportFile() const { return importfile; }
    // A shown custom mark whose content changes from sheet to sheet is
    // placed on the position.
    bool PositionHasVariableMark(int position) const;
    // Adds the colours of the marks drawn on one sheet side. sideFlags: 1
    // front, 2 back, 8 first sheet, 16 last sheet, and with grouped the
    // sheet's group bits 32 and 64.
    void CollectColours(Barvy& colours, int sideFlags, int sheet, bool back, bool grouped,
                        const Montaz* imposition, bool marksFlag) const;
    // The custom marks and the variable-data settings are the same.
    bool IsSameCustomMarks(const Krizky& other) const;

    // The custom marks and their variable-data file.
    CustomMarks custommarks;
    ImportFile importfile;
    wxWindow* owner;
    int units = 1;
    int unitslinewidth = 5;

    // Switches, each with the tag that the marks block saves it under.
    bool showmarks = false;       // 121
    bool trimmarks = false;       // 122
    bool bleedmarks = false;      // 123
    bool regmarks = false;        // 124
    bool infotext = false;        // 125
    bool innermarks = false;      // 127
    bool centremarks = false;     // 128
    bool colourbar = false;       // 129
    bool greybar = false;         // 130
    bool colourstrip = false;     // 131
    bool centreline = false;      // 132
    bool markoption133 = true;    // 133
    bool markoption134 = true;    // 134
    bool markoption142 = true;    // 142
    bool custompdfmarks = false;  // 268
    bool cutmarks = false;        // 273
    bool showcustommarks = false; // custom marks are shown with showmarks
};
