/*
 * Connects the service tables of the engine, the editing code and the palettes to the one live
 * main window, and holds the factories for its rulers and page strips. The connection runs through
 * liveFrame: InstallMainWindowSeams sets it and fills the tables, and RemoveMainWindowSeams clears
 * both again. The functions put into the tables look up the window at each call, and those that
 * are given a document first check that it belongs to the window's controller. InstallMainWindow
 * registers the factories for the window itself and for its navigator, whose events and calls are
 * wired up in CreateSheetNavigator.
 */
#include "MainWindowAssembly.h"

#include "BusyState.h"
#include "CommandServices.h"
#include "ControllerQuestions.h"
#include "EditMode.h"
#include "EditingServices.h"
#include "EngineEventServices.h"
#include "ImportFile.h"
#include "MainWindowServices.h"
#include "Montaz.h"
#include "MontazEditServices.h"
#include "MontazView.h"
#include "PagePreview.h"
#include "PaletteServices.h"
#include "LayoutPanelCalls.h"
#include "PredvolbyData.h"
#include "RecomputeServices.h"
#include "SpinText.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "WorkThread.h"
#include "ControlWrappers.h"
#include "wxTextVstup.h"
#include "ApplicationState.h"
#include "LinkChecks.h"
#include "MainWindowBase.h"
#include "wxMainFrm.h"
#include "wxNavigArch.h"
#include "PendingTextTarget.h"

#include <wx/button.h>

