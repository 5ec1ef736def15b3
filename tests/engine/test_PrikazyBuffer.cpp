/*
 * Checks that the command journal gives back what was put into it. Append writes a command code
 * with its CommandData, Rewind goes back to the first record, and ReadNext returns one record at a
 * time until it answers false. The tests compare fields, drawing data and colours after such a
 * round trip, then fill a journal past its memory limit so that it moves into a file. They also
 * cover the states around this: switched off, cleared, and failed because the file could not be
 * made.
 */
#include "MarkCommands.h"
#include "PrikazyBuffer.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace
{
// A placement with every kind of field set, negative codes included.
std::unique_ptr<CommandData> MakePlacement(int32_t tag)
{
    // ExpectPlacement checks these same values, so the two functions must be changed together. The
    // values are picked to expose a field that is stored too narrowly, with the wrong sign or in
    // the wrong place.
    auto c = std::make_unique<CommandData>();
    c->tag = tag;
    c->page = -1;
    // The name has letters outside ASCII, given as UTF-8 bytes, so a path stored in a narrower
    // encoding would come back changed.
    c->path = wxString::FromUTF8("zdroj \xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xbd.pdf");
    c->text2 = "second";
    c->text3 = "Layer 1";
    c->strings = std::make_unique<wxArrayString>();
    c->strings->Add("a");
    // An empty string in the list must survive as an entry of its own and not shorten the list.
    c->strings->Add("");
    c->requestor = 17;
    c->priority = 3;
    c->values[0] = 1.5;
    c->values[1] = -2.25;
    // One third has no exact binary form, so it comes back equal only if the full double was
    // stored.
    c->values[2] = 1.0 / 3.0;
    c->value4 = 1e-9;
    c->angle = -90.0;
    c->flagA = false;
    c->flagB = true;
    c->boolA = true;
    c->rect1 = {1, 2, 3, 4};
    c->point = {-5.5, 6.5};
    c->rect2 = {7, 8, 9, 10};
    c->rect3 = {11, 12, 13, 14};
    c->rect4 = {15, 16, 17, 18};
    // Above 127, so a byte read back as signed would turn up as -56.
    c->byteA = 200;
    c->byteB = 1;
    c->unit = 1;
    c->style = 5;
    c->quarterTurns = 3;
    c->pageBox = 2;
    c->intA = -1;
    c->id = 1;
    c->intB = -1;
    c->intC = 123456;
    c->kind = 26;
    // Only the first colour is set; the second must come back empty and not as a copy of the
    // first.
    c->colour1.emplace("PANTONE 485 C", 0.0, 0.95, 1.0, 0.0, 0.5);
    c->sheetSetting = std::make_unique<SheetExportSetting>();
    c->sheetSetting->Cor = true;
    c->sheetSetting->ShiftX = 2.5;
    c->sheetSetting->SheetRotation = -1;
    return c;
}

// Doubles are compared for exact equality, since a journal should return the same value and not a
// near one. The rectangles have a different number in every field, so swapped fields or rectangles
// would show.
void ExpectPlacement(const CommandData& c, int32_t tag)
{
    EXPECT_EQ(c.tag, tag);
    EXPECT_EQ(c.page, -1);
    EXPECT_EQ(c.path, wxString::FromUTF8("zdroj \xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xbd.pdf"));
    EXPECT_EQ(c.text2, "second");
    EXPECT_EQ(c.text3, "Layer 1");
    ASSERT_TRUE(c.strings);
    ASSERT_EQ(c.strings->GetCount(), 2u);
    EXPECT_EQ((*c.strings)[0], "a");
    EXPECT_EQ((*c.strings)[1], "");
    EXPECT_EQ(c.requestor, 17);
    EXPECT_EQ(c.priority, 3);
    EXPECT_EQ(c.values[0], 1.5);
    EXPECT_EQ(c.values[1], -2.25);
    EXPECT_EQ(c.values[2], 1.0 / 3.0);
    EXPECT_EQ(c.value4, 1e-9);
    EXPECT_EQ(c.angle, -90.0);
    EXPECT_FALSE(c.flagA);
    EXPECT_TRUE(c.flagB);
    EXPECT_TRUE(c.boolA);
    EXPECT_EQ(c.rect1.height, 4.0);
    EXPECT_EQ(c.point.x, -5.5);
    EXPECT_EQ(c.rect2.x, 7.0);
    EXPECT_EQ(c.rect3.width, 13.0);
    EXPECT_EQ(c.rect4.y, 16.0);
    EXPECT_EQ(c.byteA, 200);
    EXPECT_EQ(c.unit, 1);
    EXPECT_EQ(c.style, 5);
    EXPECT_EQ(c.quarterTurns, 3);
    EXPECT_EQ(c.pageBox, 2);
    // A one-byte code of -1 comes back as -1, not 255.
    EXPECT_EQ(c.intA, -1);
    EXPECT_EQ(c.intB, -1);
    EXPECT_EQ(c.intC, 123456);
    EXPECT_EQ(c.kind, 26);
    ASSERT_TRUE(c.colour1);
    EXPECT_EQ(c.colour1->GetName(), "PANTONE 485 C");
    EXPECT_FALSE(c.colour2);
    ASSERT_TRUE(c.sheetSetting);
    EXPECT_TRUE(c.sheetSetting->Cor);
    EXPECT_EQ(c.sheetSetting->ShiftX, 2.5);
    EXPECT_EQ(c.sheetSetting->SheetRotation, -1);
    // Nothing was waiting on a replayed command.
    EXPECT_EQ(c.waitTicket, 0u);
}

// Reads from the journal's current position to its end, so the caller has to rewind first.
// Afterwards nothing is left to read until the next Rewind.
std::vector<int32_t> ReadAllCodes(PrikazyBuffer& journal)
{
    std::vector<int32_t> codes;
    int32_t code = 0;
    std::unique_ptr<CommandData> command;
    while (journal.ReadNext(code, command))
        codes.push_back(code);
    return codes;
}
} // namespace

