// What passes between a task and the user: the folder the picker printed,
// taken exactly; the viewer and the browser, which outlive every task and
// the panel; and the task's output, bounded where it is written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "panel/core/dialogs.hpp"
#include "panel/core/hit_testing.hpp"
#include "panel/core/scripts.hpp"
#include "tests/panel/tasks_fixture.hpp"

namespace vokra::panel {
namespace {

using namespace испытание;

TEST_F(ЗадачиПанели, ПапкаИзВыбораКакНапечатана) {
    const fs::path проект = корень / "proj";
    fs::create_directories(проект);
    const std::string прежняя = состояние.папка_установки;
    const std::string неподходящая =
        "В пути к папке есть управляющий символ или один из знаков \" $ ` \\ : — такой путь "
        "нельзя безопасно добавить в PATH. Выбери другую папку:\n";
    struct Случай {
        const char* что;
        std::string напечатано;
        std::string папка;         // the installation folder afterwards
        std::string текст_отказа;  // empty: the install dialog opens again
        bool сделать_напечатанную = false;
    };
    const std::string п = проект.string();
    const std::vector<Случай> случаи = {
        {"a space after an existing folder's name", п + " ", прежняя, ""},
        {"a tab and more after it", п + "\tnew", прежняя, неподходящая + п + "\tnew"},
        {"a carriage return before the line feed", п + "\r", прежняя, неподходящая + п + "\r"},
        {"a line feed inside, an existing folder's name before it", п + "\nnew", прежняя,
         неподходящая + п + "\nnew"},
        {"a folder whose name ends in a space", п + " ", п + " /.vokra", "", true},
        {"slashes doubled and at the end", корень.string() + "//proj//", п + "/.vokra", ""},
    };
    for (const Случай& случай : случаи) {
        SCOPED_TRACE(случай.что);
        состояние.папка_установки = прежняя;
        if (случай.сделать_напечатанную) {
            fs::create_directories(случай.напечатано);
        }
        ::setenv("VOKRA_TEST_PICKED", случай.напечатано.c_str(), 1);
        выполнить(виды_задач::ВЫБОР_ПАПКИ, тело_выбора_папки());
        EXPECT_EQ(состояние.папка_установки, случай.папка);
        if (случай.текст_отказа.empty()) {
            EXPECT_EQ(состояние.вид_диалога, диалоги::УСТАНОВКА);
            закрыть_диалог(состояние);
        } else {
            ожидать_диалог(1, "Неподходящая папка", случай.текст_отказа);
        }
    }
}

// The process's descriptors, each with what it leads to.
std::string дескрипторы(pid_t процесс) {
    std::string итог;
    const fs::path папка = "/proc/" + std::to_string(процесс) + "/fd";
    for (const std::string& номер : содержимое(папка)) {
        std::error_code ошибка;
        итог += номер + " " + fs::read_symlink(папка / номер, ошибка).string() + "\n";
    }
    return итог;
}

// The README and the release page open in a viewer that waits, as xdg-open
// does in its generic mode: the task ends at once, and the viewer lives on
// in a session of its own, holding none of the panel's descriptors, past a
// task given up after the time-out and past the panel's end.
TEST_F(ЗадачиПанели, ОткрытоеДляПользователяЖивётДальше) {
    записать(рабочая / "README.md", "# Вокра\n");
    записать(запись / "viewer_waits", "");
    int концы[2];
    ASSERT_EQ(::pipe(концы), 0);
    ASSERT_EQ(::dup2(концы[1], 20), 20);
    struct Случай {
        const char* что;
        std::function<void()> открыть;
        std::string открыто;
    };
    const std::vector<Случай> случаи = {
        {"the README", [&] { выполнить(виды_задач::ДОКУМЕНТАЦИЯ, тело_документации()); },
         (рабочая / "README.md").string()},
        {"the release page",
         [&] {
             состояние.есть_обновление = true;
             обработать_нажатие(состояние, элементы::ОБНОВЛЕНИЕ);
             EXPECT_EQ(состояние.вид_задачи, 0);
         },
         страница_релиза()},
    };
    std::vector<pid_t> зрители;
    for (const Случай& случай : случаи) {
        SCOPED_TRACE(случай.что);
        fs::remove(запись / "viewer.pids"), fs::remove(запись / "xdg-open");
        случай.открыть();
        EXPECT_EQ(состояние.вид_диалога, 0);
        ASSERT_TRUE(
            дождаться([&] { return окончивается_на(прочитать(запись / "viewer.pids"), "\n"); }));
        зрители.push_back(std::stoi(прочитать(запись / "viewer.pids")));
        EXPECT_EQ(прочитать(запись / "xdg-open"), случай.открыто + "\n");

        начать_задачу_или_ошибка(состояние, виды_задач::СБОРКА, "sleep 600\n", "идёт");
        завершить_задачу(состояние, -1);
        закрыть_диалог(состояние);
    }
    закончить_задачи();
    ::close(20), ::close(концы[0]), ::close(концы[1]);
    for (const pid_t зритель : зрители) {
        EXPECT_FALSE(закончился(зритель)) << зритель;
        EXPECT_NE(::getsid(зритель), ::getsid(0));
        EXPECT_EQ(дескрипторы(зритель), "0 /dev/null\n1 /dev/null\n2 /dev/null\n");
        ::kill(зритель, SIGKILL);
    }
}

// A task that prints far past the log's bound, ending or without end: the
// log stops at 8 MiB, the task is not held up by it, and an endless one is
// ended with the time-out's text. A release answer stops at 16 MiB and
// counts as no answer; a picker's answer stops at 64 KiB and is refused.
TEST_F(ЗадачиПанели, ЗаписиЗадачиОграничены) {
    constexpr std::uintmax_t предел = std::uintmax_t{8} << 20;
    const auto размер_лога = [] { return fs::file_size(файл_задачи("log")); };

    const fs::path лог = файл_задачи("log");
    выполнить(виды_задач::СБОРКА, "head -c 40000000 /dev/zero | tr '\\0' x; exit 3\n");
    ожидать_диалог(1, "Ошибка сборки", std::string(190, 'x') + "…");
    EXPECT_EQ(fs::file_size(лог), предел);
    начать_задачу_или_ошибка(состояние, виды_задач::СБОРКА, "yes 'ошибка без конца'\n", "идёт");
    ASSERT_TRUE(дождаться([&] {
        EXPECT_EQ(проверить_метку(), -2);
        return размер_лога() == предел;
    }));
    for (int опрос = 0; опрос < 20; ++опрос) {
        EXPECT_EQ(проверить_метку(), -2);
    }
    EXPECT_EQ(размер_лога(), предел);
    завершить_задачу(состояние, -1);
    ожидать_диалог(1, "Слишком долго",
                   "Задача не завершилась за минуту. Возможно, нет интернета или команда "
                   "зависла.");

    const fs::path ответ = корень / "release.json";
    записать(ответ, "{\"tag_name\":\"v9.9.9\",\"body\":\"" + std::string(20 << 20, 'x') + "\"}");
    ::setenv("VOKRA_TEST_RELEASE_JSON", ответ.c_str(), 1);
    const fs::path json = файл_задачи("json");
    выполнить(виды_задач::ОБНОВЛЕНИЯ, тело_обновлений());
    ожидать_диалог(1, "Нет связи с GitHub",
                   "Не удалось выполнить запрос. Проверь интернет и наличие curl в системе.");
    EXPECT_LE(fs::file_size(json), std::uintmax_t{16} << 20);

    записать(запись / "picker_endless", "");
    ::setenv("VOKRA_TEST_PICKED", рабочая.c_str(), 1);
    const fs::path выбор = файл_задачи("reply");
    выполнить(виды_задач::ВЫБОР_ПАПКИ, тело_выбора_папки());
    EXPECT_EQ(fs::file_size(выбор), std::uintmax_t{64} << 10);
    EXPECT_EQ(состояние.заголовок_диалога, "Неподходящая папка");
}

}  // namespace
}  // namespace vokra::panel
