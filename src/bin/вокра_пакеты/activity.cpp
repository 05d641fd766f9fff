/*
 * Sums, over the processes in /proc whose process group matches the given one, the bytes each has
 * read (rchar of /proc/N/io) and its resident memory (the second field of statm times the page
 * size). Each /proc file is read once into a single 1024-byte buffer, so the view it returns must
 * be used before the next read. Numbers are parsed with from_chars. A file that cannot be read
 * adds zero, and only a failed opendir gives none.
 */
#include "вокра_пакеты/activity.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <memory>
#include <string_view>

namespace vokra::пакеты {

namespace {

// A short file of /proc, up to the size of the buffer; empty when it cannot
// be read.
std::string_view прочитать(const char* путь, char (&буфер)[1024]) {
    const int файл = ::open(путь, O_RDONLY | O_CLOEXEC);
    if (файл < 0)
        return {};
    const ssize_t прочитано = ::read(файл, буфер, sizeof буфер);
    ::close(файл);
    return прочитано > 0 ? std::string_view(буфер, static_cast<std::size_t>(прочитано))
                         : std::string_view();
}

template <typename Число>
std::optional<Число> число(std::string_view текст) {
    Число значение{};
    const auto [конец, ошибка] =
        std::from_chars(текст.data(), текст.data() + текст.size(), значение);
    // Fails only where no digits lead the text; anything after the number is ignored, so "123 456"
    // gives 123.
    if (ошибка != std::errc() || конец == текст.data())
        return std::nullopt;
    return значение;
}

// The process group in /proc/N/stat: the fifth field, the third after the
// command name, which may itself hold spaces and brackets but ends at the
// last ')'.
std::optional<pid_t> группа_процесса(std::string_view stat) {
    const auto скобка = stat.rfind(')');
    if (скобка == std::string_view::npos)
        return std::nullopt;
    std::string_view поля = stat.substr(скобка + 1);
    // Example: from "7 (a) b) S 1 42 9", the text after the last ')' is " S 1 42 9"; skipping
    // three spaces leaves "42 9", which gives 42.
    for (int поле = 0; поле < 3; ++поле) {
        const auto пробел = поля.find(' ');
        if (пробел == std::string_view::npos)
            return std::nullopt;
        поля.remove_prefix(пробел + 1);
    }
    return число<pid_t>(поля.substr(0, поля.find(' ')));
}

std::uint64_t значение(std::string_view io, std::string_view ключ) {
    const auto начало = io.find(ключ);
    if (начало == std::string_view::npos)
        return 0;
    // A missing key or an unparsable number counts as 0.
    return число<std::uint64_t>(io.substr(начало + ключ.size())).value_or(0);
}

}  // namespace

std::optional<Поглощено> поглощено_группой(pid_t группа) {
    const std::unique_ptr<DIR, int (*)(DIR*)> процессы(::opendir("/proc"), ::closedir);
    if (!процессы)
        return std::nullopt;
    // Static: the page size is asked for once per program.
    static const auto страница = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    Поглощено итог;
    char буфер[1024];
    char путь[64];
    while (const dirent* запись = ::readdir(процессы.get())) {
        // Entries that are not numbers, such as "self", are skipped.
        const auto номер = число<pid_t>(запись->d_name);
        if (!номер)
            continue;
        std::snprintf(путь, sizeof путь, "/proc/%d/stat", *номер);
        // An unreadable or malformed stat gives nullopt, which never equals the group, so that
        // process is skipped.
        if (группа_процесса(прочитать(путь, буфер)) != группа)
            continue;
        std::snprintf(путь, sizeof путь, "/proc/%d/io", *номер);
        итог.прочитано += значение(прочитать(путь, буфер), "rchar: ");
        // The second field of statm: resident pages.
        std::snprintf(путь, sizeof путь, "/proc/%d/statm", *номер);
        const std::string_view statm = прочитать(путь, буфер);
        const auto пробел = statm.find(' ');
        if (пробел != std::string_view::npos)
            итог.в_памяти += число<std::uint64_t>(statm.substr(пробел + 1)).value_or(0) * страница;
    }
    return итог;
}

}  // namespace vokra::пакеты
