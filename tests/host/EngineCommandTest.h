#pragma once
// A test of engine commands carried out through the executor: the plug-in
// linked into the test loaded into a fresh viewer, the English texts, and
// every reply the engine posts recorded.

#include "CommandExecutor.h"
#include "EngineReply.h"
#include "HostTables.h"
#include "HostTestViewer.h"
#include "PdfFunc.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

class EngineCommandTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(viewer.viewer().LoadEntry(&host::PlugInMain), vlxviewer::LoadResult::Loaded);
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
        SetEngineReplyHandler(
            [this](const EngineReply& reply)
            {
                std::lock_guard<std::mutex> lock(mutex);
                replies.push_back(reply);
            });
    }
    void TearDown() override { SetEngineReplyHandler(nullptr); }

    // Carries the command out as the host's idle procedure does.
    static bool Execute(PdfFunc& engine, int32_t code, std::unique_ptr<CommandData> record)
    {
        int count = 0;
        return ExecuteCommand(engine, code, std::move(record), count);
    }

    std::vector<EngineReply> RepliesWithId(int32_t id)
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<EngineReply> found;
        for (const EngineReply& reply : replies)
            if (reply.id == id)
                found.push_back(reply);
        return found;
    }

    HostTestViewer viewer;
    std::mutex mutex;
    std::vector<EngineReply> replies;
};
