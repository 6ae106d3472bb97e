#include "vando_business/features/auth/setup_wizard_page.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/features/auth/auth_layout.h"
#include "vando_business/features/auth/onboarding_kit.h"
#include "vando_business/features/auth/onboarding_rules.h"
#include "vando_business/shared/pickers/country_picker_field.h"
#include "vando_core/src/api/connection_aware_client.h"
#include "vando_core/src/async/page_action.h"
#include "vando_core/src/async/shared_task.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/json/json.h"
#include "vando_core/src/server/server_config.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vando::auth {

namespace setup_wizard_detail {

struct SetupAnswer {
    int status = 0;
    Json body;
};

ConnectionAwareClient &setupClient()
{
    static ConnectionAwareClient *client = new ConnectionAwareClient;
    return *client;
}

// A plain request to the gateway: no session, application or locale headers. An answer that is
// not a JSON object (a proxy's error page) counts as no answer at all.
QCoro::Task<SetupAnswer> postSetup(QUrl url, QByteArray body)
{
    const std::chrono::milliseconds limit = std::chrono::seconds(SetupWizardPage::kRequestSeconds);
    HttpRequest request;
    request.method = "POST";
    request.url = std::move(url);
    request.headers = {{"Content-Type", "application/json"}};
    request.body = std::move(body);
    request.hasBody = true;
    request.startLimit = limit;
    QCoro::Task<RawResponse> sending = setupClient().send(std::move(request));
    std::optional<RawResponse> raw = co_await withTimeout(std::move(sending), limit);
    if (!raw)
        throw ConnectionFailure(QStringLiteral("the set-up request got no answer in time"));
    std::optional<Json> parsed = json::parse(QByteArrayView(raw->body));
    if (!parsed || !parsed->is_object())
        throw ConnectionFailure(QStringLiteral("the set-up answer is not a JSON object (status %1)").arg(raw->statusCode));
    co_return SetupAnswer{raw->statusCode, std::move(*parsed)};
}

QLineEdit *plainBox(const char *name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QWidget *labelled(QLabel *label, QWidget *field, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(label);
    layout->addWidget(field);
    return holder;
}

} // namespace setup_wizard_detail

using namespace setup_wizard_detail;

SetupWizardPage::SetupWizardPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("setupWizardPage"));
    m_submit = new PageAction(this, PageAction::Mode::Exclusive);
    m_submit->setShowsFailures(false);
    connect(m_submit, &PageAction::busyChanged, this, [this] { render(); });
    connect(m_submit, &PageAction::failed, this, [this](const QString &sentence) {
        m_error = sentence;
        render();
    });
    buildUi();
    retranslate();
    // The step indicator's colours come from the theme: drawn again when it changes.
    VandoTheme::follow(this, [this] { render(); });
}

SetupWizardPage::~SetupWizardPage() = default;

bool SetupWizardPage::isBusy() const
{
    return m_submit->isBusy();
}

