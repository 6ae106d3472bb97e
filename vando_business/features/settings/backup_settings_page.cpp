#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/features/settings/backup_settings_page.h"

#include "vando_business/core/utils/date_format.h"
#include "vando_business/features/settings/settings_kit.h"
#include "vando_business/shared/documents/confirm_dialog.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/services/file_saving.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"

#include <QCheckBox>
#include <QEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace vando::settings {

namespace backup_text {
const Tr3 title{"Backup & Data", "Sauvegarde & Données", "Nakala rudufu & Data"};
const Tr3 subtitle{"Database backup and data management", "Sauvegarde BD et gestion des données", "Nakala ya hifadhidata na usimamizi wa data"};
const Tr3 managed{"Managed by the platform", "Géré par la plateforme", "Inasimamiliwa na jukwaa"};
const Tr3 deployment{"Deployment: ", "Deploiement : ", "Usakinishaji: "};
const Tr3 manual{"Manual Backup", "Sauvegarde manuelle", "Nakala Rudufu ya Mkono"};
const Tr3 manualLine{"Creates a full backup of every module database on this on-premises install.",
                     "Crée une sauvegarde complète de chaque base de données de module sur cette installation sur site.",
                     "Inaunda nakala rudufu kamili ya kila hifadhidata ya moduli kwenye usakinishaji huu wa majengo."};
const Tr3 covers{"Covers all ERP modules: HR, Accounting, Compliance, etc. Only enabled on on-premises deployments.",
                 "Couvre tous les modules ERP : RH, comptabilite, conformite, etc. Active uniquement sur les installations sur site.",
                 "Inahusu moduli zote za ERP: HR, Uhasibu, Uzingatiaji, n.k. Huwashwa tu kwenye usakinishaji wa ndani."};
const Tr3 createNow{"Create Backup Now", "Creer une sauvegarde maintenant", "Tengeneza Nakala Sasa"};
const Tr3 starting{"Starting…", "Demarrage…", "Inaanza…"};
const Tr3 automatic{"Automatic Backups", "Sauvegardes automatiques", "Nakala Rudufu za Kiotomatiki"};
const Tr3 enableAuto{"Enable automatic backups", "Activer les sauvegardes automatiques", "Wezesha nakala rudufu za kiotomatiki"};
const Tr3 saveSettings{"Save Settings", "Enregistrer les paramètres", "Hifadhi Mipangilio"};
const Tr3 frequency{"Frequency", "Fréquence", "Mzunguko"};
const Tr3 retention{"Retention (days)", "Rétention (jours)", "Uhifadhi (siku)"};
const Tr3 recent{"Recent Backups", "Sauvegardes récentes", "Nakala Rudufu za Hivi Karibuni"};
const Tr3 none{"No backups yet", "Aucune sauvegarde pour l'instant", "Hakuna nakala rudufu bado"};
const Tr3 latest{"Latest", "Plus récent", "Mpya Zaidi"};
const Tr3 download{"Download", "Télécharger", "Pakua"};
const Tr3 deleteText{"Delete", "Supprimer", "Futa"};
const Tr3 deleteTitle{"Delete Backup", "Supprimer la sauvegarde", "Futa Nakala Rudufu"};
const Tr3 deleteBody{"Remove this backup record? This cannot be undone.",
                     "Supprimer cet enregistrement de sauvegarde ? Cette action est irréversible.",
                     "Ondoa rekodi hii ya nakala rudufu? Hii haiwezi kutendwa upya."};
const Tr3 deleteFailed{"Failed to delete backup", "Échec de suppression de sauvegarde", "Imeshindwa kufuta nakala"};
const Tr3 downloadFailed{"Could not download the backup: %1", "Impossible de télécharger la sauvegarde : %1",
                         "Haikuweza kupakua nakala: %1"};
const Tr3 savedTo{"Saved to %1", "Enregistré dans %1", "Imehifadhiwa kwenye %1"};
const Tr3 badRetention{"Retention must be a whole number of days from 1 to 3650.",
                       "La rétention doit être un nombre entier de jours entre 1 et 3650.",
                       "Uhifadhi lazima uwe idadi kamili ya siku kutoka 1 hadi 3650."};
} // namespace backup_text

