/*
 * Writes the mark settings of a Krizky object to a data file and reads them back. Values lie in
 * one block under numeric tags, so Save and Load must use the same number for the same member.
 * Save first derives older switches from the newer colours and show-on words, and raises the
 * required file version only for features in use. Load gives defaults to members whose tags a file
 * may lack, reads the block, converts files older than CurrentMarksVersion and switches to the
 * caller's units last. Pages, colours and custom marks follow in a set order, which both sides
 * must keep.
 */
#include "Krizky.h"

#include "DataFile.h"
#include "DataFileFields.h"

namespace
{
// The value is too large for a 32-bit signed int, so it is written as unsigned and cast. Save
// opens the block with it and Load searches for it.
constexpr int MarksBlock = static_cast<int>(0x8000000Cu);
constexpr int UnitsTag = 4;
constexpr int LineWidthUnitsTag = 5;
constexpr int LayerTag = 563;
// Files before this version knew neither the per-kind white margins of the
// centre marks and lines nor their show-on words.
constexpr int CurrentMarksVersion = 12;

using datafile_fields::PutFlag;
using datafile_fields::PutNumber;
using datafile_fields::ReadDouble;
using datafile_fields::ReadFlag;
using datafile_fields::ReadNumber;

// Black and Registration are the two colours that the commonblack and cutmarkblack switches choose
// between when Load has no more than the switch.
Barva Black()
{
    return Barva(ColourKindBlack);
}

Barva Registration()
{
    return Barva(ColourKindRegistration);
}

// Showing on the front and the back, every sheet, from the older two
// switches.
int ShowOnFromSides(bool front, bool back)
{
    // Front only gives 5, back only 6, both 7 and neither 4. Bits 1 and 2 are the same ones Save
    // tests to get the two switches back.
    return 4 + (front ? 1 : 0) + (back ? 2 : 0);
}

} // namespace

