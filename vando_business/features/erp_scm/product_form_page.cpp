#include "vando_business/features/erp_scm/product_form_page.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_scm/barcode.h"
#include "vando_business/features/erp_scm/product_variants.h"
#include "vando_business/features/erp_scm/publish_dialog.h"
#include "vando_business/features/erp_scm/scm_pickers.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/media/product_photo_section.h"
#include "vando_business/shared/widgets/page_header.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/thousands_separator_input_formatter.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>

namespace vando::scm {

namespace product_text {
const Tr3 addTitle{"Add Product", "Ajouter un produit", "Ongeza Bidhaa"};
const Tr3 editTitle{"Edit Product", "Modifier le produit", "Hariri Bidhaa"};
const Tr3 detailsTitle{"Product Details", "Détails du produit", "Maelezo ya Bidhaa"};
const Tr3 scm{"SCM", "SCM", "SCM"};
const Tr3 products{"Products", "Produits", "Bidhaa"};
const Tr3 add{"Add", "Ajouter", "Ongeza"};
const Tr3 basic{"Basic Details", "Informations de base", "Maelezo ya Msingi"};
const Tr3 name{"Product Name", "Nom du produit", "Jina la Bidhaa"};
const Tr3 type{"Type", "Type", "Aina"};
const Tr3 typeHelp{"Services and digital goods skip inventory tracking.",
                   "Les services et les biens numériques ne suivent pas de stock.",
                   "Huduma na bidhaa za kidijitali haziwekewi ufuatiliaji wa hisa."};
const Tr3 sku{"SKU", "SKU", "SKU"};
const Tr3 barcode{"Barcode", "Code-barres", "Msimbo pau"};
const Tr3 barcodeHelp{"Auto-generated EAN-13. You can change it.", "EAN-13 généré automatiquement. Vous pouvez le modifier.",
                      "EAN-13 iliyotengenezwa kiotomatiki. Unaweza kuibadilisha."};
const Tr3 newBarcode{"New", "Nouveau", "Mpya"};
const Tr3 description{"Description", "Description", "Maelezo"};
const Tr3 pricing{"Pricing", "Tarification", "Bei"};
const Tr3 pricingNote{"Set the different prices for this product.", "Set the different prices for this product.",
                      "Set the different prices for this product."};
const Tr3 salePrice{"Sale Price", "Prix de vente", "Bei ya Kuuza"};
const Tr3 salePriceHelp{"Charged to customers", "Facturé aux clients", "Hutozwa kwa wateja"};
const Tr3 buyPrice{"Buy Price (Cost)", "Prix d'achat (coût)", "Bei ya Kununua (Gharama)"};
const Tr3 buyPriceHelp{"Paid to supplier", "Payé au fournisseur", "Hulipwa kwa msambazaji"};
const Tr3 regularPrice{"Regular Price (MSRP)", "Prix normal (PVC)", "Bei ya Kawaida (MSRP)"};
const Tr3 regularPriceHelp{"List / market price for discounts", "Prix catalogue / marché pour les remises",
                           "Bei ya orodha / soko kwa punguzo"};
const Tr3 costing{"Inventory Costing", "Valorisation des stocks", "Ukadiriaji wa Gharama za Hisa"};
const QString costingNote = QStringLiteral(
    "Used to calculate cost of goods sold (COGS) when stock leaves the warehouse. Not sure? Leave the defaults — Unit Cost "
    "auto-fills from Buy Price and the system will keep it accurate from goods receipts.");
const Tr3 unitCost{"Unit Cost", "Coût unitaire", "Gharama ya Kitengo"};
const Tr3 unitCostLinked{"Auto-filled from Buy Price — edit to override",
                         "Rempli depuis le prix d'achat — modifiez pour le remplacer",
                         "Imejazwa kutoka Bei ya Kununua — hariri kubadilisha"};
const Tr3 unitCostUnlinked{"Inventory cost basis (per unit)", "Base de coût du stock (par unité)",
                           "Msingi wa gharama ya hisa (kwa kitengo)"};
const Tr3 unitCostNote{"Auto-filled from Buy Price", "Rempli depuis le prix d'achat", "Imejazwa kutoka Bei ya Kununua"};
const Tr3 costMethod{"Cost Method", "Méthode de coût", "Njia ya Gharama"};
const Tr3 costMethodHelp{"How unit cost is recalculated on receipt", "Comment le coût unitaire est recalculé à la réception",
                         "Jinsi gharama ya kitengo inavyokokotolewa upya wakati wa mapokezi"};
const Tr3 taxClass{"Tax Class", "Classe de taxe", "Darasa la Kodi"};
const Tr3 inherit{"— Inherit default —", "— Hériter de la valeur par défaut —", "— Rithi chaguo-msingi —"};
const Tr3 taxClassHelp{"Blank = inherit store / tenant default", "Vide = valeur par défaut de la boutique / du locataire",
                       "Tupu = rithi chaguo-msingi la duka / mpangaji"};
const Tr3 usage{"Usage & Availability", "Utilisation et disponibilité", "Matumizi na Upatikanaji"};
const Tr3 canBeSold{"Can be Sold", "Peut être vendu", "Inaweza Kuuzwa"};
const Tr3 canBeSoldHelp{"Show in sales orders, POS, ecommerce", "Affiché dans les commandes, le PDV, l'e-commerce",
                        "Onyesha katika maagizo ya mauzo, POS, biashara mtandaoni"};
const Tr3 canBePurchased{"Can be Purchased", "Peut être acheté", "Inaweza Kununuliwa"};
const Tr3 canBePurchasedHelp{"Show in purchase orders & procurement", "Affiché dans les bons de commande et les achats",
                             "Onyesha katika maagizo ya ununuzi na manunuzi"};
const Tr3 canBeExpensed{"Can be Expensed", "Peut être passé en charge", "Inaweza Kuwa Gharama"};
const Tr3 canBeExpensedHelp{"Internal consumption by employees", "Consommation interne par les employés",
                            "Matumizi ya ndani na wafanyakazi"};
const Tr3 availableInPos{"Available in POS", "Disponible au PDV", "Inapatikana katika POS"};
const Tr3 availableInPosHelp{"Show in Point of Sale", "Affiché au point de vente", "Onyesha katika Sehemu ya Mauzo"};
const Tr3 availableInEcommerce{"Available in Ecommerce", "Disponible en e-commerce", "Inapatikana katika Biashara Mtandaoni"};
const Tr3 availableInEcommerceHelp{"Show in online storefronts", "Affiché dans les boutiques en ligne",
                                   "Onyesha katika maduka ya mtandaoni"};
const Tr3 publishing{"Ecommerce Publishing", "Publication e-commerce", "Uchapishaji wa Biashara Mtandaoni"};
const QString publishingNote = QStringLiteral(
    "Ticking \"Available in Ecommerce\" marks the product as eligible for online sale. To actually show it to shoppers, "
    "publish it to one or more storefronts below.");
const Tr3 notPublished{"Not published to any storefront yet. Shoppers cannot see this product.",
                       "Pas encore publié sur une boutique. Les clients ne peuvent pas voir ce produit.",
                       "Bado haijachapishwa kwenye duka lolote. Wanunuzi hawawezi kuona bidhaa hii."};
const Tr3 publish{"Publish to storefront…", "Publier sur la vitrine…", "Chapisha kwenye duka…"};
const Tr3 barcodeNote{"Print or download this barcode to attach to the product.",
                      "Imprimez ou téléchargez ce code-barres pour l'apposer sur le produit.",
                      "Chapisha au pakua msimbo huu ili kuubandika kwenye bidhaa."};
const Tr3 copyNumber{"Copy Number", "Copier le numéro", "Nakili Nambari"};
const Tr3 copied{"Barcode number copied to clipboard", "Numéro de code-barres copié", "Nambari ya msimbo imenakiliwa"};
const Tr3 printLabel{"Print label", "Imprimer l'étiquette", "Chapisha lebo"};
const Tr3 savePdf{"Save as PDF", "Enregistrer en PDF", "Hifadhi kama PDF"};
const Tr3 pdfSaved{"Barcode label saved", "Étiquette de code-barres enregistrée", "Lebo ya msimbo imehifadhiwa"};
const Tr3 pdfFailed{"The PDF could not be written", "Le PDF n'a pas pu être écrit", "PDF haikuweza kuandikwa"};
const Tr3 featurePhoto{"Feature Photo", "Photo Principale", "Picha Kuu"};
const Tr3 gallery{"Product Gallery", "Galerie du produit", "Matunzio ya Bidhaa"};
const Tr3 galleryPhotos{"Gallery Photos", "Photos de galerie", "Picha za Matunzio"};
const Tr3 variants{"Product Variants", "Variantes du produit", "Aina za Bidhaa"};
const QString variantsNote = QStringLiteral(
    "Variants let you offer different versions of this product (size, color, etc.). Each variant can adjust the sale price.");
const Tr3 variantsNotSaved{"Save the product above first, then add variants here.",
                           "Enregistrez d'abord le produit ci-dessus, puis ajoutez des variantes ici.",
                           "Hifadhi bidhaa iliyo juu kwanza, kisha ongeza aina hapa."};
const Tr3 saveProduct{"Save Product", "Enregistrer le produit", "Hifadhi Bidhaa"};
const Tr3 updateProduct{"Update Product", "Mettre à jour le produit", "Sasisha Bidhaa"};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 done{"Done", "Terminé", "Imekamilika"};
const Tr3 retry{"Retry", "Réessayer", "Jaribu tena"};
const Tr3 saved{"Product saved", "Produit enregistré", "Bidhaa imehifadhiwa"};
const Tr3 photoIssues{"Photo upload issues: ", "Problèmes de téléversement de photos : ", "Matatizo ya kupakia picha: "};
const Tr3 isRequired{"%1 is required", "%1 est obligatoire", "%1 inahitajika"};
const Tr3 notANumber{"%1 is not a number", "%1 n'est pas un nombre", "%1 si nambari"};
const Tr3 notFound{"Product not found.", "Produit introuvable.", "Bidhaa haikupatikana."};
const QString conflict = QStringLiteral(
    "Someone else saved this product while you were editing. The form has been refreshed with the latest values — review "
    "and save again.");
} // namespace product_text

namespace {

namespace pt = product_text;

constexpr int kScmProductWide = 520;
constexpr int kScmProductNarrow = 360;

QList<Json> scmProductObjects(const Json &list)
{
    QList<Json> out;
    if (list.is_array())
        for (const Json &item : list)
            if (item.is_object())
                out.append(item);
    return out;
}

// One of the three choice lists; a list that does not load is empty.
QCoro::Task<QList<Json>> scmProductChoiceList(QString path)
{
    try {
        const ApiResponse answer = co_await ApiClient::instance().get(path);
        if (answer.isSuccess())
            co_return scmProductObjects(answer.list());
    } catch (...) {
    }
    co_return QList<Json>{};
}

void scmProductSnack(QWidget *view, const QString &message, SnackTone tone, int durationMs = 0)
{
    VandoSnackHost *host = VandoSnackHost::appHost();
    if (!host)
        host = VandoSnackHost::of(view);
    if (host)
        host->showBar({.tone = tone, .message = message, .durationMs = durationMs});
}

QLabel *scmProductPlainLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

void scmProductSelectData(QComboBox *box, const std::optional<QString> &value)
{
    const int at = value ? box->findData(*value) : 0;
    box->setCurrentIndex(at < 0 ? 0 : at);
}

} // namespace

ScmProductAddPage::ScmProductAddPage(std::optional<QString> productId, QWidget *parent)
    : QWidget(parent), m_openedId(std::move(productId))
{
    if (m_openedId && m_openedId->isEmpty())
        m_openedId.reset();
    m_productId = m_openedId;
    build();
    connect(m_buyPrice, &QLineEdit::textChanged, this, [this] { _syncUnitCostFromBuyPrice(); });
    connect(m_unitCost, &QLineEdit::textChanged, this, [this] { _detectManualUnitCostEdit(); });
    _loadDropdowns();
    if (m_productId)
        _loadProduct(*m_productId);
    else
        m_barcode->setText(_generateBarcode());
    render();
}

ScmProductAddPage::~ScmProductAddPage() = default;

// ---- the record ----------------------------------------------------------------------------

ScmProductRecord ScmProductAddPage::record() const
{
    ScmProductRecord out = m_choices;
    out.name = m_name->text();
    out.sku = m_sku->text();
    out.barcode = m_barcode->text();
    out.description = m_description->toPlainText();
    out.price = m_price->text();
    out.buyPrice = m_buyPrice->text();
    out.regularPrice = m_regularPrice->text();
    out.unitCost = m_unitCost->text();
    out.canBeSold = m_canBeSold->isChecked();
    out.canBePurchased = m_canBePurchased->isChecked();
    out.canBeExpensed = m_canBeExpensed->isChecked();
    out.availableInPos = m_availableInPos->isChecked();
    out.availableInEcommerce = m_availableInEcommerce->isChecked();
    return out;
}

QString ScmProductAddPage::title() const
{
    if (!m_productId)
        return pt::addTitle.text();
    return (m_openedId ? pt::editTitle : pt::detailsTitle).text();
}

ScmPublishRequest ScmProductAddPage::publishRequest() const
{
    QString price = m_price->text().trimmed().isEmpty() ? m_regularPrice->text() : m_price->text();
    price = price.trimmed().remove(QLatin1Char(','));
    return {.productId = m_productId.value_or(QString()),
            .title = m_name->text().trimmed(),
            .shortDescription = m_description->toPlainText().trimmed(),
            .price = price,
            .publications = m_publications};
}

void ScmProductAddPage::fill(const ScmProductRecord &loaded)
{
    m_choices = loaded;
    m_name->setText(loaded.name);
    m_sku->setText(loaded.sku);
    m_barcode->setText(loaded.barcode);
    m_description->setPlainText(loaded.description);
    m_price->setText(loaded.price);
    // The buy price would copy itself into the unit cost: the loaded unit cost is set after it,
    // and the link follows the loaded values, not the typing rule.
    m_unitCostLinked = false;
    m_buyPrice->setText(loaded.buyPrice);
    m_regularPrice->setText(loaded.regularPrice);
    m_unitCost->setText(loaded.unitCost);
    m_unitCostLinked = loaded.unitCostFollowsBuyPrice();
    m_canBeSold->setChecked(loaded.canBeSold);
    m_canBePurchased->setChecked(loaded.canBePurchased);
    m_canBeExpensed->setChecked(loaded.canBeExpensed);
    m_availableInPos->setChecked(loaded.availableInPos);
    m_availableInEcommerce->setChecked(loaded.availableInEcommerce);
    renderChoices();
}

// ---- what the controls do ------------------------------------------------------------------

void ScmProductAddPage::chooseProductType(const QString &type)
{
    m_choices.productType = type;
    if (type == QLatin1String("service") || type == QLatin1String("digital"))
        m_availableInPos->setChecked(false);
    renderChoices();
}

void ScmProductAddPage::chooseCostMethod(const QString &method)
{
    m_choices.costMethod = method.isEmpty() ? QStringLiteral("standard") : method;
    renderChoices();
}

void ScmProductAddPage::chooseTaxRate(std::optional<QString> id)
{
    m_choices.taxRateId = id;
    m_choices.taxRate.reset();
    m_choices.taxCode.reset();
    if (id) {
        for (const Json &rate : m_taxRates) {
            const Json *rateId = json::find(rate, "id");
            if (!rateId || json::textForm(*rateId) != *id)
                continue;
            if (const Json *value = json::find(rate, "rate"); value && !value->is_null())
                m_choices.taxRate = Decimal::parse(json::textForm(*value).value_or(QString()).trimmed(), 8);
            m_choices.taxCode = json::optText(rate, "code");
            break;
        }
    }
    renderChoices();
}

void ScmProductAddPage::chooseCategory(std::optional<QString> id)
{
    m_choices.categoryId = std::move(id);
}

void ScmProductAddPage::chooseUnit(std::optional<QString> id)
{
    m_choices.unitId = std::move(id);
}

void ScmProductAddPage::newBarcode()
{
    m_barcode->setText(_generateBarcode());
}

void ScmProductAddPage::_syncUnitCostFromBuyPrice()
{
    if (!m_unitCostLinked || m_unitCost->text() == m_buyPrice->text())
        return;
    m_unitCost->setText(m_buyPrice->text());
    m_unitCost->setCursorPosition(m_unitCost->text().size());
}

void ScmProductAddPage::_detectManualUnitCostEdit()
{
    if (m_unitCostLinked && m_unitCost->text() != m_buyPrice->text()) {
        m_unitCostLinked = false;
        render();
    }
}

void ScmProductAddPage::_openPublishDialog()
{
    if (!m_productId)
        return;
    runPublishDialog();
}

QCoro::Task<> ScmProductAddPage::runPublishDialog()
{
    QPointer<ScmProductAddPage> self(this);
    const ScmPublishRequest request = publishRequest();
    PublishDialogInput input{.productId = request.productId,
                             .title = request.title,
                             .shortDescription = request.shortDescription,
                             .initialPrice = request.price,
                             .publications = request.publications};
    QCoro::Task<std::optional<bool>> dialog = scm::_openPublishDialog(this, std::move(input));
    const std::optional<bool> published = co_await std::move(dialog);
    if (self && published.value_or(false))
        _loadPublications();
}

void ScmProductAddPage::loadVariantsFor(const QString &productId)
{
    m_variants->setProductId(productId);
    m_variants->_loadVariants();
}

// ---- loading -------------------------------------------------------------------------------

QCoro::Task<> ScmProductAddPage::_loadDropdowns()
{
    QPointer<ScmProductAddPage> self(this);
    m_loadingChoices = true;
    // One after the other, as the server expects from one form.
    QList<Json> categories = co_await scmProductChoiceList(QStringLiteral("/scm/product-categories"));
    QList<Json> units = co_await scmProductChoiceList(QStringLiteral("/scm/units-of-measure"));
    QList<Json> taxRates = co_await scmProductChoiceList(QStringLiteral("/accounting/tax-rates"));
    if (!self)
        co_return;
    m_categories = std::move(categories);
    m_units = std::move(units);
    m_taxRates = std::move(taxRates);
    m_loadingChoices = false;
    renderChoices();
    render();
    Q_EMIT choicesLoaded();
}

QCoro::Task<> ScmProductAddPage::_loadProduct(QString id)
{
    QPointer<ScmProductAddPage> self(this);
    m_loadingProduct = true;
    render();
    std::optional<Json> loaded;
    QString failure;
    try {
        if (!isAddressableSegment(id)) {
            failure = pt::notFound.text();
        } else {
            const QString path = pathWithId(QStringLiteral("/scm/products"), id);
            const ApiResponse answer = co_await ApiClient::instance().get(path);
            if (answer.isSuccess())
                loaded = answer.body().is_object() ? answer.body() : Json::object();
            else
                failure = answer.message();
        }
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    } catch (...) {
        failure = ConnectionFailure::sentence();
    }
    if (!self)
        co_return;
    m_loadingProduct = false;
    if (loaded) {
        m_loadFailed = false;
        fill(ScmProductRecord::fromJson(*loaded));
    } else {
        // Without the stored product an update would go out without its revision.
        m_loadFailed = true;
        m_loadErrorLabel->setText(failure);
    }
    render();
    Q_EMIT productLoaded();
    if (loaded) {
        loadVariantsFor(id);
        _loadPublications();
    }
}

QCoro::Task<> ScmProductAddPage::retryLoad()
{
    if (!m_productId || m_loadingProduct)
        co_return;
    co_await _loadProduct(*m_productId);
}

QCoro::Task<> ScmProductAddPage::_loadPublications()
{
    if (!m_productId)
        co_return;
    QPointer<ScmProductAddPage> self(this);
    m_loadingPublications = true;
    renderPublications();
    QList<Json> rows;
    try {
        const QString path = QStringLiteral("/ecommerce/product-publications");
        const QueryParams query{{QStringLiteral("product_id"), *m_productId}};
        QCoro::Task<ApiResponse> request = ApiClient::instance().get(path, query);
        const ApiResponse answer = co_await std::move(request);
        if (answer.isSuccess())
            rows = scmProductObjects(answer.list());
    } catch (...) {
    }
    if (!self)
        co_return;
    m_publications = std::move(rows);
    m_loadingPublications = false;
    renderPublications();
}

// ---- saving --------------------------------------------------------------------------------

QCoro::Task<> ScmProductAddPage::_save()
{
    if (m_saving || m_loadingProduct || m_loadFailed)
        co_return;
    QPointer<ScmProductAddPage> self(this);
    const ScmProductRecord draft = record();
    m_nameInvalid = draft.name.trimmed().isEmpty();
    m_nameError->setText(pt::isRequired.text().arg(pt::name.text()));
    render();
    if (m_nameInvalid)
        co_return;
    // A price that does not read would go out as "no price" and wipe the stored one.
    if (const std::optional<Tr3> unreadable = draft.unreadablePrice()) {
        setError(pt::notANumber.text().arg(unreadable->text()));
        co_return;
    }
    m_saving = true;
    setError(std::nullopt);
    const std::optional<QString> currentId = m_productId;
    Json body = draft.payload(currentId);
    std::optional<ApiResponse> answer;
    QString failure;
    try {
        if (currentId) {
            const QString path = pathWithId(QStringLiteral("/scm/products"), *currentId);
            answer = co_await ApiClient::instance().put(path, std::move(body));
        } else {
            const QString path = QStringLiteral("/scm/products");
            answer = co_await ApiClient::instance().post(path, std::move(body));
        }
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    } catch (...) {
        failure = ConnectionFailure::sentence();
    }
    if (!self)
        co_return;
    if (answer && answer->statusCode() == 409 && currentId) {
        co_await _loadProduct(*currentId);
        if (!self)
            co_return;
        m_saving = false;
        setError(pt::conflict);
        scmProductSnack(this, pt::conflict, SnackTone::warning, 5000);
        Q_EMIT saveFinished();
        co_return;
    }
    if (!answer || !answer->isSuccess()) {
        // A failed save keeps everything typed.
        m_saving = false;
        setError(answer ? answer->message() : failure);
        Q_EMIT saveFinished();
        co_return;
    }
    const Json answerBody = answer->body();
    if (answer->statusCode() == 202) {
        // Nothing is stored yet: the change waits for a checker, so the form keeps its mode and
        // photos wait for the real save.
        if (m_customFields.saveFor) {
            QCoro::Task<> saving = m_customFields.saveFor(currentId, answerBody, true);
            co_await std::move(saving);
        }
        if (!self)
            co_return;
        m_saving = false;
        render();
        QString approvalId = json::text(answer->data(), "approval_id");
        if (approvalId.isEmpty())
            approvalId = json::text(answerBody, "approval_id");
        showErpPendingApproval(this, approvalId);
        Q_EMIT saveFinished();
        co_return;
    }
    std::optional<QString> savedId = currentId;
    if (answerBody.is_object()) {
        if (const Json *id = json::find(answerBody, "id"); id && !id->is_null())
            savedId = json::textForm(*id);
        if (const Json *version = json::find(answerBody, "version"); version && version->is_number())
            m_choices.version = qint64(version->get<double>());
    }
    m_productId = savedId;
    m_saving = false;
    render();
    if (savedId) {
        loadVariantsFor(*savedId);
        QStringList issues;
        for (ProductPhotoSection *section : {m_featurePhoto, m_gallery}) {
            if (!section)
                continue;
            QCoro::Task<QStringList> upload = section->uploadAndLink(*savedId);
            const QStringList sectionIssues = co_await std::move(upload);
            if (!self)
                co_return;
            issues << sectionIssues;
        }
        if (!issues.isEmpty())
            scmProductSnack(this, pt::photoIssues.text() + issues.join(QStringLiteral("; ")), SnackTone::warning);
    }
    if (m_customFields.saveFor) {
        QCoro::Task<> saving = m_customFields.saveFor(savedId, answerBody, false);
        co_await std::move(saving);
    }
    if (!self)
        co_return;
    scmProductSnack(this, pt::saved.text(), SnackTone::success, 2000);
    renderPublications();
    Q_EMIT saveFinished();
}

void ScmProductAddPage::setError(std::optional<QString> error)
{
    m_error = std::move(error);
    render();
}

// ---- the screen ----------------------------------------------------------------------------

void ScmProductAddPage::addText(std::function<void()> set)
{
    set();
    m_texts.append(std::move(set));
}

QFrame *ScmProductAddPage::_sectionCard(const Tr3 &title, const QString &name, QVBoxLayout **body)
{
    auto *card = new QFrame(this);
    card->setObjectName(name);
    card->setProperty("scmCard", true);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->setSpacing(10);
    auto *heading = scmProductPlainLabel(card, name + QStringLiteral("Title"));
    QFont font = heading->font();
    font.setPointSize(15);
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
    addText([heading, title] { heading->setText(title.text()); });
    layout->addWidget(heading);
    auto *divider = new QFrame(card);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    layout->addWidget(divider);
    m_styles.append([card, divider] {
        const VandoPalette &palette = VandoTheme::current().palette;
        card->setStyleSheet(QStringLiteral("QFrame[scmCard=\"true\"] { border: 1px solid %1; border-radius: 10px; background: %2; }")
                                .arg(palette.border.name(), palette.card.name()));
        divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(palette.border.name()));
    });
    *body = layout;
    return card;
}

