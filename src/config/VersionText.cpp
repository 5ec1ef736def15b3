#include "VersionText.h"

#include <cerrno>
#include <cwchar>

namespace
{
constexpr int VersionMajor = 2;
constexpr int VersionMinor = 0;
constexpr int VersionRelease = 3;
constexpr int VersionBuild = 3330;
constexpr int ComparedVersionParts = 4;

// Parses a leading base-10 number the way wcstol does (white space and sign
// allowed). Returns false when no digit was read or the value is out of range;
// rest points at what follows the number.
bool ParseLeadingLong(const wxString& text, long& value, bool& trailing)
{
    const wxWCharBuffer buffer = text.wc_str();
    const wchar_t* start = buffer.data();
    wchar_t* end = nullptr;
    errno = 0;
    value = std::wcstol(start, &end, 10);
    if (end == start || errno == ERANGE)
        return false;
    trailing = *end != L'\0';
    return true;
}
} // namespace

wxString GetVersionString()
{
    return wxString::Format("%i.%i.%i.%i", VersionMajor, VersionMinor, VersionRelease,
                            VersionBuild);
}

wxString GetVersionText()
{
    return GetVersionString();
}

int CompareVersionPart(const wxString& a, const wxString& b)
{
    if (a.empty())
        return -1;
    long valueA = 0;
    bool trailingA = false;
    if (!ParseLeadingLong(a, valueA, trailingA) || trailingA)
        return -1;
    long valueB = 0;
    bool trailingB = false;
    if (!ParseLeadingLong(b, valueB, trailingB))
        valueB = 0;
    if (valueA < valueB)
        return -1;
    return valueA > valueB ? 1 : 0;
}

bool IsVersionOlder(const wxString& a, const wxString& b)
{
    wxString restA = a;
    wxString restB = b;
    for (int part = 0; part < ComparedVersionParts; ++part)
    {
        const int result = CompareVersionPart(restA.BeforeFirst('.'), restB.BeforeFirst('.'));
        if (result != 0)
            return result < 0;
        restA = restA.Find('.') == wxNOT_FOUND ? wxString() : restA.AfterFirst('.');
        restB = restB.Find('.') == wxNOT_FOUND ? wxString() : restB.AfterFirst('.');
    }
    return false;
}
