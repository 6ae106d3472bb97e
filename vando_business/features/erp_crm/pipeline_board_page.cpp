#include "vando_business/features/erp_crm/pipeline_board_page.h"

#include "vando_business/core/utils/tenant_currency.h"
#include "vando_business/features/erp_crm/crm_page_frame.h"
#include "vando_business/features/erp_crm/crm_profile_parts.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/widgets/page_header.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/errors/refusal.h"
#include "vando_core/src/money/money.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/card_button.h"
#include "vando_ui/src/kit/elided_label.h"
#include "vando_ui/src/kit/number_format.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

namespace vando::crm {

namespace board_text {
const Tr3 title{"Pipeline Kanban", "Pipeline Kanban", "Njia ya mauzo Kanban"};
const Tr3 opportunities{"Opportunities", "Opportunités", "Fursa"};
const Tr3 refresh{"Refresh", "Actualiser", "Onyesha upya"};
const Tr3 newDeal{"New", "Nouveau", "Mpya"};
const QString hint = QStringLiteral("Drag a deal between columns to change stage");
const QString noDeals = QStringLiteral("No deals");

QString loadFailed(const QString &error)
{
    return tr3(QStringLiteral("Failed to load: ") + error, QStringLiteral("Échec du chargement : ") + error,
               QStringLiteral("Imeshindwa kupakia: ") + error);
}
QString total(const QString &amount)
{
    return tr3(QStringLiteral("Total: ") + amount, QStringLiteral("Total : ") + amount, QStringLiteral("Jumla: ") + amount);
}
QString moveFailed(const QString &error)
{
    return tr3(QStringLiteral("Move failed: ") + error, QStringLiteral("Échec du déplacement : ") + error,
               QStringLiteral("Imeshindwa kuhamisha: ") + error);
}
} // namespace board_text

namespace {

namespace bt = board_text;

const QColor kBoardIndigo(0x5F, 0x63, 0xF2);

QLabel *boardLabel(QWidget *parent, const QString &name = {})
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

// The rows of the list answer: a bare array, else the object's "data" (none when absent or null).
// Anything else is not a list of deals.
std::optional<QList<Json>> boardRows(const Json &body, QString *problem)
{
    const Json *rows = &body;
    if (body.is_null())
        return QList<Json>{};
    if (body.is_object()) {
        rows = json::find(body, "data");
        if (!rows || rows->is_null())
            return QList<Json>{};
    }
    if (!rows->is_array()) {
        *problem = QStringLiteral("The opportunities answer is not a list.");
        return std::nullopt;
    }
    return QList<Json>(rows->begin(), rows->end());
}

// A card that is clicked to open the deal and dragged to move it.
class KanbanCard : public VandoCardButton {
public:
    KanbanCard(std::function<void()> onDrag, QWidget *parent) : VandoCardButton(parent), m_onDrag(std::move(onDrag)) {}
    void setDrag(std::function<void()> onDrag) { m_onDrag = std::move(onDrag); }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_pressAt = event->position().toPoint();
        VandoCardButton::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if ((event->buttons() & Qt::LeftButton) && m_pressAt
            && (event->position().toPoint() - *m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
            m_pressAt.reset();
            setDown(false);
            // The drag runs from the board, on the next turn, so that no card is on the stack
            // while the columns are rebuilt.
            QTimer::singleShot(0, parentWidget(), m_onDrag);
            return;
        }
        VandoCardButton::mouseMoveEvent(event);
    }

private:
    std::function<void()> m_onDrag;
    std::optional<QPoint> m_pressAt;
};

} // namespace

KanbanColumn::KanbanColumn(QString stage, OpportunitiesKanbanPage *board, QWidget *parent)
    : QFrame(parent), m_stage(std::move(stage)), m_board(board)
{
    setObjectName(QStringLiteral("kanbanColumn_") + m_stage);
    setAcceptDrops(true);
    setFixedWidth(280);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(12, 12, 12, 12);
    v->setSpacing(6);
    m_cardArea = new QWidget(this);
    VandoTheme::follow(this, [this] { restyle(); });
}

void KanbanColumn::restyle()
{
    const VandoPalette &p = VandoTheme::current().palette;
    QColor panel = p.dark ? p.card.lighter(115) : p.scaffoldBackground.darker(103);
    setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 12px; }").arg(objectName(), panel.name()));
    if (auto *area = findChild<QFrame *>(QStringLiteral("kanbanDropArea"))) {
        const QColor border = m_highlighted ? erptone::on(kBoardIndigo) : QColor(Qt::transparent);
        area->setStyleSheet(QStringLiteral("QFrame#kanbanDropArea { border: 2px solid %1; border-radius: 10px; background: transparent; }")
                                .arg(border.name(QColor::HexArgb)));
    }
}

