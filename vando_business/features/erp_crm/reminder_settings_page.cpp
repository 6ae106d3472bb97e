#include "vando_business/features/erp_crm/reminder_settings_page.h"

#include "vando_business/core/services/app_date_format.h"
#include "vando_business/features/erp_crm/crm_page_frame.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/pickers/phone_field.h"
#include "vando_business/shared/pickers/tenant_date_pickers.h"
#include "vando_business/shared/pickers/text_controller.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

namespace vando::crm {

namespace reminders_text {
const Tr3 title{"CRM Reminders", "Rappels CRM", "Vikumbusho vya CRM"};
const Tr3 enable{"Enable CRM Reminders", "Activer les rappels CRM", "Wezesha Vikumbusho vya CRM"};
const Tr3 enableNote{"Master switch for follow-ups, stale leads, closing opportunities and the daily digest",
                     "Commutateur principal pour les suivis, leads inactifs, clôture d'opportunités et le résumé quotidien",
                     "Swichi kuu ya ufuatiliaji, viongozi vilivyosimama, kufunga fursa na muhtasari wa kila siku"};
const Tr3 deliver{"Deliver Reminders Via", "Envoyer les rappels via", "Toa Vikumbusho Kupitia"};
const Tr3 deliverNote{"Pick one or more channels — each is dispatched independently",
                      "Choisissez un ou plusieurs canaux — chacun est distribué indépendamment",
                      "Chagua chaneli moja au zaidi — kila moja inatumwa kwa kujitegemea"};
const Tr3 providers{"Channel Providers", "Fournisseurs de canaux", "Watoa Chaneli"};
const Tr3 providersNote{"Configured in Settings → Notifications", "Configuré dans Paramètres → Notifications",
                        "Imesanidiwa katika Mipangilio → Arifa"};
const Tr3 none{"— None —", "— Aucun —", "— Hakuna —"};
const Tr3 recipients{"Default Recipients", "Destinataires par défaut", "Wapokeaji wa Chaguo-msingi"};
const Tr3 email{"Email Address", "Adresse e-mail", "Anwani ya Barua Pepe"};
const Tr3 phone{"Phone Number", "Numéro de téléphone", "Nambari ya Simu"};
const Tr3 im{"IM Handle", "Identifiant MI", "Kishikio cha IM"};
const Tr3 events{"Reminder Events", "Événements de rappel", "Matukio ya Vikumbusho"};
const Tr3 timing{"Timing", "Timing", "Wakati"};
const Tr3 leadTime{"Follow-up lead-time (hours)", "Délai de relance (heures)", "Muda wa ufuatiliaji (saa)"};
const Tr3 leadTimeHelp{"Notify this many hours before next_follow_up_at", "Notifier ces heures avant next_follow_up_at",
                       "Arifu masaa haya kabla ya next_follow_up_at"};
const Tr3 staleDays{"Stale lead threshold (days)", "Seuil prospect obsolète (jours)", "Kikomo cha waongozi wa zamani (siku)"};
const Tr3 staleDaysHelp{"Leads untouched longer than this are flagged", "Prospects intouchés plus longtemps sont signalés",
                        "Waongozi wasioguswa zaidi ya hii wanaandikwa alama"};
const Tr3 closingDays{"Opportunity closing window (days)", "Fenêtre de clôture d'opportunité (jours)", "Dirisha la kufunga fursa (siku)"};
const Tr3 closingDaysHelp{"Opps with expected_close within this many days trigger", "Opps avec expected_close dans ces jours déclenchent",
                          "Fursa zenye expected_close ndani ya siku hizi zinasababisha"};
const Tr3 digestTime{"Daily digest time", "Heure du résumé quotidien", "Wakati wa muhtasari wa kila siku"};
const Tr3 timezone{"Reminder timezone (IANA)", "Fuseau horaire du rappel (IANA)", "Ukanda wa saa wa ukumbusho (IANA)"};
const Tr3 save{"Save Reminder Settings", "Enregistrer les paramètres de rappel", "Hifadhi Mipangilio ya Vikumbusho"};
const Tr3 retry{"Retry", "Réessayer", "Jaribu tena"};
const Tr3 loadFailed{"The reminder settings could not be loaded, so saving is off to keep the stored settings safe.",
                     "Les paramètres de rappel n'ont pas pu être chargés : l'enregistrement est désactivé pour protéger les paramètres enregistrés.",
                     "Mipangilio ya vikumbusho haikuweza kupakiwa, kwa hivyo kuhifadhi kumezimwa ili kulinda mipangilio iliyohifadhiwa."};
const QString recipientsNote = QStringLiteral(
    "Email, SMS, and instant reminders go to the assigned owner when available, otherwise to the matching tenant default below. "
    "Push and in-app notifications go to the assigned owner. Daily digests go to tenant defaults.");
const QString timezoneHelp =
    QStringLiteral("Wall-clock used to render reminder dates and the daily-digest send time. Blank = UTC. Example: Africa/Nairobi");
const QString saved = QStringLiteral("Reminder settings saved.");
} // namespace reminders_text

namespace {

namespace rt = reminders_text;

const QString kRemindersPath = QStringLiteral("/crm/settings/notifications/");
const QString kCataloguePath = QStringLiteral("/notifications/channels/catalog");

struct ReminderChannel {
    const char *key;
    const char *label;
};
const ReminderChannel kReminderChannels[] = {
    {"email", "Email"},
    {"sms", "SMS"},
    {"im", "Instant Messaging (WhatsApp / Telegram / etc.)"},
    {"push", "Push notifications"},
    {"in_app", "In-app notifications"},
};

struct ReminderEvent {
    const char *key;
    const char *title;
    const char *subtitle;
};
const ReminderEvent kReminderEvents[] = {
    {"followup_due_enabled", "Follow-up due", "Fires when a lead, contact or opportunity follow-up is approaching"},
    {"stale_lead_enabled", "Stale lead alert", "Lead has had no activity beyond the threshold below"},
    {"opportunity_closing_enabled", "Opportunity closing", "Opportunity expected to close within the window below"},
    {"daily_digest_enabled", "Daily digest", "A single per-tenant summary email at the time below"},
};

QLabel *remindersLabel(QWidget *parent, const QString &name = {})
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

QLabel *remindersNote(QWidget *parent)
{
    QLabel *label = remindersLabel(parent);
    VandoTheme::follow(label, [label] { label->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(erptone::hint().name())); });
    return label;
}

bool remindersFlag(const Json &settings, const char *key, bool fallback)
{
    const Json *value = json::find(settings, key);
    return value && value->is_boolean() ? value->get<bool>() : fallback;
}

QList<Json> remindersProviders(const Json &catalogue, const char *key)
{
    QList<Json> out;
    for (const Json &row : json::list(catalogue, key))
        if (row.is_object())
            out.append(row);
    return out;
}

} // namespace

