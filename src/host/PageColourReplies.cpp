/*
 * Hands page colours read by the engine to the interactive controller's job.
 */
#include "PageColourReplies.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "EngineEvents.h"
#include "StringIntBarvy.h"

namespace host
{

void InstallPageColourReplies()
{
    // Changes one entry and sets the whole set back, keeping the other services.
    EngineEventServices events = GetEngineEventServices();
    events.takePageColours = [](std::unique_ptr<StringIntBarvy>& colours)
    {
        // Looked up at each reply, so a controller that came after the start is found.
        const EngineEventServices current = GetEngineEventServices();
        CProstredi* controller = current.interactiveController ? current.interactiveController() : nullptr;
        CSkupMont* job = controller ? controller->GetJob() : nullptr;
        if (!colours || !job)
            return false;
        return job->StorePageColours(colours->path, colours->page, colours->colours);
    };
    SetEngineEventServices(events);
}

} // namespace host
