/*
 * Carries a message box from request to answer. ShowModal returns a remembered answer, shows the
 * box itself on the GUI thread, or hands the request over and waits while RunOnGuiThread fills in
 * the result. Both showing paths use RunDialog, which lets CreateDialog build a wxIDialog, runs
 * it, copies the control states back into the request and deletes the dialog. The request object
 * is what the two threads share: the asking side applies the remember rule, while the GUI side
 * notifies the parent. The dialog and control pointers in the request are valid only while a box
 * exists.
 */
#include "wxInfo.h"

#include "BusyState.h"
#include "ControlWrappers.h"
#include "DisplayScale.h"
#include "KitHost.h"
#include "KitState.h"
#include "ModalRunner.h"
#include "PaletteData.h"
#include "RememberedAnswers.h"
#include "TextTable.h"
#include "wxWrapText.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/sizer.h>

namespace
{

// Window ids of the standard buttons.
constexpr int YesId = 5103;
constexpr int NoId = 5104;
constexpr int IgnoreId = 5117;
constexpr int IgnoreNextId = 7445;
constexpr int ExtraId = 7826;

// A dialog narrower than this (at 96 dpi) is widened to it.
constexpr int MinimumWidth = 200;

// The busy-stack entry of a message box.
constexpr uint8_t MessageBoxBusyKind = 1;


bool Contains(const std::vector<int>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Translates window ids into answers. A custom button's code is also its window id and passes
// through the default case unchanged, so it must differ from the ids listed here: a custom code of
// 5103 would come back as 4, the answer Yes.
int AnswerOfButton(int id)
{
    switch (id)
    {
    case wxID_OK:
        return InfoOk;
    case wxID_CANCEL:
        return InfoCancel;
    case YesId:
        return InfoYes;
    case NoId:
        return InfoNo;
    case IgnoreId:
        return InfoIgnore;
    case IgnoreNextId:
        return InfoIgnoreNext;
    case ExtraId:
        return InfoExtra;
    default:
        return id;
    }
}

bool FindRemembered(int messageId, int* answer)
{
    return GetRememberedAnswers().Find(messageId, answer);
}

// The width of the work area of the display that shows the parent; the
// primary display's work area without a parent or when the parent lies on
// no display.
int WorkAreaWidthFor(wxWindow* parent)
{
    if (parent)
    {
        const int index = wxDisplay::GetFromWindow(parent);
        // The index is compared with the display count before use, because a wxDisplay may only be
        // made for an existing display.
        if (index != wxNOT_FOUND && static_cast<unsigned>(index) < wxDisplay::GetCount())
            return wxDisplay(static_cast<unsigned>(index)).GetClientArea().GetWidth();
    }
    return wxGetClientDisplayRect().GetWidth();
}

} // namespace

wxInfo::wxInfo() = default;

wxInfo::wxInfo(wxWindow* parent, int messageId, bool showDontShow, int buttonFlags, const wxString& message,
               const wxString& title, const wxString& footnote, const ArrayNadpis& customButtons,
               bool buttonColumn)
    : title(title), message(message), footnote(footnote), buttonColumn(buttonColumn), showDontShow(showDontShow),
      customButtons(customButtons), buttonFlags(buttonFlags), messageId(messageId), parent(parent)
{
}

int wxInfo::UnaskedAnswer() const
{
    // Zero is a valid preset, as only negative values mean none. Without a preset, flags OK and
    // Cancel (3) give 1, Yes and No (12) give 4, and Cancel alone gives 0.
    if (noParentAnswer >= 0)
        return noParentAnswer;
    if (buttonFlags & InfoOk)
        return InfoOk;
    if (buttonFlags & InfoYes)
        return InfoYes;
    return 0;
}

int wxInfo::ShowModal(bool* shown)
{
    const bool onGuiThread = IsOnGuiThread();
    brokenOff = false;
    // Nobody can be asked without a parent off the GUI thread, nor at all
    // when no GUI runs.
    if (!onGuiThread && !parent)
        return UnaskedAnswer();
    int remembered = 0;
    if (FindRemembered(messageId, &remembered))
    {
        if (shown)
            *shown = false;
        return remembered;
    }
    if (!IsGuiThreadRunning())
    {
        // A window made without a GUI would crash: the preset answer.
        if (shown)
            *shown = false;
        result = InfoCancel;
        return result;
    }
    if (shown)
        *shown = true;

    if (!onGuiThread)
    {
        // Preset before the hand-over, so that the worker finds Cancel and an unticked box if the
        // GUI side never fills in an answer; ApplyRememberRule then stores nothing.
        result = InfoCancel;
        dontShowTicked = false;
        HandOverAndWait(*this, WorkerRequestId::Message);
        // The GUI side has sent the closing notification itself: the
        // parent's handlers belong to the GUI thread.
        ApplyRememberRule();
        return result;
    }

    BusyState& busy = GetBusyState();
    // A refused busy entry means no box is shown and the caller gets Cancel. EndBusy must be
    // called only after BeginBusy succeeded.
    if (!busy.BeginBusy(MessageBoxBusyKind))
    {
        result = InfoCancel;
        return result;
    }
    const bool ran = RunDialog(true);
    busy.EndBusy();
    // False when no dialog was run, for instance because an answer was remembered in the meantime.
    // The result is then already set, and there is nothing to store and no closing to announce.
    if (ran)
    {
        ApplyRememberRule();
        NotifyParentClosed();
    }
    return result;
}

// Each way out must pass through FinishWorkerRequest, because the worker is blocked in
// HandOverAndWait until then. The result has to be complete before that call; the remember rule is
// left to the worker once it continues.
void wxInfo::RunOnGuiThread()
{
    BusyState& busy = GetBusyState();
    if (!busy.BeginBusy(MessageBoxBusyKind))
    {
        result = InfoCancel;
        FinishWorkerRequest(*this);
        return;
    }
    const bool ran = RunDialog(true);
    busy.EndBusy();
    if (ran)
        NotifyParentClosed();
    FinishWorkerRequest(*this);
}

bool wxInfo::RunDialog(bool readBackControls)
{
    brokenOff = false;
    // An answer remembered since the worker looked is given as it is.
    int remembered = 0;
    if (FindRemembered(messageId, &remembered))
    {
        result = remembered;
        // Cleared so that the worker's ApplyRememberRule does not store this answer a second time.
        dontShowTicked = false;
        return false;
    }
    CreateDialog();
    if (!dialog)
        return false;
    bool parentGone = false;
    result = RunModalDialog(*dialog, &parentGone);
    if (parentGone)
        BreakOff();
    // A box that was broken off counts as unticked, and the request's check value and choice index
    // then keep what the caller put in.
    dontShowTicked = !brokenOff && dontShowBox && dontShowBox->GetValue();
    if (readBackControls && !brokenOff)
    {
        if (dialog->checkBox)
            checkValue = dialog->checkBox->GetValue();
        if (dialog->choice)
            choiceIndex = dialog->choice->GetSelection();
    }
    // Gone at once, not at the next idle time: a worker may ask again
    // before the loop idles.
    delete dialog;
    dialog = nullptr;
    dontShowBox = nullptr;
    textColumn = nullptr;
    // These point to children that went with the dialog. CreateDialog sets them only for buttons
    // it builds and derives hasCancel from cancelButton, so a stale pointer would make Escape
    // answer Cancel in a later box without that button.
    okButton = yesButton = cancelButton = noButton = ignoreButton = ignoreNextButton = nullptr;
    return true;
}

void wxInfo::BreakOff()
{
    brokenOff = true;
    // Cancel even where the box has no such button: an OK taken for the
    // user's would report work as agreed to that nobody saw.
    result = noParentAnswer >= 0 ? noParentAnswer : InfoCancel;
    // Freed by now: neither told of the close nor looked at again.
    parent = nullptr;
}

void wxInfo::ApplyRememberRule()
{
    // All four conditions must hold. Cancel is never stored, since each later request with this id
    // would then be cancelled unseen. With the box ticked and 8 in neverRemembered, Yes is stored
    // as 4 while No is not stored.
    if (showDontShow && dontShowTicked && result != InfoCancel && messageId != NeverRememberedMessageId &&
        !Contains(neverRemembered, result))
        SetRememberedAnswer(messageId, result);
}

void wxInfo::NotifyParentClosed()
{
    if (!parent)
        return;
    // ProcessEvent runs the handlers before it returns, so the event may point to this local.
    // Queuing the event instead would leave the pointer dangling.
    DataBool outcome;
    wxMarkCommandEvent closed(-1);
    closed.result = &outcome;
    closed.SetEventObject(parent);
    parent->GetEventHandler()->ProcessEvent(closed);
}

void wxInfo::AddButton(wxSizer* row, int id, const wxString& label, wxWindow** slot)
{
    auto* button = new wxVButton(dialog, id, label, wxDefaultPosition, wxDefaultSize, 0, false);
    row->Add(button, 0, wxALIGN_CENTER | wxALL, GetHiDpiScaled(5));
    if (slot)
        *slot = button;
}

// Two layouts. The plain one stacks message, check box and button row, and leaves
// buttonColumnSizer null, which tells CreateDialog to put custom buttons into the row. The column
// layout puts a text column and a column of custom buttons into the row, with the standard buttons
// following to their right. The choice is built only in the column layout.
void wxInfo::BuildLayout(wxSizer* main, wxSizer*& row, wxSizer*& buttonColumnSizer)
{
    wxStaticText* text = dialog->messageText;
    row = new wxBoxSizer(wxHORIZONTAL);
    if (!buttonColumn)
    {
        main->AddSpacer(GetHiDpiScaled(5));
        main->Add(text, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT, GetHiDpiScaled(10));
        if (!checkLabel.empty())
        {
            dialog->checkBox =
                new wxVCheckBox(dialog, wxID_ANY, checkLabel, wxDefaultPosition, wxDefaultSize, 0, false);
            dialog->checkBox->SetValue(checkValue);
            main->Add(dialog->checkBox, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT | wxTOP, GetHiDpiScaled(5));
        }
        main->Add(row, 0, wxALIGN_CENTER | wxALL, GetHiDpiScaled(5));
        return;
    }

    main->Add(row, 0, 0, 0);
    textColumn = new wxBoxSizer(wxVERTICAL);
    buttonColumnSizer = new wxBoxSizer(wxVERTICAL);
    row->Add(textColumn, 0, wxEXPAND | wxLEFT | wxRIGHT, GetHiDpiScaled(5));
    row->Add(buttonColumnSizer, 0, wxALL, GetHiDpiScaled(5));
    textColumn->AddSpacer(GetHiDpiScaled(3));
    textColumn->Add(text, 0, wxALL, GetHiDpiScaled(5));
    if (!choices.empty())
    {
        dialog->choice = new wxVChoice(dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, choices, 0, false);
        dialog->choice->SetSelection(choiceIndex);
        textColumn->Add(dialog->choice, 0, wxEXPAND | wxALL, GetHiDpiScaled(5));
    }
    if (!checkLabel.empty())
    {
        dialog->checkBox = new wxVCheckBox(dialog, wxID_ANY, checkLabel, wxDefaultPosition, wxDefaultSize, 0, false);
        dialog->checkBox->SetValue(checkValue);
        // The text column expands to the row's height, so this spacer pushes the check box to the
        // bottom when the button column is taller.
        textColumn->AddStretchSpacer();
        textColumn->Add(dialog->checkBox, 0, wxALL, GetHiDpiScaled(5));
        textColumn->AddSpacer(GetHiDpiScaled(4));
    }
    // Only a box with a choice ties the choice and the message to the check box's state; see
    // OnUpdateUI.
    if (dialog->choice)
    {
        dialog->Bind(wxEVT_UPDATE_UI, &wxIDialog::OnUpdateUI, dialog, dialog->choice->GetId());
        dialog->Bind(wxEVT_UPDATE_UI, &wxIDialog::OnUpdateUI, dialog, text->GetId());
        dialog->Bind(wxEVT_CHOICE, &wxIDialog::OnChoice, dialog, dialog->choice->GetId());
    }
}

void wxInfo::CreateDialog()
{
    if (FindRemembered(messageId, nullptr))
        return;
    dialog = new wxIDialog(parent, title);
    dialog->buttonFlags = buttonFlags;
    wxFont font = dialog->GetFont();
    font.SetPointSize(GetInterfaceFontSize());
    dialog->SetFont(font);

    // Shown as given: an "&" of a file name is no mnemonic.
    auto* text = new wxWrapText(dialog, wxID_ANY, wxString(), false);
    text->SetLabel(wxControl::EscapeMnemonics(message));
    text->SetMinSize(wxDefaultSize);
    // Drops the cached size so that the width measured below belongs to the new text.
    text->InvalidateBestSize();
    if (!usePosition)
    {
        // On a work area 1920 wide the limit is 960: a message 1200 wide is wrapped at 960, one
        // 700 wide stays on its own lines.
        const int half = WorkAreaWidthFor(parent) / 2;
        if (text->GetBestSize().GetWidth() > half)
            text->WrapTo(half);
    }
    dialog->messageText = text;
    dialog->choiceCallback = choiceCallback;
    dialog->callbackData[0] = callbackData[0];
    dialog->callbackData[1] = callbackData[1];
    dialog->callbackNumber = callbackNumber;
    dialog->callbackFlag = callbackFlag;

    auto* main = new wxBoxSizer(wxVERTICAL);
    wxSizer* row = nullptr;
    wxSizer* buttonColumnSizer = nullptr;
    BuildLayout(main, row, buttonColumnSizer);

    // The order of these tests, not the flag values, sets the order from left to right. Flags 14
    // (Yes, No and Cancel) give Yes, No, Cancel.
    if (buttonFlags & InfoYes)
        AddButton(row, YesId, yesLabel.empty() ? GetTextForKey("YES") : yesLabel, &yesButton);
    if (buttonFlags & InfoExtra)
        AddButton(row, ExtraId, extraLabel.empty() ? GetTextForKey("MSG/ANOTHERREPLACEALL") : extraLabel, nullptr);
    if (buttonFlags & InfoNo)
        AddButton(row, NoId, noLabel.empty() ? GetTextForKey("NO") : noLabel, &noButton);
    if (buttonFlags & InfoOk)
        AddButton(row, wxID_OK, GetTextForKey("OK"), &okButton);
    if (buttonFlags & InfoIgnore)
        AddButton(row, IgnoreId, GetTextForKey("IGNORE"), &ignoreButton);
    if (buttonFlags & InfoIgnoreNext)
        AddButton(row, IgnoreNextId, GetTextForKey("IGNORENEXT"), &ignoreNextButton);
    if (buttonFlags & InfoCancel)
        AddButton(row, wxID_CANCEL, GetTextForKey("CANCEL"), &cancelButton);

    for (size_t i = 0; i < customButtons.GetCount(); ++i)
    {
        const Nadpis& custom = customButtons[i];
        auto* button = new wxVButton(dialog, custom.code, custom.caption, wxDefaultPosition, wxDefaultSize, 0, false);
        if (buttonColumnSizer)
            buttonColumnSizer->Add(button, 0, wxEXPAND | wxALL, GetHiDpiScaled(5));
        else
            row->Add(button, 0, wxALIGN_CENTER | wxALL, GetHiDpiScaled(5));
        // The list holds the base plus the index, so 6401 disables the second custom button.
        if (Contains(disabledButtons, DisabledButtonBase + static_cast<int>(i)))
            button->Disable();
        if (i == 0)
            button->SetFocus();
    }

    if (!footnote.empty())
        main->Add(new wxVStaticText(dialog, wxID_ANY, footnote), 0, wxALIGN_CENTER | wxALL, GetHiDpiScaled(5));

    if (showDontShow)
    {
        dontShowBox = new wxVCheckBox(dialog, wxID_ANY, dontShowLabel.empty() ? GetTextForKey("NEXTNOSHOW") : dontShowLabel,
                                      wxDefaultPosition, wxDefaultSize, 0, false);
        if (!dontShowLabel.empty())
            dontShowBox->SetValue(dontShowStart);
        main->AddSpacer(GetHiDpiScaled(2));
        main->Add(dontShowBox, 0, wxLEFT | wxRIGHT, GetHiDpiScaled(10));
        main->AddSpacer(GetHiDpiScaled(8));
    }

    dialog->SetSizer(main);
    // Fits the dialog to its content first; only then can its width be compared with the minimum.
    // The Layout below spreads the children over the widened box.
    main->SetSizeHints(dialog);
    if (dialog->GetSize().GetWidth() < GetHiDpiScaled(MinimumWidth))
        dialog->SetSize(GetHiDpiScaled(MinimumWidth), dialog->GetSize().GetHeight());
    dialog->Layout();

    // Bound without an id, so one handler receives the clicks of standard and custom buttons
    // alike.
    dialog->Bind(wxEVT_BUTTON, &wxIDialog::OnButton, dialog);
    dialog->Bind(wxEVT_CHAR_HOOK, &wxIDialog::OnCharHook, dialog);

    if (usePosition)
    {
        const wxSize size = dialog->GetSize();
        // For a box of 400 by 200, the point (500, 300) puts the corner at (300, 200). The point
        // (100, 50) would give (-100, -50) and is held at (0, 0).
        dialog->Move(std::max(0, position.x - size.GetWidth() / 2), std::max(0, position.y - size.GetHeight() / 2));
    }
    else if (parent && parent->IsShown())
        dialog->CentreOnParent(wxBOTH);
    else
        dialog->CentreOnScreen(wxBOTH);

    dialog->escapeAnswer = escapeAnswer;
    dialog->hasCancel = cancelButton != nullptr;
}

// The style has a caption but no close box, so the user leaves through a button or an Escape that
// OnCharHook accepts.
wxIDialog::wxIDialog(wxWindow* parent, const wxString& title)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxCAPTION, wxS("dialog"))
{
    // Escape answers only by the box's own rules: the toolkit would press
    // OK when there is no Cancel.
    SetEscapeId(wxID_NONE);
}