namespace {

QString backupText(const Json &object, std::string_view key)
{
    const Json *value = json::find(object, key);
    return value ? json::textForm(*value).value_or(QString()) : QString();
}

class BackupWidget : public QWidget {
public:
    explicit BackupWidget(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("backupSettingsPage"));
        QVBoxLayout *column = makeScrollColumn(this);
        m_refresh = makeRefreshButton(this);
        m_texts.custom(m_refresh, [this] { m_refresh->setToolTip(kit_text::refresh.text()); });
        connect(m_refresh, &QToolButton::clicked, this, [this] { load(); });
        auto *pageHeader = buildVandoPageHeader(QString(), {m_refresh}, QStringList{}, QString(), this);
        m_texts.custom(pageHeader, [pageHeader] {
            pageHeader->setTitle(backup_text::title.text());
            pageHeader->setSubtitle(backup_text::subtitle.text());
            pageHeader->setBreadcrumbs(QStringList{kit_text::settings.text(), backup_text::title.text()});
        });
        column->addWidget(pageHeader);
        m_spinner = new VandoSpinner(36, 4, this);
        column->addWidget(m_spinner, 0, Qt::AlignHCenter);
        m_message = new StatusBox(this);
        m_message->setObjectName(QStringLiteral("messageBox"));
        column->addWidget(m_message);

        m_hosted = makeCard(this);
        auto *hostedRows = new QVBoxLayout(m_hosted);
        hostedRows->setContentsMargins(16, 16, 16, 16);
        auto *managed = makeHeading(m_hosted);
        m_texts.custom(managed, [managed] { managed->setText(backup_text::managed.text()); });
        hostedRows->addWidget(managed);
        auto *explain = makeHint(m_hosted);
        explain->setText(QStringLiteral("Your data is backed up automatically by the platform with point-in-time recovery. Manual database "
                                        "backups are not available on hosted (SaaS) plans because a shared database cannot be exported by "
                                        "a single tenant."));
        hostedRows->addWidget(explain);
        auto *copy = makeHint(m_hosted);
        copy->setText(QStringLiteral("Need a copy of your data? Use the module-level export tools (CSV/Excel), or contact support to "
                                     "request a full tenant export or a restore."));
        hostedRows->addWidget(copy);
        m_deployment = new QLabel(m_hosted);
        m_deployment->setObjectName(QStringLiteral("deploymentLabel"));
        styleToneText(m_deployment, QColor(0x15, 0x65, 0xC0), QStringLiteral("font-size:11px;"));
        hostedRows->addWidget(m_deployment);
        column->addWidget(m_hosted);

        m_onprem = new QWidget(this);
        auto *cards = new QVBoxLayout(m_onprem);
        cards->setContentsMargins(0, 0, 0, 0);
        QFrame *manualCard = makeCard(m_onprem);
        auto *manualRows = new QVBoxLayout(manualCard);
        manualRows->setContentsMargins(16, 16, 16, 16);
        auto *manualTitle = makeHeading(manualCard);
        m_texts.custom(manualTitle, [manualTitle] { manualTitle->setText(backup_text::manual.text()); });
        manualRows->addWidget(manualTitle);
        auto *manualLine = makeHint(manualCard);
        m_texts.custom(manualLine, [manualLine] { manualLine->setText(backup_text::manualLine.text() + QStringLiteral("\n") + backup_text::covers.text()); });
        manualRows->addWidget(manualLine);
        m_trigger = new QPushButton(VandoIcons::icon(QStringLiteral("backup"), Qt::white, 18), QString(), manualCard);
        m_trigger->setObjectName(QStringLiteral("triggerBackup"));
        connect(m_trigger, &QPushButton::clicked, this, [this] { triggerBackup(); });
        manualRows->addWidget(m_trigger, 0, Qt::AlignLeft);
        cards->addWidget(manualCard);

