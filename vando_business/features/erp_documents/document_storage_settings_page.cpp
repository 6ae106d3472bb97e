#include "vando_business/features/erp_documents/document_storage_settings_page.h"

#include "vando_business/shared/documents/confirm_dialog.h"
#include "vando_business/shared/documents/documents_api.h"
#include "vando_core/src/api/api_client.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace vando::documents {

namespace dss_text {
const Tr3 title{"Storage Settings", "Stockage Paramètres", "Uhifadhi Mipangilio"};
const Tr3 documents{"Documents", "Documents", "Nyaraka"};
const Tr3 settings{"Settings", "Paramètres", "Mipangilio"};
const Tr3 storage{"Storage", "Stockage", "Hifadhi"};
const Tr3 managedTitle{"Storage Managed by Platform", "Stockage géré par la plateforme", "Hifadhi inasimamiwa na jukwaa"};
const Tr3 managedText{"Storage configuration is managed by the platform for SaaS tenants.",
                      "La configuration du stockage est gérée par la plateforme pour les locataires SaaS.",
                      "Usanidi wa hifadhi husimamiwa na jukwaa kwa wapangaji wa SaaS."};
const Tr3 current{"Current Storage", "Stockage Actuel", "Hifadhi ya Sasa"};
const Tr3 platformManaged{"Platform-managed storage", "Stockage géré par la plateforme", "Hifadhi inayosimamiwa na jukwaa"};
const Tr3 localDefault{"Local Storage (default)", "Stockage local (par défaut)", "Hifadhi ya Ndani (chaguo-msingi)"};
const Tr3 active{"Active", "Actif", "Hai"};
const Tr3 revert{"Revert to Local", "Revenir au stockage local", "Rudi kwa Ndani"};
const Tr3 revertTitle{"Revert to Local Storage", "Revenir au stockage local", "Rejea kwenye Hifadhi ya Kienyeji"};
const Tr3 revertText1{"This will delete the current storage configuration. Documents will be stored on the server's local "
                      "filesystem going forward.",
                      "Cela supprimera la configuration de stockage actuelle. Les documents seront désormais stockés sur le "
                      "système de fichiers local du serveur.",
                      "Hii itafuta usanidi wa sasa wa hifadhi. Kuanzia sasa hati zitahifadhiwa kwenye mfumo wa faili wa "
                      "ndani wa seva."};
const Tr3 revertText2{"Previously stored remote documents will remain on their cloud provider and are not deleted.",
                      "Les documents distants déjà stockés resteront chez leur fournisseur cloud et ne seront pas supprimés.",
                      "Hati za mbali zilizohifadhiwa awali zitabaki kwa mtoa huduma wao wa wingu na hazitafutwa."};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 confirm{"Confirm", "Confirmer", "Thibitisha"};
const Tr3 removed{"Configuration removed. Using local storage.", "Configuration supprimée. Utilisation du stockage local.",
                  "Usanidi umeondolewa. Inatumia hifadhi ya ndani."};
const Tr3 removeFailed{"Failed to remove configuration.", "Échec de la suppression de la configuration.",
                       "Imeshindwa kuondoa usanidi."};
const Tr3 history{"Configuration History", "Historique de configuration", "Historia ya Usanidi"};
const Tr3 by{"by %1", "par %1", "na %1"};
const Tr3 configure{"Configure Storage Provider", "Configurer fournisseur stockage", "Sanidi Mtoa Hifadhi"};
const Tr3 provider{"Storage Provider", "Fournisseur de stockage", "Mtoa Hifadhi"};
const Tr3 selectProvider{"Select a provider", "Sélectionner un prestataire", "Chagua mtoa huduma"};
const Tr3 isRequired{"%1 is required", "%1 est obligatoire", "%1 inahitajika"};
const Tr3 saveConfiguration{"Save Configuration", "Enregistrer la configuration", "Hifadhi Usanidi"};
const Tr3 saving{"Saving...", "Enregistrement...", "Inahifadhi..."};
const Tr3 saved{"Storage configuration saved.", "Configuration du stockage enregistrée.", "Usanidi wa hifadhi umehifadhiwa."};
const Tr3 saveFailed{"Failed to save configuration.", "Échec de l'enregistrement de la configuration.",
                     "Imeshindwa kuhifadhi usanidi."};
const Tr3 notLoaded{"The current configuration could not be loaded, so saving is off until it loads.",
                    "La configuration actuelle n'a pas pu être chargée : l'enregistrement reste désactivé jusqu'à son chargement.",
                    "Usanidi wa sasa haukuweza kupakiwa, kwa hivyo kuhifadhi kumezimwa hadi upakiwe."};
} // namespace dss_text