wxIDialog::~wxIDialog() = default;

void wxIDialog::Finish(int answer)
{
    // The flag and return code are set first because EndModal is valid only inside a modal loop;
    // without one, the runner can still read the answer from them.
    finished = true;
    SetReturnCode(answer);
    if (IsModal())
        EndModal(answer);
}

void wxIDialog::OnButton(wxCommandEvent& event)
{
    Finish(AnswerOfButton(event.GetId()));
}

void wxIDialog::OnCharHook(wxKeyEvent& event)
{
    // A Cancel button comes before escapeAnswer, and that before a lone OK. Flags 12 (Yes and No)
    // with escapeAnswer 8 make Escape answer No; with -1 no case applies, the key is skipped on
    // and the box stays open.
    if (event.GetKeyCode() == WXK_ESCAPE)
    {
        if (hasCancel)
        {
            Finish(InfoCancel);
            return;
        }
        if (escapeAnswer >= 0)
        {
            Finish(escapeAnswer);
            return;
        }
        if (buttonFlags == InfoOk)
        {
            Finish(InfoOk);
            return;
        }
    }
    event.Skip();
}

void wxIDialog::OnUpdateUI(wxUpdateUIEvent& event)
{
    // The event comes from the choice or the message, both direct children of the dialog, so the
    // parent leads to the check box. Without a check box their enabled state is left alone.
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!window)
        return;
    auto* owner = dynamic_cast<wxIDialog*>(window->GetParent());
    if (owner && owner->checkBox)
        event.Enable(owner->checkBox->GetValue());
}

void wxIDialog::OnChoice(wxCommandEvent& event)
{
    if (messageText && choiceCallback && choice && choice->GetSelection() != wxNOT_FOUND)
    {
        // The callback gets a pointer to the dialog's own copy of the data, so values it writes
        // there last for the next selection but do not return to the request.
        const wxString text =
            choiceCallback(choice->GetString(static_cast<unsigned>(choice->GetSelection())), callbackData,
                           callbackNumber, callbackFlag);
        if (!text.empty())
        {
            // The old minimum size is lifted before the text changes, so that the new text's own
            // size counts when the dialog is laid out.
            messageText->SetMinSize(wxDefaultSize);
            messageText->SetLabel(wxControl::EscapeMnemonics(text));
            messageText->InvalidateBestSize();
        }
    }
    Layout();
    // Refits the dialog, as the new message may need more or less room than the previous one.
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    event.Skip();
}