namespace
{
// These three start empty. Calling an empty std::function throws std::bad_function_call, so
// whoever takes one from its getter has to test it first.
RulerFactory rulerFactory;
RulerCalls rulerCalls;
PageStripFactory pageStripFactory;

// The window the seams answer for: one main window at a time.
wxMainFrm* liveFrame = nullptr;

// The live window's controller when the document is its own.
CProstredi* OwnerOf(const DataProstredi* document)
{
    // Documents are compared by address, so another document with equal content is still foreign.
    // A null document matches nothing and also gives null.
    CProstredi* owner = liveFrame ? liveFrame->GetController() : nullptr;
    return owner && &owner->GetDocument() == document ? owner : nullptr;
}

// Gives the edit tool only for an imposition drawn on the live window's own canvas; without a
// window, an EditMode or a matching canvas the answer is 0.
int LiveCanvasToolCode(const Montaz& imposition)
{
    if (!liveFrame || !liveFrame->GetEditMode())
        return 0;
    const EditingServices services = GetEditingServices();
    ViewCanvas* shownOn = services.getViewCanvas ? services.getViewCanvas(imposition) : nullptr;
    // ViewCanvas is not compared directly: the cast yields the window side of the same object, so
    // that both pointers have the same type.
    if (!shownOn || dynamic_cast<wxWindow*>(shownOn) != liveFrame->GetCanvas())
        return 0;
    return liveFrame->GetEditMode()->m_tool;
}

void SetFileCheckedInLiveFrame(DataProstredi* document, const wxString& path, bool checked)
{
    if (OwnerOf(document))
        liveFrame->GetLinkChecks().SetSourceFileFlag(path, checked);
}

// A document the window does not own has each option reported as off, by the value 0. Most options
// answer 0 or 1, while ShowCoords answers with a bit mask.
int LiveViewOption(const DataProstredi* document, ViewOption option)
{
    CProstredi* owner = OwnerOf(document);
    if (!owner)
        return 0;
    // The settings are dereferenced untested, so the controller must have them by the time an
    // option is asked for.
    const PredvolbyData& settings = *owner->GetSettings();
    switch (option)
    {
    case ViewOption::ShowPreviews:
        return owner->navigatorpreviews ? 1 : 0;
    case ViewOption::Rulers:
        return settings.Rulers ? 1 : 0;
    // The navigator's two check boxes (commands 6557 and 6558).
    case ViewOption::RulerLines:
        return owner->colourswitches[0] ? 1 : 0;
    case ViewOption::Dimensions:
        return owner->colourswitches[1] ? 1 : 0;
    case ViewOption::Guidelines:
        return settings.GuidesShown.load() ? 1 : 0;
    case ViewOption::ShowCoords:
        // Bit 1 is the coordinates, bit 2 their outline: both on gives 3, the outline alone gives
        // 2.
        return (settings.CoordsShown ? 1 : 0) | (settings.CoordsOutline ? 2 : 0);
    }
    // Reached for a value that none of the cases names.
    return 0;
}

void LeaveLiveGuidelineMode(DataProstredi* document)
{
    if (CProstredi* owner = OwnerOf(document))
        owner->SetGuidelineMode(false, liveFrame);
}

void RefreshLiveViews(DataProstredi* document)
{
    if (CProstredi* owner = OwnerOf(document))
        owner->RefreshViews(true, false, false, false, false);
}

void ShowLivePositionOrigin(DataProstredi* document, bool valid, double x, double y)
{
    if (!OwnerOf(document))
        return;
    // The position palette's two fields, when that palette is open.
    const double values[2] = {x, y};
    // The ids pair with the values by index: 6767 takes x and 6768 takes y. Each field is looked
    // up by itself, so a missing one does not keep the other from being filled.
    const int ids[2] = {6767, 6768};
    // ChangeValue sends no text event, so filling a field does not look like typing by the
    // operator. FromCDouble writes a decimal point in any locale, with three places: 12.5 becomes
    // "12.500". An invalid origin empties the fields.
    for (int i = 0; i < 2; ++i)
        if (auto* field = dynamic_cast<wxTextEntry*>(LookupWindow(ids[i])))
            field->ChangeValue(valid ? wxString::FromCDouble(values[i], 3) : wxString());
}

// True only for an explicit yes. A foreign document, Escape and the fallback answer all leave the
// auto-fill as it is.
bool AskLiveAutoFillOff(DataProstredi* document)
{
    if (!OwnerOf(document))
        return false;
    ControllerQuestion question;
    question.parent = liveFrame;
    question.title = GetTextForKey(wxS("MSG/WARNING"));
    question.message = GetTextForKey(wxS("MSG/AUTOFILLOFF"));
    question.standardButtons = QuestionYes | QuestionCancel;
    question.escapeAnswer = QuestionCancel;
    question.offerDontShowAgain = true;
    return AskControllerQuestion(question, QuestionCancel) == QuestionYes;
}

// The imposition commands' message boxes (the quick presets' question
// before they leave the quick mode, for one) ask over the live window; a
// document the window does not own gets the default answer.
int ShowLiveCommandMessage(DataProstredi* document, const wxString& message, const wxString& title,
                           const wxString& secondText, int buttons, int rememberId)
{
    // The fallback is the answer that declines where the buttons offer one: No for yes/no, Cancel
    // for OK/Cancel, otherwise OK. It serves both foreign documents and the question's own
    // default.
    const int fallback = buttons == MessageYesNo ? AnswerNo : buttons == MessageOkCancel ? AnswerCancel : AnswerOk;
    if (!OwnerOf(document))
        return fallback;
    ControllerQuestion question;
    question.parent = liveFrame;
    question.title = title.empty() ? GetTextForKey(wxS("MSG/QUERY")) : title;
    question.message = secondText.empty() ? message : message + "\n" + secondText;
    // The commands' remember ids are not the message boxes' remembered
    // answers: the question is asked every time.
    (void)rememberId;
    question.standardButtons = buttons == MessageYesNo      ? QuestionYes | QuestionNo
                               : buttons == MessageOkCancel ? QuestionOk | QuestionCancel
                                                            : QuestionOk;
    // Escape gives the same declining answer as the fallback above, in the question's own
    // enumeration.
    question.escapeAnswer = buttons == MessageYesNo ? QuestionNo : buttons == MessageOkCancel ? QuestionCancel : QuestionOk;
    // The answers of both enumerations have the same values.
    return AskControllerQuestion(question, fallback);
}

// Only a read started on the GUI thread is worth moving to a worker; a thread that is already a
// worker can read by itself.
bool LiveWantsWorkerRead()
{
    return liveFrame && wxIsMainThread();
}

bool RunLiveWorkerRead(const std::function<bool()>& read)
{
    CProstredi* owner = liveFrame ? liveFrame->GetController() : nullptr;
    // While a busy loop is running no second work thread is started from inside it; the result is
    // false and read has not been called.
    if (!owner || liveFrame->IsInBusyLoop())
        return false;
    // The wait dialog shows its default text.
    return owner->RunWorkThread(WorkReadDataFile, wxString(), read);
}

// Takes over what has been typed into the focused field, by the way that suits its class. With no
// focus, or focus on some other kind of window, nothing happens.
void CommitLivePendingEdit(DataProstredi* document)
{
    if (!OwnerOf(document))
        return;
    // The focused field's typed value, not yet confirmed, is taken over.
    wxWindow* focused = wxWindow::FindFocus();
    if (!focused)
        return;
    // In a spin control the focus is on the inner field, so the parent is tested, and tested
    // first: the whole control then commits even if the inner field would match a later branch. A
    // pending text target is applied through the window's FlushTextApply, not by the field.
    if (auto* spin = dynamic_cast<SpinText*>(focused->GetParent()))
        spin->CommitPendingEdit();
    else if (dynamic_cast<PendingTextTarget*>(focused))
        liveFrame->FlushTextApply();
    else if (auto* entry = dynamic_cast<wxTextVstup*>(focused))
        entry->Commit();
    else if (auto* inPlace = dynamic_cast<wxVITextCtrl*>(focused))
        inPlace->CommitValue();
}
} // namespace

