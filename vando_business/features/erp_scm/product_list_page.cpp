#include "vando_business/features/erp_scm/product_list_page.h"

#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/widgets/scrolling_page.h"
#include "vando_core/src/api/api_client.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QComboBox>
#include <QEvent>
#include <QTimer>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace vando::scm {

namespace {

const Tr3 kScmProductsTitle{"Products", "Produits", "Bidhaa"};
const Tr3 kScmProductsYes{"Yes", "Oui", "Ndiyo"};
const Tr3 kScmProductsNo{"No", "Non", "Hapana"};

QList<ErpSortOption> scmProductSorts()
{
    return {
        {.label = {"Name (A→Z)", "Nom (A→Z)", "Jina (A→Z)"}, .value = "name_asc"},
        {.label = {"Name (Z→A)", "Nom (Z→A)", "Jina (Z→A)"}, .value = "name_desc"},
        {.label = {"SKU (A→Z)", "SKU (A→Z)", "SKU (A→Z)"}, .value = "sku_asc"},
        {.label = {"SKU (Z→A)", "SKU (Z→A)", "SKU (Z→A)"}, .value = "sku_desc"},
        {.label = {"Price (low→high)", "Prix (bas→haut)", "Bei (chini→juu)"}, .value = "price_asc"},
        {.label = {"Price (high→low)", "Prix (haut→bas)", "Bei (juu→chini)"}, .value = "price_desc"},
        {.label = {"Newest first", "Plus récents d'abord", "Mpya kwanza"}, .value = "created_desc"},
        {.label = {"Oldest first", "Plus anciens d'abord", "Zamani kwanza"}, .value = "created_asc"},
    };
}

QComboBox *scmProductsDropdown(QWidget *parent, const QString &name, int width)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setFixedWidth(width);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

QWidget *scmProductsLabelled(QWidget *parent, const Tr3 &label, QWidget *control)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *caption = new QLabel(label.text(), box);
    caption->setTextFormat(Qt::PlainText);
    VandoTheme::follow(caption, [caption] { caption->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::hint()))); });
    layout->addWidget(caption);
    control->setParent(box);
    layout->addWidget(control);
    return box;
}

} // namespace

_TristateChip::_TristateChip(Tr3 label, Tristate value, std::function<void(Tristate)> onChanged, QWidget *parent)
    : QPushButton(parent)
    , m_label(std::move(label))
    , m_value(value)
{
    setText(shownText(m_label, m_value));
    VandoTheme::setStyleProperty(this, "vandoVariant", QStringLiteral("outlined"));
    VandoTheme::follow(this, [this] {
        if (!m_value) {
            setIcon(QIcon());
            setStyleSheet(QString());
            return;
        }
        const QColor tone = *m_value ? QColor(0x2E, 0x7D, 0x32) : QColor(0xC6, 0x28, 0x28);
        setIcon(VandoIcons::icon(*m_value ? QStringLiteral("check") : QStringLiteral("close"), erptone::on(tone), 18));
        const QColor ground = erptone::tintOnCard(VandoTheme::current().palette.primary, 40);
        setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid %3; border-radius: 16px;"
                                     " padding: 4px 12px; }")
                          .arg(ground.name(), VandoTheme::readableOn(erptone::text(), ground).name(), VandoTheme::current().palette.primaryText.name()));
    });
    connect(this, &QPushButton::clicked, this, [this, onChanged = std::move(onChanged)] {
        if (onChanged)
            onChanged(next(m_value));
    });
}

Tristate _TristateChip::next(Tristate value)
{
    if (!value)
        return true;
    if (*value)
        return false;
    return std::nullopt;
}

QString _TristateChip::shownText(const Tr3 &label, Tristate value)
{
    if (!value)
        return label.text();
    return label.text() + QStringLiteral(": ") + (*value ? kScmProductsYes : kScmProductsNo).text();
}

ScmProductsListPage::ScmProductsListPage(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ErpListConfig config = listConfig();
    config.topContent = [this](QWidget *p) { return _productFilterBar(p); };
    m_list = new ErpListPage(std::move(config));
    layout->addWidget(scrollingPage(m_list, this));
    _loadCategories();
}

