#pragma once
// Replacing a file whole through a spare file of our own: the spare is
// written, synced when asked, and then exchanges names with the target in
// one step (or takes the target's name when there is none), so the target
// is whole at every moment and its earlier contents become the next spare.
// A file system spends a search for a free inode on every new file, which
// grows with the files removed shortly before; a hot-folder job replaces its
// report and starts its journal every time, and the spare lets those reuse
// files instead of making new ones.

#include <string>

#include <sys/types.h>

enum class SpareWrite
{
    Done,
    // Nothing changed: the spare cannot serve (another writer holds it, it is
    // no plain file of ours with one name, the two names lie on different
    // file systems or the system cannot exchange them, or writing it
    // failed); the caller writes the target another way.
    NotDone,
    // The target holds the new contents, but the sync of its folder failed:
    // whether the change survives a power loss is not known (`error`).
    NotSynced,
};

// Writes the bytes into `spare` (made with `mode` when missing; never
// through a link) and puts it in place of `target`. With `durable` the
// contents are synced before the names change and the target's folder
// after. `error` gets the system's error number of a NotSynced.
SpareWrite WriteThroughSpare(const std::string& spare, const std::string& target, const std::string& bytes,
                             bool durable, mode_t mode, int& error);
