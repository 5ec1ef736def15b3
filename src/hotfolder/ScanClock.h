#pragma once

#include <cstdint>
#include <limits>

// A moment on the hot folders' steady clock, in milliseconds from an
// arbitrary start. Every wait of the hot folders (a control file's time-out,
// the settling of a multi-file job) is measured with this clock, never with
// the system clock, which may jump.
class ScanTime
{
public:
    static constexpr int64_t InvalidValue = std::numeric_limits<int64_t>::min();

    ScanTime() = default;
    explicit ScanTime(int64_t milliseconds) : m_ms(milliseconds) {}

    bool IsValid() const { return m_ms != InvalidValue; }
    int64_t GetValue() const { return m_ms; }
    // Milliseconds from `earlier` to this moment; both must be valid.
    int64_t Since(const ScanTime& earlier) const { return m_ms - earlier.m_ms; }

    bool operator==(const ScanTime& other) const { return m_ms == other.m_ms; }
    bool operator!=(const ScanTime& other) const { return m_ms != other.m_ms; }

private:
    int64_t m_ms = InvalidValue;
};

// The source of "now" for the hot folders; tests replace it by one they
// advance in ticks.
class ScanClock
{
public:
    virtual ~ScanClock() = default;
    virtual ScanTime Now() const = 0;
};

// The monotonic clock of the system.
class SteadyScanClock : public ScanClock
{
public:
    ScanTime Now() const override;
};

// The process's steady clock.
const ScanClock& GetSteadyScanClock();
