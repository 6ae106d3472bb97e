#include "vando_business/features/erp_accounting/payment_detail_page.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_accounting/accounting_detail_widgets.h"
#include "vando_business/features/erp_accounting/accounting_values.h"
#include "vando_business/shared/custom_fields/custom_fields_detail_card.h"
#include "vando_business/shared/documents/confirm_dialog.h"
#include "vando_business/shared/documents/linked_documents_panel.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/widgets/page_header.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/services/erp_service.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

namespace vando::accounting {

namespace payment_detail_text {
const Tr3 paymentPrefix{"Payment ", "Paiement ", "Malipo "};
const Tr3 paymentDetail{"Payment Detail", "Détail du paiement", "Maelezo ya Malipo"};
const Tr3 accounting{"Accounting", "Comptabilité", "Uhasibu"};
const Tr3 payments{"Payments", "Paiements", "Malipo"};
const Tr3 detail{"Detail", "Détail", "Maelezo"};
const Tr3 loadFailed{"Failed to load payment", "Échec du chargement du paiement", "Imeshindwa kupakia malipo"};
const Tr3 payment{"Payment", "Paiement", "Malipo"};
const Tr3 askProvider{"Ask provider", "Demander au fournisseur", "Uliza mtoa huduma"};
const Tr3 gatewayStatus{"Gateway status: ", "Statut de la passerelle : ", "Hali ya lango: "};
const Tr3 refreshFailed{"Could not refresh status", "Impossible d'actualiser le statut", "Imeshindwa kusasisha hali"};
const Tr3 allocations{"Allocations", "Allocations", "Ugawaji"};
const Tr3 allocateToInvoice{"Allocate to Invoice", "Allouer à la facture", "Gawia Ankara"};
const Tr3 notApplied{"This payment is not yet applied to any invoice. The full amount is available as customer credit.",
                     "Ce paiement n'est encore affecté à aucune facture. Le montant total est disponible comme crédit client.",
                     "Malipo haya bado hayajatumika kwa ankara yoyote. Kiasi chote kinapatikana kama salio la mteja."};
const Tr3 splitExplained{"How this payment has been split across invoices. Each allocation reduces the corresponding invoice's outstanding "
                         "balance.",
                         "Répartition de ce paiement entre les factures. Chaque allocation réduit le solde restant dû de la facture "
                         "correspondante.",
                         "Jinsi malipo haya yalivyogawanywa kwa ankara. Kila ugawaji hupunguza salio linalodaiwa la ankara husika."};
const Tr3 noAllocations{"No allocations.", "Aucune allocation.", "Hakuna ugawaji."};
const Tr3 invoiceLine{"Invoice total %1 • outstanding %2", "Total facture %1 • restant dû %2", "Jumla ya ankara %1 • inayodaiwa %2"};
const Tr3 invoiceLineNarrow{"Invoice total %1 - outstanding %2", "Total facture %1 - restant dû %2", "Jumla ya ankara %1 - inayodaiwa %2"};
const Tr3 allocatedColon{"Allocated: ", "Alloué : ", "Imegawiwa: "};
const Tr3 allocatedOn{"Allocated on ", "Alloué le ", "Imegawiwa tarehe "};
const Tr3 openInvoice{"Open invoice", "Ouvrir la facture", "Fungua ankara"};
const Tr3 removeAllocation{"Remove allocation", "Supprimer l'allocation", "Ondoa ugawaji"};
const Tr3 removeTitle{"Remove allocation?", "Supprimer l'allocation ?", "Ondoa ugawaji?"};
const Tr3 removeText{"Unallocate %1 from this invoice? The amount will return to this payment as customer credit, available for "
                     "re-allocation to a different invoice.",
                     "Désallouer %1 de cette facture ? Le montant reviendra à ce paiement sous forme de crédit client, disponible pour "
                     "être réalloué à une autre facture.",
                     "Ungependa kuondoa ugawaji wa %1 kutoka ankara hii? Kiasi kitarudi kwenye malipo haya kama salio la mteja, tayari "
                     "kugawiwa upya kwa ankara nyingine."};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 remove{"Remove", "Supprimer", "Ondoa"};
const Tr3 removed{"Allocation removed", "Allocation supprimée", "Ugawaji umeondolewa"};
const Tr3 removeFailed{"Failed to remove", "Échec de la suppression", "Imeshindwa kuondoa"};
const Tr3 availableBalance{"Available balance: ", "Solde disponible : ", "Salio linalopatikana: "};
const Tr3 invoiceRequired{"Invoice *", "Facture *", "Ankara *"};
const Tr3 dueWord{"due ", "dû ", "inadaiwa "};
const Tr3 noOutstanding{"No outstanding invoices for this customer.", "Aucune facture impayée pour ce client.",
                        "Hakuna ankara zinazodaiwa kwa mteja huyu."};
const Tr3 amountToAllocate{"Amount to allocate *", "Montant à allouer *", "Kiasi cha kugawa *"};
const Tr3 amountHelp{"Defaults to the full available balance; reduce to split across invoices.",
                     "Par défaut, le solde disponible complet ; réduisez-le pour répartir entre plusieurs factures.",
                     "Chaguo-msingi ni salio lote linalopatikana; punguza ili kugawanya kwa ankara kadhaa."};
const Tr3 notesOptional{"Notes (optional)", "Notes (facultatif)", "Maelezo (hiari)"};
const Tr3 allocate{"Allocate", "Allouer", "Gawa"};
const Tr3 selectInvoice{"Select an invoice", "Sélectionnez une facture", "Chagua ankara"};
const Tr3 amountPositive{"Amount must be greater than zero", "Le montant doit être supérieur à zéro", "Kiasi lazima kiwe zaidi ya sifuri"};
const Tr3 exceeds{"Amount exceeds available balance (%1)", "Le montant dépasse le solde disponible (%1)", "Kiasi kinazidi salio linalopatikana (%1)"};
const Tr3 allocationFailed{"Allocation failed", "Échec d'allocation", "Ugawaji umeshindwa"};
const Tr3 allocated{"Allocated %1 to invoice", "%1 alloués à la facture", "%1 zimegawiwa kwa ankara"};

struct RowLabel {
    const char *name;
    Tr3 label;
};
const Tr3 rowAmount{"Amount", "Montant", "Kiasi"};
const Tr3 rowAllocated{"Allocated", "Alloué", "Imegawiwa"};
const Tr3 rowAvailable{"Available balance", "Solde disponible", "Salio linalopatikana"};
const Tr3 rowDate{"Date", "Date", "Tarehe"};
const Tr3 rowMethod{"Method", "Methode", "Njia"};
const Tr3 rowReference{"Reference", "Référence", "Kumbukumbu"};
const Tr3 rowGatewayProvider{"Gateway provider", "Fournisseur de passerelle", "Mtoa huduma wa lango"};
const Tr3 rowGatewayIntent{"Gateway intent", "Intention de passerelle", "Ombi la lango"};
const Tr3 rowCustomer{"Customer ID", "ID client", "Kitambulisho cha Mteja"};
const Tr3 rowNotes{"Notes", "Notes", "Maelezo"};

struct StatusLook {
    const char *status;
    Tr3 label;
    QRgb color;
};
const StatusLook statusLooks[] = {
    {"completed", {"Paid", "Payé", "Imelipwa"}, 0xFF4CAF50},
    {"pending", {"Pending", "En attente", "Inasubiri"}, 0xFFFF9800},
    {"failed", {"Failed", "Échoué", "Imeshindwa"}, 0xFFF44336},
    {"cancelled", {"Cancelled", "Annulé", "Imesitishwa"}, 0xFF9E9E9E},
};
} // namespace payment_detail_text

namespace {

namespace pdt = payment_detail_text;

const QColor kPaymentTeal(0xFF00796B);
const QColor kPaymentGrey(0xFF9E9E9E);
const QColor kPaymentRed(0xFFF44336);

QString paymentDetailText(const Json &object, std::string_view key)
{
    const Json *value = json::find(object, key);
    return value ? json::textForm(*value).value_or(QString()) : QString();
}

QString paymentDetailDate(const Json &object, std::string_view key)
{
    return paymentDetailText(object, key).section(QLatin1Char('T'), 0, 0);
}

QString paymentDetailMoney(const QString &currency, const Money &amount)
{
    return currency.isEmpty() ? amount.grouped() : currency + QLatin1Char(' ') + amount.grouped();
}

void paymentDetailSnack(QWidget *view, const QString &message, bool failure)
{
    VandoSnackHost *host = VandoSnackHost::of(view);
    if (!host)
        host = VandoSnackHost::appHost();
    if (!host)
        return;
    SnackBarSpec spec;
    spec.tone = failure ? SnackTone::error : SnackTone::success;
    spec.message = message;
    if (failure) {
        spec.background = VandoTheme::readableOn(kPaymentRed, Qt::white);
        spec.foreground = Qt::white;
        spec.durationMs = 5000;
    }
    host->showBar(spec);
}

QLabel *paymentDetailLabel(const QString &text, QWidget *parent, const QString &name, const QString &style = {})
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!style.isEmpty())
        label->setStyleSheet(style);
    return label;
}

