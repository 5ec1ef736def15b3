#pragma once
// The seams of the imposition model that the controller answers: the
// "Cross" preference and the date format of the printed dates, the advanced
// layout controls, the message for a grid that is too large, and the job's
// colours and table of mark files that custom marks use.

namespace host {

void InstallControllerSeams();

} // namespace host
