#include "vando_ui/src/theme/vando_theme.h"
#include "vando_business/features/notifications/notifications_pages.h"

#include "vando_business/core/utils/date_format.h"
#include "vando_business/features/notifications/in_app_notification_controller.h"
#include "vando_business/features/notifications/notif_trash_dialog.h"
#include "vando_business/features/notifications/notifications_common.h"
#include "vando_business/features/notifications/notifications_group_dialogs.h"
#include "vando_business/shared/custom_fields/custom_fields_detail_card.h"
#include "vando_business/shared/documents/confirm_dialog.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_business/shared/pickers/tenant_date_pickers.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/elided_label.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

namespace vando::notifications {

Json extractImportedContact(const QString &source, const Json &row)
{
    const auto textOf = [&row](const char *key) {
        const Json *v = json::find(row, key);
        return v ? json::textForm(*v).value_or(QString()) : QString();
    };
    const auto firstPresent = [&row, &textOf](const char *a, const char *b) {
        const Json *v = json::find(row, a);
        return v && !v->is_null() ? textOf(a) : textOf(b);
    };
    QString name, email, phone;
    if (source == QLatin1String("hrm-employees")) {
        name = QString(textOf("first_name").trimmed() + QLatin1Char(' ') + textOf("last_name").trimmed()).trimmed();
        email = textOf("work_email");
        phone = textOf("phone_number");
    } else if (source == QLatin1String("lms-students") || source == QLatin1String("lms-parents")
               || source == QLatin1String("logistics-drivers")) {
        name = firstPresent("full_name", "name");
        email = textOf("email");
        phone = textOf("phone");
    } else {
        name = firstPresent("name", "full_name");
        email = textOf("email");
        phone = textOf("phone");
    }
    return Json{{"name", name}, {"email", email}, {"phone", phone}, {"source", source}, {"source_id", textOf("id")}};
}

namespace {

const Tr3 kGrpComms{"Communications", "Communications", "Mawasiliano"};
const Tr3 kGrpContacts{"Contacts", "Contacts", "Anwani"};
const Tr3 kGrpGroups{"Groups", "Groupes", "Vikundi"};
const Tr3 kGrpTitle{"Contact Groups", "Groupes de contacts", "Vikundi vya Anwani"};
const Tr3 kGrpCancel{"Cancel", "Annuler", "Ghairi"};

QString memberChip(qint64 n)
{
    return QStringLiteral("%1 member%2").arg(n).arg(n == 1 ? QString() : QStringLiteral("s"));
}

// A group of the list. From 500 px the member chip and the delete button sit at the end of the
// line; narrower, the delete button moves up beside the name and the chip goes under the
// description, so a long name keeps the free width.
class GroupRow : public QFrame {
public:
    static constexpr int kWideFrom = 500;

    GroupRow(QWidget *avatar, QWidget *title, QWidget *description, QWidget *chip, QWidget *remove, QWidget *parent)
        : QFrame(parent), m_avatar(avatar), m_title(title), m_description(description), m_chip(chip), m_remove(remove)
    {
        m_grid = new QGridLayout(this);
        m_grid->setHorizontalSpacing(10);
        m_grid->setVerticalSpacing(2);
        arrange(true);
    }
    std::function<void()> onTap;
    bool isWide() const { return m_wide; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QFrame::resizeEvent(event);
        if ((width() >= kWideFrom) != m_wide)
            arrange(!m_wide);
    }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && onTap)
            QTimer::singleShot(0, this, onTap);
        QFrame::mouseReleaseEvent(event);
    }

private:
    void arrange(bool wide)
    {
        m_wide = wide;
        for (QWidget *w : {m_avatar, m_title, m_description, m_chip, m_remove})
            if (w)
                m_grid->removeWidget(w);
        m_grid->setColumnStretch(1, 1);
        m_grid->addWidget(m_avatar, 0, 0, 2, 1, Qt::AlignTop);
        if (wide) {
            m_grid->addWidget(m_title, 0, 1);
            if (m_description)
                m_grid->addWidget(m_description, 1, 1);
            m_grid->addWidget(m_chip, 0, 2, 2, 1, Qt::AlignVCenter);
            m_grid->addWidget(m_remove, 0, 3, 2, 1, Qt::AlignVCenter);
        } else {
            m_grid->addWidget(m_title, 0, 1);
            m_grid->addWidget(m_remove, 0, 2);
            int row = 1;
            if (m_description)
                m_grid->addWidget(m_description, row++, 1, 1, 2);
            m_grid->addWidget(m_chip, row, 1, 1, 2, Qt::AlignLeft);
        }
    }

    QWidget *m_avatar;
    QWidget *m_title;
    QWidget *m_description;
    QWidget *m_chip;
    QWidget *m_remove;
    QGridLayout *m_grid = nullptr;
    bool m_wide = true;
};

void groupClear(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->blockSignals(true);
            w->hide();
            w->deleteLater();
        } else if (QLayout *l = item->layout()) {
            groupClear(l);
        }
        delete item;
    }
}

// ---------------------------------------------------------------------------------------------
// Quick campaign to one group

