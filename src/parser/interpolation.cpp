// Text literals with interpolated pieces: `${выражение}`, `$имя`,
// `%(выражение)%` and `%имя%`, with `%%` for a plain percent sign. Each
// expression piece is read where it stands in the document's literal, by
// the parser of its level of nesting (interpolation.hpp).
#include "parser/interpolation.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <limits>
#include <vector>

#include "parser/chunked_list.hpp"
#include "parser/internal.hpp"
#include "parser/messages.hpp"
#include "unicode/unicode.hpp"

namespace vokra::parser {

void УдалениеИнтерполяции::operator()(Интерполяция* интерполяция) const {
    delete интерполяция;
}

namespace {

using unicode::прочитать_символ;

// A message quotes at most this many bytes of a piece or a text: past it,
// an error nested in pieces would quote each piece around it whole. A
// diagnostic is cut shorter than this anyway, so what one shows is the same.
constexpr std::size_t предел_отрывка = 64 * 1024;

bool начало_имени(char32_t с) {
    return с == U'_' || unicode::буквенный(с);
}

// The text is read in its UTF-8 bytes. Every character the syntax looks for
// is ASCII, and no byte of a longer sequence, well-formed or not, is ever
// ASCII, so byte positions of those characters are the character positions.

std::size_t конец_имени(std::string_view текст, std::size_t от) {
    while (от < текст.size()) {
        const auto [с, байтов] = прочитать_символ(текст, от);
        if (!unicode::символ_слова(с))
            break;
        от += байтов;
    }
    return от;
}

// Appends one character read at `i` and returns its length in bytes. A byte
// that starts no well-formed sequence is written as U+FFFD, as decoding the
// text would read it.
std::size_t дописать_символ(std::string& куда, std::string_view текст, std::size_t i) {
    if (static_cast<unsigned char>(текст[i]) < 0x80) {
        куда += текст[i];
        return 1;
    }
    const auto [с, байтов] = прочитать_символ(текст, i);
    if (байтов == 1)
        unicode::дописать(куда, с);
    else
        куда.append(текст.substr(i, байтов));
    return байтов;
}

// The end of the run of well-formed characters from `от` that holds no `$`
// or `%`, nor, where escapes are read, a backslash: the run is copied as it
// is.
[[gnu::always_inline]] inline std::size_t конец_простого(std::string_view текст, std::size_t от,
                                                         bool до_косой) {
    while (от < текст.size()) {
        const auto байт = static_cast<unsigned char>(текст[от]);
        if (байт == '$' || байт == '%' || (байт == '\\' && до_косой))
            break;
        if (байт < 0x80) {
            ++от;
            continue;
        }
        const std::size_t байтов = прочитать_символ(текст, от).байтов;
        // A malformed byte reads one byte long.
        if (байтов == 1)
            break;
        от += байтов;
    }
    return от;
}

// The characters of `отрезок` as a message quotes them: at most
// предел_отрывка bytes, cut at the start of a character.
std::string отрывок(const Разметка& разметка, const Отрезок& отрезок) {
    std::string текст;
    if (дописать_вид(текст, разметка, отрезок, предел_отрывка + 1) &&
        текст.size() <= предел_отрывка)
        return текст;
    std::size_t длина = предел_отрывка;
    while (длина > 0 && (static_cast<unsigned char>(текст[длина]) & 0xC0) == 0x80)
        --длина;
    текст.resize(длина);
    return fmt::format(сообщения::отрывок, текст);
}

// The error of a piece read by `п`: the start that names the piece, before
// the error read in it. Where the parser of the document's text reads the
// piece, the message is written whole, the starts of the pieces nested in it
// in their order.
ОшибкаПарсера ошибка_куска(Парсер& п, const Разметка& разметка, const Отрезок& кусок,
                           ОшибкаПарсера внутри) {
    std::string начало = fmt::format(сообщения::ошибка_интерполяции, отрывок(разметка, кусок));
    if (п.уровень_куска > 0) {
        внутри.начала.push_back(std::move(начало));
        auto итог = п.ошибка(std::move(внутри.сообщение));
        итог.начала = std::move(внутри.начала);
        return итог;
    }
    std::size_t длина = начало.size() + внутри.сообщение.size();
    for (const auto& часть : внутри.начала)
        длина += часть.size();
    std::string сообщение;
    сообщение.reserve(длина);
    сообщение += начало;
    for (auto часть = внутри.начала.rbegin(); часть != внутри.начала.rend(); ++часть)
        сообщение += *часть;
    сообщение += внутри.сообщение;
    return п.ошибка(std::move(сообщение));
}

// For each byte, whether it may change what follows it: in code, a quote, a
// `/` and a backslash; in a line comment, a line feed and a backslash; in a
// block comment, a `*` and a backslash.
using ОсобыеБайты = std::array<bool, 256>;

constexpr ОсобыеБайты особые_байты(std::string_view байты) {
    ОсобыеБайты особые{};
    for (const char байт : байты)
        особые[static_cast<unsigned char>(байт)] = true;
    return особые;
}

constexpr ОсобыеБайты байты_кода = особые_байты("\"/\\");
constexpr ОсобыеБайты байты_строчного = особые_байты("\n\\");
constexpr ОсобыеБайты байты_блочного = особые_байты("*\\");

// The text of the piece `кусок` for its level's parser: the literal's own
// bytes where they read the same at every level, else its characters as its
// level reads them, each text literal in it written as the number of its
// stretch. Only what the lexer reads is written: a comment is copied, and
// the piece ends at a backslash outside a literal, where lexing stops.
struct ЗаписьКуска {
    const Разметка& разметка;
    УровеньКусков& уровень;
    const Отрезок& кусок;

