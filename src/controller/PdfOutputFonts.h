#pragma once

// Fonts of texts written into the PDF output. The screen draws with the
// toolkit's fonts and the engine writes with the PDF library's, which may
// lack a face or one of its variants: these functions ask the engine, keep
// its answers in the font table (PdfFontTable.h), pick a usable fallback
// and let the user choose a replacement for a missing face.
//
// Style codes are the toolkit's: style 90 normal, 93 italic, 94 slant;
// weight 90 normal, 91 light, 92 bold.

#include <cstdint>
#include <functional>

#include <wx/font.h>
#include <wx/string.h>

class CProstredi;

// Asks the engine whether the font's face and variant can be written
// (command 2073, waits). When it can, the font's weight and style become the
// variant the engine has. With fetchColours the engine also fills the
// process-wide default colour list while that is still empty. False for an
// invalid font or an empty face.
bool QueryPdfFont(wxFont& font, int32_t requestor, bool fetchColours);

// The variant of the face that output can use: from the font table when it
// knows the face, else from the engine (the table then learns the answer).
// False when the engine cannot use the face, and without asking when the
// GUI thread is inside the main window's busy loop.
bool ResolvePdfFontStyle(int32_t requestor, int& style, int& weight, const wxString& face);

// A font of the face (the default face when empty) that output can use; a
// null font when there is none. With allowChoice a usable fallback is
// looked for and, for the interactive user, a replacement offered.
wxFont MakePdfFont(int32_t requestor, int size, int style, int weight, const wxString& face,
                   bool allowChoice);

// Tries the faces of the font table (oldest first), the remembered faces,
// the default face and the toolkit's families until the engine accepts
// one; font is left set to it. False when none is accepted.
bool FindUsablePdfFont(wxFont& font, int32_t requestor, int size, int style, int weight);

// The user's choice of a face for a missing one; the dialog lives above the
// controller and installs itself. size is read and written in points.
using ReplacementFontDialog = std::function<bool(wxFont& font, const wxString& missingFace, double& size,
                                                 int style, int weight, bool flag, const wxString& title)>;
void SetReplacementFontDialog(ReplacementFontDialog dialog);
// Shows the dialog until the engine accepts the chosen face or the user
// cancels ("MSG/BADFONT" between); false without a dialog.
bool ChooseReplacementFont(int32_t requestor, wxFont& font, const wxString& face, double& size, int style,
                           int weight, bool flag, const wxString& title);

// The face output uses when none is given: asked of the engine once
// (command 2080), again only while the answer stays empty.
wxString GetDefaultFontName(int32_t requestor);

// Asks the engine which variants of the face exist (command 2074); the
// reply 2250 goes to the font dialog.
void QueueFontStyleProbe(const wxString& face);

// The font dialog as the style reply sees it: it applies the mask (1
// regular, 2 bold, 4 italic, 8 bold italic) only while that face is the
// one selected. Declared here, below the dialog and the reply's handler,
// so that both can know it.
class FontStyleReceiver
{
public:
    virtual ~FontStyleReceiver() = default;
    virtual void ApplyFontStyleMask(const wxString& face, int mask) = 0;
};

// Line height per point of the face, and its descent per point through
// descent; measured once per face, style and weight.
double GetFontMetrics(CProstredi* controller, double& descent, const wxString& face, int style, int weight);

// True while the calling thread is the GUI thread inside the main window's
// busy loop, where the engine is not waited for.
using BusyLoopCheck = std::function<bool()>;
void SetPdfFontBusyLoopCheck(BusyLoopCheck check);
