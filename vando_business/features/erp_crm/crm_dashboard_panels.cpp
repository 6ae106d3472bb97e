#include "vando_business/features/erp_crm/crm_dashboard_panels.h"

#include "vando_business/features/erp_crm/crm_ai_actions.h"
#include "vando_business/features/erp_crm/crm_profile_parts.h"
#include "vando_business/features/erp_crm/crm_requests.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/card_button.h"
#include "vando_ui/src/kit/elided_label.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vando::crm {

namespace {

QWidget *cdpRow(const QString &icon, const QString &title, const QString &subtitle, QLabel *badge, const QString &location, QWidget *parent)
{
    auto *row = new VandoCardButton(parent);
    row->setObjectName(QStringLiteral("crmPanelRow"));
    row->setProperty("location", location);
    QObject::connect(row, &QPushButton::clicked, row, [location] { crmGo(location); });
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setSpacing(10);
    auto *glyph = new QLabel(row);
    glyph->setObjectName(QStringLiteral("crmPanelIcon"));
    glyph->setProperty("iconName", icon);
    VandoTheme::follow(glyph, [glyph, icon] { glyph->setPixmap(VandoIcons::pixmap(icon, 20, erptone::hint())); });
    layout->addWidget(glyph);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto *titleLabel = new ElidedLabel(title, 1, row);
    titleLabel->setObjectName(QStringLiteral("crmPanelTitle"));
    texts->addWidget(titleLabel);
    auto *sub = new ElidedLabel(subtitle, 1, row);
    sub->setObjectName(QStringLiteral("crmPanelSubtitle"));
    QFont small = sub->font();
    small.setPointSize(11);
    sub->setFont(small);
    texts->addWidget(sub);
    layout->addLayout(texts, 1);
    badge->setParent(row);
    badge->setObjectName(QStringLiteral("crmPanelBadge"));
    layout->addWidget(badge);
    row->setMinimumHeight(row->sizeHint().height());
    return row;
}

QString cdpText(const Json &row, std::string_view key, const QString &fallback = {})
{
    return json::has(row, key) ? json::text(row, key) : fallback;
}

} // namespace

QString crmFormatDue(qint64 hours)
{
    if (hours <= 0)
        return tr3(QStringLiteral("Upcoming"), QStringLiteral("À venir"), QStringLiteral("Yanayokuja"));
    if (hours >= 24) {
        const QString days = QString::number(hours / 24);
        return tr3(QStringLiteral("Overdue ") + days + QStringLiteral("d"), QStringLiteral("En retard de ") + days + QStringLiteral(" j"),
                   QStringLiteral("Imechelewa siku ") + days);
    }
    const QString h = QString::number(hours);
    return tr3(QStringLiteral("Overdue ") + h + QStringLiteral("h"), QStringLiteral("En retard de ") + h + QStringLiteral(" h"),
               QStringLiteral("Imechelewa saa ") + h);
}

QColor crmDueTone(qint64 hours)
{
    return hours > 23 ? crmtone::red : hours >= 1 ? crmtone::yellow : crmtone::sky;
}

QString crmTaskRoute(const QString &entityType, const QString &entityId)
{
    const QString id = encodePathSegment(entityId);
    if (entityType == QLatin1String("lead"))
        return QStringLiteral("/crm/leads/") + id;
    if (entityType == QLatin1String("contact"))
        return QStringLiteral("/crm/contacts/") + id;
    if (entityType == QLatin1String("opportunity"))
        return QStringLiteral("/crm/opportunities/") + id;
    return QStringLiteral("/crm/dashboard");
}

QString crmTaskTypeLabel(const QString &entityType)
{
    if (entityType == QLatin1String("lead"))
        return tr3(QStringLiteral("Lead"), QStringLiteral("Prospect"), QStringLiteral("Mwelekeo"));
    if (entityType == QLatin1String("contact"))
        return tr3(QStringLiteral("Contact"), QStringLiteral("Contact"), QStringLiteral("Mawasiliano"));
    if (entityType == QLatin1String("opportunity"))
        return tr3(QStringLiteral("Opportunity"), QStringLiteral("Opportunité"), QStringLiteral("Fursa"));
    return entityType;
}

std::optional<QList<Json>> crmPanelRows(const Json &payload)
{
    const Json *rows = &payload;
    if (payload.is_object()) {
        const auto inner = payload.find("data");
        if (inner == payload.end() || inner->is_null())
            return QList<Json>{};
        rows = &*inner;
    }
    if (!rows->is_array())
        return std::nullopt;
    QList<Json> out;
    for (const Json &row : *rows)
        out.append(row);
    return out;
}

