#pragma once

#include "vando_business/shared/erp/erp_list_page.h"

#include <QPushButton>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vando::scm {

// Yes / no / any: none while the filter is off.
using Tristate = std::optional<bool>;

// A filter chip that cycles any → yes → no → any on each press.
class _TristateChip : public QPushButton {
    Q_OBJECT
public:
    _TristateChip(Tr3 label, Tristate value, std::function<void(Tristate)> onChanged, QWidget *parent = nullptr);
    static Tristate next(Tristate value);
    // The label alone while off, else the label with ": Yes" or ": No".
    static QString shownText(const Tr3 &label, Tristate value);

private:
    Tr3 m_label;
    Tristate m_value;
};

// The supply-chain products, narrowed on the server by category, type and where they are sold.
class ScmProductsListPage : public QWidget {
    Q_OBJECT
public:
    struct ProductType {
        QString value;
        Tr3 label;
    };

    explicit ScmProductsListPage(QWidget *parent = nullptr);

    ErpListPage *list() const { return m_list; }

    std::optional<QString> selectedCategory() const { return m_category; }
    std::optional<QString> selectedType() const { return m_type; }
    Tristate inPos() const { return m_inPos; }
    Tristate inEcommerce() const { return m_inEcommerce; }
    bool categoriesLoading() const { return m_categoriesLoading; }
    const QList<Json> &categories() const { return m_categories; }

    void chooseCategory(std::optional<QString> id);
    void chooseType(std::optional<QString> type);
    void setInPos(Tristate value);
    void setInEcommerce(Tristate value);
    void _clearFilters();

    std::optional<QueryParams> _queryParams() const;
    static QList<ProductType> _productTypes();
    static ErpListConfig listConfig();

    // The category entry's value for the reserved "Loading…" choice.
    static constexpr const char *kLoadingValue = "__loading";

protected:
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<> _loadCategories();
    // Hands the list the filters as they stand (and so a new filter bar).
    void rebuild();
    QWidget *_productFilterBar(QWidget *parent);

    ErpListPage *m_list = nullptr;
    std::optional<QString> m_category;
    std::optional<QString> m_type;
    Tristate m_inPos;
    Tristate m_inEcommerce;
    QList<Json> m_categories;
    bool m_categoriesLoading = true;
};

} // namespace vando::scm
