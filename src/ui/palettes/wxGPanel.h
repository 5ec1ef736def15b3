#pragma once
// The group box of one kind of printer's mark: an optional enable check box,
// an optional lock button and rows of the kind's controls. The content is
// built the first time the kind is on and never again; the palette refresh
// collapses the box to its check box while the kind is off, hides the kind's
// own values while it is locked to the common ones, and relabels a few
// controls. The box keeps no document state: the lock it shows is the
// imposition's, changed through a palette switch event. GUI thread only.

#include "PaletteGlobals.h"
#include "PrvekPalety.h"

#include <array>
#include <functional>
#include <vector>

#include <wx/panel.h>

class Montaz;
class SpinText;
class wxBitmapButton;
class wxCheckBox;
class wxFlexGridSizer;
class wxRadioButton;
class wxSizer;
class wxStaticBoxSizer;
class wxTextCtrl;
class wxTextPanel;
class wxVBitmapButton;
class wxVCheckBox;
class wxFrPanel;
class wxFocusEvent;
class wxMouseEvent;

// The kinds of printer's mark and their boxes.
struct MarkGroupKind
{
    int groupId;
    // The enable check box's command; 0 for the size box, which has none.
    int checkId;
    // The lock command (group id + 100); 0 for none.
    int lockId;
    const char* labelKey;
    const char* tipKey;
    unsigned extraRows;
};

// The thirteen kinds, the size box (7050) included; null for other ids.
const MarkGroupKind* FindMarkGroupKind(int groupId);
const std::vector<MarkGroupKind>& MarkGroupKinds();

// The corner choice of the cut-mark and custom-PDF boxes, with the number
// rows whose labels follow it.
struct CornerControls
{
    wxRadioButton* leftTop = nullptr;
    wxRadioButton* rightTop = nullptr;
    wxRadioButton* leftBottom = nullptr;
    wxRadioButton* rightBottom = nullptr;
    wxTextPanel* distancePanel = nullptr;
    // Cut marks only.
    wxTextPanel* sizePanel = nullptr;
    // -1 until a state was shown.
    int cornerState = -1;
    int cutTypeState = -1;
};

// What the boxes' content asks of the main window above this library; the
// window fills them while it lives. An empty entry does nothing.
struct MarkBoxHooks
{
    // The standard control height as a button's minimum height.
    std::function<void(wxWindow* control)> limitMinHeight;
    // A left or right press on the size box's layer radio button (6935).
    std::function<void(wxMouseEvent& event)> layerRadioMouse;
};
void SetMarkBoxHooks(MarkBoxHooks hooks);
const MarkBoxHooks& GetMarkBoxHooks();

class wxGPanel;
// A PDF or image for the strip (code 12) or the custom PDF (code 17): the
// chosen path goes to the controller as a palette value event on the box.
// False when cancelled, refused by the busy state, or taken as unchanged.
bool ChooseMarkFile(wxGPanel* box, const wxString& title, const wxString& currentPath, int code);

class wxGPanel : public wxPanel, public PrvekPalety, public ToolTipSwitcher
{
public:
    // A window or a sizer of the box, as the show lists hold them.
    struct Item
    {
        wxWindow* window = nullptr;
        wxSizer* sizer = nullptr;
        bool operator==(const Item& other) const { return window == other.window && sizer == other.sizer; }
    };

    // title empty: an untitled box; checkId 0: no check box.
    wxGPanel(wxWindow* parent, int id, const wxString& title, const wxString& checkLabel, int checkId,
             unsigned extraRows);
    ~wxGPanel() override;

    void SetTitleText(const wxString& text);
    void SetGroupToolTip(const wxString& text);
    // The kind's controls (once); then the lock picture, and built.
    void BuildContent();
    // The refresh after the values: oneSided is the imposition's flag; the
    // strip and custom-PDF names and the cut-mark labels are read from the
    // imposition's marks when one is given.
    void UpdateState(bool oneSided, const Montaz* imposition = nullptr);
    // The lock picture, and the show-on buttons shown while unlocked.
    void UpdateLockBitmap();
    void SwitchToolTip(bool alternative, const wxString& alternativeTip, const wxString& normalTip);
    // The palette's label switch reaches the box's children so.
    void SwitchToolTips(bool alternative, const wxString& alternativeTooltip, const wxString& tooltip) override
    {
        SwitchToolTip(alternative, alternativeTooltip, tooltip);
    }
    // The palette's interface mode: the lock shows only outside the quick
    // mode and while the kind is on (or the box has no check box).
    void SetMode(int newMode);

