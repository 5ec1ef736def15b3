#pragma once

// The senders of the mark drawing commands (2059 draw mark, 2056 place a
// mark page, 2070 render a mark page preview) and the layout of their
// records, shared by the marks code that fills them and the engine that
// carries them out. Every point and rectangle is sent relative to the
// output origin; lengths are in `unit`, line widths in `style`.

#include "CommandSink.h"
#include "FRect.h"
#include "TextAttr.h"

#include <memory>
#include <utility>
#include <vector>

#include <wx/string.h>

class CPdfPage;

// Shape codes of the draw-mark command (CommandData::kind).
enum MarkShape : int32_t
{
    MarkShapeHorizontalLine = 0,
    MarkShapeVerticalLine = 1,
    MarkShapeEllipseFilledOutlined = 4,
    MarkShapeEllipseOutlined = 5,
    MarkShapeEllipseFilled = 6,
    MarkShapeRectOutlined = 7,
    MarkShapeRectFilled = 9,
    MarkShapeText = 10,
    MarkShapeRegistration1 = 12,
    MarkShapeRegistration2 = 13,
    MarkShapeRegistration3 = 14,
    MarkShapeCutMark = 16,
    MarkShapeTriangleUp = 22,
    MarkShapeTriangleLeft = 23,
    MarkShapeTriangleRight = 24,
    MarkShapeTriangleDown = 25,
    MarkShapeAngledLine = 26,
    MarkShapeSideMark = 32,
};

// What every draw-mark command carries besides its shape.
struct MarkCommandBase
{
    int32_t requestor = InteractiveRequestor;
    // The job of the imposition (borrowed; the engine reads its colours).
    void* job = nullptr;
    int32_t unit = 1;
    int32_t lineUnit = 5;
    // The output origin; subtracted from every point.
    CommandPoint origin;
    bool inLayer = true;
    bool back = false;
    wxString layer;
};

// One node of the clip chain of a masked registration target: the clip box
// first, then the areas cut out of it.
struct MarkClipNode
{
    int32_t kind = 9;
    CommandRect rect;
    int32_t flag = 1;
    int32_t last = 0;
};

// The clip chain, owned by the command (drawData).
class MarkClipChain : public CommandDrawData
{
public:
    std::vector<MarkClipNode> nodes;
};

// The runs of a text mark, owned by the command (drawData).
class MarkTextRuns : public CommandDrawData
{
public:
    TextAttrArray runs;
};

namespace vlx_mark_commands
{
inline std::unique_ptr<CommandData> NewMark(const MarkCommandBase& base, int32_t shape)
{
    auto command = std::make_unique<CommandData>();
    command->kind = shape;
    command->data1 = base.job;
    command->unit = base.unit;
    command->style = base.lineUnit;
    command->flagA = base.inLayer;
    command->byteA = base.back ? 1 : 0;
    command->text3 = base.layer;
    return command;
}

inline CommandPoint Relative(const MarkCommandBase& base, double x, double y)
{
    return CommandPoint{x - base.origin.x, y - base.origin.y};
}

inline CommandRect RelativeRect(const MarkCommandBase& base, const CommandRect& r)
{
    // A rectangle without size means no clip and stays as it is.
    if (r.width == 0.0 && r.height == 0.0)
        return r;
    return RectRelativeTo(r, base.origin);
}

inline void Send(const MarkCommandBase& base, std::unique_ptr<CommandData> command)
{
    QueueCommand(base.requestor, CmdDrawMark, std::move(command), false, false);
}
} // namespace vlx_mark_commands

// A horizontal line of the length centred on the point (shape 0): values[0]
// the length, values[1] the line width, colour1 the colour, colour2 the
// white margin (white paper, or none), rect2 the clip.
inline void QueueDrawColourStrip(const MarkCommandBase& base, double cx, double cy, double length,
                                 double lineWidth, const Barva& colour, const Barva& margin,
                                 const CommandRect& clip)
{
    auto command = vlx_mark_commands::NewMark(base, MarkShapeHorizontalLine);
    command->point = vlx_mark_commands::Relative(base, cx, cy);
    command->values[0] = length;
    command->values[1] = lineWidth;
    command->colour1.emplace(colour);
    command->colour2.emplace(margin);
    command->rect2 = vlx_mark_commands::RelativeRect(base, clip);
    vlx_mark_commands::Send(base, std::move(command));
}

