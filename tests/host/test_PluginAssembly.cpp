// The plug-in as its entry assembles it, under a display (run under Xvfb):
// once the main window exists, no seam that waits for it is empty, and
// when the window has gone they are empty again, so that nothing below
// reaches a window that no longer exists.

#include "BusyState.h"
#include "CommandQueue.h"
#include "CustomMarkCommands.h"
#include "EditingServices.h"
#include "EngineEvents.h"
#include "GuiThread.h"
#include "HostTables.h"
#include "HostTestViewer.h"
#include "HotFolderCalls.h"
#include "HotFolderOptions.h"
#include "HotFolderSettingsMutex.h"
#include "HotFolderSettingsSeam.h"
#include "KitHost.h"
#include "KitJob.h"
#include "CommandData.h"
#include "CProstredi.h"
#include "CommandDispatch.h"
#include "TempFolder.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxHot.h"
#include "wxInfo.h"
#include "wxMainFrm.h"
#include "ImportFile.h"
#include "LayoutPanelCalls.h"
#include "MainWindowServices.h"
#include "ModalRunner.h"
#include "MontazEditServices.h"
#include "PagePlacement.h"
#include "PagePreview.h"
#include "PaletteServices.h"
#include "PluginApp.h"
#include "PluginAssembly.h"
#include "RecomputeServices.h"
#include "SearchPaletteSeam.h"
#include "SheetOrder.h"
#include "ThumbnailPaint.h"
#include "UpperWindowCalls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <sys/stat.h>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

// The start message comes queued behind the window's first events, so it
// may come while a later step answers its own questions.
bool IsStartMessage(wxDialog& dialog)
{
    auto* box = dynamic_cast<wxIDialog*>(&dialog);
    if (!box || !box->messageText)
        return false;
    // The box wraps its text to its width, and where it breaks a line
    // depends on the font and the width: the texts are compared without
    // their spaces and line breaks.
    const auto unwrapped = [](wxString text)
    {
        text.Replace(wxS("\n"), wxS(""));
        text.Replace(wxS(" "), wxS(""));
        return text;
    };
    const wxString text = unwrapped(box->messageText->GetLabel());
    return text == unwrapped(GetTextForKey(host::IntroductionTextKey(1))) ||
           text == unwrapped(GetTextForKey(host::IntroductionTextKey(-1)));
}

bool HasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

bool IdleUntil(const std::atomic<bool>& flag, bool value)
{
    return HostTestViewer::viewer().RunIdleUntil([&] { return flag.load() == value; }, 20000);
}

struct Seam
{
    std::string name;
    std::function<bool()> filled;
};

