#include "PaletteServices.h"

#include <mutex>

namespace
{
// Set on the GUI thread at start; the lock keeps a reader from seeing half
// a record.
std::mutex servicesLock;
PaletteServices paletteServices;
} // namespace

void SetPaletteServices(const PaletteServices& services)
{
    std::lock_guard<std::mutex> guard(servicesLock);
    paletteServices = services;
}

PaletteServices GetPaletteServices()
{
    std::lock_guard<std::mutex> guard(servicesLock);
    return paletteServices;
}