void SetupWizardPage::buildUi()
{
    m_frame = new AuthPageLayout(
        AuthPageOptions{.columnWidth = 480,
                        .brand = AuthBrandContent{
                            .icon = QStringLiteral("rocket_launch"),
                            .title = {"Welcome to Vando ERP", "Bienvenue dans Vando ERP", "Karibu Vando ERP"},
                            .subtitle = {"Set up your organization in a few simple steps.\nThis wizard only appears on first launch.",
                                         "Configurez votre organisation en quelques étapes simples.\nCet assistant n'apparaît qu'au premier lancement.",
                                         "Sanidi shirika lako kwa hatua chache rahisi.\nMchawi huu huonekana wakati wa kwanza tu."}}},
        this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);
    QVBoxLayout *column = m_frame->column();

    m_form = new QWidget(this);
    auto *form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(14);

    auto *indicator = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        m_dots[i] = new QLabel(QString::number(i + 1), m_form);
        m_dots[i]->setObjectName(QStringLiteral("setup-step-dot-%1").arg(i + 1));
        m_dots[i]->setFixedSize(32, 32);
        m_dots[i]->setAlignment(Qt::AlignCenter);
        m_dotLabels[i] = new QLabel(m_form);
        indicator->addWidget(m_dots[i]);
        indicator->addWidget(m_dotLabels[i]);
        if (i == 0) {
            m_stepLine = new QLabel(m_form);
            m_stepLine->setFixedSize(40, 2);
            m_stepLine->setStyleSheet(QStringLiteral("background: #BDBDBD;"));
            indicator->addWidget(m_stepLine);
        }
    }
    indicator->addStretch();
    form->addLayout(indicator);

    m_errorLine = new AuthErrorBox(m_form);
    m_errorLine->setObjectName(QStringLiteral("setup-error"));
    form->addWidget(m_errorLine);

    m_steps = new QStackedWidget(m_form);
    form->addWidget(m_steps);

    // The organisation.
    auto *business = new QWidget(m_steps);
    auto *b = new QVBoxLayout(business);
    b->setContentsMargins(0, 0, 0, 0);
    b->setSpacing(12);
    m_businessTitle = sectionTitle(business);
    b->addWidget(m_businessTitle);
    const QColor iconColour = VandoTheme::current().palette.textSecondary;
    m_company = plainBox("setup-company-name", business);
    m_company->addAction(VandoIcons::icon(QStringLiteral("business"), iconColour, 20), QLineEdit::LeadingPosition);
    m_companyLabel = new QLabel(business);
    b->addWidget(labelled(m_companyLabel, m_company, business));
    m_slug = plainBox("setup-slug", business);
    m_slug->addAction(VandoIcons::icon(QStringLiteral("link"), iconColour, 20), QLineEdit::LeadingPosition);
    m_slugLabel = new QLabel(business);
    b->addWidget(labelled(m_slugLabel, m_slug, business));
    // Every change of the name, the cursor included, writes the slug again.
    connect(m_company, &QLineEdit::textChanged, this, [this] { m_slug->setText(setupAutoSlug(m_company->text())); });
    connect(m_company, &QLineEdit::cursorPositionChanged, this,
            [this] { m_slug->setText(setupAutoSlug(m_company->text())); });

    // Nobody is signed in before the server is set up: the public list, no tenant default.
    m_countryField = new CountryPickerField(
        CountryPickerConfig{.value = std::nullopt,
                            .onChanged = [this](std::optional<QString> code) { m_country = code.value_or(QString()); },
                            .isPublic = true},
        business);
    m_countryField->setObjectName(QStringLiteral("setup-country"));
    b->addWidget(m_countryField);
    auto *pair = new QHBoxLayout;
    m_currency = plainBox("setup-currency", business);
    m_currency->setText(QStringLiteral("KES"));
    m_currency->addAction(VandoIcons::icon(QStringLiteral("payments"), iconColour, 20), QLineEdit::LeadingPosition);
    m_timezone = plainBox("setup-timezone", business);
    m_timezone->setText(QStringLiteral("Africa/Nairobi"));
    m_timezone->addAction(VandoIcons::icon(QStringLiteral("schedule"), iconColour, 20), QLineEdit::LeadingPosition);
    m_currencyLabel = new QLabel(business);
    m_timezoneLabel = new QLabel(business);
    pair->addWidget(labelled(m_currencyLabel, m_currency, business));
    pair->addWidget(labelled(m_timezoneLabel, m_timezone, business));
    b->addLayout(pair);
    m_next = new QPushButton(business);
    m_next->setObjectName(QStringLiteral("setup-next"));
    m_next->setMinimumHeight(44);
    connect(m_next, &QPushButton::clicked, this, &SetupWizardPage::next);
    b->addWidget(m_next);
    b->addStretch();
    m_steps->addWidget(business);

    // The administrator.
    auto *admin = new QWidget(m_steps);
    auto *a = new QVBoxLayout(admin);
    a->setContentsMargins(0, 0, 0, 0);
    a->setSpacing(12);
    m_adminTitle = sectionTitle(admin);
    a->addWidget(m_adminTitle);
    m_firstName = plainBox("setup-first-name", admin);
    m_lastName = plainBox("setup-last-name", admin);
    m_username = plainBox("setup-username", admin);
    m_email = plainBox("setup-email", admin);
    m_password = passwordBox(QStringLiteral("setup-password"), admin);
    m_confirm = passwordBox(QStringLiteral("setup-confirm-password"), admin);
    addEyeButton(m_password, {m_confirm});
    m_firstName->addAction(VandoIcons::icon(QStringLiteral("person"), iconColour, 20), QLineEdit::LeadingPosition);
    m_lastName->addAction(VandoIcons::icon(QStringLiteral("person"), iconColour, 20), QLineEdit::LeadingPosition);
    m_username->addAction(VandoIcons::icon(QStringLiteral("account_circle"), iconColour, 20), QLineEdit::LeadingPosition);
    m_email->addAction(VandoIcons::icon(QStringLiteral("mail"), iconColour, 20), QLineEdit::LeadingPosition);
    m_password->addAction(VandoIcons::icon(QStringLiteral("lock"), iconColour, 20), QLineEdit::LeadingPosition);
    m_confirm->addAction(VandoIcons::icon(QStringLiteral("lock"), iconColour, 20), QLineEdit::LeadingPosition);
    QLineEdit *boxes[6] = {m_firstName, m_lastName, m_username, m_email, m_password, m_confirm};
    QWidget *cells[6];
    for (int i = 0; i < 6; ++i) {
        m_adminLabels[i] = new QLabel(admin);
        cells[i] = labelled(m_adminLabels[i], boxes[i], admin);
    }
    auto *names = new QHBoxLayout;
    names->addWidget(cells[0]);
    names->addWidget(cells[1]);
    a->addLayout(names);
    for (int i = 2; i < 6; ++i)
        a->addWidget(cells[i]);
    auto *buttons = new QHBoxLayout;
    m_back = new QPushButton(admin);
    m_back->setObjectName(QStringLiteral("setup-back"));
    m_back->setMinimumHeight(44);
    VandoTheme::setStyleProperty(m_back, "vandoVariant", QStringLiteral("outlined"));
    connect(m_back, &QPushButton::clicked, this, [this] { setStep(Step::Business); });
    m_complete = new BusyButton({"Complete Setup", "Terminer la configuration", "Kamilisha Usanidi"}, admin);
    m_complete->setObjectName(QStringLiteral("setup-complete"));
    connect(m_complete, &QPushButton::clicked, this, &SetupWizardPage::complete);
    connect(m_password, &QLineEdit::returnPressed, this, &SetupWizardPage::complete);
    connect(m_confirm, &QLineEdit::returnPressed, this, &SetupWizardPage::complete);
    buttons->addWidget(m_back);
    buttons->addWidget(m_complete);
    a->addLayout(buttons);
    a->addStretch();
    m_steps->addWidget(admin);
    column->addWidget(m_form);

    // Done.
    m_done = new QWidget(this);
    auto *d = new QVBoxLayout(m_done);
    d->setSpacing(16);
    auto *tick = new QLabel(m_done);
    tick->setPixmap(VandoIcons::pixmap(QStringLiteral("check_circle"), 96, QColor(0x2E7D32)));
    tick->setAlignment(Qt::AlignCenter);
    d->addWidget(tick);
    m_doneHeading = headingLabel(m_done);
    m_doneHeading->setObjectName(QStringLiteral("setup-done-heading"));
    m_doneHeading->setAlignment(Qt::AlignCenter);
    d->addWidget(m_doneHeading);
    m_doneText = new QLabel(m_done);
    m_doneText->setWordWrap(true);
    m_doneText->setAlignment(Qt::AlignCenter);
    d->addWidget(m_doneText);
    m_goToLogin = new QPushButton(m_done);
    m_goToLogin->setObjectName(QStringLiteral("setup-go-to-login"));
    m_goToLogin->setMinimumHeight(44);
    m_goToLogin->setIcon(VandoIcons::icon(QStringLiteral("login"), Qt::white, 20));
    connect(m_goToLogin, &QPushButton::clicked, this, [] {
        if (auto *router = AppServices::find<AppRouter>())
            router->go(QStringLiteral("/login"));
    });
    d->addWidget(m_goToLogin);
    column->addWidget(m_done);
    column->addStretch();
}

