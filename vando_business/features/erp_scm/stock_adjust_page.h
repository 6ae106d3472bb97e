#pragma once

#include "vando_core/src/json/json.h"
#include "vando_ui/src/kit/card_button.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vando {
class PageAction;
class VandoPageHeader;
class VandoSpinner;
} // namespace vando

namespace vando::scm {

class StockProductSearch;

// One side of the mode switch: a label over a smaller sub-label; a tap always reports, also on
// the side already chosen (it resets the quantity).
class ModeTab : public VandoCardButton {
public:
    ModeTab(const QString &name, std::function<void()> onTap, QWidget *parent);
    void setTexts(const QString &label, const QString &subLabel);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

private:
    void restyle();

    QLabel *m_label = nullptr;
    QLabel *m_subLabel = nullptr;
    bool m_selected = false;
};

// Corrects the stock of one product (or variant) in one warehouse by a signed change or to a
// counted quantity, and records why. Stays open for the next adjustment.
class StockAdjustPage : public QWidget {
public:
    struct Reason {
        QString value;
        QString label;
    };

    explicit StockAdjustPage(QWidget *parent = nullptr);
    ~StockAdjustPage() override;

    bool isLoading() const { return m_loading; }
    std::optional<QString> loadError() const { return m_loadError; }
    const QList<Json> &products() const { return m_products; }
    const QList<Json> &warehouses() const { return m_warehouses; }
    const QList<Json> &variants() const { return m_variants; }
    std::optional<QString> selectedProduct() const { return m_product; }
    std::optional<QString> selectedVariant() const { return m_variant; }
    std::optional<QString> selectedWarehouse() const { return m_warehouse; }
    std::optional<double> currentStock() const { return m_currentStock; }
    QString mode() const { return m_mode; }
    QString reason() const { return m_reason; }
    bool isVariantsLoading() const;
    bool isStockLoading() const;
    bool isSaving() const;
    std::optional<QString> errorText() const { return m_error; }
    std::optional<QString> successText() const { return m_success; }
    QString quantityText() const;
    QString notesText() const;
    // The text and tone of the preview beside the quantity; absent when none shows.
    std::optional<std::pair<QString, QColor>> preview() const;
    StockProductSearch *productSearch() const { return m_productSearch; }

    void _loadData();
    void _submit();
    void chooseProduct(std::optional<QString> id);
    void chooseVariant(const QString &id);
    void chooseWarehouse(const QString &id);
    void chooseMode(const QString &mode);

    static QList<Reason> _reasons();
    static QString _variantLabel(const Json &variant);
    // Whole numbers without decimals, others with exactly two.
    static QString shortNumber(double value);
    // A decimal in plain or exponent notation with an optional sign, blanks ignored; absent when
    // the text is no finite number.
    static std::optional<double> readNumber(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildUi();
    void render();
    void retranslate();
    void fillVariants();
    void fillWarehouses();
    void fillReasons();
    void _fetchVariantsAndStock();
    void _onProductOrWarehouseChanged();
    void _fetchCurrentStock();
    QString stockKey() const;

    QList<Json> m_products;
    QList<Json> m_warehouses;
    QList<Json> m_variants;
    std::optional<QString> m_product;
    std::optional<QString> m_variant;
    std::optional<QString> m_warehouse;
    std::optional<double> m_currentStock;
    QString m_mode = QStringLiteral("delta");
    QString m_reason = QStringLiteral("physical_count");
    bool m_loading = true;
    bool m_started = false;
    std::optional<QString> m_loadError;
    std::optional<QString> m_error;
    std::optional<QString> m_success;

    PageAction *m_start = nullptr;
    PageAction *m_variantsLoad = nullptr;
    PageAction *m_stockLoad = nullptr;
    PageAction *m_save = nullptr;

    VandoPageHeader *m_header = nullptr;
    QWidget *m_loadingPane = nullptr;
    QWidget *m_card = nullptr;
    QLabel *m_loadErrorLabel = nullptr;
    QPushButton *m_retry = nullptr;
    ModeTab *m_deltaTab = nullptr;
    ModeTab *m_setTab = nullptr;
    QLabel *m_productLabel = nullptr;
    QWidget *m_productHolder = nullptr;
    StockProductSearch *m_productSearch = nullptr;
    QWidget *m_variantsLoadingRow = nullptr;
    QLabel *m_variantsLoadingLabel = nullptr;
    QLabel *m_variantLabel = nullptr;
    QComboBox *m_variantBox = nullptr;
    QLabel *m_warehouseLabel = nullptr;
    QLabel *m_autoBadge = nullptr;
    QComboBox *m_warehouseBox = nullptr;
    QWidget *m_stockLoadingRow = nullptr;
    QLabel *m_stockLoadingLabel = nullptr;
    QWidget *m_stockBox = nullptr;
    QLabel *m_stockText = nullptr;
    QLabel *m_quantityLabel = nullptr;
    QLineEdit *m_quantity = nullptr;
    QLabel *m_preview = nullptr;
    QLabel *m_guidance = nullptr;
    QLabel *m_reasonLabel = nullptr;
    QComboBox *m_reasonBox = nullptr;
    QLabel *m_notesLabel = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QLabel *m_errorLabel = nullptr;
    QWidget *m_successBox = nullptr;
    QLabel *m_successLabel = nullptr;
    QPushButton *m_saveButton = nullptr;
    VandoSpinner *m_saveSpinner = nullptr;
    QPushButton *m_movementsButton = nullptr;
};

} // namespace vando::scm
