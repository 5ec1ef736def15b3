#pragma once
// The font dialog: a face from a given list, with bold and italic allowed
// only where the engine can write them, a size, a sample of the face, a map
// of every character it covers and a field that collects characters to
// copy. The request (wxFontDialArr) is shown from any thread: a worker's is
// handed to the GUI thread (thread event 2249) while the worker waits; with
// no GUI it answers Cancel. The engine's style answer for the selected face
// arrives later (OnStyleProbeReply); until then OK stays disabled.

#include "DialogHandOver.h"
#include "PdfOutputFonts.h"
#include "TextAttr.h"
#include "wxCharMap.h"

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/string.h>

class wxButton;
class wxComboBox;
class wxFocusEvent;
class wxListBox;
class wxPanel;
class wxStaticText;
class wxTextCtrl;
class wxToggleButton;
class wxFDialog;

// The style mask while the engine's answer is awaited.
constexpr int StyleMaskAwaited = 256;

class wxFontDialArr : public WorkerRequest
{
public:
    wxFontDialArr(const wxArrayString& faces, const wxString& face, double size, int style, int weight,
                  bool showSize, const wxString& title, const wxString& fallbackFace);
    ~wxFontDialArr() override = default;

    // 5100 (OK) or 5101 (Cancel), from any thread.
    int ShowModal();
    // The GUI side of a worker's request: shows the dialog, stores the
    // outcome and releases the worker.
    void RunOnGuiThread();
    // Makes and builds the dialog (GUI thread).
    void CreateDialog();
    wxString GetFace() const { return face; }

    bool showSize = true;
    wxString title;
    wxString fallbackFace;
    int result = 5101;
    wxFDialog* dialog = nullptr;
    wxArrayString faces;
    // In: the face to select; out: the chosen face.
    wxString face;
    // In: points, negative when the size is not editable; out: the chosen
    // size.
    double size = 0.0;
    int style = FontStyleNormal;
    int weight = FontWeightNormal;

private:
    // Runs the built dialog, stores the outcome and destroys the dialog.
    void RunDialog();
};

class wxFDialog : public wxDialog, public FontStyleReceiver, public CharMapOwner
{
public:
    wxFDialog(const wxString& title);
    ~wxFDialog() override;

    // Builds the controls for the request and shows the first preview.
    void Build(const wxFontDialArr& request);

    // The engine's answer for a face: applied only while that face is the
    // one selected.
    bool OnStyleProbeReply(const wxString& face, int mask);
    void ApplyFontStyleMask(const wxString& face, int mask) override { OnStyleProbeReply(face, mask); }
    void AppendText(const wxString& text) override;

    // Shows the selected face; source is the toggle clicked (7829 bold,
    // 7828 italic) with its new state, or 0. True for an outline face.
    bool UpdatePreview(int source, bool newState = false);
    void SetStyleMask(int mask);
    void SetToggle(wxToggleButton* toggle, bool pressed);
    void SetToggleLook(wxToggleButton* toggle, bool pressed);
    void QueueStyleProbe();
    // The chosen face without a leading "@", and size.
    wxString GetFaceName() const;
    double GetFontSize() const;
    // Ends the dialog with the code, also when a test's runner drives it
    // without a modal loop.
    void Finish(int code);

    int GetStyleMask() const { return styleMask; }
    double GetLastValidSize() const { return lastValidSize; }
    wxTextCtrl* GetNameField() const { return nameField; }
    wxListBox* GetFaceList() const { return faceList; }
    wxComboBox* GetSizeCombo() const { return sizeCombo; }
    wxToggleButton* GetBoldToggle() const { return boldToggle; }
    wxToggleButton* GetItalicToggle() const { return italicToggle; }
    wxStaticText* GetSizeLabel() const { return sizeLabel; }
    wxStaticText* GetSample() const { return sample; }
    wxPanel* GetSamplePanel() const { return samplePanel; }
    wxCharMap* GetCharMap() const { return charMap; }
    wxTextCtrl* GetCharField() const { return charField; }
    wxButton* GetOkButton() const { return okButton; }

    // Handlers, public for the tests that call them as the toolkit would.
    void OnFaceSelected(wxCommandEvent& event);
    void OnFaceDoubleClick(wxCommandEvent& event);
    void OnText(wxCommandEvent& event);
    void OnEnterKey(wxKeyEvent& event);
    void OnFocus(wxFocusEvent& event);
    void OnSizeChoice(wxCommandEvent& event);
    void OnSizeKillFocus(wxFocusEvent& event);
    void OnButton(wxCommandEvent& event);

private:
    // The face the preview shows: the selection, else the fallback or the
    // dialog's own face, selected in the list on the way.
    wxString ResolveFace();
    void ResolveStyles(int source, bool newState);
    // Builds the sample text and the map's glyph list for an outline face;
    // false when its coverage cannot be read.
    bool BuildSample(const FontFaceKey& key, wxString& text);
    void FitSample(const wxString& text, bool dashLine);
    wxFont SampleFont(double points, bool dashLine) const;
    bool ParseSize(double& points) const;

    wxBitmap measureBitmap;
    wxMemoryDC dc;
    wxString lastFace;
    wxString fallbackFace;
    int lastWeight = 0;
    int lastStyle = 0;
    double startSize = 0.0;
    double lastValidSize = 0.0;
    int styleMask = StyleMaskAwaited;
    bool updating = false;
    bool lastOutline = false;
    bool lastDashLine = false;
    wxString lastSampleText;
    int sampleGlyphHeight = 0;

    wxTextCtrl* nameField = nullptr;
    wxListBox* faceList = nullptr;
    wxStaticText* sizeLabel = nullptr;
    wxComboBox* sizeCombo = nullptr;
    wxToggleButton* boldToggle = nullptr;
    wxToggleButton* italicToggle = nullptr;
    wxPanel* samplePanel = nullptr;
    wxStaticText* sample = nullptr;
    wxCharMap* charMap = nullptr;
    wxTextCtrl* charField = nullptr;
    wxButton* okButton = nullptr;
};

// The sample text the dialog starts from.
extern const wxString FontSampleText;
// The line shown for a face without outlines.
extern const wxString FontDashLine;
