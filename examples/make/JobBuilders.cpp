// Small jobs with source files made for them: see JobBuilders.h.
//
// The page records a job holds are the values the engine reads from a file;
// these jobs store them from the values the sources were made with, and
// record the sources with no file stamps, so that an export reads every page
// again through the engine before it places it (as after a source changed).

#include "JobBuilders.h"

#include "ARect.h"
#include "Barvy.h"
#include "CProstredi.h"
#include "CSkupMont.h"
#include "DocumentData.h"
#include "FRect.h"
#include "FSides.h"
#include "FileStamp.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "MontazCommandGroups.h"
#include "PageGroups.h"
#include "Pozice.h"
#include "SourcePage.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <wx/filename.h>
#include <wx/image.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double PtPerMm = 72.0 / 25.4;
constexpr int TwoUpBooklet = 4109;
constexpr int TwoSidedNup = 4111;
constexpr int OneSidedNup = 4112;

// The fill of page n (1..26): its three base-3 digits, lowest first, as the
// red, green and blue levels 0.15, 0.5 and 0.85.
void TintOfPage(int n, double rgb[3])
{
    static const double levels[3] = {0.15, 0.5, 0.85};
    for (int i = 0; i < 3; ++i)
    {
        rgb[i] = levels[n % 3];
        n /= 3;
    }
}

std::string Num(double v)
{
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(3);
    out << v;
    return out.str();
}

// A page box in points: left, bottom, right, top.
struct Box
{
    double l = 0, b = 0, r = 0, t = 0;
    double Width() const { return r - l; }
    double Height() const { return t - b; }
};

// The upper left square of a page whose trim is the box (in the page's own,
// unturned space).
std::string MarkerSquare(const Box& trim)
{
    const double side = 0.25 * std::min(trim.Width(), trim.Height());
    const double x = trim.l + 0.08 * trim.Width();
    const double y = trim.t - 0.08 * trim.Height() - side;
    return "0 0 0 rg " + Num(x) + " " + Num(y) + " " + Num(side) + " " + Num(side) + " re f\n";
}

std::string TintFill(int n, const Box& box)
{
    double rgb[3];
    TintOfPage(n, rgb);
    return Num(rgb[0]) + " " + Num(rgb[1]) + " " + Num(rgb[2]) + " rg " + Num(box.l) + " " + Num(box.b) + " " +
           Num(box.Width()) + " " + Num(box.Height()) + " re f\n";
}

QPDFObjectHandle BoxArray(const Box& box)
{
    return QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(box.l, box.b, box.r, box.t));
}

// One page to write: its boxes, rotation, content and resources.
struct PageSpec
{
    Box media;
    Box trim;
    Box bleed;
    Box crop;
    bool hasTrim = true;
    bool hasCrop = false;
    int rotate = 0;
    std::string content;
    std::string resources = "<< >>";
};

// A page of trim size (mm) with bleed (mm) on every side, tinted for n.
PageSpec TintedPage(int n, double widthMm, double heightMm, double bleedMm)
{
    PageSpec page;
    const double bleed = bleedMm * PtPerMm;
    page.media = Box{0, 0, widthMm * PtPerMm + 2 * bleed, heightMm * PtPerMm + 2 * bleed};
    page.bleed = page.media;
    page.trim = Box{bleed, bleed, page.media.r - bleed, page.media.t - bleed};
    page.content = TintFill(n, page.media) + MarkerSquare(page.trim);
    return page;
}

bool WritePdf(const std::string& path, const std::vector<PageSpec>& specs,
              const std::function<void(QPDF&)>& finish, std::string& error)
{
    try
    {
        QPDF pdf;
        pdf.emptyPDF();
        QPDFPageDocumentHelper pages(pdf);
        for (const PageSpec& spec : specs)
        {
            QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page >>");
            page.replaceKey("/Resources", QPDFObjectHandle::parse(spec.resources));
            page.replaceKey("/MediaBox", BoxArray(spec.media));
            if (spec.hasTrim)
            {
                page.replaceKey("/BleedBox", BoxArray(spec.bleed));
                page.replaceKey("/TrimBox", BoxArray(spec.trim));
            }
            if (spec.hasCrop)
                page.replaceKey("/CropBox", BoxArray(spec.crop));
            if (spec.rotate != 0)
                page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(spec.rotate));
            page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, spec.content));
            pages.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
        }
        if (finish)
            finish(pdf);
        const std::string temporary = path + ".part";
        QPDFWriter writer(pdf, temporary.c_str());
        writer.setDeterministicID(true);
        writer.write();
        if (std::rename(temporary.c_str(), path.c_str()) != 0)
        {
            std::remove(temporary.c_str());
            error = "cannot rename the written file to " + path;
            return false;
        }
        return true;
    }
    catch (const std::exception& e)
    {
        error = e.what();
        return false;
    }
}