QLabel *ScmProductAddPage::note(QVBoxLayout *into, const Tr3 &text, const QString &name)
{
    auto *label = scmProductPlainLabel(this, name);
    addText([label, text] { label->setText(text.text()); });
    m_styles.append([label] { label->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::hint()))); });
    into->addWidget(label);
    return label;
}

QLineEdit *ScmProductAddPage::_textField(QVBoxLayout *into, const Tr3 &label, const QString &name, bool required)
{
    auto *caption = scmProductPlainLabel(this, name + QStringLiteral("Label"));
    addText([caption, label, required] { caption->setText(required ? label.text() + QStringLiteral(" *") : label.text()); });
    into->addWidget(caption);
    auto *field = new QLineEdit(this);
    field->setObjectName(name);
    into->addWidget(field);
    return field;
}

QLineEdit *ScmProductAddPage::_priceField(QBoxLayout *into, const Tr3 &label, const Tr3 &help, const QString &name,
                                          QColor colour, QLabel **helpLabel)
{
    auto *block = new QWidget(this);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *caption = scmProductPlainLabel(block, name + QStringLiteral("Label"));
    QFont font = caption->font();
    font.setPointSize(13);
    font.setWeight(QFont::DemiBold);
    caption->setFont(font);
    addText([caption, label] { caption->setText(label.text()); });
    m_styles.append([caption, colour] { caption->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::on(colour)))); });
    column->addWidget(caption);
    auto *field = new QLineEdit(block);
    field->setObjectName(name);
    field->setPlaceholderText(QStringLiteral("0.00"));
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    ThousandsSeparatorInputFormatter::attach(field);
    column->addWidget(field);
    auto *helpText = scmProductPlainLabel(block, name + QStringLiteral("Help"));
    addText([helpText, help] { helpText->setText(help.text()); });
    m_styles.append([helpText] { helpText->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(erptone::css(erptone::hint()))); });
    column->addWidget(helpText);
    if (helpLabel)
        *helpLabel = helpText;
    into->addWidget(block, 1);
    return field;
}

