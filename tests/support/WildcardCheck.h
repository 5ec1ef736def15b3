#pragma once

// A file dialog's wildcard read the way the toolkit reads it: its own parser
// (the one the GTK file dialog calls) splits it into filters, and a name is
// offered by a filter when one of its patterns matches it, letter case
// included, as in the desktop's file chooser. A wildcard whose texts and
// patterns do not pair up makes the parser assert; the assertion is kept
// here instead of stopping the test.

#include <gtest/gtest.h>

#include <wx/arrstr.h>
#include <wx/debug.h>
#include <wx/filefn.h>
#include <wx/string.h>

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

struct WildcardFilter
{
    wxString description;
    wxString patterns;

    bool Takes(const wxString& name) const
    {
        for (const wxString& pattern : wxSplit(patterns, ';', '\0'))
            if (!pattern.empty() && wxMatchWild(pattern, name, false))
                return true;
        return false;
    }
};

struct ParsedWildcard
{
    std::vector<WildcardFilter> filters;
    std::vector<std::string> assertions;
};

namespace wildcard_check
{
inline std::vector<std::string>& Seen()
{
    static std::vector<std::string> seen;
    return seen;
}

inline void Record(const wxString& file, int line, const wxString&, const wxString& cond, const wxString& msg)
{
    Seen().push_back(file.utf8_string() + ":" + std::to_string(line) + " " + cond.utf8_string() + " " +
                     msg.utf8_string());
}
} // namespace wildcard_check

// Parses on the calling thread, with the toolkit's assertions caught for the
// length of the call.
inline ParsedWildcard ParseWildcard(const wxString& wildcard)
{
    ParsedWildcard parsed;
    wildcard_check::Seen().clear();
    const wxAssertHandler_t previous = wxSetAssertHandler(&wildcard_check::Record);
    wxArrayString descriptions;
    wxArrayString patterns;
    wxParseCommonDialogsFilter(wildcard, descriptions, patterns);
    wxSetAssertHandler(previous);
    parsed.assertions = wildcard_check::Seen();
    for (size_t i = 0; i < patterns.size(); ++i)
        parsed.filters.push_back({i < descriptions.size() ? descriptions[i] : wxString(), patterns[i]});
    return parsed;
}

// The names the probes are drawn from: each kind of file in both spellings.
inline const std::vector<wxString>& WildcardProbeNames()
{
    static const std::vector<wxString> names = {"a.pdf", "A.PDF", "b.jpg", "B.JPG", "c.vlx", "C.VLX",
                                                "d.csv", "D.CSV", "e.txt", "f.zip", "F.ZIP", "noext"};
    return names;
}

// Checks a dialog's wildcard: it parses without an assertion into exactly
// the filters given, each described by a text (not empty, not a pattern),
// and each filter takes exactly the probe names listed for it.
inline void ExpectFilters(const wxString& wildcard, std::initializer_list<std::set<wxString>> takes)
{
    SCOPED_TRACE(wildcard.utf8_string());
    const ParsedWildcard parsed = ParseWildcard(wildcard);
    for (const std::string& assertion : parsed.assertions)
        ADD_FAILURE() << "toolkit assertion: " << assertion;
    ASSERT_EQ(parsed.filters.size(), takes.size());
    size_t index = 0;
    for (const std::set<wxString>& expected : takes)
    {
        const WildcardFilter& filter = parsed.filters[index++];
        SCOPED_TRACE(filter.description.utf8_string() + " | " + filter.patterns.utf8_string());
        EXPECT_FALSE(wxString(filter.description).Trim().empty());
        EXPECT_FALSE(filter.description.StartsWith("*")) << "a pattern for a description";
        for (const wxString& name : WildcardProbeNames())
            EXPECT_EQ(filter.Takes(name), expected.count(name) > 0) << name;
    }
}

// The probe names of each kind, in both spellings.
inline const std::set<wxString> PdfNames = {"a.pdf", "A.PDF"};
inline const std::set<wxString> ImageNames = {"b.jpg", "B.JPG"};
inline const std::set<wxString> PdfOrImageNames = {"a.pdf", "A.PDF", "b.jpg", "B.JPG"};
inline const std::set<wxString> JobNames = {"c.vlx", "C.VLX"};
inline const std::set<wxString> DataNames = {"d.csv", "D.CSV", "e.txt"};
inline const std::set<wxString> EveryName = {"a.pdf", "A.PDF", "b.jpg", "B.JPG", "c.vlx", "C.VLX",
                                             "d.csv", "D.CSV", "e.txt", "f.zip", "F.ZIP"};