class QuickCampaignSheet : public QDialog {
public:
    QuickCampaignSheet(QString groupId, QString groupName, QWidget *parent)
        : QDialog(parent), m_groupId(std::move(groupId)), m_groupName(std::move(groupName))
    {
        setObjectName(QStringLiteral("quickCampaignSheet"));
        setMaximumWidth(560);
        if (parent && parent->window())
            setMaximumHeight(int(parent->window()->height() * 0.88));
        auto *v = new QVBoxLayout(this);
        auto *head = new QHBoxLayout;
        auto *title = new QLabel(tr3("Send to \"%1\"", "Envoyer à \"%1\"", "Tuma kwa \"%1\"").arg(m_groupName), this);
        QFont f = title->font();
        f.setBold(true);
        title->setFont(f);
        auto *close = new QToolButton(this);
        close->setAutoRaise(true);
        notifIcon(close, QStringLiteral("close"), 18, NotifInk::secondary);
        connect(close, &QToolButton::clicked, this, &QDialog::reject);
        head->addWidget(title, 1);
        head->addWidget(close);
        v->addLayout(head);
        v->addWidget(new QLabel(tr3("Channel *", "Canal *", "Njia *"), this));
        m_catalogSpinner = new VandoSpinner(20, 3, this);
        v->addWidget(m_catalogSpinner, 0, Qt::AlignLeft);
        m_channel = new QComboBox(this);
        m_channel->setObjectName(QStringLiteral("quickChannel"));
        const std::pair<const char *, const char *> channels[] = {
            {"email", "Email"}, {"sms", "SMS"}, {"whatsapp", "WhatsApp"}, {"telegram", "Telegram"}, {"push", "Push"}};
        for (const auto &[value, label] : channels)
            m_channel->addItem(QString::fromLatin1(label), QString::fromLatin1(value));
        m_channel->setCurrentIndex(-1);
        connect(m_channel, &QComboBox::activated, this, [this] {
            m_providerId.clear();
            render();
        });
        v->addWidget(m_channel);
        m_providerLabel = new QLabel(this);
        v->addWidget(m_providerLabel);
        m_provider = new QComboBox(this);
        m_provider->setObjectName(QStringLiteral("quickProvider"));
        connect(m_provider, &QComboBox::activated, this, [this] { m_providerId = m_provider->currentData().toString(); });
        v->addWidget(m_provider);
        m_subjectLabel = new QLabel(tr3("Subject", "Objet", "Kichwa"), this);
        v->addWidget(m_subjectLabel);
        m_subject = new QLineEdit(this);
        m_subject->setObjectName(QStringLiteral("quickSubject"));
        v->addWidget(m_subject);
        v->addWidget(new QLabel(tr3("Message *", "Message *", "Ujumbe *"), this));
        m_message = new QPlainTextEdit(this);
        m_message->setObjectName(QStringLiteral("quickMessage"));
        m_message->setFixedHeight(m_message->fontMetrics().lineSpacing() * 6 + 14);
        v->addWidget(m_message);
        auto *hint = new QLabel(QStringLiteral("Use {{name}}, {{email}}, {{phone}} for personalisation"), this);
        hint->setTextFormat(Qt::PlainText);
        notifHint(hint, QStringLiteral("font-size: 11px;"));
        v->addWidget(hint);
        auto *modes = new QHBoxLayout;
        m_now = new QRadioButton(tr3("Send now", "Envoyer maintenant", "Tuma sasa"), this);
        m_now->setObjectName(QStringLiteral("quickSendNow"));
        m_now->setChecked(true);
        m_later = new QRadioButton(tr3("Schedule", "Planifier", "Ratiba"), this);
        m_later->setObjectName(QStringLiteral("quickSchedule"));
        connect(m_later, &QRadioButton::toggled, this, [this](bool on) {
            if (on && !m_scheduledAt)
                pickSchedule();
            render();
        });
        modes->addWidget(m_now);
        modes->addWidget(m_later);
        modes->addStretch(1);
        v->addLayout(modes);
        m_pick = new QPushButton(this);
        m_pick->setObjectName(QStringLiteral("quickPickTime"));
        connect(m_pick, &QPushButton::clicked, this, [this] { pickSchedule(); });
        v->addWidget(m_pick, 0, Qt::AlignLeft);
        m_error = new QLabel(this);
        m_error->setObjectName(QStringLiteral("quickError"));
        notifErrorText(m_error);
        m_error->setWordWrap(true);
        v->addWidget(m_error);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto *cancel = new QPushButton(kGrpCancel.text(), this);
        cancel->setObjectName(QStringLiteral("quickCancel"));
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        m_submit = new QPushButton(this);
        m_submit->setObjectName(QStringLiteral("quickSubmit"));
        connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
        buttons->addWidget(cancel);
        buttons->addWidget(m_submit);
        v->addLayout(buttons);
        render();
        loadCatalog();
    }

private:
    QList<std::pair<QString, QString>> providersFor(const QString &channel) const
    {
        return m_providers.value(channel);
    }

    QCoro::Task<> loadCatalog()
    {
        QPointer<QuickCampaignSheet> self(this);
        std::optional<ApiResponse> res;
        try {
            const QString path = QStringLiteral("/notifications/channels/catalog");
            res = co_await ApiClient::instance().get(path);
        } catch (...) {
        }
        if (!self)
            co_return;
        if (res && res->isSuccess() && res->body().is_object()) {
            const ChannelCatalog catalog = ChannelCatalog::fromBody(res->body());
            const std::pair<const char *, const QList<Json> *> lists[] = {
                {"email", &catalog.emailProviders}, {"sms", &catalog.smsChannels}, {"whatsapp", &catalog.instantChannels}};
            for (const auto &[channel, rows] : lists)
                for (const Json &row : *rows) {
                    const QString id = json::text(row, "id");
                    if (!id.isEmpty())
                        m_providers[QString::fromLatin1(channel)].append({id, json::text(row, "name")});
                }
        }
        m_catalogLoading = false;
        render();
    }

