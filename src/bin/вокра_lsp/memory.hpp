// How the language server asks the C library to manage its memory, and the
// rule by which it gives memory back to the system.
//
// Every check builds its tokens and tree afresh and frees them. Blocks of
// большой_блок bytes or more (a document's text, a message's body and the
// JSON parser's buffers, a chunk of tokens, a long list) get mappings of
// their own unless a free part of the heap holds them, so that freeing one
// gives its pages back at once instead of leaving a hole in the heap that
// smaller blocks then split. All threads share one heap: the reader
// thread's buffers for a message are freed before the check of that message
// starts, into the heap the check allocates from.
//
// The rule. After the work on every message (its text stored, its check,
// a request's answer) the server keeps the free pages it holds, the heap's
// and the tree's empty slabs, as a reserve for the next message, as long as
// it holds at most запас_для(the text worked on) above its size when memory
// last went back; past that, and whenever a document closes, every free
// page goes back (вернуть_всю_память). The reserve is small beside what a
// check takes (about seven times its text): the heap hands freed blocks out
// again by address, not by whether their pages are resident, so what is
// kept is not reused where it stands, and the next change's decoding (its
// body, the parser's copy and the new text, about three times the text)
// stands beside it. Kept at twice the text, the decoding of a change peaks
// at six times it with the old text, below the check's own peak. The
// benchmarks of the front end run with the same settings.
#pragma once

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstddef>
#include <optional>
#include <string_view>

#include "ast/stack.hpp"

namespace vokra::lsp {

// The smallest block that gets a mapping of its own.
constexpr std::size_t большой_блок = std::size_t{256} << 10;

// The stack a check of an ordinary program takes is a few tens of kilobytes;
// its pages stay for the next check.
constexpr std::size_t стек_в_запасе = std::size_t{1} << 20;

// The reserve after work on a text of `размер` bytes: twice the text. It
// grows with the text alone, so that a text and one four times its size pay
// the same share of their work in pages taken afresh.
constexpr std::size_t запас_на_байт_текста = 2;

constexpr std::size_t запас_для(std::size_t размер) {
    return размер > SIZE_MAX / запас_на_байт_текста ? SIZE_MAX : размер * запас_на_байт_текста;
}

// The resident size of the process in bytes, from /proc/self/statm; nothing
// when it cannot be read.
inline std::optional<std::size_t> резидентный_размер() {
    const int файл = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (файл < 0)
        return std::nullopt;
    std::array<char, 128> буфер{};
    const ssize_t прочитано = ::read(файл, буфер.data(), буфер.size());
    ::close(файл);
    if (прочитано <= 0)
        return std::nullopt;
    // "size resident shared …", counted in pages.
    const std::string_view строка(буфер.data(), static_cast<std::size_t>(прочитано));
    const std::size_t пробел = строка.find(' ');
    if (пробел == std::string_view::npos)
        return std::nullopt;
    std::size_t страниц = 0;
    const auto [конец, код] =
        std::from_chars(строка.data() + пробел + 1, строка.data() + строка.size(), страниц);
    if (код != std::errc{})
        return std::nullopt;
    return страниц * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// The resident size right after memory last went back, and how many times
// it has; only the thread that does the server's work asks.
inline std::atomic<std::size_t> резидентно_после_возврата{0};
inline std::atomic<std::size_t> возвратов_памяти{0};

inline void настроить_память() {
    mallopt(M_MMAP_THRESHOLD, большой_блок);
    // The heap's top goes back by the rule alone.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_ARENA_MAX, 1);
    // The size at start is where the first reserve is counted from.
    if (резидентно_после_возврата.load(std::memory_order_relaxed) == 0)
        резидентно_после_возврата.store(резидентный_размер().value_or(0),
                                        std::memory_order_relaxed);
}

// Gives every free page back to the system: what freeing deep trees put
// off, the stack's pages past стек_в_запасе, the empty slabs of the tree's
// nodes (ast/pool.hpp) and the heap's free pages.
inline void вернуть_всю_память() {
    ast::освободить_отложенное();
    ast::вернуть_страницы_стека(стек_в_запасе);
    ast::вернуть_пустые_плиты();
    malloc_trim(0);
    резидентно_после_возврата.store(резидентный_размер().value_or(0), std::memory_order_relaxed);
    возвратов_памяти.fetch_add(1, std::memory_order_relaxed);
}

// The rule, after the work on a message about a text of `размер` bytes. A
// check that went deep touched the stack's pages: those past стек_в_запасе
// go back after every check, which costs next to nothing when it did not.
inline void вернуть_память_после(std::size_t размер) {
    ast::освободить_отложенное();
    ast::вернуть_страницы_стека(стек_в_запасе);
    const auto сейчас = резидентный_размер();
    const std::size_t после_возврата = резидентно_после_возврата.load(std::memory_order_relaxed);
    if (!сейчас || *сейчас > после_возврата + запас_для(размер))
        вернуть_всю_память();
}

}  // namespace vokra::lsp