TEST(PrikazyBufferTest, RecordsReadBackInOrderWithEveryFieldOnEachRewind)
{
    PrikazyBuffer journal;
    EXPECT_FALSE(journal.HasData());
    // An empty journal has nothing to go back to, so Rewind itself reports false.
    EXPECT_FALSE(journal.Rewind());
    journal.Append(CmdStartExport, *MakePlacement(1));
    journal.Append(CmdPlacePage, *MakePlacement(2));
    journal.Append(CmdAddSheetPage, *MakePlacement(3));
    EXPECT_TRUE(journal.HasData());
    // Taken from the records appended, which all carry requestor 17 from MakePlacement.
    EXPECT_EQ(journal.lastRequestor, 17);
    EXPECT_FALSE(journal.lastWasSave);

    // Reading does not use the records up: a second Rewind must deliver the same three again, told
    // apart by their tags 1 to 3.
    for (int pass = 0; pass < 2; ++pass)
    {
        ASSERT_TRUE(journal.Rewind()) << pass;
        const int32_t expected[] = {CmdStartExport, CmdPlacePage, CmdAddSheetPage};
        for (int i = 0; i < 3; ++i)
        {
            int32_t code = 0;
            std::unique_ptr<CommandData> command;
            ASSERT_TRUE(journal.ReadNext(code, command)) << pass << " " << i;
            EXPECT_EQ(code, expected[i]);
            ExpectPlacement(*command, i + 1);
        }
        int32_t code = 0;
        std::unique_ptr<CommandData> command;
        EXPECT_FALSE(journal.ReadNext(code, command)) << pass;
    }
}

