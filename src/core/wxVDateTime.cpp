/*
 * Takes times in milliseconds since the Unix epoch from the system clock or a file's last
 * modification, and picks the later or earlier of two.
 */
#include "wxVDateTime.h"

#include <chrono>

#include <sys/stat.h>

wxVDateTime wxVDateTime::Now()
{
    using namespace std::chrono;
    return wxVDateTime(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

wxVDateTime wxVDateTime::FileModified(const wxString& path)
{
    struct stat st
    {
    };
    if (::stat(path.utf8_str(), &st) != 0)
        return Invalid();
    // Widens the seconds before multiplying; part milliseconds are cut off, so 999999 ns adds 0.
    return wxVDateTime(static_cast<int64_t>(st.st_mtim.tv_sec) * 1000 +
                       st.st_mtim.tv_nsec / 1000000);
}

wxVDateTime LaterTime(const wxVDateTime& a, const wxVDateTime& b)
{
    // Equal times give a.
    return a.GetValue() >= b.GetValue() ? a : b;
}

wxVDateTime EarlierTime(const wxVDateTime& a, const wxVDateTime& b)
{
    return a.GetValue() <= b.GetValue() ? a : b;
}
