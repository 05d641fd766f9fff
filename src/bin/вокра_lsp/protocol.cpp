/*
 * Decodes the parameters of the protocol's requests and notifications from JSON into the server's
 * structures, and encodes positions, ranges and diagnostics back into JSON. Each decoder first
 * requires an object, then reads its members through a Поля collector, which keeps the first
 * failure as a message and turns the whole result into that error at итог. Decoders that take a
 * mutable value move a document's text out of the JSON instead of copying it. The формы tables
 * list the members those decoders read, nested the same way, and are handed out by
 * читаемое_в_параметрах and читаемое_в_адресе.
 */
#include "вокра_lsp/protocol.hpp"

#include <fmt/format.h>

#include <limits>
#include <type_traits>

#include "вокра_lsp/json_reader.hpp"
#include "вокра_lsp/jsonrpc.hpp"
#include "вокра_lsp/messages.hpp"
#include "вокра_lsp/uri.hpp"

namespace vokra::lsp {

namespace {

using json = nlohmann::json;

// A non-string value fails with ожидался_текст; a string is copied out of the value.
Декодировано<std::string> текст(const json& значение) {
    if (!значение.is_string())
        return tl::unexpected(fmt::format(сообщения::ожидался_текст));
    return значение.get<std::string>();
}

// A document's text is moved out of its JSON value instead of copied: it can
// be tens of megabytes, and the value is dropped once decoded.
Декодировано<std::string> забрать_текст(json& значение) {
    if (!значение.is_string())
        return tl::unexpected(fmt::format(сообщения::ожидался_текст));
    // get_ref gives the string held inside the JSON, so the move leaves that member moved-from;
    // the value must not be read for its text afterwards.
    return std::move(значение.get_ref<std::string&>());
}

// nlohmann keeps non-negative integers as unsigned and negative ones as
// signed, and converts between them without a check, so both are compared
// with the target range here. Fractional numbers are refused.
template <typename Целое>
Декодировано<Целое> целое(const json& значение) {
    using Пределы = std::numeric_limits<Целое>;
    // The message names the target type's own limits, e.g. for std::int32_t "от -2147483648 до
    // 2147483647".
    const auto ошибка = [] {
        return tl::unexpected(
            fmt::format(сообщения::ожидалось_целое, Пределы::min(), Пределы::max()));
    };
    if (значение.is_number_unsigned()) {
        const auto число = значение.get<std::uint64_t>();
        // E.g. 4294967296 read as std::uint32_t exceeds its max of 4294967295 and is refused.
        if (число > static_cast<std::uint64_t>(Пределы::max()))
            return ошибка();
        return static_cast<Целое>(число);
    }
    if (значение.is_number_integer()) {
        // Unsigned values were taken above, so only signed ones reach here. E.g. -1 read as
        // std::uint32_t is below its min of 0 and is refused; the second test covers a
        // non-negative value held as signed that is still above the target's max.
        const auto число = значение.get<std::int64_t>();
        if (число < static_cast<std::int64_t>(Пределы::min()) ||
            (число >= 0 &&
             static_cast<std::uint64_t>(число) > static_cast<std::uint64_t>(Пределы::max())))
            return ошибка();
        return static_cast<Целое>(число);
    }
    // Floating-point numbers, strings, booleans, null, arrays and objects all end here.
    return ошибка();
}

// The text check runs first and its error is passed through; a string that нормализовать_uri
// rejects is reported as it was received.
Декодировано<std::string> uri(const json& значение) {
    auto запись = текст(значение);
    if (!запись)
        return запись;
    auto нормальный = нормализовать_uri(*запись);
    if (!нормальный)
        return tl::unexpected(fmt::format(сообщения::неверный_uri, *запись));
    return *нормальный;
}

// Copies the whole object; capabilities are accepted as any object without looking inside.
Декодировано<json> объект(const json& значение) {
    if (!значение.is_object())
        return tl::unexpected(fmt::format(сообщения::ожидался_объект));
    return значение;
}

// Accepts every value; through необязательное a null still counts as absent.
Декодировано<json> любое(const json& значение) {
    return значение;
}

// Reads the members of one object, keeping the first failure; the values
// read after it are defaults and are thrown away by итог. Over a mutable
// object the readers may move members out.
template <typename Json>
struct Поля {
    // Refers to the object being read, which must outlive the collector.
    Json& объект;
    std::optional<std::string> ошибка = std::nullopt;

