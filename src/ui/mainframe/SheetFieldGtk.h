#pragma once
// The one toolkit-native call of the navigator: a multi-line field shown as
// a one-line field gets its text line centred vertically (the toolkit's
// multi-line field starts its text at the top).

class wxTextCtrl;

void CentreFieldLine(wxTextCtrl& field);
