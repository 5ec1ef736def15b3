#pragma once

// Hands the engine queue's stop and cancel tests and the per-requestor
// export records down to the export senders (ExportCommands.h), which every
// subsystem may call. The host calls it once at start; installing an engine
// queue calls it too.
void InstallExportQueueServices();
