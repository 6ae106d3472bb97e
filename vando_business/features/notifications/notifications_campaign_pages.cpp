#include "vando_ui/src/theme/vando_theme.h"
#include "vando_business/features/notifications/notifications_pages.h"

#include "vando_business/core/utils/date_format.h"
#include "vando_business/features/notifications/in_app_notification_controller.h"
#include "vando_business/features/notifications/notif_trash_dialog.h"
#include "vando_business/features/notifications/notifications_common.h"
#include "vando_business/shared/custom_fields/custom_fields_detail_card.h"
#include "vando_business/shared/documents/confirm_dialog.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_business/shared/pickers/tenant_date_pickers.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vando::notifications {

namespace {

const Tr3 kCmpCampaigns{"Campaigns", "Campagnes", "Kampeni"};
const Tr3 kCmpComms{"Communications", "Communications", "Mawasiliano"};
const Tr3 kCmpNew{"New Campaign", "Nouvelle campagne", "Kampeni Mpya"};
const Tr3 kCmpTrash{"Trash", "Corbeille", "Takataka"};
const Tr3 kCmpCreate{"Create Campaign", "Créer une campagne", "Unda Kampeni"};
const Tr3 kCmpDeleteTitle{"Delete Campaign", "Supprimer la campagne", "Futa Kampeni"};
const Tr3 kCmpDelete{"Delete", "Supprimer", "Futa"};
const Tr3 kCmpSendTitle{"Send Campaign Now", "Envoyer la campagne maintenant", "Tuma Kampeni Sasa"};
const Tr3 kCmpSendNow{"Send Now", "Envoyer maintenant", "Tuma Sasa"};
const Tr3 kCmpCancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 kCmpTrashTitle{"Campaigns Trash", "Corbeille campagnes", "Vitanzi vya Kampeni"};
const Tr3 kCmpBack{"Back", "Retour", "Rudi"};
const Tr3 kCmpNext{"Next", "Suivant", "Inayofuata"};
const Tr3 kCmpSchedule{"Schedule", "Planning", "Ratiba"};

const QStringList kCampaignChannels = {"sms", "email", "whatsapp", "telegram", "push"};

// The rows of a contacts or groups answer: the body when it is a list, else its "data" list.
QList<Json> campaignRowsOf(const std::optional<ApiResponse> &r)
{
    if (!r || !r->isSuccess())
        return {};
    if (r->body().is_array())
        return notifRows(r->body());
    return notifRows(json::list(r->data(), "data"));
}

QColor campaignStatusColor(const QString &status)
{
    if (status == QLatin1String("scheduled"))
        return kNotifBlue;
    if (status == QLatin1String("sending"))
        return kNotifOrange;
    if (status == QLatin1String("completed"))
        return kNotifGreen;
    if (status == QLatin1String("failed"))
        return kNotifRed;
    return kNotifGrey;
}

QLabel *statusChip(const QString &status, QWidget *parent)
{
    const QColor c = campaignStatusColor(status);
    auto *chip = new QLabel(status, parent);
    chip->setObjectName(QStringLiteral("campaignStatus"));
    notifStyle(chip, [c](const VandoPalette &) -> QString { return notifChipCss(c) + QStringLiteral(" border-radius: 10px; padding: 2px 10px;"); });
    return chip;
}

// A group to pick: outlined on the card, the primary colour when chosen.
QString campaignChoiceCss()
{
    const VandoPalette &p = VandoTheme::current().palette;
    return QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 14px; padding: 4px 12px;"
                          " font-weight: 400; }"
                          "QPushButton:checked { background: %4; border-color: %5; color: %6; }")
        .arg(notifCss(p.card), notifCss(p.textMain), notifCss(p.border), notifCss(p.chipBackground), notifCss(p.primary),
             notifCss(VandoTheme::readableOn(p.primary, p.chipBackground)));
}

// A message as it will be sent, set off from the card it stands on.
QString campaignMessageCss()
{
    const VandoPalette &p = VandoTheme::current().palette;
    return QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 10px;").arg(notifCss(p.scaffoldBackground), notifCss(p.textMain));
}

QLabel *campaignHeading(const QString &text, QWidget *parent, qreal grow = 1)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(notifLarger(f, grow));
    return l;
}

qint64 campaignCount(const Json &row, const char *key)
{
    return json::integer(row, key).value_or(0);
}

void campaignClear(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // A replaced view says nothing more (a radio leaving its group would otherwise
            // report being unchecked).
            w->blockSignals(true);
            for (QWidget *child : w->findChildren<QWidget *>())
                child->blockSignals(true);
            w->hide();
            w->deleteLater();
        } else if (QLayout *l = item->layout()) {
            campaignClear(l);
        }
        delete item;
    }
}


QCoro::Task<bool> campaignConfirm(QWidget *parent, const Tr3 &title, const QString &text, const Tr3 &yes, bool destructive)
{
    return askConfirmation(parent, title.text(), text, kCmpCancel.text(), yes.text(), destructive);
}

// A row that opens something when clicked.
class CampaignClickRow : public QFrame {
public:
    using QFrame::QFrame;
    std::function<void()> onTap;

protected:
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && onTap)
            QTimer::singleShot(0, this, onTap);
        QFrame::mouseReleaseEvent(event);
    }
};

// ---------------------------------------------------------------------------------------------
// List

// The list page a row sits in, to reload it after an action.
void campaignsReload(QPointer<QWidget> from)
{
    for (QWidget *w = from; w; w = w->parentWidget())
        if (auto *list = qobject_cast<ErpListPage *>(w)) {
            list->reload();
            return;
        }
}

QCoro::Task<> campaignRemove(QPointer<QWidget> row, QString id)
{
    const QString question = tr3("Move this draft campaign to trash?", "Mettre cette campagne brouillon à la corbeille ?",
                                 "Hamisha kampeni hii rasimu kwenye takataka?");
    const bool yes = co_await campaignConfirm(row, kCmpDeleteTitle, question, kCmpDelete, true);
    if (!yes || !row)
        co_return;
    std::optional<ApiResponse> res;
    QString failure;
    try {
        const QString path = notifPath(QStringLiteral("/notifications/campaigns"), id);
        res = co_await ApiClient::instance().del(path);
    } catch (...) {
        failure = notificationFailureText(std::current_exception());
    }
    if (!row)
        co_return;
    if (res && res->isSuccess())
        campaignsReload(row);
    else
        VandoSnack::error(row, res ? notifMessage(*res, QStringLiteral("Delete failed")) : failure);
}

