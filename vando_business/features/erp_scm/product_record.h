#pragma once

#include "vando_core/src/json/json.h"
#include "vando_core/src/money/money.h"
#include "vando_l10n/src/tr3.h"

#include <QList>
#include <QString>

#include <optional>

namespace vando::scm {

// One entry of a closed set of values with its labels.
struct ScmProductChoice {
    QString value;
    Tr3 label;
    Tr3 shortLabel; // the closed menu's text where it differs from the open menu's
};

// The kinds of product, in the order of the type menu.
const QList<ScmProductChoice> &scmProductTypes();
// How the unit cost is recalculated on receipt.
const QList<ScmProductChoice> &scmCostMethods();

// A price text as typed (grouping commas allowed) as an exact decimal; absent when blank or not
// a number.
std::optional<Decimal> _parsePrice(const QString &text);

// The product record as the form holds it: texts as shown in the inputs, choices, flags and the
// revision the record was loaded at.
struct ScmProductRecord {
    QString name;
    QString sku;
    QString barcode;
    QString description;
    QString price;
    QString buyPrice;
    QString regularPrice;
    QString unitCost;
    QString costMethod = QStringLiteral("moving_average");
    std::optional<QString> categoryId;
    std::optional<QString> unitId;
    std::optional<QString> taxRateId;
    std::optional<Decimal> taxRate;
    std::optional<QString> taxCode;
    bool canBeSold = true;
    bool canBePurchased = true;
    bool canBeExpensed = false;
    bool availableInPos = false;
    bool availableInEcommerce = false;
    QString productType = QStringLiteral("goods");
    qint64 version = 0;

    // Every key may be missing or null.
    static ScmProductRecord fromJson(const Json &record);
    // Whether unit cost follows the buy price after a load: it does while it is blank or equal.
    bool unitCostFollowsBuyPrice() const;
    // The body of a save, keys in the order the server documents them. The version goes only
    // with an update of a record loaded at a known revision.
    Json payload(const std::optional<QString> &productId) const;
    // Why the prices cannot be sent: the label of the first price text that is neither blank nor
    // a number.
    std::optional<Tr3> unreadablePrice() const;
};

// A tax rate choice's label: its name (else its code) and the rate as a whole percentage.
QString scmTaxRateLabel(const Json &taxRate);
// A publication's title, else "Publication " and the first eight characters of its id.
QString scmPublicationTitle(const Json &publication);

} // namespace vando::scm
