/*
 * Sends a source-file load request through a recording command sink and checks the single command
 * that results. The scoped queue and the installed handler must both be in place before the
 * request is sent. After that the handler is cleared to see that nothing more is queued.
 */
#include "CommandSink.h"
#include "EngineRequests.h"
#include "PageGroups.h"
#include "PdfFunc.h"

#include <gtest/gtest.h>

namespace
{

// Takes the command the way the engine's queue would and records what the
// sender handed over.
class RecordingSink : public CommandSink
{
public:
    void QueueCommand(int32_t requestor, int32_t code, std::unique_ptr<CommandData> record, bool waitFlag,
                      bool, const wxString&) override
    {
        ++count;
        lastRequestor = requestor;
        lastCode = code;
        wait = waitFlag;
        // The record is destroyed when this call returns, so its numbers are copied out. The bare
        // pointer from data1 stays usable as long as the caller's request lives.
        request = static_cast<LoadSourceFilesRequest*>(record->data1);
        unit = record->unit;
        tag = record->tag;
    }

    int count = 0;
    int32_t lastRequestor = -1;
    int32_t lastCode = 0;
    bool wait = false;
    const LoadSourceFilesRequest* request = nullptr;
    int32_t unit = -1;
    int32_t tag = -1;
};

} // namespace

TEST(SourceFileRequests, ImportingFilesQueuesOneWaitingLoadCommandCarryingTheRequest)
{
    RecordingSink sink;
    ScopedCommandQueue scoped(&sink);
    InstallSourceFileRequests();

    PageGroups groups(nullptr, 1);
    LoadSourceFilesRequest request;
    request.requestor = 42;
    request.pageGroups = &groups;
    request.value = 17;
    request.fileNames.Add("a.pdf");
    EXPECT_TRUE(QueueLoadSourceFiles(request));

    EXPECT_EQ(sink.count, 1);
    EXPECT_EQ(sink.lastCode, CmdLoadSourceFiles);
    EXPECT_EQ(sink.lastRequestor, 42);
    // The sender waits, so the engine may read the request in place.
    EXPECT_TRUE(sink.wait);
    EXPECT_EQ(sink.request, &request);
    EXPECT_EQ(sink.unit, 1);
    EXPECT_EQ(sink.tag, 17);

    SetLoadSourceFilesHandler(nullptr);
    EXPECT_FALSE(QueueLoadSourceFiles(request)) << "without the engine nothing is sent";
    // The count is still 1, so the refused request did not reach the sink.
    EXPECT_EQ(sink.count, 1);
}