QCoro::Task<> campaignSend(QPointer<QWidget> row, QString id)
{
    const QString question = tr3("This will immediately send the campaign to all recipients. Continue?",
                                 "La campagne sera envoyée immédiatement à tous les destinataires. Continuer ?",
                                 "Hii itatuma kampeni mara moja kwa wapokeaji wote. Endelea?");
    const bool yes = co_await campaignConfirm(row, kCmpSendTitle, question, kCmpSendNow, false);
    if (!yes || !row)
        co_return;
    std::optional<ApiResponse> res;
    QString failure;
    try {
        const QString path = notifPath(QStringLiteral("/notifications/campaigns"), id, QStringLiteral("/send"));
        const Json empty = Json::object();
        res = co_await ApiClient::instance().post(path, empty);
    } catch (...) {
        failure = notificationFailureText(std::current_exception());
    }
    if (!row)
        co_return;
    if (res && res->isSuccess()) {
        VandoSnack::success(row, tr3("Campaign queued — sending in background", "Campagne en file — envoi en arrière-plan",
                                     "Kampeni imepangwa — inatumwa chinichini"));
        campaignsReload(row);
    } else {
        VandoSnack::error(row, res ? notifMessage(*res, QStringLiteral("Send failed")) : failure);
    }
}

QWidget *campaignCard(const Json &row, QWidget *parent)
{
    const QString id = json::text(row, "id");
    QString status = json::text(row, "status");
    if (status.isEmpty())
        status = QStringLiteral("draft");
    const QColor color = campaignStatusColor(status);
    auto *r = new CampaignClickRow(parent);
    r->setObjectName(QStringLiteral("campaignRow_") + id);
    r->setCursor(Qt::PointingHandCursor);
    auto *h = new QHBoxLayout(r);
    auto *lead = new QLabel(r);
    lead->setFixedSize(36, 36);
    lead->setAlignment(Qt::AlignCenter);
    VandoTheme::follow(lead, [lead, color] {
        const VandoTheme::ChipColors chip = VandoTheme::chipColors(color);
        lead->setPixmap(VandoIcons::pixmap(QStringLiteral("campaign"), 20, chip.text));
        lead->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;").arg(notifCss(chip.fill)));
    });
    h->addWidget(lead);
    auto *texts = new QVBoxLayout;
    auto *name = new QLabel(json::text(row, "name"), r);
    name->setTextFormat(Qt::PlainText);
    QFont f = name->font();
    f.setWeight(QFont::DemiBold);
    name->setFont(f);
    auto *sub = new QLabel(QStringLiteral("%1 · %2/%3 sent · %4 failed")
                               .arg(json::text(row, "channel").toUpper())
                               .arg(campaignCount(row, "sent_count"))
                               .arg(campaignCount(row, "total_recipients"))
                               .arg(campaignCount(row, "failed_count")),
                           r);
    sub->setObjectName(QStringLiteral("campaignSubtitle"));
    notifHint(sub);
    texts->addWidget(name);
    texts->addWidget(sub);
    h->addLayout(texts, 1);
    h->addWidget(statusChip(status, r));
    const QPointer<QWidget> guard(r);
    if (status == QLatin1String("draft") || status == QLatin1String("scheduled")) {
        auto *sendBtn = new QToolButton(r);
        sendBtn->setObjectName(QStringLiteral("campaignSend"));
        VandoTheme::follow(sendBtn, [sendBtn] { sendBtn->setIcon(VandoIcons::icon(QStringLiteral("send"), VandoTheme::current().palette.primaryText, 18)); });
        sendBtn->setAutoRaise(true);
        QObject::connect(sendBtn, &QToolButton::clicked, r, [guard, id] { campaignSend(guard, id); });
        auto *del = new QToolButton(r);
        del->setObjectName(QStringLiteral("campaignDelete"));
        VandoTheme::follow(del, [del] { del->setIcon(VandoIcons::icon(QStringLiteral("delete"), notifInk(kNotifRed), 18)); });
        del->setAutoRaise(true);
        QObject::connect(del, &QToolButton::clicked, r, [guard, id] { campaignRemove(guard, id); });
        h->addWidget(sendBtn);
        h->addWidget(del);
    } else {
        auto *view = new QToolButton(r);
        view->setObjectName(QStringLiteral("campaignView"));
        VandoTheme::follow(view, [view] { view->setIcon(VandoIcons::icon(QStringLiteral("visibility"), VandoTheme::current().palette.textSecondary, 18)); });
        view->setAutoRaise(true);
        QObject::connect(view, &QToolButton::clicked, r, [id] { notifGo(notifRoute(QStringLiteral("/notifications/campaigns"), id)); });
        h->addWidget(view);
    }
    r->onTap = [id] { notifGo(notifRoute(QStringLiteral("/notifications/campaigns"), id)); };
    return r;
}

QWidget *campaignsEmpty(QWidget *parent)
{
    auto *empty = new QWidget(parent);
    auto *v = new QVBoxLayout(empty);
    auto *icon = new QLabel(empty);
    VandoTheme::follow(icon, [icon] { icon->setPixmap(VandoIcons::pixmap(QStringLiteral("campaign"), 48, VandoTheme::current().palette.textSecondary)); });
    icon->setAlignment(Qt::AlignCenter);
    auto *text = new QLabel(tr3("No campaigns yet", "Aucune campagne pour le moment", "Bado hakuna kampeni"), empty);
    text->setObjectName(QStringLiteral("campaignsEmpty"));
    text->setAlignment(Qt::AlignCenter);
    notifHint(text);
    auto *create = new QPushButton(kCmpCreate.text(), empty);
    create->setObjectName(QStringLiteral("campaignsCreate"));
    QObject::connect(create, &QPushButton::clicked, empty, [] { notifGo(QStringLiteral("/notifications/campaigns/add")); });
    v->addWidget(icon);
    v->addWidget(text);
    v->addWidget(create, 0, Qt::AlignCenter);
    return empty;
}

// ---------------------------------------------------------------------------------------------
// Wizard

