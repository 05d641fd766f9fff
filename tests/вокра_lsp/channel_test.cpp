/*
 * Tests Канал, a queue between threads. Values sent before закрыть are still received after it,
 * and sends after it fail. Sending blocks on a count limit or a weight limit. The tests read
 * замок, очередь and вес directly to check that the bound holds.
 */
#include "вокра_lsp/channel.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace vokra::lsp {
namespace {

using namespace std::chrono_literals;

TEST(Канал, ЗначенияПослеЗакрытияИСрок) {
    Канал<int> канал;
    // An empty open channel reports a timeout rather than giving nothing.
    EXPECT_TRUE(канал.получить_за(10ms).срок_вышел);

    std::thread отправитель([&] {
        канал.отправить(1);
        канал.отправить(2);
        канал.закрыть();
    });
    отправитель.join();
    EXPECT_FALSE(канал.отправить(3));
    EXPECT_EQ(канал.получить(), 1);
    const auto приём = канал.получить_за(10ms);
    EXPECT_FALSE(приём.срок_вышел);
    EXPECT_EQ(приём.значение, 2);
    // Once closed and drained, получить gives nullopt. получить_за then returns at once with no
    // timeout, even with 10s.
    EXPECT_EQ(канал.получить(), std::nullopt);
    const auto после_закрытия = канал.получить_за(10s);
    EXPECT_FALSE(после_закрытия.срок_вышел);
    EXPECT_EQ(после_закрытия.значение, std::nullopt);
}

TEST(Канал, ОтправительЖдётМестаИлиЗакрытия) {
    Канал<int> канал(2);
    std::size_t наибольшая = 0;
    std::thread отправитель([&] {
        for (int i = 0; i < 1000; ++i)
            канал.отправить(i);
    });
    for (int i = 0; i < 1000; ++i) {
        {
            std::lock_guard захват(канал.замок);
            наибольшая = std::max(наибольшая, канал.очередь.size());
        }
        EXPECT_EQ(канал.получить(), i);
    }
    отправитель.join();
    EXPECT_LE(наибольшая, 2u);

    // A sender waiting on a full channel gives up when it closes.
    канал.отправить(1);
    канал.отправить(2);
    // The queue already holds 2 of its 2 places, so this send blocks until закрыть wakes it with
    // false. The queued values stay receivable.
    std::thread ждущий([&] { EXPECT_FALSE(канал.отправить(3)); });
    канал.закрыть();
    ждущий.join();
    EXPECT_EQ(канал.получить(), 1);
    EXPECT_EQ(канал.получить(), 2);
    EXPECT_EQ(канал.получить(), std::nullopt);
}

// Under a limit of weight the queued values never weigh more together; one
// heavier than the limit still goes into an empty queue.
TEST(Канал, ОтправительЖдётВеса) {
    Канал<int> канал(16, 10);
    std::thread отправитель([&] {
        for (int i = 0; i < 300; ++i)
            канал.отправить(i, i % 3 == 2 ? 25 : 4);
    });
    std::size_t наибольший = 0;
    for (int i = 0; i < 300; ++i) {
        {
            std::lock_guard захват(канал.замок);
            // Weight is only checked while more than one value is queued, since a single value of
            // weight 25 is over the limit of 10 by itself.
            if (канал.очередь.size() > 1)
                наибольший = std::max(наибольший, канал.вес);
        }
        EXPECT_EQ(канал.получить(), i);
    }
    отправитель.join();
    EXPECT_LE(наибольший, 10u);
    EXPECT_EQ(канал.вес, 0u);
}

}  // namespace
}  // namespace vokra::lsp
