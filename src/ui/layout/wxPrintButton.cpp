/*
 * Shows the state of the selected marks as pictures and tooltips on two bitmap buttons. In both,
 * SetState reduces its arguments to one code, returns early if that code is already stored, and
 * otherwise chooses the pictures by name and stores the code. Both constructors call
 * RegisterLayoutButtonPictures before they create their first wxRBitmap, because the pictures are
 * requested by name.
 */
#include "wxPrintButton.h"

#include "LayoutButtonPictures.h"
#include "TextTable.h"
#include "wxRBitmap.h"
#include "wxSmallText.h"

namespace
{

constexpr int RotateWithSheetId = 6640;
constexpr int PrintButtonId = 7825;

// A code of the rotate button holds exactly one of the two orientations, with the other bits added
// to it: landscape, turning to the left is 2 + 4 + 16 = 22.
constexpr int Portrait = 1;
constexpr int Landscape = 2;
constexpr int Turning = 4;
constexpr int Differ = 8;
constexpr int ToTheLeft = 16;
constexpr int ToTheRight = 32;

constexpr int Printable = 1;
constexpr int NotPrintable = 2;
constexpr int OnLayer = 0x200;
constexpr int MadeNotPrintable = 0x400;
constexpr int Mixed = 0x8000;

wxString T(const char* key) { return GetTextForKey(wxString::FromUTF8(key)); }

} // namespace

// ---- rotate with the sheet ----

wxRotSheet::wxRotSheet(wxWindow* parent, const wxSize& size)
    : wxVBitmapToggleButton(parent, RotateWithSheetId, (RegisterLayoutButtonPictures(), wxRBitmap("IDB_CMSHEETROTP")),
                            wxDefaultPosition, size, 0, true),
      normalName("IDB_CMSHEETROTP")
{
    // SetState changes the normal and pressed pictures but not this one.
    SetBitmapDisabled(wxRBitmap("IDB_CMSHEETROTDIS"));
}

void wxRotSheet::SetTip(const wxString& text) { SetTipAndHelp(this, text); }

void wxRotSheet::SetState(bool enabled, int mode, bool portrait, bool left, bool right)
{
    const int orientation = portrait ? Portrait : Landscape;
    int code = orientation;
    // For a portrait sheet, mode 2 gives 1 + 4 + 8 = 13 and ignores left and right. A turning mode
    // gives 21 with left alone, 37 with right alone, and 5 with both or neither.
    if (mode == 2)
        code = orientation | Turning | Differ;
    else if (mode != 1)
    {
        code = orientation | Turning;
        if (left != right)
            code |= left ? ToTheLeft : ToTheRight;
    }
    // Comes before the early return, so that the enabled state follows the call even when the code
    // is unchanged.
    Enable(enabled);
    if (!enabled || code == state)
        return;

    // The tip says only the class of the state: still, turning or mixed.
    const int classBits = Turning | Differ;
    // Going from 5 to 21 keeps the tip, as both are turning; going from 1 to 5 replaces it. The
    // test for 0 is needed because a first code of 1 or 2 has no class bits either and would
    // otherwise get no tip.
    if (state == 0 || (code & classBits) != (state & classBits))
    {
        const char* second = (code & Differ)    ? "CUSTOM/ROTATEWITHSHEETDIFF"
                             : (code & Turning) ? "CUSTOM/ROTATEWITHSHEETON"
                                                : "CUSTOM/ROTATEWITHSHEETOFF";
        SetTip(T("CUSTOM/ROTATEWITHSHEETTIP") + "\n" + T(second));
    }

    const char* pressed = nullptr;
    switch (code)
    {
    // Only the two still codes replace the normal picture. The turning codes set just the pressed
    // one, and normalName keeps its last value.
    case Portrait:
    case Landscape:
        normalName = code == Portrait ? "IDB_CMSHEETROTP" : "IDB_CMSHEETROTL";
        SetBitmapLabel(wxRBitmap(normalName));
        SetBitmapPosition(wxLEFT);
        pressed = code == Portrait ? "IDB_CMSHEETROTDP" : "IDB_CMSHEETROTDL";
        break;
    case Portrait | Turning:
        pressed = "IDB_CMSHEETROTDP";
        break;
    case Landscape | Turning:
        pressed = "IDB_CMSHEETROTDL";
        break;
    case Portrait | Turning | Differ:
        pressed = "IDB_CMSHEETROTPDIF";
        break;
    case Landscape | Turning | Differ:
        pressed = "IDB_CMSHEETROTLDIF";
        break;
    case Portrait | Turning | ToTheLeft:
        pressed = "IDB_CMSHEETROTDPL";
        break;
    case Landscape | Turning | ToTheLeft:
        pressed = "IDB_CMSHEETROTDLL";
        break;
    case Portrait | Turning | ToTheRight:
        pressed = "IDB_CMSHEETROTDPR";
        break;
    // The one code left for this branch is landscape, turning to the right (38).
    default:
        pressed = "IDB_CMSHEETROTDLR";
        break;
    }
    pressedName = pressed;
    SetBitmapPressed(wxRBitmap(pressedName));
    state = code;
    // The toggle is down for turning marks and also for marks that differ.
    SetValue(mode != 1);
    Refresh();
}

