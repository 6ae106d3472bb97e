#include "vando_business/features/erp_payment_gateway/receive_payment_page.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_payment_gateway/payment_gateway_toolkit.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/pickers/phone_field.h"
#include "vando_business/shared/pickers/text_controller.h"
#include "vando_business/shared/widgets/page_header.h"
#include "vando_core/src/async/page_action.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/money/money.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/services/checkout_launcher.h"
#include "vando_core/src/tenant/tenant_profile_cache.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>
#include <QUuid>

namespace vando::gateway {

namespace receive_text {
const Tr3 title{"Receive Payment", "Recevoir Paiement", "Pokea Malipo"};
const Tr3 gatewayCrumb{"Payment Gateway", "Paiement Passerelle", "Malipo Njia"};
const Tr3 refresh{"Refresh", "Actualiser", "Onyesha upya"};
const Tr3 noChannels{"No payment channels configured", "Aucun canal de paiement configuré", "Hakuna njia za malipo zilizosanidiwa"};
const Tr3 connectChannel{"Connect a Channel", "Connecter un canal", "Unganisha Njia"};
const Tr3 selectChannel{"Select a channel", "Sélectionner un canal", "Chagua njia"};
const Tr3 mobileNote{"The customer will receive a payment prompt directly on their phone.",
                     "Le client recevra une invite de paiement directement sur son téléphone.",
                     "Mteja atapokea ombi la malipo moja kwa moja kwenye simu yake."};
const Tr3 amountRequired{"Amount required", "Le montant est requis", "Kiasi kinahitajika"};
const Tr3 invalidAmount{"Invalid amount", "Montant invalide", "Kiasi si halali"};
const Tr3 tooManyDecimals{"%1 amounts take at most %2 decimals", "Les montants en %1 ont au plus %2 décimales",
                          "Kiasi cha %1 kina desimali zisizozidi %2"};
const Tr3 create{"Create Payment Request", "Créer une demande de paiement", "Unda Ombi la Malipo"};
const Tr3 promptSent{"Payment Prompt Sent", "Invite de paiement envoyée", "Arifa ya Kulipa Imetumwa"};
const Tr3 stkSubtitle{"The customer will receive an STK push on their phone", "Le client recevra une notification STK sur son téléphone",
                      "Mteja atapokea arifa ya STK kwenye simu yake"};
const Tr3 requestCreated{"Payment Request Created", "Demande de paiement créée", "Ombi la Malipo Limeundwa"};
const Tr3 shareLink{"Share the checkout link with your customer", "Partagez le lien de paiement avec votre client",
                    "Shiriki kiungo cha kulipia na mteja wako"};
const Tr3 createAnother{"Create Another", "Créer un autre", "Unda Nyingine"};
const Tr3 viewRequests{"View Payment Requests", "Voir les demandes de paiement", "Tazama Maombi ya Malipo"};
const Tr3 copied{"Copied to clipboard", "Copié dans le presse-papiers", "Imenakiliwa kwenye ubao wa nakili"};
const Tr3 invalidLink{"This checkout link is invalid.", "Ce lien de paiement est invalide.", "Kiungo hiki cha malipo si halali."};
const Tr3 cannotOpen{"Could not open the checkout link.", "Impossible d'ouvrir le lien de paiement.",
                     "Imeshindwa kufungua kiungo cha malipo."};
const Tr3 channel{"Payment channel", "Canal de paiement", "Njia ya malipo"};
const Tr3 description{"Description", "Description", "Maelezo"};
const Tr3 descriptionHint{"What is this payment for?", "À quoi sert ce paiement ?", "Malipo haya ni ya nini?"};
const Tr3 phoneRequired{"Customer Phone (required)", "Téléphone du client (obligatoire)", "Simu ya Mteja (inahitajika)"};
const Tr3 detailsOptional{"Customer Details (optional)", "Coordonnées du client (facultatif)", "Maelezo ya Mteja (hiari)"};
const Tr3 email{"Email", "E-mail", "Barua pepe"};
const Tr3 customerPhone{"Customer Phone", "Téléphone du client", "Simu ya Mteja"};
const Tr3 phoneNumber{"Phone number", "Numéro de téléphone", "Nambari ya simu"};
const Tr3 amount{"Amount", "Montant", "Kiasi"};
const Tr3 reference{"Reference", "Référence", "Kumbukumbu"};
const Tr3 checkoutLink{"Checkout Link", "Lien de paiement", "Kiungo cha Kulipia"};
const Tr3 openLink{"Open checkout link", "Ouvrir le lien de paiement", "Fungua kiungo cha kulipia"};
const Tr3 copy{"Copy", "Copier", "Nakili"};
// A lost answer leaves the request possibly created: resending from this form repeats its
// idempotency key, but the list is where the user can see what happened.
const Tr3 outcomeUnknown{"The connection failed before the server answered, so this payment request may or may not have been created. "
                         "Check View Payment Requests before sending it again.",
                         "La connexion a échoué avant la réponse du serveur : cette demande de paiement a peut-être été créée. "
                         "Vérifiez dans Voir les demandes de paiement avant de la renvoyer.",
                         "Muunganisho ulikatika kabla seva haijajibu, kwa hivyo ombi hili la malipo huenda limeundwa au halijaundwa. "
                         "Angalia Tazama Maombi ya Malipo kabla ya kulituma tena."};
} // namespace receive_text

namespace {

namespace rt = receive_text;

const QColor kReceiveGreen(0xFF2E7D32);
const QColor kReceiveBlue(0xFF1565C0);
const QColor kReceiveRed(0xFFC62828);
const QString kRequestsRoute = QStringLiteral("/payment-gateway/requests");

// How a creation attempt ended: the created intent, or no answer at all (the request may or may
// not have reached the server). A refusal is raised, as the toolkit raises it.
struct ReceiveAttempt {
    std::optional<Json> intent;
    bool unanswered = false;
};

QCoro::Task<ReceiveAttempt> receiveCreateIntent(Json body)
{
    ReceiveAttempt attempt;
    try {
        const QString path = QStringLiteral("payment-gateway/payment-intents");
        const Json answer = co_await _post(path, std::move(body));
        const Json *data = json::find(answer, "data");
        attempt.intent = data && !data->is_null() ? *data : answer;
    } catch (const ConnectionFailure &) {
        attempt.unanswered = true;
    }
    co_return attempt;
}

QString receiveValueText(const Json &object, std::string_view key)
{
    const Json *value = json::find(object, key);
    return value ? json::textForm(*value).value_or(QString()) : QString();
}

QLabel *receiveLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

void receiveSnack(QWidget *view, const QString &message, int durationMs = 0)
{
    VandoSnackHost *host = VandoSnackHost::of(view);
    if (!host)
        host = VandoSnackHost::appHost();
    if (!host)
        return;
    SnackBarSpec spec;
    spec.message = message;
    spec.durationMs = durationMs;
    host->showBar(spec);
}

// A note in a tone: an icon and a text on the tone laid faintly over the card.
QFrame *receiveNote(const QString &name, const QString &icon, const QColor &tone, QLabel **text, QWidget *parent)
{
    auto *note = new QFrame(parent);
    note->setObjectName(name);
    auto *row = new QHBoxLayout(note);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    auto *glyph = new QLabel(note);
    row->addWidget(glyph, 0, Qt::AlignTop);
    *text = receiveLabel(name + QStringLiteral("Text"), note);
    row->addWidget(*text, 1);
    VandoTheme::follow(note, [note, glyph, tone, label = *text] {
        const QColor ink = erptone::on(tone, erptone::tintOnCard(tone, 28));
        note->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 8px; }")
                                .arg(note->objectName(), erptone::tintOnCard(tone, 28).name()));
        glyph->setPixmap(VandoIcons::pixmap(glyph->property("icon").toString(), 20, ink));
        label->setStyleSheet(QStringLiteral("color: %1;").arg(ink.name()));
    });
    glyph->setProperty("icon", icon);
    glyph->setPixmap(VandoIcons::pixmap(icon, 20, erptone::on(tone, erptone::tintOnCard(tone, 28))));
    return note;
}

