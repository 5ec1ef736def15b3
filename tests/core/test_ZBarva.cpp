/*
 * Checks the text form of a display colour entry and the table of 35 such entries. The text tests
 * write entries and read them back, then give the reader shortened, loose and broken texts. The
 * table tests compare two views of an index: the user entry, which holds what was stored, and the
 * drawing entry, where an outline or fill may come from a parent index. What a call to ApplyEntry
 * yields depends on the entries applied before it, so the inheritance blocks each start from a
 * table of their own.
 */
#include "ZBarva.h"
#include "ZobrBarvy.h"

#include <gtest/gtest.h>

#include <tuple>

namespace
{

using Rgb = std::tuple<int, int, int>;

// Leaves out the alpha, so a comparison made through it says nothing about translucency.
Rgb RgbOf(const wxColour& colour)
{
    return {colour.Red(), colour.Green(), colour.Blue()};
}

// The fields are line colour, pen style, line mode, fill colour, fill mode and active flag. The
// colours hold commas themselves: nine commas here separate only six fields, so a reader cannot
// simply split at each one.
const wxString Example = "rgb(0, 0, 0),100,255,rgb(235, 235, 235),255,1";

TEST(ZBarvaText, WritesCssColoursAndNumbersInStoredOrder)
{
    const ZBarva plate(wxColour(0, 0, 0), 100, 255, wxColour(235, 235, 235), 255);
    EXPECT_EQ(plate.ToText(), Example);

    const ZBarva negative(wxColour(1, 2, 3), 103, -1, wxColour(255, 0, 10), 0);
    EXPECT_EQ(negative.ToText(), "rgb(1, 2, 3),103,-1,rgb(255, 0, 10),0,1");

    // Only the last field turns to 0. A text ending so is refused by FromText, as a case further
    // down shows, so the round trip holds for active entries only.
    ZBarva inactive = plate;
    inactive.active = false;
    EXPECT_TRUE(inactive.ToText().EndsWith(",255,0"));
}

TEST(ZBarvaText, ReadsWhatItWritesIncludingTranslucentColours)
{
    // The modes cover 255, 155, 0 and -1, and the last entry has the alphas 128 and 0, which three
    // channels alone could not carry.
    const ZBarva entries[] = {
        ZBarva(wxColour(0, 0, 0), 100, 255, wxColour(235, 235, 235), 255),
        ZBarva(wxColour(10, 20, 30), 112, -1, wxColour(200, 255, 255), 155),
        ZBarva(wxColour(10, 20, 30, 128), 103, 0, wxColour(1, 2, 3, 0), -1),
    };
    for (const ZBarva& entry : entries)
    {
        SCOPED_TRACE(entry.ToText().ToStdString());
        ZBarva back;
        ASSERT_TRUE(ZBarva::FromText(entry.ToText(), back));
        EXPECT_EQ(back, entry);
    }
}

TEST(ZBarvaText, ReadsLenientlyAndDropsBrokenTexts)
{
    // For a text that must be refused, the fields after ok are mere fillers: the loop goes on to
    // the next case before it compares them.
    struct Case
    {
        const char* text;
        bool ok;
        Rgb line;
        int penStyle;
        int lineMode;
        Rgb fill;
        int fillMode;
    };
    const Rgb black{0, 0, 0};
    const Rgb grey{235, 235, 235};
    // Only the sixth field is lenient: missing, empty, 1 and 7 all read as active, while 0 and x
    // drop the whole text. The numbers before it must be whole and in range, so 10x, 2.5, an empty
    // field and a twenty-digit number are refused.
    const Case cases[] = {
        {"rgb(0, 0, 0),100,255,rgb(235, 235, 235),255,1", true, black, 100, 255, grey, 255},
        {"rgb(0, 0, 0),100,255,rgb(235, 235, 235),255", true, black, 100, 255, grey, 255},
        {"rgb(0, 0, 0),100,255,rgb(235, 235, 235),255,", true, black, 100, 255, grey, 255},
        {"rgb(0, 0, 0),100,255,rgb(235, 235, 235),255,7", true, black, 100, 255, grey, 255},
        {"rgb(0, 0, 0),100,-1,rgb(235, 235, 235),0,1", true, black, 100, -1, grey, 0},
        {"RGB(1, 2, 3),103,255,rgb(4, 5, 6),155,1", true, {1, 2, 3}, 103, 255, {4, 5, 6}, 155},
        // What older versions wrote for style 101 is kept as it reads here.
        {"rgb(0, 0, 0),101,255,rgb(235, 235, 235),255,1", true, black, 101, 255, grey, 255},
        {"rgb(0, 0, 0),100,255,rgb(235, 235, 235),255,0", false, {}, 0, 0, {}, 0},
        {"rgb(0, 0, 0),100,255,rgb(235, 235, 235),255,x", false, {}, 0, 0, {}, 0},
        {"rgb(0, 0, 0),10x,255,rgb(235, 235, 235),255,1", false, {}, 0, 0, {}, 0},
        {"rgb(0, 0, 0),,255,rgb(235, 235, 235),255,1", false, {}, 0, 0, {}, 0},
        {"rgb(0, 0, 0),100,2.5,rgb(235, 235, 235),255,1", false, {}, 0, 0, {}, 0},
        {"rgb(0, 0, 0),99999999999999999999,255,rgb(235, 235, 235),255,1", false, {}, 0, 0, {}, 0},
        {"rgb(0, 0, 0),100,255,rgb(235, 235, 235),25x,1", false, {}, 0, 0, {}, 0},
        {"rgb(0, 0, 0),100,255,rgb(235, 235, 235)", false, {}, 0, 0, {}, 0},
        {"rgb(0, 0, 0),100,255,235 235 235,255,1", false, {}, 0, 0, {}, 0},
        {"black,100,255,white,255,1", false, {}, 0, 0, {}, 0},
        // A colour that does not read is no colour to draw with.
        {"rgb(0, 0),100,255,rgb(235, 235, 235),255,1", false, {}, 0, 0, {}, 0},
        {"rgb(0, 0, 0)", false, {}, 0, 0, {}, 0},
        {"", false, {}, 0, 0, {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // These values differ from what the accepted cases expect, so a field the reader skips
        // shows up. They also reveal a half-done read: with 25x as the fill mode, four good fields
        // precede the bad one, and none of them may reach the entry.
        const ZBarva before(wxColour(9, 9, 9), 106, 7, wxColour(8, 8, 8), 6);
        ZBarva read = before;
        ASSERT_EQ(ZBarva::FromText(c.text, read), c.ok);
        if (!c.ok)
        {
            EXPECT_EQ(read, before) << "a dropped text leaves the entry alone";
            continue;
        }
        EXPECT_EQ(RgbOf(read.lineColour), c.line);
        EXPECT_EQ(read.penStyle, c.penStyle);
        EXPECT_EQ(read.lineMode, c.lineMode);
        EXPECT_EQ(RgbOf(read.fillColour), c.fill);
        EXPECT_EQ(read.fillMode, c.fillMode);
        EXPECT_TRUE(read.active);
    }
}

TEST(DisplayColourTable, DefaultsMatchTheShippedColours)
{
    const ZobrBarvy table;
    // Valid indices are therefore 0 to 34; the tests below use -1 and 35 as the nearest ones
    // outside.
    ASSERT_EQ(table.GetCount(), 35);
    struct Case
    {
        int index;
        Rgb line;
        int penStyle;
        int lineMode;
        Rgb fill;
        int fillMode;
    };
    const Case cases[] = {
        {0, {0, 0, 0}, 100, 255, {255, 255, 255}, 255},
        {3, {0, 0, 0}, 100, -1, {0, 0, 0}, 255},
        {4, {128, 128, 128}, 100, 255, {160, 255, 255}, 255},
        {8, {128, 128, 128}, 103, -1, {0, 240, 240}, 255},
        {9, {0, 0, 255}, 100, 255, {0, 0, 255}, 155},
        {14, {100, 100, 100}, 100, 0, {205, 205, 205}, 255},
        {17, {255, 100, 100}, 100, 255, {225, 175, 175}, 255},
        {23, {0, 0, 0}, 100, 255, {235, 235, 235}, 255},
        {26, {0, 55, 255}, 100, 255, {255, 255, 255}, 0},
        {30, {0, 0, 0}, 106, -1, {0, 0, 0}, -1},
        {31, {0, 0, 0}, 112, 255, {200, 255, 255}, 255},
        {34, {255, 200, 0}, 100, 0, {250, 250, 160}, 255},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        const ZBarva entry = table.GetUserEntry(c.index);
        EXPECT_EQ(RgbOf(entry.lineColour), c.line);
        EXPECT_EQ(entry.penStyle, c.penStyle);
        EXPECT_EQ(entry.lineMode, c.lineMode);
        EXPECT_EQ(RgbOf(entry.fillColour), c.fill);
        EXPECT_EQ(entry.fillMode, c.fillMode);
        EXPECT_TRUE(entry.active);
    }
    // A default entry is black with style 106 and both modes -1, the same values as case 30 above.
    // Index 35 gives this value too, so the value alone does not tell an unset entry from an index
    // outside the table.
    EXPECT_EQ(table.GetUserEntry(30), ZBarva());
    EXPECT_EQ(table.GetDrawEntry(30), ZBarva());
}

TEST(DisplayColourTable, DrawingTableDiffersOnlyWhereOutlinesAreInherited)
{
    const ZobrBarvy table;
    for (int i = 0; i < ZobrBarvy::Count; ++i)
    {
        SCOPED_TRACE(i);
        const ZBarva user = table.GetUserEntry(i);
        const ZBarva draw = table.GetDrawEntry(i);
        // These three have line mode 0 and draw with the outline of 13. Entry 14, for example,
        // stores the line colour 100, 100, 100 with mode 0 but is drawn black with mode 255.
        if (i == 14 || i == 33 || i == 34)
        {
            EXPECT_EQ(user.lineMode, 0);
            EXPECT_EQ(RgbOf(draw.lineColour), Rgb(0, 0, 0));
            EXPECT_EQ(draw.lineMode, 255);
            EXPECT_EQ(draw.fillColour, user.fillColour);
            EXPECT_EQ(draw.fillMode, user.fillMode);
            EXPECT_EQ(draw.penStyle, user.penStyle);
        }
        else
        {
            EXPECT_EQ(draw, user);
        }
    }
}

TEST(DisplayColourTable, ParentsPassOutlinesAndFillsOnOnlyWhereChildrenHaveNone)
{
    const wxColour red(255, 0, 0);
    const wxColour green(0, 255, 0);

    // 13 with a new fill: 16 has a fill of its own, so 16 and 17 keep theirs.
    {
        ZobrBarvy table;
        const ZBarva before16 = table.GetDrawEntry(16);
        const ZBarva before17 = table.GetDrawEntry(17);
        // Applying the parent alone must renew the drawing entries of its children; none of them
        // is applied again here.
        table.ApplyEntry(13, ZBarva(red, 100, 255, green, 255));
        EXPECT_EQ(table.GetDrawEntry(16), before16);
        EXPECT_EQ(table.GetDrawEntry(17), before17);
        // 14, 33 and 34 take the new outline of 13 (their own mode is 0).
        EXPECT_EQ(table.GetDrawEntry(14).lineColour, red);
        EXPECT_EQ(table.GetDrawEntry(33).lineColour, red);
        EXPECT_EQ(table.GetDrawEntry(34).lineColour, red);
        EXPECT_NE(table.GetDrawEntry(14).fillColour, green);
    }
    // ... unless 16 has no fill: then both take the fill of 13.
    {
        ZobrBarvy table;
        // The fill of 16 has to be switched off first, so that applying 13 finds it missing. Green
        // with mode 200 then passes through 16 to 17, although 17 has a stored fill of its own.
        // The user entry of 16 keeps mode 0, since inheritance touches only the drawing side.
        table.ApplyEntry(16, ZBarva(red, 100, 255, red, 0));
        table.ApplyEntry(13, ZBarva(red, 100, 255, green, 200));
        EXPECT_EQ(table.GetDrawEntry(16).fillColour, green);
        EXPECT_EQ(table.GetDrawEntry(16).fillMode, 200);
        EXPECT_EQ(table.GetDrawEntry(17).fillColour, green);
        EXPECT_EQ(table.GetUserEntry(16).fillMode, 0);
    }
    // 14 without an outline of its own draws with that of 13.
    {
        ZobrBarvy table;
        table.ApplyEntry(14, ZBarva(green, 103, 0, green, 255));
        EXPECT_EQ(table.GetUserEntry(14).lineMode, 0);
        EXPECT_EQ(table.GetUserEntry(14).lineColour, green);
        EXPECT_EQ(RgbOf(table.GetDrawEntry(14).lineColour), Rgb(0, 0, 0));
        EXPECT_EQ(table.GetDrawEntry(14).lineMode, 255);
        EXPECT_EQ(table.GetDrawEntry(14).penStyle, 103) << "the style is never inherited";
    }
    // 17 is changed only by SetEntry; applying it derives its drawing entry.
    {
        ZobrBarvy table;
        const ZBarva user17 = table.GetUserEntry(17);
        // The drawing entry comes from three places: the style 103 from the argument, the fill
        // from the stored entry 17 and the line colour from 16.
        table.ApplyEntry(17, ZBarva(green, 103, 255, green, 255));
        EXPECT_EQ(table.GetUserEntry(17), user17);
        const ZBarva draw17 = table.GetDrawEntry(17);
        EXPECT_EQ(draw17.lineColour, table.GetDrawEntry(16).lineColour);
        EXPECT_EQ(draw17.fillColour, user17.fillColour);
        EXPECT_EQ(draw17.penStyle, 103);

        // SetEntry does store the green fill, but the green outline passed with it gives way to
        // that of 16.
        table.SetEntry(17, ZBarva(green, 100, 7, green, 255));
        EXPECT_EQ(table.GetUserEntry(17).fillColour, green);
        EXPECT_EQ(table.GetUserEntry(17).lineColour, table.GetUserEntry(16).lineColour)
            << "17 always follows the outline of 16";
    }
    // 25 takes the outline of 24 only while it has none of its own.
    {
        ZobrBarvy table;
        table.ApplyEntry(24, ZBarva(red, 100, 255, green, 0));
        EXPECT_EQ(RgbOf(table.GetDrawEntry(25).lineColour), Rgb(128, 128, 255));
        // With line mode 0, entry 25 gives up its own 128, 128, 255 and takes red and mode 255
        // from 24, which was applied earlier. Entries 26 and 27 form the same kind of pair.
        table.ApplyEntry(25, ZBarva(green, 100, 0, green, 0));
        EXPECT_EQ(table.GetDrawEntry(25).lineColour, red);
        EXPECT_EQ(table.GetDrawEntry(25).lineMode, 255);
        table.ApplyEntry(26, ZBarva(green, 100, 255, green, 0));
        table.ApplyEntry(27, ZBarva(red, 100, 0, red, 0));
        EXPECT_EQ(table.GetDrawEntry(27).lineColour, green);
    }
    // 16 with a fill while 17 draws none: 17 gets the mode, keeps its colour.
    {
        ZobrBarvy table;
        table.ApplyEntry(16, ZBarva(red, 100, 255, red, 0));
        table.ApplyEntry(17, ZBarva(red, 100, 255, red, 0));
        // The fill mode of 16 goes from 0 to 255 here, and 17 takes over that mode without the
        // green. In the earlier block the colour came along because 16 itself had no fill.
        table.ApplyEntry(16, ZBarva(red, 100, 255, green, 255));
        ASSERT_EQ(table.GetDrawEntry(16).fillMode, 255);
        EXPECT_EQ(table.GetDrawEntry(17).fillMode, 255);
        EXPECT_NE(table.GetDrawEntry(17).fillColour, green);
    }
}

TEST(DisplayColourTable, ResetRestoresTheDefaultsAndIndicesOutsideAreIgnored)
{
    ZobrBarvy table;
    const ZobrBarvy fresh;
    table.ApplyEntry(23, ZBarva(wxColour(1, 1, 1), 103, 1, wxColour(2, 2, 2), 3));
    table.ApplyEntry(35, ZBarva(wxColour(1, 1, 1), 103, 1, wxColour(2, 2, 2), 3));
    table.ApplyEntry(-1, ZBarva(wxColour(1, 1, 1), 103, 1, wxColour(2, 2, 2), 3));
    // Proves that there is a change for SetDefaults to undo; without it the loop below could pass
    // on a table that was never altered.
    EXPECT_NE(table.GetDrawEntry(23), fresh.GetDrawEntry(23));
    EXPECT_EQ(table.GetCount(), 35);
    EXPECT_EQ(table.GetUserEntry(35), ZBarva());
    table.SetDefaults();
    for (int i = 0; i < ZobrBarvy::Count; ++i)
    {
        EXPECT_EQ(table.GetUserEntry(i), fresh.GetUserEntry(i)) << i;
        EXPECT_EQ(table.GetDrawEntry(i), fresh.GetDrawEntry(i)) << i;
    }
}

} // namespace
