#include "vando_business/features/dashboard/crm_follow_up_panels.h"

#include "vando_core/src/api/api_client.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoro/QCoroTask>

#include <functional>

namespace vando::dashboard {

namespace {

// What one card asks and how it shows its rows.
struct FollowUpCardSpec {
    QString objectName;
    std::function<QString()> title;
    QString path;
    QueryParams query;
    Tr3 emptyText;
    std::function<QWidget *(const Json &row, QWidget *parent)> row;
};

QString followUpRowText(const Json &row, std::initializer_list<std::string_view> keys)
{
    for (std::string_view key : keys) {
        const QString value = json::text(row, key).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return QStringLiteral("—");
}

class FollowUpCard : public QFrame {
public:
    FollowUpCard(FollowUpCardSpec spec, QWidget *parent) : QFrame(parent), m_spec(std::move(spec))
    {
        setObjectName(m_spec.objectName);
        setFrameShape(QFrame::StyledPanel);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 14, 16, 14);
        layout->setSpacing(8);
        auto *head = new QHBoxLayout;
        m_title = new QLabel(this);
        VandoTheme::setTextRole(m_title, VandoTextRole::titleMedium);
        m_refresh = new QToolButton(this);
        m_refresh->setObjectName(m_spec.objectName + QStringLiteral(".refresh"));
        m_refresh->setAutoRaise(true);
        m_refresh->setIcon(VandoIcons::icon(QStringLiteral("refresh"), VandoTheme::current().palette.textSecondary, 18));
        connect(m_refresh, &QToolButton::clicked, this, [this] { load(); });
        head->addWidget(m_title, 1);
        head->addWidget(m_refresh);
        layout->addLayout(head);
        m_body = new QVBoxLayout;
        m_body->setSpacing(6);
        layout->addLayout(m_body);
        retranslate();
    }

    // The card's state as text, for tests: "loading", "empty", "error" or "rows".
    QString state() const { return m_state; }

protected:
    void showEvent(QShowEvent *event) override
    {
        QFrame::showEvent(event);
        if (!m_started) {
            m_started = true;
            load();
        }
    }

    void changeEvent(QEvent *event) override
    {
        QFrame::changeEvent(event);
        if (event->type() == QEvent::LanguageChange)
            retranslate();
    }

private:
    void retranslate()
    {
        m_title->setText(m_spec.title());
        m_refresh->setToolTip(tr3(QStringLiteral("Refresh"), QStringLiteral("Actualiser"), QStringLiteral("Onyesha upya")));
        render();
    }

    void load() { fetch(QPointer<FollowUpCard>(this), ++m_generation); }

    static QCoro::Task<> fetch(QPointer<FollowUpCard> self, quint64 generation)
    {
        if (!self)
            co_return;
        self->m_state = QStringLiteral("loading");
        self->render();
        const QString path = self->m_spec.path;
        const QueryParams query = self->m_spec.query;
        std::optional<ApiResponse> answer;
        QString failure;
        try {
            answer = co_await ApiClient::instance().get(path, query);
        } catch (const ConnectionFailure &e) {
            failure = e.message();
        }
        if (!self || generation != self->m_generation)
            co_return;
        self->store(answer, failure);
    }

    void store(const std::optional<ApiResponse> &answer, const QString &failure)
    {
        m_rows.clear();
        m_error.clear();
        if (!answer) {
            m_error = failure;
        } else if (!answer->isSuccess()) {
            m_error = answer->message();
        } else {
            const Json &data = answer->data();
            const Json *rows = data.is_array() ? &data : nullptr;
            if (!rows && data.is_object()) {
                const auto it = data.find("data");
                if (it != data.end() && it->is_array())
                    rows = &*it;
            }
            if (rows) {
                for (const Json &row : *rows)
                    m_rows.append(row);
            }
        }
        m_state = !m_error.isEmpty() ? QStringLiteral("error")
                  : m_rows.isEmpty() ? QStringLiteral("empty")
                                     : QStringLiteral("rows");
        render();
    }

    void render()
    {
        while (QLayoutItem *item = m_body->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (m_state == QLatin1String("loading")) {
            auto *spinner = new VandoSpinner(24, 2.5, this);
            m_body->addWidget(spinner, 0, Qt::AlignHCenter);
            return;
        }
        if (m_state == QLatin1String("error") || m_state == QLatin1String("empty")) {
            auto *label = new QLabel(this);
            label->setObjectName(m_spec.objectName + QStringLiteral(".message"));
            label->setWordWrap(true);
            if (m_state == QLatin1String("error")) {
                label->setText(tr3(QStringLiteral("Failed to load: "), QStringLiteral("Échec du chargement : "),
                                   QStringLiteral("Imeshindwa kupakia: "))
                               + m_error);
                label->setStyleSheet(QStringLiteral("color: #FF4D4F;"));
            } else {
                label->setText(m_spec.emptyText.text());
            }
            m_body->addWidget(label);
            return;
        }
        for (const Json &row : std::as_const(m_rows))
            m_body->addWidget(m_spec.row(row, this));
    }

    FollowUpCardSpec m_spec;
    QLabel *m_title = nullptr;
    QToolButton *m_refresh = nullptr;
    QVBoxLayout *m_body = nullptr;
    QList<Json> m_rows;
    QString m_error;
    QString m_state = QStringLiteral("loading");
    bool m_started = false;
    quint64 m_generation = 0;
};

QLabel *followUpMuted(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    VandoTheme::setTextRole(label, VandoTextRole::bodySmall);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(VandoTheme::current().palette.textSecondary.name()));
    return label;
}

// A follow-up: its title, what it is about (lead, contact or deal) with its notes, and how late
// it is.
QWidget *dueTaskRow(const Json &row, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 2, 0, 2);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(new QLabel(followUpRowText(row, {"title"}), line));
    const QString kind = json::text(row, "kind");
    const QString notes = json::text(row, "notes").trimmed();
    QString about = kind == QLatin1String("opportunity") ? tr3(QStringLiteral("Deal"), QStringLiteral("Affaire"), QStringLiteral("Fursa"))
                    : kind == QLatin1String("contact")   ? tr3(QStringLiteral("Contact"), QStringLiteral("Contact"), QStringLiteral("Mawasiliano"))
                                                         : tr3(QStringLiteral("Lead"), QStringLiteral("Prospect"), QStringLiteral("Mteja tarajiwa"));
    if (!notes.isEmpty())
        about += QStringLiteral(" · ") + notes;
    texts->addWidget(followUpMuted(about, line));
    layout->addLayout(texts, 1);
    const double hours = json::number(row, "overdue_hours").value_or(0);
    auto *badge = new QLabel(line);
    badge->setObjectName(QStringLiteral("dueBadge"));
    if (hours > 0) {
        badge->setText(tr3(QStringLiteral("Overdue %1h"), QStringLiteral("En retard de %1 h"), QStringLiteral("Imechelewa saa %1"))
                           .arg(qRound(hours)));
        badge->setStyleSheet(QStringLiteral("color: #FF4D4F; font-weight: 600;"));
    } else {
        badge->setText(tr3(QStringLiteral("Due"), QStringLiteral("À faire"), QStringLiteral("Inatakiwa")));
        badge->setStyleSheet(QStringLiteral("color: #B7791F; font-weight: 600;"));
    }
    layout->addWidget(badge);
    return line;
}

QWidget *staleLeadRow(const Json &row, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(new QLabel(followUpRowText(row, {"name", "title", "full_name"}), line), 1);
    const QString status = json::text(row, "status").trimmed();
    if (!status.isEmpty())
        layout->addWidget(followUpMuted(status, line));
    return line;
}

} // namespace

