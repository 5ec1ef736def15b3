#pragma once

#include <cstdint>

// What the align palette needs to know of the imposition it works on.
class AlignMode
{
public:
    AlignMode() = default;
    AlignMode(const AlignMode&) = default;
    AlignMode& operator=(const AlignMode&) = default;
    virtual ~AlignMode() = default;

    // 8 marks a special case of the selected custom mark; a two-sided
    // imposition adds 1 for the front or 2 for the back.
    int32_t flags = 4;
    bool freelayout = false;
    bool custommarktool = false;
    bool back = false;
    // Number of objects concerned.
    int32_t count = 0;
    int32_t sheet = -1;
};