// Splits the payment's available balance onto one of the customer's open invoices. The dialog
// stays open with what was typed until the server took the allocation.
class PaymentAllocateDialog : public QDialog {
public:
    PaymentAllocateDialog(QString paymentId, std::optional<QString> customerId, Money unallocated, QString currency, QWidget *parent)
        : QDialog(parent), m_paymentId(std::move(paymentId)), m_customerId(std::move(customerId)), m_unallocated(unallocated),
          m_currency(std::move(currency)), m_key(QStringLiteral("alloc-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        setObjectName(QLatin1String(AccountingPaymentDetailPage::kAllocateDialog));
        setWindowTitle(pdt::allocateToInvoice.text());
        setMinimumWidth(480);
        m_amount = new QLineEdit(m_unallocated.toPlainText(), this);
        m_amount->setObjectName(QStringLiteral("allocateAmount"));
        m_notes = new QLineEdit(this);
        m_notes->setObjectName(QStringLiteral("allocateNotes"));
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(24, 20, 24, 16);
        render();
        loadInvoices();
    }

    std::optional<QString> result() const { return m_result; }

protected:
    void changeEvent(QEvent *event) override
    {
        QDialog::changeEvent(event);
        if (event->type() == QEvent::LanguageChange && m_column) {
            setWindowTitle(pdt::allocateToInvoice.text());
            render();
        }
    }

private:
    QCoro::Task<> loadInvoices()
    {
        QPointer<PaymentAllocateDialog> self(this);
        QList<Json> rows;
        std::optional<QString> failure;
        try {
            const ErpService invoices(QStringLiteral("accounting"), QStringLiteral("invoices"));
            QueryParams query;
            if (m_customerId && !m_customerId->isEmpty())
                query.append({QStringLiteral("customer_id"), *m_customerId});
            rows = co_await invoices.list(std::move(query));
        } catch (const std::exception &error) {
            failure = userFacingConnectionError(error);
        } catch (...) {
            failure = ConnectionFailure::sentence();
        }
        if (!self)
            co_return;
        for (Json &row : rows)
            if (_invoiceOutstanding(&row).isPositive())
                m_offered.append(std::move(row));
        m_error = failure;
        m_loading = false;
        render();
    }

    QCoro::Task<> submit()
    {
        if (m_submitting || m_loading)
            co_return;
        if (!m_chosen) {
            m_error = pdt::selectInvoice.text();
            render();
            co_return;
        }
        MoneyProblem problem = MoneyProblem::none;
        const int decimals = currencyDecimals(m_currency);
        const std::optional<Money> amount = Money::parse(m_amount->text().trimmed(), decimals, &problem);
        if (!amount || !amount->isPositive()) {
            m_error = problem == MoneyProblem::tooManyDecimals || problem == MoneyProblem::tooLarge
                          ? accountingFigureProblem(pdt::rowAmount.text(), m_amount->text(), problem, decimals)
                          : pdt::amountPositive.text();
            render();
            co_return;
        }
        if (*amount > m_unallocated) {
            m_error = pdt::exceeds.text().arg(paymentDetailMoney(m_currency, m_unallocated));
            render();
            co_return;
        }
        QPointer<PaymentAllocateDialog> self(this);
        m_submitting = true;
        m_error.reset();
        render();
        const QString path = pathWithId(QStringLiteral("/accounting/payments"), m_paymentId) + QStringLiteral("/allocations");
        // One key for the dialog's life: pressing again after a lost answer is the same allocation.
        Json body{{"invoice_id", *m_chosen}, {"amount", amount->toJson()}, {"notes", m_notes->text().trimmed()}, {"idempotency_key", m_key}};
        std::optional<ApiResponse> answer;
        std::optional<QString> failure;
        try {
            answer = co_await ApiClient::instance().post(path, std::move(body));
        } catch (const std::exception &error) {
            failure = userFacingConnectionError(error);
        } catch (...) {
            failure = ConnectionFailure::sentence();
        }
        if (!self)
            co_return;
        m_submitting = false;
        if (answer && answer->isSuccess()) {
            m_result = pdt::allocated.text().arg(paymentDetailMoney(m_currency, *amount));
            accept();
            co_return;
        }
        if (failure) {
            m_error = failure;
        } else {
            const QString message = answer->message();
            m_error = message.isEmpty() ? pdt::allocationFailed.text() : message;
        }
        render();
    }

    void render()
    {
        // The inputs outlive the redraw: what was typed stays.
        m_amount->setParent(this);
        m_notes->setParent(this);
        if (m_body) {
            m_column->removeWidget(m_body);
            m_body->hide();
            m_body->setParent(nullptr);
            m_body->deleteLater();
        }
        auto *body = new QWidget(this);
        auto *v = new QVBoxLayout(body);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(8);
        v->addWidget(paymentDetailLabel(pdt::allocateToInvoice.text(), body, QStringLiteral("allocateTitle"),
                                        QStringLiteral("font-weight: 700; font-size: 17px;")));
        if (m_loading) {
            auto *spinner = new VandoSpinner(28, 3, body);
            spinner->setObjectName(QStringLiteral("allocateLoading"));
            v->addWidget(spinner, 0, Qt::AlignCenter);
        } else {
            v->addWidget(paymentDetailLabel(pdt::availableBalance.text() + paymentDetailMoney(m_currency, m_unallocated), body,
                                            QStringLiteral("allocateAvailable"),
                                            QStringLiteral("font-weight: 600; color: %1;").arg(erptone::on(kPaymentTeal).name())));
            v->addWidget(paymentDetailLabel(pdt::invoiceRequired.text(), body, QStringLiteral("allocateInvoiceCaption"),
                                            QStringLiteral("font-size: 12px; color: %1;").arg(erptone::hint().name())));
            auto *combo = new QComboBox(body);
            combo->setObjectName(QStringLiteral("allocateInvoice"));
            for (const Json &invoice : m_offered) {
                const QString id = paymentDetailText(invoice, "id");
                const QString number = json::has(invoice, "invoice_number") ? paymentDetailText(invoice, "invoice_number") : id;
                combo->addItem(number + QStringLiteral(" — ") + pdt::dueWord.text()
                                   + paymentDetailMoney(accountingCurrency(invoice), _invoiceOutstanding(&invoice)),
                               id);
            }
            combo->setCurrentIndex(m_chosen ? combo->findData(*m_chosen) : -1);
            connect(combo, &QComboBox::activated, this, [this, combo](int index) { m_chosen = combo->itemData(index).toString(); });
            v->addWidget(combo);
            if (m_offered.isEmpty())
                v->addWidget(paymentDetailLabel(pdt::noOutstanding.text(), body, QStringLiteral("allocateNoInvoices"),
                                                QStringLiteral("font-size: 12px; color: %1;").arg(erptone::hint().name())));
            v->addWidget(paymentDetailLabel(pdt::amountToAllocate.text(), body, QStringLiteral("allocateAmountCaption"),
                                            QStringLiteral("font-size: 12px; color: %1;").arg(erptone::hint().name())));
            v->addWidget(m_amount);
            m_amount->show();
            v->addWidget(paymentDetailLabel(pdt::amountHelp.text(), body, QStringLiteral("allocateAmountHelp"),
                                            QStringLiteral("font-size: 12px; color: %1;").arg(erptone::hint().name())));
            v->addWidget(paymentDetailLabel(pdt::notesOptional.text(), body, QStringLiteral("allocateNotesCaption"),
                                            QStringLiteral("font-size: 12px; color: %1;").arg(erptone::hint().name())));
            v->addWidget(m_notes);
            m_notes->show();
        }
        if (m_error)
            v->addWidget(paymentDetailLabel(*m_error, body, QStringLiteral("allocateError"), QStringLiteral("color: %1;").arg(erptone::error().name())));
        auto *actions = new QHBoxLayout;
        actions->addStretch(1);
        auto *cancelButton = new QPushButton(pdt::cancel.text(), body);
        cancelButton->setObjectName(QStringLiteral("allocateCancel"));
        VandoTheme::setStyleProperty(cancelButton, "vandoVariant", QStringLiteral("outlined"));
        cancelButton->setEnabled(!m_submitting);
        connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
        actions->addWidget(cancelButton);
        auto *allocateButton = new QPushButton(pdt::allocate.text(), body);
        allocateButton->setObjectName(QStringLiteral("allocateSubmit"));
        allocateButton->setIcon(VandoIcons::icon(QStringLiteral("check"), erptone::onFilled(), 18));
        allocateButton->setEnabled(!m_submitting && !m_loading);
        connect(allocateButton, &QPushButton::clicked, this, [this] { submit(); });
        actions->addWidget(allocateButton);
        v->addLayout(actions);
        m_body = body;
        m_column->addWidget(body);
    }

    QString m_paymentId;
    std::optional<QString> m_customerId;
    Money m_unallocated;
    QString m_currency;
    QString m_key;
    QLineEdit *m_amount = nullptr;
    QLineEdit *m_notes = nullptr;
    QVBoxLayout *m_column = nullptr;
    QPointer<QWidget> m_body;
    bool m_loading = true;
    bool m_submitting = false;
    std::optional<QString> m_error;
    QList<Json> m_offered;
    std::optional<QString> m_chosen;
    std::optional<QString> m_result;
};

} // namespace