    enum class Где { Код, Строчный, Блочный };
    Где где = Где::Код;
    // Where the quotes of the piece's level are looked up from: its
    // literals are met in the order of the text.
    std::optional<std::size_t> место_кавычки{};

    std::string_view записать() {
        уровень.тексты.clear();
        if (разметка.без_кавычек_и_косых(кусок.начало, кусок.конец))
            return разметка.текст.substr(кусок.начало, кусок.конец - кусок.начало);
        уровень.текст.clear();
        записать_символы();
        return уровень.текст;
    }

    const ОсобыеБайты& особые() const {
        switch (где) {
            case Где::Код:
                return байты_кода;
            case Где::Строчный:
                return байты_строчного;
            case Где::Блочный:
                return байты_блочного;
        }
        return байты_кода;
    }

    void записать_символы() {
        const std::string_view т = разметка.текст.substr(0, кусок.конец);
        std::string& в = уровень.текст;
        std::size_t i = кусок.начало;
        while (i < т.size()) {
            const ОсобыеБайты& особые_здесь = особые();
            std::size_t до = i;
            while (до < т.size() && !особые_здесь[static_cast<unsigned char>(т[до])])
                ++до;
            в.append(т, i, до - i);
            i = до;
            if (i == т.size())
                return;
            const char с = т[i];
            if (с == '\\') {
                if (!серия(i))
                    return;
                continue;
            }
            if (с == '"') {
                if (!литерал(i))
                    return;
                continue;
            }
            в += с;
            const char после = i + 1 < т.size() ? т[i + 1] : '\0';
            ++i;
            if (где == Где::Код && (после == '/' || после == '*')) {
                в += после;
                где = после == '/' ? Где::Строчный : Где::Блочный;
                ++i;
            } else if (где == Где::Строчный) {
                где = Где::Код;
            } else if (где == Где::Блочный && после == '/') {
                в += после;
                где = Где::Код;
                ++i;
            }
        }
    }

    // The run of backslashes at `i`; false where lexing stops at it.
    bool серия(std::size_t& i) {
        std::string& в = уровень.текст;
        const auto серия = кусок.слой > 0 ? прочитать_серию(разметка, кусок, i,
                                                            длина_серии_здесь(разметка.текст, i))
                                          : ПрочитаннаяСерия{1, std::nullopt, i + 1};
        if (где == Где::Код && серия.косых > 0) {
            // An error, at the first backslash.
            в += '\\';
            return false;
        }
        в.append(серия.косых, '\\');
        if (серия.замена) {
            в += *серия.замена;
            if (*серия.замена == '\n' && где == Где::Строчный)
                где = Где::Код;
        }
        i = серия.после;
        return true;
    }

    // The literal opened by the quote at `i`, written as its number; false
    // when no quote of its level closes it within the piece: the rest is
    // then written as it reads, for the lexer to find it unclosed.
    bool литерал(std::size_t& i) {
        const auto закрытие = разметка.кавычка_после(i, кусок.слой, место_кавычки);
        if (!закрытие || *закрытие >= кусок.конец) {
            дописать_вид(уровень.текст, разметка, Отрезок{i, кусок.конец, кусок.слой},
                         std::numeric_limits<std::size_t>::max());
            return false;
        }
        fmt::format_to(std::back_inserter(уровень.текст), "\"{}\"", уровень.тексты.size());
        уровень.тексты.push_back({i + 1, *закрытие, кусок.слой + 1});
        i = *закрытие + 1;
        return true;
    }
};

// One literal's text, at its stretch of the document's literal, read into
// its fragments by the parser `п`, whose level's parser reads its pieces.
struct ЧтениеТекста {
    Парсер& п;
    Разметка& разметка;
    const Отрезок отрезок;
    const std::string_view т;
    // Gathered in chunks and moved once into a list of their number: an
    // array doubling as it grew would move them at every step, and one
    // cut down to size once more, through blocks that a long text makes
    // large enough to be fresh pages from the system every time.
    СписокКусками<ast::ФрагментТекста> фрагменты;
    std::string буфер;

