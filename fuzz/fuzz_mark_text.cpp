// Mark texts with their tokens, structures and date formats, parsed and
// evaluated for a sheet side of a small imposition with pages and a
// variable-data file, as marks are drawn and exported.
//
// Input: the text in UTF-8. Sheet, side, position, record and the kind of
// mark come from the input's hash.

#include "FuzzTexts.h"

#include "DataProstredi.h"
#include "DateTexts.h"
#include "ImportFile.h"
#include "LengthUnit.h"
#include "MarkTextEval.h"
#include "MarkTextTokenizer.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "PdfSoubory.h"
#include "SourceFileInfo.h"
#include "TextAttr.h"

#include <memory>

namespace
{

class Document : public DataProstredi
{
public:
    Document() : DataProstredi(UnitMillimetre, UnitPoint, nullptr) {}
    PageGroups* GetPageGroups() const override { return groups.get(); }

    std::unique_ptr<PageGroups> groups = std::make_unique<PageGroups>(nullptr, UnitMillimetre);
};

// Two sheets of a three-by-two grid with pages of two source files, and a
// data file of three records.
struct Job
{
    Job()
    {
        imposition = std::make_unique<Montaz>(&document, 1, 0, nullptr);
        Montaz& m = *imposition;
        m.SetName(wxS("Cover"));
        m.unit = UnitMillimetre;
        m.SetGridSize(2, 3, false, nullptr);
        // Rows and columns count from 1 here. Each column has its own width and each row its own
        // height, so no two positions share a size: row 2, column 3 is 103 by 142.
        for (unsigned r = 1; r <= 2; ++r)
            for (unsigned c = 1; c <= 3; ++c)
            {
                Pozice& p = m.GetPositionAt(r, c);
                p.poswidth = 100.0 + c;
                p.posheight = 140.0 + r;
            }
        m.sheetrect = FRect(0.0, 0.0, 500.0, 400.0);
        m.trimbox = FRect(20.0, 30.0, 450.0, 340.0);
        m.arearect = m.trimbox;

        document.groups->AddGroup(0);
        PageGroup& group = document.groups->FindGroup(0);
        group.InsertPage(-1, SourcePage(wxS("/jobs/Alpha.pdf"), 3), 0);
        group.InsertPage(-1, SourcePage(wxS("/jobs/Beta.pdf"), 1), 1);
        group.InsertPage(-1, SourcePage(wxS("/jobs/Alpha.pdf"), 4), 2);
        document.groups->GetSourceFiles().AddFile(SourceFileInfo(wxS("/jobs/Alpha.pdf"), 12, 0, 0, 0));
        document.groups->GetSourceFiles().AddFile(SourceFileInfo(wxS("/jobs/Beta.pdf"), 2, 0, 0, 0));

        m.sheets.ResetAll(static_cast<int>(m.GetPositionCount()));
        m.sheets.SetSheetCount(2);
        m.sheetcount = 2;
        // Only sheet 1 gets pages, three on one side and one on the other. Sheet 2 gets none, so
        // marks are evaluated for a sheet without assigned pages too.
        m.sheets.SetPage(1, 0, false, 0, 0);
        m.sheets.SetPage(1, 1, false, 1, 1);
        m.sheets.SetPage(1, 2, false, 2, 2);
        m.sheets.SetPage(1, 0, true, 4, 2);

        // The records give Qty a number, a text that is no number, and nothing; the last record is
        // empty in every column.
        const wxString csv = fuzz::WriteScratchFile("marks.csv", std::string("Name;Qty;Note\nAlice;5.0;\nBob;abc;x\n;;\n"));
        data.SetFileName(csv);
        data.GetSettings().namesinfirstrow = true;
        data.GetSettings().ignorefirstrow = true;
        // A fixed time instead of the clock, so an input with date tokens evaluates alike on every
        // run.
        now = wxDateTime(13, wxDateTime::Dec, 2026, 23, 5, 9);
    }

    // Declared before the imposition, which is built with a pointer to it: members are destroyed
    // in reverse order, so the document outlives the imposition.
    Document document;
    std::unique_ptr<Montaz> imposition;
    ImportFile data;
    wxDateTime now;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::SetupWithTexts();
    // Built on the first input, after the setup, and kept for all later ones. The code below must
    // not alter it, or a result would depend on the inputs run before.
    static Job job;
    fuzz::Choices choices(data, size);
    const uint8_t where = choices.Byte();
    const uint8_t options = choices.Byte();
    const wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(data), size);

    TextItemArray items;
    bool hasField = false;
    bool hasFormatTags = false;
    ParseMarkText(items, text, &hasField, &hasFormatTags);
    // A text edited again reuses the items it had.
    ParseMarkText(items, text.Mid(0, text.length() / 2), &hasField, &hasFormatTags);
    // The full text is parsed last because the evaluation below works on these items; ending with
    // the half text would leave the rest unevaluated.
    ParseMarkText(items, text, &hasField, &hasFormatTags);

    MarkTextMark mark;
    mark.kind = (options & 1) != 0 ? 256 : 0;
    // The low two bits also choose sheet and side, so no position (-1) always goes with sheet 2,
    // back. Otherwise the result is 0 to 6, where 6 is one past the grid's six positions. For 0x5A
    // the low bits are 2 and 22 % 7 gives position 1, on sheet 1, back, with record number 1.
    const int position = (where & 3) == 3 ? -1 : static_cast<int>((where >> 2) % 7);
    mark.onPositions = position >= 0;
    mark.onSheet = (options & 2) != 0;
    mark.recordNumber = static_cast<int>((where >> 5) % 5) - 1;
    MarkTextOptions markOptions;
    markOptions.now = job.now;
    markOptions.data = &job.data;
    TextAttrArray formats;
    bool someEmpty = false;
    bool allEmpty = false;
    const int sheet = 1 + (where & 1);
    const bool back = (where & 2) != 0;
    (void)EvaluateMarkTextForSheet(&items, mark, *job.imposition, position, sheet,
                                   mark.kind == 256 ? &formats : nullptr, (options & 4) != 0, back,
                                   &someEmpty, &allEmpty, markOptions);

    TextItemArray shortened;
    (void)ApplyHideIfEmpty(items, shortened, &job.data, mark.recordNumber, &someEmpty);
    double number = 0;
    (void)ParseNumber(&number, text);
    (void)FormatDateTime(job.now, text);
    return 0;
}
