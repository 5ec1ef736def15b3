#pragma once
// The wheel over a list palette (the page strips, the templates): the list
// scrolls by its step for each line the wheel turns, along the wheel's
// axis, never before its start.

class wxMouseEvent;
class wxScrollHelper;

void ScrollListByWheel(wxScrollHelper& list, const wxMouseEvent& event, int step);