void receiveGo(const QString &route)
{
    if (AppRouter *router = AppServices::find<AppRouter>())
        router->go(route);
}

// What the server answered for a new request: its reference and amount, and the provider's
// message (mobile money) or the checkout link with open and copy (link flow).
class PaymentCreatedDialog : public QDialog {
public:
    enum Outcome { another = 0, viewRequests = 1 };

    PaymentCreatedDialog(QString reference, QString checkoutUrl, QString amount, QString currency, bool mobileMoney,
                         QString providerMessage, QWidget *page)
        : QDialog(page->window()), m_page(page), m_reference(std::move(reference)), m_checkoutUrl(std::move(checkoutUrl)),
          m_amount(std::move(amount)), m_currency(std::move(currency)), m_mobileMoney(mobileMoney),
          m_providerMessage(std::move(providerMessage))
    {
        setObjectName(QStringLiteral("paymentCreatedDialog"));
        setModal(true);
        setFixedWidth(460);
        m_open = new PageAction(this, PageAction::Mode::Exclusive);
        m_open->setShowsFailures(false);
        connect(m_open, &PageAction::failed, this, [this](const QString &) { receiveSnack(m_page, rt::cannotOpen.text()); });
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(24, 22, 24, 18);
        m_column->setSpacing(12);
        build();
    }