// The page record of a page as the engine gives it, in millimetres, from
// its boxes in points (shown as the page is turned: the caller passes them
// so).
SourcePage PageRecord(const wxString& path, int32_t number, int32_t imposition, const Box& media, const Box& trim,
                      const Box& bleed, const Box& crop, int32_t quarterTurns)
{
    auto mm = [](double pt) { return pt / PtPerMm; };
    auto fixed = [](double pt) { return ToFixedPoints(pt, UnitPoint); };
    const FRect trimRect(mm(trim.l), mm(trim.t), mm(trim.Width()), mm(trim.Height()));
    const ARect trimFixed(fixed(trim.l), fixed(trim.t), fixed(trim.r), fixed(trim.b));
    const ARect bleedFixed(fixed(trim.l - bleed.l), fixed(bleed.t - trim.t), fixed(bleed.r - trim.r),
                           fixed(trim.b - bleed.b));
    const ARect mediaFixed(fixed(media.l), fixed(media.t), fixed(media.r), fixed(media.b));
    const FSides sides(mm(trim.l - bleed.l), mm(bleed.r - trim.r), mm(bleed.t - trim.t), mm(trim.b - bleed.b));
    const FRect cropRect(crop.l, crop.t, crop.Width(), crop.Height());
    return SourcePage(path, number, imposition, trimRect, trimFixed, bleedFixed, mediaFixed, sides, Barvy(), cropRect,
                      quarterTurns, UnitMillimetre);
}

SourcePage RecordOf(const wxString& path, int32_t number, int32_t imposition, const PageSpec& spec)
{
    const Box crop = spec.hasCrop ? spec.crop : spec.media;
    const Box trim = spec.hasTrim ? spec.trim : crop;
    const Box bleed = spec.hasTrim ? spec.bleed : crop;
    return PageRecord(path, number, imposition, spec.media, trim, bleed, crop, 0);
}

// One source file of a job and the page records it gives.
struct SourceFile
{
    wxString path;
    int32_t pageCount = 0;
    std::vector<SourcePage> pages;
    // Stamps of the file; none makes the export read its pages again.
    bool keepStamps = false;
};

struct JobShape
{
    int preset = TwoUpBooklet;
    unsigned rows = 0; // a grid other than the preset's when not 0
    unsigned columns = 0;
    double sheetWidth = 320.0; // mm
    double sheetHeight = 225.0;
    bool cropMarks = true;
    // Every position its own pages, in order: front 2i, back 2i + 1 of
    // the sheet's pages (else the preset repeats one page on a side); on a
    // one-sided sheet front i.
    bool ownPages = false;
    bool oneSided = false;
};

bool SaveJob(const wxString& jobPath, const wxString& name, const JobShape& shape,
             const std::vector<SourceFile>& files, wxString& error)
{
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    DocumentData& document = static_cast<DocumentData&>(controller.GetDocument());
    CSkupMont& impositions = document.GetOwnSkupMont();
    Montaz* imposition = impositions.GetCurrentMontaz();
    imposition->SetName(name);
    wxString undo;
    ApplyQuickPreset(*imposition, shape.preset, undo);
    if (shape.rows != 0)
    {
        imposition->SetGridSize(shape.rows, shape.columns, false, nullptr);
        imposition->CentrePagesOnPositions();
    }
    if (shape.ownPages)
    {
        imposition->SetAutoFill(false);
        for (unsigned i = 0; i < imposition->GetPositionCount(); ++i)
        {
            Pozice& position = imposition->GetPosition(i);
            position.pospagefront = static_cast<int32_t>(shape.oneSided ? i : 2 * i);
            position.pospageback = static_cast<int32_t>(shape.oneSided ? i : 2 * i + 1);
            position.pospagefrontgrouppages = 0;
            position.pospagebackgrouppages = 0;
            position.posfrontfromend = false;
            position.posbackfromend = false;
        }
    }
    imposition->SetSheetSize(shape.sheetWidth, shape.sheetHeight, FSides(0, 0, 0, 0), 0, 0, false);
    Krizky& marks = imposition->GetKrizky();
    marks.markson = shape.cropMarks;
    marks.trimon = shape.cropMarks;

    PageGroups& groups = document.GetOwnPageGroups();
    if (groups.GetGroupCount() == 0)
        groups.AddGroup(0);
    PageGroup& group = groups.GetGroupAt(0);
    for (const SourceFile& file : files)
    {
        uint64_t size = 0;
        int64_t time = 0;
        int32_t type = 0;
        if (!GetFileStamp(file.path, size, time, type))
        {
            error = "cannot read the stamp of " + file.path;
            return false;
        }
        if (!file.keepStamps)
        {
            size = 0;
            time = 0;
        }
        groups.GetSourceFiles().SetFile(file.path, file.pageCount, size, time, type);
        for (const SourcePage& page : file.pages)
            group.InsertPage(imposition->GetId(), page, group.GetPageCount());
    }
    if (!controller.SaveToFile(false, jobPath, wxFileName(jobPath).GetFullName(), true, false, false, false))
    {
        error = "cannot write " + jobPath;
        return false;
    }
    return true;
}

