#pragma once
// The custom-mark editor: page 2 of the info palette, shown while the
// custom-mark tool or the guide tool is on. It holds the page's rows in
// sections top to bottom (header with the selector, kinds and saved sets,
// show-on, alignment, distance and moving, size, colours, lines, the block
// of each mark kind, the bottom block and the free rotation); every row
// carries a show mask of sub-mode bits (the kind bits of the selected
// marks, 1 for none or mixed, 0x20000000 for the guide tool), and a row
// whose mask has 0x40000000 asks the controller too. Every control is
// registered under its id, which is the command it sends and the code the
// controller refreshes it by; the page keeps no copy of the document.
// Built once per palette, on the first display of page 2. GUI thread only.

#include <map>

#include <wx/object.h>
#include <wx/string.h>

class wxBoxSizer;
class wxColorBar;
class wxCustMarkSave;
class wxCustMarkType;
class wxIPanel;
class wxNotebook;
class wxPrintButton;
class wxRotSheet;
class wxRotation;
class wxSizer;
class wxSizerItem;
class wxStaticTextE;
class wxTPanel;
class wxWarnBitmap;
class wxVStaticText;
class wxWindow;
class wxWrapText;
class SpinText;

// Places of the page for controls whose classes live elsewhere: the
// rotation selectors, the rotate-with-sheet toggle and the printing button
// (empty until their builders place them), the kind buttons and the saved
// sets, and the two text-mark editors. Each is a horizontal sizer at the
// control's place in its row.
enum class EditorSlot
{
    RotateWithSheet,   // assignment row, before the radios
    PrintButton,       // show-on row, before the title
    KindButtons,       // kinds and saved sets row, left
    SavedSets,         // kinds and saved sets row, right, stretched
    NumberRotation,    // 6662
    TextRotation,      // 6663
    SideStripRotation, // 6665
    BottomRotation,    // 6664
    FreeRotation,      // 6666
    TextEditor,        // holds the text-mark editor 7401
    BarcodeEditor      // holds the barcode data editor 7403
};

// Sub-mode values of the page.
namespace EditorSubMode
{
constexpr int NoMark = 1;
constexpr int Guides = 0x20000000;
}

class wxEditorZnacek
{
public:
    explicit wxEditorZnacek(wxIPanel& palette);
    wxEditorZnacek(const wxEditorZnacek&) = delete;
    wxEditorZnacek& operator=(const wxEditorZnacek&) = delete;

    // Opens page 2 on the palette's content and creates every section.
    void Build();

    wxSizer* GetSlot(EditorSlot slot) const;

    // Adapt the colour rows to barcodes (background and foreground) or to
    // the other kinds; false when the row was labelled for the same side of
    // that split already. True also means the palette was frozen by the
    // call and the caller thaws it.
    bool RelabelFillRow(int kind);
    bool RelabelOutlineRow(int kind);

    int GetRowTextHeight() const { return rowTextHeight; }
    int GetFillRowKind() const { return fillRowKind; }
    int GetOutlineRowKind() const { return outlineRowKind; }

    // The pointers the controller's refresh writes through.
    wxWarnBitmap* alignmentWarning = nullptr;
    wxWarnBitmap* showOnWarning = nullptr;
    wxWarnBitmap* sheetStepWarning = nullptr;
    SpinText* widthField = nullptr;
    SpinText* heightField = nullptr;
    wxWarnBitmap* pdfWarning = nullptr;
    wxNotebook* barcodeNotebook = nullptr;
    wxWarnBitmap* barcodeWarning = nullptr;
    wxVStaticText* barcodeMessage = nullptr;
    wxCustMarkType* kindButtons = nullptr;
    wxCustMarkSave* savedSets = nullptr;

    // ---- the mark's picture buttons (wxEditorZnacekButtons.cpp) ----
    // The rotate-with-sheet toggle, the printing button and the rotation
    // selectors of the kind blocks, each in its place of the page.
    wxRotSheet* rotateWithSheet = nullptr;
    wxPrintButton* printButton = nullptr;
    wxRotation* GetRotationSelector(EditorSlot slot) const;

private:
    // One row of the build: a horizontal sizer in the page's column.
    wxBoxSizer* Row(int mask, wxSizer* into = nullptr, int border = -1);
    // Shows and hides the window or sizer with the sub-mode mask; 0 leaves
    // it to its row.
    void Track(wxObject* object, int mask);
    void Separator(int mask);
    wxBoxSizer* NewSlot(EditorSlot slot);
    wxWarnBitmap* Warning(wxWindow* parent, int id, const char* icon, const wxString& tip);

    void BuildHeader();
    void BuildKindsRow();
    void BuildShowOn();
    void BuildAlignment();
    void BuildDistance();
    void BuildSize();
    void BuildColours();
    void BuildLines();
    void BuildCross();
    void BuildNumber();
    void BuildText();
    void BuildPdf();
    void BuildSideAndStrip();
    void BuildBarcode();
    void BuildBottom();
    void BuildFreeRotation();
    // Puts the picture buttons into their places (wxEditorZnacekButtons.cpp).
    void PlaceButtons();
    // The page's lists and picture toggles go to the controller
    // (wxEditorZnacekEvents.cpp).
    void BindCommands();

    bool Relabel(bool fill, int kind);
    int LabelColumnWidth(wxStaticTextE* label) const;

    wxIPanel& palette;
    wxTPanel* content = nullptr;
    wxBoxSizer* column = nullptr;
    std::map<EditorSlot, wxBoxSizer*> slots;
    int border = 4;
    int rowTextHeight = 0;
    int minimumLabelWidth = 0;

    // The colour rows, relabelled for barcodes.
    wxStaticTextE* fillLabel = nullptr;
    wxStaticTextE* outlineLabel = nullptr;
    wxWrapText* fillName = nullptr;
    wxWrapText* outlineName = nullptr;
    wxColorBar* outlineBar = nullptr;
    wxSizerItem* fillSpacer = nullptr;
    wxSizerItem* outlineSpacer = nullptr;
    int fillRowKind = -1;
    int outlineRowKind = -1;
};