void InstallMainWindowSeams(wxMainFrm& frame)
{
    // Set before any table is filled, because the functions installed below answer from it.
    liveFrame = &frame;

    // Most tables are changed in the same way: take a copy, set the entries that belong to the
    // window, store the copy. Entries set by others survive this, which they would not if a fresh
    // table were stored.
    host::EngineEventServices events = host::GetEngineEventServices();
    events.interactiveController = [] { return liveFrame ? liveFrame->GetController() : nullptr; };
    events.takePreviewErrorFlag = [] {
        CProstredi* owner = liveFrame ? liveFrame->GetController() : nullptr;
        // With no window or no controller the answer is true, the same as for a flag that was set.
        return !owner || owner->TakePreviewErrorFlag();
    };
    host::SetEngineEventServices(events);

    RecomputeServices recompute = GetRecomputeServices();
    recompute.canvasToolCode = &LiveCanvasToolCode;
    SetRecomputeServices(recompute);

    // This table starts empty instead of from a copy, so it replaces whatever was installed
    // before.
    MainWindowServices fileFlags;
    fileFlags.setFileChecked = &SetFileCheckedInLiveFrame;
    SetMainWindowServices(fileFlags);

    EditingServices editing = GetEditingServices();
    editing.getViewOption = &LiveViewOption;
    editing.leaveGuidelineMode = &LeaveLiveGuidelineMode;
    editing.refreshViews = &RefreshLiveViews;
    editing.showPositionOrigin = &ShowLivePositionOrigin;
    SetEditingServices(editing);

    MontazEditServices montaz = GetMontazEditServices();
    montaz.askAutoFillOff = &AskLiveAutoFillOff;
    SetMontazEditServices(montaz);

    CommandServices commands = GetCommandServices();
    commands.showMessage = &ShowLiveCommandMessage;
    SetCommandServices(commands);

    ImportFileServices import = GetImportFileServices();
    import.wantsWorkerRead = &LiveWantsWorkerRead;
    import.runWorkerRead = &RunLiveWorkerRead;
    SetImportFileServices(import);

    PaletteServices palette = GetPaletteServices();
    palette.commitPendingEdit = &CommitLivePendingEdit;
    SetPaletteServices(palette);
    // The sheet-size and plate panels answer the imposition's panel commands.
    if (const auto& install = GetLayoutPanelCalls().installServices)
        install();
    // An empty hook is skipped, so the panels may be absent.
    if (const auto& fill = GetLayoutPanelCalls().fillPaletteTableHooks)
        fill(frame);

    // An unavailable canvas preview shows on the navigator's link icon.
    PagePreviewServices previews;
    // The window is tested at the time of the call, so a preview that reports after the window has
    // gone does nothing.
    previews.refreshLinkStatus = [] {
        if (liveFrame)
            liveFrame->GetLinkChecks().RefreshLinkStatus();
    };
    // The busy state keeps the windows to draw again once the engine renders.
    previews.listUnavailableWindow = [](int32_t windowId) {
        // A negative index means the window is not listed yet; the test keeps a window whose
        // preview fails repeatedly from being listed twice.
        BusyState& busy = GetBusyState();
        if (busy.FindThumbnailWindow(windowId) < 0)
            busy.AddThumbnailWindow(windowId);
    };
    previews.forgetUnavailableWindow = [](int32_t windowId) { GetBusyState().ForgetThumbnailWindow(windowId); };
    InstallPagePreviews(previews);
}

