/*
 * Matches a font request against the remembered font, absorbing a size change into a scale where
 * it can.
 */
#include "LastFont.h"

bool LastFont::Matches(const wxString& face, int style_, int weight_, double size_, bool byScale,
                       const wxGraphicsContext* context_, const wxDC* dc_, double* scale)
{
    if (faceName.empty() || face != faceName || style_ != style || weight_ != weight ||
        context_ != context || dc_ != dc)
        return false;
    if (context != nullptr)
        return size_ == size;
    if (byScale && scalable)
    {
        // The ratio needs the old size: going from 10 to 15 points multiplies the scale by 1.5.
        if (scale != nullptr && size != 0.0)
            *scale *= size_ / size;
        size = size_;
        return true;
    }
    return byScale == scalable && size_ == size;
}
