#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/features/settings/maps_settings_page.h"

#include "vando_business/core/services/maps_service.h"
#include "vando_business/features/settings/settings_kit.h"
#include "vando_business/shared/documents/confirm_dialog.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"

#include <QEvent>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QHeaderView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

#include <cmath>

namespace vando::settings {

namespace maps_text {
const Tr3 title{"Maps", "Cartes", "Ramani"};
const Tr3 subtitle{"Choose your maps provider and rotate your keys.", "Choisissez votre fournisseur de cartes et gérez vos clés.",
                   "Chagua mtoa huduma wa ramani na simamia funguo zako."};
const Tr3 routing{"Capability routing", "Routage par fonctionnalité", "Uelekezaji kwa uwezo"};
const Tr3 credentials{"Provider credentials", "Identifiants du fournisseur", "Vithibitisho vya mtoa huduma"};
const Tr3 usage{"Usage", "Utilisation", "Matumizi"};
const Tr3 renderer{"Map renderer", "Rendu de la carte", "Mtoa huduma wa kuonyesha"};
const Tr3 routingLine{"Pick a provider for each capability. Empty rows fall through to the renderer.",
                      "Choisissez un fournisseur pour chaque fonctionnalité. Les lignes vides utilisent le rendu par défaut.",
                      "Chagua mtoa huduma kwa kila uwezo. Safu tupu zitatumia mtoa huduma wa kuonyesha."};
const Tr3 fallback{"Fallback order", "Ordre de repli", "Mpangilio wa mbadala"};
const Tr3 fallbackLine{"Providers to try if the primary fails. Order matters.",
                       "Fournisseurs à essayer si le principal échoue. L'ordre est important.",
                       "Watoa huduma wa kujaribu ikiwa wa msingi atashindwa. Mpangilio ni muhimu."};
const Tr3 save{"Save", "Enregistrer", "Hifadhi"};
const Tr3 addCredential{"Add credential", "Ajouter des identifiants", "Ongeza kithibitisho"};
const Tr3 intro{"Add your own provider keys to bill usage to your account, or leave blank to use platform defaults.",
                "Ajoutez vos propres clés pour facturer l'usage à votre compte, ou laissez vide pour utiliser les valeurs par défaut de la plateforme.",
                "Ongeza funguo zako mwenyewe ili matumizi yalipwe kwa akaunti yako, au acha wazi kutumia chaguo-msingi la jukwaa."};
const Tr3 platformDefault{"Platform default", "Valeur par défaut", "Chaguo-msingi la jukwaa"};
const Tr3 yours{"Your organisation", "Votre organisation", "Shirika lako"};
const Tr3 enabled{"Enabled", "Activé", "Imewashwa"};
const Tr3 disabled{"Disabled", "Désactivé", "Imezimwa"};
const Tr3 testConnection{"Test connection", "Tester la connexion", "Jaribu muunganisho"};
const Tr3 testOk{"Provider responded OK", "Le fournisseur a répondu OK", "Mtoa huduma amejibu vizuri"};
const Tr3 testFailed{"Test failed. Check the key and try again.", "Test échoué. Vérifiez la clé et réessayez.",
                     "Jaribio limeshindwa. Angalia ufunguo na ujaribu tena."};
const Tr3 removeOverride{"Remove your override for %1? Calls will fall back to platform defaults.",
                         "Supprimer votre configuration pour %1 ? Les appels utiliseront les valeurs par défaut de la plateforme.",
                         "Ondoa usanidi wako wa %1? Simu zitatumia chaguo-msingi la jukwaa."};
const Tr3 lastDays{"Last %1 days", "%1 derniers jours", "Siku %1 zilizopita"};
const Tr3 configLoadFailed{"Could not load the maps configuration. Saving stays off until it loads.",
                           "Impossible de charger la configuration des cartes. L'enregistrement reste désactivé jusqu'à son chargement.",
                           "Imeshindwa kupakia usanidi wa ramani. Kuhifadhi kumezimwa hadi upakiwe."};
const Tr3 provider{"Provider", "Fournisseur", "Mtoa huduma"};
const Tr3 capability{"Capability", "Capacite", "Uwezo"};
const Tr3 totalCalls{"Total calls", "Appels totaux", "Simu jumla"};
const Tr3 cacheHits{"Cache hits", "Résultats en cache", "Vichimba akiba"};
const Tr3 errors{"Errors", "Erreurs", "Makosa"};
const Tr3 cost{"Estimated cost (USD)", "Coût estimé (USD)", "Gharama iliyokadiriwa (USD)"};
const Tr3 latency{"Average latency (ms)", "Latence moyenne (ms)", "Ucheleweshaji wastani (ms)"};
} // namespace maps_text

namespace {

QString mapsText(const Json &object, std::string_view key)
{
    const Json *value = json::find(object, key);
    return value ? json::textForm(*value).value_or(QString()) : QString();
}

QString providerLabel(const QString &key)
{
    if (key == QLatin1String("google"))
        return QStringLiteral("Google Maps");
    if (key == QLatin1String("mapbox"))
        return QStringLiteral("Mapbox");
    if (key == QLatin1String("here"))
        return QStringLiteral("HERE");
    if (key == QLatin1String("osm"))
        return QStringLiteral("OpenStreetMap");
    if (key == QLatin1String("maplibre"))
        return tr3("MapLibre (open source)", "MapLibre (open source)", "MapLibre (chanzo huria)");
    return key;
}

QString capabilityLabel(const QString &key)
{
    static const struct {
        const char *key;
        Tr3 label;
    } labels[] = {
        {"geocoding", {"Geocoding", "Géocodage", "Utafutaji wa anwani"}},
        {"reverse_geocoding", {"Reverse geocoding", "Géocodage inverse", "Utafutaji wa nyuma"}},
        {"autocomplete", {"Address autocomplete", "Autocomplétion d'adresses", "Ukamilisho wa anwani"}},
        {"place_details", {"Place details", "Détails du lieu", "Maelezo ya mahali"}},
        {"directions", {"Directions", "Itinéraires", "Maelekezo"}},
        {"distance_matrix", {"Distance matrix", "Matrice de distance", "Matriki ya umbali"}},
        {"static_map", {"Static maps", "Cartes statiques", "Ramani tuli"}},
    };
    for (const auto &l : labels)
        if (key == QLatin1String(l.key))
            return l.label.text();
    return key;
}

QList<std::pair<const char *, Tr3>> credentialFields(const QString &provider)
{
    if (provider == QLatin1String("google"))
        return {{"android_key", {"Android key", "Clé Android", "Ufunguo wa Android"}},
                {"ios_key", {"iOS key", "Clé iOS", "Ufunguo wa iOS"}},
                {"web_key", {"Web key", "Clé Web", "Ufunguo wa Wavuti"}},
                {"server_key", {"Server key (never shown after saving)", "Clé serveur (jamais réaffichée)", "Ufunguo wa seva (hauonyeshwi tena)"}}};
    if (provider == QLatin1String("mapbox"))
        return {{"token", {"API token", "Jeton d'API", "Tokeni ya API"}}};
    if (provider == QLatin1String("here"))
        return {{"api_key", {"API key", "Clé d'API", "Ufunguo wa API"}}};
    if (provider == QLatin1String("osm"))
        return {{"nominatim_url", {"Nominatim URL (optional)", "URL Nominatim (optionnel)", "URL ya Nominatim (si lazima)"}},
                {"osrm_url", {"OSRM URL (optional)", "URL OSRM (optionnel)", "URL ya OSRM (si lazima)"}}};
    if (provider == QLatin1String("maplibre"))
        return {{"style_url", {"Style URL", "URL du style", "URL ya mtindo"}}};
    return {};
}

class AddCredentialDialog : public QDialog {
public:
    AddCredentialDialog(QStringList providers, QWidget *parent) : QDialog(parent), m_providers(std::move(providers))
    {
        setObjectName(QStringLiteral("addCredentialDialog"));
        setWindowTitle(maps_text::addCredential.text());
        resize(480, 360);
        if (!m_providers.isEmpty() && !m_providers.contains(m_provider))
            m_provider = m_providers.first();
        auto *rows = new QVBoxLayout(this);
        m_choice = new QComboBox(this);
        m_choice->setObjectName(QStringLiteral("credentialProvider"));
        for (const QString &p : std::as_const(m_providers))
            m_choice->addItem(providerLabel(p), p);
        m_choice->setCurrentIndex(m_choice->findData(m_provider));
        connect(m_choice, &QComboBox::activated, this, [this](int index) {
            m_provider = m_choice->itemData(index).toString();
            render();
        });
        rows->addWidget(m_choice);
        // Every field lives as long as the dialog, so switching providers keeps what was typed.
        for (const QString p : {"google", "mapbox", "here", "osm", "maplibre"})
            for (const auto &[key, label] : credentialFields(p)) {
                auto *box = new QWidget(this);
                auto *lines = new QVBoxLayout(box);
                lines->setContentsMargins(0, 0, 0, 0);
                lines->addWidget(new QLabel(label.text(), box));
                auto *edit = new QLineEdit(box);
                edit->setObjectName(QStringLiteral("cred_") + QString::fromLatin1(key));
                if (QLatin1String(key) == QLatin1String("server_key"))
                    edit->setEchoMode(QLineEdit::Password);
                lines->addWidget(edit);
                rows->addWidget(box);
                m_fields.append({p, QString::fromLatin1(key), box, edit});
            }
        m_error = new QLabel(this);
        m_error->setObjectName(QStringLiteral("credentialError"));
        styleToneText(m_error, palette::red700);
        rows->addWidget(m_error);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        m_cancel = new QPushButton(kit_text::cancel.text(), this);
        connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
        buttons->addWidget(m_cancel);
        m_save = new QPushButton(maps_text::save.text(), this);
        m_save->setObjectName(QStringLiteral("credentialSave"));
        connect(m_save, &QPushButton::clicked, this, [this] { submit(); });
        buttons->addWidget(m_save);
        rows->addLayout(buttons);
        render();
    }

private:
    struct Field {
        QString provider, key;
        QWidget *box;
        QLineEdit *edit;
    };

