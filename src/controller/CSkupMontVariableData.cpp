// The job's variable-data pass: data files found and reloaded, links of the
// variable PDF marks checked, failures shown or written to the job report.

#include "CSkupMont.h"

#include "CProstredi.h"
#include "ControllerQuestions.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DocumentData.h"
#include "ExportServices.h"
#include "FileStamp.h"
#include "ImportFile.h"
#include "Krizky.h"
#include "Montaz.h"
#include "SourceCheckDialogs.h"
#include "TextTable.h"
#include "VariableDataLinks.h"

#include <wx/filename.h>

#include <algorithm>

namespace
{

// Answers of the custom buttons of the pass's questions.
constexpr int AnswerIgnore = 16;
constexpr int AnswerAll = 32;

// Report entry kinds: a problem of the job's data, a data file in use, an
// empty link.
constexpr int32_t ReportDataProblem = 24;
constexpr int32_t ReportDataFile = 34;
constexpr int32_t ReportEmptyLinks = 47;

wxString Substitute(const wxString& key, const wxString& value)
{
    wxString text = GetTextForKey(key);
    text.Replace(wxS("%1"), value);
    return text;
}

// The moved data file in one of the folders: by name, and whether its size
// and time are the ones noted at the last load.
bool FindMovedDataFile(const ImportFile& data, const wxArrayString& folders, wxString& found,
                       bool& same)
{
    const wxString name = wxFileName(data.GetFileName()).GetFullName();
    if (name.empty())
        return false;
    // The first folder that has a file of this name decides, even if its stamp differs and a later
    // folder holds the very file that was loaded. If the stamp cannot be read, same is false and
    // the caller does not take the file unasked.
    for (const wxString& folder : folders)
    {
        if (folder.empty())
            continue;
        wxFileName candidate(folder, wxEmptyString);
        candidate.SetFullName(name);
        if (!candidate.FileExists())
            continue;
        found = candidate.GetFullPath();
        uint64_t size = 0;
        int64_t time = 0;
        int32_t type = 0;
        same = GetFileStamp(found, size, time, type) &&
               static_cast<int64_t>(size) == data.GetFileSize() && time == data.GetFileTime();
        return true;
    }
    return false;
}

// The order matters: Load reads the file that was just named, and the stamp noted afterwards is
// what later checks compare with.
void TakeDataFile(ImportFile& data, const wxString& path)
{
    data.SetFileName(path);
    data.Load();
    data.NoteFileStamp();
}

// Lists at most 19 record numbers and leaves out those of 0 or below: 3, 0, 7 gives "3, 7", and a
// twentieth valid number turns into "...". Without a valid number the text is empty, so the caller
// can append it unconditionally.
wxString RecordText(const FileRecord& entry)
{
    wxString list;
    int shown = 0;
    for (int32_t number : entry.records)
    {
        if (number <= 0)
            continue;
        if (shown == 19)
        {
            list << wxS("...");
            break;
        }
        list << wxString::Format(wxS("%i, "), number);
        ++shown;
    }
    if (list.EndsWith(wxS(", ")))
        list.RemoveLast(2);
    return list.empty() ? wxString() : Substitute(wxS("MSG/ERRORSONRECORDS"), list);
}

// Removes the separator left after the last item: "a.pdf, b.pdf, " becomes "a.pdf, b.pdf". It may
// only be used on a list that ends in a separator, since "a, b" would lose its last item.
void DropFromLastComma(wxString& list)
{
    const int comma = list.Find(',', true);
    if (comma != wxNOT_FOUND)
        list.Truncate(static_cast<std::size_t>(comma));
}

} // namespace

bool UsesVariableData(Montaz& imposition)
{
    Krizky& marks = imposition.GetKrizky();
    if (!marks.IsCustomMarksOn())
        return false;
    const CustomMarks& list = marks.GetCustomMarks();
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const CustomMark* mark = list.GetMark(i);
        if (mark && mark->IsVariable())
            return true;
    }
    return false;
}