// The custom marks go last, as a block of their own; the position count is
// for them.
void Krizky::Save(DataFile& file, const wxString& blockName, int positionCount,
                  bool legacyColours)
{
    // Goes in front of the marks block; Load reads it there before it searches for the block, so
    // the two calls must keep their places.
    datafile.Save(file);

    // The older switches are worked out again from the values that replaced them, so both forms in
    // the file agree. A show-on word of 5 gives front on and back off. This writes to members, so
    // saving changes the object.
    commonblack = commoncolor.IsBlack();
    centrelinevertfront = (centrelinevertshowon & 1) != 0;
    centrelinevertback = (centrelinevertshowon & 2) != 0;
    centrelinehorfront = (centrelinehorshowon & 1) != 0;
    centrelinehorback = (centrelinehorshowon & 2) != 0;

    file.PutString2(blockName, MarksBlock);
    PutFlag(file, markson, 121);
    PutFlag(file, trimon, 122);
    PutFlag(file, bleedon, 123);
    PutFlag(file, regon, 124);
    PutFlag(file, infoon, 125);
    PutFlag(file, commonblack, 126);
    PutFlag(file, inon, 127);
    PutFlag(file, centreon, 128);
    PutFlag(file, colorbaron, 129);
    PutFlag(file, graybaron, 130);
    PutFlag(file, stripon, 131);
    PutFlag(file, centrelineon, 132);
    PutFlag(file, regcommon, 133);
    PutFlag(file, trimcommon, 134);
    PutFlag(file, bleedcommon, 135);
    PutFlag(file, incommon, 136);
    PutFlag(file, centrecommon, 137);
    PutFlag(file, colorbarcommon, 138);
    PutFlag(file, graybarcommon, 139);
    PutFlag(file, stripcommon, 140);
    PutFlag(file, centrelinecommon, 141);
    PutFlag(file, infocommon, 142);
    file.PutDouble(commonlength, 143);
    file.PutDouble(commonwidth, 144);
    file.PutDouble(commondist, 145);
    file.PutDouble(regsize, 146);
    file.PutDouble(regwidth, 147);
    file.PutDouble(regdist, 148);
    file.PutDouble(trimlength, 149);
    file.PutDouble(trimwidth, 150);
    file.PutDouble(trimdist, 151);
    file.PutDouble(bleedlength, 152);
    file.PutDouble(bleedwidth, 153);
    file.PutDouble(bleeddist, 154);
    file.PutDouble(bleeddistleft, 155);
    file.PutDouble(bleeddisttop, 156);
    file.PutDouble(bleeddistbottom, 157);
    file.PutDouble(bleeddistright, 158);
    file.PutDouble(indist, 534);
    file.PutDouble(insize, 159);
    file.PutDouble(inwidth, 160);
    file.PutDouble(centrelength, 161);
    file.PutDouble(centrewidth, 162);
    file.PutDouble(centredist, 163);
    PutFlag(file, bleedbybleed, 164);
    PutNumber(file, regshape, 165);
    PutNumber(file, inshape, 166);
    PutFlag(file, regsheetcentre, 167);
    PutFlag(file, regpagecentre, 168);
    PutFlag(file, regsheetedge, 169);
    PutFlag(file, inpagecentre, 170);
    PutFlag(file, inpageedge, 171);
    PutNumber(file, stripkind, 172);
    // The strip kind is written above in any case, but it raises the version only if the strip is
    // really on: kind 2 asks for version 4, kinds 4 and 5 for 14. A strip chosen but switched off
    // leaves the version alone.
    if (markson && stripon)
    {
        if (stripkind == 2)
            file.RequireFileVersion(4);
        else if (stripkind == 4 || stripkind == 5)
            file.RequireFileVersion(14);
    }
    PutFlag(file, centrelinevert, 174);
    PutFlag(file, centrelinevertfront, 175);
    PutFlag(file, centrelinevertback, 176);
    PutFlag(file, centrelinehor, 177);
    PutFlag(file, centrelinehorfront, 178);
    PutFlag(file, centrelinehorback, 179);
    file.PutDouble(centrelinedist, 180);
    file.PutDouble(centrelinewidth, 181);
    PutFlag(file, infoshowtext, 182);
    file.PutString(infotext, 183);
    PutFlag(file, infoshownumber, 184);
    PutNumber(file, infofirstnumber, 185);
    PutFlag(file, infosidesequal, 186);
    PutFlag(file, infoshowcolors, 187);
    PutFlag(file, triminside, 349);
    // The flag itself is written either way; only its use asks for version 7, so files without it
    // stay at a lower version. The cut mark type below works the same way with 0 as its plain
    // value.
    if (triminside)
        file.RequireFileVersion(7);
    PutNumber(file, cutmarktype, 352);
    if (cutmarktype != 0)
        file.RequireFileVersion(8);
    PutFlag(file, infocmyk, 188);
    PutFlag(file, infoonlyspot, 370);
    PutFlag(file, infoshowdate, 189);
    file.PutString(infofont, 190);
    PutFlag(file, infonumberfrom, 191);
    PutFlag(file, centresheet, 192);
    PutFlag(file, centrepage, 193);
    // Left out when off. Load therefore sets centregaps to false before it looks for the tag.
    if (centregaps)
    {
        PutFlag(file, centregaps, 254);
        file.RequireFileVersion(3);
    }
    PutFlag(file, infoshowname, 194);
    PutNumber(file, infofontsize, 195);
    PutNumber(file, infofontstyle, 196);
    PutNumber(file, infofontweight, 197);
    PutFlag(file, custmarkson, 323);

    // The groups of the custom PDF page and of the cut mark, and the strip
    // page, go with their own switches and not with the marks as a whole: a
    // kind the user chose stays chosen while the marks are off.
    if (custpdfon)
    {
        // When the switch is off the whole group is missing from the file, and Load falls back to
        // custpdfon off and custpdfcommon on.
        PutFlag(file, custpdfon, 268);
        PutFlag(file, custpdfcommon, 269);
        file.PutDouble(custpdfdistx, 270);
        file.PutDouble(custpdfdisty, 271);
        PutFlag(file, custpdfmirror, 281);
        PutNumber(file, custpdfcorner, 272);
        file.RequireFileVersion(4);
    }
    // Set outside the condition, so the switch matches the colour even when the cut mark is off
    // and its group is not written.
    cutmarkblack = cutmarkcolor.IsBlack();
    if (cutmarkon)
    {
        PutFlag(file, cutmarkon, 273);
        PutFlag(file, cutmarkcommon, 274);
        file.PutDouble(cutmarkdistx, 275);
        file.PutDouble(cutmarkdisty, 276);
        file.PutDouble(cutmarkwidth, 277);
        file.PutDouble(cutmarkheight, 278);
        PutFlag(file, cutmarkblack, 279);
        PutFlag(file, cutmarkonback, 282);
        PutNumber(file, cutmarkcorner, 280);
        file.RequireFileVersion(4);
    }
    PutNumber(file, colorbarside, 198);
    PutNumber(file, graybarside, 199);
    PutNumber(file, stripside, 200);
    PutNumber(file, infoside, 201);
    // Load reads the strip page under the same condition, a stripkind of 3, so the two tests must
    // change together.
    if (stripkind == 3)
        strippage.Save(file, wxS("strip"));
    if (custpdfon)
        custompage.Save(file, wxS("custom"));

    // Records the units the lengths and line widths above are in. Load needs them before it can
    // switch to the units its caller wants.
    PutNumber(file, units, UnitsTag);
    PutNumber(file, unitslinewidth, LineWidthUnitsTag);
    PutFlag(file, commonwhitemargin, 462);
    PutFlag(file, trimwhitemargin, 463);
    PutFlag(file, centrewhitemargin, 464);
    PutFlag(file, bleedwhitemargin, 465);
    PutFlag(file, regwhitemargin, 466);
    PutFlag(file, inwhitemargin, 467);
    PutFlag(file, centrelinewhitemargin, 468);
    PutNumber(file, commonshowon, 469);
    PutNumber(file, trimshowon, 470);
    PutNumber(file, centreshowon, 471);
    PutNumber(file, bleedshowon, 472);
    PutNumber(file, regshowon, 473);
    PutNumber(file, inshowon, 474);
    PutNumber(file, centrelinevertshowon, 475);
    PutNumber(file, centrelinehorshowon, 476);
    PutNumber(file, infoshowon, 477);
    // Nothing passed to Save tells one colour from another, so their order counts: Load reads the
    // same nine in the same order. A new colour has to go into both lists at the same place.
    for (const Barva* colour : {&commoncolor, &trimcolor, &centrecolor, &bleedcolor, &regcolor,
                                &incolor, &centrelinecolor, &infotextcolor, &cutmarkcolor})
        colour->Save(file, legacyColours);
    file.PutString(layer, LayerTag);
    // An empty layer name is written too, but only a real one asks for version 18.
    if (!layer.empty())
        file.RequireFileVersion(18);
    custommarks.Save(file, wxString(), positionCount, legacyColours);
    file.EndBlock();
}

