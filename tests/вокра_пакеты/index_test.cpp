#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>

#include "sandbox.hpp"
#include "вокра_пакеты/process.hpp"

namespace vokra::пакеты {
namespace {

namespace fs = std::filesystem;

const std::string каталог =
    "# Каталог\n"
    "json-parser = git /r/json.git версия=^1.0.0 описание=\"Разбор JSON\"\n"
    "матрицы = git /r/матрицы.git описание=\"Линейная АЛГЕБРА\"\n"
    "ветка = git /r/ветка.git ветка=dev\n"
    "двойной = git /r/1.git\n"
    "двойной = git /r/2.git\n";

const std::string подсказка =
    "Установить: добавь в 'вокра.зависимости' командой 'вокра_пакеты добавить ИМЯ'.\n";

class Индекс : public тест::Песочница {
  protected:
    std::string индекс() { return репозиторий("индекс", {{"", {{"каталог.пакеты", каталог}}}}); }
    void настроить(const std::string& адрес) {
        ASSERT_EQ(пакеты({"индекс-настроить", адрес}).код, 0);
    }
    fs::path манифест() { return проект / "вокра.зависимости"; }
};

TEST_F(Индекс, НастройкаПоискИОбновление) {
    const auto ранний = пакеты({"искать", "json"});
    EXPECT_EQ(ранний.код, 1);
    EXPECT_EQ(ранний.ошибки,
              "Ошибка: адрес индекса ещё не настроен — сначала: вокра_пакеты индекс-настроить "
              "URL_ИНДЕКСА\n");

    const auto url = индекс();
    const auto настройка = пакеты({"индекс-настроить", " \t" + url + "\n"});
    EXPECT_EQ(настройка.код, 0);
    EXPECT_EQ(настройка.вывод, "Индекс настроен: " + url +
                                   "\nДальше — 'вокра_пакеты индекс-обновить', чтобы скачать "
                                   "его локально.\n");
    EXPECT_EQ(прочитать(дом / ".вокра" / "индекс_url.txt"), url);

    // The first search fetches the index by itself.
    const auto первый = пакеты({"искать", "JSON"});
    EXPECT_EQ(первый.код, 0) << первый.ошибки;
    EXPECT_EQ(первый.вывод, "Скачиваю индекс впервые (" + url +
                                ")...\nГотово: в индексе 5 пакет(ов).\nНайдено (1):\n"
                                "  json-parser\n    /r/json.git\n    Разбор JSON\n\n" +
                                подсказка);

    struct Случай {
        std::string запрос;
        std::string вывод;
    };
    const Случай случаи[] = {
        {"алгебра",
         "Найдено (1):\n  матрицы\n    /r/матрицы.git\n    Линейная АЛГЕБРА\n\n" + подсказка},
        {"МАТР",
         "Найдено (1):\n  матрицы\n    /r/матрицы.git\n    Линейная АЛГЕБРА\n\n" + подсказка},
        {"Ветк", "Найдено (1):\n  ветка\n    /r/ветка.git\n\n" + подсказка},
        {"Нет Такого", "Ничего не найдено по запросу 'Нет Такого'.\n"},
    };
    for (const auto& с : случаи)
        EXPECT_EQ(пакеты({"искать", с.запрос}).вывод, с.вывод);

    добавить_выпуск("индекс",
                    {"", {{"каталог.пакеты", каталог + "новинка = git /r/новинка.git\n"}}});
    EXPECT_EQ(пакеты({"искать", "новинка"}).вывод, "Ничего не найдено по запросу 'новинка'.\n");
    // A new address changes the message only: the clone pulls from its own remote.
    настроить("другой-адрес");
    const auto обновление = пакеты({"индекс-обновить", "лишнее"});
    EXPECT_EQ(обновление.код, 0) << обновление.ошибки;
    EXPECT_EQ(обновление.вывод,
              "Обновляю локальную копию индекса (другой-адрес)...\nГотово: в индексе 6 "
              "пакет(ов).\n");
    EXPECT_EQ(пакеты({"искать", "новинка"}).вывод,
              "Найдено (1):\n  новинка\n    /r/новинка.git\n\n" + подсказка);
}

TEST_F(Индекс, ДобавлениеВМанифест) {
    настроить(индекс());
    const auto первое = пакеты({"добавить", "json-parser"});
    EXPECT_EQ(первое.код, 0) << первое.ошибки;
    const std::string строка =
        "json-parser = git /r/json.git версия=^1.0.0 описание=\"Разбор JSON\"";
    EXPECT_TRUE(первое.вывод.ends_with("Добавлено в 'вокра.зависимости': " + строка +
                                       "\nДальше — 'вокра_пакеты установить', чтобы реально "
                                       "его поставить.\n"))
        << первое.вывод;
    EXPECT_EQ(прочитать(манифест()), строка + "\n");

    записать(манифест(), "# мой\r\n  json-parser\r\nа = git /r/а.git");
    ::chmod(манифест().c_str(), 0640);
    EXPECT_EQ(пакеты({"добавить", "json-parser"}).вывод,
              "'json-parser' уже есть в 'вокра.зависимости' — ничего не меняю.\n");
    EXPECT_EQ(пакеты({"добавить", "ветка"}).код, 0);
    EXPECT_EQ(прочитать(манифест()),
              "# мой\r\n  json-parser\r\nа = git /r/а.git\nветка = git /r/ветка.git ветка=dev\n");
    struct stat сведения {};
    ::stat(манифест().c_str(), &сведения);
    EXPECT_EQ(сведения.st_mode & 07777, 0640u);

    struct Случай {
        std::string имя;
        std::string ошибка;
    };
    const Случай случаи[] = {
        {"JSON-parser",
         "Ошибка: пакет 'JSON-parser' не найден в индексе — проверь имя ('вокра_пакеты искать "
         "JSON-parser') или обнови индекс ('вокра_пакеты индекс-обновить')\n"},
        {"двойной",
         "Ошибка: в индексе 2 записей с именем 'двойной' — сообщите об этом ведущему индекса, это "
         "ошибка каталога, не должно происходить\n"},
    };
    for (const auto& с : случаи) {
        const auto итог = пакеты({"добавить", с.имя});
        EXPECT_EQ(итог.код, 1);
        EXPECT_EQ(итог.ошибки, с.ошибка);
    }

    // A manifest that exists but cannot be read is never overwritten.
    записать(манифест(), "а = git /r/а.git \xFF\n");
    const auto нечитаемый = пакеты({"добавить", "матрицы"});
    EXPECT_EQ(нечитаемый.код, 1);
    EXPECT_EQ(нечитаемый.ошибки,
              "Ошибка: не удалось прочитать 'вокра.зависимости': содержимое не является текстом в "
              "UTF-8\n");
    EXPECT_EQ(прочитать(манифест()), "а = git /r/а.git \xFF\n");
}

TEST_F(Индекс, НеудачиИДомашняяПапка) {
    настроить((корень / "нет.git").string());
    const auto нет = пакеты({"индекс-обновить"});
    EXPECT_TRUE(нет.ошибки.starts_with("Ошибка: git clone индекса не удался: fatal: "))
        << нет.ошибки;

    const auto без_каталога = репозиторий("пустой", {{"", {{"README.md", "x"}}}});
    настроить(без_каталога);
    const auto обновление = пакеты({"индекс-обновить"});
    EXPECT_EQ(обновление.код, 1);
    EXPECT_EQ(обновление.вывод, "Скачиваю индекс впервые (" + без_каталога + ")...\n");
    EXPECT_EQ(обновление.ошибки,
              "Ошибка: в индексе не найден файл каталога 'каталог.пакеты' — это не тот "
              "репозиторий, или его формат ещё не готов\n");

    // An empty HOME puts the settings folder in the current folder.
    ::setenv("HOME", "", 1);
    настроить("адрес");
    EXPECT_EQ(прочитать(проект / ".вокра" / "индекс_url.txt"), "адрес");

    ::unsetenv("HOME");
    ::unsetenv("USERPROFILE");
    const auto без_дома = пакеты({"индекс-настроить", "адрес"});
    EXPECT_EQ(без_дома.ошибки,
              "Ошибка: не удалось определить домашнюю папку (нет ни HOME, ни USERPROFILE)\n");
    ::setenv("USERPROFILE", дом.c_str(), 1);
    EXPECT_EQ(пакеты({"индекс-настроить", "второй"}).код, 0);
    EXPECT_EQ(прочитать(дом / ".вокра" / "индекс_url.txt"), "второй");
}

// The index is cloned with its last commit only and none of its tags, even
// from a repository on this machine.
TEST_F(Индекс, КлонТолькоПоследнегоВыпуска) {
    const auto url = репозиторий("индекс", {{"v1.0.0", {{"каталог.пакеты", каталог}}},
                                            {"v2.0.0", {{"каталог.пакеты", каталог}}}});
    const fs::path клон = дом / ".вокра" / "индекс";
    for (const std::string& адрес : {url, "file://" + url}) {
        fs::remove_all(клон);
        настроить(адрес);
        ASSERT_EQ(пакеты({"индекс-обновить"}).код, 0);
        const auto коммиты =
            выполнить_процесс({"git", "-C", клон.string(), "rev-list", "--count", "HEAD"});
        const auto теги = выполнить_процесс({"git", "-C", клон.string(), "tag"});
        ASSERT_TRUE(коммиты && теги);
        EXPECT_EQ(коммиты->вывод, "1\n") << адрес;
        EXPECT_EQ(теги->вывод, "") << адрес;
    }
}

// Catalogue texts are someone else's data: control characters never reach
// the terminal, and a name that the install would refuse never reaches the
// manifest.
TEST_F(Индекс, ЧужиеДанныеКаталога) {
    const std::string длинное(256, 'a');
    настроить(репозиторий(
        "индекс",
        {{"",
          {{"каталог.пакеты",
            "цвет = git /r/\x1b]0;x\x07цвет.git описание=\"\x1b[31mкрасный\tтаб\u0085\x7f\"\n"
            "сумма = git /r/сумма.git описание=\"Сумма \u061c123 456\"\n"
            ".. = git /r/вверх.git\n" +
                длинное + " = git /r/длинное.git\n"}}}}));
    ASSERT_EQ(пакеты({"индекс-обновить"}).код, 0);
    const auto снаружи = снимок_вне_проекта();

    const std::string з = "\uFFFD";
    EXPECT_EQ(пакеты({"искать", "КРАСН"}).вывод, "Найдено (1):\n  цвет\n    /r/" + з + "]0;x" + з +
                                                     "цвет.git\n    " + з + "[31mкрасный\tтаб" + з +
                                                     з + "\n\n" + подсказка);
    // An address that the install would refuse never reaches the manifest.
    const auto добавлено = пакеты({"добавить", "цвет"});
    EXPECT_EQ(добавлено.ошибки, "Ошибка: недопустимый адрес репозитория '/r/" + з + "]0;x" + з +
                                    "цвет.git': в нём есть управляющий символ, и git получил бы "
                                    "не тот адрес, что записан\n");
    EXPECT_FALSE(fs::exists(манифест()));
    // A Bidi_Control character (U+061C here) would show "Сумма 456 123".
    EXPECT_EQ(
        пакеты({"искать", "сумма"}).вывод,
        "Найдено (1):\n  сумма\n    /r/сумма.git\n    Сумма " + з + "123 456\n\n" + подсказка);
    EXPECT_EQ(пакеты({"добавить", "сумма"}).вывод,
              "Добавлено в 'вокра.зависимости': сумма = git /r/сумма.git описание=\"Сумма " + з +
                  "123 456\"\nДальше — 'вокра_пакеты установить', чтобы реально его поставить.\n");

    const std::string манифест_до = прочитать(манифест());
    for (const std::string& имя : {std::string(".."), длинное}) {
        const auto итог = пакеты({"добавить", имя});
        // A quoted name is cut to 200 characters.
        const std::string показ = имя.size() > 200 ? имя.substr(0, 200) + "…" : имя;
        EXPECT_EQ(итог.код, 1);
        EXPECT_EQ(итог.ошибки, "Ошибка: недопустимое имя пакета '" + показ +
                                   "': оно становится папкой внутри 'пакеты/' и не может быть "
                                   "пустым, '.', '..', '.метаданные' или содержать '/'\n");
        EXPECT_EQ(прочитать(манифест()), манифест_до);
    }
    EXPECT_EQ(снимок_вне_проекта(), снаружи);

    // A linked catalogue would show, or copy into the manifest, lines of a
    // file of the user's.
    записать(корень / "секрет.txt", "почта = git секрет\n");
    fs::remove_all(дом / ".вокра" / "индекс");
    настроить(
        репозиторий("связанный",
                    {{"", {}, "", false, {{"каталог.пакеты", (корень / "секрет.txt").string()}}}}));
    const auto каталог_ссылка = (дом / ".вокра" / "индекс" / "каталог.пакеты").string();
    for (const char* команда : {"искать", "добавить"}) {
        const auto итог = пакеты({команда, "почта"});
        EXPECT_EQ(итог.код, 1);
        EXPECT_EQ(итог.ошибки, "Ошибка: не удалось прочитать '" + каталог_ссылка +
                                   "': это не обычный файл (символическая ссылка или что-то "
                                   "иное)\n");
    }
    EXPECT_EQ(прочитать(манифест()), манифест_до);
}

// `добавить` writes only a line that `установить` takes, and reads back as
// the entry: an entry whose address, branch or version holds a control or
// direction character is refused with the install's own message, one whose
// line would read back otherwise is refused too, and the manifest stays as
// it was.
TEST_F(Индекс, ДобавляетТолькоПринимаемое) {
    const std::string з = "\uFFFD";
    настроить(репозиторий("индекс", {{"",
                                      {{"каталог.пакеты",
                                        "звон = git /r/\x1b]0;x\x07звон.git\n"
                                        "обратно = git /r/\u061cобратно.git\n"
                                        "ветка = git /r/ветка.git ветка=dev\x1b[2J\n"
                                        "версия = git /r/версия.git версия=^1.0.0\u202e\n"
                                        "подмена = git /r/подмена.git описание=\"а\" "
                                        "ветка=описание=\"б\"\n"}}}}));
    const std::string адрес =
        "': в нём есть управляющий символ, и git получил бы не тот адрес, что записан\n";
    const std::string ссылка =
        "': в ней есть управляющий символ, и git получил бы не то, что записано\n";
    struct Случай {
        std::string имя;
        std::string ошибка;
    };
    const Случай случаи[] = {
        {"звон",
         "Ошибка: недопустимый адрес репозитория '/r/" + з + "]0;x" + з + "звон.git" + адрес},
        {"обратно", "Ошибка: недопустимый адрес репозитория '/r/" + з + "обратно.git" + адрес},
        {"ветка",
         "Ошибка: недопустимая ветка или версия 'dev" + з + "[2J' у пакета 'ветка" + ссылка},
        {"версия",
         "Ошибка: недопустимая ветка или версия '^1.0.0" + з + "' у пакета 'версия" + ссылка},
        // Written with its description last, the line would read back with
        // an empty branch and the description "б".
        {"подмена",
         "Ошибка: запись 'подмена' в индексе не записать в 'вокра.зависимости' так, чтобы она "
         "прочиталась обратно той же: её ветка или версия содержит 'описание=\"' — сообщите об "
         "этом ведущему индекса, это ошибка каталога\n"},
    };
    ASSERT_EQ(пакеты({"индекс-обновить"}).код, 0);
    записать(манифест(), "а = git /r/а.git\n");
    for (const auto& с : случаи) {
        const auto снаружи = снимок_вне_проекта();
        const auto итог = пакеты({"добавить", с.имя});
        EXPECT_EQ(итог.код, 1) << с.имя;
        EXPECT_EQ(итог.ошибки, с.ошибка);
        EXPECT_EQ(содержимое(проект), std::vector<std::string>{"вокра.зависимости"});
        EXPECT_EQ(прочитать(манифест()), "а = git /r/а.git\n");
        EXPECT_EQ(снимок_вне_проекта(), снаружи);
    }
}

// The local index is only ever a whole clone of this program's: what an
// interrupted or killed run left (no finished mark, git's lock files, no
// configuration, a half-made clone beside it) is cloned again by the next
// refresh, which says so once, while a pull that failed without changing
// the clone leaves it whole; a clone holding what a clone of ours never
// has, a link inside `.git` above all, is refused before any git run in it.
TEST_F(Индекс, КопияТолькоЦелая) {
    const auto url = индекс();
    записать(корень / "чужое" / "файл", "мой");
    const fs::path клон = проект / ".вокра" / "индекс";
    const std::string готово = "Готово: в индексе 5 пакет(ов).\n";
    const std::string заново = "Скачиваю индекс впервые (" + url + ")...\n" + готово;
    const auto брошен = [&](const std::string& причина) {
        return "⚠️  локальная копия индекса '" + клон.string() +
               "' не закончена (" + причина + ") — скачиваю индекс заново.\n" + заново;
    };
    const auto чужой = [&](const std::string& что) {
        return "Ошибка: локальная копия индекса '" + клон.string() +
               "' устроена не так, как её оставляет git clone: в ней есть '" + что +
               "' — вокра_пакеты не запускает в ней git. Удалите эту папку, и 'вокра_пакеты "
               "индекс-обновить' скачает индекс заново\n";
    };
    struct Случай {
        std::function<void()> испортить;
        std::string команда;
        std::string вывод;   // of the refresh; none when it is refused
        std::string ошибка;  // the refusal
    };
    const Случай случаи[] = {
        {[&] { fs::remove(клон / ".git" / "вокра_клон_цел"); }, "индекс-обновить",
         брошен("нет отметки о том, что скачивание закончилось"), ""},
        {[&] { записать(клон / ".git" / "refs" / "remotes" / "origin" / "main.lock", ""); },
         "индекс-обновить",
         брошен("git оставил в ней блокировку '.git/refs/remotes/origin/main.lock'"), ""},
        {[&] { fs::remove(клон / ".git" / "config"); }, "индекс-обновить",
         брошен("в '.git' нет настроек"), ""},
        // A copy of a clone, its mark with it, as a project would ship one.
        {[&] {
             fs::copy(клон, корень / "копия", fs::copy_options::recursive);
             fs::remove_all(клон);
             fs::rename(корень / "копия", клон);
         },
         "искать", брошен("нет отметки о том, что скачивание закончилось"), ""},
        // What an interrupted first clone of an earlier version left.
        {[&] {
             fs::remove(клон / ".git" / "вокра_клон_цел");
             fs::remove(клон / "каталог.пакеты");
             записать(клон / ".git" / "index.lock", "");
         },
         "искать", брошен("git оставил в ней блокировку '.git/index.lock'"), ""},
        {[&] {
             fs::remove_all(клон);
             записать(проект / ".вокра" / ".вокра_новый_Ab12Cd" / ".git" / "HEAD", "");
         },
         "искать", заново, ""},
        // A remote whose history was rewritten cannot be fast-forwarded to:
        // the next refresh clones it again.
        {[&] {
             git(корень / "исходники" / "индекс", {"commit", "-q", "--amend", "-m", "иначе"});
             git(url, {"fetch", "-q", (корень / "исходники" / "индекс").string(),
                       "+refs/heads/*:refs/heads/*"});
             EXPECT_EQ(пакеты({"индекс-обновить"}).код, 1);
         },
         "индекс-обновить", брошен("нет отметки о том, что скачивание закончилось"), ""},
        // A pull that failed before it changed anything (the remote away for
        // a while) leaves the clone whole: it is read, not cloned again.
        {[&] {
             fs::rename(url, url + ".в_сторону");
             EXPECT_EQ(пакеты({"индекс-обновить"}).код, 1);
             fs::rename(url + ".в_сторону", url);
         },
         "искать", "Найдено (1):\n", ""},
        {[&] {
             fs::remove(клон / ".git" / "FETCH_HEAD");
             fs::create_symlink(корень / "чужое" / "файл", клон / ".git" / "FETCH_HEAD");
         },
         "индекс-обновить", "", чужой(".git/FETCH_HEAD")},
        {[&] {
             fs::remove_all(клон / ".git" / "refs" / "remotes");
             fs::create_symlink(корень / "чужое", клон / ".git" / "refs" / "remotes");
             fs::remove(клон / ".git" / "вокра_клон_цел");
         },
         "искать", "", чужой(".git/refs/remotes")},
        // A merge under way would fail every pull with git's own message.
        {[&] { записать(клон / ".git" / "MERGE_HEAD", прочитать(клон / ".git" / "ORIG_HEAD")); },
         "индекс-обновить", "", чужой(".git/MERGE_HEAD")},
    };
    ::setenv("HOME", "", 1);
    for (const auto& с : случаи) {
        fs::remove_all(проект / ".вокра");
        настроить(url);
        ASSERT_EQ(пакеты({"индекс-обновить"}).код, 0);
        // A pull leaves FETCH_HEAD.
        ASSERT_EQ(пакеты({"индекс-обновить"}).код, 0);
        с.испортить();
        const auto снаружи = снимок_вне_проекта();
        const auto итог = пакеты({с.команда, "json"});
        EXPECT_EQ(снимок_вне_проекта(), снаружи) << с.вывод << с.ошибка;
        if (!с.ошибка.empty()) {
            EXPECT_EQ(итог.код, 1);
            EXPECT_EQ(итог.ошибки, с.ошибка);
            continue;
        }
        EXPECT_EQ(итог.код, 0) << итог.ошибки;
        EXPECT_TRUE(итог.вывод.starts_with(с.вывод)) << итог.вывод;
        EXPECT_EQ(содержимое(проект / ".вокра"),
                  (std::vector<std::string>{"индекс", "индекс_url.txt"}));
        // Once is enough: the next refresh pulls.
        EXPECT_EQ(пакеты({"индекс-обновить"}).вывод,
                  "Обновляю локальную копию индекса (" + url + ")...\n" + готово);
    }
    ::setenv("HOME", дом.c_str(), 1);
}

}  // namespace
}  // namespace vokra::пакеты
