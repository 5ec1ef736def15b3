// Writes the seed inputs that the program's own writers make: a job as
// ".vlx" and as XML, a settings file, a settings backup, source PDFs and
// XMP packets of the viewer, small images, a font's subset, a language file
// in UTF-16, hot-folder tickets, saved mark sets, and a settings store and
// a preset file with the entries the program reads back, each with a few
// damaged copies (cut short, a byte changed). Run once into fuzz/corpus/ when a format changes; the replay
// does not need it.
//
//   fuzz_make_seeds CORPUS_FOLDER

#include "FuzzSupport.h"
#include "FuzzTexts.h"
#include "XmlElementNames.h"
#include "ViewerTables.h"

#include "Accel.h"
#include "CProstredi.h"
#include "CSkupMont.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DocumentData.h"
#include "ExportSetting.h"
#include "InstalledFonts.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "NamedExportSettings.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "RegConfig.h"
#include "SetsFile.h"
#include "SizePresets.h"
#include "SourcePage.h"
#include "FontSubset.h"
#include "TemplCont.h"
#include "UConfig.h"
#include "VDataFile.h"

#include <FreeImage.h>
#undef _WINDOWS_

#include <wx/sstream.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace
{

namespace fs = std::filesystem;
using namespace hostsdk;

// Set by main before any seed is made. Put writes below it, and MakeBackup and MakeTickets read
// earlier seeds back from it.
fs::path g_corpus;

// A file that cannot be opened gives an empty string and no error, so callers that need the bytes
// must have made the file first.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Stores one seed as corpus/target/name, making the folder when needed and replacing a file of the
// same name, so a second run overwrites the first. A failed write throws and thereby ends the
// whole run.
void Put(const std::string& target, const std::string& name, const std::string& bytes)
{
    const fs::path folder = g_corpus / target;
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + (folder / name).string());
    std::printf("%s/%s (%zu bytes)\n", target.c_str(), name.c_str(), bytes.size());
}

// The file, and copies cut at half its length and with one byte changed a
// third of the way in.
void PutWithDamage(const std::string& target, const std::string& stem, const std::string& extension,
                   const std::string& bytes)
{
    // For 10 bytes the cut copy keeps the first 5 and the changed copy differs at index 3. XOR
    // with a value other than zero makes sure that the byte really changes. Empty input gives
    // three empty files, as there is no byte to change.
    Put(target, stem + extension, bytes);
    Put(target, stem + "-cut" + extension, bytes.substr(0, bytes.size() / 2));
    std::string changed = bytes;
    if (!changed.empty())
        changed[changed.size() / 3] = static_cast<char>(changed[changed.size() / 3] ^ 0x5A);
    Put(target, stem + "-changed" + extension, changed);
}

// The cast is unchecked: it holds only while the controller's document really is a DocumentData.
// The reference points into the controller's own document, so edits through it are what SaveJob
// later writes.
CSkupMont& JobOf(CProstredi& c)
{
    return static_cast<DocumentData&>(c.GetDocument()).GetOwnSkupMont();
}

// Saves the controller's present state under both extensions, first into the scratch folder and
// from there, with damaged copies, into the corpus. The stem becomes part of the seed's name, and
// MakeBackup and MakeTickets look for "job" and "marks" by those names, so a stem can't be renamed
// here alone.
void SaveJob(CProstredi& controller, const std::string& stem)
{
    for (const char* extension : {".vlx", ".xml"})
    {
        const std::string name = stem + extension;
        const wxString path = fuzz::ScratchPath(name);
        if (!controller.SaveToFile(false, path, wxString::FromUTF8(name), true, false, false, false))
            throw std::runtime_error("the controller cannot save " + name);
        PutWithDamage(std::string(extension) == ".vlx" ? "vdatafile" : "xdatafile", stem, extension,
                      ReadAll(path.utf8_string()));
    }
}