void SetupWizardPage::retranslate()
{
    m_dotLabels[0]->setText(tr3("Divoruza", "Entreprise", "Biashara"));
    m_dotLabels[1]->setText(tr3("Admin", "Administrateur", "Msimamizi"));
    m_businessTitle->setText(tr3("Divoruza Details", "Détails de l'entreprise", "Maelezo ya biashara"));
    m_companyLabel->setText(tr3("Company Name *", "Nom de l'Entreprise *", "Jina la Kampuni *"));
    m_slugLabel->setText(tr3("URL Slug *", "Slug URL *", "Slug ya URL *"));
    m_currencyLabel->setText(tr3("Currency", "Devise", "Sarafu"));
    m_timezoneLabel->setText(tr3("Timezone", "Fuseau horaire", "Saa za eneo"));
    m_next->setText(tr3("Next: Admin Account", "Suivant : compte administrateur", "Inayofuata: Akaunti ya Msimamizi"));
    m_adminTitle->setText(tr3("Admin Account", "Compte administrateur", "Akaunti ya Msimamizi"));
    m_adminLabels[0]->setText(tr3("First name (optional)", "Prénom (optionnel)", "Jina la kwanza (hiari)"));
    m_adminLabels[1]->setText(tr3("Last name (optional)", "Nom (optionnel)", "Jina la mwisho (hiari)"));
    m_adminLabels[2]->setText(tr3("Username *", "Nom d'utilisateur *", "Jina la Mtumiaji *"));
    m_adminLabels[3]->setText(tr3("Email", "E-mail", "Barua pepe"));
    m_adminLabels[4]->setText(tr3("Password *", "Mot de passe *", "Nenosiri *"));
    m_adminLabels[5]->setText(tr3("Confirm Password *", "Confirmer le mot de passe *", "Thibitisha Nenosiri *"));
    m_back->setText(tr3("Back", "Retour", "Rudi"));
    m_doneText->setText(tr3("Your ERP is ready. You can now log in with your admin credentials.",
                            "Votre ERP est prêt. Vous pouvez maintenant vous connecter avec vos identifiants administrateur.",
                            "ERP yako iko tayari. Sasa unaweza kuingia kwa kutumia kitambulisho chako cha msimamizi."));
    m_goToLogin->setText(tr3("Go to Login", "Aller à la connexion", "Nenda Kuingia"));
}