// Chosen ids in the order they were ticked, with a set beside them so that asking whether a row
// is chosen costs the same for the thousandth contact as for the first.
class CampaignChoice {
public:
    void set(const QString &id, bool on)
    {
        if (on && !m_set.contains(id)) {
            m_set.insert(id);
            m_ids.append(id);
        } else if (!on && m_set.remove(id)) {
            m_ids.removeOne(id);
        }
    }
    bool contains(const QString &id) const { return m_set.contains(id); }
    bool isEmpty() const { return m_ids.isEmpty(); }
    qsizetype size() const { return m_ids.size(); }
    const QStringList &ids() const { return m_ids; }

private:
    QStringList m_ids;
    QSet<QString> m_set;
};

class CampaignAddPage : public QWidget {
public:
    explicit CampaignAddPage(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("campaignAddPage"));
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(24, 16, 24, 24);
        auto *cancel = new QPushButton(kCmpCancel.text(), this);
        cancel->setObjectName(QStringLiteral("wizardCancel"));
        connect(cancel, &QPushButton::clicked, this, [] { notifGo(QStringLiteral("/notifications/campaigns")); });
        col->addWidget(new VandoPageHeader({.title = kCmpNew.text(),
                                            .actions = {cancel},
                                            .breadcrumbs = QStringList{kCmpComms.text(), kCmpCampaigns.text(),
                                                                       tr3("New", "Nouveau", "Mpya")}},
                                           this));
        m_error = notifErrorLabel(this, QStringLiteral("wizardError"));
        col->addWidget(m_error);
        auto *card = new QFrame(this);
        card->setObjectName(QStringLiteral("wizardCard"));
        notifCard(card);
        auto *cv = new QVBoxLayout(card);
        cv->setContentsMargins(20, 16, 20, 16);
        m_dots = new QHBoxLayout;
        cv->addLayout(m_dots);
        auto *line = new QFrame(card);
        line->setFrameShape(QFrame::HLine);
        notifStyle(line, [](const VandoPalette &p) -> QString { return QStringLiteral("color: %1;").arg(notifCss(p.border)); });
        cv->addWidget(line);
        m_stepHost = new QWidget(card);
        m_step = new QVBoxLayout(m_stepHost);
        m_step->setContentsMargins(0, 8, 0, 8);
        cv->addWidget(m_stepHost, 1);

        // The fields outlive the steps: they keep their text while the user moves back and forth.
        m_name = new QLineEdit(m_stepHost);
        m_name->setObjectName(QStringLiteral("wizardName"));
        m_subject = new QLineEdit(m_stepHost);
        m_subject->setObjectName(QStringLiteral("wizardSubject"));
        m_message = new QPlainTextEdit(m_stepHost);
        m_message->setObjectName(QStringLiteral("wizardMessage"));
        m_message->setPlaceholderText(QStringLiteral("Hello {{name}}, …"));
        m_message->setFixedHeight(m_message->fontMetrics().lineSpacing() * 6 + 14);
        for (QWidget *w : {static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_subject), static_cast<QWidget *>(m_message)})
            w->hide();

        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        m_back = new QPushButton(card);
        m_back->setObjectName(QStringLiteral("wizardBack"));
        m_primary = new QPushButton(card);
        m_primary->setObjectName(QStringLiteral("wizardPrimary"));
        // The theme fills it, disabled too; only its size is its own.
        m_primary->setStyleSheet(QStringLiteral("QPushButton { padding: 6px 18px; border-radius: 6px; }"));
        buttons->addWidget(m_back);
        buttons->addWidget(m_primary);
        cv->addLayout(buttons);
        col->addWidget(card, 1);
        connect(m_back, &QPushButton::clicked, this, [this] {
            if (m_stepIndex > 0)
                --m_stepIndex;
            render();
        });
        connect(m_primary, &QPushButton::clicked, this, [this] { primary(); });
        render();
        // The steps take their colours as they are drawn.
        VandoTheme::onChange(this, [this] { render(); });
        loadContacts();
    }

    int step() const { return m_stepIndex; }

