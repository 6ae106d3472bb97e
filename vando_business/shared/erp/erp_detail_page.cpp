#include "vando_business/shared/erp/erp_detail_page.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/core/services/app_date_format.h"
#include "vando_business/core/utils/date_format.h"
#include "vando_business/shared/custom_fields/custom_fields_detail_card.h"
#include "vando_business/shared/erp/erp_list_cells.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/erp/erp_value_views.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/services/erp_service.h"
#include "vando_ui/src/kit/number_format.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"
#include "vando_core/src/api/path_encoding.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolButton>

namespace vando {

namespace {

const QString kErpDetailDash = QStringLiteral("—");

QString erpDetailT(const char *en, const char *fr, const char *sw)
{
    return tr3(QString::fromUtf8(en), QString::fromUtf8(fr), QString::fromUtf8(sw));
}

QString erpDetailFailureText(std::exception_ptr error)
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

QString erpDetailTextOf(const Json *value)
{
    return value ? json::textForm(*value).value_or(QString()) : QString();
}

// A dotted key walks nested objects.
const Json *erpDetailPath(const Json &item, const QString &key)
{
    const Json *at = &item;
    for (const QString &step : key.split(QLatin1Char('.'))) {
        at = json::find(*at, step.toStdString());
        if (!at)
            return nullptr;
    }
    return at;
}

QString erpDetailOptionLabel(const QList<ErpOption> &options, const QString &value)
{
    for (const ErpOption &option : options)
        if (option.value == value) {
            const QString label = option.label.text();
            return label.isEmpty() ? value : label;
        }
    return value;
}

} // namespace

// ---- the display rules ----

QString ErpDetailValues::formatTransform(const Json *value, const QString &transform)
{
    const QString text = erpDetailTextOf(value);
    if (text.isEmpty())
        return {};
    if (transform.isEmpty())
        return text;
    if (transform == QLatin1String("date") || transform == QLatin1String("datetime")) {
        const std::optional<QDateTime> parsed = DateValue::parseIso(text);
        if (!parsed)
            return text;
        const QDateTime local = parsed->toTimeZone(AppDateFormat::machineZone());
        const QTime time = local.time();
        if (transform == QLatin1String("datetime") && (time.hour() || time.minute() || time.second()))
            return formatDateTime(DateValue(local));
        return formatDate(DateValue(local));
    }
    if (transform == QLatin1String("money")) {
        bool ok = false;
        const double number = text.trimmed().toDouble(&ok);
        if (!ok)
            return text;
        const QString fixed = QString::number(std::fabs(number), 'f', 2);
        const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
        return (number < 0 ? QStringLiteral("-") : QString()) + groupThousands(fixed.left(dot)) + fixed.mid(dot);
    }
    return text;
}

QString ErpDetailValues::fillTemplate(const QString &pattern, const Json &item)
{
    static const QRegularExpression placeholder(QStringLiteral("\\{(\\w+)(?:\\|(\\w+))?\\}"));
    static const QRegularExpression blanks(QStringLiteral("\\s{2,}"));
    QString out;
    qsizetype last = 0;
    auto it = placeholder.globalMatch(pattern);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += pattern.mid(last, m.capturedStart() - last);
        out += formatTransform(json::find(item, m.captured(1).toStdString()), m.captured(2));
        last = m.capturedEnd();
    }
    out += pattern.mid(last);
    return out.trimmed().replace(blanks, QStringLiteral(" ")).trimmed();
}

bool ErpDetailValues::isWide(const ErpField &field)
{
    return field.type == ErpFieldType::multiline || field.maxLines > 1;
}

bool ErpDetailValues::isVisible(const ErpField &field, const Json &record)
{
    if (field.visibleWhen) {
        if (!field.visibleWhen->key || !field.visibleWhen->value)
            return false;
        const QString actual = json::text(record, field.visibleWhen->key->toStdString());
        const QString &value = *field.visibleWhen->value;
        QStringList allowed;
        if (value.contains(QLatin1Char('|')))
            for (const QString &part : value.split(QLatin1Char('|')))
                allowed.append(part.trimmed());
        else
            allowed.append(value);
        if (!allowed.contains(actual))
            return false;
    }
    if (field.visibleIf) {
        QVariantMap values;
        for (auto it = record.begin(); it != record.end(); ++it)
            values.insert(json::toQString(it.key()), erpDetailTextOf(&*it));
        if (!field.visibleIf(values))
            return false;
    }
    return true;
}