    // Placement into row row with the sizer flags; the box's tooltip goes
    // to the control. A row that does not exist places nothing.
    void AddControl(wxWindow* control, unsigned row, int flags, bool inLockList, bool inHideList,
                    int borderPixels = 2);
    void AddSpinText(SpinText* control, unsigned row, int flags, bool inLockList, bool inHideList);
    void AddToDetailRow(wxWindow* control, int flags, bool inLockList, bool inHideList);
    void AddControlRight(wxWindow* control, unsigned row, int flags, bool inLockList);
    void AddSizer(wxSizer* sizer, unsigned row, int flags, bool inLockList, bool inHideList);
    void AddSpacer(unsigned row, int size, bool stretch);
    void AddTwoSidedControl(wxWindow* control);
    void AddLockButton(int lockId, bool stretchBefore);
    void ShowItem(const Item& item, bool show);

    void OnLockButton(wxCommandEvent& event);
    void OnCheckBox(wxCommandEvent& event);
    void OnSubOptionCheck(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    // The colour row of a kind (all in the lock list): label, colour bar,
    // white-margin box and show-on button when their ids are not 0.
    void AddColourRow(int noneId, int blackId, int registrationId, int customId, int whiteMarginId, int showOnId,
                      unsigned row);
    // Content handlers (wxGPanelContent.cpp).
    void OnPictureClick(wxMouseEvent& event);
    void OnStripPictureClick(wxMouseEvent& event);
    void OnStripCheck(wxCommandEvent& event);
    void OnCustomStripRadio(wxCommandEvent& event);
    void OnLoadStrip(wxCommandEvent& event);
    void OnCustomPdfCheck(wxCommandEvent& event);
    void OnLoadCustomPdf(wxCommandEvent& event);
    void OnFontButton(wxCommandEvent& event);
    void OnInfoTextEnter(wxCommandEvent& event);
    void OnInfoTextKillFocus(wxFocusEvent& event);
    // The palette the box stands in; null while it stands in none.
    wxFrPanel* GetPalette() const;

    wxVCheckBox* GetCheckBox() const { return checkBox; }
    wxVBitmapButton* GetLockButton() const { return lockButton; }
    wxFlexGridSizer* GetRow(unsigned row) const { return row < rows.size() ? rows[row] : nullptr; }
    unsigned GetRowCount() const { return static_cast<unsigned>(rows.size()); }
    // The label the box shows above its rows (titled boxes).
    wxString GetBoxLabel() const;

    wxString title;
    // A file chooser or font dialog of the box is open.
    bool busy = false;
    std::array<wxWindow*, 2> showOnButtons{{nullptr, nullptr}};
    // Positive: the next refresh keeps the box open and counts down.
    int keepOpen = 0;
    CornerControls* corners = nullptr;
    wxTextCtrl* infoText = nullptr;
    bool built = false;
    int mode = 4;
    bool locked = true;
    // Set by the refresh before UpdateState: hides the hide list.
    bool hideFlag = false;
    // The refresh leaves the lock alone (the one-mark palette's box, shown
    // unlocked whatever the kind keeps).
    bool keepsOwnLock = false;

private:
    // The content of each kind (wxGPanelContent.cpp).
    void BuildSizeContent();
    void BuildTrimContent();
    void BuildCentreContent();
    void BuildRegistrationContent(bool inside);
    void BuildBleedContent();
    void BuildCentreLineContent();
    void BuildStripContent();
    void BuildBarContent(bool colour);
    void BuildInfoContent();
    void BuildCornerContent(bool cutMarks);
    void AddSizeRow(unsigned row, int distanceId, const char* lengthKey, int lengthId, const char* widthKey,
                    int widthId);
    void AddSubOption(unsigned row, int id, const char* key);
    void AddSideRadios(int firstId, int lockId);
    void CommitInfoText();

    bool IsInLockList(const Item& item) const;
    void GiveToolTip(wxWindow* control);
    void Place(const Item& item, unsigned row, int flags, int border);
    bool ShowSizerItem(wxSizer* in, const Item& item, bool show);
    void OnPaintFrame(wxPaintEvent& event);

    std::vector<wxFlexGridSizer*> rows;
    std::vector<int> rowColumns;
    std::vector<Item> lockList;
    std::vector<Item> hideList;
    std::vector<Item> twoSidedList;
    wxVCheckBox* checkBox = nullptr;
    int checkId = 0;
    wxFlexGridSizer* headerSizer = nullptr;
    wxFlexGridSizer* rowsSizer = nullptr;
    // Titled boxes only; untitled boxes paint their own frame.
    wxStaticBoxSizer* boxSizer = nullptr;
    wxVBitmapButton* lockButton = nullptr;
    wxString tip;

    wxDECLARE_EVENT_TABLE();
};
