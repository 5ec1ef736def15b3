// The text details palette keeps its size, row-height and outline-width
// fields, its two colour bars and its reset button in step with the text
// at the caret, and summarises in its status bar the mark's own format and,
// in teal, the format over the selection where it differs.

#include "wxTextDetFrame.h"

#include "Barva.h"
#include "CProstredi.h"
#include "CustomMark.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "RichText.h"
#include "SpinText.h"
#include "TextAttr.h"
#include "TextTable.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/tglbtn.h>

#include <cmath>

namespace
{

// The values index the six-element mixed arrays in TextLocalSummary and RefreshFormatState; a new
// entry needs both arrays enlarged and the order kept in step with what GetSelectionFormat fills
// in.
enum Mixed
{
    MixedFace,
    MixedWeight,
    MixedStyle,
    MixedSize,
    MixedColour,
    MixedOutline,
};

wxString T(const char* key) { return GetTextForKey(wxString::FromUTF8(key)); }

// A second placeholder, %2, is left in the text for the caller to fill or remove.
wxString Fill(const char* key, const wxString& first)
{
    wxString text = T(key);
    text.Replace(wxS("%1"), first);
    return text;
}

// At most one decimal, trailing zeros dropped.
wxString OneDecimal(double value) { return wxString::FromCDouble(std::round(value * 10.0) / 10.0); }

wxString ColourName(const Barva& colour, bool asFill)
{
    wxString name = colour.GetDisplayName(asFill);
    if (colour.overprint)
        name += T("CUSTOM/TEXTDETFONTOVERPRINT");
    return name;
}

// Bold and italic are the only variants named; any other weight or style shows as the bare face
// name.
wxString FaceAndStyle(const TextAttr& format)
{
    wxString text = format.GetFaceName();
    if (format.GetWeight() == FontWeightBold)
        text += wxS(" ") + T("CUSTOM/BOLD");
    if (format.GetStyle() == FontStyleItalic)
        text += wxS(" ") + T("CUSTOM/ITALIC");
    return text;
}

wxString ColourPart(const Barva& colour)
{
    if (colour.IsNone())
        return T("CUSTOM/FILLNO");
    return Fill("CUSTOM/TEXTDETFONTCOLOR", ColourName(colour, true));
}

wxString OutlinePart(const Barva& colour, double width, int lineUnit)
{
    // An outline without width draws nothing.
    if (colour.IsNone() || width <= TextAttr::Tolerance)
        return T("CUSTOM/NOOUTLINE");
    wxString text = Fill("CUSTOM/TEXTDETFONTOUTLINE", ColourName(colour, false));
    text.Replace(wxS("%2"), OneDecimal(width) + GetUnitSuffix(lineUnit));
    return text;
}

// The comma goes in only between parts, so a summary that starts with its colour has no leading
// separator.
void Append(wxString& text, const wxString& part)
{
    if (!text.empty())
        text += wxS(", ");
    text += part;
}

// A missing button is skipped and an unchanged one is not touched, which spares needless repaints
// during frequent refreshes.
void SetToggle(wxWindow* palette, int id, bool value)
{
    if (auto* toggle = dynamic_cast<wxBitmapToggleButton*>(palette->FindWindow(id)))
        if (toggle->GetValue() != value)
            toggle->SetValue(value);
}

void EnableWindow(wxWindow* palette, int id, bool enable)
{
    // IsThisEnabled() reads the window's own state; IsEnabled() would also report false while a
    // parent is disabled, and the comparison would then mislead.
    if (wxWindow* window = palette->FindWindow(id))
        if (window->IsThisEnabled() != enable)
            window->Enable(enable);
}

// One colour bar from the colour at the caret; its overprint button is open
// while the colour is mixed in the range or is a colour.
void SetColourBar(wxWindow* palette, int first, const Barva& colour, bool mixed)
{
    // The five buttons have consecutive ids from first: none, black, registration, custom colour,
    // overprint. A colour that is none switches the other four off, whatever else it holds.
    SetToggle(palette, first, colour.IsNone());
    SetToggle(palette, first + 1, !colour.IsNone() && colour.IsBlack());
    SetToggle(palette, first + 2, !colour.IsNone() && colour.IsRegistration());
    SetToggle(palette, first + 3, !colour.IsNone() && colour.IsCustomColour());
    SetToggle(palette, first + 4, !colour.IsNone() && colour.overprint);
    EnableWindow(palette, first + 4, mixed || !colour.IsNone());
}

} // namespace

