// The local clone of the package index lies in the settings folder, which a
// project may hold (HOME empty). It is only ever a clone this program made,
// whole: a first clone is made beside it and takes its place once git has
// succeeded, and a mark inside `.git` says that the last clone or pull
// finished. git is run in it only while it is as `git clone` leaves it: its
// configuration can name commands, other work trees and files to include,
// a link inside `.git` would make git write elsewhere, and another
// repository's objects or common folder would bring in what they hold.
#pragma once

#include <string>

#include "вокра_пакеты/files.hpp"
#include "вокра_пакеты/result.hpp"

namespace vokra::пакеты {

struct ОсмотрКлона {
    enum class Вид {
        нет,        // no folder, or one without `.git`: a first clone replaces it
        целый,      // a finished clone of ours
        брошенный,  // what an interrupted or killed run left: cloned again
    };
    Вид вид = Вид::нет;
    // For a whole clone: its remote address as its configuration names it
    // (empty when it names none).
    std::string адрес;
    // For a left one: why it cannot be used.
    std::string причина;
};

// Looks at the index folder before any git run in it. A clone holding
// anything a clone of ours never has is refused with a message that names
// it; one without the finished mark, without its configuration or with git
// lock files left in it is a left one.
ИтогС<ОсмотрКлона> осмотреть_клон_индекса(const fs::path& индекс);

// The finished mark, set once a clone or a pull has succeeded and taken
// away before a pull changes the clone. It names the `.git` folder it was
// set in, so that a copy of a clone, mark and all, does not read as marked.
Итог отметить_клон_целым(const fs::path& клон);
void снять_отметку_целого(const fs::path& клон);
bool клон_отмечен_целым(const fs::path& клон);

}  // namespace vokra::пакеты
