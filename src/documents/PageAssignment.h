#pragma once

#include "SourcePage.h"

#include <cstdint>

// The tags under which page groups and their pages stand in job data files
// and control files (SourcePage::Save, PageGroup::Save and their readers).
// In the XML form each value tag is an element named after it; tags without
// an element name (the page boxes) are written to the binary form only.
namespace PageTags
{
inline constexpr int GroupBlock =
    static_cast<int>(0x80000005u); // "pages", opened with the group id
inline constexpr int PageBlock =
    static_cast<int>(0x80000006u);          // "page", opened with the page index
inline constexpr int PageCount = 90;        // "pagesnumber"
inline constexpr int AutoOrientation = 252; // "autorotation"

inline constexpr int FileName = 92;     // "filename"
inline constexpr int PageNumber = 93;   // "numberinpdf"
inline constexpr int Blank = 94;        // "empty"
inline constexpr int ScaleMode = 95;    // "scaletype"
inline constexpr int Stretch = 244;     // "nonpropscale"
inline constexpr int Scale = 96;        // "scaleval"
inline constexpr int RepeatCount = 98;  // "repeatcount"
inline constexpr int BleedLeft = 99;    // "bleedleft"
inline constexpr int BleedRight = 100;  // "bleedright"
inline constexpr int BleedTop = 101;    // "bleedtop"
inline constexpr int BleedBottom = 102; // "bleedbottom"

// The boxes as read from the file, binary form only.
inline constexpr int TrimBoxLeft = 103;
inline constexpr int TrimBoxRight = 104;
inline constexpr int TrimBoxTop = 105;
inline constexpr int TrimBoxBottom = 106;
inline constexpr int BleedBoxLeft = 239;
inline constexpr int BleedBoxRight = 240;
inline constexpr int BleedBoxTop = 241;
inline constexpr int BleedBoxBottom = 242;
inline constexpr int CropLeft = 258;
inline constexpr int CropTop = 259;
inline constexpr int CropWidth = 260;
inline constexpr int CropHeight = 261;
inline constexpr int FileRotation = 262;
inline constexpr int MediaBoxLeft = 107;
inline constexpr int MediaBoxRight = 108;
inline constexpr int MediaBoxTop = 109;
inline constexpr int MediaBoxBottom = 110;

// The current trim: the rectangle's edges in the binary form, the margins
// from the media box in the XML form.
inline constexpr int TrimLeft = 111;   // "trimleft"
inline constexpr int TrimRight = 112;  // "trimright"
inline constexpr int TrimTop = 113;    // "trimtop"
inline constexpr int TrimBottom = 114; // "trimbottom"

inline constexpr int AlignHoriz = 116; // "alignhoriz"
inline constexpr int AlignVert = 117;  // "alignvert"
inline constexpr int Rotation = 118;   // "rotation"

inline constexpr int AssignmentCount = 119; // "forimpositioncount"
inline constexpr int Assignment = 120;      // "forimposition"
inline constexpr int AssignmentOrder = 560; // "forimpositionorder"
} // namespace PageTags

// The XML text of the assignment to every imposition of the job.
inline constexpr const char* AutoAssignmentAllText = "AUTOASSIGNMENT_ALL";

// More assignments than this in one page entry mark the entry as damaged.
inline constexpr unsigned MaxPageAssignments = 100;
