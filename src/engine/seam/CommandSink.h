#pragma once

// The entry through which every thread hands an engine command to the queue.
// The engine installs its queue at start; lower libraries call QueueCommand
// without linking it, and their tests install a RecordingCommandSink.

#include "CommandData.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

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

// A sink that keeps what it is given, for code that wants to see which
// commands were sent. It completes nothing: a sender that waits returns at
// once.
class RecordingCommandSink : public CommandSink
{
public:
    struct Entry
    {
        int32_t requestor = 0;
        int32_t code = 0;
        std::unique_ptr<CommandData> record;
        bool wait = false;
        bool showProgress = false;
        wxString message;
    };

    void QueueCommand(int32_t requestor, int32_t code, std::unique_ptr<CommandData> record,
                      bool wait, bool showProgress, const wxString& message) override
    {
        if (record)
        {
            record->requestor = requestor;
            record->wait = wait;
        }
        std::lock_guard<std::mutex> lock(mutex);
        entries.push_back(Entry{requestor, code, std::move(record), wait, showProgress, message});
    }

    // The recorded commands, oldest first; the caller reads them once the
    // senders are done.
    std::vector<Entry>& Entries() { return entries; }
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return entries.size();
    }

private:
    std::mutex mutex;
    std::vector<Entry> entries;
};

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
