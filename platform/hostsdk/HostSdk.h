#pragma once
// The contract between the viewer stand-in and the plug-in it loads: the
// base types every host function table uses. The tables themselves are
// declared beside this header, one header per group of tables; the viewer
// fills them and the plug-in calls them. Nothing here belongs to a real
// viewer's SDK: names and layouts are this project's own.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace hostsdk {

// Table and handshake versions: major in the high 16 bits, minor in the low.
constexpr uint32_t HostVersion(uint16_t major, uint16_t minor)
{
    return (static_cast<uint32_t>(major) << 16) | minor;
}

// The version query's answer for a table whose version the host cannot tell.
constexpr uint32_t UnknownTableVersion = 0xFFFFFFFFu;

// Lengths handed to the host: points as signed 16.16 fixed numbers.
using Fixed = int32_t;

struct FixedMatrix {
    Fixed a = 0x10000, b = 0, c = 0, d = 0x10000, h = 0, v = 0;
};

struct FixedRect {
    Fixed left = 0, top = 0, right = 0, bottom = 0;
};

using Atom = uint32_t;

// Handles that more than one table passes around. The viewer owns what they
// point to; the plug-in only hands them back.
struct DocumentRec; // an open PDF document of the viewer
using Document = DocumentRec*;
struct PathNameRec; // a file's path in the viewer's file system
using PathName = PathNameRec*;

// A host operation that fails raises this. The plug-in catches it where it
// entered its "exception frame" (a try block); the host never unwinds past a
// frame with a non-local jump, so destructors of the plug-in always run.
class HostError : public std::runtime_error {
public:
    HostError(int32_t code, const std::string& text)
        : std::runtime_error(text), code_(code) {}
    int32_t code() const { return code_; }

private:
    int32_t code_;
};

} // namespace hostsdk
