/*
 * Holds one shared set of palette calls, empty until the setter replaces it whole.
 */
#include "LayoutPanelCalls.h"

#include <utility>

namespace
{
LayoutPanelCalls& Calls()
{
    static LayoutPanelCalls calls;
    return calls;
}
} // namespace

void SetLayoutPanelCalls(LayoutPanelCalls calls)
{
    Calls() = std::move(calls);
}

const LayoutPanelCalls& GetLayoutPanelCalls()
{
    return Calls();
}
