// Runs the action scripts for real: `sh` in the background through the task
// machinery, against a temporary home folder, with the stand-in tools of
// stand_ins/ first on PATH.
#include "panel/core/tasks.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "panel/core/dialogs.hpp"
#include "panel/core/files.hpp"
#include "panel/core/packages.hpp"
#include "panel/core/paths.hpp"
#include "panel/core/scripts.hpp"
#include "panel/core/startup_files.hpp"
#include "panel/core/state.hpp"
#include "panel/core/text.hpp"
#include "tests/panel/tasks_fixture.hpp"

namespace vokra::panel {
namespace {

using namespace испытание;

TEST_F(ЗадачиПанели, УстановкаСборкаПакетыИУдаление) {
    const std::string D = состояние.папка_установки;
    const std::string строка = строка_path(D);
    записать(дом / ".profile", "alias x=y");  // no final line feed
    fs::create_directories(дом / "настройки");
    записать(дом / "настройки" / "zshrc", "x=1\n");
    fs::create_symlink(дом / "настройки" / "zshrc", дом / ".zshrc");

    установить(D);
    EXPECT_TRUE(состояние.установлена);
    EXPECT_EQ(прочитать(D + "/share/version.txt"), "0.3.3\n");
    EXPECT_EQ(прочитать(D + "/share/привет.код"), "печать(\"Привет!\")\n");
    EXPECT_TRUE(::access((D + "/bin/вокра_пакеты").c_str(), X_OK) == 0);
    EXPECT_EQ(прочитать(дом / ".profile"), "alias x=y\n" + строка);
    EXPECT_EQ(прочитать(дом / ".zshrc"), "x=1\n" + строка);
    установить(D);  // a second time: no second line
    EXPECT_EQ(прочитать(дом / ".profile"), "alias x=y\n" + строка);

    выполнить(виды_задач::ПАКЕТЫ, тело_пакетов(D));
    EXPECT_EQ(состояние.вид_диалога, 0);
    ASSERT_TRUE(состояние.пакеты_ждут_разбора);
    std::vector<std::string> имена, источники, описания;
    разобрать_пакеты(состояние.вывод_пакетов, имена, источники, описания);
    EXPECT_EQ(имена, (std::vector<std::string>{"json", "сеть", "старый.код"}));

    // Only the added line goes, with the line feed put before it; the
    // user's own line naming the folder stays, and the link stays a link.
    записать(дом / "настройки" / "zshrc", "x=1\n" + строка + "# " + D + "/bin стоит в PATH\n");
    удалить(D);
    EXPECT_FALSE(fs::exists(D));
    EXPECT_FALSE(состояние.установлена);
    EXPECT_EQ(прочитать(дом / ".profile"), "alias x=y");
    EXPECT_TRUE(fs::is_symlink(дом / ".zshrc"));
    EXPECT_EQ(прочитать(дом / ".zshrc"), "x=1\n# " + D + "/bin стоит в PATH\n");
    EXPECT_EQ(содержимое(дом),
              (std::vector<std::string>{".profile", ".zshrc", "настройки", "настройки/zshrc"}));
}

// Under a UTF-8 locale, start-up files holding a NUL and bytes that are not
// UTF-8 keep every byte but the PATH line's, also a last line without a line
// feed that the user wrote after it.
TEST_F(ЗадачиПанели, ФайлыЗапускаСНулёмИНеUtf8) {
    ::setenv("LC_ALL", "C.UTF-8", 1);
    const std::string D = состояние.папка_установки;
    const std::string строка = строка_path(D);
    const std::string профиль("a=1\n\0b\0", 7);  // ends in a NUL, no line feed
    const std::string zshrc = "# \xcf\xf0\xe8\xe2\xe5\xf2 cp1251\nx=1\n";
    записать(дом / ".profile", профиль);
    записать(дом / ".zshrc", zshrc);
    установить(D);
    установить(D);  // the line is found in both files: nothing more is added
    EXPECT_EQ(прочитать(дом / ".profile"), профиль + "\n" + строка);
    EXPECT_EQ(прочитать(дом / ".zshrc"), zshrc + строка);

    const std::string после("y\0z", 3);
    записать(дом / ".zshrc", zshrc + строка + после);
    удалить(D);
    EXPECT_EQ(прочитать(дом / ".profile"), профиль);
    EXPECT_EQ(прочитать(дом / ".zshrc"), zshrc + после);
    EXPECT_EQ(содержимое(дом), (std::vector<std::string>{".profile", ".zshrc"}));
}

// A process named like the panel that another user runs, with a compiler of
// its own beside it, is not taken for the panel.
TEST_F(ЗадачиПанели, ЧужойПроцессПанелиНеВыбирается) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to run a process as another user";
    }
    char образец[] = "/tmp/vokra_stranger.XXXXXX";
    ASSERT_NE(::mkdtemp(образец), nullptr);
    const fs::path чужая = образец;
    fs::create_directories(чужая / "bin");
    fs::copy_file(подставные / "запустить", чужая / "bin" / "запустить");
    fs::copy_file("/bin/sleep", чужая / "Vokra-Panel");
    fs::permissions(чужая, fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write);
    const std::string программа = (чужая / "Vokra-Panel").string();
    std::vector<std::string> аргументы{"setpriv",        "--reuid=65534", "--regid=65534",
                                       "--clear-groups", программа,       "60"};
    std::vector<char*> argv;
    for (auto& а : аргументы) {
        argv.push_back(а.data());
    }
    argv.push_back(nullptr);
    pid_t чужой = 0;
    if (::posix_spawnp(&чужой, "setpriv", nullptr, nullptr, argv.data(), environ) != 0) {
        fs::remove_all(чужая);
        GTEST_SKIP() << "no setpriv";
    }
    const fs::path имя_процесса = "/proc/" + std::to_string(чужой) + "/comm";
    for (int шаг = 0; шаг < 250 && прочитать(имя_процесса) != "Vokra-Panel\n"; ++шаг) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string видно = прочитать(имя_процесса);

