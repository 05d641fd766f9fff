// How much a group of processes has read, by the kernel's counters.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace vokra::пакеты {

// Bytes read by any means (files, pipes, sockets) by the processes of the
// group so far; none where /proc does not tell. Processes that have ended
// no longer count.
std::optional<std::uint64_t> прочитано_группой(pid_t группа);

}  // namespace vokra::пакеты
