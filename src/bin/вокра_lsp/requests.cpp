/*
 * Answers requests that name a position in a document: hover, completion and definition, each
 * looked up by method in a fixed table. Any other method gets a null result. The parameters are
 * decoded before any work; a failure gets an invalid-params error naming the method. The answer's
 * body is opened, filled by the handler over the stored text, closed and sent, after which memory
 * is returned by the size of the larger of the text and the request's body.
 */
#include "вокра_lsp/requests.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "вокра_lsp/features.hpp"
#include "вокра_lsp/memory.hpp"
#include "вокра_lsp/messages.hpp"
#include "вокра_lsp/positions.hpp"
#include "вокра_lsp/protocol.hpp"

namespace vokra::lsp {

namespace {

// One answer of a method whose parameters name a position in a document:
// its result, appended as JSON text to the answer's body.
using Ответчик = void (*)(const Документы&, const ПараметрыПозицииДокумента&, std::string& тело);

// The stored text of the document; a document that is not open is empty.
std::string_view текст_документа(const Документы& документы, const std::string& uri) {
    const auto найден = документы.find(uri);
    return найден == документы.end() ? std::string_view() : std::string_view(найден->second);
}

void hover(const Документы& документы, const ПараметрыПозицииДокумента& параметры,
           std::string& тело) {
    const auto текст = текст_документа(документы, параметры.uri);
    // The request's position is mapped over the same text the hover answer is built from.
    тело += в_тело(ответ_hover(текст, позиция_в_символах(текст, параметры.позиция)));
}

void автодополнение(const Документы& документы, const ПараметрыПозицииДокумента& параметры,
                    std::string& тело) {
    // Completion works from the text alone and writes its result straight into the body; the
    // position is not used.
    собрать_автодополнение(текст_документа(документы, параметры.uri), тело);
}

void определение(const Документы& документы, const ПараметрыПозицииДокумента& параметры,
                 std::string& тело) {
    const auto текст = текст_документа(документы, параметры.uri);
    тело += в_тело(
        ответ_определение(параметры.uri, текст, позиция_в_символах(текст, параметры.позиция)));
}

struct ОбработчикЗапроса {
    std::string_view метод;
    Ответчик ответчик;
};

// A method is answered only if it has an entry here.
constexpr std::array<ОбработчикЗапроса, 3> обработчики{{
    {"textDocument/hover", hover},
    {"textDocument/completion", автодополнение},
    {"textDocument/definition", определение},
}};

}  // namespace

tl::expected<void, ОшибкаСервера> ответить_пусто(const Отправитель& отправитель,
                                                 const ИдЗапроса& id) {
    return отправитель.отправить(ответ_с_результатом(id, nullptr));
}

tl::expected<void, ОшибкаСервера> обработать_запрос(const Отправитель& отправитель,
                                                    const Документы& документы,
                                                    const Запрос& запрос) {
    // Compares the request's method with each entry's метод through the projection.
    const auto обработчик = std::ranges::find(обработчики, запрос.метод, &ОбработчикЗапроса::метод);
    if (обработчик == обработчики.end())
        return ответить_пусто(отправитель, запрос.id);
    // E.g. a hover without a line gives "неверные параметры textDocument/hover: «position»: нет
    // поля «line»".
    const auto параметры = параметры_позиции_из_json(запрос.параметры);
    if (!параметры)
        return отправитель.отправить(ответ_с_ошибкой(
            запрос.id, код_неверные_параметры,
            fmt::format(сообщения::неверные_параметры_запроса, запрос.метод, параметры.error())));
    auto тело = начало_ответа(запрос.id);
    обработчик->ответчик(документы, *параметры, тело);
    закончить_ответ(тело);
    // The send's outcome is kept so that memory is returned before it is reported.
    auto итог = отправитель.отправить(std::move(тело));
    // The answer parsed the text again, or worked on a long address.
    вернуть_память_после(
        std::max(текст_документа(документы, параметры->uri).size(), запрос.длина_тела));
    return итог;
}

}  // namespace vokra::lsp
