#include "page_action.h"

#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/errors/refusal.h"

namespace vando {

namespace {
std::function<void(const QString &)> &failureSink()
{
    static std::function<void(const QString &)> sink;
    return sink;
}
// A refusal carries the sentence its page shows; anything else reads as the connection sentence.
QString failureSentence(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const Refusal &refusal) {
        return refusal.text();
    } catch (...) {
    }
    return userFacingConnectionError(error);
}

} // namespace

PageAction::PageAction(QObject *owner, Mode mode) : QObject(owner), m_mode(mode) {}

void PageAction::setFailureSink(std::function<void(const QString &)> sink)
{
    failureSink() = std::move(sink);
}

bool PageAction::isCurrent(quint64 generation) const
{
    return generation == m_generation;
}

void PageAction::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged(busy);
}

void PageAction::report(const QPointer<PageAction> &self, quint64 generation, std::exception_ptr error)
{
    // Logged even when the page is gone, so that a failure never disappears silently.
    const QString sentence = failureSentence(error);
    if (!self || !self->isCurrent(generation))
        return;
    Q_EMIT self->failed(sentence);
    if (self && self->m_showsFailures && failureSink())
        failureSink()(sentence);
}

} // namespace vando