    QCoro::Task<> pickSchedule()
    {
        QPointer<QuickCampaignSheet> self(this);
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
        const QString channel = m_channel->currentData().toString();
        const bool sendNow = m_now->isChecked();
        if (channel.isEmpty()) {
            setError(tr3("Select a channel", "Sélectionnez un canal", "Chagua njia"));
            co_return;
        }
        if (m_message->toPlainText().trimmed().isEmpty()) {
            setError(tr3("Message is required", "Le message est obligatoire", "Ujumbe unahitajika"));
            co_return;
        }
        if (!sendNow && !m_scheduledAt) {
            setError(tr3("Pick a scheduled time", "Choisissez une heure d'envoi", "Chagua muda wa kutuma"));
            co_return;
        }
        QPointer<QuickCampaignSheet> self(this);
        m_submitting = true;
        setError({});
        render();
        const QString campaignName = m_groupName + QStringLiteral(" – ") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        const QStringList groupIds{m_groupId};
        Json body{{"name", campaignName},
                  {"channel", channel},
                  {"provider_id", m_providerId},
                  {"subject", m_subject->text().trimmed()},
                  {"message", m_message->toPlainText().trimmed()},
                  {"contact_ids", Json::array()},
                  {"group_ids", groupIds}};
        if (!sendNow)
            body["scheduled_at"] = m_scheduledAt->toUTC().toString(Qt::ISODateWithMs);
        std::optional<ApiResponse> created;
        QString failure;
        try {
            const QString path = QStringLiteral("/notifications/campaigns");
            created = co_await ApiClient::instance().post(path, std::move(body));
        } catch (...) {
            failure = notificationFailureText(std::current_exception());
        }
        if (!self)
            co_return;
        if (!created || !created->isSuccess()) {
            m_submitting = false;
            setError(created ? notifMessage(*created, QStringLiteral("Failed to create campaign")) : failure);
            render();
            co_return;
        }
        QString id = json::text(created->body(), "id");
        if (id.isEmpty())
            id = json::text(json::object(created->body(), "data"), "id");
        // The campaign exists either way; a send that was refused or never answered must not be
        // reported as queued.
        bool sent = !sendNow;
        QString sendFailure;
        if (sendNow && isAddressableSegment(id)) {
            try {
                const QString sendPath = notifPath(QStringLiteral("/notifications/campaigns"), id, QStringLiteral("/send"));
                const Json empty = Json::object();
                const ApiResponse res = co_await ApiClient::instance().post(sendPath, empty);
                sent = res.isSuccess();
                if (!sent)
                    sendFailure = res.message();
            } catch (...) {
                sendFailure = notificationFailureText(std::current_exception());
            }
            if (!self)
                co_return;
        }
        QWidget *host = parentWidget();
        accept();
        if (!sendNow)
            VandoSnack::success(host, tr3("Campaign scheduled for \"%1\"", "Campagne planifiée pour \"%1\"", "Kampeni imepangwa kwa \"%1\"")
                                          .arg(m_groupName));
        else if (sent)
            VandoSnack::success(host, tr3("Campaign queued — sending to \"%1\" in background",
                                          "Campagne en file — envoi à \"%1\" en arrière-plan",
                                          "Kampeni imepangwa — inatumwa kwa \"%1\" chinichini")
                                          .arg(m_groupName));
        else
            VandoSnack::show(host, SnackTone::warning,
                             tr3("Campaign created but not sent: %1", "Campagne créée mais non envoyée : %1", "Kampeni imeundwa lakini haijatumwa: %1")
                                 .arg(sendFailure.isEmpty() ? QStringLiteral("Unknown error") : sendFailure));
        notifGo(id.isEmpty() ? QStringLiteral("/notifications/campaigns/") : notifRoute(QStringLiteral("/notifications/campaigns"), id));
    }

    void setError(std::optional<QString> text)
    {
        m_errorText = std::move(text);
        m_error->setText(m_errorText.value_or(QString()));
        m_error->setVisible(m_errorText.has_value());
    }

    void render()
    {
        const QString channel = m_channel->currentData().toString();
        m_catalogSpinner->setVisible(m_catalogLoading);
        m_channel->setVisible(!m_catalogLoading);
        const auto providers = providersFor(channel);
        m_providerLabel->setVisible(!providers.isEmpty());
        m_provider->setVisible(!providers.isEmpty());
        if (!providers.isEmpty()) {
            m_providerLabel->setText(m_channel->currentText() + QStringLiteral(" Provider"));
            const QSignalBlocker block(m_provider);
            m_provider->clear();
            m_provider->setPlaceholderText(tr3("Use default", "Par défaut", "Tumia chaguo-msingi"));
            m_provider->addItem(tr3("— Use default —", "— Par défaut —", "— Tumia chaguo-msingi —"), QString());
            for (const auto &[id, name] : providers)
                m_provider->addItem(name.isEmpty() ? id : name, id);
            m_provider->setCurrentIndex(m_providerId.isEmpty() ? -1 : m_provider->findData(m_providerId));
        }
        m_subjectLabel->setVisible(channel == QLatin1String("email"));
        m_subject->setVisible(channel == QLatin1String("email"));
        const bool schedule = m_later->isChecked();
        m_pick->setVisible(schedule);
        m_pick->setText(m_scheduledAt ? formatDateTime(DateValue(*m_scheduledAt))
                                      : tr3("Pick date and time", "Choisir la date et l'heure", "Chagua tarehe na saa"));
        m_submit->setText(schedule ? tr3("Schedule Campaign", "Planifier la campagne", "Panga Kampeni")
                                   : tr3("Send Now", "Envoyer maintenant", "Tuma Sasa"));
        m_submit->setEnabled(!m_submitting);
        m_error->setVisible(m_errorText.has_value());
    }

