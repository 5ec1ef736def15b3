/*
 * Builds the first status field's text and decides when it must be built again. The update packs
 * the small inputs into one number, joins the status texts into one string and compares both, with
 * the sheet size, against the values kept from the last build. Only a difference leads to the text
 * being assembled.
 */
#include "MainStatusText.h"

#include "LengthUnit.h"
#include "MessageText.h"
#include "NumberText.h"
#include "TextTable.h"

#include <wx/utils.h>

namespace {

// Without a navigator its link text is not shown, so it must not cause a rebuild either.
wxString KeyText(const StatusInputs& inputs)
{
    return inputs.hasNavigator ? inputs.hotFolderText + inputs.linkText : inputs.hotFolderText;
}

} // namespace

wxString StatusSeparator()
{
    return wxString(" ") + wxUniChar(0x2022) + " ";
}

int StatusKey(const StatusInputs& inputs)
{
    // Each input has its own bits: mode 1, 2 or 4 below 8, unit up to 15 below 512, positions from
    // 1024 up. Mode 2 with rotation, unit 1 and 3 positions gives 2 + 8 + 32 + 3072 = 3114. A
    // valid mode keeps the key of a real status from being the 0 that Invalidate sets.
    return inputs.mode + (inputs.autoRotate ? 8 : 0) + (inputs.freeLayout ? 16 : 0) + inputs.unit * 32 +
           (inputs.twoSided ? 512 : 0) + inputs.positions * 1024;
}

wxString BuildStatusText(const StatusInputs& inputs)
{
    const wxString separator = StatusSeparator();
    wxString text;
    if (inputs.autoRotate)
        text << GetTextForKey("PAGES/AUTOROTENABLED") << separator;
    text << inputs.modeTip;
    const wxString size = FormatMsgStr2(GetTextForKey("WIDTHXHEIGHT"), FormatDoubleTrim(inputs.sheetWidth, 3),
                                        FormatDoubleTrim(inputs.sheetHeight, 3)) +
                          GetUnitSuffix(inputs.unit);
    text << separator << FormatMsgStr(GetTextForKey("CHECKMESS/SHEETSIZE"), size);
    const wxString count = wxString::Format("%i", inputs.positions);
    text << separator << GetTextForKey("LAYOUT/POSNUMBER") << ": " << count;
    if (inputs.twoSided)
        text << GetTextForKey("DRAW/INFOAVERS") << ", " << count << GetTextForKey("DRAW/INFOREVERS");
    // Each status once, each after its own separator.
    if (inputs.hasNavigator && !inputs.linkText.empty())
        text << separator << inputs.linkText;
    if (!inputs.hotFolderText.empty())
        text << separator << inputs.hotFolderText;
    // The table texts may carry menu mnemonics and tab-separated shortcuts, which a status field
    // would show literally.
    return wxStripMenuCodes(text, wxStrip_All);
}

bool StatusLine::Update(const StatusInputs& inputs, wxString& text)
{
    const int newKey = StatusKey(inputs);
    const wxString newKeyText = KeyText(inputs);
    // Exact comparison of the doubles works because they are stored copies. On false, text is left
    // untouched.
    if (inputs.sheetWidth == width && inputs.sheetHeight == height && newKey == key && newKeyText == keyText)
        return false;
    width = inputs.sheetWidth;
    height = inputs.sheetHeight;
    key = newKey;
    keyText = newKeyText;
    text = BuildStatusText(inputs);
    return true;
}
