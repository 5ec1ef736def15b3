#include "DataProstredi.h"

#include "LengthUnit.h"

#include <atomic>

namespace
{
std::atomic<ControllerWindowLookup> windowLookup{nullptr};
}

void SetControllerWindowLookup(ControllerWindowLookup lookup)
{
    windowLookup.store(lookup);
}

DataProstredi::DataProstredi(int lengthUnit, int widthUnit, CProstredi* controller)
    : controller(controller), lengthunit(lengthUnit), widthunit(widthUnit),
      defaultbleed(ConvertUnit(5.0, UnitMillimetre, lengthUnit))
{
}

wxWindow* DataProstredi::GetMainWindow() const
{
    if (!controller || (detached && !keepwindow))
        return nullptr;
    const ControllerWindowLookup lookup = windowLookup.load();
    return lookup ? lookup(controller) : nullptr;
}