QTime CrmRemindersSettingsPage::_parseHHmm(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return QTime(8, 0);
    const QStringList parts = text->split(QLatin1Char(':'));
    if (parts.size() < 2)
        return QTime(8, 0);
    bool hourOk = false, minuteOk = false;
    const qint64 hour = parts[0].trimmed().toLongLong(&hourOk);
    const qint64 minute = parts[1].trimmed().toLongLong(&minuteOk);
    return QTime(int(std::clamp<qint64>(hourOk ? hour : 8, 0, 23)), int(std::clamp<qint64>(minuteOk ? minute : 0, 0, 59)));
}

QString CrmRemindersSettingsPage::_fmtHHmm(QTime time)
{
    return QStringLiteral("%1:%2").arg(time.hour(), 2, 10, QLatin1Char('0')).arg(time.minute(), 2, 10, QLatin1Char('0'));
}

qint64 CrmRemindersSettingsPage::wholeOr(const QString &text, qint64 fallback)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : fallback;
}

CrmRemindersSettingsPage::CrmRemindersSettingsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("crmRemindersSettingsPage"));
    m_phoneController = new TextController(this);
    build();
    _load();
}

void CrmRemindersSettingsPage::build()
{
    const auto tr = crmTextKeeper(m_texts);
    QScrollArea *scroll = crmPageScroll(this);
    auto *content = new QWidget;
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(24, 20, 24, 24);
    v->setSpacing(12);
    auto *header = new VandoPageHeader({.title = rt::title.text()}, content);
    tr([header] { header->setTitle(rt::title.text()); });
    v->addWidget(header);

    m_errorLabel = remindersLabel(content, QStringLiteral("remindersError"));
    VandoTheme::follow(m_errorLabel, [l = m_errorLabel] { l->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::error().name())); });
    v->addWidget(m_errorLabel);
    m_retry = new QPushButton(content);
    m_retry->setObjectName(QStringLiteral("remindersRetry"));
    m_retry->setProperty("vandoVariant", QStringLiteral("outlined"));
    connect(m_retry, &QPushButton::clicked, this, [this] { _load(); });
    v->addWidget(m_retry, 0, Qt::AlignLeft);
    m_successLabel = remindersLabel(content, QStringLiteral("remindersSuccess"));
    VandoTheme::follow(m_successLabel, [l = m_successLabel] {
        l->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::on(QColor(0x52, 0xC4, 0x1A)).name()));
    });
    v->addWidget(m_successLabel);
    m_spinner = new QWidget(content);
    auto *sv = new QVBoxLayout(m_spinner);
    sv->addWidget(new VandoSpinner(32, 3, m_spinner), 0, Qt::AlignCenter);
    v->addWidget(m_spinner);

    m_body = new QWidget(content);
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(12);
    const auto card = [&]() {
        auto *frame = new QFrame(m_body);
        frame->setObjectName(QStringLiteral("remindersCard"));
        VandoTheme::follow(frame, [frame] {
            const VandoPalette &p = VandoTheme::current().palette;
            frame->setStyleSheet(QStringLiteral("QFrame#remindersCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                                     .arg(p.card.name(), p.border.name()));
        });
        auto *layout = new QVBoxLayout(frame);
        layout->setContentsMargins(16, 14, 16, 14);
        layout->setSpacing(8);
        body->addWidget(frame);
        return std::make_pair(frame, layout);
    };
    const auto heading = [&](QWidget *parent, QVBoxLayout *layout, const Tr3 &text) {
        QLabel *label = remindersLabel(parent);
        label->setStyleSheet(QStringLiteral("font-weight: 600; font-size: 15px;"));
        tr([label, text] { label->setText(text.text()); });
        layout->addWidget(label);
    };
    const auto switchRow = [&](QWidget *parent, QVBoxLayout *layout, const QString &name, const Tr3 &title, const Tr3 &subtitle, bool bold,
                               bool *flag) {
        auto *box = new QCheckBox(parent);
        box->setObjectName(name);
        if (bold)
            box->setStyleSheet(QStringLiteral("font-weight: 700;"));
        connect(box, &QCheckBox::toggled, this, [flag](bool on) { *flag = on; });
        layout->addWidget(box);
        QLabel *note = remindersNote(parent);
        note->setContentsMargins(26, 0, 0, 0);
        tr([box, note, title, subtitle] {
            box->setText(title.text());
            note->setText(subtitle.text());
        });
        layout->addWidget(note);
        return box;
    };
    const auto field = [&](QWidget *parent, QVBoxLayout *layout, const QString &name, const Tr3 &label, const std::optional<Tr3> &help) {
        QLabel *caption = remindersLabel(parent);
        tr([caption, label] { caption->setText(label.text()); });
        layout->addWidget(caption);
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(name);
        layout->addWidget(edit);
        if (help) {
            QLabel *note = remindersNote(parent);
            tr([note, h = *help] { note->setText(h.text()); });
            layout->addWidget(note);
        }
        return edit;
    };

    auto [masterCard, master] = card();
    m_enabledBox = switchRow(masterCard, master, QStringLiteral("remindersEnabled"), rt::enable, rt::enableNote, true, &m_enabled);

    auto [channelCard, channels] = card();
    heading(channelCard, channels, rt::deliver);
    QLabel *deliverNote = remindersNote(channelCard);
    tr([deliverNote] { deliverNote->setText(rt::deliverNote.text()); });
    channels->addWidget(deliverNote);
    for (const ReminderChannel &channel : kReminderChannels) {
        auto *box = new QCheckBox(QString::fromUtf8(channel.label), channelCard);
        const QString key = QString::fromLatin1(channel.key);
        box->setObjectName(QStringLiteral("remindersChannel_") + key);
        connect(box, &QCheckBox::clicked, this, [this, key](bool on) { toggleChannel(key, on); });
        m_channelBoxes.append(box);
        channels->addWidget(box);
    }

    auto [providerCard, providers] = card();
    heading(providerCard, providers, rt::providers);
    QLabel *providersNote = remindersNote(providerCard);
    tr([providersNote] { providersNote->setText(rt::providersNote.text()); });
    providers->addWidget(providersNote);
    const auto providerBox = [&](const QString &name, const QString &label, QString *chosen) {
        QLabel *caption = remindersLabel(providerCard);
        caption->setText(label);
        providers->addWidget(caption);
        auto *box = new QComboBox(providerCard);
        box->setObjectName(name);
        connect(box, &QComboBox::activated, this, [this, box, chosen](int index) {
            *chosen = box->itemData(index).toString();
            renderProviders();
        });
        providers->addWidget(box);
        return box;
    };
    m_emailProviderBox = providerBox(QStringLiteral("remindersEmailProvider"), QStringLiteral("Email Provider"), &m_emailProvider);
    m_smsProviderBox = providerBox(QStringLiteral("remindersSmsProvider"), QStringLiteral("SMS Provider"), &m_smsProvider);
    m_imProviderBox = providerBox(QStringLiteral("remindersImProvider"), QStringLiteral("Instant Messaging"), &m_imProvider);

    auto [recipientCard, recipients] = card();
    heading(recipientCard, recipients, rt::recipients);
    QLabel *recipientsNote = remindersNote(recipientCard);
    recipientsNote->setText(rt::recipientsNote);
    recipients->addWidget(recipientsNote);
    m_emailField = field(recipientCard, recipients, QStringLiteral("remindersRecipientEmail"), rt::email, std::nullopt);
    connect(m_emailField, &QLineEdit::textEdited, this, [this](const QString &text) { m_recipientEmail = text; });
    m_phoneField = new PhoneField({.controller = m_phoneController, .label = rt::phone.text(), .onChanged = [this](QString number) {
                                       m_recipientPhone = std::move(number);
                                   }},
                                  recipientCard);
    m_phoneField->setObjectName(QStringLiteral("remindersRecipientPhone"));
    recipients->addWidget(m_phoneField);
    m_imField = field(recipientCard, recipients, QStringLiteral("remindersRecipientIm"), rt::im, std::nullopt);
    connect(m_imField, &QLineEdit::textEdited, this, [this](const QString &text) { m_recipientIm = text; });

    auto [eventCard, eventsLayout] = card();
    heading(eventCard, eventsLayout, rt::events);
    bool *const eventFlags[] = {&m_followupDue, &m_staleLead, &m_opportunityClosing, &m_dailyDigest};
    QCheckBox **const eventBoxes[] = {&m_followupBox, &m_staleBox, &m_closingBox, &m_digestBox};
    for (int i = 0; i < 4; ++i) {
        const ReminderEvent &e = kReminderEvents[i];
        const Tr3 title{QString::fromLatin1(e.title), QString::fromLatin1(e.title), QString::fromLatin1(e.title)};
        const Tr3 subtitle{QString::fromLatin1(e.subtitle), QString::fromLatin1(e.subtitle), QString::fromLatin1(e.subtitle)};
        *eventBoxes[i] = switchRow(eventCard, eventsLayout, QStringLiteral("reminders_") + QString::fromLatin1(e.key), title, subtitle, false,
                                   eventFlags[i]);
    }

    auto [timingCard, timingLayout] = card();
    heading(timingCard, timingLayout, rt::timing);
    m_leadTime = field(timingCard, timingLayout, QStringLiteral("remindersLeadTime"), rt::leadTime, rt::leadTimeHelp);
    m_staleDays = field(timingCard, timingLayout, QStringLiteral("remindersStaleDays"), rt::staleDays, rt::staleDaysHelp);
    m_closingDays = field(timingCard, timingLayout, QStringLiteral("remindersClosingDays"), rt::closingDays, rt::closingDaysHelp);
    for (QLineEdit *number : {m_leadTime, m_staleDays, m_closingDays})
        number->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_leadTime->setText(QStringLiteral("1"));
    m_staleDays->setText(QStringLiteral("14"));
    m_closingDays->setText(QStringLiteral("7"));
    auto *digestRow = new QHBoxLayout;
    QLabel *digestCaption = remindersLabel(timingCard);
    tr([digestCaption] { digestCaption->setText(rt::digestTime.text()); });
    digestRow->addWidget(digestCaption);
    digestRow->addStretch(1);
    m_digestLabel = remindersLabel(timingCard, QStringLiteral("remindersDigestTime"));
    m_digestLabel->setStyleSheet(QStringLiteral("font-weight: 600;"));
    digestRow->addWidget(m_digestLabel);
    auto *clock = new QToolButton(timingCard);
    clock->setObjectName(QStringLiteral("remindersPickTime"));
    clock->setAutoRaise(true);
    VandoTheme::follow(clock, [clock] { clock->setIcon(VandoIcons::icon(QStringLiteral("access_time"), erptone::text(), 20)); });
    connect(clock, &QToolButton::clicked, this, [this] { _pickDigestTime(); });
    digestRow->addWidget(clock);
    timingLayout->addLayout(digestRow);
    m_timezone = field(timingCard, timingLayout, QStringLiteral("remindersTimezone"), rt::timezone,
                       Tr3{rt::timezoneHelp, rt::timezoneHelp, rt::timezoneHelp});
    v->addWidget(m_body);

    m_save = new QPushButton(content);
    m_save->setObjectName(QStringLiteral("remindersSave"));
    connect(m_save, &QPushButton::clicked, this, [this] { _save(); });
    v->addWidget(m_save, 0, Qt::AlignLeft);
    v->addStretch(1);
    scroll->setWidget(content);
    tr([this] {
        m_retry->setText(rt::retry.text());
        render();
        renderProviders();
    });
}

void CrmRemindersSettingsPage::render()
{
    const QString error = m_loadFailed && !m_loading ? rt::loadFailed.text() + (m_error ? QStringLiteral("\n") + *m_error : QString())
                                                     : m_error.value_or(QString());
    m_errorLabel->setText(error);
    m_errorLabel->setVisible(!error.isEmpty());
    m_retry->setVisible(m_loadFailed && !m_loading);
    m_successLabel->setText(m_success.value_or(QString()));
    m_successLabel->setVisible(m_success.has_value());
    m_spinner->setVisible(m_loading);
    m_body->setVisible(!m_loading && !m_loadFailed);
    m_save->setEnabled(!m_saving && !m_loading && !m_loadFailed);
    m_save->setText(m_saving ? QStringLiteral("…") : rt::save.text());
    m_enabledBox->setChecked(m_enabled);
    m_followupBox->setChecked(m_followupDue);
    m_staleBox->setChecked(m_staleLead);
    m_closingBox->setChecked(m_opportunityClosing);
    m_digestBox->setChecked(m_dailyDigest);
    m_digestLabel->setText(_fmtHHmm(m_digestTime));
    renderChannels();
}

void CrmRemindersSettingsPage::renderChannels()
{
    for (QCheckBox *box : m_channelBoxes)
        box->setChecked(m_channels.contains(box->objectName().mid(QStringLiteral("remindersChannel_").size())));
}

void CrmRemindersSettingsPage::renderProviders()
{
    const auto fill = [](QComboBox *box, const QList<Json> &providers, const QString &chosen) {
        box->clear();
        box->setPlaceholderText(rt::none.text());
        box->addItem(rt::none.text(), QString());
        int index = -1;
        for (const Json &provider : providers) {
            const QString id = json::text(provider, "id");
            box->addItem(json::text(provider, "name"), id);
            // Only a provider the catalogue lists shows as chosen; "— None —" and an unknown id
            // show no choice.
            if (!chosen.isEmpty() && id == chosen && index < 0)
                index = box->count() - 1;
        }
        box->setCurrentIndex(index);
    };
    fill(m_emailProviderBox, m_emailProviders, m_emailProvider);
    fill(m_smsProviderBox, m_smsChannels, m_smsProvider);
    fill(m_imProviderBox, m_imChannels, m_imProvider);
}

void CrmRemindersSettingsPage::toggleChannel(const QString &key, bool on)
{
    if (on) {
        if (!m_channels.contains(key))
            m_channels.append(key);
    } else {
        m_channels.removeAll(key);
        // At least one channel always stays chosen.
        if (m_channels.isEmpty())
            m_channels.append(QStringLiteral("email"));
    }
    renderChannels();
}

void CrmRemindersSettingsPage::setDigestTime(QTime time)
{
    m_digestTime = time;
    m_digestLabel->setText(_fmtHHmm(m_digestTime));
}

void CrmRemindersSettingsPage::retranslate()
{
    for (const auto &apply : m_texts)
        apply();
}

void CrmRemindersSettingsPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_save)
        QTimer::singleShot(0, this, [this] { retranslate(); });
}

