// PostScript calculator functions of spot colours' tint transforms, with
// the domain and range a source document gives them.
//
// Input: the program, in ISO 8859-1 as the engine reads it. It runs as a
// tint transform (one input of 1, four outputs, as the engine asks), with
// neither domain nor range, and with a domain and range taken from the
// input's hash.

#include "FuzzSupport.h"

#include "PSFunc.h"

#include <vector>

namespace
{

void Run(const wxString& program, const std::vector<double>& domain, const std::vector<double>& range,
         const std::vector<double>& values)
{
    PSFunc calculator(program);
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
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Setup();
    const wxString program(reinterpret_cast<const char*>(data), wxConvISO8859_1, size);
    Run(program, {0, 1}, {0, 1, 0, 1, 0, 1, 0, 1}, {1.0});
    Run(program, {}, {}, {1.0});

    fuzz::Choices choices(data, size);
    const size_t domainPairs = choices.Pick(5);
    const size_t rangePairs = choices.Pick(9);
    auto bounds = [&](size_t pairs)
    {
        std::vector<double> values;
        for (size_t i = 0; i < 2 * pairs; ++i)
            values.push_back(static_cast<int8_t>(choices.Byte()) / 16.0);
        return values;
    };
    const std::vector<double> domain = bounds(domainPairs);
    const std::vector<double> range = bounds(rangePairs);
    std::vector<double> values;
    for (size_t i = 0; i < std::max<size_t>(domainPairs, 1); ++i)
        values.push_back(choices.Byte() / 255.0);
    Run(program, domain, range, values);
    return 0;
}
