#include "panel/core/tasks.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <variant>
#include <vector>

#include "panel/core/dialogs.hpp"
#include "panel/core/files.hpp"
#include "panel/core/messages.hpp"
#include "panel/core/ownership.hpp"
#include "panel/core/paths.hpp"
#include "panel/core/processes.hpp"
#include "panel/core/release.hpp"
#include "panel/core/scripts.hpp"
#include "panel/core/task_folder.hpp"
#include "panel/core/text.hpp"

namespace vokra::panel {

namespace {

constexpr std::size_t длина_сводки_лога = 190;

// The task log is read up to this many bytes: a folder or a 190-character
// summary lies well within it, and a command that prints without end costs
// no more than this.
constexpr std::size_t наибольший_лог = std::size_t{1} << 20;

// What a task prints goes into its log up to this many bytes, and the rest
// is dropped, so that no task can fill the temporary folder. A package
// listing of short lines fills the table's whole reading bound with it.
constexpr std::size_t наибольший_записанный_лог = std::size_t{8} << 20;

// The pipe holds this much, and at most this much of a task's output is
// moved into the log in one go, so that a task that prints without end
// never holds up the frame loop; once the task has written its marker, one
// go takes in all it printed.
constexpr std::size_t вывод_за_опрос = std::size_t{1} << 20;

// The package listing keeps of each line what a table cell can show: a
// detail line's prefix (under 32 bytes) and СИМВОЛОВ_В_СТРОКЕ_ОКНА characters
// of at most four bytes, and a byte more so that a longer text still reads
// as cut. A long
// line thus costs no more than a short one, and the rows after it are read.
constexpr std::size_t наибольшая_строка_пакетов = 32 + 4 * СИМВОЛОВ_В_СТРОКЕ_ОКНА + 1;
constexpr std::size_t наибольший_список_пакетов = std::size_t{4} << 20;

// A marker holds an exit status and a line feed.
constexpr std::size_t наибольшая_метка = 32;

// The task that runs: the shell that leads its process group; the pipe it
// prints into, which the panel moves into the log; and its log, marker and
// reply (what a task tells the panel beside its status), which the panel
// made itself and which both sides use through descriptors, whatever
// becomes of their names in the folder meanwhile.
struct ИдущаяЗадача {
    pid_t лидер = 0;
    Дескриптор вывод;
    Дескриптор журнал;
    Дескриптор метка;
    Дескриптор ответ;
    std::size_t записано = 0;
};

// The task folders of this panel run and the number of the current task.
// The number moves on when a task ends or times out, so that each task's
// files have names of their own.
struct ФайлыЗадач {
    ПапкиЗадач папки;
    std::int64_t номер = 1;
    ИдущаяЗадача задача;
    // Shells of tasks that ended by their marker and were not waited for yet.
    std::vector<pid_t> не_дождались;