void CrmRemindersSettingsPage::applySettings(const Json &s)
{
    // A value of another type than expected takes that key's default; the other keys still load.
    m_enabled = remindersFlag(s, "notifications_enabled", true);
    m_channels.clear();
    for (const Json &channel : json::list(s, "delivery_channels"))
        if (const std::optional<QString> key = json::textForm(channel); key && !m_channels.contains(*key))
            m_channels.append(*key);
    if (m_channels.isEmpty())
        m_channels.append(QStringLiteral("email"));
    m_emailProvider = json::text(s, "email_provider_id");
    m_smsProvider = json::text(s, "sms_provider_id");
    m_imProvider = json::text(s, "im_provider_id");
    m_followupDue = remindersFlag(s, "followup_due_enabled", true);
    m_staleLead = remindersFlag(s, "stale_lead_enabled", true);
    m_opportunityClosing = remindersFlag(s, "opportunity_closing_enabled", true);
    m_dailyDigest = remindersFlag(s, "daily_digest_enabled", false);
    const auto number = [&s](const char *key, const char *fallback) {
        const Json *value = json::find(s, key);
        const std::optional<QString> text = value && !value->is_null() ? json::textForm(*value) : std::nullopt;
        return text.value_or(QString::fromLatin1(fallback));
    };
    m_leadTime->setText(number("followup_lead_time_hours", "1"));
    m_staleDays->setText(number("stale_lead_threshold_days", "14"));
    m_closingDays->setText(number("opportunity_closing_days", "7"));
    m_digestTime = _parseHHmm(json::optText(s, "daily_digest_time"));
    const QString zone = json::text(s, "timezone").trimmed();
    m_timezone->setText(zone.isEmpty() ? AppDateFormat::instance().tenantTimezone() : zone);
    m_recipientEmail = json::text(s, "default_recipient_email");
    m_recipientPhone = json::text(s, "default_recipient_phone");
    m_recipientIm = json::text(s, "default_recipient_im");
    m_emailField->setText(m_recipientEmail);
    m_phoneController->setText(m_recipientPhone);
    m_imField->setText(m_recipientIm);
}