std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

// A tinted PDF of count pages of the trim size, one record per page.
bool TintedSource(const wxString& path, int count, double widthMm, double heightMm, double bleedMm,
                  SourceFile& file, std::string& error)
{
    std::vector<PageSpec> specs;
    for (int n = 1; n <= count; ++n)
        specs.push_back(TintedPage(n, widthMm, heightMm, bleedMm));
    if (!WritePdf(Utf8(path), specs, nullptr, error))
        return false;
    file.path = path;
    file.pageCount = count;
    for (int n = 1; n <= count; ++n)
        file.pages.push_back(RecordOf(path, n, -1, specs[static_cast<size_t>(n - 1)]));
    return true;
}

// An image of the page's tint and its marker square, 600 x 800 pixels at
// 150 dpi (101.6 x 135.47 mm).
bool TintedImage(const wxString& path, int n, wxBitmapType type, SourceFile& file, wxString& error)
{
    const int width = 600;
    const int height = 800;
    wxImage image(width, height);
    double rgb[3];
    TintOfPage(n, rgb);
    const int side = width / 4;
    const int left = width * 8 / 100;
    const int top = height * 8 / 100;
    unsigned char* data = image.GetData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const bool marker = x >= left && x < left + side && y >= top && y < top + side;
            unsigned char* p = data + (static_cast<size_t>(y) * width + x) * 3;
            for (int c = 0; c < 3; ++c)
                p[c] = marker ? 0 : static_cast<unsigned char>(rgb[c] * 255.0 + 0.5);
        }
    image.SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, wxIMAGE_RESOLUTION_INCHES);
    image.SetOption(wxIMAGE_OPTION_RESOLUTIONX, 150);
    image.SetOption(wxIMAGE_OPTION_RESOLUTIONY, 150);
    if (type == wxBITMAP_TYPE_JPEG)
        image.SetOption(wxIMAGE_OPTION_QUALITY, 95);
    if (!image.SaveFile(path, type))
    {
        error = "cannot write " + path;
        return false;
    }
    const double w = width * 72.0 / 150.0;
    const double h = height * 72.0 / 150.0;
    const Box box{0, 0, w, h};
    file.path = path;
    file.pageCount = 1;
    file.pages.push_back(PageRecord(path, 1, -1, box, box, box, box, 0));
    return true;
}

// A landscape 100 x 70 mm page with two layers: "Marker" (on) holds the
// marker square, "Hidden" (off) a green band across the middle.
PageSpec LayeredPage(int n)
{
    PageSpec page = TintedPage(n, 100, 70, 0);
    const Box& m = page.media;
    page.content = TintFill(n, m) + "/OC /oc1 BDC\n" + MarkerSquare(page.trim) + "EMC\n/OC /oc2 BDC\n0 0.8 0 rg " +
                   Num(m.l) + " " + Num(m.b + 0.4 * m.Height()) + " " + Num(m.Width()) + " " +
                   Num(0.2 * m.Height()) + " re f\nEMC\n";
    return page;
}