QList<ErpPanelFactory> crmDashboardPanels()
{
    const int staleDays = 14;
    return {
        [](QWidget *parent) -> QWidget * {
            return new FollowUpCard(
                {.objectName = QStringLiteral("crmDueTasks"),
                 .title = [] { return tr3(QStringLiteral("My Tasks"), QStringLiteral("Mes tâches"), QStringLiteral("Kazi Zangu")); },
                 .path = QStringLiteral("/crm/tasks/due"),
                 .query = {{QStringLiteral("window"), QStringLiteral("24h")}, {QStringLiteral("limit"), QStringLiteral("8")}},
                 .emptyText = {"No follow-ups due. Add a follow-up date on any lead, contact or deal.",
                               "Aucun suivi à effectuer. Ajoutez une date de suivi à un prospect, un contact ou une affaire.",
                               "Hakuna ufuatiliaji unaohitajika sasa. Ongeza tarehe ya ufuatiliaji kwa mteja tarajiwa, mtu wa mawasiliano au fursa ya mauzo."},
                 .row = dueTaskRow},
                parent);
        },
        [staleDays](QWidget *parent) -> QWidget * {
            return new FollowUpCard(
                {.objectName = QStringLiteral("crmStaleLeads"),
                 .title = [staleDays] {
                     const QString days = QString::number(staleDays);
                     return tr3(QStringLiteral("Stale Leads (") + days + QStringLiteral("+ days)"),
                                QStringLiteral("Prospects inactifs (") + days + QStringLiteral("+ jours)"),
                                QStringLiteral("Wateja watarajiwa wasiofuatiliwa (siku ") + days + QStringLiteral("+)"));
                 },
                 .path = QStringLiteral("/crm/tasks/stale-leads"),
                 .query = {{QStringLiteral("days"), QString::number(staleDays)}, {QStringLiteral("limit"), QStringLiteral("6")}},
                 .emptyText = {"No stale leads — every lead has had recent activity.",
                               "Aucun prospect sans suivi — tous ont eu une activité récente.",
                               "Hakuna wateja tarajiwa wasiofuatiliwa — kila mmoja amekuwa na shughuli hivi karibuni."},
                 .row = staleLeadRow},
                parent);
        },
    };
}

} // namespace vando::dashboard
