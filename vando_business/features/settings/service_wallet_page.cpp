#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/features/settings/service_wallet_page.h"

#include "vando_business/core/utils/date_format.h"
#include "vando_business/features/settings/settings_kit.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/services/checkout_launcher.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"

#include <QEvent>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QUuid>
#include <QVBoxLayout>

#include <cmath>

namespace vando::settings {

namespace wallet_text {
const Tr3 title{"Prepaid Wallet", "Portefeuille prépayé", "Pochi ya Kabla ya Kulipa"};
const Tr3 subtitle{"Balance, activity, and top-ups for managed services.", "Solde, activité et recharges des services gérés.",
                   "Salio, shughuli na nyongeza za fedha za huduma zinazosimamiwa."};
const Tr3 refresh{"Refresh wallet", "Actualiser le portefeuille", "Onyesha upya pochi"};
const Tr3 available{"Available balance", "Solde disponible", "Salio linalopatikana"};
const Tr3 currency{"Currency", "Devise", "Sarafu"};
const Tr3 reserved{"Reserved", "Réservé", "Iliyohifadhiwa"};
const Tr3 status{"Wallet status", "Statut du portefeuille", "Hali ya pochi"};
const Tr3 history{"Wallet Transaction History", "Historique transactions portefeuille", "Historia ya Miamala ya Pochi"};
const Tr3 details{"Details", "Détails", "Maelezo"};
const Tr3 amount{"Amount", "Montant", "Kiasi"};
const Tr3 type{"Transaction type", "Type de transaction", "Aina ya muamala"};
const Tr3 entryStatus{"Status", "Statut", "Hali"};
const Tr3 service{"Service", "Service", "Huduma"};
const Tr3 reference{"Reference", "Référence", "Kumbukumbu"};
const Tr3 createdAt{"Created At", "Créé le", "Imeundwa"};
const Tr3 transaction{"Transaction", "Transaction", "Muamala"};
const Tr3 topUp{"Top up wallet", "Recharger le portefeuille", "Ongeza fedha kwenye pochi"};
const Tr3 method{"Payment method", "Mode de paiement", "Njia ya malipo"};
const Tr3 amountOf{"Amount (%1)", "Montant (%1)", "Kiasi (%1)"};
const Tr3 phone{"M-Pesa phone", "Téléphone M-Pesa", "Simu ya M-Pesa"};
const Tr3 email{"Email address", "Adresse e-mail", "Anwani ya barua pepe"};
const Tr3 selectMethod{"Select a payment method.", "Sélectionnez un mode de paiement.", "Chagua njia ya malipo."};
const Tr3 badAmount{"Enter an amount greater than zero.", "Saisissez un montant supérieur à zéro.", "Weka kiasi kikubwa kuliko sifuri."};
const Tr3 badPhone{"Enter the phone number for the M-Pesa prompt.", "Saisissez le numéro de téléphone pour la demande M-Pesa.",
                   "Weka namba ya simu kwa ombi la M-Pesa."};
const Tr3 badEmail{"Enter a valid email address.", "Saisissez une adresse e-mail valide.", "Weka anwani halali ya barua pepe."};
const Tr3 noMethods{"No top-up methods are enabled for this currency.", "Aucune méthode de recharge n'est activée pour cette devise.",
                    "Hakuna njia za kuongeza fedha zilizowashwa kwa sarafu hii."};
} // namespace wallet_text

namespace {

int &walletPollInterval()
{
    static int ms = 3000;
    return ms;
}

QString walletText(const Json &object, std::string_view key)
{
    const Json *value = json::find(object, key);
    return value ? json::textForm(*value).value_or(QString()) : QString();
}

QList<Json> walletItems(const Json &value)
{
    const Json *list = value.is_array() ? &value : json::find(value, "items");
    QList<Json> out;
    if (list && list->is_array())
        for (const Json &item : *list)
            if (item.is_object())
                out.append(item);
    return out;
}

QString walletTime(const QString &value, bool seconds)
{
    const std::optional<QDateTime> when = DateValue::parseIso(value);
    if (!when)
        return {};
    const QDateTime local = when->toLocalTime();
    return QLocale(QLocale::English).toString(local.date(), QStringLiteral("MMM d, yyyy")) + QLatin1Char(' ')
           + local.toString(seconds ? QStringLiteral("h:mm:ss AP") : QStringLiteral("h:mm AP"));
}

class WalletWidget : public QWidget {
public:
    explicit WalletWidget(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("serviceWalletPage"));
        QVBoxLayout *column = makeScrollColumn(this);
        m_refresh = makeRefreshButton(this);
        m_texts.custom(m_refresh, [this] { m_refresh->setToolTip(wallet_text::refresh.text()); });
        connect(m_refresh, &QToolButton::clicked, this, [this] { loadWallet(); });
        auto *pageHeader = buildVandoPageHeader(QString(), {m_refresh}, std::nullopt, QString(), this);
        m_texts.custom(pageHeader, [pageHeader] {
            pageHeader->setTitle(wallet_text::title.text());
            pageHeader->setSubtitle(wallet_text::subtitle.text());
        });
        column->addWidget(pageHeader);
        m_spinner = new VandoSpinner(36, 4, this);
        column->addWidget(m_spinner, 0, Qt::AlignHCenter);
        m_message = new QLabel(this);
        m_message->setObjectName(QStringLiteral("walletMessage"));
        m_message->setWordWrap(true);
        styleToneText(m_message, palette::red700);
        column->addWidget(m_message);
        m_body = new QWidget(this);
        auto *bodyRows = new QVBoxLayout(m_body);
        bodyRows->setContentsMargins(0, 0, 0, 0);
        // Side by side (5 to 6) only when more than 760 pixels are available; else balance first.
        auto *sections = new BreakpointRow({.breakpoint = 760, .inclusive = false, .leadStretch = 5, .trailStretch = 6, .spacing = 16},
                                           balanceSection(), topUpSection(), m_body);
        sections->setObjectName(QStringLiteral("walletSections"));
        bodyRows->addWidget(sections);
        auto *historyTitle = makeHeading(m_body, 12);
        m_texts.custom(historyTitle, [historyTitle] { historyTitle->setText(wallet_text::history.text()); });
        bodyRows->addWidget(historyTitle);
        m_entriesBox = new QVBoxLayout;
        bodyRows->addLayout(m_entriesBox);
        column->addWidget(m_body);
        column->addStretch(1);
        m_poll.setInterval(walletPollInterval());
        connect(&m_poll, &QTimer::timeout, this, [this] { refreshTopUpStatus(); });
        render();
        loadWallet();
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
    QWidget *balanceSection()
    {
        QFrame *card = makeCard(m_body);
        auto *rows = new QVBoxLayout(card);
        rows->setContentsMargins(16, 16, 16, 16);
        auto *top = new QHBoxLayout;
        top->addWidget(m_texts.text(new QLabel(card), wallet_text::available), 1);
        m_currencyChoice = new QComboBox(card);
        m_currencyChoice->setObjectName(QStringLiteral("walletCurrency"));
        m_texts.custom(m_currencyChoice, [this] { m_currencyChoice->setToolTip(wallet_text::currency.text()); });
        for (const char *code : {"KES", "USD", "EUR", "GBP", "NGN", "GHS", "ZAR", "UGX", "TZS"})
            m_currencyChoice->addItem(QString::fromLatin1(code), QString::fromLatin1(code));
        connect(m_currencyChoice, &QComboBox::activated, this, [this](int index) { changeCurrency(m_currencyChoice->itemData(index).toString()); });
        top->addWidget(m_currencyChoice);
        rows->addLayout(top);
        m_available = new QLabel(card);
        m_available->setObjectName(QStringLiteral("availableBalance"));
        m_available->setStyleSheet(QStringLiteral("font-size:24px;font-weight:bold;"));
        rows->addWidget(m_available);
        m_reserved = makeHint(card);
        m_reserved->setObjectName(QStringLiteral("reservedBalance"));
        rows->addWidget(m_reserved);
        m_status = makeHint(card);
        m_status->setObjectName(QStringLiteral("walletStatus"));
        rows->addWidget(m_status);
        rows->addStretch(1);
        return card;
    }

