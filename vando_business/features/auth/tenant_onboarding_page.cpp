#include "vando_business/features/auth/tenant_onboarding_page.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/core/router/route_location.h"
#include "vando_business/features/auth/auth_layout.h"
#include "vando_business/features/auth/onboarding_kit.h"
#include "vando_business/features/auth/onboarding_rules.h"
#include "vando_business/shared/pickers/country_picker_field.h"
#include "vando_business/shared/pickers/currency_picker_field.h"
#include "vando_business/shared/pickers/floating_list.h"
#include "vando_business/shared/pickers/phone_field.h"
#include "vando_business/shared/pickers/text_controller.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/async/page_action.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/services/deployment_mode_service.h"
#include "vando_core/src/tenant/country_currencies.h"
#include "vando_l10n/src/locale_controller.h"
#include "vando_l10n/src/vando_language_picker.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vando::auth {

namespace onboarding_page_detail {

const Tr3 kLoadFailed{"Unable to load workspace setup. Please retry.",
                      "Impossible de charger la configuration de l’espace de travail. Veuillez réessayer.",
                      "Imeshindikana kupakia usanidi wa nafasi ya kazi. Tafadhali jaribu tena."};
const Tr3 kActionFailed{"Unable to connect to the server. Please retry.",
                        "Impossible de se connecter au serveur. Veuillez réessayer.",
                        "Imeshindikana kuunganisha kwenye seva. Tafadhali jaribu tena."};
const Tr3 kAcceptCharges{"Accept the managed-service charges to continue.",
                         "Acceptez les frais des services gérés pour continuer.",
                         "Kubali gharama za huduma zinazosimamiwa ili kuendelea."};
const Tr3 kNeedSubaccount{"Create an active Paystack subaccount before enabling managed payments.",
                          "Créez un sous-compte Paystack actif avant d’activer les paiements gérés.",
                          "Unda akaunti ndogo ya Paystack inayotumika kabla ya kuwasha malipo yanayosimamiwa."};
const Tr3 kNoSettlement{"Paystack settlement options are unavailable. Please retry or choose another service mode.",
                        "Les options de règlement Paystack sont indisponibles. Réessayez ou choisissez un autre mode de service.",
                        "Chaguo za kupokea mapato za Paystack hazipatikani. Jaribu tena au chagua hali nyingine ya huduma."};

// A failing step that the page is told about; its text is already user-facing.
[[noreturn]] void fail(const QString &message)
{
    throw OnboardingError(message);
}

// The list an answer carries, bare or under "data"; nullptr when it carries none.
const Json *listOf(const ApiResponse &response)
{
    if (response.data().is_array())
        return &response.data();
    const Json *data = json::find(response.data(), "data");
    return data && data->is_array() ? data : nullptr;
}

QString currentTag()
{
    const LocaleController *locale = AppServices::find<LocaleController>();
    return locale ? locale->tag() : QStringLiteral("en");
}

QList<CurrencyOption> currencyOptions(const Json &rows)
{
    QList<CurrencyOption> out;
    for (const Json &row : rows) {
        if (!row.is_object())
            continue;
        const QString code = json::text(row, "code");
        if (code.isEmpty())
            continue;
        const QString name = json::text(row, "name");
        out.append(CurrencyOption(code, name.isEmpty() ? code : name));
    }
    return out;
}

QStringList timezoneNames(const Json &rows)
{
    QSet<QString> seen;
    QStringList out;
    for (const Json &row : rows) {
        const QString name = row.is_object() ? json::text(row, "name") : QString();
        if (!name.isEmpty() && !seen.contains(name)) {
            seen.insert(name);
            out.append(name);
        }
    }
    out.sort();
    return out;
}

// The draft's text under `key`, else under `otherKey`, else the fallback (absent or null values).
QString draftText(const Json &draft, const char *key, const char *otherKey, const QString &fallback)
{
    const Json *value = json::find(draft, key);
    if (value && !value->is_null())
        return json::textForm(*value).value_or(QString());
    if (otherKey) {
        const Json *other = json::find(draft, otherKey);
        if (other && !other->is_null())
            return json::textForm(*other).value_or(QString());
    }
    return fallback;
}

QCoro::Task<> saveDraftValues(QPointer<TenantOnboardingPage> page, Json details,
                              std::function<void(const QString &)> onFailure)
{
    try {
        co_await TenantOnboardingApi::saveWorkspaceDetails(std::move(details));
    } catch (const std::exception &error) {
        if (page)
            onFailure(QString::fromUtf8(error.what()));
    } catch (...) {
        if (page)
            onFailure(kActionFailed.text());
    }
}

void bindLine(QLineEdit *box, TextController *controller)
{
    box->setText(controller->text());
    QObject::connect(box, &QLineEdit::textChanged, controller, &TextController::setText);
    QObject::connect(controller, &TextController::textChanged, box, [box](const QString &text) {
        if (box->text() != text)
            box->setText(text);
    });
}

} // namespace onboarding_page_detail

using namespace onboarding_page_detail;

const QStringList &TenantOnboardingPage::draftKeys()
{
    static const QStringList keys = {
        QStringLiteral("company"),     QStringLiteral("companyEmail"), QStringLiteral("companyPhone"),
        QStringLiteral("companyAddress"), QStringLiteral("country"),   QStringLiteral("currency"),
        QStringLiteral("timezone"),    QStringLiteral("tenantCode"),   QStringLiteral("tenantSlug"),
        QStringLiteral("adminUsername")};
    return keys;
}

TenantOnboardingPage::TenantOnboardingPage(std::optional<QString> step, QWidget *parent)
    : QWidget(parent), m_step(std::move(step))
{
    setObjectName(QStringLiteral("tenantOnboardingPage"));
    for (const QString &key : draftKeys())
        m_values.insert(key, new TextController(this));
    m_values[QStringLiteral("currency")]->setText(QStringLiteral("USD"));
    m_values[QStringLiteral("timezone")]->setText(QStringLiteral("Africa/Nairobi"));
    m_password = new TextController(this);
    m_confirm = new TextController(this);
    m_accountNumber = new TextController(this);
    m_draftSaveTimer = new QTimer(this);
    m_draftSaveTimer->setSingleShot(true);
    m_draftSaveTimer->setInterval(kDraftSaveMs);
    connect(m_draftSaveTimer, &QTimer::timeout, this, &TenantOnboardingPage::saveLocalDraft);
    m_action = new PageAction(this, PageAction::Mode::Exclusive);
    m_action->setShowsFailures(false);
    connect(m_action, &PageAction::busyChanged, this, [this] { render(); });
    connect(m_action, &PageAction::failed, this, [this] {
        m_error = kActionFailed.text();
        render();
    });

    // The registration password, when long enough, becomes the administrator's: not asked twice.
    const std::optional<QString> registered = TenantOnboardingApi::registrationPassword();
    m_needsAdminPassword = !registered || registered->size() < 8;
    if (!m_needsAdminPassword) {
        m_password->setText(*registered);
        m_confirm->setText(*registered);
    }
    if (auto *locale = AppServices::find<LocaleController>())
        connect(locale, &LocaleController::localeChanged, this, &TenantOnboardingPage::onLocaleChanged);
    m_localeTag = currentTag();

    buildFrame();
    render();
    load();
}

TenantOnboardingPage::~TenantOnboardingPage()
{
    // A save that has not fired yet is dropped with the page.
    m_draftSaveTimer->stop();
}

bool TenantOnboardingPage::isBusy() const
{
    return m_action->isBusy();
}

QString TenantOnboardingPage::value(const QString &key) const
{
    if (key == QLatin1String("password"))
        return m_password->text();
    if (key == QLatin1String("confirm"))
        return m_confirm->text();
    if (key == QLatin1String("accountNumber"))
        return m_accountNumber->text();
    const TextController *controller = m_values.value(key);
    return controller ? controller->text() : QString();
}

void TenantOnboardingPage::bindText(QObject *target, Tr3 text, const char *property)
{
    QPointer<QObject> guard(target);
    std::function<void()> apply = [guard, text, property] {
        if (guard)
            guard->setProperty(property, text.text());
    };
    apply();
    m_texts.append(std::move(apply));
}

void TenantOnboardingPage::retranslate()
{
    for (const auto &apply : std::as_const(m_texts))
        apply();
    if (m_formReady)
        rebuildManaged();
    render();
}

void TenantOnboardingPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// ---- frame --------------------------------------------------------------------------------

