#include "RawBytes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include <wx/stream.h>
#include <wx/strconv.h>

void RawBytes::Grow(size_t size)
{
    // Doubling keeps a long journal's appends linear.
    // A large block grows in place where the allocator can (it remaps the
    // pages rather than copying them).
    const size_t grown = std::max({capacity * 2, used + size, size_t{256}});
    void* larger = std::realloc(buffer.get(), grown);
    if (!larger)
        throw std::bad_alloc();
    static_cast<void>(buffer.release()); // realloc took it over
    buffer.reset(static_cast<char*>(larger));
    capacity = grown;
}

void RawBytes::PutBytes(const void* data, size_t size)
{
    if (size > 0)
        std::memcpy(Room(size), data, size);
}

void RawBytes::PutString(const wxString& text)
{
    // Most texts (paths, layer and colour names) are plain ASCII, whose
    // UTF-8 form is the characters themselves: no converted copy is made.
    const size_t count = text.length();
    const wxStringCharType* chars = text.wx_str();
    size_t plain = 0;
    while (plain < count && static_cast<unsigned long>(chars[plain]) < 0x80)
        ++plain;
    if (plain == count)
    {
        Put32(static_cast<uint32_t>(count));
        char* at = Room(count);
        for (size_t i = 0; i < count; ++i)
            at[i] = static_cast<char>(chars[i]);
        return;
    }
    const wxScopedCharBuffer utf8 = text.mb_str(wxConvUTF8);
    const size_t length = utf8.length();
    Put32(static_cast<uint32_t>(length));
    PutBytes(utf8.data(), length);
}

void RawBytes::WriteTo(wxOutputStream& out)
{
    if (used > 0)
        out.Write(buffer.get(), used);
    used = 0;
}
