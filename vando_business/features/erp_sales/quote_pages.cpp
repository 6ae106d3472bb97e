#include "vando_business/features/erp_sales/quote_pages.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/core/utils/tenant_currency.h"
#include "vando_business/features/erp_sales/sales_lines.h"
#include "vando_business/shared/erp/erp_detail_page.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/async/page_action.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/services/erp_service.h"
#include "vando_ui/src/kit/number_format.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QDate>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vando::sales {

namespace {

namespace qt {
const Tr3 quotes{"Quotes", "Devis", "Nukuu"};
const Tr3 sales{"Sales", "Ventes", "Mauzo"};
const Tr3 addTitle{"Add Quote", "Ajouter un devis", "Ongeza Nukuu"};
const Tr3 add{"Add", "Ajouter", "Ongeza"};
const Tr3 editTitle{"Edit Quote", "Modifier le devis", "Hariri Nukuu"};
const Tr3 edit{"Edit", "Modifier", "Hariri"};
const Tr3 customer{"Customer", "Client", "Mteja"};
const Tr3 number{"Quote Number", "Numéro de devis", "Nambari ya Nukuu"};
const Tr3 date{"Quote Date", "Date du devis", "Tarehe ya Nukuu"};
const Tr3 validUntil{"Valid Until", "Valable Jusqu'à", "Halali Hadi"};
const Tr3 notes{"Notes", "Notes", "Maelezo"};
const Tr3 colNumber{"Quote #", "Devis n°", "Nukuu #"};
const Tr3 colDate{"Date", "Date", "Tarehe"};
const Tr3 colTotal{"Total", "Total", "Jumla"};
const Tr3 colStatus{"Status", "Statut", "Hali"};
const Tr3 missingProduct{"Every quote line needs an SCM product.", "Chaque ligne du devis doit avoir un produit SCM.",
                         "Kila mstari wa nukuu unahitaji bidhaa ya SCM."};
const Tr3 markSent{"Mark as Sent", "Marquer comme Envoyé", "Weka kama Imetumwa"};
const Tr3 sending{"Sending...", "Envoi...", "Inatuma..."};
const Tr3 convert{"Convert to order", "Convertir en commande", "Badilisha kuwa agizo"};
const Tr3 sent{"Quote marked as sent.", "Devis marqué comme envoyé.", "Nukuu imewekwa alama kuwa imetumwa."};
const Tr3 orderCreatedStart{"Sales order ", "Commande de vente ", "Agizo la mauzo "};
const Tr3 orderCreatedEnd{" created.", " créée.", " limeundwa."};
const Tr3 heading{"Products and services", "Produits et services", "Bidhaa na huduma"};
const Tr3 noLines{"No product lines on this quote.", "Aucune ligne de produit dans ce devis.",
                  "Hakuna vipengele vya bidhaa kwenye nukuu hii."};
const Tr3 qty{"Qty: ", "Qté : ", "Kiasi: "};
const Tr3 unit{"Unit: ", "Unité : ", "Kipimo: "};
const Tr3 total{"Total: ", "Total : ", "Jumla: "};
const Tr3 linesFailed{"The quote's lines could not be loaded.", "Les lignes du devis n'ont pas pu être chargées.",
                      "Mistari ya nukuu haikuweza kupakiwa."};
const Tr3 linesNotLoaded{"The quote's lines have not loaded yet: retry before saving.",
                         "Les lignes du devis ne sont pas encore chargées : réessayez avant d'enregistrer.",
                         "Mistari ya nukuu bado haijapakiwa: jaribu tena kabla ya kuhifadhi."};
const Tr3 retry{"Retry", "Réessayer", "Jaribu tena"};
} // namespace qt

const Tr3 kSalesNoLines{"Add at least one product or service line.", "Ajoutez au moins une ligne de produit ou de service.",
                        "Ongeza angalau mstari mmoja wa bidhaa au huduma."};
const Tr3 kSalesNoWarehouse{"Select a warehouse for every physical product line.",
                            "Sélectionnez un entrepôt pour chaque ligne de produit physique.",
                            "Chagua ghala kwa kila mstari wa bidhaa halisi."};
const Tr3 kSalesBadInputs{"Every line needs a whole quantity of at least 1 and a valid unit price.",
                          "Chaque ligne doit avoir une quantité entière d'au moins 1 et un prix unitaire valide.",
                          "Kila mstari unahitaji idadi kamili ya angalau 1 na bei sahihi ya kitengo."};

QString quoteText(const Json &record, const char *key)
{
    const Json *value = json::find(record, key);
    if (!value || value->is_null())
        return {};
    return json::textForm(*value).value_or(QString());
}

QList<Json> quoteObjects(const Json &list)
{
    QList<Json> out;
    if (!list.is_array())
        return out;
    for (const Json &entry : list)
        if (entry.is_object())
            out.append(entry);
    return out;
}

QString quoteAmount(const Json &line, const char *key)
{
    return formatThousands(json::number(line, key).value_or(0.0));
}

void quoteGo(const QString &location)
{
    if (AppRouter *router = AppServices::find<AppRouter>())
        router->go(location);
}

QCoro::Task<ApiResponse> quotePost(QString path)
{
    QCoro::Task<ApiResponse> request = ApiClient::instance().post(std::move(path), Json::object());
    ApiResponse answer = co_await std::move(request);
    co_return answer;
}

QCoro::Task<std::optional<QString>> quoteVerdict(std::optional<QString> verdict)
{
    co_return verdict;
}

} // namespace

