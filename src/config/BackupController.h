#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

class Accel;
class ExportSetting;
class PredvolbyData;
class UConfig;
class wxWindow;

// Answers and button sets of the backup's message boxes: the buttons are
// added up (OK and Cancel = 3; Yes, No and Cancel = 14).
enum BackupButton
{
    BackupButtonOk = 1,
    BackupButtonCancel = 2,
    BackupButtonYes = 4,
    BackupButtonNo = 8,
};

// What the settings backup needs of the application controller and of the
// user: the running settings it saves and restores, the user data folder,
// the window placements, the state-saving switches it turns off after a
// restore, and the questions it asks. The controller implements it; every
// member not bound to controller state has a usable default, so that the
// backup also runs in a program without a main window.
class BackupController
{
public:
    BackupController() = default;
    virtual ~BackupController();
    BackupController(const BackupController&) = delete;
    BackupController& operator=(const BackupController&) = delete;

    virtual PredvolbyData& GetSettings() = 0;
    virtual Accel& GetShortcuts() = 0;
    virtual ExportSetting& GetExportSetting() = 0;
    // The document's length unit code.
    virtual int GetUnits() const = 0;
    // The working mode (1 to 4, stored as "/Main/Mod") and the expert flag
    // ("/Main/Emod").
    virtual int GetMode() const = 0;
    virtual bool IsExpertMode() const = 0;

    // The folder of the user's data files, ending with a path separator.
    // Default: DefaultUserDataPath().
    virtual wxString GetUserDataPath() const;

    // Writes every window placement record into "/Windows"; true when every
    // write succeeded. Default: no records, true.
    virtual bool SavePanelPlacements(UConfig& config);
    // The rectangle of a placement record; false when there is none.
    virtual bool FindPanelPlacement(const wxString& name, wxRect* rect) const;
    virtual void SetPanelPlacement(const wxString& name, const wxRect& rect);
    // Lets an open templates palette write its current list into the store.
    virtual void StoreTemplateList();
    // Whether a file loads as printer's-marks settings or as custom marks.
    // Default: the file opens as a data file and has the marks header block.
    virtual bool IsMarksFile(const wxString& path) const;
    virtual bool IsCustomMarksFile(const wxString& path) const;

    // After a restore or reset: the main window, the controller and the
    // toolbars write no state when they close; the host may quit with the
    // main window; the main window is asked to close.
    virtual void CancelStateSave();
    virtual void CancelLastStateSave();
    // Default: DisableToolLayoutSaving, for every toolbar of the process;
    // an override calls it too.
    virtual void DisableToolbarSave();
    virtual void SetQuitHostOnClose();
    virtual void CloseMainWindow();
    virtual void ShowHelp(int topic);
    // The busy state of the interface; false when it cannot be entered.
    virtual bool BeginBusy();
    virtual void EndBusy();

    // Questions. The defaults show the toolkit's dialogs over the parent.
    // ShowMessage answers one BackupButton; the choosers answer an empty
    // text when cancelled.
    virtual int ShowMessage(const wxString& message, const wxString& title, int buttons);
    virtual wxString ChooseFile(const wxString& title, const wxString& defaultName,
                                const wxString& wildcard, bool save);
    virtual wxString ChooseFolder(const wxString& message, const wxString& defaultFolder);

    void SetDialogParent(wxWindow* parent) { m_parent = parent; }
    wxWindow* GetDialogParent() const { return m_parent; }

private:
    wxWindow* m_parent = nullptr;
};

// The user data folder of this platform: $XDG_DATA_HOME (when absolute, else
// ~/.local/share) + "/FELK studio/Vorlex Radozur/".
wxString DefaultUserDataPath();

// The folder with a path separator at its end.
wxString WithTrailingSeparator(const wxString& folder);

// True when the data file at the path has the header block of marks files
// (block 0x80000001).
bool HasMarksFileHeader(const wxString& path);