// Builds one job in steps and saves it twice: "marks" before any source file is added, "job"
// after. The first save therefore has to stay ahead of the page group code, or both seeds would
// name the missing source.
void MakeJobs()
{
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    CSkupMont& job = JobOf(controller);
    job.GetCurrentMontaz()->SetName(wxS("Cover"));
    const int inner = job.AddMontaz(-1);
    job.FindMontaz(inner)->SetName(wxS("Inner"));
    for (Montaz* m : job.GetJobOrder())
        m->autofillpos = false;
    Krizky& marks = job.FindMontaz(inner)->GetKrizky();
    CustomMark text(CustomMark::KindText);
    text.id = 1;
    text.text = wxS("[SHEETNR]/[TOTALSHEETS] [DATE%d.%m.%Y] [FIELD1]");
    marks.GetCustomMarks().AddLoadedMark(text);
    marks.GetImportFile().GetSettings().filename = wxS("addresses.csv");

    // Without source files the whole job opens; with one that is missing,
    // its reading stops at the source files.
    SaveJob(controller, "marks");
    PageGroups& groups = static_cast<DocumentData&>(controller.GetDocument()).GetOwnPageGroups();
    groups.AddGroup(0);
    // The job names its source file; the readers never open it.
    const wxString source = wxS("/jobs/brochure.pdf");
    groups.GetSourceFiles().SetFile(source, 4, 9, 0, 1);
    PageGroup& group = groups.FindGroup(0);
    for (int p = 1; p <= 2; ++p)
        group.InsertPage(0, SourcePage(source, p), group.GetPageCount());
    SaveJob(controller, "job");
}

std::string MakeSettings()
{
    const wxString path = fuzz::ScratchPath("Settings.ini");
    {
        // The inner block destroys the store object before the file is read back. Flush is called
        // by hand because a destructor could not report that saving failed.
        RegConfig config(path);
        config.Write(wxS("/Main/Mod"), 2L);
        config.Write(wxS("/Main/Language"), wxS("EN"));
        config.Write(wxS("/Main/Date"), wxS("2026-12-13T10:00:00"));
        // The value holds quotes, an equals sign and a semicolon, characters that have a meaning
        // of their own in many ini files, so the seed shows how the writer stores them.
        config.Write(wxS("/Exportsetting/Default/Name"), wxS("Press \"A\" = 1; 2"));
        config.Write(wxS("/Path/Program Path"), wxS("/opt/vorlex/"));
        if (!config.Flush())
            throw std::runtime_error("cannot save the settings file");
    }
    const std::string bytes = ReadAll(path.utf8_string());
    PutWithDamage("settings_store", "settings", ".ini", bytes);
    // The undamaged bytes are handed on, so that the backup contains the same settings as this
    // seed.
    return bytes;
}

// Packs a backup around the settings it is given and the job saved earlier. MakeJobs must have
// run: without job.vlx the read gives an empty string, and the archive would get empty mark and
// template entries without any error.
void MakeBackup(const std::string& settings)
{
    const std::string marks = ReadAll(g_corpus / "vdatafile" / "job.vlx");
    const wxString path = fuzz::ScratchPath("backup.zip");
    {
        // The zip stream writes through the file stream, so it is declared second and destroyed
        // first. Both are gone at the end of the block, before the archive is read back.
        wxFFileOutputStream file(path, "wb");
        wxZipOutputStream zip(file);
        // The entries refer to each other: Templates.ini announces one template and names TP0.vlx,
        // which must be the name of an entry below. That template and Marks.vlx share the same job
        // bytes.
        const std::pair<const char*, std::string> entries[] = {
            {"Description.ini", "[Main]\nDate=2026-12-13T10:00:00\n"},
            {"Setting.ini", settings},
            {"Marks.vlx", marks},
            {"PageSize.ini", "[PageSizes]\nA4=210 x 297\n"},
            {"Templates.ini", "[Templates]\nCount=1\nT0=TP0.vlx\n"},
            {"TP0.vlx", marks},
        };
        for (const auto& [name, data] : entries)
        {
            zip.PutNextEntry(name);
            zip.Write(data.data(), data.size());
            zip.CloseEntry();
        }
        // Close writes the zip's central directory, without which the archive is incomplete;
        // calling it here lets a failure be reported.
        if (!zip.Close())
            throw std::runtime_error("cannot write the backup archive");
    }
    PutWithDamage("backup", "backup", ".zip", ReadAll(path.utf8_string()));
}

// Converts to 16.16 fixed point, where 65536 stands for one unit: a width of 420 becomes 27525120.
// The cast drops whatever is finer than 1/65536.
hostsdk::FixedRect Box(double width, double height)
{
    hostsdk::FixedRect box;
    box.right = static_cast<Fixed>(width * 65536);
    box.top = static_cast<Fixed>(height * 65536);
    return box;
}