        QFrame *autoCard = makeCard(m_onprem);
        auto *autoRows = new QVBoxLayout(autoCard);
        autoRows->setContentsMargins(16, 16, 16, 16);
        auto *autoTitle = makeHeading(autoCard);
        m_texts.custom(autoTitle, [autoTitle] { autoTitle->setText(backup_text::automatic.text()); });
        autoRows->addWidget(autoTitle);
        m_auto = m_texts.text(new QCheckBox(autoCard), backup_text::enableAuto);
        m_auto->setObjectName(QStringLiteral("autoBackup"));
        connect(m_auto, &QCheckBox::toggled, this, [this](bool on) {
            m_autoBackup = on;
            render();
        });
        autoRows->addWidget(m_auto);
        m_save = new QPushButton(autoCard);
        m_save->setObjectName(QStringLiteral("saveSchedule"));
        connect(m_save, &QPushButton::clicked, this, [this] { saveSettings(); });
        autoRows->addWidget(m_save, 0, Qt::AlignRight);
        m_scheduleBox = new QWidget(autoCard);
        auto *scheduleRows = new QVBoxLayout(m_scheduleBox);
        scheduleRows->setContentsMargins(0, 0, 0, 0);
        scheduleRows->addWidget(m_texts.text(new QLabel(m_scheduleBox), backup_text::frequency));
        m_frequency = new QComboBox(m_scheduleBox);
        m_frequency->setObjectName(QStringLiteral("frequency"));
        for (const char *value : {"daily", "weekly", "monthly"})
            m_frequency->addItem(QString(), QString::fromLatin1(value));
        m_texts.custom(m_frequency, [this] {
            m_frequency->setItemText(0, tr3("Daily", "Quotidien", "Kila siku"));
            m_frequency->setItemText(1, tr3("Weekly", "Hebdomadaire", "Kila Wiki"));
            m_frequency->setItemText(2, tr3("Monthly", "Mensuel", "Kila Mwezi"));
        });
        connect(m_frequency, &QComboBox::activated, this, [this](int index) { m_frequencyValue = m_frequency->itemData(index).toString(); });
        scheduleRows->addWidget(m_frequency);
        scheduleRows->addWidget(m_texts.text(new QLabel(m_scheduleBox), backup_text::retention));
        m_retention = new QLineEdit(QStringLiteral("30"), m_scheduleBox);
        m_retention->setObjectName(QStringLiteral("retentionDays"));
        m_retention->setMaximumWidth(120);
        scheduleRows->addWidget(m_retention);
        autoRows->addWidget(m_scheduleBox);
        cards->addWidget(autoCard);

        QFrame *recentCard = makeCard(m_onprem);
        auto *recentRows = new QVBoxLayout(recentCard);
        recentRows->setContentsMargins(16, 16, 16, 16);
        auto *recentTitle = makeHeading(recentCard);
        m_texts.custom(recentTitle, [recentTitle] { recentTitle->setText(backup_text::recent.text()); });
        recentRows->addWidget(recentTitle);
        m_list = new QVBoxLayout;
        recentRows->addLayout(m_list);
        cards->addWidget(recentCard);
        column->addWidget(m_onprem);
        column->addStretch(1);
        render();
        load();
    }

protected:
    // A new language re-renders the texts in place; what the user typed stays.
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::LanguageChange) {
            m_texts.apply();
            render();
        }
    }

public:

