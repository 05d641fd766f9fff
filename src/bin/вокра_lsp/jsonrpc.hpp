// JSON-RPC messages: the classification of an incoming body into a request,
// a response or a notification, and the bodies the server sends.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vokra::lsp {

// A request's id as the client wrote it: the bytes of its JSON value, a
// string with its quotes and escapes or a number in any of its forms, taken
// from the body before anything in it is repaired, so that the answer
// carries it byte for byte. "null" answers what has no id of its own.
struct ИдЗапроса {
    std::string запись;

    bool operator==(const ИдЗапроса&) const = default;
};

inline const ИдЗапроса id_null{"null"};

struct Запрос {
    ИдЗапроса id;
    std::string метод;
    nlohmann::json параметры;  // null when absent
    // The bytes of the body it came in: the work on a request may be sized
    // by it rather than by the document it names (an address of a
    // megabyte).
    std::size_t длина_тела = 0;
};

// The server sends no requests, so only the fact of a response matters.
struct Ответ {};

struct Уведомление {
    std::string метод;
    nlohmann::json параметры;  // null when absent
};

// A message the reader could not hold or decode for lack of memory, as far
// as the start of its body told: a request's id, the method, and of the
// parameters the document's address alone ({"textDocument":{"uri":…}}),
// so that it still gets the answer that says so.
struct БезПамяти {
    std::optional<ИдЗапроса> id;
    std::string метод;
    nlohmann::json параметры;  // null when the start named no document
};

// A body that is no valid JSON-RPC request but may be one a client waits
// on: one that has an id but no method, or an id that is neither a string
// nor a number, or that is not JSON but whose start names an id. It gets
// the error of its code, with its id where it has one of those kinds.
struct НеверныйЗапрос {
    ИдЗапроса id;
    int код = 0;
    std::string описание;
};

using Сообщение = std::variant<Запрос, Ответ, Уведомление, БезПамяти, НеверныйЗапрос>;

// Bytes of spare capacity after a body that let it be decoded in place.
inline constexpr std::size_t запас_после_тела = 64;

// Nothing when the body is not a JSON-RPC message and names no id. Only
// what the server reads is decoded: the id, the method and the parameters as
// far as the protocol's decoders read them (protocol.hpp).
std::optional<Сообщение> разобрать_сообщение(const std::string& тело);

// Of a body that could not be held, this many bytes at its start are read
// to tell what it was. Clients write the id, the method and the document's
// address before its text.
inline constexpr std::size_t предел_опознания = 64 * 1024;

// The message that the start of a body names, as БезПамяти; nothing when it
// names no request or notification.
std::optional<Сообщение> опознать_начало(std::string_view начало);

// A decoded message reduced to its БезПамяти form, the rest of it freed;
// nothing for a response.
std::optional<Сообщение> без_памяти(Сообщение&& сообщение);

// How a message is named in the descriptions of protocol errors.
std::string описание(const Сообщение& сообщение);

// A notification of that method, also one that could not be held.
bool это_уведомление(const Сообщение& сообщение, std::string_view метод);

// Error codes of the answers the server gives with an error.
inline constexpr int код_не_json = -32700;
inline constexpr int код_неверный_запрос = -32600;
inline constexpr int код_неверные_параметры = -32602;
inline constexpr int код_внутренняя_ошибка = -32603;
inline constexpr int код_сервер_не_инициализирован = -32002;

// The bodies of answers, compact, their keys in byte order, the id spliced
// in as it was written. An answer whose result is long is written into its
// body piece by piece: its start, the result's JSON text, its end.
std::string начало_ответа(const ИдЗапроса& id);
void закончить_ответ(std::string& тело);
std::string ответ_с_результатом(const ИдЗапроса& id, const nlohmann::json& результат);
std::string ответ_с_ошибкой(const ИдЗапроса& id, int код, std::string_view текст);
nlohmann::json уведомление(std::string метод, nlohmann::json параметры);

// The body text of an outgoing message: compact, object keys in byte order.
std::string в_тело(const nlohmann::json& сообщение);

}  // namespace vokra::lsp
