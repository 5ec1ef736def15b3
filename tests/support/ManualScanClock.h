#pragma once

#include "ScanClock.h"

// A scan clock that moves only when the test advances it.
class ManualScanClock : public ScanClock
{
public:
    explicit ManualScanClock(int64_t start = 1000000) : m_now(start) {}
    ScanTime Now() const override { return ScanTime(m_now); }
    void Advance(int64_t milliseconds) { m_now += milliseconds; }

private:
    int64_t m_now;
};