std::optional<QString> KanbanColumn::acceptedId(const QMimeData *mime) const
{
    if (!mime || !mime->hasFormat(OpportunitiesKanbanPage::kMimeType))
        return std::nullopt;
    const QByteArray bytes = mime->data(OpportunitiesKanbanPage::kMimeType);
    const std::optional<Json> payload = json::parse(QByteArrayView(bytes));
    if (!payload || !payload->is_object())
        return std::nullopt;
    const QString id = json::text(*payload, "id");
    const Json *card = m_board->card(id);
    // A deal dropped on its own stage is no move.
    if (!card || json::text(*card, "stage") == m_stage)
        return std::nullopt;
    return id;
}

void KanbanColumn::setHighlighted(bool on)
{
    if (m_highlighted == on)
        return;
    m_highlighted = on;
    restyle();
}

void KanbanColumn::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptedId(event->mimeData())) {
        event->acceptProposedAction();
        setHighlighted(true);
    } else {
        event->ignore();
    }
}

void KanbanColumn::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptedId(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void KanbanColumn::dragLeaveEvent(QDragLeaveEvent *event)
{
    setHighlighted(false);
    QFrame::dragLeaveEvent(event);
}

void KanbanColumn::dropEvent(QDropEvent *event)
{
    setHighlighted(false);
    const std::optional<QString> id = acceptedId(event->mimeData());
    if (!id) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    m_board->_moveTo(m_stage, *id);
}

const QStringList &OpportunitiesKanbanPage::stages()
{
    static const QStringList list{QStringLiteral("Prospecting"), QStringLiteral("Qualification"), QStringLiteral("Proposal"),
                                  QStringLiteral("Negotiation")};
    return list;
}

OpportunitiesKanbanPage::OpportunitiesKanbanPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("opportunitiesKanbanPage"));
    for (const QString &stage : stages())
        m_columns.insert(stage, {});
    m_decimals = currencyDecimals(TenantCurrency::cachedCode());
    build();
    // The cards take the theme's colours as they are built: they are built again, on the next
    // turn, never inside the switch of theme itself.
    VandoTheme::onChange(this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (!m_dragging)
                render();
        });
    });
    _load();
}

const QList<Json> &OpportunitiesKanbanPage::column(const QString &stage) const
{
    static const QList<Json> none;
    const auto it = m_columns.constFind(stage);
    return it == m_columns.constEnd() ? none : *it;
}

const Json *OpportunitiesKanbanPage::card(const QString &id) const
{
    for (const QString &stage : stages())
        for (const Json &c : column(stage))
            if (json::text(c, "id") == id)
                return &c;
    return nullptr;
}

QString OpportunitiesKanbanPage::_stageTotal(const QString &stage) const
{
    Money sum(m_decimals);
    for (const Json &c : column(stage))
        if (const std::optional<Money> value = Money::fromJson(json::find(c, "value"), m_decimals))
            sum += *value;
    return sum.grouped(Money::Decimals::whenFraction);
}

QMimeData *OpportunitiesKanbanPage::mimeFor(const Json &card)
{
    auto *mime = new QMimeData;
    const Json payload{{"id", json::text(card, "id")}, {"stage", json::text(card, "stage")}};
    mime->setData(kMimeType, json::dump(payload));
    return mime;
}

