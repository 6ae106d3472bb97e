#include "vando_business/features/erp_accounting/etims_invoice_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/erp_accounting/accounting_values.h"
#include "vando_business/features/erp_accounting/etims_pages.h"
#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/pickers/text_controller.h"
#include "vando_business/shared/widgets/page_header.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/money/money.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

namespace vando::accounting {

namespace etims_invoice_text {
const Tr3 accounting{"Accounting", "Comptabilité", "Uhasibu"};
const Tr3 etims{"eTIMS"};
const Tr3 invoices{"Invoices", "Factures", "Ankara"};
const Tr3 add{"Add", "Ajouter", "Ongeza"};
const Tr3 detail{"Detail", "Détail", "Maelezo"};
const Tr3 listTitle{"eTIMS Invoices", "Factures eTIMS", "Ankara za eTIMS"};
const Tr3 newInvoice{"New eTIMS Invoice", "Nouvelle facture eTIMS", "Ankara Mpya ya eTIMS"};
const Tr3 invoiceTitle{"eTIMS Invoice"};
const Tr3 internalNo{"Internal Invoice #", "N° de facture interne", "Nambari ya Ankara ya Ndani"};
const Tr3 receiptType{"Receipt Type", "Type de reçu", "Aina ya Risiti"};
const Tr3 paymentType{"Payment Type", "Type de paiement", "Aina ya Malipo"};
const Tr3 customerName{"Customer Name", "Nom du client", "Jina la Mteja"};
const Tr3 status{"Status", "Statut", "Hali"};
const Tr3 training{"Training (T)", "Formation (T)", "Mafunzo (T)"};
const Tr3 transmit{"Transmit to KRA", "Transmettre au KRA", "Peleka kwa KRA"};
const Tr3 reconcile{"Reconcile with KRA"};
const Tr3 transmitted{"Invoice transmitted to KRA"};
const Tr3 linesNotJson{"Invoice lines must be a valid JSON array."};
const Tr3 linesNotObjects{"Enter at least one invoice line as a JSON object in an array."};
const Tr3 dialogTitle{"Reconcile uncertain KRA submission"};
const Tr3 dialogWarning{"Administrator action only. Verify the exact branch and KRA invoice number. Never confirm non-acceptance "
                        "merely because a request timed out."};
const Tr3 tinLabel{"KRA taxpayer PIN on the evidence"};
const Tr3 branchLabel{"KRA branch ID on the evidence"};
const Tr3 acceptedLabel{"KRA accepted: attach signed receipt"};
const Tr3 notAcceptedLabel{"KRA confirmed non-acceptance: allow retry"};
const Tr3 evidenceLabel{"Evidence / KRA confirmation reference"};
const Tr3 receiptLabel{"Signed receipt JSON (including invcNo)"};
const Tr3 cancel{"Cancel"};
const Tr3 record{"Record reconciliation"};
const Tr3 saving{"Saving..."};
const Tr3 evidenceMissing{"KRA receipt or confirmed non-acceptance evidence is required."};
const Tr3 receiptNotJson{"Enter valid KRA signed receipt JSON, including invcNo."};
const Tr3 receiptNotObject{"Receipt must be a KRA JSON object."};
const Tr3 unconfirmed{"Reconciliation could not be confirmed. Refresh the invoice before resubmitting. "};
} // namespace etims_invoice_text

namespace {

namespace eit = etims_invoice_text;

const char *const kEtimsInvoiceAmountKeys[] = {"tot_taxable_amt", "tot_tax_amt", "tot_amt"};

QStringList etimsInvoiceCrumbs(std::initializer_list<Tr3> crumbs)
{
    QStringList out;
    for (const Tr3 &crumb : crumbs)
        out << crumb.text();
    return out;
}

// The same rule at both ends of the save: the transformer hands the server the decoded lines, and
// the check refuses a body whose lines could not be decoded.
std::optional<Json> etimsInvoiceDecodeLines(Json payload)
{
    Json prepared = payload;
    if (prepareEtimsInvoiceBody(prepared))
        return payload;
    return prepared;
}

QCoro::Task<std::optional<QString>> etimsInvoiceCheckLines(Json payload)
{
    co_return prepareEtimsInvoiceBody(payload);
}

QString etimsInvoiceCurrencyCode(const QString &raw)
{
    const QString code = raw.trimmed().toUpper();
    if (code.size() != 3)
        return {};
    for (const QChar c : code)
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            return {};
    return code;
}

} // namespace

std::optional<QString> prepareEtimsInvoiceBody(Json &body)
{
    Json lines = body.is_object() && body.contains("lines") ? body["lines"] : Json();
    if (lines.is_string()) {
        std::optional<Json> decoded = json::parse(json::toQString(lines.get_ref<const std::string &>()));
        if (!decoded)
            return eit::linesNotJson.text();
        lines = std::move(*decoded);
    }
    if (!lines.is_array() || lines.empty())
        return eit::linesNotObjects.text();
    for (const Json &line : lines)
        if (!line.is_object())
            return eit::linesNotObjects.text();
    body["lines"] = std::move(lines);
    return std::nullopt;
}

ErpListConfig EtimsInvoicesListPage::config()
{
    return {
        .module = "accounting",
        .resource = "etims-invoices",
        .title = eit::listTitle,
        .breadcrumbs = {eit::accounting, eit::etims, eit::invoices},
        .columns = {
            {.label = {"Invoice #", "N° de facture", "Nambari ya Ankara"}, .key = "cis_invc_no"},
            {.label = {"Type", "Type", "Aina"}, .key = "rcpt_ty_cd"},
            {.label = {"Customer", "Client", "Mteja"}, .key = "cust_nm"},
            {.label = {"Total", "Total", "Jumla"}, .key = "tot_amt", .cellBuilder = etimsMoneyCell},
            {.label = eit::status, .key = "status"},
            {.label = {"KRA Receipt #", "N° de reçu KRA", "Nambari ya Risiti ya KRA"}, .key = "cur_rcpt_no"},
        },
        .addRoute = "/accounting/etims/invoices/add",
        .recordRoute = "/accounting/etims/invoices",
        // An invoice sent to KRA is not edited: there is no edit route for Edit to open.
        .showEdit = false,
        .showDelete = true,
    };
}

ErpFormConfig EtimsInvoiceAddPage::config()
{
    return {
        .module = "accounting",
        .resource = "etims-invoices",
        .title = eit::newInvoice,
        .breadcrumbs = {eit::accounting, eit::etims, eit::invoices, eit::add},
        .fields = {
            {.key = "cis_invc_no", .label = eit::internalNo},
            {.key = "rcpt_ty_cd", .label = eit::receiptType, .type = ErpFieldType::staticDropdown, .required = true,
             .options = {{.label = {"Sale (S)"}, .value = "S"},
                         {.label = {"Refund / Credit Note (R)"}, .value = "R"},
                         {.label = eit::training, .value = "T"}}},
            {.key = "pmt_ty_cd", .label = eit::paymentType, .type = ErpFieldType::staticDropdown, .required = true,
             .options = {{.label = {"01 – Cash"}, .value = "01"},
                         {.label = {"02 – Credit"}, .value = "02"},
                         {.label = {"03 – Cash + Credit"}, .value = "03"},
                         {.label = {"04 – Bank"}, .value = "04"},
                         {.label = {"05 – Mpesa"}, .value = "05"}}},
            {.key = "sales_ty_cd", .label = {"Sales Type", "Type de vente", "Aina ya Mauzo"}, .type = ErpFieldType::staticDropdown,
             .options = {{.label = {"Normal (N)"}, .value = "N"},
                         {.label = {"Copy (C)"}, .value = "C"},
                         {.label = {"Proforma (P)"}, .value = "P"},
                         {.label = eit::training, .value = "T"}}},
            {.key = "org_invc_no", .label = {"Original Invoice # (only for refunds / credit notes)",
                                             "N° de facture d'origine (remboursements / avoirs uniquement)",
                                             "Nambari ya Ankara ya Asili (kwa marejesho / hati za mkopo pekee)"}},
            {.key = "refund_reason", .label = {"KRA refund reason code (required for refunds)"}},
            {.key = "cust_tin", .label = {"Customer KRA PIN (B2B only)", "PIN KRA du client (B2B uniquement)", "PIN ya KRA ya Mteja (B2B pekee)"}},
            {.key = "cust_nm", .label = eit::customerName},
            {.key = "cust_email", .label = {"Customer Email", "E-mail du client", "Barua pepe ya Mteja"}},
            {.key = "credential_id", .label = {"eTIMS Credential (optional)", "Identifiant eTIMS (facultatif)", "Kitambulisho cha eTIMS (si lazima)"},
             .type = ErpFieldType::apiDropdown, .optionsModule = "accounting", .optionsResource = "etims-credentials", .optionLabelKey = "name",
             .optionValueKey = "id"},
            {.key = "notes", .label = {"Receipt Footer / Notes", "Pied de reçu / Notes", "Maelezo ya Chini ya Risiti"}, .type = ErpFieldType::multiline,
             .maxLines = 2},
            {.key = "lines", .label = {"Lines (JSON array)", "Lignes (tableau JSON)", "Mistari (safu ya JSON)"}, .type = ErpFieldType::multiline,
             .required = true, .maxLines = 8},
        },
        .returnTo = "/accounting/etims/invoices",
        .validator = etimsInvoiceCheckLines,
        .payloadTransformer = etimsInvoiceDecodeLines,
        .showCustomFields = true,
    };
}

ErpFormConfig EtimsInvoiceDetailPage::viewConfig(const QString &id)
{
    return {
        .module = "accounting",
        .resource = "etims-invoices",
        .title = Tr3{},
        .fields = {
            {.key = "cis_invc_no", .label = eit::internalNo},
            {.key = "kra_invoice_no", .label = {"Persisted KRA invoice number"}},
            {.key = "rcpt_ty_cd", .label = eit::receiptType},
            {.key = "pmt_ty_cd", .label = eit::paymentType},
            {.key = "cust_tin", .label = {"Customer PIN", "PIN du client", "PIN ya Mteja"}},
            {.key = "cust_nm", .label = eit::customerName},
            {.key = "tot_taxable_amt", .label = {"Total Taxable", "Total imposable", "Jumla Inayotozwa Kodi"}},
            {.key = "tot_tax_amt", .label = {"Total Tax", "Total taxe", "Jumla ya Kodi"}},
            {.key = "tot_amt", .label = {"Grand Total", "Total général", "Jumla Kuu"}},
            {.key = "status", .label = eit::status},
            {.key = "last_error", .label = {"Last Error", "Dernière erreur", "Hitilafu ya Mwisho"}},
            {.key = "cur_rcpt_no", .label = {"KRA Receipt # (curRcptNo)", "N° de reçu KRA (curRcptNo)", "Nambari ya Risiti ya KRA (curRcptNo)"}},
            {.key = "tot_rcpt_no", .label = {"Total Receipts (totRcptNo)", "Total des reçus (totRcptNo)", "Jumla ya Risiti (totRcptNo)"}},
            {.key = "intrl_data", .label = {"Internal Data (intrlData)", "Données internes (intrlData)", "Data ya Ndani (intrlData)"}},
            {.key = "rcpt_sign", .label = {"Receipt Signature (rcptSign)", "Signature du reçu (rcptSign)", "Sahihi ya Risiti (rcptSign)"}},
            {.key = "sdc_dt", .label = {"SDC Date", "Date SDC", "Tarehe ya SDC"}},
            {.key = "qr_code_url", .label = {"KRA QR URL", "URL QR KRA", "URL ya QR ya KRA"}},
            // Never shown: only read, so that the amounts name the invoice's own currency.
            {.key = "currency", .label = {"Currency", "Devise", "Sarafu"}, .visibleIf = [](const QVariantMap &) { return false; }},
        },
        .recordId = id,
        .returnTo = "/accounting/etims/invoices",
        .readOnly = true,
        // No edit route exists for eTIMS invoices: an Edit button would lead nowhere.
        .readOnlyEdit = false,
        .showHeader = false,
        .showCustomFields = true,
    };
}

EtimsInvoiceDetailPage::EtimsInvoiceDetailPage(QString id, QWidget *parent) : QWidget(parent), m_id(std::move(id))
{
    setObjectName(QStringLiteral("etimsInvoiceDetailPage"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(24, 20, 24, 0);
    m_layout->setSpacing(12);
    auto *actions = new QWidget(this);
    actions->setObjectName(QStringLiteral("etimsInvoiceActions"));
    auto *flow = new FlowLayout(actions, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    QPointer<EtimsInvoiceDetailPage> self(this);
    m_transmit = new EtimsActionButton({.label = eit::transmit,
                                        .icon = QStringLiteral("send"),
                                        .path = etimsActionPath(QStringLiteral("etims-invoices"), m_id, QStringLiteral("transmit")),
                                        .successMessage = eit::transmitted,
                                        .onDone = [self] {
                                            if (self)
                                                self->_refresh();
                                        },
                                        .color = QColor(0xFF673AB7)},
                                       actions);
    m_transmit->setObjectName(QStringLiteral("etimsInvoiceTransmit"));
    flow->addWidget(m_transmit);
    m_reconcile = new QPushButton(actions);
    m_reconcile->setObjectName(QStringLiteral("etimsInvoiceReconcile"));
    m_reconcile->setCursor(Qt::PointingHandCursor);
    m_reconcile->setEnabled(isAddressableSegment(m_id));
    VandoTheme::setStyleProperty(m_reconcile, "vandoVariant", QStringLiteral("outlined"));
    VandoTheme::follow(m_reconcile, [this] {
        m_reconcile->setIcon(VandoIcons::icon(QStringLiteral("fact_check"), VandoTheme::current().palette.primaryText, 18));
    });
    connect(m_reconcile, &QPushButton::clicked, this, [this] { _reconcile(); });
    flow->addWidget(m_reconcile);
    m_layout->addWidget(actions);
    retranslate();
    rebuildForm();
}

void EtimsInvoiceDetailPage::retranslate()
{
    if (m_header) {
        m_layout->removeWidget(m_header);
        m_header->deleteLater();
    }
    m_header = buildPageHeader(eit::invoiceTitle.text(),
                               {.breadcrumbs = etimsInvoiceCrumbs({eit::accounting, eit::etims, eit::invoices, eit::detail})}, this);
    m_layout->insertWidget(0, m_header);
    m_reconcile->setText(eit::reconcile.text());
}

void EtimsInvoiceDetailPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_reconcile)
        retranslate();
}

void EtimsInvoiceDetailPage::rebuildForm()
{
    if (m_form) {
        m_layout->removeWidget(m_form);
        m_form->hide();
        m_form->deleteLater();
    }
    m_amountsShown = false;
    m_form = new ErpFormPage(viewConfig(m_id), this);
    m_form->setObjectName(QStringLiteral("etimsInvoiceView-%1").arg(_reloadCounter));
    QPointer<ErpFormPage> form(m_form);
    connect(m_form, &ErpFormPage::recordLoaded, this, [this, form] { showAmountsInCurrency(form); });
    m_layout->addWidget(m_form, 1);
}

QCoro::Task<> EtimsInvoiceDetailPage::showAmountsInCurrency(QPointer<ErpFormPage> form)
{
    QPointer<EtimsInvoiceDetailPage> self(this);
    if (!form)
        co_return;
    QString currency = etimsInvoiceCurrencyCode(form->text(QStringLiteral("currency")));
    if (currency.isEmpty())
        currency = co_await loadTenantCurrencyCode();
    if (!self || !form || form != m_form)
        co_return;
    const int decimals = vando::currencyDecimals(currency);
    for (const char *key : kEtimsInvoiceAmountKeys) {
        TextController *controller = form->textController(QLatin1String(key));
        if (!controller)
            continue;
        const std::optional<Json> value = json::parse(controller->text().trimmed());
        if (!value || !value->is_number())
            continue;
        const std::optional<Money> amount = Money::fromJson(*value, decimals);
        if (!amount)
            continue;
        controller->setText(currency.isEmpty() ? amount->grouped() : currency + QLatin1Char(' ') + amount->grouped());
    }
    m_amountsShown = true;
}

void EtimsInvoiceDetailPage::_refresh()
{
    ++_reloadCounter;
    rebuildForm();
}

QCoro::Task<> EtimsInvoiceDetailPage::_reconcile()
{
    QPointer<EtimsInvoiceDetailPage> self(this);
    QPointer<_EtimsReconciliationDialog> dialog = new _EtimsReconciliationDialog(m_id, this);
    dialog->setObjectName(QLatin1String(kReconcileDialogName));
    dialog->open();
    const int code = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog)
        dialog->deleteLater();
    if (self && code == QDialog::Accepted)
        self->_refresh();
}

_EtimsReconciliationDialog::_EtimsReconciliationDialog(QString id, QWidget *parent) : QDialog(parent), m_id(std::move(id))
{
    setModal(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 12);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("etimsReconcileContent"));
    content->setFixedWidth(560);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 20, 24, 8);
    layout->setSpacing(10);
    m_title = new QLabel(content);
    VandoTheme::setTextRole(m_title, VandoTextRole::titleMedium);
    m_warning = new QLabel(content);
    m_warning->setWordWrap(true);
    m_tinLabel = new QLabel(content);
    _tin = new QLineEdit(content);
    _tin->setObjectName(QStringLiteral("etimsReconcileTin"));
    m_branchLabel = new QLabel(content);
    _branchId = new QLineEdit(content);
    _branchId->setObjectName(QStringLiteral("etimsReconcileBranchId"));
    m_accepted = new QRadioButton(content);
    m_accepted->setObjectName(QStringLiteral("etimsReconcileAccepted"));
    m_accepted->setChecked(true);
    m_notAccepted = new QRadioButton(content);
    m_notAccepted->setObjectName(QStringLiteral("etimsReconcileNotAccepted"));
    auto *choice = new QButtonGroup(this);
    choice->addButton(m_accepted);
    choice->addButton(m_notAccepted);
    connect(m_accepted, &QRadioButton::toggled, this, [this](bool on) {
        _outcome = on ? QStringLiteral("accepted") : QStringLiteral("not_accepted");
        render();
    });
    m_evidenceLabel = new QLabel(content);
    _evidence = new QPlainTextEdit(content);
    _evidence->setObjectName(QStringLiteral("etimsReconcileEvidence"));
    _evidence->setTabChangesFocus(true);
    const QFontMetrics metrics(_evidence->font());
    _evidence->setFixedHeight(metrics.lineSpacing() * 3 + 18);
    m_receiptLabel = new QLabel(content);
    _receiptJson = new QPlainTextEdit(content);
    _receiptJson->setObjectName(QStringLiteral("etimsReconcileReceipt"));
    _receiptJson->setTabChangesFocus(true);
    _receiptJson->setFixedHeight(metrics.lineSpacing() * 8 + 18);
    m_errorLabel = new QLabel(content);
    m_errorLabel->setObjectName(QStringLiteral("etimsReconcileError"));
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    for (QWidget *w : std::initializer_list<QWidget *>{m_title, m_warning, m_tinLabel, _tin, m_branchLabel, _branchId, m_accepted, m_notAccepted,
                                                       m_evidenceLabel, _evidence, m_receiptLabel, _receiptJson, m_errorLabel})
        layout->addWidget(w);
    layout->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(24, 0, 24, 0);
    buttons->addStretch(1);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("etimsReconcileCancel"));
    VandoTheme::setStyleProperty(m_cancel, "vandoVariant", QStringLiteral("text"));
    m_confirm = new QPushButton(this);
    m_confirm->setObjectName(QStringLiteral("etimsReconcileConfirm"));
    m_confirm->setAutoDefault(false);
    VandoTheme::setStyleProperty(m_confirm, "vandoVariant", QStringLiteral("primary"));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    outer->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &_EtimsReconciliationDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, [this] { _submit(); });
    resize(560 + 24, 640);
    VandoTheme::follow(this, [this] { render(); });
}

