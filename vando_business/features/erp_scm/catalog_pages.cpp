#include "vando_business/features/erp_scm/catalog_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_scm/product_list_page.h"
#include "vando_business/features/erp_scm/requisition_pages.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/media/product_photo_section.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/theme/vando_theme.h"

#include "vando_business/shared/widgets/scrolling_page.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vando::scm {

namespace {

const Tr3 kScmCatScm{"SCM", "SCM", "SCM"};
const Tr3 kScmCatAdd{"Add", "Ajouter", "Ongeza"};
const Tr3 kScmCatEdit{"Edit", "Modifier", "Hariri"};
const Tr3 kScmCatNameHeading{"NAME", "NOM", "JINA"};
const Tr3 kScmCategoriesTitle{"Product Categories", "Catégories de produits", "Jamii za Bidhaa"};
const Tr3 kScmAttributesTitle{"Product Attributes", "Attributs de produit", "Sifa za Bidhaa"};
const Tr3 kScmUnitsTitle{"Units of Measure", "Unités de Mesure", "Vitengo wa Kipimo"};
const QString kScmCategoriesRoute = QStringLiteral("/scm/product-categories");
const QString kScmAttributesRoute = QStringLiteral("/scm/product-attributes");
const QString kScmUnitsRoute = QStringLiteral("/scm/units-of-measure");

ErpListConfig scmCatList(const QString &resource, const Tr3 &title, QList<ErpColumn> columns, QList<ErpSortOption> sorts)
{
    const QString route = QStringLiteral("/scm/") + resource;
    return {
        .module = "scm",
        .resource = resource,
        .title = title,
        .breadcrumbs = {kScmCatScm, title},
        .columns = std::move(columns),
        .addRoute = route + QStringLiteral("/add"),
        .recordRoute = route,
        .sortOptions = std::move(sorts),
        .showImport = true,
    };
}

ErpFormConfig scmCatForm(const QString &resource, const Tr3 &listTitle, const Tr3 &title, QList<ErpField> fields,
                         std::optional<QString> id)
{
    return {
        .module = "scm",
        .resource = resource,
        .title = title,
        .breadcrumbs = {kScmCatScm, listTitle, id ? kScmCatEdit : kScmCatAdd},
        .fields = std::move(fields),
        .recordId = std::move(id),
        .returnTo = QStringLiteral("/scm/") + resource,
    };
}

QList<ErpField> scmCategoryFields()
{
    return {
        {.key = "name", .label = {"Category Name", "Nom de la Catégorie", "Jina la Kategoria"}, .required = true},
        {.key = "parent_id", .label = {"Parent Category", "Catégorie Parente", "Kategoria Mzazi"}, .type = ErpFieldType::apiDropdown,
         .optionsModule = "scm", .optionsResource = "product-categories", .optionLabelKey = "name", .optionValueKey = "id"},
    };
}

QList<ErpField> scmAttributeFields()
{
    return {{.key = "name", .label = {"Attribute Name", "Nom de l'Attribut", "Jina la Sifa"}, .required = true}};
}

QList<ErpField> scmUnitFields()
{
    return {
        {.key = "name", .label = {"Name", "Nom", "Jina"}, .required = true},
        {.key = "abbreviation", .label = {"Abbreviation (e.g. kg, L, hr)", "Abréviation (ex. kg, L, hr)", "Kifupi (mfano kg, L, saa)"}},
        {.key = "category",
         .label = {"Category (e.g. weight, volume, count)", "Catégorie (ex. poids, volume, nombre)", "Kategoria (mfano uzito, kiasi, hesabu)"}},
    };
}

ErpFormConfig scmCategoryForm(std::optional<QString> id)
{
    const Tr3 title = id ? Tr3{"Edit Product Category", "Modifier la catégorie de produit", "Hariri Jamii ya Bidhaa"}
                         : Tr3{"Add Product Category", "Ajouter une catégorie de produit", "Ongeza Jamii ya Bidhaa"};
    return scmCatForm(QStringLiteral("product-categories"), kScmCategoriesTitle, title, scmCategoryFields(), std::move(id));
}

void scmCatShowPhotoIssues(QWidget *view, const QStringList &issues)
{
    VandoSnackHost *host = VandoSnackHost::of(view);
    if (!host)
        host = VandoSnackHost::appHost();
    if (!host)
        return;
    SnackBarSpec spec;
    spec.tone = SnackTone::warning;
    spec.background = QColor(0xFB, 0x8C, 0x00);
    spec.foreground = QColor(0x21, 0x21, 0x21);
    spec.message = Tr3{"Photo upload issues: ", "Problèmes de téléversement de photos : ", "Matatizo ya kupakia picha: "}.text()
        + issues.join(QStringLiteral("; "));
    host->enqueue(spec);
}

} // namespace