namespace {

Json field(const char *key, const char *label, bool required, bool secret, const char *description)
{
    return Json{{"key", key}, {"label", label}, {"required", required}, {"secret", secret}, {"description", description}};
}

QList<Json> objectsOf(const Json &list)
{
    QList<Json> out;
    if (list.is_array())
        for (const Json &e : list)
            if (e.is_object())
                out.append(e);
    return out;
}

bool exactlyTrue(const Json &object, std::string_view key)
{
    const Json *v = json::find(object, key);
    return v && v->is_boolean() && v->get<bool>();
}

QCoro::Task<std::optional<ApiResponse>> getOrFail(QString path, std::shared_ptr<QString> failure)
{
    try {
        co_return co_await ApiClient::instance().get(path);
    } catch (...) {
        *failure = DocumentsApi::failureText(std::current_exception());
        co_return std::nullopt;
    }
}

QColor storageHint()
{
    return VandoTheme::current().palette.textSecondary;
}

// A colour of the page's design (an error's red) as text on the theme's cards.
QColor storageInk(const QColor &tone)
{
    return VandoTheme::readableOn(tone, VandoTheme::current().palette.card);
}

// A message box of a tone: the theme's chip fill and text for the tone, with a softer border.
QString storageToneBox(const QColor &tone, const QColor &border)
{
    const VandoTheme::ChipColors colours = VandoTheme::chipColors(tone);
    return QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: 8px; padding: 10px;")
        .arg(colours.fill.name(QColor::HexArgb), colours.text.name(), border.name());
}

QWidget *sectionCard(const QString &title, QWidget *body, QWidget *parent, const QString &name)
{
    const VandoPalette &palette = VandoTheme::current().palette;
    auto *card = new QFrame(parent);
    card->setObjectName(name);
    card->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }").arg(name, palette.card.name(), palette.border.name()));
    auto *v = new QVBoxLayout(card);
    v->setContentsMargins(16, 16, 16, 16);
    auto *t = new QLabel(title, card);
    QFont semi = t->font();
    semi.setWeight(QFont::DemiBold);
    t->setFont(semi);
    v->addWidget(t);
    body->setParent(card);
    v->addWidget(body);
    return card;
}

QLabel *chip(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("activeChip"));
    const VandoTheme::ChipColors colours = VandoTheme::chipColors(QColor(0x2E, 0x7D, 0x32));
    label->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 10px; padding: 2px 8px;").arg(colours.fill.name(QColor::HexArgb), colours.text.name()));
    return label;
}

