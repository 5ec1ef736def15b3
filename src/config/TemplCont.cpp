/*
 * Turns a template entry into the one line of text it is stored as and back, and keeps such
 * entries in an owning array. FormatValue writes the quoted path and nine fields; the constructor
 * that takes a value reads them by position, so a change to the order in one needs the same change
 * in the other. A field that does not parse leaves the member at its default. Quoting serves the
 * path in the value, escaping the name in the key; the two schemes are independent.
 */
#include "TemplCont.h"

#include <limits>

namespace
{

// A whole base-10 number (an optional "-" and digits, nothing else) that fits
// the target; false leaves the target alone.
template <typename T> bool ParseWhole(const wxString& text, T& out)
{
    if (text.empty())
        return false;
    size_t i = 0;
    const bool negative = text[0] == '-';
    if (negative)
        i = 1;
    if (i >= text.length())
        return false;
    // Accumulate negatively so that the lowest value fits too.
    long long value = 0;
    for (; i < text.length(); ++i)
    {
        const wxUniChar c = text[i];
        if (c < '0' || c > '9')
            return false;
        const int digit = static_cast<int>(c.GetValue() - '0');
        // Tests the digit before multiplying, so that the accumulation itself cannot overflow. At
        // -922337203685477580 the digit 8 still passes and gives the lowest value; for 9 the bound
        // becomes -922337203685477579 and the text is refused.
        if (value < (std::numeric_limits<long long>::min() + digit) / 10)
            return false;
        value = value * 10 - digit;
    }
    if (!negative)
    {
        // The lowest value has no positive counterpart: 9223372036854775808 is refused here, while
        // the same digits after "-" are accepted.
        if (value == std::numeric_limits<long long>::min())
            return false;
        value = -value;
    }
    if (value < static_cast<long long>(std::numeric_limits<T>::min()) ||
        value > static_cast<long long>(std::numeric_limits<T>::max()))
        return false;
    out = static_cast<T>(value);
    return true;
}

// The field before the first ";" of rest; rest becomes what follows it
// (empty when there is no ";").
wxString TakeField(wxString& rest)
{
    const int semicolon = rest.Find(';');
    if (semicolon == wxNOT_FOUND)
    {
        wxString field = rest;
        rest.clear();
        return field;
    }
    wxString field = rest.Left(static_cast<size_t>(semicolon));
    rest = rest.Mid(static_cast<size_t>(semicolon) + 1);
    return field;
}

// A number other than 1 reads as false; text that is no number leaves out as it was, which for the
// caller is the member's default.
void ReadFlag(const wxString& field, bool& out)
{
    long long number = 0;
    if (ParseWhole(field, number))
        out = number == 1;
}

const wxUniChar NameEscape = '%';

} // namespace

