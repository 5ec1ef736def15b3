/*
 * Checks a cache that files colour lists under a key of file name and number. Storing a list does
 * several things at once: it reports whether the colours are news, keeps the list with its key,
 * enters new separations in a register together with their source, and takes the key off the
 * pending set. The tests take these effects in turn, then cover lookups of absent keys, removal
 * and copying. File names match regardless of case, while separation names must match exactly.
 */
#include "FFArrayColors.h"

#include <gtest/gtest.h>

namespace
{

// Two colours made here with the same name can differ in k alone, which lets a test tell a change
// of values from a change of names.
Barva Separation(const wxString& name, double k = 0.0)
{
    return Barva(name, 0.0, 0.0, 0.0, k, 1.0);
}

Barvy Colours(std::initializer_list<Barva> colours)
{
    Barvy list;
    for (const Barva& colour : colours)
        list.entries.Add(colour);
    return list;
}

// These four names do not count as spot colours, so a new key that has nothing else is no news.
Barvy ProcessColours()
{
    return Colours({Separation(wxS("Cyan")), Separation(wxS("Magenta")), Separation(wxS("Yellow")),
                    Separation(wxS("Black"))});
}

TEST(FFArrayColors, StoreTellsWhetherTheColoursAreNews)
{
    FFArrayColors cache;
    const StringInt page1(wxS("/jobs/a.pdf"), 1);

    struct Step
    {
        const char* what;
        StringInt key;
        Barvy colours;
        bool news;
        const char* firstSpot;
    };
    // The steps share one cache and must run in this order, since each answer depends on what the
    // key held before. A new key is news when it brings a spot colour; a known key is news when
    // its spot names change. Gold with k 0.5 after Gold with k 0 is therefore no news, but Silver
    // in place of Gold is.
    const Step steps[] = {
        {"new key, process colours only", page1, ProcessColours(), false, ""},
        {"same key, same spot names", StringInt(wxS("/JOBS/A.PDF"), 1), ProcessColours(), false,
         ""},
        {"same key, a spot colour more", page1,
         Colours({Separation(wxS("Cyan")), Separation(wxS("Gold"))}), true, "Gold"},
        {"same key, same spot again", page1,
         Colours({Separation(wxS("Cyan")), Separation(wxS("Gold"), 0.5)}), false, "Gold"},
        {"same key, spot renamed", page1,
         Colours({Separation(wxS("Cyan")), Separation(wxS("Silver"))}), true, "Silver"},
        {"new key with a spot colour", StringInt(wxS("/jobs/a.pdf"), 2),
         Colours({Separation(wxS("Gold"))}), true, "Gold"},
        {"new key, registration only", StringInt(wxS("/jobs/b.pdf"), 1),
         Colours({Barva(ColourKindRegistration)}), false, ""},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.news, cache.StoreColours(step.key, step.colours));
        const Barvy& stored = cache.GetColours(step.key.text, step.key.number);
        ASSERT_EQ(step.colours.GetCount(), stored.GetCount());
        // In the rows that name a spot colour it is the last entry of the list, so the last
        // position is the one compared.
        if (*step.firstSpot != '\0')
        {
            EXPECT_EQ(wxString(step.firstSpot),
                      stored.GetSeparationNameAt(static_cast<int>(stored.GetCount()) - 1));
        }
    }
    // Updates replace the list of the known key and add no key.
    EXPECT_EQ(3u, cache.GetCount());
}