void CrmRemindersSettingsPage::applyCatalogue(const Json &catalogue)
{
    m_emailProviders = remindersProviders(catalogue, "email_providers");
    m_smsChannels = remindersProviders(catalogue, "sms_channels");
    m_imChannels = remindersProviders(catalogue, "instant_message_channels");
}

Json CrmRemindersSettingsPage::saveBody() const
{
    Json body = Json::object();
    body["notifications_enabled"] = m_enabled;
    body["delivery_channels"] = m_channels.isEmpty() ? QStringList{QStringLiteral("email")} : m_channels;
    body["email_provider_id"] = m_emailProvider;
    body["sms_provider_id"] = m_smsProvider;
    body["im_provider_id"] = m_imProvider;
    body["followup_due_enabled"] = m_followupDue;
    body["stale_lead_enabled"] = m_staleLead;
    body["opportunity_closing_enabled"] = m_opportunityClosing;
    body["daily_digest_enabled"] = m_dailyDigest;
    body["followup_lead_time_hours"] = wholeOr(m_leadTime->text(), 1);
    body["stale_lead_threshold_days"] = wholeOr(m_staleDays->text(), 14);
    body["opportunity_closing_days"] = wholeOr(m_closingDays->text(), 7);
    body["daily_digest_time"] = _fmtHHmm(m_digestTime);
    body["timezone"] = m_timezone->text().trimmed();
    body["default_recipient_email"] = m_recipientEmail;
    body["default_recipient_phone"] = m_recipientPhone;
    body["default_recipient_im"] = m_recipientIm;
    return body;
}

