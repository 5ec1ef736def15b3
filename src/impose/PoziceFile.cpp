#include "Pozice.h"

#include "DataFile.h"

namespace
{
unsigned Flag(bool value)
{
    return value ? 1u : 0u;
}

// Codes the placement understands: 0..5 shift directions, 0..2 alignments.
constexpr unsigned LastShiftCode = 5;
constexpr unsigned LastAlignmentCode = 2;
constexpr int32_t CentreAlignmentCode = 1;
} // namespace

void Pozice::SaveLayout(DataFile& file) const
{
    file.PutUInt(static_cast<unsigned>(pospagefront), 30);
    file.PutUInt(static_cast<unsigned>(pospagefrontgrouppages), 31);
    file.PutUInt(static_cast<unsigned>(pospageback), 32);
    file.PutUInt(static_cast<unsigned>(pospagebackgrouppages), 33);
    file.PutUInt(Flag(posfrontfromend), 34);
    file.PutUInt(Flag(posbackfromend), 35);
    file.PutUInt(static_cast<unsigned>(posrotation), 36);
    file.PutUInt(Flag(posrotback180), 542);
    // Older readers do not know the extra half turn of the back page.
    if (posrotback180)
        file.SetFileVersion(17);
    file.PutUInt(static_cast<unsigned>(posshift), 37);
    file.PutUInt(Flag(posautobleed), 256);
    if (!posautobleed)
        file.SetFileVersion(3);
}

bool Pozice::LoadLayout(DataFile& file)
{
    pospagefront = file.GetIntOr(pospagefront, 30);
    pospagefrontgrouppages = file.GetIntOr(pospagefrontgrouppages, 31);
    pospageback = file.GetIntOr(pospageback, 32);
    pospagebackgrouppages = file.GetIntOr(pospagebackgrouppages, 33);
    file.GetBool(posfrontfromend, 34);
    file.GetBool(posbackfromend, 35);
    posrotation = file.GetIntOr(posrotation, 36);
    // Absent in files older than the extra half turn, in both formats.
    posrotback180 = false;
    file.GetBool(posrotback180, 542);
    posshift = file.GetIntOr(posshift, 37);
    file.GetBoolDef(posautobleed, true, 256);
    return static_cast<unsigned>(posshift) <= LastShiftCode;
}

void Pozice::SaveParams(DataFile& file) const
{
    file.PutDouble(posleft, 38);
    file.PutDouble(postop, 39);
    file.PutDouble(poswidth, 40);
    file.PutDouble(posheight, 41);
    file.PutDouble(posbleedleft, 42);
    file.PutDouble(posbleedright, 43);
    file.PutDouble(posbleedtop, 44);
    file.PutDouble(posbleedbottom, 45);
    if (posbleedleft < 0 || posbleedright < 0 || posbleedtop < 0 || posbleedbottom < 0)
        file.SetFileVersion(3);
    file.PutUInt(static_cast<unsigned>(posalignhoriz), 46);
    file.PutUInt(static_cast<unsigned>(posalignvert), 47);
    file.PutDouble(setbleedleft, 530);
    file.PutDouble(setbleedright, 531);
    file.PutDouble(setbleedtop, 532);
    file.PutDouble(setbleedbottom, 533);
    file.PutUInt(Flag(setbleedactive), 539);
}

bool Pozice::LoadParams(DataFile& file)
{
    file.GetDouble(posleft, 38);
    file.GetDouble(postop, 39);
    file.GetDouble(poswidth, 40);
    file.GetDouble(posheight, 41);
    if (poswidth < 0)
        poswidth = 0;
    if (posheight < 0)
        posheight = 0;
    file.GetDouble(posbleedleft, 42);
    file.GetDouble(posbleedright, 43);
    file.GetDouble(posbleedtop, 44);
    file.GetDouble(posbleedbottom, 45);
    // Files without set bleeds had them equal to the bleeds.
    setbleedleft = posbleedleft;
    setbleedright = posbleedright;
    setbleedtop = posbleedtop;
    setbleedbottom = posbleedbottom;
    posalignhoriz = file.GetIntOr(posalignhoriz, 46);
    posalignvert = file.GetIntOr(posalignvert, 47);
    // The placement centres a page for a vertical code it does not know;
    // the position takes that meaning instead of costing the job its load.
    if (static_cast<unsigned>(posalignvert) > LastAlignmentCode)
        posalignvert = CentreAlignmentCode;
    file.GetDouble(setbleedleft, 530);
    file.GetDouble(setbleedright, 531);
    file.GetDouble(setbleedtop, 532);
    file.GetDouble(setbleedbottom, 533);
    file.GetBoolDef(setbleedactive, false, 539);
    UpdateBleedRect();
    // The placement knows three horizontal alignments; the writer never
    // stores another code, so any other value is a damaged file.
    return static_cast<unsigned>(posalignhoriz) <= LastAlignmentCode;
}