    ::setenv("PATH", прежний_path.c_str(), 1);  // the real pgrep
    выполнить(виды_задач::СБОРКА, определить_папку_панели() + "echo \"$PANEL_DIR\" > '" +
                                      (корень / "папка").string() + "'\n");
    ::kill(чужой, SIGKILL);
    ::waitpid(чужой, nullptr, 0);
    fs::remove_all(чужая);
    ASSERT_EQ(видно, "Vokra-Panel\n");
    EXPECT_NE(прочитать(корень / "папка"), чужая.string() + "\n");
}

// A quoted install folder, and a home whose name stands between double
// quotes in the PATH lines: neither may run as code.
TEST_F(ЗадачиПанели, ПапкаИДомСКавычкамиИЗнакамиОболочки) {
    for (const auto& [имя_дома, папка] : {std::pair<fs::path, fs::path>{"дом", "дом/it's a 'dir'"},
                                          {"д$(touch взлом)`touch взлом`\"\\", "простая"}}) {
        SCOPED_TRACE(имя_дома);
        const fs::path д = корень / имя_дома;
        fs::create_directories(д), fs::create_directories(корень / папка);
        ::setenv("HOME", д.c_str(), 1);
        const std::string D = (корень / папка / ".vokra").string();
        состояние.папка_установки = D;
        установить(D);
        EXPECT_EQ(прочитать(д / ".profile"), строка_path(D));
        EXPECT_EQ(прочитать(д / ".zshrc"), строка_path(D));
        выполнить(виды_задач::СБОРКА, тело_сборки(D));
        ожидать_диалог(2, "Сборка успешна", "Пример привет.код собран без ошибок.");
        EXPECT_TRUE(fs::exists(D + "/work/привет"));
        удалить(D);
        EXPECT_FALSE(fs::exists(д / ".profile") || fs::exists(д / ".zshrc"));
        EXPECT_FALSE(fs::exists(D));
        EXPECT_EQ(содержимое(рабочая),
                  (std::vector<std::string>{"bin", "bin/вокра_пакеты", "bin/запустить",
                                            "bin/привет.код"}));
        EXPECT_FALSE(fs::exists(д / "взлом"));
    }
}