void SetupWizardPage::render()
{
    const bool done = m_step == Step::Done;
    m_form->setVisible(!done);
    m_done->setVisible(done);
    m_steps->setCurrentIndex(m_step == Step::Admin ? 1 : 0);
    const VandoPalette &palette = VandoTheme::current().palette;
    // A step not reached yet is grey: a dot dark enough for its white number, a caption in the
    // theme's secondary text.
    const QColor waitingDot = VandoTheme::readableOn(QColor(0xFF9E9E9E), Qt::white);
    for (int i = 0; i < 2; ++i) {
        const bool reached = (i == 0) || m_step != Step::Business;
        const QColor dot = reached ? palette.primary : waitingDot;
        const QColor caption = reached ? palette.primary : palette.textSecondary;
        m_dots[i]->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 16px; font-weight: bold; }").arg(dot.name()));
        m_dotLabels[i]->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(caption.name()));
    }
    m_errorLine->setMessage(m_error);
    m_complete->setBusy(m_submit->isBusy());
    m_doneHeading->setText(m_successMessage);
}

void SetupWizardPage::setStep(Step step)
{
    m_step = step;
    m_error.reset();
    render();
}

void SetupWizardPage::next()
{
    if (m_company->text().trimmed().isEmpty()) {
        m_error = tr3("Company name is required", "Le nom de l'entreprise est obligatoire", "Jina la kampuni linahitajika");
        render();
        return;
    }
    // A workspace needs a URL name; a name made only of symbols leaves none to send.
    if (m_slug->text().trimmed().isEmpty()) {
        m_error = tr3("URL slug is required", "Le slug URL est obligatoire", "Slug ya URL inahitajika");
        render();
        return;
    }
    setStep(Step::Admin);
}

void SetupWizardPage::complete()
{
    if (m_submit->isBusy() || m_step != Step::Admin)
        return;
    if (m_username->text().trimmed().isEmpty() || m_password->text().size() < 8) {
        m_error = tr3("Username and password (min 8 chars) are required",
                      "Le nom d'utilisateur et le mot de passe (8 caracteres minimum) sont obligatoires",
                      "Jina la mtumiaji na nenosiri (angalau herufi 8) vinahitajika");
        render();
        return;
    }
    if (m_password->text() != m_confirm->text()) {
        m_error = tr3("Passwords do not match", "Les mots de passe ne correspondent pas", "Manenosiri hayalingani");
        render();
        return;
    }
    submit();
}

void SetupWizardPage::submit()
{
    m_error.reset();
    // The password goes as typed; every other value trimmed.
    const Json body{{"tenant_name", m_company->text().trimmed()},
                    {"tenant_slug", m_slug->text().trimmed()},
                    {"country", m_country.trimmed()},
                    {"currency", m_currency->text().trimmed()},
                    {"timezone", m_timezone->text().trimmed()},
                    {"admin_username", m_username->text().trimmed()},
                    {"admin_password", m_password->text()},
                    {"admin_email", m_email->text().trimmed()},
                    {"admin_first_name", m_firstName->text().trimmed()},
                    {"admin_last_name", m_lastName->text().trimmed()}};
    const QUrl url(ServerConfig::withoutTrailingSlash(ServerConfig::instance().gatewayBaseUrl())
                   + QStringLiteral("/api/v1/setup"));
    const QByteArray bytes = json::dump(body);
    m_submit->run([url, bytes] { return postSetup(url, bytes); },
                  [this](SetupAnswer answer) {
                      if (answer.status == 200 || answer.status == 201) {
                          const QString message = json::text(json::object(answer.body, "data"), "message");
                          m_successMessage = message.isEmpty() ? QStringLiteral("Setup completed!") : message;
                          m_step = Step::Done;
                          m_error.reset();
                      } else if (answer.status == 403) {
                          m_error = tr3("Setup already completed. Please log in.",
                                        "La configuration est déjà terminée. Veuillez vous connecter.",
                                        "Usanidi umekamilika tayari. Tafadhali ingia.");
                      } else {
                          const QString message = json::text(answer.body, "message");
                          m_error = message.isEmpty()
                              ? tr3("Setup failed", "Échec de la configuration", "Usanidi umeshindikana")
                              : message;
                      }
                      render();
                  });
    render();
}

void SetupWizardPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace vando::auth
