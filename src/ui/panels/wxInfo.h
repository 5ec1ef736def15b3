#pragma once
// Every question and message the program puts to the user: a request record
// filled in by the caller and shown with ShowModal from any thread. The box
// may offer to remember the answer under the message id; a remembered answer
// is then given at once without a box, also after a restart (the settings
// keep the table). A worker's request is shown on the GUI thread (thread
// event 2241) while the worker waits. Without a GUI nothing is shown.

#include "DialogHandOver.h"

#include <functional>
#include <vector>

#include <wx/arrstr.h>
#include <wx/dialog.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxCheckBox;
class wxChoice;
class wxCommandEvent;
class wxKeyEvent;
class wxSizer;
class wxStaticText;
class wxUpdateUIEvent;
class wxWindow;

// Button flags, also the answers of those buttons.
enum InfoButton : int
{
    InfoOk = 1,
    InfoCancel = 2,
    InfoYes = 4,
    InfoNo = 8,
    InfoIgnore = 16,
    InfoIgnoreNext = 32,
    InfoExtra = 64,
};

// The message id of every message whose answer is never remembered.
constexpr int NeverRememberedMessageId = 3;
// A custom button is disabled when this plus its index is in the list of
// disabled buttons.
constexpr int DisabledButtonBase = 6400;

// One custom button: its caption and the code it answers with.
class Nadpis
{
public:
    Nadpis(const wxString& caption, int code) : caption(caption), code(code) {}
    Nadpis(const Nadpis&) = default;
    Nadpis& operator=(const Nadpis&) = default;
    virtual ~Nadpis() = default;

    wxString caption;
    int code;
};

// Custom buttons in their order; the array owns copies of its elements.
class ArrayNadpis
{
public:
    // Appends copies of the button.
    void Add(const Nadpis& button, size_t copies = 1) { items.insert(items.end(), copies, button); }
    size_t GetCount() const { return items.size(); }
    bool IsEmpty() const { return items.empty(); }
    const Nadpis& operator[](size_t index) const { return items[index]; }
    void Clear() { items.clear(); }

private:
    std::vector<Nadpis> items;
};

// Gives the message text for the chosen entry of the choice: the entry's
// text, the callback data, number and flag. Empty leaves the message.
using InfoChoiceCallback = std::function<wxString(const wxString& entry, double* data, int number, bool flag)>;

class wxIDialog;

class wxInfo : public WorkerRequest
{
public:
    // Parent, message id, button flags and the do-not-show box are left to
    // the caller, who sets them before showing.
    wxInfo();
    wxInfo(wxWindow* parent, int messageId, bool showDontShow, int buttonFlags, const wxString& message,
           const wxString& title, const wxString& footnote = wxString(),
           const ArrayNadpis& customButtons = ArrayNadpis(), bool buttonColumn = false);
    ~wxInfo() override = default;

    // Shows the box, or answers at once, from any thread. shown becomes
    // false when a remembered answer was given and true when the box was
    // shown or handed to the GUI thread; a worker's request without a
    // parent leaves it alone.
    int ShowModal(bool* shown = nullptr);
    // Builds the dialog (GUI thread); nothing when an answer is remembered
    // for the message id.
    void CreateDialog();
    // The GUI side of a worker's request: shows the box, stores the answer
    // and releases the worker.
    void RunOnGuiThread();

    // Centre the dialog on this screen point instead of on the parent; the
    // message is then not wrapped.
    wxPoint position{0, 0};
    bool usePosition = false;
    InfoChoiceCallback choiceCallback;
    double callbackData[2] = {0.0, 0.0};
    int callbackNumber = 1;
    bool callbackFlag = false;
    // The column holding the message in the button-column layout, while the
    // dialog is built.
    wxSizer* textColumn = nullptr;
    wxArrayString choices;
    // The extra check box exists when its label is not empty.
    wxString checkLabel;
    // Replaces the do-not-show box's label; with it the box starts as
    // dontShowStart says.
    wxString dontShowLabel;
    bool dontShowStart = false;
    // In: the entry selected first; out: the entry selected at the end.
    int choiceIndex = -1;
    // In: the extra check box's state at first; out: at the end.
    bool checkValue = false;
    wxString yesLabel;
    wxString noLabel;
    wxString extraLabel;
    wxIDialog* dialog = nullptr;
    wxString title;
    wxString message;
    // A smaller note under the buttons, when not empty.
    wxString footnote;
    bool buttonColumn = false;
    bool showDontShow = false;
    // Out: whether the do-not-show box was ticked.
    bool dontShowTicked = false;
    ArrayNadpis customButtons;
    // The answer; a worker's request keeps 2 when nobody shows it.
    int result = InfoCancel;
    // Out: the box's parent went away while the box was up, so the box was
    // broken off unanswered: the result is the answer of a request nobody
    // can be asked (noParentAnswer, else Cancel), nothing is remembered or
    // read back, and parent is cleared (nobody is told of the close).
    bool brokenOff = false;
    // Answers never remembered for this request.
    std::vector<int> neverRemembered;
    // DisabledButtonBase + index of every custom button shown disabled.
    std::vector<int> disabledButtons;
    // The answer of Escape when there is no Cancel button; -1 none.
    int escapeAnswer = -1;
    int buttonFlags = 0;
    int messageId = NeverRememberedMessageId;
    // The answer of a request nobody can be asked (no parent off the GUI
    // thread, or no GUI at all) when the caller knows a safer one than the
    // flags give; -1 keeps the flags' answer.
    int noParentAnswer = -1;
    // Set while the dialog is built; only whether Cancel exists is read.
    wxWindow* okButton = nullptr;
    wxWindow* yesButton = nullptr;
    wxWindow* cancelButton = nullptr;
    wxWindow* noButton = nullptr;
    wxWindow* ignoreButton = nullptr;
    wxWindow* ignoreNextButton = nullptr;
    wxCheckBox* dontShowBox = nullptr;
    // The dialog's parent, which also hears when the box has closed.
    wxWindow* parent = nullptr;

private:
    // The answer of a request nobody can be asked.
    int UnaskedAnswer() const;
    // Remembers the answer when the user asked for it and it may be.
    void ApplyRememberRule();
    // Builds, runs and destroys the dialog; false when none was built.
    bool RunDialog(bool readBackControls);
    // Ends a showing whose parent went away: no answer was given.
    void BreakOff();
    void NotifyParentClosed();
    void AddButton(wxSizer* row, int id, const wxString& label, wxWindow** slot);
    void BuildLayout(wxSizer* main, wxSizer*& row, wxSizer*& buttonColumnSizer);
};

// The dialog of one showing. It ends with the answer of the button clicked,
// or of Escape where the box allows it.
class wxIDialog : public wxDialog
{
public:
    wxIDialog(wxWindow* parent, const wxString& title);
    ~wxIDialog() override;

    void OnButton(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnChoice(wxCommandEvent& event);

    // Ends the dialog with the answer, also when a test's runner drives it
    // without a modal loop.
    void Finish(int answer);
    bool IsFinished() const { return finished; }

    bool hasCancel = false;
    int escapeAnswer = -1;
    wxChoice* choice = nullptr;
    wxCheckBox* checkBox = nullptr;
    wxStaticText* messageText = nullptr;
    InfoChoiceCallback choiceCallback;
    double callbackData[2] = {0.0, 0.0};
    int callbackNumber = 1;
    bool callbackFlag = false;
    int buttonFlags = 0;

private:
    bool finished = false;
};