TEST_F(ЗадачиПанели, ПапкаСоЗнакамиОболочкиНеУстанавливается) {
    for (const std::string знак : {"\"", "$(touch взлом)", "`touch взлом`", "\\", "\n", ":."}) {
        состояние.папка_установки = (дом / ("x" + знак + "y") / ".vokra").string();
        начать_задачу_или_ошибка(состояние, виды_задач::УСТАНОВКА,
                                 тело_установки(состояние.папка_установки), "идёт");
        EXPECT_EQ(состояние.вид_задачи, 0);
        EXPECT_EQ(состояние.заголовок_диалога, "Неподходящая папка");
        EXPECT_EQ(состояние.текст_статуса, "");
    }
    EXPECT_TRUE(содержимое(дом).empty());
    EXPECT_TRUE(папка_годится_для_path("/home/u/it's mine/.vokra"));

    // A relative home gives a relative folder, which a PATH entry cannot be.
    ::setenv("HOME", "дом", 1);
    состояние.папка_установки = папка_установки_по_умолчанию();
    начать_задачу_или_ошибка(состояние, виды_задач::УСТАНОВКА,
                             тело_установки(состояние.папка_установки), "идёт");
    EXPECT_EQ(состояние.вид_задачи, 0);
    EXPECT_EQ(состояние.заголовок_диалога, "Неподходящая папка");
    EXPECT_FALSE(fs::exists(рабочая / "дом"));
}

TEST_F(ЗадачиПанели, ПроверкаОбновлений) {
    const fs::path json = корень / "release.json";
    записать(json,
             "{\n  \"tag_name\": \"v9.9.9\",\n  \"body\": \"Новое:\\r\\n- быстрее\",\n"
             "  \"assets\": [ {\"name\": \"vokra-Linux.tar.gz\"} ]\n}\n");
    ::setenv("VOKRA_TEST_RELEASE_JSON", json.c_str(), 1);
    выполнить(виды_задач::ОБНОВЛЕНИЯ, тело_обновлений());
    EXPECT_EQ(состояние.вид_диалога, 0);
    EXPECT_TRUE(состояние.есть_обновление);
    EXPECT_EQ(состояние.новая_версия, "9.9.9");
    EXPECT_EQ(состояние.что_нового, "Новое:\n- быстрее");
    EXPECT_NE(прочитать(запись / "curl").find("/releases/latest\n"), std::string::npos);

    записать(json, R"({"tag_name":"v0.3.3"})");
    выполнить(виды_задач::ОБНОВЛЕНИЯ, тело_обновлений());
    ожидать_диалог(2, "Обновлений нет", "У тебя последняя версия: 0.3.3");

    ::unsetenv("VOKRA_TEST_RELEASE_JSON");
    выполнить(виды_задач::ОБНОВЛЕНИЯ, тело_обновлений());
    ожидать_диалог(1, "Нет связи с GitHub",
                   "Не удалось выполнить запрос. Проверь интернет и наличие curl в системе.");
}

TEST_F(ЗадачиПанели, ВыборПапки) {
    const std::string прежняя = состояние.папка_установки;
    ::setenv("VOKRA_TEST_PICKED", (корень / "нет такой").c_str(), 1);
    выполнить(виды_задач::ВЫБОР_ПАПКИ, тело_выбора_папки());
    EXPECT_EQ(состояние.папка_установки, прежняя);
    EXPECT_EQ(состояние.вид_диалога, диалоги::УСТАНОВКА);
    EXPECT_NE(прочитать(запись / "zenity").find("--directory\n"), std::string::npos);

    // The warning that zenity writes first is not taken for the folder.
    ::setenv("VOKRA_TEST_PICKED", рабочая.c_str(), 1);
    выполнить(виды_задач::ВЫБОР_ПАПКИ, тело_выбора_папки());
    EXPECT_EQ(состояние.папка_установки, рабочая.string() + "/.vokra");
    EXPECT_EQ(
        состояние.текст_диалога,
        перенести_текст(сообщение_установки(состояние.папка_установки), ШИРИНА_ТЕКСТА_ДИАЛОГА));

    ::unsetenv("VOKRA_TEST_PICKED");  // cancelled
    выполнить(виды_задач::ВЫБОР_ПАПКИ, тело_выбора_папки());
    EXPECT_EQ(состояние.папка_установки, рабочая.string() + "/.vokra");
}

