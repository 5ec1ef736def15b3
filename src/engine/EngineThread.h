#pragma once

#include "EngineIdle.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

class CommandQueue;
class PdfFunc;

// The thread on which every PDF operation runs: it makes the engine object
// there and keeps calling the idle procedure, waiting for queued work in
// between. The engine object, PDFium and PoDoFo are used on this thread only.
class EngineThread
{
public:
    using EngineFactory = std::function<std::unique_ptr<PdfFunc>()>;

    // Without a factory the engine is a plain PdfFunc; without a clock the
    // idle procedure measures its calls with the steady clock.
    explicit EngineThread(CommandQueue& queue, EngineFactory factory = EngineFactory(),
                          EngineIdle::Clock clock = EngineIdle::Clock());
    EngineThread(const EngineThread&) = delete;
    EngineThread& operator=(const EngineThread&) = delete;
    // Stops the thread; commands still queued stay queued.
    ~EngineThread();

    void Start();
    void Stop();
    bool IsRunning() const { return thread.joinable(); }

    EngineIdle& GetIdle() { return idle; }

    // How long the thread waits for work between idle calls when nothing
    // wakes it.
    static constexpr std::chrono::milliseconds IdlePace{20};

private:
    void Run();

    CommandQueue& queue;
    EngineFactory factory;
    std::unique_ptr<PdfFunc> engine;
    EngineIdle idle;
    std::atomic<bool> stopping{false};
    std::thread thread;
};
