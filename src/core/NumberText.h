#pragma once

#include <string>
#include <wx/string.h>

// Text form of numbers: display formatting, the storage form, the lenient
// reader of stored numbers, and the evaluators of what users type into number
// fields (arithmetic with "+ - * / %", parentheses and unit suffixes).
//
// Shown and stored numbers always use a point as decimal separator, whatever
// the locale; readers accept a point, a comma or the locale's separator.

// The decimal separator of the user's locale, taken once by the application
// at start ("." until then, and when the locale gives none).
void SetLocaleDecimalSeparator(wxUniChar separator);
wxUniChar GetLocaleDecimalSeparator();

// out = value rounded to `decimals` places (half-way values towards positive
// infinity) and written with a point. decimals < 0 writes the C runtime's
// default six decimals unrounded. trimZeros removes trailing zeros and then a
// trailing point. shrinkLimit >= 0 takes one decimal away for every power of
// ten (1, 10, 100, ...) that the magnitude exceeds, at most shrinkLimit + 1
// of them; -1 never shortens. "-0" is written as "0".
void FormatDouble(wxString& out, double value, int decimals, bool trimZeros, int shrinkLimit);

// FormatDouble with trailing zeros trimmed and no shortening.
wxString FormatDoubleTrim(double value, int decimals);

// The storage form of a double: six decimals, trailing zeros removed, a point
// as separator; a whole number keeps its point ("5.", "0.", "2.5").
wxString FormatDoubleAll(const double& value);

// Reads a number written with a point, a comma or the locale's separator.
// True with the value, or false with value = 0.
bool ParseDouble(wxString text, double* value);

// Whether the text is a number the double type cannot hold: infinity, not
// a number, or one beyond its range ("inf", "nan", "1e999"). Such a stored
// value is damage, not a length of 0.
bool IsOutOfRangeNumber(const wxString& text);

// Whether a length in the unit (a LengthUnit code) stays a finite number in
// every unit it may be shown or stored in.
bool IsFiniteLength(double value, int unit);

// Evaluates what a user typed into a length field, as an expression in
// `unit` (a LengthUnit code; for unit 8 "%" signs are ignored). On success
// the text is replaced by the value written with ten decimals. Fails when the
// expression does not evaluate, when |value| > 1e11, or when nonNegative and
// the value is negative; the text then stays cleaned (no blanks or unit
// separators, points for commas) and value may hold a partial result.
bool ParseLengthText(wxString& text, double* value, int unit, bool nonNegative);

// Evaluates an expression of lengths in `unit` after removing blanks and unit
// separators and turning commas into points. out is written even on failure;
// the caller must not use it then.
bool EvaluateExpression(double* out, const wxString& text, int unit);

// Evaluates a whole-number expression as written (no cleaning). Division or
// remainder by zero marks the evaluation failed; arithmetic wraps at 32 bits.
bool EvaluateIntExpression(int* out, const wxString& text);

// The evaluators themselves. They cut the 8-bit text in place, so callers
// pass a copy. Call with level 0; ok must start true and ends false when any
// operand or operator failed. The value is produced even on failure.
double EvaluateTerm(char* text, int level, bool& ok, int unit);
int EvaluateIntTerm(char* text, int level, bool& ok);

// Position of the operator of `level` at which the text splits (the rightmost
// one outside parentheses); -1 when operators exist outside parentheses but
// none of that level; -2 when there is none outside parentheses.
int FindSplitOperator(const char* text, int level);
int FindSplitIntOperator(const char* text, int level);

// One operand of the double evaluator: digits and points, optionally followed
// by a unit suffix, converted into `unit`. An empty text reads as 0.
bool ReadNumberWithUnit(const char* text, int unit, double* value);

// One operand of the integer evaluator: a run of decimal digits (characters
// after it are not examined). An empty text reads as 0.
bool ReadIntNumber(const char* text, int* value);

// The 8-bit form in which the evaluators and the unit suffix matcher work:
// characters up to U+00FF become their Latin-1 byte (the degree sign is the
// byte 0xB0 of the plain suffix table); any other character becomes a byte
// that never forms a number, an operator or a suffix.
std::string ToEvaluatorText(const wxString& text);
