// Runs a program found through PATH without a shell: standard input is
// /dev/null, and standard output and standard error are both captured. The
// program runs in a session of its own, with no controlling terminal to read
// from, so a Ctrl-C at the terminal reaches this program only; it and
// everything it starts are ended when it ends, and when this program ends,
// however it ends (process_keeper.hpp).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "вокра_пакеты/result.hpp"

namespace vokra::пакеты {

struct ИтогПроцесса {
    int код_выхода = -1;  // -1 when the process died by a signal
    std::string вывод;
    std::string ошибки;
    // The process fetched nothing new for `предел_тишины` and was ended.
    bool затих = false;
    // The process read, or came to hold, more than `предел_чтения` bytes
    // without fetching anything new and was ended.
    bool без_конца = false;

    bool успешен() const { return код_выхода == 0; }
};

struct ЗапускПроцесса {
    std::vector<std::string> аргументы;  // the first one names the program
    std::filesystem::path папка;         // where it runs; empty: the current folder
    // "ИМЯ=значение" entries; none: this program's own environment.
    std::optional<std::vector<std::string>> окружение;
    // Of each stream only its last bytes, up to this many, are kept.
    std::size_t предел = std::numeric_limits<std::size_t>::max();
    // When set, standard output is handed over piece by piece as it comes
    // and not kept.
    std::function<void(std::string_view)> вывод_частями;
    // When set, a process that for this long fetches nothing new is killed
    // with its whole group. What it writes on standard output counts as
    // fetched, and so does a growth of `получено`: silence is the plainest
    // case, and a trickle of messages on standard error, or of bytes that it
    // keeps nowhere, is no better. A transfer that still brings something,
    // however slowly, goes on.
    std::optional<std::chrono::milliseconds> предел_тишины;
    // How much the process has kept so far, by a measure that grows with it
    // (the size of the folder it fetches into); none: only its output counts.
    std::function<std::uint64_t()> получено;
    // With the silence limit: a group that reads, or comes to hold in
    // memory, more than this many bytes (by /proc's counters) while it
    // fetches nothing new is killed as well.
    std::uint64_t предел_чтения = std::numeric_limits<std::uint64_t>::max();
};

// Waits for the end of the process, or, with `предел_тишины`, until it has
// fetched nothing new that long. When this program is interrupted meanwhile,
// the process's whole group is asked to end with SIGTERM, and is waited for.
// Fails with the error number when the process cannot be started.
tl::expected<ИтогПроцесса, int> запустить_процесс(const ЗапускПроцесса& запуск);

// The same with the current folder and the environment inherited and nothing
// bounded. Fails with the system's error text.
ИтогС<ИтогПроцесса> выполнить_процесс(const std::vector<std::string>& аргументы);

}  // namespace vokra::пакеты
