#pragma once
// The variable-data search palette lives in a library above the main
// window; the plug-in's assembly installs the opener that brings it up (or
// forward, when it is open) for the main window's search command. Without
// an opener the command opens nothing.
//
// The helpers below place a search hit: the palette and the main window's
// next-occurrence command show a mark's occurrence the same way.

#include <functional>

class CProstredi;
class CustomMark;
class FRect;
class Montaz;
class wxMainFrm;

// The search palette's window id.
constexpr int SearchPaletteId = 3623;

using SearchPaletteOpener = std::function<void(wxMainFrm& frame, CProstredi& controller)>;
void SetSearchPaletteOpener(SearchPaletteOpener opener);
const SearchPaletteOpener& GetSearchPaletteOpener();

// The placement an occurrence of the mark is kept under in the marks'
// selection: the position, or the sheet or the trim box for a mark not
// placed per position (position -1).
int MarkOccurrencePlacement(const CustomMark& mark, int position);
// The mark's rectangle at an occurrence, turned as the position is.
FRect MarkRectAtOccurrence(const Montaz& imposition, const CustomMark& mark, int sheet, int placement, bool back);