wxString QuoteTemplatePath(const wxString& path)
{
    wxString quoted = "\"";
    for (const wxUniChar c : path)
    {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

// Without a closing quote everything after the opening one is the path and rest comes out empty.
// The value "a""b";1; gives the path a"b and the rest ;1; with its leading semicolon.
bool UnquoteTemplatePath(const wxString& value, wxString& path, wxString* rest)
{
    if (value.empty() || value[0] != '"')
        return false;
    path.clear();
    size_t i = 1;
    for (; i < value.length(); ++i)
    {
        if (value[i] != '"')
        {
            path += value[i];
            continue;
        }
        if (i + 1 < value.length() && value[i + 1] == '"')
        {
            path += '"';
            ++i;
            continue;
        }
        break; // the closing quote
    }
    if (rest)
        *rest = i < value.length() ? value.Mid(i + 1) : wxString();
    return true;
}

wxString EncodeTemplateName(const wxString& name)
{
    wxString stored;
    for (const wxUniChar c : name)
    {
        // The escape character needs its own code, or a name that holds the text %2F would come
        // back with a slash. A/B% is stored as A%2FB%25.
        if (c == '/')
            stored += "%2F";
        else if (c == NameEscape)
            stored += "%25";
        else
            stored += c;
    }
    return stored;
}

wxString DecodeTemplateName(const wxString& stored)
{
    wxString name;
    for (size_t i = 0; i < stored.length(); ++i)
    {
        // Decodes in one pass: %252F becomes %2F, because the scan goes on behind the decoded
        // character. A "%" without one of the two known codes after it stays as it stands.
        if (stored[i] == NameEscape && i + 2 < stored.length())
        {
            const wxString code = stored.Mid(i + 1, 2).Upper();
            if (code == "2F" || code == "25")
            {
                name += code == "2F" ? wxUniChar('/') : NameEscape;
                i += 2;
                continue;
            }
        }
        name += stored[i];
    }
    return name;
}

TemplCont::TemplCont(const wxString& entryName, const wxString& value, int entryOrder)
    : name(entryName), order(entryOrder)
{
    wxString rest;
    if (!UnquoteTemplatePath(value, path, &rest))
        return;
    TakeField(rest); // whatever stands between the closing quote and the first ";"
    ParseWhole(TakeField(rest), state);
    ParseWhole(TakeField(rest), layoutFlags);
    ParseWhole(TakeField(rest), rows);
    ReadFlag(TakeField(rest), autoPositions);
    ReadFlag(TakeField(rest), oneSided);
    ParseWhole(TakeField(rest), fileTime);
    ParseWhole(TakeField(rest), fileSize);
    // A value may end before the last two fields; tileId then stays -1 and columns stays 1.
    if (!rest.empty())
        ParseWhole(TakeField(rest), tileId);
    if (!rest.empty())
        ParseWhole(TakeField(rest), columns);
}

bool TemplCont::SameSummary(const TemplCont& other) const
{
    if (state == 0 || state != other.state)
        return false;
    // The states are equal by now, so two entries with state 5 agree here, while 5 and 6 have
    // already been told apart above.
    if (state & TemplMissing)
        return true;
    return rows == other.rows && columns == other.columns &&
           autoPositions == other.autoPositions && layoutFlags == other.layoutFlags &&
           oneSided == other.oneSided && fileTime == other.fileTime &&
           fileSize == other.fileSize;
}

wxString TemplCont::FormatValue() const
{
    // The missing bit describes the file at the moment, not the job, so it is left out: state 5 is
    // stored as 1.
    return QuoteTemplatePath(path) +
           wxString::Format(";%i;%i;%i;%i;%i;%lld;%lld;%i;%i;", state & ~TemplMissing,
                            layoutFlags, rows, autoPositions ? 1 : 0, oneSided ? 1 : 0,
                            static_cast<long long>(fileTime), static_cast<long long>(fileSize),
                            tileId, columns);
}

TemplContArray& TemplContArray::operator=(const TemplContArray& other)
{
    if (this != &other)
    {
        // Clearing destroys the entries, so without the test above an array assigned to itself
        // would end up empty.
        Clear();
        Append(other);
    }
    return *this;
}

void TemplContArray::Add(const TemplCont& entry)
{
    m_items.push_back(std::make_unique<TemplCont>(entry));
}

// An index past the end appends. The entry may be an element of this array: growing the vector
// moves the owning pointers, not the entry they point to.
void TemplContArray::Insert(const TemplCont& entry, size_t index, size_t copies)
{
    if (index > m_items.size())
        index = m_items.size();
    for (size_t k = 0; k < copies; ++k)
        m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index + k),
                       std::make_unique<TemplCont>(entry));
}

void TemplContArray::Append(const TemplContArray& other)
{
    // Copy first: other may be this array.
    std::vector<std::unique_ptr<TemplCont>> copies;
    copies.reserve(other.m_items.size());
    for (const auto& item : other.m_items)
        copies.push_back(std::make_unique<TemplCont>(*item));
    for (auto& copy : copies)
        m_items.push_back(std::move(copy));
}

// An index out of range is ignored. References to the removed entry become invalid; its tile is
// not owned and stays.
void TemplContArray::RemoveAt(size_t index)
{
    if (index < m_items.size())
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
}