QList<ErpSortOption> scmNameAndAgeSorts()
{
    return {
        {.label = {"Name (A→Z)", "Nom (A→Z)", "Jina (A→Z)"}, .value = "name_asc"},
        {.label = {"Name (Z→A)", "Nom (Z→A)", "Jina (Z→A)"}, .value = "name_desc"},
        {.label = {"Newest first", "Plus récents d'abord", "Mpya kwanza"}, .value = "created_desc"},
        {.label = {"Oldest first", "Plus anciens d'abord", "Zamani kwanza"}, .value = "created_asc"},
    };
}

ErpListConfig ScmProductCategoriesListPage::config()
{
    return scmCatList(QStringLiteral("product-categories"), kScmCategoriesTitle,
                      {{.label = kScmCatNameHeading, .key = "name"},
                       {.label = {"Parent Category", "Catégorie Parente", "Kategoria Mzazi"}, .key = "parent_name"}},
                      scmNameAndAgeSorts());
}

ErpFormConfig ScmProductCategoryAddPage::config()
{
    return scmCategoryForm(std::nullopt);
}

ErpFormConfig ScmProductCategoryEditPage::config(const QString &id)
{
    return scmCategoryForm(id);
}

ScmProductCategoryFormView::ScmProductCategoryFormView(std::optional<QString> id, QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *column = new QWidget(scroll);
    column->setObjectName(QStringLiteral("scmCategoryColumn"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(0);

    ErpFormConfig config = scmCategoryForm(id);
    config.embedded = true;
    config.onSaved = [guard = QPointer<ScmProductCategoryFormView>(this)](const QString &recordId) {
        if (guard)
            guard->_photoStep(recordId);
    };
    m_form = new ErpFormPage(std::move(config), column);
    layout->addWidget(m_form);
    layout->addSpacing(20);
    m_photos = new ProductPhotoSection(
        {.linkedType = QStringLiteral("scm_category_photo"),
         .title = Tr3{"Category Photo", "Photo de la Catégorie", "Picha ya Kategoria"}.text(),
         .multiple = false,
         .linkedId = id},
        column);
    layout->addWidget(_photoPanelCard(m_photos));
    layout->addStretch(1);
    scroll->setWidget(column);
}

QWidget *ScmProductCategoryFormView::_photoPanelCard(ProductPhotoSection *section)
{
    auto *card = new QFrame(section->parentWidget());
    card->setObjectName(QStringLiteral("scmCategoryPhotoCard"));
    card->setMaximumWidth(720);
    VandoTheme::follow(card, [card] {
        const VandoPalette &palette = VandoTheme::current().palette;
        card->setStyleSheet(QStringLiteral("QFrame#scmCategoryPhotoCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                                .arg(palette.card.name(), palette.border.name()));
    });
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 24, 24, 24);
    section->setParent(card);
    layout->addWidget(section);
    return card;
}

QCoro::Task<> ScmProductCategoryFormView::_photoStep(QString recordId)
{
    QPointer<ScmProductCategoryFormView> self(this);
    QStringList issues;
    if (m_photos) {
        QCoro::Task<QStringList> uploading = m_photos->uploadAndLink(recordId);
        issues = co_await std::move(uploading);
    }
    if (!self)
        co_return;
    if (!issues.isEmpty())
        scmCatShowPhotoIssues(this, issues);
    if (AppRouter *router = AppServices::find<AppRouter>())
        router->go(kScmCategoriesRoute);
    Q_EMIT photoStepFinished();
}

ErpListConfig ProductAttributesListPage::config()
{
    return scmCatList(QStringLiteral("product-attributes"), kScmAttributesTitle,
                      {{.label = kScmCatNameHeading, .key = "name"}, {.label = {"Created", "Créé", "Imeundwa"}, .key = "created_at"}},
                      scmNameAndAgeSorts());
}

ErpFormConfig ProductAttributeAddPage::config()
{
    return scmCatForm(QStringLiteral("product-attributes"), kScmAttributesTitle, {"Add Attribute", "Ajouter Attribut", "Ongeza Sifa"},
                      scmAttributeFields(), std::nullopt);
}

ErpFormConfig ProductAttributeEditPage::config(const QString &id)
{
    return scmCatForm(QStringLiteral("product-attributes"), kScmAttributesTitle, {"Edit Attribute", "Modifier attribut", "Hariri Sifa"},
                      scmAttributeFields(), id);
}

ErpListConfig ScmUnitsListPage::config()
{
    QList<ErpSortOption> sorts = scmNameAndAgeSorts();
    sorts.prepend({.label = {"Category, then name", "Catégorie puis nom", "Jamii, kisha jina"}, .value = "category_asc"});
    return scmCatList(QStringLiteral("units-of-measure"), kScmUnitsTitle,
                      {{.label = kScmCatNameHeading, .key = "name"},
                       {.label = {"ABBREVIATION", "ABBREVIATION", "ABBREVIATION"}, .key = "abbreviation"},
                       {.label = {"CATEGORY", "CATÉGORIE", "KATEGORIA"}, .key = "category"}},
                      std::move(sorts));
}

ErpFormConfig ScmUnitAddPage::config()
{
    return scmCatForm(QStringLiteral("units-of-measure"), kScmUnitsTitle,
                      {"Add Unit of Measure", "Ajouter unité de mesure", "Ongeza Kitengo cha Kipimo"}, scmUnitFields(), std::nullopt);
}

ErpFormConfig ScmUnitEditPage::config(const QString &id)
{
    return scmCatForm(QStringLiteral("units-of-measure"), kScmUnitsTitle,
                      {"Edit Unit of Measure", "Modifier unité de mesure", "Hariri Kitengo cha Kipimo"}, scmUnitFields(), id);
}

void registerCatalogPages(PageRegistry &registry)
{
    struct ScmCatPageSet {
        const char *list;
        const char *add;
        const char *edit;
        ErpListConfig (*listConfig)();
        ErpFormConfig (*addConfig)();
        ErpFormConfig (*editConfig)(const QString &);
    };
    const ScmCatPageSet sets[] = {
        {"ProductAttributesListPage", "ProductAttributeAddPage", "ProductAttributeEditPage", &ProductAttributesListPage::config,
         &ProductAttributeAddPage::config, &ProductAttributeEditPage::config},
        {"ScmUnitsListPage", "ScmUnitAddPage", "ScmUnitEditPage", &ScmUnitsListPage::config, &ScmUnitAddPage::config,
         &ScmUnitEditPage::config},
    };
    const QString prefix = QStringLiteral("scm/");
    for (const ScmCatPageSet &set : sets) {
        registry.add(prefix + QLatin1String(set.list), [make = set.listConfig](const PageArgs &, QWidget *parent) -> QWidget * {
            return new ErpListPage(make(), parent);
        });
        registry.add(prefix + QLatin1String(set.add), [make = set.addConfig](const PageArgs &, QWidget *parent) -> QWidget * {
            return new ErpFormPage(make(), parent);
        });
        registry.add(prefix + QLatin1String(set.edit), [make = set.editConfig](const PageArgs &args, QWidget *parent) -> QWidget * {
            return new ErpFormPage(make(args.textOr(QStringLiteral("id"))), parent);
        });
    }
    registry.add(prefix + QStringLiteral("ScmProductCategoriesListPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return scrollingPage(new ErpListPage(ScmProductCategoriesListPage::config()), parent);
    });
    registry.add(prefix + QStringLiteral("ScmProductCategoryAddPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new ScmProductCategoryFormView(std::nullopt, parent);
    });
    registry.add(prefix + QStringLiteral("ScmProductCategoryEditPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new ScmProductCategoryFormView(args.textOr(QStringLiteral("id")), parent);
    });
    registry.add(prefix + QStringLiteral("ScmProductsListPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new ScmProductsListPage(parent);
    });
    registry.add(prefix + QStringLiteral("RequisitionsListPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new ErpListPage(RequisitionsListPage::config(), parent);
    });
    registry.add(prefix + QStringLiteral("RequisitionAddPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new RequisitionFormPage(std::nullopt, parent);
    });
    registry.add(prefix + QStringLiteral("RequisitionEditPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new RequisitionFormPage(args.textOr(QStringLiteral("id")), parent);
    });
}

} // namespace vando::scm