void OpportunitiesKanbanPage::build()
{
    const auto tr = crmTextKeeper(m_texts);
    QScrollArea *pageScroll = crmPageScroll(this);
    auto *content = new QWidget;
    pageScroll->setWidget(content);
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(24, 20, 24, 24);
    outer->setSpacing(12);
    auto *header = buildPageHeader(bt::title.text(), {}, content);
    tr([header] {
        header->setTitle(bt::title.text());
        header->setBreadcrumbs(QStringList{QStringLiteral("CRM"), bt::opportunities.text(), QStringLiteral("Kanban")});
    });
    outer->addWidget(header);

    m_toolRow = new QWidget(content);
    auto *tools = new QBoxLayout(QBoxLayout::LeftToRight, m_toolRow);
    tools->setContentsMargins(0, 0, 0, 0);
    m_hint = boardLabel(m_toolRow, QStringLiteral("kanbanHint"));
    m_hint->setWordWrap(true);
    m_hint->setText(bt::hint);
    VandoTheme::follow(m_hint, [l = m_hint] { l->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(erptone::hint().name())); });
    tools->addWidget(m_hint, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_refresh = new QToolButton(m_toolRow);
    m_refresh->setObjectName(QStringLiteral("kanbanRefresh"));
    m_refresh->setAutoRaise(true);
    VandoTheme::follow(m_refresh, [b = m_refresh] { b->setIcon(VandoIcons::icon(QStringLiteral("refresh"), erptone::text(), 20)); });
    connect(m_refresh, &QToolButton::clicked, this, [this] { _load(); });
    buttons->addWidget(m_refresh);
    m_new = new QPushButton(m_toolRow);
    m_new->setObjectName(QStringLiteral("kanbanNew"));
    VandoTheme::follow(m_new, [b = m_new] { b->setIcon(VandoIcons::icon(QStringLiteral("add"), erptone::onFilled(), 18)); });
    connect(m_new, &QPushButton::clicked, this, [] { crmGo(QStringLiteral("/crm/opportunities/add")); });
    buttons->addWidget(m_new);
    tools->addLayout(buttons);
    tr([this] {
        m_refresh->setToolTip(bt::refresh.text());
        m_new->setText(bt::newDeal.text());
    });
    outer->addWidget(m_toolRow);

    m_body = new QStackedWidget(content);
    auto *spinnerPage = new QWidget(m_body);
    spinnerPage->setFixedHeight(300);
    auto *sv = new QVBoxLayout(spinnerPage);
    sv->addWidget(new VandoSpinner(36, 4, spinnerPage), 0, Qt::AlignCenter);
    m_body->addWidget(spinnerPage);
    m_errorLabel = boardLabel(m_body, QStringLiteral("kanbanError"));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    VandoTheme::follow(m_errorLabel, [l = m_errorLabel] { l->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::on(QColor(0xFF, 0x4D, 0x4F)).name())); });
    m_body->addWidget(m_errorLabel);
    auto *boardScroll = new QScrollArea(m_body);
    boardScroll->setObjectName(QStringLiteral("kanbanBoard"));
    boardScroll->setFrameShape(QFrame::NoFrame);
    boardScroll->setWidgetResizable(true);
    boardScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    boardScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *strip = new QWidget;
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    for (const QString &stage : stages()) {
        auto *column = new KanbanColumn(stage, this, strip);
        column->setFixedHeight(600);
        m_columnViews.append(column);
        row->addWidget(column);
    }
    row->addStretch(1);
    boardScroll->setWidget(strip);
    // The columns' 600 and the sideways scroll bar under them.
    boardScroll->setFixedHeight(600 + boardScroll->horizontalScrollBar()->sizeHint().height() + 4);
    m_body->addWidget(boardScroll);
    outer->addWidget(m_body);
    outer->addStretch(1);
    tr([this] { render(); });
}

void OpportunitiesKanbanPage::render()
{
    m_refresh->setEnabled(!m_loading);
    m_errorLabel->setText(m_error ? bt::loadFailed(*m_error) : QString());
    m_body->setCurrentIndex(m_loading ? 0 : m_error ? 1 : 2);
    if (!m_loading && !m_error)
        renderColumns();
}

void OpportunitiesKanbanPage::renderColumns()
{
    for (KanbanColumn *column : m_columnViews)
        _buildColumn(column);
}