// ---- printing ----

wxPrintButton::wxPrintButton(wxWindow* parent)
    : wxVBitmapButton(parent, PrintButtonId, (RegisterLayoutButtonPictures(), wxRBitmap("PRINTABLE")),
                      wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, true, true),
      normalName("PRINTABLE"), pressedName("PRINTABLED")
{
    SetBitmapPressed(wxRBitmap(pressedName));
    SetBitmapDisabled(wxRBitmap("PRINTABLEDIS"));
    Enable(true);
    // state is still 0 here, so this call passes the early return and sets the first tip.
    SetState(Printable);
}

void wxPrintButton::SetState(int markFlags)
{
    int shown = markFlags;
    // Contradictory pairs are tested first: 1 + 2 or 0x200 + 0x400 is mixed. After that a layer
    // wins over the plain flags, so 0x201 shows the layer picture.
    if (((markFlags & Printable) && (markFlags & NotPrintable)) ||
        ((markFlags & OnLayer) && (markFlags & MadeNotPrintable)))
        shown = Mixed;
    else if (markFlags & OnLayer)
        shown = OnLayer;
    else if (markFlags & Printable)
        shown = Printable;
    else if (markFlags & NotPrintable)
        shown = NotPrintable;
    if (shown == state)
        return;

    const char* picture = nullptr;
    const char* tip = nullptr;
    switch (shown)
    {
    case Printable:
        picture = "PRINTABLE";
        tip = "CUSTOM/PRINTABLETIP";
        break;
    case NotPrintable:
        picture = "NOPRINTABLE";
        tip = "CUSTOM/NONPRINTABLETIP";
        break;
    case OnLayer:
        picture = "LAYER";
        tip = "CUSTOM/LAYERTIP";
        break;
    case Mixed:
        picture = "PRINTABLEDIF";
        tip = "CUSTOM/PRINTABLEDIFFERENTTIP";
        break;
    default:
        break;
    }
    // A value without a picture, such as 0, leaves the pictures and the tip alone but is still
    // stored. The next known state therefore differs from it and is drawn again.
    if (picture)
    {
        normalName = picture;
        // The pressed picture is found by adding D, as LAYER gives LAYERD, so a new picture needs
        // a partner with that name.
        pressedName = normalName + "D";
        SetBitmapLabel(wxRBitmap(normalName));
        SetBitmapPosition(wxLEFT);
        SetBitmapPressed(wxRBitmap(pressedName));
        SetTipAndHelp(this, T(tip));
    }
    state = shown;
}
