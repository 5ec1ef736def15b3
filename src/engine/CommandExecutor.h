#pragma once

#include "CommandData.h"

#include <cstdint>
#include <functional>
#include <memory>

class PdfFunc;

// Runs one engine command on the engine's thread. Each code has a handler;
// the engine parts register theirs at start. Previews (2070) and the empty
// command (2079) are handled from the beginning.
using CommandHandler = std::function<void(PdfFunc& engine, CommandData& command)>;

// Replaces the handler of a code. counted: the command uses up one of the
// idle procedure's per-call budget; exportCommand: a failure of it is an
// export failure.
void SetCommandHandler(int32_t code, CommandHandler handler, bool counted, bool exportCommand);

// Whether the code counts towards the idle procedure's per-call budget.
bool IsCountedCommand(int32_t code);

// Executes the command and deletes its record; adds one to count for a
// counted code. A handler that throws, and a code without a handler, fail
// the command: the user gets the failure's message. The empty command
// (2079) succeeds by doing nothing. A sender that still waits when the
// command is over (the handler did not answer, or it failed) is released.
// False when an export command failed, which ends or retries the export.
bool ExecuteCommand(PdfFunc& engine, int32_t code, std::unique_ptr<CommandData> command, int& count);
