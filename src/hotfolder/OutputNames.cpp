/*
 * Works out where a hot-folder job writes its output PDF and its log, and whether the job may
 * start. PrepareJobOutputs runs MakeOutputNames and then checks on disk that the template and the
 * output folder are there. MakeOutputNames picks a naming path from the input or the ticket and
 * then builds the two names independently, each from a ticket's template, a name in the ticket or
 * the job's base name. A ticket's name may point elsewhere; PrepareJobOutputs does not look at
 * that, so its caller has to ask NamesInsideOutputFolder as well.
 */
#include "OutputNames.h"

#include "ExportSetting.h"
#include "FreeNames.h"
#include "HotFolderData.h"
#include "HotFolderLayout.h"
#include "HotFolderOptions.h"
#include "InputFile.h"
#include "InputFiles.h"
#include "IsAcceptedInputFile.h"
#include "IsXmlFile.h"
#include "JobFileFormat.h"
#include "OutputFolderGuard.h"
#include "TextTable.h"
#include "VDataFile.h"
#include "XDataFile.h"

#include <sys/stat.h>

#include <wx/filename.h>

namespace
{
// A relative path in a ticket counts from the hot folder, not from the process's current folder:
// "in/a.pdf" in "/hot" becomes "/hot/in/a.pdf". An empty path gets no prefix, as it would
// otherwise turn into the folder itself.
wxString Against(const wxString& folder, const wxString& path)
{
    if (path.empty() || path.StartsWith("/"))
        return GetAbsolutePath(path);
    return GetAbsolutePath(HotFolderLayout::FolderPath(folder) + path);
}

bool IsPlainInput(const wxString& path)
{
    // Upper case makes "a.pdf" and "a.PDF" count alike.
    const wxString extension = wxFileName(path).GetExt().Upper();
    return extension == "PDF" || extension == "TMP" || IsImageExtension(extension);
}

bool IsRegularFile(const wxString& path)
{
    struct stat st
    {
    };
    // stat follows links, so a link to a regular file counts as one.
    return ::stat(path.utf8_string().c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFolder(const wxString& path)
{
    struct stat st
    {
    };
    return ::stat(path.utf8_string().c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

wxString LogExtension(const HotFolderOptions& options)
{
    return options.xmlLog && !options.xmlLogNamedLog ? wxString("Log.xml") : wxString(".log");
}

void MakeOutputNames(const wxString& input, OutputNames& names, const HotFolderData& folder,
                     int kind, XDataFile* ticket, bool* namesPending, const wxString& ticketPath,
                     const HotFolderOptions& options)
{
    wxString naming = input;
    names.outputFolder =
        HotFolderLayout::FolderPath(HotFolderLayout::OutputFolder(folder.path, folder.name));

    bool ticketNamedOutput = false, outputFromTemplate = false;
    bool ticketNamedLog = false, logFromTemplate = false;
    wxString ticketOutput, ticketLog;
    if (folder.xmlControl && ticket && ticket->IsUsable())
    {
        // Only plain inputs use the flag up. Any other input, such as an XML file, has its names
        // worked out each time and leaves the flag as it is.
        if (namesPending && IsPlainInput(input))
        {
            // Only outputFolder has been set again at this point; the file names and endings stay
            // from the earlier call, so the caller must pass the same names object for the whole
            // step.
            if (!*namesPending)
                return;
            *namesPending = false;
        }
        if (ticket->HasInputFiles())
        {
            PoleInputFile listed;
            ticket->ReadInputFiles(listed);
            // The first listed input names the job, whatever input the caller gave.
            if (!listed.IsEmpty())
                naming = Against(folder.path, listed[0].path);
        }
        // The first page's file steps in only while the naming path is empty or an XML file, which
        // would name the job after a control file instead of its content.
        if ((naming.empty() || IsXmlFile(naming)) && !ticket->GetFirstPageFileName().empty())
            naming = Against(folder.path, ticket->GetFirstPageFileName());
        // The first argument tells the two calls apart, false for the output and true for the log.
        // Each also reports whether the name came from a template, which decides below whether
        // anything is added to it.
        ticketNamedOutput = ticket->GetOutputNames(false, naming, names.outputFolder, folder.name,
                                                   ticketOutput, outputFromTemplate);
        ticketNamedLog = ticket->GetOutputNames(true, naming, names.outputFolder, folder.name,
                                                ticketLog, logFromTemplate);
    }

    // The multi-input mark goes into both names, the file name suffix into the output's only.
    // Without renameOutput both are empty, and the output is just the base name with ".pdf".
    const wxString suffix =
        kind == JobOfMultiInput && options.renameOutput ? GetText(TXT_FILENAME_MORE) : wxString();
    const wxString outputSuffix =
        suffix + (options.renameOutput ? GetText(TXT_FILENAME_SUFFIX) : wxString());
    // GetName drops the folder and the last extension, so "/hot/in/a.b.pdf" gives "a.b". The
    // ticket's path wins here even when the ticket itself could not be read.
    const wxString base = folder.xmlControl && !ticketPath.empty()
                              ? wxFileName(ticketPath).GetName()
                              : wxFileName(naming).GetName();
    const wxString logExtension = LogExtension(options);
    // A job's number follows its base name and the multi-input mark.
    const wxString outputEnding =
        (options.renameOutput ? GetText(TXT_FILENAME_SUFFIX) : wxString()) + ".pdf";

    if (ticketNamedOutput && outputFromTemplate)
    {
        // A name made by a template is taken as it stands, with no mark, suffix or extension
        // added.
        names.outputFile = ticketOutput;
        names.outputEnding = ExtensionEnding(ticketOutput);
    }
    else if (ticketNamedOutput)
    {
        if (options.renameOutput)
        {
            // The ticket's folder and base name are kept and its extension is replaced:
            // "/out/x.tif" becomes "/out/x", then the suffix, then ".pdf".
            const wxFileName named(ticketOutput);
            names.outputFile = HotFolderLayout::FolderPath(named.GetPath()) + named.GetName() +
                               outputSuffix + ".pdf";
            names.outputEnding = outputEnding;
        }
        else
        {
            names.outputFile = ticketOutput;
            names.outputEnding = ExtensionEnding(ticketOutput);
        }
    }
    else
    {
        names.outputFile = names.outputFolder + base + outputSuffix + ".pdf";
        names.outputEnding = outputEnding;
    }

    if (ticketNamedLog && logFromTemplate)
    {
        names.logFile = ticketLog;
        // A template's log name without an extension gets the log's: "job " is trimmed and becomes
        // "job.log". A name that ends in a dot is kept without one.
        if (wxFileName(ticketLog).GetExt().empty())
        {
            names.logFile.Trim(true);
            if (!names.logFile.EndsWith("."))
                names.logFile += logExtension;
        }
        // The whole log ending is tried first, so that for "jobLog.xml" a number goes before
        // "Log.xml" and does not split "Log" from its extension.
        names.logEnding = names.logFile.EndsWith(logExtension) ? logExtension
                                                               : ExtensionEnding(names.logFile);
    }
    else if (ticketNamedLog)
    {
        names.logFile = ticketLog + suffix + logExtension;
        names.logEnding = logExtension;
    }
    else
    {
        names.logFile = names.outputFolder + base + suffix + logExtension;
        names.logEnding = logExtension;
    }
}

bool ReadTemplateSplitSettings(const wxString& templatePath, TemplateSplit& split)
{
    VDataFile file(templatePath, false);
    if (!file.IsUsable() || !file.FindTagAnywhere(JobFile::HeaderBlock, true))
        return false;
    ExportSetting setting;
    // The split values carry no length, so any unit reads them.
    setting.Serialize(file, 0);
    // Checked again because reading the settings can itself make the file unusable; split is not
    // written before this point.
    if (!file.IsUsable())
        return false;
    // The sheet and side choices count only while splitting as a whole is on. With it off the
    // fields are still filled and the result is false, so false alone does not mean that split was
    // left untouched.
    split.splitSheets = setting.Split && setting.SplitSheets;
    split.splitFrontBack = setting.Split && setting.SplitFrontBack;
    split.frontSuffix = setting.SplitFrontText;
    split.backSuffix = setting.SplitBackText;
    split.splitNumber = setting.SplitNumber;
    split.numberWidth = setting.SplitAdd;
    return setting.Split && (split.splitSheets || split.splitFrontBack);
}

bool PrepareJobOutputs(const HotFolderData& folder, const wxString& input, OutputNames& names,
                       int kind, XDataFile* ticket, bool* namesPending, const wxString& ticketPath,
                       const HotFolderOptions& options)
{
    // The names are filled in even when the checks below fail.
    MakeOutputNames(input, names, folder, kind, ticket, namesPending, ticketPath, options);
    // Names that are taken do not stop a job: it takes free ones when it is
    // claimed (FreeNames.h).
    return IsRegularFile(HotFolderLayout::TemplateFile(folder.path, folder.name)) &&
           IsFolder(names.outputFolder);
}

bool NamesInsideOutputFolder(const OutputNames& names)
{
    // The boundary is the folder MakeOutputNames derived from the hot folder's own path and name.
    // One name outside it is enough to fail the pair.
    return LiesInsideFolder(names.outputFile, names.outputFolder) &&
           LiesInsideFolder(names.logFile, names.outputFolder);
}