TEST(FFArrayColors, ColourStaysRegisteredWithThePageThatFirstBroughtIt)
{
    FFArrayColors cache;
    // Both pages bring Gold with different CMYK values, so the lookup further down can tell which
    // definition the register kept.
    Barva goldA(wxS("Gold"), 0.0, 0.1, 0.8, 0.0, 1.0);
    Barva goldB(wxS("Gold"), 0.0, 0.3, 0.5, 0.2, 1.0);
    cache.StoreColours(StringInt(wxS("A.pdf"), 1), Colours({Separation(wxS("Black"), 1.0), goldA}));
    cache.StoreColours(StringInt(wxS("B.pdf"), 4), Colours({goldB, Separation(wxS("Silver"))}));

    struct Case
    {
        const wxChar* name;
        const wxChar* file;
        int number;
    };
    const Case cases[] = {
        {wxS("Gold"), wxS("A.pdf"), 1},
        {wxS("Black"), wxS("A.pdf"), 1},
        {wxS("Silver"), wxS("B.pdf"), 4},
        {wxS("gold"), wxS(""), 0}, // separation names compare exactly
        {wxS("Copper"), wxS(""), 0},
    };
    for (const Case& c : cases)
    {
        // A name that is not registered gives a source with empty text and number 0.
        const StringInt source = cache.GetColourSource(c.name);
        EXPECT_EQ(wxString(c.file), source.text) << c.name;
        EXPECT_EQ(c.number, source.number) << c.name;
    }

    // The name is the question and the same object receives the answer: on success it takes over
    // the registered CMYK values, here those of goldA.
    Barva asked(wxS("Gold"), 1.0);
    ASSERT_TRUE(cache.FindRegisteredColour(asked));
    EXPECT_TRUE(asked.IsSameCMYK(goldA));
    Barva unknown(wxS("Copper"), 1.0);
    EXPECT_FALSE(cache.FindRegisteredColour(unknown));
    EXPECT_EQ(wxS("Copper"), unknown.GetName());

    // A changed list for A.pdf page 1 does not touch the register.
    cache.StoreColours(StringInt(wxS("A.pdf"), 1), Colours({Separation(wxS("Copper"))}));
    EXPECT_EQ(wxS(""), cache.GetColourSource(wxS("Copper")).text);
    // The three entries are Black, Gold and Silver. Copper arrived as a replacement list for a
    // known key, so it was stored but not registered.
    EXPECT_EQ(3u, cache.GetRegister().GetCount());
}

TEST(FFArrayColors, RepeatedSeparationInOneListIsRegisteredOnce)
{
    FFArrayColors cache;
    cache.StoreColours(StringInt(wxS("a.pdf"), 1),
                       Colours({Separation(wxS("Gold")), Separation(wxS("Gold"), 0.4)}));
    ASSERT_EQ(1u, cache.GetRegister().GetCount());
    // The first of the two definitions stays, with k 0; the later one with 0.4 is dropped.
    EXPECT_DOUBLE_EQ(0.0, cache.GetRegister()[0].colour.k);
}

TEST(FFArrayColors, StoredKeyLeavesThePendingSet)
{
    FFArrayColors cache;
    cache.GetPending().Add(wxS("a.pdf"), 1);
    cache.GetPending().Add(wxS("a.pdf"), 2);
    cache.GetPending().Add(wxS("b.pdf"), 1);

    // The upper-case name must still clear the pending entry written in lower case, and only the
    // one with number 2.
    cache.StoreColours(StringInt(wxS("A.PDF"), 2), ProcessColours());
    EXPECT_EQ(-1, cache.GetPending().Find(wxS("a.pdf"), 2));
    EXPECT_EQ(2u, cache.GetPending().GetCount());
    // Also when the key was stored before.
    cache.GetPending().Add(wxS("a.pdf"), 2);
    cache.StoreColours(StringInt(wxS("a.pdf"), 2), ProcessColours());
    EXPECT_EQ(-1, cache.GetPending().Find(wxS("a.pdf"), 2));
    // The remaining entries close up. The second a.pdf 2 was added behind b.pdf 1, and removing it
    // again leaves positions 0 and 1 as they were.
    EXPECT_EQ(0, cache.GetPending().Find(wxS("a.pdf"), 1));
    EXPECT_EQ(1, cache.GetPending().Find(wxS("b.pdf"), 1));
}