CrmFollowUpPanel::CrmFollowUpPanel(QString objectName, QString icon, QColor tone, QString path, QList<std::pair<QString, QString>> query,
                                   QWidget *parent)
    : QFrame(parent), m_icon(std::move(icon)), m_tone(tone), m_path(std::move(path)), m_query(std::move(query))
{
    setObjectName(objectName);
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(8);
    auto *head = new QHBoxLayout;
    m_iconLabel = new QLabel(this);
    VandoTheme::follow(m_iconLabel, [this] { m_iconLabel->setPixmap(VandoIcons::pixmap(m_icon, 20, erptone::on(m_tone))); });
    head->addWidget(m_iconLabel);
    m_title = new QLabel(this);
    m_title->setObjectName(objectName + QStringLiteral(".title"));
    m_title->setTextFormat(Qt::PlainText);
    VandoTheme::setTextRole(m_title, VandoTextRole::titleMedium);
    head->addWidget(m_title, 1);
    m_refresh = new QToolButton(this);
    m_refresh->setObjectName(objectName + QStringLiteral(".refresh"));
    m_refresh->setAutoRaise(true);
    VandoTheme::follow(m_refresh, [this] { m_refresh->setIcon(VandoIcons::icon(QStringLiteral("refresh"), erptone::hint(), 18)); });
    connect(m_refresh, &QToolButton::clicked, this, [this] { _load(); });
    head->addWidget(m_refresh);
    layout->addLayout(head);
    m_body = new QVBoxLayout;
    m_body->setSpacing(4);
    layout->addLayout(m_body);
}

void CrmFollowUpPanel::start()
{
    _load();
}

void CrmFollowUpPanel::_load()
{
    // One load at a time: the refresh button is off while it runs.
    if (m_inFlight)
        return;
    m_inFlight = true;
    m_loading = true;
    m_error.reset();
    render();
    fetch(QPointer<CrmFollowUpPanel>(this), m_path, m_query);
}

QCoro::Task<> CrmFollowUpPanel::fetch(QPointer<CrmFollowUpPanel> self, QString path, QList<std::pair<QString, QString>> query)
{
    CrmFetched fetched = co_await crmFetch(path, query, CrmPayload::Body);
    if (self)
        self->arrived(std::move(fetched.payload), std::move(fetched.failure));
}

void CrmFollowUpPanel::arrived(std::optional<Json> payload, std::optional<QString> failure)
{
    m_inFlight = false;
    m_loading = false;
    if (failure) {
        m_error = *failure;
    } else if (std::optional<QList<Json>> rows = crmPanelRows(payload ? *payload : Json())) {
        m_rows = std::move(*rows);
    } else {
        m_error = tr3(QStringLiteral("Unexpected response"), QStringLiteral("Réponse inattendue"), QStringLiteral("Jibu lisilotarajiwa"));
    }
    render();
    Q_EMIT loadFinished();
}

void CrmFollowUpPanel::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        QTimer::singleShot(0, this, [this] { render(); });
}

void CrmFollowUpPanel::render()
{
    m_title->setText(title());
    m_refresh->setToolTip(tr3(QStringLiteral("Refresh"), QStringLiteral("Actualiser"), QStringLiteral("Onyesha upya")));
    m_refresh->setEnabled(!m_loading);
    while (QLayoutItem *item = m_body->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (m_loading) {
        m_body->addWidget(new VandoSpinner(24, 2.5, this), 0, Qt::AlignHCenter);
        return;
    }
    if (m_error || m_rows.isEmpty()) {
        QLabel *label = crmPlainLabel(m_error ? tr3(QStringLiteral("Failed to load: "), QStringLiteral("Échec du chargement : "),
                                                    QStringLiteral("Imeshindwa kupakia: "))
                                                    + *m_error
                                              : emptyText(),
                                      this);
        label->setObjectName(objectName() + QStringLiteral(".message"));
        if (m_error)
            crmTint(label, crmtone::red);
        else
            VandoTheme::follow(label, [label] { label->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::hint()))); });
        m_body->addWidget(label);
        return;
    }
    for (const Json &row : std::as_const(m_rows))
        m_body->addWidget(buildRow(row, this));
}

