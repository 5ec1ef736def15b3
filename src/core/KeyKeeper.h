#pragma once

class wxKeyEvent;

// A window that types keys of its own: the shortcut dispatcher of a top-level
// window asks the focused window whether it keeps a key press before it looks
// the key up among the keyboard shortcuts. A kept key goes to the window and
// fires no shortcut. Any control may answer, also one below the control kit.
class KeyKeeper
{
public:
    virtual ~KeyKeeper() = default;
    virtual bool KeepsKey(const wxKeyEvent& event) const = 0;
};

// The answers of the kit's controls, for controls that take the same keys.

// Text fields and combo boxes: what a user types into a field (letters,
// digits and punctuation with or without Shift, Ctrl+A, and without any
// modifier the editing keys: Backspace, Tab, Space, Home, End, the arrows,
// Insert, Delete, Help and the numeric keypad), and the keys a native
// field edits with itself (cutting, copying and pasting).
bool TextFieldKeepsKey(const wxKeyEvent& event);
// Buttons, check boxes, radio buttons and choices: a plain Space, which
// presses the control.
bool ButtonKeepsKey(const wxKeyEvent& event);
