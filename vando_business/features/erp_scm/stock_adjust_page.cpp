#include "vando_business/features/erp_scm/stock_adjust_page.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_scm/scm_pickers.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/widgets/page_header.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/async/page_action.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace vando::scm {

namespace adjust_text {
const Tr3 title{"Adjust Stock", "Ajuster le stock", "Rekebisha Hisa"};
const Tr3 scm{"SCM", "SCM", "SCM"};
const Tr3 inventory{"Inventory", "Inventaire", "Hesabu ya bidhaa"};
const Tr3 addRemove{"Add / Remove", "Ajouter / retirer", "Ongeza / Ondoa"};
const Tr3 deltaSub{"Delta (+/-)", "Delta (+/-)", "Delta (+/-)"};
const Tr3 setToCount{"Set to Count", "Fixer au décompte", "Weka kwa Hesabu"};
const Tr3 exactQuantity{"Exact quantity", "Quantité exacte", "Idadi halisi"};
const Tr3 product{"Product", "Produit", "Bidhaa"};
const Tr3 loadingVariants{"Loading variants…", "Chargement des variantes…", "Inapakia aina…"};
const Tr3 variant{"Variant / SKU", "Variante / SKU", "Toleo / SKU"};
const Tr3 selectVariant{"Select variant", "Sélectionner la variante", "Chagua aina"};
const Tr3 warehouse{"Warehouse", "Entrepôt", "Ghala"};
const Tr3 autoSelected{"Auto-selected", "Sélectionné automatiquement", "Imechaguliwa kiotomatiki"};
const Tr3 selectWarehouse{"Select warehouse", "Sélectionner l'entrepôt", "Chagua ghala"};
const Tr3 loadingStock{"Loading current stock…", "Chargement du stock actuel…", "Inapakia hisa ya sasa…"};
const Tr3 currentOnHand{"Current on hand: ", "Current on hand: ", "Current on hand: "};
const Tr3 quantityDelta{"Quantity (delta)", "Quantité (écart)", "Kiasi (tofauti)"};
const Tr3 newTarget{"New target quantity", "Nouvelle quantité cible", "Kiasi lengwa kipya"};
const Tr3 deltaGuidance{"Positive to add (e.g. 10), negative to remove (e.g. -5)", "Positif pour ajouter (ex. 10), négatif pour retirer (ex. -5)",
                        "Chanya kuongeza (mf. 10), hasi kuondoa (mf. -5)"};
const Tr3 setGuidance{"Enter the actual counted quantity", "Saisissez la quantité réellement comptée", "Weka kiasi halisi kilichohesabiwa"};
const Tr3 noChange{"no change", "aucun changement", "hakuna mabadiliko"};
const Tr3 reason{"Reason *", "Motif *", "Sababu *"};
const Tr3 notes{"Notes (optional)", "Notes (optionnel)", "Maelezo (si lazima)"};
const Tr3 save{"Save Adjustment", "Enregistrer l'ajustement", "Hifadhi Marekebisho"};
const Tr3 viewMovements{"View Movements", "Voir les mouvements", "Angalia Mwendo"};
const Tr3 selectBoth{"Please select a product and warehouse.", "Veuillez sélectionner un produit et un entrepôt.", "Tafadhali chagua bidhaa na ghala."};
const Tr3 nonZero{"Quantity must be a non-zero number.", "La quantité doit être un nombre non nul.", "Kiasi lazima kiwe nambari isiyo sifuri."};
const Tr3 validTarget{"Enter a valid target quantity (≥ 0).", "Saisissez une quantité cible valide (≥ 0).", "Weka kiasi lengwa sahihi (≥ 0)."};
const Tr3 equalsCurrent{"Target quantity equals current stock — no change needed.",
                        "La quantité cible est égale au stock actuel — aucune modification nécessaire.",
                        "Kiasi lengwa ni sawa na hisa ya sasa — hakuna mabadiliko yanayohitajika."};
// A product kept in variants holds its stock per variant; a product-wide adjustment would book
// stock that no variant owns.
const Tr3 selectVariantFirst{"Please select a variant.", "Veuillez sélectionner une variante.", "Tafadhali chagua aina."};
// A count is only a change against a known stock; counting a missing stock as 0 would book the
// whole count again.
const Tr3 stockUnknown{"The current stock is not known yet; a count can be saved once it has loaded.",
                       "Le stock actuel n'est pas encore connu ; un décompte peut être enregistré une fois qu'il est chargé.",
                       "Hisa ya sasa bado haijulikani; hesabu inaweza kuhifadhiwa ikishapakiwa."};
const Tr3 retry{"Retry", "Réessayer", "Jaribu tena"};
const Tr3 dash{"—", "—", "—"};
} // namespace adjust_text