void _EtimsReconciliationDialog::render()
{
    setWindowTitle(eit::dialogTitle.text());
    m_title->setText(eit::dialogTitle.text());
    m_warning->setText(eit::dialogWarning.text());
    m_tinLabel->setText(eit::tinLabel.text());
    m_branchLabel->setText(eit::branchLabel.text());
    m_accepted->setText(eit::acceptedLabel.text());
    m_notAccepted->setText(eit::notAcceptedLabel.text());
    m_evidenceLabel->setText(eit::evidenceLabel.text());
    m_receiptLabel->setText(eit::receiptLabel.text());
    // Hidden, the receipt keeps its text for when "accepted" is chosen again.
    const bool accepted = _outcome == QLatin1String("accepted");
    m_receiptLabel->setVisible(accepted);
    _receiptJson->setVisible(accepted);
    m_errorLabel->setVisible(_error.has_value());
    m_errorLabel->setText(_error.value_or(QString()));
    m_errorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::error().name()));
    m_cancel->setText(eit::cancel.text());
    m_confirm->setText(_saving ? eit::saving.text() : eit::record.text());
    for (QWidget *w : std::initializer_list<QWidget *>{_tin, _branchId, _evidence, _receiptJson, m_accepted, m_notAccepted, m_cancel, m_confirm})
        w->setEnabled(!_saving);
}