// ---- shared

QCoro::Task<CustomerLabels> _loadCustomerLabels()
{
    const ErpService service(QStringLiteral("crm"), QStringLiteral("customers"));
    QueryParams query{{QStringLiteral("include_guests"), QStringLiteral("true")}, {QStringLiteral("page_size"), QStringLiteral("100")}};
    QList<Json> rows;
    try {
        QCoro::Task<QList<Json>> request = service.list(std::move(query));
        rows = co_await std::move(request);
    } catch (const ConnectionFailure &) {
        // Without labels the customer cells stay empty; the rest of the list works.
    }
    CustomerLabels labels;
    for (const Json &row : std::as_const(rows)) {
        const QString id = quoteText(row, "id");
        const std::optional<QString> label = customerDisplayLabel(row);
        if (!id.isEmpty() && label && !label->isEmpty())
            labels.insert(id, *label);
    }
    co_return labels;
}

QString customerCellText(const CustomerLabels &labels, const Json &customerId)
{
    if (customerId.is_null())
        return {};
    return labels.value(json::textForm(customerId).value_or(QString()));
}

ErpColumn salesCustomerColumn(std::shared_ptr<const CustomerLabels> labels)
{
    return {.label = qt::customer,
            .key = "customer_id",
            .cellBuilder = [labels](const Json &value, const Json &) -> ErpCell {
                return {.text = labels ? customerCellText(*labels, value) : QString()};
            }};
}

QCoro::Task<> fillCustomerLabels(std::shared_ptr<CustomerLabels> labels, QPointer<ErpListPage> list)
{
    CustomerLabels loaded = co_await _loadCustomerLabels();
    // The list goes with its page; nothing is left to fill once it has.
    if (!list)
        co_return;
    *labels = std::move(loaded);
    list->setConfig(list->config());
}

std::optional<QString> _validateLines(const QList<Json> &items, const Tr3 &missingProduct, QuoteLinesEditor *editor)
{
    if (items.isEmpty())
        return kSalesNoLines.text();
    for (const Json &line : items)
        if (quoteText(line, "product_id").trimmed().isEmpty())
            return missingProduct.text();
    if (hasMissingWarehouse(items))
        return kSalesNoWarehouse.text();
    // The editor marks the inputs that do not read even when the page's copy looks whole.
    const bool marked = editor && editor->markInputProblems();
    if (marked || hasInvalidQuantity(items))
        return kSalesBadInputs.text();
    return std::nullopt;
}

