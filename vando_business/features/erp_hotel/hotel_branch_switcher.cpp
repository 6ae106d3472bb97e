#include "vando_business/features/erp_hotel/hotel_branch_switcher.h"

#include "vando_business/core/router/app_router.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/auth/token_storage.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QEvent>
#include <QMenu>
#include <QPointer>

namespace vando::hotel {

namespace {

// The objects of a payload ("data" when present and not null, else the answer): the payload
// itself when a list, else its member `key` when that is a list.
QList<Json> hotelItems(const Json &answer, const char *key)
{
    const Json *data = json::find(answer, "data");
    const Json &payload = data && !data->is_null() ? *data : answer;
    const Json *list = payload.is_array() ? &payload : nullptr;
    if (!list) {
        const Json *member = json::find(payload, key);
        if (member && member->is_array())
            list = member;
    }
    QList<Json> out;
    if (list) {
        for (const Json &row : *list) {
            if (row.is_object())
                out << row;
        }
    }
    return out;
}

QString hotelTextOf(const Json &row, const char *key)
{
    const Json *value = json::find(row, key);
    return value ? json::textForm(*value).value_or(QString()) : QString();
}

bool hotelSwitchedOff(const Json &row)
{
    const Json *active = json::find(row, "is_active");
    return active && active->is_boolean() && !active->get<bool>();
}

bool hotelOffers(const QList<HotelBranchOption> &options, const QString &id)
{
    for (const HotelBranchOption &o : options) {
        if (o.id == id)
            return true;
    }
    return false;
}

void hotelReportFailure(QWidget *view, const QString &message)
{
    VandoSnack::info(view, message);
}

} // namespace

HotelBranchSwitcher::HotelBranchSwitcher(QWidget *parent) : QToolButton(parent)
{
    setObjectName(QStringLiteral("hotelBranchSwitcher"));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(40, 40);
    setIconSize(QSize(20, 20));
    setIcon(VandoIcons::icon(QStringLiteral("apartment"), QColor(0xFF5A607F), 20));
    connect(this, &QToolButton::clicked, this, &HotelBranchSwitcher::openMenu);
    setEnabled(false);
    refreshTip();
    load();
}

void HotelBranchSwitcher::changeEvent(QEvent *event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refreshTip();
}

void HotelBranchSwitcher::refreshTip()
{
    setToolTip(m_selectedLabel.isEmpty() ? tr3(QStringLiteral("All hotel branches"), QStringLiteral("Toutes les succursales d'hôtel"),
                                               QStringLiteral("Matawi yote ya hoteli"))
                                         : m_selectedLabel);
    setAccessibleName(toolTip());
}

QMenu *HotelBranchSwitcher::buildMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("hotelBranchMenu"));
    QPointer<HotelBranchSwitcher> self(this);
    auto addChoice = [&](const QString &id, const QString &text) {
        QAction *action = menu->addAction(text);
        action->setData(id);
        action->setCheckable(true);
        action->setChecked(id == m_selectedId);
        connect(action, &QAction::triggered, this, [self, id] {
            if (self)
                self->select(id);
        });
    };
    addChoice(QString(), tr3(QStringLiteral("All hotels and branches"), QStringLiteral("Tous les hôtels et succursales"),
                             QStringLiteral("Hoteli na matawi yote")));
    for (const HotelBranchOption &option : std::as_const(m_branches))
        addChoice(option.id, option.label);
    for (const QString &hotel : std::as_const(m_hotelsWithoutBranches)) {
        menu->addAction(tr3(QStringLiteral("%1 (no branches - add one in Hotel Settings)"),
                            QStringLiteral("%1 (aucune succursale - ajoutez-en une dans les paramètres de l'hôtel)"),
                            QStringLiteral("%1 (hakuna matawi - ongeza moja kwenye Mipangilio ya Hoteli)"))
                            .arg(hotel))
            ->setEnabled(false);
    }
    if (m_branches.isEmpty() && m_hotelsWithoutBranches.isEmpty()) {
        menu->addAction(tr3(QStringLiteral("Add a hotel and branch in Hotel Settings"),
                            QStringLiteral("Ajoutez un hôtel et une succursale dans les paramètres de l'hôtel"),
                            QStringLiteral("Ongeza hoteli na tawi kwenye Mipangilio ya Hoteli")))
            ->setEnabled(false);
    }
    return menu;
}