void RemoveMainWindowSeams(wxMainFrm& frame)
{
    // Only the live window may disconnect. If window B was installed after window A, removing A
    // returns here and B's connections stay in place.
    if (liveFrame != &frame)
        return;
    // Cleared before the tables, so that an installed function called during the steps below finds
    // no window instead of one that is going.
    liveFrame = nullptr;
    host::EngineEventServices events = host::GetEngineEventServices();
    events.interactiveController = nullptr;
    events.takePreviewErrorFlag = nullptr;
    host::SetEngineEventServices(events);
    RecomputeServices recompute = GetRecomputeServices();
    recompute.canvasToolCode = nullptr;
    SetRecomputeServices(recompute);
    // Counterpart of the fresh table stored at installation: the whole table is emptied, not a
    // single entry.
    SetMainWindowServices(MainWindowServices());
    // As at installation, the current table is copied and only the window's own entries are
    // emptied; the canvas lookup in it, for one, is left alone.
    EditingServices editing = GetEditingServices();
    editing.getViewOption = nullptr;
    editing.leaveGuidelineMode = nullptr;
    editing.refreshViews = nullptr;
    editing.showPositionOrigin = nullptr;
    SetEditingServices(editing);
    MontazEditServices montaz = GetMontazEditServices();
    montaz.askAutoFillOff = nullptr;
    SetMontazEditServices(montaz);
    CommandServices commands = GetCommandServices();
    commands.showMessage = nullptr;
    SetCommandServices(commands);
    ImportFileServices import = GetImportFileServices();
    import.wantsWorkerRead = nullptr;
    import.runWorkerRead = nullptr;
    SetImportFileServices(import);
    PaletteServices palette = GetPaletteServices();
    palette.commitPendingEdit = nullptr;
    SetPaletteServices(palette);
    if (const auto& remove = GetLayoutPanelCalls().removeServices)
        remove();
    // The previews were installed last and are taken out last.
    UninstallPagePreviews();
}

// The factory is taken by value and moved into place, and it replaces the earlier one; an empty
// function takes the factory away again.
void SetRulerFactory(RulerFactory factory)
{
    rulerFactory = std::move(factory);
}

const RulerFactory& GetRulerFactory()
{
    return rulerFactory;
}

void SetRulerCalls(RulerCalls calls)
{
    rulerCalls = std::move(calls);
}

// Returns the stored record itself, not a copy, so a later SetRulerCalls shows through a reference
// that is still held.
const RulerCalls& GetRulerCalls()
{
    return rulerCalls;
}

void SetPageStripFactory(PageStripFactory factory)
{
    pageStripFactory = std::move(factory);
}

const PageStripFactory& GetPageStripFactory()
{
    return pageStripFactory;
}

