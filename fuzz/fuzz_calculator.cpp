// PostScript calculator functions of spot colours' tint transforms, with
// the domain and range a source document gives them.
//
// Input: domain pair count (low 3 bits), range pair count (next byte, low 4
// bits), one signed byte per bound (sixteenths), one byte per input value
// (two hundred and fifty-fifths), then the program in ISO 8859-1.

#include "FuzzSupport.h"

#include "PSFunc.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Setup();
    fuzz::Input input(data, size);
    const size_t domainPairs = input.Byte() & 7;
    const size_t rangePairs = input.Byte() & 15;
    auto bounds = [&](size_t pairs)
    {
        std::vector<double> values;
        for (size_t i = 0; i < 2 * pairs; ++i)
            values.push_back(static_cast<int8_t>(input.Byte()) / 16.0);
        return values;
    };
    const std::vector<double> domain = bounds(domainPairs);
    const std::vector<double> range = bounds(rangePairs);
    std::vector<double> values;
    for (size_t i = 0; i < (domainPairs == 0 ? 1 : domainPairs); ++i)
        values.push_back(input.Byte() / 255.0);
    const std::string program = input.Rest();

    PSFunc calculator(wxString(program.data(), wxConvISO8859_1, program.size()));
    if (!domain.empty())
        calculator.SetDomain(domain);
    if (!range.empty())
        calculator.SetRange(range);
    std::vector<double> first = values;
    const bool ran = calculator.Evaluate(first);
    // One object serves many evaluations; each starts afresh.
    std::vector<double> second = values;
    if (calculator.Evaluate(second) != ran || (ran && second != first))
        __builtin_trap();
    return 0;
}
