#include "vando_business/features/notifications/notifications_common.h"

#include "vando_business/core/router/app_router.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/api_response.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/services/app_services.h"

#include "vando_ui/src/kit/vando_icons.h"

#include <QLabel>

#include <stdexcept>

namespace vando::notifications {

namespace {
std::optional<NotifNavigation> &notifNavigationOverride()
{
    static std::optional<NotifNavigation> navigation;
    return navigation;
}
} // namespace

void setNotifNavigationForTests(std::optional<NotifNavigation> navigation)
{
    notifNavigationOverride() = std::move(navigation);
}

void notifGo(const QString &location)
{
    if (notifNavigationOverride()) {
        if (notifNavigationOverride()->go)
            notifNavigationOverride()->go(location);
        return;
    }
    if (AppRouter *router = AppServices::find<AppRouter>())
        router->go(location);
}

QCoro::Task<> notifPush(QString location)
{
    if (notifNavigationOverride()) {
        if (notifNavigationOverride()->push)
            notifNavigationOverride()->push(location);
        co_return;
    }
    AppRouter *router = AppServices::find<AppRouter>();
    if (!router)
        co_return;
    co_await router->push(location);
}

void notifBack(const QString &fallback)
{
    if (notifNavigationOverride()) {
        if (notifNavigationOverride()->go)
            notifNavigationOverride()->go(QStringLiteral("<back>"));
        return;
    }
    if (AppRouter *router = AppServices::find<AppRouter>()) {
        if (router->canPop())
            router->maybePop();
        else
            router->go(fallback);
    }
}

QString notifPath(const QString &base, const QString &id, const QString &suffix)
{
    if (!isAddressableSegment(id))
        throw std::runtime_error("Invalid record id");
    return pathWithId(base, id) + suffix;
}

QString notifRoute(const QString &base, const QString &id, const QString &suffix)
{
    return base + QLatin1Char('/') + encodePathSegment(id) + suffix;
}

QString notifMessage(const ApiResponse &response, const QString &fallback)
{
    const QString message = response.message();
    return message.isEmpty() ? fallback : message;
}

QString notifSuccessText(const ApiResponse &response, const QString &fallback)
{
    const Json &data = response.data();
    if (const auto m = json::optText(data, "message"); m && !m->isEmpty())
        return *m;
    if (const auto e = json::optText(data, "error"); e && !e->isEmpty())
        return *e;
    return fallback;
}

QLabel *notifErrorLabel(QWidget *parent, const QString &objectName)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral(
        "background: #fdecea; color: #c62828; border: 1px solid #f5c2c0; border-radius: 8px; padding: 8px;"));
    label->hide();
    return label;
}

QList<Json> notifRows(const Json &list)
{
    QList<Json> rows;
    if (!list.is_array())
        return rows;
    for (const Json &row : list)
        if (row.is_object())
            rows.append(row);
    return rows;
}

namespace {
QCoro::Task<QList<Json>> notifLoadRows(QString path)
{
    const ApiResponse res = co_await ApiClient::instance().get(path);
    if (!res.isSuccess())
        throw std::runtime_error(res.message().toStdString());
    co_return notifRows(res.list());
}
} // namespace

std::function<QCoro::Task<QList<Json>>(QueryParams)> notifListLoader(QString path)
{
    return [path](QueryParams) { return notifLoadRows(path); };
}

ErpCell notifFlagCell(const Json &value, const Json &)
{
    const bool on = value.is_boolean() && value.get<bool>();
    return ErpCell{.text = on ? QStringLiteral("Yes") : QStringLiteral("No"),
                   .foreground = on ? QColor(0x2e, 0x7d, 0x32) : QColor(0x75, 0x75, 0x75)};
}

QString notifInitial(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper();
}

QLabel *notifAvatar(QWidget *parent, int size, const QString &name, const QString &icon)
{
    auto *avatar = new QLabel(parent);
    avatar->setObjectName(QStringLiteral("avatar"));
    avatar->setFixedSize(size, size);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setStyleSheet(QStringLiteral("background: #eef0ff; color: #5F63F2; font-weight: 600; border-radius: %1px;").arg(size / 2));
    if (!icon.isEmpty())
        avatar->setPixmap(VandoIcons::pixmap(icon, size * 3 / 5, QColor(0x5f, 0x63, 0xf2)));
    else
        avatar->setText(notifInitial(name));
    return avatar;
}

QString notifCell(const Json &row, std::string_view key)
{
    const QString text = json::text(row, key);
    return text.isEmpty() ? QStringLiteral("—") : text;
}

} // namespace vando::notifications
