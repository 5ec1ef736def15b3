#include "KeyKeeper.h"

#include <wx/defs.h>
#include <wx/event.h>

namespace
{

bool IsModifierKey(int key)
{
    return key == WXK_SHIFT || key == WXK_CONTROL || key == WXK_RAW_CONTROL || key == WXK_ALT;
}

// A key that types a character: letters, digits and punctuation, and the
// letters of national layouts, which the toolkit reports as characters
// beyond ASCII.
bool IsCharacterKey(const wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key > 32 && key < 127)
        return true;
    if (key == WXK_NONE)
    {
        const wxChar ch = event.GetUnicodeKey();
        return ch > 127;
    }
    return false;
}

bool IsNumpadCharacterKey(int key)
{
    return (key >= WXK_NUMPAD0 && key <= WXK_NUMPAD9) ||
           (key >= WXK_NUMPAD_MULTIPLY && key <= WXK_NUMPAD_DIVIDE) || key == WXK_NUMPAD_EQUAL;
}

bool IsEditingKey(int key)
{
    switch (key)
    {
    case WXK_BACK:
    case WXK_TAB:
    case WXK_SPACE:
    case WXK_HOME:
    case WXK_END:
    case WXK_LEFT:
    case WXK_RIGHT:
    case WXK_UP:
    case WXK_DOWN:
    case WXK_INSERT:
    case WXK_DELETE:
    case WXK_HELP:
    case WXK_NUMPAD_HOME:
    case WXK_NUMPAD_END:
    case WXK_NUMPAD_LEFT:
    case WXK_NUMPAD_RIGHT:
    case WXK_NUMPAD_UP:
    case WXK_NUMPAD_DOWN:
    case WXK_NUMPAD_INSERT:
    case WXK_NUMPAD_DELETE:
        return true;
    default:
        return IsNumpadCharacterKey(key);
    }
}

// The keys a native text field edits with on its own, which a shortcut must
// not take from it: Ctrl with A, C, V, X, Insert, Delete, Home or End; Shift
// with Insert or Delete (paste and cut); Alt+Backspace (undo); and plain
// Delete, Home and End.
bool IsNativeEditingKey(int key, bool ctrl, bool shift, bool alt)
{
    if (alt)
        return !ctrl && !shift && key == WXK_BACK;
    const bool nav = key == WXK_INSERT || key == WXK_DELETE || key == WXK_HOME || key == WXK_END ||
                     key == WXK_NUMPAD_INSERT || key == WXK_NUMPAD_DELETE ||
                     key == WXK_NUMPAD_HOME || key == WXK_NUMPAD_END;
    if (ctrl && !shift)
        return nav || key == 'A' || key == 'C' || key == 'V' || key == 'X';
    if (shift && !ctrl)
        return key == WXK_INSERT || key == WXK_DELETE || key == WXK_NUMPAD_INSERT ||
               key == WXK_NUMPAD_DELETE;
    if (!ctrl && !shift)
        return key == WXK_DELETE || key == WXK_HOME || key == WXK_END || key == WXK_NUMPAD_DELETE ||
               key == WXK_NUMPAD_HOME || key == WXK_NUMPAD_END;
    return false;
}

} // namespace

bool TextFieldKeepsKey(const wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (IsModifierKey(key))
        return false;
    const bool ctrl = event.ControlDown();
    const bool shift = event.ShiftDown();
    const bool alt = event.AltDown();
    if (IsNativeEditingKey(key, ctrl, shift, alt))
        return true;
    if (ctrl)
        return key == 'A' && !shift && !alt;
    if (alt)
        return false;
    if (IsCharacterKey(event))
        return true;
    return !shift && IsEditingKey(key);
}

bool ButtonKeepsKey(const wxKeyEvent& event)
{
    return event.GetKeyCode() == WXK_SPACE && !event.ControlDown() && !event.ShiftDown() &&
           !event.AltDown();
}