// A command can carry drawing data of different classes behind one pointer, so the journal must
// bring back the right class as well as its contents. A clip chain, text runs and no data at all
// follow one another here.
TEST(PrikazyBufferTest, DrawingDataOfMarksReadsBack)
{
    PrikazyBuffer journal;
    auto clip = std::make_unique<CommandData>();
    auto chain = std::make_unique<MarkClipChain>();
    chain->nodes.push_back(MarkClipNode{9, {1, 2, 3, 4}, 1, 0});
    // Differs from the first node in every field that is checked, so reading the first node twice
    // would be noticed.
    chain->nodes.push_back(MarkClipNode{5, {-1, -2, 3, 4}, 0, 1});
    clip->drawData = std::move(chain);
    journal.Append(CmdDrawMark, *clip);

    auto text = std::make_unique<CommandData>();
    auto runs = std::make_unique<MarkTextRuns>();
    runs->runs.Add(TextAttr(Barva(0, 0, 0, 1), Barva(), 0.1, "DejaVu Sans", 92, 90, 12.0));
    text->drawData = std::move(runs);
    text->kind = MarkShapeText;
    journal.Append(CmdDrawMark, *text);

    journal.Append(CmdDrawMark, CommandData());

    ASSERT_TRUE(journal.Rewind());
    int32_t code = 0;
    std::unique_ptr<CommandData> command;
    ASSERT_TRUE(journal.ReadNext(code, command));
    // The cast gives null if another class came back. The pointer belongs to the command, so the
    // chain is checked before the next ReadNext changes that command.
    const auto* readChain = dynamic_cast<const MarkClipChain*>(command->drawData.get());
    ASSERT_TRUE(readChain);
    ASSERT_EQ(readChain->nodes.size(), 2u);
    EXPECT_EQ(readChain->nodes[1].kind, 5);
    EXPECT_EQ(readChain->nodes[1].rect.y, -2.0);
    EXPECT_EQ(readChain->nodes[1].last, 1);

    ASSERT_TRUE(journal.ReadNext(code, command));
    const auto* readRuns = dynamic_cast<const MarkTextRuns*>(command->drawData.get());
    ASSERT_TRUE(readRuns);
    ASSERT_EQ(readRuns->runs.GetCount(), 1u);
    EXPECT_EQ(readRuns->runs[0].GetFaceName(), "DejaVu Sans");
    EXPECT_EQ(readRuns->runs[0].GetSize(), 12.0);
    EXPECT_EQ(command->kind, MarkShapeText);

    ASSERT_TRUE(journal.ReadNext(code, command));
    // The record without data must not inherit the text runs of the one before. The page of -1 and
    // the set flagA are the values of a default CommandData.
    EXPECT_FALSE(command->drawData);
    EXPECT_EQ(command->page, -1);
    EXPECT_TRUE(command->flagA);
    EXPECT_FALSE(journal.ReadNext(code, command));
}

// A mark command's colours repeat from record to record; a colour that
// differs from the one before in any written field, down to a last bit,
// must read back as itself and not as the colour written before it.
TEST(PrikazyBufferTest, RepeatedAndNearlyEqualColoursReadBackAsWritten)
{
    const Barva base(0.0, 0.0, 0.0, 1.0);
    // A zero of either sign is written as the same bytes.
    Barva negativeZero = base;
    // Minus zero compares equal to zero, so the check below accepts either sign when it is read
    // back.
    negativeZero.c = -0.0;
    Barva nearZero = base;
    // Far too small for a float, where it would become zero, and so close to the base colour that
    // only an exact comparison keeps the two apart.
    nearZero.c = 1e-300;
    Barva named = base;
    named.name = "PANTONE 485 C";
    Barva onScreen = base;
    onScreen.screen = ScreenRgb(10, 20, 30);
    Barva overprinted = base;
    overprinted.overprint = true;
    Barva tinted = base;
    tinted.tint = 0.5;
    // The order mixes direct repeats, single changes and returns to the base colour, so each
    // variant is both entered from another colour and left again.
    const std::vector<Barva> colours{base,     base, negativeZero, nearZero, base,   named, onScreen,
                                     onScreen, base, overprinted,  tinted,   tinted, base};

    PrikazyBuffer journal;
    for (size_t i = 0; i < colours.size(); ++i)
    {
        CommandData c;
        // The index travels in kind, so a lost or doubled record is noticed before its colours are
        // compared.
        c.kind = static_cast<int32_t>(i);
        c.colour1 = colours[i];
        // The second place runs through the list backwards, and is empty once.
        if (i != 4)
            c.colour2 = colours[colours.size() - 1 - i];
        journal.Append(CmdDrawMark, c);
    }

    // Compares the fields in which the variants above differ from the base colour.
    const auto expectSame = [](const Barva& got, const Barva& want, size_t i)
    {
        EXPECT_EQ(got.name, want.name) << i;
        EXPECT_EQ(got.c, want.c) << i;
        EXPECT_EQ(got.tint, want.tint) << i;
        EXPECT_EQ(got.overprint, want.overprint) << i;
        EXPECT_EQ(got.screen, want.screen) << i;
    };
    ASSERT_TRUE(journal.Rewind());
    for (size_t i = 0; i < colours.size(); ++i)
    {
        int32_t code = 0;
        std::unique_ptr<CommandData> command;
        ASSERT_TRUE(journal.ReadNext(code, command)) << i;
        EXPECT_EQ(command->kind, static_cast<int32_t>(i));
        ASSERT_TRUE(command->colour1) << i;
        expectSame(*command->colour1, colours[i], i);
        // Record 4 has no second colour. It must read back empty and not as the second colour of
        // record 3, which is colours[9], the overprinted one.
        if (i == 4)
            EXPECT_FALSE(command->colour2);
        else
        {
            ASSERT_TRUE(command->colour2) << i;
            expectSame(*command->colour2, colours[colours.size() - 1 - i], i);
        }
    }
}