QCheckBox *ScmProductAddPage::_checkTile(QVBoxLayout *into, const Tr3 &title, const Tr3 &subtitle, const QString &name)
{
    auto *box = new QCheckBox(this);
    box->setObjectName(name);
    addText([box, title] { box->setText(title.text()); });
    into->addWidget(box);
    auto *sub = scmProductPlainLabel(this, name + QStringLiteral("Subtitle"));
    sub->setContentsMargins(26, 0, 0, 4);
    addText([sub, subtitle] { sub->setText(subtitle.text()); });
    m_styles.append([sub] { sub->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(erptone::css(erptone::hint()))); });
    into->addWidget(sub);
    return box;
}

void ScmProductAddPage::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *form = new QWidget(scroll);
    form->setObjectName(QStringLiteral("scmProductForm"));
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(24, 16, 24, 24);
    column->setSpacing(20);

    // 1. Header.
    m_header = buildPageHeader(QString(), {.breadcrumbs = QStringList{}}, form);
    addText([this] {
        m_header->setTitle(title());
        m_header->setBreadcrumbs(QStringList{pt::scm.text(), pt::products.text(), pt::add.text()});
    });
    column->addWidget(m_header);

    // A product that did not load: its message and a way to try again.
    m_loadErrorBox = new QFrame(form);
    m_loadErrorBox->setObjectName(QStringLiteral("scmProductLoadError"));
    auto *errorLine = new QHBoxLayout(m_loadErrorBox);
    m_loadErrorLabel = scmProductPlainLabel(m_loadErrorBox, QStringLiteral("scmProductLoadErrorText"));
    errorLine->addWidget(m_loadErrorLabel, 1);
    auto *retry = new QPushButton(m_loadErrorBox);
    retry->setObjectName(QStringLiteral("scmProductRetry"));
    addText([retry] { retry->setText(pt::retry.text()); });
    connect(retry, &QPushButton::clicked, this, [this] { retryLoad(); });
    errorLine->addWidget(retry);
    m_styles.append([this] {
        m_loadErrorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::error())));
    });
    column->addWidget(m_loadErrorBox);

    // 2. Basic details.
    QVBoxLayout *body = nullptr;
    column->addWidget(_sectionCard(pt::basic, QStringLiteral("scmProductBasic"), &body));
    m_name = _textField(body, pt::name, QStringLiteral("name"), true);
    m_nameError = scmProductPlainLabel(this, QStringLiteral("nameError"));
    m_styles.append([this] { m_nameError->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::error()))); });
    body->addWidget(m_nameError);
    auto *typeCaption = scmProductPlainLabel(this, QStringLiteral("productTypeLabel"));
    addText([typeCaption] { typeCaption->setText(pt::type.text()); });
    body->addWidget(typeCaption);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("product_type"));
    connect(m_type, &QComboBox::activated, this, [this](int index) { chooseProductType(m_type->itemData(index).toString()); });
    body->addWidget(m_type);
    note(body, pt::typeHelp, QStringLiteral("productTypeHelp"));
    m_sku = _textField(body, pt::sku, QStringLiteral("sku"));
    auto *barcodeCaption = scmProductPlainLabel(this, QStringLiteral("barcodeLabel"));
    addText([barcodeCaption] { barcodeCaption->setText(pt::barcode.text()); });
    body->addWidget(barcodeCaption);
    m_barcodeLine = new QBoxLayout(QBoxLayout::LeftToRight);
    m_barcodeLine->setSpacing(8);
    m_barcode = new QLineEdit(this);
    m_barcode->setObjectName(QStringLiteral("barcode"));
    m_barcodeLine->addWidget(m_barcode, 1);
    auto *newButton = new QPushButton(this);
    newButton->setObjectName(QStringLiteral("scmProductNewBarcode"));
    addText([newButton] { newButton->setText(pt::newBarcode.text()); });
    m_styles.append([newButton] { newButton->setIcon(VandoIcons::icon(QStringLiteral("refresh"), erptone::text(), 18)); });
    connect(newButton, &QPushButton::clicked, this, [this] { newBarcode(); });
    m_barcodeLine->addWidget(newButton);
    body->addLayout(m_barcodeLine);
    note(body, pt::barcodeHelp, QStringLiteral("barcodeHelp"));
    connect(m_barcode, &QLineEdit::textChanged, this, [this] { render(); });
    m_choicesProgress = new QProgressBar(this);
    m_choicesProgress->setObjectName(QStringLiteral("scmProductChoicesProgress"));
    m_choicesProgress->setRange(0, 0);
    m_choicesProgress->setMaximumHeight(4);
    m_choicesProgress->setTextVisible(false);
    body->addWidget(m_choicesProgress);
    m_choicesBox = new QWidget(this);
    auto *choices = new QVBoxLayout(m_choicesBox);
    choices->setContentsMargins(0, 0, 0, 0);
    m_category = new CategorySearchField({}, std::nullopt, [this](std::optional<QString> id) { chooseCategory(std::move(id)); },
                                         m_choicesBox);
    m_category->setObjectName(QStringLiteral("category_id"));
    choices->addWidget(m_category);
    m_unit = new UomSearchField({}, std::nullopt, [this](std::optional<QString> id) { chooseUnit(std::move(id)); }, m_choicesBox);
    m_unit->setObjectName(QStringLiteral("unit_id"));
    choices->addWidget(m_unit);
    body->addWidget(m_choicesBox);
    auto *descriptionCaption = scmProductPlainLabel(this, QStringLiteral("descriptionLabel"));
    addText([descriptionCaption] { descriptionCaption->setText(pt::description.text()); });
    body->addWidget(descriptionCaption);
    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setFixedHeight(m_description->fontMetrics().lineSpacing() * 3 + 16);
    body->addWidget(m_description);

    // 3. Pricing.
    column->addWidget(_sectionCard(pt::pricing, QStringLiteral("scmProductPricing"), &body));
    note(body, pt::pricingNote, QStringLiteral("pricingNote"));
    m_pricesLine = new QBoxLayout(QBoxLayout::LeftToRight);
    m_pricesLine->setSpacing(16);
    m_price = _priceField(m_pricesLine, pt::salePrice, pt::salePriceHelp, QStringLiteral("price"), QColor(0x38, 0x8e, 0x3c));
    m_buyPrice = _priceField(m_pricesLine, pt::buyPrice, pt::buyPriceHelp, QStringLiteral("buy_price"), QColor(0xf5, 0x7c, 0x00));
    m_regularPrice =
        _priceField(m_pricesLine, pt::regularPrice, pt::regularPriceHelp, QStringLiteral("regular_price"), QColor(0x19, 0x76, 0xd2));
    body->addLayout(m_pricesLine);

    // 4. Inventory costing.
    column->addWidget(_sectionCard(pt::costing, QStringLiteral("scmProductCosting"), &body));
    note(body, {pt::costingNote, pt::costingNote, pt::costingNote}, QStringLiteral("costingNote"));
    m_costingLine = new QBoxLayout(QBoxLayout::LeftToRight);
    m_costingLine->setSpacing(16);
    m_unitCost = _priceField(m_costingLine, pt::unitCost, pt::unitCostLinked, QStringLiteral("unit_cost"),
                             QColor(0x51, 0x2d, 0xa8), &m_unitCostHelp);
    auto *noteRow = new QWidget(this);
    auto *noteLine = new QHBoxLayout(noteRow);
    noteLine->setContentsMargins(0, 0, 0, 0);
    noteLine->setSpacing(4);
    auto *sparkle = new QLabel(noteRow);
    noteLine->addWidget(sparkle);
    m_unitCostNote = scmProductPlainLabel(noteRow, QStringLiteral("unitCostNote"));
    noteLine->addWidget(m_unitCostNote, 1);
    addText([this] { m_unitCostNote->setText(pt::unitCostNote.text()); });
    m_styles.append([this, sparkle] {
        sparkle->setPixmap(VandoIcons::pixmap(QStringLiteral("auto_awesome"), 14, erptone::hint()));
        m_unitCostNote->setStyleSheet(QStringLiteral("font-style: italic; font-size: 12px; color: %1;").arg(erptone::css(erptone::hint())));
    });
    if (auto *block = qobject_cast<QVBoxLayout *>(m_unitCost->parentWidget()->layout()))
        block->addWidget(noteRow);
    const auto menuBlock = [this](const Tr3 &label, const Tr3 &help, const QString &name) {
        auto *block = new QWidget(this);
        auto *v = new QVBoxLayout(block);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(4);
        auto *caption = scmProductPlainLabel(block, name + QStringLiteral("Label"));
        QFont font = caption->font();
        font.setWeight(QFont::DemiBold);
        caption->setFont(font);
        addText([caption, label] { caption->setText(label.text()); });
        v->addWidget(caption);
        auto *box = new QComboBox(block);
        box->setObjectName(name);
        v->addWidget(box);
        auto *helpText = scmProductPlainLabel(block, name + QStringLiteral("Help"));
        addText([helpText, help] { helpText->setText(help.text()); });
        m_styles.append([helpText] { helpText->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(erptone::css(erptone::hint()))); });
        v->addWidget(helpText);
        v->addStretch(1);
        m_costingLine->addWidget(block, 1);
        return box;
    };
    m_costMethod = menuBlock(pt::costMethod, pt::costMethodHelp, QStringLiteral("cost_method"));
    connect(m_costMethod, &QComboBox::activated, this, [this](int index) { chooseCostMethod(m_costMethod->itemData(index).toString()); });
    m_taxClass = menuBlock(pt::taxClass, pt::taxClassHelp, QStringLiteral("tax_rate_id"));
    connect(m_taxClass, &QComboBox::activated, this, [this](int index) {
        const QVariant data = m_taxClass->itemData(index);
        chooseTaxRate(data.isValid() ? std::optional<QString>(data.toString()) : std::nullopt);
    });
    body->addLayout(m_costingLine);

    // 5. Usage and availability.
    column->addWidget(_sectionCard(pt::usage, QStringLiteral("scmProductUsage"), &body));
    m_canBeSold = _checkTile(body, pt::canBeSold, pt::canBeSoldHelp, QStringLiteral("can_be_sold"));
    m_canBePurchased = _checkTile(body, pt::canBePurchased, pt::canBePurchasedHelp, QStringLiteral("can_be_purchased"));
    m_canBeExpensed = _checkTile(body, pt::canBeExpensed, pt::canBeExpensedHelp, QStringLiteral("can_be_expensed"));
    m_availableInPos = _checkTile(body, pt::availableInPos, pt::availableInPosHelp, QStringLiteral("available_in_pos"));
    m_availableInEcommerce =
        _checkTile(body, pt::availableInEcommerce, pt::availableInEcommerceHelp, QStringLiteral("available_in_ecommerce"));
    m_canBeSold->setChecked(true);
    m_canBePurchased->setChecked(true);
    connect(m_availableInEcommerce, &QCheckBox::toggled, this, [this] { render(); });

    // 6. Ecommerce publishing.
    m_publishingCard = _sectionCard(pt::publishing, QStringLiteral("scmProductPublishing"), &body);
    column->addWidget(m_publishingCard);
    note(body, {pt::publishingNote, pt::publishingNote, pt::publishingNote}, QStringLiteral("publishingNote"));
    m_publicationsProgress = new QProgressBar(this);
    m_publicationsProgress->setRange(0, 0);
    m_publicationsProgress->setMaximumHeight(4);
    m_publicationsProgress->setTextVisible(false);
    body->addWidget(m_publicationsProgress);
    m_publicationsList = new QWidget(this);
    m_publicationsList->setObjectName(QStringLiteral("scmProductPublications"));
    m_publicationsLayout = new QVBoxLayout(m_publicationsList);
    m_publicationsLayout->setContentsMargins(0, 0, 0, 0);
    body->addWidget(m_publicationsList);
    m_notPublished = new QFrame(this);
    m_notPublished->setObjectName(QStringLiteral("scmProductNotPublished"));
    auto *notPublishedLine = new QHBoxLayout(m_notPublished);
    auto *infoIcon = new QLabel(m_notPublished);
    auto *notPublishedText = scmProductPlainLabel(m_notPublished, QStringLiteral("scmProductNotPublishedText"));
    addText([notPublishedText] { notPublishedText->setText(pt::notPublished.text()); });
    notPublishedLine->addWidget(infoIcon);
    notPublishedLine->addWidget(notPublishedText, 1);
    m_styles.append([this, infoIcon, notPublishedText] {
        const QColor orange = erptone::on(QColor(0xf5, 0x7c, 0x00));
        infoIcon->setPixmap(VandoIcons::pixmap(QStringLiteral("info"), 18, orange));
        notPublishedText->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(orange)));
        m_notPublished->setStyleSheet(QStringLiteral("QFrame#scmProductNotPublished { background: %1; border-radius: 8px; }")
                                          .arg(erptone::tintOnCard(QColor(0xf5, 0x7c, 0x00), 30).name()));
    });
    body->addWidget(m_notPublished);
    m_publishButton = new QPushButton(this);
    m_publishButton->setObjectName(QStringLiteral("scmProductPublish"));
    addText([this] { m_publishButton->setText(pt::publish.text()); });
    m_styles.append([this] { m_publishButton->setIcon(VandoIcons::icon(QStringLiteral("storefront"), erptone::text(), 18)); });
    connect(m_publishButton, &QPushButton::clicked, this, [this] { _openPublishDialog(); });
    body->addWidget(m_publishButton, 0, Qt::AlignLeft);

    // 7. Barcode.
    m_barcodeCard = _sectionCard(pt::barcode, QStringLiteral("scmProductBarcodeCard"), &body);
    column->addWidget(m_barcodeCard);
    note(body, pt::barcodeNote, QStringLiteral("barcodeNote"));
    m_barcodeDetailsLine = new QBoxLayout(QBoxLayout::LeftToRight);
    m_barcodeDetailsLine->setSpacing(24);
    m_symbol = new Code128View(this);
    m_symbol->setObjectName(QStringLiteral("scmProductBarcodeSymbol"));
    m_symbol->setFixedWidth(220);
    m_barcodeDetailsLine->addWidget(m_symbol, 0, Qt::AlignTop);
    auto *details = new QVBoxLayout;
    m_barcodeNumber = scmProductPlainLabel(this, QStringLiteral("scmProductBarcodeNumber"));
    m_barcodeNumber->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(16);
    mono.setWeight(QFont::DemiBold);
    m_barcodeNumber->setFont(mono);
    details->addWidget(m_barcodeNumber);
    auto *buttons = new QHBoxLayout;
    const auto outlined = [this, buttons](const Tr3 &text, const QString &name, const QString &icon) {
        auto *button = new QPushButton(this);
        button->setObjectName(name);
        addText([button, text] { button->setText(text.text()); });
        m_styles.append([button, icon] { button->setIcon(VandoIcons::icon(icon, erptone::text(), 18)); });
        buttons->addWidget(button);
        return button;
    };
    connect(outlined(pt::copyNumber, QStringLiteral("scmProductCopyBarcode"), QStringLiteral("content_copy")), &QPushButton::clicked,
            this, [this] {
                QApplication::clipboard()->setText(m_barcode->text());
                scmProductSnack(this, pt::copied.text(), SnackTone::success, 2000);
            });
    connect(outlined(pt::printLabel, QStringLiteral("scmProductPrintLabel"), QStringLiteral("print")), &QPushButton::clicked, this,
            [this] { printBarcodeLabel(this, m_barcode->text().trimmed()); });
    connect(outlined(pt::savePdf, QStringLiteral("scmProductSavePdf"), QStringLiteral("picture_as_pdf")), &QPushButton::clicked, this,
            [this] {
                const QString code = m_barcode->text().trimmed();
                const QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/barcode-") +
                                      code + QStringLiteral(".pdf");
                const QString path = QFileDialog::getSaveFileName(this, pt::savePdf.text(), start, QStringLiteral("PDF (*.pdf)"));
                if (path.isEmpty())
                    return;
                const bool written = writeBarcodePdf(path, code);
                scmProductSnack(this, (written ? pt::pdfSaved : pt::pdfFailed).text(), written ? SnackTone::success : SnackTone::error);
            });
    buttons->addStretch(1);
    details->addLayout(buttons);
    details->addStretch(1);
    m_barcodeDetailsLine->addLayout(details, 1);
    body->addLayout(m_barcodeDetailsLine);

    // 8, 9. Photos.
    column->addWidget(_sectionCard(pt::featurePhoto, QStringLiteral("scmProductFeaturePhotoCard"), &body));
    m_featurePhoto = new ProductPhotoSection({.linkedType = QStringLiteral("scm_product_feature_photo"),
                                              .title = pt::featurePhoto.text(),
                                              .multiple = false,
                                              .linkedId = m_productId},
                                             this);
    body->addWidget(m_featurePhoto);
    column->addWidget(_sectionCard(pt::gallery, QStringLiteral("scmProductGalleryCard"), &body));
    m_gallery = new ProductPhotoSection({.linkedType = QStringLiteral("scm_product_gallery"),
                                         .title = pt::galleryPhotos.text(),
                                         .multiple = true,
                                         .linkedId = m_productId},
                                        this);
    body->addWidget(m_gallery);

    // 10. Variants.
    column->addWidget(_sectionCard(pt::variants, QStringLiteral("scmProductVariants"), &body));
    note(body, {pt::variantsNote, pt::variantsNote, pt::variantsNote}, QStringLiteral("variantsNote"));
    m_variantsNotSaved = scmProductPlainLabel(this, QStringLiteral("scmProductVariantsNotSaved"));
    addText([this] { m_variantsNotSaved->setText(pt::variantsNotSaved.text()); });
    m_styles.append([this] {
        m_variantsNotSaved->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::on(QColor(0xf5, 0x7c, 0x00)))));
    });
    body->addWidget(m_variantsNotSaved);
    m_variants = new VariantsPanel(VariantsPlace::ProductForm, this);
    body->addWidget(m_variants);

    // 11. Custom fields.
    m_customFields = ErpFormSections::customFieldsFactory()(
        {.module = QStringLiteral("scm"), .resource = QStringLiteral("products"), .recordId = m_openedId, .readOnly = false}, form);
    if (m_customFields.widget)
        column->addWidget(m_customFields.widget);

    // 12. The error of the last save.
    m_errorLabel = scmProductPlainLabel(form, QStringLiteral("scmProductError"));
    m_styles.append([this] {
        m_errorLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 13pt;").arg(erptone::css(erptone::error())));
    });
    column->addWidget(m_errorLabel);

    // 13. Buttons.
    auto *buttonLine = new QHBoxLayout;
    m_saveButton = new QPushButton(form);
    m_saveButton->setObjectName(QStringLiteral("scmProductSave"));
    m_saveButton->setProperty("filled", true);
    auto *spinnerLine = new QHBoxLayout(m_saveButton);
    spinnerLine->setContentsMargins(0, 0, 0, 0);
    m_saveSpinner = new VandoSpinner(16, 2, m_saveButton);
    m_saveSpinner->setColor(Qt::white);
    spinnerLine->addWidget(m_saveSpinner, 0, Qt::AlignCenter);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { _save(); });
    buttonLine->addWidget(m_saveButton);
    m_leaveButton = new QPushButton(form);
    m_leaveButton->setObjectName(QStringLiteral("scmProductLeave"));
    connect(m_leaveButton, &QPushButton::clicked, this, [] {
        if (AppRouter *router = AppServices::find<AppRouter>())
            router->go(QStringLiteral("/scm/products"));
    });
    buttonLine->addWidget(m_leaveButton);
    buttonLine->addStretch(1);
    column->addLayout(buttonLine);
    column->addStretch(1);
    scroll->setWidget(form);

    VandoTheme::follow(this, [this] { restyle(); });
    renderChoices();
}