// Saves the document to the scratch folder and returns the file's bytes. The parameters hold just
// a raw pointer to the path, so its owner has to live until DocSave has returned.
std::string SavedDocument(PDDoc doc, const char* name)
{
    const std::string path = fuzz::ScratchPath(name).utf8_string();
    fuzz::OwnedPath target = fuzz::PathOf(path);
    PDDocSaveParams params;
    params.path = target.get();
    fuzz::Model().DocSave(doc, &params);
    return ReadAll(path);
}

// Builds a document of two pages with a filled rectangle on each, turns the second page and saves
// the result as the PDF seed. The same open document then supplies the XMP seed, so its owner must
// last to the end of the function.
void MakePdfs()
{
    fuzz::OwnedDoc doc(fuzz::Model().DocCreate());
    for (int i = 0; i < 2; ++i)
    {
        fuzz::OwnedPage page(fuzz::Model().DocCreatePage(doc.get(), i - 1, Box(420, 595)));
        // The trim box is 400 wide on the first page and 401 on the second, so the pages can be
        // told apart by size. Both lie within the 420 by 595 given at creation.
        fuzz::Model().PageSetBox(page.get(), "TrimBox", Box(400 + i, 580));
        PDEContent content = fuzz::PageContent().PageAcquirePDEContent(page.get(), nullptr);
        PDEPath path = fuzz::EditWrite().PathCreate();
        // Coordinates are fixed point here too: 10 << 16 is 655360, the same as 10 * 65536.
        fuzz::EditWrite().PathAddSegment(path, PDERect, 10 << 16, 10 << 16, 100 << 16, 50 << 16, 0, 0);
        fuzz::EditWrite().PathSetPaintOp(path, PDEFill);
        fuzz::EditWrite().ContentAddElem(content, PDEBeforeFirst, path);
        // The path is released only after it has been added to the content. Unlike the document
        // and the page, it has no owner object, so this call has to be kept by hand.
        fuzz::EditWrite().ObjectRelease(path);
        // The edited content is set on the page before the hold from PageAcquirePDEContent is
        // given back. Both calls must come while the page owner is alive, which ends with this
        // round of the loop.
        fuzz::PageContent().PageSetPDEContent(page.get(), nullptr);
        fuzz::PageContent().PageReleasePDEContent(page.get(), nullptr);
    }
    // The temporary owner lives until the end of the full expression, so the page stays held
    // during the call and is released right after it. Index 1 is the second page.
    fuzz::Model().PageSetRotate(fuzz::OwnedPage(fuzz::Model().DocAcquirePage(doc.get(), 1)).get(), 90);
    PutWithDamage("source_pdf", "two-pages", ".pdf", SavedDocument(doc.get(), "two-pages.pdf"));

    fuzz::OwnedText packet(fuzz::Metadata().DocGetXAPMetadata(doc.get()));
    // Utf8Of answers a missing text with an empty string, so the test below covers both absent and
    // empty metadata.
    const std::string xmp = fuzz::Utf8Of(packet.get());
    if (xmp.empty())
        throw std::runtime_error("a new document of the viewer has no metadata");
    PutWithDamage("xmp", "new-document", ".xml", xmp);
}