int salesDecimals()
{
    return currencyDecimals(TenantCurrency::cachedCode());
}

QPushButton *salesHeaderButton(QWidget *parent, const QString &objectName, const QString &icon, const QString &text,
                               bool filled, bool busy, bool enabled, std::function<void()> onClick)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    VandoTheme::setStyleProperty(button, "vandoVariant", filled ? QStringLiteral("primary") : QStringLiteral("outlined"));
    const QColor ink = filled ? erptone::onFilled() : VandoTheme::current().palette.primary;
    if (busy) {
        // The indicator stands where the icon was.
        auto *row = new QHBoxLayout(button);
        row->setContentsMargins(10, 0, 0, 0);
        auto *spinner = new VandoSpinner(14, 2, button);
        spinner->setObjectName(objectName + QStringLiteral("Spinner"));
        spinner->setColor(ink);
        row->addWidget(spinner);
        row->addStretch(1);
        button->setText(QStringLiteral("     ") + text);
    } else {
        button->setIcon(VandoIcons::icon(icon, ink, 18));
    }
    button->setEnabled(enabled && !busy);
    QObject::connect(button, &QPushButton::clicked, button, [onClick = std::move(onClick)] {
        if (onClick)
            onClick();
    });
    return button;
}

QLabel *salesItemsLabel(const QString &text, const QString &objectName, bool bold)
{
    auto *l = new QLabel(text);
    l->setObjectName(objectName);
    l->setTextFormat(Qt::PlainText);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

bool startSalesItems(QVBoxLayout *column, const QString &namePrefix, const Tr3 &heading, const Tr3 &empty,
                     bool hasLines)
{
    // The old widgets go on the next turn: the resize or language change that asked for the
    // redraw may still be delivering to them.
    while (QLayoutItem *item = column->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    column->addWidget(salesItemsLabel(heading.text(), namePrefix + QStringLiteral("Heading"), true));
    if (!hasLines)
        column->addWidget(salesItemsLabel(empty.text(), namePrefix + QStringLiteral("Empty")));
    return hasLines;
}

Tr3 titleWithStatus(const Tr3 &title, const std::optional<QString> &status)
{
    if (!status || status->isEmpty())
        return title;
    const QString word = status->left(1).toUpper() + status->mid(1);
    const QString dash = QStringLiteral(" — ");
    return {title.en + dash + word, title.fr + dash + word, title.sw + dash + word};
}

// ---- fields and list

QList<ErpField> _quoteFields()
{
    return {
        {.key = "customer_id", .label = qt::customer, .type = ErpFieldType::apiDropdown, .required = true,
         .optionsModule = "crm", .optionsResource = "customers", .optionLabelKey = "display_name",
         .optionValueKey = "id", .optionLabelTemplate = "{display_name} ({customer_type_label})"},
        {.key = "quote_number", .label = qt::number},
        {.key = "quote_date", .label = qt::date, .type = ErpFieldType::date, .required = true},
        {.key = "expiry_date", .label = qt::validUntil, .type = ErpFieldType::date},
        {.key = "notes", .label = qt::notes, .type = ErpFieldType::multiline, .maxLines = 3},
    };
}

ErpListConfig QuotesListPage::config(std::shared_ptr<const CustomerLabels> names)
{
    const auto isDraft = [](const Json &row) -> std::optional<bool> {
        return quoteText(row, "status").toLower() == QStringLiteral("draft");
    };
    return {
        .module = "sales",
        .resource = "quotes",
        .title = qt::quotes,
        .breadcrumbs = {qt::sales, qt::quotes},
        .columns = {{.label = qt::colNumber, .key = "quote_number"},
                    salesCustomerColumn(names),
                    {.label = qt::colDate, .key = "quote_date"},
                    {.label = qt::validUntil, .key = "expiry_date"},
                    {.label = qt::colTotal, .key = "total_amount"},
                    {.label = qt::colStatus, .key = "status"}},
        .addRoute = "/sales/quotes/add",
        .recordRoute = "/sales/quotes",
        .canEdit = isDraft,
        .canDelete = isDraft,
    };
}

QuotesListPage::QuotesListPage(QWidget *parent) : QWidget(parent), m_names(std::make_shared<CustomerLabels>())
{
    setObjectName(QStringLiteral("quotesListPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_list = new ErpListPage(config(m_names), this);
    column->addWidget(m_list);
    _loadCustomerNames();
}

QCoro::Task<> QuotesListPage::_loadCustomerNames()
{
    return fillCustomerLabels(m_names, m_list);
}

// ---- lines section of the detail page

QuoteItemsDetail::QuoteItemsDetail(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("quoteItemsDetail"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    rebuild();
}

void QuoteItemsDetail::setItems(QList<Json> items)
{
    m_items = std::move(items);
    rebuild();
}

void QuoteItemsDetail::rebuild()
{
    if (!startSalesItems(m_column, QStringLiteral("quoteItems"), qt::heading, qt::noLines, !m_items.isEmpty()))
        return;
    const int decimals = salesDecimals();
    for (const Json &line : std::as_const(m_items)) {
        auto *entry = new QWidget;
        entry->setObjectName(QStringLiteral("quoteItemsEntry"));
        auto *box = new QBoxLayout(m_wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, entry);
        box->setContentsMargins(0, 0, 0, 0);
        QLabel *name = salesItemsLabel(quoteText(line, "product_name"), "quoteItemsName");
        name->setWordWrap(true);
        box->addWidget(name, m_wide ? 1 : 0);
        auto *figures = new QHBoxLayout;
        figures->setSpacing(16);
        const Json *quantity = json::find(line, "quantity");
        const QString qtyText = quantity && !quantity->is_null() ? json::textForm(*quantity).value_or(QStringLiteral("0"))
                                                                 : QStringLiteral("0");
        figures->addWidget(salesItemsLabel(qt::qty.text() + qtyText, "quoteItemsQty"));
        figures->addWidget(salesItemsLabel(qt::unit.text() + quoteAmount(line, "unit_price"), "quoteItemsUnit"));
        const Money lineTotal = quoteItemsTotal({line}, decimals);
        figures->addWidget(salesItemsLabel(qt::total.text() + formatThousands(lineTotal.toDouble()), "quoteItemsLineTotal"));
        if (!m_wide)
            figures->addStretch(1);
        box->addLayout(figures);
        m_column->addWidget(entry);
    }
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    m_column->addWidget(divider);
    QLabel *sum = salesItemsLabel(qt::total.text() + formatThousands(quoteItemsTotal(m_items, decimals).toDouble()),
                                  "quoteItemsTotal", true);
    sum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_column->addWidget(sum);
}

void QuoteItemsDetail::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wide = width() >= kWideWidth;
    if (wide != m_wide) {
        m_wide = wide;
        // Rebuilt on the next turn: the resize is still being delivered to the old entries.
        QTimer::singleShot(0, this, [this] { rebuild(); });
    }
}

void QuoteItemsDetail::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        QTimer::singleShot(0, this, [this] { rebuild(); });
}

// ---- the form

QuoteFormPage::QuoteFormPage(std::optional<QString> id, QWidget *parent) : QWidget(parent), m_id(std::move(id))
{
    setObjectName(m_id ? QStringLiteral("quoteEditPage") : QStringLiteral("quoteAddPage"));
    m_state->linesLoaded = !m_id;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_form = new ErpFormPage(formConfig(), this);
    column->addWidget(m_form);
    startEditor({});
    if (m_id)
        _loadItems();
    else
        _loadNextQuoteNumber();
}

ErpFormConfig QuoteFormPage::formConfig()
{
    const std::shared_ptr<State> state = m_state;
    QPointer<QuoteFormPage> self(this);
    ErpFormConfig config{
        .module = "sales",
        .resource = "quotes",
        .title = m_id ? qt::editTitle : qt::addTitle,
        .breadcrumbs = {qt::sales, qt::quotes, m_id ? qt::edit : qt::add},
        .fields = _quoteFields(),
        .recordId = m_id,
        .returnTo = "/sales/quotes",
    };
    if (!m_id)
        config.initialValues.insert(QStringLiteral("quote_date"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    config.payloadTransformer = [state](Json payload) -> std::optional<Json> {
        Json items = Json::array();
        for (const Json &line : std::as_const(state->items))
            items.push_back(line);
        payload["items"] = std::move(items);
        payload["total_amount"] = quoteItemsTotal(state->items, salesDecimals()).toJson();
        return payload;
    };
    config.validator = [state](Json) -> QCoro::Task<std::optional<QString>> {
        std::optional<QString> verdict;
        if (!state->linesLoaded)
            verdict = qt::linesNotLoaded.text();
        else
            verdict = _validateLines(state->items, qt::missingProduct, state->editor.data());
        return quoteVerdict(std::move(verdict));
    };
    config.footer = [self](QWidget *parent) -> QWidget * {
        auto *box = new QWidget(parent);
        box->setObjectName(QStringLiteral("quoteLinesBox"));
        auto *layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        if (self) {
            self->m_linesBox = box;
            self->m_linesLayout = layout;
        }
        return box;
    };
    return config;
}

void QuoteFormPage::startEditor(QList<Json> lines)
{
    if (!m_linesLayout)
        return;
    if (m_editor) {
        m_editor->hide();
        m_editor->deleteLater();
    }
    const std::shared_ptr<State> state = m_state;
    m_editor = new QuoteLinesEditor(std::move(lines), [state](QList<Json> records) { state->items = std::move(records); },
                                    salesDecimals(), m_linesBox);
    m_state->editor = m_editor;
    m_linesLayout->insertWidget(0, m_editor);
}

QCoro::Task<> QuoteFormPage::_loadNextQuoteNumber()
{
    QPointer<QuoteFormPage> self(this);
    std::optional<ApiResponse> answered;
    try {
        QCoro::Task<ApiResponse> request = ApiClient::instance().get(QStringLiteral("/sales/quotes/next-number"));
        answered = co_await std::move(request);
    } catch (const ConnectionFailure &) {
        // No proposal: the number may be typed or left empty.
    }
    if (!self)
        co_return;
    m_numberAnswered = true;
    if (!answered || !answered->isSuccess() || !answered->body().is_object())
        co_return;
    const QString proposal = quoteText(answered->body(), "quote_number");
    // The proposal fills the field only while it is empty: what the user typed is kept.
    if (!proposal.isEmpty() && m_form->text(QStringLiteral("quote_number")).isEmpty())
        m_form->editText(QStringLiteral("quote_number"), proposal);
}

QCoro::Task<> QuoteFormPage::_loadItems()
{
    QPointer<QuoteFormPage> self(this);
    const ErpService service(QStringLiteral("sales"), QStringLiteral("quotes"));
    const QString id = *m_id;
    std::optional<Json> record;
    bool failed = false;
    try {
        QCoro::Task<std::optional<Json>> request = service.getById(id);
        record = co_await std::move(request);
    } catch (const ConnectionFailure &) {
        failed = true;
    }
    if (!self)
        co_return;
    if (failed || !record || !record->is_object()) {
        // Saving now would replace the stored lines with the blank one shown.
        m_linesError = failed ? ConnectionFailure::sentence() : qt::linesFailed.text();
        renderLinesState();
        co_return;
    }
    m_linesError.reset();
    m_state->linesLoaded = true;
    const Json &items = json::list(*record, "items");
    m_state->items = quoteObjects(items);
    startEditor(m_state->items);
    renderLinesState();
}

void QuoteFormPage::retryLines()
{
    if (!m_id)
        return;
    m_linesError.reset();
    renderLinesState();
    _loadItems();
}

void QuoteFormPage::renderLinesState()
{
    if (!m_linesLayout)
        return;
    if (!m_linesErrorBox) {
        m_linesErrorBox = new QWidget(m_linesBox);
        m_linesErrorBox->setObjectName(QStringLiteral("quoteLinesError"));
        auto *row = new QHBoxLayout(m_linesErrorBox);
        row->setContentsMargins(0, 0, 0, 0);
        m_linesErrorText = new QLabel(m_linesErrorBox);
        m_linesErrorText->setObjectName(QStringLiteral("quoteLinesErrorText"));
        m_linesErrorText->setTextFormat(Qt::PlainText);
        m_linesErrorText->setWordWrap(true);
        row->addWidget(m_linesErrorText, 1);
        m_linesRetry = new QPushButton(m_linesErrorBox);
        m_linesRetry->setObjectName(QStringLiteral("quoteLinesRetry"));
        VandoTheme::setStyleProperty(m_linesRetry, "vandoVariant", QStringLiteral("outlined"));
        connect(m_linesRetry, &QPushButton::clicked, this, &QuoteFormPage::retryLines);
        row->addWidget(m_linesRetry);
        m_linesLayout->insertWidget(0, m_linesErrorBox);
        VandoTheme::follow(m_linesErrorBox, [label = m_linesErrorText] {
            if (label)
                label->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::error())));
        });
    }
    m_linesErrorText->setText(m_linesError.value_or(QString()));
    m_linesRetry->setText(qt::retry.text());
    m_linesErrorBox->setVisible(m_linesError.has_value());
}

// ---- the detail page

QuoteDetailPage::QuoteDetailPage(QString id, QWidget *parent) : QWidget(parent), m_id(std::move(id))
{
    setObjectName(QStringLiteral("quoteDetailPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_detail = new ErpDetailPage(detailConfig(), this);
    column->addWidget(m_detail);
    _loadItems();
}

ErpDetailConfig QuoteDetailPage::detailConfig()
{
    QPointer<QuoteDetailPage> self(this);
    const bool draft = m_status == QStringLiteral("draft");
    const bool isSent = m_status == QStringLiteral("sent");
    ErpDetailConfig config{
        .module = "sales",
        .resource = "quotes",
        .recordId = m_id,
        .title = titleWithStatus(qt::quotes, m_status),
        .breadcrumbs = {qt::sales, qt::quotes},
        .fields = _quoteFields(),
        .recordRoute = "/sales/quotes",
        .backRoute = "/sales/quotes",
        .showEdit = draft,
    };
    config.extraSections = {[self](QWidget *parent) -> QWidget * {
        auto *view = new QuoteItemsDetail(parent);
        if (self) {
            self->m_itemsView = view;
            view->setItems(self->m_items);
        }
        return view;
    }};
    config.onLoaded = [self](const Json &record) {
        if (!self)
            return;
        const QString status = quoteText(record, "status").toLower();
        if (self->m_status != status) {
            self->m_status = status.isEmpty() ? std::nullopt : std::optional<QString>(status);
            // The header is rebuilt on the next turn, outside the detail page's own load.
            QTimer::singleShot(0, self, [self] {
                if (self)
                    self->refresh();
            });
        }
    };
    if (draft || isSent) {
        config.extraActions = [self, draft](QWidget *parent) -> QList<QWidget *> {
            if (!self)
                return {};
            if (draft)
                return {salesHeaderButton(parent, QStringLiteral("quoteMarkSent"), QStringLiteral("send"),
                                          self->m_sending ? qt::sending.text() : qt::markSent.text(), true,
                                          self->m_sending, true, [self] {
                                              if (self)
                                                  self->_sendQuote();
                                          })};
            return {salesHeaderButton(parent, QStringLiteral("quoteConvert"), QStringLiteral("receipt"), qt::convert.text(), true,
                                      self->m_converting, true, [self] {
                                          if (self)
                                              self->_convertToOrder();
                                      })};
        };
    }
    return config;
}

void QuoteDetailPage::refresh()
{
    m_detail->setConfig(detailConfig());
    if (m_itemsView)
        m_itemsView->setItems(m_items);
}

QCoro::Task<> QuoteDetailPage::_loadItems()
{
    QPointer<QuoteDetailPage> self(this);
    const ErpService service(QStringLiteral("sales"), QStringLiteral("quotes"));
    const QString id = m_id;
    std::optional<Json> record;
    try {
        QCoro::Task<std::optional<Json>> request = service.getById(id);
        record = co_await std::move(request);
    } catch (const ConnectionFailure &) {
        // The status still comes from the detail page's own load.
    }
    if (!self || !record || !record->is_object())
        co_return;
    const QString status = quoteText(*record, "status").toLower();
    m_status = status.isEmpty() ? std::nullopt : std::optional<QString>(status);
    const Json &items = json::list(*record, "items");
    m_items = quoteObjects(items);
    refresh();
}

void QuoteDetailPage::_sendQuote()
{
    if (m_sending)
        return;
    m_sending = true;
    refresh();
    runSend();
}

QCoro::Task<std::optional<ApiResponse>> QuoteDetailPage::postAction(QString action, bool QuoteDetailPage::*busy,
                                                                     SnackTone failureTone)
{
    QPointer<QuoteDetailPage> self(this);
    QString path = QStringLiteral("/sales/quotes/") + encodePathSegment(m_id) + QStringLiteral("/") + action;
    std::optional<ApiResponse> answered;
    try {
        QCoro::Task<ApiResponse> request = quotePost(std::move(path));
        answered = co_await std::move(request);
    } catch (const ConnectionFailure &) {
    }
    if (!self)
        co_return std::nullopt;
    this->*busy = false;
    refresh();
    if (!answered) {
        VandoSnack::show(this, failureTone, ConnectionFailure::sentence());
        co_return std::nullopt;
    }
    if (!answered->isSuccess()) {
        VandoSnack::show(this, failureTone, answered->message());
        co_return std::nullopt;
    }
    co_return answered;
}

QCoro::Task<> QuoteDetailPage::runSend()
{
    QCoro::Task<std::optional<ApiResponse>> posting = postAction(QStringLiteral("send"), &QuoteDetailPage::m_sending, SnackTone::error);
    const std::optional<ApiResponse> answered = co_await std::move(posting);
    if (!answered)
        co_return;
    VandoSnack::show(this, SnackTone::success, qt::sent.text());
    _loadItems();
}

void QuoteDetailPage::_convertToOrder()
{
    if (m_converting)
        return;
    m_converting = true;
    refresh();
    runConvert();
}

QCoro::Task<> QuoteDetailPage::runConvert()
{
    QCoro::Task<std::optional<ApiResponse>> posting = postAction(QStringLiteral("convert"), &QuoteDetailPage::m_converting, SnackTone::info);
    const std::optional<ApiResponse> answered = co_await std::move(posting);
    if (!answered)
        co_return;
    const QString number = answered->body().is_object() ? quoteText(answered->body(), "order_number") : QString();
    VandoSnack::show(this, SnackTone::info, qt::orderCreatedStart.text() + number + qt::orderCreatedEnd.text());
    quoteGo(QStringLiteral("/sales/orders"));
}

void QuoteDetailPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        QTimer::singleShot(0, this, [self = QPointer<QuoteDetailPage>(this)] {
            if (self)
                self->refresh();
        });
}

} // namespace vando::sales
