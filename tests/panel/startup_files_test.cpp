// Install followed by uninstall gives every start-up file back as it was:
// its bytes, links, mode and group, and no file the install made.
#include "panel/core/startup_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "panel/core/paths.hpp"
#include "panel/core/scripts.hpp"
#include "tests/panel/tasks_fixture.hpp"

namespace vokra::panel {
namespace {

using namespace испытание;

// What the home folder holds, but for the installation: each entry's kind,
// bytes or link, mode, owner, group and number of names.
std::map<std::string, std::string> снимок(const fs::path& дом) {
    // Keys are paths relative to the home folder, so entries in subfolders, such as
    // dotfiles/profile, are covered as well.
    std::map<std::string, std::string> итог;
    for (const std::string& имя : содержимое(дом)) {
        // Skips the installation folder and everything under it. A file such as .profile.vokra_old
        // does not start with .vokra and is still compared.
        if (начинается_с(имя, ".vokra")) {
            continue;
        }
        const fs::path путь = дом / имя;
        // lstat describes a link itself, not its target, so a link that is replaced by a file, or
        // the reverse, shows up.
        struct stat сведения {};
        ::lstat(путь.c_str(), &сведения);
        // For a 0644 regular file owned by uid and gid 1000 with one name, the record starts
        // "33188 1000:1000 1 ", followed by its bytes.
        std::string запись =
            std::to_string(сведения.st_mode) + " " + std::to_string(сведения.st_uid) + ":" +
            std::to_string(сведения.st_gid) + " " + std::to_string(сведения.st_nlink) + " ";
        // Folders get only the header, with no content appended.
        if (S_ISLNK(сведения.st_mode)) {
            запись += fs::read_symlink(путь).string();
        } else if (S_ISREG(сведения.st_mode)) {
            запись += прочитать(путь);
        }
        итог[имя] = запись;
    }
    return итог;
}

TEST_F(ЗадачиПанели, ФайлыЗапускаПослеУстановкиИУдаления) {
    // Only root can chown a file to another owner, so cases branch on this.
    const bool root = ::geteuid() == 0;
    const auto строка_для = [&](const fs::path& д) { return строка_path((д / ".vokra").string()); };
    // приготовить fills the empty home before the first snapshot; старая_установка, when set,
    // replaces the normal install; правка runs after the install, and its changes are folded into
    // the expected snapshot.
    struct Случай {
        const char* что;
        std::function<void()> приготовить;
        std::string дом_установки, дом_удаления;  // HOME as set for each
        bool path = true;                         // a file names the folder once installed
        // What an older install did instead, without a record.
        std::function<void()> старая_установка = nullptr;
        // What changes after the install, which the uninstall then leaves as
        // it is.
        std::function<void()> правка = nullptr;
    };
    const std::string д = дом.string();
    const std::vector<Случай> случаи = {
        {"the user's own line inside if and fi",
         [&] {
             // The same line as the install's own, wrapped in if and fi; uninstall must leave the
             // user's copy in place.
             записать(дом / ".profile",
                      "if [ -d \"$HOME/.vokra\" ]; then\n" + строка_для(дом) + "fi\n");
         },
         д, д},
        {"no final line feed",
         [&] {
             записать(дом / ".profile", "export EDITOR=vi # 29 bytes..");
             записать(дом / ".zshrc", "x=1\r\n");
         },
         д, д},
        {"no start-up file at all", [] {}, д, д},
        {"a home with a slash at its end, then without", [] {}, д + "/", д},
        {"a home by its own name, then through a link",
         [&] {
             // Only the home is removed between cases and корень persists, so the link may already
             // exist.
             if (!fs::exists(корень / "ссылка_на_дом")) {
                 fs::create_directory_symlink(дом, корень / "ссылка_на_дом");
             }
             записать(дом / ".profile", "a=1");
         },
         д, (корень / "ссылка_на_дом").string()},
        {"an older installation's line in another spelling",
         [&] { записать(дом / ".profile", "a=1\nb=2"); }, д, д, true,
         [&] {
             // A PATH line with doubled and trailing slashes and no record of the install.
             // Uninstall must still turn "a=1\n<line>\nb=2" back into exactly "a=1\nb=2".
             записать(дом / ".profile", "a=1\nexport PATH=\"" + д + "//.vokra//bin/:$PATH\"\nb=2");
             fs::create_directories(дом / ".vokra" / "share");
             записать(дом / ".vokra" / "share" / "version.txt", "0.3.2\n");
         }},
        {"read-only, and another's or read-only",
         [&] {
             записать(дом / ".profile", "a=1\n");
             fs::permissions(дом / ".profile", fs::perms(0444));
             записать(дом / ".zshrc", "b=2\n");
             // Mode bits do not stop root from writing, so as root the file is given to uid 65534
             // instead. The case expects no start-up file to name the folder.
             if (root) {
                 ASSERT_EQ(::chown((дом / ".zshrc").c_str(), 65534, 65534), 0);
             } else {
                 fs::permissions(дом / ".zshrc", fs::perms(0444));
             }
         },
         д, д, false},
        {"a second name, and a group's file",
         [&] {
             fs::create_directories(дом / "dotfiles");
             записать(дом / "dotfiles" / "profile", "a=1\n");
             fs::create_hard_link(дом / "dotfiles" / "profile", дом / ".profile");
             записать(дом / ".zshrc", "b=2\n");
             fs::permissions(дом / ".zshrc", fs::perms(0640));
             if (root) {
                 // Owner root and group 65534 with mode 0640; the snapshot compares mode and group
                 // after uninstall.
                 ASSERT_EQ(::chown((дом / ".zshrc").c_str(), 0, 65534), 0);
             }
         },
         д, д},
        {"the old text that a killed uninstall left beside .profile, edited since",
         [&] {
             записать(дом / ".profile", "a=1\nalias z=1\n");
             // Leftover text beside .profile that no longer matches it; uninstall must leave both
             // files as they are.
             записать(дом / ".profile.vokra_old", "a=1\n" + строка_для(дом));
         },
         д, д},
        {"the user's own line in if and fi put above the install's line afterwards",
         [&] {
             записать(дом / ".profile", "a=1\n");
             записать(дом / ".zshrc", "b=2\n");
         },
         д, д, true, nullptr,
         [&] {
             // The user's block goes above the install's line after the install. The file then
             // differs from what the install wrote, so uninstall must leave it untouched, install
             // line included.
             записать(дом / ".zshrc", "if [ -d \"$HOME/.vokra\" ]; then\n" + строка_для(дом) +
                                          "fi\n" + прочитать(дом / ".zshrc"));
         }},
        {"a damaged record, 256 MiB without a line feed after its lines",
         [&] { записать(дом / ".profile", "a=1\n"); }, д, д, true, nullptr,
         [&] {
             // Adds 256 << 20 = 268435456 bytes to the record file's end, so that no line feed
             // follows its lines.
             fs::resize_file(путь_записи_файлов_запуска(д + "/.vokra"),
                             fs::file_size(путь_записи_файлов_запуска(д + "/.vokra")) +
                                 (std::uintmax_t{256} << 20));
         }},
    };
    for (const Случай& случай : случаи) {
        SCOPED_TRACE(случай.что);
        // Every case starts from an empty home.
        fs::remove_all(дом);
        fs::create_directories(дом);
        случай.приготовить();
        auto было = снимок(дом);
        ::setenv("HOME", случай.дом_установки.c_str(), 1);
        состояние.папка_установки = папка_установки_по_умолчанию();
        const std::string D = состояние.папка_установки;
        // The folder is the same whether HOME ends in a slash or not.
        EXPECT_EQ(D, д + "/.vokra");
        if (случай.старая_установка) {
            случай.старая_установка();
        } else {
            установить(D, случай.path);
            const std::string где = прочитать(дом / ".profile") + прочитать(дом / ".zshrc");
            // A start-up file holds the line exactly when the case expects PATH to be changed.
            EXPECT_EQ(где.find(строка_для(дом)) != std::string::npos, случай.path) << где;
            if (fs::exists(дом / "dotfiles")) {
                EXPECT_EQ(прочитать(дом / "dotfiles" / "profile"), прочитать(дом / ".profile"));
            }
        }
        if (случай.правка) {
            auto до_правки = снимок(дом);
            случай.правка();
            for (const auto& [имя, запись] : снимок(дом)) {
                // operator[] yields an empty record for names that did not exist before, so files
                // the edit created also count as changed.
                if (до_правки[имя] != запись) {
                    было[имя] = запись;
                }
            }
        }
        ::setenv("HOME", случай.дом_удаления.c_str(), 1);
        // Recomputed from the uninstall's HOME, which may reach the same folder through a trailing
        // slash or a link.
        состояние.папка_установки = папка_установки_по_умолчанию();
        удалить(состояние.папка_установки);
        EXPECT_EQ(снимок(дом), было);
    }
}

}  // namespace
}  // namespace vokra::panel
