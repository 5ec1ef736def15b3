/*
 * Checks how pairs of a description text and a semicolon-separated pattern list become one
 * wildcard string of "description|patterns" pairs joined by bars. The first test compares whole
 * strings and passes each non-empty result on to ParseWildcard, which must report no assertions.
 * PatternsInBothCases is then checked by itself, and the last test gives finished wildcards to
 * ExpectFilters with one list of names per filter, in filter order.
 */
#include "FileWildcard.h"

#include "WildcardCheck.h"

#include "WxStringPrint.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{

// Texts as the language file words them: some carry their patterns, some
// do not, and the callers add the patterns the program reads.
TEST(FileWildcard, EveryTextBecomesOnePairWithBothSpellingsOfEachPattern)
{
    struct Case
    {
        const char* what;
        // The list only refers to its elements, which live as long as the array initialised in
        // place below; a copied Case must not outlive that array.
        std::initializer_list<FileFilter> filters;
        const char* wildcard;
    };
    // The caller's patterns come first, then those of the text not yet present: *.jpg;*.gif with a
    // text holding *.jpg;*.png gives jpg, gif, png, each in lower case and then upper case.
    const Case cases[] = {
        {"a text without its pattern", {{"PDF files and images", "*.pdf;*.jpg"}},
         "PDF files and images|*.pdf;*.PDF;*.jpg;*.JPG"},
        {"a text with its pattern, nothing added", {{"Jobs|*.vlx;*.VLX", ""}}, "Jobs|*.vlx;*.VLX"},
        {"a text with its pattern and the caller's",
         {{"Images|*.jpg;*.png", "*.jpg;*.gif"}},
         "Images|*.jpg;*.JPG;*.gif;*.GIF;*.png;*.PNG"},
        {"the empty pattern between two semicolons goes", {{"PDF files", "*.pdf;;"}}, "PDF files|*.pdf;*.PDF"},
        {"a pattern without letters once", {{"All files|*.*", "*.*"}}, "All files|*.*"},
        {"a mixed spelling gives both plain ones", {{"Jobs", "*.Vlx"}}, "Jobs|*.vlx;*.VLX"},
        {"blanks around patterns and descriptions", {{" Jobs ", " *.vlx ; *.pdf "}},
         "Jobs|*.vlx;*.VLX;*.pdf;*.PDF"},
        {"two filters in their order",
         {{"PDF files|*.pdf;*.PDF", "*.pdf"}, {"Text files (*.txt;*.csv)|*.txt;*.csv", "*.csv;*.txt"}},
         "PDF files|*.pdf;*.PDF|Text files (*.txt;*.csv)|*.csv;*.CSV;*.txt;*.TXT"},
        {"a filter without a description is named by its patterns", {{"", "*.zip"}}, "*.zip;*.ZIP|*.zip;*.ZIP"},
        {"a filter without patterns is left out", {{"Nothing", ""}, {"Jobs", "*.vlx"}}, "Jobs|*.vlx;*.VLX"},
        {"a second bar of a text is no description of its own", {{"Odd|*.a|*.b", ""}}, "Odd|*.a;*.A;*.b;*.B"},
        {"nothing", {}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const wxString wildcard = MakeFileWildcard(c.filters);
        EXPECT_EQ(wildcard, wxString(c.wildcard));
        // An empty filter list gives an empty string, which has no pair to parse.
        if (!wildcard.empty())
        {
            EXPECT_TRUE(ParseWildcard(wildcard).assertions.empty());
        }
    }
}

TEST(FileWildcard, PatternsInBothCasesKeepTheirOrderWithoutRepeats)
{
    // *.jpg already brings *.JPG along, so the second pattern adds nothing, while *.tif gains its
    // upper-case form.
    EXPECT_EQ(PatternsInBothCases("*.jpg;*.JPG;*.tif"), "*.jpg;*.JPG;*.tif;*.TIF");
    EXPECT_EQ(PatternsInBothCases("*"), "*");
    EXPECT_EQ(PatternsInBothCases(""), "");
}

// The texts of the language file that carry patterns, passed through with
// the patterns the callers add, give filters the toolkit reads into pairs
// that take the names meant, in either spelling, and no others.
TEST(FileWildcard, LanguageFileTextsGiveFiltersThatTakeTheirFiles)
{
    ExpectFilters(MakeFileWildcard({{"PDF files|*.pdf;*.PDF", "*.pdf"},
                                    {"Images|*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.bmp", "*.jpg;*.gif"}}),
                  {PdfNames, ImageNames});
    ExpectFilters(MakeFileWildcard({{"Vorlex Radozur jobs|*.vlx;*.VLX", "*.vlx"}, {"PDF files and images",
                                                                                     "*.pdf;*.jpg"}}),
                  {JobNames, PdfOrImageNames});
    // D.CSV needs the added *.CSV, since neither the text nor the caller spells it.
    ExpectFilters(MakeFileWildcard({{"Text files (*.txt;*.csv)|*.txt;*.csv", "*.csv;*.txt"},
                                    {"All files (*.*)|*.*", "*.*"}}),
                  {{"d.csv", "D.CSV", "e.txt"}, EveryName});
}

} // namespace
