/*
 * Keeps two sets of calls in function-local statics, made empty at first use; each setter replaces
 * a whole set, and the getters answer references that see the replacement.
 */
#include "UpperWindowCalls.h"

#include <utility>

namespace
{
MarkPaletteCalls& MarkCalls()
{
    static MarkPaletteCalls calls;
    return calls;
}

SettingsDialogCalls& DialogCalls()
{
    static SettingsDialogCalls calls;
    return calls;
}
} // namespace

void SetMarkPaletteCalls(MarkPaletteCalls calls)
{
    MarkCalls() = std::move(calls);
}

const MarkPaletteCalls& GetMarkPaletteCalls()
{
    return MarkCalls();
}

void SetSettingsDialogCalls(SettingsDialogCalls calls)
{
    DialogCalls() = std::move(calls);
}

const SettingsDialogCalls& GetSettingsDialogCalls()
{
    return DialogCalls();
}