Json _extractInvoiceFromResponse(const ApiResponse &answer)
{
    const Json &b = answer.body().is_object() ? answer.body() : json::emptyObject();
    if (const Json *inner = json::find(b, "invoice"); inner && inner->is_object())
        return *inner;
    if (json::find(b, "invoice_number") || json::find(b, "total_amount") || json::find(b, "id"))
        return b;
    const Json &d = answer.data().is_object() ? answer.data() : json::emptyObject();
    if (const Json *inner = json::find(d, "invoice"); inner && inner->is_object())
        return *inner;
    const Json *data = json::find(d, "data");
    if (!data || !data->is_object())
        return Json::object();
    if (const Json *inner = json::find(*data, "invoice"); inner && inner->is_object())
        return *inner;
    return *data;
}

QString _invoiceLabel(const Json *invoice, const QString &id)
{
    if (!invoice)
        return id;
    const QString number = paymentDetailText(*invoice, "invoice_number").trimmed();
    if (!number.isEmpty())
        return number;
    const QString reference = paymentDetailText(*invoice, "reference").trimmed();
    return reference.isEmpty() ? id : reference;
}

Money _invoiceTotal(const Json *invoice)
{
    if (!invoice)
        return Money();
    const int decimals = accountingDecimals(*invoice);
    for (const char *key : {"total_amount", "grand_total", "invoice_total"})
        if (json::has(*invoice, key))
            return accountingAmountOrZero(*invoice, key, decimals);
    return Money(decimals);
}

