#pragma once

// A number of quarter turns in 0..3, for any whole number of turns,
// negative ones included (C++'s % keeps the sign of the dividend).
inline int NormalizeQuarterTurns(int turns)
{
    return (turns % 4 + 4) % 4;
}

// The quarter turns (0..3) of a page rotation in degrees, any whole number
// of degrees included: -90 is 270, and a rotation between quarter turns
// counts as the quarter turn below it.
inline int QuarterTurnsOfDegrees(int degrees)
{
    return (degrees % 360 + 360) % 360 / 90;
}
