#pragma once
// The mark commands below the palettes reach the text-mark editors through
// seams: the editor last focused, its selection with the format there, a
// text put back with a selection, the focus, the texts of registered
// fields, and the show-line-breaks option. The assembly fills them once at
// start; RemoveTextEditorServices empties them again (tests).

void InstallTextEditorServices();
void RemoveTextEditorServices();
