#pragma once

class AccFunctions;
class TemplContArray;

// Appends every command that may carry a keyboard shortcut, grouped and in
// the order the shortcut editor shows them, to an empty table. With idsOnly
// the texts stay empty and the group headers (id 0) are left out; that form
// decides which stored bindings the shortcut set keeps.
void BuildCommandTable(AccFunctions& table, bool idsOnly);

// The templates palette, while it is open, hands over its list in display
// order and answers true; without one (or when it answers false) the
// command table reads the saved list from the settings store.
using OpenTemplateListSource = bool (*)(TemplContArray& list);
void SetOpenTemplateListSource(OpenTemplateListSource source);
