// Length and number expressions as users and control files write them:
// lengths with units, whole numbers, trim formulas and stored numbers.
//
// Input: a unit byte, then the text (UTF-8, or ISO 8859-1 when it is not).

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
    fuzz::Input input(data, size);
    const int unit = static_cast<int>(input.Byte() % 10);
    const bool nonNegative = input.Flag();
    const wxString text = TextOf(input.Rest());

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
    int whole = 0;
    (void)EvaluateIntExpression(&whole, text);
    (void)ParseDouble(text, &value);

    TrimCont values;
    values.trimWidth = wxS("210");
    values.trimHeight = wxS("297");
    values.mediaWidth = wxS("216");
    values.mediaHeight = wxS("303");
    values.trimLeft = values.trimRight = values.trimTop = values.trimBottom = wxS("3");
    values.bleedLeft = values.bleedRight = values.bleedTop = values.bleedBottom = wxS("(-3)");
    (void)EvaluateTrimFormula(value, text, values, unit, (unit + 1) % 10);
    return 0;
}
