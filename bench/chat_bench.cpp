// The chat's message list with a conversation of 10,000 messages: opening it (the rows set, every
// row laid out, the view at its end and painted), scrolling by one screen (one frame painted), and
// a live message arriving at the end of the long conversation.
#include "test_support/src/run_task.h"
#include "vando_business/features/chat/chat_page_state.h"
#include "vando_business/features/chat/chat_views_messages.h"
#include "vando_core/src/env/app_env.h"
#include "vando_core/src/storage/kv_backend.h"
#include "vando_core/src/storage/kv_store.h"
#include "vando_core/src/vando_core_bootstrap.h"

#include <QApplication>
#include <QScrollBar>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

namespace {

using vando::chat::ChatMessage;

// A working conversation: mostly one-line texts, some long ones, replies, files and edits, over
// about two months.
QList<ChatMessage> chatBenchMessages(int count)
{
    static const QString shortTexts[] = {QStringLiteral("Okay"), QStringLiteral("Sawa, nimeona."),
                                         QStringLiteral("Can you send the delivery note for order 1182?"),
                                         QStringLiteral("Meeting moved to 3 pm"), QStringLiteral("👍")};
    const QString longText = QStringLiteral(
        "The supplier confirmed the cement delivery for Thursday morning, but the truck can only reach the "
        "second gate, so someone from the site team has to meet them there and check the weights before signing.");
    QList<ChatMessage> out;
    out.reserve(count);
    const QDateTime start(QDate(2026, 10, 1), QTime(8, 0), Qt::UTC);
    for (int i = 0; i < count; ++i) {
        ChatMessage m;
        m.id = QStringLiteral("m%1").arg(i);
        const bool mine = i % 3 == 0;
        m.senderId = mine ? QStringLiteral("u-me") : QStringLiteral("u%1").arg(i % 7);
        m.senderName = mine ? QStringLiteral("me") : QStringLiteral("Colleague %1").arg(i % 7);
        m.content = i % 11 == 0 ? longText : shortTexts[i % 5];
        if (i % 17 == 0 && i > 0)
            m.replyToId = QStringLiteral("m%1").arg(i - 3);
        if (i % 23 == 0) {
            m.messageType = QStringLiteral("file");
            m.fileName = QStringLiteral("invoice-%1.pdf").arg(i);
            m.fileUrl = QStringLiteral("/files/invoice-%1.pdf").arg(i);
            m.fileSize = 120000 + i;
            m.content = m.fileName;
        }
        m.isEdited = i % 29 == 0;
        m.reactionCount = i % 13 == 0 ? 2 : 0;
        m.createdAt = start.addSecs(qint64(i) * 530).toString(Qt::ISODate);
        out.append(m);
    }
    return out;
}

struct ChatBenchWindow {
    ChatBenchWindow()
    {
        window.resize(1280, 800);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        list = new vando::chat::ChatMessageListView(&window);
        layout->addWidget(list);
        list->messageModel()->setIdentity(QStringLiteral("u-me"), QStringLiteral("me"));
        list->messageModel()->setGroup(true);
        window.show();
        QCoreApplication::processEvents();
    }
    QWidget window;
    vando::chat::ChatMessageListView *list = nullptr;
};

// Opening: the 10,000 rows set (after another conversation), laid out, the view at its end, painted.
void BM_ChatOpen10k(benchmark::State &state)
{
    const QList<ChatMessage> messages = chatBenchMessages(10000);
    const QList<ChatMessage> other = chatBenchMessages(3);
    ChatBenchWindow view;
    for (auto _ : state) {
        state.PauseTiming();
        view.list->messageModel()->sync(other, {});
        view.list->bubbleDelegate()->clearCache();
        view.list->doItemsLayout();
        state.ResumeTiming();
        view.list->messageModel()->sync(messages, {});
        view.list->scrollToEnd(true);
        view.list->viewport()->repaint();
        benchmark::DoNotOptimize(view.list->verticalScrollBar()->maximum());
    }
    state.counters["rows"] = double(view.list->messageModel()->rowCount());
}
BENCHMARK(BM_ChatOpen10k)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One frame of scrolling: the view moved by a screen and the visible rows painted.
void BM_ChatScrollFrame(benchmark::State &state)
{
    ChatBenchWindow view;
    view.list->messageModel()->sync(chatBenchMessages(10000), {});
    view.list->scrollToEnd(true);
    view.list->viewport()->repaint();
    QScrollBar *bar = view.list->verticalScrollBar();
    const int step = view.list->viewport()->height();
    int direction = -1;
    for (auto _ : state) {
        int next = bar->value() + direction * step;
        if (next <= bar->minimum() || next >= bar->maximum()) {
            direction = -direction;
            next = std::clamp(next, bar->minimum(), bar->maximum());
        }
        bar->setValue(next);
        view.list->viewport()->repaint();
    }
}
BENCHMARK(BM_ChatScrollFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A live message at the end of the long conversation: the row added, laid out, shown.
void BM_ChatLiveAppend(benchmark::State &state)
{
    ChatBenchWindow view;
    QList<ChatMessage> messages = chatBenchMessages(10000);
    view.list->messageModel()->sync(messages, {});
    view.list->scrollToEnd(true);
    int n = 0;
    for (auto _ : state) {
        ChatMessage m = messages.last();
        m.id = QStringLiteral("live%1").arg(n++);
        messages.append(m);
        view.list->messageModel()->sync(messages, {});
        view.list->scrollToEnd(true);
        view.list->viewport()->repaint();
        state.PauseTiming();
        if (messages.size() > 10100) {
            messages = chatBenchMessages(10000);
            view.list->messageModel()->sync(messages, {});
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChatLiveAppend)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The parts of opening, apart: the rows set from the state's list (times read), and every row's
// layout computed.
void BM_ChatModelSync10k(benchmark::State &state)
{
    const QList<ChatMessage> messages = chatBenchMessages(10000);
    vando::chat::ChatMessageListModel model;
    for (auto _ : state) {
        model.sync({}, {});
        model.sync(messages, {});
    }
}
BENCHMARK(BM_ChatModelSync10k)->Unit(benchmark::kMillisecond);

void BM_ChatRowLayout10k(benchmark::State &state)
{
    ChatBenchWindow view;
    view.list->messageModel()->sync(chatBenchMessages(10000), {});
    for (auto _ : state) {
        view.list->bubbleDelegate()->clearCache();
        for (int i = 0; i < 10000; ++i)
            benchmark::DoNotOptimize(view.list->bubbleDelegate()->geometry(view.list->messageModel()->index(i), 1200).height);
    }
}
BENCHMARK(BM_ChatRowLayout10k)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vando::KvStore::instance().setBackend(std::make_unique<vando::MemoryKvBackend>());
    vando::AppEnv env = vando::AppEnv::business();
    env.defaultGatewayUrl = QStringLiteral("http://127.0.0.1:9");
    vando::test::runTask(vando::VandoCore::initialize(env));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