QWidget *banner(const QString &message, bool error, QWidget *parent)
{
    auto *label = new QLabel((error ? QStringLiteral("⚠  ") : QStringLiteral("✔  ")) + message, parent);
    label->setObjectName(error ? QStringLiteral("storageError") : QStringLiteral("storageSuccess"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(error ? storageToneBox(QColor(0xC6, 0x28, 0x28), QColor(0xEF, 0x9A, 0x9A))
                               : storageToneBox(QColor(0x2E, 0x7D, 0x32), QColor(0xA5, 0xD6, 0xA7)));
    return label;
}

QString backendIcon(bool platformManaged, const QString &id)
{
    if (platformManaged)
        return QStringLiteral("cloud_done");
    if (id == QLatin1String("s3"))
        return QStringLiteral("cloud");
    if (id == QLatin1String("gcs"))
        return QStringLiteral("cloud_circle");
    if (id == QLatin1String("azure"))
        return QStringLiteral("cloud_queue");
    return QStringLiteral("folder");
}

} // namespace

QList<Json> DocumentStorageSettingsPage::builtInCatalogue()
{
    return {
        Json{{"id", "platform"}, {"label", "Platform Storage (managed)"},
             {"description", "Documents are stored and managed by the platform. No credentials required."},
             {"fields", Json::array()}},
        Json{{"id", "local"}, {"label", "Local Storage (default)"},
             {"description", "Stores files on the server's local filesystem. No credentials required."},
             {"fields", Json::array({field("base_path", "Base Path", false, false,
                                           "Filesystem path where files are saved (default: \"uploads/documents\").")})}},
        Json{{"id", "s3"}, {"label", "AWS S3 / S3-Compatible"},
             {"description", "Amazon S3 or any S3-compatible provider (Wasabi, Backblaze B2, DigitalOcean Spaces, Cloudflare R2, MinIO)."},
             {"fields", Json::array({field("bucket", "Bucket", true, false, "Name of the S3 bucket."),
                                     field("region", "Region", true, false, "AWS region, e.g. \"us-east-1\"."),
                                     field("access_key_id", "Access Key ID", true, false, "IAM or provider access key ID."),
                                     field("secret_access_key", "Secret Access Key", true, true, "IAM or provider secret access key."),
                                     field("endpoint", "Custom Endpoint (optional)", false, false,
                                           "Override the S3 endpoint for S3-compatible providers. e.g. https://s3.wasabisys.com")})}},
        Json{{"id", "gcs"}, {"label", "Google Cloud Storage"},
             {"description", "Store documents in a Google Cloud Storage bucket using a service account."},
             {"fields", Json::array({field("bucket", "Bucket", true, false, "Name of the GCS bucket."),
                                     field("project_id", "Project ID", true, false, "Google Cloud project ID."),
                                     field("service_account_json", "Service Account JSON", true, true,
                                           "Full contents of the service account JSON key file from Google Cloud Console.")})}},
        Json{{"id", "azure"}, {"label", "Azure Blob Storage"},
             {"description", "Store documents in an Azure Blob Storage container using Shared Key authentication."},
             {"fields", Json::array({field("account", "Storage Account Name", true, false,
                                           "Azure storage account name (found in the Azure Portal under Storage Accounts)."),
                                     field("account_key", "Account Key (Base64)", true, true,
                                           "One of the two access keys shown in Access Keys in the Azure Portal."),
                                     field("container", "Container Name", true, false,
                                           "Name of the blob container within the storage account."),
                                     field("endpoint", "Custom Endpoint (optional)", false, false,
                                           "Override the Azure Blob endpoint. Useful for the Azurite local emulator, e.g. "
                                           "http://127.0.0.1:10000/devstoreaccount1")})}},
    };
}

DocumentStorageSettingsPage::DocumentStorageSettingsPage(QWidget *parent) : QWidget(parent), m_catalogue(builtInCatalogue())
{
    setObjectName(QStringLiteral("documentStorageSettingsPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget(scroll);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
    m_layout = new QVBoxLayout(inner);
    m_layout->setContentsMargins(24, 24, 24, 24);
    m_layout->addStretch(1);
    auto *refresh = new QShortcut(QKeySequence::Refresh, this);
    connect(refresh, &QShortcut::activated, this, [this] { load(false); });
    render();
    load(false);
}

DocumentStorageSettingsPage::~DocumentStorageSettingsPage()
{
    // Typed secrets are not left behind in freed memory longer than needed.
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        it->fill(QLatin1Char(' '));
}

QCoro::Task<> DocumentStorageSettingsPage::reload()
{
    return load(false);
}

QCoro::Task<> DocumentStorageSettingsPage::load(bool keepSuccess)
{
    QPointer<DocumentStorageSettingsPage> self(this);
    m_loading = true;
    m_error.reset();
    if (!keepSuccess)
        m_success.reset();
    m_catalogue = builtInCatalogue();
    render();
    auto failure = std::make_shared<QString>();
    QCoro::Task<std::optional<ApiResponse>> backendsTask = getOrFail(QStringLiteral("/documents/storage-config/backends"), failure);
    QCoro::Task<std::optional<ApiResponse>> configTask = getOrFail(QStringLiteral("/documents/storage-config"), failure);
    QCoro::Task<std::optional<ApiResponse>> historyTask = getOrFail(QStringLiteral("/documents/storage-config/history"), failure);
    const std::optional<ApiResponse> backends = co_await std::move(backendsTask);
    const std::optional<ApiResponse> config = co_await std::move(configTask);
    const std::optional<ApiResponse> history = co_await std::move(historyTask);
    if (!self)
        co_return;
    if (!backends || !config || !history) {
        m_error = *failure;
        if (!m_selected)
            m_selected = QStringLiteral("local");
        rebuildControllers();
        m_loading = false;
        render();
        Q_EMIT loadFinished();
        co_return;
    }
    if (backends->isSuccess()) {
        const Json &payload = backends->body();
        QList<Json> list;
        if (payload.is_array()) {
            list = objectsOf(payload);
        } else if (const Json *inner = json::find(payload, "data"); inner && inner->is_array()) {
            list = objectsOf(*inner);
            if (const Json *can = json::find(payload, "can_configure"); can && can->is_boolean())
                m_platformManaged = !can->get<bool>();
        }
        if (!list.isEmpty())
            m_catalogue = list;
    }
    if (config->isSuccess() && config->body().is_object() && json::has(config->body(), "backend"))
        m_active = config->body();
    // Only a configuration the server actually told us about (or told us is absent) may be
    // replaced by this form; after a failed read the form stays unsaved.
    m_loadedOnce = config->isSuccess() || config->statusCode() == 404;
    if (history->isSuccess()) {
        const Json &payload = history->body();
        if (payload.is_array())
            m_history = objectsOf(payload);
        else if (const Json *inner = json::find(payload, "data"); inner && inner->is_array())
            m_history = objectsOf(*inner);
    }
    if (!m_selected)
        m_selected = m_active ? json::text(*m_active, "backend") : QStringLiteral("local");
    rebuildControllers();
    m_loading = false;
    render();
    Q_EMIT loadFinished();
}

QList<Json> DocumentStorageSettingsPage::fieldsForBackend(const std::optional<QString> &id) const
{
    if (!id)
        return {};
    for (const Json &entry : m_catalogue) {
        if (json::text(entry, "id") == *id)
            return objectsOf(json::list(entry, "fields"));
    }
    return {};
}

QString DocumentStorageSettingsPage::backendLabel(const QString &id) const
{
    for (const Json &entry : m_catalogue)
        if (json::text(entry, "id") == id)
            return json::text(entry, "label", id);
    return id;
}

QString DocumentStorageSettingsPage::displayBackendLabel(const QString &id) const
{
    return m_platformManaged ? dss_text::platformManaged.text() : backendLabel(id);
}

QString DocumentStorageSettingsPage::formatDate(const QString &text)
{
    if (text.isEmpty())
        return {};
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid())
        moment = QDateTime::fromString(text, Qt::ISODate);
    if (!moment.isValid())
        return text;
    return moment.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

std::optional<QString> DocumentStorageSettingsPage::extractMessage(const Json &payload)
{
    if (!payload.is_object())
        return std::nullopt;
    if (const Json *m = json::find(payload, "message"); m && !m->is_null())
        return json::textForm(*m);
    if (const Json *e = json::find(payload, "error"); e && !e->is_null())
        return json::textForm(*e);
    return std::nullopt;
}

void DocumentStorageSettingsPage::rebuildControllers()
{
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        it->fill(QLatin1Char(' '));
    m_values.clear();
    m_obscured.clear();
    m_fieldErrors.clear();
    m_providerError = false;
    for (const Json &f : fieldsForBackend(m_selected)) {
        const QString key = json::text(f, "key");
        m_values.insert(key, QString());
        if (exactlyTrue(f, "secret"))
            m_obscured.insert(key, true);
    }
}

void DocumentStorageSettingsPage::selectProvider(const QString &id)
{
    m_selected = id;
    rebuildControllers();
    render();
}

bool DocumentStorageSettingsPage::canSave() const
{
    if (m_saving || !m_loadedOnce || m_platformManaged)
        return false;
    if (m_selected == QStringLiteral("local")) {
        bool anyText = false;
        for (const QString &v : m_values)
            anyText = anyText || !v.trimmed().isEmpty();
        return anyText;
    }
    return true;
}

bool DocumentStorageSettingsPage::validateForm()
{
    m_fieldErrors.clear();
    // A selection the selector does not offer (an active "platform" configuration on a page that
    // may configure) is no choice at all.
    bool offered = false;
    for (const Json &entry : m_catalogue) {
        const QString id = json::text(entry, "id");
        offered = offered || (m_selected && id == *m_selected && id != QLatin1String("platform"));
    }
    m_providerError = !offered;
    for (const Json &f : fieldsForBackend(m_selected)) {
        const QString key = json::text(f, "key");
        if (exactlyTrue(f, "required") && m_values.value(key).trimmed().isEmpty())
            m_fieldErrors.insert(key, dss_text::isRequired.text().arg(json::text(f, "label", key)));
    }
    return !m_providerError && m_fieldErrors.isEmpty();
}

QCoro::Task<> DocumentStorageSettingsPage::save()
{
    if (!canSave())
        co_return;
    if (!validateForm()) {
        render();
        co_return;
    }
    QPointer<DocumentStorageSettingsPage> self(this);
    Json config = Json::object();
    for (const Json &f : fieldsForBackend(m_selected)) {
        const QString key = json::text(f, "key");
        const QString value = m_values.value(key).trimmed();
        if (!value.isEmpty())
            config[key.toStdString()] = value;
    }
    Json body = Json::object();
    body["backend"] = *m_selected;
    body["config"] = std::move(config);
    m_saving = true;
    m_error.reset();
    m_success.reset();
    render();
    try {
        const ApiResponse response = co_await ApiClient::instance().post(QStringLiteral("/documents/storage-config/"), std::move(body));
        if (!self)
            co_return;
        m_saving = false;
        if (response.isSuccess()) {
            m_success = dss_text::saved.text();
            load(true);
        } else {
            m_error = extractMessage(response.body()).value_or(dss_text::saveFailed.text());
            render();
        }
    } catch (...) {
        if (!self)
            co_return;
        m_saving = false;
        m_error = DocumentsApi::failureText(std::current_exception());
        render();
    }
    Q_EMIT saveFinished();
}

QCoro::Task<> DocumentStorageSettingsPage::revertToLocal()
{
    QPointer<DocumentStorageSettingsPage> self(this);
    const QString title = dss_text::revertTitle.text();
    const QString question = dss_text::revertText1.text() + QStringLiteral("\n\n") + dss_text::revertText2.text();
    const QString cancelText = dss_text::cancel.text();
    const QString confirmText = dss_text::confirm.text();
    const bool yes = co_await askConfirmation(this, title, question, cancelText, confirmText);
    if (!yes || !self)
        co_return;
    m_reverting = true;
    m_error.reset();
    m_success.reset();
    render();
    try {
        const ApiResponse response = co_await ApiClient::instance().del(QStringLiteral("/documents/storage-config/"));
        if (!self)
            co_return;
        m_reverting = false;
        if (response.isSuccess()) {
            m_success = dss_text::removed.text();
            load(true);
        } else {
            m_error = extractMessage(response.body()).value_or(dss_text::removeFailed.text());
            render();
        }
    } catch (...) {
        if (!self)
            co_return;
        m_reverting = false;
        m_error = DocumentsApi::failureText(std::current_exception());
        render();
    }
}

void DocumentStorageSettingsPage::render()
{
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_saveButton = nullptr;
    m_builtDark = VandoTheme::current().isDark();
    m_content = new QWidget(m_layout->parentWidget());
    auto *v = new QVBoxLayout(m_content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(16);
    m_layout->insertWidget(0, m_content);
    if (m_loading) {
        v->addWidget(new VandoSpinner(36, 4, m_content), 0, Qt::AlignHCenter);
        return;
    }
    v->addWidget(buildVandoPageHeader(dss_text::title.text(), {},
                                      QStringList{dss_text::documents.text(), dss_text::settings.text(), dss_text::storage.text()},
                                      std::nullopt, m_content));
    if (m_error)
        v->addWidget(banner(*m_error, true, m_content));
    if (m_success)
        v->addWidget(banner(*m_success, false, m_content));
    v->addWidget(buildActiveCard());
    if (m_platformManaged) {
        auto *text = new QLabel(dss_text::managedText.text());
        text->setObjectName(QStringLiteral("storageManagedText"));
        text->setStyleSheet(QStringLiteral("color: %1;").arg(storageHint().name()));
        text->setWordWrap(true);
        v->addWidget(sectionCard(dss_text::managedTitle.text(), text, m_content, QStringLiteral("storageManaged")));
    } else {
        v->addWidget(buildConfigForm());
    }
    if (!m_history.isEmpty())
        v->addWidget(buildHistoryCard());
}

QWidget *DocumentStorageSettingsPage::buildActiveCard()
{
    auto *row = new QWidget;
    auto *flow = new FlowLayout(row, 12, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    const QColor iconColor = storageHint();
    const auto iconFor = [this](const QString &id) { return backendIcon(m_platformManaged, id); };
    auto *icon = new QLabel(row);
    auto *label = new QLabel(row);
    label->setObjectName(QStringLiteral("activeLabel"));
    label->setTextFormat(Qt::PlainText);
    QFont medium = label->font();
    medium.setWeight(QFont::Medium);
    label->setFont(medium);
    if (!m_active) {
        icon->setPixmap(VandoIcons::pixmap(m_platformManaged ? QStringLiteral("cloud_done") : QStringLiteral("folder"), 24, iconColor));
        label->setText(m_platformManaged ? dss_text::platformManaged.text() : dss_text::localDefault.text());
        flow->addWidget(icon);
        flow->addWidget(label);
        flow->addWidget(chip(dss_text::active.text(), row));
    } else {
        const QString backend = json::text(*m_active, "backend");
        icon->setPixmap(VandoIcons::pixmap(iconFor(backend), 24, iconColor));
        label->setText(displayBackendLabel(backend));
        flow->addWidget(icon);
        flow->addWidget(label);
        flow->addWidget(chip(dss_text::active.text(), row));
        if (!m_platformManaged) {
            if (m_reverting) {
                flow->addWidget(new VandoSpinner(16, 2, row));
            } else {
                auto *revert = new QPushButton(dss_text::revert.text(), row);
                revert->setObjectName(QStringLiteral("storageRevert"));
                const QColor red = storageInk(QColor(0xD3, 0x2F, 0x2F));
                revert->setIcon(VandoIcons::icon(QStringLiteral("undo"), red, 16));
                revert->setStyleSheet(QStringLiteral("background: transparent; color: %1; border: 1px solid %1; border-radius: 6px; padding: 4px 10px;").arg(red.name()));
                connect(revert, &QPushButton::clicked, this, [this] { revertToLocal(); });
                flow->addWidget(revert);
            }
        }
    }
    return sectionCard(dss_text::current.text(), row, m_content, QStringLiteral("storageActiveCard"));
}

void DocumentStorageSettingsPage::updateSaveButton()
{
    if (m_saveButton)
        m_saveButton->setEnabled(canSave());
}

QWidget *DocumentStorageSettingsPage::buildConfigForm()
{
    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(new QLabel(dss_text::provider.text(), body));
    auto *selector = new QComboBox(body);
    selector->setObjectName(QStringLiteral("storageProvider"));
    for (const Json &entry : m_catalogue) {
        const QString id = json::text(entry, "id");
        if (id == QLatin1String("platform"))
            continue;
        selector->addItem(json::text(entry, "label", id), id);
    }
    selector->setCurrentIndex(m_selected ? selector->findData(*m_selected) : -1);
    connect(selector, &QComboBox::activated, this, [this, selector](int index) {
        if (index >= 0)
            selectProvider(selector->itemData(index).toString());
    });
    v->addWidget(selector);
    if (m_providerError) {
        auto *error = new QLabel(dss_text::selectProvider.text(), body);
        error->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(storageInk(QColor(0xD3, 0x2F, 0x2F)).name()));
        v->addWidget(error);
    }
    if (m_selected) {
        for (const Json &entry : m_catalogue) {
            if (json::text(entry, "id") != *m_selected)
                continue;
            if (const QString description = json::text(entry, "description"); !description.isEmpty()) {
                auto *d = new QLabel(description, body);
                d->setObjectName(QStringLiteral("storageProviderDescription"));
                d->setTextFormat(Qt::PlainText);
                d->setWordWrap(true);
                d->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(storageHint().name()));
                v->addWidget(d);
            }
            break;
        }
    }
    for (const Json &f : fieldsForBackend(m_selected)) {
        const QString key = json::text(f, "key");
        if (!m_values.contains(key))
            continue;
        const QString label = json::text(f, "label", key);
        v->addWidget(new QLabel(label + (exactlyTrue(f, "required") ? QStringLiteral(" *") : QString()), body));
        auto *row = new QHBoxLayout;
        auto *input = new QLineEdit(m_values.value(key), body);
        input->setObjectName(QStringLiteral("storageField_") + key);
        const bool secret = exactlyTrue(f, "secret");
        if (secret) {
            const bool hidden = m_obscured.value(key, true);
            input->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
            auto *reveal = new QToolButton(body);
            reveal->setObjectName(QStringLiteral("storageReveal_") + key);
            reveal->setIcon(VandoIcons::icon(hidden ? QStringLiteral("visibility") : QStringLiteral("visibility_off"),
                                             storageHint(), 18));
            connect(reveal, &QToolButton::clicked, this, [this, key, input, reveal] {
                const bool nowHidden = !m_obscured.value(key, true);
                m_obscured.insert(key, nowHidden);
                input->setEchoMode(nowHidden ? QLineEdit::Password : QLineEdit::Normal);
                reveal->setIcon(VandoIcons::icon(nowHidden ? QStringLiteral("visibility") : QStringLiteral("visibility_off"),
                                                 storageHint(), 18));
            });
            row->addWidget(input, 1);
            row->addWidget(reveal);
        } else {
            row->addWidget(input, 1);
        }
        connect(input, &QLineEdit::textChanged, this, [this, key](const QString &text) {
            m_values.insert(key, text);
            updateSaveButton();
        });
        v->addLayout(row);
        if (m_fieldErrors.contains(key)) {
            auto *error = new QLabel(m_fieldErrors.value(key), body);
            error->setObjectName(QStringLiteral("storageFieldError_") + key);
            error->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(storageInk(QColor(0xD3, 0x2F, 0x2F)).name()));
            v->addWidget(error);
        }
        if (const QString description = json::text(f, "description"); !description.isEmpty()) {
            auto *d = new QLabel(description, body);
            d->setTextFormat(Qt::PlainText);
            d->setWordWrap(true);
            d->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(storageHint().name()));
            v->addWidget(d);
        }
    }
    m_saveButton = new QPushButton(m_saving ? dss_text::saving.text() : dss_text::saveConfiguration.text(), body);
    m_saveButton->setObjectName(QStringLiteral("storageSave"));
    m_saveButton->setIcon(VandoIcons::icon(QStringLiteral("save"), Qt::white, 18));
    m_saveButton->setStyleSheet(QStringLiteral("QPushButton { background: palette(highlight); color: white; padding: 8px; border-radius: 6px; }"
                                               "QPushButton:disabled { background: #bdbdbd; }"));
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    v->addWidget(m_saveButton);
    if (!m_loadedOnce) {
        auto *note = new QLabel(dss_text::notLoaded.text(), body);
        note->setObjectName(QStringLiteral("storageNotLoaded"));
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(storageHint().name()));
        v->addWidget(note);
    }
    updateSaveButton();
    return sectionCard(dss_text::configure.text(), body, m_content, QStringLiteral("storageConfigCard"));
}