namespace {

namespace at = adjust_text;

const QColor kAdjustGreen(0xFF388E3C);
const QColor kAdjustRed(0xFFD32F2F);

QList<Json> adjustObjectRows(const ApiResponse &answer)
{
    QList<Json> rows;
    if (!answer.isSuccess() || !answer.list().is_array())
        return rows;
    for (const Json &item : answer.list())
        if (item.is_object())
            rows.append(item);
    return rows;
}

QString adjustText(const Json &object, std::string_view key)
{
    const Json *value = json::find(object, key);
    return value ? json::textForm(*value).value_or(QString()) : QString();
}

QLabel *adjustLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void adjustTone(QLabel *label, std::function<QColor()> tone)
{
    VandoTheme::follow(label, [label, tone = std::move(tone)] { label->setStyleSheet(QStringLiteral("color: %1;").arg(tone().name())); });
}

struct StartAnswers {
    ApiResponse products;
    ApiResponse warehouses;
};

QCoro::Task<StartAnswers> adjustFetchStart()
{
    StartAnswers out;
    const QString productsPath = QStringLiteral("/scm/products");
    QueryParams capped{{QStringLiteral("limit"), QStringLiteral("1000")}};
    out.products = co_await ApiClient::instance().get(productsPath, std::move(capped));
    const QString warehousesPath = QStringLiteral("/scm/warehouses");
    out.warehouses = co_await ApiClient::instance().get(warehousesPath);
    co_return out;
}

QCoro::Task<ApiResponse> adjustFetchVariants(QString productId)
{
    // An id that cannot stand as one path segment has no variants to ask for.
    if (!isAddressableSegment(productId))
        co_return ApiResponse(404, Json::object());
    const QString path = pathWithId(QStringLiteral("/scm/products"), productId) + QStringLiteral("/variants");
    co_return co_await ApiClient::instance().get(path);
}

QCoro::Task<ApiResponse> adjustFetchStock(QueryParams query)
{
    const QString path = QStringLiteral("/scm/inventory");
    co_return co_await ApiClient::instance().get(path, std::move(query));
}

QCoro::Task<ApiResponse> adjustPost(Json body)
{
    const QString path = QStringLiteral("/scm/inventory/adjustments");
    co_return co_await ApiClient::instance().post(path, std::move(body));
}

QWidget *adjustRow(QWidget *parent, VandoSpinner **spinner, QLabel **label, const QString &name)
{
    auto *row = new QWidget(parent);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    *spinner = new VandoSpinner(16, 2, row);
    h->addWidget(*spinner);
    *label = adjustLabel(name, row);
    adjustTone(*label, [] { return erptone::hint(); });
    h->addWidget(*label, 1);
    return row;
}

} // namespace

