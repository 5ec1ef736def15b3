/*
 * Holds one module-wide set of callbacks, which the setter replaces whole and the getter returns
 * by reference.
 */
#include "ApplicationServices.h"

namespace host {

namespace {

ApplicationServices applicationServices;

} // namespace

void SetApplicationServices(const ApplicationServices& services)
{
    applicationServices = services;
}

const ApplicationServices& GetApplicationServices()
{
    return applicationServices;
}

} // namespace host