// A landscape 100 x 70 mm page filled with the spot colour "Vorlex Red"
// (alternate CMYK 0 1 1 0), with the marker square.
PageSpec SpotPage()
{
    PageSpec page = TintedPage(1, 100, 70, 0);
    page.resources = "<< /ColorSpace << /CS0 [/Separation /Vorlex#20Red /DeviceCMYK << /FunctionType 2 /Domain [0 1] "
                     "/C0 [0 0 0 0] /C1 [0 1 1 0] /N 1 >>] >> >>";
    page.content = "/CS0 cs 1 scn " + Num(page.media.l) + " " + Num(page.media.b) + " " + Num(page.media.Width()) +
                   " " + Num(page.media.Height()) + " re f\n" + MarkerSquare(page.trim);
    return page;
}

bool MakeBooklet7(const wxString& folder, const wxString& job, wxString& error)
{
    SourceFile file;
    std::string e;
    if (!TintedSource(wxFileName(folder, "booklet7-pages.pdf").GetFullPath(), 7, 148, 210, 3, file, e))
    {
        error = wxString::FromUTF8(e);
        return false;
    }
    JobShape shape;
    shape.preset = TwoUpBooklet;
    return SaveJob(job, "Booklet of 7", shape, {file}, error);
}

bool MakeNup8(const wxString& folder, const wxString& job, wxString& error)
{
    SourceFile file;
    std::string e;
    if (!TintedSource(wxFileName(folder, "nup8-pages.pdf").GetFullPath(), 16, 100, 70, 3, file, e))
    {
        error = wxString::FromUTF8(e);
        return false;
    }
    JobShape shape;
    shape.preset = TwoSidedNup;
    shape.rows = 2;
    shape.columns = 4;
    shape.ownPages = true;
    shape.sheetWidth = 450;
    shape.sheetHeight = 180;
    return SaveJob(job, "Two-sided 8-up", shape, {file}, error);
}

bool MakeNup16(const wxString& folder, const wxString& job, wxString& error)
{
    SourceFile file;
    std::string e;
    if (!TintedSource(wxFileName(folder, "nup16-pages.pdf").GetFullPath(), 16, 100, 70, 3, file, e))
    {
        error = wxString::FromUTF8(e);
        return false;
    }
    JobShape shape;
    shape.preset = OneSidedNup;
    shape.rows = 4;
    shape.columns = 4;
    shape.ownPages = true;
    shape.oneSided = true;
    shape.sheetWidth = 450;
    shape.sheetHeight = 320;
    return SaveJob(job, "One-sided 16-up", shape, {file}, error);
}

bool MakeImages(const wxString& folder, const wxString& job, wxString& error)
{
    wxInitAllImageHandlers();
    SourceFile jpeg;
    SourceFile png;
    if (!TintedImage(wxFileName(folder, "page1.jpg").GetFullPath(), 1, wxBITMAP_TYPE_JPEG, jpeg, error) ||
        !TintedImage(wxFileName(folder, "page2.png").GetFullPath(), 2, wxBITMAP_TYPE_PNG, png, error))
        return false;
    JobShape shape;
    shape.preset = OneSidedNup;
    shape.sheetWidth = 250;
    shape.sheetHeight = 170;
    return SaveJob(job, "Images", shape, {jpeg, png}, error);
}

bool OnePageSource(const wxString& path, const PageSpec& spec, const std::function<void(QPDF&)>& finish,
                   SourceFile& file, wxString& error)
{
    std::string e;
    if (!WritePdf(Utf8(path), {spec}, finish, e))
    {
        error = wxString::FromUTF8(e);
        return false;
    }
    file.path = path;
    file.pageCount = 1;
    file.pages.push_back(RecordOf(path, 1, -1, spec));
    return true;
}