// The same line turned by -90 degrees (shape 1): a vertical line.
inline void QueueDrawColourStripRotated(const MarkCommandBase& base, double cx, double cy,
                                        double length, double lineWidth, const Barva& colour,
                                        const Barva& margin, const CommandRect& clip)
{
    auto command = vlx_mark_commands::NewMark(base, MarkShapeVerticalLine);
    command->point = vlx_mark_commands::Relative(base, cx, cy);
    command->values[0] = length;
    command->values[1] = lineWidth;
    command->angle = -90.0;
    command->colour1.emplace(colour);
    command->colour2.emplace(margin);
    command->rect2 = vlx_mark_commands::RelativeRect(base, clip);
    vlx_mark_commands::Send(base, std::move(command));
}

// A filled triangle (shapes 22 to 25: pointing up, left, right, down) with
// its tip on the point: point the tip, rect3 the tip with the width and
// height the triangle takes on the sheet, colour2 the fill.
inline void QueueDrawTriangle(const MarkCommandBase& base, int32_t shape, double tipX, double tipY,
                              double width, double height, const Barva& fill)
{
    auto command = vlx_mark_commands::NewMark(base, shape);
    command->point = vlx_mark_commands::Relative(base, tipX, tipY);
    command->rect3 = CommandRect{command->point.x, command->point.y, width, height};
    command->colour2.emplace(fill);
    vlx_mark_commands::Send(base, std::move(command));
}

// A line from the start point at the angle in degrees (shape 26).
inline void QueueDrawLineAtAngle(const MarkCommandBase& base, double x, double y, double length,
                                 double lineWidth, double angle, const Barva& colour,
                                 const Barva& margin, const CommandRect& clip)
{
    auto command = vlx_mark_commands::NewMark(base, MarkShapeAngledLine);
    command->point = vlx_mark_commands::Relative(base, x, y);
    command->values[0] = length;
    command->values[1] = lineWidth;
    command->angle = angle;
    command->colour1.emplace(colour);
    command->colour2.emplace(margin);
    command->rect2 = vlx_mark_commands::RelativeRect(base, clip);
    vlx_mark_commands::Send(base, std::move(command));
}

// A registration target of shape 1 to 3 (shapes 12 to 14) centred on the
// point: values[0] width, values[1] height, values[2] line width; drawData a
// MarkClipChain whose node 0 is the clip box, or none. The chain's
// rectangles are taken as given (the caller mirrors them) and made relative
// here.
inline void QueueDrawRegistrationMark(const MarkCommandBase& base, double cx, double cy,
                                      double width, double height, double lineWidth,
                                      const Barva& colour, int shape, const Barva& margin,
                                      std::unique_ptr<MarkClipChain> chain)
{
    auto command = vlx_mark_commands::NewMark(base, MarkShapeRegistration1 + (shape - 1));
    command->point = vlx_mark_commands::Relative(base, cx, cy);
    command->values[0] = width;
    command->values[1] = height;
    command->values[2] = lineWidth;
    command->intC = shape;
    command->colour1.emplace(colour);
    command->colour2.emplace(margin);
    if (chain)
    {
        for (MarkClipNode& node : chain->nodes)
            node.rect = RectRelativeTo(node.rect, base.origin);
        command->drawData = std::move(chain);
    }
    vlx_mark_commands::Send(base, std::move(command));
}

