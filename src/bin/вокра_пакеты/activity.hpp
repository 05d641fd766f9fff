// How much a group of processes has taken in, by the kernel's counters.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace vokra::пакеты {

// What the processes of a group have taken in: the bytes they read through
// read(2) and its kin (files, pipes, sockets read so), and the memory they
// hold, which also grows with what they receive through recv(2), as curl
// does. Processes that have ended no longer count.
struct Поглощено {
    std::uint64_t прочитано = 0;
    std::uint64_t в_памяти = 0;
};

// None where /proc does not tell.
std::optional<Поглощено> поглощено_группой(pid_t группа);

}  // namespace vokra::пакеты
