#pragma once

// First-page codes name a corner of the grid (4 top left, 8 top right,
// 16 bottom left, 32 bottom right); the corner + 1 starts one cell along the
// row from it, the corner + 2 one cell down the column.

// The corner a first-page code belongs to; codes outside the table are
// returned as they are.
inline int CornerOf(int code)
{
    if (code >= 4 && code <= 6)
        return 4;
    if (code >= 8 && code <= 10)
        return 8;
    if (code >= 16 && code <= 18)
        return 16;
    if (code >= 32 && code <= 34)
        return 32;
    return code;
}

inline bool IsPlainCorner(int code)
{
    return code == 4 || code == 8 || code == 16 || code == 32;
}

inline bool IsRowVariant(int code)
{
    return code == 5 || code == 9 || code == 17 || code == 33;
}

inline bool IsColumnVariant(int code)
{
    return code == 6 || code == 10 || code == 18 || code == 34;
}