Money _invoiceOutstanding(const Json *invoice)
{
    if (!invoice)
        return Money();
    const int decimals = accountingDecimals(*invoice);
    if (json::has(*invoice, "amount_due"))
        return accountingAmountOrZero(*invoice, "amount_due", decimals);
    const Money left = _invoiceTotal(invoice) - accountingAmountOrZero(*invoice, "amount_paid", decimals)
                       - accountingAmountOrZero(*invoice, "amount_credited", decimals);
    return left.isNegative() ? Money(decimals) : left;
}

AccountingPaymentDetailPage::AccountingPaymentDetailPage(QString id, QWidget *parent) : QWidget(parent), m_id(std::move(id))
{
    setObjectName(QStringLiteral("accountingPaymentDetailPage"));
    setFocusPolicy(Qt::StrongFocus);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_column->addWidget(m_scroll);
    render();
    _load();
    VandoTheme::onChange(this, [this] { render(); });
}

QString AccountingPaymentDetailPage::money(const Money &amount) const
{
    return paymentDetailMoney(m_currency, amount);
}

QCoro::Task<> AccountingPaymentDetailPage::_load()
{
    QPointer<AccountingPaymentDetailPage> self(this);
    const int generation = ++m_generation;
    m_loading = true;
    m_loadError.reset();
    render();
    if (!isAddressableSegment(m_id)) {
        m_loading = false;
        m_loadError = pdt::loadFailed.text();
        render();
        Q_EMIT loadFinished();
        co_return;
    }
    const QString path = pathWithId(QStringLiteral("/accounting/payments"), m_id);
    std::optional<ApiResponse> paymentAnswer;
    std::optional<ApiResponse> allocationsAnswer;
    std::optional<QString> failure;
    QHash<QString, Json> fetched;
    {
        // Both requests go out together; each is awaited on its own so none is left running.
        QCoro::Task<QString> currencyTask = loadTenantCurrencyCode();
        QCoro::Task<ApiResponse> paymentTask = ApiClient::instance().get(path);
        const QString allocationsPath = path + QStringLiteral("/allocations");
        QCoro::Task<ApiResponse> allocationsTask = ApiClient::instance().get(allocationsPath);
        co_await std::move(currencyTask);
        try {
            paymentAnswer = co_await std::move(paymentTask);
        } catch (const std::exception &error) {
            failure = userFacingConnectionError(error);
        } catch (...) {
            failure = ConnectionFailure::sentence();
        }
        try {
            allocationsAnswer = co_await std::move(allocationsTask);
        } catch (const std::exception &error) {
            failure = userFacingConnectionError(error);
        } catch (...) {
            failure = ConnectionFailure::sentence();
        }
    }
    if (!self || generation != m_generation)
        co_return;
    if (failure) {
        m_loading = false;
        m_loadError = failure;
        render();
        Q_EMIT loadFinished();
        co_return;
    }
    if (!paymentAnswer->isSuccess()) {
        const QString message = paymentAnswer->message();
        m_loading = false;
        m_loadError = message.isEmpty() ? pdt::loadFailed.text() : message;
        render();
        Q_EMIT loadFinished();
        co_return;
    }
    // The payment as sent, or under "data" where the server wraps it.
    const Json payment = paymentAnswer->body().is_object() ? paymentAnswer->body() : Json::object();
    QList<Json> allocations;
    const Json allocationsData = allocationsAnswer->data().is_object() ? allocationsAnswer->data() : Json::object();
    const Json &rows = json::list(allocationsData, "data");
    for (const Json &row : rows)
        if (row.is_object())
            allocations.append(row);

    QStringList wanted;
    for (const Json &allocation : allocations) {
        const QString invoiceId = paymentDetailText(allocation, "invoice_id");
        if (!invoiceId.isEmpty() && !m_invoices.contains(invoiceId) && !wanted.contains(invoiceId) && isAddressableSegment(invoiceId))
            wanted << invoiceId;
    }
    if (!wanted.isEmpty()) {
        std::vector<QCoro::Task<ApiResponse>> tasks;
        for (const QString &invoiceId : wanted) {
            const QString invoicePath = pathWithId(QStringLiteral("/accounting/invoices"), invoiceId);
            tasks.push_back(ApiClient::instance().get(invoicePath));
        }
        for (int i = 0; i < int(tasks.size()); ++i) {
            try {
                const ApiResponse answer = co_await std::move(tasks[i]);
                if (answer.isSuccess()) {
                    Json invoice = _extractInvoiceFromResponse(answer);
                    if (invoice.is_object() && !invoice.empty())
                        fetched.insert(wanted[i], std::move(invoice));
                }
            } catch (const std::exception &error) {
                failure = userFacingConnectionError(error);
            } catch (...) {
                failure = ConnectionFailure::sentence();
            }
        }
    }
    if (!self || generation != m_generation)
        co_return;
    m_loading = false;
    if (failure) {
        m_loadError = failure;
        render();
        Q_EMIT loadFinished();
        co_return;
    }
    for (auto it = fetched.begin(); it != fetched.end(); ++it)
        m_invoices.insert(it.key(), it.value());
    m_payment = payment;
    m_allocations = allocations;
    // The payment's own currency, else the tenant's: amounts are held in its minor units.
    m_currency = accountingCurrency(payment);
    const int decimals = currencyDecimals(m_currency);
    const Json *paymentAmount = json::find(allocationsData, "payment_amount");
    m_paymentAmount = paymentAmount && !paymentAmount->is_null() ? accountingAmountOrZero(allocationsData, "payment_amount", decimals)
                                                                 : accountingAmountOrZero(payment, "amount", decimals);
    m_allocatedAmount = accountingAmountOrZero(allocationsData, "allocated_amount", decimals);
    render();
    Q_EMIT loadFinished();
}

