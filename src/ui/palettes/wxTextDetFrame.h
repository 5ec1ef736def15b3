#pragma once
// The text details palette: a resizable floating palette in which the
// operator edits one text custom mark at length (window 3620, "textdet")
// or the data of one barcode mark (window 7405, "textdetb"). A large
// text-mark editor sits among the mark's font, size, colour, outline,
// alignment, width-limit and repeat controls. Almost every control is a
// command control: its id is a marks command that the main window runs on
// the selected custom mark, and the controller's refresh writes the values
// back by the same ids. The palette itself handles its buttons, the editor
// font size menu, the show-line-breaks box and, in the text form, the
// format summary of its status bar. GUI thread only.

#include "wxResPanel.h"
#include "wxTextCustom.h"

#include <functional>

class CProstredi;
class CustomMark;
class Montaz;
class TextAttr;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxColorBar;
class wxMainFrm;
class wxStaticText;
class SpinText;

// The summaries of the status bar: the mark's own format, and the local
// format over a range where it differs from it (mixed: face, weight, style,
// size, colour, outline differ inside the range). lineUnit names the
// outline width's unit.
wxString TextBaseSummary(const TextAttr& base, int lineUnit);
wxString TextLocalSummary(const TextAttr& range, const bool mixed[6], const TextAttr& base, int lineUnit);

// After a format change: the editor's shown text goes into the mark (by the
// editor's id), the editor shows the mark's text as stored again when the
// two differ (true), and the selection from, to (either null: none) is
// selected and kept. Only for text marks; false otherwise.
bool CommitTextEdit(int* from, int* to, CustomMark* mark, wxTextCustom* editor, bool showMarks);

class wxTextDetFrame : public wxResPanel, public TextEditorNoticeTarget
{
public:
    static constexpr int TextPaletteId = 3620;
    static constexpr int BarcodePaletteId = 7405;
    static constexpr int CloseId = 6733;
    static constexpr int ShowImportId = 7568;
    static constexpr int TextFontSizeMenuId = 7818;
    static constexpr int BarcodeFontSizeMenuId = 7819;
    static constexpr int ResetId = 7820;
    static constexpr int TextLineBreaksId = 6528;
    static constexpr int BarcodeLineBreaksId = 6534;
    static constexpr int FontSizeId = 7816;
    static constexpr int RowHeightId = 7817;
    static constexpr int OutlineWidthId = 7815;
    static constexpr int FillBarFirstId = 7803;
    static constexpr int OutlineBarFirstId = 7808;
    // The sizes the editor font size menu offers; its ids are the sizes.
    static constexpr int EditorFontSizes[] = {8, 9, 10, 12, 14, 16, 18};

    wxTextDetFrame(wxWindow* parent, int id, const wxString& title, const wxString& name,
                   CProstredi* controller, bool textVariant);
    ~wxTextDetFrame() override;

    // The controller's refresh: true while the palette's kind of mark is
    // selected (a text mark, or a barcode with a typed value).
    void EnablePalette(bool enable);
    // The editor takes the focus (the toolbars are brought up to date first
    // when it cannot take it yet).
    void FocusEditor();
    // The selected text mark's alignment: 0 left, 1 centre, 2 right.
    void SetAlignment(int code);
    wxString ReadEditorText(bool showMarks);
    // One undo step for a format change made here; the views recompute.
    void PushFormatUndo();
    void SetRefreshPending() override { refreshPending = true; }

    // Handlers (public: tests drive them).
    void OnButton(wxCommandEvent& event);
    void OnEditorFontSize(wxCommandEvent& event);
    void OnShowLineBreaks(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event) override;
    void OnUpdateUI(wxUpdateUIEvent& event) override;
    // The status texts shared out over the status bar's first field.
    void LayoutStatusTexts();
    // The reset button: local formats removed from the range, or from the
    // whole mark at a caret.
    void ResetFormats();

    // ---- state for the palette's users and tests ----
    bool IsTextVariant() const { return textVariant; }
    bool IsDisabled() const { return disabled; }
    bool IsRefreshPending() const { return refreshPending; }
    int GetAlignment() const { return alignment; }
    wxTextCustom* GetEditor() const { return editor; }
    wxStaticText* GetStatusBase() const { return statusBase; }
    wxStaticText* GetStatusLocal() const { return statusLocal; }
    wxButton* GetResetButton() const { return resetButton; }
    wxCheckBox* GetLineBreaksBox() const { return lineBreaks; }
    // The empty place in the first row for the text rotation selector
    // (6674); null in the barcode form.
    wxBoxSizer* GetRotationSlot() const { return rotationSlot; }
    // The text rotation selector lives in a library above this one: its
    // library hands over how to make it (parent, id 6674), and the text form
    // places it in its slot. Without a maker the slot stays empty.
    using RotationMaker = std::function<wxWindow*(wxWindow* parent, int id)>;
    static void SetRotationMaker(RotationMaker maker);

private:
    void BuildTextRows(wxWindow* content, wxFlexGridSizer* grid);
    void BuildInsertRow(wxWindow* content, wxFlexGridSizer* grid);
    void BuildEditorRow(wxWindow* content, wxFlexGridSizer* grid);
    void BuildBottomRow(wxWindow* content, wxFlexGridSizer* grid);
    void BuildStatusTexts();
    void PopEditorFontSizeMenu(wxWindow* button);
    CustomMark* SelectedMark() const;
    Montaz* CurrentMontaz() const;
    // The format summary and the fields at the caret (text form).
    void RefreshFormatState();

    CProstredi* controller = nullptr;
    wxTextCustom* editor = nullptr;
    int alignment = 0;
    bool disabled = false;
    bool refreshPending = true;
    bool textVariant = true;
    long lastFrom = -1;
    long lastTo = -1;
    wxStaticText* statusBase = nullptr;
    wxStaticText* statusLocal = nullptr;
    wxColorBar* fillBar = nullptr;
    wxColorBar* outlineBar = nullptr;
    wxCheckBox* lineBehind = nullptr;
    wxCheckBox* lineBreaks = nullptr;
    wxButton* resetButton = nullptr;
    wxButton* closeButton = nullptr;
    SpinText* thicknessField = nullptr;
    SpinText* fontSizeField = nullptr;
    wxBoxSizer* rotationSlot = nullptr;

    // The drag docking asks the class: this palette always floats.
    wxDECLARE_CLASS(wxTextDetFrame);
};

// The main window's opener: the palette of the form asked for, built when
// it is not open, placed, brought up to date and focused.
wxTextDetFrame* ShowTextDetailsPalette(wxMainFrm& frame, bool barcode);
// The controller's refresh of both palettes while the custom-mark tool is
// on: enabled by the selection, the controls' values, the alignment and the
// editors' texts.
void UpdateTextDetailsPalettes(CProstredi& controller);
// Both palettes close (the info palette left its custom-mark page).
void CloseTextDetailsPalettes();
