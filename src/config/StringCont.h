#pragma once

#include <wx/string.h>

// One settings entry held apart from the store, with an order number, so that
// a set of entries can be written back in the order of their numbers rather
// than the order they were read in.
class StringCont
{
public:
    StringCont(const wxString& name, const wxString& value, int order)
        : name(name), value(value), order(order)
    {
    }
    virtual ~StringCont() = default;

    wxString name;
    wxString value;
    int order;
};

// Ascending by order number only; negative when first sorts before second.
inline int CompareStringContByOrder(const StringCont* first, const StringCont* second)
{
    return first->order - second->order;
}
