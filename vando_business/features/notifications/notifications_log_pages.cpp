#include "vando_ui/src/theme/vando_theme.h"
#include "vando_business/features/notifications/notifications_pages.h"

#include "vando_business/core/utils/date_format.h"
#include "vando_business/features/notifications/in_app_notification_controller.h"
#include "vando_business/features/notifications/notifications_common.h"
#include "vando_business/shared/custom_fields/custom_fields_detail_card.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_core/src/api/api_client.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vando::notifications {

namespace {

const Tr3 kLogComms{"Communications", "Communications", "Mawasiliano"};
const Tr3 kLogTitle{"Notifications", "Notifications", "Arifa"};

// The server's own values, compared exactly: anything else is shown as it came, in the quiet tone.
QColor deliveryColor(const QString &status)
{
    if (status == QLatin1String("sent"))
        return kNotifGreen;
    if (status == QLatin1String("failed"))
        return kNotifRed;
    if (status == QLatin1String("pending"))
        return kNotifOrange;
    return kNotifGrey;
}

QColor channelColor(const QString &channel)
{
    if (channel == QLatin1String("email"))
        return kNotifBlue;
    if (channel == QLatin1String("sms"))
        return kNotifPurple;
    if (channel == QLatin1String("instant"))
        return kNotifTeal;
    return kNotifBlueGrey;
}

QString dash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("—") : text;
}

// One read-only page: a title, Back, and label/value rows built from the loaded record.
class RecordPage : public QWidget {
public:
    using Rows = std::function<void(const Json &record, RecordPage *page)>;

    RecordPage(QString path, Tr3 title, QList<Tr3> crumbs, QString backRoute, Rows rows, QWidget *parent)
        : QWidget(parent), m_path(std::move(path)), m_rows(std::move(rows))
    {
        setObjectName(QStringLiteral("notifRecordPage"));
        auto *col = new QVBoxLayout(notifScrollBody(this));
        col->setContentsMargins(24, 16, 24, 24);
        auto *back = new QPushButton(tr3("Back", "Retour", "Rudi"), this);
        back->setObjectName(QStringLiteral("recordBack"));
        VandoTheme::follow(back, [back] { back->setIcon(VandoIcons::icon(QStringLiteral("arrow_back"), VandoTheme::current().palette.onPrimary, 18)); });
        connect(back, &QPushButton::clicked, this, [backRoute] { notifGo(backRoute); });
        m_actions << back;
        QStringList crumbTexts;
        for (const Tr3 &c : crumbs)
            crumbTexts << c.text();
        m_header = new VandoPageHeader({.title = title.text(), .actions = {back}, .breadcrumbs = crumbTexts}, this);
        col->addWidget(m_header);
        m_bodyHost = new QWidget(this);
        m_body = new QVBoxLayout(m_bodyHost);
        m_body->setContentsMargins(0, 0, 0, 0);
        m_spinner = new VandoSpinner(32, 3, m_bodyHost);
        m_body->addWidget(m_spinner, 0, Qt::AlignCenter);
        col->addWidget(m_bodyHost);
        col->addStretch(1);
        load();
    }

    void row(const QString &label, const QString &value, const QString &name = {})
    {
        auto *h = new QHBoxLayout;
        auto *l = new QLabel(label, m_card);
        l->setFixedWidth(140);
        notifHint(l);
        auto *v = new QLabel(dash(value), m_card);
        v->setObjectName(name);
        v->setTextFormat(Qt::PlainText);
        v->setWordWrap(true);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        h->addWidget(l);
        h->addWidget(v, 1);
        m_cardLayout->addLayout(h);
    }
    void widget(QWidget *w)
    {
        w->setParent(m_card);
        m_cardLayout->addWidget(w);
    }
    void divider()
    {
        auto *line = new QFrame(m_card);
        line->setFrameShape(QFrame::HLine);
        notifStyle(line, [](const VandoPalette &p) -> QString { return QStringLiteral("color: %1;").arg(notifCss(p.border)); });
        m_cardLayout->addWidget(line);
    }
    void heading(const QString &text, const QString &name = {})
    {
        auto *l = new QLabel(text, m_card);
        l->setObjectName(name);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        m_cardLayout->addWidget(l);
    }
    // A longer text in a shaded box of its own.
    void box(const QString &text, const QString &name)
    {
        auto *l = new QLabel(dash(text), m_card);
        l->setObjectName(name);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        notifStyle(l, [](const VandoPalette &p) -> QString {
            return QStringLiteral("background: %1; color: %2; border-radius: 6px; padding: 10px;").arg(notifCss(p.inputFill), notifCss(p.textMain));
        });
        m_cardLayout->addWidget(l);
    }
    QWidget *card() const { return m_card; }

private:
    QCoro::Task<> load()
    {
        QPointer<RecordPage> self(this);
        std::optional<ApiResponse> res;
        QString failure;
        try {
            const QString path = m_path;
            res = co_await ApiClient::instance().get(path);
        } catch (...) {
            failure = notificationFailureText(std::current_exception());
        }
        if (!self)
            co_return;
        delete m_spinner;
        m_spinner = nullptr;
        if (!res || !res->isSuccess()) {
            auto *e = new QLabel(res ? res->message() : failure, m_bodyHost);
            e->setObjectName(QStringLiteral("recordError"));
            notifStyle(e, [](const VandoPalette &) -> QString { return QStringLiteral("color: %1;").arg(notifInk(kNotifRed).name()); });
            m_body->addWidget(e, 0, Qt::AlignCenter);
            co_return;
        }
        const Json &b = res->body();
        if (!b.is_object()) {
            auto *e = new QLabel(tr3("Not found", "Introuvable", "Haipatikani"), m_bodyHost);
            e->setObjectName(QStringLiteral("recordNotFound"));
            m_body->addWidget(e, 0, Qt::AlignCenter);
            co_return;
        }
        const Json record = b;
        m_card = new QFrame(m_bodyHost);
        m_card->setObjectName(QStringLiteral("recordCard"));
        notifCard(m_card);
        m_cardLayout = new QVBoxLayout(m_card);
        m_rows(record, this);
        notifAddCapped(m_body, m_card, 720);
    }

