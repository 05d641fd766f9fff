// The marks of a literal's text and its readings at each level of pieces
// (interpolation.hpp).
#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

#include "lexer/lexer.hpp"
#include "parser/interpolation.hpp"
#include "unicode/unicode.hpp"

namespace vokra::parser {

namespace {

// Finds, in one pass over a literal's text, its runs of backslashes, the quotes of each level and
// the bracket pairs that open pieces, and answers lookups against these marks by binary search or
// by walking on from the last answer. раскрыть and уровень_кавычки reduce a run of backslashes one
// reading at a time. прочитать_серию applies раскрыть to one run inside a stretch, and
// дописать_вид uses it to write a stretch as its layer reads it. Only закрывающая calls найти
// itself; the other lookups read the vectors as the last найти left them. нет_пары marks a bracket
// on the stack of open ones that opens no piece.
constexpr auto нет_пары = std::numeric_limits<std::uint32_t>::max();

// An opening bracket still open while the marks are found: its place in
// `пары`, or нет_пары for one that opens no piece.
[[gnu::always_inline]] inline void открыть(std::vector<std::uint32_t>& открытые, Разметка& р,
                                           std::size_t i, bool кусок) {
    // Every opening bracket is pushed, piece or not, so that a closing one pops the bracket it
    // balances. For `(a%(b))`, the `)` at 5 gives пары[0] the closing 5, and the `)` at 6 pops the
    // plain `(`.
    if (!кусок) {
        открытые.push_back(нет_пары);
        return;
    }
    открытые.push_back(static_cast<std::uint32_t>(р.пары.size()));
    // The closing starts as the text's length and stays so when no bracket closes it.
    р.пары.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(р.текст.size())});
}

[[gnu::always_inline]] inline void закрыть(std::vector<std::uint32_t>& открытые, Разметка& р,
                                           std::size_t i) {
    // A closing bracket with none of its kind open is ignored.
    if (открытые.empty())
        return;
    if (открытые.back() != нет_пары)
        р.пары[открытые.back()].закрытие = static_cast<std::uint32_t>(i);
    открытые.pop_back();
}

}  // namespace

// The loop stops once no backslash is left, so the levels beyond that cost nothing. For 4
// backslashes before `n` over 3 readings: 4 becomes 2, then 1, and the third reading escapes the
// `n` and leaves 0.
Раскрытое раскрыть(std::size_t косых, char32_t символ, std::size_t слоёв) {
    for (; слоёв > 0 && косых > 0; --слоёв) {
        if (косых % 2 == 0) {
            // Pairs, and the character after them as it stands.
            косых /= 2;
        } else if (const auto замена = экранированный_символ(символ)) {
            косых = (косых - 1) / 2;
            // The cast through unsigned char keeps a byte above 0x7F from turning into a negative
            // char32_t.
            символ = static_cast<unsigned char>(*замена);
        } else if (косых == 1) {
            // A backslash kept with its character reads so at every level.
            break;
        } else {
            // The pairs give one backslash and the lone one stays with a character no escape
            // changes: 3 becomes 2.
            косых = (косых - 1) / 2 + 1;
        }
    }
    return {косых, символ};
}

// One level for each odd step: 0 or 2 backslashes give 0, 1 gives 1, 3 gives 2 (3, then 1, then
// 0), and 5 gives 1 (5, then 2).
std::size_t уровень_кавычки(std::size_t косых) {
    std::size_t уровень = 0;
    for (; косых % 2 == 1; ++уровень)
        косых = (косых - 1) / 2;
    return уровень;
}

namespace {

// The bytes that the marks note: quotes, brackets and backslashes.
constexpr auto отмечаемые = [] {
    // Built at compile time, so the scan tests each byte with one table lookup.
    std::array<bool, 256> байты{};
    for (const char байт : std::string_view("\"(){}\\"))
        байты[static_cast<unsigned char>(байт)] = true;
    return байты;
}();

}  // namespace

void Разметка::найти() {
    пары.clear();
    серии.clear();
    // The inner vectors are emptied but kept, so the levels seen before keep their places and
    // their memory.
    for (auto& уровня : кавычки)
        уровня.clear();
    std::vector<std::uint32_t> круглые, фигурные;
    const std::size_t n = текст.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Bytes the marks ignore are skipped here, without going through the switch.
        while (i < n && !отмечаемые[static_cast<unsigned char>(текст[i])])
            ++i;
        if (i == n)
            break;
        std::size_t косых = 0;
        if (текст[i] == '\\') {
            const std::size_t начало = i;
            while (i < n && текст[i] == '\\')
                ++i;
            косых = i - начало;
            серии.push_back(
                {static_cast<std::uint32_t>(начало), static_cast<std::uint32_t>(косых)});
            // A run at the very end of the text has no character after it to classify.
            if (i == n)
                break;
        }
        switch (текст[i]) {
            case '"': {
                const std::size_t уровень = уровень_кавычки(косых);
                if (кавычки.size() <= уровень)
                    кавычки.resize(уровень + 1);
                кавычки[уровень].push_back(static_cast<std::uint32_t>(i));
                break;
            }
            case '(':
                // After a run of backslashes the byte before is a backslash, so an escaped bracket
                // never opens a piece, though it still nests.
                открыть(круглые, *this, i, i > 0 && текст[i - 1] == '%');
                break;
            case '{':
                открыть(фигурные, *this, i, i > 0 && текст[i - 1] == '$');
                break;
            case ')':
                закрыть(круглые, *this, i);
                break;
            case '}':
                закрыть(фигурные, *this, i);
                break;
            default:
                break;
        }
    }
    найдена = true;
}

