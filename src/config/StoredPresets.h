#pragma once

#include <wx/string.h>

class PredvolbyData;
class UConfig;
class UFConfig;
class wxConfigBase;

// The settings the preferences keep beside "/Main": the remembered message-box
// answers in "/Query" and the folders the controller remembers in "/Main". The
// position-size presets and the check severities are members of
// PredvolbyData; the display colours are in StoredColors.h.

// Replaces the process-wide remembered answers by the entries of "/Query"
// (name: message id, value: answer), then enters "/Main". The answer to the
// layout-error message is never taken from the store.
void LoadRememberedAnswers(UConfig& config);

// Replaces "/Query" by the remembered answers, then enters "/Main". Goes on
// after a failed write; true only when every write succeeded.
bool SaveRememberedAnswers(UConfig& config);

// Deletes "/Query", forgets every remembered answer and asks again the
// questions the record keeps switches for (ShowOpenDial, ExportDestination).
void DeleteRememberedAnswers(PredvolbyData& prefs, UConfig& config);

// The folder keys of "/Main" that move with the settings.
extern const wxChar* const StoredPathKeys[5];

// Copies each folder key the source has into the target.
void CopyPaths(UConfig& source, UConfig& target);

// Copies each folder key whose folder exists; nothing when either store is
// missing.
void CopyStorePaths(wxConfigBase* source, wxConfigBase* target);
// The same through two handles, both marked written.
void CopyStorePaths(UConfig& source, UConfig& target);

// Lets the settings store's one-time migration copy the folder keys with
// CopyStorePaths.
void RegisterStorePathsCopyReader();
