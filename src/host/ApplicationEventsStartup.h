#pragma once
// The senders of the thread events that the application object acts on:
// the busy state's progress and deferred events, the linked-file check's
// result, the background check's completion and the variable-data
// search's reports.

namespace host {

void InstallApplicationEventSources();

} // namespace host
