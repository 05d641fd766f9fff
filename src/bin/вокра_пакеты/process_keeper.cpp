#include "вокра_пакеты/process_keeper.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "вокра_пакеты/files.hpp"

namespace vokra::пакеты {

namespace {

// The keeper's signal to kill the program's group. The kernel sends it too,
// once this program has gone.
constexpr int убить_группу = SIGHUP;

// The report descriptor of the keeper and of the program until its exec.
constexpr int отчёт = 3;

// What the keeper and the program write on the report pipe. A record is
// written whole (it is far below PIPE_BUF), so the two never mix.
struct Запись {
    enum Вид : int { запущен, не_запустился };
    Вид вид;
    int значение;  // the program's pid, or the error number
};

// From here to the program's exec everything runs in a copy of a process
// that may have other threads: async-signal-safe calls only, no memory
// taken.

void сообщить(int куда, Запись::Вид вид, int значение) {
    const Запись запись{вид, значение};
    [[maybe_unused]] const ssize_t записано = ::write(куда, &запись, sizeof запись);
}

[[noreturn]] void отказаться(int куда) {
    сообщить(куда, Запись::не_запустился, errno);
    ::_exit(127);
}

// To the group, or to the process alone while it has no group of its own yet
// (or none left).
void послать(pid_t программа, int сигнал) {
    if (::kill(-программа, сигнал) != 0)
        ::kill(программа, сигнал);
}

// The program's standard input, output and error, and the report on its
// own number; nothing else of this program stays open, so no lock or pipe
// of its outlives it in the keeper.
void расставить(const ЧтоЗапустить& что, int отчёт_программы) {
    // Copies above every number written below first, so no copy into 0-3
    // overwrites a descriptor still to be copied.
    const int копия_отчёта = ::fcntl(отчёт_программы, F_DUPFD_CLOEXEC, отчёт + 1);
    if (копия_отчёта < 0)
        отказаться(отчёт_программы);
    const int пустой = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int копии[3] = {::fcntl(пустой, F_DUPFD_CLOEXEC, отчёт + 1),
                          ::fcntl(что.вывод, F_DUPFD_CLOEXEC, отчёт + 1),
                          ::fcntl(что.ошибки, F_DUPFD_CLOEXEC, отчёт + 1)};
    for (int номер = 0; номер < 3; ++номер)
        if (копии[номер] < 0 || ::dup2(копии[номер], номер) < 0)
            отказаться(копия_отчёта);
    if (::dup3(копия_отчёта, отчёт, O_CLOEXEC) < 0)
        отказаться(копия_отчёта);
    if (::close_range(отчёт + 1, ~0U, 0) != 0) {
        rlimit предел{};
        ::getrlimit(RLIMIT_NOFILE, &предел);
        for (rlim_t номер = отчёт + 1; номер < предел.rlim_cur && номер < 65536; ++номер)
            ::close(static_cast<int>(номер));
    }
}

[[noreturn]] void выполнить(const ЧтоЗапустить& что, pid_t хранитель, const sigset_t& маска) {
    ::setsid();
    // Should the keeper alone be killed, the program goes with it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != хранитель)
        ::_exit(127);
    // The exec sets caught signals to their default; until then a signal
    // must not run this program's handler in the copy.
    for (int сигнал = 1; сигнал < NSIG; ++сигнал) {
        struct sigaction было {};
        if (::sigaction(сигнал, nullptr, &было) != 0 || было.sa_handler == SIG_DFL ||
            было.sa_handler == SIG_IGN)
            continue;
        struct sigaction по_умолчанию {};
        по_умолчанию.sa_handler = SIG_DFL;
        ::sigaction(сигнал, &по_умолчанию, nullptr);
    }
    ::pthread_sigmask(SIG_SETMASK, &маска, nullptr);
    ::execvpe(что.аргументы[0], что.аргументы, что.окружение);
    отказаться(отчёт);
}

// The signals the keeper waits for, at their default action: ignored where
// this program was started so (nohup), one could be lost; blocked, the
// default never acts. Set before the program starts: setting SIGCHLD's
// default discards one already pending, and the program may end at once.
sigset_t сигналы_хранителя() {
    sigset_t ожидаемые;
    sigemptyset(&ожидаемые);
    for (const int сигнал : {SIGCHLD, SIGTERM, убить_группу}) {
        struct sigaction по_умолчанию {};
        по_умолчанию.sa_handler = SIG_DFL;
        ::sigaction(сигнал, &по_умолчанию, nullptr);
        sigaddset(&ожидаемые, сигнал);
    }
    return ожидаемые;
}

// Waits, every signal blocked, for the program's end or a request. The
// keeper ends as the program did: with its exit status, or by SIGKILL.
[[noreturn]] void ждать(pid_t программа, const sigset_t& ожидаемые) {
    for (;;) {
        const int сигнал = ::sigwaitinfo(&ожидаемые, nullptr);
        if (сигнал == SIGTERM) {
            послать(программа, SIGTERM);
        } else if (сигнал == убить_группу) {
            послать(программа, SIGKILL);
        } else if (сигнал == SIGCHLD) {
            // Looked at but not reaped: while the program is a zombie, the
            // number of its group is not given to another.
            siginfo_t конец{};
            if (::waitid(P_PID, static_cast<id_t>(программа), &конец,
                         WEXITED | WNOHANG | WNOWAIT) != 0 ||
                конец.si_pid != программа)
                continue;
            послать(программа, SIGKILL);
            ::waitpid(программа, nullptr, 0);
            if (конец.si_code == CLD_EXITED)
                ::_exit(конец.si_status);
            ::kill(::getpid(), SIGKILL);
        }
    }
}

[[noreturn]] void хранить(const ЧтоЗапустить& что, int отчёт_программы, pid_t родитель,
                          const sigset_t& маска) {
    // Out of this program's group: a kill of that group spares the keeper.
    ::setsid();
    ::prctl(PR_SET_PDEATHSIG, убить_группу);
    // Gone before the line above: nothing is started.
    if (::getppid() != родитель)
        ::_exit(127);
    расставить(что, отчёт_программы);
    if (что.папка != nullptr && ::chdir(что.папка) != 0)
        отказаться(отчёт);
    const pid_t хранитель = ::getpid();
    const sigset_t ожидаемые = сигналы_хранителя();
    const pid_t программа = ::fork();
    if (программа < 0)
        отказаться(отчёт);
    if (программа == 0)
        выполнить(что, хранитель, маска);
    сообщить(отчёт, Запись::запущен, программа);
    for (int номер = 0; номер <= отчёт; ++номер)
        ::close(номер);
    ждать(программа, ожидаемые);
}

}  // namespace

tl::expected<ПодОхраной, int> запустить_под_охраной(const ЧтоЗапустить& что) {
    int концы[2];
    if (::pipe2(концы, O_CLOEXEC) != 0)
        return tl::unexpected(errno);
    const Дескриптор чтение(концы[0]);
    // The keeper starts with every signal blocked, and waits for them.
    sigset_t все, маска;
    sigfillset(&все);
    ::pthread_sigmask(SIG_BLOCK, &все, &маска);
    const pid_t родитель = ::getpid();
    const pid_t хранитель = ::fork();
    if (хранитель == 0)
        хранить(что, концы[1], родитель, маска);
    const int ошибка = errno;
    ::pthread_sigmask(SIG_SETMASK, &маска, nullptr);
    ::close(концы[1]);
    if (хранитель < 0)
        return tl::unexpected(ошибка);

    // The pipe ends once the program's exec has closed it, or once the
    // program and the keeper have failed.
    ПодОхраной процесс{хранитель, -1};
    int отказ = 0;
    for (;;) {
        Запись запись{};
        const ssize_t прочитано = ::read(чтение.номер, &запись, sizeof запись);
        if (прочитано < 0 && errno == EINTR)
            continue;
        if (прочитано != static_cast<ssize_t>(sizeof запись))
            break;
        if (запись.вид == Запись::запущен)
            процесс.группа = запись.значение;
        else
            отказ = запись.значение;
    }
    if (отказ == 0 && процесс.группа < 0)
        отказ = ECHILD;
    if (отказ == 0)
        return процесс;
    while (::waitpid(хранитель, nullptr, 0) < 0 && errno == EINTR) {
    }
    return tl::unexpected(отказ);
}

void попросить_закончить(const ПодОхраной& процесс) {
    ::kill(процесс.хранитель, SIGTERM);
}

void убить(const ПодОхраной& процесс) {
    ::kill(процесс.хранитель, убить_группу);
}

}  // namespace vokra::пакеты
