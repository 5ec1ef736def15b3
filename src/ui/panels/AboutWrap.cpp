/*
 * Breaks a paragraph by trial: Place fills lines greedily for one candidate width, Cost rates the
 * result, and BalancedBreaks keeps the cheapest width and places the words once more to get its
 * breaks. WrapBalanced measures the words and turns the chosen blanks into line feeds.
 */
#include "AboutWrap.h"

#include <cmath>

#include <wx/dc.h>

namespace
{

struct Pass
{
    int breaks = 0;
    int widest = 0;
    int narrowest = 10000; // among the lines that ended by a break
    bool lastAlone = true;
    std::vector<size_t> breakAfter;
};

// Widths 40, 30, 50 with a blank of 5 and a width of 80: 40 + 5 + 30 = 75 fits, 75 + 5 + 50 does
// not, so the break follows word 1. A line must stay below the width, and a word that is too wide
// gets a line of its own.
Pass Place(const std::vector<int>& widths, int space, int width)
{
    Pass pass;
    int line = 0;
    bool empty = true;
    for (size_t i = 0; i < widths.size(); ++i)
    {
        const int w = widths[i];
        if (empty)
        {
            line = w;
            empty = false;
        }
        else if (space + w + line < width)
        {
            line += space + w;
            pass.lastAlone = false;
        }
        else
        {
            ++pass.breaks;
            pass.breakAfter.push_back(i - 1);
            pass.widest = std::max(pass.widest, line);
            pass.narrowest = std::min(pass.narrowest, line);
            line = w;
            pass.lastAlone = true;
        }
    }
    pass.widest = std::max(pass.widest, line);
    return pass;
}

double Cost(const Pass& pass, int width, int target, bool firstPhase)
{
    double cost = pass.breaks / 30.0 + 1.0;
    if (pass.lastAlone)
        cost *= 1.12;
    if (firstPhase)
        cost *= 1.03;
    // Lines of equal width make this factor, and so the whole cost, 0. Without a break, narrowest
    // keeps its 10000 and the factor is close to 1 for ordinary widths.
    cost *= std::fabs(1.0 - static_cast<double>(pass.widest) / pass.narrowest);
    cost *= 1.1 * std::fabs(1.0 - static_cast<double>(width) / target) + 1.0;
    return cost;
}

} // namespace

std::vector<size_t> BalancedBreaks(const std::vector<int>& wordWidths, int space, int target)
{
    if (wordWidths.empty() || target <= 0)
        return {};
    int best = target;
    double bestCost = 1000.0;
    for (int phase = 0; phase < 2; ++phase)
    {
        const int step = phase == 0 ? 1 : -1;
        for (int width = phase == 0 ? target : target - 1; width > 0; width += step)
        {
            const double cost = Cost(Place(wordWidths, space, width), width, target, phase == 0);
            // On a tie the earlier candidate stays, and each phase starts at the target and moves
            // away from it.
            if (cost < bestCost)
            {
                bestCost = cost;
                best = width;
            }
            // For a target of 300 this ends the phase near 360 going up and near 240 going down.
            if (1.0 + std::fabs(1.0 - static_cast<double>(width) / target) > 1.2)
                break;
        }
    }
    return Place(wordWidths, space, best).breakAfter;
}

wxString WrapBalanced(const wxString& text, wxDC& dc, int target)
{
    // Words and the position of the blank that ends each of them.
    std::vector<int> widths;
    std::vector<size_t> blankAfter;
    size_t start = 0;
    for (size_t i = 0; i <= text.length(); ++i)
    {
        if (i < text.length() && text[i] != ' ')
            continue;
        // Leading and repeated blanks make no empty words; after a run of blanks the first one is
        // recorded.
        if (i > start)
        {
            widths.push_back(dc.GetTextExtent(text.substr(start, i - start)).x);
            blankAfter.push_back(i);
        }
        start = i + 1;
    }
    wxString wrapped = text;
    // No break follows the last word, so its recorded position, which may be the text's length, is
    // never written to.
    for (size_t word : BalancedBreaks(widths, dc.GetTextExtent(" ").x, target))
        wrapped[blankAfter[word]] = '\n';
    return wrapped;
}