TEST(FFArrayColors, MissingKeysGiveTheEmptyList)
{
    FFArrayColors cache;
    cache.StoreColours(StringInt(wxS("a.pdf"), 1), ProcessColours());
    EXPECT_EQ(4u, cache.GetColoursAt(0).GetCount());
    // With one key stored, 1 is the first position past the end; positions out of range give an
    // empty list rather than an error.
    for (int position : {-1, 1, 100})
        EXPECT_EQ(0u, cache.GetColoursAt(position).GetCount()) << position;
    EXPECT_EQ(0u, cache.GetColours(wxS("a.pdf"), 2).GetCount());
}

TEST(FFArrayColors, RemovalKeepsEachKeyWithItsColours)
{
    FFArrayColors cache;
    cache.StoreColours(StringInt(wxS("a.pdf"), 1), Colours({Separation(wxS("One"))}));
    cache.StoreColours(StringInt(wxS("a.pdf"), 2), Colours({Separation(wxS("Two"))}));
    cache.StoreColours(StringInt(wxS("a.pdf"), 3), Colours({Separation(wxS("Three"))}));
    // The colours must leave together with their key. If only the key went, page 2 would move to
    // position 0 and be answered with "One".
    cache.RemoveAt(0);
    // Adding through the base type brings in a key without any colours. Looking up page 4 must
    // then give an empty list and not the colours of a neighbour.
    FFArrayStringInt& base = cache;
    base.Add(wxS("a.pdf"), 4);

    ASSERT_EQ(3u, cache.GetCount());
    EXPECT_EQ(wxS("Two"), cache.GetColours(wxS("a.pdf"), 2).GetSeparationNameAt(0));
    EXPECT_EQ(wxS("Three"), cache.GetColours(wxS("a.pdf"), 3).GetSeparationNameAt(0));
    EXPECT_EQ(0u, cache.GetColours(wxS("a.pdf"), 4).GetCount());
    EXPECT_EQ(0u, cache.GetColours(wxS("a.pdf"), 1).GetCount());
}

TEST(FFArrayColors, CopiesAreDeep)
{
    FFArrayColors original;
    original.StoreColours(StringInt(wxS("a.pdf"), 1), Colours({Separation(wxS("Gold"))}));
    original.GetPending().Add(wxS("b.pdf"), 1);

    FFArrayColors copy(original);
    FFArrayColors assigned;
    // The target of the assignment starts with contents of its own, which must be gone afterwards;
    // the Zinc and z.pdf checks below cover its register and its keys.
    assigned.StoreColours(StringInt(wxS("z.pdf"), 9), Colours({Separation(wxS("Zinc"))}));
    assigned = original;

    // Each part of the original changes after the copying: the list of a known key, the register
    // and the pending set, from which storing b.pdf 1 removes the entry. Anything still shared
    // would show up in the copies.
    original.StoreColours(StringInt(wxS("a.pdf"), 1), Colours({Separation(wxS("Silver"))}));
    original.StoreColours(StringInt(wxS("b.pdf"), 1), Colours({Separation(wxS("Copper"))}));
    original.Clear();

    for (const FFArrayColors* cache : {&copy, &assigned})
    {
        ASSERT_EQ(1u, cache->GetCount());
        EXPECT_EQ(wxS("Gold"), cache->GetColours(wxS("A.PDF"), 1).GetSeparationNameAt(0));
        EXPECT_EQ(0, cache->GetPending().Find(wxS("b.pdf"), 1));
        EXPECT_EQ(wxS("a.pdf"), cache->GetColourSource(wxS("Gold")).text);
        EXPECT_EQ(wxS(""), cache->GetColourSource(wxS("Zinc")).text);
        EXPECT_EQ(-1, cache->Find(wxS("z.pdf"), 9));
    }
}

TEST(FFArrayColors, CarriesItsRunTimeClassName)
{
    FFArrayColors cache;
    EXPECT_STREQ(wxS("FFArrayColors"), cache.GetClassInfo()->GetClassName());
    // IsKindOf follows the base classes recorded in the wxWidgets class information, so this holds
    // only while FFArrayStringInt is declared there as a base.
    EXPECT_TRUE(cache.IsKindOf(wxCLASSINFO(FFArrayStringInt)));
}

} // namespace