MyTasksWidget::MyTasksWidget(QString window, int limit, QWidget *parent)
    : CrmFollowUpPanel(QStringLiteral("crmDueTasks"), QStringLiteral("task_alt"), crmtone::indigo, QStringLiteral("/crm/tasks/due"),
                       {{QStringLiteral("window"), window}, {QStringLiteral("limit"), QString::number(limit)}}, parent)
{
    start();
}

QString MyTasksWidget::title() const
{
    return tr3(QStringLiteral("My Tasks"), QStringLiteral("Mes tâches"), QStringLiteral("Kazi Zangu"));
}

QString MyTasksWidget::emptyText() const
{
    return tr3(QStringLiteral("No follow-ups due. Add a follow-up date on any lead, contact or deal."),
               QStringLiteral("Aucun suivi à effectuer. Ajoutez une date de suivi à un prospect, un contact ou une affaire."),
               QStringLiteral("Hakuna ufuatiliaji unaohitajika sasa. Ongeza tarehe ya ufuatiliaji kwa mteja tarajiwa, mtu wa mawasiliano au fursa ya "
                              "mauzo."));
}

QWidget *MyTasksWidget::buildRow(const Json &row, QWidget *parent) const
{
    const QString type = cdpText(row, "entity_type");
    const QString icon = type == QLatin1String("lead")          ? QStringLiteral("person_search")
                         : type == QLatin1String("opportunity") ? QStringLiteral("handshake")
                         : type == QLatin1String("contact")     ? QStringLiteral("contact_page")
                                                                : QStringLiteral("task_alt");
    const qint64 hours = json::integer(row, "overdue_hours").value_or(qint64(json::number(row, "overdue_hours").value_or(0)));
    QLabel *badge = crmPill(crmFormatDue(hours), crmDueTone(hours), parent, 10);
    badge->setProperty("tone", crmDueTone(hours));
    return cdpRow(icon, cdpText(row, "title", QStringLiteral("—")), crmTaskTypeLabel(type) + QStringLiteral(" · ") + cdpText(row, "notes"), badge,
                  crmTaskRoute(type, cdpText(row, "entity_id")), parent);
}

StaleLeadsWidget::StaleLeadsWidget(int days, int limit, QWidget *parent)
    : CrmFollowUpPanel(QStringLiteral("crmStaleLeads"), QStringLiteral("hourglass_empty"), crmtone::yellow, QStringLiteral("/crm/tasks/stale-leads"),
                       {{QStringLiteral("days"), QString::number(days)}, {QStringLiteral("limit"), QString::number(limit)}}, parent),
      m_days(days)
{
    start();
}

QString StaleLeadsWidget::title() const
{
    const QString days = QString::number(m_days);
    return tr3(QStringLiteral("Stale Leads (") + days + QStringLiteral("+ days)"), QStringLiteral("Prospects inactifs (") + days + QStringLiteral("+ jours)"),
               QStringLiteral("Wateja watarajiwa wasiofuatiliwa (siku ") + days + QStringLiteral("+)"));
}

QString StaleLeadsWidget::emptyText() const
{
    return tr3(QStringLiteral("No stale leads — every lead has had recent activity."),
               QStringLiteral("Aucun prospect sans suivi — tous ont eu une activité récente."),
               QStringLiteral("Hakuna wateja tarajiwa wasiofuatiliwa — kila mmoja amekuwa na shughuli hivi karibuni."));
}

QWidget *StaleLeadsWidget::buildRow(const Json &row, QWidget *parent) const
{
    const QString days = QString::number(json::integer(row, "days_since_touch").value_or(0));
    QLabel *badge = crmPill(tr3(days + QStringLiteral("d"), days + QStringLiteral(" j"), QStringLiteral("Siku ") + days), crmtone::yellow, parent, 10);
    return cdpRow(QStringLiteral("person_search"), cdpText(row, "name", QStringLiteral("—")),
                  cdpText(row, "status") + QStringLiteral(" · ") + cdpText(row, "email"), badge,
                  QStringLiteral("/crm/leads/") + encodePathSegment(cdpText(row, "id")), parent);
}

QList<ErpPanelFactory> crmDashboardPanels()
{
    return {
        [](QWidget *parent) -> QWidget * { return new MyTasksWidget(QStringLiteral("24h"), 8, parent); },
        [](QWidget *parent) -> QWidget * { return new StaleLeadsWidget(14, 6, parent); },
    };
}

} // namespace vando::crm
