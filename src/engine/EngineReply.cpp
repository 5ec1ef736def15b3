/*
 * Carries the engine's answers to one process-wide handler, or wakes the sender blocked in the
 * command queue instead. The command and requestor functions choose between these two ways, and
 * PostEngineReply makes the actual handler call. A mutex guards only the handler variable, not the
 * call itself.
 */
#include "EngineReply.h"

#include "CommandQueue.h"

#include <mutex>

#include <wx/event.h>
#include <wx/log.h>

namespace
{
std::mutex handlerMutex;
EngineReplyHandler replyHandler;
} // namespace

void SetEngineReplyHandler(EngineReplyHandler handler)
{
    std::lock_guard<std::mutex> lock(handlerMutex);
    replyHandler = std::move(handler);
}

void PostEngineRepliesTo(wxEvtHandler* target, std::function<bool(const EngineReply& reply)> takenAtOnce)
{
    if (!target)
    {
        SetEngineReplyHandler(nullptr);
        return;
    }
    SetEngineReplyHandler(
        [target, takenAtOnce = std::move(takenAtOnce)](const EngineReply& reply)
        {
            if (takenAtOnce && takenAtOnce(reply))
                return;
            auto* event = new wxThreadEvent(wxEVT_THREAD, reply.id);
            event->SetInt(reply.intValue);
            event->SetExtraLong(reply.longValue);
            // Clone gives the event its own character buffer, so no string data is shared between
            // the two threads. The payload is copied as a bare pointer, and QueueEvent takes
            // ownership of the event.
            event->SetString(reply.text.Clone());
            event->SetPayload(reply.payload);
            target->QueueEvent(event);
        });
}

void PostEngineReply(const EngineReply& reply)
{
    // The handler is copied under the lock and called outside it, so it may post again or replace
    // itself without deadlock. A replaced handler can therefore still be running on another thread
    // after SetEngineReplyHandler returns.
    EngineReplyHandler handler;
    {
        std::lock_guard<std::mutex> lock(handlerMutex);
        handler = replyHandler;
    }
    if (handler)
        handler(reply);
    else
        wxLogDebug("Engine reply %d dropped: no handler installed", reply.id);
}

void PostCommandResult(CommandData& command, int32_t replyId, long value, bool failed, const wxString& text,
                       void* payload)
{
    // Set before the wake, and also what makes a later ReleaseUnansweredSender do nothing. A
    // command with wait but not syncWait still gets its answer as an event.
    command.done = true;
    if (command.wait && command.syncWait)
    {
        GetEngineQueue().WakeWaitingSender(command);
        return;
    }
    EngineReply reply;
    reply.id = replyId;
    // For the save and finish replies the value argument is ignored: value 5 with failed true
    // gives 1. For another id the same call gives 5, and the failure is not passed on.
    reply.longValue = (replyId == ReplyOutputSaved || replyId == ReplyExportFinished) ? (failed ? 1 : 0) : value;
    reply.intValue = command.requestor;
    reply.text = text;
    reply.payload = payload;
    PostEngineReply(reply);
}

void PostCommandResult(int32_t requestor, bool* done, int32_t replyId, long value, bool wait, bool failed,
                       const wxString& text, void* payload)
{
    if (done)
        *done = true;
    // Without a record there is no syncWait to consult, so wait alone selects the wake, and the
    // sender is found by its requestor.
    if (wait)
    {
        GetEngineQueue().WakeWaitingSender(requestor);
        return;
    }
    EngineReply reply;
    reply.id = replyId;
    reply.longValue = (replyId == ReplyOutputSaved || replyId == ReplyExportFinished) ? (failed ? 1 : 0) : value;
    reply.intValue = requestor;
    reply.text = text;
    reply.payload = payload;
    PostEngineReply(reply);
}

void PostEngineMessage(int32_t requestor, const wxString& text, bool exportError, bool show)
{
    EngineReply reply;
    reply.id = show ? ReplyEngineMessage : ReplyEngineMessageHidden;
    reply.longValue = exportError ? 1 : 0;
    reply.intValue = requestor;
    reply.text = text;
    PostEngineReply(reply);
}

void ReleaseUnansweredSender(CommandData& command)
{
    if (!command.wait || command.done)
        return;
    command.done = true;
    if (command.syncWait)
    {
        GetEngineQueue().WakeWaitingSender(command);
        return;
    }
    EngineReply reply;
    reply.id = ReplyCommandFailed;
    reply.intValue = command.requestor;
    PostEngineReply(reply);
}
