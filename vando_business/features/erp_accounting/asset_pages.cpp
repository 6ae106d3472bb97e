#include "vando_business/features/erp_accounting/asset_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/erp_accounting/accounting_values.h"
#include "vando_business/shared/eam/eam_lifecycle_panel.h"
#include "vando_business/shared/erp/erp_detail_page.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vando::accounting {

namespace asset_text {
const Tr3 accounting{"Accounting", "Comptabilité", "Uhasibu"};
const Tr3 assets{"Assets", "Actifs", "Mali"};
const Tr3 add{"Add", "Ajouter", "Ongeza"};
const Tr3 edit{"Edit", "Modifier", "Hariri"};
const Tr3 detail{"Detail", "Détail", "Maelezo"};
const Tr3 name{"Asset Name", "Nom du Bien", "Jina la Rasilimali"};
const Tr3 category{"Category", "Catégorie", "Kategoria"};
const Tr3 purchasePrice{"Purchase Price", "Prix d'Achat", "Bei ya Ununuzi"};
const Tr3 registerInEam{"Register in EAM", "Enregistrer dans EAM", "Sajili katika EAM"};
const Tr3 registering{"Registering...", "Enregistrement...", "Inasajili..."};
const Tr3 noLink{"EAM did not return an asset link.", "EAM n’a pas renvoyé de lien vers l’actif.", "EAM haikurudisha kiungo cha kifaa."};
} // namespace asset_text

