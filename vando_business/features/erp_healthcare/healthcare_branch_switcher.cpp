#include "vando_business/features/erp_healthcare/healthcare_branch_switcher.h"

#include "vando_business/features/erp_healthcare/healthcare_branch_context.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/auth/token_storage.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"

#include <QEvent>
#include <QMenu>
#include <QPointer>

namespace vando::healthcare {

namespace {

// The rows of a payload: the payload itself when a list, else its "data" when that is a list;
// only objects count.
QList<Json> healthcareRows(const Json &payload)
{
    const Json *list = payload.is_array() ? &payload : nullptr;
    if (!list) {
        const Json *data = json::find(payload, "data");
        if (data && data->is_array())
            list = data;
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

QString healthcareIdOf(const Json &row)
{
    const Json *id = json::find(row, "id");
    return id ? json::textForm(*id).value_or(QString()) : QString();
}

bool healthcareSwitchedOff(const Json &row)
{
    const Json *active = json::find(row, "is_active");
    return active && active->is_boolean() && !active->get<bool>();
}

bool healthcareOffers(const QList<HealthcareBranchOption> &options, const QString &id)
{
    for (const HealthcareBranchOption &o : options) {
        if (o.id == id)
            return true;
    }
    return false;
}

QString healthcareSelectText()
{
    return tr3(QStringLiteral("Select healthcare branch"), QStringLiteral("Sélectionner un établissement de santé"),
               QStringLiteral("Chagua tawi la huduma za afya"));
}

} // namespace

HealthcareBranchSwitcher::HealthcareBranchSwitcher(QWidget *parent) : QToolButton(parent)
{
    setObjectName(QStringLiteral("healthcareBranchSwitcher"));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(40, 40);
    setIconSize(QSize(20, 20));
    setIcon(VandoIcons::icon(QStringLiteral("local_hospital"), QColor(0xFF5A607F), 20));
    connect(this, &QToolButton::clicked, this, &HealthcareBranchSwitcher::openMenu);
    setEnabled(false);
    refreshTip();
    load();
}

void HealthcareBranchSwitcher::changeEvent(QEvent *event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refreshTip();
}

void HealthcareBranchSwitcher::refreshTip()
{
    setToolTip(m_selectedLabel.isEmpty() ? healthcareSelectText() : m_selectedLabel);
    setAccessibleName(toolTip());
}

QMenu *HealthcareBranchSwitcher::buildMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("healthcareBranchMenu"));
    if (m_options.isEmpty()) {
        menu->addAction(tr3(QStringLiteral("No hospital branches configured"), QStringLiteral("Aucune succursale hospitalière configurée"),
                            QStringLiteral("Hakuna matawi ya hospitali yaliyosanidiwa")))
            ->setEnabled(false);
        return menu;
    }
    QPointer<HealthcareBranchSwitcher> self(this);
    for (const HealthcareBranchOption &option : std::as_const(m_options)) {
        QAction *action = menu->addAction(option.label);
        action->setData(option.id);
        action->setCheckable(true);
        action->setChecked(option.id == m_selectedId);
        const QString id = option.id;
        connect(action, &QAction::triggered, this, [self, id] {
            if (self)
                self->select(id);
        });
    }
    return menu;
}

void HealthcareBranchSwitcher::openMenu()
{
    // The entries of the last load; the load started here shows at the next opening.
    QMenu *menu = buildMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    load();
    menu->popup(mapToGlobal(QPoint(0, height())));
}

QCoro::Task<> HealthcareBranchSwitcher::load()
{
    QPointer<HealthcareBranchSwitcher> self(this);
    const int generation = ++m_loadGeneration;
    m_loading = true;
    setEnabled(false);
    QList<HealthcareBranchOption> options;
    try {
        const ApiResponse hospitals = co_await ApiClient::instance().get(QStringLiteral("/healthcare/hospitals"));
        if (hospitals.isSuccess()) {
            for (const Json &hospital : healthcareRows(hospitals.body())) {
                const QString hospitalId = healthcareIdOf(hospital);
                if (hospitalId.isEmpty() || healthcareSwitchedOff(hospital))
                    continue;
                const QString path = QStringLiteral("/healthcare/hospitals/") + encodePathSegment(hospitalId) + QStringLiteral("/branches");
                const ApiResponse branches = co_await ApiClient::instance().get(path);
                if (!branches.isSuccess())
                    continue;
                const QString hospitalName = json::text(hospital, "name");
                for (const Json &branch : healthcareRows(branches.body())) {
                    const QString branchId = healthcareIdOf(branch);
                    if (branchId.isEmpty() || healthcareSwitchedOff(branch))
                        continue;
                    options << HealthcareBranchOption{branchId, hospitalName + QStringLiteral(" / ") + json::text(branch, "name")};
                }
            }
        }
        std::optional<QString> stored = co_await TokenStorage::getActiveHealthcareBranchId();
        QString selected = stored.value_or(QString());
        if (selected.isEmpty() || !healthcareOffers(options, selected)) {
            selected.clear();
            if (stored)
                co_await TokenStorage::clearActiveHealthcareBranchId();
        }
        if (selected.isEmpty() && options.size() == 1) {
            selected = options.first().id;
            const QString id = selected;
            co_await TokenStorage::saveActiveHealthcareBranchId(id);
            HealthcareBranchContext::instance().notifyChanged();
        }
        if (!self || generation != self->m_loadGeneration)
            co_return;
        self->m_options = options;
        self->m_selectedId = selected;
        self->m_selectedLabel.clear();
        for (const HealthcareBranchOption &o : std::as_const(options))
            if (o.id == selected)
                self->m_selectedLabel = o.label;
    } catch (...) {
        // A dropped connection keeps what the last load found; the control is usable again.
    }
    if (!self || generation != self->m_loadGeneration)
        co_return;
    self->m_loading = false;
    self->setEnabled(true);
    self->refreshTip();
}

QCoro::Task<> HealthcareBranchSwitcher::select(QString id)
{
    QPointer<HealthcareBranchSwitcher> self(this);
    const QString stored = id;
    co_await TokenStorage::saveActiveHealthcareBranchId(stored);
    if (!self)
        co_return;
    for (const HealthcareBranchOption &o : std::as_const(self->m_options)) {
        if (o.id == id) {
            self->m_selectedId = o.id;
            self->m_selectedLabel = o.label;
        }
    }
    self->refreshTip();
    HealthcareBranchContext::instance().notifyChanged();
}

} // namespace vando::healthcare