bool MakeColours(const wxString& folder, const wxString& job, wxString& error)
{
    auto layers = [](QPDF& pdf)
    {
        QPDFObjectHandle on = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /OCG /Name (Marker) >>"));
        QPDFObjectHandle off = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /OCG /Name (Hidden) >>"));
        QPDFObjectHandle properties = QPDFObjectHandle::newDictionary();
        properties.replaceKey("/OCGs", QPDFObjectHandle::newArray({on, off}));
        QPDFObjectHandle config = QPDFObjectHandle::newDictionary();
        config.replaceKey("/Order", QPDFObjectHandle::newArray({on, off}));
        config.replaceKey("/ON", QPDFObjectHandle::newArray({on}));
        config.replaceKey("/OFF", QPDFObjectHandle::newArray({off}));
        properties.replaceKey("/D", config);
        pdf.getRoot().replaceKey("/OCProperties", properties);
        QPDFObjectHandle page = QPDFPageDocumentHelper(pdf).getAllPages().at(0).getObjectHandle();
        QPDFObjectHandle names = QPDFObjectHandle::newDictionary();
        names.replaceKey("/oc1", on);
        names.replaceKey("/oc2", off);
        page.getKey("/Resources").replaceKey("/Properties", names);
    };
    SourceFile layered;
    SourceFile spot;
    if (!OnePageSource(wxFileName(folder, "layers.pdf").GetFullPath(), LayeredPage(3), layers, layered, error) ||
        !OnePageSource(wxFileName(folder, "spot.pdf").GetFullPath(), SpotPage(), nullptr, spot, error))
        return false;
    JobShape shape;
    shape.preset = OneSidedNup;
    shape.sheetWidth = 250;
    shape.sheetHeight = 110;
    return SaveJob(job, "Layers and spot colour", shape, {layered, spot}, error);
}

bool MakeTurned(const wxString& folder, const wxString& job, wxString& error)
{
    // Drawn upright as 70 x 100 mm, shown turned a quarter clockwise as a
    // landscape 100 x 70 mm page.
    PageSpec turned = TintedPage(4, 70, 100, 0);
    turned.rotate = 90;
    // A 100 x 70 mm crop box 20 mm inside a media box filled red.
    const double inset = 20 * PtPerMm;
    PageSpec cropped;
    cropped.hasTrim = false;
    cropped.hasCrop = true;
    cropped.crop = Box{inset, inset, inset + 100 * PtPerMm, inset + 70 * PtPerMm};
    cropped.media = Box{0, 0, cropped.crop.r + inset, cropped.crop.t + inset};
    cropped.trim = cropped.crop;
    cropped.content = "1 0 0 rg 0 0 " + Num(cropped.media.r) + " " + Num(cropped.media.t) + " re f\n" +
                      TintFill(5, cropped.crop) + MarkerSquare(cropped.crop);
    SourceFile first;
    SourceFile second;
    if (!OnePageSource(wxFileName(folder, "turned-page.pdf").GetFullPath(), turned, nullptr, first, error) ||
        !OnePageSource(wxFileName(folder, "cropped.pdf").GetFullPath(), cropped, nullptr, second, error))
        return false;
    // The turned page as the engine shows it: 100 x 70 mm, a quarter turn.
    const Box shown{0, 0, turned.media.Height(), turned.media.Width()};
    first.pages[0] = PageRecord(first.path, 1, -1, shown, shown, shown, turned.media, 1);
    JobShape shape;
    shape.preset = OneSidedNup;
    shape.sheetWidth = 250;
    shape.sheetHeight = 110;
    return SaveJob(job, "Turned and cropped", shape, {first, second}, error);
}

