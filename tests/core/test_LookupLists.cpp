/*
 * Checks the key functions and the lookup lists that go with them. A text key is the CRC-32 of the
 * upper-cased text, and a text-and-number key is that value XORed with the number, so unequal
 * entries can share a key and Find() still has to tell them apart by their contents. The list
 * tests add, remove, copy and search, and expect Find() to return the current position or -1.
 * Several of them search before changing a list, so that a remembered last hit is in play when
 * positions shift.
 */
#include "Crc32.h"
#include "FFArrayString.h"
#include "FFArrayStringInt.h"
#include "OwningArray.h"

#include <gtest/gtest.h>

#include <clocale>
#include <random>
#include <string>
#include <vector>

namespace
{

// "plumless" and "buckeroo" have the same CRC-32; flipping the same case bit
// in every byte of both keeps them equal, so their upper-case forms collide.
const wxString CollidingA = wxS("plumless");
const wxString CollidingB = wxS("buckeroo");

TEST(TextKey, IsTheStandardCrc32OfTheUpperCasedText)
{
    // The check value of the standard CRC-32.
    EXPECT_EQ(0xCBF43926u, Crc32::Compute("123456789", 9));
    // Update() takes the finished CRC of the first part and carries on from it, so "1234" followed
    // by "56789" ends at the value of the whole text.
    EXPECT_EQ(0xCBF43926u, Crc32::Update(Crc32::Compute("1234", 4), "56789", 5));
    EXPECT_EQ(Crc32::Compute("ABC", 3), MakeTextKey(wxS("abc")));
    EXPECT_EQ(MakeTextKey(wxS("Report.PDF")), MakeTextKey(wxS("report.pdf")));
    EXPECT_EQ(0u, MakeTextKey(wxString()));
}

TEST(TextKey, FoldsNonAsciiLettersWhateverTheProcessLocale)
{
    const wxString lower = wxString::FromUTF8("caf\xc3\xa9 \xc5\xa1\xd1\x8f");
    const wxString upper = wxString::FromUTF8("CAF\xc3\x89 \xc5\xa0\xd0\xaf");
    EXPECT_EQ(upper, UpperCaseText(lower));
    EXPECT_TRUE(IsSameTextNoCase(lower, upper));
    EXPECT_FALSE(IsSameTextNoCase(lower, upper + wxS("x")));

    // Another thread may switch the locale for a moment; keys must not move.
    const std::string saved = setlocale(LC_CTYPE, nullptr);
    const uint32_t key = MakeTextKey(lower);
    EXPECT_EQ(key, MakeTextKey(upper));
    for (const char* name : {"C", "C.UTF-8"})
    {
        // setlocale() returns null when the system lacks the locale; that name is then skipped,
        // not failed.
        if (setlocale(LC_CTYPE, name) != nullptr)
        {
            EXPECT_EQ(key, MakeTextKey(lower)) << name;
        }
    }
    // Puts back the process-wide locale for the tests that follow. The std::string copy is needed
    // because later setlocale() calls may overwrite the returned text.
    setlocale(LC_CTYPE, saved.c_str());
}

TEST(TextKey, NumberIsXoredIntoTheKey)
{
    const uint32_t text = MakeUpperTextKey(wxS("A.PDF"));
    EXPECT_EQ(text ^ 7u, MakeTextIntKey(wxS("A.PDF"), 7));
    // As an unsigned number -1 is 0xFFFFFFFF, so the XOR inverts all 32 bits.
    EXPECT_EQ(text ^ 0xFFFFFFFFu, MakeTextIntKey(wxS("A.PDF"), -1));
}

TEST(TextKey, CollisionFixtureReallyCollides)
{
    // The tests for colliding keys prove nothing unless the keys match while the upper-cased texts
    // differ, so both halves are asserted here.
    ASSERT_EQ(MakeTextKey(CollidingA), MakeTextKey(CollidingB));
    ASSERT_NE(CollidingA.Upper(), CollidingB.Upper());
}

TEST(FFArrayString, FindsWithoutRegardToCaseAndKeepsTheStoredCase)
{
    FFArrayString list;
    list.Add(wxS("abc"));
    list.Add(wxS("/Jobs/Front.pdf"));
    list.Add(wxString());

    EXPECT_EQ(0, list.Find(wxS("ABC")));
    EXPECT_EQ(1, list.Find(wxS("/jobs/FRONT.PDF")));
    EXPECT_EQ(2, list.Find(wxString()));
    EXPECT_EQ(-1, list.Find(wxS("ab")));
    EXPECT_EQ(-1, list.Find(wxS("abcd")));
    EXPECT_EQ(wxS("abc"), list.Item(0));
    EXPECT_EQ(-1, FFArrayString().Find(wxS("abc")));
}

TEST(FFArrayString, CollidingKeysAreToldApartByTheText)
{
    // Both orders are run so that each text of the pair is once the first one stored.
    for (bool lastFirst : {false, true})
    {
        SCOPED_TRACE(lastFirst);
        FFArrayString list;
        list.Add(lastFirst ? CollidingB : CollidingA);
        list.Add(wxS("other"));
        list.Add(lastFirst ? CollidingA : CollidingB);
        const int a = lastFirst ? 2 : 0;
        const int b = lastFirst ? 0 : 2;

        // Alternate so that the remembered last hit is the wrong one of the pair.
        EXPECT_EQ(a, list.Find(CollidingA.Upper()));
        EXPECT_EQ(b, list.Find(CollidingB));
        EXPECT_EQ(a, list.Find(CollidingA));
        EXPECT_EQ(b, list.Find(CollidingB.Upper()));

        // Removing a shifts what lies behind it. With CollidingA stored first, position 0 goes, so
        // "other" moves to 0 and CollidingB to 1; with CollidingA stored last, position 2 goes and
        // the others stay at 1 and 0.
        list.RemoveAt(static_cast<unsigned>(a));
        EXPECT_EQ(-1, list.Find(CollidingA));
        EXPECT_EQ(lastFirst ? 0 : 1, list.Find(CollidingB));
        EXPECT_EQ(lastFirst ? 1 : 0, list.Find(wxS("other")));
    }
}

TEST(FFArrayString, DuplicateIsFoundAgainAfterTheFirstHitIsRemoved)
{
    FFArrayString list;
    list.Add(wxS("same"));
    list.Add(wxS("x"));
    list.Add(wxS("SAME"));

    const int first = list.Find(wxS("same"));
    // Either duplicate is a valid answer, so the test accepts 0 or 2 and removes whichever came
    // back.
    ASSERT_TRUE(first == 0 || first == 2);
    list.RemoveAt(static_cast<unsigned>(first));
    ASSERT_EQ(2u, list.GetCount());
    const int second = list.Find(wxS("same"));
    ASSERT_GE(second, 0);
    EXPECT_EQ(wxS("same"), list.Item(static_cast<std::size_t>(second)).Lower());
    EXPECT_NE(wxS("x"), list.Item(static_cast<std::size_t>(second)));
}

TEST(FFArrayString, RemoveBeyondTheEndChangesNothing)
{
    FFArrayString list;
    list.Add(wxS("a"));
    list.Add(wxS("b"));
    list.RemoveAt(2);
    list.RemoveAt(1000);
    ASSERT_EQ(2u, list.GetCount());
    EXPECT_EQ(0, list.Find(wxS("a")));
    EXPECT_EQ(1, list.Find(wxS("b")));
}

TEST(FFArrayString, ClearLeavesAUsableList)
{
    FFArrayString list;
    list.Add(wxS("a"));
    list.Add(wxS("b"));
    // This hit comes first so that Clear() has a remembered position to drop; reusing it
    // afterwards would point into an empty list.
    EXPECT_EQ(1, list.Find(wxS("b")));
    list.Clear();
    EXPECT_EQ(0u, list.GetCount());
    EXPECT_EQ(-1, list.Find(wxS("b")));
    list.Add(wxS("c"));
    EXPECT_EQ(0, list.Find(wxS("C")));
    EXPECT_EQ(-1, list.Find(wxS("a")));
}

// Random adds and removals checked against a plain linear search: the index
// must follow every shift of positions that a removal causes.
TEST(FFArrayString, IndexFollowsManyAddsAndRemovals)
{
    // The fixed seed makes a failing step number reproducible.
    std::mt19937 random(12345);
    FFArrayString list;
    std::vector<wxString> model;
    auto name = [&](unsigned n) { return wxString::Format(wxS("File%u.pdf"), n); };

    for (int step = 0; step < 2000; ++step)
    {
        // Only 60 names serve 2000 steps, so duplicates pile up and probes often hit.
        const unsigned pick = random() % 60;
        // On average two steps in three add, so the list keeps growing. An empty list must add,
        // because there is nothing to remove and the modulo in the other branch would divide by
        // zero.
        if (random() % 3 != 0 || model.empty())
        {
            const wxString text = (pick % 2) ? name(pick).Upper() : name(pick);
            list.Add(text);
            model.push_back(text);
        }
        else
        {
            const unsigned at = random() % static_cast<unsigned>(model.size());
            list.RemoveAt(at);
            model.erase(model.begin() + at);
        }

        const wxString probe = name(random() % 60);
        const int found = list.Find(probe);
        bool present = false;
        for (const wxString& text : model)
            present = present || text.IsSameAs(probe, false);
        // Duplicates leave open which position is returned, so only presence is compared with the
        // model, and a hit is then checked by its text.
        ASSERT_EQ(present, found >= 0) << "step " << step;
        if (found >= 0)
        {
            ASSERT_TRUE(model[static_cast<std::size_t>(found)].IsSameAs(probe, false))
                << "step " << step;
        }
    }
    ASSERT_EQ(model.size(), list.GetCount());
    for (std::size_t i = 0; i < model.size(); ++i)
        EXPECT_EQ(model[i], list.Item(i));
}

TEST(FFArrayString, InsertIndexEntryKeepsKeysSorted)
{
    // Entries filed in any order are found by the lookup, which relies on
    // the index being sorted.
    FFArrayString list;
    for (const wxChar* text :
         {wxS("delta"), wxS("alpha"), wxS("echo"), wxS("bravo"), wxS("charlie")})
        list.Add(text);
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        EXPECT_EQ(static_cast<int>(i), list.Find(list.Item(i).Upper()));
}

TEST(FFArrayFiles, AddOrRaiseKeepsTheLargestValue)
{
    FFArrayFiles files;
    files.AddOrRaise(wxS("a.pdf"), 3);
    // "A.PDF" matches the stored "a.pdf", and 2 is below 3, so neither a second entry nor a lower
    // value results.
    files.AddOrRaise(wxS("A.PDF"), 2);
    ASSERT_EQ(1u, files.GetCount());
    EXPECT_EQ(3, files.GetValue(0));
    files.AddOrRaise(wxS("a.pdf"), 5);
    EXPECT_EQ(5, files.GetValue(0));
    files.AddOrRaise(wxS("b.pdf"), 1);
    ASSERT_EQ(2u, files.GetCount());
    EXPECT_EQ(1, files.GetValue(1));
}

TEST(FFArrayFiles, ValuesStayWithTheirTextsThroughRemovals)
{
    FFArrayFiles files;
    files.Add(wxS("a"), 10);
    files.Add(wxS("b"), 20);
    files.Add(wxS("c"), 30);
    // Through the base class too: the values must not fall out of step.
    FFArrayString& base = files;
    // Removing "a" leaves "b" and "c" at positions 0 and 1 with 20 and 30; "d", added without a
    // value, gets 0.
    base.RemoveAt(0);
    base.Add(wxS("d"));
    files.RemoveAt(7);

    ASSERT_EQ(3u, files.GetCount());
    EXPECT_EQ(20, files.GetValue(static_cast<std::size_t>(files.Find(wxS("B")))));
    EXPECT_EQ(30, files.GetValue(static_cast<std::size_t>(files.Find(wxS("c")))));
    EXPECT_EQ(0, files.GetValue(static_cast<std::size_t>(files.Find(wxS("d")))));

    files.AddOrRaise(wxS("C"), 31);
    EXPECT_EQ(31, files.GetValue(1));
    // If the old values outlived the clear, position 0 would still give 20 instead of 5.
    base.Clear();
    files.Add(wxS("e"), 5);
    EXPECT_EQ(5, files.GetValue(0));
}

TEST(FFArrayStringInt, FindsTextAnyCaseWithExactlyTheNumber)
{
    FFArrayStringInt pairs;
    pairs.Add(wxS("Book.pdf"), 1);
    pairs.Add(wxS("Book.pdf"), 2);
    pairs.Add(wxS("cover.pdf"), 1);

    struct Case
    {
        const wxChar* text;
        int number;
        int expected;
    };
    const Case cases[] = {
        {wxS("book.PDF"), 1, 0},   {wxS("BOOK.pdf"), 2, 1},   {wxS("Cover.pdf"), 1, 2},
        {wxS("book.pdf"), 3, -1},  {wxS("cover.pdf"), 2, -1}, {wxS("missing.pdf"), 1, -1},
        {wxS("book.pdf"), -1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, pairs.Find(c.text, c.number)) << c.text << " " << c.number;

    EXPECT_EQ(wxS("Book.pdf"), pairs.Item(1).text);
    EXPECT_EQ(2, pairs.Item(1).number);
}

TEST(FFArrayStringInt, EqualKeysFromDifferentPairsAreToldApart)
{
    // Choose numbers so that both pairs get the same key, once through a
    // text collision and once through the number XOR.
    const wxString other = wxS("b.pdf");
    // Equal keys need key(a) ^ 5 == key(b) ^ n2, and XORing both sides with key(b) gives this n2.
    const int n2 = static_cast<int>(MakeTextKey(wxS("a.pdf")) ^ MakeTextKey(other) ^ 5u);
    ASSERT_EQ(MakeTextIntKey(wxS("A.PDF"), 5), MakeTextIntKey(other.Upper(), n2));

    FFArrayStringInt pairs;
    pairs.Add(wxS("a.pdf"), 5);
    pairs.Add(other, n2);
    pairs.Add(CollidingA, 9);
    pairs.Add(CollidingB, 9);

    // The second round starts with the last hit of the first, position 3, so its first search must
    // not simply repeat that answer.
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_EQ(0, pairs.Find(wxS("a.pdf"), 5));
        EXPECT_EQ(1, pairs.Find(other, n2));
        EXPECT_EQ(-1, pairs.Find(wxS("a.pdf"), n2));
        EXPECT_EQ(-1, pairs.Find(other, 5));
        EXPECT_EQ(2, pairs.Find(CollidingA, 9));
        EXPECT_EQ(3, pairs.Find(CollidingB, 9));
    }
    pairs.RemoveAt(0);
    EXPECT_EQ(-1, pairs.Find(wxS("a.pdf"), 5));
    EXPECT_EQ(0, pairs.Find(other, n2));
    EXPECT_EQ(2, pairs.Find(CollidingB, 9));
}

TEST(FFArrayStringInt, CopiesAreDeep)
{
    FFArrayStringInt original;
    original.Add(wxS("a"), 1);
    original.Add(wxS("b"), 2);
    EXPECT_EQ(1, original.Find(wxS("b"), 2));

    FFArrayStringInt copy(original);
    FFArrayStringInt assigned;
    // The old entry must vanish on assignment; the loop below looks for "z" in vain.
    assigned.Add(wxS("z"), 9);
    assigned = original;

    original.RemoveAt(0);
    original.Add(wxS("c"), 3);
    for (const FFArrayStringInt* list : {&copy, &assigned})
    {
        ASSERT_EQ(2u, list->GetCount());
        EXPECT_EQ(0, list->Find(wxS("A"), 1));
        EXPECT_EQ(1, list->Find(wxS("B"), 2));
        EXPECT_EQ(-1, list->Find(wxS("c"), 3));
        EXPECT_EQ(-1, list->Find(wxS("z"), 9));
    }
    EXPECT_EQ(0, original.Find(wxS("b"), 2));
}

TEST(LookupLists, CarryTheirRunTimeClassNames)
{
    FFArrayString strings;
    FFArrayStringInt pairs;
    EXPECT_STREQ(wxS("FFArrayString"), strings.GetClassInfo()->GetClassName());
    EXPECT_STREQ(wxS("FFArrayStringInt"), pairs.GetClassInfo()->GetClassName());
    // wxWidgets creates the object from its registered class name, and the caller owns it, hence
    // the delete.
    wxObject* made = wxCreateDynamicObject(wxS("FFArrayString"));
    ASSERT_NE(nullptr, made);
    EXPECT_TRUE(made->IsKindOf(wxCLASSINFO(FFArrayString)));
    delete made;
}

TEST(OwningArray, InsertsCopiesAndIgnoresRemovalsPastTheEnd)
{
    OwningArray<int> list;
    // Adding 1 twice and inserting three 7s at position 1 gives 1 7 7 7 1; position 100 is past
    // the end, so 9 is appended.
    list.Add(1, 2);
    list.Insert(7, 1, 3);
    list.Insert(9, 100);
    EXPECT_EQ((std::vector<int>{1, 7, 7, 7, 1, 9}), std::vector<int>(list.begin(), list.end()));
    // Only positions 4 and 5 exist from there on, so the count of 10 is cut to two entries.
    list.RemoveAt(4, 10);
    list.RemoveAt(50);
    EXPECT_EQ((std::vector<int>{1, 7, 7, 7}), std::vector<int>(list.begin(), list.end()));
}

} // namespace