QCoro::Task<> AccountingPaymentDetailPage::_refreshGatewayStatus()
{
    if (m_refreshingGateway)
        co_return;
    QPointer<AccountingPaymentDetailPage> self(this);
    m_refreshingGateway = true;
    render();
    const QString path = pathWithId(QStringLiteral("/accounting/payments"), m_id) + QStringLiteral("/refresh-gateway-status");
    std::optional<ApiResponse> answer;
    std::optional<QString> failure;
    try {
        Json empty = Json::object();
        answer = co_await ApiClient::instance().post(path, std::move(empty));
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    } catch (...) {
        failure = ConnectionFailure::sentence();
    }
    if (!self)
        co_return;
    if (failure) {
        paymentDetailSnack(this, *failure, true);
    } else if (!answer->isSuccess()) {
        const QString message = answer->message();
        paymentDetailSnack(this, message.isEmpty() ? pdt::refreshFailed.text() : message, true);
    } else {
        const Json &body = answer->body().is_object() ? answer->body() : json::emptyObject();
        const QString queried = paymentDetailText(json::object(body, "gateway"), "queried_status");
        if (!queried.isEmpty())
            paymentDetailSnack(this, pdt::gatewayStatus.text() + queried, false);
        co_await _load();
    }
    if (!self)
        co_return;
    m_refreshingGateway = false;
    render();
    Q_EMIT actionFinished();
}