    ЧтениеТекста(Парсер& парсер, const Отрезок& о)
        : п(парсер),
          разметка(парсер.интерполяция->разметка),
          отрезок(о),
          т(разметка.текст.substr(0, о.конец)) {}

    void добавить_выражение(ast::Выражение выражение) {
        if (!буфер.empty()) {
            фрагменты.emplace_back().вид.emplace<ast::ФрагментТекста::Текст>(
                ast::ФрагментТекста::Текст{std::move(буфер)});
            буфер.clear();
        }
        фрагменты.emplace_back().вид.emplace<ast::ФрагментТекста::Выражение>(
            ast::ФрагментТекста::Выражение{std::move(выражение)});
    }
    // Names are made of word characters, which are well-formed: their bytes.
    void добавить_имя(std::size_t от, std::size_t до) {
        добавить_выражение(узел(ast::Выражение::Идентификатор{std::string(т.substr(от, до - от))}));
    }
    Итог<void> добавить_кусок(std::size_t от, std::size_t до) {
        ВЗЯТЬ(выражение, п.разобрать_вложенное_выражение_интерполяции({от, до, отрезок.слой}));
        добавить_выражение(std::move(выражение));
        return {};
    }
    // Whether a name starts at byte `i`.
    bool имя_с(std::size_t i) const { return начало_имени(прочитать_символ(т, i).символ); }

    Итог<ast::Выражение> прочитать() {
        std::size_t i = отрезок.начало;
        while (i < т.size()) {
            const char следующий = i + 1 < т.size() ? т[i + 1] : '\0';
            if ((т[i] == '$' && следующий == '{') || (т[i] == '%' && следующий == '(')) {
                ВЗЯТЬ(дальше, кусок(i));
                i = дальше;
            } else {
                i = без_кусков(i);
            }
        }
        return итог();
    }

    // The piece that `${` or `%(` at `i` opens, or a plain `%` where no `)%`
    // closes it; returns the byte after what it read.
    Итог<std::size_t> кусок(std::size_t i) {
        const std::size_t закрытие = разметка.закрывающая(i + 1);
        if (т[i] == '$') {
            if (закрытие >= т.size())
                return tl::unexpected(п.ошибка(
                    fmt::format(сообщения::незакрытая_интерполяция, отрывок(разметка, отрезок))));
            ПОПЫТКА(добавить_кусок(i + 2, закрытие));
            return закрытие + 1;
        }
        if (закрытие + 1 < т.size() && т[закрытие + 1] == '%') {
            ПОПЫТКА(добавить_кусок(i + 2, закрытие));
            return закрытие + 2;
        }
        return простые(i);
    }

    // What starts at byte `i`, not a piece in brackets: a name after `$` or
    // between `%`, `%%`, or plain characters; returns the byte after it.
    std::size_t без_кусков(std::size_t i) {
        const char с = т[i];
        const bool есть_следующий = i + 1 < т.size();
        if (с == '$' && есть_следующий && имя_с(i + 1)) {
            const std::size_t конец = конец_имени(т, i + 1);
            добавить_имя(i + 1, конец);
            return конец;
        }
        if (с == '%' && есть_следующий && т[i + 1] == '%') {
            буфер += '%';
            return i + 2;
        }
        if (с == '%' && есть_следующий && имя_с(i + 1)) {
            const std::size_t конец = конец_имени(т, i + 1);
            if (конец < т.size() && т[конец] == '%') {
                добавить_имя(i + 1, конец);
                return конец + 1;
            }
        }
        return простые(i);
    }

    // The characters from `i`, a `$` or `%` that starts nothing among them,
    // up to the next `$` or `%`, runs of backslashes read at this text's
    // layer; returns the byte after them.
    std::size_t простые(std::size_t i) {
        const bool с_экранами = отрезок.слой > 0;
        // A `$` or `%` here starts nothing: it is read with the run after it.
        std::size_t начало = i;
        if (т[i] == '$' || т[i] == '%')
            ++i;
        while (true) {
            const std::size_t конец = конец_простого(т, i, с_экранами);
            буфер.append(т.data() + начало, конец - начало);
            i = конец;
            if (i == т.size() || т[i] == '$' || т[i] == '%')
                return i;
            if (т[i] != '\\' || !с_экранами) {
                // A malformed byte, as U+FFFD.
                i += дописать_символ(буфер, т, i);
            } else {
                const auto серия = прочитать_серию(разметка, отрезок, i, длина_серии_здесь(т, i));
                if (серия.косых > 0)
                    буфер.append(серия.косых, '\\');
                // A character left as it stands is read next as any other: a
                // `$` or `%` there ends these.
                if (серия.замена)
                    буфер += *серия.замена;
                i = серия.после;
            }
            начало = i;
        }
    }

