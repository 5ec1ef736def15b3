#pragma once

#include "Barva.h"

#include <cstdint>

#include <wx/string.h>

class Montaz;
class wxWindow;

// A font as it was built for a mark.
struct BuiltMarkFont
{
    wxString face;
    bool italic = false;
    // OpenType weight, 100 to 1000.
    int weight = 400;
};

// What the missing-font question shows: the texts already filled in.
struct MissingFontQuestion
{
    wxWindow* parent = nullptr;
    wxString title;
    wxString message;
    wxString yesLabel;
    wxString noLabel;
    bool withCancel = false;
    // A "replace in all objects" check box, and whether it starts ticked.
    bool offerReplaceAll = false;
    bool replaceAllTicked = false;
};

// Answers to the missing-font question.
enum MissingFontAnswer : int
{
    MissingFontCancel = 0,
    MissingFontReplace = 1,
    MissingFontChooseAnother = 2,
};

// What a custom mark asks of the subsystems above the imposition model: the
// engine's fonts and remembered font replacements, the message box and the
// font chooser of the user interface, the job's colour list and its table
// of the files marks use. They live above this library and hand their entry
// points down at start. Until then a mark answers from the installed fonts
// (fontconfig), keeps remembered replacements for the process itself, takes
// the offered replacement where it would ask, and leaves colours and the
// file table alone.
struct CustomMarkServices
{
    // Builds a font for output; false when it cannot.
    bool (*makeFont)(int32_t requestor, double pointSize, int style, int weight,
                     const wxString& face, BuiltMarkFont& out) = nullptr;
    // The face used when a face is missing.
    void (*getDefaultFontName)(wxString& out, int32_t requestor) = nullptr;
    // Shows the missing-font question; replaceAllTicked is read back.
    MissingFontAnswer (*askMissingFont)(MissingFontQuestion& question) = nullptr;
    // The font chooser; false when nothing was chosen.
    bool (*chooseReplacementFont)(wxWindow* parent, const wxString& title, wxString& face,
                                  double pointSize, int& style, int& weight) = nullptr;
    // The requestor is the automatic job whose report is being written.
    bool (*isJobReportRunning)(int32_t requestor) = nullptr;
    // The job's colour of the same separation (CSkupMont::ResolveColour);
    // false when the job defines none.
    bool (*matchJobColour)(Montaz* imposition, const Barva& colour, Barva& out) = nullptr;
    // Drops the entries no mark uses from the job's table of mark files
    // (CSkupMont::PruneMarkFiles).
    void (*updateMarkFileList)(Montaz* imposition) = nullptr;
};

// Replaces every entry point at once; a default-constructed record removes
// them.
void SetCustomMarkServices(const CustomMarkServices& services);
const CustomMarkServices& GetCustomMarkServices();

// The face marks fall back to: "DejaVu Sans" where it is installed, else
// the installed fonts' own default.
wxString GetDefaultMarkFace(int32_t requestor);

// The font replacements remembered for the process: a missing face chosen
// once is replaced without asking again.
bool FindFontReplacement(const wxString& missingFace, wxString& face, int& style, int& weight);
void AddFontReplacement(const wxString& missingFace, const wxString& face, int style, int weight);
void ClearFontReplacements();
