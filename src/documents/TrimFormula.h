#pragma once

#include "FSides.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

// Trim and bleed formulas of the pages of an XML control file. A page may
// give, instead of numbers, expressions such as "mediawidth-200" for the
// edges of its trim and for its bleeds. They can only be evaluated once the
// page boxes are known, after the source files were read, so the reader
// collects them per page and the controller applies them all at the end
// (PageGroups::ApplyTrimFormulas).

// The formulas of one page, keyed by its page group and its index in the
// group. An empty formula means none.
class StranaTrim
{
public:
    StranaTrim() = default;
    // A record with no formulas for that page.
    StranaTrim(int32_t groupId, int32_t pageIndex);
    StranaTrim(const StranaTrim&) = default;
    StranaTrim& operator=(const StranaTrim&) = default;
    virtual ~StranaTrim() = default;

    // Side codes 0 top, 1 right, 2 bottom, 3 left; other codes give an empty
    // text.
    wxString GetTrimFormula(int side) const;
    wxString GetBleedFormula(int side) const;
    // Some formula is not empty.
    bool HasFormula() const;

    wxString trimLeft;
    wxString trimRight;
    wxString trimTop;
    wxString trimBottom;
    wxString bleedLeft;
    wxString bleedRight;
    wxString bleedTop;
    wxString bleedBottom;
    uint32_t groupId = 0;
    int32_t pageIndex = 0;
};

// The order of the formula list: by group id, then by page index; negative
// when a comes first, 0 for the same key.
int CompareTrimFormulaKeys(const StranaTrim& a, const StranaTrim& b);

// The formula records of a job, sorted by key, at most one per key. The list
// owns its records; copying it copies every record.
class TrimFormulaList
{
public:
    TrimFormulaList() = default;
    TrimFormulaList(const TrimFormulaList& other);
    TrimFormulaList& operator=(const TrimFormulaList& other);
    TrimFormulaList(TrimFormulaList&&) noexcept = default;
    TrimFormulaList& operator=(TrimFormulaList&&) noexcept = default;
    ~TrimFormulaList() = default;

    std::size_t GetCount() const { return m_records.size(); }
    bool IsEmpty() const { return m_records.empty(); }
    const StranaTrim& Item(std::size_t i) const { return *m_records[i]; }

    // Inserts a copy in key order; a record of the same key is replaced.
    void Insert(const StranaTrim& record);
    // The record of the key, or null.
    const StranaTrim* Find(int32_t groupId, int32_t pageIndex) const;
    // Deletes the record of the key; false when there is none.
    bool Remove(int32_t groupId, int32_t pageIndex);
    // Deletes the records of the group whose page index is at least
    // firstIndex.
    void RemoveFrom(int32_t groupId, int32_t firstIndex);
    void Clear() { m_records.clear(); }

private:
    // Position of the first record whose key is not below the given one.
    std::size_t LowerBound(int32_t groupId, int32_t pageIndex) const;

    std::vector<std::unique_ptr<StranaTrim>> m_records;
};

// The twelve variables of one page as the formulas see them: values in the
// formula unit, written as numbers with a point whatever the locale.
class TrimCont
{
public:
    TrimCont() = default;
    TrimCont(const TrimCont&) = default;
    TrimCont& operator=(const TrimCont&) = default;
    virtual ~TrimCont() = default;

    // The four "trim..." margins from left, right, top and bottom.
    void SetTrimMargins(const FSides& margins);
    // The four "bleed..." values from left, right, top and bottom.
    void SetBleeds(const FSides& bleeds);
    // The text a value takes in a formula: six decimals, a point, and a
    // negative value in parentheses so that "a-trimleft" stays a
    // subtraction of a negative number.
    static wxString FormatValue(double value);

    wxString trimWidth;
    wxString trimHeight;
    wxString mediaWidth;
    wxString mediaHeight;
    wxString trimLeft;
    wxString trimRight;
    wxString trimTop;
    wxString trimBottom;
    wxString bleedLeft;
    wxString bleedRight;
    wxString bleedTop;
    wxString bleedBottom;
};

// Whether trim and bleed formulas are being applied to pages now (any
// thread). The pages' boxes are about to change meanwhile, so a forced check
// of the linked files is not asked for (the import palette's read-again).
bool IsTrimFormulaBusy();
// Marks an application of formulas for as long as it lives; scopes on
// several threads at once count up.
class TrimFormulaBusyScope
{
public:
    TrimFormulaBusyScope();
    ~TrimFormulaBusyScope();
    TrimFormulaBusyScope(const TrimFormulaBusyScope&) = delete;
    TrimFormulaBusyScope& operator=(const TrimFormulaBusyScope&) = delete;
};

// Replaces every variable of the formula by its value (names exact, in
// lower case), evaluates the result as lengths in formulaUnit and converts it
// to documentUnit. False, out untouched, when the formula does not evaluate.
bool EvaluateTrimFormula(double& out, const wxString& formula, const TrimCont& values,
                         int documentUnit, int formulaUnit);
