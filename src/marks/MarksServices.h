#pragma once

// What the marks library hands down to the imposition model at start: the
// program calls this once, and the tests that need it in their setup.

class Montaz;
struct MarginRecord;

void InstallMarksServices();

// The room the printer's marks of the imposition need around its trim box,
// measured without show-on rules on the front of the first sheet: trim
// margins from the trim box, bleed amounts that bleed-following marks sit
// behind, and outer margins from the bleed edge.
void MeasureMarks(Montaz& imposition, MarginRecord& trim, MarginRecord& bleed, MarginRecord& outer);
