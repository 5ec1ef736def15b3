#pragma once
// After an undo or redo restore the text-mark editors show a text that was
// replaced under them: the controller has them colour their tokens again.
// The editors live far above the controller and install the call at start;
// until then nothing is recoloured. GUI thread only.

void SetTextEditorRefresh(void (*refresh)());
void RefreshTextEditorsAfterRestore();
