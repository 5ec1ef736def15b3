#pragma once

// The canvas tool record that the main window owns and hands to the
// controller, the toolbars and the canvas, so that they all see one chosen
// tool. Tools: 0 zoom in, 1 zoom out, 2 hand, 3 select positions, 4 custom
// marks, 5 first page, 6 guides. A new window starts with the select tool
// everywhere.
struct EditMode
{
    // The tool in force: the chosen one, or one that held modifier keys
    // put in its place for the moment.
    int m_tool = 3;
    // The tool the operator chose.
    int m_baseTool = 3;
    // The last of the editing tools 3 to 5 that was chosen; 6 while the
    // guide tool is entered for the moment.
    int m_lastEditTool = 3;
    // The tool to return to when that temporary guide tool ends.
    int m_savedTool = 3;
};