private:
    QCoro::Task<> loadContacts()
    {
        QPointer<CampaignAddPage> self(this);
        m_contactsLoading = true;
        render();
        std::optional<ApiResponse> contacts;
        std::optional<ApiResponse> groups;
        try {
            const QString contactsPath = QStringLiteral("/notifications/contacts");
            const QString groupsPath = QStringLiteral("/notifications/contact-groups");
            auto contactsTask = ApiClient::instance().get(contactsPath);
            auto groupsTask = ApiClient::instance().get(groupsPath);
            contacts = co_await std::move(contactsTask);
            groups = co_await std::move(groupsTask);
        } catch (...) {
            // The lists stay empty; the recipients step says so.
        }
        if (!self)
            co_return;
        m_contacts = campaignRowsOf(contacts);
        m_groups = campaignRowsOf(groups);
        m_contactsLoading = false;
        render();
    }

    QCoro::Task<> loadCatalog(QString channel)
    {
        QPointer<CampaignAddPage> self(this);
        m_providersLoading = true;
        m_providers.clear();
        m_providerId.reset();
        render();
        std::optional<ApiResponse> res;
        try {
            const QString path = QStringLiteral("/notifications/channels/catalog");
            res = co_await ApiClient::instance().get(path);
        } catch (...) {
        }
        if (!self)
            co_return;
        if (res && res->isSuccess() && res->body().is_object())
            m_providers = ChannelCatalog::fromBody(res->body()).forCampaignChannel(channel);
        m_providersLoading = false;
        render();
    }

    void setError(std::optional<QString> text)
    {
        m_errorText = std::move(text);
        m_error->setText(m_errorText.value_or(QString()));
        m_error->setVisible(m_errorText.has_value());
    }

    void primary()
    {
        if (m_stepIndex == 3) {
            submit();
            return;
        }
        if (m_stepIndex == 0 && m_channel.isEmpty()) {
            setError(tr3("Select a channel", "Sélectionnez un canal", "Chagua njia"));
            return;
        }
        if (m_stepIndex == 1) {
            const bool nameOk = !m_name->text().trimmed().isEmpty();
            const bool messageOk = !m_message->toPlainText().trimmed().isEmpty();
            m_nameError = !nameOk;
            m_messageError = !messageOk;
            if (!nameOk || !messageOk) {
                render();
                return;
            }
        }
        ++m_stepIndex;
        setError(std::nullopt);
        render();
    }

    QCoro::Task<> pickSchedule()
    {
        QPointer<CampaignAddPage> self(this);
        const QDate first(QDate::currentDate().year() - 1, 1, 1);
        const QDate last = QDate::currentDate().addDays(365);
        const QString dateHelp = tr3("Send date (tenant timezone)", "Date d'envoi (fuseau du locataire)", "Tarehe ya kutuma");
        const QString timeHelp = tr3("Send time (tenant timezone)", "Heure d'envoi (fuseau du locataire)", "Saa ya kutuma");
        const std::optional<QDateTime> initial = m_scheduledAt;
        const std::optional<QDateTime> picked = co_await showTenantDateTimePicker(this, first, last, initial, dateHelp, timeHelp);
        if (!self || !picked)
            co_return;
        m_scheduledAt = picked;
        render();
    }

    QCoro::Task<> submit()
    {
        if (m_submitting)
            co_return;
        if (m_contactIds.isEmpty() && m_groupIds.isEmpty()) {
            setError(tr3("Select at least one contact or group", "Sélectionnez au moins un contact ou un groupe",
                         "Chagua angalau mwasiliani mmoja au kikundi"));
            co_return;
        }
        QPointer<CampaignAddPage> self(this);
        m_submitting = true;
        setError(std::nullopt);
        render();
        Json body{{"name", m_name->text().trimmed()},
                  {"channel", m_channel},
                  {"provider_id", m_providerId.value_or(QString())},
                  {"subject", m_subject->text().trimmed()},
                  {"message", m_message->toPlainText().trimmed()},
                  {"contact_ids", m_contactIds.ids()},
                  {"group_ids", m_groupIds.ids()}};
        if (!m_sendNow && m_scheduledAt)
            body["scheduled_at"] = m_scheduledAt->toUTC().toString(Qt::ISODateWithMs);
        const bool sendNow = m_sendNow;
        std::optional<ApiResponse> res;
        QString failure;
        try {
            const QString path = QStringLiteral("/notifications/campaigns");
            res = co_await ApiClient::instance().post(path, std::move(body));
        } catch (...) {
            failure = notificationFailureText(std::current_exception());
        }
        if (!self)
            co_return;
        if (!res || !res->isSuccess()) {
            // A failed creation never leaves the button disabled, whatever went wrong.
            m_submitting = false;
            setError(res ? notifMessage(*res, QStringLiteral("Failed to create campaign")) : failure);
            render();
            co_return;
        }
        QString id;
        const Json &b = res->body();
        if (b.is_object()) {
            const Json &data = json::object(b, "data");
            id = json::text(data.empty() ? b : data, "id");
        }
        if (sendNow && isAddressableSegment(id)) {
            try {
                const QString sendPath = notifPath(QStringLiteral("/notifications/campaigns"), id, QStringLiteral("/send"));
                const Json empty = Json::object();
                co_await ApiClient::instance().post(sendPath, empty);
            } catch (...) {
                // The detail page shows the campaign as the server left it.
            }
            if (!self)
                co_return;
        }
        notifGo(id.isEmpty() ? QStringLiteral("/notifications/campaigns/") : notifRoute(QStringLiteral("/notifications/campaigns"), id));
    }

    void renderDots()
    {
        campaignClear(m_dots);
        const Tr3 labels[] = {{"Channel", "Canal", "Njia"},
                              {"Message", "Message", "Ujumbe"},
                              {"Recipients", "Destinataires", "Wapokeaji"},
                              {"Review", "Vérification", "Kagua"}};
        for (int k = 0; k < 4; ++k) {
            auto *box = new QWidget(this);
            auto *v = new QVBoxLayout(box);
            v->setContentsMargins(0, 0, 0, 0);
            auto *dot = new QLabel(box);
            dot->setObjectName(QStringLiteral("wizardDot%1").arg(k));
            dot->setFixedSize(28, 28);
            dot->setAlignment(Qt::AlignCenter);
            const bool done = k < m_stepIndex;
            const bool current = k == m_stepIndex;
            dot->setText(done ? QStringLiteral("✓") : QString::number(k + 1));
            // The step's blue marks where the user is and where they have been; the steps ahead
            // take the theme's quiet colours.
            const VandoPalette &palette = VandoTheme::current().palette;
            dot->setStyleSheet(current ? QStringLiteral("background: %1; color: white; border-radius: 14px; font-weight: 600;").arg(notifCss(kNotifBlue))
                               : done  ? notifChipCss(kNotifBlue) + QStringLiteral(" border-radius: 14px;")
                                       : QStringLiteral("background: %1; color: %2; border-radius: 14px;")
                                            .arg(notifCss(palette.border), notifCss(palette.textSecondary)));
            auto *label = new QLabel(labels[k].text(), box);
            label->setAlignment(Qt::AlignCenter);
            label->setStyleSheet(QStringLiteral("color: %1;").arg(notifCss(current ? notifInk(kNotifBlue) : palette.textSecondary)));
            v->addWidget(dot, 0, Qt::AlignHCenter);
            v->addWidget(label);
            m_dots->addWidget(box);
            if (k < 3) {
                auto *line = new QFrame(this);
                line->setFixedHeight(2);
                line->setStyleSheet(QStringLiteral("background: %1;").arg(notifCss(k < m_stepIndex ? kNotifBlue : palette.border)));
                m_dots->addWidget(line, 1, Qt::AlignTop);
            }
        }
    }

    void addField(const QString &label, QWidget *field, std::optional<QString> error = std::nullopt)
    {
        m_step->addWidget(new QLabel(label, m_stepHost));
        field->setParent(m_stepHost);
        field->show();
        m_step->addWidget(field);
        if (error) {
            auto *e = new QLabel(*error, m_stepHost);
            e->setObjectName(field->objectName() + QStringLiteral("Error"));
            e->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(notifCss(notifInk(kNotifRed))));
            m_step->addWidget(e);
        }
    }

    void renderStep()
    {
        // The three persistent fields leave the layout first so that clearing it keeps them.
        for (QWidget *w : {static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_subject), static_cast<QWidget *>(m_message)}) {
            m_step->removeWidget(w);
            w->hide();
        }
        campaignClear(m_step);
        switch (m_stepIndex) {
        case 0: {
            m_step->addWidget(campaignHeading(tr3("Select Channel", "Sélectionner un canal", "Chagua Chaneli"), m_stepHost));
            auto *channel = new QComboBox(m_stepHost);
            channel->setObjectName(QStringLiteral("wizardChannel"));
            for (const QString &c : kCampaignChannels)
                channel->addItem(c.toUpper(), c);
            channel->setCurrentIndex(channel->findData(m_channel));
            connect(channel, &QComboBox::activated, this, [this, channel] {
                m_channel = channel->currentData().toString();
                loadCatalog(m_channel);
            });
            addField(tr3("Channel *", "Canal *", "Njia *"), channel);
            if (m_providersLoading) {
                m_step->addWidget(new VandoSpinner(24, 3, m_stepHost), 0, Qt::AlignLeft);
            } else if (!m_providers.isEmpty()) {
                auto *provider = new QComboBox(m_stepHost);
                provider->setObjectName(QStringLiteral("wizardProvider"));
                for (const Json &p : std::as_const(m_providers))
                    provider->addItem(json::text(p, "name"), json::text(p, "id"));
                provider->setCurrentIndex(m_providerId ? provider->findData(*m_providerId) : -1);
                connect(provider, &QComboBox::activated, this, [this, provider] { m_providerId = provider->currentData().toString(); });
                addField(tr3("Provider (optional)", "Fournisseur (facultatif)", "Mtoa huduma (hiari)"), provider);
            } else if (!m_channel.isEmpty() && m_channel != QLatin1String("push")) {
                auto *warn = new QLabel(QStringLiteral("⚠  ") + tr3("No active providers for ", "Aucun fournisseur actif pour ",
                                                                    "Hakuna watoa huduma kwa ")
                                            + m_channel.toUpper() + QLatin1Char('.'),
                                        m_stepHost);
                warn->setObjectName(QStringLiteral("wizardNoProviders"));
                warn->setStyleSheet(notifBoxCss(kNotifOrange) + QStringLiteral(" padding: 8px;"));
                m_step->addWidget(warn);
            }
            break;
        }
        case 1: {
            m_step->addWidget(campaignHeading(tr3("Compose Message", "Rédiger un message", "Tunga Ujumbe"), m_stepHost));
            auto *info = new QLabel(tr3("Use {{name}}, {{email}}, {{phone}} to personalise. Extra contact fields are also available.",
                                        "Utilisez {{name}}, {{email}}, {{phone}} pour personnaliser. D'autres champs du contact sont disponibles.",
                                        "Tumia {{name}}, {{email}}, {{phone}} kubinafsisha. Sehemu zaidi za mwasiliani zinapatikana."),
                                    m_stepHost);
            info->setTextFormat(Qt::PlainText);
            info->setWordWrap(true);
            info->setStyleSheet(notifBoxCss(kNotifBlue) + QStringLiteral(" padding: 8px;"));
            m_step->addWidget(info);
            addField(tr3("Campaign Name *", "Nom de la campagne *", "Jina la Kampeni *"), m_name,
                     m_nameError ? std::optional<QString>(tr3("Name is required", "Le nom est obligatoire", "Jina linahitajika"))
                                 : std::nullopt);
            if (m_channel == QLatin1String("email"))
                addField(tr3("Subject", "Objet", "Kichwa"), m_subject);
            addField(tr3("Message *", "Message *", "Ujumbe *"), m_message,
                     m_messageError ? std::optional<QString>(tr3("Message is required", "Le message est obligatoire", "Ujumbe unahitajika"))
                                    : std::nullopt);
            break;
        }
        case 2: {
            m_step->addWidget(campaignHeading(tr3("Select Recipients", "Sélectionner les destinataires", "Chagua Wapokeaji"), m_stepHost));
            m_recipientCount = new QLabel(m_stepHost);
            m_recipientCount->setObjectName(QStringLiteral("wizardRecipientCount"));
            m_recipientCount->setStyleSheet(QStringLiteral("color: %1;").arg(notifCss(VandoTheme::current().palette.textSecondary)));
            renderRecipientCount();
            m_step->addWidget(m_recipientCount);
            if (m_contactsLoading) {
                m_step->addWidget(new VandoSpinner(28, 3, m_stepHost), 0, Qt::AlignLeft);
                break;
            }
            if (!m_groups.isEmpty()) {
                m_step->addWidget(campaignHeading(tr3("Groups", "Groupes", "Vikundi"), m_stepHost, 0));
                auto *chips = new QWidget(m_stepHost);
                auto *flow = new FlowLayout(chips);
                for (const Json &g : std::as_const(m_groups)) {
                    const QString id = json::text(g, "id");
                    auto *chip = new QPushButton(QStringLiteral("%1 (%2)").arg(json::text(g, "name")).arg(campaignCount(g, "member_count")), chips);
                    chip->setObjectName(QStringLiteral("wizardGroup_") + id);
                    chip->setCheckable(true);
                    chip->setChecked(m_groupIds.contains(id));
                    chip->setStyleSheet(campaignChoiceCss());
                    connect(chip, &QPushButton::toggled, this, [this, id](bool on) { m_groupIds.set(id, on); renderRecipientCount(); });
                    flow->addWidget(chip);
                }
                m_step->addWidget(chips);
            }
            if (!m_contacts.isEmpty()) {
                m_step->addWidget(campaignHeading(tr3("Individual Contacts", "Contacts individuels", "Wawasiliani Binafsi"), m_stepHost, 0));
                auto *scroll = new QScrollArea(m_stepHost);
                scroll->setWidgetResizable(true);
                scroll->setMaximumHeight(300);
                auto *list = new QWidget(scroll);
                auto *lv = new QVBoxLayout(list);
                for (const Json &c : std::as_const(m_contacts)) {
                    const QString id = json::text(c, "id");
                    QStringList sub;
                    for (const char *k : {"email", "phone"})
                        if (const QString t = json::text(c, k); !t.isEmpty())
                            sub << t;
                    auto *check = new QCheckBox(json::text(c, "name") + (sub.isEmpty() ? QString() : QStringLiteral("  —  ") + sub.join(QStringLiteral(" · "))),
                                                list);
                    check->setObjectName(QStringLiteral("wizardContact_") + id);
                    check->setChecked(m_contactIds.contains(id));
                    // A tick changes the count line alone: the rows stay as they are.
                    connect(check, &QCheckBox::toggled, this, [this, id](bool on) { m_contactIds.set(id, on); renderRecipientCount(); });
                    lv->addWidget(check);
                }
                scroll->setWidget(list);
                m_step->addWidget(scroll);
            } else {
                auto *none = new QLabel(tr3("No contacts. Add contacts first.", "Aucun contact. Ajoutez d'abord des contacts.",
                                            "Hakuna wawasiliani. Ongeza wawasiliani kwanza."),
                                        m_stepHost);
                none->setStyleSheet(QStringLiteral("color: %1;").arg(notifCss(VandoTheme::current().palette.textSecondary)));
                m_step->addWidget(none);
            }
            break;
        }
        default: {
            m_step->addWidget(campaignHeading(tr3("Review & Send", "Vérifier & Envoyer", "Kagua & Tuma"), m_stepHost));
            const auto rr = [this](const QString &label, const QString &value, const QString &name) {
                auto *row = new QHBoxLayout;
                auto *l = new QLabel(label, m_stepHost);
                l->setFixedWidth(120);
                l->setStyleSheet(QStringLiteral("color: %1;").arg(notifCss(VandoTheme::current().palette.textSecondary)));
                auto *v = new QLabel(value, m_stepHost);
                v->setObjectName(name);
                v->setTextFormat(Qt::PlainText);
                row->addWidget(l);
                row->addWidget(v, 1);
                m_step->addLayout(row);
            };
            rr(tr3("Campaign", "Campagne", "Kampeni"), m_name->text(), QStringLiteral("reviewName"));
            rr(tr3("Channel", "Canal", "Njia"), m_channel.toUpper(), QStringLiteral("reviewChannel"));
            if (!m_subject->text().isEmpty())
                rr(tr3("Subject", "Objet", "Kichwa"), m_subject->text(), QStringLiteral("reviewSubject"));
            rr(tr3("Recipients", "Destinataires", "Wapokeaji"),
               QStringLiteral("%1 contacts · %2 groups").arg(m_contactIds.size()).arg(m_groupIds.size()), QStringLiteral("reviewRecipients"));
            m_step->addWidget(campaignHeading(tr3("Message", "Message", "Ujumbe"), m_stepHost, 0));
            auto *msg = new QLabel(m_message->toPlainText(), m_stepHost);
            msg->setTextFormat(Qt::PlainText);
            msg->setWordWrap(true);
            msg->setStyleSheet(campaignMessageCss());
            m_step->addWidget(msg);
            auto *now = new QRadioButton(kCmpSendNow.text(), m_stepHost);
            now->setObjectName(QStringLiteral("wizardSendNow"));
            auto *later = new QRadioButton(kCmpSchedule.text(), m_stepHost);
            later->setObjectName(QStringLiteral("wizardSchedule"));
            now->setChecked(m_sendNow);
            later->setChecked(!m_sendNow);
            connect(later, &QRadioButton::toggled, this, [this](bool on) {
                m_sendNow = !on;
                QTimer::singleShot(0, this, [this] { render(); });
            });
            m_step->addWidget(now);
            m_step->addWidget(later);
            if (!m_sendNow) {
                auto *pick = new QPushButton(VandoIcons::icon(QStringLiteral("schedule"), VandoTheme::current().palette.onPrimary, 18),
                                             m_scheduledAt ? formatDateTime(DateValue(*m_scheduledAt))
                                                           : tr3("Pick Date & Time", "Choisir la date et l'heure", "Chagua Tarehe na Saa"),
                                             m_stepHost);
                pick->setObjectName(QStringLiteral("wizardPickTime"));
                connect(pick, &QPushButton::clicked, this, [this] { pickSchedule(); });
                m_step->addWidget(pick, 0, Qt::AlignLeft);
            }
            break;
        }
        }
        m_step->addStretch(1);
    }

    void renderRecipientCount()
    {
        if (m_recipientCount)
            m_recipientCount->setText(QStringLiteral("%1 contacts · %2 groups selected").arg(m_contactIds.size()).arg(m_groupIds.size()));
    }

    void render()
    {
        renderDots();
        renderStep();
        m_back->setText(kCmpBack.text());
        m_back->setVisible(m_stepIndex > 0);
        m_primary->setText(m_submitting ? QStringLiteral("…")
                           : m_stepIndex < 3 ? kCmpNext.text()
                           : m_sendNow       ? kCmpSendNow.text()
                                             : kCmpSchedule.text());
        m_primary->setEnabled(!m_submitting);
    }

    int m_stepIndex = 0;
    QString m_channel;
    std::optional<QString> m_providerId;
    QList<Json> m_providers;
    bool m_providersLoading = false;
    QList<Json> m_contacts;
    QList<Json> m_groups;
    bool m_contactsLoading = false;
    CampaignChoice m_contactIds;
    CampaignChoice m_groupIds;
    QPointer<QLabel> m_recipientCount;
    bool m_sendNow = true;
    std::optional<QDateTime> m_scheduledAt;
    bool m_submitting = false;
    std::optional<QString> m_errorText;
    bool m_nameError = false;
    bool m_messageError = false;

    QLabel *m_error = nullptr;
    QHBoxLayout *m_dots = nullptr;
    QWidget *m_stepHost = nullptr;
    QVBoxLayout *m_step = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_subject = nullptr;
    QPlainTextEdit *m_message = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_primary = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Detail