void ScmProductAddPage::restyle()
{
    for (const auto &style : m_styles)
        style();
}

void ScmProductAddPage::renderChoices()
{
    const auto refill = [](QComboBox *box, const std::function<void()> &fill) {
        const QSignalBlocker block(box);
        box->clear();
        fill();
    };
    refill(m_type, [this] {
        for (const ScmProductChoice &choice : scmProductTypes())
            m_type->addItem(choice.label.text(), choice.value);
        // A kind the menu does not offer is shown as it was loaded, and kept.
        if (m_type->findData(m_choices.productType) < 0)
            m_type->addItem(m_choices.productType, m_choices.productType);
        m_type->setCurrentIndex(m_type->findData(m_choices.productType));
    });
    refill(m_costMethod, [this] {
        for (const ScmProductChoice &choice : scmCostMethods())
            m_costMethod->addItem(choice.shortLabel.text(), choice.value);
        for (int i = 0; i < scmCostMethods().size(); ++i)
            m_costMethod->setItemData(i, scmCostMethods().at(i).label.text(), Qt::ToolTipRole);
        m_costMethod->setCurrentIndex(std::max(0, m_costMethod->findData(m_choices.costMethod)));
    });
    refill(m_taxClass, [this] {
        m_taxClass->addItem(pt::inherit.text());
        for (const Json &rate : m_taxRates)
            m_taxClass->addItem(scmTaxRateLabel(rate), json::textForm(json::find(rate, "id") ? *json::find(rate, "id") : Json())
                                                            .value_or(QString()));
        if (m_choices.taxRateId && m_taxClass->findData(*m_choices.taxRateId) < 0)
            m_taxClass->addItem(*m_choices.taxRateId, *m_choices.taxRateId);
        scmProductSelectData(m_taxClass, m_choices.taxRateId);
    });
    // A picker shows the selection it was made with: a loaded record's category or unit needs a
    // picker of its own.
    if (m_category->records() != m_categories || m_category->rememberedId() != m_choices.categoryId) {
        auto *picker = new CategorySearchField(m_categories, m_choices.categoryId,
                                               [this](std::optional<QString> id) { chooseCategory(std::move(id)); }, m_choicesBox);
        picker->setObjectName(QStringLiteral("category_id"));
        delete m_choicesBox->layout()->replaceWidget(m_category, picker);
        m_category->setObjectName(QString());
        m_category->deleteLater();
        m_category = picker;
    }
    if (m_unit->records() != m_units || m_unit->rememberedId() != m_choices.unitId) {
        auto *picker = new UomSearchField(m_units, m_choices.unitId, [this](std::optional<QString> id) { chooseUnit(std::move(id)); },
                                          m_choicesBox);
        picker->setObjectName(QStringLiteral("unit_id"));
        delete m_choicesBox->layout()->replaceWidget(m_unit, picker);
        m_unit->setObjectName(QString());
        m_unit->deleteLater();
        m_unit = picker;
    }
}