QString ErpDetailValues::displayText(const ErpField &field, const Json &record, const QHash<QString, QString> &labels)
{
    const std::string key = field.key.toStdString();
    const Json *v = json::find(record, key);
    const bool absent = !v || v->is_null();
    const QString text = absent ? QString() : erpDetailTextOf(v);
    const auto orDash = [](const QString &s) { return s.isEmpty() ? kErpDetailDash : s; };

    if (field.commaList) {
        if (v && v->is_array()) {
            QStringList items;
            for (const Json &item : *v)
                if (const QString t = erpDetailTextOf(&item).trimmed(); !t.isEmpty())
                    items.append(t);
            return items.isEmpty() ? kErpDetailDash : items.join(QStringLiteral(" · "));
        }
        return orDash(text.trimmed());
    }
    switch (field.type) {
    case ErpFieldType::apiDropdown: {
        if (field.partyNameKey)
            if (const QString name = json::text(record, field.partyNameKey->toStdString()); !name.isEmpty())
                return name;
        if (field.key.endsWith(QLatin1String("_id"))) {
            const QString nameKey = field.key.chopped(3) + QStringLiteral("_name");
            if (const QString name = json::text(record, nameKey.toStdString()); !name.isEmpty())
                return name;
        }
        if (const QString label = labels.value(field.key); !label.isEmpty())
            return label;
        return absent ? kErpDetailDash : text;
    }
    case ErpFieldType::partyPersonPicker:
    case ErpFieldType::partyOrgPicker: {
        if (const QString label = labels.value(field.key); !label.isEmpty())
            return label;
        if (field.partyNameKey) {
            const Json *name = json::find(record, field.partyNameKey->toStdString());
            QString shown;
            if (name && name->is_string())
                shown = erpDetailTextOf(name);
            else if (name && name->is_object())
                for (const char *k : {"full_name", "trading_name", "legal_name", "display_name"})
                    if (shown = json::text(*name, k); !shown.isEmpty())
                        break;
            if (!shown.isEmpty())
                return shown;
        }
        return orDash(text);
    }
    case ErpFieldType::staticDropdown:
        return orDash(erpDetailOptionLabel(field.options, text));
    case ErpFieldType::multiSelect:
    case ErpFieldType::apiMultiSelect: {
        if (!v || !v->is_array() || v->empty())
            return kErpDetailDash;
        QStringList items;
        for (const Json &item : *v)
            if (const QString t = erpDetailTextOf(&item); !t.isEmpty())
                items.append(erpDetailOptionLabel(field.options, t));
        return items.isEmpty() ? kErpDetailDash : items.join(QStringLiteral(" · "));
    }
    case ErpFieldType::checkbox: {
        if (absent)
            return kErpDetailDash;
        const QString lower = text.toLower();
        const bool yes = (v->is_boolean() && v->get<bool>()) || lower == QLatin1String("true")
            || lower == QLatin1String("1") || lower == QLatin1String("yes");
        return yes ? erpDetailT("Yes", "Oui", "Ndiyo") : erpDetailT("No", "Non", "Hapana");
    }
    case ErpFieldType::toggle: {
        if (text.isEmpty())
            return kErpDetailDash;
        // A toggle the form saves as a boolean (is_active) reads its boolean; the others their
        // "active" / "inactive" status.
        const bool on = field.toggleAsBool ? (v->is_boolean() ? v->get<bool>() : text == QLatin1String("true"))
                                           : text == QLatin1String("active");
        return on ? erpDetailT("Active", "Actif", "Hai") : erpDetailT("Inactive", "Inactif", "Haitumiki");
    }
    case ErpFieldType::date:
        return orDash(absent ? QString() : formatDate(DateValue(*v)));
    case ErpFieldType::datetime: {
        if (text.isEmpty())
            return kErpDetailDash;
        const std::optional<QDateTime> parsed = DateValue::parseIso(text);
        if (!parsed)
            return text;
        return parsed->toTimeZone(AppDateFormat::machineZone()).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    }
    default:
        break;
    }
    const bool money = isMoneyKey(field.key);
    if (field.type != ErpFieldType::number && !field.useThousands && !money)
        return orDash(text);
    if (absent || text.isEmpty())
        return kErpDetailDash;
    if (field.type == ErpFieldType::number && !field.useThousands && !money)
        return text;
    return orDash(formatMoneyValue(*v));
}