void TenantOnboardingPage::buildFrame()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_root = new QStackedWidget(this);
    outer->addWidget(m_root);

    auto *loading = new QWidget(m_root);
    auto *l = new QVBoxLayout(loading);
    auto *spinner = new VandoSpinner(40, 4, loading);
    spinner->setObjectName(QStringLiteral("onboarding-loading"));
    l->addWidget(spinner, 0, Qt::AlignCenter);
    m_root->addWidget(loading);

    auto *frame = new QWidget(m_root);
    auto *f = new QVBoxLayout(frame);
    f->setContentsMargins(0, 0, 0, 0);
    f->setSpacing(0);
    auto *bar = new QFrame(frame);
    bar->setObjectName(QStringLiteral("onboarding-app-bar"));
    bar->setStyleSheet(QStringLiteral("#onboarding-app-bar { border-bottom: 1px solid %1; }")
                           .arg(VandoTheme::current().palette.border.name()));
    auto *b = new QHBoxLayout(bar);
    b->setContentsMargins(8, 8, 16, 8);
    m_close = new QToolButton(bar);
    m_close->setObjectName(QStringLiteral("onboarding-app-bar-back"));
    m_close->setIcon(VandoIcons::icon(QStringLiteral("close"), VandoTheme::current().palette.textMain, 22));
    m_close->setAutoRaise(true);
    bindText(m_close, {"Cancel", "Annuler", "Ghairi"}, "toolTip");
    // The onboarding session stays stored: the registration page offers to continue.
    connect(m_close, &QToolButton::clicked, this, [] {
        if (auto *router = AppServices::find<AppRouter>())
            router->go(QStringLiteral("/register"));
    });
    b->addWidget(m_close);
    m_title = headingLabel(bar);
    m_title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700;"));
    m_title->setObjectName(QStringLiteral("onboarding-title"));
    b->addWidget(m_title, 1);
    if (AppServices::isRegistered<LocaleController>())
        b->addWidget(new VandoLanguagePicker(bar));
    f->addWidget(bar);

    auto *scroll = new QScrollArea(frame);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *holder = new QWidget(scroll);
    auto *h = new QHBoxLayout(holder);
    h->setContentsMargins(16, 24, 16, 24);
    m_card = new QStackedWidget(holder);
    m_card->setObjectName(QStringLiteral("onboarding-card"));
    m_card->setMaximumWidth(kCardWidth);
    h->addStretch(1);
    h->addWidget(m_card, 100, Qt::AlignTop);
    h->addStretch(1);
    scroll->setWidget(holder);
    f->addWidget(scroll, 1);
    m_root->addWidget(frame);

    auto *loadError = new QWidget(m_card);
    auto *e = new QVBoxLayout(loadError);
    m_loadError = new AuthErrorBox(loadError);
    m_loadError->setObjectName(QStringLiteral("onboarding-load-error"));
    e->addWidget(m_loadError);
    m_retry = new QPushButton(loadError);
    m_retry->setObjectName(QStringLiteral("onboarding-retry"));
    m_retry->setFlat(true);
    m_retry->setIcon(VandoIcons::icon(QStringLiteral("refresh"), VandoTheme::current().palette.primary, 20));
    bindText(m_retry, {"Retry", "Réessayer", "Jaribu tena"});
    connect(m_retry, &QPushButton::clicked, this, &TenantOnboardingPage::retryLoad);
    e->addWidget(m_retry, 0, Qt::AlignLeft);
    e->addStretch();
    m_card->addWidget(loadError);

    m_complete = new QWidget(m_card);
    auto *c = new QVBoxLayout(m_complete);
    c->setSpacing(16);
    auto *tick = new QLabel(m_complete);
    tick->setPixmap(VandoIcons::pixmap(QStringLiteral("check_circle"), 88, VandoTheme::current().palette.primary));
    tick->setAlignment(Qt::AlignCenter);
    c->addWidget(tick);
    auto *doneTitle = headingLabel(m_complete);
    doneTitle->setAlignment(Qt::AlignCenter);
    bindText(doneTitle, {"Your workspace is ready", "Votre espace de travail est prêt", "Nafasi yako ya kazi iko tayari"});
    c->addWidget(doneTitle);
    auto *doneText = new QLabel(m_complete);
    doneText->setWordWrap(true);
    doneText->setAlignment(Qt::AlignCenter);
    bindText(doneText, {"Your registration is complete. Sign in to access your workspace.",
                        "Votre inscription est terminée. Connectez-vous pour accéder à votre espace de travail.",
                        "Usajili wako umekamilika. Ingia ili kufikia nafasi yako ya kazi."});
    c->addWidget(doneText);
    auto *go = new QPushButton(m_complete);
    go->setObjectName(QStringLiteral("onboarding-continue-sign-in"));
    go->setMinimumHeight(44);
    go->setIcon(VandoIcons::icon(QStringLiteral("login"), Qt::white, 20));
    bindText(go, {"Continue to Divoruza sign in", "Continuer vers la connexion Divoruza", "Endelea kuingia Divoruza"});
    connect(go, &QPushButton::clicked, this, &TenantOnboardingPage::continueToBusiness);
    c->addWidget(go);
    c->addStretch();
    m_card->addWidget(m_complete);
}