void NotifyPageStrip(wxWindow& strip, bool activated)
{
    // A floating strip is a frame of its own: its owner is the main window
    // that is live, not its top-level parent.
    wxWindow* target = liveFrame;
    // Without a live window the strip's own top-level parent is tried. For a floating strip that
    // parent is no main frame, the cast gives null and the event is dropped.
    if (!target)
        target = dynamic_cast<wxMainFrm*>(wxGetTopLevelParent(&strip));
    if (!target)
        return;
    wxCommandEvent event(activated ? wxEVT_PAGESTRIP_ACTIVATED : wxEVT_PAGESTRIP_CLOSED, strip.GetId());
    event.SetEventObject(&strip);
    // ProcessEvent runs the handlers before it returns, so a strip that reports its closing still
    // exists while they use the event's object.
    target->GetEventHandler()->ProcessEvent(event);
}

wxWindow* CreateSheetNavigator(wxMainFrm& frame, const wxString& programFolder, bool showRulers,
                               NavigatorCalls& calls)
{
    // The frame must have its controller before it asks for the navigator, since the pointer is
    // dereferenced here untested. The handlers below fetch it again for each event and allow for
    // null.
    CProstredi& controller = *frame.GetController();
    NavigatorServices services = ControllerNavigatorServices(controller);
    // These functions hold the frame by reference, so it has to outlive the navigator; the
    // navigator is made as the frame's child below. They are filled before the constructor call
    // because services is passed to it there.
    services.innerScreenRect = [&frame] { return frame.GetInnerScreenRect(); };
    services.canvasScreenRect = [&frame] {
        wxWindow* canvas = frame.GetCanvas();
        // Without a canvas the rectangle is empty.
        return canvas ? canvas->GetScreenRect() : wxRect();
    };
    services.statusTextHeight = [&frame] { return frame.GetStatusTextHeight(); };
    services.noteLastClicked = [&frame](wxWindow* window) { frame.NoteLastClicked(window); };
    auto* navigator = new wxNavigArch(&frame, programFolder, showRulers, services);

    // The imposition command 7389 reads the sheet typed into the navigator.
    CommandServices commands = GetCommandServices();
    commands.getNavigatorSheet = &ReadNavigatorSheet;
    SetCommandServices(commands);

    // The controller carries out the command first; then the focus goes back to the canvas, so
    // that the keyboard works there and not in the navigator.
    navigator->Bind(wxEVT_NAVIGATE, [&frame](wxCommandEvent& event) {
        if (CProstredi* owner = frame.GetController())
            owner->OnNavigatorCommand(event.GetId());
        if (wxWindow* canvas = frame.GetCanvas())
            canvas->SetFocus();
    });
    navigator->Bind(wxEVT_SHEET_ENTERED, [&frame](wxCommandEvent&) {
        if (CProstredi* owner = frame.GetController())
            owner->DoMarkCommand(NavigatorId::Navigator, true, true, nullptr);
    });
    navigator->Bind(wxEVT_HOTLIGHT_CLICKED, [&frame](wxCommandEvent&) { frame.OnHotFolderLightClick(); });
    // The link icon reloads (int 0) or just checks the linked files again.
    navigator->Bind(wxEVT_LINKICON_CLICKED, [&frame](wxCommandEvent& event) {
        // The click is recorded before the link check acts on it.
        frame.RecordCommand(event.GetId());
        frame.GetLinkChecks().OnLinkIconClicked(event.GetInt());
    });

    // The calls hold the bare navigator pointer, so they may be used only while the navigator
    // exists.
    calls.linkStatusText = [navigator] { return navigator->GetLinkStatusText(); };
    calls.setViewRects = [navigator](const wxRect& main, const wxRect& canvas) {
        navigator->SetViewRects(main, canvas);
    };
    calls.rebuildScreenMap = [navigator] { navigator->RebuildScreenMap(); };
    calls.updateFromController = [navigator, &frame] {
        if (CProstredi* owner = frame.GetController())
            navigator->UpdateFromController(*owner);
    };
    calls.coloursButton = [navigator]() -> wxWindow* { return navigator->GetColoursButton(); };
    return navigator;
}

void InstallMainWindow()
{
    // The title is the layout's; the controller finds its data in the
    // plug-in's folder.
    host::SetMainWindowFactory([] { return new wxMainFrm(wxString(), host::GetPluginProgramPath()); });
    SetNavigatorFactory(&CreateSheetNavigator);
}
