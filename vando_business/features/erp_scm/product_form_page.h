#pragma once

#include "vando_business/features/erp_scm/product_record.h"
#include "vando_business/shared/erp/erp_form_sections.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace vando {
class PageRegistry;
class ProductPhotoSection;
class VandoPageHeader;
class VandoSpinner;
} // namespace vando

namespace vando::scm {

class CategorySearchField;
class Code128View;
class UomSearchField;
class VariantsPanel;

// What the storefront publish dialog is handed for a product.
struct ScmPublishRequest {
    QString productId;
    QString title;
    QString shortDescription;
    QString price; // a plain number text, no grouping
    QList<Json> publications;
};

// The product form: creates a product (no id) or edits one, with its prices and the unit cost
// that follows the buy price until set apart, its barcode, photos, storefront publications and
// custom fields.
class ScmProductAddPage : public QWidget {
    Q_OBJECT
public:
    explicit ScmProductAddPage(std::optional<QString> productId = std::nullopt, QWidget *parent = nullptr);
    ~ScmProductAddPage() override;

    // ---- state ----
    std::optional<QString> productId() const { return m_productId; }
    bool openedWithId() const { return m_openedId.has_value(); }
    bool isLoadingChoices() const { return m_loadingChoices; }
    bool isLoadingProduct() const { return m_loadingProduct; }
    // Editing, and the product has not loaded: nothing is saved over it until a load succeeds,
    // so that an update always carries the revision it was loaded at.
    bool hasLoadFailed() const { return m_loadFailed; }
    bool isSaving() const { return m_saving; }
    bool isLoadingPublications() const { return m_loadingPublications; }
    bool isUnitCostLinked() const { return m_unitCostLinked; }
    std::optional<QString> errorText() const { return m_error; }
    const QList<Json> &categories() const { return m_categories; }
    const QList<Json> &units() const { return m_units; }
    const QList<Json> &taxRates() const { return m_taxRates; }
    const QList<Json> &publications() const { return m_publications; }
    // The record as the inputs hold it.
    ScmProductRecord record() const;
    QString title() const;
    ScmPublishRequest publishRequest() const;

    // ---- what the controls do ----
    void chooseProductType(const QString &type);
    void chooseCostMethod(const QString &method);
    // Absent: "— Inherit default —".
    void chooseTaxRate(std::optional<QString> id);
    void chooseCategory(std::optional<QString> id);
    void chooseUnit(std::optional<QString> id);
    void newBarcode();
    QCoro::Task<> _save();
    QCoro::Task<> _loadProduct(QString id);
    QCoro::Task<> _loadPublications();
    QCoro::Task<> retryLoad();
    void _openPublishDialog();
    VariantsPanel *variantsPanel() const { return m_variants; }

Q_SIGNALS:
    void choicesLoaded();
    void productLoaded();
    void saveFinished();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> runPublishDialog();
    void loadVariantsFor(const QString &productId);
    QCoro::Task<> _loadDropdowns();
    void _syncUnitCostFromBuyPrice();
    void _detectManualUnitCostEdit();
    void fill(const ScmProductRecord &record);
    void build();
    void render();
    void renderChoices();
    void renderPublications();
    void restyle();
    void relayout();
    void setError(std::optional<QString> error);
    QFrame *_sectionCard(const Tr3 &title, const QString &name, QVBoxLayout **body);
    QLineEdit *_textField(QVBoxLayout *into, const Tr3 &label, const QString &name, bool required = false);
    QLineEdit *_priceField(QBoxLayout *into, const Tr3 &label, const Tr3 &help, const QString &name, QColor colour,
                           QLabel **helpLabel = nullptr);
    QCheckBox *_checkTile(QVBoxLayout *into, const Tr3 &title, const Tr3 &subtitle, const QString &name);
    QLabel *note(QVBoxLayout *into, const Tr3 &text, const QString &name);
    void addText(std::function<void()> set);

    std::optional<QString> m_openedId;
    std::optional<QString> m_productId;
    ScmProductRecord m_choices; // the record's choices and flags; the texts live in the inputs
    bool m_unitCostLinked = true;
    QList<Json> m_categories;
    QList<Json> m_units;
    QList<Json> m_taxRates;
    QList<Json> m_publications;
    bool m_loadingChoices = true;
    bool m_loadingProduct = false;
    bool m_loadFailed = false;
    bool m_saving = false;
    bool m_loadingPublications = false;
    bool m_nameInvalid = false;
    std::optional<QString> m_error;

    ErpCustomFieldsSectionHandle m_customFields;
    VandoPageHeader *m_header = nullptr;
    QLineEdit *m_name = nullptr;
    QLabel *m_nameError = nullptr;
    QComboBox *m_type = nullptr;
    QLineEdit *m_sku = nullptr;
    QLineEdit *m_barcode = nullptr;
    QBoxLayout *m_barcodeLine = nullptr;
    QProgressBar *m_choicesProgress = nullptr;
    QWidget *m_choicesBox = nullptr;
    CategorySearchField *m_category = nullptr;
    UomSearchField *m_unit = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QBoxLayout *m_pricesLine = nullptr;
    QLineEdit *m_price = nullptr;
    QLineEdit *m_buyPrice = nullptr;
    QLineEdit *m_regularPrice = nullptr;
    QBoxLayout *m_costingLine = nullptr;
    QLineEdit *m_unitCost = nullptr;
    QLabel *m_unitCostHelp = nullptr;
    QLabel *m_unitCostNote = nullptr;
    QComboBox *m_costMethod = nullptr;
    QComboBox *m_taxClass = nullptr;
    QCheckBox *m_canBeSold = nullptr;
    QCheckBox *m_canBePurchased = nullptr;
    QCheckBox *m_canBeExpensed = nullptr;
    QCheckBox *m_availableInPos = nullptr;
    QCheckBox *m_availableInEcommerce = nullptr;
    QFrame *m_publishingCard = nullptr;
    QProgressBar *m_publicationsProgress = nullptr;
    QWidget *m_publicationsList = nullptr;
    QVBoxLayout *m_publicationsLayout = nullptr;
    QFrame *m_notPublished = nullptr;
    QPushButton *m_publishButton = nullptr;
    QFrame *m_barcodeCard = nullptr;
    QBoxLayout *m_barcodeDetailsLine = nullptr;
    Code128View *m_symbol = nullptr;
    QLabel *m_barcodeNumber = nullptr;
    ProductPhotoSection *m_featurePhoto = nullptr;
    ProductPhotoSection *m_gallery = nullptr;
    QLabel *m_variantsNotSaved = nullptr;
    VariantsPanel *m_variants = nullptr;
    QFrame *m_loadErrorBox = nullptr;
    QLabel *m_loadErrorLabel = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_saveButton = nullptr;
    VandoSpinner *m_saveSpinner = nullptr;
    QPushButton *m_leaveButton = nullptr;
    QList<std::function<void()>> m_texts;
    QList<std::function<void()>> m_styles;
};

void registerProductFormPages(PageRegistry &registry);

} // namespace vando::scm