    QString m_path;
    Rows m_rows;
    QList<QWidget *> m_actions;
    VandoPageHeader *m_header = nullptr;
    QWidget *m_bodyHost = nullptr;
    QVBoxLayout *m_body = nullptr;
    VandoSpinner *m_spinner = nullptr;
    QFrame *m_card = nullptr;
    QVBoxLayout *m_cardLayout = nullptr;
};

ErpCell chipCell(const QString &text, const QColor &color)
{
    const VandoTheme::ChipColors chip = VandoTheme::chipColors(color);
    return ErpCell{.text = dash(text), .foreground = chip.text, .badge = chip.fill};
}

QLabel *logChip(const QString &text, const QColor &color, QWidget *parent)
{
    auto *chip = new QLabel(dash(text), parent);
    chip->setTextFormat(Qt::PlainText);
    notifStyle(chip, [color](const VandoPalette &) -> QString {
        return notifChipCss(color) + QStringLiteral(" border-radius: 4px; padding: 1px 6px; font-size: 11px; font-weight: 600;");
    });
    return chip;
}

// A sent notification on a narrow window: its chips, subject, recipient, time and "View".
QWidget *notificationCard(const Json &row, QWidget *parent)
{
    const QString id = json::text(row, "id");
    auto *card = new QWidget(parent);
    card->setObjectName(QStringLiteral("notification-card-") + id);
    auto *v = new QVBoxLayout(card);
    v->setContentsMargins(12, 10, 12, 10);
    v->setSpacing(4);
    auto *chips = new QHBoxLayout;
    const QString status = json::text(row, "status");
    const QString channel = json::text(row, "channel");
    chips->addWidget(logChip(channel.toUpper(), channelColor(channel), card));
    chips->addWidget(logChip(status, deliveryColor(status), card));
    chips->addStretch(1);
    v->addLayout(chips);
    const QString subject = json::text(row, "subject");
    auto *title = new QLabel(dash(subject.isEmpty() ? json::text(row, "message") : subject), card);
    title->setObjectName(QStringLiteral("notificationCardSubject"));
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    v->addWidget(title);
    auto *recipient = new QLabel(dash(json::text(row, "recipient")), card);
    recipient->setObjectName(QStringLiteral("notificationCardRecipient"));
    recipient->setTextFormat(Qt::PlainText);
    notifHint(recipient);
    v->addWidget(recipient);
    auto *bottom = new QHBoxLayout;
    const QString raw = json::text(row, "created_at");
    const QString when = formatDateTime(DateValue(raw));
    auto *time = new QLabel(dash(when.isEmpty() ? raw : when), card);
    time->setObjectName(QStringLiteral("notificationCardTime"));
    notifHint(time, QStringLiteral("font-size: 12px;"));
    bottom->addWidget(time, 1);
    auto *view = new QPushButton(tr3("View", "Voir", "Angalia"), card);
    view->setObjectName(QStringLiteral("notificationCardView"));
    view->setFlat(true);
    VandoTheme::follow(view, [view] { view->setIcon(VandoIcons::icon(QStringLiteral("visibility"), VandoTheme::current().palette.primaryText, 16)); });
    QObject::connect(view, &QPushButton::clicked, card, [id] { notifGo(notifRoute(QStringLiteral("/notifications"), id)); });
    bottom->addWidget(view);
    v->addLayout(bottom);
    return card;
}

} // namespace