QCoro::Task<> AccountingPaymentDetailPage::_deleteAllocation(Json allocation)
{
    QPointer<AccountingPaymentDetailPage> self(this);
    const QString amountText = paymentDetailText(allocation, "amount");
    const QString shown = m_currency.isEmpty() ? amountText : m_currency + QLatin1Char(' ') + amountText;
    const QString title = pdt::removeTitle.text();
    const QString text = pdt::removeText.text().arg(shown);
    const QString cancelText = pdt::cancel.text();
    const QString confirmText = pdt::remove.text();
    const bool yes = co_await askConfirmation(this, title, text, cancelText, confirmText, true, true);
    if (!self || !yes)
        co_return;
    const QString allocationId = paymentDetailText(allocation, "id");
    if (!isAddressableSegment(allocationId) || !isAddressableSegment(m_id))
        co_return;
    // Both ids go into the path encoded: an id holding "/" or "?" can never address another record.
    const QString path = pathWithId(pathWithId(QStringLiteral("/accounting/payments"), m_id) + QStringLiteral("/allocations"), allocationId);
    std::optional<ApiResponse> answer;
    std::optional<QString> failure;
    try {
        answer = co_await ApiClient::instance().del(path);
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    } catch (...) {
        failure = ConnectionFailure::sentence();
    }
    if (!self)
        co_return;
    if (failure) {
        paymentDetailSnack(this, *failure, true);
    } else if (answer->isSuccess()) {
        paymentDetailSnack(this, pdt::removed.text(), false);
        _load();
    } else {
        const QString message = answer->message();
        paymentDetailSnack(this, message.isEmpty() ? pdt::removeFailed.text() : message, true);
    }
    Q_EMIT actionFinished();
}

QCoro::Task<> AccountingPaymentDetailPage::_allocate()
{
    if (!m_payment)
        co_return;
    QPointer<AccountingPaymentDetailPage> self(this);
    const QString customer = paymentDetailText(*m_payment, "customer_id");
    QPointer<PaymentAllocateDialog> dialog = new PaymentAllocateDialog(
        m_id, customer.isEmpty() ? std::nullopt : std::optional<QString>(customer), availableAmount(), m_currency, this);
    dialog->open();
    co_await qCoro(dialog.data(), &QDialog::finished);
    std::optional<QString> message;
    if (dialog) {
        message = dialog->result();
        dialog->deleteLater();
    }
    if (!self || !message)
        co_return;
    paymentDetailSnack(this, *message, false);
    _load();
    Q_EMIT actionFinished();
}

void AccountingPaymentDetailPage::go(const QString &location)
{
    if (AppRouter *router = AppServices::find<AppRouter>())
        router->go(location);
}

void AccountingPaymentDetailPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

bool AccountingPaymentDetailPage::isNarrow() const
{
    return window()->width() < kNarrowWidth;
}

void AccountingPaymentDetailPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (isNarrow() != m_narrow)
        render();
}

void AccountingPaymentDetailPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5) {
        _load();
        return;
    }
    QWidget::keyPressEvent(event);
}

QWidget *AccountingPaymentDetailPage::_statusChip(const QString &status, QWidget *parent)
{
    QString text = status;
    QColor tone(0xFF607D8B);
    for (const pdt::StatusLook &look : pdt::statusLooks)
        if (status == QLatin1String(look.status)) {
            text = look.label.text();
            tone = QColor::fromRgb(look.color);
            break;
        }
    const VandoTheme::ChipColors colors = VandoTheme::chipColors(tone);
    auto *chip = new QLabel(text, parent);
    chip->setObjectName(QStringLiteral("paymentStatusChip"));
    chip->setTextFormat(Qt::PlainText);
    chip->setProperty("tone", tone);
    chip->setStyleSheet(QStringLiteral("QLabel { border: 1px solid %1; background: %2; color: %3; border-radius: 12px; padding: 4px 10px; "
                                       "font-size: 12px; font-weight: 600; }")
                            .arg(colors.text.name(), colors.fill.name(QColor::HexArgb), colors.text.name()));
    return chip;
}

