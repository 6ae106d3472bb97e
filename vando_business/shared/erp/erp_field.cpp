#include "vando_business/shared/erp/erp_field.h"

#include <QRegularExpression>

namespace vando {

QString erpFieldTypeText(ErpFieldType type)
{
    static const char *const names[] = {
        "text",         "email",          "phone",          "number",        "password",
        "multiline",    "date",           "time",           "datetime",      "staticDropdown",
        "apiDropdown",  "multiSelect",    "apiMultiSelect", "checkbox",      "toggle",
        "fileUpload",   "imageGallery",   "assetPicker",    "partyPersonPicker",
        "partyOrgPicker", "richText",     "currency",       "openingHours",
    };
    return QStringLiteral("ErpFieldType.") + QLatin1String(names[int(type)]);
}

QString erpFieldDeriveTransformText(ErpFieldDeriveTransform transform)
{
    return QStringLiteral("ErpFieldDeriveTransform.")
        + QLatin1String(transform == ErpFieldDeriveTransform::slug ? "slug" : "verbatim");
}

bool ErpField::isFullWidth() const
{
    switch (type) {
    case ErpFieldType::multiline:
    case ErpFieldType::richText:
    case ErpFieldType::fileUpload:
    case ErpFieldType::assetPicker:
    case ErpFieldType::imageGallery:
    case ErpFieldType::multiSelect:
    case ErpFieldType::apiMultiSelect:
    case ErpFieldType::partyPersonPicker:
    case ErpFieldType::partyOrgPicker:
    case ErpFieldType::checkbox:
    case ErpFieldType::toggle:
        return true;
    default:
        return maxLines > 1;
    }
}

bool ErpField::isTextKind() const
{
    switch (type) {
    case ErpFieldType::text:
    case ErpFieldType::email:
    case ErpFieldType::phone:
    case ErpFieldType::number:
    case ErpFieldType::password:
    case ErpFieldType::multiline:
    case ErpFieldType::date:
    case ErpFieldType::time:
    case ErpFieldType::datetime:
    case ErpFieldType::fileUpload:
    case ErpFieldType::assetPicker:
    case ErpFieldType::richText:
        return true;
    default:
        return false;
    }
}

bool ErpField::isSelectionKind() const
{
    return type == ErpFieldType::staticDropdown || type == ErpFieldType::apiDropdown
        || type == ErpFieldType::currency;
}

bool ErpField::isCountryPicker() const
{
    return type == ErpFieldType::apiDropdown && optionsResource == QLatin1String("countries");
}

QString applyErpFieldDeriveTransform(const QString &text, ErpFieldDeriveTransform transform)
{
    if (transform == ErpFieldDeriveTransform::verbatim)
        return text.trimmed();
    static const QRegularExpression outside(QStringLiteral("[^a-z0-9]+"));
    static const QRegularExpression ends(QStringLiteral("^-+|-+$"));
    QString slug = text.trimmed().toLower();
    slug.replace(outside, QStringLiteral("-"));
    slug.replace(ends, QString());
    return slug;
}

} // namespace vando