    QString m_groupId;
    QString m_groupName;
    QHash<QString, QList<std::pair<QString, QString>>> m_providers;
    QString m_providerId;
    bool m_catalogLoading = true;
    bool m_submitting = false;
    std::optional<QDateTime> m_scheduledAt;
    std::optional<QString> m_errorText;
    VandoSpinner *m_catalogSpinner = nullptr;
    QComboBox *m_channel = nullptr;
    QLabel *m_providerLabel = nullptr;
    QComboBox *m_provider = nullptr;
    QLabel *m_subjectLabel = nullptr;
    QLineEdit *m_subject = nullptr;
    QPlainTextEdit *m_message = nullptr;
    QRadioButton *m_now = nullptr;
    QRadioButton *m_later = nullptr;
    QPushButton *m_pick = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_submit = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Import from the other modules

struct ImportSource {
    const char *key;
    const char *label;
    const char *path;
    const char *group;
};
const ImportSource kImportSources[] = {
    {"lms-students", "LMS Students", "/lms/students", "Students"},
    {"lms-parents", "LMS Parents", "/lms/parents", "Parents"},
    {"logistics-drivers", "Logistics Drivers", "/logistics/drivers", "Drivers"},
    {"logistics-customers", "Logistics Customers", "/logistics/customers", "Logistics Customers"},
    {"crm-contacts", "CRM Contacts", "/crm/contacts", "CRM Contacts"},
    {"hrm-employees", "Employees", "/hrm/employees", "Employees"},
};

class ImportFromModuleSheet : public QDialog {
public:
    ImportFromModuleSheet(std::function<void()> onSynced, QWidget *parent) : QDialog(parent), m_onSynced(std::move(onSynced))
    {
        setObjectName(QStringLiteral("importFromModuleSheet"));
        setMaximumWidth(560);
        resize(540, 560);
        auto *v = new QVBoxLayout(this);
        auto *head = new QHBoxLayout;
        auto *title = new QLabel(tr3("Import Contacts from Modules", "Importer des contacts depuis les modules", "Leta Anwani kutoka Moduli"), this);
        QFont f = title->font();
        f.setBold(true);
        title->setFont(f);
        auto *close = new QToolButton(this);
        close->setObjectName(QStringLiteral("importClose"));
        close->setAutoRaise(true);
        notifIcon(close, QStringLiteral("close"), 18, NotifInk::secondary);
        connect(close, &QToolButton::clicked, this, &QDialog::accept);
        head->addWidget(title, 1);
        head->addWidget(close);
        v->addLayout(head);
        auto *intro = new QLabel(tr3("Tap a source to fetch and sync contacts into their group. Existing contacts (matched by source ID) are updated, new ones are created.",
                                     "Choisissez une source pour récupérer et synchroniser ses contacts dans leur groupe. Les contacts existants (même ID source) sont mis à jour, les nouveaux sont créés.",
                                     "Gusa chanzo ili kuleta na kusawazisha anwani kwenye kikundi chao. Anwani zilizopo husasishwa, mpya huundwa."),
                                 this);
        intro->setWordWrap(true);
        notifHint(intro);
        v->addWidget(intro);
        m_rowsHost = new QWidget(this);
        m_rows = new QVBoxLayout(m_rowsHost);
        v->addWidget(m_rowsHost, 1);
        render();
        VandoTheme::onChange(this, [this] { render(); });
    }

    QCoro::Task<> sync(QString key, QString path, QString group)
    {
        QPointer<ImportFromModuleSheet> self(this);
        m_busy.insert(key);
        m_status.remove(key);
        render();
        QString status;
        try {
            const ApiResponse list = co_await ApiClient::instance().get(path);
            if (!self)
                co_return;
            if (!list.isSuccess()) {
                status = QStringLiteral("Fetch failed: ") + list.message();
            } else if (list.list().empty()) {
                status = QStringLiteral("No records found");
            } else {
                Json contacts = Json::array();
                std::optional<qsizetype> notARecord;
                qsizetype position = 0;
                for (const Json &row : list.list()) {
                    ++position;
                    // A row that is not a record makes the whole answer suspect: nothing of it is sent.
                    if (!row.is_object()) {
                        notARecord = position;
                        break;
                    }
                    if (Json c = extractImportedContact(key, row); !json::text(c, "name").isEmpty())
                        contacts.push_back(std::move(c));
                }
                if (notARecord) {
                    status = QStringLiteral("Error: record %1 of the answer is not an object").arg(*notARecord);
                } else if (contacts.empty()) {
                    status = QStringLiteral("No usable records");
                } else {
                    const qsizetype sentCount = qsizetype(contacts.size());
                    const QString upsertPath = QStringLiteral("/notifications/contacts/batch-upsert");
                    const Json body{{"contacts", contacts}, {"group_name", group}};
                    const ApiResponse res = co_await ApiClient::instance().post(upsertPath, body);
                    if (!self)
                        co_return;
                    if (!res.isSuccess()) {
                        status = QStringLiteral("Sync failed: ") + res.message();
                    } else {
                        // The server's count as it sent it, whatever its type; else the number sent.
                        const Json *upserted = res.body().is_object() ? json::find(res.body(), "upserted") : nullptr;
                        const QString count = upserted && !upserted->is_null() ? json::textForm(*upserted).value_or(QString())
                                                                               : QString::number(sentCount);
                        status = QStringLiteral("Synced %1 contacts → group \"%2\"").arg(count, group);
                        if (m_onSynced)
                            m_onSynced();
                    }
                }
            }
        } catch (...) {
            status = QStringLiteral("Error: ") + notificationFailureText(std::current_exception());
        }
        if (!self)
            co_return;
        m_busy.remove(key);
        m_status.insert(key, status);
        render();
    }

private:
    void render()
    {
        groupClear(m_rows);
        for (const ImportSource &s : kImportSources) {
            const QString key = QString::fromLatin1(s.key);
            auto *card = new QFrame(m_rowsHost);
            card->setObjectName(QStringLiteral("importSource_") + key);
            notifCard(card, 8);
            auto *h = new QHBoxLayout(card);
            auto *texts = new QVBoxLayout;
            auto *label = new QLabel(QString::fromLatin1(s.label), card);
            QFont f = label->font();
            f.setWeight(QFont::DemiBold);
            label->setFont(f);
            const QString status = m_status.value(key);
            auto *line = new QLabel(status.isEmpty() ? QStringLiteral("Group: ") + QString::fromLatin1(s.group) : status, card);
            line->setObjectName(QStringLiteral("importStatus"));
            line->setWordWrap(true);
            const VandoPalette &palette = VandoTheme::current().palette;
            line->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;")
                                    .arg(notifCss(status.isEmpty()                               ? palette.textSecondary
                                                  : status.startsWith(QLatin1String("Synced")) ? notifInk(kNotifGreen)
                                                                                               : notifInk(kNotifRed))));
            texts->addWidget(label);
            texts->addWidget(line);
            h->addLayout(texts, 1);
            if (m_busy.contains(key)) {
                h->addWidget(new VandoSpinner(20, 3, card));
            } else {
                auto *button = new QPushButton(status.startsWith(QLatin1String("Synced")) ? QStringLiteral("Re-sync") : QStringLiteral("Sync"), card);
                button->setObjectName(QStringLiteral("importSync"));
                connect(button, &QPushButton::clicked, this,
                        [this, key, path = QString::fromLatin1(s.path), group = QString::fromLatin1(s.group)] { sync(key, path, group); });
                h->addWidget(button);
            }
            m_rows->addWidget(card);
        }
        m_rows->addStretch(1);
    }

