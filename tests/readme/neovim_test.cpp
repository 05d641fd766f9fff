#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "readme.hpp"
#include "sandbox.hpp"
#include "вокра_пакеты/process.hpp"

namespace vokra::readme {
namespace {

namespace fs = std::filesystem;

class NeovimСервер : public пакеты::тест::Песочница {
  protected:
    void SetUp() override {
        Песочница::SetUp();
        // Whatever Neovim keeps of its own stays in the test's home.
        ::setenv("XDG_DATA_HOME", (дом / ".local/share").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (дом / ".local/state").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (дом / ".cache").c_str(), 1);
        const std::string папка = fs::path(VOKRA_LSP_BINARY).parent_path().string();
        ::setenv("PATH", (папка + ":" + std::getenv("PATH")).c_str(), 1);
    }

    // The README's configuration in a headless Neovim with пример.код open, the
    // cursor on the second letter of a call of удвоить; what
    // neovim_session.lua reports, or nothing when there is no nvim.
    std::optional<std::string> сеанс() {
        const auto настройка = блок_раздела(текст_readme(), "Use", "lua");
        if (!настройка) {
            ADD_FAILURE() << "no ```lua block in the section «Use» of " VOKRA_README;
            return std::nullopt;
        }
        записать(проект / "init.lua", *настройка);
        fs::copy_file(NEOVIM_SESSION, проект / "сеанс.lua");
        const std::string вызов = "    вернуть удвоить(1) + утроить(1);";
        записать(проект / "пример.код",
                 "функция удвоить(целое х): целое\n    вернуть х * 2;\nконец\n\n"
                 "функция главная(): целое\n" +
                     вызов + "\nконец\n");
        // Vim's 1-based byte column of the name's second letter.
        const std::size_t столбец = вызов.find("удвоить") + 1 + std::string_view("у").size();

        пакеты::ЗапускПроцесса запуск;
        запуск.аргументы = {"nvim",
                            "--headless",
                            "--clean",
                            "-u",
                            "init.lua",
                            "-c",
                            "call cursor(6, " + std::to_string(столбец) + ")",
                            "-c",
                            "luafile сеанс.lua",
                            "пример.код"};
        const auto итог = пакеты::запустить_процесс(запуск);
        if (!итог && итог.error() == ENOENT)
            return std::nullopt;
        if (!итог) {
            ADD_FAILURE() << итог.error();
            return std::nullopt;
        }
        EXPECT_EQ(итог->код_выхода, 0) << итог->вывод << итог->ошибки;
        return прочитать(проект / "отчёт");
    }
};

// The server's diagnostic and hover over a Cyrillic name (the cursor's
// column reaches the server through the client's own position encoding),
// the keys and the completion the configuration sets, and one client for
// every .код buffer, with no message.
TEST_F(NeovimСервер, НастройкаИзREADMEДаётДиагностикуПодсказкуИКлавиши) {
    const auto отчёт = сеанс();
    if (!отчёт)
        GTEST_SKIP() << "nvim is not installed";
    EXPECT_EQ(*отчёт,
              "diagnostic 0:0 [без точной позиции] функция 'утроить' не объявлена (может, вы "
              "имели в виду 'удвоить'?)\n"
              "hover ```\nфункция удвоить(целое х): целое\n```\n"
              "omnifunc v:lua.vim.lsp.omnifunc\n"
              "K функция удвоить(целое х): целое\n"
              "gd 1:0\n"
              "clients 1 1\n");
}

// Without вокра_lsp on PATH the configuration says so once for two .код
// files, attaches nothing, and Neovim reports no error.
TEST_F(NeovimСервер, БезСервераОдноСообщениеИНичегоНеПодключено) {
    std::string без_сервера;
    std::string_view путь = std::getenv("PATH");
    while (!путь.empty()) {
        const std::string папка(путь.substr(0, путь.find(':')));
        путь.remove_prefix(std::min(путь.size(), папка.size() + 1));
        if (::access((папка + "/вокра_lsp").c_str(), X_OK) != 0)
            без_сервера += (без_сервера.empty() ? "" : ":") + папка;
    }
    ::setenv("PATH", без_сервера.c_str(), 1);
    const auto отчёт = сеанс();
    if (!отчёт)
        GTEST_SKIP() << "nvim is not installed";
    EXPECT_EQ(*отчёт,
              "clients 0 0\n"
              "message вокра_lsp не найден в PATH: файлы .код открыты без языкового сервера\n");
}

}  // namespace
}  // namespace vokra::readme