    Итог<ast::Выражение> итог() {
        if (фрагменты.size() == 0)
            return узел(ast::Выражение::ТекстЛит{std::move(буфер)});
        if (!буфер.empty())
            фрагменты.emplace_back().вид.emplace<ast::ФрагментТекста::Текст>(
                ast::ФрагментТекста::Текст{std::move(буфер)});
        if (фрагменты.size() == 1) {
            if (auto* текст = std::get_if<ast::ФрагментТекста::Текст>(&фрагменты[0].вид))
                return узел(ast::Выражение::ТекстЛит{std::move(текст->текст)});
        }
        // Each chunk is freed once moved, so the pieces are held about once.
        std::vector<ast::ФрагментТекста> по_порядку;
        по_порядку.reserve(фрагменты.size());
        for (auto& кусок : фрагменты.куски) {
            std::ranges::move(кусок, std::back_inserter(по_порядку));
            std::vector<ast::ФрагментТекста>().swap(кусок);
        }
        return узел(ast::Выражение::ИнтерполированныйТекст{std::move(по_порядку)});
    }
};

// The stretch that the literal numbered `номер` in a piece stands for.
const Отрезок& отрезок_литерала(const Парсер& п, std::string_view номер) {
    std::size_t i = 0;
    std::from_chars(номер.data(), номер.data() + номер.size(), i);
    return п.интерполяция->уровни[п.уровень_куска - 1]->тексты[i];
}

}  // namespace

Итог<ast::Выражение> Парсер::разобрать_вложенное_выражение_интерполяции(const Отрезок& кусок) {
    Разметка& разметка = интерполяция->разметка;
    УровеньКусков& уровень = интерполяция->уровень(уровень_куска);
    const std::string_view текст = ЗаписьКуска{разметка, уровень, кусок}.записать();
    // A piece that is one name, as most are, is read as its parse would
    // read it, one level deep, where that level is to be had.
    if (глубина < предел_вложенности && !ast::за_пределом_стека() && одно_имя(текст)) {
        наибольшая_глубина = std::max(наибольшая_глубина, глубина + 1);
        return узел(ast::Выражение::Идентификатор{std::string(текст)});
    }
    Парсер& вложенный = уровень.парсер;
    вложенный.читать(текст);
    вложенный.интерполяция = интерполяция;
    вложенный.уровень_куска = уровень_куска + 1;
    // The piece nests inside the text, so its depth adds to ours.
    вложенный.глубина = глубина;
    auto выражение = вложенный.разобрать_выражение();
    // A lexical error anywhere in the piece comes first, as it would were
    // the piece lexed whole before it is read.
    if (auto лексическая = вложенный.лексическая_ошибка())
        return tl::unexpected(
            ошибка_куска(*this, разметка, кусок, ОшибкаПарсера{std::move(лексическая->сообщение)}));
    наибольшая_глубина = std::max(наибольшая_глубина, вложенный.наибольшая_глубина);
    if (!выражение) {
        глубина_превышена = глубина_превышена || вложенный.глубина_превышена;
        return tl::unexpected(ошибка_куска(*this, разметка, кусок, std::move(выражение.error())));
    }
    if (!вложенный.проверить(ВидТокена::КонецФайла))
        return tl::unexpected(
            ошибка(fmt::format(сообщения::лишние_символы_интерполяции, отрывок(разметка, кусок))));
    return std::move(*выражение);
}

Итог<ast::Выражение> Парсер::разобрать_текст(std::string текст) {
    if (уровень_куска > 0)
        return ЧтениеТекста(*this, отрезок_литерала(*this, текст)).прочитать();
    if (текст.find_first_of("$%") == std::string::npos)
        return узел(ast::Выражение::ТекстЛит{std::move(текст)});
    if (!интерполяция) {
        своя_интерполяция.reset(new Интерполяция);
        интерполяция = своя_интерполяция.get();
    }
    интерполяция->разметка.начать(текст);
    return ЧтениеТекста(*this, Отрезок{0, текст.size(), 0}).прочитать();
}

std::string Парсер::в_тексте(const Token& токен) const {
    if (уровень_куска == 0 || токен.вид != ВидТокена::ТекстЛит)
        return токен.в_тексте();
    std::string значение;
    дописать_вид(значение, интерполяция->разметка, отрезок_литерала(*this, токен.как_текст()),
                 std::numeric_limits<std::size_t>::max());
    return Token::текст(std::move(значение)).в_тексте();
}

}  // namespace vokra::parser
