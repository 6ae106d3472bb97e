#include "vando_business/shared/erp/erp_list_page.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/shared/custom_fields/custom_fields_api.h"
#include "vando_business/shared/erp/erp_bulk_import.h"
#include "vando_business/shared/erp/erp_fonts.h"
#include "vando_business/shared/erp/erp_list_cells.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/services/erp_service.h"
#include "vando_core/src/services/file_saving.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QAbstractTableModel>
#include <QActionGroup>
#include <QBoxLayout>
#include <QDialog>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStringMatcher>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QTimer>
#include <QToolTip>
#include <QCoro/QCoroSignal>

namespace vando {

namespace {

constexpr int kErpListMargin = 24;
constexpr int kErpListRowHeight = 44;
constexpr int kErpListHeaderHeight = 40;
constexpr int kErpListPagerNarrow = 420;
constexpr int kErpListIconButton = 28;
constexpr int kErpListGap = 8;

ErpListPage::TerminologyResolver &erpListTerminologySlot()
{
    static ErpListPage::TerminologyResolver resolver;
    return resolver;
}

ErpListPage::ImportButtonFactory &erpListImportSlot()
{
    static ErpListPage::ImportButtonFactory factory;
    return factory;
}

QString erpListFailureText(std::exception_ptr error)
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

QString erpListT(const char *en, const char *fr, const char *sw)
{
    return tr3(QString::fromUtf8(en), QString::fromUtf8(fr), QString::fromUtf8(sw));
}

// The message of a delete answer: "message" (else "error"), followed by the entries of a
// non-empty "data" object.
QString erpListDeleteMessage(const Json &body)
{
    if (!body.is_object())
        return {};
    QString message = json::text(body, "message").trimmed();
    if (message.isEmpty())
        message = json::text(body, "error").trimmed();
    const Json &data = json::object(body, "data");
    if (!data.empty()) {
        QStringList entries;
        for (auto it = data.begin(); it != data.end(); ++it)
            entries.append(json::toQString(it.key()) + QStringLiteral(": ") + erpListTextForm(*it));
        const QString list = entries.join(QStringLiteral(", "));
        message = message.isEmpty() ? list : message + QStringLiteral(" (") + list + QLatin1Char(')');
    }
    return message;
}

} // namespace

// ---- the table model: the visible page of rows ----

class ErpListModel : public QAbstractTableModel {
public:
    static constexpr int kBadgeRole = Qt::UserRole + 1;
    static constexpr int kTagRole = Qt::UserRole + 2;
    static constexpr int kTagColorRole = Qt::UserRole + 3;

    explicit ErpListModel(ErpListPage *page) : QAbstractTableModel(page), m_page(page) {}

    void setPage(QList<ErpColumn> columns, QList<int> positions)
    {
        beginResetModel();
        m_columns = std::move(columns);
        m_positions = std::move(positions);
        // Only the rows on screen are decoded.
        m_rows.clear();
        m_rows.reserve(m_positions.size());
        for (const int position : std::as_const(m_positions))
            m_rows.append(m_page->m_rows.row(position));
        m_cells.clear();
        m_cells.resize(m_positions.size() * m_columns.size());
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_positions.size()); }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_columns.size()) + 1;
    }
    int actionColumn() const { return int(m_columns.size()); }
    const Json &row(int visibleRow) const { return m_rows.at(visibleRow); }
    // The decoded row when the page shown holds the row at this position.
    const Json *shownRow(int visibleRow, int position) const
    {
        return visibleRow < m_positions.size() && m_positions.at(visibleRow) == position ? &m_rows.at(visibleRow) : nullptr;
    }

    // Built once per page of rows: cell builders may be costly and the view asks often.
    const ErpCell &cell(int r, int c) const
    {
        std::optional<ErpCell> &slot = m_cells[qsizetype(r) * m_columns.size() + c];
        if (!slot) {
            const ErpColumn &column = m_columns.at(c);
            const Json &record = row(r);
            const Json *value = json::find(record, column.key.toStdString());
            if (column.cellBuilder) {
                static const Json null;
                slot = column.cellBuilder(value ? *value : null, record);
            } else {
                slot = ErpCell{.text = erpListCellText(column.key, value)};
            }
        }
        return *slot;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (role == Qt::BackgroundRole) {
            if (index.row() % 2 != 0)
                return {};
            const bool dark = VandoTheme::current().isDark();
            return QColor(dark ? QColor(255, 255, 255, 5) : QColor(128, 128, 128, 5));
        }
        if (index.column() >= m_columns.size())
            return {};
        const ErpCell &c = cell(index.row(), index.column());
        switch (role) {
        case Qt::DisplayRole:
            return c.text;
        case Qt::ToolTipRole:
            return c.tooltip.value_or(c.text);
        case Qt::ForegroundRole:
            // A cell's own colour (a red amount, a green state) read on the theme's card.
            return c.foreground ? QVariant(erptone::on(*c.foreground)) : QVariant();
        case Qt::FontRole: {
            if (!c.bold)
                return {};
            QFont font = m_page->font();
            font.setBold(true);
            return font;
        }
        case kBadgeRole:
            return c.badge ? QVariant(*c.badge) : QVariant();
        case kTagRole:
            return c.tag ? QVariant(*c.tag) : QVariant();
        case kTagColorRole:
            return QVariant(c.tagColor);
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return section < m_columns.size() ? m_columns.at(section).label.text() : QString();
    }

private:
    ErpListPage *m_page;
    QList<ErpColumn> m_columns;
    QList<int> m_positions;
    QList<Json> m_rows;
    mutable QList<std::optional<ErpCell>> m_cells;
};

// ---- the painted cells: badges and the row actions ----

class ErpListDelegate : public QStyledItemDelegate {
public:
    ErpListDelegate(ErpListPage *page, ErpListModel *model)
        : QStyledItemDelegate(page), m_page(page), m_model(model)
    {
    }

    struct ActionRect {
        QString action;
        QRect rect;
    };