// Works in three stages: the marks' PDF files, the data file of each imposition with variable
// marks, and then the links in the loaded data. The result combines bits: 1 for a file replaced or
// loaded again, 2 for a problem left open, 4 for a cancel and 8 for a link message that was
// acknowledged or that stopped an export. Some exits return a plain value and drop the bits
// gathered before.
int CSkupMont::LinkVariableData(bool usedOnly, int requestor, bool allowCancel, bool allowIgnore,
                                bool force, bool finalCancel, bool exporting,
                                const wxString& folder, bool silent, const wxString& extraPath)
{
    // The PDF files of the marks first: those the marks in use need, or
    // every file of the table.
    std::unique_ptr<PdfSoubory> used;
    if (usedOnly)
        used = CollectMarkFiles();
    // Without usedOnly the pointer is null and the whole table is checked. A result of 2 or 4 ends
    // the pass before any data file is touched; 0 or 1 is carried on.
    int result = CheckMarkFiles(allowCancel, allowIgnore, force, used.get());
    if (result == 2 || result == 4)
        return result;
    const bool automatic = requestor != 0;
    const bool several = GetCount() > 1;
    CProstredi* controller = owner ? owner->GetController() : nullptr;
    wxWindow* parent = controller ? controller->GetMainWindow() : nullptr;

    // The users are gathered beforehand so that the question below can tell whether further
    // impositions are still to come.
    std::vector<Montaz*> users;
    for (unsigned i = 0; i < GetCount(); ++i)
    {
        Montaz* m = GetMontaz(static_cast<int>(i));
        if (m && UsesVariableData(*m))
            users.push_back(m);
    }

    const auto questionButtons = [&](ControllerQuestion& q, bool withOk)
    {
        q.standardButtons = (withOk ? QuestionOk : 0) | (allowCancel ? QuestionCancel : 0);
        if (allowIgnore)
            q.buttons.emplace_back(AnswerIgnore, GetTextForKey(wxS("IGNORE")));
    };

    bool replaceAll = false;
    for (std::size_t u = 0; u < users.size(); ++u)
    {
        Montaz& m = *users[u];
        ImportFile& data = m.GetKrizky().GetImportFile();
        const wxString path = data.GetFileName();
        // Takes the name from data and not from path, so after TakeDataFile the report shows the
        // file that is really in use.
        const auto reportInUse = [&]
        {
            if (automatic)
                AddJobReportEntry(ReportDataFile, requestor, data.GetFileName(),
                                  several ? m.GetName() : wxString());
        };

        if (!path.empty() && wxFileName::FileExists(path))
        {
            // An existing file is loaded again only if it changed since its stamp was noted, and
            // bit 1 tells the caller that the data is new.
            if (!data.IsUnchanged())
            {
                data.Load();
                data.NoteFileStamp();
                result |= 1;
            }
            reportInUse();
            continue;
        }

        wxString problem;
        if (!path.empty())
            problem = GetTextForKey(wxS("MSG/VARDATAFILENOTFOUND")) + wxS(": ") +
                      (several ? m.GetName() + wxS(": ") : wxString()) + path;
        else
            problem = (several ? m.GetName() + wxS(": ") : wxString()) +
                      GetTextForKey(wxS("MSG/VARDATAFILENOTDEFINED"));

        if (automatic)
        {
            wxString found;
            wxArrayString ambiguous;
            FindDataFile(found, data, folder, extraPath, false, &ambiguous);
            if (!found.empty())
            {
                TakeDataFile(data, found);
                result |= 1;
                reportInUse();
            }
            else
            {
                // Several candidates in a folder: none is taken, and the
                // report names them so the operator can leave only one.
                AddJobReportEntry(ReportDataProblem, requestor, problem,
                                  wxJoin(ambiguous, wxS(','), 0));
                // The loop goes on after this, so one automatic run reports the missing data file
                // of each imposition and not just the first.
                result |= 2;
            }
            continue;
        }
        // The first data file that is not in its place ends a silent pass with a plain 2, even if
        // others were loaded again before it.
        if (silent)
            return 2;

        bool toDialog = false;
        bool ignored = false;
        // Only a stored path gives a name to search for. An imposition with no data file defined
        // goes directly to the question further down.
        if (!path.empty())
        {
            wxArrayString folders;
            if (controller)
            {
                controller->AddSearchFolders(folders, 1 | 2 | 64 | 128 | 256);
                // The job's own folder is added last, so a file of the same name in one of the
                // other search folders is taken before it.
                if (!controller->jobpath.empty())
                    folders.Add(wxFileName(controller->jobpath).GetPath());
            }
            wxString found;
            bool same = false;
            if (FindMovedDataFile(data, folders, found, same))
            {
                // A file with the noted size and time is taken without asking. One that differs
                // needs an answer, unless "replace all" was chosen for an earlier imposition.
                if (same || replaceAll)
                {
                    TakeDataFile(data, found);
                    result |= 1;
                    continue;
                }
                ControllerQuestion q;
                q.parent = parent;
                q.title = GetTextForKey(wxS("MSG/FILENOTFOUNDTITLE"));
                q.message = problem + wxS("\n") + Substitute(wxS("MSG/DATAFILEANOTHERFILEFOUND"), found);
                q.buttons.emplace_back(QuestionYes, GetTextForKey(wxS("MSG/ANOTHERREPLACE")));
                // Offered only while another imposition follows: with three users it appears for u
                // = 0 and 1, but not for 2.
                if (users.size() - u > 1)
                    q.buttons.emplace_back(AnswerAll, GetTextForKey(wxS("MSG/ANOTHERREPLACEALL")));
                q.buttons.emplace_back(QuestionNo, GetTextForKey(wxS("MSG/ANOTHERFIND")));
                if (allowCancel)
                    q.standardButtons |= QuestionCancel;
                if (allowIgnore)
                    q.buttons.emplace_back(AnswerIgnore, GetTextForKey(wxS("IGNORE")));
                const int answer = AskControllerQuestion(q, QuestionYes);
                if (answer == QuestionYes || answer == AnswerAll)
                {
                    replaceAll = replaceAll || answer == AnswerAll;
                    TakeDataFile(data, found);
                    result |= 1;
                    continue;
                }
                if (answer == QuestionCancel)
                    return 4;
                if (answer == AnswerIgnore)
                {
                    result |= 2;
                    ignored = true;
                }
                else
                {
                    // The user has already chosen to look for another file, so the general
                    // question is skipped and the file dialog opens next.
                    toDialog = true;
                }
            }
        }
        if (ignored)
            continue;
        // Reached when no data file is defined or none of that name was found. OK leads on to the
        // file dialog.
        if (!toDialog)
        {
            ControllerQuestion q;
            q.parent = parent;
            q.title = GetTextForKey(wxS("MSG/FILENOTFOUNDTITLE"));
            q.message = problem + wxS("\n") + GetTextForKey(wxS("MSG/VARDATAFILEFIND"));
            questionButtons(q, true);
            const int answer = AskControllerQuestion(q, QuestionCancel);
            if (answer == QuestionCancel)
                return 4;
            if (answer == AnswerIgnore)
            {
                result |= 2;
                continue;
            }
            if (answer != QuestionOk)
                continue;
        }
        wxString chosen;
        const wxFileName stored(path);
        // Closing the dialog cancels the whole pass, whatever allowCancel says. Data files already
        // taken for earlier impositions stay loaded.
        if (!ChooseSourceFile(GetTextForKey(wxS("CUSTOM/IMPORTSELECTFILECAPTION")),
                              stored.GetPath(), stored.GetFullName(), GetDataFileWildcard(), chosen) ||
            chosen.empty())
            return 4;
        TakeDataFile(data, chosen);
        result |= 1;
    }

    // The links of the variable PDF marks, imposition by imposition.
    std::vector<LinksError> errors;
    // Runs parallel to errors. Impositions can be skipped below, so an index into errors does not
    // match the job's own numbering and names must come from here.
    std::vector<Montaz*> checked;
    bool exportPossible = true;
    for (unsigned i = 0; i < GetCount(); ++i)
    {
        Montaz* m = GetMontaz(static_cast<int>(i));
        if (!m || (usedOnly && !m->GetKrizky().IsCustomMarksOn()))
            continue;
        errors.emplace_back();
        checked.push_back(m);
        // The pointers into errors.back() hold only until the next emplace_back, which may move
        // the entries. The exportPossible flag is shared by the whole loop, so it speaks for the
        // job and not for one imposition.
        LinkMarksOfMontaz(*this, m, m->GetKrizky(), &errors.back().counts, &errors.back().records,
                          &exportPossible);
    }
    const bool anyFailed =
        std::any_of(errors.begin(), errors.end(),
                    [](const LinksError& e) { return e.counts.Any() || e.records.size() > 0; });
    if (!anyFailed)
        return result;

    if (automatic)
    {
        // Failures that do not prevent the export are passed over without a report entry in an
        // automatic run.
        if (exportPossible)
            return result;
        // The automatic report counts only notfound, pageerrors and emptylinks. The counters
        // beginning with "other" enter the interactive message further down.
        int notFound = 0;
        int empty = 0;
        for (const LinksError& e : errors)
        {
            notFound += e.counts.notfound;
            empty += e.counts.emptylinks;
        }
        wxString text = GetTextForKey(wxS("MSG/VARDATALINKNOTFOUND"));
        if (notFound > 0)
            text << wxS("\n")
                 << Substitute(wxS("MSG/VARDATALINKNOTFOUNDCOUNT"), wxString::Format("%i", notFound));
        for (std::size_t i = 0; i < errors.size(); ++i)
        {
            const LinksError& e = errors[i];
            if (!e.counts.notfound && !e.counts.pageerrors && !e.counts.emptylinks &&
                e.records.size() == 0)
                continue;
            if (several)
                text << wxS("\n") << Substitute(wxS("MSG/IMPOSITIONNAME"), checked[i]->GetName());
            wxString files;
            for (std::size_t f = 0; f < e.records.size(); ++f)
            {
                // Files that are not required are left out of the report's list.
                if (!e.records[f].required)
                    continue;
                files << e.records[f].name << RecordText(e.records[f]) << wxS(", ");
            }
            DropFromLastComma(files);
            if (!files.empty())
                text << wxS("\n")
                     << Substitute(e.counts.notfound > 0 ? wxS("MSG/VARDATALINKNOTFOUNDFILES")
                                                         : wxS("MSG/VARDATAPAGEFIELDMISSING"),
                                   files);
            if (e.counts.notfound > static_cast<int>(e.records.size()))
                text << GetTextForKey(wxS("MSG/VARDATALINKNOTFOUNDMORE"));
            if (e.counts.pageerrors > 0)
                text << wxS("\n")
                     << Substitute(wxS("MSG/VARDATAPDFPAGEERROR"),
                                   wxString::Format("%i", e.counts.pageerrors));
        }
        AddJobReportEntry(ReportDataProblem, requestor, text, wxString());
        // Empty links get an entry of their own kind, in addition to the general one.
        if (empty > 0)
            AddJobReportEntry(ReportEmptyLinks, requestor,
                              GetTextForKey(wxS("MSG/VARDATALINKNOTFOUND")) + wxS("\n") +
                                  Substitute(wxS("MSG/VARDATALINKEMPTY"),
                                             wxString::Format("%i", empty)),
                              wxString());
        return result | 2;
    }

    // The message for the user adds both sets of counters, so its totals can be higher than those
    // in a job report on the same data.
    int notFound = 0;
    bool pageErrors = false;
    bool emptyLinks = false;
    for (const LinksError& e : errors)
    {
        notFound += e.counts.notfound + e.counts.othernotfound;
        pageErrors = pageErrors || e.counts.pageerrors + e.counts.otherpageerrors > 0;
        emptyLinks = emptyLinks || e.counts.emptylinks + e.counts.otheremptylinks > 0;
    }
    wxString text = GetTextForKey(wxS("MSG/VARDATALINKNOTFOUND"));
    if (notFound > 0)
        text << wxS("\n")
             << Substitute(wxS("MSG/VARDATALINKNOTFOUNDCOUNT"), wxString::Format("%i", notFound));
    for (std::size_t i = 0; i < errors.size(); ++i)
    {
        const LinksError& e = errors[i];
        const int pages = e.counts.pageerrors + e.counts.otherpageerrors;
        const int empty = e.counts.emptylinks + e.counts.otheremptylinks;
        const int missing = e.counts.notfound + e.counts.othernotfound;
        if (e.records.size() == 0 && pages == 0 && empty == 0)
            continue;
        if (several)
            text << wxS("\n") << Substitute(wxS("MSG/IMPOSITIONNAME"), checked[i]->GetName());
        const wxString heading = GetTextForKey(wxS("MSG/VARDATALINKNOTFOUNDFILES"));
        const int wrap = GetWrapWidth(static_cast<int>(text.length()));
        // The heading's length is counted in, as the list begins on the heading's line. With a
        // wrap width of 60, a heading of 20 and entries of 25, the first entry reaches 45, and the
        // second would reach 70, so it starts a new line and line becomes 25.
        int line = static_cast<int>(heading.length());
        wxString notFoundList;
        wxString missingFields;
        for (std::size_t f = 0; f < e.records.size(); ++f)
        {
            const FileRecord& entry = e.records[f];
            const wxString records = RecordText(entry);
            // Files that were found but lack a field go into a separate list, which is not
            // wrapped.
            if (entry.fieldmissing)
            {
                missingFields << entry.name << records << wxS(", ");
                continue;
            }
            // The 2 stands for the comma and space written after each entry.
            const int length = static_cast<int>(entry.name.length() + records.length()) + 2;
            if (line + length > wrap)
            {
                notFoundList << wxS("\n");
                line = 0;
            }
            line += length;
            notFoundList << entry.name << records << wxS(", ");
        }
        // The separators have to go before the "more" text is added; afterwards the cut would
        // begin at the last comma and could take that text with it.
        DropFromLastComma(notFoundList);
        DropFromLastComma(missingFields);
        // There can be more missing links than listed records, for example 25 links and 20
        // records, and this text says that the list is not complete.
        if (missing > static_cast<int>(e.records.size()))
            notFoundList << GetTextForKey(wxS("MSG/VARDATALINKNOTFOUNDMORE"));
        if (!notFoundList.empty())
            text << wxS("\n") << Substitute(wxS("MSG/VARDATALINKNOTFOUNDFILES"), notFoundList);
        if (!missingFields.empty())
            text << wxS("\n") << Substitute(wxS("MSG/VARDATAPAGEFIELDMISSING"), missingFields);
        if (pages > 0)
            text << wxS("\n")
                 << Substitute(wxS("MSG/VARDATAPDFPAGEERROR"), wxString::Format("%i", pages));
        if (empty > 0)
            text << wxS("\n")
                 << Substitute(wxS("MSG/VARDATALINKEMPTY"), wxString::Format("%i", empty));
    }

    ControllerQuestion q;
    q.parent = parent;
    q.title = GetTextForKey(wxS("MSG/ERROR"));
    bool ignoreOffered = false;
    // Ignoring is offered only during an export, and only if the export can still run or empty
    // links are the sole problem. Otherwise an export gets the extra line saying that it is not
    // possible.
    if (exporting &&
        (exportPossible || (emptyLinks && notFound == 0 && !pageErrors)))
    {
        q.standardButtons = QuestionCancel;
        q.buttons.emplace_back(AnswerIgnore, GetTextForKey(wxS("IGNORE")));
        ignoreOffered = true;
    }
    else
    {
        q.standardButtons = QuestionOk | (finalCancel ? QuestionCancel : 0);
        if (exporting)
            text << wxS("\n") << GetTextForKey(wxS("MSG/CANNOTEXPORT"));
    }
    q.message = text;
    // Cancel has two meanings: next to an Ignore button it refuses the export and gives 8, next to
    // OK it gives 4. Ignore returns a plain 0, so the caller goes on as if nothing had been found,
    // and a file loaded again earlier is not signalled either.
    const int answer = AskControllerQuestion(q, ignoreOffered ? QuestionCancel : QuestionOk);
    if (answer == QuestionOk)
        return result | 8;
    if (answer == QuestionCancel)
        return ignoreOffered ? 8 : 4;
    if (answer == AnswerIgnore)
        return 0;
    return result;
}