private:
    QCoro::Task<> load()
    {
        QPointer<BackupWidget> self(this);
        std::optional<ApiResponse> response = co_await settingsGet(QStringLiteral("/settings/backup"));
        if (!self)
            co_return;
        self->applyLoad(response);
    }

    void applyLoad(const std::optional<ApiResponse> &response)
    {
        m_loading = false;
        bool complete = response && response->isSuccess();
        if (response) {
            const Json &body = response->body().is_object() ? response->body() : json::emptyObject();
            if (const Json *mode = json::find(body, "deployment_mode"); mode && !mode->is_null())
                m_mode = json::textForm(*mode).value_or(m_mode);
            const auto flag = [&](const char *key, bool &into) {
                const Json *value = json::find(body, key);
                if (!complete || !value)
                    return;
                if (!value->is_boolean())
                    complete = false;
                else
                    into = value->get<bool>();
            };
            flag("backup_enabled", m_enabled);
            flag("auto_backup", m_autoBackup);
            if (const Json *value = json::find(body, "frequency"); complete && value) {
                if (value->is_string())
                    m_frequencyValue = json::textForm(*value).value_or(m_frequencyValue);
                else
                    complete = false;
            }
            if (const Json *value = json::find(body, "retention_days"); complete && value)
                m_retention->setText(json::textForm(*value).value_or(QStringLiteral("30")));
            if (const Json *list = json::find(body, "backups"); complete && list && !list->is_null()) {
                QList<Json> backups;
                for (const Json &b : *list)
                    if (b.is_object())
                        backups.append(b);
                    else
                        complete = false;
                if (complete && list->is_array())
                    m_backups = backups;
                else
                    complete = false;
            }
        }
        // The schedule shown after a failed read is not the tenant's: saving it is off.
        m_loadFailed = !complete;
        if (m_loadFailed) {
            m_messageText = QStringLiteral("Failed to load settings. ") + kit_text::loadFailedNoSave.text();
            m_messageIsError = true;
        } else if (m_messageText && m_messageText->startsWith(QLatin1String("Failed to load settings"))) {
            m_messageText.reset();
        }
        render();
    }

    void render()
    {
        m_refresh->setEnabled(!m_loading);
        m_spinner->setVisible(m_loading);
        m_message->showMessage(m_messageText, m_messageIsError);
        m_hosted->setVisible(!m_loading && !m_enabled);
        m_onprem->setVisible(!m_loading && m_enabled);
        m_deployment->setText(backup_text::deployment.text() + m_mode);
        m_trigger->setText(m_triggering ? backup_text::starting.text() : backup_text::createNow.text());
        m_trigger->setEnabled(!m_triggering);
        {
            const QSignalBlocker block(m_auto);
            m_auto->setChecked(m_autoBackup);
        }
        m_scheduleBox->setVisible(m_autoBackup);
        m_frequency->setCurrentIndex(m_frequency->findData(m_frequencyValue));
        m_save->setText(m_saving ? kit_text::saving.text() : backup_text::saveSettings.text());
        m_save->setEnabled(!m_saving && !m_loadFailed);
        while (QLayoutItem *item = m_list->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (m_backups.isEmpty()) {
            auto *empty = new QLabel(backup_text::none.text());
            empty->setObjectName(QStringLiteral("noBackups"));
            empty->setAlignment(Qt::AlignCenter);
            m_list->addWidget(empty);
        }
        for (int i = 0; i < m_backups.size(); ++i)
            m_list->addWidget(row(m_backups[i], i == 0));
    }

    QWidget *row(const Json &backup, bool first)
    {
        auto *frame = new QFrame;
        frame->setObjectName(QStringLiteral("backupRow"));
        auto *line = new QHBoxLayout(frame);
        const QString status = backupText(backup, "status");
        auto *icon = new QLabel(frame);
        icon->setPixmap(VandoIcons::pixmap(status == QLatin1String("completed") ? QStringLiteral("cloud_done")
                                           : status == QLatin1String("pending") ? QStringLiteral("cloud_upload")
                                                                                 : QStringLiteral("error"),
                                           22,
                                           status == QLatin1String("completed") ? palette::green
                                           : status == QLatin1String("pending") ? palette::orange
                                                                                 : palette::red,
                                           devicePixelRatioF()));
        line->addWidget(icon);
        auto *texts = new QVBoxLayout;
        auto *titleLine = new QHBoxLayout;
        const QString fileName = json::has(backup, "filename") ? backupText(backup, "filename") : QStringLiteral("Backup");
        auto *title = new QLabel(fileName, frame);
        title->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        titleLine->addWidget(title);
        if (first) {
            auto *latest = new QLabel(backup_text::latest.text(), frame);
            latest->setObjectName(QStringLiteral("latestLabel"));
            styleToneChip(latest, palette::green700, 4, 10);
            titleLine->addWidget(latest);
        }
        titleLine->addStretch(1);
        texts->addLayout(titleLine);
        auto *detail = makeHint(frame);
        detail->setObjectName(QStringLiteral("backupDetail"));
        detail->setText((json::has(backup, "size_mb") ? backupText(backup, "size_mb") : QStringLiteral("?")) + QStringLiteral(" MB • ")
                        + BackupSettingsPage::formatDate(backupText(backup, "created_at")) + QStringLiteral("  [") + status + QLatin1Char(']'));
        texts->addWidget(detail);
        line->addLayout(texts, 1);
        const QString documentId = backupText(backup, "document_id");
        if (!documentId.isEmpty() && status == QLatin1String("completed")) {
            auto *download = new QToolButton(frame);
            download->setObjectName(QStringLiteral("downloadBackup"));
            download->setIcon(VandoIcons::icon(QStringLiteral("download"), erptone::hint()));
            download->setToolTip(backup_text::download.text());
            connect(download, &QToolButton::clicked, this, [this, documentId, fileName] { downloadBackup(documentId, fileName); });
            line->addWidget(download);
        }
        const QString id = backupText(backup, "id");
        if (!first && !id.isEmpty()) {
            auto *remove = new QToolButton(frame);
            remove->setObjectName(QStringLiteral("deleteBackup"));
            remove->setIcon(VandoIcons::icon(QStringLiteral("delete_outline"), erptone::on(palette::red)));
            remove->setToolTip(backup_text::deleteText.text());
            connect(remove, &QToolButton::clicked, this, [this, id] { deleteBackup(id); });
            line->addWidget(remove);
        }
        return frame;
    }

    QCoro::Task<> triggerBackup()
    {
        if (m_triggering)
            co_return;
        QPointer<BackupWidget> self(this);
        m_triggering = true;
        m_messageText.reset();
        render();
        bool ok = false;
        try {
            Json empty = Json::object();
            const ApiResponse response = co_await ApiClient::instance().post(QStringLiteral("/settings/backup/trigger"), std::move(empty));
            ok = response.isSuccess();
        } catch (...) {
        }
        if (!self)
            co_return;
        self->m_triggering = false;
        self->m_messageText = ok ? QStringLiteral("Backup started — it may take a few minutes") : QStringLiteral("Failed to start backup");
        self->m_messageIsError = !ok;
        self->render();
        if (ok)
            self->load();
    }

    QCoro::Task<> saveSettings()
    {
        if (m_saving || m_loadFailed)
            co_return;
        const std::optional<qint64> days = parseWholeNumber(m_retention->text());
        if (!days || *days < 1 || *days > 3650) {
            m_messageText = backup_text::badRetention.text();
            m_messageIsError = true;
            render();
            co_return;
        }
        QPointer<BackupWidget> self(this);
        m_saving = true;
        render();
        Json body{{"auto_backup", m_autoBackup}, {"frequency", m_frequencyValue}, {"retention_days", *days}};
        bool ok = false;
        try {
            const ApiResponse response = co_await ApiClient::instance().put(QStringLiteral("/settings/backup"), std::move(body));
            ok = response.isSuccess();
        } catch (...) {
        }
        if (!self)
            co_return;
        self->m_saving = false;
        self->m_messageText = ok ? QStringLiteral("Settings saved") : QStringLiteral("Failed to save settings");
        self->m_messageIsError = !ok;
        self->render();
    }

    QCoro::Task<> deleteBackup(QString id)
    {
        if (!isAddressableSegment(id))
            co_return;
        QPointer<BackupWidget> self(this);
        const QString title = backup_text::deleteTitle.text();
        const QString body = backup_text::deleteBody.text();
        const QString cancel = kit_text::cancel.text();
        const QString confirm = backup_text::deleteText.text();
        const bool yes = co_await askConfirmation(this, title, body, cancel, confirm, true);
        if (!yes || !self)
            co_return;
        bool reached = false;
        try {
            const QString path = pathWithId(QStringLiteral("/settings/backup"), id);
            co_await ApiClient::instance().del(path);
            reached = true;
        } catch (...) {
        }
        if (!self)
            co_return;
        if (reached)
            self->load();
        else
            VandoSnack::error(self, backup_text::deleteFailed.text());
    }

    // Through the signed-in client: the file is the tenant's whole database, so the request must
    // carry the session, never travel as a bare link to the browser.
    QCoro::Task<> downloadBackup(QString documentId, QString fileName)
    {
        if (!isAddressableSegment(documentId))
            co_return;
        QPointer<BackupWidget> self(this);
        QString failure;
        QString saved;
        try {
            const QString path = QStringLiteral("/media/documents/") + encodePathSegment(documentId) + QStringLiteral("/download");
            const RawResponse raw = co_await ApiClient::instance().getRaw(path);
            if (!raw.isSuccess()) {
                failure = QStringLiteral("HTTP ") + QString::number(raw.statusCode);
            } else {
                const QString name = plainFileName(fileName);
                saved = co_await saveOrShareBytes(raw.body, name);
            }
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        if (!self)
            co_return;
        if (!failure.isEmpty())
            VandoSnack::error(self, backup_text::downloadFailed.text().arg(failure));
        else
            VandoSnack::success(self, backup_text::savedTo.text().arg(saved));
    }

    bool m_loading = true, m_triggering = false, m_saving = false, m_loadFailed = false;
    bool m_enabled = true, m_autoBackup = false;
    QString m_mode = QStringLiteral("onprem");
    QString m_frequencyValue = QStringLiteral("daily");
    QList<Json> m_backups;
    std::optional<QString> m_messageText;
    bool m_messageIsError = false;
    QToolButton *m_refresh = nullptr;
    VandoSpinner *m_spinner = nullptr;
    StatusBox *m_message = nullptr;
    QFrame *m_hosted = nullptr;
    QLabel *m_deployment = nullptr;
    QWidget *m_onprem = nullptr, *m_scheduleBox = nullptr;
    QPushButton *m_trigger = nullptr, *m_save = nullptr;
    QCheckBox *m_auto = nullptr;
    QComboBox *m_frequency = nullptr;
    QLineEdit *m_retention = nullptr;
    QVBoxLayout *m_list = nullptr;

private:
    TextBinder m_texts;
};

} // namespace

QWidget *BackupSettingsPage::create(QWidget *parent)
{
    return new BackupWidget(parent);
}

QString BackupSettingsPage::formatDate(const QString &value)
{
    if (value.isEmpty())
        return {};
    const std::optional<QDateTime> when = DateValue::parseIso(value);
    if (!when)
        return value;
    static const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDateTime local = when->toLocalTime();
    return QString::fromLatin1(months[local.date().month() - 1]) + QLatin1Char(' ') + QString::number(local.date().day()) + QStringLiteral(", ")
           + QString::number(local.date().year()) + QStringLiteral("  ") + local.toString(QStringLiteral("HH:mm"));
}

} // namespace vando::settings