QWidget *AccountingPaymentDetailPage::_summaryCard(QWidget *parent)
{
    const Json &payment = *m_payment;
    QVBoxLayout *v = nullptr;
    QFrame *card = accountingCard(QString(), parent, &v);
    card->setObjectName(QStringLiteral("paymentSummaryCard"));
    const QString status = json::has(payment, "status") ? paymentDetailText(payment, "status") : QStringLiteral("completed");
    auto *head = new QHBoxLayout;
    head->addWidget(paymentDetailLabel(pdt::payment.text(), card, QStringLiteral("paymentSummaryTitle"),
                                       QStringLiteral("font-size: 18px; font-weight: 600;")),
                    1);
    head->addWidget(_statusChip(status, card));
    if (status == QLatin1String("pending") && !paymentDetailText(payment, "gateway_intent_id").isEmpty()) {
        head->addSpacing(8);
        QPushButton *ask = accountingButton(pdt::askProvider.text(), VandoTheme::current().palette.primary, false, card,
                                            m_refreshingGateway ? QString() : QStringLiteral("refresh"));
        ask->setObjectName(QStringLiteral("paymentAskProvider"));
        ask->setEnabled(!m_refreshingGateway);
        if (m_refreshingGateway) {
            auto *spinner = new VandoSpinner(14, 2, ask);
            spinner->move(8, 9);
        }
        connect(ask, &QPushButton::clicked, this, [this] { _refreshGatewayStatus(); });
        head->addWidget(ask);
    }
    v->addLayout(head);
    v->addSpacing(12);
    const bool narrow = isNarrow();
    const auto row = [&](const char *name, const Tr3 &label, const QString &value, std::optional<QColor> color = std::nullopt, bool bold = false) {
        QWidget *w = _row(label.text(), value, card, color, bold);
        w->setObjectName(QLatin1String(name));
        if (narrow)
            if (auto *caption = w->findChild<QLabel *>(QStringLiteral("detailRowLabel")))
                caption->setFixedWidth(104);
        v->addWidget(w);
    };
    const Money available = availableAmount();
    const QColor availableColor = available.isPositive() ? erptone::on(kPaymentTeal) : erptone::on(kPaymentGrey);
    row("paymentRowAmount", pdt::rowAmount, money(m_paymentAmount));
    row("paymentRowAllocated", pdt::rowAllocated, money(m_allocatedAmount));
    row("paymentRowAvailable", pdt::rowAvailable, money(available), availableColor, true);
    if (QWidget *w = card->findChild<QWidget *>(QStringLiteral("paymentRowAvailable")))
        w->setProperty("available", available.isPositive());
    auto *line = new QFrame(card);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::border().name()));
    v->addWidget(line);
    row("paymentRowDate", pdt::rowDate, paymentDetailDate(payment, "payment_date"));
    row("paymentRowMethod", pdt::rowMethod, paymentDetailText(payment, "method"));
    row("paymentRowReference", pdt::rowReference, paymentDetailText(payment, "reference"));
    const struct {
        const char *name;
        const Tr3 *label;
        const char *key;
    } optional[] = {
        {"paymentRowGatewayProvider", &pdt::rowGatewayProvider, "gateway_provider"},
        {"paymentRowGatewayIntent", &pdt::rowGatewayIntent, "gateway_intent_id"},
        {"paymentRowCustomer", &pdt::rowCustomer, "customer_id"},
        {"paymentRowNotes", &pdt::rowNotes, "notes"},
    };
    for (const auto &o : optional) {
        const QString value = paymentDetailText(payment, o.key);
        if (!value.isEmpty())
            row(o.name, *o.label, value);
    }
    return card;
}

QWidget *AccountingPaymentDetailPage::_allocationTile(const Json &allocation, QWidget *parent)
{
    const VandoPalette &palette = VandoTheme::current().palette;
    const QString invoiceId = paymentDetailText(allocation, "invoice_id");
    const Json *invoice = m_invoices.contains(invoiceId) ? &m_invoices[invoiceId] : nullptr;
    const Money amount = accountingAmountOrZero(allocation, "amount", currencyDecimals(m_currency));
    const QString date = paymentDetailDate(allocation, "created_at");
    const QString notes = paymentDetailText(allocation, "notes");

    const bool narrow = isNarrow();
    auto *tile = new QFrame(parent);
    tile->setObjectName(QStringLiteral("paymentAllocationTile"));
    tile->setProperty("allocationId", paymentDetailText(allocation, "id"));
    // Wide: icon, texts and the two actions in one row. Narrow: the texts stacked, the actions
    // under them and a rule below.
    auto *outer = new QVBoxLayout(tile);
    outer->setContentsMargins(4, 8, 4, narrow ? 0 : 8);
    auto *h = new QHBoxLayout;
    outer->addLayout(h);
    auto *icon = new QLabel(tile);
    icon->setPixmap(VandoIcons::pixmap(QStringLiteral("receipt"), 22, erptone::hint()));
    h->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *label = paymentDetailLabel(_invoiceLabel(invoice, invoiceId), tile, QStringLiteral("allocationLabel"), QStringLiteral("font-weight: 600;"));
    if (narrow) {
        texts->addWidget(label);
        texts->addWidget(paymentDetailLabel(pdt::allocatedColon.text() + money(amount), tile, QStringLiteral("allocationAmount"),
                                            QStringLiteral("font-weight: 600;")));
    } else {
        auto *titleRow = new QHBoxLayout;
        titleRow->addWidget(label, 1);
        titleRow->addWidget(paymentDetailLabel(money(amount), tile, QStringLiteral("allocationAmount"), QStringLiteral("font-weight: 600;")));
        texts->addLayout(titleRow);
    }
    if (invoice) {
        const QString currency = accountingCurrency(*invoice);
        const Tr3 &line = narrow ? pdt::invoiceLineNarrow : pdt::invoiceLine;
        texts->addWidget(paymentDetailLabel(line.text().arg(paymentDetailMoney(currency, _invoiceTotal(invoice)),
                                                            paymentDetailMoney(currency, _invoiceOutstanding(invoice))),
                                            tile, QStringLiteral("allocationInvoiceLine"), QStringLiteral("font-size: 12px;")));
    }
    if (!date.isEmpty())
        texts->addWidget(paymentDetailLabel(pdt::allocatedOn.text() + date, tile, QStringLiteral("allocationDate"),
                                            QStringLiteral("font-size: 11px; color: %1;").arg(erptone::hint().name())));
    if (!notes.isEmpty())
        texts->addWidget(paymentDetailLabel(notes, tile, QStringLiteral("allocationNotes"), QStringLiteral("font-size: 11px; font-style: italic;")));
    h->addLayout(texts, 1);
    QBoxLayout *actions = h;
    if (narrow) {
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        outer->addLayout(row);
        actions = row;
    }
    if (!invoiceId.isEmpty()) {
        auto *open = new QToolButton(tile);
        open->setObjectName(QStringLiteral("allocationOpenInvoice"));
        open->setToolTip(pdt::openInvoice.text());
        open->setAutoRaise(true);
        open->setIcon(VandoIcons::icon(QStringLiteral("open_in_new"), palette.primaryText, 20));
        open->setCursor(Qt::PointingHandCursor);
        connect(open, &QToolButton::clicked, this, [this, invoiceId] {
            if (isAddressableSegment(invoiceId))
                go(pathWithId(QStringLiteral("/accounting/invoices"), invoiceId));
        });
        actions->addWidget(open, 0, Qt::AlignTop);
    }
    auto *remove = new QToolButton(tile);
    remove->setObjectName(QStringLiteral("allocationRemove"));
    remove->setToolTip(pdt::removeAllocation.text());
    remove->setAutoRaise(true);
    remove->setIcon(VandoIcons::icon(QStringLiteral("delete_outline"), erptone::on(kPaymentRed), 20));
    remove->setCursor(Qt::PointingHandCursor);
    const Json copy = allocation;
    connect(remove, &QToolButton::clicked, this, [this, copy] { _deleteAllocation(copy); });
    actions->addWidget(remove, 0, Qt::AlignTop);
    if (narrow) {
        auto *rule = new QFrame(tile);
        rule->setFrameShape(QFrame::HLine);
        rule->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::border().name()));
        outer->addWidget(rule);
    }
    return tile;
}