TEST_F(ЗадачиПанели, ДокументацияИОшибкиСоСводкойЛога) {
    выполнить(виды_задач::ДОКУМЕНТАЦИЯ, тело_документации());
    ожидать_диалог(1, "README.md не найден",
                   "Файла README.md нет ни рядом с панелью, ни в папке проекта.");
    записать(рабочая / "README.md", "# Вокра\n");
    выполнить(виды_задач::ДОКУМЕНТАЦИЯ, тело_документации());
    EXPECT_EQ(состояние.вид_диалога, 0);
    EXPECT_TRUE(дождаться(
        [&] { return прочитать(запись / "xdg-open") == (рабочая / "README.md").string() + "\n"; }));

    fs::remove_all(рабочая / "bin");
    выполнить(виды_задач::УСТАНОВКА, тело_установки(состояние.папка_установки));
    ожидать_диалог(1, "Не удалось установить", "Не найден запустить. Панель запущена из: .");

    // The guarded step stops the body: the later line never runs.
    выполнить(виды_задач::СБОРКА,
              с_проверкой("printf 'ошибка:  \\r\\n строка 3\\n'; false") + "touch поздно\n");
    ожидать_диалог(1, "Ошибка сборки", "ошибка: строка 3");
    EXPECT_FALSE(fs::exists(рабочая / "поздно"));
    выполнить(виды_задач::ПАКЕТЫ, "printf '%0200d' 0; exit 3\n");
    ожидать_диалог(1, "Не удалось получить пакеты", std::string(190, '0') + "…");
    // A listing is read in its start, each line cut while read: a huge name
    // leaves the next row in place.
    выполнить(виды_задач::ПАКЕТЫ,
              "printf '  '; head -c 3000000 /dev/zero | tr '\\0' a; printf '\\n  b\\n'; "
              "yes '  c' | head -c 30000000\n");
    EXPECT_LE(состояние.вывод_пакетов.size(), std::size_t{4} << 20);
    std::vector<std::string> имена, источники, описания;
    разобрать_пакеты(состояние.вывод_пакетов, имена, источники, описания);
    ASSERT_GE(имена.size(), 2u);
    EXPECT_EQ(имена[0], std::string(240, 'a') + "…");
    EXPECT_EQ(имена[1], "b");
}

TEST_F(ЗадачиПанели, ПоздняяМеткаНеЧитаетсяКакНовая) {
    const fs::path файл = файл_задачи("sh");
    struct stat сведения {};
    ASSERT_EQ(::stat(файл.parent_path().c_str(), &сведения), 0);
    EXPECT_EQ(сведения.st_mode & 0777, 0700u);
    EXPECT_NE(файл.parent_path(), fs::path("/tmp"));

    начать_задачу_или_ошибка(состояние, виды_задач::СБОРКА, "sleep 1; exit 0\n", "идёт");
    const fs::path первая_метка = файл_задачи("done");
    завершить_задачу(состояние, -1);
    ожидать_диалог(1, "Слишком долго",
                   "Задача не завершилась за минуту. Возможно, нет интернета или команда "
                   "зависла.");

    начать_задачу_или_ошибка(состояние, виды_задач::СБОРКА, "sleep 3; exit 0\n", "идёт");
    for (int шаг = 0; шаг < 500 && !fs::exists(первая_метка); ++шаг) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(fs::exists(первая_метка));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(проверить_метку(), -2);
}

