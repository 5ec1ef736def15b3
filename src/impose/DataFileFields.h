#pragma once

#include "DataFile.h"

#include <cstdint>

// Field helpers shared by the data-file blocks of the marks settings and of
// custom marks. Numbers go through the unsigned entry, so signed fields (ids,
// the markers -1 and -2, negative steps) keep their two's-complement bits;
// a reader whose entry is missing keeps the current value.
namespace datafile_fields
{

inline void PutNumber(DataFile& file, int32_t value, int tag)
{
    file.PutUInt(static_cast<unsigned>(value), tag);
}

inline void PutFlag(DataFile& file, bool value, int tag)
{
    file.PutUInt(value ? 1u : 0u, tag);
}

inline void ReadNumber(DataFile& file, int32_t& value, int tag)
{
    unsigned stored = static_cast<unsigned>(value);
    file.GetUIntDef(stored, static_cast<unsigned>(value), tag);
    value = static_cast<int32_t>(stored);
}

inline void ReadFlag(DataFile& file, bool& value, int tag)
{
    file.GetBoolDef(value, value, tag);
}

inline void ReadDouble(DataFile& file, double& value, int tag)
{
    file.GetDoubleDef(value, value, tag);
}

} // namespace datafile_fields
