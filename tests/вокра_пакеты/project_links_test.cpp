/*
 * Runs the tool through the Песочница fixture's `пакеты` with project files and folders replaced
 * by symbolic links. Each command must either refuse a link that leads out of `проект` or work
 * through one that stays inside. Each case builds its links, takes снимок_вне_проекта, runs one
 * command, and compares the exit code and exact error text. It then takes the same snapshot again,
 * so any write outside the project fails the case. Looped cases first clear what the previous case
 * left, because the project folders are shared between iterations.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "sandbox.hpp"

namespace vokra::пакеты {
namespace {

namespace fs = std::filesystem;

// Expected stderr, byte for byte, when `пакеты` in the project is a link or a file; two tests
// compare against it.
const std::string не_папка =
    "Ошибка: 'пакеты' — не папка, а ссылка или файл — вокра_пакеты работает только с настоящей "
    "папкой 'пакеты/'\n";

class СсылкиВПроекте : public тест::Песочница {
  protected:
    // Writes the project manifest through записать, replacing any earlier text.
    void манифест(const std::string& текст) { записать(проект / "вокра.зависимости", текст); }
};

// The lock file and a package folder shipped as links to the user's files:
// the install puts its own files in their place and leaves the targets.
TEST_F(СсылкиВПроекте, УстановкаЗаменяетСсылкиСвоимиФайлами) {
    // One tag v1.0.0, so ^1.0.0 resolves to it and the lock line records версия=v1.0.0.
    const auto с = репозиторий("с", {{"v1.0.0", {{"с.код", "с"}}}});
    манифест("с = git " + с + " версия=^1.0.0\n");
    записать(дом / ".bashrc", "export PATH=/bin\n");
    записать(дом / "важное" / "заметки.txt", "мои заметки");
    // Both links lead into дом, outside the project: the install must replace them, not write
    // through them into .bashrc or важное.
    fs::create_symlink(дом / ".bashrc", проект / "вокра.блокировка");
    fs::create_directories(проект / "пакеты");
    fs::create_symlink(дом / "важное", проект / "пакеты" / "с");
    // Taken after the links exist, so only changes made by the install can differ afterwards.
    const auto снаружи = снимок_вне_проекта();

    const auto итог = пакеты({"установить"});
    EXPECT_EQ(итог.код, 0) << итог.ошибки;
    // symlink_status does not follow the link, so a regular type means the link itself was
    // replaced.
    EXPECT_EQ(fs::symlink_status(проект / "вокра.блокировка").type(), fs::file_type::regular);
    EXPECT_TRUE(
        прочитать(проект / "вокра.блокировка").ends_with("с = git " + с + " версия=v1.0.0\n"));
    EXPECT_EQ(fs::symlink_status(проект / "пакеты" / "с").type(), fs::file_type::directory);
    // Only the tool's own files: nothing of заметки.txt from the old link target is in the new
    // folder.
    EXPECT_EQ(содержимое(проект / "пакеты" / "с"),
              (std::vector<std::string>{".метаданные", "с.код"}));
    EXPECT_EQ(снимок_вне_проекта(), снаружи);

    // The older layout's metadata folder as a link: the removal stays inside.
    записать(проект / "пакеты" / "старый.код", "");
    // The metadata folder now leads to дом/мета; removing старый must leave старый.метаданные
    // there untouched.
    записать(дом / "мета" / "старый.метаданные", "чужое");
    fs::create_symlink(дом / "мета", проект / "пакеты" / ".метаданные");
    const auto снаружи_с_метой = снимок_вне_проекта();
    const auto удаление = пакеты({"удалить", "старый"});
    EXPECT_EQ(удаление.код, 0) << удаление.ошибки;
    // Only the package file is reported as removed, nothing from the linked metadata folder.
    EXPECT_EQ(удаление.вывод, "Удалено: пакеты/старый.код\n");
    EXPECT_EQ(снимок_вне_проекта(), снаружи_с_метой);
}

TEST_F(СсылкиВПроекте, ДобавлениеНеПишетЗаПределыПроекта) {
    const auto индекс =
        репозиторий("индекс", {{"", {{"каталог.пакеты", "json = git /r/json.git\n"}}}});
    ASSERT_EQ(пакеты({"индекс-настроить", индекс}).код, 0);
    ASSERT_EQ(пакеты({"индекс-обновить"}).код, 0);
    записать(дом / "чужой", "x = git /r/x.git\n");
    записать(проект / "настройки" / "зависимости", "x = git /r/x.git\n");
    const auto снаружи = снимок_вне_проекта();

    struct Случай {
        fs::path цель;
        bool внутри;
    };
    // An absolute outside path, a dangling relative path out, a relative path that passes through
    // an inside folder before leaving, and one that stays inside.
    const Случай случаи[] = {
        {дом / "чужой", false},
        {"../дом/нет", false},
        {"настройки/../../дом/чужой", false},
        {"настройки/зависимости", true},
    };
    for (const auto& с : случаи) {
        // Clears the previous case's link; fs::remove on a link deletes the link, not its target.
        fs::remove(проект / "вокра.зависимости");
        fs::create_symlink(с.цель, проект / "вокра.зависимости");
        const auto итог = пакеты({"добавить", "json"});
        // Whatever the result, the manifest stays a link: the write goes through it or not at all.
        EXPECT_TRUE(fs::is_symlink(проект / "вокра.зависимости")) << с.цель;
        if (с.внутри) {
            EXPECT_EQ(итог.код, 0) << итог.ошибки;
            // The inside target keeps its line and gets json appended after it.
            EXPECT_EQ(прочитать(проект / "настройки" / "зависимости"),
                      "x = git /r/x.git\njson = git /r/json.git\n");
        } else {
            EXPECT_EQ(итог.код, 1) << с.цель;
            EXPECT_EQ(итог.ошибки,
                      "Ошибка: 'вокра.зависимости' указывает за пределы папки проекта — "
                      "вокра_пакеты не пишет через такую ссылку\n");
        }
        EXPECT_EQ(снимок_вне_проекта(), снаружи) << с.цель;
    }
}

TEST_F(СсылкиВПроекте, ПапкаПакетовНеНастоящая) {
    // With `пакеты` linked to дом, removing `.ssh` with --force would reach дом/.ssh and the key
    // written there.
    const auto ssh = репозиторий("ssh", {{"", {{"ключ.код", "подмена"}}}});
    манифест("ssh = git " + ssh + "\n");
    записать(дом / ".ssh" / "id_ed25519", "ключ");

    // A file in the place of the folder is what the install cannot make the
    // folder over; a link is refused as a link.
    const std::string не_создать =
        "Ошибка: не удалось создать папку 'пакеты/': Not a directory (os error 20)\n";
    for (const bool ссылка : {true, false}) {
        // Clears the previous case; on a link remove_all removes the link, not дом.
        fs::remove_all(проект / "пакеты");
        if (ссылка)
            fs::create_symlink(дом, проект / "пакеты");
        else
            записать(проект / "пакеты", "файл");
        const auto снаружи = снимок_вне_проекта();
        const auto в_проекте = снимок(проект);
        for (const std::vector<std::string>& команда :
             {std::vector<std::string>{"установить"}, {"удалить", ".ssh", "--force"}}) {
            const auto итог = пакеты(команда);
            EXPECT_EQ(итог.код, 1) << команда[0];
            // A link is refused as not a folder by both commands; a plain file gets the same text
            // from удалить, while установить fails on creating the folder.
            EXPECT_EQ(итог.ошибки, ссылка || команда[0] == "удалить" ? не_папка : не_создать)
                << команда[0];
            EXPECT_EQ(снимок_вне_проекта(), снаружи) << команда[0];
            // The project itself must stay unchanged too, so the file or link in place of `пакеты`
            // is left as it was.
            EXPECT_EQ(снимок(проект), в_проекте) << команда[0];
        }
    }
}

// Every file of the project that `список`, `удалить` and `установить` read
// is read like the manifest: `пакеты`, a package folder or its `.метаданные`
// that lead out of the project through a link are refused, and nothing of
// what they lead to is shown. A link that stays inside is read.
TEST_F(СсылкиВПроекте, ЧтениеНеВыходитИзПроекта) {
    // Outside files marked СЕКРЕТ; every case checks that the word reaches neither output nor
    // errors.
    записать(дом / "чужие" / "x" / ".метаданные", "описание=СЕКРЕТ\nисточник=СЕКРЕТ\n");
    записать(дом / "чужие" / "y" / "y.код", "СЕКРЕТ");
    const auto x = репозиторий("x", {{"", {{"x.код", "x"}}}});
    манифест("x = git " + x + "\n");
    // Builds the expected refusal for a path given relative to the project.
    const auto отказ = [](const std::string& путь) {
        return "Ошибка: '" + путь +
               "' указывает за пределы папки проекта — вокра_пакеты не читает и не пишет через "
               "такую ссылку\n";
    };
    const std::string метаданные_x = "пакеты/x/.метаданные";
    struct Случай {
        std::function<void()> подготовить;
        std::vector<std::string> команда;
        std::string ошибка;  // none: success
    };
    // Links sit at three levels: `пакеты` itself, a package folder and a package's `.метаданные`;
    // a linked package folder is refused at its `.метаданные`, the first file read through it.
    const Случай случаи[] = {
        {[&] { fs::create_symlink(дом / "чужие", проект / "пакеты"); },
         {"список"},
         отказ("пакеты")},
        {[&] { fs::create_symlink(дом / "чужие", проект / "пакеты"); }, {"установить"}, не_папка},
        {[&] {
             записать(проект / "пакеты" / "x" / "x.код", "x");
             fs::create_symlink(дом / "чужие" / "x" / ".метаданные",
                                проект / "пакеты" / "x" / ".метаданные");
         },
         {"список"},
         отказ(метаданные_x)},
        {[&] {
             записать(проект / "пакеты" / "x" / "x.код", "x");
             fs::create_symlink(дом / "чужие" / "x" / ".метаданные",
                                проект / "пакеты" / "x" / ".метаданные");
         },
         {"удалить", "x"},
         отказ(метаданные_x)},
        {[&] {
             fs::create_directories(проект / "пакеты");
             fs::create_symlink(дом / "чужие" / "x", проект / "пакеты" / "x");
         },
         {"удалить", "x", "--force"},
         отказ(метаданные_x)},
        {[&] {
             fs::create_directories(проект / "пакеты");
             fs::create_symlink(дом / "чужие" / "y", проект / "пакеты" / "y");
         },
         {"список"},
         отказ("пакеты/y/.метаданные")},
        // A requirer named like a path would name a folder outside.
        {[&] {
             записать(проект / "пакеты" / "x" / "x.код", "x");
             // Expected to succeed with no error while the outside snapshot stays equal.
             записать(проект / "пакеты" / "x" / ".метаданные", "требуется_пакетами=../..,/\n");
         },
         {"удалить", "x"},
         ""},
        // Inside the project a link is read, and the install puts its own
        // folder in the place of a package's link.
        {[&] {
             записать(проект / "свои" / "x" / ".метаданные", "описание=своё\n");
             fs::create_directories(проект / "пакеты");
             // A relative target resolves from the link's folder, so ../свои/x stays inside the
             // project.
             fs::create_symlink("../свои/x", проект / "пакеты" / "x");
         },
         {"список"},
         ""},
        {[&] {
             fs::create_directories(проект / "пакеты");
             // The same outside link that список and удалить refuse; установить succeeds with no
             // error.
             fs::create_symlink(дом / "чужие" / "x", проект / "пакеты" / "x");
         },
         {"установить"},
         ""},
    };
    for (const auto& с : случаи) {
        // Each case's подготовить starts from a project with neither `пакеты` nor `свои`.
        fs::remove_all(проект / "пакеты");
        fs::remove_all(проект / "свои");
        с.подготовить();
        const auto снаружи = снимок_вне_проекта();
        const auto итог = пакеты(с.команда);
        // An empty expected error means exit code 0; any other means exactly 1.
        EXPECT_EQ(итог.код, с.ошибка.empty() ? 0 : 1) << с.команда[0] << итог.ошибки;
        EXPECT_EQ(итог.ошибки, с.ошибка) << с.команда[0];
        // Output and errors are searched together, so the marker leaking into either fails the
        // case.
        EXPECT_EQ((итог.вывод + итог.ошибки).find("СЕКРЕТ"), std::string::npos) << итог.вывод;
        EXPECT_EQ(снимок_вне_проекта(), снаружи) << с.команда[0];
    }
}

// With HOME empty the settings folder lies in the project and is the
// project's: a link there that leads out of the project is neither written
// nor read through; one that stays inside is written through, as the
// manifest is.
TEST_F(СсылкиВПроекте, ПапкаНастроекВПроекте) {
    const auto индекс =
        репозиторий("индекс", {{"", {{"каталог.пакеты", "json = git /r/json.git\n"}}}});
    записать(дом / "адрес.txt", "мой адрес");
    // A settings folder in дом that already holds an index address, used as the target of a
    // `.вокра` link.
    записать(дом / "настройки" / "индекс_url.txt", индекс);
    // A clone of the index outside the project, used as the target of the `.вокра/индекс` link.
    git(корень, {"clone", "-q", индекс, (дом / "клон").string()});
    struct Случай {
        std::string ссылка;  // inside the project
        fs::path цель;
        std::vector<std::string> команда;
    };
    // Links either replace a single file or folder inside `.вокра` or replace `.вокра` itself, and
    // every one leads into дом.
    const Случай случаи[] = {
        {".вокра/индекс_url.txt", дом / "адрес.txt", {"индекс-настроить", индекс}},
        {".вокра", дом / "настройки", {"индекс-настроить", индекс}},
        {".вокра", дом / "настройки", {"искать", "json"}},
        {".вокра/индекс", дом / "клон", {"индекс-обновить"}},
        {".вокра/индекс", дом / "клон", {"добавить", "json"}},
    };
    ::setenv("HOME", "", 1);
    for (const auto& с : случаи) {
        fs::remove_all(проект / ".вокра");
        // For links below `.вокра`, a real `.вокра` is made first so the link's parent folder
        // exists.
        if (с.ссылка != ".вокра")
            записать(проект / ".вокра" / "индекс_url.txt", индекс);
        // Removes the file just written so the link can take its path.
        fs::remove(проект / с.ссылка);
        fs::create_symlink(с.цель, проект / с.ссылка);
        const auto снаружи = снимок_вне_проекта();
        const auto итог = пакеты(с.команда);
        // HOME is empty here, so `.вокра` is the project's own folder, and every case must be
        // refused.
        EXPECT_EQ(итог.код, 1) << с.ссылка << " " << с.команда[0];
        EXPECT_EQ(итог.ошибки, "Ошибка: '" + с.ссылка +
                                   "' указывает за пределы папки проекта — вокра_пакеты не читает "
                                   "и не пишет через такую ссылку\n");
        EXPECT_EQ(снимок_вне_проекта(), снаружи) << с.ссылка << " " << с.команда[0];
    }

    fs::remove_all(проект / ".вокра");
    записать(проект / "свои" / "адрес.txt", "старый");
    fs::create_directories(проект / ".вокра");
    // The relative target resolves from `.вокра`, so the link stays inside the project.
    fs::create_symlink("../свои/адрес.txt", проект / ".вокра" / "индекс_url.txt");
    // Run while HOME is still empty; HOME is set back to дом right after, before the checks.
    const auto внутри = пакеты({"индекс-настроить", индекс});
    ::setenv("HOME", дом.c_str(), 1);
    EXPECT_EQ(внутри.код, 0) << внутри.ошибки;
    // The link survives and the new address lands in its target, свои/адрес.txt.
    EXPECT_TRUE(fs::is_symlink(проект / ".вокра" / "индекс_url.txt"));
    EXPECT_EQ(прочитать(проект / "свои" / "адрес.txt"), индекс);
}

}  // namespace
}  // namespace vokra::пакеты
