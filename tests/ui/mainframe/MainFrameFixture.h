#pragma once
// A main window for tests: the toolkit with the English texts, a settings
// folder of the test program's own, and a canvas and a navigator from test
// factories that record what the window asks of them. OpenFrame runs the
// application's first-show steps in its order; CloseFrame closes the window
// and lets the toolkit delete it.

#include "KitTestApp.h"
#include "CommandQueue.h"
#include "ModalRunner.h"
#include "RecordingCommandSink.h"
#include "NavigatorPictures.h"
#include "StatusIcons.h"
#include "TempFolder.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "YieldUntil.h"
#include "wxMainFrm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include <wx/panel.h>
#include <wx/weakref.h>

namespace frame_test
{

class SettingsHome : public ::testing::Environment
{
public:
    void SetUp() override
    {
        folder = std::make_unique<TempFolder>("vlxmainframe");
        ::setenv("XDG_CONFIG_HOME", folder->Path().utf8_str().data(), 1);
        ::setenv("XDG_DATA_HOME", folder->Path().utf8_str().data(), 1);
        ::setenv("HOME", folder->Path().utf8_str().data(), 1);
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }
    void TearDown() override { folder.reset(); }
    std::unique_ptr<TempFolder> folder;
};
inline SettingsHome* const g_home =
    static_cast<SettingsHome*>(::testing::AddGlobalTestEnvironment(new SettingsHome));

// The canvas as the window makes it: counts its redraw requests.
class FakeCanvas : public wxWindow
{
public:
    FakeCanvas(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
        : wxWindow(parent, id, position, size)
    {
    }
    void Refresh(bool erase = true, const wxRect* rect = nullptr) override
    {
        ++redraws;
        wxWindow::Refresh(erase, rect);
    }
    int redraws = 0;
};

// The navigator: a strip of a fixed height with the hot-folder light in it.
struct FakeNavigator
{
    wxPanel* strip = nullptr;
    wxHBitmap* light = nullptr;
    wxString linkText = "Links checked";
    int linkTextCalls = 0;
    std::vector<wxRect> viewRects;
};

class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetEngineQueue().ClearCommandQueue();
        previousSink = SetCommandQueue(&sink);
        SetCanvasFactory([this](wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                                CProstredi&, EditMode&) {
            canvas = new FakeCanvas(parent, id, position, size);
            return canvas;
        });
        SetNavigatorFactory([this](wxMainFrm& frame, const wxString&, bool, NavigatorCalls& calls) {
            navigator.strip = new wxPanel(&frame, MainWindowId::Navigator, wxDefaultPosition, wxSize(200, 30));
            navigator.strip->SetMinSize(wxSize(200, 30));
            // The navigator's own light (it registers itself as 7485).
            RegisterNavigatorPictures();
            const wxRBitmap rect = LoadNavigatorIcon("IDC_RECT");
            navigator.light = new wxHBitmap(navigator.strip, rect, rect.GetSize());
            calls.linkStatusText = [this] {
                ++navigator.linkTextCalls;
                return navigator.linkText;
            };
            calls.setViewRects = [this](const wxRect& main, const wxRect&) { navigator.viewRects.push_back(main); };
            return navigator.strip;
        });
    }
    void TearDown() override
    {
        if (frame)
            CloseFrame();
        SetCanvasFactory(nullptr);
        SetNavigatorFactory(nullptr);
        GetEngineQueue().ClearCommandQueue();
        SetCommandQueue(previousSink);
    }

    // The application's order: construction, the preparation, the shown
    // flag, the raise, the end of the start-up, one update, the show.
    wxMainFrm* OpenFrame(bool show = true)
    {
        frame = new wxMainFrm(wxString());
        if (!show)
            return frame;
        frame->PrepareFirstShow();
        frame->SetShown();
        frame->Raise();
        frame->FinishStartup();
        frame->UpdateAfterFirstShow();
        frame->Show();
        return frame;
    }

    void CloseFrame()
    {
        wxWeakRef<wxFrame> gone(frame);
        // A job the test changed is offered for saving at the close: the
        // offer is declined, as no one is there to answer it.
        ModalRunner declining;
        declining.runDialog = [](wxDialog& dialog) { return PressDialogButton(dialog, wxID_NO); };
        SetModalRunner(declining);
        frame->Close(true);
        SetModalRunner(ModalRunner());
        frame = nullptr;
        canvas = nullptr;
        navigator = FakeNavigator();
        ASSERT_TRUE(YieldUntil([&] {
            wxTheApp->ProcessIdle();
            return !gone;
        }));
    }

    // The engine commands sent, oldest first; forgotten once read.
    std::vector<int32_t> QueuedCommands()
    {
        std::vector<int32_t> codes;
        for (const RecordingCommandSink::Entry& entry : sink.Entries())
            codes.push_back(entry.code);
        sink.Entries().clear();
        return codes;
    }

    RecordingCommandSink sink;
    CommandSink* previousSink = nullptr;
    wxMainFrm* frame = nullptr;
    FakeCanvas* canvas = nullptr;
    FakeNavigator navigator;
};

} // namespace frame_test