class CampaignDetailPage : public QWidget {
public:
    CampaignDetailPage(QString id, QWidget *parent) : QWidget(parent), m_id(std::move(id))
    {
        setObjectName(QStringLiteral("campaignDetailPage"));
        m_poll.setInterval(kPollMs);
        QObject::connect(&m_poll, &QTimer::timeout, this, [this] { tick(); });
        auto *col = new QVBoxLayout(notifScrollBody(this));
        col->setContentsMargins(24, 16, 24, 24);
        auto *back = new QPushButton(kCmpBack.text(), this);
        back->setObjectName(QStringLiteral("detailBack"));
        VandoTheme::follow(back, [back] { back->setIcon(VandoIcons::icon(QStringLiteral("arrow_back"), VandoTheme::current().palette.onPrimary, 18)); });
        connect(back, &QPushButton::clicked, this, [] { notifGo(QStringLiteral("/notifications/campaigns")); });
        m_send = new QPushButton(this);
        m_send->setObjectName(QStringLiteral("detailSend"));
        connect(m_send, &QPushButton::clicked, this, [this] { send(); });
        col->addWidget(new VandoPageHeader({.title = tr3("Campaign Detail", "Détail de la campagne", "Maelezo ya Kampeni"),
                                            .actions = {back, m_send},
                                            .breadcrumbs = QStringList{kCmpComms.text(), kCmpCampaigns.text(),
                                                                       tr3("Detail", "Détail", "Maelezo")}},
                                           this));
        m_bodyHost = new QWidget(this);
        m_body = new QVBoxLayout(m_bodyHost);
        m_body->setContentsMargins(0, 0, 0, 0);
        col->addWidget(m_bodyHost);
        col->addStretch(1);
        VandoTheme::onChange(this, [this] { render(); });
        load();
    }

