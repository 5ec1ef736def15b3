#pragma once

#include <vector>

class Montaz;

// One drag of the selected custom marks on the canvas, from the press to
// the release. Each step moves the marks from where they stood at the press
// by the whole pointer movement so far, and the linked copies of later
// impositions follow at once. Only a drag that leaves some mark elsewhere
// than it started counts as a change.
class MarkDrag
{
public:
    // Takes the start of every selected mark and the copies that follow it.
    void Begin(Montaz& imposition);
    // dx, dy: the pointer movement since Begin in the document unit; handle
    // and flags as Montaz::DragSelectedMarks takes them. Nothing before
    // Begin.
    void MoveTo(double dx, double dy, int handle, int flags);
    // Ends the drag. When a mark moved, the imposition records one undo
    // step "UNDO/CUSTOMMARKMOVE" and its views are refreshed; answers
    // whether one moved.
    bool End();
    // Some selected mark stands elsewhere than at Begin.
    bool HasMoved() const;
    bool IsActive() const { return imposition != nullptr; }

private:
    // By id: the marks are held by value and may move in memory.
    struct Start
    {
        int markId;
        double offsetX;
        double offsetY;
    };

    Montaz* imposition = nullptr;
    std::vector<Start> starts;
};