    void _copy(const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        receiveSnack(m_page, rt::copied.text(), 2000);
    }

    void _openCheckout()
    {
        const QString address = m_checkoutUrl.trimmed();
        const QUrl url(address, QUrl::StrictMode);
        const QString scheme = url.scheme();
        const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
        // The authority part must be there ("//"); an empty host is the launcher's to refuse.
        if (!url.isValid() || !web || !address.mid(scheme.size() + 1).startsWith(QLatin1String("//"))) {
            receiveSnack(m_page, rt::invalidLink.text());
            return;
        }
        m_open->run([address] { return openCheckoutUrl(address); },
                    [this](bool opened) {
                        if (!opened)
                            receiveSnack(m_page, rt::cannotOpen.text());
                    });
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QDialog::changeEvent(event);
        if (event->type() == QEvent::LanguageChange && m_column)
            build();
    }

private:
    void build()
    {
        while (QLayoutItem *item = m_column->takeAt(0)) {
            if (QWidget *w = item->widget())
                w->deleteLater();
            delete item;
        }
        const VandoPalette &palette = VandoTheme::current().palette;
        setWindowTitle(m_mobileMoney ? rt::promptSent.text() : rt::requestCreated.text());

        auto *top = new QHBoxLayout;
        top->setSpacing(14);
        auto *badge = new QLabel(this);
        badge->setFixedSize(44, 44);
        badge->setAlignment(Qt::AlignCenter);
        badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 22px;").arg(erptone::tintOnCard(kReceiveGreen, 40).name()));
        badge->setPixmap(VandoIcons::pixmap(m_mobileMoney ? QStringLiteral("phone_in_talk") : QStringLiteral("check_circle"), 24,
                                            erptone::on(kReceiveGreen, erptone::tintOnCard(kReceiveGreen, 40))));
        top->addWidget(badge, 0, Qt::AlignTop);
        auto *titles = new QVBoxLayout;
        titles->setSpacing(2);
        QLabel *title = receiveLabel(QStringLiteral("paymentCreatedTitle"), this);
        title->setText(windowTitle());
        title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 600; color: %1;").arg(palette.textMain.name()));
        QLabel *subtitle = receiveLabel(QStringLiteral("paymentCreatedSubtitle"), this);
        subtitle->setText(m_mobileMoney ? rt::stkSubtitle.text() : rt::shareLink.text());
        subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::hint().name()));
        titles->addWidget(title);
        titles->addWidget(subtitle);
        top->addLayout(titles, 1);
        m_column->addLayout(top);

        auto *divider = new QFrame(this);
        divider->setProperty("vandoDivider", true);
        m_column->addWidget(divider);

        if (!m_amount.isEmpty())
            addRow(rt::amount.text(), m_currency + QLatin1Char(' ') + m_amount, QStringLiteral("paymentCreatedAmount"), false);
        if (!m_reference.isEmpty())
            addRow(rt::reference.text(), m_reference, QStringLiteral("paymentCreatedReference"), true);

        if (m_mobileMoney && !m_providerMessage.isEmpty()) {
            QLabel *text = nullptr;
            QFrame *note = receiveNote(QStringLiteral("paymentCreatedMessage"), QStringLiteral("smartphone"), kReceiveGreen, &text, this);
            text->setText(m_providerMessage);
            m_column->addWidget(note);
        }
        if (!m_mobileMoney && !m_checkoutUrl.isEmpty())
            m_column->addWidget(checkoutBox());

        auto *actions = new QHBoxLayout;
        actions->addStretch(1);
        auto *again = new QPushButton(rt::createAnother.text(), this);
        again->setObjectName(QStringLiteral("paymentCreatedAnother"));
        again->setProperty("vandoVariant", QStringLiteral("text"));
        connect(again, &QPushButton::clicked, this, [this] { done(another); });
        auto *view = new QPushButton(rt::viewRequests.text(), this);
        view->setObjectName(QStringLiteral("paymentCreatedViewRequests"));
        view->setIcon(VandoIcons::icon(QStringLiteral("list"), erptone::onFilled(), 18));
        connect(view, &QPushButton::clicked, this, [this] { done(viewRequests); });
        actions->addWidget(again);
        actions->addWidget(view);
        m_column->addLayout(actions);
    }

    void addRow(const QString &caption, const QString &value, const QString &name, bool copyable)
    {
        auto *row = new QHBoxLayout;
        QLabel *left = receiveLabel(name + QStringLiteral("Caption"), this);
        left->setText(caption);
        left->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::hint().name()));
        QLabel *right = receiveLabel(name, this);
        right->setWordWrap(false);
        right->setText(value);
        right->setTextInteractionFlags(Qt::TextSelectableByMouse);
        right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        right->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;%2")
                                 .arg(erptone::text().name(), copyable ? QStringLiteral(" font-family: monospace;") : QString()));
        right->setMinimumWidth(0);
        right->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(left);
        row->addWidget(right, 1);
        if (copyable) {
            auto *copyButton = new QToolButton(this);
            copyButton->setObjectName(QStringLiteral("paymentCreatedCopyReference"));
            copyButton->setIcon(VandoIcons::icon(QStringLiteral("content_copy"), erptone::hint(), 16));
            copyButton->setToolTip(rt::copy.text());
            connect(copyButton, &QToolButton::clicked, this, [this] { _copy(m_reference); });
            row->addWidget(copyButton);
        }
        m_column->addLayout(row);
    }

    QFrame *checkoutBox()
    {
        QLabel *unused = nullptr;
        QFrame *box = receiveNote(QStringLiteral("paymentCreatedCheckout"), QStringLiteral("link"), kReceiveBlue, &unused, this);
        unused->setText(rt::checkoutLink.text());
        unused->setObjectName(QStringLiteral("paymentCreatedCheckoutCaption"));
        auto *outer = static_cast<QHBoxLayout *>(box->layout());
        auto *column = new QVBoxLayout;
        column->setSpacing(6);
        outer->removeWidget(unused);
        column->addWidget(unused);
        QLabel *url = receiveLabel(QStringLiteral("paymentCreatedCheckoutUrl"), box);
        url->setText(m_checkoutUrl);
        url->setMaximumHeight(url->fontMetrics().lineSpacing() * 2 + 2);
        url->setTextInteractionFlags(Qt::TextSelectableByMouse);
        VandoTheme::follow(url, [url] { url->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::text().name())); });
        column->addWidget(url);
        auto *buttons = new QHBoxLayout;
        auto *open = new QToolButton(box);
        open->setObjectName(QStringLiteral("paymentCreatedOpen"));
        open->setToolTip(rt::openLink.text());
        open->setIcon(VandoIcons::icon(QStringLiteral("open_in_new"), erptone::on(kReceiveBlue), 18));
        connect(open, &QToolButton::clicked, this, [this] { _openCheckout(); });
        auto *copyButton = new QPushButton(rt::copy.text(), box);
        copyButton->setObjectName(QStringLiteral("paymentCreatedCopy"));
        copyButton->setProperty("vandoVariant", QStringLiteral("text"));
        connect(copyButton, &QPushButton::clicked, this, [this] { _copy(m_checkoutUrl); });
        buttons->addStretch(1);
        buttons->addWidget(open);
        buttons->addWidget(copyButton);
        column->addLayout(buttons);
        outer->addLayout(column, 1);
        return box;
    }

    QPointer<QWidget> m_page;
    QString m_reference;
    QString m_checkoutUrl;
    QString m_amount;
    QString m_currency;
    bool m_mobileMoney;
    QString m_providerMessage;
    PageAction *m_open = nullptr;
    QVBoxLayout *m_column = nullptr;
};

} // namespace

