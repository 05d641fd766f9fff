#include "вокра_пакеты/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "вокра_пакеты/activity.hpp"
#include "вокра_пакеты/files.hpp"
#include "вокра_пакеты/interruption.hpp"
#include "вокра_пакеты/process_keeper.hpp"

extern char** environ;

namespace vokra::пакеты {

namespace {

struct Канал {
    int чтение = -1;
    int запись = -1;

    ~Канал() {
        закрыть(чтение);
        закрыть(запись);
    }
    static void закрыть(int& дескриптор) {
        if (дескриптор >= 0)
            ::close(дескриптор);
        дескриптор = -1;
    }
};

bool открыть(Канал& канал) {
    int концы[2];
    if (::pipe2(концы, O_CLOEXEC) != 0)
        return false;
    канал.чтение = концы[0];
    канал.запись = концы[1];
    return true;
}

std::vector<char*> указатели(const std::vector<std::string>& тексты) {
    std::vector<char*> итог;
    for (const auto& текст : тексты)
        итог.push_back(const_cast<char*>(текст.c_str()));
    итог.push_back(nullptr);
    return итог;
}

// Keeps the last `предел` bytes of a stream. The text grows to twice the
// limit before its front is cut, so each byte is moved a bounded number of
// times.
struct Хвост {
    std::string& текст;
    std::size_t предел;
    bool обрезан = false;

    void добавить(std::string_view часть) {
        текст.append(часть);
        if (текст.size() > предел && текст.size() - предел >= предел)
            обрезать();
    }
    void обрезать() {
        текст.erase(0, текст.size() - предел);
        обрезан = true;
    }
    // A cut text starts at a line of its own where it can.
    void закончить() {
        if (текст.size() > предел)
            обрезать();
        if (!обрезан)
            return;
        const auto конец_строки = текст.find('\n');
        if (конец_строки != std::string::npos && конец_строки + 1 < текст.size())
            текст.erase(0, конец_строки + 1);
    }
};

// How long the process has fetched nothing new, and how much its group has
// read and come to hold meanwhile.
struct Прогресс {
    using Часы = std::chrono::steady_clock;
    enum class Итог { идёт, затих, без_конца };

    const ЗапускПроцесса& запуск;
    pid_t группа;
    // The measure and the kernel's counters are read a few times within the
    // limit.
    std::chrono::milliseconds шаг = std::clamp(
        *запуск.предел_тишины / 4, std::chrono::milliseconds(10), std::chrono::milliseconds(1000));
    Часы::time_point последний = Часы::now();
    Часы::time_point замер = последний;
    bool был_вывод = false;
    std::uint64_t наибольшее = получено();
    std::optional<Поглощено> тогда = поглощено();

    std::uint64_t получено() const { return запуск.получено ? запуск.получено() : 0; }
    std::optional<Поглощено> поглощено() const { return поглощено_группой(группа); }
    void отметить_вывод() { был_вывод = true; }

