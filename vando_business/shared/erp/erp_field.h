#pragma once

#include "vando_business/shared/erp/erp_field_actions.h"
#include "vando_core/src/json/json.h"
#include "vando_l10n/src/tr3.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace vando {

// The kind of a record-form field: which control it gets and how the form holds and sends its
// value. The order is part of the contract (the text form and stored configurations use it).
enum class ErpFieldType {
    text,
    email,
    phone,
    number,
    password,
    multiline,
    date,
    time,
    datetime,
    staticDropdown,
    apiDropdown,
    multiSelect,
    apiMultiSelect,
    checkbox,
    toggle,
    fileUpload,
    imageGallery,
    assetPicker,
    partyPersonPicker,
    partyOrgPicker,
    richText,
    currency,
    openingHours,
};

// How a derived text follows its source until the user edits it.
enum class ErpFieldDeriveTransform { slug, verbatim };

// "ErpFieldType.apiDropdown", "ErpFieldDeriveTransform.slug".
QString erpFieldTypeText(ErpFieldType type);
QString erpFieldDeriveTransformText(ErpFieldDeriveTransform transform);

// One fixed choice of a static dropdown or multi-select. A disabled choice is listed but cannot
// be picked.
struct ErpOption {
    Tr3 label;
    QString value;
    bool enabled = true;
};

// A choice as the form lists it: fixed choices resolved in the active language, loaded ones as
// the server labels them.
struct ErpChoice {
    QString label;
    QString value;
    bool operator==(const ErpChoice &) const = default;
};

// A condition on the selection of another field: "key" names the field, "value" holds
// "|"-separated alternatives ("*" for a lock: any selection). Either one missing is a broken
// condition: it hides the field (visibility) and never locks it (locking).
struct ErpFieldRule {
    std::optional<QString> key;
    std::optional<QString> value;
};

// One field of a record form (and of the detail page that shows the same record). Built with
// designated initializers; only key and label are required:
//     {.key = "term_id", .label = {"Term", "Trimestre", "Muhula"}, .type = ErpFieldType::apiDropdown,
//      .optionsModule = "lms", .optionsResource = "terms", .optionLabelKey = "name",
//      .dependsOn = "institution_id"}
struct ErpField {
    QString key;
    Tr3 label;
    ErpFieldType type = ErpFieldType::text;
    bool required = false;
    int maxLines = 1;
    QList<ErpOption> options;
    std::optional<QString> optionsModule;
    std::optional<QString> optionsResource;
    std::optional<QString> optionLabelKey;
    std::optional<QString> optionValueKey; // "id" when absent
    std::optional<QString> optionLabelTemplate;
    std::optional<ErpFieldRule> visibleWhen;
    std::optional<Tr3> helpText;
    std::optional<QString> mimeTypeKey;
    std::optional<QString> sizeKey;
    std::optional<QString> kindKey;
    std::optional<QString> partyNameKey;
    std::optional<QString> orgEmailKey;
    QList<std::pair<QString, QString>> placeholderSources; // name → field key or "@tenant.<key>"
    std::optional<QString> templateVariablesFrom;
    std::optional<QString> assetModule;
    std::optional<QString> assetResource;
    QList<std::pair<QString, QString>> optionFilters;
    QList<ErpOption> presetOptions;
    QList<std::pair<QString, QString>> autofillMap; // target key → "{item key}" pattern
    std::optional<ErpFieldRule> lockedWhen;
    bool toggleAsBool = false;
    std::optional<QString> dependsOn;
    std::optional<QString> dependsOnSecond;
    std::optional<QString> computeExpression;
    std::optional<QString> dateOffsetBase;
    std::optional<QString> dateOffsetDays; // "<key>" or "<key>:<item column>"
    // An extra control under the field, rebuilt whenever the form redraws; the handle reaches
    // the other fields of the same form.
    std::function<QWidget *(QWidget *parent, ErpFieldActions &actions)> extraBuilder;
    // Must be cheap and free of side effects: it runs for every redraw.
    std::function<bool(const QVariantMap &values)> visibleIf;
    std::optional<QString> minDateExpr;
    std::optional<QString> maxDateExpr;
    std::optional<QString> defaultValue;
    std::optional<QString> deriveFrom;
    std::optional<ErpFieldDeriveTransform> deriveTransform;
    // Shows whatever creates the missing record and answers it (nothing when given up).
    std::function<QCoro::Task<std::optional<Json>>(QWidget *context)> quickCreate;
    std::optional<Tr3> quickCreateLabel;
    std::optional<QString> manageRoute;
    bool acknowledgement = false;
    bool useThousands = false;
    // A number that is not an amount although its key reads like one (a tax "rate" of 0.075):
    // shown and sent with every decimal it holds, never grouped or rounded to cents.
    bool exactDecimals = false;
    bool commaList = false;
    bool showAsImage = false;
    // A secret (credentials, tokens): its input hides the text behind bullets until the user
    // reveals it with the toggle beside it (named after the key plus "Reveal").
    bool masked = false;

    QString valueKey() const { return optionValueKey.value_or(QStringLiteral("id")); }
    // Takes a row of its own in the two-column layout.
    bool isFullWidth() const;
    bool isTextKind() const;     // held in a text input
    bool isSelectionKind() const; // held as a selection
    bool isCountryPicker() const;
};

// The text a derived field takes from its source.
QString applyErpFieldDeriveTransform(const QString &text, ErpFieldDeriveTransform transform);

} // namespace vando