    std::function<void()> m_onSynced;
    QSet<QString> m_busy;
    QHash<QString, QString> m_status;
    QWidget *m_rowsHost = nullptr;
    QVBoxLayout *m_rows = nullptr;
};

QCoro::Task<> openDialog(QDialog *dialog)
{
    dialog->open();
    co_await qCoro(dialog, &QDialog::finished);
    dialog->deleteLater();
}

// ---------------------------------------------------------------------------------------------
// Groups list

// The list page a row or header action sits in, to reload it after a change.
void groupsReload(QPointer<QWidget> from)
{
    for (QWidget *w = from; w; w = w->parentWidget())
        if (auto *list = qobject_cast<ErpListPage *>(w)) {
            list->reload();
            return;
        }
}

QCoro::Task<> groupCreate(QPointer<QWidget> from)
{
    auto *dialog = new QDialog(from);
    dialog->setObjectName(QStringLiteral("newGroupDialog"));
    dialog->setWindowTitle(tr3("New Contact Group", "Nouveau groupe de contacts", "Kikundi Kipya cha Anwani"));
    auto *v = new QVBoxLayout(dialog);
    v->addWidget(new QLabel(tr3("Group Name *", "Nom du groupe *", "Jina la Kikundi *"), dialog));
    auto *name = new QLineEdit(dialog);
    name->setObjectName(QStringLiteral("newGroupName"));
    v->addWidget(name);
    v->addWidget(new QLabel(tr3("Description", "Description", "Maelezo"), dialog));
    auto *description = new QLineEdit(dialog);
    description->setObjectName(QStringLiteral("newGroupDescription"));
    v->addWidget(description);
    auto *buttons = new QHBoxLayout;
    auto *cancel = new QPushButton(kGrpCancel.text(), dialog);
    cancel->setObjectName(QStringLiteral("newGroupCancel"));
    auto *ok = new QPushButton(tr3("Create", "Créer", "Unda"), dialog);
    ok->setObjectName(QStringLiteral("newGroupCreate"));
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    v->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    dialog->open();
    name->setFocus();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    const QString groupName = name->text().trimmed();
    const QString groupDescription = description->text().trimmed();
    dialog->deleteLater();
    if (result != QDialog::Accepted || groupName.isEmpty() || !from)
        co_return;
    std::optional<ApiResponse> res;
    QString failure;
    try {
        const QString path = QStringLiteral("/notifications/contact-groups");
        const Json body{{"name", groupName}, {"description", groupDescription}};
        res = co_await ApiClient::instance().post(path, body);
    } catch (...) {
        failure = notificationFailureText(std::current_exception());
    }
    if (!from)
        co_return;
    if (res && res->isSuccess())
        groupsReload(from);
    else
        VandoSnack::error(from, res ? notifMessage(*res, QStringLiteral("Create failed")) : failure);
}

QCoro::Task<> groupRemove(QPointer<QWidget> row, QString id, QString name)
{
    const QString title = tr3("Delete \"%1\"", "Supprimer « %1 »", "Futa \"%1\"").arg(name);
    const QString text = tr3("Move this group to trash? Contacts themselves are not deleted.",
                             "Mettre ce groupe à la corbeille ? Les contacts eux-mêmes ne sont pas supprimés.",
                             "Hamisha kikundi hiki kwenye takataka? Anwani zenyewe hazifutwi.");
    const QString cancel = kGrpCancel.text();
    const QString yesText = tr3("Delete", "Supprimer", "Futa");
    const bool yes = co_await askConfirmation(row, title, text, cancel, yesText, true);
    if (!yes || !row)
        co_return;
    std::optional<ApiResponse> res;
    QString failure;
    try {
        const QString path = notifPath(QStringLiteral("/notifications/contact-groups"), id);
        res = co_await ApiClient::instance().del(path);
    } catch (...) {
        failure = notificationFailureText(std::current_exception());
    }
    if (!row)
        co_return;
    if (res && res->isSuccess())
        groupsReload(row);
    else
        VandoSnack::error(row, res ? notifMessage(*res, QStringLiteral("Delete failed")) : failure);
}

QWidget *groupCard(const Json &g, QWidget *parent)
{
    const QString id = json::text(g, "id");
    const QString name = json::text(g, "name");
    auto *title = new QLabel(name);
    title->setObjectName(QStringLiteral("groupName"));
    title->setTextFormat(Qt::PlainText);
    QFont f = title->font();
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    ElidedLabel *describe = nullptr;
    if (const QString description = json::text(g, "description"); !description.isEmpty()) {
        describe = new ElidedLabel(description, 1);
        describe->setObjectName(QStringLiteral("groupDescription"));
        notifHint(describe);
    }
    auto *chip = new QLabel(memberChip(json::integer(g, "member_count").value_or(0)));
    chip->setObjectName(QStringLiteral("groupMembers"));
    notifStyle(chip, [](const VandoPalette &p) -> QString {
        return QStringLiteral("background: %1; color: %2; border-radius: 10px; padding: 2px 10px;")
            .arg(notifCss(p.chipBackground), notifCss(VandoTheme::readableOn(p.primary, p.chipBackground)));
    });
    auto *del = new QToolButton;
    del->setObjectName(QStringLiteral("groupDelete"));
    del->setAutoRaise(true);
    del->setToolTip(tr3("Delete", "Supprimer", "Futa"));
    notifIcon(del, QStringLiteral("delete"), 18, NotifInk::error);
    auto *row = new GroupRow(notifAvatar(nullptr, 36, QString(), QStringLiteral("group")), title, describe, chip, del, parent);
    row->setObjectName(QStringLiteral("groupRow_") + id);
    row->setCursor(Qt::PointingHandCursor);
    const QPointer<QWidget> guard(row);
    QObject::connect(del, &QToolButton::clicked, row, [guard, id, name] { groupRemove(guard, id, name); });
    row->onTap = [id] { notifPush(notifRoute(QStringLiteral("/notifications/contact-groups"), id)); };
    return row;
}

