#include "vando_business/features/erp_scm/warehouse_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/erp_scm/product_variants.h"
#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_business/shared/map/map_picker_buttons.h"

#include <QVBoxLayout>
#include <QWidget>

namespace vando::scm {

namespace {

const Tr3 kWarehousesTitle{"Warehouses", "Entrepôts", "Maghala"};
const Tr3 kWarehouseScm{"SCM", "SCM", "SCM"};

QWidget *warehouseLocationControls(QWidget *parent, ErpFieldActions &actions)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("warehouseLocationControls"));
    // One control a line: the form's field cell keeps the height its extra first asked for, so a
    // row that wraps later would be cut off.
    auto *flow = new QVBoxLayout(row);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setSpacing(8);
    flow->addWidget(new MapPickerButton({.latitudeKey = QStringLiteral("latitude"),
                                         .longitudeKey = QStringLiteral("longitude"),
                                         .addressKey = QStringLiteral("location"),
                                         .actions = &actions},
                                        row),
                    0, Qt::AlignLeft);
    flow->addWidget(new GetCoordinatesButton({.addressKey = QStringLiteral("location"),
                                              .latitudeKey = QStringLiteral("latitude"),
                                              .longitudeKey = QStringLiteral("longitude"),
                                              .actions = &actions},
                                             row),
                    0, Qt::AlignLeft);
    row->setMinimumHeight(flow->sizeHint().height());
    return row;
}

} // namespace

QList<ErpField> _warehouseFields()
{
    return {
        {.key = "name", .label = {"Warehouse Name", "Nom de l'entrepôt", "Jina la Ghala"}, .required = true},
        {.key = "location", .label = {"Location", "Emplacement", "Mahali"},
         .helpText = Tr3{"Free-text address. Coordinates auto-fill from OpenStreetMap on save.",
                         "Adresse en texte libre. Les coordonnées sont remplies automatiquement depuis OpenStreetMap à "
                         "l'enregistrement.",
                         "Anwani ya maandishi huru. Viwianishi hujazwa kiotomatiki kutoka OpenStreetMap wakati wa kuhifadhi."}},
        {.key = "latitude", .label = {"Latitude", "Latitude", "Latitudo"}, .type = ErpFieldType::number,
         .helpText = Tr3{"Tap \"Pick on map\" to pin the warehouse, or \"Get coordinates\" to auto-fill from Location.",
                         "Touchez « Pick on map » pour épingler l'entrepôt, ou « Get coordinates » pour remplir automatiquement à "
                         "partir de l'emplacement.",
                         "Gusa \"Pick on map\" kubandika ghala, au \"Get coordinates\" kujaza kiotomatiki kutoka Mahali."},
         .extraBuilder = warehouseLocationControls},
        {.key = "longitude", .label = {"Longitude", "Longitude", "Longitudo"}, .type = ErpFieldType::number},
        {.key = "capacity", .label = {"Capacity (m³)", "Capacité (m³)", "Uwezo (m³)"}, .type = ErpFieldType::number},
        {.key = "is_default", .label = {"Default dispatch warehouse", "Entrepôt d'expédition par défaut", "Ghala chaguo-msingi la kusafirisha"},
         .type = ErpFieldType::checkbox},
    };
}

ErpListConfig WarehousesListPage::config()
{
    return {
        .module = "scm",
        .resource = "warehouses",
        .title = kWarehousesTitle,
        .breadcrumbs = {kWarehouseScm, kWarehousesTitle},
        .columns = {
            {.label = {"NAME", "NOM", "JINA"}, .key = "name"},
            {.label = {"LOCATION", "LIEU", "MAHALI"}, .key = "location"},
            {.label = {"Latitude", "Latitude", "Latitudo"}, .key = "latitude"},
            {.label = {"Longitude", "Longitude", "Longitudo"}, .key = "longitude"},
            {.label = {"Default", "Par défaut", "Msingi"}, .key = "is_default"},
            {.label = {"Capacity (m³)", "Capacité (m³)", "Uwezo (m³)"}, .key = "capacity"},
        },
        .addRoute = "/scm/warehouses/add",
        .recordRoute = "/scm/warehouses",
        .sortOptions = {
            {.label = {"Name (A→Z)", "Nom (A→Z)", "Jina (A→Z)"}, .value = "name_asc"},
            {.label = {"Name (Z→A)", "Nom (Z→A)", "Jina (Z→A)"}, .value = "name_desc"},
            {.label = {"Capacity (high→low)", "Capacité (haut→bas)", "Uwezo (juu→chini)"}, .value = "capacity_desc"},
            {.label = {"Capacity (low→high)", "Capacité (bas→haut)", "Uwezo (chini→juu)"}, .value = "capacity_asc"},
            {.label = {"Default first", "Défaut d'abord", "Chaguo-msingi kwanza"}, .value = "default_first"},
            {.label = {"Newest first", "Plus récents d'abord", "Mpya kwanza"}, .value = "created_desc"},
            {.label = {"Oldest first", "Plus anciens d'abord", "Zamani kwanza"}, .value = "created_asc"},
        },
        .showImport = true,
    };
}

ErpFormConfig WarehouseAddPage::config()
{
    return {
        .module = "scm",
        .resource = "warehouses",
        .title = {"Add Warehouse", "Ajouter Entrepôt", "Ongeza Ghala"},
        .breadcrumbs = {kWarehouseScm, kWarehousesTitle, {"Add", "Ajouter", "Ongeza"}},
        .fields = _warehouseFields(),
        .returnTo = "/scm/warehouses",
    };
}

ErpFormConfig WarehouseEditPage::config(const QString &id)
{
    ErpFormConfig cfg = WarehouseAddPage::config();
    cfg.title = {"Edit Warehouse", "Modifier l'entrepôt", "Hariri Ghala"};
    cfg.breadcrumbs = {kWarehouseScm, kWarehousesTitle, {"Edit", "Modifier", "Hariri"}};
    cfg.recordId = id;
    return cfg;
}

void registerVariantAndWarehousePages(PageRegistry &registry)
{
    registry.add(QStringLiteral("scm/ProductVariantsPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return ProductVariantsPage::create(args.textOr(QStringLiteral("productId")), parent);
    });
    registry.add(QStringLiteral("scm/WarehousesListPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new ErpListPage(WarehousesListPage::config(), parent);
    });
    registry.add(QStringLiteral("scm/WarehouseAddPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new ErpFormPage(WarehouseAddPage::config(), parent);
    });
    registry.add(QStringLiteral("scm/WarehouseEditPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new ErpFormPage(WarehouseEditPage::config(args.textOr(QStringLiteral("id"))), parent);
    });
}

} // namespace vando::scm
