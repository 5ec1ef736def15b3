/*
 * Holds the single set of palette calls, built empty on first use and replaced whole when set.
 */
#include "ImportPaletteCalls.h"

#include <utility>

namespace
{
ImportPaletteCalls& Calls()
{
    static ImportPaletteCalls calls;
    return calls;
}
} // namespace

void SetImportPaletteCalls(ImportPaletteCalls calls) { Calls() = std::move(calls); }

const ImportPaletteCalls& GetImportPaletteCalls() { return Calls(); }
