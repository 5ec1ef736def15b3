#pragma once

#include "Barvy.h"

// The process-wide colour list that every sheet's colour list starts from,
// each colour carrying its own priority flag. Any thread may read or
// replace it; each call takes a lock of its own.
Barvy GetSharedColourList();
void SetSharedColourList(const Barvy& colours);