// The uninstall killed at every step while it takes the PATH line out of
// the start-up files, with and without the install's record: stand-ins
// first on PATH for the tools a script may call count their calls, and the
// one at the chosen count stalls, before it runs or once 64 bytes of its
// output are written; the task's whole group is then killed there. Each
// file then holds the old text or the new one, with its links and mode, or
// (a file with a second name, written in place) has the old one whole beside
// it; the next uninstall takes the line out and leaves nothing else behind.
// The counts go up until a run passes them all.
TEST_F(ЗадачиПанели, УдалениеУбитоеНаЛюбомШаге) {
    const std::string D = состояние.папка_установки;
    const std::string строка = строка_path(D);
    const std::string профиль_до = "# начало\r\nA=1\r\n" + строка + "alias x=y";
    const std::string профиль_после = "# начало\r\nA=1\r\nalias x=y";
    const std::string zshrc_до = "x=1\n" + строка + "y=2\n", zshrc_после = "x=1\ny=2\n";
    const std::string запись_установки = ".profile 21 plain\n.zshrc 4 plain\n";
    const fs::path цель = дом / "настройки" / "zshrc", стоп = корень / "стоп";
    const fs::path счёт = корень / "счёт", метка = корень / "застрял";
    fs::create_directories(цель.parent_path()), fs::create_directories(стоп);
    fs::create_symlink(цель, дом / ".zshrc");
    записать(дом / ".profile", профиль_до);
    fs::create_hard_link(дом / ".profile", дом / "второе_имя");
    // The tools of a pipeline run at once: the count is taken under a lock,
    // so that every call has a number of its own.
    записать(
        корень / "застревающий",
        "#!/bin/sh\nPATH=${PATH#*:}\nn=$(flock '" + счёт.string() +
            ".lock' sh -c 'n=$(($(cat \"$1\" 2>/dev/null || echo 0) + 1)); echo $n > "
            "\"$1\"; echo $n' sh '" +
            счёт.string() +
            "')\nif [ $n -eq \"$VOKRA_TEST_STALL_AT\" ]; then\n"
            "  if [ \"$VOKRA_TEST_STALL_HOW\" = part ]; then \"${0##*/}\" \"$@\" | head -c 64; "
            "fi\n  echo $$ > '" +
            метка.string() + "'; exec sleep 600\nfi\nexec \"${0##*/}\" \"$@\"\n");
    fs::permissions(корень / "застревающий", fs::perms::owner_all);
    for (const char* инструмент :
         {"cat", "chgrp", "chmod", "cmp", "cp", "dd", "dirname", "grep", "head", "mktemp", "mv",
          "readlink", "rm", "sed", "stat", "tail", "wc"}) {
        fs::create_symlink(корень / "застревающий", стоп / инструмент);
    }
    const auto файлы_как = [&](bool новые) {
        EXPECT_EQ(прочитать(дом / ".profile"), новые ? профиль_после : профиль_до);
        EXPECT_EQ(прочитать(дом / "второе_имя"), новые ? профиль_после : профиль_до);
        EXPECT_EQ(прочитать(цель), новые ? zshrc_после : zshrc_до);
    };
    for (const bool с_записью : {false, true}) {
        for (const char* как : {"before", "part"}) {
            ::setenv("VOKRA_TEST_STALL_HOW", как, 1);
            bool прошёл = false;
            for (int шаг = 1; шаг < 200 && !прошёл; ++шаг) {
                SCOPED_TRACE(std::string(с_записью ? "recorded, " : "") + как + " at call " +
                             std::to_string(шаг));
                записать(дом / ".profile", профиль_до);
                записать(цель, zshrc_до);
                fs::permissions(дом / ".profile", fs::perms(0640));
                fs::permissions(цель, fs::perms(0604));
                if (с_записью) {
                    fs::create_directories(D + "/share");
                    записать(путь_записи_файлов_запуска(D), запись_установки);
                }
                fs::remove(счёт), fs::remove(метка);
                ::setenv("VOKRA_TEST_STALL_AT", std::to_string(шаг).c_str(), 1);
                ::setenv("PATH", (стоп.string() + ":" + path_с_подставными()).c_str(), 1);

                начать_задачу_или_ошибка(состояние, виды_задач::УДАЛЕНИЕ, тело_удаления(D), "идёт");
                std::int64_t итог = -2;
                // A step runs some fifty tools through the stand-in: on a
                // loaded machine that can take longer than the usual wait.
                ASSERT_TRUE(дождаться(
                    [&] {
                        итог = проверить_метку();
                        return итог != -2 || окончивается_на(прочитать(метка), "\n");
                    },
                    60));
                ::setenv("PATH", path_с_подставными().c_str(), 1);
                if (итог != -2) {
                    завершить_задачу(состояние, итог);
                    ожидать_диалог(2, "Вокра удалена", "Папка удалена:\n" + D);
                    файлы_как(true);
                    прошёл = true;
                    continue;
                }
                const pid_t застрявший = std::stoi(прочитать(метка));
                ASSERT_EQ(::kill(-::getpgid(застрявший), SIGKILL), 0);
                EXPECT_TRUE(дождаться([&] { return закончился(застрявший); }));
                завершить_задачу(состояние, -1);
                закрыть_диалог(состояние);
                const std::string профиль = прочитать(дом / ".profile"), zshrc = прочитать(цель);
                EXPECT_TRUE(профиль == профиль_до || профиль == профиль_после ||
                            прочитать(дом / ".profile.vokra_old") == профиль_до)
                    << профиль;
                EXPECT_TRUE(zshrc == zshrc_до || zshrc == zshrc_после) << zshrc;

                удалить(D);
                файлы_как(true);
                EXPECT_EQ(режим(дом / ".profile"), 0640u);
                EXPECT_EQ(режим(цель), 0604u);
                EXPECT_TRUE(fs::is_symlink(дом / ".zshrc"));
                EXPECT_EQ(содержимое(дом),
                          (std::vector<std::string>{".profile", ".zshrc", "второе_имя", "настройки",
                                                    "настройки/zshrc"}));
            }
            EXPECT_TRUE(прошёл);
        }
    }
}

