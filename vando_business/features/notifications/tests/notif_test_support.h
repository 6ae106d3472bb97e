#pragma once

#include "vando_core/tests/core_fixture.h"

#include "vando_business/features/notifications/in_app_notification_controller.h"
#include "vando_business/features/notifications/notifications_common.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QAbstractButton>
#include <QChildEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

namespace vando::notiftest {

using test::FakeReply;
using test::RecordedRequest;
using test::waitUntil;

inline const QString kApi = QStringLiteral("/api/v1");

// A gateway, a window with a snack host, the app-wide controller (signed in, in the foreground,
// not polling) and a recorder in place of the router.
class NotifTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
        host.resize(1100, 800);
        snacks = VandoSnackHost::install(&host);
        controller = new notifications::InAppNotificationController(&host);
        AppServices::put<notifications::InAppNotificationController>(controller);
        notifications::setNotifNavigationForTests(notifications::NotifNavigation{
            [this](const QString &l) { went.append(l); }, [this](const QString &l) { pushed.append(l); }});
    }
    void TearDown() override
    {
        notifications::setNotifNavigationForTests(std::nullopt);
        AppServices::clear();
        CoreTest::TearDown();
    }
    template <typename T = QWidget>
    T *find(const QString &name) const
    {
        return host.findChild<T *>(name);
    }
    // The visible widget of that name (replaced views may linger hidden until deleted).
    QWidget *visible(const QString &name) const
    {
        // Widgets added to a shown layout appear on the next turn of the event loop: deliver that.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        for (auto *w : host.findChildren<QWidget *>(name))
            if (w->isVisibleTo(&host))
                return w;
        return nullptr;
    }
    // A left click delivered to the widget itself (no hit-testing through scroll areas).
    static void tap(QWidget *w)
    {
        if (!w) {
            ADD_FAILURE() << "nothing to tap";
            return;
        }
        const QPointF at(5, 5);
        QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(w, &release);
    }
    // Clicks the visible button of that name; false when there is none or it is disabled.
    bool click(const QString &name) const
    {
        for (auto *b : host.findChildren<QAbstractButton *>(name))
            if (b->isVisibleTo(&host) && b->isEnabled()) {
                b->click();
                return true;
            }
        return false;
    }
    QString snackText() const { return snacks->current() ? snacks->current()->message() : QString(); }
    SnackTone snackTone() const { return snacks->current() ? snacks->current()->tone() : SnackTone::info; }
    static void settle(int ms = 30) { test::pumpEvents(ms); }

    test::FakeGateway gw;
    QWidget host;
    VandoSnackHost *snacks = nullptr;
    notifications::InAppNotificationController *controller = nullptr;
    QStringList went;
    QStringList pushed;
};

// Counts the widgets given a parent while it lives: what a view builds for a keystroke or a tick.
class WidgetBirths : public QObject {
public:
    WidgetBirths() { QCoreApplication::instance()->installEventFilter(this); }
    ~WidgetBirths() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent *>(event)->child()->isWidgetType())
            ++count;
        return false;
    }
};

// Contacts enough that building a row for each of them on every keystroke shows.
inline QList<Json> manyContacts(int n)
{
    QList<Json> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out.append(Json{{"id", QStringLiteral("k%1").arg(i)}, {"name", QStringLiteral("Contact %1").arg(i)},
                        {"email", QStringLiteral("c%1@example.com").arg(i)}});
    return out;
}

inline Json notif(const QString &id, bool read = false, const QString &type = {}, const QString &entity = {},
                  const QString &category = QStringLiteral("system"))
{
    return Json{{"id", id},          {"type", type},  {"entity_id", entity},    {"title", QString("Title " + id)},
                {"message", "Body"}, {"category", category}, {"is_read", read}, {"created_at", "2024-03-05T10:00:00Z"}};
}

} // namespace vando::notiftest
