/*
 * Keeps the one host pointer and the start-up flags that the kit shares.
 */
#include "KitHost.h"

namespace
{
KitHost* currentHost = nullptr;
}

std::atomic<bool> mainWindowStarting{false};
std::atomic<bool> mainWindowReady{false};
std::atomic<int> mainHighlightId{-1};

wxDEFINE_EVENT(MarkCommandEvent, wxMarkCommandEvent);

wxMarkCommandEvent::wxMarkCommandEvent(int id) : wxCommandEvent(MarkCommandEvent, id)
{
}

KitHost* GetKitHost()
{
    return currentHost;
}

void SetKitHost(KitHost* host)
{
    // Not owned: pass null before the host is destroyed.
    currentHost = host;
}
