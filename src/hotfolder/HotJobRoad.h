#pragma once
// The engine side of a hot-folder job run: the job's news come through the
// route of its requestor (RequestorRoutes, shared with the run command's
// job), and an export past its time limit or broken off by a stop is ended
// through the engine queue.

#include "HotJobRun.h"

#include <functional>

class ScanClock;

namespace host {

// The services of HotJobRun for the plug-in; stopRequested tells that the
// service is being stopped, clock measures the time limit (the steady
// clock when null).
HotJobRunServices MakeHotJobRunServices(std::function<bool()> stopRequested,
                                        const ScanClock* clock = nullptr);

} // namespace host
