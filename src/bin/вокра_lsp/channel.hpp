// A blocking channel between the transport's threads and the main loop: a
// bounded queue under a mutex, condition variables to wait on, and a closed
// mark. A sender waits while the queue is full, by the number of its values
// or by their weight (the bytes they stand for), so a side that stops taking
// values stops the other instead of letting the queue grow. Values sent
// before closing are still received after it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>

namespace vokra::lsp {

template <typename T>
struct Канал {
    static constexpr std::size_t без_предела = std::numeric_limits<std::size_t>::max();

    std::size_t ёмкость = без_предела;
    // The weight the queued values may have together; a value heavier than
    // that is still taken into an empty queue.
    std::size_t предел_веса = без_предела;
    std::mutex замок;
    std::condition_variable сигнал;
    std::condition_variable место;
    std::deque<T> очередь;
    // The weights of the queued values, kept only under a limit of weight.
    std::deque<std::size_t> веса;
    std::size_t вес = 0;
    bool закрыт = false;

    Канал() = default;
    explicit Канал(std::size_t ё, std::size_t предел = без_предела)
        : ёмкость(ё), предел_веса(предел) {}

    // Waits while the queue is full. Returns false, dropping the value, when
    // the channel is closed before the value could be queued.
    bool отправить(T значение, std::size_t вес_значения = 0) {
        return переслать(значение, вес_значения);
    }

    // The same, but the value is moved in only once the queue holds it:
    // should the queue fail to grow for lack of memory, std::bad_alloc
    // leaves the value with the caller.
    bool переслать(T& значение, std::size_t вес_значения = 0) {
        {
            std::unique_lock захват(замок);
            место.wait(захват, [&] {
                return закрыт || (очередь.size() < ёмкость &&
                                  (очередь.empty() ||
                                   (вес < предел_веса && вес_значения <= предел_веса - вес)));
            });
            if (закрыт)
                return false;
            if (предел_веса != без_предела)
                веса.push_back(вес_значения);
            try {
                очередь.push_back(std::move(значение));
            } catch (...) {
                if (предел_веса != без_предела)
                    веса.pop_back();
                throw;
            }
            if (предел_веса != без_предела)
                вес += вес_значения;
        }
        сигнал.notify_one();
        return true;
    }

    void закрыть() {
        {
            std::lock_guard захват(замок);
            закрыт = true;
        }
        сигнал.notify_all();
        место.notify_all();
    }

    // Waits for the next value; nothing once the channel is closed and empty.
    std::optional<T> получить() {
        std::unique_lock захват(замок);
        сигнал.wait(захват, [this] { return !очередь.empty() || закрыт; });
        return взять();
    }

    struct ПриёмСоСроком {
        std::optional<T> значение;
        bool срок_вышел = false;
    };

    // Like получить, but gives up when the time runs out first.
    ПриёмСоСроком получить_за(std::chrono::milliseconds срок) {
        std::unique_lock захват(замок);
        if (!сигнал.wait_for(захват, срок, [this] { return !очередь.empty() || закрыт; }))
            return {std::nullopt, true};
        return {взять(), false};
    }

  private:
    std::optional<T> взять() {
        if (очередь.empty())
            return std::nullopt;
        T значение = std::move(очередь.front());
        очередь.pop_front();
        if (!веса.empty()) {
            вес -= веса.front();
            веса.pop_front();
        }
        // Called under the lock; a waiting sender wakes once it is released.
        место.notify_one();
        return значение;
    }
};

}  // namespace vokra::lsp