void _EtimsReconciliationDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_confirm)
        render();
}

void _EtimsReconciliationDialog::reject()
{
    // The request is on its way: the answer decides how the dialog closes.
    if (_saving)
        return;
    QDialog::reject();
}

QCoro::Task<> _EtimsReconciliationDialog::_submit()
{
    if (_saving)
        co_return;
    const QString evidence = _evidence->toPlainText().trimmed();
    const QString tin = _tin->text().trimmed();
    const QString branch = _branchId->text().trimmed();
    if (evidence.isEmpty() || tin.isEmpty() || branch.isEmpty()) {
        _error = eit::evidenceMissing.text();
        render();
        co_return;
    }
    const bool accepted = _outcome == QLatin1String("accepted");
    Json receipt;
    if (accepted) {
        std::optional<Json> decoded = json::parse(_receiptJson->toPlainText());
        if (!decoded) {
            _error = eit::receiptNotJson.text();
            render();
            co_return;
        }
        if (!decoded->is_object()) {
            _error = eit::receiptNotObject.text();
            render();
            co_return;
        }
        receipt = std::move(*decoded);
    }
    const QString path = etimsActionPath(QStringLiteral("etims-invoices"), m_id, QStringLiteral("reconcile"));
    if (path.isEmpty())
        co_return;
    QPointer<_EtimsReconciliationDialog> self(this);
    _saving = true;
    _error.reset();
    render();
    Json body{{"outcome", _outcome}, {"evidence", evidence}, {"tin", tin}, {"bhf_id", branch}};
    if (accepted)
        body["receipt"] = std::move(receipt);
    std::optional<ApiResponse> answer;
    std::optional<QString> failure;
    try {
        ApiResponse reply = co_await ApiClient::instance().post(path, std::move(body));
        answer = std::move(reply);
    } catch (const ConnectionFailure &) {
        failure = eit::unconfirmed.text() + ConnectionFailure::sentence();
    } catch (const std::exception &error) {
        failure = eit::unconfirmed.text() + userFacingConnectionError(error);
    }
    if (!self)
        co_return;
    _saving = false;
    if (answer && answer->isSuccess()) {
        render();
        accept();
        co_return;
    }
    _error = failure ? *failure : answer->message();
    render();
}

void registerEtimsInvoicePages(PageRegistry &registry)
{
    registry.add(QStringLiteral("accounting/EtimsInvoicesListPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return etimsListPage(EtimsInvoicesListPage::config(), parent); });
    registry.add(QStringLiteral("accounting/EtimsInvoiceAddPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new ErpFormPage(EtimsInvoiceAddPage::config(), parent); });
    registry.add(QStringLiteral("accounting/EtimsInvoiceDetailPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new EtimsInvoiceDetailPage(args.textOr(QStringLiteral("id")), parent);
    });
}

} // namespace vando::accounting