    // Where each offered action sits in its cell, right-aligned.
    QList<ActionRect> actionRects(const QRect &cell, int visibleRow) const
    {
        QList<ActionRect> out;
        const QStringList actions = m_page->rowActions(visibleRow);
        if (actions.isEmpty())
            return out;
        const int top = cell.top() + (cell.height() - kErpListIconButton) / 2;
        int right = cell.right() - 4;
        if (m_page->isCompact()) {
            out.append({QStringLiteral("menu"), QRect(right - kErpListIconButton, top, kErpListIconButton, kErpListIconButton)});
            return out;
        }
        for (qsizetype i = actions.size() - 1; i >= 0; --i) {
            const QString &action = actions.at(i);
            int width = kErpListIconButton;
            if (action == QLatin1String("custom"))
                width = QFontMetrics(m_page->font()).horizontalAdvance(customLabel()) + 12;
            out.prepend({action, QRect(right - width, top, width, kErpListIconButton)});
            right -= width;
            if (action == QLatin1String("edit") || action == QLatin1String("delete"))
                right -= kErpListGap;
        }
        return out;
    }

    QString customLabel() const
    {
        return m_page->config().rowActionLabel ? m_page->config().rowActionLabel->text()
                                               : erpListT("Action", "Action", "Kitendo");
    }

    static QString tooltipFor(const QString &action)
    {
        if (action == QLatin1String("view"))
            return erpListT("View", "Voir", "Tazama");
        if (action == QLatin1String("edit"))
            return erpListT("Edit", "Modifier", "Hariri");
        if (action == QLatin1String("delete"))
            return erpListT("Delete", "Supprimer", "Futa");
        if (action == QLatin1String("menu"))
            return erpListT("Row actions", "Actions de la ligne", "Vitendo vya mstari");
        return {};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const VandoPalette &palette = VandoTheme::current().palette;
        if (index.column() == m_model->actionColumn()) {
            if (const QVariant tint = index.data(Qt::BackgroundRole); tint.isValid())
                painter->fillRect(option.rect, tint.value<QColor>());
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            for (const ActionRect &a : actionRects(option.rect, index.row())) {
                if (a.action == QLatin1String("custom")) {
                    painter->setPen(palette.primary);
                    painter->drawText(a.rect, Qt::AlignCenter, customLabel());
                    continue;
                }
                QString icon = QStringLiteral("more_vert");
                QColor color = palette.textSecondary;
                int size = 20;
                if (a.action == QLatin1String("view")) {
                    icon = QStringLiteral("visibility");
                    size = 16;
                } else if (a.action == QLatin1String("edit")) {
                    icon = QStringLiteral("edit");
                    size = 16;
                } else if (a.action == QLatin1String("delete")) {
                    icon = QStringLiteral("delete");
                    color = palette.error;
                    size = 16;
                }
                const QRect iconRect(a.rect.center().x() - size / 2 + 1, a.rect.center().y() - size / 2 + 1, size, size);
                painter->drawPixmap(iconRect, VandoIcons::pixmap(icon, size, color));
            }
            painter->restore();
            return;
        }
        const QVariant badge = index.data(ErpListModel::kBadgeRole);
        if (const QVariant tag = index.data(ErpListModel::kTagRole); tag.isValid() && !badge.isValid()) {
            paintTagged(painter, option, index, tag.toString());
            return;
        }
        if (!badge.isValid()) {
            QStyleOptionViewItem opt(option);
            initStyleOption(&opt, index);
            opt.textElideMode = Qt::ElideRight;
            QStyledItemDelegate::paint(painter, opt, index);
            return;
        }
        if (const QVariant tint = index.data(Qt::BackgroundRole); tint.isValid())
            painter->fillRect(option.rect, tint.value<QColor>());
        const QString text = index.data(Qt::DisplayRole).toString();
        const QColor fill = badge.value<QColor>();
        painter->save();
        painter->setFont(option.font);
        // The painter's own metrics: the device it paints on decides the text's width.
        const QFontMetrics metrics = painter->fontMetrics();
        const int width = std::min(metrics.horizontalAdvance(text) + 18, option.rect.width() - 8);
        const QRect pill(option.rect.left() + 6, option.rect.center().y() - 11, width, 22);
        painter->setRenderHint(QPainter::Antialiasing);
        // A status pill: the tone faint on the card and its text made readable on that fill, in
        // either theme.
        const VandoTheme::ChipColors chip = VandoTheme::chipColors(fill);
        painter->setPen(Qt::NoPen);
        painter->setBrush(chip.fill);
        painter->drawRoundedRect(pill, 11, 11);
        const QVariant fg = index.data(Qt::ForegroundRole);
        painter->setPen(fg.isValid() ? VandoTheme::readableOn(fg.value<QColor>(), erptone::tintOnCard(fill, chip.fill.alpha()))
                                     : chip.text);
        painter->drawText(pill.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          metrics.elidedText(text, Qt::ElideRight, pill.width() - 14));
        painter->restore();
    }

    // The text cut to what the tag leaves, then the tag as a small bold pill of its colour.
    void paintTagged(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index, const QString &tag) const
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        QFont tagFont = option.font;
        tagFont.setBold(true);
        tagFont.setPointSizeF(std::max(7.0, option.font.pointSizeF() - 2));
        const QFontMetrics tagMetrics(tagFont);
        const int tagWidth = std::min(tagMetrics.horizontalAdvance(tag) + 12, std::max(0, option.rect.width() / 2));
        const int gap = 6;
        opt.rect = option.rect.adjusted(0, 0, -(tagWidth + gap + 4), 0);
        opt.textElideMode = Qt::ElideRight;
        QStyledItemDelegate::paint(painter, opt, index);
        const QString shown = QFontMetrics(option.font).elidedText(opt.text, Qt::ElideRight, std::max(0, opt.rect.width() - 8));
        const int textRight = opt.rect.left() + 4 + QFontMetrics(option.font).horizontalAdvance(shown);
        const QRect pill(std::min(textRight + gap, opt.rect.right() + gap), option.rect.center().y() - 9, tagWidth, 18);
        const QColor tone = index.data(ErpListModel::kTagColorRole).value<QColor>();
        const VandoTheme::ChipColors chip = VandoTheme::chipColors(tone.isValid() ? tone : VandoTheme::current().palette.primary);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(chip.fill);
        painter->drawRoundedRect(pill, 6, 6);
        painter->setFont(tagFont);
        painter->setPen(chip.text);
        painter->drawText(pill, Qt::AlignCenter, tagMetrics.elidedText(tag, Qt::ElideRight, pill.width() - 6));
        painter->restore();
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        if (index.column() != m_model->actionColumn() || event->type() != QEvent::MouseButtonRelease)
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        for (const ActionRect &a : actionRects(option.rect, index.row())) {
            if (!a.rect.contains(mouse->position().toPoint()))
                continue;
            if (a.action == QLatin1String("menu")) {
                openMenu(index.row(), mouse->globalPosition().toPoint());
            } else {
                // Runs after the event: an action may reload the model this event belongs to.
                const int row = index.row();
                const QString action = a.action;
                QPointer<ErpListPage> page(m_page);
                QMetaObject::invokeMethod(m_page, [page, row, action] {
                    if (page)
                        page->runRowAction(row, action);
                }, Qt::QueuedConnection);
            }
            return true;
        }
        return false;
    }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (index.column() == m_model->actionColumn()) {
            for (const ActionRect &a : actionRects(option.rect, index.row())) {
                if (a.rect.contains(event->pos())) {
                    const QString tip = a.action == QLatin1String("custom") ? customLabel() : tooltipFor(a.action);
                    QToolTip::showText(event->globalPos(), tip, view);
                    return true;
                }
            }
            QToolTip::hideText();
            return true;
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

    void openMenu(int visibleRow, const QPoint &at)
    {
        auto *menu = new QMenu(m_page);
        menu->setObjectName(QStringLiteral("erpListRowMenu"));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (const QString &action : m_page->rowActions(visibleRow)) {
            const QString text = action == QLatin1String("custom") ? customLabel() : tooltipFor(action);
            QAction *entry = menu->addAction(text);
            entry->setData(action);
            QPointer<ErpListPage> page(m_page);
            QObject::connect(entry, &QAction::triggered, m_page, [page, visibleRow, action] {
                if (page)
                    page->runRowAction(visibleRow, action);
            });
        }
        menu->popup(at);
    }

private:
    ErpListPage *m_page;
    ErpListModel *m_model;
};

