#include "vando_business/shared/custom_fields/custom_fields_detail_card.h"

#include "vando_business/shared/custom_fields/custom_fields_api.h"
#include "vando_business/shared/erp/erp_fonts.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace vando {

namespace cfdc_text {
const Tr3 additionalFields{"Additional fields", "Champs supplémentaires", "Sehemu za ziada"};
} // namespace cfdc_text

CustomFieldsDetailCard::CustomFieldsDetailCard(QString module, QString resource, QString recordId, QWidget *parent)
    : QFrame(parent), m_module(std::move(module)), m_resource(std::move(resource)), m_recordId(std::move(recordId))
{
    setObjectName(QStringLiteral("customFieldsDetailCard"));
    setFrameShape(QFrame::StyledPanel);
    // A card of the theme among the page's other cards.
    VandoTheme::setStyleProperty(this, "vandoCard", true);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(16, 16, 16, 16);
    render();
    load();
    VandoTheme::onChange(this, [this] { render(); });
}

void CustomFieldsDetailCard::setRecord(QString module, QString resource, QString recordId)
{
    if (module == m_module && resource == m_resource && recordId == m_recordId)
        return;
    m_module = std::move(module);
    m_resource = std::move(resource);
    m_recordId = std::move(recordId);
    load();
}

QCoro::Task<> CustomFieldsDetailCard::load()
{
    QPointer<CustomFieldsDetailCard> self(this);
    const QString entityType = customFieldEntityType(m_module, m_resource);
    const QString recordId = m_recordId;
    const QList<CustomFieldDef> defs = co_await CustomFieldsApi::definitions(entityType);
    if (defs.isEmpty()) {
        if (self && self->m_recordId == recordId) {
            m_definitions.clear();
            m_values = Json::object();
            render();
            Q_EMIT loadFinished();
        }
        co_return;
    }
    const CustomFieldValuesResult result = co_await CustomFieldsApi::values(entityType, recordId);
    if (!self || self->m_recordId != recordId)
        co_return;
    if (result.values) {
        m_definitions = defs;
        m_values = *result.values;
    } else {
        m_definitions.clear();
        m_values = Json::object();
    }
    render();
    Q_EMIT loadFinished();
}

void CustomFieldsDetailCard::render()
{
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    m_grid = nullptr;
    m_tiles.clear();
    setVisible(!m_definitions.isEmpty());
    if (m_definitions.isEmpty())
        return;
    auto *title = new QLabel(cfdc_text::additionalFields.text(), this);
    title->setObjectName(QStringLiteral("cfCardTitle"));
    QFont bold = fontSizedBy(title->font(), 2);
    bold.setBold(true);
    title->setFont(bold);
    m_layout->addWidget(title);
    auto *gridHolder = new QWidget(this);
    m_grid = new QGridLayout(gridHolder);
    m_grid->setContentsMargins(0, 8, 0, 0);
    m_grid->setHorizontalSpacing(24);
    m_grid->setVerticalSpacing(24);
    m_layout->addWidget(gridHolder);
    for (const CustomFieldDef &def : m_definitions) {
        auto *tile = new QWidget(gridHolder);
        tile->setObjectName(QStringLiteral("cfTile_") + def.fieldKey);
        auto *v = new QVBoxLayout(tile);
        v->setContentsMargins(0, 0, 0, 0);
        auto *label = new QLabel(def.label.toUpper(), tile);
        label->setTextFormat(Qt::PlainText);
        QFont small = fontSizedBy(label->font(), -2);
        small.setBold(true);
        label->setFont(small);
        const std::string key = def.fieldKey.toStdString();
        const QString text = CustomFieldDef::display(m_values.contains(key) ? m_values[key] : Json(), customFieldYes(),
                                                     customFieldNo());
        auto *value = new QLabel(text, tile);
        value->setObjectName(QStringLiteral("cfValue_") + def.fieldKey);
        value->setTextFormat(Qt::PlainText);
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        if (text == QStringLiteral("—"))
            value->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::hint().name()));
        auto *divider = new QFrame(tile);
        divider->setFrameShape(QFrame::HLine);
        divider->setFrameShadow(QFrame::Plain);
        divider->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::border().name()));
        v->addWidget(label);
        v->addWidget(value);
        v->addWidget(divider);
        m_tiles.append({tile, def.fieldType == QLatin1String("long_text") || def.fieldType == QLatin1String("multi_select")});
    }
    m_twoColumns = width() >= 760;
    arrange();
}

void CustomFieldsDetailCard::arrange()
{
    if (!m_grid)
        return;
    for (const auto &[tile, whole] : m_tiles)
        m_grid->removeWidget(tile);
    int row = 0;
    int col = 0;
    for (const auto &[tile, whole] : m_tiles) {
        if (!m_twoColumns || whole) {
            if (col != 0) {
                ++row;
                col = 0;
            }
            m_grid->addWidget(tile, row++, 0, 1, 2, Qt::AlignTop);
            continue;
        }
        m_grid->addWidget(tile, row, col, Qt::AlignTop);
        if (++col == 2) {
            ++row;
            col = 0;
        }
    }
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, m_twoColumns ? 1 : 0);
}

void CustomFieldsDetailCard::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    const bool two = width() >= 760;
    if (two != m_twoColumns) {
        m_twoColumns = two;
        arrange();
    }
}

void CustomFieldsDetailCard::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

CustomFieldListValues::CustomFieldListValues(QString resource)
    : m_entityType(customFieldEntityType(QStringLiteral("party"), resource))
{
}

QCoro::Task<bool> CustomFieldListValues::load(QStringList recordIds)
{
    const QList<CustomFieldDef> defs = co_await CustomFieldsApi::definitions(m_entityType);
    m_listDefinitions.clear();
    for (const CustomFieldDef &def : defs)
        if (def.showInList)
            m_listDefinitions.append(def);
    if (m_listDefinitions.isEmpty())
        co_return false;
    QStringList wanted;
    for (const QString &id : recordIds)
        if (!id.isEmpty() && !m_valuesByRecord.contains(id) && !wanted.contains(id))
            wanted.append(id);
    if (wanted.isEmpty())
        co_return false;
    const QHash<QString, Json> fetched = co_await CustomFieldsApi::valuesFor(m_entityType, wanted);
    for (const QString &id : wanted)
        m_valuesByRecord.insert(id, fetched.value(id, Json::object()));
    co_return true;
}

std::optional<QString> CustomFieldListValues::summary(const QString &recordId) const
{
    const auto it = m_valuesByRecord.constFind(recordId);
    if (it == m_valuesByRecord.constEnd())
        return std::nullopt;
    QStringList pieces;
    for (const CustomFieldDef &def : m_listDefinitions) {
        const std::string key = def.fieldKey.toStdString();
        if (!it->contains(key) || (*it)[key].is_null())
            continue;
        pieces.append(def.label + QStringLiteral(": ") + CustomFieldDef::display((*it)[key], customFieldYes(), customFieldNo()));
    }
    if (pieces.isEmpty())
        return std::nullopt;
    return pieces.join(QStringLiteral(" · "));
}

} // namespace vando