    // The value type inside the expected that a reader returns when called with Json&.
    template <typename Разбор>
    using Тип = typename std::invoke_result_t<Разбор, Json&>::value_type;

    // Once a failure is recorded, later members are not looked up and a default value is returned.
    // Because members are read inside braced initialisers, which evaluate left to right, the
    // reported failure is the first in the listed order.
    template <typename Разбор>
    Тип<Разбор> обязательное(const char* имя, Разбор разбор) {
        if (ошибка)
            return {};
        const auto член = объект.find(имя);
        if (член == объект.end()) {
            ошибка = fmt::format(сообщения::нет_поля, имя);
            return {};
        }
        // A missing member is reported as нет_поля; a present one, even null, goes to the reader.
        return прочитать(имя, *член, разбор);
    }

    // An absent member and a null one both give nothing.
    template <typename Разбор>
    std::optional<Тип<Разбор>> необязательное(const char* имя, Разбор разбор) {
        if (ошибка)
            return std::nullopt;
        const auto член = объект.find(имя);
        if (член == объект.end() || член->is_null())
            return std::nullopt;
        return прочитать(имя, *член, разбор);
    }

    // Returns the built value only if no member failed; otherwise the defaults in it are dropped
    // and the recorded message is returned.
    template <typename T>
    Декодировано<T> итог(T значение) {
        if (ошибка)
            return tl::unexpected(std::move(*ошибка));
        return значение;
    }