    QWidget *topUpSection()
    {
        QFrame *card = makeCard(m_body);
        auto *rows = new QVBoxLayout(card);
        rows->setContentsMargins(16, 16, 16, 16);
        auto *title = makeHeading(card);
        m_texts.custom(title, [title] { title->setText(wallet_text::topUp.text()); });
        rows->addWidget(title);
        rows->addWidget(m_texts.text(new QLabel(card), wallet_text::method));
        m_method = new QComboBox(card);
        m_method->setObjectName(QStringLiteral("topUpMethod"));
        connect(m_method, &QComboBox::activated, this, [this](int index) {
            m_providerCode = m_method->itemData(index).toString();
            render();
        });
        rows->addWidget(m_method);
        m_methodError = fieldError(card, rows);
        m_amountLabel = new QLabel(card);
        rows->addWidget(m_amountLabel);
        m_amount = new QLineEdit(card);
        m_amount->setObjectName(QStringLiteral("topUpAmount"));
        rows->addWidget(m_amount);
        m_amountError = fieldError(card, rows);
        m_phoneBox = new QWidget(card);
        auto *phoneRows = new QVBoxLayout(m_phoneBox);
        phoneRows->setContentsMargins(0, 0, 0, 0);
        phoneRows->addWidget(m_texts.text(new QLabel(m_phoneBox), wallet_text::phone));
        m_phone = new QLineEdit(m_phoneBox);
        m_phone->setObjectName(QStringLiteral("topUpPhone"));
        phoneRows->addWidget(m_phone);
        m_phoneError = fieldError(m_phoneBox, phoneRows);
        rows->addWidget(m_phoneBox);
        m_emailBox = new QWidget(card);
        auto *emailRows = new QVBoxLayout(m_emailBox);
        emailRows->setContentsMargins(0, 0, 0, 0);
        emailRows->addWidget(m_texts.text(new QLabel(m_emailBox), wallet_text::email));
        m_email = new QLineEdit(m_emailBox);
        m_email->setObjectName(QStringLiteral("topUpEmail"));
        emailRows->addWidget(m_email);
        m_emailError = fieldError(m_emailBox, emailRows);
        rows->addWidget(m_emailBox);
        m_topUpButton = new QPushButton(VandoIcons::icon(QStringLiteral("credit_card"), Qt::white, 18), QString(), card);
        m_topUpButton->setObjectName(QStringLiteral("startTopUp"));
        connect(m_topUpButton, &QPushButton::clicked, this, [this] { startTopUp(); });
        rows->addWidget(m_topUpButton);
        m_noMethods = makeHint(card);
        m_texts.custom(m_noMethods, [this] { m_noMethods->setText(wallet_text::noMethods.text()); });
        rows->addWidget(m_noMethods);
        m_topUpStatus = new QLabel(card);
        m_topUpStatus->setObjectName(QStringLiteral("topUpStatus"));
        rows->addWidget(m_topUpStatus);
        return card;
    }

