#include "vando_business/shared/erp/erp_form_page.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/core/services/app_date_format.h"
#include "vando_business/shared/erp/erp_form_fields.h"
#include "vando_business/shared/erp/erp_form_values.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/pickers/text_controller.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/services/erp_service.h"
#include "vando_ui/src/kit/number_format.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"
#include "vando_core/src/api/path_encoding.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace vando {

Q_LOGGING_CATEGORY(lcErpForm, "vando.erp.form")

namespace {

constexpr int kErpFormCardMaxWidth = 720;
constexpr int kErpFormTwoColumnMinWidth = 768;

// The built-in pairs of the tenant prefill: field key → tenant profile key.
QList<std::pair<QString, QString>> erpBuiltInTenantKeys()
{
    QList<std::pair<QString, QString>> pairs;
    const auto add = [&](const char *profileKey, std::initializer_list<const char *> fieldKeys) {
        for (const char *key : fieldKeys)
            pairs.append({QLatin1String(key), QLatin1String(profileKey)});
    };
    add("country", {"country", "country_code", "country_iso", "iso_country", "iso_country_code"});
    add("currency", {"currency", "currency_code", "base_currency", "functional_currency",
                     "default_currency", "settlement_currency", "payment_currency", "reporting_currency"});
    add("timezone", {"timezone", "time_zone", "tz"});
    add("language", {"language", "language_code", "locale", "default_language"});
    add("date_format", {"date_format", "default_date_format"});
    return pairs;
}

QList<std::pair<QString, QString>> erpTenantKeyMap(const QList<std::pair<QString, QString>> &pageKeys)
{
    QList<std::pair<QString, QString>> map = erpBuiltInTenantKeys();
    for (const auto &pair : pageKeys) {
        bool replaced = false;
        for (auto &existing : map)
            if (existing.first == pair.first) {
                existing.second = pair.second;
                replaced = true;
            }
        if (!replaced)
            map.append(pair);
    }
    return map;
}

QString erpFormFailureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ConnectionFailure &failure) {
        return failure.message();
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

// Pairs of fields whose dates bound each other; the first matching pair wins.
const QList<std::pair<QString, QString>> &erpDatePairs()
{
    static const QList<std::pair<QString, QString>> pairs = {
        {QStringLiteral("start_date"), QStringLiteral("end_date")},
        {QStringLiteral("start_datetime"), QStringLiteral("end_datetime")},
        {QStringLiteral("from_date"), QStringLiteral("to_date")},
        {QStringLiteral("date_from"), QStringLiteral("date_to")},
        {QStringLiteral("effective_from"), QStringLiteral("effective_to")},
        {QStringLiteral("valid_from"), QStringLiteral("valid_to")},
        {QStringLiteral("period_from"), QStringLiteral("period_to")},
        {QStringLiteral("begin_date"), QStringLiteral("end_date")},
        {QStringLiteral("check_in"), QStringLiteral("check_out")},
        {QStringLiteral("check_in_date"), QStringLiteral("check_out_date")},
        {QStringLiteral("pickup_date"), QStringLiteral("delivery_date")},
        {QStringLiteral("order_date"), QStringLiteral("delivery_date")},
        {QStringLiteral("issue_date"), QStringLiteral("due_date")},
        {QStringLiteral("bill_date"), QStringLiteral("due_date")},
    };
    return pairs;
}

// A wall-clock date or date-time text ("YYYY-MM-DD", "YYYY-MM-DD HH:MM", ISO with "T").
std::optional<QDateTime> erpReadWallClock(const QString &text)
{
    QString normalized = text.trimmed();
    if (normalized.isEmpty())
        return std::nullopt;
    const qsizetype space = normalized.indexOf(QLatin1Char(' '));
    if (space >= 0)
        normalized[space] = QLatin1Char('T');
    const QDate date = QDate::fromString(normalized, Qt::ISODate);
    if (date.isValid())
        return QDateTime(date, QTime(0, 0), QTimeZone::utc());
    QDateTime value = QDateTime::fromString(normalized.left(19), Qt::ISODate);
    if (!value.isValid())
        value = QDateTime::fromString(normalized.left(16), Qt::ISODate);
    if (!value.isValid())
        return std::nullopt;
    return QDateTime(value.date(), value.time(), QTimeZone::utc());
}

std::optional<QDateTime> erpResolveBoundExpr(const std::optional<QString> &expr,
                                          const std::function<QString(const QString &)> &textOfKey)
{
    if (!expr || expr->isEmpty())
        return std::nullopt;
    if (expr->startsWith(QLatin1Char('@'))) {
        const QString text = textOfKey(expr->mid(1)).trimmed();
        if (text.isEmpty())
            return std::nullopt;
        return erpReadWallClock(text);
    }
    if (*expr == QLatin1String("today"))
        return QDateTime(QDate::currentDate(), QTime(0, 0), QTimeZone::utc());
    return erpReadWallClock(*expr);
}

} // namespace

// ---- the handle extra builders get ----

class ErpFormActionsImpl : public ErpFieldActions {
public:
    explicit ErpFormActionsImpl(ErpFormPage *page) : m_page(page) {}

    void setValue(const QString &key, const QString &text) override
    {
        if (!m_page)
            return;
        if (TextController *controller = m_page->m_controllers.value(key)) {
            m_page->m_fieldErrors.removeIf([&](const auto &entry) { return entry.first == key; });
            controller->setText(text);
            m_page->render();
        } else if (m_page->m_selectedValues.contains(key)) {
            m_page->m_selectedValues[key] = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
            m_page->render();
        }
    }

    QString getValue(const QString &key) const override
    {
        if (!m_page)
            return {};
        if (TextController *controller = m_page->m_controllers.value(key))
            return controller->text();
        return m_page->m_selectedValues.value(key).value_or(QString());
    }

    void setImageGallery(const QString &key, const QStringList &urls) override
    {
        if (!m_page || !m_page->m_galleryUrls.contains(key))
            return;
        m_page->m_galleryUrls[key] = urls;
        m_page->render();
    }

private:
    QPointer<ErpFormPage> m_page;
};

// ---- construction and start-up ----

ErpFormPage::ErpFormPage(ErpFormConfig config, QWidget *parent)
    : QWidget(parent)
    , m_config(std::move(config))
    , m_actions(std::make_unique<ErpFormActionsImpl>(this))
{
    setObjectName(QStringLiteral("erpFormPage"));
    for (const ErpField &field : m_config.fields) {
        if (field.lockedWhen && (!field.lockedWhen->key || !field.lockedWhen->value))
            qCWarning(lcErpForm) << "field" << field.key << "has a lock without key or value; it never locks";
        if (field.dateOffsetBase && !field.dateOffsetDays && !field.computeExpression)
            qCWarning(lcErpForm) << "field" << field.key << "has a date offset base without days; it is ignored";
    }
    seed();
    buildUi();
    m_started = true;
    startLoads();
    render();
}

ErpFormPage::~ErpFormPage() = default;

const ErpField *ErpFormPage::field(const QString &key) const
{
    for (const ErpField &f : m_config.fields)
        if (f.key == key)
            return &f;
    return nullptr;
}

QString ErpFormPage::text(const QString &key) const
{
    TextController *controller = m_controllers.value(key);
    return controller ? controller->text() : QString();
}

TextController *ErpFormPage::templateVariableInput(const QString &fieldKey, const QString &name) const
{
    for (const auto &entry : m_templateVariableControllers.value(fieldKey))
        if (entry.first == name)
            return entry.second;
    return nullptr;
}

std::optional<QString> ErpFormPage::serverFieldError(const QString &key) const
{
    for (const auto &entry : m_fieldErrors)
        if (entry.first == key)
            return entry.second;
    return std::nullopt;
}

std::optional<QString> ErpFormPage::validationError(const QString &key) const
{
    if (m_validationErrors.contains(key))
        return m_validationErrors.value(key);
    return std::nullopt;
}

ErpFieldActions &ErpFormPage::actions()
{
    return *m_actions;
}

TextController *ErpFormPage::makeController(const QString &key, const QString &text)
{
    auto *controller = new TextController(text, this);
    controller->setObjectName(key);
    m_controllers.insert(key, controller);
    return controller;
}

void ErpFormPage::seed()
{
    const QTimeZone zone = AppDateFormat::instance().activeLocation();
    for (const ErpField &field : m_config.fields) {
        const QString &key = field.key;
        const bool hasInitial = m_config.initialValues.contains(key);
        const Json initial = hasInitial ? erp_values::fromVariant(m_config.initialValues.value(key)) : Json();
        const QString initialText = erp_values::textOf(initial);
        switch (field.type) {
        case ErpFieldType::staticDropdown:
        case ErpFieldType::apiDropdown:
        case ErpFieldType::currency: {
            const QString value = hasInitial ? initialText : field.defaultValue.value_or(QString());
            m_selectedValues.insert(key, value.isEmpty() ? std::nullopt : std::optional<QString>(value));
            break;
        }
        case ErpFieldType::multiSelect:
        case ErpFieldType::apiMultiSelect:
            m_multiSelectValues.insert(key, erp_values::coerceMultiSelect(initial));
            break;
        case ErpFieldType::checkbox:
            m_checkboxValues.insert(key, initialText == QLatin1String("true") || initialText == QLatin1String("1"));
            break;
        case ErpFieldType::toggle: {
            const QString value = hasInitial ? initialText : field.defaultValue.value_or(QString());
            m_toggleValues.insert(key, value == QLatin1String("active") || value == QLatin1String("true"));
            break;
        }
        case ErpFieldType::imageGallery:
            m_galleryUrls.insert(key, erp_values::coerceImageGallery(initial));
            break;
        case ErpFieldType::partyPersonPicker:
        case ErpFieldType::partyOrgPicker:
            m_partyIds.insert(key, initialText.isEmpty() ? std::nullopt : std::optional<QString>(initialText));
            m_partyNames.insert(key, std::nullopt);
            break;
        case ErpFieldType::openingHours:
            m_openingHours.insert(key, erp_values::coerceOpeningHours(initial));
            break;
        default: {
            QString text = initialText;
            if (field.type == ErpFieldType::number && !field.exactDecimals && (field.useThousands || isMoneyKey(key)) && !text.isEmpty())
                text = erp_values::groupedNumberText(text);
            else if (field.type == ErpFieldType::datetime && !text.isEmpty())
                text = erp_values::loadedDateTimeText(text, zone);
            else if (field.commaList && initial.is_array())
                text = erp_values::textOf(Json(json::textList(initial, true).join(QStringLiteral(", "))));
            makeController(key, text);
            if (field.deriveFrom && !text.isEmpty())
                m_derivedOverridden.insert(key);
            break;
        }
        }
    }
}

