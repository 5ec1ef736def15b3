#pragma once

#include "Montaz.h"

#include <string>

// Small readers of a grid shared by the grid-editing tests.
namespace grid_test
{

// Front pages 1, 2, 3 ... row by row on positions of 30 x 20.
inline void NumberFronts(Montaz& m)
{
    for (unsigned i = 0; i < m.GetPositionCount(); ++i)
    {
        Pozice& p = m.positions[i];
        p.pospagefront = static_cast<int>(i) + 1;
        p.pospagefrontgrouppages = 0;
        p.poswidth = 30;
        p.posheight = 20;
    }
}

// Front pages row by row, rows separated by " | ".
inline std::string Pages(const Montaz& m)
{
    std::string out;
    for (int r = 1; r <= m.rowscount; ++r)
    {
        if (r > 1)
            out += " | ";
        for (int c = 1; c <= m.columnscount; ++c)
            out += (c > 1 ? " " : "") +
                   std::to_string(m.GetPositionAt(static_cast<unsigned>(r), static_cast<unsigned>(c))
                                      .pospagefront);
    }
    return out;
}

// Gap values in whole units, "L" after a locked one.
inline std::string GapValues(const MezeryArray& gaps)
{
    std::string out;
    for (std::size_t i = 0; i < gaps.GetCount(); ++i)
        out += (i ? " " : "") + std::to_string(static_cast<int>(gaps[i].value)) +
               (gaps[i].locked ? "L" : "");
    return out;
}

} // namespace grid_test