void HotelBranchSwitcher::openMenu()
{
    QMenu *menu = buildMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    load();
    menu->popup(mapToGlobal(QPoint(0, height())));
}

QCoro::Task<> HotelBranchSwitcher::load()
{
    QPointer<HotelBranchSwitcher> self(this);
    m_loading = true;
    setEnabled(false);
    QList<HotelBranchOption> branches;
    QStringList without;
    std::optional<QString> failure;
    QString selected;
    try {
        const ApiResponse hotels = co_await ApiClient::instance().get(QStringLiteral("/hotel/hotels"));
        if (!hotels.isSuccess()) {
            failure = tr3(QStringLiteral("Could not load hotels: %1"), QStringLiteral("Impossible de charger les hôtels : %1"),
                          QStringLiteral("Imeshindwa kupakia hoteli: %1"))
                          .arg(hotels.message());
        } else {
            for (const Json &hotel : hotelItems(hotels.data(), "hotels")) {
                const QString hotelId = hotelTextOf(hotel, "id");
                const QString hotelName = hotelTextOf(hotel, "name");
                if (hotelId.isEmpty() || hotelSwitchedOff(hotel))
                    continue;
                const QString path = QStringLiteral("/hotel/hotels/") + encodePathSegment(hotelId) + QStringLiteral("/branches");
                const ApiResponse answer = co_await ApiClient::instance().get(path);
                if (!answer.isSuccess()) {
                    failure = tr3(QStringLiteral("Could not load branches for %1: %2"),
                                  QStringLiteral("Impossible de charger les succursales de %1 : %2"),
                                  QStringLiteral("Imeshindwa kupakia matawi ya %1: %2"))
                                  .arg(hotelName, answer.message());
                    break;
                }
                const qsizetype before = branches.size();
                for (const Json &branch : hotelItems(answer.data(), "branches")) {
                    const QString branchId = hotelTextOf(branch, "id");
                    if (branchId.isEmpty() || hotelSwitchedOff(branch))
                        continue;
                    branches << HotelBranchOption{branchId, hotelName + QStringLiteral(" / ") + hotelTextOf(branch, "name")};
                }
                if (branches.size() == before)
                    without << hotelName;
            }
        }
        if (!failure) {
            const std::optional<QString> stored = co_await TokenStorage::getActiveHotelBranchId();
            selected = stored.value_or(QString());
            if (!selected.isEmpty() && !hotelOffers(branches, selected)) {
                selected.clear();
                co_await TokenStorage::clearActiveHotelBranchId();
            }
            if (selected.isEmpty() && branches.size() == 1) {
                selected = branches.first().id;
                const QString id = selected;
                co_await TokenStorage::saveActiveHotelBranchId(id);
            }
        }
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    }
    if (!self)
        co_return;
    self->m_loading = false;
    self->setEnabled(true);
    if (failure) {
        // Nothing is replaced: the lists and the choice stay as the last good load left them.
        hotelReportFailure(self, *failure);
        co_return;
    }
    self->m_branches = branches;
    self->m_hotelsWithoutBranches = without;
    self->m_selectedId = selected;
    self->m_selectedLabel.clear();
    for (const HotelBranchOption &o : std::as_const(branches))
        if (o.id == selected)
            self->m_selectedLabel = o.label;
    self->refreshTip();
}

QCoro::Task<> HotelBranchSwitcher::select(QString id)
{
    QPointer<HotelBranchSwitcher> self(this);
    const QString value = id;
    if (value.isEmpty())
        co_await TokenStorage::clearActiveHotelBranchId();
    else
        co_await TokenStorage::saveActiveHotelBranchId(value);
    if (!self)
        co_return;
    self->m_selectedId = value;
    self->m_selectedLabel.clear();
    for (const HotelBranchOption &o : std::as_const(self->m_branches))
        if (o.id == value)
            self->m_selectedLabel = o.label;
    self->refreshTip();
    // The page on screen opens afresh, and its requests carry the new branch.
    if (auto *router = AppServices::find<AppRouter>())
        router->reload();
}

} // namespace vando::hotel
