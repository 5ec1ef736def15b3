#pragma once
// The seams of the imposition model that the controller answers: the
// "Cross" preference, the advanced layout controls and the message for a
// grid that is too large.

namespace host {

void InstallControllerSeams();

} // namespace host
