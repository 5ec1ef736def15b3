// Page lists of hot-folder control files: every page group's list read
// into its group against two input files of known length, within reduced
// bounds so that each input runs quickly, and the text itself tried as a
// page-number expression.

#include "FuzzTexts.h"

#include "HostServices.h"
#include "InputFile.h"
#include "PageAssignment.h"
#include "PageAssignmentJob.h"
#include "PageGroup.h"
#include "TrimFormula.h"
#include "XDataFile.h"
#include "XmlPageList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::SetupWithTexts();
    static const bool quiet = []
    {
        SetRequestorErrorHandler([](int32_t, const wxString&) {});
        return true;
    }();
    (void)quiet;

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // Longer inputs skip only this part and are still read as a control file below. The page count
    // of 0 tries the text against a file without pages.
    if (size <= 256)
    {
        const wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
        for (int pageCount : {0, 1, 8, 1000})
        {
            int number = 0;
            bool usesLast = false;
            (void)XDataFile::EvaluatePageNumber(number, usesLast, text, pageCount);
        }
    }

    const wxString path = fuzz::WriteScratchFile("pages.xml", bytes);
    XDataFile file(path, false);
    if (!file.IsUsable())
        return 0;

    PoleInputFile inputs;
    const struct
    {
        const char* name;
        int pages;
        int group;
    } files[] = {{"front.pdf", 3, InputFile::NoPageGroup}, {"back.pdf", 5, 1}, {"all.pdf", 2, -2}};
    for (const auto& f : files)
    {
        // Page counts are set by hand: the names only form paths here, and this target writes no
        // such files.
        InputFile entry(fuzz::ScratchPath(f.name), InputFile::KeepAction, f.group);
        entry.pageCount = f.pages;
        inputs.Add(entry);
    }
    // Shared by the readers of all four groups, unlike the page group itself, which is new for
    // each.
    PageAssignmentJobTable impositions;
    TrimFormulaList formulas;
    PageListBounds bounds;
    bounds.maxSteps = 20000;
    bounds.maxPages = 1000;
    for (int groupId = 0; groupId < 4; ++groupId)
    {
        // The previous group's search and read may have moved the position in the file, so each
        // group starts again from the top and the blocks can come in any order.
        file.Rewind();
        if (!file.FindValueAnywhere(static_cast<unsigned>(groupId), PageTags::GroupBlock, true))
            continue;
        PageGroup group;
        group.groupId = groupId;
        XmlPageListReader reader(file, group, 17, PageGroup::MaxListedPages, 1, &inputs, &impositions,
                                 &formulas, bounds);
        (void)reader.Read();
        // The reader has to keep to the bound itself: 1000 pages pass, 1001 trap. The group is new
        // in each round, so pages of earlier groups don't count.
        if (group.GetPageCount() > bounds.maxPages)
            __builtin_trap();
    }
    return 0;
}