// A journal that is switched off ignores Append. Clear drops the records and the memory of the
// last save but leaves the journal switched on.
TEST(PrikazyBufferTest, InactiveJournalWritesNothingAndClearKeepsTheFlag)
{
    PrikazyBuffer journal;
    journal.active = false;
    journal.Append(CmdPlacePage, CommandData());
    EXPECT_FALSE(journal.HasData());
    EXPECT_FALSE(journal.Rewind());

    journal.active = true;
    journal.Append(CmdSaveOutput, CommandData());
    // Set by the code of the record just appended, here CmdSaveOutput.
    EXPECT_TRUE(journal.lastWasSave);
    journal.Clear();
    EXPECT_TRUE(journal.active);
    EXPECT_FALSE(journal.lastWasSave);
    EXPECT_FALSE(journal.HasData());
    EXPECT_FALSE(journal.Rewind());
}

namespace
{
// Appends records of about a megabyte each, with the number in tag, until
// the journal has moved into its file, then two more.
int FillPastTheThreshold(PrikazyBuffer& journal)
{
    // One large record is about a tenth of what the journal keeps in memory, so few of them are
    // needed to reach the limit.
    const wxString big(wxS('x'), 1000000);
    int written = 0;
    // The limit of 30 ends the loop if the journal never leaves memory; the caller's check then
    // fails instead of the test running on.
    while (journal.IsInMemory() && written < 30)
    {
        CommandData command;
        command.tag = written++;
        command.path = big;
        journal.Append(CmdPlacePage, command);
    }
    // Two short records follow the move, so the readers also see records that were appended to the
    // file after it was opened.
    for (int i = 0; i < 2; ++i)
    {
        CommandData command;
        command.tag = written++;
        command.path = "after";
        journal.Append(CmdPlacePage, command);
    }
    return written;
}
} // namespace

