#pragma once

#include "vando_business/features/erp_scm/barcode.h"

#include <QString>
#include <QWidget>

#include <memory>

namespace vando {
class PageRegistry;
}

namespace vando::scm {

// Barcode numbers come from the product barcode helpers (`_generateBarcode`, `ean13CheckDigit`).
// Whether the text is thirteen digits whose last is the check digit of the first twelve.
bool isValidEan13(const QString &code);

// Where the variants list stands: the product form adds a barcode column and a barcode field
// to the add dialog, and speaks of the sale price rather than the base price.
enum class VariantsPlace { Page, ProductForm };

// The variants of one product with "Add Variant" and "Refresh": the body of the variants page
// and the variants section of the product form. Variants are added or deleted, never edited.
class VariantsPanel : public QWidget {
    Q_OBJECT
public:
    explicit VariantsPanel(VariantsPlace place, QWidget *parent = nullptr);
    ~VariantsPanel() override;

    // The product whose variants are shown; nothing is read until `_loadVariants`.
    void setProductId(const QString &productId);
    QString productId() const;

    // Reads the variants, then the tenant's product attributes.
    void _loadVariants();
    // Reads every attribute's values, then opens the add dialog.
    void _showAddVariantDialog();
    // Deletes at once, without asking, and reloads on success.
    void _deleteVariant(const QString &variantId);

    bool isLoading() const;
    int variantCount() const;
    // The failure of the last load ("" when it succeeded).
    QString errorText() const;

Q_SIGNALS:
    void loaded();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void render();
    QWidget *buildTable(QWidget *parent);

    struct State;
    std::unique_ptr<State> d;
};

// The page at "/scm/products/:productId/variants".
struct ProductVariantsPage {
    static QWidget *create(const QString &productId, QWidget *parent);
};

} // namespace vando::scm
