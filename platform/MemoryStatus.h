#pragma once

// The machine's memory state as the Windows memory-status calls gave it:
// the process working set and the physical memory still available.

#include <cstdint>

// Resident size of this process in KiB; false when it cannot be read.
bool GetProcessWorkingSetKiB(int64_t& kib);
// Peak resident size of this process in KiB since its start or the last
// ResetProcessPeak; false when it cannot be read.
bool GetProcessPeakKiB(int64_t& kib);
// Sets the peak mark to the present resident size; false where the system
// does not allow it.
bool ResetProcessPeak();
// Available physical memory in bytes (MemAvailable, else MemFree); false
// when it cannot be read.
bool GetAvailablePhysicalBytes(int64_t& bytes);