void ErpFormPage::startLoads()
{
    for (int i = 0; i < m_config.fields.size(); ++i) {
        const ErpField &field = m_config.fields.at(i);
        const bool isApi = (field.type == ErpFieldType::apiDropdown && !field.isCountryPicker())
            || field.type == ErpFieldType::apiMultiSelect;
        if (!isApi)
            continue;
        if (!field.presetOptions.isEmpty()) {
            QList<ErpChoice> presets;
            for (const ErpOption &option : field.presetOptions)
                presets.append({option.label.text(), option.value});
            m_apiOptions.insert(field.key, presets);
        }
        QueryParams query;
        const auto parent = [&](const std::optional<QString> &key) -> QString {
            return key ? m_selectedValues.value(*key).value_or(QString()) : QString();
        };
        if (field.dependsOn) {
            if (parent(field.dependsOn).isEmpty())
                continue;
            query.append({*field.dependsOn, parent(field.dependsOn)});
            if (field.dependsOnSecond && !parent(field.dependsOnSecond).isEmpty())
                query.append({*field.dependsOnSecond, parent(field.dependsOnSecond)});
        } else if (field.dependsOnSecond) {
            if (parent(field.dependsOnSecond).isEmpty())
                continue;
            query.append({*field.dependsOnSecond, parent(field.dependsOnSecond)});
        }
        loadApiOptions(i, query);
    }
    if (!m_config.recordId)
        loadTenantDefaults();
    resolvePreselectedLabels();
    if (m_config.recordId)
        loadRecord();
    setupComputeListeners();
    setupDeriveListeners();
}

void ErpFormPage::setupComputeListeners()
{
    for (int i = 0; i < m_config.fields.size(); ++i) {
        const ErpField &field = m_config.fields.at(i);
        if (field.computeExpression && !field.computeExpression->isEmpty())
            for (const QString &key : computeExpressionKeys(*field.computeExpression))
                m_computeDependents[key].append(i);
        if (field.dateOffsetBase && field.dateOffsetDays) {
            m_computeDependents[*field.dateOffsetBase].append(i);
            m_computeDependents[field.dateOffsetDays->section(QLatin1Char(':'), 0, 0)].append(i);
        }
    }
    for (auto it = m_computeDependents.cbegin(); it != m_computeDependents.cend(); ++it) {
        TextController *controller = m_controllers.value(it.key());
        if (!controller)
            continue;
        const QString key = it.key();
        connect(controller, &TextController::textChanged, this, [this, key] { recomputeDependentsOf(key); });
    }
}

void ErpFormPage::setupDeriveListeners()
{
    for (int i = 0; i < m_config.fields.size(); ++i) {
        const ErpField &field = m_config.fields.at(i);
        if (field.deriveFrom && field.deriveTransform)
            m_deriveDependents[*field.deriveFrom].append(i);
    }
    for (auto it = m_deriveDependents.cbegin(); it != m_deriveDependents.cend(); ++it) {
        const QString source = it.key();
        if (TextController *controller = m_controllers.value(source))
            connect(controller, &TextController::textChanged, this, [this, source] { rederiveDependentsOf(source); });
        for (int index : it.value()) {
            const ErpField &field = m_config.fields.at(index);
            TextController *own = m_controllers.value(field.key);
            if (!own)
                continue;
            const QString key = field.key;
            const ErpFieldDeriveTransform transform = *field.deriveTransform;
            connect(own, &TextController::textChanged, this, [this, key, source, transform](const QString &text) {
                if (m_deriving.contains(key))
                    return;
                const QString derived = applyErpFieldDeriveTransform(this->text(source), transform);
                if (text != derived)
                    m_derivedOverridden.insert(key);
            });
        }
    }
}

// ---- record loading ----