QWidget *groupsEmpty(QWidget *parent)
{
    auto *empty = new QWidget(parent);
    auto *v = new QVBoxLayout(empty);
    auto *icon = new QLabel(empty);
    notifPicture(icon, QStringLiteral("group"), 48, NotifInk::secondary);
    icon->setAlignment(Qt::AlignCenter);
    v->addWidget(icon);
    auto *e = new QLabel(tr3("No contact groups yet", "Aucun groupe de contacts", "Bado hakuna vikundi"), empty);
    e->setObjectName(QStringLiteral("groupsEmpty"));
    e->setAlignment(Qt::AlignCenter);
    notifHint(e);
    v->addWidget(e);
    auto *create = new QPushButton(tr3("Create Group", "Créer un groupe", "Unda Kikundi"), empty);
    create->setObjectName(QStringLiteral("groupsCreate"));
    const QPointer<QWidget> guard(empty);
    QObject::connect(create, &QPushButton::clicked, empty, [guard] { groupCreate(guard); });
    v->addWidget(create, 0, Qt::AlignCenter);
    return empty;
}

QList<QWidget *> groupsHeaderActions(QWidget *page)
{
    auto *import = new QPushButton(tr3("Import from Module", "Importer depuis un module", "Leta kutoka Moduli"), page);
    import->setObjectName(QStringLiteral("groupsImport"));
    notifIcon(import, QStringLiteral("cloud_download"), 18, NotifInk::onPrimary);
    const QPointer<QWidget> guard(page);
    // Each successful synchronisation reloads the list; closing the dialog does not.
    QObject::connect(import, &QPushButton::clicked, page, [guard] {
        openDialog(new ImportFromModuleSheet([guard] { groupsReload(guard); }, guard));
    });
    auto *create = new QPushButton(VandoIcons::icon(QStringLiteral("add"), Qt::white, 18), tr3("New Group", "Nouveau groupe", "Kikundi Kipya"), page);
    create->setObjectName(QStringLiteral("groupsNew"));
    create->setStyleSheet(QStringLiteral("QPushButton { padding: 6px 14px; border-radius: 6px; }"));
    QObject::connect(create, &QPushButton::clicked, page, [guard] { groupCreate(guard); });
    QWidget *trash = notifListTrashAction(page, QStringLiteral("contact_groups"), Tr3{"Groups Trash", "Corbeille groupes", "Takataka ya Vikundi"});
    trash->setObjectName(QStringLiteral("groupsTrash"));
    return {import, create, trash};
}

// ---------------------------------------------------------------------------------------------
// Group detail

class GroupDetailPage : public QWidget {
public:
    GroupDetailPage(QString id, QWidget *parent) : QWidget(parent), m_id(std::move(id))
    {
        setObjectName(QStringLiteral("contactGroupDetailPage"));
        auto *col = new QVBoxLayout(notifScrollBody(this));
        col->setContentsMargins(24, 16, 24, 24);
        m_campaign = new QPushButton(VandoIcons::icon(QStringLiteral("send"), Qt::white, 18),
                                     tr3("Send Campaign", "Envoyer la campagne", "Tuma Kampeni"), this);
        m_campaign->setObjectName(QStringLiteral("groupSendCampaign"));
        m_campaign->setStyleSheet(QStringLiteral("QPushButton { padding: 6px 14px; border-radius: 6px; }"));
        connect(m_campaign, &QPushButton::clicked, this, [this] { openQuickCampaign(); });
        m_header = new VandoPageHeader({.title = tr3("Group", "Group", "Group"), .actions = {m_campaign}}, this);
        col->addWidget(m_header);
        m_bodyHost = new QWidget(this);
        m_body = new QVBoxLayout(m_bodyHost);
        m_body->setContentsMargins(0, 0, 0, 0);
        col->addWidget(m_bodyHost);
        col->addStretch(1);
        load();
    }

    QCoro::Task<> load()
    {
        QPointer<GroupDetailPage> self(this);
        m_loading = true;
        m_error.reset();
        render();
        std::optional<ApiResponse> res;
        QString failure;
        try {
            const QString path = notifPath(QStringLiteral("/notifications/contact-groups"), m_id);
            res = co_await ApiClient::instance().get(path);
        } catch (...) {
            failure = notificationFailureText(std::current_exception());
        }
        if (!self)
            co_return;
        if (res && res->isSuccess()) {
            const Json &payload = res->body().is_object() ? res->body() : json::emptyObject();
            const Json *group = json::find(payload, "group");
            m_group = group && group->is_object() ? *group : payload;
            m_members = notifRows(json::list(payload, "members"));
        } else {
            m_error = res ? res->message() : failure;
        }
        m_loading = false;
        render();
    }

private:
    QString title() const
    {
        const QString name = m_group ? json::text(*m_group, "name") : QString();
        return name.isEmpty() ? tr3("Group", "Group", "Group") : name;
    }

    void openQuickCampaign()
    {
        if (!m_group)
            return;
        openDialog(new QuickCampaignSheet(m_id, json::text(*m_group, "name"), this));
    }