// The task folder removed while the panel runs, then put back as a link to
// a folder of ours, as another user's folder with links to a file of ours,
// or with a looser mode: the next task runs in a new private folder, and
// nothing that stands under the old name is run or written.
TEST_F(ЗадачиПанели, ПапкаЗадачПроверяетсяПередЗадачей) {
    const fs::path наша = корень / "наша", наш_файл = корень / "наш_файл";
    const std::string подмена = "touch '" + (корень / "взлом").string() + "'\n";
    fs::create_directories(наша);
    записать(наш_файл, подмена);
    struct Случай {
        const char* что;
        void (*подменить)(const fs::path& папка, const std::string& основа, const fs::path& наша,
                          const fs::path& наш_файл);
    };
    const std::vector<Случай> случаи = {
        {"removed", [](const fs::path& п, const std::string&, const fs::path&,
                       const fs::path&) { fs::remove_all(п); }},
        {"a link to a folder of ours",
         [](const fs::path& п, const std::string& основа, const fs::path& наша,
            const fs::path& файл) {
             fs::remove_all(п);
             for (const char* суффикс : {"sh", "log", "done"}) {
                 fs::copy_file(файл, наша / (основа + суффикс));
             }
             fs::create_directory_symlink(наша, п);
         }},
        {"another user's folder",
         [](const fs::path& п, const std::string& основа, const fs::path&, const fs::path& файл) {
             fs::remove_all(п);
             fs::create_directory(п);
             for (const char* суффикс : {"sh", "log", "done"}) {
                 fs::create_symlink(файл, п / (основа + суффикс));
                 ::lchown((п / (основа + суффикс)).c_str(), 65534, 65534);
             }
             ::chown(п.c_str(), 65534, 65534);
         }},
        {"a looser mode", [](const fs::path& п, const std::string&, const fs::path&,
                             const fs::path&) { fs::permissions(п, fs::perms(0755)); }},
    };
    std::vector<fs::path> старые, новые;
    for (const Случай& случай : случаи) {
        SCOPED_TRACE(случай.что);
        const fs::path скрипт = файл_задачи("sh");
        старые.push_back(скрипт.parent_path());
        случай.подменить(скрипт.parent_path(), скрипт.stem().string() + ".", наша, наш_файл);
        выполнить(виды_задач::СБОРКА, "echo собрано\n");
        ожидать_диалог(2, "Сборка успешна", "Пример привет.код собран без ошибок.");
        новые.push_back(fs::path(файл_задачи("sh")).parent_path());
        struct stat сведения {};
        ASSERT_EQ(::lstat(новые.back().c_str(), &сведения), 0);
        EXPECT_TRUE(S_ISDIR(сведения.st_mode));
        EXPECT_EQ(сведения.st_mode & 07777, 0700u);
        EXPECT_EQ(сведения.st_uid, ::geteuid());
        EXPECT_NE(новые.back(), старые.back());
    }
    EXPECT_EQ(прочитать(наш_файл), подмена);
    for (const auto& файл : содержимое(наша)) {
        EXPECT_EQ(прочитать(наша / файл), подмена) << файл;
    }
    EXPECT_FALSE(fs::exists(корень / "взлом"));

    // At the end only the panel's own folder goes: each earlier one was
    // replaced by the next case.
    закончить_задачи();
    EXPECT_FALSE(fs::exists(новые.back()));
    EXPECT_EQ(содержимое(наша).size(), 3u);
    for (const fs::path& папка : старые) {
        fs::remove_all(папка);
    }
}

