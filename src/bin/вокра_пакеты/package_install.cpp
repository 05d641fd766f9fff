#include "вокра_пакеты/package_install.hpp"

#include <fmt/format.h>

#include "вокра_пакеты/folder_swap.hpp"
#include "вокра_пакеты/git.hpp"
#include "вокра_пакеты/leftovers.hpp"
#include "вокра_пакеты/messages.hpp"
#include "вокра_пакеты/output.hpp"
#include "вокра_пакеты/package_names.hpp"
#include "вокра_пакеты/text.hpp"

namespace vokra::пакеты {

std::string строка_метаданных(std::string_view ключ, std::string_view значение) {
    return fmt::format("{}={}\n", ключ, значение);
}

namespace {

// A package that came over the network names repositories over the network
// only: a path of this machine in its manifest would copy a repository of the
// person's into the project.
Итог проверить_адреса_сетевого_пакета(const Зависимость& пакет,
                                      const std::vector<Зависимость>& зависимости) {
    if (локальный_адрес(пакет.url))
        return {};
    for (const auto& зависимость : зависимости)
        if (локальный_адрес(зависимость.url))
            return неудача(fmt::format(тексты::локальный_адрес_сетевого_пакета, пакет.имя,
                                       цитата(зависимость.url)));
    return {};
}

std::string текст_метаданных(const Зависимость& з, const std::optional<std::string>& запросивший,
                             std::size_t собственных) {
    std::string текст = строка_метаданных(тексты::ключ_имя, з.имя) +
                        строка_метаданных(тексты::ключ_источник, з.url);
    if (з.ветка)
        текст += строка_метаданных(тексты::ключ_ветка, *з.ветка);
    if (з.версия)
        текст += строка_метаданных(тексты::ключ_версия, *з.версия);
    if (з.описание)
        текст += строка_метаданных(тексты::ключ_описание, *з.описание);
    if (запросивший)
        текст += строка_метаданных(тексты::ключ_транзитивная_через, *запросивший);
    if (собственных > 0)
        текст +=
            строка_метаданных(тексты::ключ_собственных_зависимостей, std::to_string(собственных));
    return текст;
}

Итог клонировать(const Зависимость& з, const fs::path& куда) {
    // Only the commit to install is fetched, without the repository's other
    // tags; a local repository is read like a remote one, not copied whole.
    std::vector<std::string> аргументы{"clone", "--depth", "1", "--no-tags", "--no-local"};
    if (з.ветка || з.версия) {
        аргументы.push_back("--branch");
        аргументы.push_back(з.ветка ? *з.ветка : *з.версия);
    }
    // "--" keeps an address that starts with a dash from being read as an option.
    аргументы.insert(аргументы.end(), {"--", адрес_для_git(з.url), куда.string()});
    const auto git = выполнить_git({std::move(аргументы), з.url, {}, {}, куда});
    if (!git)
        return неудача(git.error().сообщение(тексты::не_удалось_запустить_git_установлен_ли));
    if (!git->успешен())
        return неудача(fmt::format(тексты::git_clone_не_удался, з.имя, цитата_вывода(git->ошибки)));
    return {};
}

// The `.код` files at the root of the clone. Only regular files count: a link
// could pull a file of the user's into the project.
ИтогС<std::vector<fs::path>> файлы_кода(const fs::path& клон, const std::string& имя) {
    const fs::path расширение = std::string(".") + тексты::расширение_кода;
    std::vector<fs::path> файлы;
    std::error_code ошибка;
    fs::directory_iterator запись(клон, ошибка);
    if (ошибка)
        return неудача(fmt::format(тексты::не_удалось_прочитать_клон, имя, текст_ошибки(ошибка)));
    for (const fs::directory_iterator конец; запись != конец; запись.increment(ошибка)) {
        const fs::path& путь = запись->path();
        if (путь.extension() != расширение)
            continue;
        std::error_code тип;
        if (запись->symlink_status(тип).type() == fs::file_type::regular)
            файлы.push_back(путь);
        else
            вывести_строку(тексты::пропускаю_не_файл, путь.filename().string(), имя);
    }
    if (ошибка)
        return неудача(fmt::format(тексты::ошибка_чтения_записи_каталога, текст_ошибки(ошибка)));
    if (файлы.empty())
        return неудача(fmt::format(тексты::нет_файлов_кода, имя));
    return файлы;
}

// The package's own manifest comes from someone else's repository, so its
// names and addresses are checked like the project's before anything is
// installed. It must be a plain file: a link could make a file of the user's
// be read, and a parse error would then show its first line.
ИтогС<std::vector<Зависимость>> собственный_манифест(const fs::path& клон,
                                                     const Зависимость& пакет) {
    const std::string& имя = пакет.имя;
    const fs::path путь = клон / тексты::файл_манифеста;
    std::error_code ошибка;
    const auto тип = fs::symlink_status(путь, ошибка).type();
    if (тип == fs::file_type::not_found)
        return std::vector<Зависимость>{};
    if (тип != fs::file_type::regular)
        return неудача(fmt::format(тексты::не_удалось_прочитать_собственный_манифест, имя,
                                   тексты::не_обычный_файл));
    const auto текст = прочитать_текст(путь);
    if (!текст)
        return неудача(fmt::format(тексты::не_удалось_прочитать_собственный_манифест, имя,
                                   текст.error().текст));
    auto зависимости = разобрать_манифест(*текст);
    Итог записи = зависимости ? проверить_записи(*зависимости) : неудача(зависимости.error());
    if (!записи)
        return неудача(fmt::format(тексты::некорректный_собственный_манифест, имя, записи.error()));
    if (auto адреса = проверить_адреса_сетевого_пакета(пакет, *зависимости); !адреса)
        return неудача(адреса.error());
    return зависимости;
}

// Fills a new folder inside `пакеты/` with the files and the metadata.
ИтогС<ВременнаяПапка> собрать_папку(const Зависимость& з,
                                    const std::optional<std::string>& запросивший,
                                    const std::vector<fs::path>& файлы, std::size_t собственных) {
    const std::string& имя = з.имя;
    auto папка = создать_временную_папку(папка_пакетов(), тексты::префикс_новой_папки);
    const Итог права = папка ? дать_права_новой_папки(папка->путь) : неудача(папка.error());
    if (!права)
        return неудача(fmt::format(тексты::не_удалось_создать_папку_пакета, имя, права.error()));
    for (const auto& файл : файлы) {
        if (auto копия = скопировать_файл(файл, папка->путь / файл.filename()); !копия)
            return неудача(
                fmt::format(тексты::не_удалось_скопировать, файл.string(), копия.error()));
        отметить_шаг();
        вывести_строку(тексты::скопирован_файл, имя, файл.filename().string());
    }
    const auto метаданные = записать_атомарно(папка->путь / тексты::файл_метаданных,
                                              текст_метаданных(з, запросивший, собственных));
    if (!метаданные)
        return неудача(
            fmt::format(тексты::не_удалось_записать_метаданные, имя, метаданные.error()));
    return папка;
}

// Puts the new folder in the package's place. Once the new version is in
// place, an old copy that cannot be removed (a read-only folder in it) no
// longer fails the install: it is named in a warning and stays as a
// leftover that the next install removes.
Итог поставить_пакет(ВременнаяПапка& новая, const std::string& имя) {
    const auto замена = заменить_папку(новая, папка_пакетов() / имя);
    if (!замена && замена.error().старая_не_отодвинута)
        return неудача(
            fmt::format(тексты::не_удалось_очистить_старую_версию, имя, замена.error().текст));
    if (!замена)
        return неудача(
            fmt::format(тексты::не_удалось_создать_папку_пакета, имя, замена.error().текст));
    if (const auto& остаток = *замена)
        вывести_строку(тексты::старая_копия_осталась, имя, остаток->путь.string(), остаток->ошибка);
    return {};
}

}  // namespace

ИтогС<std::vector<Зависимость>> установить_пакет(const Зависимость& з,
                                                 const std::optional<std::string>& запросивший) {
    if (запросивший)
        вывести_строку(тексты::устанавливаю_транзитивную, з.имя, цитата(з.url), *запросивший);
    else
        вывести_строку(тексты::устанавливаю, з.имя, цитата(з.url));

    auto клон = создать_временную_папку(папка_временных_файлов(), префикс_временной_папки());
    if (!клон)
        return неудача(
            fmt::format(тексты::не_удалось_создать_временную_папку, з.имя, клон.error()));
    if (auto итог = клонировать(з, клон->путь); !итог)
        return неудача(итог.error());
    const auto файлы = файлы_кода(клон->путь, з.имя);
    if (!файлы)
        return неудача(файлы.error());
    auto собственные = собственный_манифест(клон->путь, з);
    if (!собственные)
        return неудача(собственные.error());

    auto новая = собрать_папку(з, запросивший, *файлы, собственные->size());
    if (!новая)
        return неудача(новая.error());
    if (auto итог = поставить_пакет(*новая, з.имя); !итог)
        return неудача(итог.error());
    return собственные;
}

}  // namespace vokra::пакеты
