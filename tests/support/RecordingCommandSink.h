#pragma once

#include "CommandSink.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <wx/string.h>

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