QCoro::Task<> CrmRemindersSettingsPage::_load()
{
    if (m_loadRunning)
        co_return;
    m_loadRunning = true;
    QPointer<CrmRemindersSettingsPage> self(this);
    m_loading = true;
    render();
    std::optional<QString> failure;
    std::optional<Json> settings;
    std::optional<Json> catalogue;
    try {
        ApiClient &api = ApiClient::instance();
        QCoro::Task<ApiResponse> settingsTask = api.get(kRemindersPath);
        QCoro::Task<ApiResponse> catalogueTask = api.get(kCataloguePath);
        const ApiResponse settingsAnswer = co_await std::move(settingsTask);
        const ApiResponse catalogueAnswer = co_await std::move(catalogueTask);
        // A refused read says nothing about what is stored: the form must not open on the
        // defaults and save them over it. Only "none stored yet" opens on the defaults.
        if (settingsAnswer.isSuccess() && settingsAnswer.body().is_object())
            settings = settingsAnswer.body();
        else if (settingsAnswer.statusCode() != 404)
            failure = settingsAnswer.isSuccess() ? QStringLiteral("Unknown error") : settingsAnswer.message();
        if (catalogueAnswer.isSuccess() && catalogueAnswer.body().is_object())
            catalogue = catalogueAnswer.body();
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    }
    if (!self)
        co_return;
    m_loadRunning = false;
    m_loading = false;
    m_loadFailed = failure.has_value();
    if (failure) {
        m_error = failure;
    } else {
        if (m_error && !m_saving)
            m_error.reset();
        if (settings)
            applySettings(*settings);
        else
            applySettings(Json::object());
    }
    if (catalogue)
        applyCatalogue(*catalogue);
    render();
    renderProviders();
    Q_EMIT loadFinished();
}

