#pragma once
// Watches of files that change outside the scan.
//
// FolderWatch: inotify on the watched folders. A file closed after writing
// or moved into a folder only asks for a scan at once; the scan still
// decides alone what is complete, and its poll stays, since inotify misses
// changes made on network shares. A thread of its own reads the events; it
// is stopped and joined by the destructor.
//
// SettingsFileWatch: whether the settings file changed since the last look
// (a settings palette's OK in another process, the command that adds a
// folder), so that a running service follows it.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <wx/string.h>

class FolderWatch
{
public:
    explicit FolderWatch(std::function<void()> onChange);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // False when the system offers no inotify: the poll alone then finds
    // new files.
    bool Start();
    // Watches exactly these folders from now on.
    void WatchOnly(const std::vector<wxString>& folders);

private:
    void Run();

    std::function<void()> m_onChange;
    int m_inotify = -1;
    int m_stop = -1; // an eventfd that ends the thread's poll
    std::thread m_thread;
    std::mutex m_mutex;
    std::map<std::string, int> m_watches;
};

class SettingsFileWatch
{
public:
    // The file's state now is the one later looks compare with.
    explicit SettingsFileWatch(const wxString& path);
    // True once for each change of the file (written, replaced, made or
    // removed) since the last look.
    bool Changed();

private:
    struct Stamp
    {
        bool exists = false;
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t size = 0;
        int64_t modifiedNs = 0;
        int64_t changedNs = 0;
        bool operator==(const Stamp& other) const;
    };
    Stamp Look() const;

    std::string m_path;
    Stamp m_last;
};