void TenantOnboardingPage::render()
{
    m_root->setCurrentIndex(m_loading ? 0 : 1);
    m_title->setText(m_activated ? tr3("Your workspace is ready", "Votre espace de travail est prêt",
                                       "Nafasi yako ya kazi iko tayari")
                                 : tr3("Set up your workspace", "Configurer votre espace de travail",
                                       "Sanidi nafasi yako ya kazi"));
    const bool busy = m_action->isBusy();
    m_close->setEnabled(!busy);
    m_retry->setEnabled(!busy);
    if (m_activated)
        m_card->setCurrentWidget(m_complete);
    else if (m_formReady && m_form)
        m_card->setCurrentWidget(m_form);
    else
        m_card->setCurrentIndex(0);
    m_loadError->setMessage(m_error);
    if (!m_form)
        return;

    m_formError->setMessage(m_error);
    m_submit->setLabel(m_workspaceRecordId
                           ? Tr3{"Save details and retry workspace setup", "Enregistrer et réessayer la configuration",
                                 "Hifadhi maelezo na ujaribu tena usanidi"}
                           : Tr3{"Continue", "Continuer", "Endelea"});
    m_submit->setBusy(busy);
    for (QWidget *control : std::as_const(m_actionControls))
        if (control)
            control->setEnabled(!busy);
    m_companyModes->setCurrentIndex(m_editingCompanyName ? 0 : 1);
    m_companySummary->setText(value(QStringLiteral("company")).trimmed());
    m_passwordCells->setVisible(m_needsAdminPassword);
    m_managedHolder->setVisible(!m_services.isEmpty());
    if (m_managedSection)
        m_managedSection->setEnabled(!busy);
    const QString zone = value(QStringLiteral("timezone"));
    m_timezoneBox->setObjectName(QStringLiteral("timezone-") + zone);
    m_timezoneBox->setEnabled(!busy);
    m_timezoneAll->setEnabled(!busy);
    // Currency and time zone side by side on a wide form, stacked on a narrow one.
    m_pickerRow->setDirection(m_form->width() >= kSideBySideWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

// ---- loading ------------------------------------------------------------------------------

void TenantOnboardingPage::load()
{
    runLoad(QPointer<TenantOnboardingPage>(this));
}

void TenantOnboardingPage::retryLoad()
{
    m_loading = true;
    m_error.reset();
    render();
    load();
}

QCoro::Task<> TenantOnboardingPage::runLoad(QPointer<TenantOnboardingPage> self)
{
    std::optional<QString> failure;
    try {
        co_await loadWorkspace(self);
    } catch (const OnboardingError &error) {
        failure = error.message();
    } catch (...) {
        failure = kLoadFailed.text();
    }
    if (!self || !failure)
        co_return;
    self->m_loading = false;
    self->m_error = failure->isEmpty() ? kLoadFailed.text() : *failure;
    self->render();
}

QCoro::Task<> TenantOnboardingPage::loadWorkspace(QPointer<TenantOnboardingPage> self)
{
    const bool hosted = co_await DeploymentModeService::refresh();
    if (!self)
        co_return;
    AppRouter *router = AppServices::find<AppRouter>();
    if (!hosted) {
        if (router)
            router->go(QStringLiteral("/login"));
        co_return;
    }
    std::optional<TenantOnboardingApi> api = co_await TenantOnboardingApi::restore();
    if (!self)
        co_return;
    if (!api) {
        if (router)
            router->go(QStringLiteral("/register"));
        co_return;
    }
    self->m_api = api;
    Json draft = co_await TenantOnboardingApi::user();
    if (!self)
        co_return;
    self->m_draft = std::move(draft);

    self->fillFromDraft();
    self->m_editingCompanyName = self->value(QStringLiteral("company")).trimmed().isEmpty();
    self->seedTenantIdentity(self->value(QStringLiteral("company")));

    // Both public look-ups at once.
    const QString currencyPath = QStringLiteral("/public/lookups/currencies");
    const QString zonePath = QStringLiteral("/public/lookups/timezones");
    QCoro::Task<ApiResponse> currencyCall = ApiClient::instance().get(currencyPath, {}, false);
    QCoro::Task<ApiResponse> zoneCall = ApiClient::instance().get(zonePath, {}, false);
    const ApiResponse currencies = co_await std::move(currencyCall);
    const ApiResponse zones = co_await std::move(zoneCall);
    if (!self)
        co_return;
    const Json *currencyRows = listOf(currencies);
    if (!currencies.isSuccess() || !currencyRows)
        fail(currencies.message());
    const Json *zoneRows = listOf(zones);
    if (!zones.isSuccess() || !zoneRows)
        fail(zones.message());
    self->m_currencies = currencyOptions(*currencyRows);
    self->m_timezones = timezoneNames(*zoneRows);

    const QString catalogPath = QStringLiteral("/tenant/services/catalog");
    QCoro::Task<ApiResponse> catalogCall = api->get(catalogPath);
    const ApiResponse catalog = co_await std::move(catalogCall);
    if (!self)
        co_return;
    if (!catalog.isSuccess() || !catalog.body().is_object())
        fail(catalog.message());
    QStringList offered;
    for (const Json &entry : json::list(catalog.body(), "services")) {
        const QString service = json::textForm(entry).value_or(QString());
        if (knownManagedServices().contains(service) && !offered.contains(service))
            offered.append(service);
    }
    self->m_services = offered;
    self->m_serviceModes = serviceModesFromDraft(offered, json::list(self->m_draft, "managedServices"));
    self->m_managedTermsAccepted = json::boolean(self->m_draft, "managedTermsAccepted").value_or(false);

    if (!offered.isEmpty()) {
        const QString configPath = QStringLiteral("/tenant/services/managed-configuration");
        QCoro::Task<ApiResponse> configCall = api->get(configPath);
        const ApiResponse config = co_await std::move(configCall);
        if (!self)
            co_return;
        if (!config.isSuccess() || !config.body().is_object())
            fail(config.message());
        self->m_managedConfig = config.body();
    }
    if (self->managedPayments()) {
        co_await loadPaystackSetup(self);
        if (!self)
            co_return;
    }

    // The owner's workspace record: the first the onboarding account holds, if any.
    const QString listPath = QStringLiteral("/tenant/workspaces");
    QCoro::Task<ApiResponse> listCall = api->get(listPath);
    const ApiResponse records = co_await std::move(listCall);
    if (!self)
        co_return;
    if (!records.isSuccess() || !records.body().is_object())
        fail(records.message());
    for (const Json &record : json::list(records.body(), "workspaces")) {
        const QString id = record.is_object() ? json::text(record, "id") : QString();
        if (!id.isEmpty()) {
            self->m_workspaceRecordId = id;
            break;
        }
    }

    if (self->m_workspaceRecordId) {
        const QString recordPath = self->recordPath();
        QCoro::Task<ApiResponse> recordCall = api->get(recordPath);
        const ApiResponse record = co_await std::move(recordCall);
        if (!self)
            co_return;
        if (!record.isSuccess() || !record.body().is_object())
            fail(record.message());
        self->m_activated = !json::text(record.body(), "erp_provisioned_at").isEmpty();
        if (!self->m_activated) {
            const QString configPath = recordPath + QStringLiteral("/saas-config");
            QCoro::Task<ApiResponse> configCall = api->get(configPath);
            const ApiResponse saved = co_await std::move(configCall);
            if (!self)
                co_return;
            if (!saved.isSuccess() || !saved.body().is_object())
                fail(saved.message());
            const Json &config = json::object(saved.body(), "config");
            if (json::has(saved.body(), "config") && saved.body()["config"].is_object())
                self->restoreServerConfig(config);
        }
    }

    self->m_error.reset();
    self->m_formReady = true;
    self->m_loading = false;
    if (!self->m_form)
        self->buildForm();
    self->rebuildManaged();
    if (!self->m_watchingDraft) {
        self->m_watchingDraft = true;
        for (TextController *controller : std::as_const(self->m_values))
            connect(controller, &TextController::textChanged, self.data(), &TenantOnboardingPage::scheduleLocalDraftSave);
    }
    self->render();
    self->syncOnboardingRoute();
}

void TenantOnboardingPage::fillFromDraft()
{
    const Json &d = m_draft;
    const auto set = [this](const char *key, const QString &text) { m_values[QString::fromLatin1(key)]->setText(text); };
    set("company", draftText(d, "company", nullptr, {}));
    set("companyEmail", draftText(d, "companyEmail", "email", {}));
    set("companyPhone", draftText(d, "companyPhone", "phone", {}));
    set("companyAddress", draftText(d, "companyAddress", nullptr, {}));
    set("country", draftText(d, "country", nullptr, {}));
    set("currency", draftText(d, "currency", nullptr, QStringLiteral("USD")));
    set("timezone", draftText(d, "timezone", nullptr, QStringLiteral("Africa/Nairobi")));
    set("tenantCode", draftText(d, "tenantCode", nullptr, {}));
    set("tenantSlug", draftText(d, "tenantSlug", nullptr, {}));
    set("adminUsername", draftText(d, "adminUsername", "email", {}));
}

void TenantOnboardingPage::restoreServerConfig(const Json &config)
{
    const std::pair<const char *, const char *> pairs[] = {
        {"company", "organisation"}, {"companyEmail", "companyEmail"}, {"companyPhone", "companyPhone"},
        {"companyAddress", "companyAddress"}, {"tenantCode", "tenantCode"}, {"tenantSlug", "tenantSlug"},
        {"adminUsername", "adminUsername"}, {"country", "country"}, {"timezone", "timezone"},
        {"currency", "currency"}};
    for (const auto &[draftKey, configKey] : pairs)
        if (json::has(config, configKey))
            m_draft[draftKey] = config[configKey];
    const auto text = [&config](const char *key) { return json::text(config, key); };
    m_values[QStringLiteral("company")]->setText(text("organisation"));
    for (const char *key : {"companyEmail", "companyPhone", "companyAddress", "tenantCode", "tenantSlug", "country",
                            "timezone"})
        m_values[QString::fromLatin1(key)]->setText(text(key));
    const QString username = text("adminUsername");
    m_values[QStringLiteral("adminUsername")]->setText(username.isEmpty() ? json::text(m_draft, "email") : username);
    const QString currency = text("currency");
    m_values[QStringLiteral("currency")]->setText(currency.isEmpty() ? QStringLiteral("USD") : currency);

    for (const QString &service : std::as_const(m_services))
        m_serviceModes[service] = QStringLiteral("none");
    Json kept = Json::array();
    static const QStringList modes = {QStringLiteral("none"), QStringLiteral("managed"), QStringLiteral("tenant")};
    for (const Json &entry : json::list(config, "managedServices")) {
        if (!entry.is_object())
            continue;
        kept.push_back(entry);
        const QString service = json::text(entry, "service");
        const QString mode = json::text(entry, "mode");
        if (m_services.contains(service) && modes.contains(mode))
            m_serviceModes[service] = mode;
    }
    m_draft["managedServices"] = kept;
    m_editingCompanyName = value(QStringLiteral("company")).trimmed().isEmpty();
}

void TenantOnboardingPage::seedTenantIdentity(const QString &company)
{
    if (!value(QStringLiteral("tenantCode")).isEmpty() || !value(QStringLiteral("tenantSlug")).isEmpty())
        return;
    const TenantIdentity identity = auth::seedTenantIdentity(company, QDateTime::currentMSecsSinceEpoch());
    m_values[QStringLiteral("tenantCode")]->setText(identity.code);
    m_values[QStringLiteral("tenantSlug")]->setText(identity.slug);
}

QString TenantOnboardingPage::recordPath() const
{
    return QStringLiteral("/tenant/workspaces/") + encodePathSegment(m_workspaceRecordId.value_or(QString()));
}

void TenantOnboardingPage::syncOnboardingRoute()
{
    AppRouter *router = AppServices::find<AppRouter>();
    if (!router)
        return;
    const QString target = QStringLiteral("/tenant-onboarding/")
        + (m_activated ? QStringLiteral("complete") : QStringLiteral("workspace"));
    const QString current = router->location().section(QLatin1Char('?'), 0, 0);
    if (current != target)
        router->go(target);
}

void TenantOnboardingPage::setRouteArgs(const PageArgs &args)
{
    const std::optional<QString> step = args.text(QStringLiteral("step"));
    if (step == m_step)
        return;
    m_step = step;
    if (!step || m_loading)
        return;
    const bool matches = (*step == QLatin1String("workspace") && !m_activated)
        || (*step == QLatin1String("complete") && m_activated);
    if (matches) {
        m_formReady = true;
        render();
        return;
    }
    QTimer::singleShot(0, this, &TenantOnboardingPage::syncOnboardingRoute);
}

void TenantOnboardingPage::runBusy(Action action)
{
    if (m_action->isBusy())
        return;
    m_error.reset();
    QPointer<TenantOnboardingPage> self(this);
    m_action->run([self, action] { return guarded(action(self)); },
                  [this](std::optional<QString> failure) {
                      if (failure)
                          m_error = failure->isEmpty() ? kActionFailed.text() : *failure;
                      render();
                  });
    render();
}

QCoro::Task<std::optional<QString>> TenantOnboardingPage::guarded(QCoro::Task<> task)
{
    std::optional<QString> failure;
    try {
        co_await std::move(task);
    } catch (const OnboardingError &error) {
        failure = error.message();
    }
    co_return failure;
}

Json TenantOnboardingPage::managedSelections() const
{
    Json out = Json::array();
    for (const QString &service : m_services)
        out.push_back(Json{{"service", service}, {"mode", m_serviceModes.value(service, QStringLiteral("none"))}});
    return out;
}

Json TenantOnboardingPage::localDraftValues() const
{
    Json out = Json::object();
    for (const QString &key : draftKeys()) {
        QString text = value(key).trimmed();
        if (key == QLatin1String("currency"))
            text = text.toUpper();
        out[key.toStdString()] = text;
    }
    out["managedServices"] = managedSelections();
    out["managedTermsAccepted"] = m_managedTermsAccepted;
    return out;
}

void TenantOnboardingPage::scheduleLocalDraftSave()
{
    if (m_loading)
        return;
    m_draftSaveTimer->start();
}

void TenantOnboardingPage::saveLocalDraft()
{
    QPointer<TenantOnboardingPage> self(this);
    saveDraftValues(self, localDraftValues(), [self](const QString &description) {
        if (!self)
            return;
        self->m_error = description;
        self->render();
    });
}

void TenantOnboardingPage::onLocaleChanged()
{
    const QString tag = currentTag();
    if (m_localeTag && *m_localeTag == tag)
        return;
    m_localeTag = tag;
    m_error.reset();
    render();
    if (m_api)
        reloadCurrencies(QPointer<TenantOnboardingPage>(this), tag);
}

QCoro::Task<> TenantOnboardingPage::reloadCurrencies(QPointer<TenantOnboardingPage> self, QString tag)
{
    std::optional<ApiResponse> answer;
    try {
        const QString path = QStringLiteral("/public/lookups/currencies");
        QCoro::Task<ApiResponse> call = ApiClient::instance().get(path, {}, false);
        answer = co_await std::move(call);
    } catch (...) {
        answer.reset();
    }
    // Only the language that asked applies its answer.
    if (!self || self->m_localeTag != tag)
        co_return;
    const Json *rows = answer ? listOf(*answer) : nullptr;
    if (!answer || !answer->isSuccess() || !rows) {
        self->m_error = kLoadFailed.text();
        self->render();
        co_return;
    }
    self->applyCurrencies(*rows);
}

void TenantOnboardingPage::applyCurrencies(const Json &rows)
{
    m_currencies = currencyOptions(rows);
    if (m_currency) {
        CurrencyPickerConfig config = m_currency->config();
        config.options = m_currencies;
        m_currency->setConfig(config);
    }
    render();
}

// ---- the form -----------------------------------------------------------------------------

void TenantOnboardingPage::buildForm()
{
    m_form = new QWidget(m_card);
    m_form->setObjectName(QStringLiteral("onboarding-form"));
    m_form->installEventFilter(this);
    auto *col = new QVBoxLayout(m_form);
    col->setContentsMargins(8, 8, 8, 8);
    col->setSpacing(10);
    const QColor iconColour = VandoTheme::current().palette.textSecondary;

    const auto labelled = [this](QWidget *parent, Tr3 label, QWidget *field, const char *messageKey) {
        auto *cell = new QWidget(parent);
        auto *v = new QVBoxLayout(cell);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(4);
        if (!label.isEmpty()) {
            auto *text = new QLabel(cell);
            bindText(text, label);
            v->addWidget(text);
        }
        v->addWidget(field);
        if (messageKey) {
            QLabel *message = fieldMessage(cell);
            message->setObjectName(QStringLiteral("message-") + QString::fromLatin1(messageKey));
            m_messages.insert(QString::fromLatin1(messageKey), message);
            v->addWidget(message);
        }
        return cell;
    };
    const auto lineFor = [this](const char *key, const char *name) {
        auto *box = new QLineEdit(m_form);
        box->setObjectName(QString::fromLatin1(name));
        bindLine(box, m_values[QString::fromLatin1(key)]);
        return box;
    };

    auto *heading = headingLabel(m_form);
    bindText(heading, {"Configure your cloud workspace", "Configurer votre espace cloud", "Sanidi nafasi yako ya kazi ya wingu"});
    col->addWidget(heading);
    auto *hint = new QLabel(m_form);
    hint->setWordWrap(true);
    bindText(hint, {"These details create your VandoERP workspace and administrator account.",
                    "Ces informations créent votre espace VandoERP et votre compte administrateur.",
                    "Maelezo haya yataunda nafasi yako ya VandoERP na akaunti ya msimamizi."});
    col->addWidget(hint);
    auto *details = sectionTitle(m_form);
    bindText(details, {"Divoruza Details", "Détails de l'entreprise", "Maelezo ya biashara"});
    col->addWidget(details);

    const Tr3 companyName{"Divoruza Name", "Nom de l’entreprise", "Jina la biashara"};
    m_companyModes = new QStackedWidget(m_form);
    auto *editing = new QWidget(m_companyModes);
    auto *er = new QHBoxLayout(editing);
    er->setContentsMargins(0, 0, 0, 0);
    m_companyBox = lineFor("company", "onboarding-company-name");
    auto *save = new QToolButton(editing);
    save->setObjectName(QStringLiteral("save-onboarding-company-name"));
    save->setIcon(VandoIcons::icon(QStringLiteral("check"), VandoTheme::current().palette.primary, 22));
    bindText(save, {"Save", "Enregistrer", "Hifadhi"}, "toolTip");
    connect(save, &QToolButton::clicked, this, [this] {
        const bool valid = !value(QStringLiteral("company")).trimmed().isEmpty();
        QLabel *message = m_messages.value(QStringLiteral("company"));
        message->setText(valid ? QString() : tr3("Divoruza Name", "Nom de l’entreprise", "Jina la biashara"));
        message->setVisible(!valid);
        if (valid) {
            m_editingCompanyName = false;
            render();
        }
    });
    m_actionControls << m_companyBox << save;
    er->addWidget(labelled(editing, companyName, m_companyBox, "company"), 1);
    er->addWidget(save, 0, Qt::AlignBottom);
    m_companyModes->addWidget(editing);
    auto *summary = new QWidget(m_companyModes);
    summary->setObjectName(QStringLiteral("onboarding-company-summary"));
    auto *sr = new QHBoxLayout(summary);
    sr->setContentsMargins(0, 0, 0, 0);
    auto *sv = new QVBoxLayout;
    auto *summaryLabel = new QLabel(summary);
    bindText(summaryLabel, companyName);
    m_companySummary = new QLabel(summary);
    m_companySummary->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
    sv->addWidget(summaryLabel);
    sv->addWidget(m_companySummary);
    sr->addLayout(sv, 1);
    auto *edit = new QToolButton(summary);
    edit->setObjectName(QStringLiteral("edit-onboarding-company-name"));
    edit->setIcon(VandoIcons::icon(QStringLiteral("edit"), iconColour, 20));
    bindText(edit, {"Edit", "Modifier", "Hariri"}, "toolTip");
    connect(edit, &QToolButton::clicked, this, [this] {
        m_editingCompanyName = true;
        render();
    });
    m_actionControls << edit;
    sr->addWidget(edit);
    m_companyModes->addWidget(summary);
    col->addWidget(m_companyModes);

    m_companyEmail = lineFor("companyEmail", "onboarding-company-email");
    col->addWidget(labelled(m_form, {"Divoruza Email", "E-mail de l’entreprise", "Barua pepe ya biashara"},
                            m_companyEmail, "companyEmail"));
    m_phone = new PhoneField(PhoneFieldConfig{.controller = m_values[QStringLiteral("companyPhone")],
                                              .label = tr3("Divoruza Phone", "Téléphone de l’entreprise", "Simu ya biashara"),
                                              .locked = false,
                                              .required = true,
                                              .defaultCountry = QStringLiteral("KE")},
                             m_form);
    m_phone->setObjectName(QStringLiteral("onboarding-company-phone"));
    col->addWidget(labelled(m_form, {"Divoruza Phone", "Téléphone de l’entreprise", "Simu ya biashara"}, m_phone, nullptr));
    m_address = new QPlainTextEdit(m_form);
    m_address->setObjectName(QStringLiteral("onboarding-company-address"));
    m_address->setPlainText(value(QStringLiteral("companyAddress")));
    m_address->setFixedHeight(m_address->fontMetrics().lineSpacing() * 3 + 16);
    connect(m_address, &QPlainTextEdit::textChanged, this,
            [this] { m_values[QStringLiteral("companyAddress")]->setText(m_address->toPlainText()); });
    connect(m_values[QStringLiteral("companyAddress")], &TextController::textChanged, m_address, [this](const QString &text) {
        if (m_address->toPlainText() != text)
            m_address->setPlainText(text);
    });
    col->addWidget(labelled(m_form, {"Divoruza Address", "Adresse de l’entreprise", "Anwani ya biashara"}, m_address,
                            "companyAddress"));

    auto *divider = new QFrame(m_form);
    divider->setFrameShape(QFrame::HLine);
    col->addWidget(divider);
    auto *settings = sectionTitle(m_form);
    bindText(settings, {"Workspace Settings", "Paramètres de l’espace de travail", "Mipangilio ya nafasi ya kazi"});
    col->addWidget(settings);
    const QString country = value(QStringLiteral("country"));
    m_country = new CountryPickerField(
        CountryPickerConfig{.value = country.isEmpty() ? std::nullopt : std::optional<QString>(country),
                            .onChanged = [this](std::optional<QString> code) { onCountryChosen(code); },
                            .label = tr3("Country", "Pays", "Nchi"),
                            .required = true,
                            .isPublic = true},
        m_form);
    m_country->setObjectName(QStringLiteral("onboarding-country"));
    connect(m_values[QStringLiteral("country")], &TextController::textChanged, m_country, [this](const QString &code) {
        const std::optional<QString> wanted = code.isEmpty() ? std::nullopt : std::optional<QString>(code);
        if (m_country->config().value != wanted) {
            CountryPickerConfig config = m_country->config();
            config.value = wanted;
            m_country->setConfig(config);
        }
    });
    col->addWidget(m_country);
    m_actionControls << m_country;

    m_pickerRow = new QHBoxLayout;
    m_currency = new CurrencyPickerField(
        CurrencyPickerConfig{.currency = value(QStringLiteral("currency")),
                             .label = tr3("Currency (ISO code)", "Devise (code ISO)", "Sarafu (msimbo wa ISO)"),
                             .onChanged = [this](QString code) { m_values[QStringLiteral("currency")]->setText(code); },
                             .required = true,
                             .options = m_currencies},
        m_form);
    m_currency->setObjectName(QStringLiteral("onboarding-currency"));
    m_actionControls << m_currency;
    connect(m_values[QStringLiteral("currency")], &TextController::textChanged, m_currency, [this](const QString &code) {
        if (m_currency->config().currency != code) {
            CurrencyPickerConfig config = m_currency->config();
            config.currency = code;
            m_currency->setConfig(config);
        }
    });
    m_pickerRow->addWidget(m_currency, 1);

    m_zoneCell = new QWidget(m_form);
    auto *zr = new QHBoxLayout;
    zr->setContentsMargins(0, 0, 0, 0);
    m_timezoneBox = new QLineEdit(m_zoneCell);
    m_timezoneBox->setText(value(QStringLiteral("timezone")));
    m_timezoneBox->installEventFilter(this);
    m_timezoneAll = new QToolButton(m_zoneCell);
    m_timezoneAll->setObjectName(QStringLiteral("timezone-show-all"));
    m_timezoneAll->setIcon(VandoIcons::icon(QStringLiteral("arrow_drop_down"), iconColour, 22));
    bindText(m_timezoneAll, {"Show all", "Tout afficher", "Onyesha zote"}, "toolTip");
    zr->addWidget(m_timezoneBox, 1);
    zr->addWidget(m_timezoneAll);
    auto *zoneInner = new QWidget(m_zoneCell);
    zoneInner->setLayout(zr);
    auto *zv = new QVBoxLayout(m_zoneCell);
    zv->setContentsMargins(0, 0, 0, 0);
    zv->addWidget(labelled(m_zoneCell, {"Time zone", "Fuseau horaire", "Majira ya saa"}, zoneInner, "timezone"));
    m_timezoneList = new FloatingList(m_timezoneBox);
    connect(m_timezoneList, &FloatingList::activated, this, [this](int row) {
        if (row >= 0 && row < m_timezoneShown.size())
            chooseTimezone(m_timezoneShown[row]);
    });
    connect(m_timezoneBox, &QLineEdit::textEdited, this, [this] { showTimezoneOptions(); });
    connect(m_timezoneAll, &QToolButton::clicked, this, [this] {
        m_timezoneBox->clear();
        m_timezoneBox->setFocus();
        showTimezoneOptions();
    });
    connect(m_values[QStringLiteral("timezone")], &TextController::textChanged, this, [this](const QString &zone) {
        if (m_timezoneBox->text() != zone)
            m_timezoneBox->setText(zone);
        render();
    });
    m_pickerRow->addWidget(m_zoneCell, 1);
    col->addLayout(m_pickerRow);

    m_code = lineFor("tenantCode", "onboarding-tenant-code");
    col->addWidget(labelled(m_form, {"Workspace code", "Code de l’espace", "Msimbo wa nafasi ya kazi"}, m_code, "tenantCode"));
    m_slug = lineFor("tenantSlug", "onboarding-tenant-slug");
    col->addWidget(labelled(m_form, {"Workspace URL name", "Nom URL de l’espace", "Jina la URL ya nafasi ya kazi"}, m_slug,
                            "tenantSlug"));
    m_adminUsername = lineFor("adminUsername", "onboarding-admin-username");
    m_adminUsername->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    col->addWidget(labelled(m_form, {"Administrator username", "Nom d’utilisateur administrateur",
                                     "Jina la mtumiaji la msimamizi"},
                            m_adminUsername, nullptr));
    auto *helper = new QLabel(m_form);
    helper->setWordWrap(true);
    helper->setStyleSheet(QStringLiteral("color: %1;").arg(iconColour.name()));
    bindText(helper, {"Choose the username for your Divoruza ERP account. Leave blank to use your full email address.",
                      "Choisissez le nom d’utilisateur de votre compte ERP Divoruza. Laissez vide pour utiliser votre adresse e-mail complète.",
                      "Chagua jina la mtumiaji la akaunti yako ya Divoruza ERP. Acha wazi ili kutumia anwani yako yote ya barua pepe."});
    col->addWidget(helper);
    m_actionControls << m_adminUsername;

    m_passwordCells = new QWidget(m_form);
    auto *pc = new QVBoxLayout(m_passwordCells);
    pc->setContentsMargins(0, 0, 0, 0);
    m_passwordBox = passwordBox(QStringLiteral("onboarding-admin-password"), m_passwordCells);
    bindLine(m_passwordBox, m_password);
    m_confirmBox = passwordBox(QStringLiteral("onboarding-confirm-password"), m_passwordCells);
    bindLine(m_confirmBox, m_confirm);
    pc->addWidget(labelled(m_passwordCells, {"Divoruza ERP administrator password", "Mot de passe administrateur de l’ERP Divoruza",
                                             "Nenosiri la msimamizi wa ERP ya biashara"},
                           m_passwordBox, "password"));
    pc->addWidget(labelled(m_passwordCells, {"Confirm Divoruza ERP administrator password",
                                             "Confirmer le mot de passe administrateur de l’ERP Divoruza",
                                             "Thibitisha nenosiri la msimamizi wa ERP ya biashara"},
                           m_confirmBox, "confirm"));
    col->addWidget(m_passwordCells);

    m_managedHolder = new QWidget(m_form);
    m_managedLayout = new QVBoxLayout(m_managedHolder);
    m_managedLayout->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_managedHolder);

    m_formError = new AuthErrorBox(m_form);
    m_formError->setObjectName(QStringLiteral("onboarding-error"));
    col->addWidget(m_formError);
    m_submit = new BusyButton({"Continue", "Continuer", "Endelea"}, m_form);
    m_submit->setObjectName(QStringLiteral("onboarding-submit"));
    m_submit->setIconName(QStringLiteral("cloud_done"));
    connect(m_submit, &QPushButton::clicked, this, &TenantOnboardingPage::prepareWorkspace);
    col->addWidget(m_submit);
    col->addStretch();
    m_card->addWidget(m_form);
}

bool TenantOnboardingPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_form && event->type() == QEvent::Resize && m_pickerRow)
        m_pickerRow->setDirection(m_form->width() >= kSideBySideWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (watched == m_timezoneBox) {
        if (event->type() == QEvent::FocusIn) {
            QTimer::singleShot(0, m_timezoneBox, [box = m_timezoneBox] { box->selectAll(); });
        } else if (event->type() == QEvent::FocusOut) {
            // A typed text that was not chosen gives way to the chosen zone.
            QTimer::singleShot(150, this, [this] {
                if (m_timezoneBox->hasFocus())
                    return;
                m_timezoneList->close();
                if (m_timezoneBox->text() != value(QStringLiteral("timezone")))
                    m_timezoneBox->setText(value(QStringLiteral("timezone")));
            });
        } else if (event->type() == QEvent::KeyPress) {
            if (m_timezoneList->isOpen() && m_timezoneList->handleKey(static_cast<QKeyEvent *>(event)->key()))
                return true;
        }
    }
    if (m_bankBox && watched == m_bankBox) {
        if (event->type() == QEvent::FocusIn) {
            QTimer::singleShot(0, m_bankBox, [box = m_bankBox] { box->selectAll(); });
        } else if (event->type() == QEvent::FocusOut) {
            QTimer::singleShot(150, this, [this] {
                if (!m_bankBox || m_bankBox->hasFocus())
                    return;
                m_bankList->close();
                QString shown;
                for (const Json &bank : std::as_const(m_settlementBanks))
                    if (m_settlementBank && json::text(bank, "code") == *m_settlementBank) {
                        shown = json::text(bank, "name");
                        if (shown.isEmpty())
                            shown = *m_settlementBank;
                    }
                m_bankBox->setText(shown);
            });
        } else if (event->type() == QEvent::KeyPress) {
            if (m_bankList->isOpen() && m_bankList->handleKey(static_cast<QKeyEvent *>(event)->key()))
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QStringList TenantOnboardingPage::timezoneOptions(const QString &typed) const
{
    if (m_action->isBusy())
        return {};
    QString query = typed.trimmed().toLower();
    query.replace(QLatin1Char(' '), QLatin1Char('_'));
    QStringList out;
    for (const QString &zone : m_timezones)
        if (zone.toLower().contains(query))
            out.append(zone);
    return out;
}

void TenantOnboardingPage::showTimezoneOptions()
{
    m_timezoneShown = timezoneOptions(m_timezoneBox->text());
    QListWidget *list = m_timezoneList->list();
    list->clear();
    for (const QString &zone : std::as_const(m_timezoneShown)) {
        auto *item = new QListWidgetItem(QString(zone).replace(QLatin1Char('_'), QLatin1Char(' ')), list);
        item->setData(Qt::UserRole, zone);
    }
    if (m_timezoneShown.isEmpty())
        m_timezoneList->close();
    else
        m_timezoneList->open(280);
}

void TenantOnboardingPage::chooseTimezone(const QString &name)
{
    m_timezoneList->close();
    m_values[QStringLiteral("timezone")]->setText(name);
    m_timezoneBox->setText(name);
}

void TenantOnboardingPage::onCountryChosen(std::optional<QString> code)
{
    m_values[QStringLiteral("country")]->setText(code.value_or(QString()));
    const std::optional<QString> currency = defaultCurrencyForCountry(code);
    if (!currency)
        return;
    for (const CurrencyOption &option : std::as_const(m_currencies))
        if (option.code() == *currency) {
            m_values[QStringLiteral("currency")]->setText(*currency);
            return;
        }
}

bool TenantOnboardingPage::validateForm()
{
    m_validated = true;
    bool ok = true;
    const auto check = [this, &ok](const char *key, bool valid, const QString &message) {
        QLabel *label = m_messages.value(QString::fromLatin1(key));
        if (label) {
            label->setText(valid ? QString() : message);
            label->setVisible(!valid);
        }
        ok &= valid;
    };
    if (m_editingCompanyName)
        check("company", !value(QStringLiteral("company")).trimmed().isEmpty(),
              tr3("Divoruza Name", "Nom de l’entreprise", "Jina la biashara"));
    check("companyEmail", isPlausibleEmail(value(QStringLiteral("companyEmail")).trimmed()),
          tr3("Divoruza Email", "E-mail de l’entreprise", "Barua pepe ya biashara"));
    ok &= !m_phone->validate().has_value();
    check("companyAddress", !value(QStringLiteral("companyAddress")).trimmed().isEmpty(),
          tr3("Divoruza Address", "Adresse de l’entreprise", "Anwani ya biashara"));
    ok &= !m_country->validate().has_value();
    ok &= !m_currency->validate().has_value();
    const QString zone = value(QStringLiteral("timezone"));
    check("timezone", !zone.isEmpty() && m_timezoneBox->text() == zone,
          tr3("Enter your time zone.", "Saisissez votre fuseau horaire.", "Weka majira yako ya saa."));
    check("tenantCode", value(QStringLiteral("tenantCode")).trimmed().size() >= 2,
          tr3("Enter a workspace code with at least 2 characters.", "Saisissez un code d’au moins 2 caractères.",
              "Weka msimbo wenye angalau vibambo 2."));
    check("tenantSlug", value(QStringLiteral("tenantSlug")).trimmed().size() >= 3,
          tr3("Enter a URL name with at least 3 characters.", "Saisissez un nom URL d’au moins 3 caractères.",
              "Weka jina la URL lenye angalau vibambo 3."));
    if (m_needsAdminPassword) {
        check("password", m_password->text().size() >= 8, tr3("Password", "Mot de passe", "Nywila"));
        check("confirm", m_confirm->text() == m_password->text(),
              tr3("Confirm Divoruza ERP administrator password",
                  "Confirmer le mot de passe administrateur de l’ERP Divoruza",
                  "Thibitisha nenosiri la msimamizi wa ERP ya biashara"));
    }
    return ok;
}

// ---- managed services ---------------------------------------------------------------------

bool TenantOnboardingPage::managedPayments() const
{
    return m_services.contains(QStringLiteral("payments"))
        && m_serviceModes.value(QStringLiteral("payments")) == QLatin1String("managed");
}

bool TenantOnboardingPage::hasManagedServices() const
{
    for (const QString &service : m_services)
        if (m_serviceModes.value(service) == QLatin1String("managed"))
            return true;
    return false;
}

bool TenantOnboardingPage::hasPaystackAccount() const
{
    return m_paystackAccount && json::text(*m_paystackAccount, "status") == QLatin1String("active")
        && !json::text(*m_paystackAccount, "subaccount_code").trimmed().isEmpty();
}

void TenantOnboardingPage::setServiceMode(const QString &service, const QString &mode)
{
    m_serviceModes[service] = mode.isEmpty() ? QStringLiteral("none") : mode;
    // Another selection is another set of charges: accepted again.
    m_managedTermsAccepted = false;
    m_error.reset();
    scheduleLocalDraftSave();
    rebuildManaged();
    render();
    if (managedPayments() && service == QLatin1String("payments"))
        runBusy([](QPointer<TenantOnboardingPage> self) { return loadPaystackSetup(self); });
}

void TenantOnboardingPage::rebuildManaged()
{
    if (!m_managedLayout)
        return;
    if (m_managedSection) {
        // Out of the tree at once (a rebuild may run inside one of its own signals).
        if (m_bankList) {
            m_bankList->close();
            m_bankList->deleteLater();
        }
        m_managedSection->hide();
        m_managedSection->setParent(nullptr);
        m_managedSection->deleteLater();
    }
    m_bankBox = nullptr;
    m_bankList = nullptr;
    m_managedSection = new QWidget(m_managedHolder);
    m_managedLayout->addWidget(m_managedSection);
    // Shown once filled, whichever way this returns: a layout shows a late child only on its next
    // turn, which would leave the section a frame behind its state.
    struct ShowWhenFilled {
        QWidget *section;
        ~ShowWhenFilled() { section->show(); }
    } showWhenFilled{m_managedSection};
    auto *v = new QVBoxLayout(m_managedSection);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    if (m_services.isEmpty())
        return;
    auto *divider = new QFrame(m_managedSection);
    divider->setFrameShape(QFrame::HLine);
    v->addWidget(divider);
    auto *title = sectionTitle(m_managedSection);
    title->setText(tr3("Managed Services", "Services gérés", "Huduma zinazosimamiwa"));
    v->addWidget(title);

    const QList<std::pair<QString, Tr3>> labels = {
        {QStringLiteral("email"), {"Email", "E-mail", "Barua pepe"}},
        {QStringLiteral("sms"), {"SMS", "SMS", "SMS"}},
        {QStringLiteral("payments"), {"Payments (Paystack)", "Paiements (Paystack)", "Malipo (Paystack)"}}};
    const QList<std::pair<QString, Tr3>> modes = {
        {QStringLiteral("none"), {"Disabled", "Désactivé", "Imezimwa"}},
        {QStringLiteral("managed"), {"Vando Managed", "Géré par Vando", "Inasimamiwa na Vando"}},
        {QStringLiteral("tenant"), {"Own provider", "Propre fournisseur", "Mtoa huduma wako"}}};
    for (const auto &[service, label] : labels) {
        if (!m_services.contains(service))
            continue;
        const QString mode = m_serviceModes.value(service, QStringLiteral("none"));
        auto *text = new QLabel(label.text(), m_managedSection);
        auto *combo = new QComboBox(m_managedSection);
        combo->setObjectName(QStringLiteral("managed-%1-%2").arg(service, mode));
        for (const auto &[key, name] : modes)
            combo->addItem(name.text(), key);
        combo->setCurrentIndex(combo->findData(mode));
        const QString serviceName = service;
        connect(combo, &QComboBox::activated, this, [this, combo, serviceName] {
            const QString chosen = combo->currentData().toString();
            QTimer::singleShot(0, this, [this, serviceName, chosen] { setServiceMode(serviceName, chosen); });
        });
        v->addWidget(text);
        v->addWidget(combo);
    }
    if (hasManagedServices()) {
        const bool messaging = m_serviceModes.value(QStringLiteral("email")) == QLatin1String("managed")
            || m_serviceModes.value(QStringLiteral("sms")) == QLatin1String("managed");
        if (messaging) {
            auto *charges = new QLabel(m_managedSection);
            charges->setObjectName(QStringLiteral("managed-charges"));
            charges->setWordWrap(true);
            charges->setText(tr3("Managed email and SMS usage is charged to your service wallet at the platform's applicable rates.",
                                 "L’utilisation des e-mails et SMS gérés est facturée sur votre portefeuille de services aux tarifs applicables de la plateforme.",
                                 "Matumizi ya barua pepe na SMS zinazosimamiwa yanatozwa kwenye pochi yako ya huduma kwa viwango husika vya jukwaa."));
            v->addWidget(charges);
        }
        if (managedPayments()) {
            auto *fee = new QLabel(m_managedSection);
            fee->setObjectName(QStringLiteral("managed-fee-line"));
            const Json *percentage = json::find(m_managedConfig, "paystack_percentage");
            fee->setText(tr3("Platform collection fee: ", "Frais de collecte de la plateforme : ", "Ada ya ukusanyaji ya jukwaa: ")
                         + (percentage ? json::textForm(*percentage).value_or(QString()) : QString())
                         + tr3("%.", " %.", "%."));
            v->addWidget(fee);
        }
        auto *accept = new QCheckBox(m_managedSection);
        accept->setObjectName(QStringLiteral("managed-terms"));
        accept->setText(tr3("I accept the managed-service usage charges.", "J’accepte les frais d’utilisation des services gérés.",
                            "Ninakubali gharama za matumizi ya huduma zinazosimamiwa."));
        accept->setChecked(m_managedTermsAccepted);
        connect(accept, &QCheckBox::toggled, this, [this](bool on) {
            m_managedTermsAccepted = on;
            scheduleLocalDraftSave();
            if (QPushButton *create = m_managedSection->findChild<QPushButton *>(QStringLiteral("paystack-create-subaccount")))
                create->setEnabled(!m_action->isBusy() && m_managedTermsAccepted && m_settlementBank);
        });
        v->addWidget(accept);
    }
    if (!managedPayments())
        return;
    auto *line = new QFrame(m_managedSection);
    line->setFrameShape(QFrame::HLine);
    v->addWidget(line);
    auto *paystack = sectionTitle(m_managedSection);
    paystack->setText(tr3("Paystack settlement account", "Compte de règlement Paystack", "Akaunti ya mapato ya Paystack"));
    v->addWidget(paystack);
    if (hasPaystackAccount()) {
        auto *linked = new QWidget(m_managedSection);
        linked->setObjectName(QStringLiteral("paystack-linked"));
        auto *lr = new QHBoxLayout(linked);
        lr->setContentsMargins(0, 0, 0, 0);
        auto *icon = new QLabel(linked);
        icon->setPixmap(VandoIcons::pixmap(QStringLiteral("check_circle"), 24, QColor(0x2E7D32)));
        lr->addWidget(icon);
        auto *texts = new QLabel(linked);
        texts->setText(tr3("Paystack settlement account linked", "Compte de règlement Paystack associé",
                           "Akaunti ya mapato ya Paystack imeunganishwa")
                       + QLatin1Char('\n') + json::text(*m_paystackAccount, "settlement_country") + QLatin1Char(' ')
                       + json::text(*m_paystackAccount, "currency"));
        lr->addWidget(texts, 1);
        v->addWidget(linked);
        return;
    }
    if (!m_settlementCountries.isEmpty()) {
        auto *label = new QLabel(tr3("Settlement country", "Pays de règlement", "Nchi ya kupokea mapato"), m_managedSection);
        auto *combo = new QComboBox(m_managedSection);
        combo->setObjectName(QStringLiteral("settlement-country-") + m_settlementCountry.value_or(QString()));
        combo->addItem(QString(), QString());
        for (const Json &country : std::as_const(m_settlementCountries)) {
            const QString name = json::text(country, "name");
            combo->addItem(name, name);
        }
        combo->setCurrentIndex(std::max(0, combo->findData(m_settlementCountry.value_or(QString()))));
        connect(combo, &QComboBox::activated, this, [this, combo] {
            const QString chosen = combo->currentData().toString();
            if (chosen.isEmpty())
                return;
            QTimer::singleShot(0, this, [this, chosen] {
                m_settlementCountry = chosen;
                m_accountNumber->clear();
                runBusy([](QPointer<TenantOnboardingPage> self) -> QCoro::Task<> { return loadSettlementBanks(self); });
            });
        });
        v->addWidget(label);
        v->addWidget(combo);
    }
    if (!m_settlementBanks.isEmpty()) {
        auto *label = new QLabel(tr3("Settlement bank or mobile money provider", "Banque ou opérateur de paiement mobile",
                                     "Benki au mtoa huduma wa pesa kwa simu"),
                                 m_managedSection);
        auto *row = new QHBoxLayout;
        m_bankBox = new QLineEdit(m_managedSection);
        m_bankBox->setObjectName(QStringLiteral("settlement-bank-search"));
        for (const Json &bank : std::as_const(m_settlementBanks))
            if (m_settlementBank && json::text(bank, "code") == *m_settlementBank) {
                const QString name = json::text(bank, "name");
                m_bankBox->setText(name.isEmpty() ? *m_settlementBank : name);
            }
        m_bankBox->installEventFilter(this);
        auto *all = new QToolButton(m_managedSection);
        all->setObjectName(QStringLiteral("settlement-bank-show-all"));
        all->setIcon(VandoIcons::icon(QStringLiteral("arrow_drop_down"), VandoTheme::current().palette.textSecondary, 22));
        all->setToolTip(tr3("Show all", "Tout afficher", "Onyesha zote"));
        row->addWidget(m_bankBox, 1);
        row->addWidget(all);
        m_bankList = new FloatingList(m_bankBox);
        connect(m_bankList, &FloatingList::activated, this, [this](int row) {
            if (row >= 0 && row < m_bankShown.size())
                chooseBank(m_bankShown[row]);
        });
        connect(m_bankBox, &QLineEdit::textEdited, this, [this] { showBankOptions(); });
        connect(all, &QToolButton::clicked, this, [this] {
            m_bankBox->clear();
            m_bankBox->setFocus();
            showBankOptions();
        });
        v->addWidget(label);
        v->addLayout(row);
    }
    auto *numberLabel = new QLabel(tr3("Account Number", "Numéro de Compte", "Nambari ya Akaunti"), m_managedSection);
    auto *number = new QLineEdit(m_managedSection);
    number->setObjectName(QStringLiteral("paystack-settlement-account"));
    number->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText);
    bindLine(number, m_accountNumber);
    v->addWidget(numberLabel);
    v->addWidget(number);
    auto *create = new QPushButton(m_managedSection);
    create->setObjectName(QStringLiteral("paystack-create-subaccount"));
    create->setIcon(VandoIcons::icon(QStringLiteral("account_balance"), VandoTheme::current().palette.primary, 20));
    VandoTheme::setStyleProperty(create, "vandoVariant", QStringLiteral("outlined"));
    create->setText(tr3("Create Paystack subaccount", "Créer un sous-compte Paystack", "Unda akaunti ndogo ya Paystack"));
    create->setEnabled(!m_action->isBusy() && m_managedTermsAccepted && m_settlementBank);
    connect(create, &QPushButton::clicked, this,
            [this] { runBusy([](QPointer<TenantOnboardingPage> self) { return createSubaccount(self); }); });
    v->addWidget(create);
    auto *retry = new QPushButton(m_managedSection);
    retry->setObjectName(QStringLiteral("paystack-retry"));
    retry->setFlat(true);
    retry->setIcon(VandoIcons::icon(QStringLiteral("refresh"), VandoTheme::current().palette.primary, 20));
    retry->setText(tr3("Retry", "Réessayer", "Jaribu tena"));
    connect(retry, &QPushButton::clicked, this,
            [this] { runBusy([](QPointer<TenantOnboardingPage> self) { return loadPaystackSetup(self); }); });
    v->addWidget(retry);
}

QList<int> TenantOnboardingPage::bankOptions(const QString &typed) const
{
    if (m_action->isBusy())
        return {};
    const QString query = typed.trimmed().toLower();
    QList<int> out;
    for (int i = 0; i < m_settlementBanks.size(); ++i) {
        const Json &bank = m_settlementBanks[i];
        if (query.isEmpty() || json::text(bank, "name").toLower().contains(query)
            || json::text(bank, "code").toLower().contains(query))
            out.append(i);
    }
    return out;
}

void TenantOnboardingPage::showBankOptions()
{
    if (!m_bankBox)
        return;
    m_bankShown = bankOptions(m_bankBox->text());
    QListWidget *list = m_bankList->list();
    list->clear();
    for (int index : std::as_const(m_bankShown)) {
        const Json &bank = m_settlementBanks[index];
        const QString code = json::text(bank, "code");
        const QString name = json::text(bank, "name");
        new QListWidgetItem(name.isEmpty() ? code : name + QLatin1Char('\n') + code, list);
    }
    if (m_bankShown.isEmpty())
        m_bankList->close();
    else
        m_bankList->open(280);
}

void TenantOnboardingPage::chooseBank(int index)
{
    const Json &bank = m_settlementBanks.at(index);
    m_settlementBank = json::text(bank, "code");
    const QString name = json::text(bank, "name");
    if (m_bankList)
        m_bankList->close();
    if (m_bankBox)
        m_bankBox->setText(name.isEmpty() ? *m_settlementBank : name);
    if (QPushButton *create = m_managedSection->findChild<QPushButton *>(QStringLiteral("paystack-create-subaccount")))
        create->setEnabled(!m_action->isBusy() && m_managedTermsAccepted);
}

QCoro::Task<bool> TenantOnboardingPage::refreshPaystackAccount(QPointer<TenantOnboardingPage> self)
{
    if (!self || !self->m_api)
        co_return false;
    const TenantOnboardingApi api = *self->m_api;
    const QString path = QStringLiteral("/tenant/services/paystack/subaccount");
    QCoro::Task<ApiResponse> call = api.get(path);
    const ApiResponse answer = co_await std::move(call);
    if (!self)
        co_return false;
    if (answer.isSuccess() && answer.body().is_object()) {
        self->m_paystackAccount = answer.body();
        const bool linked = self->hasPaystackAccount();
        co_return linked;
    }
    if (answer.statusCode() == 404) {
        self->m_paystackAccount.reset();
        co_return false;
    }
    fail(answer.message());
}

QCoro::Task<> TenantOnboardingPage::loadPaystackSetup(QPointer<TenantOnboardingPage> self)
{
    const bool linked = co_await refreshPaystackAccount(self);
    if (!self)
        co_return;
    if (linked) {
        self->rebuildManaged();
        co_return;
    }
    const TenantOnboardingApi api = *self->m_api;
    const QString path = QStringLiteral("/tenant/services/paystack/countries");
    QCoro::Task<ApiResponse> call = api.get(path);
    const ApiResponse answer = co_await std::move(call);
    if (!self)
        co_return;
    const Json *rows = listOf(answer);
    if (!answer.isSuccess() || !rows)
        fail(answer.message());
    self->m_settlementCountries.clear();
    for (const Json &row : *rows)
        if (row.is_object() && !json::text(row, "name").isEmpty())
            self->m_settlementCountries.append(row);
    if (self->m_settlementCountries.isEmpty())
        fail(kNoSettlement.text());
    const QString country = self->value(QStringLiteral("country")).trimmed().toLower();
    self->m_settlementCountry.reset();
    for (const Json &row : std::as_const(self->m_settlementCountries))
        if (json::text(row, "iso_code").toLower() == country || json::text(row, "name").toLower() == country) {
            self->m_settlementCountry = json::text(row, "name");
            break;
        }
    self->m_settlementBank.reset();
    self->m_settlementBanks.clear();
    if (self->m_settlementCountry)
        co_await loadSettlementBanks(self);
    if (self)
        self->rebuildManaged();
}

QCoro::Task<> TenantOnboardingPage::loadSettlementBanks(QPointer<TenantOnboardingPage> self)
{
    if (!self || !self->m_api)
        co_return;
    self->m_settlementBank.reset();
    self->m_settlementBanks.clear();
    const TenantOnboardingApi api = *self->m_api;
    const QString path = QStringLiteral("/tenant/services/paystack/banks?country=")
        + QString::fromUtf8(QUrl::toPercentEncoding(self->m_settlementCountry.value_or(QString())));
    QCoro::Task<ApiResponse> call = api.get(path);
    const ApiResponse answer = co_await std::move(call);
    if (!self)
        co_return;
    const Json *rows = listOf(answer);
    if (!answer.isSuccess() || !rows) {
        self->rebuildManaged();
        fail(answer.message());
    }
    for (const Json &row : *rows)
        if (row.is_object() && !json::text(row, "code").isEmpty())
            self->m_settlementBanks.append(row);
    self->rebuildManaged();
}

QCoro::Task<> TenantOnboardingPage::createSubaccount(QPointer<TenantOnboardingPage> self)
{
    if (!self)
        co_return;
    if (!self->m_managedTermsAccepted)
        fail(kAcceptCharges.text());
    const bool linked = co_await refreshPaystackAccount(self);
    if (!self)
        co_return;
    if (linked) {
        self->rebuildManaged();
        co_return;
    }
    const QString number = self->m_accountNumber->text().trimmed();
    if (!self->m_settlementCountry || !self->m_settlementBank || number.isEmpty())
        fail(kNeedSubaccount.text());
    const Json body{{"country", *self->m_settlementCountry},
                    {"settlement_bank", *self->m_settlementBank},
                    {"account_number", number}};
    const TenantOnboardingApi api = *self->m_api;
    const QString path = QStringLiteral("/tenant/services/paystack/subaccount");
    QCoro::Task<ApiResponse> call = api.post(path, body);
    const ApiResponse answer = co_await std::move(call);
    if (!self)
        co_return;
    if (!answer.isSuccess() || !answer.body().is_object())
        fail(answer.message());
    self->m_paystackAccount = answer.body();
    if (!self->hasPaystackAccount())
        fail(kNeedSubaccount.text());
    self->m_accountNumber->clear();
    self->rebuildManaged();
}

// ---- provisioning and completion ------------------------------------------------------------

QString TenantOnboardingPage::resolvedAdminUsername() const
{
    const QString typed = value(QStringLiteral("adminUsername")).trimmed();
    return typed.isEmpty() ? json::text(m_draft, "email").trimmed() : typed;
}

Json TenantOnboardingPage::saasConfigDraft() const
{
    const NameParts names = nameParts(json::text(m_draft, "name"));
    return Json{{"organisation", value(QStringLiteral("company")).trimmed()},
                {"companyEmail", value(QStringLiteral("companyEmail")).trimmed()},
                {"companyPhone", value(QStringLiteral("companyPhone")).trimmed()},
                {"companyAddress", value(QStringLiteral("companyAddress")).trimmed()},
                {"tenantCode", value(QStringLiteral("tenantCode")).trimmed().toUpper()},
                {"tenantSlug", value(QStringLiteral("tenantSlug")).trimmed().toLower()},
                {"country", value(QStringLiteral("country")).trimmed()},
                {"timezone", value(QStringLiteral("timezone")).trimmed()},
                {"currency", value(QStringLiteral("currency")).trimmed().toUpper()},
                {"adminFirstName", names.first},
                {"adminMiddleName", ""},
                {"adminLastName", names.last},
                {"adminEmail", json::text(m_draft, "email").trimmed()},
                {"adminPhone", json::text(m_draft, "phone").trimmed()},
                {"adminUsername", resolvedAdminUsername()},
                {"managedServices", managedSelections()}};
}

void TenantOnboardingPage::prepareWorkspace()
{
    if (m_action->isBusy())
        return;
    if (!validateForm()) {
        render();
        return;
    }
    runBusy([](QPointer<TenantOnboardingPage> self) { return submitWorkspace(self); });
}

QCoro::Task<> TenantOnboardingPage::submitWorkspace(QPointer<TenantOnboardingPage> self)
{
    if (!self || !self->m_api)
        co_return;
    if (self->hasManagedServices() && !self->m_managedTermsAccepted)
        fail(kAcceptCharges.text());
    if (self->managedPayments()) {
        const bool linked = co_await refreshPaystackAccount(self);
        if (!self)
            co_return;
        if (!linked) {
            self->rebuildManaged();
            fail(kNeedSubaccount.text());
        }
    }
    Json details = self->localDraftValues();
    details.erase("adminUsername");
    co_await TenantOnboardingApi::saveWorkspaceDetails(std::move(details));
    if (!self)
        co_return;
    const TenantOnboardingApi api = *self->m_api;
    if (!self->m_workspaceRecordId) {
        const QString path = QStringLiteral("/tenant/workspaces");
        QCoro::Task<ApiResponse> call = api.post(path, Json::object());
        const ApiResponse created = co_await std::move(call);
        if (!self)
            co_return;
        if (!created.isSuccess() || !created.body().is_object())
            fail(created.message());
        const QString id = json::text(created.body(), "id");
        if (id.isEmpty())
            co_return;
        self->m_workspaceRecordId = id;
    }
    const Json config = self->saasConfigDraft();
    const QString configPath = self->recordPath() + QStringLiteral("/saas-config");
    QCoro::Task<ApiResponse> saveCall = api.put(configPath, config);
    const ApiResponse saved = co_await std::move(saveCall);
    if (!self)
        co_return;
    if (!saved.isSuccess())
        fail(saved.message());
    co_await activateWorkspace(self);
}

QCoro::Task<> TenantOnboardingPage::activateWorkspace(QPointer<TenantOnboardingPage> self)
{
    if (!self || !self->m_api || !self->m_workspaceRecordId)
        co_return;
    Json provisioning = Json::object();
    const Json config = self->saasConfigDraft();
    for (auto it = config.begin(); it != config.end(); ++it) {
        if (it.key() == "managedServices") {
            provisioning["adminPasswordMode"] = "set";
            // Exactly as typed: a password is never trimmed.
            provisioning["adminPassword"] = self->m_password->text();
        }
        provisioning[it.key()] = it.value();
    }
    const Json body{{"deploymentMode", "saas"}, {"saasProvisioning", provisioning}};
    const TenantOnboardingApi api = *self->m_api;
    const QString path = self->recordPath() + QStringLiteral("/deployment-mode");
    QCoro::Task<ApiResponse> call = api.post(path, body);
    const ApiResponse answer = co_await std::move(call);
    if (!self)
        co_return;
    const bool provisioned = answer.isSuccess()
        && json::text(answer.data(), "erpProvisionStatus") == QLatin1String("provisioned");
    if (provisioned) {
        self->m_activated = true;
        self->m_error.reset();
    } else {
        self->m_formReady = true;
        const Json *reason = json::find(answer.data(), "erpProvisionError");
        const QString text = reason ? json::textForm(*reason).value_or(QString()) : QString();
        self->m_error = text.isEmpty() ? answer.message() : text;
    }
    self->render();
    self->syncOnboardingRoute();
}

void TenantOnboardingPage::continueToBusiness()
{
    clearAndSignIn(QPointer<TenantOnboardingPage>(this), json::text(m_draft, "email"));
}

QCoro::Task<> TenantOnboardingPage::clearAndSignIn(QPointer<TenantOnboardingPage> self, QString email)
{
    const QString encoded = QString::fromUtf8(QUrl::toPercentEncoding(email));
    try {
        co_await TenantOnboardingApi::clear();
    } catch (...) {
    }
    if (!self)
        co_return;
    if (auto *router = AppServices::find<AppRouter>())
        router->go(QStringLiteral("/login?email=") + encoded);
}

} // namespace vando::auth