// ---- the page ----

void ErpListPage::setTerminologyResolver(TerminologyResolver resolver)
{
    erpListTerminologySlot() = std::move(resolver);
}

void ErpListPage::setImportButtonFactory(ImportButtonFactory factory)
{
    erpListImportSlot() = std::move(factory);
}

ErpListPage::ErpListPage(ErpListConfig config, QWidget *parent) : QWidget(parent), m_config(std::move(config))
{
    setObjectName(QStringLiteral("erpListPage"));
    m_sort = m_config.initialSort;
    buildUi();
    render();
    load();
}

ErpListPage::~ErpListPage() = default;

void ErpListPage::setConfig(ErpListConfig config)
{
    const bool fresh = config.identityKey != m_config.identityKey;
    const bool requery = config.extraQuery != m_config.extraQuery;
    m_config = std::move(config);
    if (fresh) {
        ++m_generation; // answers of the old page are dropped
        m_rows = ErpListRows();
        ++m_rowsVersion;
        m_filtered.clear();
        m_defs.clear();
        m_error.reset();
        m_pageIndex = 0;
        m_sort = m_config.initialSort;
        m_customValuesReady = true;
        const QSignalBlocker block(m_search);
        m_search->clear();
    }
    rebuildHeader();
    if (m_topContent) {
        m_topContent->deleteLater();
        m_topContent = nullptr;
    }
    if (m_config.topContent) {
        m_topContent = m_config.topContent(this);
        m_column->insertWidget(1, m_topContent);
    }
    render();
    if (fresh || requery)
        load();
}

QString ErpListPage::resolvedTitle() const
{
    if (m_config.institutionTermKey) {
        if (const TerminologyResolver &resolver = erpListTerminologySlot()) {
            try {
                if (const std::optional<QString> term = resolver(*m_config.institutionTermKey); term && !term->isEmpty())
                    return *term;
            } catch (...) {
            }
        }
    }
    return m_config.title.text();
}

QString ErpListPage::searchText() const
{
    return m_search ? m_search->text() : QString();
}

QList<ErpColumn> ErpListPage::tableColumns() const
{
    QList<ErpColumn> columns = m_config.columns;
    for (const CustomFieldDef &def : m_defs) {
        if (!def.showInList)
            continue;
        columns.append(ErpColumn{
            .label = {def.label, def.label, def.label},
            .key = QStringLiteral("cf.") + def.fieldKey,
            .cellBuilder = [](const Json &value, const Json &) {
                return ErpCell{.text = CustomFieldDef::display(value, customFieldYes(), customFieldNo())};
            },
        });
    }
    return columns;
}

Json ErpListPage::filteredRow(int position) const
{
    return m_rows.row(m_filtered.at(position));
}

int ErpListPage::pageSize() const
{
    return m_config.allCards ? std::max(1, int(m_filtered.size())) : kPageSize;
}

int ErpListPage::pageCount() const
{
    const int pages = int((m_filtered.size() + pageSize() - 1) / pageSize());
    return std::clamp(pages, 1, kMaxPages);
}

int ErpListPage::firstPosition() const
{
    return m_filtered.isEmpty() ? 0 : m_pageIndex * pageSize() + 1;
}

int ErpListPage::lastPosition() const
{
    return std::clamp(m_pageIndex * pageSize() + pageSize(), 0, int(m_filtered.size()));
}

QList<Json> ErpListPage::visibleRows() const
{
    QList<Json> out;
    const qsizetype from = qsizetype(m_pageIndex) * pageSize();
    for (qsizetype i = from; i < m_filtered.size() && i < from + pageSize(); ++i)
        out.append(m_rows.row(m_filtered.at(i)));
    return out;
}

// The width the table is offered: the page less its margins and the card's border.
int ErpListPage::tableAvailableWidth() const
{
    return width() - 2 * kErpListMargin - 2;
}

bool ErpListPage::isCompact() const
{
    return tableAvailableWidth() < kCompactWidth;
}

bool ErpListPage::showsCards() const
{
    return m_config.rowCard && (m_config.allCards || tableAvailableWidth() < m_config.cardsBelow);
}

void ErpListPage::renderCards()
{
    auto *layout = static_cast<QVBoxLayout *>(m_cards->layout());
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const QList<Json> rows = visibleRows();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            auto *divider = new QFrame(m_cards);
            divider->setObjectName(QStringLiteral("erpListCardDivider"));
            divider->setFixedHeight(1);
            divider->setStyleSheet(QStringLiteral("background: %1;").arg(VandoTheme::current().palette.border.name()));
            layout->addWidget(divider);
        }
        if (QWidget *card = m_config.rowCard(rows.at(i), m_cards))
            layout->addWidget(card);
    }
    m_cardsStale = false;
}

