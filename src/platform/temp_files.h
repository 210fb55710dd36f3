// Temporary files beside what they will replace (a hidden output file, the
// work table's next version), which a signal that ends the program must not
// leave behind. Each is made and forgotten through this registry; a program
// that calls RemoveTemporariesOnSignals has them removed when SIGINT,
// SIGTERM, SIGHUP, SIGQUIT or SIGPIPE ends it, and then ends by that signal
// as it would have without the handler.
//
// The handler runs in signal context on any thread, so the registry is a
// fixed table of paths behind a spin lock: a thread holds the lock only with
// those signals blocked on itself, never while allocating, so a handler
// never waits on its own thread and never meets a half-made entry. The
// handler takes the lock for good: no temporary is made after it has run.
#pragma once

#include <string>

namespace zuvin {

// Makes a new file from `templ`, a path ending in "XXXXXX", as mkostemp does
// (`flags`: O_CLOEXEC and the like), and registers it: `templ` then holds
// its path. The descriptor, or -1 with errno set.
int MakeTemporary(std::string& templ, int flags = 0);

// The temporary at `path` is no longer one: renamed into place, or removed
// by its owner.
void ForgetTemporary(const std::string& path);

// Removes the temporary at `path` and forgets it.
void RemoveTemporary(const std::string& path);

// Installs the handler for the signals above, except those ignored when the
// program started (nohup's SIGHUP, a background job's SIGINT and SIGQUIT),
// which stay ignored.
void RemoveTemporariesOnSignals();

}  // namespace zuvin
