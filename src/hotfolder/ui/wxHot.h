#pragma once
// The floating palette in which the operator sets up the hot folders: the
// global settings (the error-notification program, how reports are named)
// above the list of watched folders. It edits working copies; OK writes
// them to the settings store, and the running hot folders are reloaded from
// the store when the palette goes. While the palette exists the scan is
// suspended, so no job starts while folders are being edited.

#include "FolderChecks.h"
#include "HotFolderCommands.h"
#include "HotSettingsCopy.h"
#include "NamedMutex.h"
#include "wxHotScrl.h"
#include "wxResPanel.h"

#include <functional>
#include <memory>

class UConfig;
class wxCheckBox;
class wxPanel;
class wxRadioButton;
class wxSizer;
class wxStaticText;
class wxTextCtrl;
class wxWarnBitmap;

struct HotPaletteServices
{
    // A handle on the settings store: the folder list is read from it and
    // OK writes to it. Without one OK writes nothing (and says so).
    std::function<std::shared_ptr<UConfig>()> openStore;
    // Suspends or resumes the scan.
    std::function<void(bool suspended)> setSuspended;
    // How the templates are loaded to see whether they need a data file.
    VariableDataServices variableData;
    // Shows a help topic.
    std::function<void(int topic)> showHelp;
    // The hot folders are reloaded from the store (at the palette's end).
    std::function<void()> reloadHotFolders;
    // The pause of the readiness checks; default a steady 100 ms step.
    std::function<std::unique_ptr<ReadinessPause>()> makeReadinessPause;
    // The dialogs and the job saving of the folder commands; update and
    // refreshList are the palette's own.
    HotFolderCommandServices commands;
};

class wxHot : public wxResPanel, public HotListOwner
{
public:
    static constexpr int PaletteId = 7515;
    static constexpr int OkId = 5100;
    static constexpr int CancelId = 5101;
    static constexpr int HelpId = 5009;
    static constexpr int AddFromJobId = 7454;
    static constexpr int AddFromTemplateId = 7455;
    static constexpr int HelpTopic = 18;

    // settingsMutex: the held named mutex that keeps a second palette, in
    // this or another process, and the scan of a hot-folder service out
    // while this one is open; released last, when the palette has gone.
    wxHot(wxWindow* parent, CProstredi* controller, std::recursive_mutex& folderListLock,
          const HotFolderOptions& hotSettings, HotPaletteServices services,
          std::unique_ptr<NamedMutex> settingsMutex = nullptr);
    ~wxHot() override;

    // Rebuilds the rows and lays the palette out.
    void UpdatePalette();
    // Rebuilds the list view's rows from the working list.
    void RefreshList(bool resetSelection);
    // Brings the settings' controls, the rows' readiness and the status
    // line up to date.
    void UpdateControls();
    // In idle time: the same for the palette's own id.
    void OnUpdateUI(wxUpdateUIEvent& event) override;

    // HotListOwner
    int FolderCount() const override;
    int VariableDataOf(int row) const override;
    int MoveFolder(int from, int slot) override;
    bool RenameOutput() const override { return m_copy.settings.renameOutput; }

    HotSettingsCopy& Copy() { return m_copy; }
    HotFolderCommands& Commands() { return *m_commands; }
    wxHotScrl* GetList() const { return m_list; }
    wxStaticText* GetPreview() const { return m_preview; }
    wxWarnBitmap* GetDragIcon() const { return m_dragIcon; }
    wxTextCtrl* GetInfo() const { return m_info; }
    // The height the info text needs at its present width.
    int InfoContentHeight() const;
    wxString GetStatusText() const;
    // Whether OK wrote the store.
    bool Written() const { return m_written; }

    // Works out once, on a thread of its own, which templates need a data
    // file, with the other windows disabled meanwhile; the rows are rebuilt
    // when one does. The opener runs it right after construction.
    void RunVariableDataCheck();
    bool IsUpdating() const { return m_updating; }

    // Asks for the error-notification program; true when one was chosen.
    bool ChooseErrorProgram();

    // The ticket guards' controls.
    wxCheckBox* GetTicketActionsBox() const { return m_allowTicketActions; }
    wxTextCtrl* GetTrustedFoldersField() const { return m_trustedFolders; }
    // Takes the trusted-folders field into the working copy. A folder that
    // is no full path is refused with a message that names it; the field
    // keeps the text and the copy its folders. False when refused.
    bool CommitTrustedFolders();

private:
    void BuildControls();
    // Below the log-name row: whether tickets may set the output action,
    // and the folders outside the hot folders that tickets may name.
    void BuildGuardControls(wxWindow* group, wxSizer& settingsBox);
    // The status bar's drag picture before the grip; a right click on it
    // opens the list's menu for no row.
    void BuildStatusIcon();
    void OnDragIconRightDown(wxMouseEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnAddFolder(wxCommandEvent& event);
    void OnChooseErrorProgram(wxCommandEvent& event);
    void OnSettingCheck(wxCommandEvent& event);
    void OnLogNameRadio(wxCommandEvent& event);
    void OnParametersKillFocus(wxFocusEvent& event);
    // The info text is as tall as its lines at the area's width; true when
    // that changed its height.
    bool FitInfoHeight();
    void OnInfoSize(wxSizeEvent& event);
    // The content laid out again for the info text's new height.
    void LayOutAroundInfo();
    void OnTrustedFoldersKillFocus(wxFocusEvent& event);
    void OnRowActive(wxCommandEvent& event);
    void OnRowDelete(wxCommandEvent& event);
    void OnFolderData(wxCommandEvent& event);
    void OnFolderCommand(wxCommandEvent& event);
    void OnEditTemplate(wxCommandEvent& event);
    void OnMenuCommand(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnMouseWheel(wxMouseEvent& event);

    // First, so that it goes last: after the reload of the hot folders.
    std::unique_ptr<NamedMutex> m_settingsMutex;
    HotSettingsCopy m_copy;
    HotPaletteServices m_services;
    std::unique_ptr<HotFolderCommands> m_commands;
    // Keeps each folder's readiness current while the palette is open.
    std::unique_ptr<VerHotFolderThr> m_readiness;
    wxCheckBox* m_boxes[6] = {};
    wxRadioButton* m_logNameXml = nullptr;
    wxRadioButton* m_logNameLog = nullptr;
    wxStaticText* m_extensionLabel = nullptr;
    wxStaticText* m_preview = nullptr;
    wxTextCtrl* m_parameters = nullptr;
    wxPanel* m_infoArea = nullptr;
    wxTextCtrl* m_info = nullptr;
    // Off while the area's own resizing lays the palette out again.
    bool m_infoSizing = true;
    wxCheckBox* m_allowTicketActions = nullptr;
    wxTextCtrl* m_trustedFolders = nullptr;
    wxHotScrl* m_list = nullptr;
    wxWarnBitmap* m_dragIcon = nullptr;
    wxString m_statusText;
    bool m_written = false;
    // While the variable-data check runs: the list is the thread's.
    bool m_updating = false;

    // The drag docking asks the class: this palette always floats.
    wxDECLARE_CLASS(wxHot);
};
