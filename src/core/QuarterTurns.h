#pragma once

// A number of quarter turns in 0..3, for any whole number of turns,
// negative ones included (C++'s % keeps the sign of the dividend).
inline int NormalizeQuarterTurns(int turns)
{
    return (turns % 4 + 4) % 4;
}
