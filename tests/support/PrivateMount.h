#pragma once
// Small file systems for tests that must fill a disk: a tmpfs of a given
// size mounted over a folder, inside a mount namespace of the test's own,
// so that no other process of the machine sees it. The namespace is the
// calling thread's and is inherited by the processes it starts (a service
// under test sees the mounts). Mounting needs the right to (the superuser);
// tests skip with the reason otherwise.

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace privatemount {

// Enters a private mount namespace once; false with the reason when the
// system does not allow it.
inline bool Enter(std::string& why)
{
    static int entered = 0; // 0 not tried, 1 entered, -1 refused
    static std::string refusal;
    if (entered == 0)
    {
        if (::unshare(CLONE_NEWNS) != 0)
            refusal = std::string("a mount namespace of the test's own is not allowed here (") +
                      std::strerror(errno) + ")";
        else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            refusal = std::string("the test's mounts cannot be kept private (") +
                      std::strerror(errno) + ")";
        entered = refusal.empty() ? 1 : -1;
    }
    why = refusal;
    return entered == 1;
}

// Mounts an empty tmpfs of `bytes` over the folder (which must exist).
inline bool MountSmall(const std::string& folder, std::size_t bytes, std::string& why)
{
    if (!Enter(why))
        return false;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0)
        return true;
    why = std::string("a small file system cannot be mounted (") + std::strerror(errno) + ")";
    return false;
}

inline void Unmount(const std::string& folder)
{
    ::umount2(folder.c_str(), MNT_DETACH);
}

// Takes every free byte of the folder's file system with the file `name`
// in it; removing that file frees the space again.
inline void Fill(const std::string& folder, const std::string& name)
{
    const int fd = ::open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0)
        return;
    std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0)
    {
    }
    while (::write(fd, "x", 1) > 0)
    {
    }
    ::close(fd);
}

} // namespace privatemount