void OpportunitiesKanbanPage::_buildColumn(KanbanColumn *column)
{
    auto *v = static_cast<QVBoxLayout *>(column->layout());
    while (QLayoutItem *item = v->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    const QString stage = column->stage();
    const QList<Json> &cards = m_columns[stage];
    auto *headingHost = new QWidget(column);
    auto *heading = new QHBoxLayout(headingHost);
    heading->setContentsMargins(0, 0, 0, 0);
    QLabel *name = boardLabel(headingHost);
    name->setText(stage);
    name->setStyleSheet(QStringLiteral("font-weight: 600;"));
    heading->addWidget(name, 1);
    QLabel *badge = boardLabel(headingHost, QStringLiteral("kanbanCount"));
    badge->setText(QString::number(cards.size()));
    const auto colors = VandoTheme::chipColors(kBoardIndigo);
    badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 9px; padding: 1px 8px; font-size: 12px;")
                             .arg(colors.fill.name(QColor::HexArgb), colors.text.name()));
    heading->addWidget(badge);
    v->addWidget(headingHost);
    QLabel *total = boardLabel(column, QStringLiteral("kanbanTotal"));
    total->setText(bt::total(_stageTotal(stage)));
    total->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(erptone::hint().name()));
    v->addWidget(total);

    auto *area = new QFrame(column);
    area->setObjectName(QStringLiteral("kanbanDropArea"));
    auto *av = new QVBoxLayout(area);
    av->setContentsMargins(4, 4, 4, 4);
    if (cards.isEmpty()) {
        QLabel *none = boardLabel(area, QStringLiteral("kanbanNoDeals"));
        none->setText(bt::noDeals);
        none->setAlignment(Qt::AlignCenter);
        none->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::hint().name()));
        av->addWidget(none, 1);
    } else {
        auto *scroll = new QScrollArea(area);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"));
        auto *list = new QWidget;
        auto *lv = new QVBoxLayout(list);
        lv->setContentsMargins(0, 0, 0, 0);
        lv->setSpacing(8);
        for (const Json &c : cards)
            lv->addWidget(_buildCard(c, list));
        lv->addStretch(1);
        scroll->setWidget(list);
        av->addWidget(scroll, 1);
    }
    v->addWidget(area, 1);
    column->restyle();
}

QWidget *OpportunitiesKanbanPage::_buildCard(const Json &card, QWidget *parent)
{
    const QString id = json::text(card, "id");
    QPointer<OpportunitiesKanbanPage> self(this);
    auto *button = new KanbanCard({}, parent);
    button->setObjectName(QStringLiteral("kanbanCard_") + id);
    button->setDrag([self, button = QPointer<QWidget>(button), id] {
        if (self && button)
            self->startDrag(button, id);
    });
    auto *v = new QVBoxLayout(button);
    // A push button's own size knows nothing of its content: the layout sets it.
    v->setSizeConstraint(QLayout::SetMinimumSize);
    v->setContentsMargins(12, 10, 12, 10);
    v->setSpacing(6);
    const QString titleText = json::text(card, "title");
    auto *title = new ElidedLabel(titleText.isEmpty() ? QStringLiteral("—") : titleText, 2, button);
    title->setObjectName(QStringLiteral("kanbanCardTitle"));
    QFont bold = title->font();
    bold.setWeight(QFont::DemiBold);
    title->setFont(bold);
    // The card's own size does not follow a wrapping child: the title's two lines at most are
    // measured at the width it has inside a column.
    title->setFixedWidth(206);
    title->setFixedHeight(title->heightForWidth(206));
    v->addWidget(title);
    auto *meta = new QHBoxLayout;
    meta->setSpacing(4);
    const QColor hint = erptone::hint();
    auto *moneyIcon = new QLabel(button);
    moneyIcon->setPixmap(VandoIcons::pixmap(QStringLiteral("attach_money"), 14, hint));
    meta->addWidget(moneyIcon);
    QLabel *value = boardLabel(button, QStringLiteral("kanbanCardValue"));
    const std::optional<Money> amount = Money::fromJson(json::find(card, "value"), m_decimals);
    value->setText(amount ? amount->grouped(Money::Decimals::whenFraction) : QStringLiteral("0"));
    value->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(hint.name()));
    meta->addWidget(value);
    meta->addStretch(1);
    const QString expected = json::text(card, "expected_close");
    if (!expected.isEmpty()) {
        auto *calendar = new QLabel(button);
        calendar->setPixmap(VandoIcons::pixmap(QStringLiteral("event"), 14, hint));
        meta->addWidget(calendar);
        QLabel *date = boardLabel(button, QStringLiteral("kanbanCardDate"));
        date->setText(expected.section(QLatin1Char('T'), 0, 0));
        date->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(hint.name()));
        meta->addWidget(date);
    }
    v->addLayout(meta);
    connect(button, &QPushButton::clicked, this, [id] { crmGo(QStringLiteral("/crm/opportunities/") + encodePathSegment(id)); });
    return button;
}