// The seams the issue names as waiting for the main window, entry by entry.
std::vector<Seam> WindowSeams()
{
    return {
        {"editing: canvas state", [] { return GetEditingServices().getCanvasState != nullptr; }},
        {"editing: paint area", [] { return GetEditingServices().getPaintArea != nullptr; }},
        {"editing: edit mode", [] { return GetEditingServices().getEditMode != nullptr; }},
        {"editing: set edit mode", [] { return GetEditingServices().setEditMode != nullptr; }},
        {"editing: view options", [] { return GetEditingServices().getViewOption != nullptr; }},
        {"editing: view canvas", [] { return GetEditingServices().getViewCanvas != nullptr; }},
        {"editing: position flash", [] { return GetEditingServices().flashPositionRect != nullptr; }},
        {"editing: leave guide tool", [] { return GetEditingServices().leaveGuidelineMode != nullptr; }},
        {"editing: refresh views", [] { return GetEditingServices().refreshViews != nullptr; }},
        {"editing: linked-move dialog", [] { return GetEditingServices().chooseLinkSource != nullptr; }},
        {"layout: bleed limit dialog", [] { return bool(GetLayoutPanelCalls().runBleedLimitDialog); }},
        {"layout: show-on dialog", [] { return bool(GetLayoutPanelCalls().runShowOnDialog); }},
        {"imposition: auto-fill question", [] { return GetMontazEditServices().askAutoFillOff != nullptr; }},
        {"imposition: canvas scroll", [] { return GetMontazEditServices().getScrollPixels != nullptr; }},
        {"import: worker read wanted", [] { return GetImportFileServices().wantsWorkerRead != nullptr; }},
        {"import: worker read", [] { return GetImportFileServices().runWorkerRead != nullptr; }},
        {"marks: source-file flag", [] { return GetMainWindowServices().setFileChecked != nullptr; }},
        {"palettes: pending edit", [] { return GetPaletteServices().commitPendingEdit != nullptr; }},
        {"sheet order: turn button state", [] { return GetSheetOrderServices().getTurnButtonState != nullptr; }},
        {"thumbnails: paint begin", [] { return GetThumbnailPaintHooks().begin != nullptr; }},
        {"thumbnails: paint end", [] { return GetThumbnailPaintHooks().end != nullptr; }},
        {"canvas: preview drawer", [] { return GetPagePreviewDrawer() != nullptr; }},
        {"kit: the job's controller", [] { return GetKitJobCalls().decidePanelItem != nullptr; }},
        {"previews: unavailable windows", [] { return bool(GetPagePreviewServices().listUnavailableWindow); }},
        {"previews: repainted windows", [] { return bool(GetPagePreviewServices().forgetUnavailableWindow); }},
        {"recompute: canvas tool", [] { return GetRecomputeServices().canvasToolCode != nullptr; }},
        {"engine: controller", [] { return bool(host::GetEngineEventServices().interactiveController); }},
        {"engine: preview error flag", [] { return bool(host::GetEngineEventServices().takePreviewErrorFlag); }},
        {"queue: busy loop", [] { return bool(GetEngineQueue().GetHooks().runBusyLoop); }},
        {"application: deferred events", [] { return bool(host::GetApplicationServices().deliverDeferredEvent); }},
        {"application: linked-file results", [] { return bool(host::GetApplicationServices().linkedFileResults); }},
        {"rulers: origin check", [] { return bool(GetRulerCalls().syncOrigin); }},
        {"rulers: fonts", [] { return bool(GetRulerCalls().resetFonts); }},
        {"rulers: click notice", [] { return bool(GetRulerCalls().setClickNotifier); }},
        {"mark palettes: group boxes", [] { return bool(GetMarkPaletteCalls().refreshGroupBoxes); }},
        {"mark palettes: group box states", [] { return bool(GetMarkPaletteCalls().updateGroupBoxStates); }},
        {"mark palettes: saved settings rows", [] { return bool(GetMarkPaletteCalls().updateMarkSetRows); }},
        {"mark palettes: text details", [] { return bool(GetMarkPaletteCalls().showTextDetails); }},
        {"mark palettes: text details refresh", [] { return bool(GetMarkPaletteCalls().updateTextDetails); }},
        {"mark palettes: text details close", [] { return bool(GetMarkPaletteCalls().closeTextDetails); }},
        {"dialogs: preferences", [] { return bool(GetSettingsDialogCalls().showPreferences); }},
        {"dialogs: search palette", [] { return bool(GetSearchPaletteOpener()); }},
        {"marks: colour dialog", [] { return bool(GetMarkColourServices().chooseColour); }},
        {"templates palette: build", [] { return bool(GetTemplatesPaletteCalls().build); }},
        {"templates palette: shortcut", [] { return bool(GetTemplatesPaletteCalls().applyShortcut); }},
        {"templates palette: backup save", [] { return bool(GetTemplatesPaletteCalls().saveState); }},
        {"hot folders: start", [] { return bool(host::GetHotFolderCalls().install); }},
        {"hot folders: unload", [] { return bool(host::GetHotFolderCalls().stopAndWait); }},
        {"hot folders: job report", [] { return bool(host::GetHotFolderCalls().isRunningJob); }},
        {"hot folders: settings palette", [] { return bool(GetHotFolderSettingsOpener()); }},
    };
}

