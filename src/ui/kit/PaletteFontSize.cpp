#include "PaletteFontSize.h"

#include "PredvolbyData.h"

namespace
{

// GUI thread only, like every palette.
int KeptSize = 0;

} // namespace

int GetPaletteFontSize()
{
    return KeptSize > 0 ? KeptSize : FontSize.load();
}

void SetPaletteFontSize(int size)
{
    KeptSize = size > 0 ? size : 0;
}