ModeTab::ModeTab(const QString &name, std::function<void()> onTap, QWidget *parent) : VandoCardButton(parent)
{
    setObjectName(name);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(2);
    m_label = adjustLabel(name + QStringLiteral("Label"), this);
    m_subLabel = adjustLabel(name + QStringLiteral("Sub"), this);
    for (QLabel *label : {m_label, m_subLabel}) {
        label->setAlignment(Qt::AlignCenter);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(label);
    }
    // The application's fonts are sized in pixels; a point size reads as -1 there.
    QFont small = m_subLabel->font();
    if (small.pixelSize() > 0)
        small.setPixelSize(qMax(1, qRound(small.pixelSize() * 0.85)));
    else
        small.setPointSizeF(small.pointSizeF() * 0.85);
    m_subLabel->setFont(small);
    setMinimumHeight(56);
    connect(this, &QPushButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
    VandoTheme::onChange(this, [this] { restyle(); });
    restyle();
}

void ModeTab::setTexts(const QString &label, const QString &subLabel)
{
    m_label->setText(label);
    m_subLabel->setText(subLabel);
}

void ModeTab::setSelected(bool selected)
{
    m_selected = selected;
    restyle();
}

void ModeTab::restyle()
{
    const VandoPalette &p = VandoTheme::current().palette;
    const QColor ink = m_selected ? p.primaryText : erptone::hint();
    QColor sub = ink;
    if (m_selected)
        sub = VandoTheme::readableOn(QColor(ink.red(), ink.green(), ink.blue(), 178), p.card);
    QFont font = m_label->font();
    font.setWeight(m_selected ? QFont::DemiBold : QFont::Normal);
    m_label->setFont(font);
    m_label->setStyleSheet(QStringLiteral("color: %1;").arg(ink.name()));
    m_subLabel->setStyleSheet(QStringLiteral("color: %1;").arg(sub.name(QColor::HexArgb)));
}

StockAdjustPage::StockAdjustPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StockAdjustPage"));
    m_start = new PageAction(this);
    m_start->setShowsFailures(false);
    connect(m_start, &PageAction::failed, this, [this](const QString &message) {
        m_loading = false;
        m_loadError = message;
        render();
    });
    m_variantsLoad = new PageAction(this);
    m_stockLoad = new PageAction(this);
    m_save = new PageAction(this, PageAction::Mode::Exclusive);
    m_save->setShowsFailures(false);
    connect(m_save, &PageAction::failed, this, [this](const QString &message) {
        m_error = message;
        render();
    });
    for (PageAction *action : {m_variantsLoad, m_stockLoad, m_save})
        connect(action, &PageAction::busyChanged, this, [this] { render(); });
    buildUi();
}

StockAdjustPage::~StockAdjustPage() = default;

bool StockAdjustPage::isVariantsLoading() const { return m_variantsLoad->isBusy(); }
bool StockAdjustPage::isStockLoading() const { return m_stockLoad->isBusy(); }
bool StockAdjustPage::isSaving() const { return m_save->isBusy(); }
QString StockAdjustPage::quantityText() const { return m_quantity->text(); }
QString StockAdjustPage::notesText() const { return m_notes->toPlainText(); }

QList<StockAdjustPage::Reason> StockAdjustPage::_reasons()
{
    const struct {
        const char *value;
        Tr3 label;
    } rows[] = {
        {"physical_count", {"Physical Count", "Inventaire physique", "Hesabu Halisi"}},
        {"damage", {"Damage / Write-off", "Dommage / mise au rebut", "Uharibifu / Kufutwa"}},
        {"found_stock", {"Found Stock", "Stock retrouvé", "Hisa Iliyopatikana"}},
        {"customer_return", {"Customer Return", "Retour client", "Marejesho ya Mteja"}},
        {"initial_stock", {"Initial Stock", "Stock initial", "Hisa ya Awali"}},
        {"other", {"Other", "Autre", "Nyingine"}},
    };
    QList<Reason> reasons;
    for (const auto &row : rows)
        reasons.append({QString::fromLatin1(row.value), row.label.text()});
    return reasons;
}

QString StockAdjustPage::_variantLabel(const Json &variant)
{
    const QString sku = adjustText(variant, "sku");
    QStringList parts;
    for (const Json &entry : json::list(variant, "values")) {
        QString text = adjustText(entry, "attribute_value");
        if (text.isEmpty())
            text = adjustText(entry, "value");
        if (!text.isEmpty())
            parts << text;
    }
    const QString joined = parts.join(QStringLiteral(" / "));
    if (!joined.isEmpty())
        return sku.isEmpty() ? joined : sku + QStringLiteral(" — ") + joined;
    return sku.isEmpty() ? adjustText(variant, "id") : sku;
}

QString StockAdjustPage::shortNumber(double value)
{
    if (value == std::floor(value))
        return QString::number(value, 'f', 0);
    return QString::number(value, 'f', 2);
}

