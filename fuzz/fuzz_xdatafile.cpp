// XML data files: hot-folder control files asked what a hot folder asks of
// them (input files, page groups, output names, split settings, the action
// after the job), and jobs saved as XML read by the controller.

#include "FuzzTexts.h"

#include "CProstredi.h"
#include "ControlFileCommand.h"
#include "HotFolderData.h"
#include "InputFile.h"
#include "LengthUnit.h"
#include "XDataFile.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::SetupWithTexts();
    static const wxString hotFolder = []
    {
        const wxString folder = fuzz::ScratchPath("hot");
        std::filesystem::create_directories((folder + wxS("/out")).utf8_string());
        return folder + wxS("/");
    }();
    const wxString path = fuzz::WriteScratchFile("hot/ticket.xml", data, size);

    {
        XDataFile ticket(path, false);
        if (!ticket.IsUsable())
            return 0;
        PoleInputFile inputs;
        (void)ticket.ReadInputFiles(inputs);
        (void)ticket.ApplyInputFiles(inputs);
        PageGroupList groups;
        (void)ticket.CollectPageGroups(groups);
        (void)ticket.GetInputTimeout();
        (void)ticket.PreserveXmlCheck();
        (void)ticket.GetFirstPageFileName();
        for (bool isLog : {false, true})
        {
            wxString out;
            bool usedTemplate = false;
            ticket.Rewind();
            (void)ticket.GetOutputNames(isLog, hotFolder + wxS("input file.pdf"), hotFolder + wxS("out/"),
                                        wxS("Hot"), out, usedTemplate);
        }
        bool split = false, sheets = false, frontBack = false;
        wxString frontSuffix, backSuffix;
        int splitAdd = 0;
        ticket.Rewind();
        ticket.ReadSplitSettings(split, sheets, frontBack, frontSuffix, backSuffix, splitAdd);
        HotFolderData folder;
        folder.path = hotFolder;
        ticket.Rewind();
        if (ticket.GetAction(folder))
        {
            const wxArrayString command =
                BuildActionCommand(folder.actionTarget, folder.actionParams, wxS("/out/a b\".pdf"));
            // The program is the one the ticket named, whatever the parameters say.
            if (command.empty() || command[0] != folder.actionTarget)
                __builtin_trap();
        }
    }

    XDataFile job(path, false);
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    bool changed = false;
    (void)controller.ReadJob(job, wxS("ticket.xml"), false, &changed, false, false, true);
    return 0;
}