// A task given up after the time-out, the task running when the panel
// ends, and a task that wrote its marker end with everything they started,
// a child that ignores TERM among them; no task keeps a descriptor of the
// panel's, and the release request gives up on its own before the panel
// would.
TEST_F(ЗадачиПанели, НичегоНеПереживаетПанель) {
    const fs::path номера = корень / "номера";
    const std::string в_номера = " >> '" + номера.string() + "'\n";
    const std::string начало = "(trap '' TERM; while :; do sleep 1; done) & echo $!" + в_номера +
                               "sleep 600 & echo $!" + в_номера;
    const std::string без_конца = "while :; do echo '  x'; done\n";
    struct Случай {
        const char* как;
        void (*закончить)(СостояниеПриложения& состояние);
        std::string конец;  // the body's last line
    };
    const std::vector<Случай> случаи = {
        {"given up", [](СостояниеПриложения& с) { завершить_задачу(с, -1); }, без_конца},
        {"the panel ends",
         [](СостояниеПриложения& с) {
             закончить_задачи();
             с.вид_задачи = 0;
         },
         без_конца},
        {"its marker written, then the panel ends",
         [](СостояниеПриложения& с) {
             std::int64_t итог = -2;
             ASSERT_TRUE(дождаться([&] { return (итог = проверить_метку()) != -2; }));
             завершить_задачу(с, итог);
             закончить_задачи();
         },
         "exit 0\n"},
    };
    for (const Случай& случай : случаи) {
        SCOPED_TRACE(случай.как);
        fs::remove(номера);
        начать_задачу_или_ошибка(состояние, виды_задач::ПАКЕТЫ, начало + случай.конец, "идёт");
        ASSERT_TRUE(дождаться([&] {
            const std::string текст = прочитать(номера);
            return std::count(текст.begin(), текст.end(), '\n') == 2;
        }));
        случай.закончить(состояние);
        закрыть_диалог(состояние);
        std::istringstream список(прочитать(номера));
        for (pid_t процесс = 0; список >> процесс;) {
            EXPECT_TRUE(дождаться([&] { return закончился(процесс); })) << процесс;
        }
    }

    // Nor does a task hold a descriptor of the panel's open (a pipe whose
    // reader would wait for it).
    int концы[2];
    ASSERT_EQ(::pipe(концы), 0);
    ASSERT_EQ(::dup2(концы[1], 20), 20);
    выполнить(виды_задач::ПАКЕТЫ, "ls /proc/self/fd\n");
    ::close(20), ::close(концы[0]), ::close(концы[1]);
    EXPECT_EQ(состояние.вывод_пакетов.find("20\n"), std::string::npos) << состояние.вывод_пакетов;

    выполнить(виды_задач::ОБНОВЛЕНИЯ, тело_обновлений());
    закрыть_диалог(состояние);
    const std::string аргументы = прочитать(запись / "curl");
    const std::size_t предел = аргументы.find("--max-time\n");
    ASSERT_NE(предел, std::string::npos) << аргументы;
    EXPECT_LT(std::stod(аргументы.substr(предел + 11)) * 1000, 3600 * 16);
}