std::optional<double> StockAdjustPage::readNumber(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    QString plain = text;
    plain.remove(blanks);
    if (!decimal.match(plain).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void StockAdjustPage::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *content = new QWidget(scroll);
    scroll->setWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(16);
    m_header = buildPageHeader(at::title.text(), {.breadcrumbs = QStringList{at::scm.text(), at::inventory.text(), at::title.text()}}, content);
    column->addWidget(m_header);

    m_loadingPane = new VandoSpinner(36, 4, content);
    m_loadingPane->setObjectName(QStringLiteral("adjustLoading"));
    column->addWidget(m_loadingPane, 0, Qt::AlignHCenter);

    auto *card = new QFrame(content);
    card->setObjectName(QStringLiteral("adjustCard"));
    card->setMaximumWidth(580);
    VandoTheme::follow(card, [card] {
        const VandoPalette &p = VandoTheme::current().palette;
        card->setStyleSheet(QStringLiteral("QFrame#adjustCard { background: %1; border: 1px solid %2; border-radius: 8px; }")
                                .arg(p.card.name(), erptone::border().name()));
    });
    m_card = card;
    column->addWidget(card);
    column->addStretch(1);
    auto *form = new QVBoxLayout(card);
    form->setContentsMargins(20, 20, 20, 20);
    form->setSpacing(8);

    m_loadErrorLabel = adjustLabel(QStringLiteral("adjustLoadError"), card);
    m_loadErrorLabel->setWordWrap(true);
    adjustTone(m_loadErrorLabel, [] { return erptone::error(); });
    form->addWidget(m_loadErrorLabel);
    m_retry = new QPushButton(card);
    m_retry->setObjectName(QStringLiteral("adjustRetry"));
    connect(m_retry, &QPushButton::clicked, this, [this] { _loadData(); });
    form->addWidget(m_retry, 0, Qt::AlignLeft);

    auto *tabs = new QHBoxLayout;
    m_deltaTab = new ModeTab(QStringLiteral("adjustModeDelta"), [this] { chooseMode(QStringLiteral("delta")); }, card);
    m_setTab = new ModeTab(QStringLiteral("adjustModeSet"), [this] { chooseMode(QStringLiteral("set")); }, card);
    tabs->addWidget(m_deltaTab, 1);
    tabs->addWidget(m_setTab, 1);
    form->addLayout(tabs);

    m_productLabel = adjustLabel(QStringLiteral("adjustProductLabel"), card);
    form->addWidget(m_productLabel);
    m_productHolder = new QWidget(card);
    auto *productRow = new QVBoxLayout(m_productHolder);
    productRow->setContentsMargins(0, 0, 0, 0);
    form->addWidget(m_productHolder);

    VandoSpinner *spinner = nullptr;
    m_variantsLoadingRow = adjustRow(card, &spinner, &m_variantsLoadingLabel, QStringLiteral("adjustVariantsLoading"));
    form->addWidget(m_variantsLoadingRow);
    m_variantLabel = adjustLabel(QStringLiteral("adjustVariantLabel"), card);
    form->addWidget(m_variantLabel);
    m_variantBox = new QComboBox(card);
    m_variantBox->setObjectName(QStringLiteral("adjustVariant"));
    connect(m_variantBox, &QComboBox::activated, this, [this](int index) { chooseVariant(m_variantBox->itemData(index).toString()); });
    form->addWidget(m_variantBox);

    auto *warehouseRow = new QHBoxLayout;
    m_warehouseLabel = adjustLabel(QStringLiteral("adjustWarehouseLabel"), card);
    warehouseRow->addWidget(m_warehouseLabel);
    m_autoBadge = adjustLabel(QStringLiteral("adjustAutoSelected"), card);
    VandoTheme::follow(m_autoBadge, [badge = m_autoBadge] {
        const VandoTheme::ChipColors chip = VandoTheme::chipColors(kAdjustGreen);
        badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 1px 8px;").arg(chip.fill.name(QColor::HexArgb), chip.text.name()));
    });
    warehouseRow->addWidget(m_autoBadge);
    warehouseRow->addStretch(1);
    form->addLayout(warehouseRow);
    m_warehouseBox = new QComboBox(card);
    m_warehouseBox->setObjectName(QStringLiteral("adjustWarehouse"));
    connect(m_warehouseBox, &QComboBox::activated, this, [this](int index) { chooseWarehouse(m_warehouseBox->itemData(index).toString()); });
    form->addWidget(m_warehouseBox);

    m_stockLoadingRow = adjustRow(card, &spinner, &m_stockLoadingLabel, QStringLiteral("adjustStockLoading"));
    form->addWidget(m_stockLoadingRow);
    m_stockBox = new QFrame(card);
    m_stockBox->setObjectName(QStringLiteral("adjustStockBox"));
    auto *stockRow = new QHBoxLayout(m_stockBox);
    auto *stockIcon = new QLabel(m_stockBox);
    VandoTheme::follow(stockIcon, [stockIcon] { stockIcon->setPixmap(VandoIcons::pixmap(QStringLiteral("inventory_2"), 18, VandoTheme::current().palette.primaryText)); });
    stockRow->addWidget(stockIcon);
    m_stockText = adjustLabel(QStringLiteral("adjustCurrentStock"), m_stockBox);
    stockRow->addWidget(m_stockText, 1);
    VandoTheme::follow(m_stockBox, [box = m_stockBox] {
        box->setStyleSheet(QStringLiteral("QFrame#adjustStockBox { background: %1; border-radius: 6px; }")
                               .arg(erptone::tintOnCard(VandoTheme::current().palette.primary, 24).name()));
    });
    form->addWidget(m_stockBox);

    m_quantityLabel = adjustLabel(QStringLiteral("adjustQuantityLabel"), card);
    form->addWidget(m_quantityLabel);
    m_quantity = new QLineEdit(card);
    m_quantity->setObjectName(QStringLiteral("adjustQuantity"));
    m_quantity->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_quantity->setText(QStringLiteral("0"));
    auto *suffix = new QHBoxLayout(m_quantity);
    suffix->setContentsMargins(0, 0, 10, 0);
    suffix->addStretch(1);
    m_preview = adjustLabel(QStringLiteral("adjustPreview"), m_quantity);
    suffix->addWidget(m_preview);
    connect(m_quantity, &QLineEdit::textChanged, this, [this] { render(); });
    form->addWidget(m_quantity);
    m_guidance = adjustLabel(QStringLiteral("adjustGuidance"), card);
    m_guidance->setWordWrap(true);
    adjustTone(m_guidance, [] { return erptone::hint(); });
    form->addWidget(m_guidance);

    m_reasonLabel = adjustLabel(QStringLiteral("adjustReasonLabel"), card);
    form->addWidget(m_reasonLabel);
    m_reasonBox = new QComboBox(card);
    m_reasonBox->setObjectName(QStringLiteral("adjustReason"));
    connect(m_reasonBox, &QComboBox::activated, this, [this](int index) {
        const QString value = m_reasonBox->itemData(index).toString();
        if (!value.isEmpty())
            m_reason = value;
    });
    form->addWidget(m_reasonBox);

    m_notesLabel = adjustLabel(QStringLiteral("adjustNotesLabel"), card);
    form->addWidget(m_notesLabel);
    m_notes = new QPlainTextEdit(card);
    m_notes->setObjectName(QStringLiteral("adjustNotes"));
    m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * 2 + 18);
    form->addWidget(m_notes);

    m_errorLabel = adjustLabel(QStringLiteral("adjustError"), card);
    m_errorLabel->setWordWrap(true);
    adjustTone(m_errorLabel, [] { return erptone::error(); });
    form->addWidget(m_errorLabel);

    m_successBox = new QFrame(card);
    m_successBox->setObjectName(QStringLiteral("adjustSuccessBox"));
    auto *successRow = new QHBoxLayout(m_successBox);
    auto *check = new QLabel(m_successBox);
    successRow->addWidget(check);
    m_successLabel = adjustLabel(QStringLiteral("adjustSuccess"), m_successBox);
    m_successLabel->setWordWrap(true);
    successRow->addWidget(m_successLabel, 1);
    VandoTheme::follow(m_successBox, [box = m_successBox, check, label = m_successLabel] {
        const VandoTheme::ChipColors chip = VandoTheme::chipColors(kAdjustGreen);
        box->setStyleSheet(QStringLiteral("QFrame#adjustSuccessBox { background: %1; border-radius: 6px; }").arg(chip.fill.name(QColor::HexArgb)));
        label->setStyleSheet(QStringLiteral("color: %1;").arg(chip.text.name()));
        check->setPixmap(VandoIcons::pixmap(QStringLiteral("check_circle"), 18, chip.text));
    });
    form->addWidget(m_successBox);

    auto *buttons = new QHBoxLayout;
    m_saveButton = new QPushButton(card);
    m_saveButton->setObjectName(QStringLiteral("adjustSave"));
    VandoTheme::follow(m_saveButton, [button = m_saveButton] { button->setIcon(VandoIcons::icon(QStringLiteral("save"), erptone::onFilled(), 18)); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { _submit(); });
    auto *saveStack = new QHBoxLayout(m_saveButton);
    saveStack->setContentsMargins(0, 0, 0, 0);
    m_saveSpinner = new VandoSpinner(16, 2, m_saveButton);
    saveStack->addWidget(m_saveSpinner, 0, Qt::AlignCenter);
    buttons->addWidget(m_saveButton);
    m_movementsButton = new QPushButton(card);
    m_movementsButton->setObjectName(QStringLiteral("adjustViewMovements"));
    VandoTheme::setStyleProperty(m_movementsButton, "vandoVariant", QStringLiteral("outlined"));
    connect(m_movementsButton, &QPushButton::clicked, this, [] {
        if (AppRouter *router = AppServices::find<AppRouter>())
            router->go(QStringLiteral("/scm/inventory/movements"));
    });
    buttons->addWidget(m_movementsButton);
    buttons->addStretch(1);
    form->addLayout(buttons);

    fillReasons();
    retranslate();
    render();
}

void StockAdjustPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    _loadData();
}

void StockAdjustPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_header) {
        m_header->setTitle(at::title.text());
        m_header->setBreadcrumbs(QStringList{at::scm.text(), at::inventory.text(), at::title.text()});
        retranslate();
        render();
    }
}

void StockAdjustPage::retranslate()
{
    m_deltaTab->setTexts(at::addRemove.text(), at::deltaSub.text());
    m_setTab->setTexts(at::setToCount.text(), at::exactQuantity.text());
    m_productLabel->setText(at::product.text());
    m_variantsLoadingLabel->setText(at::loadingVariants.text());
    m_variantLabel->setText(at::variant.text());
    m_variantBox->setPlaceholderText(at::selectVariant.text());
    m_warehouseLabel->setText(at::warehouse.text());
    m_autoBadge->setText(at::autoSelected.text());
    m_warehouseBox->setPlaceholderText(at::selectWarehouse.text());
    m_stockLoadingLabel->setText(at::loadingStock.text());
    m_reasonLabel->setText(at::reason.text());
    m_notesLabel->setText(at::notes.text());
    m_movementsButton->setText(at::viewMovements.text());
    m_retry->setText(at::retry.text());
    const QList<Reason> reasons = _reasons();
    for (int i = 0; i < reasons.size() && i < m_reasonBox->count(); ++i)
        m_reasonBox->setItemText(i, reasons[i].label);
}

