#pragma once

#include <vector>

#include <wx/string.h>

class CustomMark;
class Montaz;

// The command id that links the selected custom marks to a stepping mark of
// an earlier imposition (values 0 and 1 break the link and set the step
// mode).
inline constexpr int MarkLinkCommand = 6667;

// The linked copies of a stepping mark of an imposition: the marks of later
// impositions of the job that continue it (and, recursively, their copies)
// while their settings still equal its own, with the impositions holding
// them in the same order.
void FindLinkedMarks(const CustomMark* mark, const Montaz* imposition,
                     std::vector<CustomMark*>& copies, std::vector<Montaz*>& impositions);

// The stepping marks of the impositions before the current one in job
// order, as the link dialog offers them: "name : number - kind".
void ListLinkSources(const Montaz& current, std::vector<wxString>& labels,
                     std::vector<int>& impositionIds, std::vector<int>& markIds);

// The same two walks over a given job order (the job's tab order), for the
// job itself. current null: every imposition of the order.
void FindLinkedMarksInOrder(const CustomMark& mark, const Montaz& imposition,
                            const std::vector<Montaz*>& order, std::vector<CustomMark*>& copies,
                            std::vector<Montaz*>& impositions);
void ListLinkSourcesInOrder(const std::vector<Montaz*>& order, const Montaz* current,
                            std::vector<wxString>& labels, std::vector<int>& impositionIds,
                            std::vector<int>& markIds);

// The link command with its value; true only when something changed.
bool ExecuteMarkLinkCommand(Montaz& imposition, int value);
