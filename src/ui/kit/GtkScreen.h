#pragma once

#include <functional>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

// The few things the kit asks of GTK directly. GUI thread only, with the
// toolkit started.

// The screen resolution that text is laid out at: GDK's font resolution,
// which follows the X resource Xft.dpi and GDK_DPI_SCALE (the toolkit's own
// device-context resolution does not). 96 when GDK knows none.
int ReadGdkFontDpi();

// Reads the font resolution once and makes it the resolution every scaled
// size of the program follows (SetScreenDpiSource).
void InstallGdkScreenDpiSource();

// Makes the program's entries, buttons, combo boxes and spin buttons as
// compact as the interface font allows: the default theme pads them for
// touch screens. Applies to the program's own screen; a second call changes
// nothing.
void InstallCompactControlStyle();

class wxWindow;

// Gives a control the name a screen reader says and the accessibility bus
// finds it by (a radio button whose label is drawn beside it, a picture
// button).
void SetAccessibleName(wxWindow* control, const wxString& name);

// From now on, a button, check box or radio button shown with an empty
// accessible name takes its tooltip text as its name (and follows the
// tooltip as it changes): a picture button is otherwise nameless to a screen
// reader. A text or number field or a combo box shown without a name takes
// the text of the label shown just before it (and follows it), or else its
// tooltip. A second call changes nothing.
void InstallAccessibleNamesFromTips();

// The accessible name of a control, as a screen reader reads it.
wxString ReadAccessibleName(wxWindow* control);

// Runs the control's accessible action called action ("click"), as a
// screen reader or an outside test does; false when it has none.
bool DoAccessibleAction(wxWindow* control, const char* action);

class wxMenuItem;

// The GDK key value of a toolkit key code as a menu shows it (letters in
// lower case, as GTK's own accelerators keep them); 0 for a key GDK has no
// value for.
unsigned GdkKeyForKeyCode(int keyCode);

// Shows a key beside a menu item without making it an accelerator: the key
// is drawn by the item's label and nothing fires when it is pressed (the
// program's shortcut dispatcher runs the commands). flags are the toolkit's
// accelerator flags (Alt, Ctrl, Shift); key code 0 removes the key. False
// when the item has no GTK label to show it (not yet in a menu).
bool ShowMenuItemKey(wxMenuItem* item, int keyCode, int flags);

// The key text the item's label shows, as GTK writes it; empty when none.
wxString ReadMenuItemKeyText(wxMenuItem* item);

// How many accelerators GTK has registered on the item's widget.
int CountMenuItemAccelerators(wxMenuItem* item);

class wxRadioButton;

// Turns off the button of the radio group that is on, leaving none on: GTK
// keeps one button of a group on, so the group gets a hidden member that
// takes the choice. The hidden member lives as long as the button given.
void ClearRadioGroup(wxRadioButton* member);

class wxWindow;

// Lets a button as small as its picture show the whole picture: when the
// picture and the theme's padding and frame need more room than the size
// given, the padding and frame are dropped from that button only, as the
// toolkit does for its own border-less bitmap buttons. Without this a toggle
// button sized to its picture has a negative room inside its frame and GTK
// draws no picture at all. True when the frame was dropped.
bool FitButtonFrame(wxWindow* button, const wxSize& size, const wxSize& picture);

// Gives a check box the tick of the icon theme instead of the theme's own
// recoloured picture. The toolkit's own themes draw a checked box with a picture
// that GTK parses anew, as a whole SVG document, every time the box's style
// changes (shown, window focus, enabled or disabled); a list of hundreds of
// boxes then spends most of its showing in that parser. The icon theme's
// tick is looked up once and kept by colour. Nothing changes under a theme
// other than the toolkit's own, nor when the icon theme has no tick to give.
// A radio button given here takes the icon theme's dot the same way (when
// the icon theme has one). False when the control has no GTK widget.
bool UseIconThemeTick(wxWindow* control);
// The same for every check box and radio button that is or will be placed
// inside the container, however deep. Given before the controls are made,
// their first style already has the icon theme's pictures, so the theme's
// own are never parsed for them (a box given its class only after its
// creation has had its first size measured with the theme's picture). False
// when the container has no GTK widget.
bool UseIconThemeTicksWithin(wxWindow* container);

// Runs the action once, after GTK has drawn the window for the first time
// from now on (its "draw" signal; native controls send the toolkit no paint
// events). The drawing itself goes on unchanged. False when the window has
// no GTK widget.
bool CallAfterFirstDraw(wxWindow* window, std::function<void()> action);

// Draws what waits to be repainted in the window and its children at once,
// as the toolkit's Update does, but without first waiting for the display
// server to finish everything sent before (Update's sync, a round trip that
// under load costs more than the paint): the requests go out in order on
// one connection, so nothing sent earlier can land over this paint. False,
// painting nothing, while the window has no GTK window to draw into or is
// not on the screen.
bool PaintPendingNow(wxWindow* window);

// Keeps a top-level window's shown flag true to the screen: the X server's
// notice that the window was mapped can arrive after the window was hidden
// again (a dialog shown and at once hidden), and the toolkit then marks the
// hidden window as shown, so that showing it again does nothing. False when
// the window has no GTK widget.
bool KeepShownFlagTrueToScreen(wxWindow* window);

// Gives a top-level window the keys pressed while none of its controls has
// the keyboard focus, as if its client area had it: its key hook (the
// shortcuts) and its key events see them. GTK hands such a key to no window
// of the toolkit, and the focus is left nowhere after a dialog closed or
// the focused control was hidden or disabled, so the window's shortcuts
// would stop until the user clicked into a field. A key that a control
// with the focus gets is untouched. False when the window has no GTK widget.
bool RouteKeysWithoutFocus(wxWindow* topLevel);

// The keyboard focus of each of the program's shown top-level windows, as
// GTK keeps one focused control per window, taken when made; given back when
// destroyed to each window whose focus went nowhere meanwhile. A modal
// dialog runs with the other windows insensitive, which leaves their focus
// nowhere: when it closes, the user goes on where he was, typing or pressing
// the window's shortcuts. A window whose focus the dialog's work moved to
// another control keeps that; a control that went away or cannot take the
// focus now is not given it. GUI thread only.
class KeptFocus
{
public:
    KeptFocus();
    ~KeptFocus();
    KeptFocus(const KeptFocus&) = delete;
    KeptFocus& operator=(const KeptFocus&) = delete;

private:
    struct Window;
    std::vector<Window> windows;
};

// The desktop's chooser of applications for a file, run through the modal
// runner (RunModalAppChooser); the chosen one is started with the file as
// one argument (through GIO, no shell). When the desktop knows no program
// for the file's type, xdg-open opens it instead (OpenWithDesktop). False
// when the chooser was cancelled or the start failed. GUI thread only.
bool OpenFileWithChosenApplication(wxWindow* parent, const wxString& path);

// Whether the desktop knows any program for the file's type.
bool DesktopHasApplicationFor(const wxString& path);

// The GTK chooser itself, as the modal runner shows it by default: the
// program's other windows are disabled while it is up.
struct AppChooserRun;
int ShowAppChooserDialog(AppChooserRun& run);
