#include "вокра_пакеты/install.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "unicode/lines.hpp"
#include "вокра_пакеты/files.hpp"
#include "вокра_пакеты/folder_lock.hpp"
#include "вокра_пакеты/installed.hpp"
#include "вокра_пакеты/interruption.hpp"
#include "вокра_пакеты/leftovers.hpp"
#include "вокра_пакеты/messages.hpp"
#include "вокра_пакеты/output.hpp"
#include "вокра_пакеты/package_install.hpp"
#include "вокра_пакеты/package_line.hpp"
#include "вокра_пакеты/package_names.hpp"
#include "вокра_пакеты/requirements.hpp"
#include "вокра_пакеты/resolve.hpp"
#include "вокра_пакеты/text.hpp"
#include "вокра_пакеты/versions.hpp"

namespace vokra::пакеты {

namespace {

// A dependency line and the package whose manifest named it (none for the
// project's own manifest), with that package's version in this run.
struct Запрос {
    Зависимость зависимость;
    std::optional<std::string> запросивший;
    std::uint32_t поколение = 0;
    // Set when the request was put back for a conflict: the number of
    // installs done by then.
    std::optional<std::uint32_t> отложен_при = {};
};

// What this run chose for one package name.
struct ВыбранныйПакет {
    bool семантический = false;  // the request's version was exact or a range
    ИнтервалВерсий интервал;
    std::optional<Версия> выбранная_версия;
    std::string url;
    std::optional<std::string> тег;
    std::optional<std::string> запросивший;
    // Times the version was chosen again once the requirements that held no
    // longer met.
    std::uint32_t пересмотров = 0;
};

// Each withdrawal of requirements may choose other versions that withdraw
// others in turn; requirements that keep going round end the install.
constexpr std::uint32_t наибольше_пересмотров = 16;

struct Установка {
    ЗаписиБлокировки блокировка;
    std::deque<Запрос> очередь;
    std::map<std::string, ВыбранныйПакет> выбранные;
    // Requester names per package, in order of first request.
    std::map<std::string, std::vector<std::string>> требующие;
    ТребованияУстановки требования;
    std::uint32_t прямых = 0;
    std::uint32_t транзитивных = 0;
    std::uint32_t переустановок = 0;
    // Set once a requirement that no longer held was set aside where it
    // would have ended the install.
    bool отозваны = false;
    // Every request taken, as it came: one that was set aside may hold again
    // later, and a later choice may no longer satisfy one that held.
    std::vector<Запрос> взятые;
    std::uint32_t пересмотров_взятых = 0;
};

std::string происхождение(const std::optional<std::string>& запросивший,
                          fmt::format_string<const std::string&> через_пакет) {
    return запросивший ? fmt::format(через_пакет, *запросивший)
                       : std::string(тексты::запрошен_напрямую);
}

ИтогС<std::vector<Зависимость>> прочитать_манифест_проекта() {
    if (ссылка_за_пределы_проекта(тексты::файл_манифеста))
        return неудача(тексты::манифест_ссылка_за_пределы);
    const auto текст = прочитать_текст(тексты::файл_манифеста);
    if (!текст && текст.error().нет_файла)
        return неудача(тексты::нет_манифеста);
    if (!текст)
        return неудача(fmt::format(тексты::не_удалось_прочитать_манифест, текст.error().текст));
    return разобрать_манифест(*текст);
}

// A lock file that cannot be used is reported and then ignored: the ranges
// are resolved afresh and the file is rewritten at the end. One that links
// out of the project is not read, so nothing of its target is shown.
ЗаписиБлокировки прочитать_блокировку() {
    ЗаписиБлокировки записи;
    const auto текст = ссылка_за_пределы_проекта(тексты::файл_блокировки)
                           ? tl::unexpected(ОшибкаЧтения{false, тексты::ссылка_за_пределы_проекта})
                           : прочитать_текст(тексты::файл_блокировки);
    if (!текст && текст.error().нет_файла)
        return записи;
    auto зависимости = текст ? разобрать_манифест(*текст)
                             : ИтогС<std::vector<Зависимость>>(неудача(текст.error().текст));
    if (!зависимости) {
        вывести_строку(тексты::блокировка_не_читается, зависимости.error());
        return записи;
    }
    for (auto& зависимость : *зависимости)
        записи[зависимость.имя] = std::move(зависимость);
    return записи;
}

// Installs the package the request names and queues what it requires in
// turn.
Итог установить_одну_зависимость(Установка& у, const Запрос& запрос) {
    const auto& з = запрос.зависимость;
    const auto собственные = установить_пакет(з, запрос.запросивший);
    if (!собственные)
        return неудача(собственные.error());
    for (const auto& зависимость : *собственные)
        у.очередь.push_back({зависимость, з.имя, поколение(у.требования, з.имя)});
    return {};
}

std::string конфликт(const std::string& имя, const ВыбранныйПакет& выбранный,
                     const ИнтервалВерсий& выбранный_интервал, const ИнтервалВерсий& запрошенный,
                     const Запрос& запрос) {
    return fmt::format(тексты::конфликт_версий, имя, текст_интервала(выбранный_интервал),
                       цитата(выбранный.тег.value_or(тексты::нет_тега)),
                       происхождение(выбранный.запросивший, тексты::запрошен_через_пакет),
                       текст_интервала(запрошенный),
                       происхождение(запрос.запросивший, тексты::запрошен_транзитивно_через));
}

// What the request asks of the package's version, as a requirement.
Требование требование_запроса(const Запрос& запрос, const ТребованиеВерсии& требование) {
    return {запрос.запросивший, запрос.поколение,
            требование.вид == ВидВерсии::нет ? std::nullopt : std::optional(требование.интервал)};
}

std::uint32_t установок(const Установка& у) {
    return у.прямых + у.транзитивных + у.переустановок;
}

// A failure that requirements that hold make may still go: a request
// further on in the queue can choose another version of a requester and so
// withdraw what it required. The request waits at the back of the queue for
// as long as anything is installed meanwhile; then the failure stands.
Итог отложить_или(Установка& у, Запрос запрос, std::string сообщение) {
    if (!у.очередь.empty() && запрос.отложен_при != установок(у)) {
        запрос.отложен_при = установок(у);
        у.очередь.push_back(std::move(запрос));
        return {};
    }
    return неудача(std::move(сообщение));
}

// Whether the request's requester still needs what it asked for: a request
// that a later choice of its requester's version withdrew asks for nothing.
bool действует(const Установка& у, const Запрос& запрос) {
    return действует(у.требования, запрос.запросивший, запрос.поколение);
}

// A withdrawn request is passed over, and what only such requests needed
// goes at the end.
Итог отозвать(Установка& у) {
    у.отозваны = true;
    return {};
}

// A request that names no version its package has fails, unless it no
// longer holds or a later choice of its requester's version may still
// withdraw it.
Итог нет_тега(Установка& у, Запрос запрос, const std::string& требование,
              const ИнтервалВерсий& интервал) {
    if (!действует(у, запрос))
        return отозвать(у);
    std::string сообщение = нет_подходящего_тега(запрос.зависимость.url, требование, интервал);
    if (!запрос.запросивший)
        return неудача(сообщение);
    return отложить_или(у, std::move(запрос), std::move(сообщение));
}

Итог выбрать_впервые(Установка& у, Запрос запрос, const ТребованиеВерсии& требование) {
    auto& з = запрос.зависимость;
    ВыбранныйПакет выбранный;
    выбранный.url = з.url;
    выбранный.запросивший = запрос.запросивший;
    if (требование.вид == ВидВерсии::каретка || требование.вид == ВидВерсии::тильда) {
        const auto тег = найти_тег(з.имя, з.url, *з.версия, требование.интервал, у.блокировка);
        if (!тег)
            return неудача(тег.error());
        if (!*тег) {
            const std::string диапазон = *з.версия;
            return нет_тега(у, std::move(запрос), диапазон, требование.интервал);
        }
        з.версия = (*тег)->тег;
        выбранный.выбранная_версия = (*тег)->версия;
    } else if (требование.вид == ВидВерсии::точная) {
        выбранный.выбранная_версия = требование.интервал.от;
    }
    учесть(у.требования, з.имя, требование_запроса(запрос, требование));
    выбранный.семантический = требование.вид != ВидВерсии::нет;
    выбранный.интервал = требование.интервал;
    выбранный.тег = з.версия;
    у.выбранные.emplace(з.имя, выбранный);
    ++(запрос.запросивший ? у.транзитивных : у.прямых);
    return установить_одну_зависимость(у, запрос);
}

// Each choice made again because requirements that no longer hold were set
// aside counts; requirements that keep going round end the install.
Итог пересмотреть(Установка& у, const std::string& имя, ВыбранныйПакет& выбранный) {
    if (++выбранный.пересмотров > наибольше_пересмотров)
        return неудача(fmt::format(тексты::версии_по_кругу, имя, наибольше_пересмотров));
    у.отозваны = true;
    return {};
}

// Chooses the package's version again inside the narrowed interval and
// installs it. Where no tag lies in the interval, requirements that no longer
// hold may have narrowed it too: the interval of those that hold is tried
// before no version is said to satisfy them, and the chosen version stays
// when it fits there.
Итог выбрать_заново(Установка& у, Запрос запрос, ВыбранныйПакет& выбранный,
                    ИнтервалВерсий суженный) {
    const std::string имя = запрос.зависимость.имя;
    const std::string url = запрос.зависимость.url;
    const auto требование = [&] {
        return fmt::format(тексты::пересечение_диапазонов, текст_интервала(суженный));
    };
    вывести_строку(тексты::сужение_интервала, имя, текст_интервала(суженный),
                   цитата(выбранный.тег.value_or(тексты::нет_тега)));
    auto тег = найти_тег(имя, url, требование(), суженный, у.блокировка);
    if (тег && !*тег) {
        const auto действующий = действующий_интервал(у.требования, имя).value_or(ИнтервалВерсий{});
        if (действующий != суженный) {
            if (auto круг = пересмотреть(у, имя, выбранный); !круг)
                return круг;
            вывести_строку(тексты::интервал_по_действующим, имя, текст_интервала(суженный),
                           текст_интервала(действующий));
            суженный = действующий;
            if (выбранный.выбранная_версия && содержит(суженный, *выбранный.выбранная_версия)) {
                выбранный.интервал = суженный;
                return {};
            }
            тег = найти_тег(имя, url, требование(), суженный, у.блокировка);
        }
    }
    if (!тег)
        return неудача(тег.error());
    if (!*тег)
        return нет_тега(у, std::move(запрос), требование(), суженный);
    выбранный = {true,        суженный,           (*тег)->версия,       url,
                 (*тег)->тег, запрос.запросивший, выбранный.пересмотров};
    сменить_версию(у.требования, имя);
    ++у.переустановок;
    запрос.зависимость.версия = (*тег)->тег;
    return установить_одну_зависимость(у, запрос);
}

// Both requests carry versions: the package must satisfy both intervals.
// Where the intervals of all requests leave nothing, only the requirements
// that still hold count (see `ТребованияУстановки`), and a request that no
// longer holds itself is passed over.
Итог сузить(Установка& у, Запрос запрос, ВыбранныйПакет& выбранный,
            const ТребованиеВерсии& требование) {
    const std::string имя = запрос.зависимость.имя;
    ИнтервалВерсий суженный = пересечь(выбранный.интервал, требование.интервал);
    if (пуст(суженный)) {
        if (!действует(у, запрос))
            return отозвать(у);
        const auto свой = требование_запроса(запрос, требование);
        const auto действующий = действующий_интервал(у.требования, имя, &свой);
        суженный = действующий ? пересечь(*действующий, требование.интервал) : требование.интервал;
        if (пуст(суженный)) {
            auto сообщение = конфликт(имя, выбранный, действующий.value_or(выбранный.интервал),
                                      требование.интервал, запрос);
            return отложить_или(у, std::move(запрос), std::move(сообщение));
        }
        if (auto круг = пересмотреть(у, имя, выбранный); !круг)
            return круг;
    }
    учесть(у.требования, имя, требование_запроса(запрос, требование));
    if (выбранный.выбранная_версия && содержит(суженный, *выбранный.выбранная_версия)) {
        выбранный.интервал = суженный;
        return {};
    }
    return выбрать_заново(у, std::move(запрос), выбранный, суженный);
}

Итог обработать(Установка& у, Запрос запрос) {
    const std::string имя = запрос.зависимость.имя;
    у.взятые.push_back(запрос);
    if (запрос.запросивший) {
        auto& требующие = у.требующие[имя];
        if (std::find(требующие.begin(), требующие.end(), *запрос.запросивший) == требующие.end())
            требующие.push_back(*запрос.запросивший);
    }
    const auto требование = требование_версии(запрос.зависимость.версия.value_or(""));
    const auto найден = у.выбранные.find(имя);
    if (найден == у.выбранные.end())
        return выбрать_впервые(у, std::move(запрос), требование);

    ВыбранныйПакет& выбранный = найден->second;
    if (выбранный.url != запрос.зависимость.url) {
        if (!действует(у, запрос))
            return отозвать(у);
        auto сообщение =
            fmt::format(тексты::два_адреса, имя, цитата(выбранный.url),
                        происхождение(выбранный.запросивший, тексты::запрошен_через_пакет),
                        цитата(запрос.зависимость.url),
                        происхождение(запрос.запросивший, тексты::запрошен_через_пакет));
        if (!запрос.запросивший)
            return неудача(сообщение);
        return отложить_или(у, std::move(запрос), std::move(сообщение));
    }
    if (выбранный.семантический && требование.вид != ВидВерсии::нет)
        return сузить(у, std::move(запрос), выбранный, требование);

    учесть(у.требования, имя, требование_запроса(запрос, требование));
    if (выбранный.тег == запрос.зависимость.версия)
        return {};
    вывести_строку(тексты::запрошен_снова, имя,
                   запрос.запросивший
                       ? fmt::format(тексты::снова_транзитивно_через, *запрос.запросивший)
                       : std::string(),
                   цитата(запрос.зависимость.версия.value_or(тексты::без_версии)),
                   цитата(выбранный.тег.value_or(тексты::без_версии)));
    return {};
}

// Whether the choices made satisfy a request that holds: its package chosen
// from its address, at a version inside its interval where both carry one.
bool выполнен(const Установка& у, const Запрос& запрос) {
    const auto& з = запрос.зависимость;
    const auto найден = у.выбранные.find(з.имя);
    if (найден == у.выбранные.end() || найден->second.url != з.url)
        return false;
    const ВыбранныйПакет& выбранный = найден->second;
    const auto требование = требование_версии(з.версия.value_or(""));
    return !выбранный.семантический || требование.вид == ВидВерсии::нет ||
           !выбранный.выбранная_версия ||
           содержит(требование.интервал, *выбранный.выбранная_версия);
}

// Once the queue is empty, a request that was set aside because its
// requester was no longer needed may hold again, as another package came to
// need that requester; and a version chosen again by the requirements that
// held then may fall outside one that holds now. Each such request is taken
// again; where they keep coming back, the install ends.
Итог взять_снова_невыполненные(Установка& у) {
    std::vector<Запрос> снова;
    for (const auto& запрос : у.взятые)
        if (действует(у, запрос) && !выполнен(у, запрос) &&
            std::none_of(снова.begin(), снова.end(), [&](const Запрос& взятый) {
                return взятый.зависимость == запрос.зависимость &&
                       взятый.запросивший == запрос.запросивший &&
                       взятый.поколение == запрос.поколение;
            }))
            снова.push_back(запрос);
    if (снова.empty())
        return {};
    if (++у.пересмотров_взятых > наибольше_пересмотров * (у.выбранные.size() + 1))
        return неудача(fmt::format(тексты::версии_по_кругу, снова.front().зависимость.имя,
                                   наибольше_пересмотров));
    for (auto& запрос : снова) {
        запрос.отложен_при.reset();
        у.очередь.push_back(std::move(запрос));
    }
    return {};
}

// Where requirements that no longer held were set aside, a package that only
// they asked for goes, out of `пакеты/` and the lock file, and each package
// keeps as requirers only those whose requirements hold. Otherwise every
// package that the run installed stays, as it always has.
Итог убрать_ненужные(Установка& у) {
    if (!у.отозваны)
        return {};
    const auto нужные = нужные_пакеты(у.требования);
    for (auto выбранный = у.выбранные.begin(); выбранный != у.выбранные.end();) {
        if (нужные.contains(выбранный->first)) {
            ++выбранный;
            continue;
        }
        вывести_строку(тексты::больше_не_нужен, выбранный->first);
        if (auto убрано = убрать_пакет(выбранный->first); !убрано)
            return убрано;
        // Only a package another one asked for can be left unneeded; the
        // summary counts what stays installed.
        --у.транзитивных;
        выбранный = у.выбранные.erase(выбранный);
    }
    for (auto& [имя, требующие] : у.требующие) {
        const auto действующие = действующие_запросившие(у.требования, нужные, имя);
        std::erase_if(требующие, [&](const std::string& т) { return !действующие.contains(т); });
    }
    return {};
}

// Each package's metadata learns which packages required it in this run.
Итог записать_требующих(const Установка& у) {
    constexpr std::string_view ключ = тексты::ключ_требуется_пакетами;
    for (const auto& [имя, требующие] : у.требующие) {
        if (требующие.empty() || !у.выбранные.contains(имя))
            continue;
        const fs::path путь = папка_пакетов() / имя / тексты::файл_метаданных;
        if (auto внутри = проверить_путь_в_проекте(путь); !внутри)
            return внутри;
        const auto старый = прочитать_текст(путь);
        if (!старый)
            return неудача(
                fmt::format(тексты::не_удалось_обновить_метаданные, имя, старый.error().текст));
        std::string текст;
        for (const std::string_view строка : unicode::строки_без_возврата_каретки(*старый)) {
            if (строка.starts_with(ключ) && строка.substr(ключ.size()).starts_with('='))
                continue;
            текст.append(строка);
            текст += '\n';
        }
        текст += строка_метаданных(ключ, fmt::format("{}", fmt::join(требующие, ",")));
        if (auto записано = записать_атомарно(путь, текст); !записано)
            return неудача(
                fmt::format(тексты::не_удалось_обновить_метаданные, имя, записано.error()));
    }
    return {};
}

// Only packages chosen by a version are locked; the lock file goes away when
// there are none.
Итог записать_блокировку(const Установка& у) {
    std::string текст;
    for (const auto& [имя, выбранный] : у.выбранные)
        if (выбранный.семантический && выбранный.тег)
            текст +=
                fmt::format(тексты::строка_блокировки, имя, выбранный.url, *выбранный.тег) + "\n";
    if (текст.empty()) {
        std::error_code пропускаем;
        fs::remove(тексты::файл_блокировки, пропускаем);
        return {};
    }
    if (auto записано =
            записать_атомарно(тексты::файл_блокировки, тексты::заголовок_блокировки + текст);
        !записано)
        return неудача(fmt::format(тексты::не_удалось_записать_блокировку, записано.error()));
    return {};
}

}  // namespace

Итог установить_зависимости(bool игнорировать_блокировку) {
    const auto замок = занять_проект();
    if (!замок)
        return неудача(замок.error());
    const auto зависимости = прочитать_манифест_проекта();
    if (!зависимости)
        return неудача(зависимости.error());
    if (auto папка = проверить_что_пакеты_не_ссылка(); !папка)
        return папка;
    if (auto записи = проверить_записи(*зависимости); !записи)
        return записи;
    // What runs that were killed outright left behind.
    убрать_брошенные_копии(тексты::файл_блокировки);
    убрать_брошенные_временные_папки();
    if (зависимости->empty()) {
        вывести_строку(тексты::нет_зависимостей);
        std::error_code пропускаем;
        fs::remove(тексты::файл_блокировки, пропускаем);
        return {};
    }

    Установка у;
    if (!игнорировать_блокировку)
        у.блокировка = прочитать_блокировку();
    std::error_code ошибка;
    fs::create_directories(папка_пакетов(), ошибка);
    if (ошибка)
        return неудача(fmt::format(тексты::не_удалось_создать_пакеты, текст_ошибки(ошибка)));
    // Folders that an interrupted command left in `пакеты/` go before
    // anything else is done there.
    убрать_брошенные_служебные_папки(папка_пакетов());

    for (const auto& зависимость : *зависимости)
        у.очередь.push_back({зависимость, std::nullopt});
    do {
        while (!у.очередь.empty()) {
            if (auto прерывание = проверить_прерывание(); !прерывание)
                return прерывание;
            Запрос запрос = std::move(у.очередь.front());
            у.очередь.pop_front();
            if (auto итог = обработать(у, std::move(запрос)); !итог)
                return итог;
        }
        if (auto итог = взять_снова_невыполненные(у); !итог)
            return итог;
    } while (!у.очередь.empty());

    if (auto прерывание = проверить_прерывание(); !прерывание)
        return прерывание;
    if (auto итог = убрать_ненужные(у); !итог)
        return итог;
    if (auto итог = записать_требующих(у); !итог)
        return итог;
    if (auto итог = записать_блокировку(у); !итог)
        return итог;
    вывести_строку(тексты::итог_установки, у.прямых + у.транзитивных, у.транзитивных,
                   у.переустановок);
    return {};
}

}  // namespace vokra::пакеты