    // Prefixes the reader's error with the member's name, so nested failures stack up, e.g.
    // "«textDocument»: «uri»: неверный URI «x»".
    template <typename Разбор>
    Тип<Разбор> прочитать(const char* имя, Json& член, Разбор разбор) {
        auto значение = разбор(член);
        if (!значение) {
            ошибка = fmt::format(сообщения::в_поле, имя, значение.error());
            return {};
        }
        return std::move(*значение);
    }
};

// Поля п{значение} over a const json yields Поля<const json>, so readers get const references;
// over a mutable json, readers such as забрать_текст may move members out.
template <typename Json>
Поля(Json&) -> Поля<Json>;

tl::unexpected<std::string> не_объект() {
    return tl::unexpected(fmt::format(сообщения::ожидался_объект));
}

Декодировано<СведенияОКлиенте> сведения_о_клиенте(const json& значение) {
    if (!значение.is_object())
        return не_объект();
    Поля п{значение};
    СведенияОКлиенте сведения{п.обязательное("name", текст), п.необязательное("version", текст)};
    return п.итог(std::move(сведения));
}

Декодировано<std::string> uri_документа(const json& значение) {
    if (!значение.is_object())
        return не_объект();
    Поля п{значение};
    auto адрес = п.обязательное("uri", uri);
    return п.итог(std::move(адрес));
}

// The address and version of a changed document, read before its changes.
struct ДокументСВерсией {
    std::string uri;
    std::int32_t версия = 0;
};

Декодировано<ДокументСВерсией> документ_с_версией(const json& значение) {
    if (!значение.is_object())
        return не_объект();
    Поля п{значение};
    ДокументСВерсией документ{п.обязательное("uri", uri),
                              п.обязательное("version", целое<std::int32_t>)};
    return п.итог(std::move(документ));
}

// Takes a mutable value so that the text member can be moved out.
Декодировано<ЭлементДокумента> элемент_документа(json& значение) {
    if (!значение.is_object())
        return не_объект();
    Поля п{значение};
    ЭлементДокумента элемент{п.обязательное("uri", uri), п.обязательное("languageId", текст),
                             п.обязательное("version", целое<std::int32_t>),
                             п.обязательное("text", забрать_текст)};
    return п.итог(std::move(элемент));
}

Декодировано<ИзменениеСодержимого> изменение_содержимого(json& значение) {
    if (!значение.is_object())
        return не_объект();
    Поля п{значение};
    // range and rangeLength may be absent or null; text is required.
    ИзменениеСодержимого изменение{п.необязательное("range", диапазон_из_json),
                                   п.необязательное("rangeLength", целое<std::uint32_t>),
                                   п.обязательное("text", забрать_текст)};
    return п.итог(std::move(изменение));
}

// Stops at the first change that does not decode and returns its error, which names no index.
Декодировано<std::vector<ИзменениеСодержимого>> изменения_содержимого(json& значение) {
    if (!значение.is_array())
        return tl::unexpected(fmt::format(сообщения::ожидался_массив));
    std::vector<ИзменениеСодержимого> изменения;
    // Taken by reference so each change's text can be moved out of the array.
    for (auto& элемент : значение) {
        auto изменение = изменение_содержимого(элемент);
        if (!изменение)
            return tl::unexpected(std::move(изменение.error()));
        изменения.push_back(std::move(*изменение));
    }
    return изменения;
}

// The members each decoder above reads, as the reader is to build them.
namespace формы {

using Член = ФормаЧтения::Член;
constexpr auto& вид = только_вид;

// Each shape below mirrors the members a decoder in this file reads, built from the inside out so
// each table points only at ones defined before it.
constexpr Член члены_позиции[] = {{"line", &вид}, {"character", &вид}};
constexpr ФормаЧтения позиция{члены_позиции};
constexpr Член члены_диапазона[] = {{"start", &позиция}, {"end", &позиция}};
constexpr ФормаЧтения диапазон{члены_диапазона};
constexpr Член члены_изменения[] = {{"range", &диапазон}, {"rangeLength", &вид}, {"text", &вид}};
constexpr ФормаЧтения изменение{члены_изменения};
// Whole-document synchronisation takes the last change's text; the earlier
// ones are passed over unread.
constexpr ФормаЧтения изменения{{}, &изменение, true};
constexpr Член члены_документа[] = {
    {"uri", &вид}, {"languageId", &вид}, {"version", &вид}, {"text", &вид}};
constexpr ФормаЧтения документ{члены_документа};
constexpr Член члены_клиента[] = {{"name", &вид}, {"version", &вид}};
constexpr ФормаЧтения клиент{члены_клиента};
// The union of the members of initialize, didOpen, didChange and position parameters; textDocument
// uses the fullest document shape, which also covers the uri-only forms.
constexpr Член члены_параметров[] = {
    {"processId", &вид},         {"clientInfo", &клиент},        {"locale", &вид},
    {"rootUri", &вид},           {"capabilities", &вид},         {"initializationOptions", &вид},
    {"textDocument", &документ}, {"contentChanges", &изменения}, {"position", &позиция}};
constexpr ФормаЧтения параметры{члены_параметров};

// Only the document's address, for parameters read as didClose reads them.
constexpr Член члены_адреса[] = {{"uri", &вид}};
constexpr ФормаЧтения адрес{члены_адреса};
constexpr Член члены_параметров_адреса[] = {{"textDocument", &адрес}};
constexpr ФормаЧтения параметры_адреса{члены_параметров_адреса};

}  // namespace формы

}  // namespace

const ФормаЧтения& читаемое_в_параметрах() {
    return формы::параметры;
}

const ФормаЧтения& читаемое_в_адресе() {
    return формы::параметры_адреса;
}

// line and character must be integers from 0 to 4294967295.
Декодировано<Позиция> позиция_из_json(const json& значение) {
    if (!значение.is_object())
        return не_объект();
    Поля п{значение};
    Позиция позиция{п.обязательное("line", целое<std::uint32_t>),
                    п.обязательное("character", целое<std::uint32_t>)};
    return п.итог(позиция);
}

Декодировано<Диапазон> диапазон_из_json(const json& значение) {
    if (!значение.is_object())
        return не_объект();
    Поля п{значение};
    Диапазон диапазон{п.обязательное("start", позиция_из_json),
                      п.обязательное("end", позиция_из_json)};
    return п.итог(диапазон);
}

// Only capabilities is required, and it must be an object; an absent or null initializationOptions
// becomes JSON null.
Декодировано<ПараметрыИнициализации> параметры_инициализации_из_json(const json& значение) {
    if (!значение.is_object())
        return не_объект();
    Поля п{значение};
    ПараметрыИнициализации параметры{
        п.необязательное("processId", целое<std::uint32_t>),
        п.необязательное("clientInfo", сведения_о_клиенте),
        п.необязательное("locale", текст),
        п.необязательное("rootUri", uri),
        п.обязательное("capabilities", объект),
        п.необязательное("initializationOptions", любое).value_or(nullptr)};
    return п.итог(std::move(параметры));
}

// Takes the value by rvalue so the document's text can be moved out of it; the caller's JSON is
// left without that text.
Декодировано<ПараметрыОткрытия> параметры_открытия_из_json(json&& значение) {
    if (!значение.is_object())
        return не_объект();
    Поля п{значение};
    ПараметрыОткрытия параметры{п.обязательное("textDocument", элемент_документа)};
    return п.итог(std::move(параметры));
}

Декодировано<ПараметрыИзменения> параметры_изменения_из_json(json&& значение) {
    if (!значение.is_object())
        return не_объект();
    Поля п{значение};
    // If textDocument fails, документ holds defaults and contentChanges is not read; итог then
    // returns the recorded error.
    auto документ = п.обязательное("textDocument", документ_с_версией);
    ПараметрыИзменения параметры{std::move(документ.uri), документ.версия,
                                 п.обязательное("contentChanges", изменения_содержимого)};
    return п.итог(std::move(параметры));
}

Декодировано<ПараметрыЗакрытия> параметры_закрытия_из_json(const json& значение) {
    if (!значение.is_object())
        return не_объект();
    Поля п{значение};
    ПараметрыЗакрытия параметры{п.обязательное("textDocument", uri_документа)};
    return п.итог(std::move(параметры));
}

Декодировано<ПараметрыПозицииДокумента> параметры_позиции_из_json(const json& значение) {
    if (!значение.is_object())
        return не_объект();
    Поля п{значение};
    ПараметрыПозицииДокумента параметры{п.обязательное("textDocument", uri_документа),
                                        п.обязательное("position", позиция_из_json)};
    return п.итог(std::move(параметры));
}

// Member names are those the protocol uses, not the structure's.
json в_json(const Позиция& позиция) {
    return {{"line", позиция.строка}, {"character", позиция.символ}};
}

json в_json(const Диапазон& диапазон) {
    return {{"start", в_json(диапазон.начало)}, {"end", в_json(диапазон.конец)}};
}

// severity and source are written as they are stored.
json в_json(const Диагностика& диагностика) {
    return {{"range", в_json(диагностика.диапазон)},
            {"severity", диагностика.серьёзность},
            {"source", диагностика.источник},
            {"message", диагностика.сообщение}};
}

json в_json(const ПараметрыПубликации& параметры) {
    // Starts as an explicit array so that a list with no diagnostics is sent as [] rather than
    // null.
    json диагностики = json::array();
    for (const auto& диагностика : параметры.диагностики)
        диагностики.push_back(в_json(диагностика));
    return {{"uri", параметры.uri}, {"diagnostics", std::move(диагностики)}};
}

// textDocumentSync 1 asks the client for the whole text on every change; an empty
// completionProvider object offers completion with no trigger characters.
json возможности_сервера() {
    return {{"textDocumentSync", 1},
            {"hoverProvider", true},
            {"completionProvider", json::object()},
            {"definitionProvider", true}};
}

}  // namespace vokra::lsp