// Started through a link of another name from a folder that holds a
// compiler and a README of its own, the panel installs from its own folder
// and opens its own README, even one whose name needs quoting.
TEST_F(ЗадачиПанели, СвояПапкаПанели) {
    const fs::path своя = корень / "при'ложение";
    fs::create_directories(своя / "bin");
    записать(своя / "bin" / "запустить", "#!/bin/sh\necho своя\n");
    записать(своя / "README.md", "# своя\n");
    записать(рабочая / "README.md", "# чужая\n");
    глобальная_папка_программы = своя.string();
    const std::string D = состояние.папка_установки;
    установить(D);
    EXPECT_EQ(прочитать(D + "/bin/запустить"), "#!/bin/sh\necho своя\n");
    выполнить(виды_задач::ДОКУМЕНТАЦИЯ, тело_документации());
    EXPECT_TRUE(дождаться(
        [&] { return прочитать(запись / "xdg-open") == (своя / "README.md").string() + "\n"; }));
}

// The installation where another user could change what it holds: in their
// folder, in one that anyone may write, made anew in a sticky one, reached
// through their link in a sticky one, or with a layout folder of theirs.
// Installing, building and listing are refused
// there and write nothing; the user's own folder reached through a link, or
// standing in a sticky folder, is fine.
TEST_F(ЗадачиПанели, ПапкаУстановкиВРукахПользователя) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to make folders of another user";
    }
    const auto папка = [&](const char* имя, unsigned режим, uid_t владелец) {
        fs::create_directories(корень / имя);
        fs::permissions(корень / имя, fs::perms(режим));
        EXPECT_EQ(::chown((корень / имя).c_str(), владелец, владелец), 0);
    };
    папка("чужая", 0755, 65534);
    папка("общая", 0777, 0);
    папка("липкая", 01777, 0);
    папка("липкая/своя", 0755, 0);
    папка("своя/.vokra/bin", 0755, 0);
    EXPECT_EQ(::chown((корень / "своя/.vokra/bin").c_str(), 65534, 65534), 0);
    папка("своя/.vokra/share", 0755, 0);
    записать(корень / "своя/.vokra/share/version.txt", "0.3.3\n");
    fs::create_directories(корень / "за_ссылкой");
    fs::create_directory_symlink(корень / "за_ссылкой", корень / "ссылка");
    // Another user's link in the sticky folder: they could point it elsewhere.
    fs::create_directory_symlink(корень / "за_ссылкой", корень / "липкая" / "чужая_ссылка");
    EXPECT_EQ(::lchown((корень / "липкая" / "чужая_ссылка").c_str(), 65534, 65534), 0);
    struct Случай {
        const char* папка;
        bool годится;
    };
    const std::vector<Случай> случаи = {
        {"чужая/.vokra", false},
        {"общая/.vokra", false},
        {"липкая/.vokra", false},
        {"своя/.vokra", false},
        {"липкая/своя/.vokra", true},
        {"ссылка/.vokra", true},
        {"липкая/чужая_ссылка/.vokra", false},
    };
    for (const Случай& случай : случаи) {
        SCOPED_TRACE(случай.папка);
        const std::string D = (корень / случай.папка).string();
        const std::vector<std::string> было = содержимое(корень);
        состояние.папка_установки = D;
        if (случай.годится) {
            установить(D);
            continue;
        }
        for (const auto& [вид, тело] : {std::pair{виды_задач::УСТАНОВКА, тело_установки(D)},
                                        std::pair{виды_задач::СБОРКА, тело_сборки(D)},
                                        std::pair{виды_задач::ПАКЕТЫ, тело_пакетов(D)}}) {
            начать_задачу_или_ошибка(состояние, вид, тело, "идёт");
            EXPECT_EQ(состояние.вид_задачи, 0);
            EXPECT_EQ(состояние.заголовок_диалога, "Неподходящая папка");
            закрыть_диалог(состояние);
        }
        EXPECT_EQ(содержимое(корень), было);
    }
}

}  // namespace
}  // namespace vokra::panel
