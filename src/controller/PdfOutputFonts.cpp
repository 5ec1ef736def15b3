/*
 * Finds fonts that the PDF engine can write, by sending it commands and waiting for answers it
 * puts straight into the caller's variables. Answers about a face go into the shared font table,
 * which is consulted first the next time. When a face is refused, the search moves on to fallback
 * faces and then to a dialog installed from outside. The shared values here each have their own
 * mutex, and neither these nor the font table's lock are held by this code while it waits for the
 * engine or the user. Text metrics are a separate matter, measured with the toolkit and cached.
 */
#include "PdfOutputFonts.h"

#include "BusyState.h"
#include "CSkupMont.h"
#include "CommandSink.h"
#include "ControllerQuestions.h"
#include "PdfFontTable.h"
#include "TextTable.h"

#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/fontenum.h>
#include <wx/graphics.h>
#include <wx/thread.h>
#include "ThreadStock.h"

namespace
{

// The codes of styles and weights, fixed numbers whatever the toolkit's own
// values are.
constexpr int StyleNormal = 90;
constexpr int StyleItalic = 93;
constexpr int StyleSlant = 94;
constexpr int WeightNormal = 90;
constexpr int WeightLight = 91;
constexpr int WeightBold = 92;
// The toolkit's "default size".
constexpr int DefaultSizeCode = 70;

std::mutex defaultFaceLock;
wxString& DefaultFace()
{
    static wxString face;
    return face;
}

std::mutex dialogLock;
ReplacementFontDialog& Dialog()
{
    static ReplacementFontDialog dialog;
    return dialog;
}

std::mutex busyCheckLock;
BusyLoopCheck& BusyCheck()
{
    static BusyLoopCheck check;
    return check;
}

bool GuiThreadInBusyLoop()
{
    BusyLoopCheck check;
    {
        // The check is copied out and called without the lock, since a check that installed
        // another one would otherwise lock busyCheckLock twice.
        std::lock_guard<std::mutex> lock(busyCheckLock);
        check = BusyCheck();
    }
    if (check)
        return check();
    // Without an installed check, a worker thread is never regarded as being in the busy loop and
    // may wait for the engine.
    return wxIsMainThread() && GetBusyState().IsBusy();
}

struct FontMetricsEntry
{
    wxString face;
    int weight = WeightNormal;
    int style = StyleNormal;
    double lineHeight = 1.0;
    double descent = 0.0;
};

std::mutex metricsLock;
std::vector<FontMetricsEntry>& MetricsCache()
{
    static std::vector<FontMetricsEntry> cache;
    return cache;
}

wxFontWeight ToolkitWeight(int weight)
{
    // Codes other than 92 and 91 come out as normal, so a toolkit weight passed by mistake for a
    // code does too.
    return weight == WeightBold ? wxFONTWEIGHT_BOLD : weight == WeightLight ? wxFONTWEIGHT_LIGHT : wxFONTWEIGHT_NORMAL;
}

wxFontStyle ToolkitStyle(int style)
{
    return style == StyleItalic ? wxFONTSTYLE_ITALIC : style == StyleSlant ? wxFONTSTYLE_SLANT : wxFONTSTYLE_NORMAL;
}

wxFont MakeFont(int size, wxFontFamily family, int style, int weight, const wxString& face)
{
    return wxFont(size, family, ToolkitStyle(style), ToolkitWeight(weight), false, face);
}

// The weight code of a font from its weight: up to light 91, from
// semi-bold on 92, else 90.
int WeightCodeOf(const wxFont& font)
{
    const int weight = font.GetWeight();
    if (weight == wxFONTWEIGHT_BOLD)
        return WeightBold;
    if (weight == wxFONTWEIGHT_LIGHT)
        return WeightLight;
#if wxCHECK_VERSION(3, 1, 2)
    // The numeric weight catches values between the named ones: 600 becomes 92 and 300 becomes 91,
    // while 500 stays 90.
    const int numeric = font.GetNumericWeight();
    if (numeric >= 600)
        return WeightBold;
    if (numeric <= 300)
        return WeightLight;
#endif
    return WeightNormal;
}

int StyleCodeOf(const wxFont& font)
{
    // Slant is not kept apart here: a font that reports slant gets code 90, and only italic gets
    // 93.
    return font.GetStyle() == wxFONTSTYLE_ITALIC ? StyleItalic : StyleNormal;
}

// The engine's answer for the face: the requested variant is not usable
// when the engine gave another, and the one it gave is.
void RecordAnswer(const wxString& face, bool requestedBold, bool requestedItalic, const wxFont& answered)
{
    const bool bold = WeightCodeOf(answered) == WeightBold;
    const bool italic = StyleCodeOf(answered) == StyleItalic;
    std::lock_guard<std::recursive_mutex> lock(GetFontLock());
    ParamFontu& table = GetParamFontu();
    // Bold asked and regular answered, for example, marks the bold variant 0 and the regular one
    // 1. When both agree, only the usable mark is written.
    if (bold != requestedBold || italic != requestedItalic)
        table.SetStyle(face, requestedBold, requestedItalic, 0);
    table.SetStyle(face, bold, italic, 1);
}

bool TryFace(wxFont& font, int32_t requestor, int size, wxFontFamily family, int style, int weight,
             const wxString& face)
{
    // The query changes the font it is given, so it works on a copy and the caller's font stays as
    // it was after a refusal.
    wxFont candidate = MakeFont(size, family, style, weight, face);
    if (!QueryPdfFont(candidate, requestor, false))
        return false;
    font = candidate;
    return true;
}

} // namespace