// ---- the page ----

namespace {

// A section whose content the module hides takes no space, not even an empty frame.
bool erpDetailContentHiddenByModule(const QWidget *content)
{
    return content->testAttribute(Qt::WA_WState_ExplicitShowHide) && content->isHidden();
}

bool erpDetailSectionContentHidden(QWidget *card)
{
    const QList<QWidget *> contents = card->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    return !contents.isEmpty() && erpDetailContentHiddenByModule(contents.first());
}

class ErpDetailSectionFollower : public QObject {
public:
    ErpDetailSectionFollower(QWidget *card, ErpDetailPage *page) : QObject(card), m_card(card), m_page(page) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
            m_card->setVisible(m_page->record().has_value() && !erpDetailContentHiddenByModule(static_cast<QWidget *>(watched)));
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_card;
    ErpDetailPage *m_page;
};

} // namespace

ErpDetailPage::ErpDetailPage(ErpDetailConfig config, QWidget *parent) : QWidget(parent), m_config(std::move(config))
{
    setObjectName(QStringLiteral("erpDetailPage"));
    buildUi();
    render();
    load();
}

ErpDetailPage::~ErpDetailPage() = default;

void ErpDetailPage::setConfig(ErpDetailConfig config)
{
    const bool fresh = config.identityKey != m_config.identityKey || config.module != m_config.module
        || config.resource != m_config.resource || config.recordId != m_config.recordId;
    m_config = std::move(config);
    m_headerStale = true;
    rebuildHeader();
    if (fresh) {
        m_record.reset();
        m_tilesStale = true;
        m_headerStale = true;
        m_labels.clear();
        if (m_customFields)
            m_customFields->setRecord(m_config.module, m_config.resource, m_config.recordId);
        load();
    } else {
        render();
    }
}

void ErpDetailPage::reload()
{
    load();
}

QCoro::Task<> ErpDetailPage::load()
{
    const int generation = ++m_generation;
    m_loading = true;
    m_error.reset();
    render();
    QPointer<ErpDetailPage> self(this);
    const ErpService service(m_config.module, m_config.resource);
    const QString id = m_config.recordId;
    std::optional<Json> record;
    std::exception_ptr raised;
    try {
        record = co_await service.getById(id);
    } catch (...) {
        raised = std::current_exception();
    }
    if (!self || generation != m_generation)
        co_return;
    m_loading = false;
    if (raised) {
        m_error = erpDetailFailureText(raised);
    } else if (!record || !record->is_object()) {
        m_error = erpDetailT("Record not found.", "Enregistrement introuvable.", "Rekodi haikupatikana.");
    } else {
        m_record = m_config.recordTransform ? m_config.recordTransform(std::move(*record)) : std::move(*record);
        m_tilesStale = true;
        m_headerStale = true;
    }
    render();
    Q_EMIT loadFinished();
    if (m_error)
        co_return;
    if (m_config.onLoaded)
        m_config.onLoaded(*m_record);
    if (self && generation == m_generation)
        resolveLabels(*m_record, generation);
}