QString ErpListPage::rowId(const Json &row) const
{
    return json::text(row, "id");
}

bool ErpListPage::rowAllows(const std::function<std::optional<bool>(const Json &)> &rule, const Json &row) const
{
    if (!rule)
        return true;
    return rule(row).value_or(true);
}

QStringList ErpListPage::rowActions(int visibleRow) const
{
    QStringList actions;
    const qsizetype position = qsizetype(m_pageIndex) * kPageSize + visibleRow;
    if (visibleRow < 0 || visibleRow >= kPageSize || position >= m_filtered.size())
        return actions;
    // The per-row rules run on every redraw: the row on screen is decoded already.
    const int rowPosition = m_filtered.at(position);
    std::optional<Json> decoded;
    const Json *shown = m_model->shownRow(visibleRow, rowPosition);
    if (!shown)
        shown = &decoded.emplace(m_rows.row(rowPosition));
    const Json &row = *shown;
    // "." and ".." cannot stand as one segment of a route or a request path.
    const QString id = rowId(row);
    if (!isAddressableSegment(id))
        return actions;
    if (m_config.rowActionRoute)
        actions.append(QStringLiteral("custom"));
    if (m_config.recordRoute)
        actions.append(QStringLiteral("view"));
    if (m_config.showEdit && m_config.recordRoute && rowAllows(m_config.canEdit, row))
        actions.append(QStringLiteral("edit"));
    if (m_config.showDelete && rowAllows(m_config.canDelete, row))
        actions.append(QStringLiteral("delete"));
    return actions;
}

void ErpListPage::runRowAction(int visibleRow, const QString &action)
{
    if (!rowActions(visibleRow).contains(action))
        return;
    const QString id = m_rows.idAt(m_filtered.at(qsizetype(m_pageIndex) * kPageSize + visibleRow));
    // In a route the id is one segment too: "a/b" must not open another page.
    const QString segment = encodePathSegment(id);
    AppRouter *router = AppServices::find<AppRouter>();
    if (action == QLatin1String("custom")) {
        QString route = *m_config.rowActionRoute;
        route.replace(QStringLiteral(":id"), segment);
        if (router)
            router->go(route);
    } else if (action == QLatin1String("view")) {
        if (router)
            router->go(*m_config.recordRoute + QLatin1Char('/') + segment);
    } else if (action == QLatin1String("edit")) {
        pushAndReload(*m_config.recordRoute + QLatin1Char('/') + segment + QStringLiteral("/edit"));
    } else if (action == QLatin1String("delete")) {
        deleteRecord(id);
    }
}

QCoro::Task<> ErpListPage::pushAndReload(QString route)
{
    QPointer<ErpListPage> self(this);
    AppRouter *router = AppServices::find<AppRouter>();
    if (!router)
        co_return;
    QCoro::Task<QVariant> pushed = router->push(route);
    co_await std::move(pushed);
    if (self)
        co_await self->load();
}

// ---- loading ----

QueryParams ErpListPage::buildQuery() const
{
    QueryParams query;
    if (m_config.extraQuery)
        for (const auto &entry : *m_config.extraQuery)
            query.append(entry);
    if (m_sort && !m_sort->isEmpty()) {
        query.removeIf([](const auto &entry) { return entry.first == QLatin1String("sort"); });
        query.append({QStringLiteral("sort"), *m_sort});
    }
    return query;
}

void ErpListPage::reload()
{
    load();
}

QCoro::Task<> ErpListPage::load()
{
    const int generation = ++m_generation;
    m_loading = true;
    m_error.reset();
    render();
    QPointer<ErpListPage> self(this);
    const QueryParams query = buildQuery();
    std::optional<JsonRows> rows;
    std::optional<QString> failure;
    std::exception_ptr raised;
    try {
        if (m_config.customLoader) {
            const auto loader = m_config.customLoader;
            const QList<Json> loaded = co_await loader(query);
            rows = JsonRows::fromValues(loaded);
        } else {
            const ErpService service(m_config.module, m_config.resource);
            ErpListRowsAnswer answer = co_await service.listRows(query);
            if (answer.isSuccess()) {
                rows = std::move(answer.rows);
            } else {
                // An error answer is a failed load, not an empty resource.
                const QString reason = VandoSnack::pickMessage(
                    answer.message, QStringLiteral("HTTP ") + QString::number(answer.status));
                failure = reason;
            }
        }
    } catch (...) {
        raised = std::current_exception();
    }
    if (!self || generation != m_generation)
        co_return;
    if (raised)
        failure = erpListFailureText(raised);
    m_loading = false;
    if (failure) {
        m_error = m_config.bareLoadError ? *failure
                                         : erpListT("Failed to load: ", "Échec du chargement : ", "Imeshindwa kupakia: ") + *failure;
        render();
        Q_EMIT loadFinished();
        co_return;
    }
    showRows(std::move(*rows));
}

void ErpListPage::showRows(JsonRows rows)
{
    const int generation = ++m_generation; // a load still out is overtaken
    m_loading = false;
    m_error.reset();
    m_rows = ErpListRows(std::move(rows));
    ++m_rowsVersion;
    applySearch();
    if (m_pageIndex >= pageCount())
        m_pageIndex = pageCount() - 1; // a reload after deleting the last row of the last page
    m_customValuesReady = false;
    render();
    Q_EMIT loadFinished();
    prepareSearchWhenIdle();
    mergeCustomValues(generation);
}

QCoro::Task<> ErpListPage::mergeCustomValues(int generation)
{
    QPointer<ErpListPage> self(this);
    const QString entityType = customFieldEntityType(m_config.module, m_config.resource);
    try {
        const QList<CustomFieldDef> defs = co_await CustomFieldsApi::definitions(entityType);
        if (!self || generation != m_generation)
            co_return;
        if (defs.isEmpty() || m_rows.isEmpty()) {
            m_defs = defs;
            m_customValuesReady = true;
            render();
            Q_EMIT customValuesMerged();
            co_return;
        }
        QStringList ids;
        for (qsizetype position = 0; position < m_rows.size(); ++position)
            if (const QString id = m_rows.idAt(position); !id.isEmpty())
                ids.append(id);
        const QHash<QString, Json> values = co_await CustomFieldsApi::valuesFor(entityType, ids);
        if (!self || generation != m_generation)
            co_return;
        m_rows.mergeCustomValues(defs, values);
        m_defs = defs;
        m_customValuesReady = true;
        if (!searchText().isEmpty())
            applySearch();
        render();
        Q_EMIT customValuesMerged();
        prepareSearchWhenIdle();
    } catch (...) {
        if (self && generation == m_generation) {
            m_customValuesReady = true;
            render();
            Q_EMIT customValuesMerged();
        }
    }
}

