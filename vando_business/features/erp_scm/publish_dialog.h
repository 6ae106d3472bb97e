#pragma once

#include "vando_core/src/json/json.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace vando::scm {

// What the product form hands the publish dialog; fixed for the dialog's life.
struct PublishDialogInput {
    QString productId;
    QString title;            // the product name, trimmed
    QString shortDescription; // the description, trimmed
    QString initialPrice;     // sale price, else regular price; trimmed, "," removed
    QList<Json> publications; // the product's existing publications ("storefront_id" is read)
};

// Publishes one product to one of the tenant's storefronts (or updates the publication that
// storefront already holds). Accepted after a publication, rejected after "Cancel".
class PublishToStorefrontDialog : public QDialog {
    Q_OBJECT
public:
    explicit PublishToStorefrontDialog(PublishDialogInput input, QWidget *parent = nullptr);
    ~PublishToStorefrontDialog() override;

    bool isLoading() const;
    bool isSubmitting() const;
    // Whether "Cancel" closed it (as against a close of another kind).
    bool wasCancelled() const;
    // Whether the chosen storefront already carries the product.
    bool _alreadyPublishedHere() const;
    QString chosenStorefrontId() const;
    void chooseStorefront(const QString &storefrontId);
    void _submit();
    // Closing is held off while the publication is being sent.
    void reject() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<> loadInitial();
    void applyInitial(QList<Json> storefronts, QList<Json> warehouses);
    void fillChoices();
    QCoro::Task<> loadCategories(QString storefrontId);
    void renderCategories();
    void refresh();
    void retranslate();
    QCoro::Task<> post(Json body, bool updating);

    struct State;
    std::unique_ptr<State> d;
};

// Opens the dialog over `parent` and waits for it: true after a publication, false after
// "Cancel", nothing when it was closed otherwise.
QCoro::Task<std::optional<bool>> _openPublishDialog(QWidget *parent, PublishDialogInput input);

} // namespace vando::scm
