#pragma once

// The structures of the mark-text language, evaluated by the main loop of
// EvaluateMarkText when it meets their opener: conditions, switches, number
// formats, substrings, emptiness tests and the column and row lists.

#include "MarkTextEval.h"

#include <wx/string.h>

// 1 when the condition over items first to last is true, 2 when false.
int EvaluateCondition(const TextItemArray& items, int first, int last, MarkTextContext& context);

// Identical texts, or texts that both read as numbers and differ by less
// than 1e-5.
bool SameTextOrNumber(const wxString& a, const wxString& b);

// The number format of "[FORMAT": spec is the text after "[FORMAT" (up to
// its "]" or "("), value the inner text. Widths and decimals are bounded
// by MaxFormatWidth and MaxFormatDecimals.
wxString ApplyNumberFormat(const wxString& spec, const wxString& value);
constexpr int MaxFormatWidth = 64;
constexpr int MaxFormatDecimals = 20;

// The part of value that the bounds of "[SUBSTR:" select.
wxString ApplySubstring(const wxString& bounds, const wxString& value);

// What one evaluation loop has learnt about its range: from which item on
// no "[THEN]", no case marker and no list closer follows, so that a long row
// of unfinished structures is not scanned to its end once for each.
struct MarkTextScanMemo
{
    static constexpr int Unknown = 0x7FFFFFFF;
    int noThenFrom = Unknown;
    int noSwitchMarkerFrom = Unknown;
    int noColumnsEndFrom = Unknown;
    int noRowsEndFrom = Unknown;
};

// Evaluates the structure whose opener is at index: appends its text to
// out and returns the index of the item at which the main loop goes on.
// callerOffset is the format offset of the calling evaluation, whose output
// so far is out; memo belongs to that evaluation's range.
int EvaluateStructure(const TextItemArray& items, int index, int last, MarkTextContext& context,
                      int callerOffset, wxString& out, MarkTextScanMemo& memo);

// Whether a token number opens a structure.
bool IsStructureOpener(int kind);
