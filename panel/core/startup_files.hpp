#pragma once

// The PATH line in the user's shell start-up files (.profile and .zshrc in
// the home folder): the shell text that the install runs to append it and
// the uninstall runs to take it out again.
//
// The install records in the installation what it did to each file (made
// it, or appended the line at which byte, after a line feed of its own or
// not), and the uninstall takes out exactly that, so that the two give
// every file back byte for byte and never take a line the user wrote. A
// file is changed only when it is the user's own regular file, and keeps
// its links, mode and group; a kill at any moment leaves its old or its new
// text in it, or the old one beside it for the next run to put back unless
// the file was written since.

#include <string>
#include <string_view>

namespace vokra::panel {

// The line written into the start-up files for the folder `bin`, in its one
// spelling (`нормализовать_папку`).
std::string строка_path(std::string_view bin);

// A basic regular expression that matches the folder in every spelling:
// each run of slashes stands for any run, every other character for itself.
std::string папка_в_регулярном(std::string_view папка);

// Where the installation in `папка` records its changes to the files.
std::string путь_записи_файлов_запуска(std::string_view папка);

// Shell lines that append the PATH line for `bin` to each start-up file that
// does not name the folder yet and record that in the installation
// `папка`. When some file names the folder at the end, a line is written
// to descriptor 5 (the task's reply).
std::string команда_добавить_в_path(std::string_view папка, std::string_view bin);

// Shell lines that take out what the record of `папка` lists; without a
// record (an installation made before there were records), every line that
// is the PATH line for `bin` in any spelling. They always succeed.
std::string команда_убрать_из_path(std::string_view папка, std::string_view bin);

}  // namespace vokra::panel