QCoro::Task<std::optional<QString>> ErpDetailPage::lookupLabel(ErpField field, QString raw)
{
    if (field.type == ErpFieldType::partyPersonPicker || field.type == ErpFieldType::partyOrgPicker) {
        const bool person = field.type == ErpFieldType::partyPersonPicker;
        const ErpService service(QStringLiteral("party"), person ? QStringLiteral("persons") : QStringLiteral("organizations"));
        const std::optional<Json> answer = co_await service.getById(raw);
        if (!answer)
            co_return std::nullopt;
        // The record service may already have unwrapped the named object.
        const Json *named = json::find(*answer, person ? "person" : "organization");
        const Json &inner = named && named->is_object() ? *named : *answer;
        QString label = json::text(inner, person ? "full_name" : "trading_name");
        if (label.isEmpty())
            label = json::text(inner, person ? "display_name" : "legal_name");
        label = label.trimmed();
        if (label.isEmpty())
            label = json::text(*answer, "display_name").trimmed();
        co_return label.isEmpty() ? std::nullopt : std::optional<QString>(label);
    }
    for (const ErpOption &option : std::as_const(field.presetOptions))
        if (option.value == raw) {
            const QString label = option.label.text();
            co_return label.isEmpty() ? raw : label;
        }
    if (!field.optionsModule || !field.optionsResource)
        co_return std::nullopt;
    const ErpService source(*field.optionsModule, *field.optionsResource);
    const QString valueKey = field.valueKey();
    std::optional<Json> item;
    if (valueKey == QLatin1String("id")) {
        item = co_await source.getById(raw);
    } else {
        const QList<Json> items = co_await source.list();
        for (const Json &candidate : items)
            if (json::text(candidate, valueKey.toStdString()) == raw) {
                item = candidate;
                break;
            }
    }
    if (!item)
        co_return std::nullopt;
    QString label;
    if (field.optionLabelTemplate) {
        label = ErpDetailValues::fillTemplate(*field.optionLabelTemplate, *item);
    } else {
        const Json *value = field.optionLabelKey ? erpDetailPath(*item, *field.optionLabelKey) : nullptr;
        label = value ? erpDetailTextOf(value) : raw;
    }
    label = label.trimmed();
    co_return label.isEmpty() ? raw : label;
}

QCoro::Task<> ErpDetailPage::resolveLabels(Json record, int generation)
{
    QPointer<ErpDetailPage> self(this);
    const QList<ErpField> fields = m_config.fields;
    for (const ErpField &field : fields) {
        if (!self || generation != m_generation)
            co_return;
        if (field.type != ErpFieldType::apiDropdown && field.type != ErpFieldType::partyPersonPicker
            && field.type != ErpFieldType::partyOrgPicker)
            continue;
        const QString raw = json::text(record, field.key.toStdString());
        if (raw.isEmpty())
            continue;
        std::optional<QString> label;
        try {
            label = co_await lookupLabel(field, raw);
        } catch (...) {
            label.reset(); // one field's failed lookup skips that field only
        }
        if (!self || generation != m_generation)
            co_return;
        if (label && !label->isEmpty()) {
            m_labels.insert(field.key, *label);
            render();
        }
    }
    if (self)
        Q_EMIT labelsResolved();
}

QString ErpDetailPage::tileText(const QString &key) const
{
    if (!m_record)
        return {};
    for (const ErpField &field : m_config.fields)
        if (field.key == key)
            return ErpDetailValues::displayText(field, *m_record, m_labels);
    return {};
}

