// A text mark read back from a data file has the format tags of its text
// tidied as the editor keeps them.

#include "CustomMarks.h"
#include "LengthUnit.h"
#include "MarkValueServices.h"
#include "MarksServices.h"
#include "VDataFile.h"

#include <gtest/gtest.h>

#include "TempFolder.h"

namespace
{

TextAttr WithId(int id, int weight, int style)
{
    TextAttr attr(0, true);
    if (weight != 0)
        attr.SetWeight(weight, weight);
    if (style != 0)
        attr.SetStyle(style, style);
    attr.id = id;
    return attr;
}

class CustomMarkFileTextTest : public testing::Test
{
protected:
    void TearDown() override { SetMarkValueServices(MarkValueServices()); }

    // Saves a text mark with untidy tags and reads it back.
    wxString RoundTrip()
    {
        CustomMarks written(UnitMillimetre, UnitPoint);
        CustomMark& mark = written.AddNewMark(CustomMark::KindText);
        mark.fontName = wxS("DejaVu Sans");
        mark.formats.Add(WithId(1, FontWeightNormal, 0));
        mark.formats.Add(WithId(2, FontWeightBold, 0));
        mark.formats.Add(WithId(3, 0, FontStyleItalic));
        mark.text = wxS("[F:5b]a[/F:5b][F:1]b[/F:1][F:3]c[/F:3]d[F:2b]");
        const wxString path = m_folder.File(wxS("marks.vlx"));
        {
            VDataFile file(path, true);
            written.Save(file, wxString(), 1, false);
            EXPECT_TRUE(file.Close());
        }
        CustomMarks read(UnitMillimetre, UnitPoint);
        VDataFile file(path, false);
        wxString section;
        bool fontsOk = false;
        EXPECT_TRUE(read.Load(CustomMarkFontArgs(), file, section, UnitMillimetre, UnitPoint, true,
                              fontsOk));
        EXPECT_EQ(read.GetCount(), 1);
        return read.GetCount() == 1 ? read.GetMark(0)->text : wxString();
    }

    TempFolder m_folder;
};

TEST_F(CustomMarkFileTextTest, TagsAreTidiedOnReading)
{
    InstallMarksServices();
    // Tags of a format that does not exist, a span that changes nothing and
    // a start tag at the very end go; tags get their letters.
    EXPECT_EQ(RoundTrip(), wxS("ab[F:3i]c[/F:3i]d"));
}

TEST_F(CustomMarkFileTextTest, WithoutTheMarksLibraryTheTextStaysAsStored)
{
    // Another test of the program may have installed the marks' services.
    SetMarkValueServices(MarkValueServices());
    EXPECT_EQ(RoundTrip(), wxS("[F:5b]a[/F:5b][F:1]b[/F:1][F:3]c[/F:3]d[F:2b]"));
}

} // namespace
