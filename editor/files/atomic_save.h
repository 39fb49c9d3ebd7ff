// Saving a file so that a failed or interrupted save never leaves it half written.
//
// Every file the editor saves (control files, pictures, edit lists) is written into a
// temporary file in the target's own folder (so the final rename stays on one file
// system), flushed to the disk and then renamed over the target in one step. Until the
// rename the previous file is untouched; a failure removes the temporary file.
#ifndef FILES_ATOMIC_SAVE_H
#define FILES_ATOMIC_SAVE_H

#include <cstdio>
#include <string>

struct AtomicSave {
    FILE *file = nullptr; // write here between begin and commit
    std::string target;
    std::string temporary;
    ~AtomicSave();
};

// Opens the temporary file (binary, or text when `text`). False when the folder is not
// writable; errno tells why.
bool atomic_save_begin(AtomicSave &save, const char *target, bool text);

// Flushes, syncs and renames the temporary file over the target. False (temporary file
// removed, target untouched) when any of that fails, also when an earlier write failed.
bool atomic_save_commit(AtomicSave &save);

// Gives up: closes and removes the temporary file. Safe to call more than once.
void atomic_save_abandon(AtomicSave &save);

// Test hook: the next `count` commits stop just before the rename, as if the process had
// been killed there (the temporary file stays behind, the commit reports failure).
void atomic_save_test_interrupt(int count);

#endif