void StockAdjustPage::fillReasons()
{
    const QSignalBlocker block(m_reasonBox);
    m_reasonBox->clear();
    for (const Reason &reason : _reasons())
        m_reasonBox->addItem(reason.label, reason.value);
    m_reasonBox->setCurrentIndex(m_reasonBox->findData(m_reason));
}

void StockAdjustPage::fillVariants()
{
    const QSignalBlocker block(m_variantBox);
    m_variantBox->clear();
    for (const Json &variant : m_variants)
        m_variantBox->addItem(_variantLabel(variant), adjustText(variant, "id"));
    m_variantBox->setCurrentIndex(m_variant ? m_variantBox->findData(*m_variant) : -1);
}

void StockAdjustPage::fillWarehouses()
{
    const QSignalBlocker block(m_warehouseBox);
    m_warehouseBox->clear();
    for (const Json &warehouse : m_warehouses)
        m_warehouseBox->addItem(adjustText(warehouse, "name"), adjustText(warehouse, "id"));
    m_warehouseBox->setCurrentIndex(m_warehouse ? m_warehouseBox->findData(*m_warehouse) : -1);
}

void StockAdjustPage::_loadData()
{
    m_loading = true;
    m_loadError.reset();
    render();
    m_start->run([] { return adjustFetchStart(); },
                 [this](StartAnswers answers) {
                     m_products = adjustObjectRows(answers.products);
                     m_warehouses = adjustObjectRows(answers.warehouses);
                     // Without both lists the page cannot offer a true choice; it waits for a
                     // load that succeeds rather than saving against a partial one.
                     if (!answers.products.isSuccess())
                         m_loadError = answers.products.message();
                     else if (!answers.warehouses.isSuccess())
                         m_loadError = answers.warehouses.message();
                     if (m_warehouses.size() == 1)
                         m_warehouse = adjustText(m_warehouses.first(), "id");
                     m_loading = false;
                     if (m_productSearch) {
                         m_productSearch->setRecords(m_products);
                     } else {
                         m_productSearch = new StockProductSearch(m_products, m_product, [this](std::optional<QString> id) { chooseProduct(std::move(id)); },
                                                                  m_productHolder);
                         m_productSearch->setObjectName(QStringLiteral("adjustProduct"));
                         m_productHolder->layout()->addWidget(m_productSearch);
                     }
                     fillWarehouses();
                     render();
                     _onProductOrWarehouseChanged();
                 });
}

