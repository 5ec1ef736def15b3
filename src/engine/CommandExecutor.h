#pragma once

#include "CommandData.h"

#include <cstdint>
#include <functional>
#include <memory>

class PdfFunc;

// Runs one engine command on the engine's thread. Each code has a handler:
// the export commands, the preview, the font-style probe and the host's
// small commands are built in; the other engine parts register theirs at
// start.
using CommandHandler = std::function<void(PdfFunc& engine, CommandData& command)>;

// Replaces the handler of a code; a null handler puts the built-in one back
// (or none). counted: the command uses up one of the idle procedure's
// per-call budget; exportCommand: it belongs to an export, is journalled and
// its failure is an export failure.
void SetCommandHandler(int32_t code, CommandHandler handler, bool counted, bool exportCommand);

// Whether the code counts towards the idle procedure's per-call budget.
bool IsCountedCommand(int32_t code);

// Executes the command and deletes its record; adds one to count for a
// counted code. A handler that throws, and a code without a handler, fail
// the command: the user gets the failure's message, and a failed export
// either keeps its journal for a retry or is stopped and cleaned up. The
// empty command (2079) succeeds by doing nothing. A sender that still waits
// when the command is over (the handler did not answer, or it failed) is
// released. Successful export commands go to the engine's journal. False
// when an export command failed, which ends or retries the export.
bool ExecuteCommand(PdfFunc& engine, int32_t code, std::unique_ptr<CommandData> command, int& count);

// After ExecuteCommand returned false: replays the journal once per retry
// the engine grants, or closes the journal when there is none.
void ReplayAfterFailure(PdfFunc& engine);

// The process's working set and the machine's free memory, in KiB; false
// when they cannot be read. Tests install their own reading; null puts the
// real one back.
using MemoryProbe = std::function<bool(int64_t& workingSetKiB, int64_t& availableKiB)>;
void SetMemoryProbe(MemoryProbe probe);

// Called when the interactive export has finished: the idle procedure is to
// run nothing until the user interface has taken the export's end.
void SetInteractiveExportEndHandler(std::function<void()> handler);
// Called when the user interface has taken the interactive export's end:
// the idle procedure runs again (and closes the engine's documents two idle
// calls later unless new work comes). Without it every later command, the
// shut-down among them, would wait for ever.
void SetInteractiveExportTakenHandler(std::function<void()> handler);
void TakeInteractiveExportEnd();