    ~ФайлыЗадач();
};

ФайлыЗадач& файлы_задач() {
    static ФайлыЗадач файлы;
    return файлы;
}

std::string имя_файла_задачи(std::string_view суффикс) {
    return fmt::format("vokra_task.{}.{}", файлы_задач().номер, суффикс);
}

void дождаться_закончившихся(ФайлыЗадач& файлы) {
    std::erase_if(файлы.не_дождались, дождаться_если_закончился);
}

// Lets the current task go, its whole group ended first: whatever it left
// running would hold its descriptors and outlive the panel. What is opened
// for the user runs apart (`открыть_для_пользователя`). Its shell is waited
// for later when it could not be yet.
void отпустить_задачу(ФайлыЗадач& файлы) {
    const pid_t лидер = std::exchange(файлы.задача.лидер, 0);
    if (лидер > 0 && !закончить_группу(лидер)) {
        файлы.не_дождались.push_back(лидер);
    }
    файлы.задача = ИдущаяЗадача{};
}

// At the panel's end: the running task's whole group goes, and the folders.
void закончить_все(ФайлыЗадач& файлы) {
    if (файлы.задача.лидер > 0) {
        отпустить_задачу(файлы);
    }
    дождаться_закончившихся(файлы);
    убрать_папки_задач(файлы.папки);
}

ФайлыЗадач::~ФайлыЗадач() {
    закончить_все(*this);
}

// Moves what the task printed into its log, up to the log's bound; what
// comes past it is read and dropped, so the task is never held up by it.
void перенести_вывод(ИдущаяЗадача& задача) {
    char буфер[65536];
    for (std::size_t прочитано = 0; задача.вывод.открыт() && прочитано < вывод_за_опрос;) {
        const ssize_t шаг = ::read(задача.вывод.номер, буфер, sizeof буфер);
        if (шаг < 0 && errno == EINTR) {
            continue;
        }
        if (шаг <= 0) {
            if (шаг == 0) {
                задача.вывод = Дескриптор();  // every writer has ended
            }
            return;
        }
        прочитано += static_cast<std::size_t>(шаг);
        const std::size_t в_лог =
            std::min(static_cast<std::size_t>(шаг), наибольший_записанный_лог - задача.записано);
        if (в_лог > 0) {
            задача.записано = записать_всё(задача.журнал.номер, std::string_view(буфер, в_лог))
                                  ? задача.записано + в_лог
                                  : наибольший_записанный_лог;
        }
    }
}

tl::expected<std::string, int> прочитать_лог(std::size_t предел,
                                             std::size_t длина_строки = std::string::npos) {
    const Дескриптор& журнал = файлы_задач().задача.журнал;
    if (!журнал.открыт()) {
        return tl::unexpected(EBADF);
    }
    return прочитать_начало_открытого(журнал.номер, предел, длина_строки);
}

tl::expected<std::string, int> прочитать_лог() {
    return прочитать_лог(наибольший_лог);
}

// The reply without the line feed that ends it; empty when there is none.
std::string прочитать_ответ() {
    const Дескриптор& ответ = файлы_задач().задача.ответ;
    if (!ответ.открыт()) {
        return {};
    }
    std::string текст =
        прочитать_начало_открытого(ответ.номер, НАИБОЛЬШИЙ_ОТВЕТ_ЗАДАЧИ).value_or("");
    if (окончивается_на(текст, "\n")) {
        текст.pop_back();
    }
    return текст;
}

tl::expected<std::string, int> прочитать_список_пакетов() {
    return прочитать_лог(наибольший_список_пакетов, наибольшая_строка_пакетов);
}

// The release JSON that curl wrote under its name in the checked folder;
// never through a link, and only a regular file.
tl::expected<std::string, int> прочитать_json() {
    const auto папка = открыть_папку_задач(файлы_задач().папки);
    if (!папка) {
        return tl::unexpected(папка.error());
    }
    const Дескриптор json(::openat(папка->папка.номер, имя_файла_задачи("json").c_str(),
                                   O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (!json.открыт()) {
        return tl::unexpected(errno);
    }
    return прочитать_начало_открытого(json.номер, НАИБОЛЬШИЙ_ОТВЕТ_РЕЛИЗА);
}

void сообщить(СостояниеПриложения& состояние, std::int64_t вариант, std::string_view заголовок,
              std::string_view текст) {
    открыть_диалог(состояние, диалоги::СООБЩЕНИЕ, вариант, заголовок, текст);
}

struct ПрименитьРешение {
    СостояниеПриложения& состояние;

    void operator()(const ДиалогРелиза& диалог) const {
        сообщить(состояние, диалог.вариант, диалог.заголовок, диалог.текст);
    }
    void operator()(const НовыйРелиз& релиз) const {
        состояние.есть_обновление = true;
        состояние.новая_версия = релиз.версия;
        состояние.что_нового = релиз.что_нового;
        состояние.текст_статуса = fmt::format(сообщения::ДОСТУПНО_ОБНОВЛЕНИЕ, релиз.версия);
    }
};

// Opens the refusal for a folder whose PATH line cannot be written safely,
// and for a relative one, whose PATH entry would change meaning with the
// folder a shell is in; false then.
bool папка_годится(СостояниеПриложения& состояние, const std::string& папка) {
    if (!начинается_с(папка, "/")) {
        сообщить(состояние, варианты::ОШИБКА, сообщения::ЗАГОЛОВОК_ПАПКА_НЕ_ГОДИТСЯ,
                 fmt::format(сообщения::ТЕКСТ_ПАПКА_НЕ_АБСОЛЮТНАЯ, папка));
        return false;
    }
    if (!папка_годится_для_path(папка)) {
        сообщить(состояние, варианты::ОШИБКА, сообщения::ЗАГОЛОВОК_ПАПКА_НЕ_ГОДИТСЯ,
                 fmt::format(сообщения::ТЕКСТ_ПАПКА_НЕ_ГОДИТСЯ, папка));
        return false;
    }
    return true;
}

// The chosen folder is taken as the picker printed it, in the reply apart
// from the warnings in the log, with only its final line feed and the
// slashes at its end removed: a name that cannot stand in a PATH line, a
// line feed inside it among them, is refused, never cut into another
// folder; one that is no folder leaves the old one as a cancel does.
void завершить_выбор_папки(СостояниеПриложения& состояние, std::int64_t результат) {
    const std::string ответ = результат == 0 ? прочитать_ответ() : std::string();
    const std::string папка = нормализовать_папку(ответ);
    if (!ответ.empty() && !папка_годится(состояние, папка)) {
        return;
    }
    if (!ответ.empty() && это_папка(папка)) {
        состояние.папка_установки = нормализовать_папку(папка + "/.vokra");
        состояние.установлена = вокра_уже_установлена(состояние.папка_установки);
    }
    открыть_диалог_установки(состояние);
}

void завершить_проверку_обновлений(СостояниеПриложения& состояние, std::int64_t результат) {
    const auto json = прочитать_json();
    if (результат != 0 || !json) {
        сообщить(состояние, варианты::ОШИБКА, сообщения::ЗАГОЛОВОК_НЕТ_СВЯЗИ,
                 сообщения::ТЕКСТ_НЕТ_СВЯЗИ);
        return;
    }
    std::visit(ПрименитьРешение{состояние},
               решить_о_релизе(*json, текущая_версия(), метка_текущей_платформы(),
                               json->size() == НАИБОЛЬШИЙ_ОТВЕТ_РЕЛИЗА));
}

// The outcome of the task of kind `вид` that ended with `результат`.
void показать_итог(СостояниеПриложения& состояние, std::int64_t вид, std::int64_t результат) {
    if (вид == виды_задач::ВЫБОР_ПАПКИ) {
        завершить_выбор_папки(состояние, результат);
        return;
    }
    if (результат == -1) {
        сообщить(состояние, варианты::ОШИБКА, сообщения::ЗАГОЛОВОК_СЛИШКОМ_ДОЛГО,
                 сообщения::ТЕКСТ_СЛИШКОМ_ДОЛГО);
        return;
    }
    const std::string& папка = состояние.папка_установки;
    switch (вид) {
        case виды_задач::УСТАНОВКА:
            состояние.установлена = вокра_уже_установлена(папка);
            if (состояние.установлена && результат == 0) {
                сообщить(состояние, варианты::УСПЕХ, сообщения::ЗАГОЛОВОК_ГОТОВО,
                         прочитать_ответ().empty()
                             ? fmt::format(сообщения::ТЕКСТ_УСТАНОВЛЕНА_БЕЗ_PATH, папка)
                             : fmt::format(сообщения::ТЕКСТ_УСТАНОВЛЕНА, папка));
            } else {
                сообщить(состояние, варианты::ОШИБКА, сообщения::ЗАГОЛОВОК_НЕ_УСТАНОВИТЬ,
                         текст_лога_кратко());
            }
            return;
        case виды_задач::УДАЛЕНИЕ:
            состояние.установлена = вокра_уже_установлена(папка);
            if (результат != 0 || состояние.установлена) {
                сообщить(состояние, варианты::ОШИБКА, сообщения::ЗАГОЛОВОК_НЕ_УДАЛИТЬ,
                         текст_лога_кратко());
            } else {
                сообщить(состояние, варианты::УСПЕХ, сообщения::ЗАГОЛОВОК_УДАЛЕНА,
                         fmt::format(сообщения::ТЕКСТ_УДАЛЕНА, папка));
            }
            return;
        case виды_задач::СБОРКА:
            if (результат != 0) {
                сообщить(состояние, варианты::ОШИБКА, сообщения::ЗАГОЛОВОК_ОШИБКА_СБОРКИ,
                         текст_лога_кратко());
            } else {
                сообщить(состояние, варианты::УСПЕХ, сообщения::ЗАГОЛОВОК_СБОРКА_УСПЕШНА,
                         сообщения::ТЕКСТ_СБОРКА_УСПЕШНА);
            }
            return;
        case виды_задач::ОБНОВЛЕНИЯ:
            завершить_проверку_обновлений(состояние, результат);
            return;
        case виды_задач::ПАКЕТЫ:
            if (результат != 0) {
                сообщить(состояние, варианты::ОШИБКА, сообщения::ЗАГОЛОВОК_НЕ_ПОЛУЧИТЬ_ПАКЕТЫ,
                         текст_лога_кратко());
            } else if (auto лог = прочитать_список_пакетов()) {
                состояние.вывод_пакетов = std::move(*лог);
                состояние.пакеты_ждут_разбора = true;
            }
            return;
        case виды_задач::ДОКУМЕНТАЦИЯ: {
            const std::string readme = результат == 0 ? прочитать_ответ() : std::string();
            if (readme.empty() || !открыть_для_пользователя(readme)) {
                сообщить(состояние, варианты::ОШИБКА, сообщения::ЗАГОЛОВОК_НЕТ_README,
                         сообщения::ТЕКСТ_НЕТ_README);
            }
            return;
        }
        default:
            return;
    }
}

}  // namespace

std::string файл_задачи(std::string_view суффикс) {
    const auto папка = открыть_папку_задач(файлы_задач().папки);
    if (!папка) {
        return {};
    }
    return папка->путь + "/" + имя_файла_задачи(суффикс);
}

std::string с_проверкой(std::string_view шаг) {
    return std::string(шаг) + " || exit 1\n";
}

bool запустить_задачу(СостояниеПриложения& состояние, std::int64_t вид, std::string_view тело) {
    ФайлыЗадач& файлы = файлы_задач();
    дождаться_закончившихся(файлы);
    if (файлы.задача.лидер > 0) {
        отпустить_задачу(файлы);  // only one task runs at a time
    }
    const auto папка = открыть_папку_задач(файлы.папки);
    if (!папка) {
        return false;
    }
    const int в_папке = папка->папка.номер;
    const std::string скрипт = имя_файла_задачи("sh");
    const std::string лог = имя_файла_задачи("log");
    const std::string метка = имя_файла_задачи("done");
    const std::string ответ = имя_файла_задачи("reply");
    for (const std::string* имя : {&скрипт, &лог, &метка, &ответ}) {
        ::unlinkat(в_папке, имя->c_str(), 0);
    }
    // Each file is made new, never through a link. The shell prints into a
    // pipe that the panel moves into the log, and writes the marker and the
    // reply through the descriptors 4 and 5 it is given; the panel reads
    // them through its own.
    const auto создать = [&](const std::string& имя, int доступ) {
        return Дескриптор(::openat(в_папке, имя.c_str(),
                                   доступ | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    };

    std::string обёртка = "(\n";
    обёртка += тело;
    if (!окончивается_на(обёртка, "\n")) {
        обёртка += '\n';
    }
    обёртка += ") >&3 2>&1 3>&- 4>&-\n";
    обёртка += "echo $? >&4\n";
    const Дескриптор файл_скрипта = создать(скрипт, O_WRONLY);
    if (!файл_скрипта.открыт() || !записать_всё(файл_скрипта.номер, обёртка)) {
        return false;
    }
    ИдущаяЗадача задача;
    задача.журнал = создать(лог, O_RDWR);
    задача.метка = создать(метка, O_RDWR);
    задача.ответ = создать(ответ, O_RDWR);
    int концы[2];
    if (!задача.журнал.открыт() || !задача.метка.открыт() || !задача.ответ.открыт() ||
        ::pipe(концы) != 0) {
        return false;
    }
    задача.вывод = Дескриптор(концы[0]);
    const Дескриптор в_трубу(концы[1]);
    if (::fcntl(концы[0], F_SETFD, FD_CLOEXEC) != 0 ||
        ::fcntl(концы[1], F_SETFD, FD_CLOEXEC) != 0 ||
        ::fcntl(концы[0], F_SETFL, O_NONBLOCK) != 0) {
        return false;
    }
#ifdef F_SETPIPE_SZ
    // A larger pipe lets a long listing through at a frame's pace; where the
    // system allows less, the pipe stays as it is.
    ::fcntl(концы[0], F_SETPIPE_SZ, static_cast<int>(вывод_за_опрос));
#endif
    // The shell is given the text itself rather than the script's name, so
    // that nothing put in the folder's place can be run instead.
    const auto лидер =
        запустить_в_своей_группе(обёртка, {в_трубу.номер, задача.метка.номер, задача.ответ.номер});
    if (!лидер) {
        return false;
    }
    задача.лидер = *лидер;
    файлы.задача = std::move(задача);
    состояние.вид_задачи = вид;
    состояние.кадр_начала_задачи = состояние.кадр;
    return true;
}

std::int64_t проверить_метку() {
    ФайлыЗадач& файлы = файлы_задач();
    дождаться_закончившихся(файлы);
    if (!файлы.задача.метка.открыт()) {
        return -2;
    }
    const auto текст = прочитать_начало_открытого(файлы.задача.метка.номер, наибольшая_метка);
    перенести_вывод(файлы.задача);
    if (!текст || текст->empty()) {
        return -2;
    }
    return текст->front() == '0' ? 0 : 1;
}

void завершить_задачу(СостояниеПриложения& состояние, std::int64_t результат) {
    const std::int64_t вид = состояние.вид_задачи;
    состояние.вид_задачи = 0;
    состояние.текст_статуса.clear();
    ФайлыЗадач& файлы = файлы_задач();
    // The outcome is read first from the task's own descriptors.
    показать_итог(состояние, вид, результат);
    отпустить_задачу(файлы);
    ++файлы.номер;
}

void закончить_задачи() {
    закончить_все(файлы_задач());
}

void перенести_вывод_задачи() {
    перенести_вывод(файлы_задач().задача);
}

bool открыть_для_пользователя(std::string_view адрес) {
    return запустить_отдельно(std::string(строка_открытия()), std::string(адрес)).has_value();
}

void начать_задачу_или_ошибка(СостояниеПриложения& состояние, std::int64_t вид,
                              std::string_view тело, std::string_view текст_статуса) {
    if (вид == виды_задач::УСТАНОВКА && !папка_годится(состояние, состояние.папка_установки)) {
        return;
    }
    // The tasks that write into the installation or run its programs do so
    // only where no other user can change what they find.
    if ((вид == виды_задач::УСТАНОВКА || вид == виды_задач::СБОРКА || вид == виды_задач::ПАКЕТЫ) &&
        !папка_установки_в_руках_пользователя(состояние.папка_установки)) {
        сообщить(состояние, варианты::ОШИБКА, сообщения::ЗАГОЛОВОК_ПАПКА_НЕ_ГОДИТСЯ,
                 fmt::format(сообщения::ТЕКСТ_ПАПКА_ЧУЖАЯ, состояние.папка_установки));
        return;
    }
    if (запустить_задачу(состояние, вид, тело)) {
        состояние.текст_статуса = текст_статуса;
        return;
    }
    const std::string папка = путь_папки_в_работе(файлы_задач().папки);
    сообщить(состояние, варианты::ОШИБКА, сообщения::ЗАГОЛОВОК_НЕ_ЗАПУСТИТЬ,
             fmt::format(сообщения::ТЕКСТ_НЕ_ЗАПУСТИТЬ, папка.empty() ? временная_папка() : папка));
}

std::string текст_лога_кратко() {
    if (const auto лог = прочитать_лог()) {
        const std::string строка = в_одну_строку(обрезать_края(*лог));
        if (!строка.empty()) {
            return обрезать_символы(строка, длина_сводки_лога);
        }
    }
    return std::string(сообщения::ПОДРОБНОСТЕЙ_НЕТ);
}

}  // namespace vokra::panel