namespace {

// The asset record of an answer: its body when that is an object, the object under a "data"
// inside it when there is one; anything else is an empty record.
Json assetRecordOf(const ApiResponse &response)
{
    const Json &body = response.body();
    if (!body.is_object())
        return Json::object();
    const Json *inner = json::find(body, "data");
    if (inner && inner->is_object())
        return *inner;
    return body;
}

std::optional<QString> assetEamLinkOf(const ApiResponse &response)
{
    const Json record = assetRecordOf(response);
    const Json *link = json::find(record, "eam_asset_id");
    if (!link)
        return std::nullopt;
    const auto text = json::textForm(*link);
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

QList<ErpField> _assetFields()
{
    return {
        {.key = "name", .label = asset_text::name, .required = true},
        {.key = "category",
         .label = asset_text::category,
         .type = ErpFieldType::staticDropdown,
         .options = {{{"Equipment", "Équipement", "Vifaa"}, "equipment"},
                     {{"Furniture", "Furniture", "Furniture"}, "furniture"},
                     {{"Vehicle", "Véhicule", "Gari"}, "vehicle"},
                     {{"Building", "Bâtiment", "Jengo"}, "building"},
                     {{"Land", "Land", "Land"}, "land"},
                     {{"Intangible", "Intangible", "Intangible"}, "intangible"}}},
        {.key = "purchase_price", .label = asset_text::purchasePrice, .type = ErpFieldType::number},
        {.key = "current_value", .label = {"Current Value", "Valeur Actuelle", "Thamani ya Sasa"}, .type = ErpFieldType::number, .useThousands = true},
        {.key = "acquisition_date", .label = {"Accuisition Date", "Date d'Acquisition", "Tarehe ya Ununuzi"}, .type = ErpFieldType::date},
        {.key = "useful_life_years", .label = {"Useful Life (years)", "Durée de Vie Utile (années)", "Maisha ya Manufaa (miaka)"}, .type = ErpFieldType::number},
        {.key = "location", .label = {"Location", "Emplacement", "Mahali"}},
        {.key = "custodian", .label = {"Custodian", "Gardien", "Msimamizi"}},
        {.key = "description", .label = {"Description", "Description", "Maelezo"}, .type = ErpFieldType::multiline, .maxLines = 3},
    };
}

ErpListConfig assetsListConfig()
{
    return {
        .module = "accounting",
        .resource = "assets",
        .title = asset_text::assets,
        .breadcrumbs = {asset_text::accounting, asset_text::assets},
        .columns = {{.label = asset_text::name, .key = "name"},
                    {.label = asset_text::category, .key = "category"},
                    {.label = asset_text::purchasePrice, .key = "purchase_price"},
                    {.label = {"Value", "Valeur", "Thamani"}, .key = "current_value"},
                    {.label = {"Purchase Date", "Date d'Achat", "Tarehe ya Ununuzi"}, .key = "acquisition_date"}},
        .addRoute = "/accounting/assets/add",
        .recordRoute = "/accounting/assets",
        .showEdit = true,
        .showDelete = true,
        .showImport = false,
    };
}

ErpFormConfig assetFormConfig(std::optional<QString> id)
{
    const bool editing = id.has_value();
    return {
        .module = "accounting",
        .resource = "assets",
        .title = editing ? Tr3{"Edit Asset", "Modifier l'actif", "Hariri Mali"} : Tr3{"Add Asset", "Ajouter Actif", "Ongeza Mali"},
        .breadcrumbs = {asset_text::accounting, asset_text::assets, editing ? asset_text::edit : asset_text::add},
        .fields = _assetFields(),
        .recordId = std::move(id),
        .returnTo = "/accounting/assets",
        .attachPendingDocs = false,
        .validator = accountingAmountsValidator({{"purchase_price", asset_text::purchasePrice},
                                                 {"current_value", {"Current Value", "Valeur Actuelle", "Thamani ya Sasa"}}}),
        .showCustomFields = true,
    };
}

ErpDetailConfig assetDetailConfig(const QString &id)
{
    return {
        .module = "accounting",
        .resource = "assets",
        .recordId = id,
        .title = {"ASSET", "ACTIF", "MALI"},
        .breadcrumbs = {asset_text::accounting, asset_text::assets, asset_text::detail},
        .fields = _assetFields(),
        .recordRoute = "/accounting/assets",
        .backRoute = "/accounting/assets",
        .extraSections = {[id](QWidget *parent) -> QWidget * { return new AccountingAssetEamAction(id, parent); }},
        .showEdit = true,
        .showCustomFields = true,
    };
}

AccountingAssetEamAction::AccountingAssetEamAction(QString assetId, QWidget *parent)
    : QWidget(parent), m_assetId(std::move(assetId))
{
    setObjectName(QStringLiteral("accountingAssetEamAction"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_progress = new VandoSpinner(20, 2, this);
    m_progress->setObjectName(QStringLiteral("assetEamProgress"));
    m_layout->addWidget(m_progress, 0, Qt::AlignLeft);

    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("assetRegisterEam"));
    VandoTheme::setStyleProperty(m_button, "vandoVariant", QStringLiteral("primary"));
    auto *inner = new QHBoxLayout(m_button);
    inner->setContentsMargins(12, 0, 0, 0);
    m_buttonSpinner = new VandoSpinner(16, 2, m_button);
    m_buttonSpinner->setColor(Qt::white);
    inner->addWidget(m_buttonSpinner, 0, Qt::AlignVCenter);
    inner->addStretch();
    m_layout->addWidget(m_button, 0, Qt::AlignLeft);
    connect(m_button, &QPushButton::clicked, this, [this] { registerAsset(); });
    render();
    _loadLink();
}

void AccountingAssetEamAction::registerAsset()
{
    if (m_registering || m_loading || m_linkedId)
        return;
    _register();
}

QCoro::Task<> AccountingAssetEamAction::_loadLink()
{
    QPointer<AccountingAssetEamAction> self(this);
    std::optional<QString> link;
    if (isAddressableSegment(m_assetId)) {
        const QString path = pathWithId(QStringLiteral("/accounting/assets"), m_assetId);
        QueryParams query;
        try {
            const ApiResponse answer = co_await ApiClient::instance().get(path, std::move(query));
            link = assetEamLinkOf(answer);
        } catch (const std::exception &) {
            // The register button stays on offer: a check that could not run is no link.
        }
    }
    if (!self)
        co_return;
    m_linkedId = link;
    m_loading = false;
    render();
}

QCoro::Task<> AccountingAssetEamAction::_register()
{
    QPointer<AccountingAssetEamAction> self(this);
    if (!isAddressableSegment(m_assetId))
        co_return;
    m_registering = true;
    render();
    const QString path = pathWithId(QStringLiteral("/accounting/assets"), m_assetId) + QStringLiteral("/register-eam");
    std::optional<ApiResponse> answer;
    QString failure;
    Json body = Json::object();
    try {
        ApiResponse reply = co_await ApiClient::instance().post(path, std::move(body));
        answer = std::move(reply);
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    }
    if (!self)
        co_return;
    m_registering = false;
    if (!answer) {
        VandoSnack::error(this, failure);
    } else if (!answer->isSuccess()) {
        VandoSnack::error(this, answer->message());
    } else if (const auto link = assetEamLinkOf(*answer)) {
        m_linkedId = link;
    } else {
        VandoSnack::error(this, asset_text::noLink.text());
    }
    render();
}

void AccountingAssetEamAction::render()
{
    m_progress->setVisible(m_loading);
    const bool linked = !m_loading && m_linkedId.has_value();
    if (linked && !m_panel) {
        m_panel = new EamLifecyclePanel(*m_linkedId, this);
        m_layout->addWidget(m_panel);
    }
    if (m_panel)
        m_panel->setVisible(linked);
    m_button->setVisible(!m_loading && !linked);
    m_button->setEnabled(!m_registering && isAddressableSegment(m_assetId));
    m_button->setText(m_registering ? asset_text::registering.text() : asset_text::registerInEam.text());
    m_button->setIcon(m_registering ? QIcon() : VandoIcons::icon(QStringLiteral("add_business"), Qt::white, 18));
    m_buttonSpinner->setVisible(m_registering);
}

void registerAssetPages(PageRegistry &registry)
{
    registry.add(QStringLiteral("accounting/AssetsListPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new ErpListPage(assetsListConfig(), parent); });
    registry.add(QStringLiteral("accounting/AssetAddPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new ErpFormPage(assetFormConfig(std::nullopt), parent); });
    registry.add(QStringLiteral("accounting/AssetEditPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new ErpFormPage(assetFormConfig(args.textOr(QStringLiteral("id"))), parent);
    });
    registry.add(QStringLiteral("accounting/AssetDetailPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new ErpDetailPage(assetDetailConfig(args.textOr(QStringLiteral("id"))), parent);
    });
}

} // namespace vando::accounting
