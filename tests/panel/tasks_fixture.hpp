#pragma once

// The fixture of the tests that run the action scripts for real: `sh` in the
// background through the task machinery, against a temporary home folder,
// with the stand-in tools of stand_ins/ first on PATH.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "panel/core/dialogs.hpp"
#include "panel/core/files.hpp"
#include "panel/core/paths.hpp"
#include "panel/core/scripts.hpp"
#include "panel/core/state.hpp"
#include "panel/core/tasks.hpp"
#include "panel/core/text.hpp"

namespace vokra::panel::испытание {

namespace fs = std::filesystem;

// Found relative to this header's own location in the source tree, not the current folder, which
// SetUp changes.
inline const fs::path подставные = fs::path(__FILE__).parent_path() / "stand_ins";

inline std::string прочитать(const fs::path& путь) {
    // A missing file reads as this placeholder rather than failing, so comparisons still print
    // something readable.
    return прочитать_файл(путь.string()).value_or("<нет файла>");
}

// Waits up to `секунд` seconds for the condition to hold.
template <typename Условие>
inline bool дождаться(Условие условие, int секунд = 10) {
    // Polls every 20 ms, 50 times a second: the default 10 seconds gives up to 500 polls, then one
    // final check decides the result.
    for (int шаг = 0; шаг < секунд * 50 && !условие(); ++шаг) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return условие();
}

// The process is gone or only waits to be waited for.
inline bool закончился(pid_t процесс) {
    const auto сведения = прочитать_файл("/proc/" + std::to_string(процесс) + "/stat");
    // The command name in /proc/<pid>/stat is in parentheses and may itself contain ')', so the
    // last one is used; the state letter sits two characters after it. Example: "123 (sh) Z ..."
    // has ')' at 6 and 'Z' at 8.
    const std::size_t скобка = сведения ? сведения->rfind(')') : std::string::npos;
    return скобка == std::string::npos || скобка + 2 >= сведения->size() ||
           (*сведения)[скобка + 2] == 'Z';
}

inline mode_t режим(const fs::path& путь) {
    struct stat сведения {};
    // Keeps only permission, setuid, setgid and sticky bits; 0 when stat fails. stat follows
    // links.
    return ::stat(путь.c_str(), &сведения) == 0 ? сведения.st_mode & 07777 : 0;
}

inline void записать(const fs::path& путь, std::string_view текст) {
    // An ASSERT inside a void helper returns only from the helper; the calling test goes on.
    ASSERT_TRUE(записать_файл(путь.string(), текст)) << путь;
}

// Everything below a folder, relative paths in order.
inline std::vector<std::string> содержимое(const fs::path& папка) {
    std::vector<std::string> пути;
    // Throws if the folder does not exist; sorting makes the list independent of directory order.
    for (const auto& запись : fs::recursive_directory_iterator(папка)) {
        пути.push_back(запись.path().lexically_relative(папка).string());
    }
    std::sort(пути.begin(), пути.end());
    return пути;
}

class ЗадачиПанели : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp fills in the XXXXXX in place, so корень takes the unique name.
        char образец[] = "/tmp/vokra_tasks_test.XXXXXX";
        ASSERT_NE(::mkdtemp(образец), nullptr);
        корень = образец, дом = корень / "дом", рабочая = корень / "рабочая",
        запись = корень / "запись";
        fs::create_directories(дом), fs::create_directories(запись);
        // The install source: ./bin beside the panel's working folder.
        fs::create_directories(рабочая / "bin");
        for (const auto* имя : {"запустить", "вокра_пакеты"}) {
            fs::copy_file(подставные / имя, рабочая / "bin" / имя);
        }
        записать(рабочая / "bin" / "привет.код", "печать(\"Привет!\")\n");
        // Saved so TearDown can restore them; every test changes both.
        прежняя_папка = fs::current_path();
        fs::current_path(рабочая);
        прежний_path = std::getenv("PATH");
        ::setenv("PATH", path_с_подставными().c_str(), 1);
        ::setenv("HOME", дом.c_str(), 1);
        ::setenv("VOKRA_TEST_RECORD", запись.c_str(), 1);
        // Must come after HOME is set, since the default folder is derived from it.
        состояние.папка_установки = папка_установки_по_умолчанию();
    }

    void TearDown() override {
        // Tests may point this at another folder; clearing it stops the next test from inheriting
        // that.
        глобальная_папка_программы.clear();
        fs::current_path(прежняя_папка);
        ::setenv("PATH", прежний_path.c_str(), 1);
        ::unsetenv("VOKRA_TEST_RELEASE_JSON");
        ::unsetenv("VOKRA_TEST_STALL_AT");
        ::unsetenv("VOKRA_TEST_STALL_HOW");
        ::unsetenv("VOKRA_TEST_PICKED");
        ::unsetenv("LC_ALL");
        fs::remove_all(корень);
    }

    std::string path_с_подставными() const { return подставные.string() + ":" + прежний_path; }

    // Starts the task, waits for its marker and completes it.
    void выполнить(std::int64_t вид, const std::string& тело) {
        начать_задачу_или_ошибка(состояние, вид, тело, "идёт");
        ASSERT_EQ(состояние.вид_задачи, вид) << состояние.текст_диалога;
        std::int64_t итог = -2;
        // -2 means no marker yet; 1500 polls of 20 ms allow about 30 seconds.
        for (int шаг = 0; шаг < 1500 && итог == -2; ++шаг) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            итог = проверить_метку();
        }
        ASSERT_NE(итог, -2) << "the task never wrote its marker";
        завершить_задачу(состояние, итог);
        EXPECT_EQ(состояние.вид_задачи, 0);
    }

    void ожидать_диалог(std::int64_t вариант, std::string_view заголовок, std::string_view текст) {
        EXPECT_EQ(состояние.вид_диалога, диалоги::СООБЩЕНИЕ);
        EXPECT_EQ(состояние.вариант_диалога, вариант);
        EXPECT_EQ(состояние.заголовок_диалога, заголовок);
        // The expected text is wrapped at the dialog's width, so callers pass it unwrapped.
        EXPECT_EQ(состояние.текст_диалога, перенести_текст(текст, ШИРИНА_ТЕКСТА_ДИАЛОГА));
        закрыть_диалог(состояние);
    }

    // `path`: a start-up file names the folder afterwards.
    void установить(const std::string& D, bool path = true) {
        выполнить(виды_задач::УСТАНОВКА, тело_установки(D));
        // Variant 2 on success; the second part of the text depends on whether a start-up file was
        // changed.
        ожидать_диалог(2, "Готово",
                       "Вокра установлена в:\n" + D +
                           (path ? "\n\nОткрой НОВЫЙ терминал: там заработает команда «запустить "
                                   "файл.код» из любой папки."
                                 : "\n\nPATH не изменён: .profile и .zshrc дописать не удалось. "
                                   "Добавь папку bin в PATH вручную."));
    }
    void удалить(const std::string& D) {
        выполнить(виды_задач::УДАЛЕНИЕ, тело_удаления(D));
        ожидать_диалог(2, "Вокра удалена", "Папка удалена:\n" + D);
    }
    // The exact line an install adds; tests search start-up files for it.
    static std::string строка_path(const std::string& D) {
        return "export PATH=\"" + D + "/bin:$PATH\"\n";
    }

    fs::path корень, дом, рабочая, запись, прежняя_папка;
    std::string прежний_path;
    СостояниеПриложения состояние;
};

}  // namespace vokra::panel::испытание
