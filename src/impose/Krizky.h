#pragma once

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

    wxWindow* owner;
    int units = 1;
    int unitslinewidth = 5;
};
