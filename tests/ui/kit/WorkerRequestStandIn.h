#pragma once
// What the application and the main window do with worker requests, in
// small: the test's thread is the GUI thread, worker requests reach the
// toolkit's application object as thread events, and a stand-in of the main
// window's handler shows them (or, without a main window, lets the worker go
// on with its preset answer). The modal runner is scripted per test.

#include "DialogHandOver.h"
#include "KitHost.h"
#include "KitState.h"
#include "ModalRunner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <wx/app.h>
#include <wx/dialog.h>

namespace kit_test
{

// A main window as the kit sees it; it records whether the wait dialog was
// hidden.
class FakeKitHost : public KitHost
{
public:
    void GetPaletteHelpTopic(wxWindow*, wxString& page, int& topicId) const override
    {
        page.clear();
        topicId = -1;
    }
    void RedrawCanvas(bool) override {}
    void StartDeferredLayoutTimer(bool) override {}
    void StartHighlightTimer() override {}
    void StopHighlightTimer() override {}
    void SetPendingFocusId(int id) override { pendingFocus = id; }
    int GetPendingFocusId() const override { return pendingFocus; }
    void HideWaitDialog() override
    {
        ++waitDialogHidden;
        if (onHideWaitDialog)
            onHideWaitDialog();
    }
    wxVHelpController* GetHelpController() const override { return nullptr; }
    wxVHelpProv* GetHelpProvider() const override { return nullptr; }
    wxVTipWindow* GetOpenTipWindow() const override { return nullptr; }
    void SetOpenTipWindow(wxVTipWindow*) override {}

    int waitDialogHidden = 0;
    std::function<void()> onHideWaitDialog;

private:
    int pendingFocus = 0;
};

// Installs the stand-in for one test and takes it away again.
class WorkerRequestStandIn
{
public:
    // showRequest: what the main window's handler does with a request.
    explicit WorkerRequestStandIn(std::function<void(wxThreadEvent&)> showRequest)
        : show(std::move(showRequest))
    {
        SetGuiThreadId(std::this_thread::get_id());
        SetWorkerRequestPoster(
            [this](const wxThreadEvent& event)
            {
                ++posted;
                wxQueueEvent(wxTheApp, event.Clone());
                return true;
            });
        wxTheApp->Bind(wxEVT_THREAD, &WorkerRequestStandIn::OnThreadEvent, this);
    }
    ~WorkerRequestStandIn()
    {
        wxTheApp->Unbind(wxEVT_THREAD, &WorkerRequestStandIn::OnThreadEvent, this);
        SetWorkerRequestPoster(nullptr);
        SetModalRunner(ModalRunner());
        SetKitHost(nullptr);
    }
    WorkerRequestStandIn(const WorkerRequestStandIn&) = delete;
    WorkerRequestStandIn& operator=(const WorkerRequestStandIn&) = delete;

    // Whether a main window exists: without one the worker is only woken.
    bool mainWindow = true;
    std::atomic<int> posted{0};

    // Handles events on this (the GUI) thread until done says so; false
    // when that does not happen within a generous bound (a hang).
    static bool PumpUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            wxTheApp->ProcessPendingEvents();
            std::this_thread::yield();
        }
        return true;
    }

private:
    void OnThreadEvent(wxThreadEvent& event)
    {
        if (mainWindow)
            show(event);
        else
            WakeWorkerRequest(event);
    }

    std::function<void(wxThreadEvent&)> show;
};

} // namespace kit_test