std::size_t Разметка::найти_закрывающую(std::size_t открытие) {
    if (!найдена)
        найти();
    последняя_пара = static_cast<std::size_t>(
        std::ranges::lower_bound(пары, открытие, {}, &Пара::открытие) - пары.begin());
    return пары[последняя_пара].закрытие;
}

std::size_t Разметка::длина_серии(std::size_t начало) const {
    // `начало` must be the exact start of a recorded run.
    const auto серия = std::ranges::lower_bound(серии, начало, {}, &Серия::начало);
    return серия->длина;
}

std::size_t длина_серии_здесь(std::string_view текст, std::size_t i) {
    const std::size_t конец = текст.find_first_not_of('\\', i);
    return (конец == std::string_view::npos ? текст.size() : конец) - i;
}

bool Разметка::без_кавычек_и_косых(std::size_t от, std::size_t до) const {
    const auto серия = std::ranges::lower_bound(серии, от, {}, &Серия::начало);
    if (серия != серии.end() && серия->начало < до)
        return false;
    // A quote after backslashes comes after their run, which starts in the
    // stretch too, since none ends at its start; only those of level 0
    // stand without one.
    if (кавычки.empty())
        return true;
    // An empty кавычки means the text has no quotes at all.
    const auto кавычка = std::ranges::lower_bound(кавычки[0], от);
    return кавычка == кавычки[0].end() || *кавычка >= до;
}

std::optional<std::size_t> Разметка::кавычка_после(std::size_t позиция, std::size_t слой,
                                                   std::optional<std::size_t>& место) const {
    if (слой >= кавычки.size())
        return std::nullopt;
    const auto& уровня = кавычки[слой];
    if (!место)
        место =
            static_cast<std::size_t>(std::ranges::upper_bound(уровня, позиция) - уровня.begin());
    while (*место < уровня.size() && уровня[*место] <= позиция)
        ++*место;
    if (*место == уровня.size())
        return std::nullopt;
    return уровня[*место];
}

ПрочитаннаяСерия прочитать_серию(const Разметка& разметка, const Отрезок& отрезок, std::size_t i,
                                 std::size_t длина) {
    const std::size_t конец = i + длина;
    const std::string_view текст = разметка.текст;
    if (конец >= отрезок.конец) {
        // Ended by the quote that closes a literal, or by the bracket that
        // closes a piece, which reads as any other character.
        const char32_t после = отрезок.конец < текст.size() ? текст[отрезок.конец] : U'"';
        // Only the backslashes inside the stretch are counted, and any escape of the closing
        // character is dropped.
        return {раскрыть(отрезок.конец - i, после, отрезок.слой).косых, std::nullopt,
                отрезок.конец};
    }
    const auto [символ, байтов] = unicode::прочитать_символ(текст, конец);
    const auto раскрытое = раскрыть(конец - i, символ, отрезок.слой);
    // When the character is unchanged, it is left for the caller to read as any other.
    if (раскрытое.символ == символ)
        return {раскрытое.косых, std::nullopt, конец};
    return {раскрытое.косых, static_cast<char>(раскрытое.символ), конец + байтов};
}

bool дописать_вид(std::string& куда, const Разметка& разметка, const Отрезок& отрезок,
                  std::size_t предел) {
    const std::string_view текст = разметка.текст.substr(0, отрезок.конец);
    // This saturates, so a huge предел cannot overflow the bound.
    const std::size_t граница =
        куда.size() + std::min(предел, std::numeric_limits<std::size_t>::max() - куда.size());
    std::size_t i = отрезок.начало;
    while (i < текст.size()) {
        // The bound is checked before each step, so one character or one escape may carry the
        // output past it.
        if (куда.size() >= граница)
            return false;
        // At layer 0 a backslash is copied like any byte; only deeper layers reduce runs.
        if (текст[i] == '\\' && отрезок.слой > 0) {
            const auto серия = прочитать_серию(разметка, отрезок, i, разметка.длина_серии(i));
            // The backslashes are capped by the room left, since one long run alone could pass
            // предел far.
            куда.append(std::min(серия.косых, граница - куда.size()), '\\');
            if (серия.замена)
                куда += *серия.замена;
            i = серия.после;
            continue;
        }
        const auto [символ, байтов] = unicode::прочитать_символ(текст, i);
        // A one-byte U+FFFD can only be a malformed byte, because a real U+FFFD takes three bytes.
        // Such a byte is written out encoded, while valid characters are copied as they stand.
        if (байтов == 1 && символ == unicode::заменяющий_символ)
            unicode::дописать(куда, символ);
        else
            куда.append(текст.substr(i, байтов));
        i += байтов;
    }
    return true;
}

УровеньКусков& Интерполяция::уровень(std::size_t номер) {
    // Each level is allocated on its own, so growing the vector leaves references to earlier
    // levels valid.
    while (уровни.size() <= номер)
        уровни.push_back(std::make_unique<УровеньКусков>());
    return *уровни[номер];
}

}  // namespace vokra::parser
