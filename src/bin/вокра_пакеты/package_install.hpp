// One package of an install: cloned into a temporary folder, checked, and
// put in its folder inside `пакеты/` in one step, with its `.метаданные`.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "вокра_пакеты/package_line.hpp"
#include "вокра_пакеты/result.hpp"

namespace vokra::пакеты {

// One "ключ=значение" line of `.метаданные`.
std::string строка_метаданных(std::string_view ключ, std::string_view значение);

// Clones the package, checks what it brings, then replaces its folder; on
// any failure the installed package stays as it was. `запросивший` is the
// package whose manifest named it, none for the project's own. Gives the
// package's own manifest entries, checked like the project's.
ИтогС<std::vector<Зависимость>> установить_пакет(const Зависимость& пакет,
                                                 const std::optional<std::string>& запросивший);

}  // namespace vokra::пакеты
