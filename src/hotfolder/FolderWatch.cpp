/*
 * Two ways to notice file changes. FolderWatch keeps an inotify descriptor and a thread that
 * sleeps in poll on it and on an eventfd; Start makes both, WatchOnly then adjusts the set of
 * watched folders, and a batch of events becomes one call of the callback on that thread. The
 * destructor wakes the thread through the eventfd and joins it before it closes the descriptors.
 * SettingsFileWatch has no thread: it compares the file's stat data with those of the last look.
 */
#include "FolderWatch.h"

#include <algorithm>
#include <cerrno>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

FolderWatch::FolderWatch(std::function<void()> onChange) : m_onChange(std::move(onChange)) {}

FolderWatch::~FolderWatch()
{
    if (m_thread.joinable())
    {
        const uint64_t one = 1;
        // The eventfd cannot be full after one write; a failed write would
        // leave the poll to the inotify descriptor's close below.
        (void)!::write(m_stop, &one, sizeof one);
        m_thread.join();
    }
    if (m_inotify >= 0)
        ::close(m_inotify);
    if (m_stop >= 0)
        ::close(m_stop);
}

bool FolderWatch::Start()
{
    if (m_thread.joinable())
        return true;
    m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_stop = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_inotify < 0 || m_stop < 0)
        return false;
    m_thread = std::thread(&FolderWatch::Run, this);
    return true;
}

void FolderWatch::WatchOnly(const std::vector<wxString>& folders)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Before Start has made the descriptor the call does nothing and remembers no folders, so it
    // has to come after Start.
    if (m_inotify < 0)
        return;
    std::vector<std::string> wanted;
    for (const wxString& folder : folders)
        wanted.push_back(folder.utf8_string());
    for (auto it = m_watches.begin(); it != m_watches.end();)
    {
        if (std::find(wanted.begin(), wanted.end(), it->first) != wanted.end())
        {
            ++it;
            continue;
        }
        ::inotify_rm_watch(m_inotify, it->second);
        it = m_watches.erase(it);
    }
    for (const std::string& folder : wanted)
    {
        if (m_watches.count(folder))
            continue;
        const int watch = ::inotify_add_watch(m_inotify, folder.c_str(),
                                              IN_CLOSE_WRITE | IN_MOVED_TO | IN_ONLYDIR);
        // A folder that is not there yet is tried again at the next call.
        if (watch >= 0)
            m_watches[folder] = watch;
    }
}

void FolderWatch::Run()
{
    alignas(inotify_event) char buffer[8192];
    for (;;)
    {
        pollfd fds[2] = {{m_inotify, POLLIN, 0}, {m_stop, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0)
            return;
        bool changed = false;
        for (;;)
        {
            // The descriptor does not block, so reading goes on until the queue is empty; a burst
            // of files then gives one callback.
            const ssize_t got = ::read(m_inotify, buffer, sizeof buffer);
            if (got <= 0)
                break;
            // The events are not parsed: even the IN_IGNORED that inotify_rm_watch queues counts
            // as a change.
            changed = true;
        }
        if (changed && m_onChange)
            m_onChange();
    }
}

bool SettingsFileWatch::Stamp::operator==(const Stamp& other) const
{
    // The inode shows a file replaced by a rename, the change time a rewrite that kept size and
    // modification time.
    return exists == other.exists && device == other.device && inode == other.inode &&
           size == other.size && modifiedNs == other.modifiedNs && changedNs == other.changedNs;
}

SettingsFileWatch::SettingsFileWatch(const wxString& path) : m_path(path.utf8_string())
{
    m_last = Look();
}

SettingsFileWatch::Stamp SettingsFileWatch::Look() const
{
    Stamp stamp;
    struct stat st
    {
    };
    // A file that cannot be examined gives the same stamp as a missing one, so two such looks
    // compare equal.
    if (m_path.empty() || ::stat(m_path.c_str(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changedNs = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

bool SettingsFileWatch::Changed()
{
    const Stamp now = Look();
    if (now == m_last)
        return false;
    m_last = now;
    return true;
}