void StockAdjustPage::chooseProduct(std::optional<QString> id)
{
    m_product = id && !id->isEmpty() ? id : std::nullopt;
    _fetchVariantsAndStock();
}

void StockAdjustPage::_fetchVariantsAndStock()
{
    if (!m_product) {
        render();
        return;
    }
    m_variants.clear();
    m_variant.reset();
    m_currentStock.reset();
    fillVariants();
    const QString product = *m_product;
    m_variantsLoad->run([product] { return adjustFetchVariants(product); },
                        [this, product](ApiResponse answer) {
                            // A product chosen since then has variants of its own to wait for.
                            if (m_product != product)
                                return;
                            m_variants = adjustObjectRows(answer);
                            m_variant = m_variants.size() == 1 ? std::optional<QString>(adjustText(m_variants.first(), "id")) : std::nullopt;
                            fillVariants();
                            render();
                            _onProductOrWarehouseChanged();
                        });
    render();
}

void StockAdjustPage::chooseVariant(const QString &id)
{
    m_variant = id;
    _onProductOrWarehouseChanged();
}

void StockAdjustPage::chooseWarehouse(const QString &id)
{
    m_warehouse = id;
    _onProductOrWarehouseChanged();
}

void StockAdjustPage::_onProductOrWarehouseChanged()
{
    m_currentStock.reset();
    if (m_product && m_warehouse)
        _fetchCurrentStock();
    render();
}

QString StockAdjustPage::stockKey() const
{
    return m_product.value_or(QString()) + QLatin1Char('\n') + m_warehouse.value_or(QString()) + QLatin1Char('\n') + m_variant.value_or(QString());
}

void StockAdjustPage::_fetchCurrentStock()
{
    if (!m_product || !m_warehouse || (!m_variants.isEmpty() && !m_variant))
        return;
    m_currentStock.reset();
    QueryParams query{{QStringLiteral("product_id"), *m_product}, {QStringLiteral("warehouse_id"), *m_warehouse}};
    if (m_variant)
        query.append({QStringLiteral("product_variant_id"), *m_variant});
    const QString key = stockKey();
    m_stockLoad->run([query] { return adjustFetchStock(query); },
                     [this, key](ApiResponse answer) {
                         // The stock of an earlier choice is not this choice's stock.
                         if (key != stockKey())
                             return;
                         std::optional<double> value;
                         if (answer.isSuccess()) {
                             const QList<Json> rows = adjustObjectRows(answer);
                             value = rows.isEmpty() ? 0.0 : json::number(rows.first(), "quantity").value_or(0.0);
                             if (!std::isfinite(*value))
                                 value.reset();
                         }
                         m_currentStock = value;
                         if (m_mode == QLatin1String("set") && value)
                             m_quantity->setText(shortNumber(*value));
                         render();
                     });
    render();
}

void StockAdjustPage::chooseMode(const QString &mode)
{
    m_mode = mode;
    if (mode == QLatin1String("delta"))
        m_quantity->setText(QStringLiteral("0"));
    else
        m_quantity->setText(m_currentStock ? shortNumber(*m_currentStock) : QStringLiteral("0"));
    render();
}

std::optional<std::pair<QString, QColor>> StockAdjustPage::preview() const
{
    if (m_mode != QLatin1String("set") || !m_currentStock || isStockLoading())
        return std::nullopt;
    const std::optional<double> number = readNumber(m_quantity->text());
    if (!number)
        return std::nullopt;
    const double difference = *number - *m_currentStock;
    if (difference == 0)
        return std::pair{at::noChange.text(), erptone::hint()};
    if (difference > 0)
        return std::pair{QStringLiteral("+") + shortNumber(difference), erptone::on(kAdjustGreen)};
    return std::pair{shortNumber(difference), erptone::on(kAdjustRed)};
}

