#pragma once
// The fallback encodings the import palette offers for a variable-data
// file: the text key of each item (after "CUSTOM/IMPORTENCODING") and the
// code stored in the import settings, a wxFontEncoding value (-1 automatic
// detection). Some items share a code with an earlier item (GB2312 is
// CP936); choosing by code picks the first.

#include <cstddef>

class wxChoice;

struct ImportEncodingItem
{
    const char* keySuffix;
    int code;
};

const ImportEncodingItem* GetImportEncodingItems(std::size_t& count);

// Appends every item, its code as the item's client data (DataComboIndex).
void FillEncodingChoice(wxChoice* choice);

// The first item of the choice whose code is the given one; -1 for none.
int FindEncodingItem(const wxChoice* choice, int code);
// The code of an item; -1 (automatic) for an item without one.
int GetEncodingItemCode(const wxChoice* choice, int item);
