#include "test_support/src/run_task.h"
#include "vando_core/src/async/page_action.h"
#include "vando_core/src/async/shared_task.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/errors/refusal.h"

#include <QCoro/QCoroTimer>
#include <gtest/gtest.h>

namespace vando {
namespace coretest {

using namespace std::chrono_literals;
using test::runTask;

QCoro::Task<int> later(int value, std::chrono::milliseconds delay, int *calls = nullptr, bool *ended = nullptr)
{
    if (calls)
        ++*calls;
    co_await QCoro::sleepFor(delay);
    if (ended)
        *ended = true;
    co_return value;
}

QCoro::Task<int> failing()
{
    co_await QCoro::sleepFor(1ms);
    throw ConnectionFailure("refused");
}

TEST(SharedTask, AllWaitersGetTheOneAnswer)
{
    int calls = 0;
    auto shared = SharedTask<int>::start(later(7, 10ms, &calls));
    auto waiter = [](SharedTask<int> task) -> QCoro::Task<int> { co_return co_await task; };
    auto a = waiter(shared);
    auto b = waiter(shared);
    EXPECT_EQ(runTask(std::move(a)), 7);
    EXPECT_EQ(runTask(std::move(b)), 7);
    EXPECT_EQ(runTask(waiter(shared)), 7); // after it finished
    EXPECT_EQ(calls, 1);

    auto broken = SharedTask<int>::start(failing());
    EXPECT_THROW(runTask(waiter(broken)), ConnectionFailure);
    EXPECT_THROW(runTask(waiter(broken)), ConnectionFailure);
}

TEST(SharedTask, TimeoutAnswersAbsentWhenTheLimitPassesFirst)
{
    EXPECT_EQ(runTask(withTimeout(later(1, 5ms), 500ms)), 1);
    EXPECT_EQ(runTask(withTimeout(later(1, 500ms), 10ms)), std::nullopt);
    EXPECT_THROW(runTask(withTimeout(failing(), 500ms)), ConnectionFailure);
}

TEST(PageAction, BusyClearedOnEveryPathAndFailureTurnedIntoTheSentence)
{
    QObject page;
    PageAction load(&page);
    QStringList shown;
    PageAction::setFailureSink([&](const QString &m) { shown << m; });

    QList<int> applied;
    bool olderEnded = false;
    load.run([&olderEnded] { return later(1, 30ms, nullptr, &olderEnded); }, [&](int v) { applied << v; });
    load.run([] { return later(2, 5ms); }, [&](int v) { applied << v; });
    EXPECT_TRUE(load.isBusy());
    ASSERT_TRUE(test::waitUntil([&] { return !load.isBusy(); }));
    // The older answer must have come back before it can be shown to be dropped.
    ASSERT_TRUE(test::waitUntil([&] { return olderEnded; }));
    EXPECT_EQ(applied, QList<int>{2}); // the older answer arrived last and was dropped
    EXPECT_FALSE(load.isBusy());

    load.run([] { return failing(); }, [&](int v) { applied << v; });
    ASSERT_TRUE(test::waitUntil([&] { return !load.isBusy(); }));
    EXPECT_EQ(shown, QStringList{ConnectionFailure::sentence()});

    // A plain exception in the apply step also ends the run cleanly.
    load.run([] { return later(3, 1ms); }, [&](int) { throw std::runtime_error("bug"); });
    ASSERT_TRUE(test::waitUntil([&] { return !load.isBusy(); }));
    EXPECT_EQ(shown.size(), 2);

    // A refusal keeps its own sentence; it is not a lost connection.
    load.run([]() -> QCoro::Task<int> {
        co_await QCoro::sleepFor(1ms);
        throw Refusal(QStringLiteral("Request failed 404"));
    }, [&](int v) { applied << v; });
    ASSERT_TRUE(test::waitUntil([&] { return !load.isBusy(); }));
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown.last(), QStringLiteral("Request failed 404"));
    PageAction::setFailureSink(nullptr);
}

TEST(PageAction, ExclusiveIgnoresSecondPressAndGonePageGetsNothing)
{
    auto page = std::make_unique<QObject>();
    auto *save = new PageAction(page.get(), PageAction::Mode::Exclusive);
    int applied = 0;
    EXPECT_TRUE(save->run([] { return later(1, 20ms); }, [&](int) { ++applied; }));
    EXPECT_FALSE(save->run([] { return later(1, 20ms); }, [&](int) { ++applied; }));
    ASSERT_TRUE(test::waitUntil([&] { return !save->isBusy(); }));
    EXPECT_EQ(applied, 1);

    bool ended = false;
    save->run([&ended] { return later(1, 20ms, nullptr, &ended); }, [&](int) { ++applied; });
    page.reset();
    // The work outlives the page; its answer must have come back before it can be shown unused.
    ASSERT_TRUE(test::waitUntil([&] { return ended; }));
    test::pumpEvents();
    EXPECT_EQ(applied, 1);
}

} // namespace coretest
} // namespace vando
