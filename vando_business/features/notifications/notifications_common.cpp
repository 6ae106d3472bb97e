#include "vando_business/features/notifications/notifications_common.h"

#include "vando_business/core/router/app_router.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/api_response.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/services/app_services.h"

#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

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

QWidget *notifScrollBody(QWidget *page)
{
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("notifPageScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("notifPageBody"));
    scroll->setWidget(body);
    outer->addWidget(scroll);
    return body;
}

void notifAddCapped(QBoxLayout *column, QWidget *widget, int maxWidth)
{
    widget->setMaximumWidth(maxWidth);
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(widget, 1);
    line->addStretch(0);
    column->addLayout(line);
}

QLabel *notifErrorLabel(QWidget *parent, const QString &objectName)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    notifStyle(label, [](const VandoPalette &) -> QString { return notifBoxCss(kNotifRed) + QStringLiteral(" padding: 8px;"); });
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
    return ErpCell{.text = on ? QStringLiteral("Yes") : QStringLiteral("No"), .foreground = notifInk(on ? kNotifGreen : kNotifGrey)};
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
    VandoTheme::follow(avatar, [avatar, size, icon] {
        const VandoPalette &p = VandoTheme::current().palette;
        const QColor ink = VandoTheme::readableOn(p.primary, p.chipBackground);
        avatar->setStyleSheet(QStringLiteral("background: %1; color: %2; font-weight: 600; border-radius: %3px;")
                                  .arg(notifCss(p.chipBackground), notifCss(ink))
                                  .arg(size / 2));
        if (!icon.isEmpty())
            avatar->setPixmap(VandoIcons::pixmap(icon, size * 3 / 5, ink));
    });
    if (icon.isEmpty())
        avatar->setText(notifInitial(name));
    return avatar;
}

QString notifCell(const Json &row, std::string_view key)
{
    const QString text = json::text(row, key);
    return text.isEmpty() ? QStringLiteral("—") : text;
}

void notifStyle(QWidget *widget, std::function<QString(const VandoPalette &)> css)
{
    VandoTheme::follow(widget, [widget, css = std::move(css)] { widget->setStyleSheet(css(VandoTheme::current().palette)); });
}

void notifHint(QWidget *widget, const QString &more)
{
    notifStyle(widget, [more](const VandoPalette &p) -> QString { return QStringLiteral("color: %1; %2").arg(notifCss(p.textSecondary), more); });
}

void notifErrorText(QWidget *widget, const QString &more)
{
    notifStyle(widget, [more](const VandoPalette &) -> QString { return QStringLiteral("color: %1; %2").arg(notifCss(notifInk(kNotifRed)), more); });
}

QColor notifInkOf(NotifInk ink)
{
    const VandoPalette &p = VandoTheme::current().palette;
    switch (ink) {
    case NotifInk::secondary:
        return p.textSecondary;
    case NotifInk::primary:
        return p.primaryText;
    case NotifInk::onPrimary:
        return p.onPrimary;
    case NotifInk::error:
        return notifInk(kNotifRed);
    }
    return p.textSecondary;
}

void notifIcon(QAbstractButton *button, const QString &name, int size, NotifInk ink)
{
    VandoTheme::follow(button, [button, name, size, ink] { button->setIcon(VandoIcons::icon(name, notifInkOf(ink), size)); });
}

void notifPicture(QLabel *label, const QString &name, int size, NotifInk ink)
{
    VandoTheme::follow(label, [label, name, size, ink] { label->setPixmap(VandoIcons::pixmap(name, size, notifInkOf(ink))); });
}

void notifCard(QFrame *frame, int radius)
{
    notifStyle(frame, [frame, radius](const VandoPalette &p) -> QString {
        return QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
            .arg(frame->objectName(), notifCss(p.card), notifCss(p.border))
            .arg(radius);
    });
}

QString notifCss(const QColor &color)
{
    if (color.alpha() == 255)
        return color.name();
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

QColor notifInk(const QColor &tone)
{
    return VandoTheme::readableOn(tone, VandoTheme::current().palette.card);
}

QString notifChipCss(const QColor &tone)
{
    const VandoTheme::ChipColors chip = VandoTheme::chipColors(tone);
    return QStringLiteral("background: %1; color: %2;").arg(notifCss(chip.fill), notifCss(chip.text));
}

QString notifBoxCss(const QColor &tone)
{
    const VandoTheme::ChipColors chip = VandoTheme::chipColors(tone);
    QColor edge = tone;
    edge.setAlphaF(0.45f);
    return QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: 8px;")
        .arg(notifCss(chip.fill), notifCss(chip.text), notifCss(edge));
}

QColor notifUnreadFill()
{
    const VandoPalette &p = VandoTheme::current().palette;
    QColor fill = p.primary;
    fill.setAlphaF(p.dark ? 0.16f : 0.05f);
    return fill;
}

QFont notifLarger(QFont font, qreal points)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() + points);
    else if (font.pixelSize() > 0)
        font.setPixelSize(font.pixelSize() + qRound(points * 4 / 3));
    return font;
}

} // namespace vando::notifications