// ---- search, sort, paging ----

// The search text of every row is made once the first page is on screen, so that the first
// keystroke does not pay for it.
void ErpListPage::prepareSearchWhenIdle()
{
    QTimer::singleShot(0, this, [this] { m_rows.prepareSearch(); });
}

void ErpListPage::applySearch()
{
    const QString query = searchText().toLower();
    if (query.isEmpty() || !m_config.searchMatches) {
        m_filtered = m_rows.search(query);
        return;
    }
    m_filtered.clear();
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_config.searchMatches(m_rows.row(i), query))
            m_filtered.append(i);
}

void ErpListPage::setSearchText(const QString &text)
{
    if (m_search->text() != text)
        m_search->setText(text); // the field's change runs the search
}

void ErpListPage::chooseSort(std::optional<QString> value)
{
    m_sort = value && !value->isEmpty() ? value : std::nullopt;
    m_pageIndex = 0;
    render();
    load();
}

void ErpListPage::nextPage()
{
    if (m_pageIndex >= pageCount() - 1)
        return;
    ++m_pageIndex;
    render();
}

void ErpListPage::previousPage()
{
    if (m_pageIndex < 1)
        return;
    --m_pageIndex;
    render();
}

// ---- deletion ----

QCoro::Task<bool> ErpListPage::confirmDelete()
{
    QPointer<QDialog> dialog = new QDialog(this);
    dialog->setObjectName(QLatin1String(kDeleteDialogName));
    dialog->setWindowTitle(erpListT("Confirm Delete", "Confirmer la suppression", "Thibitisha Kufuta"));
    dialog->setMaximumWidth(420);
    auto *layout = new QVBoxLayout(dialog);
    auto *title = new QLabel(dialog->windowTitle(), dialog);
    VandoTheme::setTextRole(title, VandoTextRole::titleMedium);
    layout->addWidget(title);
    auto *text = new QLabel(erpListT("Are you sure you want to delete this record?",
                                     "Êtes-vous sûr de vouloir supprimer cet enregistrement?",
                                     "Je, una uhakika unataka kufuta rekodi hii?"),
                            dialog);
    text->setWordWrap(true);
    text->setMaximumWidth(420);
    layout->addWidget(text);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(erpListT("Cancel", "Annuler", "Ghairi"), dialog);
    cancel->setObjectName(QStringLiteral("erpListDeleteCancel"));
    VandoTheme::setStyleProperty(cancel, "vandoVariant", QStringLiteral("text"));
    auto *confirm = new QPushButton(erpListT("Delete", "Supprimer", "Futa"), dialog);
    confirm->setObjectName(QStringLiteral("erpListDeleteConfirm"));
    confirm->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border-radius: 6px; padding: 6px 16px; }")
                               .arg(VandoTheme::current().palette.error.name()));
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    dialog->open();
    const int code = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog)
        dialog->deleteLater();
    co_return code == QDialog::Accepted;
}

QCoro::Task<> ErpListPage::deleteRecord(QString id)
{
    QPointer<ErpListPage> self(this);
    const bool confirmed = co_await confirmDelete();
    if (!self || !confirmed) {
        if (self)
            Q_EMIT deleteFinished();
        co_return;
    }
    const ErpService service(m_config.module, m_config.resource);
    std::optional<ApiResponse> answer;
    std::exception_ptr raised;
    try {
        ApiResponse reply = co_await service.del(id);
        answer = std::move(reply);
    } catch (...) {
        raised = std::current_exception();
    }
    if (!self)
        co_return;
    const QString errorText = raised ? erpListFailureText(raised) : QString();
    const QString message = answer ? erpListDeleteMessage(answer->data()) : QString();
    if (answer && answer->isSuccess()) {
        if (!message.isEmpty())
            VandoSnack::info(this, message);
        co_await load();
        if (self)
            Q_EMIT deleteFinished();
        co_return;
    }
    QString shown = message.isEmpty() ? errorText : message;
    if (shown.isEmpty())
        shown = QStringLiteral("Failed to delete record.");
    if (answer)
        VandoSnack::forResponse(this, *answer, shown);
    else
        VandoSnack::error(this, shown);
    Q_EMIT deleteFinished();
}

// ---- export ----

QCoro::Task<> ErpListPage::exportCsv()
{
    QPointer<ErpListPage> self(this);
    QList<ErpColumn> columns = m_config.columns;
    for (const CustomFieldDef &def : m_defs)
        columns.append(ErpColumn{.label = {def.label, def.label, def.label}, .key = QStringLiteral("cf.") + def.fieldKey});
    QStringList labels;
    QStringList keys;
    for (const ErpColumn &column : std::as_const(columns)) {
        labels.append(column.label.text());
        keys.append(column.key);
    }
    const QByteArray bytes = m_rows.csv(labels, keys, m_filtered);
    const int count = int(m_filtered.size());
    const QString fileName = erpListExportFileName(resolvedTitle());
    std::exception_ptr raised;
    try {
        QCoro::Task<QString> saving = saveOrShareBytes(bytes, fileName);
        co_await std::move(saving);
    } catch (...) {
        raised = std::current_exception();
    }
    if (!self)
        co_return;
    if (raised) {
        VandoSnack::error(this, erpListT("Export failed: ", "Échec de l'export : ", "Uhamishaji umeshindwa: ")
                                    + erpListFailureText(raised));
    } else {
        VandoSnack::success(this, tr3(QStringLiteral("Exported %1 rows"), QStringLiteral("%1 lignes exportées"),
                                      QStringLiteral("Safu %1 zimehamishwa"))
                                      .arg(count));
    }
    Q_EMIT exportFinished();
}

// ---- the screen ----