void ScmProductAddPage::renderPublications()
{
    const bool shown = m_productId.has_value() && m_availableInEcommerce->isChecked();
    m_publishingCard->setVisible(shown);
    m_publicationsProgress->setVisible(m_loadingPublications);
    while (QLayoutItem *item = m_publicationsLayout->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    const VandoPalette &palette = VandoTheme::current().palette;
    for (const Json &publication : m_publications) {
        auto *line = new QWidget(m_publicationsList);
        line->setObjectName(QStringLiteral("scmProductPublication"));
        auto *h = new QHBoxLayout(line);
        h->setContentsMargins(0, 2, 0, 2);
        const bool published = json::text(publication, "visibility") == QLatin1String("published");
        auto *eye = new QLabel(line);
        eye->setPixmap(VandoIcons::pixmap(published ? QStringLiteral("visibility") : QStringLiteral("visibility_off"), 18,
                                          published ? erptone::on(QColor(0x38, 0x8e, 0x3c)) : erptone::hint()));
        h->addWidget(eye);
        h->addWidget(scmProductPlainLabel(line, QStringLiteral("scmProductPublicationTitle")), 1);
        qobject_cast<QLabel *>(h->itemAt(1)->widget())->setText(scmPublicationTitle(publication));
        auto *price = scmProductPlainLabel(line, QStringLiteral("scmProductPublicationPrice"));
        price->setWordWrap(false);
        const Json *amount = json::find(publication, "price");
        const QString amountText = amount && !amount->is_null() ? json::textForm(*amount).value_or(QString()) : QString();
        price->setText(QString(json::text(publication, "currency") + QLatin1Char(' ') + amountText).trimmed());
        price->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(palette.textMain.name()));
        h->addWidget(price);
        m_publicationsLayout->addWidget(line);
    }
    m_publicationsList->setVisible(!m_loadingPublications && !m_publications.isEmpty());
    m_notPublished->setVisible(!m_loadingPublications && m_publications.isEmpty());
}