ReceivePaymentPage::ReceivePaymentPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("receivePaymentPage"));
    m_load = new PageAction(this, PageAction::Mode::LatestWins);
    m_load->setShowsFailures(false);
    connect(m_load, &PageAction::failed, this, [this](const QString &message) {
        m_error = message;
        m_outcomeUnknown = false;
        m_loading = false;
        render();
    });
    m_seed = new PageAction(this, PageAction::Mode::Exclusive);
    m_seed->setShowsFailures(false);
    m_create = new PageAction(this, PageAction::Mode::Exclusive);
    m_create->setShowsFailures(false);
    connect(m_create, &PageAction::failed, this, [this](const QString &message) {
        m_submitting = false;
        m_error = message;
        m_outcomeUnknown = false;
        render();
    });
    m_idempotencyKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
    buildUi();
    render();
}

ReceivePaymentPage::~ReceivePaymentPage() = default;

const QStringList &ReceivePaymentPage::currencyCodes()
{
    static const QStringList codes{QStringLiteral("KES"), QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("GBP"),
                                   QStringLiteral("TZS"), QStringLiteral("UGX"), QStringLiteral("NGN"), QStringLiteral("ZAR")};
    return codes;
}

bool ReceivePaymentPage::isMobileMoneyCode(const QString &providerCode)
{
    const QString code = providerCode.toLower();
    return code == QLatin1String("mpesa") || code == QLatin1String("airtel-money") || code == QLatin1String("mtn-momo");
}

