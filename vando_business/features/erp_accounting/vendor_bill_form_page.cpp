#include "vando_business/features/erp_accounting/vendor_bill_form_page.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_accounting/accounting_detail_widgets.h"
#include "vando_business/features/erp_accounting/accounting_values.h"
#include "vando_business/shared/erp/erp_form_page.h"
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

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

#include <algorithm>

namespace vando::accounting {

namespace vendor_bill_text {
const Tr3 addTitle{"Add Vendor Bill", "Ajouter Facture Fournisseur", "Ongeza Ankara ya Muuzaji"};
const Tr3 editTitle{"Edit Vendor Bill", "Modifier facture fournisseur", "Hariri Bili ya Muuzaji"};
const Tr3 accounting{"Accounting", "Comptabilité", "Uhasibu"};
const Tr3 bills{"Vendor Bills", "Fournisseur Factures", "Muuzaji Bili"};
const Tr3 add{"Add", "Ajouter", "Ongeza"};
const Tr3 edit{"Edit", "Modifier", "Hariri"};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 save{"Save", "Enregistrer", "Hifadhi"};
const Tr3 update{"Update", "Mettre à jour", "Sasisha"};
const Tr3 header{"Bill Header", "En-tête de la facture", "Kichwa cha Bili"};
const Tr3 vendor{"Vendor *", "Fournisseur *", "Muuzaji *"};
const Tr3 currency{"Currency", "Devise", "Sarafu"};
const Tr3 billNumber{"Bill Number", "Numéro de Facture", "Nambari ya Ankara"};
const Tr3 reference{"Reference", "Référence", "Kumbukumbu"};
const Tr3 billDate{"Bill Date *", "Date de Facturation *", "Tarehe ya Ankara *"};
const Tr3 dueDate{"Due Date", "Date d'échéance", "Tarehe ya mwisho"};
const Tr3 costCenter{"Cost Center (optional)", "Centre de Coût (optionnel)", "Kituo cha Gharama (hiari)"};
const Tr3 costCenterNote{"Tags every line on this bill for cost-centre reporting.",
                         "Associe chaque ligne de cette facture au centre de coûts pour le reporting.",
                         "Huweka alama kila mstari wa bili hii kwa ripoti za kituo cha gharama."};
const Tr3 none{"— None —", "— Aucun —", "— Hakuna —"};
const Tr3 notes{"Notes", "Notes", "Maelezo"};
const Tr3 lineItems{"Line Items", "Lignes", "Vipengee vya Mistari"};
const Tr3 addLine{"Add line", "Ajouter une ligne", "Ongeza mstari"};
const Tr3 description{"Description", "Description", "Maelezo"};
const Tr3 qty{"QTY", "QTÉ", "IDADI"};
const Tr3 unitPrice{"Unit Price", "Prix Unitaire", "Bei ya Kitengo"};
const Tr3 taxRate{"Tax %", "Taxe %", "Kodi %"};
const Tr3 lineTotal{"Line Total", "Total Ligne", "Jumla ya Mstari"};
const Tr3 removeLine{"Remove line", "Supprimer la ligne", "Ondoa mstari"};
const Tr3 lastLine{"Cannot remove the last line", "Impossible de supprimer la dernière ligne", "Haiwezekani kuondoa mstari wa mwisho"};
const Tr3 subtotal{"Subtotal", "Sous-total", "Jumla ndogo"};
const Tr3 tax{"Tax", "Taxe", "Ushuru"};
const Tr3 total{"Total", "Total", "Jumla"};
const Tr3 required{"Required", "Requis", "Inahitajika"};
const Tr3 vendorRequired{"Vendor is required.", "Le fournisseur est requis.", "Muuzaji anahitajika."};
const Tr3 descriptionRequired{"Line %1: description is required.", "Ligne %1 : la description est requise.", "Mstari %1: maelezo yanahitajika."};
const Tr3 figuresPositive{"Line %1: quantity and unit price must be > 0.", "Ligne %1 : la quantité et le prix unitaire doivent être > 0.",
                          "Mstari %1: kiasi na bei ya kipimo lazima viwe > 0."};
const Tr3 tooLarge{"Line %1: the total is too large.", "Ligne %1 : le total est trop grand.", "Mstari %1: jumla ni kubwa mno."};
const Tr3 saveFailed{"Failed to save bill", "Échec de l'enregistrement de la facture", "Imeshindwa kuhifadhi bili"};
const Tr3 created{"Bill created.", "Facture créée.", "Bili imeundwa."};
const Tr3 updated{"Bill updated.", "Facture mise à jour.", "Bili imesasishwa."};
const Tr3 notFound{"Vendor bill not found.", "Facture fournisseur introuvable.", "Bili ya muuzaji haikupatikana."};
const Tr3 retry{"Retry", "Réessayer", "Jaribu tena"};
const Tr3 dateHint{"YYYY-MM-DD", "AAAA-MM-JJ", "YYYY-MM-DD"};
} // namespace vendor_bill_text

namespace {

namespace vbt = vendor_bill_text;

// Quantities, prices and rates keep this many decimals (the inputs take four; a loaded line may
// carry a few more).
constexpr int kBillFigureScale = 6;
const int kBillColumnStretch[] = {4, 1, 2, 1, 2};

QList<Json> billFormObjects(const QList<Json> &rows)
{
    QList<Json> out;
    for (const Json &row : rows)
        if (row.is_object())
            out.append(row);
    return out;
}

std::optional<QString> billFormId(const Json &object, const char *key)
{
    const Json *value = json::find(object, key);
    if (!value || value->is_null())
        return std::nullopt;
    return json::textForm(*value);
}

QString billFormDate(QDate date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QDate billFormParseDate(const QString &text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
}

// The date part of a stored date: the first ten characters of a longer text.
QString billFormDateOnly(const Json *value)
{
    const QString text = value && !value->is_null() ? json::textForm(*value).value_or(QString()) : QString();
    return text.size() > 10 ? text.left(10) : text;
}

std::optional<Decimal> billFormFigure(const QString &text, MoneyProblem *problem)
{
    // Nothing typed is nothing: a blank figure is 0.
    if (text.trimmed().isEmpty()) {
        if (problem)
            *problem = MoneyProblem::none;
        return Decimal{};
    }
    return Decimal::parse(text, kBillFigureScale, problem);
}

__int128 billFormPow10(int n)
{
    __int128 out = 1;
    while (n-- > 0)
        out *= 10;
    return out;
}

// value / divisor to the nearest whole number, halves away from zero.
__int128 billFormRound(__int128 value, __int128 divisor)
{
    __int128 quotient = value / divisor;
    __int128 rest = value % divisor;
    if (rest < 0)
        rest = -rest;
    if (2 * rest >= divisor)
        quotient += value < 0 ? -1 : 1;
    return quotient;
}

void billFormSnack(QWidget *view, const QString &message, SnackTone tone)
{
    VandoSnackHost *host = VandoSnackHost::appHost();
    if (!host)
        host = VandoSnackHost::of(view);
    if (host)
        host->showBar({.tone = tone, .message = message});
}

void billFormGo(const QString &location)
{
    if (AppRouter *router = AppServices::find<AppRouter>())
        router->go(location);
}

// A card of the form whose border and ground follow a change of theme.
QFrame *billFormCard(QWidget *parent, QVBoxLayout **layout, const QString &name)
{
    QFrame *card = accountingCard(QString(), parent, layout);
    card->setObjectName(name);
    VandoTheme::onChange(card, [card] {
        const VandoPalette &palette = VandoTheme::current().palette;
        card->setStyleSheet(QStringLiteral("QFrame[accountingCard=\"true\"] { border: 1px solid %1; border-radius: 10px; background: %2; }")
                                .arg(palette.border.name(), palette.card.name()));
    });
    return card;
}

QLabel *billFormCaption(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setStyleSheet(QStringLiteral("font-weight: 600;"));
    return label;
}

QLabel *billFormFieldError(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    VandoTheme::follow(label, [label] { label->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(erptone::error().name())); });
    label->setVisible(false);
    return label;
}

} // namespace

// ---------------------------------------------------------------------------------------------

VendorBillLineDraft VendorBillLineDraft::fromMap(const Json &line)
{
    VendorBillLineDraft draft;
    const auto text = [&](const char *key, const QString &missing) {
        const Json *value = json::find(line, key);
        return value && !value->is_null() ? json::textForm(*value).value_or(missing) : missing;
    };
    draft.description = text("description", QString());
    draft.quantity = text("quantity", QString());
    draft.unitPrice = text("unit_price", QString());
    draft.taxRate = text("tax_rate", QStringLiteral("0"));
    draft.accountId = billFormId(line, "account_id");
    draft.costCenterId = billFormId(line, "cost_center_id");
    return draft;
}

std::optional<Decimal> VendorBillLineDraft::qty(MoneyProblem *problem) const
{
    return billFormFigure(quantity, problem);
}

std::optional<Decimal> VendorBillLineDraft::price(MoneyProblem *problem) const
{
    return billFormFigure(unitPrice, problem);
}

std::optional<Decimal> VendorBillLineDraft::rate(MoneyProblem *problem) const
{
    return billFormFigure(taxRate, problem);
}

std::optional<VendorBillLineDraft::Amounts> VendorBillLineDraft::amounts(int decimals) const
{
    const std::optional<Decimal> q = qty();
    const std::optional<Decimal> p = price();
    const std::optional<Decimal> r = rate();
    if (!q || !p || !r)
        return std::nullopt;
    // Worked out exactly (no binary fractions) and rounded once per amount: 0.125 is 0.13 and
    // 1.005 is 1.01, as on paper.
    const __int128 gross = __int128(q->units) * p->units; // scale q + p
    const int grossScale = q->scale + p->scale;
    const __int128 minorScale = billFormPow10(decimals);
    const __int128 net = billFormRound(gross * minorScale, billFormPow10(grossScale));
    // The rate is a percentage: two more places.
    const __int128 tax = billFormRound(gross * r->units * minorScale, billFormPow10(grossScale + r->scale + 2));
    const __int128 limit = Money::kMaxMinorUnits;
    const __int128 sum = net + tax;
    for (const __int128 value : {net, tax, sum})
        if (value > limit || value < -limit)
            return std::nullopt;
    return Amounts{Money::fromMinor(qint64(net), decimals), Money::fromMinor(qint64(tax), decimals), Money::fromMinor(qint64(sum), decimals)};
}

// ---------------------------------------------------------------------------------------------

VendorBillFormPage::VendorBillFormPage(std::optional<QString> id, QWidget *parent) : QWidget(parent), m_id(std::move(id))
{
    setObjectName(QStringLiteral("vendorBillFormPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_headerBox = new QWidget(this);
    auto *headerLayout = new QVBoxLayout(m_headerBox);
    headerLayout->setContentsMargins(24, 20, 24, 0);
    outer->addWidget(m_headerBox);
    m_loadingView = new QWidget(this);
    m_loadingView->setObjectName(QStringLiteral("vendorBillLoading"));
    auto *lv = new QVBoxLayout(m_loadingView);
    lv->addStretch(1);
    lv->addWidget(new VandoSpinner(36, 4, m_loadingView), 0, Qt::AlignCenter);
    lv->addStretch(1);
    outer->addWidget(m_loadingView);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(m_scroll);
    buildForm();
    _addLine();
    _seedTenantCurrency();
    _bootstrap();
    // Colours are read from the theme as the rows are drawn: draw them again for another theme.
    VandoTheme::onChange(this, [this] { renderLines(); });
}

VendorBillFormPage::~VendorBillFormPage() = default;

QString VendorBillFormPage::currencyCode() const
{
    if (m_currency && !m_currency->trimmed().isEmpty())
        return *m_currency;
    return tenantCurrencyCode();
}

int VendorBillFormPage::amountDecimals() const
{
    return vando::currencyDecimals(currencyCode());
}

QString VendorBillFormPage::billNumber() const
{
    return m_number->text();
}

QString VendorBillFormPage::reference() const
{
    return m_reference->text();
}

QString VendorBillFormPage::billDate() const
{
    return m_billDate->text();
}

QString VendorBillFormPage::dueDate() const
{
    return m_dueDate->text();
}

QString VendorBillFormPage::notes() const
{
    return m_notes->toPlainText();
}

Money VendorBillFormPage::_subtotal() const
{
    const int decimals = amountDecimals();
    Money sum(decimals);
    for (const VendorBillLineDraft &line : m_lines)
        if (const auto a = line.amounts(decimals))
            sum += a->net;
    return sum;
}

Money VendorBillFormPage::_taxTotal() const
{
    const int decimals = amountDecimals();
    Money sum(decimals);
    for (const VendorBillLineDraft &line : m_lines)
        if (const auto a = line.amounts(decimals))
            sum += a->tax;
    return sum;
}

Money VendorBillFormPage::_total() const
{
    return _subtotal() + _taxTotal();
}

QString VendorBillFormPage::numberFilter(const QString &text)
{
    static const QRegularExpression leading(QStringLiteral("^\\d*\\.?\\d{0,4}"));
    return leading.match(text).captured(0);
}

Json VendorBillFormPage::buildSaveBody(QString *problem) const
{
    const int decimals = amountDecimals();
    const auto refuse = [&](const QString &why) {
        if (problem && problem->isEmpty())
            *problem = why;
    };
    Json lines = Json::array();
    // The header is the sum of the lines sent, so the bill always agrees with its lines.
    Money subtotal(decimals), taxTotal(decimals);
    for (int i = 0; i < m_lines.size(); ++i) {
        const VendorBillLineDraft &line = m_lines[i];
        const int n = i + 1;
        MoneyProblem qtyProblem = MoneyProblem::none, priceProblem = MoneyProblem::none, rateProblem = MoneyProblem::none;
        const std::optional<Decimal> q = line.qty(&qtyProblem);
        const std::optional<Decimal> p = line.price(&priceProblem);
        const std::optional<Decimal> r = line.rate(&rateProblem);
        if (line.description.trimmed().isEmpty()) {
            refuse(vbt::descriptionRequired.text().arg(n));
            continue;
        }
        // A figure that does not read is refused by name, never taken for 0.
        QString why = accountingFigureProblem(accountingLineSubject(n, vbt::qty.text()), line.quantity, qtyProblem, kBillFigureScale);
        if (why.isEmpty())
            why = accountingFigureProblem(accountingLineSubject(n, vbt::unitPrice.text()), line.unitPrice, priceProblem, kBillFigureScale);
        if (why.isEmpty())
            why = accountingFigureProblem(accountingLineSubject(n, vbt::taxRate.text()), line.taxRate, rateProblem, kBillFigureScale);
        if (!why.isEmpty()) {
            refuse(why);
            continue;
        }
        if (q->units <= 0 || p->units <= 0) {
            refuse(vbt::figuresPositive.text().arg(n));
            continue;
        }
        const std::optional<VendorBillLineDraft::Amounts> a = line.amounts(decimals);
        if (!a) {
            refuse(vbt::tooLarge.text().arg(n));
            continue;
        }
        Json item = Json::object();
        item["description"] = line.description.trimmed();
        item["quantity"] = q->toJson();
        item["unit_price"] = p->toJson();
        item["tax_rate"] = r->toJson();
        item["tax_amount"] = a->tax.toJson();
        item["total"] = a->total.toJson();
        if (line.accountId)
            item["account_id"] = *line.accountId;
        if (line.costCenterId && !line.costCenterId->isEmpty())
            item["cost_center_id"] = *line.costCenterId;
        else if (m_costCenterId && !m_costCenterId->isEmpty())
            item["cost_center_id"] = *m_costCenterId;
        else
            item["cost_center_id"] = nullptr;
        lines.push_back(std::move(item));
        subtotal += a->net;
        taxTotal += a->tax;
    }
    const auto dateOrNull = [](const QString &text) { return text.trimmed().isEmpty() ? Json(nullptr) : Json(text.trimmed()); };
    QString code = currencyCode();
    if (code.isEmpty())
        code = QStringLiteral("USD");
    Json body = Json::object();
    body["vendor_id"] = m_vendorId.value_or(QString());
    body["bill_number"] = m_number->text().trimmed();
    body["reference"] = m_reference->text().trimmed();
    body["bill_date"] = dateOrNull(m_billDate->text());
    body["due_date"] = dateOrNull(m_dueDate->text());
    body["currency"] = code;
    body["notes"] = m_notes->toPlainText().trimmed();
    body["subtotal"] = subtotal.toJson();
    body["tax_amount"] = taxTotal.toJson();
    body["total_amount"] = (subtotal + taxTotal).toJson();
    body["lines"] = std::move(lines);
    return body;
}

// ---------------------------------------------------------------------------------------------
// Loading

QCoro::Task<> VendorBillFormPage::_seedTenantCurrency()
{
    if (_isEdit())
        co_return;
    QPointer<VendorBillFormPage> self(this);
    QString code = co_await loadTenantCurrencyCode();
    if (!self)
        co_return;
    if (code.isEmpty())
        code = QStringLiteral("USD");
    // A currency the user chose while the answer was on its way stays.
    if (!m_currency || m_currency->trimmed().isEmpty()) {
        m_currency = code;
        renderChoices();
        updateTotals();
    }
}

QCoro::Task<> VendorBillFormPage::_bootstrap()
{
    QPointer<VendorBillFormPage> self(this);
    m_loading = true;
    showState();
    QList<Json> vendors, currencies, centres;
    std::optional<Json> record;
    std::optional<QString> failure;
    try {
        const ErpService vendorService(QStringLiteral("accounting"), QStringLiteral("vendors"));
        const ErpService currencyService(QStringLiteral("lookups"), QStringLiteral("currencies"));
        const ErpService centreService(QStringLiteral("accounting"), QStringLiteral("cost-centers"));
        // The three lists are under way together before the first answer is awaited.
        QCoro::Task<QList<Json>> vendorsTask = vendorService.list();
        QCoro::Task<QList<Json>> currenciesTask = currencyService.list();
        QCoro::Task<QList<Json>> centresTask = centreService.list();
        const QList<Json> vendorRows = co_await std::move(vendorsTask);
        const QList<Json> currencyRows = co_await std::move(currenciesTask);
        const QList<Json> centreRows = co_await std::move(centresTask);
        vendors = billFormObjects(vendorRows);
        currencies = billFormObjects(currencyRows);
        centres = billFormObjects(centreRows);
        // Amounts of the bill read in the tenant's currency until it names its own.
        co_await loadTenantCurrencyCode();
        if (_isEdit()) {
            const QString id = m_id.value_or(QString());
            if (!isAddressableSegment(id)) {
                failure = vbt::notFound.text();
            } else {
                const QString path = pathWithId(QStringLiteral("/accounting/vendor-bills"), id);
                const ApiResponse answer = co_await ApiClient::instance().get(path);
                if (!answer.isSuccess())
                    failure = answer.message();
                else if (!(record = ErpService::unwrapRecord(answer, QStringLiteral("vendor-bills"))))
                    failure = vbt::notFound.text();
            }
        }
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    } catch (...) {
        failure = ConnectionFailure::sentence();
    }
    if (!self)
        co_return;
    m_vendors = std::move(vendors);
    m_currencies = std::move(currencies);
    m_costCenters = std::move(centres);
    m_loading = false;
    if (record && record->is_object()) {
        _populateFromRecord(*record);
        m_loadFailed = false;
        setError(std::nullopt);
    } else if (failure) {
        // Editing without the stored bill: an update now would write an empty bill over it.
        m_loadFailed = _isEdit();
        setError(failure);
    }
    renderChoices();
    renderLines();
    showState();
    Q_EMIT loadFinished();
}

QCoro::Task<> VendorBillFormPage::retryLoad()
{
    if (m_loading)
        co_return;
    co_await _bootstrap();
}

void VendorBillFormPage::_populateFromRecord(const Json &record)
{
    m_vendorId = billFormId(record, "vendor_id");
    m_number->setText(json::text(record, "bill_number"));
    m_reference->setText(json::text(record, "reference"));
    m_notes->setPlainText(json::text(record, "notes"));
    m_billDate->setText(billFormDateOnly(json::find(record, "bill_date")));
    m_dueDate->setText(billFormDateOnly(json::find(record, "due_date")));
    if (const QString code = json::text(record, "currency").trimmed(); !code.isEmpty())
        m_currency = code;
    m_lines.clear();
    const Json *lines = json::find(record, "lines");
    if (lines && lines->is_array())
        for (const Json &line : *lines)
            if (line.is_object())
                m_lines.append(VendorBillLineDraft::fromMap(line));
    if (m_lines.isEmpty())
        m_lines.append(VendorBillLineDraft::empty());
    QStringList centres;
    for (const VendorBillLineDraft &line : m_lines)
        if (line.costCenterId && !line.costCenterId->isEmpty() && !centres.contains(*line.costCenterId))
            centres << *line.costCenterId;
    m_costCenterId = centres.size() == 1 ? std::optional<QString>(centres.first()) : std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// What the controls do

void VendorBillFormPage::chooseVendor(std::optional<QString> id)
{
    if (id && id->isEmpty())
        id.reset();
    m_vendorId = id;
    if (m_vendorId)
        m_vendorInvalid = false;
    renderChoices();
}

void VendorBillFormPage::chooseCurrency(std::optional<QString> code)
{
    if (code && code->trimmed().isEmpty())
        code.reset();
    m_currency = code;
    renderChoices();
    updateTotals();
}

void VendorBillFormPage::chooseCostCenter(std::optional<QString> id)
{
    if (id && id->isEmpty())
        id.reset();
    m_costCenterId = id;
    renderChoices();
}

void VendorBillFormPage::setHeaderText(const QString &field, const QString &text)
{
    if (field == QLatin1String("bill_number"))
        m_number->setText(text);
    else if (field == QLatin1String("reference"))
        m_reference->setText(text);
    else if (field == QLatin1String("notes"))
        m_notes->setPlainText(text);
}

std::pair<QDate, QDate> VendorBillFormPage::dateBounds(const QString &field) const
{
    // A bill cannot be dated in the future; it falls due no earlier than it was dated.
    if (field == QLatin1String("bill"))
        return {QDate(2020, 1, 1), QDate::currentDate()};
    const QDate billDay = billFormParseDate(m_billDate->text());
    return {billDay.isValid() ? billDay : QDate(2020, 1, 1), QDate(2099, 1, 1)};
}

void VendorBillFormPage::pickBillDate(QDate date)
{
    const auto [first, last] = dateBounds(QStringLiteral("bill"));
    if (!date.isValid() || date < first || date > last)
        return;
    m_billDate->setText(billFormDate(date));
    m_dateInvalid = false;
    m_dateError->setVisible(false);
    const QDate due = billFormParseDate(m_dueDate->text());
    if (due.isValid() && due < date)
        m_dueDate->setText(m_billDate->text());
}

void VendorBillFormPage::pickDueDate(QDate date)
{
    const auto [first, last] = dateBounds(QStringLiteral("due"));
    if (date.isValid() && date >= first && date <= last)
        m_dueDate->setText(billFormDate(date));
}

void VendorBillFormPage::_addLine()
{
    m_lines.append(VendorBillLineDraft::empty());
    renderLines();
}

void VendorBillFormPage::_removeLine(int position)
{
    if (m_lines.size() <= 1 || position < 0 || position >= m_lines.size())
        return;
    m_lines.removeAt(position);
    renderLines();
}

void VendorBillFormPage::setLineText(int position, const QString &field, const QString &text)
{
    if (position < 0 || position >= m_lines.size())
        return;
    VendorBillLineDraft &line = m_lines[position];
    QString kept = text;
    if (field == QLatin1String("description")) {
        line.description = text;
    } else {
        kept = numberFilter(text);
        if (field == QLatin1String("quantity"))
            line.quantity = kept;
        else if (field == QLatin1String("unit_price"))
            line.unitPrice = kept;
        else if (field == QLatin1String("tax_rate"))
            line.taxRate = kept;
        else
            return;
    }
    // Typing changes the figures only: the row and its focus stay.
    if (QWidget *row = m_linesBox->findChild<QWidget *>(QStringLiteral("vendorBillLine_%1").arg(position)))
        if (auto *input = row->findChild<QLineEdit *>(QStringLiteral("vendorBillLine_") + field); input && input->text() != kept)
            input->setText(kept);
    updateTotals();
}

bool VendorBillFormPage::validateFields()
{
    m_vendorInvalid = !m_vendorId || m_vendorId->isEmpty();
    m_dateInvalid = m_billDate->text().trimmed().isEmpty();
    m_vendorError->setVisible(m_vendorInvalid);
    m_dateError->setVisible(m_dateInvalid);
    return !m_vendorInvalid && !m_dateInvalid;
}

void VendorBillFormPage::setError(std::optional<QString> error)
{
    m_error = std::move(error);
    showState();
}

QCoro::Task<> VendorBillFormPage::_save()
{
    // Until the edited bill has loaded there is nothing right to save.
    if (m_saving || m_loading || m_loadFailed)
        co_return;
    QPointer<VendorBillFormPage> self(this);
    if (!validateFields())
        co_return;
    if (!m_vendorId || m_vendorId->isEmpty()) {
        setError(vbt::vendorRequired.text());
        co_return;
    }
    QString refusal;
    Json body = buildSaveBody(&refusal);
    if (!refusal.isEmpty()) {
        setError(refusal);
        Q_EMIT saveFinished();
        co_return;
    }
    m_saving = true;
    setError(std::nullopt);
    const bool editing = _isEdit();
    const QString editId = m_id.value_or(QString());
    std::optional<ApiResponse> answer;
    std::optional<QString> failure;
    try {
        const ErpService bills(QStringLiteral("accounting"), QStringLiteral("vendor-bills"));
        if (editing)
            answer = co_await bills.update(editId, std::move(body));
        else
            answer = co_await bills.create(std::move(body));
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    } catch (...) {
        failure = ConnectionFailure::sentence();
    }
    if (!self)
        co_return;
    if (failure || !answer->isSuccess()) {
        // A failed save keeps everything typed.
        m_saving = false;
        QString message = failure.value_or(QString());
        if (!failure && answer->body().is_object())
            message = json::text(answer->body(), "message");
        setError(message.isEmpty() ? vbt::saveFailed.text() : message);
        Q_EMIT saveFinished();
        co_return;
    }
    const bool pendingApproval = answer->statusCode() == 202;
    const Json answerBody = answer->body();
    if (m_customFields.saveFor) {
        try {
            QCoro::Task<> saving = m_customFields.saveFor(m_id, answerBody, pendingApproval);
            co_await std::move(saving);
        } catch (...) {
        }
    }
    if (!self)
        co_return;
    m_saving = false;
    showState();
    if (pendingApproval) {
        // Nothing was created or changed yet: the change waits for a checker.
        QString approvalId;
        if (answer->data().is_object())
            approvalId = json::text(answer->data(), "approval_id");
        if (approvalId.isEmpty() && answerBody.is_object())
            approvalId = json::text(answerBody, "approval_id");
        showErpPendingApproval(this, approvalId);
    } else {
        billFormSnack(this, (editing ? vbt::updated : vbt::created).text(), SnackTone::success);
    }
    Q_EMIT saveFinished();
    billFormGo(QStringLiteral("/accounting/vendor-bills"));
}

QCoro::Task<> VendorBillFormPage::_pickDate(QString field)
{
    QPointer<VendorBillFormPage> self(this);
    const auto [first, last] = dateBounds(field);
    const bool isBill = field == QLatin1String("bill");
    QDate start = billFormParseDate(isBill ? m_billDate->text() : m_dueDate->text());
    if (!start.isValid()) {
        const QDate billDay = billFormParseDate(m_billDate->text());
        start = !isBill && billDay.isValid() ? billDay : QDate::currentDate();
    }
    start = std::clamp(start, first, last);
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QLatin1String(kDatePickerName));
    auto *v = new QVBoxLayout(dialog);
    auto *calendar = new QCalendarWidget(dialog);
    calendar->setObjectName(QStringLiteral("vendorBillCalendar"));
    calendar->setMinimumDate(first);
    calendar->setMaximumDate(last);
    calendar->setSelectedDate(start);
    v->addWidget(calendar);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    v->addWidget(buttons);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    const QDate picked = calendar->selectedDate();
    dialog->deleteLater();
    if (!self || result != QDialog::Accepted)
        co_return;
    if (isBill)
        pickBillDate(picked);
    else
        pickDueDate(picked);
}

// ---------------------------------------------------------------------------------------------
// Views

void VendorBillFormPage::buildForm()
{
    const VandoPalette &palette = VandoTheme::current().palette;
    m_form = new QWidget;
    m_form->setObjectName(QStringLiteral("vendorBillForm"));
    auto *column = new QVBoxLayout(m_form);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(14);
    const auto tr = [this](std::function<void()> apply) {
        apply();
        m_texts.append(std::move(apply));
    };
    const bool editing = _isEdit();

    // 1. Header with Cancel and Save/Update.
    auto *cancel = accountingButton(QString(), palette.primary, false, m_headerBox, QStringLiteral("arrow_back"));
    cancel->setObjectName(QStringLiteral("vendorBillCancel"));
    tr([cancel] { cancel->setText(vbt::cancel.text()); });
    connect(cancel, &QPushButton::clicked, this, [] { billFormGo(QStringLiteral("/accounting/vendor-bills")); });
    m_saveButton = accountingButton(QString(), palette.primary, true, m_headerBox, QStringLiteral("save"));
    m_saveButton->setObjectName(QStringLiteral("vendorBillSave"));
    tr([this, editing] { m_saveButton->setText((editing ? vbt::update : vbt::save).text()); });
    m_saveSpinner = new VandoSpinner(16, 2, m_saveButton);
    m_saveSpinner->setColor(Qt::white);
    m_saveSpinner->move(10, 8);
    m_saveSpinner->setVisible(false);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { _save(); });
    // The header stays above the spinner, so Cancel is there while the bill loads.
    auto *header = buildPageHeader(QString(), {.actions = {cancel, m_saveButton}}, m_headerBox);
    tr([header, editing] {
        header->setTitle((editing ? vbt::editTitle : vbt::addTitle).text());
        header->setBreadcrumbs(QStringList{vbt::accounting.text(), vbt::bills.text(), (editing ? vbt::edit : vbt::add).text()});
    });
    m_headerBox->layout()->addWidget(header);

    // 2. Error box.
    m_errorBox = new QFrame(m_form);
    m_errorBox->setObjectName(QStringLiteral("vendorBillErrorBox"));
    auto *eh = new QHBoxLayout(m_errorBox);
    eh->setContentsMargins(12, 10, 12, 10);
    auto *errorIcon = new QLabel(m_errorBox);
    eh->addWidget(errorIcon, 0, Qt::AlignTop);
    m_errorLabel = new QLabel(m_errorBox);
    m_errorLabel->setObjectName(QStringLiteral("vendorBillError"));
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    // The red panel and its text follow a change of theme.
    VandoTheme::follow(m_errorBox, [this, errorIcon] {
        const QColor red = erptone::error();
        m_errorBox->setStyleSheet(QStringLiteral("#vendorBillErrorBox { background: %1; border: 1px solid %2; border-radius: 8px; }")
                                      .arg(erptone::css(QColor(red.red(), red.green(), red.blue(), 26)),
                                           erptone::css(QColor(red.red(), red.green(), red.blue(), 90))));
        errorIcon->setPixmap(VandoIcons::icon(QStringLiteral("error_outline"), red, 20).pixmap(20, 20));
        m_errorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(red.name()));
    });
    eh->addWidget(m_errorLabel, 1);
    m_retryButton = accountingButton(QString(), palette.primary, false, m_errorBox, QStringLiteral("refresh"));
    m_retryButton->setObjectName(QStringLiteral("vendorBillRetry"));
    tr([this] { m_retryButton->setText(vbt::retry.text()); });
    connect(m_retryButton, &QPushButton::clicked, this, [this] { retryLoad(); });
    eh->addWidget(m_retryButton, 0, Qt::AlignTop);
    column->addWidget(m_errorBox);

    // 3. Header card.
    QVBoxLayout *card = nullptr;
    QFrame *headerCard = billFormCard(m_form, &card, QStringLiteral("vendorBillHeaderCard"));
    const auto sectionTitle = [&](QWidget *parent, const Tr3 &text) {
        auto *title = new QLabel(parent);
        title->setObjectName(QStringLiteral("vendorBillSectionTitle"));
        VandoTheme::follow(title, [title] {
            title->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 700; letter-spacing: 1px; color: %1;")
                                     .arg(VandoTheme::current().palette.textSecondary.name()));
        });
        tr([title, text] { title->setText(text.text().toUpper()); });
        return title;
    };
    card->addWidget(sectionTitle(headerCard, vbt::header));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);
    const auto cell = [&](int row, int col, const Tr3 &caption, QWidget *input, QWidget *below) {
        auto *box = new QWidget(headerCard);
        auto *bv = new QVBoxLayout(box);
        bv->setContentsMargins(0, 0, 0, 0);
        bv->setSpacing(4);
        QLabel *label = billFormCaption(box);
        tr([label, caption] { label->setText(caption.text()); });
        bv->addWidget(label);
        bv->addWidget(input);
        if (below)
            bv->addWidget(below);
        bv->addStretch(1);
        grid->addWidget(box, row, col);
    };
    m_vendor = new QComboBox(headerCard);
    m_vendor->setObjectName(QStringLiteral("vendorBillVendor"));
    connect(m_vendor, &QComboBox::activated, this, [this](int index) {
        const QString value = m_vendor->itemData(index).toString();
        chooseVendor(value.isEmpty() ? std::nullopt : std::optional<QString>(value));
    });
    m_vendorError = billFormFieldError(headerCard, QStringLiteral("vendorBillVendorError"));
    tr([this] { m_vendorError->setText(vbt::required.text()); });
    m_currencyBox = new QComboBox(headerCard);
    m_currencyBox->setObjectName(QStringLiteral("vendorBillCurrency"));
    connect(m_currencyBox, &QComboBox::activated, this, [this](int index) {
        const QString value = m_currencyBox->itemData(index).toString();
        chooseCurrency(value.isEmpty() ? std::nullopt : std::optional<QString>(value));
    });
    m_number = new QLineEdit(headerCard);
    m_number->setObjectName(QStringLiteral("vendorBillNumber"));
    m_reference = new QLineEdit(headerCard);
    m_reference->setObjectName(QStringLiteral("vendorBillReference"));
    const auto dateInput = [&](const QString &name, const QString &field) {
        auto *box = new QWidget(headerCard);
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        auto *input = new QLineEdit(box);
        input->setObjectName(name);
        input->setReadOnly(true);
        tr([input] { input->setPlaceholderText(vbt::dateHint.text()); });
        auto *pick = new QToolButton(box);
        pick->setObjectName(name + QStringLiteral("Pick"));
        VandoTheme::follow(pick, [pick] { pick->setIcon(VandoIcons::icon(QStringLiteral("calendar_today"), VandoTheme::current().palette.textSecondary, 18)); });
        connect(pick, &QToolButton::clicked, this, [this, field] { _pickDate(field); });
        h->addWidget(input, 1);
        h->addWidget(pick);
        return std::pair{box, input};
    };
    auto [billDateBox, billDateInput] = dateInput(QStringLiteral("vendorBillDate"), QStringLiteral("bill"));
    auto [dueDateBox, dueDateInput] = dateInput(QStringLiteral("vendorBillDueDate"), QStringLiteral("due"));
    m_billDate = billDateInput;
    m_dueDate = dueDateInput;
    m_dateError = billFormFieldError(headerCard, QStringLiteral("vendorBillDateError"));
    tr([this] { m_dateError->setText(vbt::required.text()); });
    cell(0, 0, vbt::vendor, m_vendor, m_vendorError);
    cell(0, 1, vbt::currency, m_currencyBox, nullptr);
    cell(1, 0, vbt::billNumber, m_number, nullptr);
    cell(1, 1, vbt::reference, m_reference, nullptr);
    cell(2, 0, vbt::billDate, billDateBox, m_dateError);
    cell(2, 1, vbt::dueDate, dueDateBox, nullptr);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    card->addLayout(grid);
    QLabel *centreCaption = billFormCaption(headerCard);
    tr([centreCaption] { centreCaption->setText(vbt::costCenter.text()); });
    card->addWidget(centreCaption);
    m_costCenter = new QComboBox(headerCard);
    m_costCenter->setObjectName(QStringLiteral("vendorBillCostCenter"));
    connect(m_costCenter, &QComboBox::activated, this, [this](int index) {
        const QString value = m_costCenter->itemData(index).toString();
        chooseCostCenter(value.isEmpty() ? std::nullopt : std::optional<QString>(value));
    });
    card->addWidget(m_costCenter);
    auto *centreNote = new QLabel(headerCard);
    centreNote->setWordWrap(true);
    VandoTheme::follow(centreNote, [centreNote] {
        centreNote->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(VandoTheme::current().palette.textSecondary.name()));
    });
    tr([centreNote] { centreNote->setText(vbt::costCenterNote.text()); });
    card->addWidget(centreNote);
    QLabel *notesCaption = billFormCaption(headerCard);
    tr([notesCaption] { notesCaption->setText(vbt::notes.text()); });
    card->addWidget(notesCaption);
    m_notes = new QPlainTextEdit(headerCard);
    m_notes->setObjectName(QStringLiteral("vendorBillNotes"));
    m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * 2 + 18);
    card->addWidget(m_notes);
    column->addWidget(headerCard);

    // 4. Lines card.
    QVBoxLayout *linesLayout = nullptr;
    QFrame *linesCard = billFormCard(m_form, &linesLayout, QStringLiteral("vendorBillLinesCard"));
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(sectionTitle(linesCard, vbt::lineItems));
    titleRow->addStretch(1);
    auto *addLineButton = new QPushButton(linesCard);
    addLineButton->setObjectName(QStringLiteral("vendorBillAddLine"));
    VandoTheme::follow(addLineButton, [addLineButton] { addLineButton->setIcon(VandoIcons::icon(QStringLiteral("add"), erptone::on(VandoTheme::current().palette.primary), 18)); });
    VandoTheme::setStyleProperty(addLineButton, "vandoVariant", QStringLiteral("text"));
    tr([addLineButton] { addLineButton->setText(vbt::addLine.text()); });
    connect(addLineButton, &QPushButton::clicked, this, &VendorBillFormPage::_addLine);
    titleRow->addWidget(addLineButton);
    linesLayout->addLayout(titleRow);
    auto *heads = new QWidget(linesCard);
    auto *hh = new QHBoxLayout(heads);
    hh->setContentsMargins(0, 0, 0, 0);
    const Tr3 *headTexts[] = {&vbt::description, &vbt::qty, &vbt::unitPrice, &vbt::taxRate, &vbt::lineTotal};
    for (int i = 0; i < 5; ++i) {
        auto *head = new QLabel(heads);
        VandoTheme::follow(head, [head] {
            head->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 12px; color: %1;").arg(VandoTheme::current().palette.textSecondary.name()));
        });
        head->setAlignment((i == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        const Tr3 *text = headTexts[i];
        tr([head, text] { head->setText(text->text()); });
        hh->addWidget(head, kBillColumnStretch[i]);
    }
    hh->addSpacing(34);
    linesLayout->addWidget(heads);
    m_linesBox = new QWidget(linesCard);
    m_linesBox->setObjectName(QStringLiteral("vendorBillLines"));
    m_linesLayout = new QVBoxLayout(m_linesBox);
    m_linesLayout->setContentsMargins(0, 0, 0, 0);
    m_linesLayout->setSpacing(8);
    linesLayout->addWidget(m_linesBox);
    column->addWidget(linesCard);

    // 5. Totals card.
    QVBoxLayout *totals = nullptr;
    QFrame *totalsCard = billFormCard(m_form, &totals, QStringLiteral("vendorBillTotalsCard"));
    const auto totalRow = [&](const Tr3 &caption, const QString &name, bool strong) {
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        auto *label = new QLabel(totalsCard);
        tr([label, caption] { label->setText(caption.text()); });
        auto *value = new QLabel(totalsCard);
        value->setObjectName(name);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(160);
        if (strong) {
            label->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 16px;"));
            value->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 18px;"));
        }
        row->addWidget(label);
        row->addWidget(value);
        totals->addLayout(row);
        return value;
    };
    m_subtotalLabel = totalRow(vbt::subtotal, QStringLiteral("vendorBillSubtotal"), false);
    m_taxLabel = totalRow(vbt::tax, QStringLiteral("vendorBillTaxTotal"), false);
    auto *divider = new QFrame(totalsCard);
    divider->setFrameShape(QFrame::HLine);
    VandoTheme::follow(divider, [divider] { divider->setStyleSheet(QStringLiteral("color: %1;").arg(VandoTheme::current().palette.border.name())); });
    totals->addWidget(divider);
    m_totalLabel = totalRow(vbt::total, QStringLiteral("vendorBillTotal"), true);
    column->addWidget(totalsCard);

    // 6. Custom fields.
    m_customFields = ErpFormSections::customFieldsFactory()(
        {.module = QStringLiteral("accounting"), .resource = QStringLiteral("vendor-bills"), .recordId = m_id, .readOnly = false}, m_form);
    if (m_customFields.widget)
        column->addWidget(m_customFields.widget);
    column->addStretch(1);
    m_scroll->setWidget(m_form);
    renderChoices();
}

void VendorBillFormPage::renderChoices()
{
    const auto fill = [](QComboBox *box, const QList<std::pair<QString, QString>> &items, const std::optional<QString> &chosen) {
        box->clear();
        for (const auto &[label, value] : items)
            box->addItem(label, value);
        int index = chosen ? box->findData(*chosen) : 0;
        if (chosen && index < 0) {
            // A stored choice the list does not hold stays chosen, shown by its value.
            box->addItem(*chosen, *chosen);
            index = box->count() - 1;
        }
        box->setCurrentIndex(std::max(index, 0));
    };
    QList<std::pair<QString, QString>> vendors{{QString(), QString()}};
    for (const Json &vendor : m_vendors)
        vendors.append({json::text(vendor, "name"), json::text(vendor, "id")});
    fill(m_vendor, vendors, m_vendorId);
    m_vendorError->setVisible(m_vendorInvalid);

    QList<std::pair<QString, QString>> currencies;
    for (const Json &currency : m_currencies)
        currencies.append({json::text(currency, "name") + QStringLiteral(" (") + json::text(currency, "code") + QLatin1Char(')'),
                           json::text(currency, "code")});
    // Without a list the one choice is the tenant's own currency.
    if (currencies.isEmpty() && !currencyCode().isEmpty())
        currencies.append({currencyCode(), currencyCode()});
    fill(m_currencyBox, currencies, m_currency);

    QList<std::pair<QString, QString>> centres{{vbt::none.text(), QString()}};
    for (const Json &centre : m_costCenters) {
        const QString code = json::text(centre, "code");
        const QString name = json::text(centre, "name");
        centres.append({code.isEmpty() ? name : code + QStringLiteral(" · ") + name, json::text(centre, "id")});
    }
    fill(m_costCenter, centres, m_costCenterId);
}

void VendorBillFormPage::renderLines()
{
    while (QLayoutItem *item = m_linesLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Until it is deleted, an old row must not be taken for the line of its position.
            w->setObjectName(QString());
            for (QWidget *child : w->findChildren<QWidget *>())
                child->setObjectName(QString());
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_lineTotals.clear();
    const bool single = m_lines.size() <= 1;
    for (int i = 0; i < m_lines.size(); ++i) {
        const VendorBillLineDraft &line = m_lines[i];
        auto *row = new QWidget(m_linesBox);
        row->setObjectName(QStringLiteral("vendorBillLine_%1").arg(i));
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        const auto input = [&](const QString &field, const QString &text, const Tr3 &hint, int stretch) {
            auto *edit = new QLineEdit(text, row);
            edit->setObjectName(QStringLiteral("vendorBillLine_") + field);
            edit->setPlaceholderText(hint.text());
            edit->setToolTip(hint.text());
            if (field != QLatin1String("description")) {
                edit->setAlignment(Qt::AlignRight);
                edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            }
            connect(edit, &QLineEdit::textEdited, this, [this, i, field](const QString &t) { setLineText(i, field, t); });
            h->addWidget(edit, stretch);
        };
        input(QStringLiteral("description"), line.description, vbt::description, kBillColumnStretch[0]);
        input(QStringLiteral("quantity"), line.quantity, vbt::qty, kBillColumnStretch[1]);
        input(QStringLiteral("unit_price"), line.unitPrice, vbt::unitPrice, kBillColumnStretch[2]);
        input(QStringLiteral("tax_rate"), line.taxRate, vbt::taxRate, kBillColumnStretch[3]);
        auto *total = new QLabel(row);
        total->setObjectName(QStringLiteral("vendorBillLine_total"));
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        total->setStyleSheet(QStringLiteral("font-weight: 700;"));
        m_lineTotals.append(total);
        h->addWidget(total, kBillColumnStretch[4]);
        auto *remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("vendorBillLine_remove"));
        remove->setAutoRaise(true);
        remove->setIcon(VandoIcons::icon(QStringLiteral("delete_outline"), single ? erptone::hint() : erptone::error(), 20));
        remove->setEnabled(!single);
        remove->setToolTip((single ? vbt::lastLine : vbt::removeLine).text());
        connect(remove, &QToolButton::clicked, this, [this, i] { _removeLine(i); });
        h->addWidget(remove);
        m_linesLayout->addWidget(row);
    }
    updateTotals();
}

void VendorBillFormPage::updateTotals()
{
    const int decimals = amountDecimals();
    for (int i = 0; i < m_lineTotals.size() && i < m_lines.size(); ++i) {
        const auto a = m_lines[i].amounts(decimals);
        m_lineTotals[i]->setText(a ? a->total.grouped() : QStringLiteral("—"));
    }
    // The amounts carry the bill's currency, the tenant's until one is chosen.
    const QString code = currencyCode();
    const auto money = [&](const Money &amount) { return code.isEmpty() ? amount.grouped() : code + QLatin1Char(' ') + amount.grouped(); };
    m_subtotalLabel->setText(money(_subtotal()));
    m_taxLabel->setText(money(_taxTotal()));
    m_totalLabel->setText(money(_total()));
}

void VendorBillFormPage::showState()
{
    m_loadingView->setVisible(m_loading);
    m_scroll->setVisible(!m_loading);
    if (m_error)
        m_errorLabel->setText(*m_error);
    m_errorBox->setVisible(m_error.has_value());
    m_retryButton->setVisible(m_loadFailed);
    m_saveButton->setEnabled(!m_loading && !m_saving && !m_loadFailed);
    m_saveSpinner->setVisible(m_saving);
    m_saveButton->setIcon(m_saving ? QIcon() : VandoIcons::icon(QStringLiteral("save"), Qt::white, 18));
}

void VendorBillFormPage::retranslate()
{
    for (const auto &apply : m_texts)
        apply();
    renderChoices();
    renderLines();
}

void VendorBillFormPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_form)
        retranslate();
}

} // namespace vando::accounting
