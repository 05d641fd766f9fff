// A program started so that nothing of it outlives this one. Between the two
// stands a keeper: a small copy of this program, in a session of its own,
// whose only work is to wait. The program runs in another session of its
// own, so everything it starts (git's helpers for HTTP, ssh, index-pack) is
// in its group. Once this program is gone, however it ended (a SIGKILL, an
// OOM kill, a crash, a kill of its whole group), the kernel tells the keeper,
// which kills that group at once; when the program itself ends, whatever it
// left running in its group is killed too. (The kernel watches the thread
// that started the keeper: in a program with threads, one that lives as
// long as the program must start it.)
#pragma once

#include <sys/types.h>

#include "вокра_пакеты/result.hpp"

namespace vokra::пакеты {

struct ЧтоЗапустить {
    char* const* аргументы;  // argv, ending with a null pointer; found through PATH
    char* const* окружение;  // envp, ending with a null pointer
    const char* папка;       // where it runs; null: the current folder
    // Its standard output and standard error; standard input is /dev/null.
    int вывод;
    int ошибки;
};

struct ПодОхраной {
    // This program's child, to wait for: it ends with the program's exit
    // status, or by SIGKILL when the program died by a signal.
    pid_t хранитель = -1;
    // The program's process, session and group.
    pid_t группа = -1;
};

// Returns once the program has been started, or fails with the error number
// of what kept it from starting.
tl::expected<ПодОхраной, int> запустить_под_охраной(const ЧтоЗапустить& что);

// Through the keeper, which knows whether the group still exists: SIGTERM to
// the program's group, or SIGKILL.
void попросить_закончить(const ПодОхраной& процесс);
void убить(const ПодОхраной& процесс);

}  // namespace vokra::пакеты
