#pragma once

#include <array>

class wxWindow;

// Window ids for the sub-controls of button panels: 500 ids from 7964 that
// lie in the window register's range, so that the sub-controls register
// like any control. Taken ids are searched from a cursor that follows the
// last one handed out and falls back when ids are given back, so that ids
// are reused low first.
class ChildIdPool
{
public:
    static constexpr int FirstId = 7964;
    static constexpr int Size = 500;

    // A free id, now taken; -1 when all are taken.
    int Alloc();
    // Gives the id back; an id outside the pool is ignored.
    void Release(int id);

private:
    std::array<bool, Size> used{};
    int cursor = 0;
};

// The process-wide pool (GUI thread only).
int AllocChildId();
// Gives the window's id back to the process-wide pool when it is one of it.
void ReleaseChildId(wxWindow* window);
