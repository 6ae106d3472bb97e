#include "vando_business/features/erp_accounting/invoice_detail_page.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/core/utils/date_format.h"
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
#include "vando_core/src/tenant/tenant_profile_cache.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/number_format.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

namespace vando::accounting {

namespace invoice_detail_text {
const Tr3 customerPrefix{"Customer ", "Client ", "Mteja "};
const Tr3 accounting{"Accounting", "Comptabilité", "Uhasibu"};
const Tr3 invoices{"Invoices", "Factures", "Ankara"};
const Tr3 detail{"Detail", "Détail", "Maelezo"};
const Tr3 totalPrefix{"Total: ", "Total : ", "Jumla: "};
const Tr3 edit{"Edit", "Modifier", "Hariri"};
const Tr3 send{"Send", "Envoyer", "Tuma"};
const Tr3 recordPayment{"Record Payment", "Enregistrer Paiement", "Rekodi Malipo"};
const Tr3 issueCreditNote{"Issue Credit Note", "Émettre une note de crédit", "Toa Hati ya Mkopo"};
const Tr3 voidAction{"Void", "Annuler", "Batilisha"};
const Tr3 deleteDraft{"Delete draft", "Supprimer le brouillon", "Futa rasimu"};
const Tr3 invoiceDetails{"Invoice details", "Détails de la facture", "Maelezo ya ankara"};
const Tr3 balanceDue{"Balance due", "Solde dû", "Salio linalodaiwa"};
const Tr3 notes{"Notes", "Notes", "Maelezo"};
const Tr3 creditNotesHeading{"Credit notes against this invoice", "Notes de crédit contre cette facture", "Hati za mkopo dhidi ya ankara hii"};
const Tr3 noCreditNotes{"No credit notes issued.", "Aucune note de crédit émise.", "Hakuna hati za mkopo zilizotolewa."};
const Tr3 sendTitle{"Send invoice?", "Envoyer la facture ?", "Tuma ankara?"};
const Tr3 voidTitle{"Void invoice?", "Annuler la facture ?", "Batilisha ankara?"};
const Tr3 reason{"Reason", "Raison", "Sababu"};
const Tr3 reasonHint{"e.g. Issued in error", "ex. émis par erreur", "mfano: iliyotolewa kwa makosa"};
const Tr3 voidInvoice{"Void Invoice", "Annuler la facture", "Batilisha Ankara"};
const Tr3 deleteTitle{"Delete draft invoice?", "Supprimer le brouillon de facture ?", "Futa rasimu ya ankara?"};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 deleteAction{"Delete", "Supprimer", "Futa"};
const Tr3 draftDeleted{"Draft deleted", "Brouillon supprimé", "Rasimu imefutwa"};
// Shown as written in every language.
const QString sendExplanation = QStringLiteral(
    "Marks this draft as issued. Once sent the invoice number is locked and most fields become read-only — only notes and "
    "due date can be updated. Corrections must go through a credit note.");
const QString voidExplanation = QStringLiteral(
    "Voiding cancels this invoice in place. It keeps the invoice number for the audit trail. Only available when no "
    "payments have been recorded and the invoice has NOT been transmitted to KRA eTIMS.");
const QString deleteExplanation = QStringLiteral(
    "This permanently removes the draft. Only drafts that have never been transmitted to KRA eTIMS and have no recorded "
    "payments can be deleted. Posted invoices must be voided or corrected with a credit note.");
} // namespace invoice_detail_text

namespace {

namespace idt = invoice_detail_text;

const QColor kInvoiceGreen(0xFF388E3C);
const QColor kInvoiceRed(0xFFD32F2F);

void invoiceDetailSnack(QWidget *view, const QString &message, const QColor &background)
{
    VandoSnackHost *host = VandoSnackHost::of(view);
    if (!host)
        host = VandoSnackHost::appHost();
    if (!host)
        return;
    SnackBarSpec spec;
    spec.tone = background == kInvoiceGreen ? SnackTone::success : SnackTone::error;
    spec.message = message;
    spec.background = background;
    spec.foreground = Qt::white;
    host->showBar(spec);
}

DateValue invoiceDetailDate(const Json &object, const char *key)
{
    const Json *value = json::find(object, key);
    return value ? DateValue(*value) : DateValue();
}

// The path of one invoice, or nothing for an id that cannot stand as one segment.
std::optional<QString> invoiceDetailPath(const QString &id, const QString &suffix = {})
{
    if (!isAddressableSegment(id))
        return std::nullopt;
    return pathWithId(QStringLiteral("/accounting/invoices"), id) + suffix;
}

// Keeps the page's busy flag for the length of one action, however it ends.
struct InvoiceBusyScope {
    QPointer<AccountingInvoiceDetailPage> page;
    std::function<void(bool)> set;
    ~InvoiceBusyScope()
    {
        if (page)
            set(false);
    }
};

} // namespace

AccountingInvoiceDetailPage::AccountingInvoiceDetailPage(QString id, QWidget *parent) : QWidget(parent), m_id(std::move(id))
{
    setObjectName(QStringLiteral("accountingInvoiceDetailPage"));
    setFocusPolicy(Qt::StrongFocus);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_column->addWidget(m_scroll);
    render();
    _load();    // Colours are read from the theme as the page draws: it draws again for another theme.
    VandoTheme::onChange(this, [this] { render(); });
}

QString AccountingInvoiceDetailPage::_status() const
{
    const Json *value = m_invoice ? json::find(*m_invoice, "status") : nullptr;
    if (!value || value->is_null())
        return QStringLiteral("Pending");
    return json::textForm(*value).value_or(QString()).trimmed();
}

bool AccountingInvoiceDetailPage::_isDraft() const
{
    const QString s = _status().toLower();
    return s.isEmpty() || s == QLatin1String("draft") || s == QLatin1String("pending");
}

bool AccountingInvoiceDetailPage::_isVoid() const
{
    const QString s = _status().toLower();
    return s == QLatin1String("void") || s == QLatin1String("voided") || s == QLatin1String("cancelled") || s == QLatin1String("canceled");
}

bool AccountingInvoiceDetailPage::_isPaid() const
{
    return _status().toLower() == QLatin1String("paid");
}

void AccountingInvoiceDetailPage::reload()
{
    _load();
}

QCoro::Task<> AccountingInvoiceDetailPage::_load()
{
    QPointer<AccountingInvoiceDetailPage> self(this);
    const int generation = ++m_generation;
    m_loading = true;
    m_error.reset();
    render();
    const QString id = m_id;
    std::optional<Json> invoice;
    QList<Json> creditNotes;
    std::optional<QString> customerName;
    std::optional<QString> failure;
    try {
        co_await TenantProfileCache::get();
        const ErpService invoices(QStringLiteral("accounting"), QStringLiteral("invoices"));
        std::optional<Json> record = co_await invoices.getById(id);
        if (record && record->is_object())
            invoice = std::move(record);
        const ErpService notes(QStringLiteral("accounting"), QStringLiteral("credit-notes"));
        QueryParams query{{QStringLiteral("invoice_id"), id}};
        creditNotes = co_await notes.list(query);
        Json customerId = nullptr;
        if (invoice)
            if (const Json *found = json::find(*invoice, "customer_id"))
                customerId = *found;
        if (self)
            customerName = co_await self->_loadCustomerName(customerId);
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    } catch (...) {
        failure = ConnectionFailure::sentence();
    }
    if (!self || generation != m_generation)
        co_return;
    m_loading = false;
    if (failure) {
        m_error = failure;
    } else {
        m_invoice = std::move(invoice);
        m_creditNotes = std::move(creditNotes);
        m_customerName = std::move(customerName);
    }
    render();
    Q_EMIT loadFinished();
}

QCoro::Task<std::optional<QString>> AccountingInvoiceDetailPage::_loadCustomerName(Json customerId)
{
    const QString id = customerId.is_null() ? QString() : json::textForm(customerId).value_or(QString());
    if (id.isEmpty() || !isAddressableSegment(id))
        co_return std::nullopt;
    const QString path = pathWithId(QStringLiteral("/crm/customers"), id);
    const ApiResponse answer = co_await ApiClient::instance().get(path);
    if (!answer.isSuccess() || !answer.body().is_object())
        co_return std::nullopt;
    const QString name = json::text(answer.body(), "display_name").trimmed();
    if (name.isEmpty())
        co_return std::nullopt;
    co_return name;
}

void AccountingInvoiceDetailPage::setBusy(bool busy)
{
    m_busy = busy;
    for (const char *name : {"invoiceSend", "invoiceVoid", "invoiceDeleteDraft"})
        if (auto *button = findChild<QPushButton *>(QLatin1String(name)))
            button->setEnabled(!busy);
}

void AccountingInvoiceDetailPage::go(const QString &location)
{
    if (AppRouter *router = AppServices::find<AppRouter>())
        router->go(location);
}

QCoro::Task<> AccountingInvoiceDetailPage::_send()
{
    if (m_busy)
        co_return;
    QPointer<AccountingInvoiceDetailPage> self(this);
    setBusy(true);
    InvoiceBusyScope scope{self, [self](bool b) { self->setBusy(b); }};
    const QString title = idt::sendTitle.text();
    const QString cancelText = idt::cancel.text();
    const QString confirmText = idt::send.text();
    const bool yes = co_await askConfirmation(this, title, idt::sendExplanation, cancelText, confirmText, false);
    if (!self || !yes)
        co_return;
    const std::optional<QString> path = invoiceDetailPath(m_id, QStringLiteral("/send"));
    if (!path)
        co_return;
    std::optional<ApiResponse> answer;
    try {
        const QString target = *path;
        Json empty = Json::object();
        answer = co_await ApiClient::instance().post(target, std::move(empty));
    } catch (const std::exception &error) {
        if (self)
            invoiceDetailSnack(self, userFacingConnectionError(error), kInvoiceRed);
    }
    if (!self || !answer)
        co_return;
    if (answer->isSuccess()) {
        invoiceDetailSnack(this, QStringLiteral("Invoice sent"), kInvoiceGreen);
        _load();
    } else {
        invoiceDetailSnack(this, answer->message(), kInvoiceRed);
    }
    Q_EMIT actionFinished();
}

QCoro::Task<std::optional<QString>> AccountingInvoiceDetailPage::askVoidReason()
{
    VoidReasonDialog texts{.names = QStringLiteral("invoiceVoid"),
                           .title = idt::voidTitle.text(),
                           .explanation = idt::voidExplanation,
                           .reasonLabel = idt::reason.text(),
                           .reasonHint = idt::reasonHint.text(),
                           .cancelText = idt::cancel.text(),
                           .confirmText = idt::voidInvoice.text(),
                           .confirmColor = kInvoiceRed};
    co_return co_await accounting::askVoidReason(this, std::move(texts));
}

QCoro::Task<> AccountingInvoiceDetailPage::_void()
{
    if (m_busy)
        co_return;
    QPointer<AccountingInvoiceDetailPage> self(this);
    setBusy(true);
    InvoiceBusyScope scope{self, [self](bool b) { self->setBusy(b); }};
    const std::optional<QString> reason = co_await askVoidReason();
    if (!self || !reason)
        co_return;
    const std::optional<QString> path = invoiceDetailPath(m_id, QStringLiteral("/void"));
    if (!path)
        co_return;
    std::optional<ApiResponse> answer;
    try {
        const QString target = *path;
        Json body{{"reason", *reason}};
        answer = co_await ApiClient::instance().post(target, std::move(body));
    } catch (const std::exception &error) {
        if (self)
            invoiceDetailSnack(self, userFacingConnectionError(error), kInvoiceRed);
    }
    if (!self || !answer)
        co_return;
    if (answer->isSuccess()) {
        invoiceDetailSnack(this, QStringLiteral("Invoice voided"), kInvoiceGreen);
        _load();
    } else {
        invoiceDetailSnack(this, answer->message(), kInvoiceRed);
    }
    Q_EMIT actionFinished();
}

QCoro::Task<> AccountingInvoiceDetailPage::_deleteDraft()
{
    if (m_busy)
        co_return;
    QPointer<AccountingInvoiceDetailPage> self(this);
    setBusy(true);
    InvoiceBusyScope scope{self, [self](bool b) { self->setBusy(b); }};
    const QString title = idt::deleteTitle.text();
    const QString cancelText = idt::cancel.text();
    const QString confirmText = idt::deleteAction.text();
    const bool yes = co_await askConfirmation(this, title, idt::deleteExplanation, cancelText, confirmText, true);
    if (!self || !yes)
        co_return;
    const std::optional<QString> path = invoiceDetailPath(m_id);
    if (!path)
        co_return;
    std::optional<ApiResponse> answer;
    try {
        const QString target = *path;
        answer = co_await ApiClient::instance().del(target);
    } catch (const std::exception &error) {
        if (self)
            invoiceDetailSnack(self, userFacingConnectionError(error), kInvoiceRed);
    }
    if (!self || !answer)
        co_return;
    if (answer->isSuccess()) {
        invoiceDetailSnack(this, idt::draftDeleted.text(), kInvoiceGreen);
        Q_EMIT actionFinished();
        go(QStringLiteral("/accounting/invoices"));
        co_return;
    }
    invoiceDetailSnack(this, answer->message(), kInvoiceRed);
    Q_EMIT actionFinished();
}

void AccountingInvoiceDetailPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

void AccountingInvoiceDetailPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5) {
        reload();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AccountingInvoiceDetailPage::render()
{
    const VandoPalette &palette = VandoTheme::current().palette;
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("invoiceDetailBody"));
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(24, 20, 24, 24);
    v->setSpacing(14);

    const auto centred = [&](QWidget *w) {
        v->addStretch(1);
        v->addWidget(w, 0, Qt::AlignCenter);
        v->addStretch(1);
    };
    const auto redText = [&](const QString &text, const QString &name) {
        auto *label = new QLabel(text, body);
        label->setObjectName(name);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::on(palette.error, palette.scaffoldBackground).name()));
        return label;
    };

    if (m_loading) {
        auto *spinner = new VandoSpinner(36, 4, body);
        spinner->setObjectName(QStringLiteral("invoiceDetailLoading"));
        centred(spinner);
    } else if (m_error) {
        centred(redText(*m_error, QStringLiteral("invoiceDetailError")));
    } else if (!m_invoice) {
        centred(redText(QStringLiteral("Invoice not found"), QStringLiteral("invoiceDetailNotFound")));
    } else {
        const Json &invoice = *m_invoice;
        // The customer's record names it best; the name the invoice carries comes next, the id last.
        const QString carried = json::text(invoice, "customer_name").trimmed();
        const QString customerText = m_customerName.value_or(carried.isEmpty() ? json::text(invoice, "customer_id") : carried);

        // 1. Header.
        QWidget *refresh = buildRefreshAction([this] { reload(); });
        refresh->setObjectName(QStringLiteral("invoiceDetailRefresh"));
        v->addWidget(buildPageHeader(QStringLiteral("Invoice ") + json::text(invoice, "invoice_number"),
                                     {.actions = {refresh},
                                      .breadcrumbs = QStringList{idt::accounting.text(), idt::invoices.text(), idt::detail.text()},
                                      .subtitle = idt::customerPrefix.text() + customerText},
                                     body));

        // 2. Status and total.
        auto *statusRow = new QHBoxLayout;
        statusRow->addWidget(new StatusPill(_status(), body));
        // Amounts are held in the minor units of the invoice's currency: a settled balance is 0,
        // never "-0.00" left over from binary fractions.
        const int decimals = accountingDecimals(invoice);
        const Json *totalValue = json::find(invoice, "total_amount");
        const std::optional<Money> headerTotal = Money::fromJson(totalValue, decimals);
        const QString total = headerTotal ? headerTotal->grouped()
                                          : formatMoneyValue(totalValue && !totalValue->is_null() ? *totalValue : Json(0));
        auto *totalLabel = new QLabel(idt::totalPrefix.text() + _withCurrency(total), body);
        totalLabel->setObjectName(QStringLiteral("invoiceHeaderTotal"));
        totalLabel->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 16px;"));
        statusRow->addSpacing(12);
        statusRow->addWidget(totalLabel);
        statusRow->addStretch(1);
        v->addLayout(statusRow);

        // 3. Actions.
        auto *actions = new QWidget(body);
        actions->setObjectName(QStringLiteral("invoiceActionBar"));
        auto *flow = new FlowLayout(actions, 8, 8);
        const QString encodedId = QString::fromLatin1(QUrl::toPercentEncoding(m_id));
        const auto addButton = [&](const char *name, const Tr3 &label, QRgb color, bool filled, const QString &icon,
                                   std::function<void()> onClick, bool serverAction) {
            QPushButton *button = accountingButton(label.text(), QColor(color), filled, actions, icon);
            button->setObjectName(QLatin1String(name));
            if (serverAction)
                button->setEnabled(!m_busy);
            connect(button, &QPushButton::clicked, this, std::move(onClick));
            flow->addWidget(button);
        };
        const bool draft = _isDraft();
        if (draft)
            addButton("invoiceEdit", idt::edit, 0xFF5F63F2, true, QStringLiteral("edit"),
                      [this] { go(QStringLiteral("/accounting/invoices/") + encodePathSegment(m_id) + QStringLiteral("/edit")); }, false);
        if (draft)
            addButton("invoiceSend", idt::send, 0xFF1976D2, true, QStringLiteral("send"), [this] { _send(); }, true);
        addButton("invoiceRecordPayment", idt::recordPayment, 0xFF388E3C, true, QStringLiteral("payments"),
                  [this, encodedId] { go(QStringLiteral("/accounting/payments/add?invoice_id=") + encodedId); }, false);
        addButton("invoiceIssueCreditNote", idt::issueCreditNote, 0xFF7B1FA2, false, QStringLiteral("receipt_long"),
                  [this, encodedId] { go(QStringLiteral("/accounting/credit-notes/add?invoice_id=") + encodedId); }, false);
        if (!_isVoid() && !_isPaid())
            addButton("invoiceVoid", idt::voidAction, 0xFFD32F2F, false, QStringLiteral("block"), [this] { _void(); }, true);
        if (draft)
            addButton("invoiceDeleteDraft", idt::deleteDraft, 0xFFD32F2F, false, QStringLiteral("delete_outline"),
                      [this] { _deleteDraft(); }, true);
        v->addWidget(actions);

        // 4. Details card.
        QVBoxLayout *fields = nullptr;
        QFrame *card = accountingCard(idt::invoiceDetails.text(), body, &fields);
        card->setObjectName(QStringLiteral("invoiceFieldsCard"));
        const Money totalAmount = accountingAmountOrZero(invoice, "total_amount", decimals);
        const Money paid = accountingAmountOrZero(invoice, "amount_paid", decimals);
        const Money credited = accountingAmountOrZero(invoice, "amount_credited", decimals);
        const Money balance = accountingAmount(invoice, "amount_due", decimals).value_or(totalAmount - paid - credited);
        const auto divider = [&] {
            auto *line = new QFrame(card);
            line->setFrameShape(QFrame::HLine);
            line->setStyleSheet(QStringLiteral("color: %1;").arg(palette.border.name()));
            fields->addWidget(line);
        };
        const auto addRow = [&](const QString &name, const QString &label, const QString &value) {
            QWidget *row = _row(label, value, card);
            row->setObjectName(name);
            fields->addWidget(row);
        };
        const QString minus = QString(QChar(0x2212)) + QLatin1Char(' ');
        addRow(QStringLiteral("invoiceRowNumber"), QStringLiteral("Invoice #"), json::text(invoice, "invoice_number"));
        addRow(QStringLiteral("invoiceRowCustomer"), QStringLiteral("Customer"), customerText);
        addRow(QStringLiteral("invoiceRowDate"), QStringLiteral("Invoice date"), formatDate(invoiceDetailDate(invoice, "invoice_date")));
        addRow(QStringLiteral("invoiceRowDueDate"), QStringLiteral("Due date"), formatDate(invoiceDetailDate(invoice, "due_date")));
        divider();
        addRow(QStringLiteral("invoiceRowTotal"), QStringLiteral("Total amount"), _withCurrency(totalAmount.grouped()));
        addRow(QStringLiteral("invoiceRowPaid"), QStringLiteral("Amount paid"),
               paid.isPositive() ? minus + _withCurrency(paid.grouped()) : _withCurrency(Money(decimals).grouped()));
        if (credited.isPositive())
            addRow(QStringLiteral("invoiceRowCredited"), QStringLiteral("Amount credited"), minus + _withCurrency(credited.grouped()));
        // Settled in green, part-paid in orange, untouched in the page's own text colour.
        const QColor balanceColor = !balance.isPositive()               ? QColor(0xFF388E3C)
                                    : (paid + credited).isPositive()    ? QColor(0xFFEF6C00)
                                                                        : VandoTheme::current().palette.textMain;
        QWidget *balanceRow = _row(idt::balanceDue.text(), _withCurrency(balance.grouped()), card, balanceColor, true);
        balanceRow->setObjectName(QStringLiteral("invoiceRowBalance"));
        balanceRow->setProperty("balanceColor", balanceColor);
        fields->addWidget(balanceRow);
        divider();
        addRow(QStringLiteral("invoiceRowNotes"), idt::notes.text(), json::text(invoice, "notes"));
        addRow(QStringLiteral("invoiceRowCreated"), QStringLiteral("Created"), formatDateTime(invoiceDetailDate(invoice, "created_at")));
        addRow(QStringLiteral("invoiceRowUpdated"), QStringLiteral("Updated"), formatDateTime(invoiceDetailDate(invoice, "updated_at")));
        v->addWidget(card);

        // 5. Custom fields.
        v->addWidget(new CustomFieldsDetailCard(QStringLiteral("accounting"), QStringLiteral("invoices"), m_id, body));

        // 6. Lines.
        const Json &lines = json::list(invoice, "lines");
        v->addWidget(new LinesTable(lines, QStringLiteral("No line items recorded for this invoice."), body));

        // 7. Documents.
        v->addWidget(new LinkedDocumentsPanel({.linkedType = QStringLiteral("accounting_invoice"), .linkedId = m_id,
                                               .canAttach = true, .canUnlink = true},
                                              body));

        // 8. Credit notes.
        QVBoxLayout *notesLayout = nullptr;
        QFrame *notesCard = accountingCard(idt::creditNotesHeading.text(), body, &notesLayout);
        notesCard->setObjectName(QStringLiteral("invoiceCreditNotesCard"));
        if (m_creditNotes.isEmpty()) {
            auto *none = new QLabel(idt::noCreditNotes.text(), notesCard);
            none->setObjectName(QStringLiteral("invoiceNoCreditNotes"));
            none->setStyleSheet(QStringLiteral("color: %1;").arg(palette.textSecondary.name()));
            notesLayout->addWidget(none);
        }
        for (const Json &note : m_creditNotes) {
            const QString noteId = json::text(note, "id");
            const QString number = json::has(note, "credit_note_number") ? json::text(note, "credit_note_number") : noteId;
            const QString issued = json::text(note, "issue_date").left(10);
            const QString status = json::has(note, "status") ? json::text(note, "status") : QStringLiteral("issued");
            const QString amount = json::has(note, "total_amount") ? json::text(note, "total_amount") : QStringLiteral("0");
            auto *row = new QPushButton(notesCard);
            row->setObjectName(QStringLiteral("invoiceCreditNoteRow"));
            row->setProperty("creditNoteId", noteId);
            row->setCursor(Qt::PointingHandCursor);
            row->setFlat(true);
            row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; padding: 6px; } QPushButton:hover { background: %1; }")
                                   .arg(palette.chipBackground.name()));
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(6, 4, 6, 4);
            auto *icon = new QLabel(row);
            icon->setPixmap(VandoIcons::icon(QStringLiteral("receipt"), erptone::on(QColor(0xFF7B1FA2)), 22).pixmap(22, 22));
            h->addWidget(icon);
            auto *texts = new QVBoxLayout;
            auto *titleLabel = new QLabel(number, row);
            titleLabel->setTextFormat(Qt::PlainText);
            titleLabel->setObjectName(QStringLiteral("invoiceCreditNoteTitle"));
            titleLabel->setStyleSheet(QStringLiteral("font-weight: 600;"));
            auto *subtitle = new QLabel(issued + QStringLiteral(" • ") + status + QStringLiteral(" • ") + amount, row);
            subtitle->setTextFormat(Qt::PlainText);
            subtitle->setObjectName(QStringLiteral("invoiceCreditNoteSubtitle"));
            subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(palette.textSecondary.name()));
            texts->addWidget(titleLabel);
            texts->addWidget(subtitle);
            h->addLayout(texts, 1);
            auto *chevron = new QLabel(row);
            chevron->setPixmap(VandoIcons::icon(QStringLiteral("chevron_right"), palette.textSecondary, 20).pixmap(20, 20));
            h->addWidget(chevron);
            for (QLabel *l : {icon, titleLabel, subtitle, chevron})
                l->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->setMinimumHeight(52);
            connect(row, &QPushButton::clicked, this, [this, noteId] { go(QStringLiteral("/accounting/credit-notes/") + encodePathSegment(noteId)); });
            notesLayout->addWidget(row);
        }
        v->addWidget(notesCard);
        v->addStretch(1);
    }

    QWidget *old = m_scroll->takeWidget();
    m_scroll->setWidget(body);
    m_body = body;
    if (old)
        old->deleteLater();
}

} // namespace vando::accounting