ProviderConnection ReceivePaymentPage::_selectedConnection() const
{
    if (m_selectedId)
        for (const ProviderConnection &connection : m_connections)
            if (connection.id == *m_selectedId)
                return connection;
    return {};
}

bool ReceivePaymentPage::_isMobileMoney() const
{
    return isMobileMoneyCode(_selectedConnection().providerCode);
}

bool ReceivePaymentPage::isSideBySide() const
{
    return m_amountRow && m_amountRow->direction() == QBoxLayout::LeftToRight;
}

void ReceivePaymentPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    _seedTenantCurrency();
    _loadConnections();
}

void ReceivePaymentPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_header) {
        m_header->setTitle(rt::title.text());
        m_header->setBreadcrumbs(QStringList{rt::gatewayCrumb.text(), rt::title.text()});
        m_refresh->setToolTip(rt::refresh.text());
        makePhoneField();
        render();
    }
}

void ReceivePaymentPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutAmountRow();
}

void ReceivePaymentPage::_loadConnections()
{
    m_load->run([] { return _get(QStringLiteral("payment-gateway/provider-connections")); },
                [this](Json answer) {
                    QList<ProviderConnection> connections;
                    for (const Json &item : listOf(answer))
                        if (item.is_object())
                            connections.append(ProviderConnection::fromJson(item));
                    m_connections = std::move(connections);
                    // A refresh always starts again from the first connection.
                    if (!m_connections.isEmpty())
                        m_selectedId = m_connections.first().id;
                    m_loading = false;
                    render();
                });
}

void ReceivePaymentPage::_seedTenantCurrency()
{
    m_seed->run([] { return TenantProfileCache::currency(QStringLiteral("USD")); },
                [this](QString code) {
                    m_currency = code;
                    render();
                });
}

void ReceivePaymentPage::selectConnection(const QString &id)
{
    m_selectedId = id;
    m_channelError.reset();
    render();
}

void ReceivePaymentPage::chooseCurrency(const QString &code)
{
    m_currency = code;
    render();
}

void ReceivePaymentPage::_submit()
{
    if (m_submitting)
        return;
    // Every rule runs, so that each message shows at once.
    bool valid = true;
    m_channelError.reset();
    m_amountError.reset();
    if (!m_selectedId) {
        m_channelError = rt::selectChannel.text();
        valid = false;
    }
    const QString typed = m_amount->text().trimmed();
    const int decimals = currencyDecimals(m_currency);
    MoneyProblem problem = MoneyProblem::none;
    const std::optional<Money> amount = typed.isEmpty() ? std::nullopt : Money::parse(typed, decimals, &problem);
    if (typed.isEmpty()) {
        m_amountError = rt::amountRequired.text();
        valid = false;
    } else if (!amount) {
        m_amountError = problem == MoneyProblem::tooManyDecimals ? rt::tooManyDecimals.text().arg(m_currency).arg(decimals)
                                                                 : rt::invalidAmount.text();
        valid = false;
    }
    if (m_phoneField && m_phoneField->validate())
        valid = false;
    if (!valid) {
        render();
        return;
    }

    const bool mobileMoney = _isMobileMoney();
    const QString email = m_email->text().trimmed();
    const QString phone = m_phone->text().trimmed();
    Json body = Json::object();
    body["provider_connection_id"] = *m_selectedId;
    body["amount"] = amount->toJson();
    body["currency"] = m_currency;
    body["direction"] = "inbound";
    body["purpose"] = "payment";
    body["description"] = m_description->text().trimmed();
    if (!mobileMoney && !email.isEmpty())
        body["beneficiary_type"] = "customer";
    const QString payer = mobileMoney ? phone : email;
    if (!payer.isEmpty())
        body["payer_reference"] = payer;
    Json metadata = Json::object();
    if (!email.isEmpty())
        metadata["customer_email"] = email;
    if (!phone.isEmpty())
        metadata["customer_phone"] = phone;
    body["metadata"] = std::move(metadata);
    // The same key until the form is emptied: a resend after a failure is the same request.
    body["idempotency_key"] = m_idempotencyKey;

    m_submitting = true;
    m_error.reset();
    m_outcomeUnknown = false;
    render();
    m_create->run([body = std::move(body)] { return receiveCreateIntent(body); },
                  [this, mobileMoney](ReceiveAttempt attempt) {
                      m_submitting = false;
                      if (attempt.unanswered || !attempt.intent) {
                          m_error = rt::outcomeUnknown.text();
                          m_outcomeUnknown = true;
                          render();
                          return;
                      }
                      render();
                      showCreated(*attempt.intent, mobileMoney);
                  });
}