void ErpListPage::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(kErpListMargin, kErpListMargin, kErpListMargin, kErpListMargin);
    outer->setSpacing(16);
    m_column = outer;

    rebuildHeader();

    if (m_config.topContent) {
        m_topContent = m_config.topContent(this);
        outer->addWidget(m_topContent);
    }

    m_searchBar = new QWidget(this);
    m_searchBar->setObjectName(QStringLiteral("erpListSearchBar"));
    auto *searchLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_searchBar);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->setSpacing(12);
    m_search = new QLineEdit(m_searchBar);
    m_search->setObjectName(QStringLiteral("erpListSearch"));
    m_search->setClearButtonEnabled(true);
    QAction *searchIcon = m_search->addAction(QIcon(), QLineEdit::LeadingPosition);
    connect(m_search, &QLineEdit::textChanged, this, [this] {
        m_pageIndex = 0;
        applySearch();
        render();
    });
    searchLayout->addWidget(m_search, 1);
    m_sortButton = new QToolButton(m_searchBar);
    m_sortButton->setObjectName(QStringLiteral("erpListSort"));
    m_sortButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_sortButton->setPopupMode(QToolButton::InstantPopup);
    auto *sortMenu = new QMenu(m_sortButton);
    sortMenu->setObjectName(QStringLiteral("erpListSortMenu"));
    m_sortButton->setMenu(sortMenu);
    connect(sortMenu, &QMenu::aboutToShow, this, [this, sortMenu] {
        sortMenu->clear();
        auto *group = new QActionGroup(sortMenu);
        const auto add = [&](const QString &label, const QString &value) {
            QAction *entry = sortMenu->addAction(label);
            entry->setCheckable(true);
            entry->setChecked(value == m_sort.value_or(QString()));
            entry->setData(value);
            group->addAction(entry);
            connect(entry, &QAction::triggered, this, [this, value] { chooseSort(value); });
        };
        add(erpListT("Default", "Par défaut", "Msingi"), QString());
        sortMenu->addSeparator();
        for (const ErpSortOption &option : std::as_const(m_config.sortOptions))
            add(option.label.text(), option.value);
    });
    searchLayout->addWidget(m_sortButton);
    outer->addWidget(m_searchBar);

    m_loadingView = new QWidget(this);
    m_loadingView->setObjectName(QStringLiteral("erpListLoading"));
    auto *loadingLayout = new QHBoxLayout(m_loadingView);
    loadingLayout->addStretch();
    loadingLayout->addWidget(new VandoSpinner(36, 4, m_loadingView));
    loadingLayout->addStretch();
    outer->addWidget(m_loadingView);

    const VandoPalette &palette = VandoTheme::current().palette;
    m_errorBanner = new QFrame(this);
    m_errorBanner->setObjectName(QStringLiteral("erpListError"));
    m_errorBanner->setStyleSheet(QStringLiteral("#erpListError { background: #FDECEA; border: 1px solid #F5C2C0; border-radius: 8px; }"));
    auto *errorLayout = new QHBoxLayout(m_errorBanner);
    auto *errorIcon = new QLabel(m_errorBanner);
    errorIcon->setPixmap(VandoIcons::pixmap(QStringLiteral("error_outline"), 20, palette.error));
    errorLayout->addWidget(errorIcon);
    m_errorLabel = new QLabel(m_errorBanner);
    m_errorLabel->setObjectName(QStringLiteral("erpListErrorText"));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setStyleSheet(QStringLiteral("color: #8B1A13;"));
    errorLayout->addWidget(m_errorLabel, 1);
    m_retry = new QPushButton(m_errorBanner);
    m_retry->setObjectName(QStringLiteral("erpListRetry"));
    VandoTheme::setStyleProperty(m_retry, "vandoVariant", QStringLiteral("text"));
    connect(m_retry, &QPushButton::clicked, this, &ErpListPage::reload);
    errorLayout->addWidget(m_retry);
    outer->addWidget(m_errorBanner);

    m_emptyView = new QWidget(this);
    m_emptyView->setObjectName(QStringLiteral("erpListEmpty"));
    auto *emptyLayout = new QVBoxLayout(m_emptyView);
    auto *inbox = new QLabel(m_emptyView);
    inbox->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(inbox);
    m_emptyLabel = new QLabel(m_emptyView);
    m_emptyLabel->setObjectName(QStringLiteral("erpListEmptyText"));
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(m_emptyLabel);
    outer->addWidget(m_emptyView);

    if (m_config.emptyContent) {
        m_emptyContent = m_config.emptyContent(this);
        outer->addWidget(m_emptyContent);
    }

    m_tableCard = new QFrame(this);
    m_tableCard->setObjectName(QStringLiteral("erpListTableCard"));
    auto *cardLayout = new QVBoxLayout(m_tableCard);
    cardLayout->setContentsMargins(1, 1, 1, 1);
    cardLayout->setSpacing(0);
    m_model = new ErpListModel(this);
    m_delegate = new ErpListDelegate(this, m_model);
    m_table = new QTableView(m_tableCard);
    m_table->setObjectName(QStringLiteral("erpListTable"));
    m_table->setModel(m_model);
    m_table->setItemDelegate(m_delegate);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setShowGrid(false);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideRight);
    m_table->setMouseTracking(true);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(kErpListRowHeight);
    m_table->horizontalHeader()->setFixedHeight(kErpListHeaderHeight);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->horizontalHeader()->setMinimumSectionSize(kActionWidthCompact);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->horizontalHeader()->setTextElideMode(Qt::ElideRight);
    QFont headerFont = fontSizedBy(m_table->horizontalHeader()->font(), -1, 7.0);
    headerFont.setBold(true);
    m_table->horizontalHeader()->setFont(headerFont);
    // The header row is part of the card, rows and header in the card's colours.
    erpStyleCardTable(m_table);
    QFont cellFont = m_table->font();
    cellFont.setPixelSize(13);
    m_table->setFont(cellFont);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->installEventFilter(this);
    cardLayout->addWidget(m_table);
    m_cards = new QWidget(m_tableCard);
    m_cards->setObjectName(QStringLiteral("erpListCards"));
    auto *cardsLayout = new QVBoxLayout(m_cards);
    cardsLayout->setContentsMargins(0, 0, 0, 0);
    cardsLayout->setSpacing(0);
    m_cards->hide();
    cardLayout->addWidget(m_cards);

    m_pager = new QWidget(m_tableCard);
    m_pager->setObjectName(QStringLiteral("erpListPager"));
    auto *pagerLayout = new QGridLayout(m_pager);
    pagerLayout->setContentsMargins(12, 8, 12, 8);
    m_showing = new QLabel(m_pager);
    m_showing->setObjectName(QStringLiteral("erpListShowing"));
    m_prev = new QToolButton(m_pager);
    m_prev->setObjectName(QStringLiteral("erpListPrev"));
    m_prev->setAutoRaise(true);
    connect(m_prev, &QToolButton::clicked, this, &ErpListPage::previousPage);
    m_pageText = new QLabel(m_pager);
    m_pageText->setObjectName(QStringLiteral("erpListPageText"));
    m_next = new QToolButton(m_pager);
    m_next->setObjectName(QStringLiteral("erpListNext"));
    m_next->setAutoRaise(true);
    connect(m_next, &QToolButton::clicked, this, &ErpListPage::nextPage);
    cardLayout->addWidget(m_pager);
    outer->addWidget(m_tableCard);
    outer->addStretch(1);

    // The page stays open across a switch of theme: what is coloured here follows it.
    VandoTheme::follow(this, [this, searchIcon, inbox] {
        const VandoPalette &p = VandoTheme::current().palette;
        searchIcon->setIcon(VandoIcons::icon(QStringLiteral("search"), p.textSecondary, 18));
        m_sortButton->setIcon(VandoIcons::icon(QStringLiteral("swap_vert"), p.textMain, 18));
        m_sortButton->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 8px; padding: 6px 10px; }")
                                        .arg(p.border.name()));
        inbox->setPixmap(VandoIcons::pixmap(QStringLiteral("inbox"), 64, p.textSecondary));
        m_emptyLabel->setStyleSheet(QStringLiteral("color: %1;").arg(p.textSecondary.name()));
        m_tableCard->setStyleSheet(QStringLiteral("#erpListTableCard { border: 1px solid %1; border-radius: 10px; background: %2; }")
                                       .arg(p.border.name(), p.card.name()));
        m_prev->setIcon(VandoIcons::icon(QStringLiteral("chevron_left"), p.textMain, 20));
        m_next->setIcon(VandoIcons::icon(QStringLiteral("chevron_right"), p.textMain, 20));
    });
    // The narrow layout's row cards and the table's painted cells read the theme as they draw.
    VandoTheme::onChange(this, [this] {
        m_cardsStale = true;
        render();
    });
}