// A rectangle at the corner point (shape 7 with outline, 9 without):
// values[0] width, values[1] height, values[2] line width, colour1 outline,
// colour2 fill.
inline void QueueDrawRect(const MarkCommandBase& base, double x, double y, double width,
                          double height, double lineWidth, double angle, const Barva& outline,
                          const Barva& fill, bool withOutline)
{
    auto command =
        vlx_mark_commands::NewMark(base, withOutline ? MarkShapeRectOutlined : MarkShapeRectFilled);
    command->point = vlx_mark_commands::Relative(base, x, y);
    command->values[0] = width;
    command->values[1] = height;
    command->values[2] = lineWidth;
    command->angle = angle;
    command->byteB = withOutline ? 1 : 0;
    command->colour1.emplace(outline);
    command->colour2.emplace(fill);
    vlx_mark_commands::Send(base, std::move(command));
}

// An ellipse in the box at the corner point (shape 5 outline only, 4 fill
// and outline, 6 fill only).
inline void QueueDrawEllipse(const MarkCommandBase& base, double x, double y, double width,
                             double height, double lineWidth, double angle, const Barva& outline,
                             const Barva& fill, bool filled, bool outlined)
{
    int32_t shape = MarkShapeEllipseOutlined;
    if (filled)
        shape = outlined ? MarkShapeEllipseFilledOutlined : MarkShapeEllipseFilled;
    auto command = vlx_mark_commands::NewMark(base, shape);
    command->point = vlx_mark_commands::Relative(base, x, y);
    command->values[0] = width;
    command->values[1] = height;
    command->values[2] = lineWidth;
    command->angle = angle;
    command->colour1.emplace(outline);
    command->colour2.emplace(fill);
    vlx_mark_commands::Send(base, std::move(command));
}

// The L-shaped cut mark (shape 16) at the position: values[0] arm length,
// values[1] thickness, intA the sheet corner 0 to 3.
inline void QueueDrawCutMark(const MarkCommandBase& base, double x, double y, double arm,
                             double thickness, const Barva& colour, int corner)
{
    auto command = vlx_mark_commands::NewMark(base, MarkShapeCutMark);
    command->point = vlx_mark_commands::Relative(base, x, y);
    command->values[0] = arm;
    command->values[1] = thickness;
    command->intA = corner;
    command->colour1.emplace(colour);
    vlx_mark_commands::Send(base, std::move(command));
}

// A side mark of a custom mark (shape 32): intA the side-mark subkind,
// point its corner, rect2 its corner and size, quarterTurns the turn, flagA
// the mirror-on-back switch (on the back side), flagB the mirror flag,
// boolA the mark's turn-on-back switch, colour2 the fill, text3 the mark's
// name.
inline void QueueDrawSideMark(const MarkCommandBase& base, int subkind, double x, double y,
                              double width, double height, int turn, bool mirrorOnBack,
                              bool mirror, const Barva& fill, const wxString& name,
                              bool turnOnBack)
{
    auto command = vlx_mark_commands::NewMark(base, MarkShapeSideMark);
    command->intA = subkind;
    command->point = vlx_mark_commands::Relative(base, x, y);
    command->rect2 = RectRelativeTo(CommandRect{x, y, width, height}, base.origin);
    command->quarterTurns = turn;
    command->flagA = mirrorOnBack;
    command->flagB = mirror;
    command->boolA = turnOnBack;
    command->colour2.emplace(fill);
    command->text3 = name;
    vlx_mark_commands::Send(base, std::move(command));
}

// What a one-line text mark carries.
struct MarkTextCommand
{
    wxString text;
    wxString face;
    // Points.
    double size = 10.0;
    bool italic = false;
    bool bold = false;
    Barva colour;
    int rotation = 0;
    double angle = 0.0;
    // The anchor (x, y); width and height 0 for an unbounded line.
    CommandRect rect;
    int alignment = 0;
    double lineSpacing = 1.2;
    bool lineSpacingOn = false;
    // The alignment of the lines within the block: 0 left, 1 centred, 2
    // right.
    int furtherSetting = 1;
    double widthLimit = -1.0;
    int inheritedTurn = 0;
    double outlineWidth = 0.0;
    Barva outlineColour = Barva(ColourKindNone);
    bool outputFlag = false;
};