// Names each property, unlike the local summary, which lists differences. A size of 12.04 is
// rounded to one decimal and reads "12 pt".
wxString TextBaseSummary(const TextAttr& base, int lineUnit)
{
    wxString text = FaceAndStyle(base);
    text += wxS(" ") + OneDecimal(base.GetSize()) + wxS(" pt");
    text += wxS(", ") + ColourPart(base.GetColour());
    text += wxS(", ") + OutlinePart(base.GetOutlineColour(), base.GetOutlineWidth(), lineUnit);
    return text;
}

// Builds up to three parts, for font, colour and outline, and leaves out each one that matches the
// base. With a base of 10 pt regular, a 12 pt bold range gives face, bold and "12 pt"; a 10 pt
// bold range gives face and bold alone.
wxString TextLocalSummary(const TextAttr& range, const bool mixed[6], const TextAttr& base, int lineUnit)
{
    wxString text;
    const bool styleMixed = mixed[MixedWeight] || mixed[MixedStyle];
    // A mixed face hides the weight, style and size, since no single font name could stand before
    // them.
    if (mixed[MixedFace])
        text = T("CUSTOM/TEXTDETFONTNAMEDIFFERENT");
    else if (styleMixed || mixed[MixedSize] || !range.IsFaceEqual(base) || !range.IsWeightEqual(base) ||
             !range.IsStyleEqual(base) || !range.IsSizeEqual(base))
    {
        text = range.GetFaceName();
        if (styleMixed)
            text += wxS(" ") + T("CUSTOM/TEXTDETFONTSTYLEDIFFERENT");
        else
            text = FaceAndStyle(range);
        // A uniform size is named only when it is specified and differs from the base. A mixed
        // size is mentioned only if the style is uniform, so the text carries one "different" note
        // for the font at most.
        if (!mixed[MixedSize])
        {
            if (range.IsKindSpecified(TextAttr::KindSize) &&
                std::fabs(range.GetSize() - base.GetSize()) > TextAttr::Tolerance)
                text += wxS(" ") + OneDecimal(range.GetSize()) + wxS(" pt");
        }
        else if (!styleMixed)
            text += wxS(" ") + T("CUSTOM/TEXTDETFONTSIZEDIFFERENT");
    }

    if (mixed[MixedColour])
        Append(text, Fill("CUSTOM/TEXTDETFONTCOLOR", T("CUSTOM/TEXTDETFONTDIFFERENT")));
    else if (range.IsColourSpecified() && !range.GetColour().IsSameAsOverprint(base.GetColour()))
        Append(text, ColourPart(range.GetColour()));

    if (mixed[MixedOutline])
    {
        // The width's placeholder goes with the blank beside it.
        wxString outline = Fill("CUSTOM/TEXTDETFONTOUTLINE", T("CUSTOM/TEXTDETFONTDIFFERENT"));
        // The blank after the placeholder is tried first, then the one before it, then the bare
        // placeholder. Removing the bare one first would leave a doubled or trailing blank.
        outline.Replace(wxS("%2 "), wxString());
        outline.Replace(wxS(" %2"), wxString());
        outline.Replace(wxS("%2"), wxString());
        Append(text, outline);
    }
    else if (range.IsOutlineSpecified() &&
             (!range.GetOutlineColour().IsSameAsOverprint(base.GetOutlineColour()) ||
              std::fabs(range.GetOutlineWidth() - base.GetOutlineWidth()) > TextAttr::Tolerance))
        Append(text, OutlinePart(range.GetOutlineColour(), range.GetOutlineWidth(), lineUnit));

    // An empty text stays empty, so a selection that matches the mark's own format shows nothing
    // rather than a bare caption.
    if (!text.empty())
        text = Fill("CUSTOM/TEXTDETFONTCURRENT", text);
    return text;
}

// UI update events come very often, so the format is read again only after the selection moved or
// a refresh was requested.
void wxTextDetFrame::OnUpdateUI(wxUpdateUIEvent& event)
{
    if (textVariant && controller)
    {
        long from = 0;
        long to = 0;
        editor->GetSelection(&from, &to);
        if (refreshPending || from != lastFrom || to != lastTo)
        {
            // Stored before the call because RefreshFormatState reads lastFrom and lastTo for the
            // range. The flag is cleared first too, so a request made during the refresh survives
            // to the next event.
            lastFrom = from;
            lastTo = to;
            refreshPending = false;
            RefreshFormatState();
        }
    }
    wxResPanel::OnUpdateUI(event);
}