QCoro::Task<> ErpFormPage::loadRecord()
{
    QPointer<ErpFormPage> self(this);
    m_loadingRecord = true;
    m_loadError.reset();
    render();
    const ErpService service(m_config.module, m_config.resource);
    const QString id = m_config.recordId.value_or(QString());
    std::optional<Json> record;
    std::optional<QString> failure;
    try {
        record = co_await service.getById(id);
    } catch (...) {
        failure = erpFormFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    if (failure) {
        m_loadError = QStringLiteral("Unable to load this record: ") + *failure;
        m_loadingRecord = false;
        render();
        co_return;
    }
    if (!record) {
        m_loadError = QStringLiteral(
            "This record could not be loaded. It may no longer exist, or you may not have access.");
        m_loadingRecord = false;
        render();
        co_return;
    }

    if (const Json *metadata = json::find(*record, "metadata")) {
        Json value = *metadata;
        if (value.is_string()) {
            const auto parsed = json::parse(erp_values::textOf(value));
            value = parsed ? *parsed : Json::object();
        }
        if (value.is_object()) {
            m_metadata = value;
            const Json *variables = json::find(value, "template_variables");
            if (variables && variables->is_object())
                m_templateVariables = *variables;
        }
    }

    const QTimeZone zone = AppDateFormat::instance().activeLocation();
    for (const ErpField &field : m_config.fields) {
        const Json *found = json::find(*record, field.key.toStdString());
        const Json raw = found ? *found : Json();
        const QString text = erp_values::textOf(raw);
        switch (field.type) {
        case ErpFieldType::toggle:
            m_toggleValues[field.key] = text == QLatin1String("active") || text == QLatin1String("true");
            break;
        case ErpFieldType::checkbox:
            m_checkboxValues[field.key] = text == QLatin1String("true") || text == QLatin1String("1");
            break;
        case ErpFieldType::multiSelect:
        case ErpFieldType::apiMultiSelect:
            m_multiSelectValues[field.key] = erp_values::coerceMultiSelect(raw);
            break;
        case ErpFieldType::staticDropdown:
        case ErpFieldType::apiDropdown:
        case ErpFieldType::currency:
            if (found)
                m_selectedValues[field.key] = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
            break;
        case ErpFieldType::imageGallery:
            m_galleryUrls[field.key] = erp_values::coerceImageGallery(raw);
            break;
        case ErpFieldType::partyPersonPicker:
        case ErpFieldType::partyOrgPicker:
            m_partyIds[field.key] = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
            m_partyNames[field.key] = std::nullopt;
            break;
        case ErpFieldType::openingHours:
            m_openingHours[field.key] = erp_values::coerceOpeningHours(raw);
            break;
        default: {
            QString shown = text;
            if (field.commaList && raw.is_array()) {
                QStringList items;
                for (const Json &item : raw) {
                    const QString part = erp_values::textOf(item).trimmed();
                    if (!part.isEmpty())
                        items.append(part);
                }
                shown = items.join(QStringLiteral(", "));
            } else if (field.type == ErpFieldType::date && shown.size() > 10) {
                shown = shown.left(10);
            } else if (field.type == ErpFieldType::datetime && !shown.isEmpty()) {
                shown = erp_values::loadedDateTimeText(shown, zone);
            } else if (field.type == ErpFieldType::number && !field.exactDecimals && (field.useThousands || isMoneyKey(field.key))
                       && !shown.isEmpty()) {
                shown = erp_values::groupedNumberText(shown);
            }
            if (!shown.isEmpty() && field.deriveFrom)
                m_derivedOverridden.insert(field.key);
            if (TextController *controller = m_controllers.value(field.key))
                controller->setText(shown);
            break;
        }
        }
    }
    if (!self)
        co_return;
    for (const ErpField &field : m_config.fields) {
        if (field.type != ErpFieldType::apiDropdown || selection(field.key).value_or(QString()).isEmpty())
            continue;
        if (const Json *item = chosenItem(field.key))
            loadTemplateVariableSchemas(field.key, *item);
    }
    for (const ErpField &field : m_config.fields) {
        if (field.type != ErpFieldType::apiDropdown && field.type != ErpFieldType::staticDropdown)
            continue;
        const QString value = selection(field.key).value_or(QString());
        if (!value.isEmpty())
            reloadDependents(field.key, value, true);
    }
    m_loadingRecord = false;
    render();
    Q_EMIT recordLoaded();
}

void ErpFormPage::retryLoad()
{
    if (m_config.recordId && !m_loadingRecord)
        loadRecord();
}

// ---- option lists ----

QCoro::Task<> ErpFormPage::loadApiOptions(int index, QueryParams query)
{
    QPointer<ErpFormPage> self(this);
    const ErpField field = m_config.fields.at(index);
    const QString key = field.key;
    m_loadingOptions.insert(key);
    render();

    QueryParams effective = field.optionFilters;
    for (const auto &pair : query) {
        bool replaced = false;
        for (auto &existing : effective)
            if (existing.first == pair.first) {
                existing.second = pair.second;
                replaced = true;
            }
        if (!replaced)
            effective.append(pair);
    }
    QList<Json> items;
    bool failed = false;
    if (!field.optionsModule || !field.optionsResource) {
        failed = true;
    } else {
        const ErpService service(*field.optionsModule, *field.optionsResource);
        try {
            items = co_await service.list(effective);
        } catch (...) {
            failed = true;
        }
    }
    if (!self)
        co_return;
    QList<ErpChoice> presets;
    for (const ErpOption &option : field.presetOptions)
        presets.append({option.label.text(), option.value});
    if (failed) {
        m_apiOptions[key] = presets;
        m_loadingOptions.remove(key);
        render();
        Q_EMIT optionsLoaded(key);
        co_return;
    }
    QList<ErpChoice> options = presets;
    for (const Json &item : items)
        options.append(erp_values::mapApiItem(field, item));
    const QString current = selection(key).value_or(QString());
    if (!current.isEmpty()
        && std::none_of(options.begin(), options.end(), [&](const ErpChoice &c) { return c.value == current; })) {
        QList<ErpChoice> kept;
        for (const ErpChoice &previous : m_apiOptions.value(key))
            if (previous.value == current)
                kept.append(previous);
        options = kept + options;
    }
    m_apiOptions[key] = options;
    m_apiItems[key] = items;
    m_loadingOptions.remove(key);
    render();
    if (!current.isEmpty())
        if (const Json *item = chosenItem(key))
            loadTemplateVariableSchemas(key, *item);
    Q_EMIT optionsLoaded(key);
}

void ErpFormPage::reloadDependents(const QString &parentKey, const QString &value, bool preserveSelections)
{
    for (int i = 0; i < m_config.fields.size(); ++i) {
        const ErpField &field = m_config.fields.at(i);
        const bool viaFirst = field.dependsOn == parentKey;
        const bool viaSecond = !viaFirst && field.dependsOnSecond == parentKey;
        if (!viaFirst && !viaSecond)
            continue;
        if (!preserveSelections) {
            if (field.type == ErpFieldType::apiMultiSelect)
                m_multiSelectValues[field.key] = {};
            else if (m_selectedValues.contains(field.key))
                m_selectedValues[field.key] = std::nullopt;
        }
        m_apiOptions[field.key] = {};
        m_apiItems[field.key] = {};
        render();
        if (value.isEmpty())
            continue;
        QueryParams query{{parentKey, value}};
        const std::optional<QString> other = viaFirst ? field.dependsOnSecond : field.dependsOn;
        if (other) {
            const QString otherValue = selection(*other).value_or(QString());
            if (!otherValue.isEmpty())
                query.append({*other, otherValue});
        }
        loadApiOptions(i, query);
    }
}

QCoro::Task<> ErpFormPage::resolvePreselectedLabels()
{
    QPointer<ErpFormPage> self(this);
    const QList<ErpField> fields = m_config.fields;
    for (const ErpField &field : fields) {
        if (!self)
            co_return;
        if (field.type != ErpFieldType::apiDropdown || field.isCountryPicker() || !field.optionsModule
            || !field.optionsResource || field.valueKey() != QLatin1String("id"))
            continue;
        const QString value = selection(field.key).value_or(QString());
        if (value.isEmpty())
            continue;
        const ErpService service(*field.optionsModule, *field.optionsResource);
        std::optional<Json> record;
        try {
            record = co_await service.getById(value);
        } catch (...) {
            continue;
        }
        if (!self)
            co_return;
        if (!record)
            continue;
        QList<ErpChoice> options = m_apiOptions.value(field.key);
        if (std::any_of(options.begin(), options.end(), [&](const ErpChoice &c) { return c.value == value; }))
            continue;
        options.prepend(erp_values::mapApiItem(field, *record));
        m_apiOptions[field.key] = options;
        m_apiItems[field.key].prepend(*record);
        render();
    }
}

// ---- tenant prefill ----

QCoro::Task<> ErpFormPage::loadTenantDefaults()
{
    QPointer<ErpFormPage> self(this);
    const QList<std::pair<QString, QString>> keyMap = erpTenantKeyMap(m_config.tenantDefaults);
    bool needed = false;
    for (const ErpField &field : m_config.fields) {
        for (const auto &pair : keyMap)
            needed = needed || pair.first == field.key;
        for (const auto &source : field.placeholderSources)
            needed = needed || source.second.startsWith(QLatin1String("@tenant."));
    }
    if (!needed)
        co_return;
    const bool validate = !m_config.tenantDefaults.isEmpty();
    std::optional<QString> failure;
    Json profile = Json::object();
    try {
        const QString path = QStringLiteral("/auth/tenant-profile");
        const ApiResponse answer = co_await ApiClient::instance().get(path);
        if (validate && (!answer.isSuccess() || !answer.body().is_object())) {
            const QString message = answer.message();
            failure = message.isEmpty() ? QStringLiteral("Invalid tenant profile response") : message;
        } else if (answer.body().is_object()) {
            profile = answer.body();
        }
    } catch (...) {
        failure = erpFormFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    if (failure) {
        if (validate) {
            m_errorBanner = QStringLiteral("Could not prefill tenant details. Enter them manually. ") + *failure;
            render();
            surfaceSubmitError(*m_errorBanner, std::nullopt);
        }
        co_return;
    }
    m_tenantProfile = profile;
    for (const auto &[fieldKey, profileKey] : keyMap) {
        const ErpField *target = field(fieldKey);
        if (target && target->isCountryPicker())
            continue;
        const Json *value = json::find(profile, profileKey.toStdString());
        const QString text = value ? erp_values::textOf(*value) : QString();
        if (text.isEmpty())
            continue;
        if (m_selectedValues.contains(fieldKey) && m_selectedValues.value(fieldKey).value_or(QString()).isEmpty())
            m_selectedValues[fieldKey] = text;
        if (TextController *controller = m_controllers.value(fieldKey); controller && controller->text().isEmpty())
            controller->setText(text);
    }
    render();
    applyTemplatePlaceholders();
    Q_EMIT tenantDefaultsLoaded();
}

// ---- computed fields ----

void ErpFormPage::recomputeDependentsOf(const QString &key)
{
    const QList<int> dependents = m_computeDependents.value(key);
    for (int index : dependents)
        recomputeField(index);
}

void ErpFormPage::recomputeField(int index)
{
    const ErpField &field = m_config.fields.at(index);
    if (!field.computeExpression && !field.dateOffsetBase)
        return;
    if (m_recomputing.contains(field.key))
        return;
    m_recomputing.insert(field.key);
    struct Release {
        QSet<QString> &set;
        QString key;
        ~Release() { set.remove(key); }
    } release{m_recomputing, field.key};
    if (field.dateOffsetBase && field.dateOffsetDays) {
        recomputeDateOffsetField(field);
        return;
    }
    if (!field.computeExpression)
        return;
    TextController *controller = m_controllers.value(field.key);
    if (!controller)
        return;
    const FormExpressionSources sources{
        [this](const QString &key, const std::optional<QString> &column) { return resolveSourceValue(key, column); },
        [this](const QString &key, const QString &literal) { return resolveEqualityGate(key, literal); },
    };
    const std::optional<FormNumber> result = evalComputeExpression(*field.computeExpression, sources);
    const std::optional<QString> shown = result ? formatComputed(*result) : std::nullopt;
    controller->setText(shown.value_or(QString()));
}

std::optional<FormNumber> ErpFormPage::resolveSourceValue(const QString &key,
                                                          const std::optional<QString> &column) const
{
    if (!column) {
        QString raw;
        if (TextController *controller = m_controllers.value(key))
            raw = controller->text().trimmed();
        else if (const std::optional<QString> chosen = m_selectedValues.value(key))
            raw = *chosen;
        else
            return std::nullopt;
        return readFormNumber(raw.remove(QLatin1Char(',')));
    }
    const QString chosen = m_selectedValues.value(key).value_or(QString());
    if (chosen.isEmpty())
        return std::nullopt;
    for (const Json &item : m_apiItems.value(key)) {
        const Json *id = json::find(item, "id");
        if (!id || erp_values::textOf(*id) != chosen)
            continue;
        const Json *member = json::find(item, column->toStdString());
        if (!member)
            return std::nullopt;
        return readFormNumber(erp_values::textOf(*member).trimmed());
    }
    return std::nullopt;
}

bool ErpFormPage::resolveEqualityGate(const QString &key, const QString &literal) const
{
    if (TextController *controller = m_controllers.value(key); controller && controller->text().trimmed() == literal)
        return true;
    if (m_selectedValues.contains(key) && m_selectedValues.value(key) == literal)
        return true;
    if (m_toggleValues.contains(key)) {
        const bool on = m_toggleValues.value(key);
        if ((on ? QLatin1String("true") : QLatin1String("false")) == literal)
            return true;
        if (on && literal == QLatin1String("active"))
            return true;
    }
    if (m_checkboxValues.contains(key)
        && (m_checkboxValues.value(key) ? QLatin1String("true") : QLatin1String("false")) == literal)
        return true;
    return false;
}

void ErpFormPage::recomputeDateOffsetField(const ErpField &field)
{
    TextController *controller = m_controllers.value(field.key);
    if (!controller)
        return;
    const QDate base = readBaseDate(text(*field.dateOffsetBase));
    if (!base.isValid())
        return;
    const QString spec = *field.dateOffsetDays;
    const qsizetype colon = spec.indexOf(QLatin1Char(':'));
    const QString daysKey = colon < 0 ? spec : spec.left(colon);
    const std::optional<QString> column = colon < 0 ? std::nullopt : std::optional<QString>(spec.mid(colon + 1));
    const std::optional<FormNumber> days = resolveSourceValue(daysKey, column);
    if (!days || days->value() <= 0)
        return;
    const QDate result = offsetDate(base, days->value());
    if (!result.isValid())
        return;
    controller->setText(result.toString(QStringLiteral("yyyy-MM-dd")));
}

// ---- derived fields ----

void ErpFormPage::setTextAsForm(TextController *controller, const QString &key, const QString &text)
{
    m_deriving.insert(key);
    struct Release {
        QSet<QString> &set;
        QString key;
        ~Release() { set.remove(key); }
    } release{m_deriving, key};
    controller->setText(text);
}

void ErpFormPage::rederiveDependentsOf(const QString &sourceKey)
{
    TextController *source = m_controllers.value(sourceKey);
    if (!source || !m_deriveDependents.contains(sourceKey))
        return;
    for (int index : m_deriveDependents.value(sourceKey)) {
        const ErpField &field = m_config.fields.at(index);
        TextController *controller = m_controllers.value(field.key);
        if (m_derivedOverridden.contains(field.key) || !controller)
            continue;
        const QString derived = applyErpFieldDeriveTransform(source->text(), *field.deriveTransform);
        if (controller->text() != derived)
            setTextAsForm(controller, field.key, derived);
    }
}

void ErpFormPage::rederiveFromPartyPicker(const QString &sourceKey, const std::optional<QString> &label)
{
    const QString name = label.value_or(QString()).trimmed();
    for (int index : m_deriveDependents.value(sourceKey)) {
        const ErpField &field = m_config.fields.at(index);
        TextController *controller = m_controllers.value(field.key);
        if (m_derivedOverridden.contains(field.key) || !controller)
            continue;
        const QString derived = applyErpFieldDeriveTransform(name, *field.deriveTransform);
        if (controller->text() != derived)
            setTextAsForm(controller, field.key, derived);
    }
    applyTemplatePlaceholders();
}

// ---- templates and placeholders ----

static bool erpMappedElsewhere(const ErpField &field, const QString &name)
{
    for (const auto &[placeholder, source] : field.placeholderSources)
        if (placeholder == name && source != name)
            return true;
    return false;
}

void ErpFormPage::applyTemplatePlaceholders()
{
    for (const ErpField &field : m_config.fields) {
        TextController *controller = m_controllers.value(field.key);
        if (field.placeholderSources.isEmpty() || !controller)
            continue;
        QString result = m_placeholderTemplates.contains(field.key) ? m_placeholderTemplates.value(field.key)
                                                                    : controller->text();
        for (const auto &[name, source] : field.placeholderSources) {
            QString value;
            if (source.startsWith(QLatin1String("@tenant."))) {
                const Json *entry = json::find(m_tenantProfile, source.mid(8).toStdString());
                value = entry ? erp_values::textOf(*entry).trimmed() : QString();
            } else if (TextController *sourceController = m_controllers.value(source)) {
                value = sourceController->text().trimmed();
            } else if (m_partyNames.value(source)) {
                value = m_partyNames.value(source)->trimmed();
            } else if (m_selectedValues.value(source)) {
                value = m_selectedValues.value(source)->trimmed();
            }
            if (!value.isEmpty())
                result.replace(QStringLiteral("{{") + name + QStringLiteral("}}"), value);
        }
        for (const Json &description : m_templateVariableSchemas.value(field.key)) {
            const QString name = erp_values::textOf(json::find(description, "name") ? *json::find(description, "name") : Json());
            if (name.isEmpty() || erpMappedElsewhere(field, name))
                continue;
            TextController *input = templateVariableInput(field.key, name);
            const QString value = input ? input->text().trimmed() : QString();
            if (!value.isEmpty())
                result.replace(QStringLiteral("{{") + name + QStringLiteral("}}"), value);
        }
        if (result != controller->text())
            controller->setText(result);
    }
}

void ErpFormPage::capturePlaceholderTemplates()
{
    for (const ErpField &field : m_config.fields) {
        TextController *controller = m_controllers.value(field.key);
        if (!field.placeholderSources.isEmpty() && controller && !controller->text().isEmpty())
            m_placeholderTemplates.insert(field.key, controller->text());
    }
}

void ErpFormPage::loadTemplateVariableSchemas(const QString &sourceKey, const Json &record)
{
    bool changed = false;
    for (const ErpField &field : m_config.fields) {
        if (field.templateVariablesFrom != sourceKey)
            continue;
        const QList<Json> descriptions = erp_values::templateVariableDescriptions(record);
        QList<std::pair<QString, TextController *>> previous = m_templateVariableControllers.value(field.key);
        QList<std::pair<QString, TextController *>> inputs;
        for (const Json &description : descriptions) {
            const QString name = erp_values::textOf(*json::find(description, "name"));
            if (erpMappedElsewhere(field, name))
                continue;
            auto reused = std::find_if(previous.begin(), previous.end(), [&](const auto &e) { return e.first == name; });
            if (reused != previous.end()) {
                inputs.append(*reused);
                previous.erase(reused);
                continue;
            }
            QString initial;
            if (const Json *stored = json::find(m_templateVariables, name.toStdString()))
                initial = erp_values::textOf(*stored);
            else if (const Json *fallback = json::find(description, "default"))
                initial = erp_values::textOf(*fallback);
            auto *input = new TextController(initial, this);
            input->setObjectName(field.key + QLatin1Char('.') + name);
            connect(input, &TextController::textChanged, this, [this] { applyTemplatePlaceholders(); });
            inputs.append({name, input});
        }
        for (const auto &gone : previous)
            gone.second->deleteLater();
        m_templateVariableSchemas[field.key] = descriptions;
        m_templateVariableControllers[field.key] = inputs;
        changed = true;
    }
    if (changed)
        render();
}

const Json *ErpFormPage::chosenItem(const QString &key) const
{
    const ErpField *f = field(key);
    const QString chosen = selection(key).value_or(QString());
    if (!f || chosen.isEmpty())
        return nullptr;
    const std::string valueKey = f->valueKey().toStdString();
    const auto it = m_apiItems.constFind(key);
    if (it == m_apiItems.cend())
        return nullptr;
    for (const Json &item : it.value()) {
        const Json *value = json::find(item, valueKey);
        if (value && erp_values::textOf(*value) == chosen)
            return &item;
    }
    return nullptr;
}

void ErpFormPage::applyAutofill(const ErpField &source, const Json &item)
{
    for (const auto &[target, pattern] : source.autofillMap) {
        const QString value = erp_values::autofillText(pattern, item);
        if (TextController *controller = m_controllers.value(target)) {
            controller->setText(value);
        } else if (m_partyIds.contains(target)) {
            m_partyIds[target] = value.isEmpty() ? std::nullopt : std::optional<QString>(value);
        } else if (m_selectedValues.contains(target)) {
            if (value.isEmpty()) {
                m_selectedValues[target] = std::nullopt;
                continue;
            }
            QString stored = value;
            if (const ErpField *targetField = field(target))
                for (const ErpOption &option : targetField->options)
                    if (option.value.compare(value, Qt::CaseInsensitive) == 0) {
                        stored = option.value;
                        break;
                    }
            m_selectedValues[target] = stored;
        }
    }
}

// ---- what the controls do ----

void ErpFormPage::editText(const QString &key, const QString &value)
{
    TextController *controller = m_controllers.value(key);
    if (!controller)
        return;
    controller->setText(value);
    if (serverFieldError(key)) {
        m_fieldErrors.removeIf([&](const auto &entry) { return entry.first == key; });
        render();
    }
    const ErpField *f = field(key);
    if (f && f->placeholderSources.isEmpty())
        applyTemplatePlaceholders();
}

void ErpFormPage::chooseSelection(const QString &key, std::optional<QString> value)
{
    const ErpField *f = field(key);
    if (!f)
        return;
    if (value && value->isEmpty())
        value.reset();
    m_selectedValues[key] = value;
    m_validationErrors.remove(key);
    const QString chosen = value.value_or(QString());
    if (f->type == ErpFieldType::staticDropdown) {
        recomputeDependentsOf(key);
        render();
        reloadDependents(key, chosen);
        return;
    }
    if (f->isCountryPicker()) {
        render();
        reloadDependents(key, chosen);
        return;
    }
    render();
    reloadDependents(key, chosen);
    if (const Json *item = chosenItem(key)) {
        const Json chosenRecord = *item;
        if (!f->autofillMap.isEmpty()) {
            applyAutofill(*f, chosenRecord);
            render();
        }
        // Picking a template shows its variables whether or not it also fills other fields.
        loadTemplateVariableSchemas(key, chosenRecord);
        if (!f->autofillMap.isEmpty()) {
            capturePlaceholderTemplates();
            applyTemplatePlaceholders();
        }
    }
    recomputeDependentsOf(key);
}

void ErpFormPage::chooseCurrency(const QString &key, const QString &code)
{
    m_selectedValues[key] = code.isEmpty() ? std::nullopt : std::optional<QString>(code);
    render();
}

void ErpFormPage::toggleChip(const QString &key, const QString &value, bool selected)
{
    QStringList &set = m_multiSelectValues[key];
    if (selected) {
        if (!set.contains(value))
            set.append(value);
    } else {
        set.removeAll(value);
    }
    m_validationErrors.remove(key);
    render();
}

void ErpFormPage::setCheckbox(const QString &key, bool checked)
{
    m_checkboxValues[key] = checked;
    render();
}

void ErpFormPage::setToggle(const QString &key, bool on)
{
    m_toggleValues[key] = on;
    render();
}

void ErpFormPage::pickParty(const QString &key, std::optional<QString> id, std::optional<QString> name)
{
    m_partyIds[key] = id;
    m_partyNames[key] = name;
    render();
    rederiveFromPartyPicker(key, name);
}

void ErpFormPage::pickOrganisation(const QString &key, const Json &record)
{
    const ErpField *f = field(key);
    if (!f || !f->orgEmailKey)
        return;
    TextController *controller = m_controllers.value(*f->orgEmailKey);
    if (!controller)
        return;
    const Json *email = json::find(record, "email_primary");
    controller->setText(email ? erp_values::textOf(*email).trimmed() : QString());
    render();
}

void ErpFormPage::setOpeningHours(const QString &key, Json hours)
{
    m_openingHours[key] = std::move(hours);
    render();
}

void ErpFormPage::setGalleryEntry(const QString &key, int row, const QString &url)
{
    QStringList &list = m_galleryUrls[key];
    if (row < 0 || row >= list.size())
        return;
    list[row] = url;
    m_validationErrors.remove(key);
    render();
}

void ErpFormPage::addGalleryEntry(const QString &key)
{
    m_galleryUrls[key].append(QString());
    render();
}

void ErpFormPage::removeGalleryEntry(const QString &key, int row)
{
    QStringList &list = m_galleryUrls[key];
    if (row < 0 || row >= list.size())
        return;
    list.removeAt(row);
    render();
}

void ErpFormPage::applyUpload(const QString &key, const QString &url, const QString &mimeType, qint64 size,
                              const QString &kind, const QString &baseName)
{
    const ErpField *f = field(key);
    if (!f)
        return;
    if (TextController *controller = m_controllers.value(key))
        controller->setText(url);
    m_validationErrors.remove(key);
    if (f->type == ErpFieldType::fileUpload) {
        if (f->mimeTypeKey)
            if (TextController *target = m_controllers.value(*f->mimeTypeKey))
                target->setText(mimeType);
        if (f->sizeKey)
            if (TextController *target = m_controllers.value(*f->sizeKey))
                target->setText(QString::number(size));
        if (f->kindKey && m_selectedValues.contains(*f->kindKey))
            m_selectedValues[*f->kindKey] = kind;
        if (f->partyNameKey)
            if (TextController *target = m_controllers.value(*f->partyNameKey))
                target->setText(baseName);
    }
    render();
}

// ---- dates ----

std::pair<QDate, QDate> ErpFormPage::dateBounds(const ErpField &f) const
{
    const auto textOfKey = [this](const QString &key) { return text(key); };
    const std::optional<QDateTime> minimum = erpResolveBoundExpr(f.minDateExpr, textOfKey);
    const std::optional<QDateTime> maximum = erpResolveBoundExpr(f.maxDateExpr, textOfKey);
    QDate first = minimum ? minimum->date() : QDate(2000, 1, 1);
    QDate last = maximum ? maximum->date() : QDate(2100, 1, 1);
    const auto pairedBound = [&](bool startSide) -> std::optional<QDateTime> {
        for (const auto &[start, end] : erpDatePairs()) {
            if ((startSide ? end : start) != f.key)
                continue;
            const QString other = text(startSide ? start : end).trimmed();
            if (!other.isEmpty())
                return erpReadWallClock(other);
        }
        return std::nullopt;
    };
    if (!f.minDateExpr || f.minDateExpr->isEmpty())
        if (const auto start = pairedBound(true); start && start->date() > first)
            first = start->date();
    if (!f.maxDateExpr || f.maxDateExpr->isEmpty())
        if (const auto end = pairedBound(false); end && end->date() < last)
            last = end->date();
    if (last < first)
        last = QDate(2100, 1, 1);
    return {first, last};
}

void ErpFormPage::syncPairedEnd(const ErpField &f, const QDateTime &picked, bool withTime)
{
    for (const auto &[start, end] : erpDatePairs()) {
        if (start != f.key)
            continue;
        TextController *controller = m_controllers.value(end);
        if (!controller)
            return;
        const QString old = controller->text().trimmed();
        if (old.isEmpty())
            return;
        const std::optional<QDateTime> current = erpReadWallClock(old);
        if (!current || !(*current < picked))
            return;
        const bool keepTime = old.contains(QLatin1Char(' ')) || old.contains(QLatin1Char('T'));
        controller->setText(picked.toString(keepTime ? QStringLiteral("yyyy-MM-dd HH:mm") : QStringLiteral("yyyy-MM-dd")));
        Q_UNUSED(withTime);
        return;
    }
}

void ErpFormPage::pickDate(const QString &key, QDate date)
{
    const ErpField *f = field(key);
    TextController *controller = m_controllers.value(key);
    if (!f || !controller || !date.isValid())
        return;
    controller->setText(date.toString(QStringLiteral("yyyy-MM-dd")));
    m_validationErrors.remove(key);
    syncPairedEnd(*f, QDateTime(date, QTime(0, 0), QTimeZone::utc()), false);
    applyTemplatePlaceholders();
    render();
}

void ErpFormPage::pickTime(const QString &key, QTime time)
{
    TextController *controller = m_controllers.value(key);
    if (!controller || !time.isValid())
        return;
    controller->setText(time.toString(QStringLiteral("HH:mm")));
    m_validationErrors.remove(key);
    render();
}

void ErpFormPage::pickDateTime(const QString &key, const QDateTime &instant)
{
    const ErpField *f = field(key);
    TextController *controller = m_controllers.value(key);
    if (!f || !controller || !instant.isValid())
        return;
    const QDateTime local = instant.toTimeZone(AppDateFormat::instance().activeLocation());
    controller->setText(local.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    m_validationErrors.remove(key);
    syncPairedEnd(*f, QDateTime(local.date(), QTime(local.time().hour(), local.time().minute()), QTimeZone::utc()), true);
    render();
}

// ---- quick create and manage jump ----

std::optional<QString> ErpFormPage::resolveManageRoute(const ErpField &f) const
{
    if (f.type != ErpFieldType::apiDropdown && f.type != ErpFieldType::apiMultiSelect)
        return std::nullopt;
    if (f.manageRoute) {
        const QString route = f.manageRoute->trimmed();
        return route.isEmpty() ? std::nullopt : std::optional<QString>(route);
    }
    const QString module = f.optionsModule.value_or(QString()).trimmed();
    const QString resource = f.optionsResource.value_or(QString()).trimmed();
    if (module.isEmpty() || resource.isEmpty() || module == QLatin1String("lookups"))
        return std::nullopt;
    return QLatin1Char('/') + module + QLatin1Char('/') + resource;
}

QCoro::Task<> ErpFormPage::handleManageJump(QString key, QString route)
{
    QPointer<ErpFormPage> self(this);
    AppRouter *router = AppServices::find<AppRouter>();
    if (router) {
        QCoro::Task<QVariant> pushed = router->push(route);
        co_await std::move(pushed);
    }
    if (!self)
        co_return;
    for (int i = 0; i < m_config.fields.size(); ++i) {
        const ErpField &f = m_config.fields.at(i);
        if (f.key == key && (f.type == ErpFieldType::apiDropdown || f.type == ErpFieldType::apiMultiSelect)) {
            loadApiOptions(i, {});
            break;
        }
    }
}

QCoro::Task<> ErpFormPage::handleQuickCreate(QString key)
{
    QPointer<ErpFormPage> self(this);
    const ErpField *found = field(key);
    if (!found || !found->quickCreate)
        co_return;
    const ErpField f = *found;
    QCoro::Task<std::optional<Json>> creating = f.quickCreate(this);
    const std::optional<Json> record = co_await std::move(creating);
    if (!record || !self)
        co_return;
    const ErpChoice option = erp_values::mapApiItem(f, *record);
    if (option.value.isEmpty()) {
        VandoSnack::show(this, SnackTone::warning,
                         tr3(QStringLiteral("Quick create returned a row without an id."),
                             QStringLiteral("La création rapide a renvoyé une ligne sans identifiant."),
                             QStringLiteral("Uundaji wa haraka ulirudisha rekodi bila kitambulisho.")));
        co_return;
    }
    QList<ErpChoice> options;
    QSet<QString> presetValues;
    for (const ErpOption &preset : f.presetOptions) {
        options.append({preset.label.text(), preset.value});
        presetValues.insert(preset.value);
    }
    options.append(option);
    for (const ErpChoice &previous : m_apiOptions.value(key))
        if (previous.value != option.value && !presetValues.contains(previous.value))
            options.append(previous);
    QList<Json> items{*record};
    const std::string valueKey = f.valueKey().toStdString();
    for (const Json &item : m_apiItems.value(key)) {
        const Json *value = json::find(item, valueKey);
        if (!value || erp_values::textOf(*value) != option.value)
            items.append(item);
    }
    m_apiOptions[key] = options;
    m_apiItems[key] = items;
    m_selectedValues[key] = option.value;
    m_validationErrors.remove(key);
    render();
    reloadDependents(key, option.value);
    recomputeDependentsOf(key);
}

// ---- rules ----

static QStringList erpAlternativesOf(const QString &value)
{
    if (!value.contains(QLatin1Char('|')))
        return {value};
    QStringList parts;
    for (const QString &part : value.split(QLatin1Char('|')))
        parts.append(part.trimmed());
    return parts;
}

bool ErpFormPage::isFieldVisible(const ErpField &f) const
{
    for (auto it = m_templateVariableControllers.cbegin(); it != m_templateVariableControllers.cend(); ++it)
        for (const auto &entry : it.value())
            if (entry.first == f.key)
                return false;
    if (f.visibleWhen) {
        if (!f.visibleWhen->key || !f.visibleWhen->value)
            return false;
        const QString current = m_selectedValues.value(*f.visibleWhen->key).value_or(QString());
        if (!erpAlternativesOf(*f.visibleWhen->value).contains(current))
            return false;
    }
    if (f.visibleIf && !f.visibleIf(visibilityContext()))
        return false;
    return true;
}

bool ErpFormPage::isLocked(const ErpField &f) const
{
    if (m_config.readOnly)
        return true;
    if (!f.lockedWhen || !f.lockedWhen->key || !f.lockedWhen->value)
        return false;
    const QString current = m_selectedValues.value(*f.lockedWhen->key).value_or(QString());
    if (*f.lockedWhen->value == QLatin1String("*"))
        return !current.isEmpty();
    return erpAlternativesOf(*f.lockedWhen->value).contains(current);
}

QVariantMap ErpFormPage::visibilityContext() const
{
    QVariantMap values;
    for (auto it = m_selectedValues.cbegin(); it != m_selectedValues.cend(); ++it)
        values.insert(it.key(), it.value() ? QVariant(*it.value()) : QVariant());
    for (auto it = m_toggleValues.cbegin(); it != m_toggleValues.cend(); ++it)
        values.insert(it.key(), it.value());
    for (auto it = m_controllers.cbegin(); it != m_controllers.cend(); ++it)
        if (!values.contains(it.key()))
            values.insert(it.key(), it.value()->text());
    for (auto it = m_partyIds.cbegin(); it != m_partyIds.cend(); ++it)
        if (!values.contains(it.key()) && it.value() && !it.value()->isEmpty())
            values.insert(it.key(), *it.value());
    for (const ErpField &f : m_config.fields) {
        if (f.type != ErpFieldType::apiDropdown)
            continue;
        const Json *item = chosenItem(f.key);
        if (!item || !item->is_object())
            continue;
        for (auto member = item->begin(); member != item->end(); ++member) {
            const QString name = f.key + QLatin1Char('.') + QString::fromStdString(member.key());
            if (member->is_boolean())
                values.insert(name, member->get<bool>());
            else if (member->is_number_integer())
                values.insert(name, qint64(member->get<qint64>()));
            else if (member->is_number())
                values.insert(name, member->get<double>());
            else if (member->is_string())
                values.insert(name, erp_values::textOf(*member));
        }
    }
    return values;
}

QString ErpFormPage::resolvedTitle() const
{
    if (!m_config.institutionTermKey)
        return m_config.title.text();
    if (const auto &resolver = ErpFormTerminology::resolver()) {
        try {
            if (const std::optional<QString> term = resolver(*m_config.institutionTermKey); term && !term->isEmpty())
                return *term;
        } catch (...) {
        }
    }
    return m_config.title.text();
}

// ---- saving ----

Json ErpFormPage::buildPayload() const
{
    const QTimeZone zone = AppDateFormat::instance().activeLocation();
    Json payload = Json::object();
    for (const ErpField &f : m_config.fields) {
        const std::string key = f.key.toStdString();
        const bool isParty = f.type == ErpFieldType::partyPersonPicker || f.type == ErpFieldType::partyOrgPicker;
        if (isParty) {
            const QString id = m_partyIds.value(f.key).value_or(QString());
            payload[key] = id.isEmpty() ? Json() : Json(id);
            if (f.partyNameKey && !f.partyNameKey->isEmpty()) {
                const QString name = m_partyNames.value(f.key).value_or(QString());
                payload[f.partyNameKey->toStdString()] = name.isEmpty() ? Json() : Json(name);
            }
            continue;
        }
        if (!isFieldVisible(f)) {
            if (f.type == ErpFieldType::apiDropdown) {
                const std::optional<QString> chosen = m_selectedValues.value(f.key);
                payload[key] = chosen ? Json(*chosen) : Json();
                continue;
            }
            TextController *controller = m_controllers.value(f.key);
            if (!controller || controller->text().isEmpty()) {
                payload[key] = Json();
            } else if (f.type == ErpFieldType::number) {
                payload[key] = erp_values::hiddenNumberPayload(controller->text());
            } else if (f.type == ErpFieldType::datetime) {
                payload[key] = *erp_values::dateTimePayloadText(controller->text(), zone);
            } else {
                payload[key] = controller->text();
            }
            continue;
        }
        switch (f.type) {
        case ErpFieldType::number:
            payload[key] = erp_values::numberPayload(text(f.key));
            break;
        case ErpFieldType::date:
        case ErpFieldType::time: {
            const QString value = text(f.key).trimmed();
            payload[key] = value.isEmpty() ? Json() : Json(value);
            break;
        }
        case ErpFieldType::datetime: {
            const std::optional<QString> value = erp_values::dateTimePayloadText(text(f.key), zone);
            payload[key] = value ? Json(*value) : Json();
            break;
        }
        case ErpFieldType::staticDropdown:
        case ErpFieldType::apiDropdown:
        case ErpFieldType::currency: {
            const std::optional<QString> chosen = m_selectedValues.value(f.key);
            if (f.type == ErpFieldType::staticDropdown && f.toggleAsBool)
                payload[key] = erp_values::staticDropdownBoolPayload(chosen);
            else
                payload[key] = chosen && !chosen->isEmpty() ? Json(*chosen) : Json();
            break;
        }
        case ErpFieldType::multiSelect:
        case ErpFieldType::apiMultiSelect:
            payload[key] = m_multiSelectValues.value(f.key);
            break;
        case ErpFieldType::checkbox:
            payload[key] = m_checkboxValues.value(f.key);
            break;
        case ErpFieldType::toggle: {
            const bool on = m_toggleValues.value(f.key);
            payload[key] = f.toggleAsBool ? Json(on) : Json(on ? "active" : "inactive");
            break;
        }
        case ErpFieldType::imageGallery:
            payload[key] = m_galleryUrls.value(f.key);
            break;
        case ErpFieldType::openingHours: {
            const Json hours = m_openingHours.value(f.key, Json::object());
            payload[key] = hours.is_object() && !hours.empty() ? hours : Json();
            break;
        }
        default: {
            const QString value = text(f.key).trimmed();
            payload[key] = f.commaList ? erp_values::commaListPayload(value) : Json(value);
            break;
        }
        }
    }
    return payload;
}

bool ErpFormPage::validateAll()
{
    m_validationErrors.clear();
    bool ok = true;
    for (int i = 0; i < m_config.fields.size(); ++i) {
        const ErpField &f = m_config.fields.at(i);
        if (!isFieldVisible(f) || !m_views.value(i))
            continue;
        if (const std::optional<QString> error = m_views.at(i)->validate()) {
            m_validationErrors.insert(f.key, *error);
            ok = false;
        }
    }
    if (m_customFields.validate && !m_customFields.validate())
        ok = false;
    return ok;
}

void ErpFormPage::submit()
{
    if (m_submitting || m_config.readOnly)
        return;
    runSubmit();
}

QCoro::Task<> ErpFormPage::submitAndWait()
{
    if (m_submitting || m_config.readOnly)
        co_return;
    co_await runSubmit();
}

QCoro::Task<> ErpFormPage::runSubmit()
{
    QPointer<ErpFormPage> self(this);
    // An edit form whose record has not loaded holds nothing of it: saving would overwrite the
    // record with empty fields. It waits, with the load's error and Retry, for a load to succeed.
    if (m_config.recordId && (m_loadingRecord || m_loadError)) {
        Q_EMIT submitFinished();
        co_return;
    }
    if (!validateAll()) {
        render();
        Q_EMIT submitFinished();
        co_return;
    }
    m_submitting = true;
    m_errorBanner.reset();
    m_fieldErrors.clear();
    render();

    Json payload = buildPayload();
    for (auto it = m_config.extraPayload.begin(); it != m_config.extraPayload.end(); ++it)
        payload[it.key()] = it.value();
    Json variables = Json::object();
    for (const ErpField &f : m_config.fields)
        for (const auto &[name, input] : m_templateVariableControllers.value(f.key))
            variables[name.toStdString()] = input->text().trimmed();
    if (!variables.empty()) {
        Json metadata = m_metadata.is_object() ? m_metadata : Json::object();
        metadata["template_variables"] = variables;
        payload["metadata"] = metadata;
    }
    if (m_config.payloadTransformer)
        if (std::optional<Json> rewritten = m_config.payloadTransformer(payload))
            payload = std::move(*rewritten);

    const ErpFormConfig config = m_config;
    std::optional<ApiResponse> answer;
    std::optional<QString> refusal;
    std::optional<QString> failure;
    try {
        if (config.validator) {
            QCoro::Task<std::optional<QString>> checking = config.validator(payload);
            const std::optional<QString> verdict = co_await std::move(checking);
            if (verdict && !verdict->isEmpty())
                refusal = verdict;
        }
        if (!refusal && self) {
            const ErpService service(config.module, config.resource);
            if (!config.recordId) {
                answer = co_await service.create(payload);
            } else if (config.usePatch) {
                answer = co_await service.partialUpdate(*config.recordId, payload);
            } else {
                answer = co_await service.update(*config.recordId, payload);
            }
        }
    } catch (...) {
        failure = erpFormFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    if (refusal || failure) {
        // A failed save keeps everything typed: only the saving state and the message change.
        m_submitting = false;
        m_errorBanner = refusal ? *refusal : *failure;
        render();
        surfaceSubmitError(*m_errorBanner, refusal ? std::nullopt : std::optional<int>(0));
        Q_EMIT submitFinished();
        co_return;
    }
    if (!answer) {
        m_submitting = false;
        render();
        Q_EMIT submitFinished();
        co_return;
    }
    const int status = answer->statusCode();
    const Json &data = answer->data();
    if (status == 202) {
        QString approvalId;
        if (data.is_object())
            if (const Json *id = json::find(data, "approval_id"))
                approvalId = erp_values::textOf(*id);
        showPendingApproval(approvalId);
        if (config.showCustomFields && m_customFields.saveFor) {
            // Runs on after the page has gone; it only warns when values were entered.
            m_customFields.saveFor(config.recordId, answer->body(), true);
        }
        Q_EMIT submitFinished();
        if (!config.returnTo.isEmpty())
            if (AppRouter *router = AppServices::find<AppRouter>())
                router->go(config.returnTo);
        co_return;
    }
    if (!answer->isSuccess()) {
        m_submitting = false;
        if (data.is_object())
            if (const Json *errors = json::find(data, "errors"); errors && errors->is_object())
                for (auto it = errors->begin(); it != errors->end(); ++it) {
                    const QString message = it->is_array() ? json::textList(*it).join(QStringLiteral(", "))
                                                           : erp_values::textOf(*it);
                    m_fieldErrors.append({QString::fromStdString(it.key()), message});
                }
        const QString message = erp_values::localizeApiErrorMessage(data, answer->message());
        if (!message.isEmpty() && message != QLatin1String("Unknown error"))
            m_errorBanner = message;
        else if (m_fieldErrors.isEmpty())
            m_errorBanner = tr3(QStringLiteral("An error occurred"), QStringLiteral("Une erreur est survenue"),
                                QStringLiteral("Hitilafu imetokea"));
        else
            m_errorBanner = m_fieldErrors.first().second;
        render();
        surfaceSubmitError(*m_errorBanner, status);
        Q_EMIT submitFinished();
        co_return;
    }

    const Json body = answer->body();
    QString newId;
    if (body.is_object())
        if (const Json *id = json::find(body, "id"))
            newId = erp_values::textOf(*id);
    if (config.attachPendingDocs && config.pendingDocsLinkedType && m_pendingDocs.uploadAndLink) {
        const QString recordId = config.recordId.value_or(newId);
        if (!recordId.isEmpty()) {
            QStringList failedFiles;
            try {
                QCoro::Task<QStringList> uploading = m_pendingDocs.uploadAndLink(recordId);
                failedFiles = co_await std::move(uploading);
            } catch (...) {
                failedFiles.append(erpFormFailureText(std::current_exception()));
            }
            if (self && !failedFiles.isEmpty()) {
                SnackBarSpec spec;
                spec.tone = SnackTone::warning;
                spec.background = QColor(0xFB, 0xC0, 0x2D);
                spec.foreground = QColor(0x21, 0x21, 0x21);
                spec.message = tr3(QStringLiteral("Saved, but some files failed: "),
                                   QStringLiteral("Enregistré, mais certains fichiers ont échoué : "),
                                   QStringLiteral("Imehifadhiwa, lakini baadhi ya faili zimeshindwa: "))
                    + failedFiles.join(QStringLiteral(", "));
                if (VandoSnackHost *host = VandoSnackHost::of(this))
                    host->showBar(spec);
            }
        }
    }
    if (self && config.showCustomFields && m_customFields.saveFor) {
        try {
            QCoro::Task<> saving = m_customFields.saveFor(config.recordId, body, false);
            co_await std::move(saving);
        } catch (...) {
        }
    }
    if (!self)
        co_return;
    VandoSnackHost *host = VandoSnackHost::of(this);
    if (!host)
        host = VandoSnackHost::appHost();
    if (host) {
        SnackBarSpec saved;
        saved.tone = SnackTone::success;
        saved.message = config.recordId
            ? tr3(QStringLiteral("Record updated successfully"), QStringLiteral("Enregistrement mis à jour"),
                  QStringLiteral("Rekodi imesasishwa"))
            : tr3(QStringLiteral("Record created successfully"), QStringLiteral("Enregistrement créé"),
                  QStringLiteral("Rekodi imeundwa"));
        host->enqueue(saved);
        QStringList warnings;
        if (data.is_object()) {
            if (const Json *warning = json::find(data, "warning"); warning && warning->is_string()
                                                                   && !erp_values::textOf(*warning).isEmpty())
                warnings.append(erp_values::textOf(*warning));
            for (const QString &item : json::textList(json::list(data, "warnings"), true))
                warnings.append(item);
        }
        for (const QString &warning : warnings) {
            SnackBarSpec spec;
            spec.tone = SnackTone::warning;
            spec.message = warning;
            spec.background = QColor(0xFB, 0xC0, 0x2D);
            spec.foreground = QColor(0x21, 0x21, 0x21);
            spec.durationMs = 8000;
            host->enqueue(spec);
        }
    }
    Q_EMIT submitFinished();
    if (config.onSaved)
        config.onSaved(!newId.isEmpty() ? newId : config.recordId.value_or(QString()));
    else
        navigateBackToList();
}

void showErpPendingApproval(QWidget *view, const QString &approvalId, const std::optional<Tr3> &message)
{
    VandoSnackHost *host = VandoSnackHost::appHost();
    if (!host)
        host = VandoSnackHost::of(view);
    if (!host)
        return;
    SnackBarSpec spec;
    spec.tone = SnackTone::warning;
    // The design's orange (#F57C00) darkened just enough for its white text to read.
    spec.background = VandoTheme::readableOn(QColor(0xF5, 0x7C, 0x00), Qt::white);
    spec.foreground = Qt::white;
    spec.icon = QStringLiteral("pending_actions");
    spec.durationMs = 6000;
    spec.message = message
        ? message->text()
        : tr3(QStringLiteral("Submitted for approval — a checker must review before this takes effect"),
              QStringLiteral("Soumis pour approbation — un vérificateur doit approuver avant que cela prenne effet"),
              QStringLiteral("Imewasilishwa kwa idhini — mkaguzi lazima aidhinishe kabla ya kuanza kutumika"));
    if (!approvalId.isEmpty()) {
        spec.actionLabel = tr3(QStringLiteral("View"), QStringLiteral("Voir"), QStringLiteral("Tazama"));
        spec.durationMs = -1;
        spec.onAction = [] {
            if (AppRouter *router = AppServices::find<AppRouter>())
                router->go(QStringLiteral("/approvals?tab=submissions"));
        };
    }
    host->showBar(spec);
}

void ErpFormPage::showPendingApproval(const QString &approvalId)
{
    showErpPendingApproval(this, approvalId, m_config.pendingApprovalMessage);
}

void ErpFormPage::surfaceSubmitError(const QString &message, std::optional<int> status)
{
    QTimer::singleShot(0, this, [this] { scrollToTop(); });
    VandoSnackHost *host = VandoSnackHost::appHost();
    if (!host)
        host = VandoSnackHost::of(this);
    if (!host)
        return;
    const bool warning = !status || (*status >= 400 && *status <= 499);
    SnackBarSpec spec;
    spec.tone = warning ? SnackTone::warning : SnackTone::error;
    spec.message = message;
    spec.foreground = Qt::white;
    spec.background = warning ? QColor(0xB7, 0x79, 0x1F) : QColor(0xD3, 0x2F, 0x2F);
    spec.icon = warning ? QStringLiteral("warning_amber") : QStringLiteral("error_outline");
    spec.durationMs = 6000;
    host->showBar(spec);
}

void ErpFormPage::scrollToTop()
{
    if (!m_scroll)
        return;
    QScrollBar *bar = m_scroll->verticalScrollBar();
    auto *animation = new QPropertyAnimation(bar, "value", bar);
    animation->setDuration(250);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(bar->value());
    animation->setEndValue(0);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ErpFormPage::navigateBackToList()
{
    Q_EMIT navigatedBack();
    AppRouter *router = AppServices::find<AppRouter>();
    if (!router)
        return;
    if (router->canPop())
        router->pop();
    else if (!m_config.returnTo.isEmpty())
        router->go(m_config.returnTo);
}

// ---- the page ----

void ErpFormPage::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("erpFormColumn"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(0);
    if (m_config.embedded) {
        layout->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(column);
    } else {
        m_scroll = new QScrollArea(this);
        m_scroll->setObjectName(QStringLiteral("erpFormScroll"));
        m_scroll->setWidgetResizable(true);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidget(column);
        outer->addWidget(m_scroll);
    }

    if (m_config.showHeader) {
        QList<QWidget *> headerActions;
        if (m_config.headerActions)
            headerActions = m_config.headerActions(this);
        QStringList crumbs;
        for (const Tr3 &crumb : m_config.breadcrumbs)
            crumbs.append(crumb.text());
        m_header = buildVandoPageHeader(resolvedTitle(), headerActions, crumbs,
                                        m_config.subtitle ? std::optional<QString>(m_config.subtitle->text())
                                                          : std::nullopt,
                                        column);
        m_header->setObjectName(QStringLiteral("erpFormHeader"));
        layout->addWidget(m_header);
        layout->addSpacing(24);
    }

    m_loadingView = new QWidget(column);
    m_loadingView->setObjectName(QStringLiteral("erpFormLoading"));
    auto *loadingLayout = new QHBoxLayout(m_loadingView);
    loadingLayout->addStretch();
    loadingLayout->addWidget(new VandoSpinner(36, 4, m_loadingView));
    loadingLayout->addStretch();
    layout->addWidget(m_loadingView);

    m_errorCard = new QFrame(column);
    m_errorCard->setObjectName(QStringLiteral("erpFormErrorCard"));
    m_errorCard->setMaximumWidth(kErpFormCardMaxWidth);
    auto *errorLayout = new QVBoxLayout(m_errorCard);
    m_errorText = new QLabel(m_errorCard);
    m_errorText->setObjectName(QStringLiteral("erpFormLoadError"));
    m_errorText->setWordWrap(true);
    errorLayout->addWidget(m_errorText);
    auto *errorButtons = new QHBoxLayout;
    m_retryButton = new QPushButton(m_errorCard);
    m_retryButton->setObjectName(QStringLiteral("erpFormRetry"));
    m_retryButton->setIcon(VandoIcons::icon(QStringLiteral("refresh"), VandoTheme::current().palette.primary, 18));
    connect(m_retryButton, &QPushButton::clicked, this, &ErpFormPage::retryLoad);
    m_backButton = new QPushButton(m_errorCard);
    m_backButton->setObjectName(QStringLiteral("erpFormBack"));
    connect(m_backButton, &QPushButton::clicked, this, &ErpFormPage::navigateBackToList);
    errorButtons->addWidget(m_retryButton);
    errorButtons->addWidget(m_backButton);
    errorButtons->addStretch();
    errorLayout->addLayout(errorButtons);
    layout->addWidget(m_errorCard);

    m_card = new QFrame(column);
    m_card->setObjectName(QStringLiteral("erpFormCard"));
    m_card->setMaximumWidth(kErpFormCardMaxWidth);
    VandoTheme::follow(m_card, [card = m_card] {
        card->setStyleSheet(QStringLiteral("QFrame#erpFormCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                                .arg(VandoTheme::current().palette.card.name(), VandoTheme::current().palette.border.name()));
    });
    auto *cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(20, 20, 20, 20);
    cardLayout->setSpacing(0);

    m_banner = new QFrame(m_card);
    m_banner->setObjectName(QStringLiteral("erpFormBanner"));
    m_banner->setStyleSheet(QStringLiteral("QFrame#erpFormBanner { background: #FDECEA; border: 1px solid #F5C2C0;"
                                           " border-radius: 8px; }"));
    auto *bannerLayout = new QHBoxLayout(m_banner);
    auto *bannerIcon = new QLabel(m_banner);
    bannerIcon->setPixmap(VandoIcons::pixmap(QStringLiteral("error_outline"), 20, QColor(0xC6, 0x28, 0x28)));
    bannerLayout->addWidget(bannerIcon, 0, Qt::AlignTop);
    m_bannerText = new QLabel(m_banner);
    m_bannerText->setObjectName(QStringLiteral("erpFormBannerText"));
    m_bannerText->setWordWrap(true);
    m_bannerText->setStyleSheet(QStringLiteral("color: #C62828;"));
    bannerLayout->addWidget(m_bannerText, 1);
    cardLayout->addWidget(m_banner);
    cardLayout->addSpacing(20);

    m_fieldsBox = new QWidget(m_card);
    m_fieldsBox->setObjectName(QStringLiteral("erpFormFields"));
    m_fieldsLayout = new QVBoxLayout(m_fieldsBox);
    m_fieldsLayout->setContentsMargins(0, 0, 0, 0);
    m_fieldsLayout->setSpacing(0);
    cardLayout->addWidget(m_fieldsBox);
    for (int i = 0; i < m_config.fields.size(); ++i) {
        ErpFormFieldView *view = ErpFormFieldView::create(this, i, m_fieldsBox);
        view->hide();
        m_views.append(view);
    }

    if (m_config.footer) {
        cardLayout->addSpacing(24);
        if (QWidget *footer = m_config.footer(m_card))
            cardLayout->addWidget(footer);
    }
    if (m_config.showCustomFields) {
        m_customFields = ErpFormSections::customFieldsFactory()(
            {m_config.module, m_config.resource, m_config.recordId, m_config.readOnly}, m_card);
        if (m_customFields.widget)
            cardLayout->addWidget(m_customFields.widget);
    }
    cardLayout->addSpacing(32);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_primary = new QPushButton(m_card);
    m_primary->setObjectName(QStringLiteral("erpFormSubmit"));
    VandoTheme::setStyleProperty(m_primary, "vandoVariant", QStringLiteral("primary"));
    auto *primaryLayout = new QHBoxLayout(m_primary);
    primaryLayout->setContentsMargins(0, 0, 0, 0);
    m_primarySpinner = new VandoSpinner(16, 2, m_primary);
    m_primarySpinner->setColor(Qt::white);
    primaryLayout->addStretch();
    primaryLayout->addWidget(m_primarySpinner);
    primaryLayout->addStretch();
    m_primarySpinner->hide();
    connect(m_primary, &QPushButton::clicked, this, [this] {
        if (m_config.readOnly) {
            if (AppRouter *router = AppServices::find<AppRouter>(); router && m_config.recordId)
                router->go(m_config.returnTo + QLatin1Char('/') + encodePathSegment(*m_config.recordId) + QStringLiteral("/edit"));
            return;
        }
        submit();
    });
    m_secondary = new QPushButton(m_card);
    m_secondary->setObjectName(QStringLiteral("erpFormCancel"));
    VandoTheme::setStyleProperty(m_secondary, "vandoVariant", QStringLiteral("outlined"));
    connect(m_secondary, &QPushButton::clicked, this, &ErpFormPage::navigateBackToList);
    buttons->addWidget(m_primary);
    buttons->addWidget(m_secondary);
    buttons->addStretch();
    cardLayout->addLayout(buttons);
    layout->addWidget(m_card);

    if (m_config.attachPendingDocs && m_config.pendingDocsLinkedType) {
        m_pendingDocs = ErpFormSections::pendingDocsFactory()(
            {*m_config.pendingDocsLinkedType, m_config.recordId, m_config.pendingDocTypesModule,
             m_config.pendingDocTypesResource},
            column);
        if (m_pendingDocs.widget) {
            m_pendingDocs.widget->setMaximumWidth(kErpFormCardMaxWidth);
            layout->addSpacing(24);
            layout->addWidget(m_pendingDocs.widget);
        }
    }
    layout->addStretch();
}

int ErpFormPage::availableWidth() const
{
    // The columns follow the page's width (the card itself stays at most 720 wide).
    if (m_scroll)
        return m_scroll->viewport()->width();
    return width();
}

void ErpFormPage::render()
{
    if (!m_started)
        return;
    if (m_rendering) {
        m_renderAgain = true;
        return;
    }
    m_rendering = true;
    do {
        m_renderAgain = false;
        if (m_header)
            m_header->setTitle(resolvedTitle());
        const bool loading = m_loadingRecord;
        const bool failed = !loading && m_loadError.has_value();
        m_loadingView->setVisible(loading);
        m_errorCard->setVisible(failed);
        m_card->setVisible(!loading && !failed);
        m_errorText->setText(m_loadError.value_or(QString()));
        m_retryButton->setText(tr3(QStringLiteral("Retry"), QStringLiteral("Réessayer"), QStringLiteral("Jaribu tena")));
        m_backButton->setText(tr3(QStringLiteral("Back"), QStringLiteral("Retour"), QStringLiteral("Rudi")));
        m_banner->setVisible(m_errorBanner.has_value());
        m_bannerText->setText(m_errorBanner.value_or(QString()));

        QList<int> visible;
        for (int i = 0; i < m_config.fields.size(); ++i) {
            const bool shown = isFieldVisible(m_config.fields.at(i));
            if (shown)
                visible.append(i);
        }
        relayout(visible);
        for (int index : visible)
            m_views.at(index)->refresh();

        const bool readOnly = m_config.readOnly;
        m_primary->setVisible(!readOnly || (m_config.recordId.has_value() && m_config.readOnlyEdit));
        if (readOnly) {
            m_primary->setText(tr3(QStringLiteral("Edit"), QStringLiteral("Modifier"), QStringLiteral("Hariri")));
            m_primary->setIcon(VandoIcons::icon(QStringLiteral("edit"), Qt::white, 18));
            m_primary->setEnabled(true);
        } else {
            m_primary->setEnabled(!m_submitting);
            m_primarySpinner->setVisible(m_submitting);
            m_primary->setText(m_submitting ? QString()
                               : m_config.recordId
                                   ? tr3(QStringLiteral("Update"), QStringLiteral("Mettre à jour"), QStringLiteral("Sasisha"))
                                   : tr3(QStringLiteral("Create"), QStringLiteral("Créer"), QStringLiteral("Unda")));
        }
        m_secondary->setText(readOnly ? tr3(QStringLiteral("Back to list"), QStringLiteral("Retour à la liste"),
                                            QStringLiteral("Rudi kwenye orodha"))
                                      : tr3(QStringLiteral("Cancel"), QStringLiteral("Annuler"), QStringLiteral("Ghairi")));
    } while (m_renderAgain);
    m_rendering = false;
    Q_EMIT rendered();
}

void ErpFormPage::relayout(const QList<int> &visible)
{
    const int columns = availableWidth() >= kErpFormTwoColumnMinWidth ? 2 : 1;
    if (visible == m_laidOut && columns == m_laidOutColumns)
        return;
    m_laidOut = visible;
    m_laidOutColumns = columns;
    for (ErpFormFieldView *view : m_views) {
        view->hide();
        view->setParent(m_fieldsBox);
    }
    for (QWidget *row : m_rowWidgets) {
        m_fieldsLayout->removeWidget(row);
        row->deleteLater();
    }
    m_rowWidgets.clear();
    m_rows.clear();
    const auto addRow = [&](QList<int> indexes, bool halfAlone) {
        auto *row = new QWidget(m_fieldsBox);
        row->setObjectName(QStringLiteral("erpFormRow"));
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 16);
        rowLayout->setSpacing(16);
        QStringList keys;
        for (int index : indexes) {
            rowLayout->addWidget(m_views.at(index), 1, Qt::AlignTop);
            m_views.at(index)->show();
            keys.append(m_config.fields.at(index).key);
        }
        if (halfAlone)
            rowLayout->addWidget(new QWidget(row), 1);
        m_fieldsLayout->addWidget(row);
        row->show();
        m_rowWidgets.append(row);
        m_rows.append(keys);
    };
    if (columns == 1) {
        for (int index : visible)
            addRow({index}, false);
        return;
    }
    std::optional<int> waiting;
    for (int index : visible) {
        if (m_config.fields.at(index).isFullWidth()) {
            if (waiting) {
                addRow({*waiting}, true);
                waiting.reset();
            }
            addRow({index}, false);
        } else if (!waiting) {
            waiting = index;
        } else {
            addRow({*waiting, index}, false);
            waiting.reset();
        }
    }
    if (waiting)
        addRow({*waiting}, true);
}

void ErpFormPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

void ErpFormPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int columns = availableWidth() >= kErpFormTwoColumnMinWidth ? 2 : 1;
    if (columns != m_laidOutColumns)
        render();
}

void ErpFormPage::openPicker(const QString &key)
{
    for (ErpFormFieldView *view : m_views)
        if (view->field().key == key) {
            view->openPicker();
            return;
        }
}

} // namespace vando