void ErpListPage::rebuildHeader()
{
    QList<QWidget *> actions;
    m_refresh = new QToolButton(this);
    m_refresh->setObjectName(QStringLiteral("erpListRefresh"));
    m_refresh->setIcon(VandoIcons::icon(QStringLiteral("refresh"), VandoTheme::current().palette.primary, 20));
    m_refresh->setAutoRaise(true);
    connect(m_refresh, &QToolButton::clicked, this, &ErpListPage::reload);
    actions.append(m_refresh);
    // The desktop's pull-to-refresh: F5 anywhere in the page, as the button (not while loading).
    auto *f5 = new QShortcut(QKeySequence::Refresh, this);
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, [this] {
        if (!m_loading)
            reload();
    });
    if (m_config.headerActions)
        actions.append(m_config.headerActions(this));
    m_export = new QPushButton(this);
    m_export->setObjectName(QStringLiteral("erpListExport"));
    m_export->setIcon(VandoIcons::icon(QStringLiteral("download"), VandoTheme::current().palette.primary, 18));
    VandoTheme::setStyleProperty(m_export, "vandoVariant", QStringLiteral("outlined"));
    connect(m_export, &QPushButton::clicked, this, [this] { exportCsv(); });
    actions.append(m_export);
    if (m_config.showImport) {
        QPointer<ErpListPage> self(this);
        const auto reloadIfShown = [self] {
            if (self)
                self->reload();
        };
        const QStringList modes{QStringLiteral("skip"), QStringLiteral("update"), QStringLiteral("error")};
        if (const ImportButtonFactory &factory = erpListImportSlot()) {
            const ErpBulkImportButtonArgs args{.module = m_config.module,
                                               .resource = m_config.resource,
                                               .title = resolvedTitle(),
                                               .conflictModes = modes,
                                               .onDone = reloadIfShown};
            if (QWidget *button = factory(args, this))
                actions.append(button);
        } else {
            // The school's own word replaces the title in every language when it has one.
            const QString resolved = resolvedTitle();
            const Tr3 title = resolved == m_config.title.text() ? m_config.title : Tr3{resolved, resolved, resolved};
            auto *button = new ErpBulkImportButton(
                ErpBulkImportOptions{.module = m_config.module, .resource = m_config.resource, .title = title,
                                     .onDone = reloadIfShown, .conflictModes = modes},
                this);
            button->setObjectName(QStringLiteral("erpListImport"));
            actions.append(button);
        }
    }
    if (m_config.addRoute) {
        auto *add = new QPushButton(this);
        add->setObjectName(QStringLiteral("erpListAdd"));
        add->setIcon(VandoIcons::icon(QStringLiteral("add"), erptone::onFilled(), 18));
        add->setProperty("erpText", QStringLiteral("add"));
        connect(add, &QPushButton::clicked, this, [this] {
            const QString route = *m_config.addRoute;
            if (m_config.addReplacesRoute) {
                if (AppRouter *router = AppServices::find<AppRouter>())
                    router->go(route);
            } else {
                pushAndReload(route);
            }
        });
        actions.append(add);
    }
    QStringList crumbs;
    for (const Tr3 &crumb : std::as_const(m_config.breadcrumbs))
        crumbs.append(crumb.text());
    VandoPageHeader *header = buildVandoPageHeader(
        resolvedTitle(), actions, crumbs,
        m_config.subtitle ? std::optional<QString>(m_config.subtitle->text()) : std::nullopt, this);
    header->setObjectName(QStringLiteral("erpListHeader"));
    if (m_header) {
        m_column->replaceWidget(m_header, header);
        m_header->deleteLater();
    } else {
        m_column->insertWidget(0, header);
    }
    m_header = header;
}