void ReceivePaymentPage::showCreated(const Json &intent, bool mobileMoney)
{
    const Json &provider = json::object(json::object(intent, "metadata"), "provider");
    const QString currency = receiveValueText(intent, "currency");
    auto *dialog = new PaymentCreatedDialog(receiveValueText(intent, "reference"), receiveValueText(intent, "checkout_url"),
                                            receiveValueText(intent, "amount"), currency.isEmpty() ? m_currency : currency, mobileMoney,
                                            receiveValueText(provider, "message"), this);
    QPointer<ReceivePaymentPage> self(this);
    connect(dialog, &QDialog::finished, dialog, [self, dialog](int result) {
        dialog->deleteLater();
        if (!self)
            return;
        self->clearForm();
        if (result == PaymentCreatedDialog::viewRequests)
            receiveGo(kRequestsRoute);
    });
    dialog->open();
}

void ReceivePaymentPage::clearForm()
{
    m_amount->clear();
    m_email->clear();
    m_description->clear();
    m_phone->clear();
    m_channelError.reset();
    m_amountError.reset();
    // A filled form is one request; the next one is another.
    m_idempotencyKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
    makePhoneField();
    render();
}

void ReceivePaymentPage::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(24, 20, 24, 20);
    root->setSpacing(16);
    m_refresh = buildRefreshAction([this] { _loadConnections(); }, rt::refresh.text(), this);
    m_refresh->setObjectName(QStringLiteral("receiveRefresh"));
    m_header = buildPageHeader(rt::title.text(), {.actions = {m_refresh}, .breadcrumbs = QStringList{rt::gatewayCrumb.text(), rt::title.text()}},
                               this);
    root->addWidget(m_header);

    m_pages = new QStackedWidget(this);
    root->addWidget(m_pages, 1);

    auto *loading = new QWidget(m_pages);
    auto *loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(new VandoSpinner(36, 4, loading), 0, Qt::AlignHCenter);
    loadingColumn->addStretch(2);
    m_pages->addWidget(loading);

    auto *empty = new QWidget(m_pages);
    empty->setObjectName(QStringLiteral("receiveEmpty"));
    auto *emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setSpacing(12);
    emptyColumn->addStretch(1);
    auto *hub = new QLabel(empty);
    VandoTheme::follow(hub, [hub] { hub->setPixmap(VandoIcons::pixmap(QStringLiteral("hub"), 56, erptone::hint())); });
    emptyColumn->addWidget(hub, 0, Qt::AlignHCenter);
    m_emptyText = receiveLabel(QStringLiteral("receiveEmptyText"), empty);
    m_emptyText->setAlignment(Qt::AlignCenter);
    VandoTheme::follow(m_emptyText, [label = m_emptyText] { label->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(erptone::hint().name())); });
    emptyColumn->addWidget(m_emptyText);
    m_connect = new QPushButton(empty);
    m_connect->setObjectName(QStringLiteral("receiveConnect"));
    m_connect->setIcon(VandoIcons::icon(QStringLiteral("add"), erptone::onFilled(), 18));
    connect(m_connect, &QPushButton::clicked, this, [] { receiveGo(QStringLiteral("/payment-gateway/channels")); });
    emptyColumn->addWidget(m_connect, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(2);
    m_pages->addWidget(empty);

    auto *scroll = new QScrollArea(m_pages);
    scroll->setObjectName(QStringLiteral("receiveScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *holder = new QWidget(scroll);
    auto *holderRow = new QHBoxLayout(holder);
    holderRow->setContentsMargins(0, 0, 0, 0);
    m_card = new QFrame(holder);
    m_card->setObjectName(QStringLiteral("receiveCard"));
    m_card->setProperty("vandoCard", true);
    m_card->setMaximumWidth(kCardMaxWidth);
    holderRow->addWidget(m_card, 1, Qt::AlignTop);
    holderRow->addStretch(0);
    scroll->setWidget(holder);
    m_pages->addWidget(scroll);
    buildForm();
}

void ReceivePaymentPage::buildForm()
{
    m_cardColumn = new QVBoxLayout(m_card);
    m_cardColumn->setContentsMargins(24, 22, 24, 22);
    m_cardColumn->setSpacing(10);
    const auto errorLabel = [this](const QString &name) {
        QLabel *label = receiveLabel(name, m_card);
        VandoTheme::follow(label, [label] { label->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(erptone::error().name())); });
        label->hide();
        return label;
    };

    m_channelCaption = new SectionLabel(QString(), m_card);
    m_cardColumn->addWidget(m_channelCaption);
    m_channel = new QComboBox(m_card);
    m_channel->setObjectName(QStringLiteral("receiveChannel"));
    connect(m_channel, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            selectConnection(m_channel->itemData(index).toString());
    });
    m_cardColumn->addWidget(m_channel);
    m_channelErrorLabel = errorLabel(QStringLiteral("receiveChannelError"));
    m_cardColumn->addWidget(m_channelErrorLabel);

    m_mobileNote = receiveNote(QStringLiteral("receiveMobileNote"), QStringLiteral("phone_android"), kReceiveGreen, &m_mobileNoteText, m_card);
    m_cardColumn->addWidget(m_mobileNote);

    m_cardColumn->addSpacing(6);
    m_amountCaption = new SectionLabel(QStringLiteral("Amount"), m_card);
    m_cardColumn->addWidget(m_amountCaption);
    m_amountRow = new QBoxLayout(QBoxLayout::LeftToRight);
    m_amountRow->setSpacing(10);
    m_currencyBox = new QComboBox(m_card);
    m_currencyBox->setObjectName(QStringLiteral("receiveCurrency"));
    connect(m_currencyBox, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            chooseCurrency(m_currencyBox->itemData(index).toString());
    });
    m_amount = new QLineEdit(m_card);
    m_amount->setObjectName(QStringLiteral("receiveAmount"));
    m_amount->setPlaceholderText(QStringLiteral("0.00"));
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_amountRow->addWidget(m_currencyBox);
    m_amountRow->addWidget(m_amount, 1);
    m_cardColumn->addLayout(m_amountRow);
    m_amountErrorLabel = errorLabel(QStringLiteral("receiveAmountError"));
    m_cardColumn->addWidget(m_amountErrorLabel);

    m_cardColumn->addSpacing(6);
    m_descriptionCaption = new SectionLabel(QString(), m_card);
    m_cardColumn->addWidget(m_descriptionCaption);
    m_description = new QLineEdit(m_card);
    m_description->setObjectName(QStringLiteral("receiveDescription"));
    m_cardColumn->addWidget(m_description);

    m_cardColumn->addSpacing(6);
    m_customerCaption = new SectionLabel(QString(), m_card);
    m_customerCaption->setObjectName(QStringLiteral("receiveCustomerCaption"));
    m_cardColumn->addWidget(m_customerCaption);
    m_email = new QLineEdit(m_card);
    m_email->setObjectName(QStringLiteral("receiveEmail"));
    m_email->addAction(VandoIcons::icon(QStringLiteral("email"), erptone::hint(), 18), QLineEdit::LeadingPosition);
    m_cardColumn->addWidget(m_email);
    m_phone = new TextController(this);
    m_phoneSlot = new QVBoxLayout;
    m_phoneSlot->setContentsMargins(0, 0, 0, 0);
    m_cardColumn->addLayout(m_phoneSlot);
    makePhoneField();

    m_errorBox = new QFrame(m_card);
    m_errorBox->setObjectName(QStringLiteral("receiveError"));
    auto *errorColumn = new QVBoxLayout(m_errorBox);
    errorColumn->setContentsMargins(12, 10, 12, 10);
    m_errorLabel = receiveLabel(QStringLiteral("receiveErrorText"), m_errorBox);
    errorColumn->addWidget(m_errorLabel);
    m_errorRequests = new QPushButton(m_errorBox);
    m_errorRequests->setObjectName(QStringLiteral("receiveErrorRequests"));
    m_errorRequests->setProperty("vandoVariant", QStringLiteral("text"));
    connect(m_errorRequests, &QPushButton::clicked, this, [] { receiveGo(kRequestsRoute); });
    errorColumn->addWidget(m_errorRequests, 0, Qt::AlignLeft);
    VandoTheme::follow(m_errorBox, [this] {
        const QColor ground = erptone::tintOnCard(kReceiveRed, 26);
        m_errorBox->setStyleSheet(QStringLiteral("QFrame#receiveError { background: %1; border-radius: 8px; }").arg(ground.name()));
        m_errorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::on(kReceiveRed, ground).name()));
    });
    m_cardColumn->addSpacing(4);
    m_cardColumn->addWidget(m_errorBox);

    m_submit = new QPushButton(m_card);
    m_submit->setObjectName(QStringLiteral("receiveSubmit"));
    m_submit->setIcon(VandoIcons::icon(QStringLiteral("send"), erptone::onFilled(), 18));
    connect(m_submit, &QPushButton::clicked, this, [this] { _submit(); });
    auto *spinnerRow = new QHBoxLayout(m_submit);
    spinnerRow->setContentsMargins(0, 0, 0, 0);
    auto *spinner = new VandoSpinner(18, 2, m_submit);
    spinner->setColor(Qt::white);
    spinnerRow->addWidget(spinner, 0, Qt::AlignCenter);
    m_submitSpinner = spinner;
    m_cardColumn->addSpacing(6);
    m_cardColumn->addWidget(m_submit);
}