    void render()
    {
        for (const Field &f : std::as_const(m_fields))
            f.box->setVisible(f.provider == m_provider);
        m_error->setVisible(m_errorText.has_value());
        m_error->setText(m_errorText.value_or(QString()));
        m_save->setEnabled(!m_busy);
        m_cancel->setEnabled(!m_busy);
    }

    QCoro::Task<> submit()
    {
        if (m_busy)
            co_return;
        QPointer<AddCredentialDialog> self(this);
        m_busy = true;
        m_errorText.reset();
        render();
        Json body{{"provider", m_provider}, {"enabled", true}};
        for (const Field &f : std::as_const(m_fields))
            if (f.provider == m_provider && !f.edit->text().trimmed().isEmpty())
                body[f.key.toStdString()] = f.edit->text().trimmed();
        std::optional<QString> failure;
        try {
            MapsService service;
            const bool ok = co_await service.upsertCredentials(std::move(body));
            if (!ok)
                failure = QStringLiteral("Exception: save failed");
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        if (!self)
            co_return;
        self->m_busy = false;
        if (!failure) {
            self->accept();
            co_return;
        }
        self->m_errorText = failure;
        self->render();
    }

    QStringList m_providers;
    QString m_provider = QStringLiteral("google");
    QList<Field> m_fields;
    bool m_busy = false;
    std::optional<QString> m_errorText;
    QComboBox *m_choice = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_save = nullptr, *m_cancel = nullptr;
};

class MapsWidget : public QWidget {
public:
    explicit MapsWidget(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("mapsSettingsPage"));
        QVBoxLayout *column = makeScrollColumn(this);
        auto *pageHeader = buildVandoPageHeader(QString(), {}, std::nullopt, QString(), this);
        m_texts.custom(pageHeader, [pageHeader] {
            pageHeader->setTitle(maps_text::title.text());
            pageHeader->setSubtitle(maps_text::subtitle.text());
        });
        column->addWidget(pageHeader);
        m_error = new QLabel(this);
        m_error->setObjectName(QStringLiteral("mapsError"));
        m_error->setTextFormat(Qt::PlainText);
        m_error->setWordWrap(true);
        styleToneText(m_error, palette::red700);
        column->addWidget(m_error);
        m_retry = new QPushButton(this);
        m_retry->setObjectName(QStringLiteral("mapsRetry"));
        m_texts.button(m_retry, kit_text::retry);
        connect(m_retry, &QPushButton::clicked, this, [this] { reloadAll(); });
        column->addWidget(m_retry, 0, Qt::AlignLeft);
        m_spinner = new VandoSpinner(36, 4, this);
        column->addWidget(m_spinner, 0, Qt::AlignHCenter);
        m_tabs = new QTabWidget(this);
        m_tabs->setObjectName(QStringLiteral("mapsTabs"));
        m_routingTab = new QWidget;
        m_routingRows = new QVBoxLayout(m_routingTab);
        m_credentialsTab = new QWidget;
        m_credentialRows = new QVBoxLayout(m_credentialsTab);
        m_usageTab = new QWidget;
        m_usageRows = new QVBoxLayout(m_usageTab);
        m_tabs->addTab(m_routingTab, maps_text::routing.text());
        m_tabs->addTab(m_credentialsTab, maps_text::credentials.text());
        m_tabs->addTab(m_usageTab, maps_text::usage.text());
        m_texts.custom(m_tabs, [this] {
            m_tabs->setTabText(0, maps_text::routing.text());
            m_tabs->setTabText(1, maps_text::credentials.text());
            m_tabs->setTabText(2, maps_text::usage.text());
        });
        connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
            if (index == 2 && !m_usage && !m_usageLoading)
                reloadUsage();
        });
        m_tabs->setMinimumHeight(520);
        column->addWidget(m_tabs, 1);
        render();
        reloadAll();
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
    QCoro::Task<> reloadAll()
    {
        QPointer<MapsWidget> self(this);
        m_loading = true;
        m_errorText.reset();
        render();
        std::optional<Json> config;
        QList<Json> credentials;
        QString failure;
        try {
            MapsService service;
            QCoro::Task<std::optional<Json>> configTask = service.getAdminConfig();
            QCoro::Task<QList<Json>> credentialsTask = service.listCredentials();
            config = co_await std::move(configTask);
            credentials = co_await std::move(credentialsTask);
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        if (!self)
            co_return;
        // Routing may be saved only over a configuration that was read: a refused read leaves
        // nothing but defaults (or an earlier read) on screen.
        if (!failure.isEmpty()) {
            self->m_errorText = failure;
            self->m_loadFailed = true;
        } else if (!config) {
            self->m_errorText = maps_text::configLoadFailed.text();
            self->m_loadFailed = true;
        } else {
            self->m_loadFailed = !self->applyConfig(config);
            if (!self->m_loadFailed)
                self->m_credentials = credentials;
        }
        self->m_loading = false;
        self->render();
    }

    bool applyConfig(const std::optional<Json> &config)
    {
        if (!config)
            return true;
        const Json &c = *config;
        const Json *names = json::find(c, "provider_names");
        if (names && !names->is_null() && !names->is_array()) {
            m_errorText = QStringLiteral("provider_names is not a list");
            return false;
        }
        m_canConfigure = json::find(c, "can_configure") && json::find(c, "can_configure")->is_boolean()
                         && json::find(c, "can_configure")->get<bool>();
        const QStringList providerNames = names ? json::textList(*names) : QStringList();
        m_providerNames = providerNames.isEmpty() ? QStringList{"google", "mapbox", "here", "osm", "maplibre"} : providerNames;
        m_matrix.clear();
        const Json &matrix = json::object(c, "capability_matrix");
        for (auto it = matrix.begin(); it != matrix.end(); ++it)
            if (it.value().is_array())
                m_matrix.insert(QString::fromStdString(it.key()), json::textList(it.value()));
        m_capabilities = json::textList(json::list(c, "all_capabilities"));
        const Json *saved = json::find(c, "config");
        if (saved && saved->is_object()) {
            m_render = json::has(*saved, "render_provider") ? mapsText(*saved, "render_provider") : QStringLiteral("maplibre");
            m_routing.clear();
            const Json &routing = json::object(*saved, "service_routing");
            for (auto it = routing.begin(); it != routing.end(); ++it)
                if (!it.value().is_null())
                    m_routing.append({QString::fromStdString(it.key()), json::textForm(it.value()).value_or(QString())});
            m_fallback = json::textList(json::list(*saved, "fallback_order"));
        }
        return true;
    }

    QString routingOf(const QString &capability) const
    {
        for (const auto &[key, provider] : m_routing)
            if (key == capability)
                return provider;
        return {};
    }

    void setRouting(const QString &capability, const QString &provider)
    {
        m_routing.removeIf([&capability](const auto &entry) { return entry.first == capability; });
        if (!provider.isEmpty())
            m_routing.append({capability, provider});
    }

    // Empties a layout with its widgets and nested layouts (a nested layout is its own item).
    static void clear(QLayout *layout)
    {
        while (QLayoutItem *item = layout->takeAt(0)) {
            if (QLayout *inner = item->layout())
                clear(inner);
            delete item->widget();
            delete item;
        }
    }

    void render()
    {
        m_spinner->setVisible(m_loading);
        m_tabs->setVisible(!m_loading);
        m_error->setVisible(m_errorText.has_value());
        m_error->setText(m_errorText.value_or(QString()));
        m_retry->setVisible(m_loadFailed && !m_loading);
        renderRouting();
        renderCredentials();
        renderUsage();
    }

    void renderRouting()
    {
        clear(m_routingRows);
        if (!m_canConfigure) {
            auto *hint = makeHint(m_routingTab);
            hint->setText(QStringLiteral("Add and enable a provider credential to change routing."));
            m_routingRows->addWidget(hint);
        }
        auto *form = new QWidget(m_routingTab);
        form->setObjectName(QStringLiteral("routingForm"));
        form->setEnabled(m_canConfigure);
        auto *rows = new QVBoxLayout(form);
        rows->addWidget(new QLabel(maps_text::renderer.text(), form));
        auto *render = new QComboBox(form);
        render->setObjectName(QStringLiteral("renderProvider"));
        for (const QString &p : std::as_const(m_providerNames))
            render->addItem(providerLabel(p), p);
        render->setCurrentIndex(render->findData(m_render));
        connect(render, &QComboBox::activated, this, [this, render](int index) {
            m_render = render->itemData(index).toString();
            QMetaObject::invokeMethod(this, [this] { renderRouting(); }, Qt::QueuedConnection);
        });
        rows->addWidget(render);
        auto *routingTitle = makeHeading(form);
        routingTitle->setText(maps_text::routing.text());
        rows->addWidget(routingTitle);
        auto *routingLine = makeHint(form);
        routingLine->setText(maps_text::routingLine.text());
        rows->addWidget(routingLine);
        for (const QString &capability : std::as_const(m_capabilities)) {
            auto *label = new QLabel(capabilityLabel(capability), form);
            auto *choice = new QComboBox(form);
            choice->setObjectName(QStringLiteral("route_") + capability);
            choice->addItem(QStringLiteral("— ") + providerLabel(m_render) + QStringLiteral(" —"), QString());
            for (const QString &p : std::as_const(m_providerNames))
                if (m_matrix.value(p).contains(capability))
                    choice->addItem(providerLabel(p), p);
            choice->setCurrentIndex(std::max(0, choice->findData(routingOf(capability))));
            connect(choice, &QComboBox::activated, this,
                    [this, choice, capability](int index) { setRouting(capability, choice->itemData(index).toString()); });
            // From 520 the label stands in a 200-wide column at the left; narrower, above the choice.
            auto *line = new BreakpointRow({.breakpoint = 520, .leadStretch = 0, .trailStretch = 1, .leadWidth = 200}, label, choice, form);
            line->setObjectName(QStringLiteral("routeRow_") + capability);
            rows->addWidget(line);
        }
        auto *fallbackTitle = makeHeading(form);
        fallbackTitle->setText(maps_text::fallback.text());
        rows->addWidget(fallbackTitle);
        auto *fallbackLine = makeHint(form);
        fallbackLine->setText(maps_text::fallbackLine.text());
        rows->addWidget(fallbackLine);
        if (m_fallback.isEmpty())
            rows->addWidget(new QLabel(QStringLiteral("—"), form));
        for (int i = 0; i < m_fallback.size(); ++i) {
            auto *line = new QHBoxLayout;
            auto *name = new QLabel(providerLabel(m_fallback[i]), form);
            name->setObjectName(QStringLiteral("fallbackEntry"));
            line->addWidget(name, 1);
            const auto button = [&](const char *icon, const char *objectName, std::function<void()> act) {
                auto *b = new QToolButton(form);
                b->setObjectName(QString::fromLatin1(objectName));
                b->setIcon(VandoIcons::icon(QString::fromLatin1(icon), erptone::hint(), 18));
                connect(b, &QToolButton::clicked, this, [this, act] {
                    act();
                    QMetaObject::invokeMethod(this, [this] { renderRouting(); }, Qt::QueuedConnection);
                });
                line->addWidget(b);
            };
            if (i > 0)
                button("arrow_upward", "fallbackUp", [this, i] { m_fallback.swapItemsAt(i, i - 1); });
            if (i + 1 < m_fallback.size())
                button("arrow_downward", "fallbackDown", [this, i] { m_fallback.swapItemsAt(i, i + 1); });
            button("close", "fallbackRemove", [this, i] { m_fallback.removeAt(i); });
            rows->addLayout(line);
        }
        auto *chips = new QHBoxLayout;
        for (const QString &p : std::as_const(m_providerNames)) {
            if (m_fallback.contains(p))
                continue;
            auto *add = new QPushButton(QStringLiteral("+ ") + providerLabel(p), form);
            add->setObjectName(QStringLiteral("fallbackAdd_") + p);
            connect(add, &QPushButton::clicked, this, [this, p] {
                m_fallback.append(p);
                QMetaObject::invokeMethod(this, [this] { renderRouting(); }, Qt::QueuedConnection);
            });
            chips->addWidget(add);
        }
        chips->addStretch(1);
        rows->addLayout(chips);
        auto *save = new QPushButton(VandoIcons::icon(QStringLiteral("save"), Qt::white, 18), maps_text::save.text(), form);
        save->setObjectName(QStringLiteral("saveRouting"));
        save->setEnabled(m_canConfigure && !m_saving && !m_loadFailed);
        connect(save, &QPushButton::clicked, this, [this] { saveConfig(); });
        rows->addWidget(save, 0, Qt::AlignRight);
        rows->addStretch(1);
        m_routingRows->addWidget(form);
    }

    QCoro::Task<> saveConfig()
    {
        if (m_saving || m_loadFailed || !m_canConfigure)
            co_return;
        QPointer<MapsWidget> self(this);
        m_saving = true;
        m_loading = true;
        m_errorText.reset();
        render();
        Json routing = Json::object();
        for (const auto &[key, provider] : m_routing)
            routing[key.toStdString()] = provider;
        Json body{{"render_provider", m_render}, {"service_routing", routing}, {"fallback_order", m_fallback}};
        std::optional<QString> failure;
        try {
            MapsService service;
            const bool ok = co_await service.updateAdminConfig(std::move(body));
            if (!ok)
                failure = QStringLiteral("Exception: save failed");
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        if (!self)
            co_return;
        self->m_saving = false;
        self->m_loading = false;
        self->m_errorText = failure;
        if (!failure)
            VandoSnack::success(self, maps_text::save.text());
        self->render();
    }

    void renderCredentials()
    {
        clear(m_credentialRows);
        auto *intro = makeHint(m_credentialsTab);
        intro->setText(maps_text::intro.text());
        auto *add = new QPushButton(VandoIcons::icon(QStringLiteral("add"), Qt::white, 18), maps_text::addCredential.text(), m_credentialsTab);
        add->setObjectName(QStringLiteral("addCredential"));
        connect(add, &QPushButton::clicked, this, [this] { addCredential(); });
        // The button beside the sentence while the tab is at least 520 wide, else under it.
        QPointer<QWidget> tab = m_credentialsTab;
        auto *top = new BreakpointRow({.breakpoint = 520, .measure = [tab] { return tab ? availableWidth(tab) : 0; }}, intro, add,
                                      m_credentialsTab);
        top->setObjectName(QStringLiteral("credentialsTop"));
        m_credentialRows->addWidget(top);
        if (m_credentials.isEmpty()) {
            auto *empty = makeHint(m_credentialsTab);
            empty->setAlignment(Qt::AlignCenter);
            empty->setText(maps_text::intro.text());
            m_credentialRows->addWidget(empty);
        }
        for (const Json &credential : std::as_const(m_credentials)) {
            const QString provider = mapsText(credential, "provider");
            const QString source = json::has(credential, "source") ? mapsText(credential, "source") : QStringLiteral("platform");
            const bool on = json::find(credential, "enabled") && json::find(credential, "enabled")->is_boolean()
                            && json::find(credential, "enabled")->get<bool>();
            auto *row = new QFrame(m_credentialsTab);
            row->setObjectName(QStringLiteral("credentialRow"));
            auto *line = new QHBoxLayout(row);
            auto *texts = new QVBoxLayout;
            auto *title = makeHeading(row);
            title->setText(providerLabel(provider));
            texts->addWidget(title);
            auto *chips = new QLabel((source == QLatin1String("platform") ? maps_text::platformDefault.text() : maps_text::yours.text())
                                         + QStringLiteral("  ·  ") + (on ? maps_text::enabled.text() : maps_text::disabled.text()),
                                     row);
            chips->setObjectName(QStringLiteral("credentialChips"));
            texts->addWidget(chips);
            QStringList hints;
            const Json &hint = json::object(credential, "hint");
            for (auto it = hint.begin(); it != hint.end(); ++it)
                hints.append(QString::fromStdString(it.key()) + QStringLiteral(": ") + json::textForm(it.value()).value_or(QString()));
            if (!hints.isEmpty()) {
                auto *hintLine = makeHint(row);
                hintLine->setText(hints.join(QStringLiteral("  •  ")));
                texts->addWidget(hintLine);
            }
            line->addLayout(texts, 1);
            if (source == QLatin1String("tenant")) {
                auto *test = new QToolButton(row);
                test->setObjectName(QStringLiteral("testCredential"));
                test->setIcon(VandoIcons::icon(QStringLiteral("play_arrow"), erptone::hint()));
                test->setToolTip(maps_text::testConnection.text());
                connect(test, &QToolButton::clicked, this, [this, provider] { testCredential(provider); });
                line->addWidget(test);
                auto *remove = new QToolButton(row);
                remove->setObjectName(QStringLiteral("deleteCredential"));
                remove->setIcon(VandoIcons::icon(QStringLiteral("delete_outline"), erptone::on(palette::red)));
                connect(remove, &QToolButton::clicked, this, [this, provider] { deleteCredential(provider); });
                line->addWidget(remove);
            }
            m_credentialRows->addWidget(row);
        }
        m_credentialRows->addStretch(1);
    }

    QCoro::Task<> addCredential()
    {
        QPointer<MapsWidget> self(this);
        auto *dialog = new AddCredentialDialog(m_providerNames, this);
        QPointer<AddCredentialDialog> guard(dialog);
        dialog->open();
        const int result = co_await qCoro(dialog, &QDialog::finished);
        if (guard)
            guard->deleteLater();
        if (self && result == QDialog::Accepted)
            co_await self->reloadAll();
    }

    QCoro::Task<> testCredential(QString provider)
    {
        QPointer<MapsWidget> self(this);
        MapsCredentialTestResult result;
        try {
            MapsService service;
            result = co_await service.testCredentials(provider);
        } catch (const std::exception &error) {
            result.error = QString::fromUtf8(error.what());
        }
        if (!self)
            co_return;
        if (result.ok)
            VandoSnack::success(self, maps_text::testOk.text());
        else
            VandoSnack::error(self, result.error.value_or(maps_text::testFailed.text()));
    }

    QCoro::Task<> deleteCredential(QString provider)
    {
        QPointer<MapsWidget> self(this);
        const QString title = maps_text::credentials.text();
        const QString body = maps_text::removeOverride.text().arg(providerLabel(provider));
        const QString cancel = kit_text::cancel.text();
        const QString ok = QStringLiteral("OK");
        const bool yes = co_await askConfirmation(this, title, body, cancel, ok, true);
        if (!yes || !self)
            co_return;
        bool removed = false;
        try {
            MapsService service;
            removed = co_await service.deleteCredentials(provider);
        } catch (...) {
        }
        if (self && removed)
            co_await self->reloadAll();
    }

    QCoro::Task<> reloadUsage()
    {
        if (m_usageLoading)
            co_return;
        QPointer<MapsWidget> self(this);
        m_usageLoading = true;
        m_usageError.reset();
        renderUsage();
        std::optional<Json> summary;
        QString failure;
        try {
            MapsService service;
            summary = co_await service.usageSummary(m_period);
            if (!summary)
                failure = QStringLiteral("Exception: Could not load Maps usage.");
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        if (!self)
            co_return;
        self->m_usageLoading = false;
        if (failure.isEmpty())
            self->m_usage = summary;
        else
            self->m_usageError = failure;
        self->renderUsage();
    }

    // The held figures belong to the period they were asked for: while a request runs there is
    // no period to change (the selector shows only beside loaded figures), so an answer can never
    // land under another period's label.
    void changePeriod(int days)
    {
        if (m_usageLoading)
            return;
        m_period = days;
        m_usage.reset();
        m_usageError.reset();
        reloadUsage();
    }

    void renderUsage()
    {
        clear(m_usageRows);
        if (m_usageLoading || (!m_usage && !m_usageError)) {
            m_usageRows->addWidget(new VandoSpinner(36, 4, m_usageTab), 0, Qt::AlignHCenter);
            m_usageRows->addStretch(1);
            return;
        }
        if (m_usageError) {
            auto *error = new QLabel(*m_usageError, m_usageTab);
            error->setObjectName(QStringLiteral("usageError"));
            error->setTextFormat(Qt::PlainText);
            error->setWordWrap(true);
            m_usageRows->addWidget(error, 0, Qt::AlignHCenter);
            auto *retry = new QPushButton(kit_text::retry.text(), m_usageTab);
            retry->setObjectName(QStringLiteral("usageRetry"));
            connect(retry, &QPushButton::clicked, this, [this] { QMetaObject::invokeMethod(this, [this] { reloadUsage(); }, Qt::QueuedConnection); });
            m_usageRows->addWidget(retry, 0, Qt::AlignHCenter);
            m_usageRows->addStretch(1);
            return;
        }
        auto *top = new QHBoxLayout;
        auto *heading = new QLabel(maps_text::lastDays.text().arg(m_period), m_usageTab);
        heading->setObjectName(QStringLiteral("usageHeading"));
        top->addWidget(heading, 1);
        auto *period = new QComboBox(m_usageTab);
        period->setObjectName(QStringLiteral("usagePeriod"));
        for (int days : {7, 14, 30, 90})
            period->addItem(QString::number(days), days);
        period->setCurrentIndex(period->findData(m_period));
        // Choosing the period already shown still fetches it again. The change redraws the tab, so
        // it runs after the selector's own signal has returned.
        connect(period, &QComboBox::activated, this, [this, period](int index) {
            const int days = period->itemData(index).toInt();
            QMetaObject::invokeMethod(this, [this, days] { changePeriod(days); }, Qt::QueuedConnection);
        });
        top->addWidget(period);
        m_usageRows->addLayout(top);
        QList<Json> rows;
        for (const Json &row : json::list(*m_usage, "rows"))
            if (row.is_object())
                rows.append(row);
        if (rows.isEmpty()) {
            m_usageRows->addWidget(new QLabel(maps_text::totalCalls.text() + QStringLiteral(": 0"), m_usageTab));
            m_usageRows->addStretch(1);
            return;
        }
        auto *table = new QTableWidget(int(rows.size()), 7, m_usageTab);
        table->setObjectName(QStringLiteral("usageTable"));
        table->setHorizontalHeaderLabels({maps_text::provider.text(), maps_text::capability.text(), maps_text::totalCalls.text(),
                                          maps_text::cacheHits.text(), maps_text::errors.text(), maps_text::cost.text(), maps_text::latency.text()});
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        for (int r = 0; r < rows.size(); ++r) {
            const Json &row = rows[r];
            const auto count = [&row](const char *key) { return json::has(row, key) ? mapsText(row, key) : QStringLiteral("0"); };
            const QStringList cells{providerLabel(mapsText(row, "provider")), capabilityLabel(mapsText(row, "capability")), count("total_calls"),
                                    count("cache_hits"), count("errors"),
                                    QStringLiteral("$") + QString::number(json::number(row, "cost_estimate_usd").value_or(0), 'f', 4),
                                    QString::number(qint64(std::llround(json::number(row, "avg_latency_ms").value_or(0))))};
            for (int col = 0; col < cells.size(); ++col)
                table->setItem(r, col, new QTableWidgetItem(cells[col]));
        }
        table->horizontalHeader()->setStretchLastSection(true);
        m_usageRows->addWidget(table, 1);
    }

    bool m_loading = true, m_saving = false, m_canConfigure = false, m_loadFailed = false;
    std::optional<QString> m_errorText;
    QString m_render = QStringLiteral("maplibre");
    QList<QPair<QString, QString>> m_routing;
    QStringList m_fallback;
    QStringList m_providerNames{"google", "mapbox", "here", "osm", "maplibre"};
    QHash<QString, QStringList> m_matrix;
    QStringList m_capabilities;
    QList<Json> m_credentials;
    std::optional<Json> m_usage;
    bool m_usageLoading = false;
    std::optional<QString> m_usageError;
    int m_period = 30;
    QLabel *m_error = nullptr;
    QPushButton *m_retry = nullptr;
    VandoSpinner *m_spinner = nullptr;
    QTabWidget *m_tabs = nullptr;
    QWidget *m_routingTab = nullptr, *m_credentialsTab = nullptr, *m_usageTab = nullptr;
    QVBoxLayout *m_routingRows = nullptr, *m_credentialRows = nullptr, *m_usageRows = nullptr;

private:
    TextBinder m_texts;
};

} // namespace

QWidget *MapsSettingsPage::create(QWidget *parent)
{
    return new MapsWidget(parent);
}

} // namespace vando::settings
