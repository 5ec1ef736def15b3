/*
 * Holds one process-wide set of palette calls, empty at first and replaced whole when set.
 */
#include "TemplatesPaletteCalls.h"

namespace
{

TemplatesPaletteCalls& Calls()
{
    static TemplatesPaletteCalls calls;
    return calls;
}

} // namespace

void SetTemplatesPaletteCalls(TemplatesPaletteCalls calls)
{
    Calls() = std::move(calls);
}

const TemplatesPaletteCalls& GetTemplatesPaletteCalls()
{
    return Calls();
}
