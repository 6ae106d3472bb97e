#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace vando {

// One kind of asynchronous page action (a load, a save, an action button). It keeps the page's
// busy flag while the action runs and clears it on every path, exceptions included; drops the
// answer when the page is gone; lets only the latest run of a load apply its answer; ignores a
// second press of an exclusive action while it runs; and turns a failure into the connection
// sentence, shown through the app-wide failure sink (the UI kit's snack bar).
//
//     m_load.run([svc = m_service, q = m_query] { return svc.list(q); },
//                [this](QList<Json> rows) { m_rows = std::move(rows); refresh(); });
//
// The work callable must not touch the page (capture what it needs by value): it runs across
// waits. The apply callable runs only while the page exists, on the UI thread.
class PageAction : public QObject {
    Q_OBJECT
public:
    enum class Mode {
        LatestWins, // a new run supersedes a running one (loads)
        Exclusive,  // a run while one is in flight is ignored (buttons)
    };

    explicit PageAction(QObject *owner, Mode mode = Mode::LatestWins);

    bool isBusy() const { return m_busy; }
    Mode mode() const { return m_mode; }
    // Whether failures also go to the app-wide sink (default); `failed` is emitted either way.
    void setShowsFailures(bool shows) { m_showsFailures = shows; }

    // Answers false when an exclusive action is already running (nothing is started).
    template <typename Work, typename Apply>
    bool run(Work work, Apply apply)
    {
        if (m_mode == Mode::Exclusive && m_busy)
            return false;
        const quint64 generation = ++m_generation;
        setBusy(true);
        execute(QPointer<PageAction>(this), std::move(work), std::move(apply), generation);
        return true;
    }

    template <typename Work>
    bool run(Work work)
    {
        return run(std::move(work), [](auto &&...) {});
    }

    // The UI kit installs the one place where failure sentences are shown.
    static void setFailureSink(std::function<void(const QString &)> sink);

Q_SIGNALS:
    void busyChanged(bool busy);
    void failed(const QString &message);

private:
    // Clears the busy flag when the run that set it ends, however it ends.
    struct BusyRelease {
        QPointer<PageAction> action;
        quint64 generation;
        ~BusyRelease()
        {
            if (action && action->m_generation == generation)
                action->setBusy(false);
        }
    };

    template <typename Work, typename Apply>
    static QCoro::Task<> execute(QPointer<PageAction> self, Work work, Apply apply, quint64 generation)
    {
        BusyRelease release{self, generation};
        using Result = typename decltype(work())::value_type;
        try {
            if constexpr (std::is_void_v<Result>) {
                co_await work();
                if (self && self->isCurrent(generation))
                    apply();
            } else {
                Result result = co_await work();
                if (self && self->isCurrent(generation))
                    apply(std::move(result));
            }
        } catch (...) {
            report(self, generation, std::current_exception());
        }
    }

    bool isCurrent(quint64 generation) const;
    void setBusy(bool busy);
    static void report(const QPointer<PageAction> &self, quint64 generation, std::exception_ptr error);

    Mode m_mode;
    bool m_busy = false;
    bool m_showsFailures = true;
    quint64 m_generation = 0;
};

} // namespace vando
