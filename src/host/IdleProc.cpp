/*
 * Carries events from the host to the engine and the application: idle calls run the engine's
 * pending work, and notifications about views and documents become application thread events that
 * carry a document path. OpenMainWindow prepares the engine, registers the notifications and only
 * then asks the application to create the window. The slot table records what is registered, so
 * that UnregisterHostNotifications can take back exactly that.
 */
#include "IdleProc.h"

#include "AcroFunc.h"
#include "GuiThread.h"
#include "HostTables.h"
#include "ThreadEvents.h"

#include "CommandQueue.h"
#include "EngineIdle.h"
#include "HostModifiedList.h"

#include <mutex>

using namespace hostsdk;

namespace host {

namespace {

struct NotificationSlot {
    int32_t notification;
    NotifyProc proc;
    // Null while the notification is not registered; otherwise the handle that unregistering
    // needs.
    Callback callback = nullptr;
};

// In the order they are registered.
NotificationSlot notificationSlots[] = {
    {NotifyViewWillClose, &ForgetModifiedView},
    {NotifyViewActivated, &PostHostDocumentPath},
    {NotifyDocumentSaved, &ForgetModifiedDocument},
};

wxString ViewDocumentPath(void* view)
{
    wxString path;
    InHostFrame(
        [&]
        {
            Document document = View().viewDocument(static_cast<hostsdk::View>(view));
            path = AcroFunc::HostDocumentPath(document);
        });
    return path;
}

} // namespace

void IdleProc()
{
    if (EngineIdle* idle = GetEngineIdle())
        idle->RunIdle();
}

void OpenMainWindow()
{
    if (MainWindowOpening.load() || MainWindowClosing.load())
        return;
    if (!IsInstallationValid() || !IsGuiRunning())
    {
        std::string message = NotInstalledMessage;
        if (IsInstallationValid())
            message = "Vorlex Radozur Plugin: the window cannot open: " + ToHost(GetGuiFailure());
        InHostFrame([&] { View().alertNote(message.c_str()); });
        return;
    }
    EnsureEngine();
    // Held to the end of the function, so the existence test and the setting of MainWindowOpening
    // are one step for others that take StartLock.
    std::lock_guard<std::mutex> lock(StartLock());
    if (MainWindowExists.load())
    {
        PostToApplication(ThreadEventId::RaiseMainWindow);
        return;
    }
    MainWindowOpening.store(true);
    if (Host().hostWindow)
        SetParentWindow(Host().hostWindow);
    RememberedEngineAnswer.store(false);
    EnsureIdleRegistered();
    InHostFrame(
        [&]
        {
            for (NotificationSlot& slot : notificationSlots)
            {
                // A slot still registered from an earlier opening is kept; registering it again
                // would deliver its notification twice.
                if (slot.callback)
                    continue;
                slot.callback = NewHostCallback(slot.proc);
                View().registerNotification(slot.notification, Host().extension, slot.callback, nullptr);
            }
        });
    AcroFunc* engine = GetEngine();
    engine->RegisterChangeNotifications();
    GetEngineQueue().RemoveCancelledRequestor(0);
    engine->RefreshModifiedDocuments();
    PostToApplication(ThreadEventId::CreateMainWindow);
    // Posted after CreateMainWindow, so the window's creation is queued ahead of the document
    // path.
    if (HostDocument active = engine->GetActiveHostDocument(-1))
        PostToApplication(ThreadEventId::HostActiveDocument, AcroFunc::HostDocumentPath(static_cast<Document>(active)));
}

void PostHostDocumentPath(void* view, void*)
{
    PostToApplication(ThreadEventId::HostActiveDocument, ViewDocumentPath(view));
}

void ForgetModifiedView(void* view, void*)
{
    if (!GetEngine())
        return;
    const wxString path = ViewDocumentPath(view);
    if (!IsModifiedInHost(path))
        return;
    SetModifiedInHost(path, false);
    PostToApplication(ThreadEventId::HostDocumentSaved, path);
}

void ForgetModifiedDocument(void* document, void*)
{
    wxString path;
    InHostFrame([&] { path = AcroFunc::HostDocumentPath(static_cast<Document>(document)); });
    // Unlike ForgetModifiedView, this goes on to post the event even when the path was not marked
    // as modified.
    SetModifiedInHost(path, false);
    PostToApplication(ThreadEventId::HostDocumentSaved, path);
}

void UnregisterHostNotifications()
{
    if (!Host().acroView.table)
        return;
    for (int32_t notification : {NotifyViewWillClose, NotifyViewActivated, NotifyDocumentSaved})
        for (NotificationSlot& slot : notificationSlots)
            if (slot.notification == notification && slot.callback)
            {
                InHostFrame(
                    [&]
                    {
                        // Unregistered before it is destroyed, since the host may call it until
                        // then.
                        View().unregisterNotification(slot.notification, Host().extension, slot.callback, nullptr);
                        Core().destroyCallback(slot.callback);
                    });
                // Lets a later OpenMainWindow register the slot again and makes a second
                // unregistering skip it.
                slot.callback = nullptr;
            }
}

} // namespace host
