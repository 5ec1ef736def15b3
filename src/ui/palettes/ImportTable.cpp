/*
 * Serves one page of the current Montaz's records to a grid, computes the page starts and shares
 * out the column widths. The table keeps only pageStart and asks for the file anew on each call;
 * the paging and fitting functions are pure arithmetic on their arguments.
 */
#include "ImportTable.h"

#include "CProstredi.h"
#include "ImportFile.h"
#include "Montaz.h"

#include <algorithm>

ImportTable::ImportTable(CProstredi* owner) : wxGridStringTable(0, 0), controller(owner) {}

ImportFile* ImportTable::CurrentFile()
{
    Montaz* m = controller ? controller->GetCurrentMontaz() : nullptr;
    return m ? &m->GetImportFile() : nullptr;
}

int ImportTable::GetRecordCount()
{
    ImportFile* file = CurrentFile();
    return file ? std::max(0, file->GetRecordCount()) : 0;
}

// Ignores pageStart, so a full page needs pageStart to be at most the count less 500: 700 for 1200
// records.
int ImportTable::GetNumberRows() { return std::min(GetRecordCount(), PageSize); }

int ImportTable::GetNumberCols()
{
    ImportFile* file = CurrentFile();
    return file ? std::max(0, file->GetFieldCount()) : 0;
}

wxString ImportTable::GetValue(int row, int col)
{
    ImportFile* file = CurrentFile();
    if (!file || row < 0 || col < 0)
        return wxString();
    // Fields count from 1 in the file, grid columns from 0.
    wxString value = file->GetValue(pageStart + row, col + 1);
    value.Replace(wxS("\n"), wxString(wxUniChar(0x00B6)));
    return value;
}

void ImportTable::SetValue(int, int, const wxString&) {}

bool ImportTable::CanMeasureColUsingSameAttr(int) const
{
    return true;
}

namespace ImportPaging
{
constexpr int Page = ImportTable::PageSize;

int First() { return 0; }
int Previous(int start) { return start <= Page ? 0 : start - Page; }
// The last page is kept full by overlapping the one before: with 1200 records the starts run 0,
// 500, 700. Call it only when CanGoForward holds; a count below 500 would give a negative start.
int Next(int start, int count) { return start + 2 * Page < count ? start + Page : count - Page; }
int Last(int count) { return count >= Page ? count - Page : 0; }
bool CanGoBack(int start) { return start > 0; }
bool CanGoForward(int start, int count) { return start + Page < count; }
bool NeedsNavigation(int count) { return count > Page; }
} // namespace ImportPaging

ColumnFitResult FitImportColumns(const ColumnFitInput& in)
{
    ColumnFitResult out;
    const int a = in.scrollAllowance;
    const int P = in.panelWidth;
    out.tooWide = in.headerFitWidth < in.gridWidth && in.gridWidth + a > P;
    if (out.tooWide && in.keepContentWhenTooWide)
    {
        out.regime = ColumnFitRegime::ContentWidths;
        return out;
    }
    const std::size_t n = in.headerWidths.size();
    if (in.headerFitWidth > P - a)
    {
        out.regime = ColumnFitRegime::HeaderWidths;
        out.widths = in.headerWidths;
        return out;
    }
    out.regime = ColumnFitRegime::Shared;
    if (n == 0)
        return out;
    const int V = P - in.rowLabelWidth - a;
    long long H = 0;
    long long X = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const int h = in.headerWidths[i];
        const int c = i < in.contentWidths.size() ? in.contentWidths[i] : h;
        H += h;
        if (c > h)
            X += c - h;
    }
    // Rounding down can leave a few pixels over. Headers 50 and 50, contents 80 and 40, V 200: H
    // is 100, X is 30, S is 35, and the widths become 115 and 85.
    const long long S = X + H < V ? (V - X - H) / static_cast<long long>(n) : 0;
    const long long R = V - H;
    out.widths.resize(n);
    // Squeezed case: headers 50 and 50, contents 150 and 100, V 160 give R 60 and X 150, so the
    // widths are 90 and 70. Testing X for 0 first keeps the division valid.
    for (std::size_t i = 0; i < n; ++i)
    {
        const long long h = in.headerWidths[i];
        const long long c = i < in.contentWidths.size() ? in.contentWidths[i] : h;
        long long w;
        if (X == 0 || c < h)
            w = h + S;
        else if (R > X)
            w = c + S;
        else
            w = h + (c - h) * R / X + S;
        out.widths[i] = static_cast<int>(w);
    }
    return out;
}
