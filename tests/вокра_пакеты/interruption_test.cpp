#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "local_server.hpp"
#include "sandbox.hpp"
#include "вокра_пакеты/files.hpp"
#include "вокра_пакеты/index.hpp"
#include "вокра_пакеты/index_clone.hpp"
#include "вокра_пакеты/install.hpp"
#include "вокра_пакеты/installed.hpp"
#include "вокра_пакеты/process.hpp"

namespace vokra::пакеты {
namespace {

namespace fs = std::filesystem;

constexpr int код_остановки = 77;
int шагов_до_остановки = 0;

void остановить_на_шаге() {
    if (--шагов_до_остановки == 0)
        ::_exit(код_остановки);
}

class Прерывание : public тест::Песочница {
  protected:
    // Starts a child process, its output dropped, that ends with the work's
    // exit status.
    template <typename Работа>
    static pid_t начать_без_вывода(Работа&& работа) {
        std::fflush(nullptr);
        const pid_t ребёнок = ::fork();
        if (ребёнок == 0) {
            const int пусто = ::open("/dev/null", O_WRONLY);
            ::dup2(пусто, STDOUT_FILENO);
            ::dup2(пусто, STDERR_FILENO);
            ::_exit(работа());
        }
        return ребёнок;
    }

    // Runs a command in a child process that ends abruptly after the given
    // number of steps on disk, as a kill would. True when it was stopped,
    // false when it finished first.
    template <typename Команда>
    static bool выполнить_до_шага(int шаг, Команда&& команда) {
        const pid_t ребёнок = начать_без_вывода([шаг, &команда] {
            шагов_до_остановки = шаг;
            после_шага = остановить_на_шаге;
            return команда() ? 0 : 1;
        });
        int состояние = 0;
        ::waitpid(ребёнок, &состояние, 0);
        EXPECT_TRUE(WIFEXITED(состояние) && WEXITSTATUS(состояние) != 1) << шаг;
        return WIFEXITED(состояние) && WEXITSTATUS(состояние) == код_остановки;
    }
    bool установить_до_шага(int шаг) {
        return выполнить_до_шага(шаг, [] { return установить_зависимости(false); });
    }

