/*
 * Checks how a Barvy list takes in colours and answers questions about them. Colours come in
 * through MergeSeparation, AddOrUpdate, MergeUserColour or AddNamedColour, and an entry of the
 * same name is either kept or overwritten depending on its priority, inUse and cmykDefined flags.
 * Many tests put entries straight into list.entries, so that the starting flags are exactly those
 * of the case and no merge rule has touched them. The fixture keeps screen conversion away from
 * any ICC profile, and the last tests cover lookups, comparisons and copying.
 */
#include "Barvy.h"
#include "CmykToScreen.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

namespace {

class BarvaListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The folder does not exist, so no profile can be loaded from it. The free has to go with
        // it, because a transform made by an earlier test would otherwise stay in use.
        SetCmykProfileFolder(
            wxFileName(wxFileName::GetTempDir(), wxS("no-such-vlx-profile-folder")).GetFullPath());
        FreeCmykTransform();
    }
};

// Magenta, yellow and black stay at 0.1, so cyan alone tells which of two colours of one name
// survived a merge.
Barva Entry(const wxString& name, double c, bool priority, bool inUse, bool cmyk)
{
    Barva colour(name, c, 0.1, 0.1, 0.1, 1.0);
    colour.priority = priority;
    colour.inUse = inUse;
    colour.cmykDefined = cmyk;
    return colour;
}

} // namespace

TEST_F(BarvaListTest, MergeIgnoresUnnamedMixedAndNoneColours)
{
    Barvy list;
    // Half cyan is neither named nor a full process ink, so there is no name to file it under.
    list.MergeSeparation(Barva(0.5, 0, 0, 0), true);
    Barva none(wxS("Gold"), 0.5);
    none.none = true;
    list.MergeSeparation(none, true);
    list.AddOrUpdate(Barva(0.5, 0.5, 0, 0), true, true);
    list.MergeUserColour(Barva(0.2, 0.1, 0, 0));
    EXPECT_EQ(list.GetCount(), 0u);

    // A full process ink is named by its separation.
    list.MergeSeparation(Barva(1, 0, 0, 0), false);
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetSeparationNameAt(0), wxS("Cyan"));
    EXPECT_TRUE(list.Item(0).inUse);
}