// Derives the image seeds from one bitmap of 5 by 3 pixels, converted to the depth that each
// format is saved in. FreeImage must be initialised before the first bitmap and shut down after
// the last one is unloaded.
void MakeImages()
{
    FreeImage_Initialise(FALSE);
    FIBITMAP* rgb = FreeImage_Allocate(5, 3, 24);
    for (unsigned y = 0; y < 3; ++y)
    {
        BYTE* line = FreeImage_GetScanLine(rgb, static_cast<int>(y));
        // Runs over the 15 colour bytes of a line, three for each pixel; the padding that
        // FreeImage adds to reach a multiple of four is left alone. The cast wraps large values: x
        // = 14 and y = 2 give 700, stored as 188.
        for (unsigned x = 0; x < 5 * 3; ++x)
            line[x] = static_cast<BYTE>(40 * x + 70 * y);
    }
    // 11811 dots per metre are about 300 dpi. The resolution is set before the conversions, so the
    // copies are made from a bitmap that already has it.
    FreeImage_SetDotsPerMeterX(rgb, 11811);
    FreeImage_SetDotsPerMeterY(rgb, 11811);
    FIBITMAP* rgba = FreeImage_ConvertTo32Bits(rgb);
    FIBITMAP* grey = FreeImage_ConvertTo8Bits(rgb);
    const struct
    {
        // Borrowed, not owned: rgb and grey appear in more than one row, so the bitmaps are
        // unloaded once after the loop and not row by row.
        FIBITMAP* bitmap;
        FREE_IMAGE_FORMAT format;
        const char* name;
    } files[] = {
        {rgb, FIF_JPEG, "rgb.jpg"},  {rgba, FIF_PNG, "alpha.png"}, {rgb, FIF_TIFF, "rgb.tif"},
        {grey, FIF_BMP, "grey.bmp"}, {grey, FIF_GIF, "grey.gif"},
    };
    for (const auto& f : files)
    {
        const std::string path = fuzz::ScratchPath(f.name).utf8_string();
        if (!FreeImage_Save(f.format, f.bitmap, path.c_str(), 0))
            throw std::runtime_error(std::string("cannot write ") + f.name);
        const std::string name(f.name);
        // Splits at the last dot so that the damage suffix lands before the extension: "rgb.jpg"
        // leads to "rgb-cut.jpg". The JPEG and the TIFF share the stem "rgb" and are kept apart by
        // their extensions alone.
        const size_t dot = name.rfind('.');
        PutWithDamage("image", name.substr(0, dot), name.substr(dot), ReadAll(path));
    }
    FreeImage_Unload(grey);
    FreeImage_Unload(rgba);
    FreeImage_Unload(rgb);
    FreeImage_DeInitialise();
}

// Cuts a small font out of the DejaVu Sans installed on this machine, so the seed's bytes depend
// on the installed copy. When the font is missing, the exception ends the run and the seeds that
// main makes after this one are not written.
void MakeFont()
{
    const wxString file = FontFileForName(wxS("DejaVu Sans"), false, false);
    if (file.empty())
        throw std::runtime_error("DejaVu Sans is not installed");
    const std::string subset = viewerpdf::SubsetFontFile(ReadAll(file.utf8_string()), 0, {0, 36, 37});
    if (subset.empty())
        throw std::runtime_error("cannot cut a subset of DejaVu Sans");
    PutWithDamage("font_name", "dejavu-subset", ".ttf", subset);
}

void MakeLanguageFile()
{
    // The doubled backslash puts a backslash and an n into the text, two characters inside one
    // message; the single ones are real line ends.
    const std::string text = "[lang=English]\n* comment\nMSG/PDFERROR=The PDF file is damaged.\\nTry again. // note\n"
                             "UNDO/LOAD = Open job\n";
    const wxString decoded = wxString::FromUTF8(text);
    // FF FE is the byte order mark of little-endian UTF-16, so the loop writes the low byte first:
    // M becomes 4D 00. One unit is written for each character, which is enough up to U+FFFF; text
    // beyond that would need surrogate pairs.
    std::string utf16 = "\xFF\xFE";
    for (wxUniChar c : decoded)
    {
        utf16 += static_cast<char>(c.GetValue() & 0xFF);
        utf16 += static_cast<char>(c.GetValue() >> 8);
    }
    PutWithDamage("language_file", "utf16", ".lng", utf16);
}

// An element with text under the parent, after its other children.
wxXmlNode* AddElement(wxXmlNode* parent, const wxString& name, const wxString& text = wxString())
{
    auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    // Without text no text node is made, so elements that serve as containers, such as the input
    // list, hold nothing but their child elements.
    if (!text.empty())
        node->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxString(), text));
    // Finds the last sibling to keep elements in the order of the calls. SetNext links only the
    // sibling, which is why the parent is set separately below. Once linked, the node belongs to
    // the tree and is freed with it.
    wxXmlNode* last = parent->GetChildren();
    while (last && last->GetNext())
        last = last->GetNext();
    if (last)
        last->SetNext(node);
    else
        parent->AddChild(node);
    node->SetParent(parent);
    return node;
}

std::string XmlText(wxXmlDocument& document)
{
    wxStringOutputStream out;
    if (!document.Save(out))
        throw std::runtime_error("cannot write a ticket");
    return out.GetString().utf8_string();
}