void ErpDetailPage::buildUi()
{
    // A record's page gets the body's height and scrolls by itself: its sections (activity,
    // children, documents) are never squeezed to fit the window.
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("erpDetailScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *column = new QWidget(scroll);
    column->setObjectName(QStringLiteral("erpDetailColumn"));
    scroll->setWidget(column);
    page->addWidget(scroll);
    auto *outer = new QVBoxLayout(column);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->setSpacing(16);
    m_column = outer;
    rebuildHeader();

    m_loadingView = new QWidget(this);
    m_loadingView->setObjectName(QStringLiteral("erpDetailLoading"));
    auto *loadingLayout = new QHBoxLayout(m_loadingView);
    loadingLayout->addStretch();
    loadingLayout->addWidget(new VandoSpinner(36, 4, m_loadingView));
    loadingLayout->addStretch();
    outer->addWidget(m_loadingView);

    m_errorBox = new QWidget(this);
    m_errorBox->setObjectName(QStringLiteral("erpDetailError"));
    auto *errorLayout = new QVBoxLayout(m_errorBox);
    m_errorLabel = new QLabel(m_errorBox);
    m_errorLabel->setObjectName(QStringLiteral("erpDetailErrorText"));
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setWordWrap(true);
    errorLayout->addWidget(m_errorLabel);
    m_retry = new QPushButton(m_errorBox);
    m_retry->setObjectName(QStringLiteral("erpDetailRetry"));
    m_retry->setIcon(VandoIcons::icon(QStringLiteral("refresh"), erptone::onFilled(), 18));
    connect(m_retry, &QPushButton::clicked, this, &ErpDetailPage::reload);
    errorLayout->addWidget(m_retry, 0, Qt::AlignHCenter);
    outer->addWidget(m_errorBox);

    m_valuesCard = new QFrame(this);
    m_valuesCard->setObjectName(QStringLiteral("erpDetailValues"));
    m_grid = new QGridLayout(m_valuesCard);
    m_grid->setContentsMargins(20, 16, 20, 16);
    m_grid->setHorizontalSpacing(24);
    m_grid->setVerticalSpacing(4);
    outer->addWidget(m_valuesCard);

    if (m_config.showCustomFields) {
        m_customFields = new CustomFieldsDetailCard(m_config.module, m_config.resource, m_config.recordId, this);
        m_customFields->setObjectName(QStringLiteral("erpDetailCustomFields"));
        connect(m_customFields, &CustomFieldsDetailCard::loadFinished, this, [this] { showCustomFields(); });
        outer->addWidget(m_customFields);
    }
    for (const auto &section : m_config.extraSections) {
        if (!section)
            continue;
        auto *card = new QFrame(this);
        card->setObjectName(QStringLiteral("erpDetailSection"));
        auto *cardLayout = new QVBoxLayout(card);
        if (QWidget *content = section(card)) {
            cardLayout->addWidget(content);
            content->installEventFilter(new ErpDetailSectionFollower(card, this));
        }
        outer->addWidget(card);
        m_sections.append(card);
    }
    outer->addStretch(1);

    // The page stays open across a switch of theme: its cards and tiles follow it.
    VandoTheme::follow(this, [this] {
        const VandoPalette &p = VandoTheme::current().palette;
        m_errorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::on(p.error, p.scaffoldBackground).name()));
        m_valuesCard->setStyleSheet(QStringLiteral("#erpDetailValues { border: 1px solid %1; border-radius: 10px; background: %2; }")
                                        .arg(p.border.name(), p.card.name()));
        for (QWidget *section : std::as_const(m_sections))
            section->setStyleSheet(QStringLiteral("#erpDetailSection { border: 1px solid %1; border-radius: 10px; background: %2; }")
                                       .arg(p.border.name(), p.card.name()));
    });
    VandoTheme::onChange(this, [this] {
        m_tilesStale = true;
        layoutValues();
    });
}

