/*
 * Compares two sets of mark settings, and checks or forces them against what modes 1 and 2 allow.
 * The check and the forcing cover the same switches, so a change to one needs the same change in
 * the other. With showmarks off the check passes at once, while the forcing still resets the
 * switches.
 */
#include "Krizky.h"

#include <tuple>

namespace
{

auto Switches(const Krizky& k)
{
    // The tuple holds references into k, so k must outlive it. IsSameAs notices a switch only if
    // it is listed here.
    return std::tie(k.showmarks, k.trimmarks, k.bleedmarks, k.regmarks, k.infotext, k.innermarks,
                    k.centremarks, k.colourbar, k.greybar, k.colourstrip, k.centreline,
                    k.markoption133, k.markoption134, k.markoption142, k.custompdfmarks, k.cutmarks,
                    k.showcustommarks);
}

} // namespace

bool Krizky::IsSameAs(const Krizky& other) const
{
    return units == other.units && unitslinewidth == other.unitslinewidth &&
           Switches(*this) == Switches(other) && IsSameCustomMarks(other);
}

bool Krizky::FitsWorkingMode(int mode) const
{
    if ((mode != 1 && mode != 2) || !showmarks)
        return true;
    // Both simple modes drop these.
    if (innermarks || colourstrip || centreline || custompdfmarks)
        return false;
    if (mode == 2)
        return true;
    return !bleedmarks && !centremarks && !colourbar && !greybar && !cutmarks && markoption133 &&
           markoption134 && markoption142;
}

void Krizky::ApplyWorkingMode(int mode)
{
    if (mode != 1 && mode != 2)
        return;
    innermarks = false;
    colourstrip = false;
    centreline = false;
    custompdfmarks = false;
    if (mode == 2)
        return;
    bleedmarks = false;
    centremarks = false;
    colourbar = false;
    greybar = false;
    cutmarks = false;
    markoption133 = true;
    markoption134 = true;
    markoption142 = true;
}