// Saves under the fixed block name "marks" and without the legacy form of the colours.
void Krizky::SaveToJob(DataFile& file, int positionCount)
{
    Save(file, wxS("marks"), positionCount, false);
}

// Returns false in two cases: the block was not found, or the custom marks in it could not be
// read. In the second case the printer's marks have already been replaced by those of the file, so
// false does not mean that the object is unchanged.
bool Krizky::Load(int32_t threadId, DataProstredi* /*data*/, bool /*flag*/, DataFile& file,
                  wxString& blockName, bool loadRecords, int lengthUnit, int lineUnit, bool quiet,
                  bool keepFont, bool* allMarksRead, int* /*counter*/)
{
    datafile.LoadSettings(file, loadRecords);
    // Without the block the marks keep their values, but the data file settings have already been
    // loaded by the line above.
    if (!file.FindStringQuiet(blockName, MarksBlock, quiet))
        return false;

    ReadFlag(file, markson, 121);
    ReadFlag(file, trimon, 122);
    ReadFlag(file, bleedon, 123);
    ReadFlag(file, regon, 124);
    ReadFlag(file, infoon, 125);
    ReadFlag(file, commonblack, 126);
    ReadFlag(file, inon, 127);
    ReadFlag(file, centreon, 128);
    ReadFlag(file, colorbaron, 129);
    ReadFlag(file, graybaron, 130);
    ReadFlag(file, stripon, 131);
    ReadFlag(file, centrelineon, 132);
    ReadFlag(file, regcommon, 133);
    ReadFlag(file, trimcommon, 134);
    ReadFlag(file, bleedcommon, 135);
    ReadFlag(file, incommon, 136);
    ReadFlag(file, centrecommon, 137);
    ReadFlag(file, colorbarcommon, 138);
    ReadFlag(file, graybarcommon, 139);
    ReadFlag(file, stripcommon, 140);
    ReadFlag(file, centrelinecommon, 141);
    ReadFlag(file, infocommon, 142);
    ReadDouble(file, commonlength, 143);
    ReadDouble(file, commonwidth, 144);
    ReadDouble(file, commondist, 145);
    ReadDouble(file, regsize, 146);
    ReadDouble(file, regwidth, 147);
    ReadDouble(file, regdist, 148);
    ReadDouble(file, trimlength, 149);
    ReadDouble(file, trimwidth, 150);
    ReadDouble(file, trimdist, 151);
    ReadDouble(file, bleedlength, 152);
    ReadDouble(file, bleedwidth, 153);
    ReadDouble(file, bleeddist, 154);
    ReadDouble(file, bleeddistleft, 155);
    ReadDouble(file, bleeddisttop, 156);
    ReadDouble(file, bleeddistbottom, 157);
    ReadDouble(file, bleeddistright, 158);
    ReadDouble(file, indist, 534);
    ReadDouble(file, insize, 159);
    ReadDouble(file, inwidth, 160);
    ReadDouble(file, centrelength, 161);
    ReadDouble(file, centrewidth, 162);
    ReadDouble(file, centredist, 163);
    ReadFlag(file, bleedbybleed, 164);
    ReadNumber(file, regshape, 165);
    ReadNumber(file, inshape, 166);
    ReadFlag(file, regsheetcentre, 167);
    ReadFlag(file, regpagecentre, 168);
    ReadFlag(file, regsheetedge, 169);
    ReadFlag(file, inpagecentre, 170);
    ReadFlag(file, inpageedge, 171);
    ReadNumber(file, stripkind, 172);
    ReadFlag(file, centrelinevert, 174);
    ReadFlag(file, centrelinevertfront, 175);
    ReadFlag(file, centrelinevertback, 176);
    ReadFlag(file, centrelinehor, 177);
    ReadFlag(file, centrelinehorfront, 178);
    ReadFlag(file, centrelinehorback, 179);
    ReadDouble(file, centrelinedist, 180);
    ReadDouble(file, centrelinewidth, 181);
    ReadFlag(file, infoshowtext, 182);
    file.GetString(infotext, 183);
    ReadFlag(file, infoshownumber, 184);
    ReadNumber(file, infofirstnumber, 185);
    ReadFlag(file, infosidesequal, 186);
    ReadFlag(file, infoshowcolors, 187);
    // A member set just before its read gets the value that holds for files without the tag.
    // Otherwise an object used before would carry its old setting into the new job.
    triminside = false;
    ReadFlag(file, triminside, 349);
    cutmarktype = 0;
    ReadNumber(file, cutmarktype, 352);
    ReadFlag(file, infocmyk, 188);
    ReadFlag(file, infoonlyspot, 370);
    ReadFlag(file, infoshowdate, 189);
    file.GetString(infofont, 190);
    ReadFlag(file, infonumberfrom, 191);
    ReadFlag(file, centresheet, 192);
    ReadFlag(file, centrepage, 193);
    centregaps = false;
    ReadFlag(file, centregaps, 254);
    ReadFlag(file, infoshowname, 194);
    ReadNumber(file, infofontsize, 195);
    ReadNumber(file, infofontstyle, 196);
    ReadNumber(file, infofontweight, 197);
    custmarkson = false;
    ReadFlag(file, custmarkson, 323);

    // Save leaves this group and that of the cut mark out when they are off, so both switches must
    // start as off here. The common flags start as on.
    custpdfon = false;
    custpdfcommon = true;
    ReadFlag(file, custpdfon, 268);
    ReadFlag(file, custpdfcommon, 269);
    ReadDouble(file, custpdfdistx, 270);
    ReadDouble(file, custpdfdisty, 271);
    ReadFlag(file, custpdfmirror, 281);
    ReadNumber(file, custpdfcorner, 272);
    cutmarkon = false;
    cutmarkcommon = true;
    ReadFlag(file, cutmarkon, 273);
    ReadFlag(file, cutmarkcommon, 274);
    ReadDouble(file, cutmarkdistx, 275);
    ReadDouble(file, cutmarkdisty, 276);
    ReadDouble(file, cutmarkwidth, 277);
    ReadDouble(file, cutmarkheight, 278);
    ReadFlag(file, cutmarkblack, 279);
    ReadFlag(file, cutmarkonback, 282);
    ReadNumber(file, cutmarkcorner, 280);
    ReadNumber(file, colorbarside, 198);
    ReadNumber(file, graybarside, 199);
    ReadNumber(file, stripside, 200);
    ReadNumber(file, infoside, 201);

    // XML files hold no PDF pages: there a missing page is no sign of a
    // page that could not be read.
    const bool holdsPages = file.IsBinary();
    // The page is loaded only for kind 3. If that fails in a binary file the strip falls back to
    // kind 1; in an XML file the kind stays 3.
    if (stripkind == 3 && !strippage.Load(file, wxS("strip")) && holdsPages)
        stripkind = 1;
    // Tried whether the switch is on or not, though Save writes the page only when it is on. For a
    // file saved with it off the load finds no page, and custpdfon is false already.
    if (!custompage.Load(file, wxS("custom")) && holdsPages)
        custpdfon = false;

    // The caller's units serve as the default for files without the tags. From here to the end of
    // Load, units and unitslinewidth say what the values just read are measured in.
    units = lengthUnit;
    ReadNumber(file, units, UnitsTag);
    unitslinewidth = lineUnit;
    ReadNumber(file, unitslinewidth, LineWidthUnitsTag);

    // Without tags the centre marks and centre lines have no white margin and the other kinds do.
    // This must come before the reads, which put the file's own values over it.
    commonwhitemargin = trimwhitemargin = bleedwhitemargin = regwhitemargin = inwhitemargin = true;
    centrewhitemargin = centrelinewhitemargin = false;
    ReadFlag(file, commonwhitemargin, 462);
    ReadFlag(file, trimwhitemargin, 463);
    ReadFlag(file, centrewhitemargin, 464);
    ReadFlag(file, bleedwhitemargin, 465);
    ReadFlag(file, regwhitemargin, 466);
    ReadFlag(file, inwhitemargin, 467);
    ReadFlag(file, centrelinewhitemargin, 468);

    // 7 is what ShowOnFromSides gives for front and back together. The words of the single kinds
    // start at 256, which has none of the bits that function sets.
    commonshowon = 7;
    trimshowon = centreshowon = bleedshowon = regshowon = inshowon = centrelinevertshowon =
        centrelinehorshowon = infoshowon = 256;
    ReadNumber(file, commonshowon, 469);
    ReadNumber(file, trimshowon, 470);
    ReadNumber(file, centreshowon, 471);
    ReadNumber(file, bleedshowon, 472);
    ReadNumber(file, regshowon, 473);
    ReadNumber(file, inshowon, 474);
    ReadNumber(file, centrelinevertshowon, 475);
    ReadNumber(file, centrelinehorshowon, 476);
    ReadNumber(file, infoshowon, 477);

    if (file.IsBinary())
    {
        // The presets come first and the colours from the file second; the other way round the
        // presets would wipe out what was read. The common colour starts from its black switch,
        // the others from none.
        commoncolor = commonblack ? Black() : Registration();
        for (Barva* colour : {&trimcolor, &centrecolor, &bleedcolor, &regcolor, &incolor,
                              &centrelinecolor, &infotextcolor, &cutmarkcolor})
            *colour = NoColour();
        for (Barva* colour : {&commoncolor, &trimcolor, &centrecolor, &bleedcolor, &regcolor,
                              &incolor, &centrelinecolor, &infotextcolor, &cutmarkcolor})
            colour->Load(file);
    }
    else if (commonblack != commoncolor.IsBlack())
    {
        // XML files hold no colour blocks: the colours stay as they are but
        // for the common colour's black switch.
        commoncolor = commonblack ? Black() : Registration();
    }

    // Must follow the reads of flags, show-on words and colours, since it works from them and
    // replaces some. Kinds that are off are left alone, apart from the cut mark, which is compared
    // in any case.
    if (file.GetFileVersion() < CurrentMarksVersion)
    {
        if (centrelineon)
        {
            centrelinewhitemargin = false;
            // A common white margin would reach the centre lines through the common settings,
            // though such files had none for them. Cutting the tie keeps the margin off.
            if (commonwhitemargin && centrelinecommon)
                centrelinecommon = false;
            // Takes the place of the default 256 with the sides from the older switches: front on
            // and back off gives 5.
            centrelinevertshowon = ShowOnFromSides(centrelinevertfront, centrelinevertback);
            centrelinehorshowon = ShowOnFromSides(centrelinehorfront, centrelinehorback);
        }
        if (centreon)
        {
            centrewhitemargin = false;
            if (commonwhitemargin && centrecommon)
            {
                // Once centrecommon is off the marks use their own length, width and distance, so
                // the common values are copied first to keep their look.
                centrelength = commonlength;
                centrewidth = commonwidth;
                centredist = commondist;
                centrecommon = false;
            }
        }
        // The older switch could differ from the common colour. With a black cut mark and a common
        // colour of registration, the mark gets black of its own and stops following the common
        // one. If both agree, nothing is changed.
        if (cutmarkblack != commoncolor.IsBlack())
        {
            cutmarkcolor = cutmarkblack ? Black() : Registration();
            cutmarkcommon = false;
        }
    }

    // Cleared first so that a file without the tag does not leave the layer name of an earlier
    // load in place.
    layer.clear();
    file.GetString(layer, LayerTag);

    // XML files have no place for custom marks: there the marks stay as
    // they are, as the colours do.
    bool marksRead = true;
    if (file.IsBinary())
    {
        // Custom marks are read last because Save writes them last. Two results come back:
        // marksRead becomes the return value of Load, while fontsOk goes to the caller through
        // allMarksRead, which may be null and is not touched for XML files.
        CustomMarkFontArgs fonts;
        fonts.requestor = threadId;
        wxString section;
        bool fontsOk = true;
        marksRead = custommarks.Load(fonts, file, section, lengthUnit, lineUnit, keepFont, fontsOk);
        if (allMarksRead)
            *allMarksRead = fontsOk;
    }

    // Reached even when the custom marks failed, because that failure is only returned at the end;
    // the block is left either way.
    file.LeaveBlock();

    // The drawing builds the information-text font again from the settings
    // just read.
    if (!keepFont)
        infofontcache = wxFont();

    // Comes after every length has been read or copied, as units still names the unit of the file
    // up to this point. For a file without unit tags it already equals lengthUnit.
    SetUnits(lengthUnit);
    SetLineWidthUnits(lineUnit);
    // Custom marks that could not be read are the caller's to report.
    return marksRead;
}

// Counterpart of SaveToJob. It asks for the records too and for a search that is not quiet, and
// the block name stays in a local, so the caller does not see it.
bool Krizky::LoadFromJob(int32_t threadId, DataProstredi* data, DataFile& file, int lengthUnit,
                         int lineUnit, bool keepFont, bool* allMarksRead, int* counter)
{
    wxString name;
    return Load(threadId, data, true, file, name, true, lengthUnit, lineUnit, false, keepFont,
                allMarksRead, counter);
}