    static constexpr int kPollMs = 3000;

    // Tests shorten the period.
    static int &pollPeriodOverride()
    {
        static int ms = 0;
        return ms;
    }

    QCoro::Task<> load()
    {
        QPointer<CampaignDetailPage> self(this);
        m_loading = true;
        m_error.reset();
        render();
        std::optional<ApiResponse> record;
        std::optional<ApiResponse> recipients;
        QString failure;
        try {
            const QString path = notifPath(QStringLiteral("/notifications/campaigns"), m_id);
            const QString recipientsPath = path + QStringLiteral("/recipients");
            auto recordTask = ApiClient::instance().get(path);
            auto recipientsTask = ApiClient::instance().get(recipientsPath);
            record = co_await std::move(recordTask);
            recipients = co_await std::move(recipientsTask);
        } catch (...) {
            failure = notificationFailureText(std::current_exception());
        }
        if (!self)
            co_return;
        if (record && record->isSuccess())
            if (const auto r = recordOf(*record))
                m_record = r;
        if (recipients && recipients->isSuccess()) {
            const Json &b = recipients->body();
            if (b.is_array())
                m_recipients = notifRows(b);
            else if (json::list(b, "data").is_array() && json::find(b, "data"))
                m_recipients = notifRows(json::list(b, "data"));
        }
        m_loading = false;
        if (!m_record)
            m_error = failure.isEmpty() ? tr3("Campaign not found", "Campagne introuvable", "Kampeni haipatikani") : failure;
        render();
        if (m_record && json::text(*m_record, "status") == QLatin1String("sending"))
            startPolling();
    }

