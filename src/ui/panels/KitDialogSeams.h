#pragma once

// Puts the kit's message box and file dialog behind the dialog seams of the
// libraries below: the controller's questions and its remembered-answer
// lookup, the source check's message box and file dialog, the mark files'
// file-not-found question and file dialog, and the job-file commands'
// message boxes and file dialogs, and the font dialog of the engine's
// replacement-font loop and of the mark font commands. The application calls
// it once at start.
void InstallKitDialogSeams();

class wxFont;
class wxString;

// The font dialog as the engine's replacement loop asks for it: the
// installed faces, the missing face selected, the size, style and weight to
// start from. font comes in with the current face and goes out as the
// choice (size in points through size); false when cancelled.
bool ChooseFontForEngine(wxFont& font, const wxString& missingFace, double& size, int style, int weight,
                         bool showSize, const wxString& title);
