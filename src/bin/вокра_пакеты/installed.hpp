// `список` and `удалить`: the packages installed in `пакеты/`.
#pragma once

#include <string>

#include "вокра_пакеты/result.hpp"

namespace vokra::пакеты {

Итог показать_список();

// Takes the package's folder out of `пакеты/` whatever requires it; files
// that cannot be erased once it has left its name are named in a warning.
Итог убрать_пакет(const std::string& имя);

// Refuses while other installed packages require the package, unless forced.
Итог удалить_пакет(const std::string& имя, bool принудительно);

}  // namespace vokra::пакеты