TEST_F(BarvaListTest, MergeSeparationRules)
{
    struct Case
    {
        const char* what;
        bool entryPriority, entryInUse, entryCmyk;
        bool incomingCmyk, priority;
        bool overwritten;
    };
    // Without priority, an entry gives way only while it is unused. With priority, it gives way if
    // it has no priority itself, or if it lacks CMYK and the incoming colour brings it: the sixth
    // case replaces 0.3 by 0.8, while the seventh brings no CMYK either and keeps 0.3.
    const Case cases[] = {
        {"document colour over unused entry", false, false, true, true, false, true},
        {"document colour over used entry", false, true, true, true, false, false},
        {"document colour over prioritised used entry", true, true, true, true, false, false},
        {"priority over entry without priority", false, true, true, true, true, true},
        {"priority over prioritised entry", true, true, true, true, true, false},
        {"priority with CMYK over prioritised RGB entry", true, true, false, true, true, true},
        {"priority without CMYK over prioritised RGB entry", true, true, false, false, true, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        Barvy list;
        list.entries.Add(Entry(wxS("Gold"), 0.3, test.entryPriority, test.entryInUse, test.entryCmyk));
        Barva incoming = Entry(wxS("Gold"), 0.8, false, false, test.incomingCmyk);
        incoming.none = false;
        list.MergeSeparation(incoming, test.priority);

        ASSERT_EQ(list.GetCount(), 1u);
        const Barva& entry = list.Item(0);
        EXPECT_DOUBLE_EQ(entry.c, test.overwritten ? 0.8 : 0.3);
        // Holds in the first case too, where neither colour came in as used: merging a separation
        // is itself what marks the entry as used.
        EXPECT_TRUE(entry.inUse);
        // An entry that is kept never loses its priority; one that is overwritten has just what
        // the call gave.
        EXPECT_EQ(entry.priority, test.priority || (!test.overwritten && test.entryPriority));
    }

    Barvy list;
    list.MergeSeparation(Entry(wxS("Silver"), 0.4, false, false, true), true);
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_TRUE(list.Item(0).priority);
    EXPECT_TRUE(list.Item(0).inUse);
}

TEST_F(BarvaListTest, AddOrUpdateRules)
{
    struct Case
    {
        const char* what;
        bool entryPriority, entryCmyk, incomingCmyk, priority, force;
        bool overwritten;
    };
    // Unlike MergeSeparation, a plain add leaves even an unused entry alone. Force overrides
    // everything, including a prioritised CMYK entry; priority follows the same rule as for
    // separations.
    const Case cases[] = {
        {"plain add keeps entry", false, true, true, false, false, false},
        {"force replaces", true, true, true, false, true, true},
        {"priority replaces unprioritised", false, true, true, true, false, true},
        {"priority keeps prioritised CMYK entry", true, true, true, true, false, false},
        {"priority CMYK replaces prioritised RGB entry", true, false, true, true, false, true},
        {"priority RGB keeps prioritised RGB entry", true, false, false, true, false, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        Barvy list;
        Barva existing = Entry(wxS("Gold"), 0.3, test.entryPriority, false, test.entryCmyk);
        // Set so that the check below can show that a replacement clears the flag.
        existing.none = true;
        list.entries.Add(existing);
        list.AddOrUpdate(Entry(wxS("Gold"), 0.8, true, false, test.incomingCmyk), test.priority,
                         test.force);
        ASSERT_EQ(list.GetCount(), 1u);
        const Barva& entry = list.Item(0);
        EXPECT_DOUBLE_EQ(entry.c, test.overwritten ? 0.8 : 0.3);
        if (test.overwritten)
        {
            EXPECT_FALSE(entry.none);
            // The incoming colour has priority set in all the cases, so the forced one, called
            // without priority, shows that the argument decides and not the colour's own flag.
            EXPECT_EQ(entry.priority, test.priority);
        }
    }

    // Appending without priority keeps the colour's own flags.
    Barvy list;
    Barva own = Entry(wxS("Silver"), 0.2, true, false, true);
    list.AddOrUpdate(own, false, false);
    list.AddNamedColour(wxS("Copper"), wxColour(180, 90, 40));
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_TRUE(list.Item(0).priority);
    EXPECT_TRUE(list.Item(1).priority);
    EXPECT_TRUE(list.Item(1).rgbDefined);
    EXPECT_EQ(list.Item(1).screen, wxColour(180, 90, 40));
}

TEST_F(BarvaListTest, MergeUserColour)
{
    // An entry found in a document takes only the user's inks and keeps the
    // colour it was shown in.
    Barvy list;
    list.entries.Add(Barva(wxS("Gold"), wxColour(200, 160, 0), 1.0));
    // The entry has only a screen colour. The inks are filled in, but the tint stays 1.0 instead
    // of taking the user's 0.7.
    list.MergeUserColour(Barva(wxS("Gold"), 0.0, 0.2, 0.9, 0.1, 0.7));
    ASSERT_EQ(list.GetCount(), 1u);
    const Barva& gold = list.Item(0);
    EXPECT_TRUE(gold.cmykDefined);
    EXPECT_TRUE(gold.rgbDefined);
    EXPECT_DOUBLE_EQ(gold.y, 0.9);
    EXPECT_DOUBLE_EQ(gold.tint, 1.0);
    EXPECT_EQ(gold.screen, wxColour(200, 160, 0));
    EXPECT_TRUE(gold.priority);

    // Now prioritised with CMYK: a further user colour leaves it alone.
    list.MergeUserColour(Barva(wxS("Gold"), 0.5, 0.5, 0.5, 0.5, 1.0));
    EXPECT_DOUBLE_EQ(list.Item(0).c, 0.0);

    // An entry without a screen definition is replaced whole.
    list.entries.Add(Entry(wxS("Silver"), 0.3, false, false, true));
    // Here the tint does follow the user, from 1.0 to 0.4, because there is no shown colour to
    // preserve.
    list.MergeUserColour(Barva(wxS("Silver"), 0.6, 0, 0, 0, 0.4));
    EXPECT_DOUBLE_EQ(list.Item(1).c, 0.6);
    EXPECT_DOUBLE_EQ(list.Item(1).tint, 0.4);
    EXPECT_TRUE(list.Item(1).priority);

    list.MergeUserColour(Barva(wxS("Copper"), 0.1, 0.5, 0.7, 0, 1));
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_TRUE(list.Item(2).priority);
}

TEST_F(BarvaListTest, LookupsByIndexAndName)
{
    Barvy list;
    list.entries.Add(Barva(1, 0, 0, 0));
    list.entries.Add(Barva(wxS("Gold"), 0.5));
    list.entries.Add(Barva(wxS("gold"), 0.5));

    EXPECT_EQ(list.FindByName(wxS("Gold")), 1);
    EXPECT_EQ(list.FindByName(wxS("gold")), 2);
    // Names are matched by exact case, which lets Gold and gold live side by side as two entries.
    EXPECT_EQ(list.FindByName(wxS("GOLD")), -1);
    EXPECT_EQ(list.FindByName(wxString()), -1);
    EXPECT_EQ(list.GetSeparationNameAt(0), wxS("Cyan"));
    EXPECT_EQ(list.GetSeparationNameAt(3), wxString());
    EXPECT_EQ(list.GetSeparationNameAt(-1), wxString());
    // An index outside the list yields the list's own spare colour rather than an error, so a
    // caller who must know whether the entry exists has to test defined.
    EXPECT_EQ(&list.Item(7), &list.spare);
    EXPECT_EQ(&list.Item(-1), &list.spare);
    EXPECT_FALSE(list.Item(7).defined);
}

TEST_F(BarvaListTest, SpotQueries)
{
    Barvy processOnly;
    processOnly.entries.Add(Barva(wxS("Cyan"), 1, 0, 0, 0, 1));
    // Upper case on purpose: a process name counts as process whatever its case, unlike in
    // FindByName.
    processOnly.entries.Add(Barva(wxS("BLACK"), 0, 0, 0, 1, 1));
    EXPECT_FALSE(processOnly.HasNonProcessColour());
    EXPECT_FALSE(processOnly.HasSpotColour());

    Barvy withRegistration(processOnly);
    withRegistration.entries.Add(Barva(ColourKindRegistration));
    // Registration is the one kind on which the two queries disagree: it counts as a spot colour,
    // yet not as a non-process one.
    EXPECT_FALSE(withRegistration.HasNonProcessColour());
    EXPECT_TRUE(withRegistration.HasSpotColour());

    Barvy withGold(processOnly);
    withGold.entries.Add(Barva(wxS("Gold"), 0.1, 0.2, 0.6, 0, 1));
    EXPECT_TRUE(withGold.HasNonProcessColour());
    EXPECT_TRUE(withGold.HasSpotColour());
}

TEST_F(BarvaListTest, ListComparisons)
{
    Barvy a;
    a.entries.Add(Barva(1, 0, 0, 0));
    a.entries.Add(Barva(wxS("Gold"), 0.1, 0.2, 0.6, 0, 1));
    a.entries.Add(Barva(ColourKindRegistration));

    Barvy sameNames;
    sameNames.entries.Add(Barva(wxS("Gold"), 0.5, 0.5, 0.5, 0, 1));
    sameNames.entries.Add(Barva(0, 1, 0, 0));
    sameNames.entries.Add(Barva(0, 0, 1, 0));
    // Both lists have three entries and share only the name Gold. Its inks, its position and the
    // other two entries differ without mattering here; only HasSameSpotColours looks at the inks.
    EXPECT_TRUE(a.HasSameSpotNames(sameNames));
    EXPECT_TRUE(a.IsEqual(sameNames));
    EXPECT_FALSE(a.HasSameSpotColours(sameNames));

    Barvy sameSpots;
    sameSpots.entries.Add(Barva(wxS("Gold"), 0.1, 0.2, 0.6, 0, 0.4));
    // The tint of 0.4 against 1 is ignored, and so are cyan and registration, which only the first
    // list has. By names the lists differ all the same, with three entries against one.
    EXPECT_TRUE(a.HasSameSpotColours(sameSpots));
    EXPECT_FALSE(a.HasSameSpotNames(sameSpots));

    Barvy extraSpot(sameSpots);
    extraSpot.entries.Add(Barva(wxS("Silver"), 0.5));
    EXPECT_FALSE(a.HasSameSpotColours(extraSpot));
    // Asked both ways round, since a check that walks only one list would miss a spot colour that
    // is extra in the other.
    EXPECT_FALSE(extraSpot.HasSameSpotColours(a));

    Barvy otherName(sameNames);
    otherName.entries[0].name = wxS("Silver");
    EXPECT_FALSE(a.HasSameSpotNames(otherName));
    EXPECT_FALSE(otherName.HasSameSpotNames(a));
}

TEST_F(BarvaListTest, ArraysCopyTheirColours)
{
    BarvaArray first;
    first.Add(Barva(wxS("Gold"), 0.5));
    BarvaArray second;
    second.Add(Barva(wxS("Silver"), 0.5));
    second.DoCopy(first);
    // DoCopy appends. Silver, Gold becomes Silver, Gold, Silver, Gold, so copying an array onto
    // itself must stop at the count it had at the start, or it would chase its own growing end.
    second.DoCopy(second);
    ASSERT_EQ(second.GetCount(), 4u);
    EXPECT_EQ(second[1].name, wxS("Gold"));
    EXPECT_EQ(second[3].name, wxS("Gold"));
    second[1].name = wxS("Changed");
    EXPECT_EQ(first[0].name, wxS("Gold"));

    Barvy list;
    list.entries.DoCopy(first);
    BarvyArray lists;
    lists.Add(list, 3);
    ASSERT_EQ(lists.GetCount(), 3u);
    // The three lists come from one Add, so a change to the first shows whether their entries are
    // shared.
    lists[0].entries[0].c = 0.9;
    EXPECT_DOUBLE_EQ(lists[1].entries[0].c, 0.0);
    // Only two lists remain from index 1 on; the surplus in the count is ignored.
    lists.RemoveAt(1, 5);
    EXPECT_EQ(lists.GetCount(), 1u);
}
