/*
 * Runs a loopback TCP server whose background thread serves one connection at a time, according to
 * the chosen Ответ: it stays silent, answers an HTTP request with 401, or streams git reference
 * listings. The thread and the test thread share the counters, the current socket and the stop
 * flag under замок_. Each change to them is followed by notify_all on перемена_, so that waiting
 * methods recheck their predicate. The destructor sets стоп_ and shuts the sockets down to break
 * the thread out of accept or read, then joins it.
 */
#include "local_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string_view>

namespace vokra::пакеты::тест {

namespace {

constexpr std::string_view ответ_401 =
    "HTTP/1.1 401 Unauthorized\r\n"
    "WWW-Authenticate: Basic realm=\"vokra\"\r\n"
    "Content-Length: 0\r\n"
    "Connection: close\r\n\r\n";

constexpr auto предел_ожидания = std::chrono::minutes(1);

}  // namespace

// The zeroed sin_port lets the kernel pick a free port, which getsockname then reads back. If
// bind, listen or getsockname fails, the constructor returns with порт_ still 0 and no thread
// started.
МестныйСервер::МестныйСервер(Ответ ответ) : ответ_(ответ) {
    слушатель_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in адрес{};
    адрес.sin_family = AF_INET;
    адрес.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t длина = sizeof адрес;
    if (::bind(слушатель_, reinterpret_cast<sockaddr*>(&адрес), длина) != 0 ||
        ::listen(слушатель_, 8) != 0 ||
        ::getsockname(слушатель_, reinterpret_cast<sockaddr*>(&адрес), &длина) != 0)
        return;
    порт_ = ntohs(адрес.sin_port);
    поток_ = std::thread([this] { обслуживать(); });
}

МестныйСервер::~МестныйСервер() {
    {
        std::lock_guard замок(замок_);
        стоп_ = true;
        // Wakes the thread from accept() or read().
        ::shutdown(слушатель_, SHUT_RDWR);
        // Only the connection being served needs waking, since обслуживать holds at most one at a
        // time.
        if (текущее_ >= 0)
            ::shutdown(текущее_, SHUT_RDWR);
    }
    перемена_.notify_all();
    // This is false when the constructor returned early, because no thread was started.
    if (поток_.joinable())
        поток_.join();
    ::close(слушатель_);
}

std::string МестныйСервер::адрес(const std::string& путь, const std::string& схема) const {
    return схема + "://127.0.0.1:" + std::to_string(порт_) + "/" + путь;
}

bool МестныйСервер::дождаться_соединения() {
    std::unique_lock замок(замок_);
    // соединений_ never decreases, so this stays true after the first accept, even once that
    // connection has closed.
    return перемена_.wait_for(замок, предел_ожидания, [this] { return соединений_ > 0; });
}

bool МестныйСервер::дождаться_закрытия() {
    std::unique_lock замок(замок_);
    return перемена_.wait_for(замок, предел_ожидания, [this] { return открыто_ == 0; });
}

void МестныйСервер::обслуживать() {
    for (;;) {
        const int соединение = ::accept4(слушатель_, nullptr, nullptr, SOCK_CLOEXEC);
        if (соединение < 0)
            return;
        {
            std::lock_guard замок(замок_);
            // A connection accepted after the destructor set стоп_ is closed at once and not
            // counted.
            if (стоп_) {
                ::close(соединение);
                return;
            }
            текущее_ = соединение;
            ++соединений_;
            ++открыто_;
        }
        перемена_.notify_all();
        // Both listing modes return when send fails or стоп_ is set. Control then falls through to
        // the read loop below, which drains the connection until the client closes.
        if (ответ_ == Ответ::ссылки_без_конца)
            перечислять_без_конца(соединение);
        if (ответ_ == Ответ::ссылки_потоком)
            перечислять_потоком(соединение);
        // Reads the request head, answers it when asked to, and reads on
        // until the client closes.
        std::string запрос;
        char буфер[4096];
        bool ответил = false;
        for (;;) {
            const ssize_t прочитано = ::read(соединение, буфер, sizeof буфер);
            if (прочитано <= 0)
                break;
            запрос.append(буфер, static_cast<std::size_t>(прочитано));
            // Only the first complete header block, ended by a blank line, gets the 401; later
            // bytes are only read. SHUT_WR then ends the response side, so the client sees end of
            // data.
            if (!ответил && ответ_ == Ответ::требует_пароль &&
                запрос.find("\r\n\r\n") != std::string::npos) {
                ответил = true;
                [[maybe_unused]] const auto записано =
                    ::write(соединение, ответ_401.data(), ответ_401.size());
                ::shutdown(соединение, SHUT_WR);
            }
        }
        {
            std::lock_guard замок(замок_);
            // This is reset under the lock, so the destructor never shuts down a descriptor after
            // it is closed here.
            текущее_ = -1;
            --открыто_;
            ::close(соединение);
        }
        перемена_.notify_all();
    }
}

namespace {

std::string строка_пакета(const std::string& текст) {
    char длина[5];
    // The four hex digits count their own four bytes, so "abc" gives "0007abc". Five bytes hold
    // the digits and the terminating NUL.
    std::snprintf(длина, sizeof длина, "%04zx", текст.size() + 4);
    return длина + текст;
}

// The same 40-character hex string, in the shape of an object id, is used for every reference.
const std::string объект(40, 'a');

}  // namespace

// The first reference of git's own listing (protocol version 0) carries the
// capabilities; each further one is a line of its own, and the flush packet
// that would end the listing never comes.
void МестныйСервер::перечислять_без_конца(int соединение) {
    const auto& строка = строка_пакета;
    // The NUL separates the reference name from its capability list.
    std::string пакет = строка(объект + " HEAD" + std::string(1, '\0') + "side-band-64k\n");
    for (int номер = 0;; ++номер) {
        if (::send(соединение, пакет.data(), пакет.size(), MSG_NOSIGNAL) < 0)
            return;
        {
            std::unique_lock замок(замок_);
            // Waiting on the condition variable instead of sleeping lets the destructor's
            // notify_all end the wait at once; a true result means стоп_ is set.
            if (перемена_.wait_for(замок, std::chrono::milliseconds(200), [this] { return стоп_; }))
                return;
        }
        пакет = строка(объект + " refs/tags/v0.0." + std::to_string(номер) + "\n");
    }
}

// The same listing as the answer to git's first HTTP request, sent as fast
// as the connection takes it.
void МестныйСервер::перечислять_потоком(int соединение) {
    std::string запрос;
    char буфер[4096];
    // The request itself is discarded; only the point where its head ends matters.
    while (запрос.find("\r\n\r\n") == std::string::npos) {
        const ssize_t прочитано = ::read(соединение, буфер, sizeof буфер);
        if (прочитано <= 0)
            return;
        запрос.append(буфер, static_cast<std::size_t>(прочитано));
    }
    // No Content-Length is sent, so the body runs until the connection closes. The "0000" flush
    // follows the service line, as in git's smart HTTP advertisement.
    std::string пакет =
        "HTTP/1.1 200 OK\r\n"
        "Content-Type: application/x-git-upload-pack-advertisement\r\n\r\n" +
        строка_пакета("# service=git-upload-pack\n") + "0000" +
        строка_пакета(объект + " HEAD" + std::string(1, '\0') + "side-band-64k\n");
    for (int номер = 0;;) {
        if (::send(соединение, пакет.data(), пакет.size(), MSG_NOSIGNAL) < 0)
            return;
        {
            std::lock_guard замок(замок_);
            if (стоп_)
                return;
        }
        пакет.clear();
        // Each later send carries 1000 tag lines numbered on from the last batch: 0–999 first,
        // then 1000–1999.
        for (const int конец = номер + 1000; номер < конец; ++номер)
            пакет += строка_пакета(объект + " refs/tags/v0.0." + std::to_string(номер) + "\n");
    }
}

}  // namespace vokra::пакеты::тест
