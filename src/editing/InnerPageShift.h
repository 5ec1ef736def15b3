#pragma once
// Whether the creep correction of an imposition shifts inner pages: only
// then has the total correction of the sheets folded together a meaning.

class Montaz;

// The correction is on and some shifting position holds a page after the
// first two (front, or back of a two-sided layout).
bool HasInnerPageShift(const Montaz& imposition);
