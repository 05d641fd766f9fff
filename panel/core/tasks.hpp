#pragma once

// Background tasks: a script body runs in a wrapper under `sh` in the
// background, in a process group of its own; the frame loop polls its
// completion marker and turns the outcome into state changes and dialogs.
// What the task prints comes through a pipe that each poll moves into the
// task's log, up to the log's bound.
// Task files live in a private folder that is checked before each task and
// made anew when it is no longer the panel's own, and each task has a number
// of its own. A task is ended with everything it started once it is over:
// when it wrote its marker, when it is given up after the time-out, and when
// the panel ends while it runs.

#include <cstdint>
#include <string>
#include <string_view>

#include "panel/core/state.hpp"

namespace vokra::panel {

// Path of one of the current task's files: suffix "sh", "log", "done" or
// "json", in the private folder as checked now. Empty when no private folder
// can be made.
std::string файл_задачи(std::string_view суффикс);

// A task's reply (what it tells the panel beside its status, through its
// descriptor 5) is read up to this many bytes: a path or a word.
inline constexpr std::size_t НАИБОЛЬШИЙ_ОТВЕТ_ЗАДАЧИ = std::size_t{64} << 10;

// One guarded line of a body: step + " || exit 1\n".
std::string с_проверкой(std::string_view шаг);

// Writes the wrapper and starts it; false when that fails.
bool запустить_задачу(СостояниеПриложения& состояние, std::int64_t вид, std::string_view тело);

// 0 success, 1 failure, −2 not finished; what the task printed meanwhile
// is taken into its log first.
std::int64_t проверить_метку();

// Takes what the running task printed into its log; every frame, so that
// a long output never waits for the task's pipe.
void перенести_вывод_задачи();

// `результат`: the value of `проверить_метку`, or −1 for the time-out.
void завершить_задачу(СостояниеПриложения& состояние, std::int64_t результат);

// Starts the task and shows the status text, or opens the start-failure
// dialog. An install into a folder that cannot be put on PATH safely, a
// relative one included, is refused with a dialog.
void начать_задачу_или_ошибка(СостояниеПриложения& состояние, std::int64_t вид,
                              std::string_view тело, std::string_view текст_статуса);

// One line of the task log for error dialogs.
std::string текст_лога_кратко();

// Opens the file or web page for the user (`строка_открытия`) in a session
// of its own that no task group holds, so that the viewer or browser lives
// on whatever the panel ends; false when it could not be started.
bool открыть_для_пользователя(std::string_view адрес);

// Ends the running task's whole process group and removes the task folders
// that are still the panel's own; at the panel's end.
void закончить_задачи();

}  // namespace vokra::panel
