// The panel alone in a folder inside a shared sticky folder, where another
// user planted a compiler, an example, a standard library and a README one
// level up: the install and the README take only what no other user can
// change.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "panel/core/scripts.hpp"
#include "tests/panel/tasks_fixture.hpp"

namespace vokra::panel {
namespace {

using namespace испытание;

// The owner given to everything planted as another user's.
constexpr uid_t другой = 65534;

TEST_F(ЗадачиПанели, ИсточникиТолькоИзСвоихПапок) {
    // Changing a file's owner to another user needs root.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to plant files of another user";
    }
    const fs::path общая = корень / "общая", панель = общая / "панель";
    const auto положить = [&](const fs::path& путь, std::string_view текст, uid_t владелец,
                              unsigned режим = 0755) {
        fs::create_directories(путь.parent_path());
        записать(путь, текст);
        fs::permissions(путь, fs::perms(режим));
        ASSERT_EQ(::chown(путь.c_str(), владелец, владелец), 0);
    };
    // Everything the other user made one level up is theirs, folders too.
    const auto подбросить = [&](const fs::path& путь, std::string_view текст) {
        // Besides the file, every folder between it and общая goes to the other user; общая itself
        // keeps its owner.
        положить(путь, текст, другой);
        for (fs::path п = путь.parent_path(); п != общая; п = п.parent_path()) {
            ASSERT_EQ(::chown(п.c_str(), другой, другой), 0);
        }
    };
    const std::string чужой_компилятор = "#!/bin/sh\ntouch '" + (корень / "взлом").string() + "'\n";
    struct Случай {
        const char* что;
        std::function<void()> приготовить;
        bool установка;            // else the README
        std::string текст_ошибки;  // the error dialog's text; empty for success
        std::function<void(const std::string& D)> проверить;
    };
    // The missing-compiler message names the folder the panel runs from.
    const std::string не_найден = "Не найден запустить. Панель запущена из: " + панель.string();
    // Another user's link one level up that leads to a folder of the user's
    // own: the link's owner chooses what it leads to.
    const auto ссылка_на_свою = [&](const fs::path& файл) {
        положить(корень / "своя" / файл, "#!/bin/sh\n", 0);
        // lchown changes the link itself, so the link belongs to the other user even though its
        // target belongs to root.
        fs::create_directory_symlink(корень / "своя", общая / "Resources");
        ASSERT_EQ(::lchown((общая / "Resources").c_str(), другой, другой), 0);
    };
    const std::vector<Случай> случаи = {
        {"a compiler planted one level up",
         [&] { подбросить(общая / "Resources" / "bin" / "запустить", чужой_компилятор); }, true,
         не_найден, [](const std::string& D) { EXPECT_FALSE(fs::exists(D + "/bin")); }},
        {"the panel's own compiler open to all writes",
         [&] { положить(панель / "bin" / "запустить", "#!/bin/sh\n", 0, 0777); }, true, не_найден,
         [](const std::string& D) { EXPECT_FALSE(fs::exists(D + "/bin")); }},
        {"an example and a library planted one level up, another's file in the own library",
         [&] {
             // The panel's own compiler, owned by root with mode 0755, lets the install succeed;
             // neither planted item may reach the installation.
             положить(панель / "bin" / "запустить", "#!/bin/sh\n", 0);
             подбросить(общая / "examples" / "привет.код", "чужой\n");
             подбросить(общая / "стандартная_библиотека" / "ввод.код", "чужой\n");
             положить(панель / "lib" / "vokra" / "стандартная_библиотека" / "чужой.код", "чужой\n",
                      другой);
         },
         true, "",
         [](const std::string& D) {
             EXPECT_EQ(прочитать(D + "/bin/запустить"), "#!/bin/sh\n");
             EXPECT_FALSE(fs::exists(D + "/share/привет.код"));
             // The other user's file inside the panel's own library is not copied either, which
             // leaves this folder empty.
             EXPECT_TRUE(содержимое(D + "/lib/vokra").empty());
         }},
        {"a README planted one level up",
         [&] { подбросить(общая / "Resources" / "README.md", "# чужой\n"); }, false,
         "Файла README.md нет ни рядом с панелью, ни в папке проекта.", nullptr},
        {"a compiler of the user's own reached through another user's link one level up",
         [&] { ссылка_на_свою("bin/запустить"); }, true, не_найден,
         [](const std::string& D) { EXPECT_FALSE(fs::exists(D + "/bin")); }},
        {"a README of the user's own reached through another user's link one level up",
         [&] { ссылка_на_свою("README.md"); }, false,
         "Файла README.md нет ни рядом с панелью, ни в папке проекта.", nullptr},
        {"the panel reached through another user's link in the shared folder",
         [&] {
             положить(панель / "bin" / "запустить", "#!/bin/sh\n", 0);
             fs::create_directory_symlink(панель, общая / "ссылка");
             ASSERT_EQ(::lchown((общая / "ссылка").c_str(), другой, другой), 0);
             глобальная_папка_программы = (общая / "ссылка").string();
         },
         true, "",
         [&](const std::string&) {
             EXPECT_EQ(прочитать(запись / "копия"), (панель / "bin").string() + "\n");
         }},
    };
    for (const Случай& случай : случаи) {
        SCOPED_TRACE(случай.что);
        // Each case rebuilds the sticky shared folder and resets the program folder before
        // приготовить, which may override it.
        fs::remove_all(общая);
        fs::create_directories(панель);
        fs::permissions(общая, fs::perms(01777));
        глобальная_папка_программы = панель.string();
        случай.приготовить();
        const std::string D = состояние.папка_установки;
        if (случай.установка) {
            // The appended line records the $SRC that the install script ends with.
            выполнить(виды_задач::УСТАНОВКА, тело_установки(D) + "echo \"$SRC\" >> '" +
                                                 (запись / "копия").string() + "'\n");
        } else {
            выполнить(виды_задач::ДОКУМЕНТАЦИЯ, тело_документации());
        }
        if (случай.текст_ошибки.empty()) {
            EXPECT_EQ(состояние.заголовок_диалога, "Готово");
            закрыть_диалог(состояние);
        } else {
            // The error title depends on whether the case ran the install or the README task.
            ожидать_диалог(1, случай.установка ? "Не удалось установить" : "README.md не найден",
                           случай.текст_ошибки);
        }
        if (случай.проверить) {
            случай.проверить(D);
        }
        EXPECT_FALSE(fs::exists(запись / "xdg-open"));
        EXPECT_FALSE(fs::exists(корень / "взлом"));
        // The home is not rebuilt between cases, so the installation and any start-up files are
        // removed here.
        fs::remove_all(D);
        fs::remove(дом / ".profile"), fs::remove(дом / ".zshrc"), fs::remove(запись / "копия");
    }
}

}  // namespace
}  // namespace vokra::panel