// The entries the window itself fills (the canvas's stay with the canvas
// library once it is installed; the linked-move dialog finds its window
// through the document, the layout library's dialogs are handed over at
// start, and the kit asks whichever controller it is given).
bool FilledByTheWindow(const std::string& name)
{
    for (const char* canvasOwn : {"editing: canvas state", "editing: paint area", "editing: edit mode",
                                  "editing: set edit mode", "editing: view canvas", "editing: position flash",
                                  "imposition: canvas scroll", "rulers: origin check", "rulers: fonts",
                                  "rulers: click notice", "mark palettes: group boxes",
                                  "mark palettes: group box states", "mark palettes: saved settings rows",
                                  "mark palettes: text details", "mark palettes: text details refresh",
                                  "mark palettes: text details close", "dialogs: preferences",
                                  "dialogs: search palette", "marks: colour dialog", "hot folders: start",
                                  "hot folders: unload", "hot folders: job report",
                                  "editing: linked-move dialog", "layout: bleed limit dialog",
                                  "layout: show-on dialog", "hot folders: settings palette",
                                  "templates palette: build", "templates palette: shortcut",
                                  "templates palette: backup save", "kit: the job's controller"})
        if (name == canvasOwn)
            return false;
    return true;
}

} // namespace

TEST(PluginAssembly, NoSeamIsEmptyWhileTheMainWindowExists)
{
    if (!HasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    // The named mutexes of this run are its own: another program's test
    // holding the hot-folder settings does not refuse the palette here.
    TempFolder runtime{"vlxassemblyrun"};
    ASSERT_EQ(::chmod(runtime.Path().utf8_str().data(), 0700), 0);
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().utf8_str().data(), 1);
    // Each dialog's id and its parent's (0 without a parent), read where the
    // dialog runs.
    std::vector<std::pair<int, int>> dialogsRun;
    // The start message is awaited before the dialogs below are counted.
    std::atomic<bool> startMessageShown{false};
    // The other dialogs, to say what came instead when the start message
    // does not.
    std::string otherMessages;
    std::mutex otherMessagesLock;
    ModalRunner runner;
    runner.runDialog = [&](wxDialog& dialog) {
        if (IsStartMessage(dialog))
        {
            startMessageShown = true;
            return PressDialogButton(dialog, 5100);
        }
        dialogsRun.push_back({dialog.GetId(), dialog.GetParent() ? dialog.GetParent()->GetId() : 0});
        {
            // Every other dialog by its id and title, with its text where
            // it is a message box.
            std::lock_guard<std::mutex> hold(otherMessagesLock);
            otherMessages += "dialog " + std::to_string(dialog.GetId()) + " \"" + dialog.GetTitle().utf8_string() + "\"";
            if (auto* box = dynamic_cast<wxIDialog*>(&dialog); box && box->messageText)
                otherMessages += ": " + box->messageText->GetLabel().utf8_string();
            otherMessages += "\n";
        }
        return PressDialogButton(dialog, 5100);
    };
    SetModalRunner(runner);
    AssemblePluginWindows();
    // The frame opens page strips, each with its page list.
    EXPECT_TRUE(GetPageStripFactory());
    {
        HostTestViewer fixture(false);
        ASSERT_EQ(fixture.viewer().LoadEntry(&host::PlugInMain), vlxviewer::LoadResult::Loaded);
        ASSERT_TRUE(host::IsGuiRunning());
        ASSERT_TRUE(fixture.viewer().ChooseMenuItem("FELK:Vorlex"));
        ASSERT_TRUE(IdleUntil(host::MainWindowExists, true));
        ASSERT_TRUE(IdleUntil(host::MainWindowOpening, false));
        ASSERT_TRUE(fixture.viewer().RunIdleUntil([&] { return startMessageShown.load(); }, 20000))
            << "other dialogs shown meanwhile:\n"
            << [&] {
                   std::lock_guard<std::mutex> hold(otherMessagesLock);
                   return otherMessages;
               }();
        for (const Seam& seam : WindowSeams())
            EXPECT_TRUE(seam.filled()) << seam.name;

        // The navigator's colours button opens the colours dialog over the
        // main window, inside the busy state.
        dialogsRun.clear();
        bool busyAfter = true;
        ASSERT_TRUE(RunOnGuiThread<bool>(
            []
            {
                GetBusyState().ShowSelectColoursDialog();
                return GetBusyState().IsBusy();
            },
            busyAfter));
        ASSERT_EQ(dialogsRun.size(), 1u);
        EXPECT_EQ(dialogsRun[0].first, 7409);
        EXPECT_EQ(dialogsRun[0].second, 7360);
        EXPECT_FALSE(busyAfter);

        // Command 3749 opens the hot folders' settings palette, which holds
        // the settings lock and keeps the scan suspended while it is open.
        // Commands wait until the window's start (the last state's reading
        // among it) is over.
        bool free = false;
        for (int attempt = 0; attempt < 200 && !free; ++attempt)
            ASSERT_TRUE(RunOnGuiThread<bool>(
                []
                {
                    auto* frame = dynamic_cast<wxMainFrm*>(LookupWindow(KitWindowId::MainWindow));
                    return frame && frame->GetMenuBar() && !frame->IsInBusyLoop();
                },
                free));
        ASSERT_TRUE(free);
        bool opened = false;
        dialogsRun.clear();
        ASSERT_TRUE(RunOnGuiThread<bool>(
            []
            {
                auto* frame = dynamic_cast<wxMainFrm*>(LookupWindow(KitWindowId::MainWindow));
                if (!frame)
                    return false;
                frame->GetDispatch().SendCommand(3749);
                return dynamic_cast<wxHot*>(LookupWindow(wxHot::PaletteId)) != nullptr;
            },
            opened));
        ASSERT_TRUE(opened) << dialogsRun.size() << " " << IsHotFolderSettingsMutexHeld();
        EXPECT_TRUE(IsHotFolderSettingsMutexHeld());
        EXPECT_TRUE(AreHotFoldersSuspended());

        // The palette's request to edit a folder's template opens the file
        // as the window's job, after the question about the unsaved job:
        // Cancel keeps the job (-1, no message follows), No opens the file
        // (1); a missing template is answered with 0 and asks nothing.
        TempFolder place{"vlxhottemplate"};
        const wxString templatePath = place.Path() + "/hot.vlx";
        std::vector<int> questionAnswers{InfoCancel, InfoNo};
        size_t questions = 0;
        ModalRunner answering;
        answering.runDialog = [&](wxDialog& dialog) {
            if (IsStartMessage(dialog))
                return PressDialogButton(dialog, 5100);
            return questions < questionAnswers.size() ? questionAnswers[questions++] : int(InfoCancel);
        };
        SetModalRunner(answering);
        std::vector<int> answers;
        ASSERT_TRUE(RunOnGuiThread<std::vector<int>>(
            [templatePath]
            {
                std::vector<int> numbers;
                auto* frame = dynamic_cast<wxMainFrm*>(LookupWindow(KitWindowId::MainWindow));
                if (!frame || !frame->GetController()->SaveToFile(true, templatePath, wxString(), false, false,
                                                                    true, true))
                    return numbers;
                // The window's job has a change nobody saved: an untouched
                // start has none, whatever the order of the tests.
                frame->GetController()->saved = false;
                for (const wxString& path : {templatePath, templatePath, templatePath + ".missing"})
                {
                    DataString request;
                    request.number = 3;
                    request.name = path;
                    request.value = "hot";
                    request.flag = true;
                    wxCommandEvent edit(EVT_EDIT_TEMPLATE, 5605);
                    edit.SetClientObject(&request);
                    frame->ProcessWindowEvent(edit);
                    edit.SetClientObject(nullptr);
                    numbers.push_back(request.number);
                }
                return numbers;
            },
            answers));
        SetModalRunner(runner);
        EXPECT_EQ(answers, (std::vector<int>{-1, 1, 0}));
        EXPECT_EQ(questions, 2u);

        // Cancel closes it: the lock is free and the scan goes on.
        bool closed = false;
        ASSERT_TRUE(RunOnGuiThread<bool>(
            []
            {
                wxWindow* palette = LookupWindow(wxHot::PaletteId);
                wxCommandEvent cancel(wxEVT_BUTTON, wxHot::CancelId);
                palette->ProcessWindowEvent(cancel);
                return true;
            },
            closed));
        // The palette frees the lock before it reloads the list and resumes
        // the scan, so both are awaited.
        EXPECT_TRUE(fixture.viewer().RunIdleUntil(
            [] { return !IsHotFolderSettingsMutexHeld() && !AreHotFoldersSuspended(); }, 20000));

        EXPECT_TRUE(fixture.viewer().Unload());
        EXPECT_FALSE(host::MainWindowExists.load());
        for (const Seam& seam : WindowSeams())
        {
            if (FilledByTheWindow(seam.name))
            {
                EXPECT_FALSE(seam.filled()) << seam.name << " still reaches the closed window";
            }
        }
    }
    SetModalRunner(ModalRunner());
    host::SetMainWindowFactory(nullptr);
}