QWidget *createNotificationsListPage(QWidget *parent)
{
    return new ErpListPage(
        ErpListConfig{
            .module = "notifications",
            .resource = "notifications",
            .title = kLogTitle,
            .breadcrumbs = {kLogComms, kLogTitle},
            .columns = {{.label = {"Channel", "Canal", "Njia"},
                         .key = "channel",
                         .cellBuilder = [](const Json &v, const Json &) {
                             const QString channel = json::textForm(v).value_or(QString());
                             return chipCell(channel.toUpper(), channelColor(channel));
                         }},
                        {.label = {"Recipient", "Destinataire", "Mpokeaji"}, .key = "recipient"},
                        {.label = {"Subject", "Objet", "Kichwa"},
                         .key = "subject",
                         .cellBuilder = [](const Json &, const Json &row) {
                             const QString subject = json::text(row, "subject");
                             return ErpCell{.text = dash(subject.isEmpty() ? json::text(row, "message") : subject)};
                         }},
                        {.label = {"Status", "Statut", "Hali"},
                         .key = "status",
                         .cellBuilder = [](const Json &v, const Json &) {
                             const QString status = json::textForm(v).value_or(QString());
                             return chipCell(status, deliveryColor(status));
                         }},
                        {.label = {"Sent", "Envoyé", "Imetumwa"},
                         .key = "created_at",
                         .cellBuilder = [](const Json &v, const Json &) {
                             return ErpCell{.text = dash(formatDateTime(DateValue(v)))};
                         }}},
            .recordRoute = QStringLiteral("/notifications"),
            .headerActions =
                [](QWidget *p) {
                    auto *send = new QPushButton(VandoIcons::icon(QStringLiteral("send"), Qt::white, 18),
                                                 tr3("Send Notification", "Envoyer une notification", "Tuma Arifa"), p);
                    send->setObjectName(QStringLiteral("notificationsSend"));
                    // The theme fills it; only its size is its own.
                    send->setStyleSheet(QStringLiteral("QPushButton { padding: 6px 14px; border-radius: 6px; }"));
                    QObject::connect(send, &QPushButton::clicked, p, [] { notifGo(QStringLiteral("/notifications/send")); });
                    return QList<QWidget *>{send};
                },
            .showEdit = false,
            .showDelete = false,
            .rowCard = notificationCard,
            .cardsBelow = 760,
            .pagerStackBelow = 640},
        parent);
}

QWidget *createNotificationDetailPage(const QString &id, QWidget *parent)
{
    QString path;
    try {
        path = notifPath(QStringLiteral("/notifications/notifications"), id);
    } catch (...) {
        path = QStringLiteral("/notifications/notifications/%2E");
    }
    return new RecordPage(
        path, {"Notification Detail", "Notification Detail", "Notification Detail"},
        {kLogComms, kLogTitle, {"Detail", "Détail", "Maelezo"}}, QStringLiteral("/notifications"),
        [id](const Json &r, RecordPage *page) {
            page->row(tr3("Channel", "Canal", "Njia"), json::text(r, "channel").toUpper(), QStringLiteral("detailChannel"));
            page->row(tr3("Provider", "Fournisseur", "Mtoa huduma"), json::text(r, "provider"));
            page->row(tr3("Recipient", "Destinataire", "Mpokeaji"), json::text(r, "recipient"), QStringLiteral("detailRecipient"));
            page->row(tr3("Recipient Type", "Type de destinataire", "Aina ya mpokeaji"), json::text(r, "recipient_type"));
            page->row(tr3("Subject", "Objet", "Kichwa"), json::text(r, "subject"), QStringLiteral("detailSubject"));
            page->divider();
            page->heading(tr3("Message", "Message", "Ujumbe"));
            page->box(json::text(r, "message"), QStringLiteral("detailMessage"));
            page->divider();
            page->row(tr3("Status", "Statut", "Hali"), json::text(r, "status"), QStringLiteral("detailStatus"));
            page->row(tr3("Message ID", "ID du message", "Kitambulisho cha ujumbe"), json::text(r, "message_id"));
            if (const QString error = json::text(r, "error_message"); !error.isEmpty())
                page->row(tr3("Error", "Erreur", "Hitilafu"), error, QStringLiteral("detailError"));
            // A time that does not read as one is shown as it was stored.
            const QString sentRaw = json::text(r, "created_at");
            const QString sent = formatDateTime(DateValue(sentRaw));
            page->row(tr3("Sent At", "Envoyé le", "Imetumwa saa"), sent.isEmpty() ? sentRaw : sent, QStringLiteral("detailSentAt"));
            page->widget(new CustomFieldsDetailCard(QStringLiteral("notifications"), QStringLiteral("notifications"), id, page->card()));
        },
        parent);
}

} // namespace vando::notifications