// A text mark (shape 10): path the text, text2 the face, values[0] the size
// in points, values[1] the line spacing, values[2] the width limit, intA
// the rotation code, intB the alignment, intC the lines' alignment
// (furtherSetting), quarterTurns the inherited turn,
// style bits in pageBox (1 italic, 8 bold), rect2 the anchor, colour1 the
// text colour, colour2 the outline colour, value4 the outline width,
// drawData the runs.
inline void QueueDrawMark(const MarkCommandBase& base, const MarkTextCommand& text,
                          const TextAttrArray& runs)
{
    auto command = vlx_mark_commands::NewMark(base, MarkShapeText);
    command->path = text.text;
    command->text2 = text.face;
    command->values[0] = text.size;
    command->values[1] = text.lineSpacing;
    command->values[2] = text.widthLimit;
    command->value4 = text.outlineWidth;
    command->angle = text.angle;
    command->intA = text.rotation;
    command->intB = text.alignment;
    command->intC = text.furtherSetting;
    command->quarterTurns = text.inheritedTurn;
    command->pageBox = (text.italic ? 1 : 0) | (text.bold ? 8 : 0);
    command->flagB = text.lineSpacingOn;
    command->byteB = text.outputFlag ? 1 : 0;
    command->point = vlx_mark_commands::Relative(base, text.rect.x, text.rect.y);
    command->rect2 = RectRelativeTo(text.rect, base.origin);
    command->colour1.emplace(text.colour);
    command->colour2.emplace(text.outlineColour);
    auto data = std::make_unique<MarkTextRuns>();
    for (size_t i = 0; i < runs.GetCount(); ++i)
        data->runs.Add(runs[i]);
    command->drawData = std::move(data);
    vlx_mark_commands::Send(base, std::move(command));
}

// Places a page of a PDF file as a mark (code 2056): path and zero-based
// page, point the anchor, rect3 the scaled page rectangle, values[0] the
// scale 1, quarterTurns the rotation code with its angle, rect2 the mark's
// rectangle, id 1 for a mark page.
inline void QueuePlacePdfPage(const MarkCommandBase& base, const wxString& path, int pageNumber,
                              double x, double y, const FRect& pageRect, int code,
                              const CommandRect& rect)
{
    auto command = std::make_unique<CommandData>();
    command->path = path;
    command->page = pageNumber - 1;
    command->point = vlx_mark_commands::Relative(base, x, y);
    command->rect3 = CommandRect{pageRect.x, pageRect.y, pageRect.width, pageRect.height};
    command->values[0] = 1.0;
    command->values[1] = 1.0;
    command->quarterTurns = code;
    command->angle = 90.0 * code;
    command->rect2 = RectRelativeTo(rect, base.origin);
    command->unit = base.unit;
    command->byteA = base.back ? 1 : 0;
    command->text3 = base.layer;
    command->id = 1;
    QueueCommand(base.requestor, CmdPlacePage, std::move(command), false, false);
}

// Renders a mark page into the canvas (code 2070): target the device
// context, path and zero-based page, values[0] the view scale, rect1 the
// page's window rectangle, rect2 the part the canvas shows and rect3 the
// part to render (both relative to the window rectangle), quarterTurns the
// rotation code; intC 1 for mark pages.
inline void QueueRenderPdfPreview(const MarkCommandBase& base, void* dc, const wxString& path,
                                  int pageNumber, double scale, const CommandRect& window,
                                  const CommandRect& visible, const CommandRect& render, int code)
{
    auto command = std::make_unique<CommandData>();
    command->target = dc;
    command->path = path;
    command->page = pageNumber - 1;
    command->values[0] = scale;
    command->rect1 = window;
    command->rect2 = visible;
    command->rect3 = render;
    command->quarterTurns = code;
    command->unit = base.unit;
    command->byteA = base.back ? 1 : 0;
    command->byteB = 1;
    command->intC = 1;
    QueueCommand(base.requestor, CmdRenderPreview, std::move(command), false, false);
}
