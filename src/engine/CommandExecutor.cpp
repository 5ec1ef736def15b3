#include "CommandExecutor.h"

#include "EngineReply.h"
#include "PdfFunc.h"

#include <array>
#include <exception>
#include <mutex>

#include <wx/log.h>

namespace
{
struct HandlerEntry
{
    CommandHandler run;
    bool counted = false;
    bool exportCommand = false;
};

constexpr size_t CodeCount = static_cast<size_t>(LastEngineCommand - FirstEngineCommand + 1);

std::array<HandlerEntry, CodeCount> MakeDefaultTable()
{
    std::array<HandlerEntry, CodeCount> table{};
    auto at = [&table](int32_t code) -> HandlerEntry& { return table[static_cast<size_t>(code - FirstEngineCommand)]; };
    for (int32_t code : {CmdLoadSourceFiles, CmdStartExport, CmdAddSheetPage, CmdPlacePage, CmdSaveOutput,
                         CmdFinishExport, CmdRereadSourcePages, CmdCheckSourcePages, CmdTestFontEmbedding,
                         CmdReadPdfPageInfo, CmdVerifyPdfPage, CmdRefreshPdfPage, CmdCountPdfPageFile,
                         CmdRenderPreview, CmdShowFileInHost, CmdQueryPdfFont, CmdProbeFontStyles,
                         CmdReadPageColours})
        at(code).counted = true;
    for (int32_t code :
         {CmdStartExport, CmdAddSheetPage, CmdPlacePage, CmdSaveOutput, CmdFinishExport, CmdDrawMark})
        at(code).exportCommand = true;
    at(CmdRenderPreview).run = [](PdfFunc& engine, CommandData& command) { engine.RunPreview(command); };
    return table;
}

std::mutex tableMutex;
std::array<HandlerEntry, CodeCount>& Table()
{
    static std::array<HandlerEntry, CodeCount> table = MakeDefaultTable();
    return table;
}

bool IsKnownCode(int32_t code)
{
    return code > FirstEngineCommand && code <= LastEngineCommand;
}

HandlerEntry EntryOf(int32_t code)
{
    std::lock_guard<std::mutex> lock(tableMutex);
    return Table()[static_cast<size_t>(code - FirstEngineCommand)];
}
} // namespace

void SetCommandHandler(int32_t code, CommandHandler handler, bool counted, bool exportCommand)
{
    if (!IsKnownCode(code))
        return;
    std::lock_guard<std::mutex> lock(tableMutex);
    Table()[static_cast<size_t>(code - FirstEngineCommand)] = HandlerEntry{std::move(handler), counted, exportCommand};
}

bool IsCountedCommand(int32_t code)
{
    return IsKnownCode(code) && EntryOf(code).counted;
}

bool ExecuteCommand(PdfFunc& engine, int32_t code, std::unique_ptr<CommandData> command, int& count)
{
    if (!command)
        return true;
    // The toolkit's own log windows must not pop up from the engine thread.
    wxLogNull quiet;
    command->done = false;
    if (code == CmdIdle)
    {
        // Nothing to run, so the command is done as it stands.
        ReleaseUnansweredSender(*command);
        return true;
    }
    // A code that nothing runs fails like a handler that threw: the work
    // asked for was not done.
    const HandlerEntry entry = IsKnownCode(code) ? EntryOf(code) : HandlerEntry{};
    bool failed = !entry.run;
    if (!failed)
    {
        try
        {
            entry.run(engine, *command);
        }
        catch (...)
        {
            failed = true;
        }
    }
    if (failed)
    {
        if (entry.exportCommand)
            PostEngineMessage(command->requestor, wxString::Format("%s%i", "Error creating PDF: ", code), true);
        else
            PostEngineMessage(command->requestor, "Unknown error", false);
    }
    if (entry.counted)
        ++count;
    // A reply is never lost for a waiting sender.
    ReleaseUnansweredSender(*command);
    return !(failed && entry.exportCommand);
}
