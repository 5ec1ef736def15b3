#pragma once

#include <wx/string.h>

#include <algorithm>
#include <vector>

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
// The numbers are compared, not subtracted: a difference of two numbers far
// apart does not fit in an int and would turn the order round.
inline int CompareStringContByOrder(const StringCont* first, const StringCont* second)
{
    if (first->order < second->order)
        return -1;
    return first->order > second->order ? 1 : 0;
}

// Adds a record to a list kept sorted by CompareStringContByOrder. A record
// goes in front of those with the same order number, so that of two equal
// numbers the one added later is written first.
inline void AddStringContByOrder(std::vector<StringCont>& list, StringCont record)
{
    const auto at = std::lower_bound(list.begin(), list.end(), record,
                                     [](const StringCont& held, const StringCont& added)
                                     { return CompareStringContByOrder(&held, &added) < 0; });
    list.insert(at, std::move(record));
}