void ScmProductAddPage::render()
{
    const bool known = m_productId.has_value();
    for (const auto &text : m_texts)
        text();
    m_loadErrorBox->setVisible(m_loadFailed);
    m_nameError->setVisible(m_nameInvalid);
    m_choicesProgress->setVisible(m_loadingChoices);
    m_choicesBox->setVisible(!m_loadingChoices);
    m_unitCostHelp->setText((m_unitCostLinked ? pt::unitCostLinked : pt::unitCostUnlinked).text());
    m_unitCostNote->parentWidget()->setVisible(m_unitCostLinked);
    const QString code = m_barcode->text().trimmed();
    m_barcodeCard->setVisible(known && !code.isEmpty());
    m_symbol->setText(code);
    m_barcodeNumber->setText(code);
    m_variantsNotSaved->setVisible(!known);
    m_variants->setVisible(known);
    m_errorLabel->setVisible(m_error.has_value() && !m_error->isEmpty());
    m_errorLabel->setText(m_error.value_or(QString()));
    m_saveButton->setText(m_saving ? QString() : (known ? pt::updateProduct : pt::saveProduct).text());
    m_saveSpinner->setVisible(m_saving);
    // An update waits for the product it replaces: its revision goes with it.
    m_saveButton->setEnabled(!m_saving && !m_loadingProduct && !m_loadFailed);
    m_leaveButton->setText((known ? pt::done : pt::cancel).text());
    renderPublications();
}

void ScmProductAddPage::relayout()
{
    // The page less the form's and the card's margins.
    const int width = this->width() - 48 - 32;
    const bool wide = width >= kScmProductWide;
    m_pricesLine->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_costingLine->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_barcodeDetailsLine->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_barcodeLine->setDirection(width >= kScmProductNarrow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_symbol->setFixedWidth(width < kScmProductNarrow ? std::max(width, 120) : 220);
}

void ScmProductAddPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ScmProductAddPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        renderChoices();
        render();
    }
}

void registerProductFormPages(PageRegistry &registry)
{
    registry.add(QStringLiteral("scm/ScmProductAddPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        const QString id = args.textOr(QStringLiteral("id"));
        return new ScmProductAddPage(id.isEmpty() ? std::nullopt : std::optional<QString>(id), parent);
    });
}

} // namespace vando::scm
