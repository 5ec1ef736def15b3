/*
 * Holds two process-wide sets of callbacks: the services are copied in and out under a lock, so a
 * caller works on its own copy, while the reply calls are handed out by reference without one.
 */
#include "EngineEventServices.h"

#include <mutex>

namespace host {

namespace {

std::mutex servicesLock;
EngineEventServices installed;
EngineReplyCalls replyCalls;

} // namespace

void SetEngineEventServices(const EngineEventServices& services)
{
    std::lock_guard<std::mutex> guard(servicesLock);
    installed = services;
}

EngineEventServices GetEngineEventServices()
{
    std::lock_guard<std::mutex> guard(servicesLock);
    return installed;
}

void SetEngineReplyCalls(const EngineReplyCalls& calls)
{
    replyCalls = calls;
}

const EngineReplyCalls& GetEngineReplyCalls()
{
    return replyCalls;
}

} // namespace host
