#pragma once
// The request for the one-mark details palette: where the palette opens
// (screen coordinates), its text and its number. Palettes post it to the
// application with thread event 2270; the application builds the palette.

#include <cstdint>

#include <wx/string.h>

struct OneMarkInfo
{
    int32_t x = 0;
    int32_t y = 0;
    wxString text;
    int32_t value = 0;
};

// The thread event id that carries a OneMarkInfo.
constexpr int OneMarkPaletteEventId = 2270;