void ReceivePaymentPage::makePhoneField()
{
    if (!m_phoneSlot)
        return;
    const bool mobileMoney = _isMobileMoney();
    if (m_phoneField) {
        m_phoneField->setObjectName(QString());
        m_phoneField->hide();
        m_phoneField->deleteLater();
    }
    m_phoneField = new PhoneField(PhoneFieldConfig{.controller = m_phone,
                                                   .label = mobileMoney ? rt::customerPhone.text() : rt::phoneNumber.text(),
                                                   .required = mobileMoney},
                                  m_card);
    m_phoneField->setObjectName(QStringLiteral("receivePhone"));
    m_phoneSlot->addWidget(m_phoneField);
}

void ReceivePaymentPage::layoutAmountRow()
{
    if (!m_amountRow || !m_card)
        return;
    const int available = m_card->contentsRect().width() - 48;
    const bool side = available >= kSideBySideWidth;
    m_amountRow->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (side)
        m_currencyBox->setFixedWidth(100);
    else {
        m_currencyBox->setMinimumWidth(0);
        m_currencyBox->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

void ReceivePaymentPage::renderChannels()
{
    m_channel->clear();
    for (const ProviderConnection &connection : m_connections) {
        const QString label = connection.name.isEmpty() ? connection.providerCode : connection.name;
        m_channel->addItem(VandoIcons::icon(_providerIcon(connection.providerCode), _providerColor(connection.providerCode), 18),
                           label, connection.id);
    }
    const int chosen = m_selectedId ? m_channel->findData(*m_selectedId) : -1;
    m_channel->setCurrentIndex(chosen);
}

void ReceivePaymentPage::renderCurrencies()
{
    QStringList codes = currencyCodes();
    // A tenant currency outside the eight is still what is sent, so it is shown as a choice too.
    if (!codes.contains(m_currency))
        codes.prepend(m_currency);
    m_currencyBox->clear();
    for (const QString &code : codes)
        m_currencyBox->addItem(code, code);
    m_currencyBox->setCurrentIndex(m_currencyBox->findData(m_currency));
}

void ReceivePaymentPage::render()
{
    m_refresh->setEnabled(!m_loading);
    if (m_loading) {
        m_pages->setCurrentIndex(0);
        return;
    }
    if (m_connections.isEmpty()) {
        m_emptyText->setText(rt::noChannels.text());
        m_connect->setText(rt::connectChannel.text());
        m_pages->setCurrentIndex(1);
        return;
    }
    m_pages->setCurrentIndex(2);
    const bool mobileMoney = _isMobileMoney();
    renderChannels();
    renderCurrencies();
    m_channelCaption->setText(rt::channel.text());
    m_channelErrorLabel->setText(m_channelError.value_or(QString()));
    m_channelErrorLabel->setVisible(m_channelError.has_value());
    m_mobileNote->setVisible(mobileMoney);
    m_mobileNoteText->setText(rt::mobileNote.text());
    m_amountErrorLabel->setText(m_amountError.value_or(QString()));
    m_amountErrorLabel->setVisible(m_amountError.has_value());
    m_descriptionCaption->setText(rt::description.text());
    m_description->setPlaceholderText(rt::descriptionHint.text());
    m_customerCaption->setText(mobileMoney ? rt::phoneRequired.text() : rt::detailsOptional.text());
    m_email->setPlaceholderText(rt::email.text());
    m_email->setVisible(!mobileMoney);
    if (m_phoneField && m_phoneField->config().required != mobileMoney)
        makePhoneField();
    m_errorBox->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorRequests->setVisible(m_outcomeUnknown);
    m_errorRequests->setText(rt::viewRequests.text());
    m_submit->setEnabled(!m_submitting);
    m_submit->setText(m_submitting ? QString() : rt::create.text());
    m_submit->setIcon(m_submitting ? QIcon() : VandoIcons::icon(QStringLiteral("send"), erptone::onFilled(), 18));
    m_submitSpinner->setVisible(m_submitting);
    layoutAmountRow();
}

} // namespace vando::gateway
