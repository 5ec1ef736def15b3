/*
 * Keeps one callback and runs it on request; without one nothing happens.
 */
#include "TextEditorRefresh.h"

namespace
{
void (*editorRefresh)() = nullptr;
} // namespace

void SetTextEditorRefresh(void (*refresh)())
{
    editorRefresh = refresh;
}

void RefreshTextEditorsAfterRestore()
{
    if (editorRefresh)
        editorRefresh();
}