QWidget *DocumentStorageSettingsPage::buildHistoryCard()
{
    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < std::min<int>(10, int(m_history.size())); ++i) {
        const Json &entry = m_history[i];
        auto *row = new QWidget(body);
        row->setObjectName(QStringLiteral("historyRow_%1").arg(i));
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 4, 0, 4);
        const QString backend = json::text(entry, "backend", QStringLiteral("—"));
        auto *icon = new QLabel(row);
        icon->setPixmap(VandoIcons::pixmap(backendIcon(m_platformManaged, backend), 20, storageHint()));
        h->addWidget(icon);
        auto *texts = new QVBoxLayout;
        auto *label = new QLabel(displayBackendLabel(backend), row);
        label->setObjectName(QStringLiteral("historyLabel"));
        label->setTextFormat(Qt::PlainText);
        texts->addWidget(label);
        if (const QString by = json::text(entry, "created_by"); !by.isEmpty()) {
            auto *byLabel = new QLabel(dss_text::by.text().arg(by), row);
            byLabel->setObjectName(QStringLiteral("historyBy"));
            byLabel->setTextFormat(Qt::PlainText);
            byLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(storageHint().name()));
            texts->addWidget(byLabel);
        }
        h->addLayout(texts, 1);
        if (exactlyTrue(entry, "is_active"))
            h->addWidget(chip(dss_text::active.text(), row));
        auto *date = new QLabel(formatDate(json::text(entry, "created_at")), row);
        date->setObjectName(QStringLiteral("historyDate"));
        date->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(storageHint().name()));
        h->addWidget(date);
        v->addWidget(row);
    }
    return sectionCard(dss_text::history.text(), body, m_content, QStringLiteral("storageHistoryCard"));
}

void DocumentStorageSettingsPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (!m_loading
        && (event->type() == QEvent::LanguageChange || (event->type() == QEvent::PaletteChange && VandoTheme::current().isDark() != m_builtDark)))
        render();
}

} // namespace vando::documents