    bool isPolling() const { return m_poll.isActive(); }

private:
    static std::optional<Json> recordOf(const ApiResponse &res)
    {
        const Json &b = res.body();
        if (!b.is_object())
            return std::nullopt;
        const Json *data = json::find(b, "data");
        return data && data->is_object() ? *data : b;
    }

    void startPolling()
    {
        m_poll.stop();
        m_poll.setInterval(pollPeriodOverride() > 0 ? pollPeriodOverride() : kPollMs);
        m_poll.start();
    }

    // One tick at a time: a tick that finds the last one still waiting does nothing, so slow
    // answers never pile up or land out of order.
    QCoro::Task<> tick()
    {
        if (m_tickInFlight)
            co_return;
        QPointer<CampaignDetailPage> self(this);
        m_tickInFlight = true;
        std::optional<ApiResponse> res;
        try {
            const QString path = notifPath(QStringLiteral("/notifications/campaigns"), m_id);
            res = co_await ApiClient::instance().get(path);
        } catch (...) {
        }
        if (!self)
            co_return;
        m_tickInFlight = false;
        if (!m_poll.isActive() || !res || !res->isSuccess())
            co_return;
        const std::optional<Json> polled = recordOf(*res);
        const QString status = polled ? json::text(*polled, "status") : QString();
        if (status == QLatin1String("sending")) {
            m_record = polled;
            render();
            co_return;
        }
        m_poll.stop();
        co_await self->load();
    }

    QCoro::Task<> send()
    {
        if (m_sending)
            co_return;
        QPointer<CampaignDetailPage> self(this);
        const QString question = tr3("Send to all pending recipients now?", "Envoyer maintenant à tous les destinataires en attente ?",
                                     "Tuma kwa wapokeaji wote wanaosubiri sasa?");
        const Tr3 title{"Send Campaign", "Envoyer la campagne", "Tuma Kampeni"};
        const Tr3 yesText{"Send", "Envoyer", "Tuma"};
        const bool yes = co_await campaignConfirm(this, title, question, yesText, false);
        if (!yes || !self)
            co_return;
        m_sending = true;
        render();
        std::optional<ApiResponse> res;
        QString failure;
        try {
            const QString path = notifPath(QStringLiteral("/notifications/campaigns"), m_id, QStringLiteral("/send"));
            const Json empty = Json::object();
            res = co_await ApiClient::instance().post(path, empty);
        } catch (...) {
            failure = notificationFailureText(std::current_exception());
        }
        if (!self)
            co_return;
        m_sending = false;
        render();
        if (res && res->isSuccess()) {
            VandoSnack::success(this, tr3("Campaign queued — sending in background…", "Campagne en file — envoi en arrière-plan…",
                                          "Kampeni imepangwa — inatumwa chinichini…"));
            startPolling();
        } else {
            VandoSnack::error(this, res ? notifMessage(*res, QStringLiteral("Failed")) : failure);
        }
    }

