#include "EngineThread.h"

#include "CommandExecutor.h"
#include "CommandQueue.h"
#include "PdfFunc.h"

EngineThread::EngineThread(CommandQueue& commandQueue, EngineFactory engineFactory, EngineIdle::Clock clock)
    : queue(commandQueue),
      factory(std::move(engineFactory)),
      idle(
          commandQueue,
          [this](int32_t code, std::unique_ptr<CommandData> command, int& count)
          { return engine ? ExecuteCommand(*engine, code, std::move(command), count) : true; },
          std::move(clock))
{
    // A failed export is run again from its journal while a retry is left.
    idle.SetFailureHandler(
        [this]
        {
            if (engine)
                ReplayAfterFailure(*engine);
        });
    idle.SetShutdownHandler(
        [this]
        {
            if (engine)
                engine->CloseAllDocuments();
        });
    idle.SetCloseDocumentsHandler(
        [this]
        {
            if (engine)
                engine->CloseAllDocuments();
        });
}

EngineThread::~EngineThread()
{
    Stop();
}

void EngineThread::Start()
{
    if (thread.joinable())
        return;
    stopping.store(false);
    thread = std::thread([this] { Run(); });
}

void EngineThread::Stop()
{
    if (!thread.joinable())
        return;
    stopping.store(true);
    queue.WakeReader();
    thread.join();
}

void EngineThread::Run()
{
    engine = factory ? factory() : std::make_unique<PdfFunc>();
    // The end of the interactive export holds the engine back until the
    // user interface has taken it.
    SetInteractiveExportEndHandler(
        [this]
        {
            idle.SetSkipCount(0);
            idle.SetPaused(true);
        });
    SetInteractiveExportTakenHandler(
        [this]
        {
            idle.SetSkipCount(2);
            idle.SetPaused(false);
            queue.WakeReader();
        });
    while (!stopping.load())
    {
        idle.RunIdle();
        if (stopping.load())
            break;
        // Paused work stays queued: wait at the idle pace instead of
        // looking again at once.
        if (idle.IsPaused())
            std::this_thread::sleep_for(IdlePace);
        else
            queue.WaitForWork(IdlePace);
    }
    SetInteractiveExportEndHandler(nullptr);
    SetInteractiveExportTakenHandler(nullptr);
    engine.reset();
}
