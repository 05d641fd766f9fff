#include "вокра_пакеты/index_clone.hpp"

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <optional>
#include <string_view>

#include "вокра_пакеты/git.hpp"
#include "вокра_пакеты/messages.hpp"
#include "вокра_пакеты/text.hpp"

namespace vokra::пакеты {

namespace {

// What `git clone` writes into the configuration of a new clone, keys as git
// lists them (section and key in lower case): the repository's format and
// the file system's traits, and the remote with its branch.
bool записано_клоном(std::string_view ключ) {
    constexpr std::string_view свойства[] = {"core.repositoryformatversion",
                                             "core.filemode",
                                             "core.bare",
                                             "core.logallrefupdates",
                                             "core.ignorecase",
                                             "core.precomposeunicode",
                                             "core.symlinks",
                                             "extensions.objectformat"};
    if (std::find(std::begin(свойства), std::end(свойства), ключ) != std::end(свойства))
        return true;
    // remote.<имя>.url, .fetch, .tagopt and branch.<имя>.remote, .merge.
    const auto первая = ключ.find('.');
    const auto последняя = ключ.rfind('.');
    if (первая == std::string_view::npos || первая == последняя)
        return false;
    const std::string_view раздел = ключ.substr(0, первая);
    const std::string_view имя = ключ.substr(последняя + 1);
    if (раздел == "remote")
        return имя == "url" || имя == "fetch" || имя == "tagopt";
    return раздел == "branch" && (имя == "remote" || имя == "merge");
}

// What `git clone`, `git pull` and the housekeeping a pull starts leave at
// the top of `.git`, beside the finished mark and git's lock files. Anything
// else (a merge or a rebase under way, a submodule's repository, another
// repository's common folder) is no clone of ours.
constexpr std::string_view свои_записи[] = {"HEAD",
                                            "config",
                                            "description",
                                            "index",
                                            "packed-refs",
                                            "shallow",
                                            "FETCH_HEAD",
                                            "ORIG_HEAD",
                                            "gc.pid",
                                            "gc.log",
                                            "branches",
                                            "hooks",
                                            "info",
                                            "logs",
                                            "objects",
                                            "refs",
                                            тексты::отметка_целого_клона};

bool своя_запись(const fs::path& имя) {
    return имя.extension() == ".lock" || std::find(std::begin(свои_записи), std::end(свои_записи),
                                                   имя.string()) != std::end(свои_записи);
}

// A file that makes git read another repository's objects.
constexpr std::string_view чужие_объекты = "objects/info/alternates";

tl::unexpected<std::string> чужой(const fs::path& индекс, const std::string& причина) {
    return неудача(fmt::format(тексты::клон_индекса_чужой, индекс.string(), причина));
}

// What a walk through `.git` finds.
struct СодержимоеGit {
    std::string блокировка;  // the first lock file git left, as `.git/…`
    std::string ошибка;      // the walk could not read everything
};

// Everything inside `.git` must be a folder or a regular file: a link would
// make git read or write where it leads, and a pipe or a device would hold
// it. At its top stands only what a clone of ours has. git's lock files
// (`*.lock`) are noted: with no run of ours under way, one is left by a git
// that was killed, and makes every later run fail.
ИтогС<СодержимоеGit> пройти_git(const fs::path& индекс) {
    СодержимоеGit содержимое;
    std::error_code ошибка;
    fs::recursive_directory_iterator запись(индекс / ".git", ошибка);
    for (const fs::recursive_directory_iterator конец; !ошибка && запись != конец;
         запись.increment(ошибка)) {
        const fs::path внутри = запись->path().lexically_relative(индекс);
        if (запись.depth() == 0 && !своя_запись(запись->path().filename()))
            return чужой(индекс, fmt::format(тексты::клон_с_файлом, внутри.string()));
        std::error_code тип;
        switch (запись->symlink_status(тип).type()) {
            case fs::file_type::directory:
                break;
            case fs::file_type::regular:
                if (содержимое.блокировка.empty() && запись->path().extension() == ".lock")
                    содержимое.блокировка = внутри.string();
                break;
            default:
                return чужой(индекс, fmt::format(тексты::клон_с_файлом, внутри.string()));
        }
    }
    if (ошибка)
        содержимое.ошибка = текст_ошибки(ошибка);
    return содержимое;
}

// Git itself reads the configuration, so that it is read exactly as the pull
// would read it; the files it would include are not read. Gives the remote
// address.
ИтогС<std::string> проверить_настройки(const fs::path& индекс, const fs::path& настройки) {
    std::error_code ошибка;
    if (fs::file_size(настройки, ошибка) > наибольший_размер_файла)
        return чужой(индекс, fmt::format(тексты::клон_настройки_не_читаются,
                                         fmt::format(тексты::файл_слишком_большой,
                                                     наибольший_размер_файла >> 20)));
    std::string список;
    const auto git = выполнить_git(
        {{"config", "--file", настройки.string(), "--no-includes", "--null", "--list"},
         настройки.string(),
         {},
         [&список](std::string_view часть) { список.append(часть); }});
    if (!git)
        return неудача(git.error().сообщение(тексты::не_удалось_запустить_git));
    if (!git->успешен())
        return чужой(индекс,
                     fmt::format(тексты::клон_настройки_не_читаются, цитата_вывода(git->ошибки)));

    // Entries end with a NUL; a key ends at the first line break.
    std::string адрес;
    std::string_view остаток = список;
    while (!остаток.empty()) {
        const std::string_view запись = остаток.substr(0, остаток.find('\0'));
        остаток.remove_prefix(std::min(остаток.size(), запись.size() + 1));
        const std::string_view ключ = запись.substr(0, запись.find('\n'));
        if (!записано_клоном(ключ))
            return чужой(индекс, fmt::format(тексты::клон_с_настройкой, цитата(ключ)));
        if (адрес.empty() && ключ.starts_with("remote.") && ключ.ends_with(".url"))
            адрес = запись.substr(std::min(запись.size(), ключ.size() + 1));
    }
    return адрес;
}

fs::path путь_отметки(const fs::path& клон) {
    return клон / ".git" / тексты::отметка_целого_клона;
}

ОсмотрКлона брошенный(std::string причина) {
    return {ОсмотрКлона::Вид::брошенный, {}, std::move(причина)};
}

}  // namespace

ИтогС<ОсмотрКлона> осмотреть_клон_индекса(const fs::path& индекс) {
    const fs::path папка_git = индекс / ".git";
    std::error_code ошибка;
    const auto вид_git = fs::symlink_status(папка_git, ошибка).type();
    if (вид_git == fs::file_type::not_found)
        return ОсмотрКлона{};
    if (вид_git != fs::file_type::directory)
        return чужой(индекс, тексты::клон_без_папки_git);
    const auto содержимое = пройти_git(индекс);
    if (!содержимое)
        return неудача(содержимое.error());
    if (fs::symlink_status(папка_git / чужие_объекты, ошибка).type() != fs::file_type::not_found)
        return чужой(индекс, fmt::format(тексты::клон_с_файлом,
                                         (fs::path(".git") / чужие_объекты).string()));

    const fs::path настройки = fs::absolute(папка_git / "config", ошибка);
    const auto вид_настроек = fs::symlink_status(настройки, ошибка).type();
    const bool есть_настройки = вид_настроек != fs::file_type::not_found;
    if (есть_настройки && вид_настроек != fs::file_type::regular)
        return чужой(индекс,
                     fmt::format(тексты::клон_настройки_не_читаются, тексты::не_обычный_файл));
    std::string адрес;
    if (есть_настройки) {
        auto проверенный = проверить_настройки(индекс, настройки);
        if (!проверенный)
            return неудача(проверенный.error());
        адрес = std::move(*проверенный);
    }
    if (!содержимое->ошибка.empty())
        return брошенный(fmt::format(тексты::клон_не_читается, содержимое->ошибка));
    if (!есть_настройки)
        return брошенный(тексты::клон_без_настроек);
    if (!содержимое->блокировка.empty())
        return брошенный(fmt::format(тексты::клон_с_блокировкой, содержимое->блокировка));
    if (!клон_отмечен_целым(индекс))
        return брошенный(тексты::клон_без_отметки);
    return ОсмотрКлона{ОсмотрКлона::Вид::целый, std::move(адрес), {}};
}

namespace {

// The mark names the `.git` folder it was made in by its inode number and
// its time of birth, which a copy of the clone (a project that ships one)
// never has: only a clone made here, and renamed or pulled here since,
// reads as ours. Both stay as they are across restarts, where the device
// number of some file systems does not; a file system that keeps no time of
// birth gives none.
std::optional<std::string> отпечаток(const fs::path& клон) {
    struct statx сведения {};
    if (::statx(AT_FDCWD, (клон / ".git").c_str(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME,
                &сведения) != 0)
        return std::nullopt;
    const bool рождение = (сведения.stx_mask & STATX_BTIME) != 0;
    return fmt::format("{} {}.{:09}\n", сведения.stx_ino, рождение ? сведения.stx_btime.tv_sec : 0,
                       рождение ? сведения.stx_btime.tv_nsec : 0);
}

}  // namespace

Итог отметить_клон_целым(const fs::path& клон) {
    const auto свой = отпечаток(клон);
    if (!свой)
        return неудача(текст_ошибки_ос(errno));
    const Дескриптор отметка{::open(путь_отметки(клон).c_str(),
                                    O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666)};
    if (отметка.номер < 0)
        return неудача(текст_ошибки_ос(errno));
    if (::write(отметка.номер, свой->data(), свой->size()) != static_cast<ssize_t>(свой->size()))
        return неудача(текст_ошибки_ос(errno == 0 ? ENOSPC : errno));
    отметить_шаг();
    return {};
}

void снять_отметку_целого(const fs::path& клон) {
    if (::unlink(путь_отметки(клон).c_str()) == 0)
        отметить_шаг();
}

bool клон_отмечен_целым(const fs::path& клон) {
    std::error_code ошибка;
    if (fs::symlink_status(путь_отметки(клон), ошибка).type() != fs::file_type::regular)
        return false;
    const auto текст = прочитать_текст_дословно(путь_отметки(клон));
    return текст && *текст == отпечаток(клон);
}

}  // namespace vokra::пакеты
