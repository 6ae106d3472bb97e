#pragma once

#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_business/shared/media/product_photo_section.h"

#include <QPointer>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

namespace vando {
class ErpFormPage;
class PageRegistry;
} // namespace vando

namespace vando::scm {

// The name and age sorts every catalogue list offers, in their order.
QList<ErpSortOption> scmNameAndAgeSorts();

struct ScmProductCategoriesListPage {
    static ErpListConfig config();
};
struct ScmProductCategoryAddPage {
    static ErpFormConfig config();
};
struct ScmProductCategoryEditPage {
    static ErpFormConfig config(const QString &id);
};

// A category's add or edit form with its photo card under it. The photo goes up only once the
// form has saved the category, so a refused or pending save never leaves an orphan photo.
class ScmProductCategoryFormView : public QWidget {
    Q_OBJECT
public:
    // No id: the add page.
    explicit ScmProductCategoryFormView(std::optional<QString> id, QWidget *parent = nullptr);

    ErpFormPage *form() const { return m_form; }
    ProductPhotoSection *photoSection() const { return m_photos; }

    // Uploads the pending photo for the saved category, reports what failed, then shows the list.
    QCoro::Task<> _photoStep(QString recordId);

Q_SIGNALS:
    void photoStepFinished();

private:
    QWidget *_photoPanelCard(ProductPhotoSection *section);

    ErpFormPage *m_form = nullptr;
    QPointer<ProductPhotoSection> m_photos;
};

struct ProductAttributesListPage {
    static ErpListConfig config();
};
struct ProductAttributeAddPage {
    static ErpFormConfig config();
};
struct ProductAttributeEditPage {
    static ErpFormConfig config(const QString &id);
};

struct ScmUnitsListPage {
    static ErpListConfig config();
};
struct ScmUnitAddPage {
    static ErpFormConfig config();
};
struct ScmUnitEditPage {
    static ErpFormConfig config(const QString &id);
};

// Products list, categories, attributes, units of measure and requisitions.
void registerCatalogPages(PageRegistry &registry);

} // namespace vando::scm