// Tickets an operator drops beside the inputs: one that lists its inputs
// with their page groups, the output's and the report's names and an
// action; one that takes the folder's inputs and names its own output;
// and the XML job the controller writes, which a ticket may be as a whole.
void MakeTickets()
{
    {
        // The document owns its root and, through it, every element added below, so nothing is
        // deleted here. The second input lies in a subfolder and in another page group than the
        // first.
        wxXmlDocument ticket;
        auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, XmlRootName);
        ticket.SetRoot(root);
        AddElement(root, XmlPreserveXmlName, wxS("1"));
        AddElement(root, XmlTimeoutName, wxS("30"));
        wxXmlNode* inputs = AddElement(root, XmlInputFilesName);
        for (const auto& [name, group] : {std::pair<const char*, const char*>{"one.pdf", "0"}, {"pages/two.pdf", "1"}})
        {
            wxXmlNode* file = AddElement(inputs, XmlFileName);
            AddElement(file, wxS("filename"), name);
            AddElement(file, XmlPagesGroupName, group);
        }
        AddElement(root, XmlOutputFileName, wxS("imposed.pdf"));
        AddElement(root, XmlLogFileName, wxS("imposed.log"));
        wxXmlNode* action = AddElement(root, XmlActionName);
        AddElement(action, XmlTypeName, wxS("1"));
        PutWithDamage("hot_ticket", "inputs", ".xml", XmlText(ticket));
    }
    {
        wxXmlDocument ticket;
        auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, XmlRootName);
        ticket.SetRoot(root);
        AddElement(root, XmlAnyInputName, wxS("1"));
        AddElement(root, XmlOutputFileName, wxS("from-folder.pdf"));
        PutWithDamage("hot_ticket", "folder-inputs", ".xml", XmlText(ticket));
    }
    // These two are copied from what SaveJob put into the corpus, so MakeJobs has to run earlier;
    // otherwise the seeds would be empty. No damaged copies are added for them.
    Put("hot_ticket", "job-settings.xml", ReadAll(g_corpus / "xdatafile" / "job.xml"));
    Put("hot_ticket", "marks-settings.xml", ReadAll(g_corpus / "xdatafile" / "marks.xml"));
}

// The mark palettes' files: the printer's-marks sets and the custom-mark
// sets, two sets each, written as the palettes write them.
void MakeMarkSets()
{
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    // A copy by value: switching marks on here leaves the controller's own sheet as it was. The
    // second set is copied after that switch, so it has both kinds of marks turned on.
    Krizky printer = JobOf(controller).GetCurrentMontaz()->GetKrizky();
    printer.markson = true;
    Krizky other = printer;
    other.custmarkson = true;
    CustomMark text(CustomMark::KindText);
    text.id = 1;
    text.name = wxS("Job");
    text.text = wxS("[JOBNAME] [SHEETNR]");
    other.GetCustomMarks().AddLoadedMark(text);
    const wxString marks = fuzz::ScratchPath("Marks.vlx");
    // The callback saves the sets into the open file one after the other, so the order of the Save
    // calls is their order in the file. It captures locals by reference and relies on being run
    // before WriteSetsFile returns.
    if (!WriteSetsFile(marks, controller.GetDocument(),
                       [&](VDataFile& file)
                       {
                           printer.Save(file, wxS("Crop marks"), 4, false);
                           other.Save(file, wxS("With a job name"), 4, false);
                       }))
        throw std::runtime_error("cannot write the printer's-marks sets");
    PutWithDamage("mark_sets", "Marks", ".vlx", ReadAll(marks.utf8_string()));

    // The text mark from above is used again in both groups. The frame has id 2 and the text id 1,
    // so the ids stay distinct within the second group.
    CustomMarksGroup first;
    first.marks.Add(text);
    CustomMarksGroup second;
    CustomMark box(CustomMark::KindRectangle);
    box.id = 2;
    box.name = wxS("Frame");
    second.marks.Add(box);
    second.marks.Add(text);
    const wxString custom = fuzz::ScratchPath("CustMarks.vlx");
    if (!WriteSetsFile(custom, controller.GetDocument(),
                       [&](VDataFile& file)
                       {
                           first.Save(file, wxS("Job"), 4);
                           second.Save(file, wxS("Frame and job"), 4);
                       }))
        throw std::runtime_error("cannot write the custom-mark sets");
    PutWithDamage("mark_sets", "CustMarks", ".vlx", ReadAll(custom.utf8_string()));
}

