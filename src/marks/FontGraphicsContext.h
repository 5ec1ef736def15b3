#pragma once

// The graphics context the fitted labels of the toolbar are measured and
// drawn with: Cairo's, on a device context, for a face that is installed.
// GUI thread only (the toolkit makes the context and the font).

#include <functional>
#include <memory>

#include <wx/string.h>

class wxDC;
class wxGraphicsContext;

// The family of the font fontconfig chooses for a family name in a weight
// (90 normal, 91 light, 92 bold) and a style (90 normal, 93 italic); empty
// when it chooses none.
using FontFamilyMatcher = std::function<wxString(const wxString& family, int weight, int style)>;

// Replaces fontconfig's answer (tests); null restores fontconfig.
void SetFontFamilyMatcher(FontFamilyMatcher matcher);

// The family the text of a face is really set in: fontconfig's best match.
wxString MatchFontFamily(const wxString& family, int weight, int style);

// Whether the face is installed: fontconfig's best match for it is that
// family, or the family fontconfig's metric aliases name as its drop-in
// (Liberation Sans for Arial, Liberation Sans Narrow for Arial Narrow).
// The toolkit cannot tell: a font of any made-up face name is valid and
// answers that name.
bool IsFontFacePresent(const wxString& face, int weight, int style);

// A Cairo graphics context on the device context, when the face is present
// and a graphics font of it can be made in pixels in the weight and style
// asked for; null otherwise.
std::unique_ptr<wxGraphicsContext> CreateFontGraphicsContext(wxDC& dc, const wxString& faceName, int style,
                                                             int weight);
