#pragma once

#include <wx/string.h>

class CustomMark;
class Montaz;
class TextItemArray;

// What barcode marks ask of the marks library above the imposition model:
// the mark-text tokenizer for a static text with tokens, and the encoding
// that measures a mark's symbol. The library hands its entry points down at
// start. Until then a static text is never parsed and holds no field
// token, and a mark keeps the symbol size it last measured.
struct BarcodeServices
{
    // ParseMarkText: rebuilds items; hasField is set when the text holds a
    // field token.
    void (*parseText)(TextItemArray& items, const wxString& text, bool* hasField) = nullptr;
    // ContainsFieldToken.
    bool (*hasFieldToken)(const wxString& text) = nullptr;
    // CustomMark::UpdateBarcodeSize without a rectangle.
    void (*updateSize)(CustomMark& mark, const Montaz& imposition, int sheet, int position,
                       bool back, bool force) = nullptr;
    // ResizeBarcodeMark: measures the mark again on the imposition's
    // current sheet.
    void (*resizeMark)(CustomMark& mark, Montaz& imposition, int position, bool back) = nullptr;
};

// Replaces every entry point at once; a default-constructed record removes
// them.
void SetBarcodeServices(const BarcodeServices& services);
const BarcodeServices& GetBarcodeServices();