// The move must not be visible to a reader: records from before, during and after it come back in
// order, as often as the journal is rewound.
TEST(PrikazyBufferTest, ALargeJournalMovesIntoItsFileAndReadsBackInOrder)
{
    TempFolder folder;
    const std::filesystem::path file = std::filesystem::path(folder.Path().utf8_string()) / "vxtmpc0";
    {
        PrikazyBuffer journal(folder.Path());
        const int written = FillPastTheThreshold(journal);
        EXPECT_FALSE(journal.HasFailed());
        // The journal is also looked at before the tail of each record: the
        // tenth record's path takes it past 9,995,000 bytes, so it moves
        // while that record is written.
        EXPECT_EQ(written, 12);
        EXPECT_FALSE(journal.IsInMemory());
        EXPECT_EQ(journal.GetSpillFile(), wxString::FromUTF8(file.string()));
        EXPECT_TRUE(std::filesystem::exists(file));
        // Compressed, the file is far smaller than what it holds.
        EXPECT_LT(std::filesystem::file_size(file), 1000000u);

        for (int pass = 0; pass < 2; ++pass)
        {
            ASSERT_TRUE(journal.Rewind());
            int32_t code = 0;
            std::unique_ptr<CommandData> command;
            for (int i = 0; i < written; ++i)
            {
                ASSERT_TRUE(journal.ReadNext(code, command)) << pass << " " << i;
                EXPECT_EQ(code, CmdPlacePage);
                EXPECT_EQ(command->tag, i);
                // The first ten paths have a million characters and the last two are "after", with
                // five.
                EXPECT_EQ(command->path.length(), i < written - 2 ? 1000000u : 5u);
            }
            EXPECT_FALSE(journal.ReadNext(code, command));
        }

        // More records after a replay still join the file.
        CommandData last;
        last.tag = 99;
        // Reading has just gone to the end of the file, and the journal must be able to write
        // again from there. The rewind below then finds 12 + 1 = 13 records.
        journal.Append(CmdSaveOutput, last);
        ASSERT_TRUE(journal.Rewind());
        std::vector<int32_t> codes = ReadAllCodes(journal);
        ASSERT_EQ(codes.size(), static_cast<size_t>(written + 1));
        EXPECT_EQ(codes.back(), CmdSaveOutput);

        // Clearing removes the file as well as the records, and the journal starts again in
        // memory.
        journal.Clear();
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_TRUE(journal.IsInMemory());
        EXPECT_FALSE(journal.HasData());
    }
}

// The journal must not write over a file it did not create. It finds vxtmpc0 taken and uses
// vxtmpc1.
TEST(PrikazyBufferTest, ALeftOverFileMakesTheJournalTakeTheNextNumber)
{
    TempFolder folder;
    const std::filesystem::path base(folder.Path().utf8_string());
    std::ofstream(base / "vxtmpc0") << "left over";
    {
        // The inner block ends the journal's life before the checks on which files remain.
        PrikazyBuffer journal(folder.Path());
        FillPastTheThreshold(journal);
        EXPECT_EQ(journal.GetSpillFile(), wxString::FromUTF8((base / "vxtmpc1").string()));
        EXPECT_TRUE(std::filesystem::exists(base / "vxtmpc1"));
    }
    // The engine going away deletes its own file and leaves the other.
    EXPECT_FALSE(std::filesystem::exists(base / "vxtmpc1"));
    EXPECT_TRUE(std::filesystem::exists(base / "vxtmpc0"));
}

// The folder named here does not exist, so no file can be made when the memory limit is reached.
// The journal then marks itself as failed and stays that way until Clear.
TEST(PrikazyBufferTest, WithoutASpillFileTheJournalFailsPastItsMemoryAndRecoversOnClear)
{
    TempFolder folder;
    PrikazyBuffer journal(folder.Path() + "/missing");
    const wxString big(wxS('x'), 1000000);
    // Twelve large records are enough, since ten already pass the limit; the loop stops at the
    // first failure.
    for (int i = 0; i < 12 && !journal.HasFailed(); ++i)
    {
        CommandData command;
        command.path = big;
        journal.Append(CmdPlacePage, command);
    }
    EXPECT_TRUE(journal.HasFailed());
    EXPECT_TRUE(journal.IsInMemory());
    // A failed journal holds nothing to replay and takes nothing more.
    EXPECT_FALSE(journal.HasData());
    // Even a tiny record is refused now, because a journal with a gap could not be replayed
    // faithfully.
    journal.Append(CmdPlacePage, CommandData());
    EXPECT_FALSE(journal.HasData());

    journal.Clear();
    EXPECT_FALSE(journal.HasFailed());
    // After Clear the journal takes records again, and only the new one is read back, none of the
    // large ones from before.
    journal.Append(CmdPlacePage, CommandData());
    ASSERT_TRUE(journal.Rewind());
    EXPECT_EQ(ReadAllCodes(journal), std::vector<int32_t>{CmdPlacePage});
}
