#pragma once
// What the application and the main window do with worker requests, in
// small: the test's thread is the GUI thread, worker requests reach the
// toolkit's application object as thread events, and the main window's own
// handler (the busy loop's ShowWorkerRequest, over a plain frame whose
// timers the test ticks) shows them; without a main window the worker goes
// on with its preset answer. The modal runner is scripted per test.

#include "../mainframe/FakeTiming.h"

#include "BusyLoop.h"
#include "DialogHandOver.h"
#include "KitHost.h"
#include "KitState.h"
#include "ModalRunner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/frame.h>

namespace kit_test
{

// Installs the stand-in for one test and takes it away again.
class WorkerRequestStandIn
{
public:
    // The main window's handler: its busy loop shows the request.
    WorkerRequestStandIn()
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxS("main"));
        busy = std::make_unique<BusyLoop>(frame, timing, BusyLoopHooks());
        show = [this](wxThreadEvent& event) { busy->ShowWorkerRequest(event); };
        Install();
    }
    // Another handler, for a test that brings its own busy loop or checks
    // that nothing is shown.
    explicit WorkerRequestStandIn(std::function<void(wxThreadEvent&)> showRequest)
        : show(std::move(showRequest))
    {
        Install();
    }
    ~WorkerRequestStandIn()
    {
        wxTheApp->Unbind(wxEVT_THREAD, &WorkerRequestStandIn::OnThreadEvent, this);
        SetWorkerRequestPoster(nullptr);
        SetModalRunner(ModalRunner());
        SetKitHost(nullptr);
        busy.reset();
        if (frame)
            frame->Destroy();
    }
    WorkerRequestStandIn(const WorkerRequestStandIn&) = delete;
    WorkerRequestStandIn& operator=(const WorkerRequestStandIn&) = delete;

    // The busy loop of the default handler; null with another handler.
    BusyLoop* Busy() const { return busy.get(); }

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
    void Install()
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

    void OnThreadEvent(wxThreadEvent& event)
    {
        if (mainWindow)
            show(event);
        else
            WakeWorkerRequest(event);
    }

    mainframe_test::FakeTiming timing;
    wxFrame* frame = nullptr;
    std::unique_ptr<BusyLoop> busy;
    std::function<void(wxThreadEvent&)> show;
};

} // namespace kit_test
