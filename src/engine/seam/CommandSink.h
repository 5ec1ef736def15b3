#pragma once

// The entry through which every thread hands an engine command to the queue.
// The engine installs its queue at start; lower libraries call QueueCommand
// without linking it, and their tests install a sink of their own.

#include "CommandData.h"

#include <atomic>
#include <cstdint>
#include <memory>

#include <wx/string.h>

class CommandSink
{
public:
    virtual ~CommandSink() = default;

    // Takes the record. wait: the sender returns only once the command has
    // run (or was dropped or cancelled). showProgress: the interactive user
    // sees the engine progress dialog. message: the text of the wait dialog
    // while the interactive user waits.
    virtual void QueueCommand(int32_t requestor, int32_t code, std::unique_ptr<CommandData> record,
                              bool wait, bool showProgress, const wxString& message) = 0;
    // Drops the queued preview renders that a window asked for (the sheet
    // navigator when its previews are switched off).
    virtual void CancelPreviewRequestsOf(int32_t windowId) {}
    // Drops the sheet canvas's queued preview renders that were asked for
    // with the clip state viewByte.
    virtual void CancelCanvasPreviewRequests(uint8_t viewByte) {}
};

namespace vlx_engine_seam
{
inline std::atomic<CommandSink*>& InstalledSink()
{
    static std::atomic<CommandSink*> sink{nullptr};
    return sink;
}
} // namespace vlx_engine_seam

// Installs the queue that QueueCommand forwards to (null removes it) and
// returns the one installed before. The sink must outlive its installation.
inline CommandSink* SetCommandQueue(CommandSink* sink)
{
    return vlx_engine_seam::InstalledSink().exchange(sink);
}

inline CommandSink* GetCommandQueue()
{
    return vlx_engine_seam::InstalledSink().load();
}

// Hands the command to the installed queue. Without one the command is
// dropped, as the queue drops the commands of a cancelled job: the record
// is deleted and a waiting sender returns at once.
inline void QueueCommand(int32_t requestor, int32_t code, std::unique_ptr<CommandData> record,
                         bool wait, bool showProgress, const wxString& message = wxString())
{
    if (CommandSink* sink = GetCommandQueue())
        sink->QueueCommand(requestor, code, std::move(record), wait, showProgress, message);
}

// Installs a sink for the lifetime of a scope and puts the previous one back.
class ScopedCommandQueue
{
public:
    explicit ScopedCommandQueue(CommandSink* sink) : previous(SetCommandQueue(sink)) {}
    ScopedCommandQueue(const ScopedCommandQueue&) = delete;
    ScopedCommandQueue& operator=(const ScopedCommandQueue&) = delete;
    ~ScopedCommandQueue() { SetCommandQueue(previous); }

private:
    CommandSink* previous;
};