// Two one-sided 4-up impositions that share the job's pages: the first
// takes one sheet, the second the rest. Each page is repeated over the
// positions its copy count asks for, so that page 2's seven copies run from
// the first imposition's sheet over the whole first sheet of the second
// (one run of two sheets with the same pages, across the impositions); page
// 3 fills half of the second imposition's second sheet. The sheets differ in
// width (250 and 270 mm) so that an output page tells its imposition.
bool MakeAcrossJob(const wxString& folder, const wxString& job, wxString& error)
{
    SourceFile file;
    std::string e;
    if (!TintedSource(wxFileName(folder, "across-pages.pdf").GetFullPath(), 3, 100, 70, 3, file, e))
    {
        error = wxString::FromUTF8(e);
        return false;
    }
    file.pages[1].repeatCount = 7;
    file.pages[2].repeatCount = 2;

    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    DocumentData& document = static_cast<DocumentData&>(controller.GetDocument());
    CSkupMont& impositions = document.GetOwnSkupMont();
    Montaz* first = impositions.GetCurrentMontaz();
    first->SetName("First");
    wxString undo;
    ApplyQuickPreset(*first, OneSidedNup, undo);
    first->SetGridSize(2, 2, false, nullptr);
    first->CentrePagesOnPositions();
    first->SetAutoFill(false);
    for (unsigned i = 0; i < first->GetPositionCount(); ++i)
    {
        Pozice& position = first->GetPosition(i);
        position.pospagefront = static_cast<int32_t>(i);
        position.pospagefrontgrouppages = 0;
        position.posfrontfromend = false;
    }
    first->repeat = true;
    first->repeatfill = false;
    first->repeatcount = 1;
    first->GetKrizky().markson = false;
    first->SetSheetSize(250, 180, FSides(0, 0, 0, 0), 0, 0, false);

    const int secondId = impositions.AddMontaz(-1);
    Montaz* second = impositions.FindMontaz(secondId);
    if (!second)
    {
        error = "cannot add the second imposition";
        return false;
    }
    second->SetName("Second");
    second->SetSheetSize(270, 180, FSides(0, 0, 0, 0), 0, 0, false);
    first->autoassignlimit = true;
    first->autoassignmaxsheet = 1;

    PageGroups& groups = document.GetOwnPageGroups();
    if (groups.GetGroupCount() == 0)
        groups.AddGroup(0);
    uint64_t size = 0;
    int64_t time = 0;
    int32_t type = 0;
    if (!GetFileStamp(file.path, size, time, type))
    {
        error = "cannot read the stamp of " + file.path;
        return false;
    }
    // No stamps: the export reads the pages again, as for the other jobs.
    groups.GetSourceFiles().SetFile(file.path, file.pageCount, 0, 0, type);
    PageGroup& group = groups.GetGroupAt(0);
    for (const SourcePage& page : file.pages)
        group.InsertPage(Montaz::JobWideAssignKey, page, group.GetPageCount());
    document.autofill = true;
    document.ApplyAutoFill();

    if (!controller.SaveToFile(false, job, wxFileName(job).GetFullName(), true, false, false, false))
    {
        error = "cannot write " + job;
        return false;
    }
    return true;
}

} // namespace

bool MakeTestJob(const wxString& folder, const wxString& kind, wxString& jobPath, wxString& error)
{
    jobPath = wxFileName(folder, kind + ".vlx").GetFullPath();
    if (kind == "booklet7")
        return MakeBooklet7(folder, jobPath, error);
    if (kind == "nup8")
        return MakeNup8(folder, jobPath, error);
    if (kind == "nup16")
        return MakeNup16(folder, jobPath, error);
    if (kind == "image")
        return MakeImages(folder, jobPath, error);
    if (kind == "colours")
        return MakeColours(folder, jobPath, error);
    if (kind == "turned")
        return MakeTurned(folder, jobPath, error);
    if (kind == "across")
        return MakeAcrossJob(folder, jobPath, error);
    error = "no test job of the kind " + kind;
    return false;
}

bool MakeLayoutJob(const wxString& folder, const wxString& name, const wxString& layout, const wxString& pdf,
                   wxString& jobPath, wxString& error)
{
    jobPath = wxFileName(folder, name + ".vlx").GetFullPath();
    SourceFile file;
    file.path = pdf;
    file.keepStamps = true;
    try
    {
        QPDF source;
        source.processFile(Utf8(pdf).c_str());
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(source).getAllPages();
        if (pages.empty())
        {
            error = pdf + " has no pages";
            return false;
        }
        const QPDFObjectHandle::Rectangle r = pages.front().getMediaBox().getArrayAsRectangle();
        const Box media{r.llx, r.lly, r.urx, r.ury};
        file.pageCount = static_cast<int32_t>(pages.size());
        for (int32_t n = 1; n <= file.pageCount; ++n)
            file.pages.push_back(PageRecord(pdf, n, -1, media, media, media, media, 0));
    }
    catch (const std::exception& e)
    {
        error = pdf + ": " + wxString::FromUTF8(e.what());
        return false;
    }
    JobShape shape;
    if (layout == "booklet")
    {
        shape.preset = TwoUpBooklet;
        // Two pages across with room for the marks.
        shape.sheetWidth = 2 * file.pages.front().GetPageRect().width + 40;
        shape.sheetHeight = file.pages.front().GetPageRect().height + 40;
    }
    else if (layout == "nup8")
    {
        shape.preset = TwoSidedNup;
        shape.rows = 2;
        shape.columns = 4;
        shape.ownPages = true;
        shape.sheetWidth = 4 * file.pages.front().GetPageRect().width + 60;
        shape.sheetHeight = 2 * file.pages.front().GetPageRect().height + 40;
    }
    else
    {
        error = "no layout " + layout;
        return false;
    }
    return SaveJob(jobPath, name, shape, {file}, error);
}