// Fields and colour bars show the format at the caret, while the status bar shows the mark's own
// format and that of the selection. The controller must not be null; OnUpdateUI has tested it.
void wxTextDetFrame::RefreshFormatState()
{
    wxString base;
    wxString local;
    CustomMark* mark = SelectedMark();
    Montaz* m = CurrentMontaz();
    SpinText* rowHeight = dynamic_cast<SpinText*>(FindWindow(RowHeightId));
    if (!mark || !m || mark->GetKind() != CustomMark::KindText)
    {
        // With no text mark, base and local also stay empty, so the comparison at the end clears
        // both status texts.
        for (SpinText* field : {fontSizeField, rowHeight, thicknessField})
            if (field)
                field->SetValue(0.0, false);
        if (resetButton)
            resetButton->Enable(false);
        editor->ChangeValue(wxString());
    }
    else
    {
        const RichText rich = GetMarkRichText(*mark, m);
        bool tags = false;
        // Reset has something to remove only if the text holds a span tag; the loop stops at the
        // first one found.
        for (std::size_t i = 0; i < rich.items.GetCount() && !tags; ++i)
            tags = rich.items[i].kind == MarkTokenSpanOpen || rich.items[i].kind == MarkTokenSpanClose;
        if (resetButton)
            resetButton->Enable(tags);
        TextAttr at(0, true);
        int from = 0;
        int to = 0;
        editor->GetSelectionAttr(&from, &to, nullptr, &at, false);
        const TextAttr own = GetMarkBaseFormat(*mark, m, false);
        if (fontSizeField)
            fontSizeField->SetValue(at.GetSize(), true);
        // The mark stores row height as a factor of the font size: 10 pt with a factor of 1.2
        // shows 12.
        if (rowHeight)
            rowHeight->SetValue(at.GetSize() * mark->rowHeight, true);
        // A width may remain stored with a colour of none, so the field shows 0 in that case.
        if (thicknessField)
            thicknessField->SetValue(at.GetOutlineColour().IsNone() ? 0.0 : at.GetOutlineWidth(), true);

        const int lineUnit = controller->GetLineUnit();
        base = TextBaseSummary(own, lineUnit);
        TextAttr range(0, true);
        bool mixed[6] = {false, false, false, false, false, false};
        GetSelectionFormat(range, rich, static_cast<int>(lastFrom), static_cast<int>(lastTo),
                           editor->ShowsLineBreakMarks(), mixed);
        local = TextLocalSummary(range, mixed, own, lineUnit);
        SetColourBar(this, FillBarFirstId, at.GetColour(), mixed[MixedColour]);
        SetColourBar(this, OutlineBarFirstId, at.GetOutlineColour(), mixed[MixedOutline]);
    }
    // Labels are set and laid out only on a real change, which avoids flicker while the caret
    // moves.
    bool changed = false;
    if (statusBase && statusBase->GetLabel() != base)
    {
        statusBase->SetLabel(base);
        changed = true;
    }
    if (statusLocal && statusLocal->GetLabel() != local)
    {
        statusLocal->SetLabel(local);
        changed = true;
    }
    if (changed)
        LayoutStatusTexts();
}

// The base summary has priority and the local one gets the rest. In a field 300 wide, a base of
// 200 leaves 100 for the local text; a base of 300 or more hides it and is itself cut with an
// ellipsis.
void wxTextDetFrame::LayoutStatusTexts()
{
    if (!bottomBar || !statusBase || !statusLocal)
        return;
    wxRect field;
    if (!bottomBar->GetFieldRect(0, field))
        return;
    const int width = field.width;
    // An earlier narrow layout may have left the ellipsis style and a fixed minimum width; both
    // are undone so that the whole label is measured.
    if (statusBase->HasFlag(wxST_ELLIPSIZE_END))
    {
        statusBase->SetWindowStyle(statusBase->GetWindowStyle() & ~wxST_ELLIPSIZE_END);
        statusBase->SetMinSize(wxDefaultSize);
    }
    // Drops the cached best size, which could still belong to the earlier style.
    statusBase->InvalidateBestSize();
    const int w = statusBase->GetBestSize().x;
    const bool roomForLocal = width > w;
    statusLocal->Show(roomForLocal);
    if (roomForLocal)
        statusLocal->SetMinSize(wxSize(width - w, -1));
    else
    {
        statusBase->SetMinSize(wxSize(width, -1));
        statusBase->SetWindowStyle(statusBase->GetWindowStyle() | wxST_ELLIPSIZE_END);
    }
    bottomBar->Layout();
}