// A settings store holding what the program reads back (shortcuts, the
// current export setting and two named ones, two templates, sheet and
// plate presets), and a preset file, each written by its own writer.
void MakeSettingsEntries()
{
    // Depends on Setup having moved the home and config folders to the scratch folder: the store
    // removed on the next line is then the scratch one and not the user's. Removing it keeps
    // earlier entries out of the seed.
    const wxString store = GetRegistryFileName(ConfigAppName, ConfigVendorName);
    wxRemoveFile(store);
    ForgetConfigStoreDecision();
    {
        UConfig config(ConfigAppName, ConfigVendorName, wxString());
        // The store notes the folder of the program that made it: a seed
        // names a folder of no machine.
        if (!config.WriteString(wxS("/Path/Program Path"), wxS("/opt/vorlex/")))
            throw std::runtime_error("cannot write the program folder");
        Accel shortcuts;
        if (!shortcuts.Save(config))
            throw std::runtime_error("cannot write the shortcuts");
        // The settings are saved as the current ones first and copied afterwards, so both named
        // settings carry the 1.5 shift and differ from it only by name. They are passed by address
        // and must outlive the call that writes them.
        ExportSetting current;
        current.CorShiftXFront = 1.5;
        current.SaveCurrent(config, UnitMillimetre);
        ExportSetting press = current;
        press.CorName = wxS("Press \"A\"; 2");
        ExportSetting proof = current;
        proof.CorName = wxS("Proof");
        WriteNamedExportSettings(config, {&press, &proof}, {}, UnitMillimetre);
        TemplContArray templates;
        TemplCont booklet(wxS("Booklet"), wxString(), 0);
        booklet.path = wxS("/templates/booklet.vlx");
        TemplCont cards(wxS("Cards; 8 up"), wxString(), 1);
        cards.path = wxS("/templates/cards.vlx");
        templates.Add(booklet);
        templates.Add(cards);
        UConfig::WriteTemplates(config, templates);
        WriteSizePresetGroup(config, SheetPresetsGroup,
                             {{wxS("SRA3"), FormatSizePreset(DataComboSize(320, 450, UnitMillimetre))},
                              {wxS("A4"), FormatSizePreset(DataComboSize(210, 297, UnitMillimetre))}});
        // The distance is set before the plate is formatted, since the preset's text is made from
        // the object as it is at that moment.
        DataComboSize plate(745, 605, UnitMillimetre);
        plate.plateDistX = 20;
        WriteSizePresetGroup(config, PlatePresetsGroup, {{wxS("GTO 52"), FormatSizePreset(plate)}});
    }
    PutWithDamage("settings_entries", "store", ".settings", ReadAll(store.utf8_string()));

    // The folder has to exist before the preset writers run. The same string, with its closing
    // slash, goes to both writers and to SizePresetFile, so that all three mean the same place.
    const wxString folder = fuzz::ScratchPath("userdata") + wxS("/");
    fs::create_directories(folder.utf8_string());
    // If the sheet presets fail, the plate presets are not tried. The file is read once, after
    // both calls.
    if (!WriteSizePresetFile(folder, SheetPresetsGroup,
                             {{wxS("A3"), FormatSizePreset(DataComboSize(297, 420, UnitMillimetre))},
                              {wxS("Name with = and ;"), FormatSizePreset(DataComboSize(100, 100, UnitPoint))}}) ||
        !WriteSizePresetFile(folder, PlatePresetsGroup,
                             {{wxS("Plate"), FormatSizePreset(DataComboSize(510, 400, UnitMillimetre))}}))
        throw std::runtime_error("cannot write the preset file");
    PutWithDamage("settings_entries", "PageSize", ".ini", ReadAll(SizePresetFile(folder).utf8_string()));
}

} // namespace

// Returns 2 for wrong usage, 1 when a seed could not be made and 0 otherwise. The first exception
// stops the run, and seeds written until then stay in the corpus.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    g_corpus = argv[1];
    fuzz::SetupWithTexts();
    try
    {
        // The order counts: the backup and the tickets read back files that MakeJobs has put into
        // the corpus.
        MakeJobs();
        MakeBackup(MakeSettings());
        MakePdfs();
        MakeImages();
        MakeFont();
        MakeLanguageFile();
        MakeTickets();
        MakeMarkSets();
        MakeSettingsEntries();
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
