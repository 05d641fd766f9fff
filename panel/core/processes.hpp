#pragma once

// The shells of the panel's tasks. Each one leads a process group of its
// own, so that it and everything it starts can be ended together, and it is
// waited for only after that: while a leader is not waited for, the number
// of its group cannot pass to any other process.

#include <sys/types.h>

#include <initializer_list>
#include <string>
#include <tl/expected.hpp>

namespace vokra::panel {

// Starts `/bin/sh -c текст` as the leader of a new process group, with
// standard input, output and error on /dev/null and `дескрипторы` as its
// descriptors 3, 4 and so on. The error is the errno of the start.
tl::expected<pid_t, int> запустить_в_своей_группе(const std::string& текст,
                                                  std::initializer_list<int> дескрипторы);

// Starts `/bin/sh -c текст sh аргумент` in a session of its own, with
// standard input, output and error on /dev/null, and waits for that shell,
// which is to start in the background what the user is to keep (a viewer, a
// browser): no group of the panel's holds it, so nothing the panel ends
// takes it along. The error is the errno of the start.
tl::expected<void, int> запустить_отдельно(const std::string& текст, const std::string& аргумент);

// Ends the whole group of `лидер`: TERM, at most 200 ms for the leader to
// end, then KILL, and at most 200 ms more for the leader to be waited for.
// True once it was; otherwise it is still to be waited for.
bool закончить_группу(pid_t лидер);

// Waits for the leader if it has ended, without waiting for it to end; true
// once it was waited for (or is no child of the panel).
bool дождаться_если_закончился(pid_t лидер);

}  // namespace vokra::panel
