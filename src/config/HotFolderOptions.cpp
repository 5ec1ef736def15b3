/*
 * Keeps the program-wide hot folder options and translates them to and from their keys under
 * "/Main", and does the same for the text line that stores one folder of the list. The reading
 * functions change a field only when its key is found and acceptable, so the caller's record
 * supplies the defaults. ParseHotFolderLine and FormatHotFolderLine are a pair and must agree on
 * field order and quoting, as must the two key and path conversions. A separate process-wide flag
 * tells whether the folder scan is suspended.
 */
#include "HotFolderOptions.h"

#include "UConfig.h"
#include "UFConfig.h"

#include <limits>

namespace
{
const wxString KeyErrorPath = "/Main/HotErrorPath";
const wxString KeyOutputXml = "/Main/HotOutputXML";
const wxString KeyRenameOutput = "/Main/HotRenameOutput";
const wxString KeyErrorNotify = "/Main/HotErrorNotify";
const wxString KeyAddParams = "/Main/HotAddParams";
const wxString KeyAddInput = "/Main/HotAddInput";
const wxString KeyAddLog = "/Main/HotAddLog";
const wxString KeyParameters = "/Main/HotParameters";
const wxString KeyCreateFolder = "/Main/HotCreateFolder";
const wxString KeyExportTimeLimit = "/Main/HotExportTimeLimit";
const wxString KeyTrustedFolders = "/Main/HotTrustedFolders";
const wxString KeyAllowTicketActions = "/Main/HotAllowTicketActions";

// Atomic, so it can be set in one thread and tested in another without a lock.
std::atomic<bool> g_suspended{false};

// A whole token as a decimal number that fits 64 bits.
bool ParseWholeNumber(const wxString& token, int64_t& out)
{
    long long value = 0;
    // The conversion fails on trailing text, so "12x" is refused here, whereas LeadingNumber would
    // take 12 from it.
    if (token.empty() || !token.ToLongLong(&value, 10))
        return false;
    out = value;
    return true;
}

// The leading decimal number of a token (blanks skipped, the rest ignored);
// 0 without digits or out of the int range.
int LeadingNumber(const wxString& token)
{
    size_t i = 0;
    while (i < token.length() && (token[i] == ' ' || token[i] == '\t'))
        ++i;
    size_t end = i;
    if (end < token.length() && (token[end] == '-' || token[end] == '+'))
        ++end;
    // Marks where digits must begin, so that a lone sign counts as no number: " -3x" gives -3, "-"
    // gives 0.
    const size_t digits = end;
    while (end < token.length() && token[end] >= '0' && token[end] <= '9')
        ++end;
    if (end == digits)
        return 0;
    long long value = 0;
    if (!token.Mid(i, end - i).ToLongLong(&value, 10) || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(value);
}
} // namespace

HotFolderOptions& GetHotFolderOptions()
{
    static HotFolderOptions options;
    return options;
}

void ReadHotFolderOptions(UFConfig& reader, HotFolderOptions& options, bool* createFolder)
{
    reader.ReadString(KeyErrorPath, &options.errorPath);
    long xml = 0;
    if (reader.ReadLong(KeyOutputXml, &xml))
    {
        // A value of 0 or below leaves xmlLogNamedLog as it was; 3 sets both flags, and other
        // positive values set xmlLog and clear xmlLogNamedLog.
        if (xml <= 0)
            options.xmlLog = false;
        else
        {
            options.xmlLog = true;
            options.xmlLogNamedLog = xml == 3;
        }
    }
    reader.ReadBool(KeyRenameOutput, &options.renameOutput);
    reader.ReadBool(KeyErrorNotify, &options.errorNotify);
    reader.ReadBool(KeyAddParams, &options.addParams);
    reader.ReadBool(KeyAddInput, &options.addInput);
    reader.ReadBool(KeyAddLog, &options.addLog);
    reader.ReadString(KeyParameters, &options.parameters);
    long minutes = 0;
    // A limit below a minute would stop every export; such a value is no
    // setting of ours and leaves the limit as it was.
    if (reader.ReadLong(KeyExportTimeLimit, &minutes) && minutes >= 1 && minutes <= 24 * 60)
        options.exportTimeLimitMinutes = static_cast<int>(minutes);
    // The key is read even when the caller wants no result, because a copy-mode reader copies the
    // keys it is asked for.
    bool create = createFolder ? *createFolder : true;
    if (reader.ReadBool(KeyCreateFolder, &create) && createFolder)
        *createFolder = create;
}

bool WriteHotFolderOptions(UConfig& config, const HotFolderOptions& options, bool withCreateFolder,
                           bool createFolder)
{
    // Folds two flags into one number; xmlLogNamedLog counts only while xmlLog is set. A stored 2
    // is read as plain logging and so is written back as 1.
    const long xml = !options.xmlLog ? 0 : (options.xmlLogNamedLog ? 3 : 1);
    bool ok = true;
    // Each write is attempted even after an earlier one failed; ok merely remembers the failure.
    ok &= config.WriteString(KeyErrorPath, options.errorPath);
    ok &= config.WriteLong(KeyOutputXml, xml);
    ok &= config.WriteBool(KeyRenameOutput, options.renameOutput);
    ok &= config.WriteBool(KeyErrorNotify, options.errorNotify);
    ok &= config.WriteBool(KeyAddParams, options.addParams);
    ok &= config.WriteBool(KeyAddInput, options.addInput);
    ok &= config.WriteBool(KeyAddLog, options.addLog);
    ok &= config.WriteString(KeyParameters, options.parameters);
    ok &= config.WriteLong(KeyExportTimeLimit, options.exportTimeLimitMinutes);
    if (withCreateFolder)
        ok &= config.WriteBool(KeyCreateFolder, createFolder);
    return ok;
}

void DeleteHotFolderOptions(UConfig& config)
{
    // A key added to the constants above must be listed here too, or its value survives the
    // deletion.
    for (const wxString* key :
         {&KeyErrorPath, &KeyOutputXml, &KeyRenameOutput, &KeyErrorNotify, &KeyAddParams,
          &KeyAddInput, &KeyAddLog, &KeyParameters, &KeyCreateFolder, &KeyExportTimeLimit,
          &KeyTrustedFolders, &KeyAllowTicketActions})
        config.DeleteEntry(*key, true);
}

void ReadHotFolderGuards(UFConfig& reader, HotFolderOptions& options)
{
    wxString folders;
    if (reader.ReadString(KeyTrustedFolders, &folders))
    {
        // A key that is present replaces the whole list, even when none of its folders qualify.
        options.trustedFolders.clear();
        // The '\0' turns off escaping, as in WriteHotFolderGuards, so backslashes stay literal.
        // The text "/a| b |/c" gives "/a" and "/c", since "b" is relative.
        for (wxString folder : wxSplit(folders, '|', '\0'))
        {
            folder.Trim().Trim(false);
            // Only absolute folders: a relative one would depend on where
            // the program was started.
            if (folder.StartsWith("/"))
                options.trustedFolders.Add(folder);
        }
    }
    reader.ReadBool(KeyAllowTicketActions, &options.allowTicketActions);
}

bool WriteHotFolderGuards(UConfig& config, const HotFolderOptions& options)
{
    bool ok = config.WriteString(KeyTrustedFolders, wxJoin(options.trustedFolders, '|', '\0'));
    ok &= config.WriteBool(KeyAllowTicketActions, options.allowTicketActions);
    return ok;
}

wxString HotFolderKeyFromPath(const wxString& path)
{
    wxString key = path;
    key.Replace("/", "\\");
    return key;
}

wxString HotFolderPathFromKey(const wxString& key)
{
    wxString path = key;
    path.Replace("\\", "/");
    return path;
}

void ParseHotFolderLine(const wxString& line, HotFolderLine& fields)
{
    // Starts from the defaults, so that a reused record carries nothing over from an earlier line
    // and each early return below leaves valid fields.
    fields = HotFolderLine();
    const int firstComma = line.Find(',');
    // Exactly "1" means active; the flag may also be the whole line, without a comma.
    fields.active = line.Left(firstComma == wxNOT_FOUND ? line.length() : firstComma) == "1";
    if (firstComma == wxNOT_FOUND)
        return;
    wxString rest = line.Mid(firstComma + 1);
    fields.outputAction = LeadingNumber(rest.BeforeFirst(','));
    if (rest.Find(',') == wxNOT_FOUND)
        return;
    rest = rest.AfterFirst(',');
    fields.inputAction = LeadingNumber(rest.BeforeFirst(','));
    if (rest.Find(',') == wxNOT_FOUND)
        return;
    rest = rest.AfterFirst(',');
    // The target is delimited by its quotes, not by commas, so it may contain commas itself.
    // Without both quotes the target and everything after it keep their defaults.
    const int open = rest.Find('"');
    if (open == wxNOT_FOUND)
        return;
    const wxString afterOpen = rest.Mid(open + 1);
    const int close = afterOpen.Find('"');
    if (close == wxNOT_FOUND)
        return;
    fields.actionTarget = afterOpen.Left(close);
    rest = afterOpen.Mid(close + 1);
    if (rest.empty())
        return;

    // Each later field follows the next comma.
    auto next = [&rest](int64_t& value)
    {
        const int comma = rest.Find(',');
        if (comma == wxNOT_FOUND)
        {
            rest.clear();
            return false;
        }
        // The step past the comma is taken before the token is checked, so an unreadable field
        // does not shift the later ones: after the target, ",1,x,0" sets createLog, leaves
        // logOnImpositionError at its default and clears copyLog.
        rest = rest.Mid(comma + 1);
        const wxString token = rest.BeforeFirst(',');
        return ParseWholeNumber(token, value);
    };
    auto asBool = [&next](bool& field)
    {
        int64_t v = 0;
        if (next(v))
            field = v != 0;
    };
    auto asInt = [&next](int& field)
    {
        int64_t v = 0;
        // A number beyond the int range keeps the default instead of being cut down to a wrong
        // value.
        if (next(v) && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            field = static_cast<int>(v);
    };
    // These calls consume the line from left to right, so their order is the stored format. A new
    // field belongs at the end, where older lines lack it and its default applies.
    asBool(fields.createLog);
    asBool(fields.logOnImpositionError);
    asBool(fields.copyLog);
    asBool(fields.xmlControl);
    asInt(fields.variableData);
    int64_t time = 0;
    // Read as 64 bits directly, because asInt would refuse a time beyond the int range.
    if (next(time))
        fields.templateTime = time;
    asInt(fields.position);
    asBool(fields.preflightErrorsFatal);
}

wxString FormatHotFolderLine(const HotFolderLine& fields, int position)
{
    // An active folder with target "/out", position 0 and defaults elsewhere gives
    // 1,0,0,"/out",1,0,0,0,2,0,0,0.
    wxString line = wxString::Format("%i,%i,%i,\"%s\",%i,%i,%i,%i,%i,", fields.active ? 1 : 0,
                                     fields.outputAction, fields.inputAction,
                                     fields.actionTarget.BeforeFirst('"'), fields.createLog ? 1 : 0,
                                     fields.logOnImpositionError ? 1 : 0, fields.copyLog ? 1 : 0,
                                     fields.xmlControl ? 1 : 0, fields.variableData);
    // The cast makes the argument match %lld on platforms where int64_t is a plain long.
    line << wxString::Format("%lld", static_cast<long long>(fields.templateTime));
    line << wxString::Format(",%i,%i", position, fields.preflightErrorsFatal ? 1 : 0);
    return line;
}

void SuspendHotFolders()
{
    // A flag, not a counter: a single resume ends the suspension however many times it was
    // requested.
    g_suspended.store(true);
}

void ResumeHotFolders()
{
    g_suspended.store(false);
}

bool AreHotFoldersSuspended()
{
    return g_suspended.load();
}