QCoro::Task<> CrmRemindersSettingsPage::_save()
{
    if (m_saving || m_loading || m_loadFailed)
        co_return;
    QPointer<CrmRemindersSettingsPage> self(this);
    m_saving = true;
    m_error.reset();
    m_success.reset();
    render();
    Json body = saveBody();
    std::optional<ApiResponse> answer;
    std::optional<QString> failure;
    try {
        answer = co_await ApiClient::instance().put(kRemindersPath, std::move(body));
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    }
    if (!self)
        co_return;
    if (failure) {
        m_error = failure;
    } else if (!answer->isSuccess()) {
        // The server said no: its reason shows and what the user typed stays to be corrected.
        m_error = answer->message();
    } else {
        co_await _load();
        if (!self)
            co_return;
        if (!m_loadFailed)
            m_success = rt::saved;
    }
    m_saving = false;
    render();
    Q_EMIT saveFinished();
}

QCoro::Task<> CrmRemindersSettingsPage::_pickDigestTime()
{
    QPointer<CrmRemindersSettingsPage> self(this);
    auto *dialog = new TimePickerDialog(m_digestTime, rt::digestTime.text(), this);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    const QTime picked = dialog->selectedTime();
    dialog->deleteLater();
    if (!self || result != QDialog::Accepted)
        co_return;
    setDigestTime(picked);
}

} // namespace vando::crm