ErpListConfig ScmProductsListPage::listConfig()
{
    return {
        .module = "scm",
        .resource = "products",
        .title = kScmProductsTitle,
        .breadcrumbs = {{"SCM", "SCM", "SCM"}, kScmProductsTitle},
        .columns = {
            {.label = {"SKU", "UGS", "SKU"}, .key = "sku"},
            {.label = {"NAME", "NOM", "JINA"}, .key = "name"},
            {.label = {"CATEGORY", "CATÉGORIE", "KATEGORIA"}, .key = "category_name"},
            {.label = {"UNIT PRICE", "PRIX UNITAIRE", "BEI KWA KIPANDE"}, .key = "price"},
            {.label = {"UOM", "UdM", "Kipimo"}, .key = "unit_of_measure"},
        },
        .addRoute = "/scm/products/add",
        .recordRoute = "/scm/products",
        .rowActionRoute = "/scm/products/:id/variants",
        .rowActionLabel = Tr3{"Variants", "Variantes", "Aina"},
        .sortOptions = scmProductSorts(),
        .showImport = true,
    };
}

QList<ScmProductsListPage::ProductType> ScmProductsListPage::_productTypes()
{
    return {
        {QStringLiteral("goods"), {"Goods", "Biens", "Bidhaa"}},
        {QStringLiteral("service"), {"Service", "Service", "Huduma"}},
        {QStringLiteral("consumable"), {"Consumable", "Consommable", "Inayotumika"}},
        {QStringLiteral("digital"), {"Digital", "Numérique", "Kidijitali"}},
    };
}

std::optional<QueryParams> ScmProductsListPage::_queryParams() const
{
    QueryParams query;
    if (m_category && !m_category->isEmpty())
        query.append({QStringLiteral("category_id"), *m_category});
    if (m_type && !m_type->isEmpty())
        query.append({QStringLiteral("product_type"), *m_type});
    const auto flag = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    if (m_inPos)
        query.append({QStringLiteral("available_in_pos"), flag(*m_inPos)});
    if (m_inEcommerce)
        query.append({QStringLiteral("available_in_ecommerce"), flag(*m_inEcommerce)});
    if (query.isEmpty())
        return std::nullopt;
    return query;
}

void ScmProductsListPage::chooseCategory(std::optional<QString> id)
{
    m_category = (id && *id == QLatin1String(kLoadingValue)) ? std::nullopt : std::move(id);
    rebuild();
}

void ScmProductsListPage::chooseType(std::optional<QString> type)
{
    m_type = std::move(type);
    rebuild();
}

void ScmProductsListPage::setInPos(Tristate value)
{
    m_inPos = value;
    rebuild();
}

void ScmProductsListPage::setInEcommerce(Tristate value)
{
    m_inEcommerce = value;
    rebuild();
}

void ScmProductsListPage::_clearFilters()
{
    m_category.reset();
    m_type.reset();
    m_inPos.reset();
    m_inEcommerce.reset();
    rebuild();
}

void ScmProductsListPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The filter bar holds resolved texts: a new one is built on the next turn, never inside the
    // change itself.
    if (event->type() == QEvent::LanguageChange)
        QTimer::singleShot(0, this, [this] { rebuild(); });
}

void ScmProductsListPage::rebuild()
{
    // The list compares the filters by value: it reloads when they changed and only redraws
    // (with a fresh filter bar) when they did not.
    ErpListConfig config = m_list->config();
    config.extraQuery = _queryParams();
    m_list->setConfig(std::move(config));
}

QCoro::Task<> ScmProductsListPage::_loadCategories()
{
    QPointer<ScmProductsListPage> self(this);
    QString path = QStringLiteral("/scm/product-categories");
    std::optional<ApiResponse> answered;
    try {
        QCoro::Task<ApiResponse> request = ApiClient::instance().get(std::move(path));
        answered = co_await std::move(request);
    } catch (...) {
        // A lost connection leaves the dropdown waiting ("Loading…") while the page is open.
    }
    if (!self || !answered)
        co_return;
    const ApiResponse &answer = *answered;
    m_categories.clear();
    if (answer.isSuccess())
        for (const Json &row : answer.list())
            if (row.is_object())
                m_categories.append(row);
    m_categoriesLoading = false;
    rebuild();
}