void OpportunitiesKanbanPage::startDrag(QWidget *cardWidget, const QString &id)
{
    const Json *c = card(id);
    if (!c || m_dragging)
        return;
    QPointer<QWidget> source(cardWidget);
    auto *drag = new QDrag(this);
    drag->setMimeData(mimeFor(*c));
    const QPixmap image = cardWidget->grab();
    drag->setPixmap(image.width() > 0 ? image.scaledToWidth(260, Qt::SmoothTransformation) : image);
    auto *faded = new QGraphicsOpacityEffect(cardWidget);
    faded->setOpacity(0.4);
    cardWidget->setGraphicsEffect(faded);
    // A drop changes the columns; they are rebuilt only once the drag has ended, so that the
    // dragged card is not deleted under it.
    m_dragging = true;
    drag->exec(Qt::MoveAction);
    m_dragging = false;
    if (source)
        source->setGraphicsEffect(nullptr);
    render();
}

void OpportunitiesKanbanPage::retranslate()
{
    for (const auto &apply : m_texts)
        apply();
}

void OpportunitiesKanbanPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_body)
        QTimer::singleShot(0, this, [this] { retranslate(); });
}

void OpportunitiesKanbanPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5) {
        _load();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OpportunitiesKanbanPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (auto *tools = qobject_cast<QBoxLayout *>(m_toolRow ? m_toolRow->layout() : nullptr))
        tools->setDirection(width() >= 480 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

QCoro::Task<> OpportunitiesKanbanPage::_load()
{
    if (m_loadRunning)
        co_return;
    m_loadRunning = true;
    QPointer<OpportunitiesKanbanPage> self(this);
    m_loading = true;
    m_error.reset();
    render();
    std::optional<QString> failure;
    QHash<QString, QList<Json>> fresh;
    for (const QString &stage : stages())
        fresh.insert(stage, {});
    try {
        const QString path = QStringLiteral("/crm/opportunities");
        QueryParams query{{QStringLiteral("page_size"), QStringLiteral("200")}};
        const ApiResponse answer = co_await ApiClient::instance().get(path, std::move(query));
        QString problem;
        std::optional<QList<Json>> rows;
        // An answer the server refused is no empty board: its message is shown.
        if (!answer.isSuccess())
            problem = answer.message();
        else
            rows = boardRows(answer.body(), &problem);
        if (!rows) {
            failure = problem;
        } else {
            for (const Json &row : *rows) {
                if (!row.is_object())
                    continue;
                const Json *stage = json::find(row, "stage");
                if (stage && !stage->is_null() && !stage->is_string()) {
                    failure = QStringLiteral("An opportunity's stage is not a text.");
                    break;
                }
                const QString name = json::text(row, "stage");
                if (fresh.contains(name))
                    fresh[name].append(row);
            }
        }
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    }
    if (!self)
        co_return;
    m_loadRunning = false;
    if (failure)
        m_error = failure;
    else
        m_columns = fresh;
    m_loading = false;
    render();
    Q_EMIT loadFinished();
}

void OpportunitiesKanbanPage::removeCard(const QString &stage, const QString &id)
{
    auto it = m_columns.find(stage);
    if (it != m_columns.end())
        it->removeIf([&id](const Json &c) { return json::text(c, "id") == id; });
}

QCoro::Task<> OpportunitiesKanbanPage::_moveTo(QString stage, QString id)
{
    const Json *found = card(id);
    if (!found || !m_columns.contains(stage))
        co_return;
    Json moved = *found;
    const QString oldStage = json::text(moved, "stage");
    if (oldStage == stage)
        co_return;
    QPointer<OpportunitiesKanbanPage> self(this);
    // Shown at once; put back if the server says no.
    removeCard(oldStage, id);
    moved["stage"] = stage;
    m_columns[stage].prepend(moved);
    if (!m_dragging)
        render();
    std::optional<QString> failure;
    try {
        Json body{{"stage", stage}};
        const QString path = QStringLiteral("/crm/opportunities/") + encodePathSegment(id) + QStringLiteral("/stage");
        const ApiResponse answer = co_await ApiClient::instance().patch(path, std::move(body));
        if (answer.statusCode() >= 400) {
            const Json &payload = answer.body();
            const Json *message = payload.is_object() ? json::find(payload, "message") : nullptr;
            const QString text = message && !message->is_null() ? json::textForm(*message).value_or(QStringLiteral("Failed")) : QStringLiteral("Failed");
            failure = QStringLiteral("Exception: ") + text;
        }
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    }
    if (!self)
        co_return;
    if (failure) {
        removeCard(stage, id);
        moved["stage"] = oldStage;
        if (m_columns.contains(oldStage))
            m_columns[oldStage].prepend(moved);
        if (!m_dragging)
            render();
        VandoSnack::error(this, bt::moveFailed(*failure));
    }
    Q_EMIT moveFinished();
}

} // namespace vando::crm