void ErpDetailPage::rebuildHeader()
{
    QList<QWidget *> actions;
    m_refresh = new QToolButton(this);
    m_refresh->setObjectName(QStringLiteral("erpDetailRefresh"));
    m_refresh->setAutoRaise(true);
    m_refresh->setIcon(VandoIcons::icon(QStringLiteral("refresh"), VandoTheme::current().palette.primary, 20));
    connect(m_refresh, &QToolButton::clicked, this, &ErpDetailPage::reload);
    actions.append(m_refresh);
    if (m_config.extraActions) {
        const QList<QWidget *> extra = m_config.extraActions(this);
        if (!extra.isEmpty()) {
            actions.append(extra);
            actions.append(VandoPageHeader::actionSpacer(8));
        }
    }
    // Named at once: a header being replaced still holds its own buttons until it is deleted.
    auto *back = new QPushButton(erpDetailT("Back", "Retour", "Rudi"), this);
    back->setObjectName(QStringLiteral("erpDetailBack"));
    back->setIcon(VandoIcons::icon(QStringLiteral("arrow_back"), VandoTheme::current().palette.primary, 18));
    VandoTheme::setStyleProperty(back, "vandoVariant", QStringLiteral("outlined"));
    connect(back, &QPushButton::clicked, this, [this] {
        if (AppRouter *router = AppServices::find<AppRouter>())
            router->go(m_config.backRoute);
    });
    actions.append(back);
    if (m_config.showEdit) {
        auto *edit = new QPushButton(erpDetailT("Edit", "Modifier", "Hariri"), this);
        edit->setObjectName(QStringLiteral("erpDetailEdit"));
        edit->setIcon(VandoIcons::icon(QStringLiteral("edit"), erptone::onFilled(), 18));
        connect(edit, &QPushButton::clicked, this, [this] {
            if (AppRouter *router = AppServices::find<AppRouter>())
                router->go(m_config.recordRoute + QLatin1Char('/') + encodePathSegment(m_config.recordId) + QStringLiteral("/edit"));
        });
        actions.append(edit);
    }
    QStringList crumbs;
    for (const Tr3 &crumb : std::as_const(m_config.breadcrumbs))
        crumbs.append(crumb.text());
    VandoPageHeader *header = buildVandoPageHeader(m_config.title.text(), actions, crumbs, std::nullopt, this);
    header->setObjectName(QStringLiteral("erpDetailHeader"));
    if (m_header) {
        m_column->replaceWidget(m_header, header);
        m_header->deleteLater();
    } else {
        m_column->insertWidget(0, header);
    }
    m_header = header;
}

void ErpDetailPage::render()
{
    if (!m_valuesCard)
        return;
    m_header->setTitle(m_config.title.text());
    m_refresh->setToolTip(erpDetailT("Refresh", "Actualiser", "Onyesha upya"));
    m_refresh->setEnabled(!m_loading);
    if (auto *back = findChild<QPushButton *>(QStringLiteral("erpDetailBack")))
        back->setText(erpDetailT("Back", "Retour", "Rudi"));
    if (auto *edit = findChild<QPushButton *>(QStringLiteral("erpDetailEdit")))
        edit->setText(erpDetailT("Edit", "Modifier", "Hariri"));

    // The module's header view is made once per loaded record.
    if (m_headerStale) {
        m_headerStale = false;
        if (m_headerView) {
            m_headerView->deleteLater();
            m_headerView = nullptr;
        }
        if (m_config.headerBuilder && m_record) {
            m_headerView = m_config.headerBuilder(*m_record, this);
            if (m_headerView)
                m_column->insertWidget(1, m_headerView);
        }
    }
    m_loadingView->setVisible(m_loading);
    m_errorBox->setVisible(!m_loading && m_error.has_value());
    if (m_error)
        m_errorLabel->setText(*m_error);
    m_retry->setText(erpDetailT("Retry", "Réessayer", "Jaribu tena"));
    const bool shown = !m_loading && !m_error && m_record;
    m_valuesCard->setVisible(shown);
    showCustomFields();
    for (QWidget *section : std::as_const(m_sections))
        section->setVisible(m_record.has_value() && !erpDetailSectionContentHidden(section));
    layoutValues();
    Q_EMIT rendered();
}

// The custom fields card takes no space, not even an empty frame, while the record's type has
// no definitions.
void ErpDetailPage::showCustomFields()
{
    if (m_customFields)
        m_customFields->setVisible(m_record.has_value() && !m_customFields->definitions().isEmpty());
}

