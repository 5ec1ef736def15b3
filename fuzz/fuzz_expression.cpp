// Length and number expressions as users and control files write them:
// lengths with units, whole numbers, trim formulas and stored numbers.
//
// Input: the text (UTF-8, or ISO 8859-1 when it is not), evaluated in every
// length unit.

#include "FuzzSupport.h"

#include "NumberText.h"
#include "TrimFormula.h"

#include <cmath>

namespace
{

wxString TextOf(const std::string& bytes)
{
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (text.empty() && !bytes.empty())
        text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Setup();
    const wxString text = TextOf(std::string(reinterpret_cast<const char*>(data), size));
    TrimCont values;
    values.trimWidth = wxS("210");
    values.trimHeight = wxS("297");
    values.mediaWidth = wxS("216");
    values.mediaHeight = wxS("303");
    values.trimLeft = values.trimRight = values.trimTop = values.trimBottom = wxS("3");
    values.bleedLeft = values.bleedRight = values.bleedTop = values.bleedBottom = wxS("(-3)");

    for (int unit = 0; unit <= 9; ++unit)
    {
        const bool nonNegative = unit % 2 == 0;
        wxString typed = text;
        double length = 0;
        if (ParseLengthText(typed, &length, unit, nonNegative))
        {
            // What a field shows after the evaluation reads back to the same value.
            double again = 0;
            if (!ParseLengthText(typed, &again, unit, nonNegative) ||
                std::fabs(again - length) > 1e-6 * std::max(1.0, std::fabs(length)))
                __builtin_trap();
        }
        double value = 0;
        (void)EvaluateExpression(&value, text, unit);
        (void)EvaluateTrimFormula(value, text, values, unit, (unit + 1) % 10);
    }
    int whole = 0;
    (void)EvaluateIntExpression(&whole, text);
    double number = 0;
    (void)ParseDouble(text, &number);
    return 0;
}