    static QLabel *fieldError(QWidget *parent, QVBoxLayout *rows)
    {
        auto *label = new QLabel(parent);
        styleToneText(label, palette::red700, QStringLiteral("font-size:11px;"));
        label->hide();
        rows->addWidget(label);
        return label;
    }

    void render()
    {
        m_refresh->setEnabled(!m_busy);
        m_spinner->setVisible(m_loading);
        m_message->setVisible(m_messageText.has_value());
        m_message->setText(m_messageText.value_or(QString()));
        m_body->setVisible(!m_loading && !m_wallet.empty());
        {
            const QSignalBlocker block(m_currencyChoice);
            m_currencyChoice->setCurrentIndex(m_currencyChoice->findData(m_currency));
        }
        m_currencyChoice->setEnabled(!m_busy);
        m_available->setText(ServiceWalletPage::money(json::find(m_wallet, "available_balance") ? *json::find(m_wallet, "available_balance") : Json(), m_currency));
        m_reserved->setText(wallet_text::reserved.text() + QStringLiteral(": ")
                            + ServiceWalletPage::money(json::find(m_wallet, "reserved_balance") ? *json::find(m_wallet, "reserved_balance") : Json(), m_currency));
        m_status->setText(wallet_text::status.text() + QStringLiteral(": ")
                          + (json::has(m_wallet, "status") ? walletText(m_wallet, "status") : QStringLiteral("inactive")));
        {
            const QSignalBlocker block(m_method);
            m_method->clear();
            for (const Json &c : std::as_const(m_connections)) {
                const QString code = walletText(c, "provider_code");
                m_method->addItem(json::has(c, "name") ? walletText(c, "name") : code, code);
            }
            m_method->setCurrentIndex(m_providerCode ? m_method->findData(*m_providerCode) : -1);
        }
        m_method->setEnabled(!m_busy);
        m_amountLabel->setText(wallet_text::amountOf.text().arg(m_currency));
        m_phoneBox->setVisible(m_providerCode == QStringLiteral("mpesa"));
        m_emailBox->setVisible(m_providerCode == QStringLiteral("paystack") || m_providerCode == QStringLiteral("flutterwave"));
        m_topUpButton->setText(m_busy ? QStringLiteral("Starting top-up...") : QStringLiteral("Top up ") + m_currency);
        m_topUpButton->setEnabled(!m_busy && !m_connections.isEmpty());
        m_noMethods->setVisible(m_connections.isEmpty());
        m_topUpStatus->setVisible(m_topUp.has_value());
        if (m_topUp) {
            const QString status = json::has(*m_topUp, "status") ? walletText(*m_topUp, "status") : QStringLiteral("pending");
            const QString lower = status.toLower();
            const bool failed = lower == QLatin1String("failed") || lower == QLatin1String("cancelled") || lower == QLatin1String("canceled");
            m_topUpStatus->setText(QStringLiteral("Top-up status: ") + status);
            m_topUpStatus->setStyleSheet(failed ? QStringLiteral("color:%1;").arg(erptone::on(palette::red700).name()) : QString());
        }
        while (QLayoutItem *item = m_entriesBox->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (m_entries.isEmpty()) {
            auto *none = new QLabel(QStringLiteral("No wallet activity for this currency yet."));
            none->setObjectName(QStringLiteral("noEntries"));
            m_entriesBox->addWidget(none);
        }
        for (const Json &entry : std::as_const(m_entries))
            m_entriesBox->addWidget(entryTile(entry));
    }

    QWidget *entryTile(const Json &entry)
    {
        const QString currency = json::has(entry, "currency") ? walletText(entry, "currency") : m_currency;
        auto *row = new QPushButton;
        row->setObjectName(QStringLiteral("entryTile"));
        row->setFlat(true);
        row->setMinimumHeight(52);
        auto *line = new QHBoxLayout(row);
        const bool credit = walletText(entry, "entry_type").toLower().contains(QLatin1String("credit"));
        auto *icon = new QLabel(row);
        icon->setObjectName(credit ? QStringLiteral("creditIcon") : QStringLiteral("debitIcon"));
        icon->setPixmap(VandoIcons::pixmap(credit ? QStringLiteral("south_west") : QStringLiteral("north_east"), 20,
                                           credit ? palette::green : palette::orange, devicePixelRatioF()));
        line->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->addWidget(new QLabel(json::has(entry, "entry_type") ? walletText(entry, "entry_type") : QStringLiteral("Wallet activity"), row));
        QStringList parts;
        for (const QString &part : {walletText(entry, "service_key"), walletTime(walletText(entry, "created_at"), false), walletText(entry, "reference")})
            if (!part.isEmpty())
                parts.append(part);
        auto *sub = makeHint(row);
        sub->setObjectName(QStringLiteral("entrySubtitle"));
        sub->setText(parts.join(QStringLiteral(" · ")));
        texts->addWidget(sub);
        line->addLayout(texts, 1);
        auto *amount = new QLabel(ServiceWalletPage::money(json::find(entry, "amount") ? *json::find(entry, "amount") : Json(), currency)
                                      + QStringLiteral("\n") + walletText(entry, "status"),
                                  row);
        amount->setObjectName(QStringLiteral("entryAmount"));
        amount->setAlignment(Qt::AlignRight);
        line->addWidget(amount);
        connect(row, &QPushButton::clicked, this, [this, entry, currency] { showEntry(entry, currency); });
        return row;
    }

    void showEntry(const Json &entry, const QString &currency)
    {
        auto *dialog = new QDialog(this);
        dialog->setObjectName(QStringLiteral("entryDetails"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowTitle(wallet_text::details.text());
        dialog->resize(480, 360);
        auto *rows = new QVBoxLayout(dialog);
        const QString created = walletText(entry, "created_at");
        const QString createdShown = walletTime(created, true);
        const QList<QPair<Tr3, QString>> pairs{
            {wallet_text::amount, ServiceWalletPage::money(json::find(entry, "amount") ? *json::find(entry, "amount") : Json(), currency)},
            {wallet_text::currency, currency},
            {wallet_text::type, walletText(entry, "entry_type")},
            {wallet_text::entryStatus, walletText(entry, "status")},
            {wallet_text::service, walletText(entry, "service_key")},
            {wallet_text::reference, walletText(entry, "reference")},
            {wallet_text::createdAt, createdShown.isEmpty() ? created : createdShown},
            {wallet_text::transaction, walletText(entry, "id")},
        };
        for (const auto &[label, value] : pairs) {
            if (value.isEmpty())
                continue;
            auto *caption = makeHint(dialog);
            caption->setText(label.text());
            rows->addWidget(caption);
            auto *shown = new QLabel(value, dialog);
            shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
            rows->addWidget(shown);
        }
        auto *close = new QPushButton(kit_text::close.text(), dialog);
        connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
        rows->addWidget(close, 0, Qt::AlignRight);
        dialog->open();
    }

    QCoro::Task<> loadWallet()
    {
        QPointer<WalletWidget> self(this);
        m_loading = true;
        m_messageText.reset();
        render();
        std::optional<ApiResponse> wallet, entries, connections;
        QString failure;
        QString currency;
        try {
            wallet = co_await ApiClient::instance().get(QStringLiteral("/erp/services/wallet"));
            if (wallet->isSuccess() && wallet->data().is_object()) {
                const Json &data = wallet->data();
                currency = (json::has(data, "preferred_currency") ? walletText(data, "preferred_currency")
                            : json::has(data, "currency")         ? walletText(data, "currency")
                                                                  : QStringLiteral("KES"))
                               .toUpper();
                const QueryParams query{{QStringLiteral("currency"), currency}};
                QCoro::Task<ApiResponse> entriesTask = ApiClient::instance().get(QStringLiteral("/erp/services/wallet/entries"), query);
                QCoro::Task<ApiResponse> connectionsTask =
                    ApiClient::instance().get(QStringLiteral("/erp/payment-gateway/provider-connections"), query);
                entries = co_await std::move(entriesTask);
                connections = co_await std::move(connectionsTask);
            }
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        if (!self)
            co_return;
        self->applyWallet(wallet, entries, connections, currency, failure);
    }

    void applyWallet(const std::optional<ApiResponse> &wallet, const std::optional<ApiResponse> &entries,
                     const std::optional<ApiResponse> &connections, const QString &currency, const QString &failure)
    {
        m_loading = false;
        if (!failure.isEmpty()) {
            m_messageText = failure;
        } else if (!wallet->isSuccess() || !wallet->data().is_object()) {
            const QString message = wallet->message();
            m_messageText = message.isEmpty() || message == QLatin1String("Unknown error") ? QStringLiteral("Could not load the service wallet.") : message;
        } else {
            m_wallet = wallet->data();
            m_currency = currency;
            m_entries = entries->isSuccess() ? walletItems(entries->data()) : QList<Json>();
            m_connections.clear();
            QStringList codes;
            if (connections->isSuccess())
                for (const Json &c : walletItems(connections->data()))
                    if (walletText(c, "status") == QLatin1String("active")) {
                        m_connections.append(c);
                        if (!walletText(c, "provider_code").isEmpty())
                            codes.append(walletText(c, "provider_code"));
                    }
            QStringList messages;
            if (!entries->isSuccess())
                messages.append(entries->message());
            if (!connections->isSuccess())
                messages.append(connections->message());
            if (!messages.isEmpty())
                m_messageText = messages.join(QLatin1Char('\n'));
            if (!m_providerCode || !codes.contains(*m_providerCode)) {
                const QString first = m_connections.isEmpty() ? QString() : walletText(m_connections.first(), "provider_code");
                m_providerCode = first.isEmpty() ? std::nullopt : std::optional<QString>(first);
            }
        }
        render();
    }

    QCoro::Task<> changeCurrency(QString code)
    {
        if (code == m_currency || m_busy)
            co_return;
        QPointer<WalletWidget> self(this);
        m_busy = true;
        m_messageText.reset();
        render();
        std::optional<ApiResponse> response;
        QString failure;
        try {
            Json body{{"currency", code}};
            response = co_await ApiClient::instance().put(QStringLiteral("/erp/services/wallet/currency"), std::move(body));
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        if (!self)
            co_return;
        self->m_busy = false;
        if (response && response->isSuccess() && response->data().is_object()) {
            self->m_wallet = response->data();
            self->m_currency = code;
            co_await self->loadWallet();
            co_return;
        }
        const QString message = response ? response->message() : failure;
        self->m_messageText = message.isEmpty() || message == QLatin1String("Unknown error") ? QStringLiteral("Could not change the wallet currency.") : message;
        self->render();
    }

    // The same attempt sent again (after no answer came back) carries the same key, so the
    // server can recognise it and charge once; any change of what is asked for makes a new one.
    QString idempotencyKeyFor(const QString &fingerprint)
    {
        if (!m_attemptKey || m_attemptFingerprint != fingerprint) {
            m_attemptKey = QStringLiteral("topup-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
            m_attemptFingerprint = fingerprint;
        }
        return *m_attemptKey;
    }

    bool validate()
    {
        bool ok = true;
        const auto show = [&ok](QLabel *label, bool bad, const Tr3 &text) {
            label->setText(text.text());
            label->setVisible(bad);
            ok = ok && !bad;
        };
        show(m_methodError, !m_providerCode, wallet_text::selectMethod);
        bool numberOk = false;
        const double amount = m_amount->text().trimmed().toDouble(&numberOk);
        show(m_amountError, !numberOk || !(amount > 0) || !std::isfinite(amount), wallet_text::badAmount);
        show(m_phoneError, m_providerCode == QStringLiteral("mpesa") && m_phone->text().trimmed().isEmpty(), wallet_text::badPhone);
        const bool needsEmail = m_providerCode == QStringLiteral("paystack") || m_providerCode == QStringLiteral("flutterwave");
        show(m_emailError, needsEmail && !m_email->text().contains(QLatin1Char('@')), wallet_text::badEmail);
        return ok;
    }

    QCoro::Task<> startTopUp()
    {
        if (!validate() || !m_providerCode || m_busy)
            co_return;
        const QString provider = *m_providerCode;
        if (!isAddressableSegment(provider))
            co_return;
        QPointer<WalletWidget> self(this);
        const bool mpesa = provider == QLatin1String("mpesa");
        const bool needsEmail = provider == QLatin1String("paystack") || provider == QLatin1String("flutterwave");
        std::optional<CheckoutLaunch> launch;
        if (!mpesa)
            launch = CheckoutLaunch::prepare();
        m_busy = true;
        m_messageText.reset();
        render();
        const double amount = m_amount->text().trimmed().toDouble();
        Json body{{"amount", amount}, {"currency", m_currency}};
        if (mpesa)
            body["phone"] = m_phone->text().trimmed();
        if (needsEmail)
            body["email"] = m_email->text().trimmed();
        const QString returnUrl = ApiClient::instance().paymentReturnUrl();
        if (!mpesa && !returnUrl.isEmpty())
            body["return_url"] = returnUrl;
        body["idempotency_key"] = idempotencyKeyFor(json::dump(body));
        std::optional<ApiResponse> response;
        QString failure;
        try {
            const QString path = pathWithId(QStringLiteral("/erp/services/wallet/topups"), provider);
            response = co_await ApiClient::instance().post(path, std::move(body));
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        if (!self)
            co_return;
        if (!response) {
            // No answer: the server may or may not have the attempt. The key stays for the retry.
            self->m_messageText = failure;
            self->m_busy = false;
            self->render();
            co_return;
        }
        self->m_attemptKey.reset();
        if (!response->isSuccess() || !response->data().is_object()) {
            const QString message = response->message();
            self->m_messageText = message.isEmpty() || message == QLatin1String("Unknown error") ? QStringLiteral("Could not start the wallet top-up.") : message;
            self->m_busy = false;
            self->render();
            co_return;
        }
        self->m_topUp = response->data();
        self->m_amount->clear();
        const QString checkout = walletText(*self->m_topUp, "checkout_url");
        if (!checkout.isEmpty() && launch) {
            const bool opened = co_await launch->open(checkout);
            if (!self)
                co_return;
            if (!opened) {
                self->m_messageText = QStringLiteral("Could not open the payment page.");
                self->m_busy = false;
                self->render();
                co_return;
            }
        }
        self->m_busy = false;
        self->startStatusPolling();
        self->render();
    }

    void startStatusPolling()
    {
        m_poll.stop();
        if (m_topUp && walletText(*m_topUp, "status").toLower() == QLatin1String("processing")) {
            m_poll.setInterval(walletPollInterval());
            m_poll.start();
        }
    }

    QCoro::Task<> refreshTopUpStatus()
    {
        const QString id = m_topUp ? walletText(*m_topUp, "id") : QString();
        if (id.isEmpty() || !isAddressableSegment(id) || m_refreshingStatus)
            co_return;
        QPointer<WalletWidget> self(this);
        m_refreshingStatus = true;
        std::optional<ApiResponse> response;
        try {
            const QString path = pathWithId(QStringLiteral("/erp/services/wallet/topups"), id) + QStringLiteral("/status");
            response = co_await ApiClient::instance().get(path);
        } catch (...) {
        }
        if (!self)
            co_return;
        self->m_refreshingStatus = false;
        if (!response || !response->isSuccess() || !response->data().is_object())
            co_return;
        self->m_topUp = response->data();
        self->render();
        if (walletText(*self->m_topUp, "status").toLower() != QLatin1String("processing")) {
            self->m_poll.stop();
            co_await self->loadWallet();
        }
    }

    Json m_wallet = Json::object();
    QList<Json> m_entries, m_connections;
    std::optional<Json> m_topUp;
    QString m_currency = QStringLiteral("KES");
    std::optional<QString> m_providerCode;
    std::optional<QString> m_messageText;
    std::optional<QString> m_attemptKey;
    QString m_attemptFingerprint;
    bool m_loading = true, m_busy = false, m_refreshingStatus = false;
    QTimer m_poll;
    QToolButton *m_refresh = nullptr;
    VandoSpinner *m_spinner = nullptr;
    QLabel *m_message = nullptr;
    QWidget *m_body = nullptr;
    QComboBox *m_currencyChoice = nullptr, *m_method = nullptr;
    QLabel *m_available = nullptr, *m_reserved = nullptr, *m_status = nullptr;
    QLabel *m_methodError = nullptr, *m_amountLabel = nullptr, *m_amountError = nullptr, *m_phoneError = nullptr, *m_emailError = nullptr;
    QLineEdit *m_amount = nullptr, *m_phone = nullptr, *m_email = nullptr;
    QWidget *m_phoneBox = nullptr, *m_emailBox = nullptr;
    QPushButton *m_topUpButton = nullptr;
    QLabel *m_noMethods = nullptr, *m_topUpStatus = nullptr;
    QVBoxLayout *m_entriesBox = nullptr;

private:
    TextBinder m_texts;
};

} // namespace

QWidget *ServiceWalletPage::create(QWidget *parent)
{
    return new WalletWidget(parent);
}

QString ServiceWalletPage::money(const Json &value, const QString &currency)
{
    double amount = 0;
    if (value.is_number())
        amount = value.get<double>();
    else if (const std::optional<QString> text = json::textForm(value))
        amount = text->toDouble();
    return currency + QLatin1Char(' ') + QLocale(QLocale::English).toString(amount, 'f', 2);
}

void ServiceWalletPage::setPollIntervalForTests(int ms)
{
    walletPollInterval() = ms;
}

} // namespace vando::settings
