/*
 * Turns an incoming body into one of the message kinds and builds the bodies of answers. A body is
 * read through a form that decodes only the id, the method, the parameters as the protocol reads
 * them, and whether a result or an error is there; a cut start of a body is read through a second
 * form that decodes the parameters by another reading. The id is carried as the bytes the client
 * wrote, found again in the body, so an answer repeats it exactly. Answer bodies are assembled as
 * text with their keys in byte order, the id spliced in.
 */
#include "вокра_lsp/jsonrpc.hpp"

#include <fmt/format.h>

#include <array>

#include "ast/overload.hpp"
#include "вокра_lsp/json_reader.hpp"
#include "вокра_lsp/messages.hpp"
#include "вокра_lsp/protocol.hpp"

namespace vokra::lsp {

namespace {

using Член = ФормаЧтения::Член;

// The members of a message the server reads, the parameters as `параметры`;
// of a result or an error, only whether it is there.
struct ФормаСообщения {
    std::array<Член, 5> члены;
    ФормаЧтения форма{члены};

    explicit ФормаСообщения(const ФормаЧтения& параметры)
        : члены{{{"id", &только_вид},
                 {"method", &только_вид},
                 {"params", &параметры},
                 {"result", &только_вид},
                 {"error", &только_вид}}} {}
    // `форма` holds a span into `члены` of this same object, so a copy would read the members of
    // the object it was copied from.
    ФормаСообщения(const ФормаСообщения&) = delete;
};

const ФормаЧтения& форма_сообщения() {
    // Built once, on the first call, and kept until the program ends, so the span the returned
    // form holds stays valid for every later read.
    static const ФормаСообщения форма{читаемое_в_параметрах()};
    return форма.форма;
}

const ФормаЧтения& форма_опознания() {
    static const ФормаСообщения форма{читаемое_в_адресе()};
    return форма.форма;
}

// The id of a message whose JSON `json` is read from `тело` (or from its
// start), as the client wrote it there; nothing when it is neither a
// string nor a number.
std::optional<ИдЗапроса> id_как_записан(const nlohmann::json& id, std::string_view тело) {
    if (!id.is_string() && !id.is_number())
        return std::nullopt;
    // The raw bytes win over the decoded value: for {"id":1e2} the answer carries 1e2, not 100.0.
    // Serializing the decoded id is the fallback when the member cannot be found by scanning the
    // bytes.
    if (const auto запись = запись_члена(тело, "id"))
        return ИдЗапроса{std::string(*запись)};
    return ИдЗапроса{в_тело(id)};
}

НеверныйЗапрос неверный(std::optional<ИдЗапроса> id, int код, std::string описание) {
    return {std::move(id).value_or(id_null), код, std::move(описание)};
}

// The message of a JSON value read from `тело` by one of the forms above.
std::optional<Сообщение> сообщение_из(nlohmann::json json, std::string_view тело, bool без_памяти) {
    if (!json.is_object())
        return std::nullopt;
    const auto метод = json.find("method");
    const auto id = json.find("id");
    const auto параметры = json.find("params");
    const bool есть_id = id != json.end();
    // Nothing both when there is no id and when the id is neither a string nor a number; `есть_id`
    // tells these two cases apart.
    auto номер = есть_id ? id_как_записан(*id, тело) : std::nullopt;
    if (метод == json.end()) {
        // A response needs no answer, and from a cut start neither a response nor an object
        // without an id gives anything to answer.
        if (json.contains("result") || json.contains("error"))
            return без_памяти || !есть_id ? std::nullopt : std::optional<Сообщение>(Ответ{});
        if (!есть_id)
            return std::nullopt;
        // An id without a method, read from a cut start, still gets an answer, with an empty
        // method and no parameters.
        if (без_памяти)
            return БезПамяти{std::move(номер).value_or(id_null), "", nullptr};
        return неверный(std::move(номер), код_неверный_запрос, fmt::format(сообщения::нет_метода));
    }
    if (!метод->is_string()) {
        if (!есть_id)
            return std::nullopt;
        return неверный(std::move(номер), код_неверный_запрос,
                        fmt::format(сообщения::метод_не_текст));
    }
    // An id of another kind, such as an object or true, is answered with the id null, since it
    // cannot be written back.
    if (есть_id && !номер)
        return неверный(std::nullopt, код_неверный_запрос,
                        fmt::format(сообщения::id_не_текст_и_не_число));
    nlohmann::json значение_параметров =
        параметры == json.end() ? nlohmann::json() : std::move(*параметры);
    // The method string is moved out of the JSON value, which this function holds by value.
    auto имя = std::move(метод->get_ref<std::string&>());
    if (без_памяти)
        return БезПамяти{std::move(номер), std::move(имя), std::move(значение_параметров)};
    if (!номер)
        return Уведомление{std::move(имя), std::move(значение_параметров)};
    return Запрос{std::move(*номер), std::move(имя), std::move(значение_параметров)};
}

// {"textDocument":{"uri":…}} moved out of parameters, or null.
nlohmann::json адрес_документа(nlohmann::json& параметры) {
    if (!параметры.is_object())
        return nullptr;
    const auto документ = параметры.find("textDocument");
    if (документ == параметры.end() || !документ->is_object())
        return nullptr;
    const auto адрес = документ->find("uri");
    if (адрес == документ->end())
        return nullptr;
    return {{"textDocument", {{"uri", std::move(*адрес)}}}};
}

// The start of a body, read only to tell what it was.
std::string_view начало(std::string_view тело) {
    return тело.substr(0, предел_опознания);
}

}  // namespace

std::optional<Сообщение> разобрать_сообщение(const std::string& тело) {
    auto json = прочитать_json(тело, форма_сообщения());
    if (!json.is_discarded()) {
        auto сообщение = сообщение_из(std::move(json), тело, false);
        // Only a request records the length of its body; the work on it may be sized by that
        // length.
        if (auto* запрос = сообщение ? std::get_if<Запрос>(&*сообщение) : nullptr)
            запрос->длина_тела = тело.size();
        return сообщение;
    }
    // A body that is not JSON but whose start names an id is answered, so
    // that the client does not wait for ever.
    const auto прочитанное = прочитать_начало_json(начало(тело), форма_опознания());
    const auto id = прочитанное.is_object() ? прочитанное.find("id") : прочитанное.end();
    if (id == прочитанное.end())
        return std::nullopt;
    // The id's bytes are looked up in the same cut start that was read, so a body longer than
    // предел_опознания is never scanned past it.
    auto номер = id_как_записан(*id, начало(тело));
    if (!номер)
        return std::nullopt;
    return неверный(std::move(номер), код_не_json, fmt::format(сообщения::тело_не_json));
}

std::optional<Сообщение> опознать_начало(std::string_view тело) {
    // With the flag set, an object that has a method becomes БезПамяти and a response gives
    // nothing.
    return сообщение_из(прочитать_начало_json(начало(тело), форма_опознания()), начало(тело), true);
}

std::optional<Сообщение> без_памяти(Сообщение&& сообщение) {
    return std::visit(
        ast::Перегрузка{
            [](Запрос& з) -> std::optional<Сообщение> {
                // Of the parameters only the document's address is moved out; the rest is freed
                // along with the request.
                return БезПамяти{std::move(з.id), std::move(з.метод), адрес_документа(з.параметры)};
            },
            [](Ответ&) -> std::optional<Сообщение> { return std::nullopt; },
            [](Уведомление& у) -> std::optional<Сообщение> {
                return БезПамяти{std::nullopt, std::move(у.метод), адрес_документа(у.параметры)};
            },
            [](БезПамяти& б) -> std::optional<Сообщение> { return std::move(б); },
            [](НеверныйЗапрос& н) -> std::optional<Сообщение> { return std::move(н); },
        },
        сообщение);
}

std::string описание(const Сообщение& сообщение) {
    if (const auto* запрос = std::get_if<Запрос>(&сообщение))
        return fmt::format(сообщения::запрос, запрос->метод);
    if (const auto* у = std::get_if<Уведомление>(&сообщение))
        return fmt::format(сообщения::уведомление, у->метод);
    if (const auto* б = std::get_if<БезПамяти>(&сообщение))
        return б->id ? fmt::format(сообщения::запрос, б->метод)
                     : fmt::format(сообщения::уведомление, б->метод);
    if (std::holds_alternative<НеверныйЗапрос>(сообщение))
        return fmt::format(сообщения::неверный_запрос);
    return fmt::format(сообщения::ответ);
}

bool это_уведомление(const Сообщение& сообщение, std::string_view метод) {
    if (const auto* у = std::get_if<Уведомление>(&сообщение))
        return у->метод == метод;
    const auto* б = std::get_if<БезПамяти>(&сообщение);
    return б != nullptr && !б->id && б->метод == метод;
}

std::string начало_ответа(const ИдЗапроса& id) {
    // Keys come in byte order, as в_тело writes them. For an id written as 7 this gives
    // {"id":7,"jsonrpc":"2.0","result": and the result's text must follow, then закончить_ответ.
    return R"({"id":)" + id.запись + R"(,"jsonrpc":"2.0","result":)";
}

void закончить_ответ(std::string& тело) {
    тело += '}';
}

std::string ответ_с_результатом(const ИдЗапроса& id, const nlohmann::json& результат) {
    std::string тело = начало_ответа(id);
    тело += в_тело(результат);
    закончить_ответ(тело);
    return тело;
}

std::string ответ_с_ошибкой(const ИдЗапроса& id, int код, std::string_view текст) {
    // "error" sorts before "id", so the error object goes first to keep the keys in byte order.
    return R"({"error":)" + в_тело({{"code", код}, {"message", текст}}) + R"(,"id":)" + id.запись +
           R"(,"jsonrpc":"2.0"})";
}

nlohmann::json уведомление(std::string метод, nlohmann::json параметры) {
    return {{"jsonrpc", "2.0"}, {"method", std::move(метод)}, {"params", std::move(параметры)}};
}

// An indent of -1 writes compact text; not escaping to ASCII keeps non-ASCII text as UTF-8 bytes.
std::string в_тело(const nlohmann::json& сообщение) {
    // Texts come from parsed JSON or from the server itself and are valid
    // UTF-8; replacing keeps a stray invalid byte from throwing.
    return сообщение.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace vokra::lsp