    // Takes its readings when it is time to; says whether the process must
    // be ended, and why.
    Итог проверить() {
        const auto сейчас = Часы::now();
        if (сейчас - замер >= шаг) {
            замер = сейчас;
            const std::uint64_t теперь = получено();
            const auto поглощено_теперь = поглощено();
            if (был_вывод || теперь > наибольшее) {
                был_вывод = false;
                наибольшее = std::max(наибольшее, теперь);
                последний = сейчас;
                тогда = поглощено_теперь;
            } else if (поглощено_теперь) {
                // Processes of the group that ended take their counts along,
                // and memory is given back: each measure counts from its
                // lowest since anything was fetched.
                if (!тогда)
                    тогда = поглощено_теперь;
                тогда->прочитано = std::min(тогда->прочитано, поглощено_теперь->прочитано);
                тогда->в_памяти = std::min(тогда->в_памяти, поглощено_теперь->в_памяти);
                if (поглощено_теперь->прочитано - тогда->прочитано > запуск.предел_чтения ||
                    поглощено_теперь->в_памяти - тогда->в_памяти > запуск.предел_чтения)
                    return Итог::без_конца;
            }
        }
        return сейчас - последний >= *запуск.предел_тишины ? Итог::затих : Итог::идёт;
    }
    // Milliseconds to wait at most before `проверить` must be asked again.
    int ждать_мс() const {
        const auto сейчас = Часы::now();
        const auto до = std::min(замер + шаг, последний + *запуск.предел_тишины);
        const auto мс = std::chrono::ceil<std::chrono::milliseconds>(до - сейчас).count();
        return static_cast<int>(std::clamp<std::int64_t>(мс, 0, 1000));
    }
};

int открыть_pidfd(pid_t процесс) {
    return static_cast<int>(::syscall(SYS_pidfd_open, процесс, 0));
}

// Reads both pipes together until both end and the process has ended, so a
// child that fills one of them while we wait on the other never stalls. An
// interruption asks the child to end and goes on reading until it has. With
// a silence limit, a process that fetches nothing new is killed with its
// group.
void прочитать_оба(Канал& вывод, Канал& ошибки, const ЗапускПроцесса& запуск,
                   const ПодОхраной& процесс, ИтогПроцесса& итог) {
    Хвост хвосты[2] = {{итог.вывод, запуск.предел}, {итог.ошибки, запуск.предел}};
    // Without pidfd (an old kernel) the end of the pipes stands for the end
    // of the process.
    const Дескриптор конец_процесса(открыть_pidfd(процесс.хранитель));
    pollfd ожидание[4] = {{вывод.чтение, POLLIN, 0},
                          {ошибки.чтение, POLLIN, 0},
                          {дескриптор_прерывания(), POLLIN, 0},
                          {конец_процесса.номер, POLLIN, 0}};
    std::optional<Прогресс> прогресс;
    if (запуск.предел_тишины)
        прогресс.emplace(Прогресс{запуск, процесс.группа});
    int открыто = 2;
    bool прерван = false;
    char буфер[65536];
    while (открыто > 0 || ожидание[3].fd >= 0) {
        if (!прерван && прервано()) {
            прерван = true;
            ожидание[2].fd = -1;
            попросить_закончить(процесс);
        }
        if (::poll(ожидание, 4, прогресс ? прогресс->ждать_мс() : -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (ожидание[3].revents != 0)
            ожидание[3].fd = -1;
        for (int i = 0; i < 2; ++i) {
            if (ожидание[i].fd < 0 || ожидание[i].revents == 0)
                continue;
            const ssize_t прочитано = ::read(ожидание[i].fd, буфер, sizeof буфер);
            if (прочитано > 0) {
                if (прогресс && i == 0)
                    прогресс->отметить_вывод();
                const std::string_view часть(буфер, static_cast<std::size_t>(прочитано));
                if (i == 0 && запуск.вывод_частями)
                    запуск.вывод_частями(часть);
                else
                    хвосты[i].добавить(часть);
            } else if (прочитано == 0 || errno != EINTR) {
                ожидание[i].fd = -1;
                --открыто;
            }
        }
        if (const auto остановка = прогресс ? прогресс->проверить() : Прогресс::Итог::идёт;
            остановка != Прогресс::Итог::идёт) {
            // A process that has ended failed or succeeded by itself.
            const bool жив = конец_процесса.номер >= 0 ? ожидание[3].fd >= 0 : открыто > 0;
            if (жив) {
                убить(процесс);
                итог.затих = остановка == Прогресс::Итог::затих;
                итог.без_конца = остановка == Прогресс::Итог::без_конца;
            }
            break;
        }
    }
    for (auto& хвост : хвосты)
        хвост.закончить();
}

int дождаться(pid_t процесс) {
    int состояние = 0;
    while (::waitpid(процесс, &состояние, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(состояние) ? WEXITSTATUS(состояние) : -1;
}

}  // namespace

tl::expected<ИтогПроцесса, int> запустить_процесс(const ЗапускПроцесса& запуск) {
    Канал вывод, ошибки;
    if (!открыть(вывод) || !открыть(ошибки))
        return tl::unexpected(errno);
    const auto argv = указатели(запуск.аргументы);
    const auto envp = запуск.окружение ? указатели(*запуск.окружение) : std::vector<char*>();
    const auto процесс = запустить_под_охраной(
        {argv.data(), запуск.окружение ? envp.data() : environ,
         запуск.папка.empty() ? nullptr : запуск.папка.c_str(), вывод.запись, ошибки.запись});
    Канал::закрыть(вывод.запись);
    Канал::закрыть(ошибки.запись);
    if (!процесс)
        return tl::unexpected(процесс.error());

    ИтогПроцесса итог;
    прочитать_оба(вывод, ошибки, запуск, *процесс, итог);
    итог.код_выхода = дождаться(процесс->хранитель);
    return итог;
}

ИтогС<ИтогПроцесса> выполнить_процесс(const std::vector<std::string>& аргументы) {
    ЗапускПроцесса запуск;
    запуск.аргументы = аргументы;
    auto итог = запустить_процесс(запуск);
    if (!итог)
        return неудача(текст_ошибки_ос(итог.error()));
    return std::move(*итог);
}

}  // namespace vokra::пакеты