// Impositions are paired by index, so both jobs must hold them in the same order. If the counts
// differ, nothing is copied.
void CSkupMont::CopyVariableDataFrom(const CSkupMont& other)
{
    if (other.GetCount() != GetCount())
        return;
    for (unsigned i = 0; i < GetCount(); ++i)
        GetMontaz(static_cast<int>(i))
            ->GetKrizky()
            .GetImportFile()
            .CopyLoadedData(other.GetMontaz(static_cast<int>(i))->GetKrizky().GetImportFile());
}

void CSkupMont::CopyMarkStateFrom(const CSkupMont& other)
{
    if (other.GetCount() != GetCount())
        return;
    for (unsigned i = 0; i < GetCount(); ++i)
    {
        CustomMarks& mine = GetMontaz(static_cast<int>(i))->GetKrizky().GetCustomMarks();
        const CustomMarks& theirs =
            other.GetMontaz(static_cast<int>(i))->GetKrizky().GetCustomMarks();
        // An imposition with a different number of marks is passed over, while the others still
        // get their record tables. Marks are paired by index, so a differing count would run past
        // the shorter list.
        if (mine.GetCount() != theirs.GetCount())
            continue;
        for (int k = 0; k < mine.GetCount(); ++k)
            mine.GetMark(k)->recordTable = theirs.GetMark(k)->recordTable;
    }
}

void InstallVariableDataLinking()
{
    // The services now in force are fetched, one member is replaced and the set is put back, so
    // the other services stay installed.
    ExportServices services = GetExportServices();
    services.linkVariableData = [](CProstredi&, DataProstredi& copy, int32_t requestor,
                                   const wxString& dataPath, const wxString& dataName)
    {
        CSkupMont* job = copy.GetSkupMont();
        // A document without a job has nothing to link, and 0 lets the caller carry on.
        if (!job)
            return 0;
        // For an export only the mark files in use are checked, nothing is forced, and no Ignore
        // button is offered while files are being searched for. The exporting flag can still bring
        // one up in the final link message.
        return job->LinkVariableData(true, requestor, true, false, false, true, true, dataPath,
                                     false, dataName);
    };
    SetExportServices(services);
}