void StockAdjustPage::_submit()
{
    if (m_loading || m_loadError || isSaving())
        return;
    if (!m_product || !m_warehouse) {
        m_error = at::selectBoth.text();
        render();
        return;
    }
    if (!m_variants.isEmpty() && !m_variant) {
        m_error = at::selectVariantFirst.text();
        render();
        return;
    }
    const std::optional<double> number = readNumber(m_quantity->text());
    double change = 0;
    if (m_mode == QLatin1String("delta")) {
        if (!number || *number == 0) {
            m_error = at::nonZero.text();
            render();
            return;
        }
        change = *number;
    } else {
        if (!number || *number < 0) {
            m_error = at::validTarget.text();
            render();
            return;
        }
        if (!m_currentStock || isStockLoading()) {
            m_error = at::stockUnknown.text();
            render();
            return;
        }
        change = *number - *m_currentStock;
        if (change == 0) {
            m_error = at::equalsCurrent.text();
            render();
            return;
        }
    }
    m_error.reset();
    m_success.reset();

    Json body = Json::object();
    body["product_id"] = *m_product;
    body["warehouse_id"] = *m_warehouse;
    body["quantity_delta"] = change;
    body["reason"] = m_reason;
    body["reference_type"] = "manual";
    body["reference_id"] = "";
    body["notes"] = m_notes->toPlainText().trimmed();
    if (m_variant)
        body["product_variant_id"] = *m_variant;
    m_save->run([body] { return adjustPost(body); },
                [this](ApiResponse answer) {
                    if (!answer.isSuccess()) {
                        m_error = answer.message();
                        render();
                        return;
                    }
                    const Json &availability = json::object(answer.data(), "availability");
                    const Json *onHand = json::find(availability, "on_hand");
                    const Json *available = json::find(availability, "available");
                    const QString onHandText = onHand ? json::textForm(*onHand).value_or(at::dash.text()) : at::dash.text();
                    const QString availableText = available ? json::textForm(*available).value_or(at::dash.text()) : at::dash.text();
                    m_success = QStringLiteral("Adjustment saved. On hand: ") + onHandText + QStringLiteral("  |  Available: ") + availableText;
                    m_quantity->setText(m_mode == QLatin1String("delta") ? QStringLiteral("0") : onHandText);
                    m_currentStock = readNumber(onHandText);
                    m_notes->clear();
                    render();
                });
    render();
}

void StockAdjustPage::render()
{
    if (!m_card)
        return;
    m_loadingPane->setVisible(m_loading);
    m_card->setVisible(!m_loading);
    m_loadErrorLabel->setVisible(m_loadError.has_value());
    m_retry->setVisible(m_loadError.has_value());
    if (m_loadError)
        m_loadErrorLabel->setText(*m_loadError);

    const bool isSet = m_mode == QLatin1String("set");
    m_deltaTab->setSelected(!isSet);
    m_setTab->setSelected(isSet);

    const bool variantsLoading = isVariantsLoading();
    m_variantsLoadingRow->setVisible(variantsLoading);
    m_variantLabel->setVisible(!variantsLoading && !m_variants.isEmpty());
    m_variantBox->setVisible(!variantsLoading && !m_variants.isEmpty());
    m_autoBadge->setVisible(m_warehouses.size() == 1);

    const bool stockLoading = isStockLoading();
    m_stockLoadingRow->setVisible(stockLoading);
    m_stockBox->setVisible(!stockLoading && m_currentStock.has_value());
    if (m_currentStock)
        m_stockText->setText(at::currentOnHand.text() + shortNumber(*m_currentStock));

    m_quantityLabel->setText(isSet ? at::newTarget.text() : at::quantityDelta.text());
    m_guidance->setText(isSet ? at::setGuidance.text() : at::deltaGuidance.text());
    const auto shown = preview();
    m_preview->setVisible(shown.has_value());
    if (shown) {
        m_preview->setText(shown->first);
        m_preview->setStyleSheet(QStringLiteral("color: %1;").arg(shown->second.name()));
    }

    m_errorLabel->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
    m_successBox->setVisible(m_success.has_value());
    m_successLabel->setText(m_success.value_or(QString()));

    const bool saving = isSaving();
    m_saveButton->setEnabled(!saving && !m_loadError);
    m_saveButton->setText(saving ? QString() : at::save.text());
    m_saveSpinner->setVisible(saving);
}

} // namespace vando::scm