    QCoro::Task<> removeMember(QString contactId, QString name)
    {
        QPointer<GroupDetailPage> self(this);
        const QString dialogTitle = tr3("Remove \"%1\"", "Retirer « %1 »", "Ondoa \"%1\"").arg(name);
        const QString text = tr3("Remove this contact from the group?", "Retirer ce contact du groupe ?", "Ondoa anwani hii kwenye kikundi?");
        const QString cancel = kGrpCancel.text();
        const QString yesText = tr3("Remove", "Supprimer", "Ondoa");
        const bool yes = co_await askConfirmation(this, dialogTitle, text, cancel, yesText, true);
        if (!yes || !self)
            co_return;
        std::optional<ApiResponse> res;
        QString failure;
        try {
            const QString path = notifPath(notifPath(QStringLiteral("/notifications/contact-groups"), m_id) + QStringLiteral("/members"), contactId);
            res = co_await ApiClient::instance().del(path);
        } catch (...) {
            failure = notificationFailureText(std::current_exception());
        }
        if (!self)
            co_return;
        if (res && res->isSuccess())
            co_await self->load();
        else
            VandoSnack::error(this, res ? notifMessage(*res, QStringLiteral("Remove failed")) : failure);
    }

    void render()
    {
        m_header->setTitle(title());
        m_header->setBreadcrumbs(QStringList{kGrpComms.text(), kGrpContacts.text(), kGrpGroups.text(), title()});
        m_campaign->setEnabled(!m_loading);
        groupClear(m_body);
        if (m_loading) {
            m_body->addWidget(new VandoSpinner(36, 4, m_bodyHost), 0, Qt::AlignCenter);
            return;
        }
        if (m_error) {
            auto *e = new QLabel(*m_error, m_bodyHost);
            e->setObjectName(QStringLiteral("groupError"));
            notifErrorText(e);
            m_body->addWidget(e, 0, Qt::AlignCenter);
            auto *retry = new QPushButton(tr3("Retry", "Réessayer", "Jaribu tena"), m_bodyHost);
            connect(retry, &QPushButton::clicked, this, [this] { load(); });
            m_body->addWidget(retry, 0, Qt::AlignCenter);
            return;
        }
        m_body->addWidget(new CustomFieldsDetailCard(QStringLiteral("notifications"), QStringLiteral("contact-groups"), m_id, m_bodyHost));
        m_body->addWidget(summaryCard());
        auto *head = new QHBoxLayout;
        auto *heading = new QLabel(tr3("Members", "Membres", "Wanachama"), m_bodyHost);
        QFont f = heading->font();
        f.setBold(true);
        heading->setFont(f);
        head->addWidget(heading, 1);
        auto *add = new QPushButton(tr3("Add Contact", "Ajouter un contact", "Ongeza Mawasiliano"), m_bodyHost);
        add->setObjectName(QStringLiteral("groupAddContact"));
        add->setFlat(true);
        notifIcon(add, QStringLiteral("person_add"), 18, NotifInk::primary);
        connect(add, &QPushButton::clicked, this, [this] { addContactManually(); });
        auto *manage = new QPushButton(tr3("Manage", "Gérer", "Simamia"), m_bodyHost);
        manage->setObjectName(QStringLiteral("groupManage"));
        manage->setFlat(true);
        notifIcon(manage, QStringLiteral("manage_accounts"), 18, NotifInk::primary);
        connect(manage, &QPushButton::clicked, this, [this] { manageMembers(); });
        head->addWidget(add);
        head->addWidget(manage);
        m_body->addLayout(head);
        if (m_members.isEmpty()) {
            auto *panel = new QFrame(m_bodyHost);
            panel->setObjectName(QStringLiteral("groupNoMembers"));
            notifCard(panel);
            auto *pv = new QVBoxLayout(panel);
            auto *icon = new QLabel(panel);
            notifPicture(icon, QStringLiteral("person_outline"), 32, NotifInk::secondary);
            pv->addWidget(icon, 0, Qt::AlignCenter);
            auto *none = new QLabel(tr3("No members in this group yet", "Aucun membre dans ce groupe", "Bado hakuna wanachama katika kikundi hiki"), panel);
            notifHint(none, QStringLiteral("border: none;"));
            pv->addWidget(none, 0, Qt::AlignCenter);
            m_body->addWidget(panel);
        }
        for (const Json &m : std::as_const(m_members))
            m_body->addWidget(memberCard(m));
    }

    QWidget *summaryCard()
    {
        auto *card = new QFrame(m_bodyHost);
        card->setObjectName(QStringLiteral("groupSummary"));
        notifCard(card);
        auto *h = new QHBoxLayout(card);
        h->addWidget(notifAvatar(card, 44, QString(), QStringLiteral("group")));
        auto *texts = new QVBoxLayout;
        auto *name = new QLabel(title(), card);
        name->setObjectName(QStringLiteral("groupSummaryTitle"));
        name->setTextFormat(Qt::PlainText);
        QFont f = name->font();
        f.setBold(true);
        name->setFont(f);
        texts->addWidget(name);
        if (const QString description = m_group ? json::text(*m_group, "description") : QString(); !description.isEmpty()) {
            auto *d = new QLabel(description, card);
            d->setObjectName(QStringLiteral("groupSummaryDescription"));
            d->setTextFormat(Qt::PlainText);
            d->setWordWrap(true);
            notifHint(d);
            texts->addWidget(d);
        }
        h->addLayout(texts, 1);
        auto *chip = new QLabel(memberChip(m_members.size()), card);
        chip->setObjectName(QStringLiteral("groupMemberChip"));
        notifStyle(chip, [](const VandoPalette &p) -> QString {
        return QStringLiteral("background: %1; color: %2; border-radius: 10px; padding: 2px 10px;")
            .arg(notifCss(p.chipBackground), notifCss(VandoTheme::readableOn(p.primary, p.chipBackground)));
    });
        h->addWidget(chip, 0, Qt::AlignVCenter);
        return card;
    }