void ErpDetailPage::layoutValues()
{
    // Tiles are rebuilt only when the record, the visible fields or the columns change; a label
    // that drops in only replaces a text (an image tile is not fetched again).
    QStringList visible;
    if (m_record)
        for (const ErpField &field : std::as_const(m_config.fields))
            if (ErpDetailValues::isVisible(field, *m_record))
                visible.append(field.key);
    const int columns = width() >= kTwoColumnWidth ? 2 : 1;
    if (!m_tilesStale && visible == m_tileKeys && columns == m_laidOutColumns && m_record) {
        for (const ErpField &field : std::as_const(m_config.fields)) {
            auto *value = m_valuesCard->findChild<QLabel *>(QStringLiteral("erpDetailValue_") + field.key);
            if (!value || !visible.contains(field.key))
                continue;
            const QString text = ErpDetailValues::displayText(field, *m_record, m_labels);
            value->setText(text);
            value->setStyleSheet(text == kErpDetailDash
                                     ? QStringLiteral("color: %1;").arg(VandoTheme::current().palette.textSecondary.name())
                                     : QString());
        }
        return;
    }
    m_tilesStale = false;
    m_tileKeys = visible;
    for (QWidget *tile : std::as_const(m_tiles)) {
        tile->hide();
        tile->setParent(nullptr);
        tile->deleteLater();
    }
    m_tiles.clear();
    m_rows.clear();
    while (m_grid->count() > 0)
        delete m_grid->takeAt(0);
    if (!m_record)
        return;
    const bool two = width() >= kTwoColumnWidth;
    m_laidOutColumns = two ? 2 : 1;
    QList<const ErpField *> normal;
    QList<const ErpField *> wide;
    for (const ErpField &field : m_config.fields) {
        if (!ErpDetailValues::isVisible(field, *m_record))
            continue;
        (ErpDetailValues::isWide(field) ? wide : normal).append(&field);
    }
    const VandoPalette &palette = VandoTheme::current().palette;
    const auto makeTile = [&](const ErpField &field) {
        auto *tile = new QWidget(m_valuesCard);
        tile->setObjectName(QStringLiteral("erpDetailTile_") + field.key);
        auto *layout = new QVBoxLayout(tile);
        layout->setContentsMargins(0, 8, 0, 0);
        layout->setSpacing(4);
        auto *label = new QLabel(field.label.text().toUpper(), tile);
        label->setStyleSheet(QStringLiteral("font-size: 11px; font-weight: 700; color: %1;").arg(palette.textSecondary.name()));
        layout->addWidget(label);
        const Json *raw = json::find(*m_record, field.key.toStdString());
        if (field.type == ErpFieldType::openingHours) {
            auto *hours = new OpeningHoursSummary(raw ? *raw : Json(), tile);
            hours->setObjectName(QStringLiteral("erpDetailValue_") + field.key);
            layout->addWidget(hours);
        } else if (field.showAsImage) {
            auto *image = new ErpImagePreview(erpDetailTextOf(raw).trimmed(), field.label.text(), tile);
            image->setObjectName(QStringLiteral("erpDetailValue_") + field.key);
            layout->addWidget(image);
        } else {
            const QString text = ErpDetailValues::displayText(field, *m_record, m_labels);
            auto *value = new QLabel(text, tile);
            value->setObjectName(QStringLiteral("erpDetailValue_") + field.key);
            value->setWordWrap(true);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            if (text == kErpDetailDash)
                value->setStyleSheet(QStringLiteral("color: %1;").arg(palette.textSecondary.name()));
            layout->addWidget(value);
        }
        auto *divider = new QFrame(tile);
        divider->setFrameShape(QFrame::HLine);
        divider->setStyleSheet(QStringLiteral("color: %1;").arg(palette.border.name()));
        layout->addWidget(divider);
        m_tiles.append(tile);
        return tile;
    };
    int row = 0;
    if (two) {
        for (qsizetype i = 0; i < normal.size(); i += 2) {
            QStringList keys{normal.at(i)->key};
            m_grid->addWidget(makeTile(*normal.at(i)), row, 0);
            if (i + 1 < normal.size()) {
                keys.append(normal.at(i + 1)->key);
                m_grid->addWidget(makeTile(*normal.at(i + 1)), row, 1);
            }
            m_rows.append(keys);
            ++row;
        }
    } else {
        for (const ErpField *field : std::as_const(normal)) {
            m_grid->addWidget(makeTile(*field), row++, 0, 1, 2);
            m_rows.append({field->key});
        }
    }
    for (const ErpField *field : std::as_const(wide)) {
        m_grid->addWidget(makeTile(*field), row++, 0, 1, 2);
        m_rows.append({field->key});
    }
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, two ? 1 : 0);
}

void ErpDetailPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_valuesCard)
        render();
}

void ErpDetailPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if ((width() >= kTwoColumnWidth ? 2 : 1) != m_laidOutColumns)
        layoutValues();
}

} // namespace vando
