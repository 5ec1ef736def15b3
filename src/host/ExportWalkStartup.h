#pragma once

namespace host {

// Hands the export walk its sheet-side writer (the editing code's export of
// one sheet side) at start.
void InstallExportWalkServices();

} // namespace host