    // The project as it was copied to "запас". The project folder itself
    // stays: it is the current folder.
    void вернуть_проект() {
        for (const auto& запись : fs::directory_iterator(проект))
            fs::remove_all(запись.path());
        fs::copy(корень / "запас", проект, fs::copy_options::recursive);
    }
};

// An update stopped after any step: the package's name holds the whole old
// or the whole new folder, the listing shows only the package, and the next
// install clears what was left.
TEST_F(Прерывание, ОбновлениеОстановленноеНаЛюбомШаге) {
    const auto а = репозиторий("а", {{"1.0.0", {{"а.код", "1"}, {"б.код", "1"}}},
                                     {"1.1.0", {{"а.код", "2"}, {"в.код", "2"}}}});
    записать(проект / "вокра.зависимости", "а = git " + а + " версия=1.0.0\n");
    ASSERT_EQ(пакеты({"установить"}).код, 0);
    const auto старая = снимок(проект / "пакеты" / "а");
    const auto старая_блокировка = прочитать(проект / "вокра.блокировка");
    fs::copy(проект, корень / "запас", fs::copy_options::recursive);

    записать(корень / "запас" / "вокра.зависимости", "а = git " + а + " версия=1.1.0\n");
    const std::map<std::string, std::string> новая{
        {".метаданные", "файл имя=а\nисточник=" + а + "\nверсия=1.1.0\n"},
        {"а.код", "файл 2"},
        {"в.код", "файл 2"}};
    const auto снаружи = снимок(корень, {проект, временная});

    int с_остатками = 0;
    int шаг = 1;
    for (;; ++шаг) {
        вернуть_проект();
        const bool остановлена = установить_до_шага(шаг);

        const auto пакет = снимок(проект / "пакеты" / "а");
        EXPECT_TRUE(пакет == старая || пакет == новая) << шаг;
        const auto блокировка = прочитать(проект / "вокра.блокировка");
        EXPECT_TRUE(блокировка == старая_блокировка ||
                    блокировка.ends_with("а = git " + а + " версия=1.1.0\n"))
            << шаг;
        const auto список = пакеты({"список"});
        EXPECT_TRUE(список.вывод.starts_with("Установленные пакеты (1):\n  а\n")) << список.вывод;
        EXPECT_EQ(список.вывод.find(".вокра_"), std::string::npos) << список.вывод;
        с_остатками += содержимое(проект / "пакеты").size() > 1;

        EXPECT_EQ(пакеты({"установить"}).код, 0) << шаг;
        EXPECT_EQ(содержимое(проект / "пакеты"), std::vector<std::string>{"а"}) << шаг;
        EXPECT_EQ(снимок(проект / "пакеты" / "а"), новая) << шаг;
        if (!остановлена || шаг > 50)
            break;
    }
    EXPECT_GT(шаг, 5);
    EXPECT_GT(с_остатками, 0);
    EXPECT_EQ(снимок(корень, {проект, временная}), снаружи);
    // What a killed install left in the temporary folder, the next one
    // removed.
    EXPECT_EQ(содержимое(временная), std::vector<std::string>{});
}

// A removal stopped after any step leaves the package whole or gone, never
// in part: the listing shows all of it or nothing, and the next command
// clears what was left aside.
TEST_F(Прерывание, УдалениеОстановленноеНаЛюбомШаге) {
    std::map<std::string, std::string> файлы;
    for (int i = 0; i < 20; ++i)
        файлы["ф" + std::to_string(i) + ".код"] = std::to_string(i);
    записать(проект / "вокра.зависимости", "м = git " + репозиторий("м", {{"", файлы}}) + "\n");
    ASSERT_EQ(пакеты({"установить"}).код, 0);
    const auto целый = снимок(проект / "пакеты" / "м");
    fs::copy(проект, корень / "запас", fs::copy_options::recursive);
    const auto снаружи = снимок(корень, {проект, временная});

    int с_остатками = 0;
    int шаг = 1;
    for (;; ++шаг) {
        вернуть_проект();
        const bool остановлено = выполнить_до_шага(шаг, [] { return удалить_пакет("м", false); });

        const auto пакет = снимок(проект / "пакеты" / "м");
        EXPECT_TRUE(пакет == целый || пакет.empty()) << шаг;
        const auto список = пакеты({"список"}).вывод;
        EXPECT_EQ(список.find("  м\n") != std::string::npos, !пакет.empty()) << список;
        с_остатками += содержимое(проект / "пакеты").size() > (пакет.empty() ? 0u : 1u);

        const auto снова = пакеты({"удалить", "м"});
        EXPECT_EQ(снова.код, пакет.empty() ? 1 : 0) << шаг << снова.ошибки;
        EXPECT_EQ(содержимое(проект / "пакеты"), std::vector<std::string>{}) << шаг;
        if (!остановлено || шаг > 20)
            break;
    }
    EXPECT_GT(шаг, 2);
    EXPECT_GT(с_остатками, 0);
    EXPECT_EQ(снимок(корень, {проект, временная}), снаружи);
}

// SIGINT or SIGTERM while git waits on a server that never answers: git is
// ended too, the temporary folders go, the project stays as it was, and the
// program ends by the signal.
TEST_F(Прерывание, СигналВоВремяGit) {
    const auto а = репозиторий("а", {{"v1.0.0", {{"а.код", "1"}}}});
    записать(проект / "вокра.зависимости", "а = git " + а + "\n");
    ASSERT_EQ(пакеты({"установить"}).код, 0);

    struct Случай {
        int сигнал;
        std::string версия;
    };
    for (const auto& с : {Случай{SIGINT, ""}, Случай{SIGTERM, " версия=^1.0.0"}}) {
        тест::МестныйСервер сервер(тест::МестныйСервер::Ответ::молчит);
        записать(проект / "вокра.зависимости",
                 "а = git " + а + "\nб = git " + сервер.адрес("б.git") + с.версия + "\n");
        const auto в_проекте = снимок(проект);
        const auto снаружи = снимок_вне_проекта();

        const pid_t ребёнок = начать_без_вывода([] {
            ::execl(VOKRA_PAKETY_BINARY, VOKRA_PAKETY_BINARY, "установить", nullptr);
            return 127;
        });
        ASSERT_TRUE(сервер.дождаться_соединения()) << с.сигнал;
        EXPECT_NE(содержимое(временная), std::vector<std::string>{});
        ::kill(ребёнок, с.сигнал);
        int состояние = 0;
        ::waitpid(ребёнок, &состояние, 0);
        EXPECT_TRUE(WIFSIGNALED(состояние) && WTERMSIG(состояние) == с.сигнал) << состояние;
        EXPECT_TRUE(сервер.дождаться_закрытия()) << с.сигнал;
        EXPECT_EQ(содержимое(временная), std::vector<std::string>{}) << с.сигнал;
        EXPECT_EQ(снимок(проект), в_проекте) << с.сигнал;
        EXPECT_EQ(снимок_вне_проекта(), снаружи) << с.сигнал;
    }
}

// A refresh of the index stopped after any step, a first clone, a pull and
// the clone again of a left copy alike: the index folder holds the whole
// earlier copy or the whole new one, never a part, and the next refresh ends
// with a whole clone and nothing beside it. An interruption while git
// fetches leaves nothing at all.
TEST_F(Прерывание, ОбновлениеИндексаОстановленноеНаЛюбомШаге) {
    const std::string старый = "а = git /r/а.git\n";
    const std::string новый = старый + "б = git /r/б.git\n";
    const auto url = репозиторий("индекс", {{"", {{"каталог.пакеты", старый}}}});
    const fs::path настройки = проект / ".вокра";
    const fs::path каталог = настройки / "индекс" / "каталог.пакеты";
    ::setenv("HOME", "", 1);
    ASSERT_EQ(пакеты({"индекс-настроить", url}).код, 0);
    // The test's own repositories and copies aside, what lies outside the
    // project, which holds the settings folder, stays as it was.
    const std::vector<fs::path> свои = {проект, временная, корень / "запас", корень / "исходники",
                                        корень / "репозитории"};
    const auto снаружи = снимок(корень, свои);
    struct Случай {
        std::string что;
        std::function<void()> подготовить;
        std::string прежний;  // the catalogue before the refresh; none without a clone
        bool целая = false;   // the clone was left whole
    };
    const Случай случаи[] = {
        {"первый клон", [] {}, ""},
        {"обновление", [&] { ASSERT_EQ(пакеты({"индекс-обновить"}).код, 0); }, старый, true},
        {"брошенная копия",
         [&] {
             ASSERT_EQ(пакеты({"индекс-обновить"}).код, 0);
             fs::remove(настройки / "индекс" / ".git" / "вокра_клон_цел");
         },
         старый},
    };
    for (const auto& с : случаи) {
        fs::remove_all(настройки / "индекс");
        добавить_выпуск("индекс", {"", {{"каталог.пакеты", старый}}});
        с.подготовить();
        добавить_выпуск("индекс", {"", {{"каталог.пакеты", новый}}});
        fs::remove_all(корень / "запас");
        fs::copy(проект, корень / "запас", fs::copy_options::recursive);
        int шаг = 1;
        for (;; ++шаг) {
            вернуть_проект();
            // A copy of a clone is not the clone that was marked whole.
            if (с.целая) {
                ASSERT_TRUE(отметить_клон_целым(настройки / "индекс"));
            }
            const bool остановлено = выполнить_до_шага(шаг, [] { return обновить_индекс(); });
            const auto прочитанный = прочитать(каталог);
            EXPECT_TRUE(прочитанный == с.прежний || прочитанный == новый) << с.что << шаг;
            EXPECT_EQ(пакеты({"индекс-обновить"}).код, 0) << с.что << шаг;
            EXPECT_EQ(прочитать(каталог), новый) << с.что << шаг;
            EXPECT_EQ(содержимое(настройки), (std::vector<std::string>{"индекс", "индекс_url.txt"}))
                << с.что << шаг;
            if (!остановлено || шаг > 30)
                break;
        }
        EXPECT_GT(шаг, 2) << с.что;
    }

    тест::МестныйСервер сервер(тест::МестныйСервер::Ответ::молчит);
    fs::remove_all(настройки / "индекс");
    ASSERT_EQ(пакеты({"индекс-настроить", сервер.адрес("и.git")}).код, 0);
    const pid_t ребёнок = начать_без_вывода([] {
        ::execl(VOKRA_PAKETY_BINARY, VOKRA_PAKETY_BINARY, "индекс-обновить", nullptr);
        return 127;
    });
    ASSERT_TRUE(сервер.дождаться_соединения());
    ::kill(ребёнок, SIGINT);
    int состояние = 0;
    ::waitpid(ребёнок, &состояние, 0);
    EXPECT_TRUE(WIFSIGNALED(состояние) && WTERMSIG(состояние) == SIGINT) << состояние;
    EXPECT_EQ(содержимое(настройки), std::vector<std::string>{"индекс_url.txt"});
    EXPECT_EQ(содержимое(временная), std::vector<std::string>{});
    ::setenv("HOME", дом.c_str(), 1);
    EXPECT_EQ(снимок(корень, свои), снаружи);
}

// `добавить` and `индекс-настроить` stopped after any step leave the old or
// the new file, never a part; a stop before the rename leaves a hidden copy
// beside it, which the next command that writes the file removes. A file of
// another name that only looks like one stays.
TEST_F(Прерывание, ЗаписьОстановленнаяНаЛюбомШаге) {
    ::setenv("HOME", "", 1);
    const auto url =
        репозиторий("индекс", {{"", {{"каталог.пакеты", "json = git /r/json.git\n"}}}});
    ASSERT_EQ(пакеты({"индекс-настроить", url}).код, 0);
    ASSERT_EQ(пакеты({"индекс-обновить"}).код, 0);
    const std::string строка = "а = git /r/а.git\n";
    записать(проект / "вокра.зависимости", строка);
    записать(проект / ".вокра.зависимости.мой", "моё");
    fs::copy(проект, корень / "запас", fs::copy_options::recursive);
    const auto снаружи = снимок(корень, {проект, временная, корень / "запас"});
    struct Случай {
        std::function<Итог()> команда;
        fs::path файл;
        std::string прежний;
        std::string новый;
        std::vector<std::string> снова;
    };
    const Случай случаи[] = {
        {[] { return добавить_из_индекса("json"); },
         проект / "вокра.зависимости",
         строка,
         строка + "json = git /r/json.git\n",
         {"добавить", "json"}},
        {[] { return настроить_индекс("другой"); },
         проект / ".вокра" / "индекс_url.txt",
         url,
         "другой",
         {"индекс-настроить", "другой"}},
    };
    for (const auto& с : случаи) {
        const std::string копия = "." + с.файл.filename().string() + ".";
        const auto копии = [&] {
            std::vector<std::string> найдены;
            for (const auto& имя : содержимое(с.файл.parent_path()))
                if (имя.starts_with(копия) && имя != ".вокра.зависимости.мой")
                    найдены.push_back(имя);
            return найдены;
        };
        int с_копией = 0;
        int шаг = 1;
        for (;; ++шаг) {
            вернуть_проект();
            const bool остановлено = выполнить_до_шага(шаг, с.команда);
            const auto прочитанный = прочитать(с.файл);
            EXPECT_TRUE(прочитанный == с.прежний || прочитанный == с.новый) << шаг;
            с_копией += !копии().empty();
            EXPECT_EQ(пакеты(с.снова).код, 0) << шаг;
            EXPECT_EQ(прочитать(с.файл), с.новый) << шаг;
            EXPECT_EQ(копии(), std::vector<std::string>{}) << шаг;
            EXPECT_EQ(прочитать(проект / ".вокра.зависимости.мой"), "моё");
            if (!остановлено || шаг > 20)
                break;
        }
        EXPECT_GT(с_копией, 0) << с.снова[0];
    }
    ::setenv("HOME", дом.c_str(), 1);
    EXPECT_EQ(снимок(корень, {проект, временная, корень / "запас"}), снаружи);
}

// An install first removes what killed runs left: its own hidden lock
// files, and this user's temporary folders that no running command holds by
// its lock. A folder that a running command holds stays, though its pid
// means nothing in the PID namespace of the install; one that nobody holds
// goes, whatever its pid. Anything else stays, a person's hidden file named
// like a copy too.
TEST_F(Прерывание, УстановкаУбираетБрошенное) {
    const pid_t ушедший = ::fork();
    if (ушедший == 0)
        ::_exit(0);
    ::waitpid(ушедший, nullptr, 0);
    const auto папка = [](pid_t процесс, const std::string& хвост) {
        return "вокра_пакет_" + std::to_string(процесс) + "." + хвост;
    };
    struct Случай {
        std::string имя;
        bool занята;  // a running command holds its lock
        bool остаётся;
    };
    const Случай случаи[] = {
        {папка(ушедший, "Ab12Cd"), false, false}, {папка(::getpid(), "Ef34Gh"), false, false},
        {папка(ушедший, "Ij56Kl"), true, true},   {папка(::getpid(), "Mn78Op"), true, true},
        {папка(ушедший, "файл1"), false, true},
    };
    std::vector<int> замки;
    for (const auto& с : случаи) {
        записать(временная / с.имя / "клон" / "а.код", "");
        if (с.занята) {
            замки.push_back(
                ::open((временная / с.имя).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            ASSERT_EQ(::flock(замки.back(), LOCK_EX), 0);
        }
    }
    записать(дом / "важное" / "заметки.txt", "мои");
    fs::create_symlink(дом / "важное", временная / папка(ушедший, "Qr90St"));
    записать(проект / ".вокра.блокировка.пишется.Xy12Zw", "половина");
    записать(проект / ".вокра.блокировка.мой", "чужое");
    записать(проект / ".вокра.блокировка.backup", "моё");

    const auto а = репозиторий("а", {{"v1.0.0", {{"а.код", "1"}}}});
    записать(проект / "вокра.зависимости", "а = git " + а + " версия=^1.0.0\n");
    auto ожидается = снимок_вне_проекта();
    for (const auto& с : случаи)
        if (!с.остаётся)
            std::erase_if(ожидается, [&](const auto& запись) {
                return запись.first.starts_with((fs::path("tmp") / с.имя).string());
            });

    // Where the system lets it, the install runs in a PID namespace of its
    // own, where no process of this one's has its number.
    const auto проба = выполнить_процесс({"unshare", "-Urpf", "--mount-proc", "true"});
    std::vector<std::string> команда{VOKRA_PAKETY_BINARY, "установить"};
    if (проба && проба->успешен())
        команда.insert(команда.begin(), {"unshare", "-Urpf", "--mount-proc"});
    const auto итог = выполнить_процесс(команда);
    for (const int замок : замки)
        ::close(замок);
    ASSERT_TRUE(итог) << итог.error();
    EXPECT_EQ(итог->код_выхода, 0) << итог->ошибки;
    EXPECT_EQ(снимок_вне_проекта(), ожидается);
    EXPECT_EQ(содержимое(проект),
              (std::vector<std::string>{".вокра.блокировка.backup", ".вокра.блокировка.мой",
                                        "вокра.блокировка", "вокра.зависимости", "пакеты"}));
}

}  // namespace
}  // namespace vokra::пакеты