    QWidget *memberCard(const Json &m)
    {
        const QString contactId = json::text(m, "id");
        const QString name = json::text(m, "name");
        auto *row = new QFrame(m_bodyHost);
        row->setObjectName(QStringLiteral("memberRow_") + contactId);
        notifCard(row, 8);
        auto *h = new QHBoxLayout(row);
        h->addWidget(notifAvatar(row, 36, name));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *title = new QLabel(name, row);
        title->setObjectName(QStringLiteral("memberName"));
        title->setTextFormat(Qt::PlainText);
        texts->addWidget(title);
        const std::pair<const char *, const char *> lines[] = {{"email", "mail_outline"}, {"phone", "phone"}};
        for (const auto &[key, icon] : lines) {
            const QString text = json::text(m, key);
            if (text.isEmpty())
                continue;
            auto *line = new QHBoxLayout;
            auto *glyph = new QLabel(row);
            notifPicture(glyph, QString::fromLatin1(icon), 14, NotifInk::secondary);
            line->addWidget(glyph);
            auto *value = new ElidedLabel(text, 1, row);
            value->setObjectName(QStringLiteral("member_") + QString::fromLatin1(key));
            notifHint(value, QStringLiteral("font-size: 12px;"));
            line->addWidget(value, 1);
            texts->addLayout(line);
        }
        h->addLayout(texts, 1);
        auto *remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("memberRemove"));
        remove->setAutoRaise(true);
        remove->setToolTip(tr3("Remove from group", "Retirer du groupe", "Ondoa kwenye kikundi"));
        notifIcon(remove, QStringLiteral("remove_circle_outline"), 20, NotifInk::error);
        connect(remove, &QToolButton::clicked, this, [this, contactId, name] { removeMember(contactId, name); });
        h->addWidget(remove);
        return row;
    }

    // The whole membership is sent back, so a contact unticked in the dialog simply leaves.
    QCoro::Task<> manageMembers()
    {
        QPointer<GroupDetailPage> self(this);
        std::optional<ApiResponse> res;
        QString failure;
        try {
            const QString path = QStringLiteral("/notifications/contacts");
            res = co_await ApiClient::instance().get(path);
        } catch (...) {
            failure = notificationFailureText(std::current_exception());
        }
        if (!self)
            co_return;
        if (!res || !res->isSuccess()) {
            VandoSnack::error(this, res ? notifMessage(*res, QStringLiteral("Failed to load contacts")) : failure);
            co_return;
        }
        QStringList selection;
        for (const Json &member : std::as_const(m_members))
            if (const QString id = json::text(member, "id"); !selection.contains(id))
                selection.append(id);
        auto *dialog = new ManageGroupContactsDialog(notifRows(res->list()), selection, this);
        dialog->open();
        const int result = co_await qCoro(dialog, &QDialog::finished);
        const QStringList chosen = dialog->selection();
        dialog->deleteLater();
        if (result != QDialog::Accepted || !self)
            co_return;
        std::optional<ApiResponse> saved;
        try {
            const QString path = notifPath(QStringLiteral("/notifications/contact-groups"), m_id);
            const Json body{{"name", m_group ? json::text(*m_group, "name") : QString()},
                            {"description", m_group ? json::text(*m_group, "description") : QString()},
                            {"contact_ids", chosen}};
            saved = co_await ApiClient::instance().put(path, body);
        } catch (...) {
            failure = notificationFailureText(std::current_exception());
        }
        if (!self)
            co_return;
        if (saved && saved->isSuccess())
            co_await self->load();
        else
            VandoSnack::error(this, saved ? notifMessage(*saved, QStringLiteral("Save failed")) : failure);
    }

    QCoro::Task<> addContactManually()
    {
        QPointer<GroupDetailPage> self(this);
        auto *dialog = new AddGroupContactDialog(this);
        dialog->open();
        const int result = co_await qCoro(dialog, &QDialog::finished);
        const std::optional<Json> created = dialog->created();
        dialog->deleteLater();
        if (result != QDialog::Accepted || !created || !self)
            co_return;
        if (const QString contactId = json::text(*created, "id"); !contactId.isEmpty()) {
            std::optional<ApiResponse> res;
            QString failure;
            try {
                const QString path = notifPath(QStringLiteral("/notifications/contact-groups"), m_id, QStringLiteral("/members"));
                const Json body{{"contact_ids", QStringList{contactId}}};
                res = co_await ApiClient::instance().post(path, body);
            } catch (...) {
                failure = notificationFailureText(std::current_exception());
            }
            if (!self)
                co_return;
            if (!res || !res->isSuccess())
                VandoSnack::show(this, SnackTone::warning, QStringLiteral("Contact created but could not add to group: ") + (res ? res->message() : failure));
        }
        co_await self->load();
    }

    QString m_id;
    std::optional<Json> m_group;
    QList<Json> m_members;
    bool m_loading = true;
    std::optional<QString> m_error;
    VandoPageHeader *m_header = nullptr;
    QPushButton *m_campaign = nullptr;
    QWidget *m_bodyHost = nullptr;
    QVBoxLayout *m_body = nullptr;
};

} // namespace

QWidget *createContactGroupsListPage(QWidget *parent)
{
    return new ErpListPage(ErpListConfig{.module = QStringLiteral("notifications"),
                                         .resource = QStringLiteral("contact-groups"),
                                         .title = kGrpTitle,
                                         .breadcrumbs = {kGrpComms, kGrpContacts, kGrpGroups},
                                         .headerActions = groupsHeaderActions,
                                         .showEdit = false,
                                         .showDelete = false,
                                         .emptyContent = groupsEmpty,
                                         .customLoader = notifListLoader(QStringLiteral("/notifications/contact-groups")),
                                         .rowCard = groupCard,
                                         .allCards = true,
                                         .showSearch = false,
                                         .bareLoadError = true},
                           parent);
}

QWidget *createContactGroupDetailPage(const QString &id, QWidget *parent)
{
    return new GroupDetailPage(id, parent);
}

QDialog *createQuickCampaignSheet(const QString &groupId, const QString &groupName, QWidget *parent)
{
    return new QuickCampaignSheet(groupId, groupName, parent);
}

QDialog *createImportFromModuleSheet(std::function<void()> onSynced, QWidget *parent)
{
    return new ImportFromModuleSheet(std::move(onSynced), parent);
}

} // namespace vando::notifications
