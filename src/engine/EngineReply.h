#pragma once

#include "CommandData.h"

#include <cstdint>
#include <functional>

#include <wx/string.h>

class wxEvtHandler;

// Thread-event ids of the engine's answers.
enum EngineReplyId : int32_t
{
    ReplyCommandDone = 2205,
    ReplyPageBoxes = 2206,
    ReplyEngineMessage = 2217,
    ReplyPagePlaced = 2218,
    ReplyOutputSaved = 2219,
    ReplyExportFinished = 2220,
    ReplySheetAdded = 2221,
    ReplyPreviewDone = 2222,
    ReplyCommandFailed = 2247,
    ReplyFontStyles = 2250,
    ReplyEngineMessageHidden = 2269,
};

// One answer of the engine, as the thread event carries it: its id, the
// event's long and integer values, a text and a payload pointer.
struct EngineReply
{
    int32_t id = 0;
    long longValue = 0;
    int32_t intValue = 0;
    wxString text;
    void* payload = nullptr;
};

// Receives every answer the engine posts, on the engine's thread; it must not
// block. The application installs one at start; without one, answers are
// dropped.
using EngineReplyHandler = std::function<void(const EngineReply& reply)>;
void SetEngineReplyHandler(EngineReplyHandler handler);

// Installs a handler that queues each answer as a wxThreadEvent (id, integer,
// extra long, string, payload) to the target, which must outlive it. An
// answer that takenAtOnce takes (returns true for), on the engine's thread,
// is not queued.
void PostEngineRepliesTo(wxEvtHandler* target, std::function<bool(const EngineReply& reply)> takenAtOnce = {});

void PostEngineReply(const EngineReply& reply);

// Answers a command: marks it done; a sender waiting on the wait condition is
// woken and no event is posted; otherwise the reply event goes out with the
// requestor as its integer and, as its long value, the failure flag for the
// save and finish replies (2219, 2220) and the value for every other.
void PostCommandResult(CommandData& command, int32_t replyId, long value, bool failed, const wxString& text,
                       void* payload);

// The same answer for a requestor when no command record is at hand: done
// (when given) is set; a waiting sender of the requestor is woken instead of
// an event.
void PostCommandResult(int32_t requestor, bool* done, int32_t replyId, long value, bool wait, bool failed,
                       const wxString& text, void* payload);

// A message for the user about a requestor's work: event 2217 when it is to
// be shown, 2269 otherwise; the long value is the export-error flag.
void PostEngineMessage(int32_t requestor, const wxString& text, bool exportError, bool show = true);

// Releases the sender of a command that ended without an answer: a
// synchronous sender is woken, the interactive user's wait ends through
// event 2247. Nothing happens for a command nobody waits for or that was
// answered.
void ReleaseUnansweredSender(CommandData& command);