    void render()
    {
        const QString status = m_record ? json::text(*m_record, "status") : QString();
        const bool canSend = status == QLatin1String("draft") || status == QLatin1String("scheduled") || status == QLatin1String("failed");
        m_send->setVisible(canSend);
        m_send->setEnabled(!m_sending);
        m_send->setText(m_sending ? tr3("Sending...", "Envoi...", "Inatuma...") : kCmpSendNow.text());
        m_send->setIcon(VandoIcons::icon(QStringLiteral("send"), VandoTheme::current().palette.onPrimary, 18));
        campaignClear(m_body);
        if (m_loading) {
            auto *s = new VandoSpinner(36, 4, m_bodyHost);
            s->setObjectName(QStringLiteral("detailLoading"));
            m_body->addWidget(s, 0, Qt::AlignCenter);
            return;
        }
        if (m_error) {
            auto *e = new QLabel(*m_error, m_bodyHost);
            e->setObjectName(QStringLiteral("detailError"));
            e->setAlignment(Qt::AlignCenter);
            e->setStyleSheet(QStringLiteral("color: %1;").arg(notifCss(notifInk(kNotifRed))));
            m_body->addWidget(e);
            return;
        }
        const Json &r = *m_record;
        auto *info = new QFrame(m_bodyHost);
        info->setObjectName(QStringLiteral("campaignInfo"));
        notifCard(info);
        auto *iv = new QVBoxLayout(info);
        iv->addWidget(campaignHeading(tr3("Campaign Info", "Informations sur la campagne", "Maelezo ya Kampeni"), info));
        const auto ir = [info, iv](const QString &label, const QString &value, const QString &name) {
            auto *row = new QHBoxLayout;
            auto *l = new QLabel(label, info);
            l->setFixedWidth(150);
            notifHint(l);
            auto *v = new QLabel(value, info);
            v->setObjectName(name);
            v->setTextFormat(Qt::PlainText);
            row->addWidget(l);
            row->addWidget(v, 1);
            iv->addLayout(row);
        };
        ir(tr3("Name", "Nom", "Jina"), json::text(r, "name"), QStringLiteral("infoName"));
        iv->addWidget(new CustomFieldsDetailCard(QStringLiteral("notifications"), QStringLiteral("campaigns"), m_id, info));
        ir(tr3("Channel", "Canal", "Njia"), json::text(r, "channel").toUpper(), QStringLiteral("infoChannel"));
        ir(tr3("Status", "Statut", "Hali"), status, QStringLiteral("infoStatus"));
        ir(tr3("Total", "Total", "Jumla"), QStringLiteral("%1 recipients").arg(campaignCount(r, "total_recipients")), QStringLiteral("infoTotal"));
        ir(tr3("Sent", "Envoyés", "Zilizotumwa"), QString::number(campaignCount(r, "sent_count")), QStringLiteral("infoSent"));
        ir(tr3("Failed", "Échoués", "Zilizoshindwa"), QString::number(campaignCount(r, "failed_count")), QStringLiteral("infoFailed"));
        const QString message = json::text(r, "message");
        if (!message.isEmpty()) {
            iv->addWidget(campaignHeading(tr3("Message", "Message", "Ujumbe"), info, 0));
            auto *m = new QLabel(message, info);
            m->setTextFormat(Qt::PlainText);
            m->setWordWrap(true);
            m->setStyleSheet(campaignMessageCss());
            iv->addWidget(m);
        }
        notifAddCapped(m_body, info, 720);
        if (m_recipients.isEmpty())
            return;
        m_body->addWidget(campaignHeading(tr3("Recipients", "Destinataires", "Wapokeaji"), m_bodyHost));
        auto *card = new QFrame(m_bodyHost);
        card->setObjectName(QStringLiteral("recipientsCard"));
        notifCard(card);
        auto *cv = new QVBoxLayout(card);
        for (const Json &rec : std::as_const(m_recipients)) {
            QString st = json::text(rec, "status");
            if (st.isEmpty())
                st = QStringLiteral("pending");
            const QColor color = st == QLatin1String("sent") ? kNotifGreen : st == QLatin1String("failed") ? kNotifRed : kNotifGrey;
            const VandoTheme::ChipColors tone = VandoTheme::chipColors(color);
            const QString icon = st == QLatin1String("sent") ? QStringLiteral("check")
                               : st == QLatin1String("failed") ? QStringLiteral("close")
                                                                : QStringLiteral("schedule");
            auto *row = new QWidget(card);
            row->setObjectName(QStringLiteral("recipientRow"));
            auto *h = new QHBoxLayout(row);
            auto *badge = new QLabel(row);
            badge->setFixedSize(28, 28);
            badge->setAlignment(Qt::AlignCenter);
            badge->setPixmap(VandoIcons::pixmap(icon, 16, tone.text));
            badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 14px;").arg(notifCss(tone.fill)));
            h->addWidget(badge);
            auto *texts = new QVBoxLayout;
            QString title = json::text(rec, "contact_name");
            if (title.isEmpty())
                title = json::text(rec, "recipient");
            auto *t = new QLabel(title, row);
            t->setTextFormat(Qt::PlainText);
            auto *s = new QLabel(json::text(rec, "recipient"), row);
            notifHint(s);
            texts->addWidget(t);
            texts->addWidget(s);
            h->addLayout(texts, 1);
            auto *chip = new QLabel(st, row);
            chip->setStyleSheet(notifChipCss(color) + QStringLiteral(" border-radius: 10px; padding: 2px 10px;"));
            h->addWidget(chip);
            const QString err = json::text(rec, "error_message");
            if (!err.isEmpty()) {
                auto *i = new QLabel(row);
                i->setPixmap(VandoIcons::pixmap(QStringLiteral("info_outline"), 16, notifInk(kNotifRed)));
                i->setToolTip(err);
                h->addWidget(i);
            }
            cv->addWidget(row);
        }
        m_body->addWidget(card);
    }

    QString m_id;
    std::optional<Json> m_record;
    QList<Json> m_recipients;
    bool m_loading = true;
    std::optional<QString> m_error;
    bool m_sending = false;
    bool m_tickInFlight = false;
    QTimer m_poll;
    QPushButton *m_send = nullptr;
    QWidget *m_bodyHost = nullptr;
    QVBoxLayout *m_body = nullptr;
};

} // namespace

void setCampaignPollPeriodForTests(int ms)
{
    CampaignDetailPage::pollPeriodOverride() = ms;
}

QWidget *createCampaignsListPage(QWidget *parent)
{
    return new ErpListPage(
        ErpListConfig{.module = QStringLiteral("notifications"),
                      .resource = QStringLiteral("campaigns"),
                      .title = kCmpCampaigns,
                      .breadcrumbs = {kCmpComms, kCmpCampaigns},
                      .headerActions =
                          [](QWidget *p) {
                              auto *add = new QPushButton(VandoIcons::icon(QStringLiteral("add"), Qt::white, 18), kCmpNew.text(), p);
                              add->setObjectName(QStringLiteral("campaignsNew"));
                              add->setStyleSheet(QStringLiteral("QPushButton { padding: 6px 14px; border-radius: 6px; }"));
                              QObject::connect(add, &QPushButton::clicked, p, [] { notifGo(QStringLiteral("/notifications/campaigns/add")); });
                              QWidget *trash = notifListTrashAction(p, QStringLiteral("campaigns"), kCmpTrashTitle);
                              trash->setObjectName(QStringLiteral("campaignsTrash"));
                              return QList<QWidget *>{add, trash};
                          },
                      .showEdit = false,
                      .showDelete = false,
                      .emptyContent = campaignsEmpty,
                      .customLoader = notifListLoader(QStringLiteral("/notifications/campaigns")),
                      .rowCard = campaignCard,
                      .allCards = true,
                      .showSearch = false,
                      .bareLoadError = true},
        parent);
}

QWidget *createCampaignAddPage(QWidget *parent)
{
    return new CampaignAddPage(parent);
}

QWidget *createCampaignDetailPage(const QString &id, QWidget *parent)
{
    return new CampaignDetailPage(id, parent);
}

} // namespace vando::notifications