QWidget *ScmProductsListPage::_productFilterBar(QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("scmProductFilterBar"));
    VandoTheme::follow(card, [card] {
        const VandoPalette &palette = VandoTheme::current().palette;
        card->setStyleSheet(QStringLiteral("QFrame#scmProductFilterBar { background: %1; border: 1px solid %2; border-radius: 12px; }")
                                .arg(palette.card.name(), palette.border.name()));
    });
    auto *flow = new FlowLayout(card);
    flow->setContentsMargins(12, 12, 12, 12);

    QComboBox *category = scmProductsDropdown(card, QStringLiteral("scmProductCategoryFilter"), 220);
    category->addItem(Tr3{"All categories", "Toutes les catégories", "Kategoria zote"}.text(), QVariant());
    if (m_categoriesLoading) {
        category->addItem(Tr3{"Loading…", "Chargement…", "Inapakia…"}.text(), QString::fromLatin1(kLoadingValue));
    } else {
        for (const Json &row : std::as_const(m_categories)) {
            const Json *id = json::find(row, "id");
            const std::optional<QString> value = id ? json::textForm(*id) : std::nullopt;
            const std::optional<QString> name = json::find(row, "name") ? json::textForm(*json::find(row, "name")) : std::nullopt;
            category->addItem(name.value_or(Tr3{"(unnamed)", "(sans nom)", "(bila jina)"}.text()), value ? QVariant(*value) : QVariant());
        }
    }
    if (m_category) {
        const int at = category->findData(*m_category);
        category->setCurrentIndex(at >= 0 ? at : 0);
    }
    connect(category, &QComboBox::activated, this, [this, category](int index) {
        const QVariant data = category->itemData(index);
        chooseCategory(data.isValid() ? std::optional<QString>(data.toString()) : std::nullopt);
    });
    flow->addWidget(scmProductsLabelled(card, {"Category", "Catégorie", "Kategoria"}, category));

    QComboBox *type = scmProductsDropdown(card, QStringLiteral("scmProductTypeFilter"), 180);
    type->addItem(Tr3{"All types", "Tous les types", "Aina zote"}.text(), QVariant());
    for (const ProductType &entry : _productTypes())
        type->addItem(entry.label.text(), entry.value);
    if (m_type)
        type->setCurrentIndex(std::max(0, type->findData(*m_type)));
    connect(type, &QComboBox::activated, this, [this, type](int index) {
        const QVariant data = type->itemData(index);
        chooseType(data.isValid() ? std::optional<QString>(data.toString()) : std::nullopt);
    });
    flow->addWidget(scmProductsLabelled(card, {"Type", "Type", "Aina"}, type));

    auto *pos = new _TristateChip({"In POS", "En POS", "Katika POS"}, m_inPos, [this](Tristate v) { setInPos(v); }, card);
    pos->setObjectName(QStringLiteral("scmProductInPos"));
    flow->addWidget(pos);
    auto *shop = new _TristateChip({"In Ecommerce", "En e-commerce", "Katika Biashara Mtandaoni"}, m_inEcommerce,
                                   [this](Tristate v) { setInEcommerce(v); }, card);
    shop->setObjectName(QStringLiteral("scmProductInEcommerce"));
    flow->addWidget(shop);

    if (m_category || m_type || m_inPos || m_inEcommerce) {
        auto *clear = new QPushButton(Tr3{"Clear filters", "Effacer les filtres", "Futa vichujio"}.text(), card);
        clear->setObjectName(QStringLiteral("scmProductClearFilters"));
        VandoTheme::setStyleProperty(clear, "vandoVariant", QStringLiteral("text"));
        VandoTheme::follow(clear, [clear] { clear->setIcon(VandoIcons::icon(QStringLiteral("clear_all"), VandoTheme::current().palette.primaryText, 18)); });
        connect(clear, &QPushButton::clicked, this, [this] { _clearFilters(); });
        flow->addWidget(clear);
    }
    return card;
}

} // namespace vando::scm
