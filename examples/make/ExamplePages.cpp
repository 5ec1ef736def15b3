// Writes the example job's source document: eight A5 pages with 3 mm of
// bleed, each with a coloured background running into the bleed, a frame on
// the trim and its page number drawn as strokes, so that no font is needed
// and a rendered sheet shows at a glance which page landed where.

#include "ExamplePages.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>

namespace {

constexpr double MmToPt = 72.0 / 25.4;
constexpr double TrimWidth = 148.0 * MmToPt;
constexpr double TrimHeight = 210.0 * MmToPt;
constexpr double Bleed = 3.0 * MmToPt;

// Segments a..g of a seven-segment digit, lit per digit 0..9.
constexpr std::array<const char*, 10> Segments = {"abcdef", "bc", "abged", "abgcd", "fgbc",
                                                   "afgcd", "afgedc", "abc", "abcdefg", "abcdfg"};

void DrawDigit(std::ostringstream& out, int digit, double x, double y, double w, double h)
{
    // Corners of the digit box: top left (x, y + h), bottom right (x + w, y).
    const double mid = y + h / 2;
    for (const char* s = Segments[digit]; *s; ++s)
    {
        double x1 = x, y1 = y, x2 = x, y2 = y;
        switch (*s)
        {
        case 'a': x1 = x; y1 = y + h; x2 = x + w; y2 = y + h; break;
        case 'b': x1 = x + w; y1 = y + h; x2 = x + w; y2 = mid; break;
        case 'c': x1 = x + w; y1 = mid; x2 = x + w; y2 = y; break;
        case 'd': x1 = x; y1 = y; x2 = x + w; y2 = y; break;
        case 'e': x1 = x; y1 = mid; x2 = x; y2 = y; break;
        case 'f': x1 = x; y1 = y + h; x2 = x; y2 = mid; break;
        case 'g': x1 = x; y1 = mid; x2 = x + w; y2 = mid; break;
        }
        out << x1 << ' ' << y1 << " m " << x2 << ' ' << y2 << " l S\n";
    }
}

std::string PageContent(int number)
{
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(2);
    const double width = TrimWidth + 2 * Bleed;
    const double height = TrimHeight + 2 * Bleed;
    // Background tint, different for odd and even pages, into the bleed.
    const bool odd = number % 2 == 1;
    out << (odd ? "0.15 0 0.05 0 k\n" : "0 0.12 0.15 0 k\n");
    out << "0 0 " << width << ' ' << height << " re f\n";
    // Frame on the trim, 10 mm inside.
    const double inset = Bleed + 10 * MmToPt;
    out << "0 0 0 1 K 1.5 w\n";
    out << inset << ' ' << inset << ' ' << width - 2 * inset << ' ' << height - 2 * inset << " re S\n";
    // A corner tab at the top outer corner: turned or mirrored pages show it.
    out << "0 0.9 0.9 0 k\n";
    const double tab = 18 * MmToPt;
    out << (odd ? width - inset - tab : inset) << ' ' << height - inset - tab << ' ' << tab << ' ' << tab
        << " re f\n";
    // The page number, centred, as strokes.
    const std::string digits = std::to_string(number);
    const double digitWidth = 40 * MmToPt;
    const double digitHeight = 80 * MmToPt;
    const double gap = 12 * MmToPt;
    const double total = digits.size() * digitWidth + (digits.size() - 1) * gap;
    double x = (width - total) / 2;
    const double y = (height - digitHeight) / 2;
    out << "0 0 0 1 K 14 w 1 J 1 j\n";
    for (char c : digits)
    {
        DrawDigit(out, c - '0', x, y, digitWidth, digitHeight);
        x += digitWidth + gap;
    }
    return out.str();
}

} // namespace

bool WriteExamplePages(const std::string& path, int pageCount, std::string& error)
{
    try
    {
        QPDF pdf;
        pdf.emptyPDF();
        QPDFPageDocumentHelper pages(pdf);
        const double width = TrimWidth + 2 * Bleed;
        const double height = TrimHeight + 2 * Bleed;
        for (int n = 1; n <= pageCount; ++n)
        {
            QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page /Resources << >> >>");
            page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, width, height)));
            page.replaceKey("/BleedBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, width, height)));
            page.replaceKey("/TrimBox", QPDFObjectHandle::newArray(
                                            QPDFObjectHandle::Rectangle(Bleed, Bleed, width - Bleed, height - Bleed)));
            page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, PageContent(n)));
            pages.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
        }
        const std::string temporary = path + ".part";
        QPDFWriter writer(pdf, temporary.c_str());
        writer.setDeterministicID(true); // the shipped file does not change when made again
        writer.setCompressStreams(true);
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