void ErpListPage::render()
{
    if (!m_table)
        return;
    m_header->setTitle(resolvedTitle());
    m_refresh->setToolTip(erpListT("Refresh", "Actualiser", "Onyesha upya"));
    m_refresh->setEnabled(!m_loading);
    m_export->setText(erpListT("Export CSV", "Exporter en CSV", "Hamisha CSV"));
    m_export->setVisible(!m_filtered.isEmpty() && !m_config.allCards);
    m_export->setEnabled(m_customValuesReady);
    if (auto *add = findChild<QPushButton *>(QStringLiteral("erpListAdd")))
        add->setText(erpListT("Add New", "Ajouter nouveau", "Ongeza Mpya"));

    const bool hasRows = !m_rows.isEmpty();
    m_searchBar->setVisible(!m_loading && !m_error && hasRows && m_config.showSearch);
    m_search->setPlaceholderText(m_config.searchHint ? m_config.searchHint->text()
                                                     : erpListT("Search ", "Rechercher ", "Tafuta ") + m_config.title.text()
                                                           + QStringLiteral("..."));
    m_sortButton->setVisible(!m_config.sortOptions.isEmpty());
    QString sortLabel = erpListT("Default", "Par défaut", "Msingi");
    for (const ErpSortOption &option : std::as_const(m_config.sortOptions))
        if (m_sort && option.value == *m_sort) {
            sortLabel = option.label.text();
            break;
        }
    m_sortButton->setText(erpListT("Sort: ", "Trier : ", "Panga: ") + sortLabel);
    m_sortButton->setToolTip(erpListT("Sort", "Trier", "Panga"));

    const bool showSpinner = m_loading && !hasRows;
    const bool showError = !showSpinner && m_error.has_value();
    const bool showEmpty = !showSpinner && !showError && m_filtered.isEmpty();
    const bool useEmptyContent = showEmpty && m_emptyContent && !hasRows && searchText().isEmpty();
    m_loadingView->setVisible(showSpinner);
    m_errorBanner->setVisible(showError);
    if (showError)
        m_errorLabel->setText(*m_error);
    m_retry->setText(erpListT("Retry", "Réessayer", "Jaribu tena"));
    m_emptyView->setVisible(showEmpty && !useEmptyContent);
    if (m_emptyContent)
        m_emptyContent->setVisible(useEmptyContent);
    m_emptyLabel->setText(tr3(QStringLiteral("No %1 found."), QStringLiteral("Aucun élément trouvé : %1."),
                              QStringLiteral("Hakuna %1 zilizopatikana."))
                              .arg(m_config.resource));
    m_tableCard->setVisible(!showSpinner && !showError && !showEmpty);

    QList<int> positions;
    const qsizetype from = qsizetype(m_pageIndex) * pageSize();
    for (qsizetype i = from; i < m_filtered.size() && i < from + pageSize(); ++i)
        positions.append(m_filtered.at(i));
    m_model->setPage(tableColumns(), positions);
    // Cards are rebuilt only when they would show other rows, so a card keeps its widgets (and a
    // pointer to it stays good) through redraws that change nothing in it.
    if (positions != m_cardPositions || m_rowsVersion != m_cardsRowsVersion) {
        m_cardPositions = positions;
        m_cardsRowsVersion = m_rowsVersion;
        m_cardsStale = true;
    }

    m_showing->setText(tr3(QStringLiteral("Showing %1–%2 of %3"), QStringLiteral("Affichage de %1–%2 sur %3"),
                           QStringLiteral("Inaonyesha %1–%2 kati ya %3"))
                           .arg(firstPosition())
                           .arg(lastPosition())
                           .arg(m_filtered.size()));
    m_pageText->setText(QStringLiteral("%1 / %2").arg(m_pageIndex + 1).arg(pageCount()));
    m_prev->setEnabled(m_pageIndex >= 1);
    m_next->setEnabled(m_pageIndex < pageCount() - 1);
    layoutTable();
    Q_EMIT rendered();
}

// Each column needs 140, the action column 130 (52 compact) and 32 more; the columns share what
// the table's viewport offers beyond that, and the table scrolls when it offers less. Answers the
// width needed.
int ErpListPage::fitColumns()
{
    const int available = tableAvailableWidth();
    const bool compact = available < kCompactWidth;
    const int actionWidth = compact ? kActionWidthCompact : kActionWidthWide;
    const int columns = m_model->columnCount() - 1;
    const int needed = columns * kColumnWidth + actionWidth + 32;
    const int viewport = m_table->viewport()->width() > 0 && m_table->isVisible() ? m_table->viewport()->width() : available;
    const int tableWidth = std::max(viewport, needed);
    const int columnWidth = columns > 0 ? std::max(kColumnWidth, (tableWidth - actionWidth - 32) / columns) : 0;
    for (int c = 0; c < columns; ++c)
        m_table->setColumnWidth(c, columnWidth);
    m_table->setColumnWidth(columns, tableWidth - columnWidth * columns);
    return needed;
}

bool ErpListPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table && event->type() == QEvent::Resize)
        fitColumns();
    return QWidget::eventFilter(watched, event);
}

void ErpListPage::layoutTable()
{
    const int available = tableAvailableWidth();
    const bool cards = showsCards();
    m_table->setVisible(!cards);
    m_cards->setVisible(cards);
    m_pager->setVisible(!m_config.allCards);
    if (cards && m_cardsStale)
        renderCards();
    const int needed = fitColumns();
    const int scrollbar = needed > available ? m_table->horizontalScrollBar()->sizeHint().height() : 0;
    m_table->setFixedHeight(kErpListHeaderHeight + kErpListRowHeight * m_model->rowCount() + scrollbar + 2);

    // The pager is arranged again only when its arrangement changes: every arrangement lays the
    // whole page out anew on the next paint.
    const bool pagerInline = available >= (m_config.pagerStackBelow > 0 ? m_config.pagerStackBelow : kErpListPagerNarrow);
    if (m_pagerInline != pagerInline) {
        auto *grid = static_cast<QGridLayout *>(m_pager->layout());
        while (QLayoutItem *item = grid->takeAt(0))
            delete item;
        if (pagerInline) {
            grid->addWidget(m_showing, 0, 0);
            grid->setColumnStretch(0, 1);
            grid->addWidget(m_prev, 0, 1);
            grid->addWidget(m_pageText, 0, 2);
            grid->addWidget(m_next, 0, 3);
        } else {
            grid->setColumnStretch(0, 0);
            grid->addWidget(m_showing, 0, 0, 1, 3);
            grid->addWidget(m_prev, 1, 0);
            grid->addWidget(m_pageText, 1, 1);
            grid->addWidget(m_next, 1, 2);
        }
        m_pagerInline = pagerInline;
    }

    auto *searchLayout = static_cast<QBoxLayout *>(m_searchBar->layout());
    searchLayout->setDirection(available >= kCompactWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void ErpListPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        m_cardsStale = true;
        render();
    }
}

void ErpListPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutTable();
}

} // namespace vando
