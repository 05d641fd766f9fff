// Reading the pieces of interpolated texts where they stand.
//
// A text literal inside a piece of a text literal is not decoded into a text
// of its own: it is read, when its turn comes, from the same bytes of the
// document's literal, with each reading of escapes between the two applied
// to the runs of backslashes as they are met. Every character other than a
// backslash reads the same at every level, and a run of backslashes with
// the character after it reads at each level from what the level before it
// left of them alone (раскрыть), so a level reads its own bytes and skips
// the pieces and literals inside it by marks found once for the whole
// literal (Разметка): however deep the pieces nest, each byte is read at the
// one level it belongs to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "parser/parser.hpp"

namespace vokra::parser {

// The bytes [начало, конец) of the document's literal as `слой` readings of
// escapes leave them: 0 for the literal's own text and its pieces, one more
// for the text of a literal written in such a piece, and so on.
struct Отрезок {
    std::size_t начало = 0;
    std::size_t конец = 0;
    std::size_t слой = 0;
};

// What `слоёв` readings of escapes leave of a run of `косых` backslashes
// and the character `символ` after it: the backslashes left and the
// character, which an escape may have turned into another (`n` into a line
// feed). Each reading halves the run or nearly, so this takes the run's
// logarithm at most, whatever the number of readings.
struct Раскрытое {
    std::size_t косых;
    char32_t символ;
};
Раскрытое раскрыть(std::size_t косых, char32_t символ, std::size_t слоёв);

// The level at which a quote after `косых` backslashes in the document's
// literal stands unescaped and so opens or closes a literal: 0 when it does
// in the literal's own text.
std::size_t уровень_кавычки(std::size_t косых);

// Marks of the text of one literal of the document, found in one pass the
// first time a piece asks for them and looked up by every level.
struct Разметка {
    struct Серия {
        std::uint32_t начало, длина;
    };

    std::string_view текст;
    bool найдена = false;
    // The `(` after a `%` and the `{` after a `$`, in order, each with the
    // bracket that counting from it reaches first (the text's length when
    // none): escapes make no bracket and take none away, so a match holds
    // at every level.
    struct Пара {
        std::uint32_t открытие, закрытие;
    };
    std::vector<Пара> пары;
    // Where the last closing bracket was looked up: the pieces are read in
    // the order of the text, so the next one asked for is most often the
    // next opening bracket.
    std::size_t последняя_пара = 0;
    // Every run of backslashes, in order.
    std::vector<Серия> серии;
    // The quotes of each level (уровень_кавычки), in order.
    std::vector<std::vector<std::uint32_t>> кавычки;

    // A new literal, its marks not yet found.
    void начать(std::string_view т) {
        текст = т;
        найдена = false;
    }
    // The bracket that closes the one at `открытие`, a `(` after `%` or a
    // `{` after `$`, or the text's length when none does.
    std::size_t закрывающая(std::size_t открытие) {
        if (найдена && последняя_пара + 1 < пары.size() &&
            пары[последняя_пара + 1].открытие == открытие)
            return пары[++последняя_пара].закрытие;
        return найти_закрывающую(открытие);
    }
    // The length of the run of backslashes that starts at `начало`.
    std::size_t длина_серии(std::size_t начало) const;
    // Whether [от, до) holds no quote and no backslash: a piece there reads
    // the same at every level, straight from the literal.
    bool без_кавычек_и_косых(std::size_t от, std::size_t до) const;
    // The first quote of level `слой` after `позиция`. `место`, kept between
    // calls that ask in the order of the text, is where the last one asked
    // was found: from there the next is most often the one after.
    std::optional<std::size_t> кавычка_после(std::size_t позиция, std::size_t слой,
                                             std::optional<std::size_t>& место) const;

  private:
    void найти();
    std::size_t найти_закрывающую(std::size_t открытие);
};

// The run of `длина` backslashes at `i` in `отрезок`, read at its layer,
// with the character after it; `после` is where reading goes on: at that
// character when the readings left it as it stands, so that it is read as
// any other, and past it when an escape turned it into `замена`. A run that
// reaches the end of the stretch is followed by the quote or bracket that
// ends it, which is not the stretch's: only its backslashes are read.
struct ПрочитаннаяСерия {
    std::size_t косых;
    // What an escape turns a character into is ASCII.
    std::optional<char> замена;
    std::size_t после;
};
ПрочитаннаяСерия прочитать_серию(const Разметка& разметка, const Отрезок& отрезок, std::size_t i,
                                 std::size_t длина);
// The length of the run of backslashes at `i` in `текст`, read byte by byte:
// for a level's own bytes, which no other level reads.
std::size_t длина_серии_здесь(std::string_view текст, std::size_t i);

// Appends the characters of `отрезок` as its layer reads them, every
// malformed byte as U+FFFD, stopping once `предел` bytes are appended (a
// little more, to the end of a character); returns whether it came to the
// stretch's end. The runs of backslashes are found by the marks, so this
// costs what it appends, whatever lies between.
bool дописать_вид(std::string& куда, const Разметка& разметка, const Отрезок& отрезок,
                  std::size_t предел);

// The pieces of one level of nesting: their parser and text, used in turn
// by every piece of the level.
struct УровеньКусков {
    Парсер парсер;
    // The piece's text when it cannot be read in place: its characters as
    // its level reads them, every text literal in it written as the number
    // of its stretch in `тексты`.
    std::string текст;
    std::vector<Отрезок> тексты;
};

struct Интерполяция {
    Разметка разметка;
    // By level, from the pieces of the document's literals on. Held apart,
    // so that a level added while the ones above it read stays in place.
    std::vector<std::unique_ptr<УровеньКусков>> уровни;

    УровеньКусков& уровень(std::size_t номер);
};

}  // namespace vokra::parser