bool QueryPdfFont(wxFont& font, int32_t requestor, bool fetchColours)
{
    if (!font.IsOk() || font.GetFaceName().empty())
        return false;
    // The engine writes into these while the sender waits.
    wxString face = font.GetFaceName();
    // Used both ways: it carries the wanted bold and italic to the engine and brings back the
    // variant the engine has.
    uint8_t style[2] = {static_cast<uint8_t>(WeightCodeOf(font) == WeightBold ? 1 : 0),
                        static_cast<uint8_t>(StyleCodeOf(font) == StyleItalic ? 1 : 0)};
    // Stays 0 unless the engine sets it, so a command that goes unanswered reads as a refusal.
    uint8_t found = 0;
    Barvy colours;
    const bool withColours = fetchColours && IsDefaultColourListEmpty();

    auto record = std::make_unique<CommandData>();
    record->priority = 10;
    // These pointers lead to locals of this function, so the command must be sent as a waiting
    // one; otherwise the engine could write to variables that are gone.
    record->data1 = &face;
    record->data2 = style;
    record->result = &found;
    record->object = withColours ? &colours : nullptr;
    QueueCommand(requestor, CmdQueryPdfFont, std::move(record), true, false);

    // The list is tested again because another thread may have filled it during the wait; the
    // first colours to arrive stay.
    if (withColours && colours.GetCount() > 0 && IsDefaultColourListEmpty())
        SetDefaultColourList(colours);
    if (found == 0)
        return false;
    // Only bold and normal exist in the answer, so a light font comes back as normal.
    font.SetWeight(style[0] != 0 ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    font.SetStyle(style[1] != 0 ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
    return true;
}

bool ResolvePdfFontStyle(int32_t requestor, int& style, int& weight, const wxString& face)
{
    const bool bold = weight == WeightBold;
    const bool italic = style == StyleItalic;
    {
        std::lock_guard<std::recursive_mutex> lock(GetFontLock());
        // FindStyle gets the wanted variant in b and i, and they are read back afterwards as the
        // variant to use. A negative result means that the table has no answer.
        unsigned char b = bold ? 1 : 0;
        unsigned char i = italic ? 1 : 0;
        if (GetParamFontu().FindStyle(face, b, i) >= 0)
        {
            weight = b ? WeightBold : WeightNormal;
            style = i ? StyleItalic : StyleNormal;
            return true;
        }
    }
    // Style and weight are left unchanged here, and the table learns nothing, so a later call asks
    // again.
    if (GuiThreadInBusyLoop())
        return false;
    // The size 10 has no influence on the answer: only the face and the two style flags are sent.
    wxFont font = MakeFont(10, wxFONTFAMILY_DEFAULT, style, weight, face);
    if (!QueryPdfFont(font, requestor, false))
        return false;
    RecordAnswer(face, bold, italic, font);
    weight = WeightCodeOf(font);
    style = StyleCodeOf(font);
    return true;
}

wxFont MakePdfFont(int32_t requestor, int size, int style, int weight, const wxString& face, bool allowChoice)
{
    // The default name is fetched before the font lock is taken, as it may have to wait for the
    // engine.
    const wxString name = face.empty() ? GetDefaultFontName(requestor) : face;
    bool bold = weight == WeightBold;
    bool italic = style == StyleItalic;
    bool known = false;
    {
        std::lock_guard<std::recursive_mutex> lock(GetFontLock());
        unsigned char b = bold ? 1 : 0;
        unsigned char i = italic ? 1 : 0;
        known = GetParamFontu().FindStyle(name, b, i) >= 0;
        bold = b != 0;
        italic = i != 0;
    }
    // Until the first query has brought the default colours, the engine is
    // asked even for a known face.
    if (known && !IsDefaultColourListEmpty())
        return MakeFont(size, wxFONTFAMILY_SWISS, italic ? StyleItalic : StyleNormal,
                        bold ? WeightBold : WeightNormal, name);

    wxFont font = MakeFont(size, wxFONTFAMILY_SWISS, style, weight, name);
    // The engine cannot be waited for here, so the font goes back as requested, unconfirmed and
    // unrecorded.
    if (GuiThreadInBusyLoop())
        return font;
    if (QueryPdfFont(font, requestor, true))
    {
        RecordAnswer(name, weight == WeightBold, style == StyleItalic, font);
        return font;
    }
    if (!allowChoice)
        return wxNullFont;
    if (FindUsablePdfFont(font, requestor, size, style, weight))
        return font;
    // Only requestor 0 gets the dialog; the others end with a null font.
    if (requestor != 0)
        return wxNullFont;
    double chosenSize = size;
    // The dialog is given the face as the caller passed it, which may be empty, and not the
    // default name put in its place.
    wxFont start = MakeFont(size, wxFONTFAMILY_SWISS, style, wxFONTWEIGHT_NORMAL, face);
    if (ChooseReplacementFont(0, start, face, chosenSize, style, weight, true, GetTextForKey(wxS("SELFONT/TITLE"))))
        return start;
    return wxNullFont;
}

bool FindUsablePdfFont(wxFont& font, int32_t requestor, int size, int style, int weight)
{
    // The names are copied under the lock and tried after it is released, since each try waits for
    // the engine. Both copies are walked from the back, so the last entry is tried first.
    std::vector<wxString> tableFaces;
    std::vector<wxString> remembered;
    {
        std::lock_guard<std::recursive_mutex> lock(GetFontLock());
        const ParamFontu& table = GetParamFontu();
        for (std::size_t i = 0; i < table.GetCount(); ++i)
            tableFaces.push_back(table.GetFace(i));
        remembered = GetRememberedFonts();
    }
    for (auto it = tableFaces.rbegin(); it != tableFaces.rend(); ++it)
        if (TryFace(font, requestor, size, wxFONTFAMILY_SWISS, style, weight, *it))
            return true;
    for (auto it = remembered.rbegin(); it != remembered.rend(); ++it)
        if (TryFace(font, requestor, size, wxFONTFAMILY_SWISS, style, weight, *it))
            return true;
    if (TryFace(font, requestor, size, wxFONTFAMILY_DEFAULT, style, weight, GetDefaultFontName(requestor)))
        return true;
    // With no face given, the toolkit picks one for the family, and QueryPdfFont asks about the
    // name the font then reports. Slant is turned into italic because only italic is sent on as a
    // style.
    const int faceless = style == StyleItalic || style == StyleSlant ? StyleItalic : StyleNormal;
    for (const wxFontFamily family :
         {wxFONTFAMILY_DEFAULT, wxFONTFAMILY_ROMAN, wxFONTFAMILY_SWISS, wxFONTFAMILY_MODERN})
        if (TryFace(font, requestor, size, family, faceless, weight, wxString()))
            return true;
    return false;
}

void SetReplacementFontDialog(ReplacementFontDialog dialog)
{
    std::lock_guard<std::mutex> lock(dialogLock);
    Dialog() = std::move(dialog);
}

bool ChooseReplacementFont(int32_t requestor, wxFont& font, const wxString& face, double& size, int style,
                           int weight, bool flag, const wxString& title)
{
    ReplacementFontDialog dialog;
    {
        std::lock_guard<std::mutex> lock(dialogLock);
        dialog = Dialog();
    }
    if (!dialog)
        return false;
    for (;;)
    {
        // Busy covers just the dialog and ends before its result is looked at, so each way out of
        // the loop below leaves it balanced.
        if (!GetBusyState().BeginBusy(1))
            return false;
        // Each round starts from the caller's font and size, as these change only when a choice is
        // accepted.
        wxFont chosen = font;
        double chosenSize = size;
        const bool ok = dialog(chosen, face, chosenSize, style, weight, flag, title);
        GetBusyState().EndBusy();
        if (!ok)
            return false;
        // The font needs whole points, but the caller gets the unrounded size: 11.6 builds a 12
        // point candidate and returns 11.6. A size rounding to 70 is the default code and takes
        // the normal font's points instead.
        const int rounded = static_cast<int>(std::lround(chosenSize));
        const int points = rounded == DefaultSizeCode ? wxNORMAL_FONT->GetPointSize() : rounded;
        const int chosenStyle = StyleCodeOf(chosen);
        const int chosenWeight = WeightCodeOf(chosen);
        wxFont candidate = MakeFont(points, wxFONTFAMILY_SWISS, chosenStyle, chosenWeight, chosen.GetFaceName());
        if (QueryPdfFont(candidate, requestor, false))
        {
            size = chosenSize;
            RecordAnswer(chosen.GetFaceName(), chosenWeight == WeightBold, chosenStyle == StyleItalic, candidate);
            font = candidate;
            return true;
        }
        ControllerQuestion box;
        box.messageId = 3;
        box.title = GetTextForKey(wxS("MSG/ERROR"));
        box.message = GetTextForKey(wxS("MSG/BADFONT"));
        box.standardButtons = QuestionOk | QuestionCancel;
        if (AskControllerQuestion(box, QuestionCancel) == QuestionCancel)
            return false;
    }
}

wxString GetDefaultFontName(int32_t requestor)
{
    {
        std::lock_guard<std::mutex> lock(defaultFaceLock);
        if (!DefaultFace().empty())
            return DefaultFace();
    }
    // The engine writes the face here while the sender waits.
    wxString face;
    auto record = std::make_unique<CommandData>();
    record->list = &face;
    QueueCommand(requestor, CmdFindDefaultFont, std::move(record), true, false);
    // The lock was free during the wait, so two threads may both have asked; the first answer that
    // is not empty is kept, and both return it.
    std::lock_guard<std::mutex> lock(defaultFaceLock);
    if (DefaultFace().empty())
        DefaultFace() = face;
    return DefaultFace();
}

void QueueFontStyleProbe(const wxString& face)
{
    auto record = std::make_unique<CommandData>();
    // Nobody waits for this command, so the record carries the face itself and not a pointer to
    // the caller's string.
    record->path = face;
    record->priority = 10;
    QueueCommand(InteractiveRequestor, CmdProbeFontStyles, std::move(record), false, false);
}

double GetFontMetrics(CProstredi* /*controller*/, double& descent, const wxString& face, int style, int weight)
{
    // Held through the measuring as well, so that two threads cannot measure and add the same
    // entry twice.
    std::lock_guard<std::mutex> lock(metricsLock);
    for (const FontMetricsEntry& entry : MetricsCache())
    {
        if (entry.face == face && entry.style == style && entry.weight == weight)
        {
            descent = entry.descent;
            return entry.lineHeight;
        }
    }
    FontMetricsEntry entry;
    entry.face = face;
    entry.style = style;
    entry.weight = weight;
    // Nothing is drawn; the small bitmap only gives the device context something to measure on.
    wxBitmap bitmap(8, 8);
    wxMemoryDC dc(bitmap);
    wxCoord width = 0;
    wxCoord height = 0;
    wxCoord fontDescent = 0;
    if (!face.empty() && wxFontEnumerator::IsValidFacename(face))
    {
        // The scalable text path: a font of 200 units measured on "A".
        std::unique_ptr<wxGraphicsContext> context(wxGraphicsContext::Create(dc));
        // Slant and light are measured as normal on this path, though they keep cache entries of
        // their own.
        const wxFont font = MakeFont(200, wxFONTFAMILY_SWISS, style == StyleItalic ? StyleItalic : StyleNormal,
                                     weight == WeightBold ? WeightBold : WeightNormal, face);
        if (context)
        {
            double w = 0.0, h = 0.0, d = 0.0, leading = 0.0;
            context->SetFont(font, ThreadStock::Black());
            context->GetTextExtent(wxS("A"), &w, &h, &d, &leading);
            // Dividing by the font size gives the value per unit: a height of 230 becomes 1.15.
            // Without a context the entry keeps 1.0 and 0.0 and is cached so.
            entry.lineHeight = h / 200.0;
            entry.descent = d / 200.0;
        }
    }
    else
    {
        // Here the font is asked for by a pixel height of 1000, so a measured height of 1170 gives
        // 1.17.
        wxFont font(wxSize(0, 1000), wxFONTFAMILY_SWISS,
                    style == StyleItalic || style == StyleSlant ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL,
                    ToolkitWeight(weight), false, face);
        dc.SetFont(font);
        dc.GetTextExtent(wxS("A"), &width, &height, &fontDescent);
        entry.lineHeight = height / 1000.0;
        entry.descent = fontDescent / 1000.0;
    }
    MetricsCache().push_back(entry);
    descent = entry.descent;
    return entry.lineHeight;
}

void SetPdfFontBusyLoopCheck(BusyLoopCheck check)
{
    std::lock_guard<std::mutex> lock(busyCheckLock);
    BusyCheck() = std::move(check);
}