QWidget *AccountingPaymentDetailPage::_allocationsCard(QWidget *parent)
{
    QVBoxLayout *v = nullptr;
    QFrame *card = accountingCard(QString(), parent, &v);
    card->setObjectName(QStringLiteral("paymentAllocationsCard"));
    if (isNarrow())
        v->setContentsMargins(12, 12, 12, 12);
    QLabel *title = paymentDetailLabel(pdt::allocations.text(), card, QStringLiteral("paymentAllocationsTitle"),
                                       QStringLiteral("font-size: 18px; font-weight: 600;"));
    QPushButton *allocate = accountingButton(pdt::allocateToInvoice.text(), VandoTheme::current().palette.primary, true, card,
                                             QStringLiteral("call_split"));
    allocate->setObjectName(QStringLiteral("paymentAllocate"));
    allocate->setEnabled(availableAmount().isPositive());
    connect(allocate, &QPushButton::clicked, this, [this] { _allocate(); });
    if (isNarrow()) {
        // Narrow: the button under the title, the card's full width.
        v->addWidget(title);
        v->addWidget(allocate);
    } else {
        auto *head = new QHBoxLayout;
        head->addWidget(title, 1);
        head->addWidget(allocate);
        v->addLayout(head);
    }
    v->addSpacing(4);
    v->addWidget(paymentDetailLabel(m_allocations.isEmpty() ? pdt::notApplied.text() : pdt::splitExplained.text(), card,
                                    QStringLiteral("paymentAllocationsExplanation"),
                                    QStringLiteral("font-size: 13px; color: %1;").arg(erptone::hint().name())));
    v->addSpacing(16);
    if (m_allocations.isEmpty()) {
        QLabel *none = paymentDetailLabel(pdt::noAllocations.text(), card, QStringLiteral("paymentNoAllocations"),
                                          QStringLiteral("color: %1; padding: 20px 0;").arg(erptone::hint().name()));
        none->setAlignment(Qt::AlignCenter);
        v->addWidget(none);
    }
    for (const Json &allocation : m_allocations)
        v->addWidget(_allocationTile(allocation, card));
    return card;
}

void AccountingPaymentDetailPage::render()
{
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("paymentDetailBody"));
    auto *v = new QVBoxLayout(body);
    m_narrow = isNarrow();
    const int side = m_narrow ? 6 : 20;
    v->setContentsMargins(side, 20, side, 24);
    v->setSpacing(16);
    if (m_loading && !m_payment) {
        auto *spinner = new VandoSpinner(36, 4, body);
        spinner->setObjectName(QStringLiteral("paymentDetailLoading"));
        v->addSpacing(48);
        v->addWidget(spinner, 0, Qt::AlignHCenter);
        v->addStretch(1);
    } else if (m_loadError) {
        QLabel *error = paymentDetailLabel(*m_loadError, body, QStringLiteral("paymentDetailError"),
                                           QStringLiteral("color: %1;").arg(erptone::error().name()));
        error->setContentsMargins(24, 24, 24, 24);
        v->addWidget(error);
        v->addStretch(1);
    } else if (m_payment) {
        const QString reference = paymentDetailText(*m_payment, "reference");
        QWidget *refresh = buildRefreshAction([this] { _load(); });
        refresh->setObjectName(QStringLiteral("paymentDetailRefresh"));
        v->addWidget(buildPageHeader(reference.isEmpty() ? pdt::paymentDetail.text() : pdt::paymentPrefix.text() + reference,
                                     {.actions = {refresh},
                                      .breadcrumbs = QStringList{pdt::accounting.text(), pdt::payments.text(), pdt::detail.text()}},
                                     body));
        if (m_loading) {
            auto *spinner = new VandoSpinner(24, 3, body);
            spinner->setObjectName(QStringLiteral("paymentDetailReloading"));
            v->addWidget(spinner, 0, Qt::AlignHCenter);
        }
        v->addWidget(_summaryCard(body));
        v->addWidget(_allocationsCard(body));
        v->addWidget(new LinkedDocumentsPanel({.linkedType = QStringLiteral("accounting_payment"), .linkedId = m_id,
                                               .canAttach = true, .canUnlink = true},
                                              body));
        v->addWidget(new CustomFieldsDetailCard(QStringLiteral("accounting"), QStringLiteral("payments"), m_id, body));
        v->addStretch(1);
    }
    QWidget *old = m_scroll->takeWidget();
    m_scroll->setWidget(body);
    if (old)
        old->deleteLater();
}

} // namespace vando::accounting
