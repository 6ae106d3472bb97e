#include "vando_business/features/erp_crm/interactions_list_page.h"

#include "vando_business/core/services/app_date_format.h"
#include "vando_business/features/erp_crm/crm_page_frame.h"
#include "vando_business/features/erp_crm/crm_profile_parts.h"
#include "vando_business/features/erp_crm/interaction_form_page.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/card_button.h"
#include "vando_ui/src/kit/elided_label.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vando::crm {

namespace interactions_text {
const Tr3 title{"Interactions", "Interactions", "Mawasiliano"};
const Tr3 subtitle{"Cross-entity feed of every interaction (call, email, meeting, note) logged against your CRM records",
                   "Fil de toutes les interactions enregistrées contre vos CRM",
                   "Mfululizo wa kila mwingiliano ulioingizwa dhidi ya rekodi zako za CRM"};
const Tr3 crm{"CRM", "CRM", "CRM"};
const Tr3 logInteraction{"Log interaction", "Enregistrer l'interaction", "Rekodi mwingiliano"};
const Tr3 entityType{"Entity type", "Type d'entité", "Aina ya kitu"};
const Tr3 allEntities{"All entities", "Toutes entités", "Vitu vyote"};
const Tr3 interaction{"Interaction", "Interaction", "Mwingiliano"};
const Tr3 allInteractions{"All interactions", "Toutes les interactions", "Mawasiliano yote"};
const Tr3 dateRange{"Date range", "Date range", "Date range"};
const Tr3 clearFilters{"Clear filters", "Effacer les filtres", "Futa vichujio"};
const Tr3 refresh{"Refresh", "Actualiser", "Onyesha upya"};
const Tr3 empty{"No interactions yet", "Pas encore d'interactions", "Hakuna mwingiliano bado"};
const Tr3 emptyHint{"Log a call, email, meeting or note from any lead, contact, customer or opportunity to see it here.",
                    "Log a call, email, meeting or note from any lead, contact, customer or opportunity to see it here.",
                    "Log a call, email, meeting or note from any lead, contact, customer or opportunity to see it here."};
const Tr3 logFirst{"Log first interaction", "Enregistrer la première interaction", "Rekodi mwingiliano wa kwanza"};
const Tr3 previous{"Previous", "Précédent", "Iliyotangulia"};
const Tr3 next{"Next", "Suivant", "Inayofuata"};

QString failed(const QString &message)
{
    return tr3(QStringLiteral("Failed: ") + message, QStringLiteral("Échec : ") + message, QStringLiteral("Imeshindwa: ") + message);
}
QString showing(int shown, qint64 total)
{
    const QString s = QString::number(shown);
    const QString t = QString::number(total);
    return tr3(QStringLiteral("Showing ") + s + QStringLiteral(" of ") + t, QStringLiteral("Affichage de ") + s + QStringLiteral(" sur ") + t,
               QStringLiteral("Inaonyesha ") + s + QStringLiteral(" kati ya ") + t);
}
QString pageOf(int page, int pages)
{
    const QString tail = QString::number(page) + QStringLiteral(" / ") + QString::number(pages);
    return tr3(QStringLiteral("Page ") + tail, QStringLiteral("Page ") + tail, QStringLiteral("Ukurasa ") + tail);
}
} // namespace interactions_text

namespace {

namespace lt = interactions_text;

struct InteractionLook {
    QString icon;
    QColor tone;
    QString label;
};

InteractionLook interactionLook(const QString &type)
{
    static const QHash<QString, QColor> tones{
        {QStringLiteral("call"), QColor(0x2F, 0xC6, 0xF6)},
        {QStringLiteral("email"), QColor(0x5F, 0x63, 0xF2)},
        {QStringLiteral("meeting"), QColor(0x20, 0xC9, 0x97)},
    };
    for (const CrmInteractionType &known : _interactionTypes())
        if (known.key == type)
            return {known.icon, tones.value(type, QColor(0x8C, 0x8C, 0x8C)), known.label.text()};
    return {QStringLiteral("notes"), QColor(0x8C, 0x8C, 0x8C), type};
}

QString interactionsRowText(const Json &row, const char *key)
{
    const Json *value = json::find(row, key);
    if (!value || value->is_null())
        return {};
    return json::textForm(*value).value_or(QString());
}

QLabel *interactionsLabel(QWidget *parent, const QString &name = {})
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

QLabel *interactionsHint(QWidget *parent, const QString &name = {})
{
    QLabel *label = interactionsLabel(parent, name);
    VandoTheme::follow(label, [label] { label->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(erptone::hint().name())); });
    return label;
}

QFrame *interactionsCard(QWidget *parent, const QString &name)
{
    auto *card = new QFrame(parent);
    card->setObjectName(name);
    VandoTheme::follow(card, [card, name] {
        const VandoPalette &p = VandoTheme::current().palette;
        card->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                                .arg(name, p.card.name(), p.border.name()));
    });
    return card;
}

QToolButton *interactionsIconButton(const QString &icon, QWidget *parent, const QString &name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    VandoTheme::follow(button, [button, icon] { button->setIcon(VandoIcons::icon(icon, erptone::text(), 20)); });
    return button;
}

} // namespace

InteractionsListPage::InteractionsListPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("interactionsListPage"));
    build();
    _load();
}

QueryParams InteractionsListPage::query() const
{
    QueryParams q{{QStringLiteral("page"), QString::number(m_page)}, {QStringLiteral("page_size"), QString::number(kPageSize)}};
    if (m_entityFilter)
        q.append({QStringLiteral("entity_type"), *m_entityFilter});
    if (m_typeFilter)
        q.append({QStringLiteral("type"), *m_typeFilter});
    if (m_range) {
        q.append({QStringLiteral("from"), m_range->start.toString(QStringLiteral("yyyy-MM-dd"))});
        q.append({QStringLiteral("to"), m_range->end.toString(QStringLiteral("yyyy-MM-dd"))});
    }
    return q;
}

int InteractionsListPage::pageCount(qint64 total)
{
    const qint64 pages = total <= 0 ? 1 : (total + kPageSize - 1) / kPageSize;
    return int(std::clamp<qint64>(pages, 1, 9999));
}

QString InteractionsListPage::_entityRoute(const QString &type, const QString &id)
{
    for (const CrmEntityType &known : _entityTypes())
        if (known.key == type)
            return QStringLiteral("/crm/") + known.resource + QLatin1Char('/') + encodePathSegment(id);
    return QStringLiteral("/crm/") + encodePathSegment(type) + QStringLiteral("s/") + encodePathSegment(id);
}

QString InteractionsListPage::_formatDateTime(const QString &value)
{
    if (value.isEmpty())
        return QStringLiteral("—");
    const QDateTime at = QDateTime::fromString(value, Qt::ISODateWithMs);
    if (!at.isValid())
        return value;
    return AppDateFormat::instance().formatDateTime(at.toLocalTime());
}

void InteractionsListPage::build()
{
    const auto tr = crmTextKeeper(m_texts);
    QScrollArea *scroll = crmPageScroll(this);
    auto *content = new QWidget;
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(24, 20, 24, 24);
    v->setSpacing(16);

    auto *logButton = new QPushButton(content);
    logButton->setObjectName(QStringLiteral("interactionsLog"));
    VandoTheme::follow(logButton, [logButton] { logButton->setIcon(VandoIcons::icon(QStringLiteral("add"), erptone::onFilled(), 18)); });
    connect(logButton, &QPushButton::clicked, this, [] { crmGo(QStringLiteral("/crm/interactions/add")); });
    auto *header = new VandoPageHeader({.title = lt::title.text(), .actions = {logButton}}, content);
    tr([header, logButton] {
        header->setTitle(lt::title.text());
        header->setSubtitle(lt::subtitle.text());
        header->setBreadcrumbs(QStringList{lt::crm.text(), lt::title.text()});
        logButton->setText(lt::logInteraction.text());
    });
    v->addWidget(header);

    QFrame *filters = interactionsCard(content, QStringLiteral("interactionsFilters"));
    auto *flow = new FlowLayout(filters, 12, 8);
    flow->setContentsMargins(16, 12, 16, 12);
    const auto labelled = [&](const Tr3 &caption, QWidget *input) {
        auto *box = new QWidget(filters);
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        QLabel *label = interactionsLabel(box);
        tr([label, caption] { label->setText(caption.text()); });
        h->addWidget(label);
        h->addWidget(input);
        flow->addWidget(box);
    };
    m_entityBox = new QComboBox(filters);
    m_entityBox->setObjectName(QStringLiteral("interactionsEntityFilter"));
    tr([this] {
        m_entityBox->clear();
        m_entityBox->addItem(lt::allEntities.text(), QString());
        for (const CrmEntityType &type : _entityTypes())
            m_entityBox->addItem(type.label.text(), type.key);
        m_entityBox->setCurrentIndex(m_entityFilter ? std::max(0, m_entityBox->findData(*m_entityFilter)) : 0);
    });
    connect(m_entityBox, &QComboBox::activated, this, [this](int index) {
        const QString key = m_entityBox->itemData(index).toString();
        setEntityFilter(key.isEmpty() ? std::nullopt : std::optional<QString>(key));
    });
    labelled(lt::entityType, m_entityBox);
    m_typeBox = new QComboBox(filters);
    m_typeBox->setObjectName(QStringLiteral("interactionsTypeFilter"));
    tr([this] {
        m_typeBox->clear();
        m_typeBox->addItem(lt::allInteractions.text(), QString());
        for (const CrmInteractionType &type : _interactionTypes())
            m_typeBox->addItem(VandoIcons::icon(type.icon, erptone::text(), 18), type.label.text(), type.key);
        m_typeBox->setCurrentIndex(m_typeFilter ? std::max(0, m_typeBox->findData(*m_typeFilter)) : 0);
    });
    connect(m_typeBox, &QComboBox::activated, this, [this](int index) {
        const QString key = m_typeBox->itemData(index).toString();
        setTypeFilter(key.isEmpty() ? std::nullopt : std::optional<QString>(key));
    });
    labelled(lt::interaction, m_typeBox);
    m_rangeButton = new QPushButton(filters);
    m_rangeButton->setObjectName(QStringLiteral("interactionsDateRange"));
    m_rangeButton->setProperty("vandoVariant", QStringLiteral("outlined"));
    VandoTheme::follow(m_rangeButton, [b = m_rangeButton] { b->setIcon(VandoIcons::icon(QStringLiteral("date_range"), VandoTheme::current().palette.primaryText, 18)); });
    connect(m_rangeButton, &QPushButton::clicked, this, [this] { _pickRange(); });
    flow->addWidget(m_rangeButton);
    m_clearButton = new QPushButton(filters);
    m_clearButton->setObjectName(QStringLiteral("interactionsClearFilters"));
    m_clearButton->setProperty("vandoVariant", QStringLiteral("text"));
    VandoTheme::follow(m_clearButton, [b = m_clearButton] { b->setIcon(VandoIcons::icon(QStringLiteral("clear"), VandoTheme::current().palette.primaryText, 18)); });
    connect(m_clearButton, &QPushButton::clicked, this, [this] { _clearFilters(); });
    flow->addWidget(m_clearButton);
    m_refreshButton = interactionsIconButton(QStringLiteral("refresh"), filters, QStringLiteral("interactionsRefresh"));
    connect(m_refreshButton, &QToolButton::clicked, this, [this] { _load(); });
    flow->addWidget(m_refreshButton);
    tr([this] {
        m_clearButton->setText(lt::clearFilters.text());
        m_refreshButton->setToolTip(lt::refresh.text());
    });
    v->addWidget(filters);

    QFrame *bodyCard = interactionsCard(content, QStringLiteral("interactionsBody"));
    auto *bv = new QVBoxLayout(bodyCard);
    bv->setContentsMargins(8, 8, 8, 8);
    m_body = new QStackedWidget(bodyCard);
    auto *spinnerPage = new QWidget(m_body);
    auto *sv = new QVBoxLayout(spinnerPage);
    sv->addWidget(new VandoSpinner(32, 3, spinnerPage), 0, Qt::AlignCenter);
    m_body->addWidget(spinnerPage);
    m_errorLabel = interactionsLabel(m_body, QStringLiteral("interactionsError"));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setContentsMargins(16, 16, 16, 16);
    VandoTheme::follow(m_errorLabel, [l = m_errorLabel] { l->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::on(QColor(0xFF, 0x4D, 0x4F)).name())); });
    m_body->addWidget(m_errorLabel);
    m_rowsHost = new QWidget(m_body);
    m_rowsLayout = new QVBoxLayout(m_rowsHost);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_body->addWidget(m_rowsHost);
    auto *emptyPage = new QWidget(m_body);
    emptyPage->setObjectName(QStringLiteral("interactionsEmpty"));
    auto *ev = new QVBoxLayout(emptyPage);
    ev->setContentsMargins(24, 32, 24, 32);
    ev->setSpacing(8);
    auto *emptyIcon = new QLabel(emptyPage);
    VandoTheme::follow(emptyIcon, [emptyIcon] { emptyIcon->setPixmap(VandoIcons::pixmap(QStringLiteral("chat_bubble_outline"), 48, erptone::hint())); });
    ev->addWidget(emptyIcon, 0, Qt::AlignCenter);
    QLabel *emptyTitle = interactionsLabel(emptyPage);
    VandoTheme::follow(emptyTitle, [emptyTitle] { emptyTitle->setStyleSheet(QStringLiteral("color: %1; font-size: 16px;").arg(erptone::hint().name())); });
    ev->addWidget(emptyTitle, 0, Qt::AlignCenter);
    QLabel *emptyHint = interactionsHint(emptyPage);
    emptyHint->setWordWrap(true);
    emptyHint->setAlignment(Qt::AlignCenter);
    ev->addWidget(emptyHint);
    auto *logFirst = new QPushButton(emptyPage);
    logFirst->setObjectName(QStringLiteral("interactionsLogFirst"));
    VandoTheme::follow(logFirst, [logFirst] { logFirst->setIcon(VandoIcons::icon(QStringLiteral("add"), erptone::onFilled(), 18)); });
    connect(logFirst, &QPushButton::clicked, this, [] { crmGo(QStringLiteral("/crm/interactions/add")); });
    ev->addWidget(logFirst, 0, Qt::AlignCenter);
    tr([emptyTitle, emptyHint, logFirst] {
        emptyTitle->setText(lt::empty.text());
        emptyHint->setText(lt::emptyHint.text());
        logFirst->setText(lt::logFirst.text());
    });
    m_body->addWidget(emptyPage);
    bv->addWidget(m_body);
    v->addWidget(bodyCard);

    m_pager = new QWidget(content);
    m_pager->setObjectName(QStringLiteral("interactionsPager"));
    auto *pv = new QHBoxLayout(m_pager);
    pv->setContentsMargins(0, 0, 0, 0);
    m_showing = interactionsHint(m_pager, QStringLiteral("interactionsShowing"));
    pv->addWidget(m_showing);
    pv->addStretch(1);
    m_previous = interactionsIconButton(QStringLiteral("chevron_left"), m_pager, QStringLiteral("interactionsPrevious"));
    connect(m_previous, &QToolButton::clicked, this, [this] { _reload(m_page - 1); });
    pv->addWidget(m_previous);
    m_pageText = interactionsLabel(m_pager, QStringLiteral("interactionsPageText"));
    pv->addWidget(m_pageText);
    m_next = interactionsIconButton(QStringLiteral("chevron_right"), m_pager, QStringLiteral("interactionsNext"));
    connect(m_next, &QToolButton::clicked, this, [this] { _reload(m_page + 1); });
    pv->addWidget(m_next);
    tr([this] {
        m_previous->setToolTip(lt::previous.text());
        m_next->setToolTip(lt::next.text());
    });
    v->addWidget(m_pager);
    v->addStretch(1);
    scroll->setWidget(content);
    tr([this] {
        render();
        renderRows();
    });
}

void InteractionsListPage::render()
{
    m_rangeButton->setText(m_range ? AppDateFormat::instance().formatDate(QDateTime(m_range->start, QTime(0, 0)))
                                         + QStringLiteral(" → ") + AppDateFormat::instance().formatDate(QDateTime(m_range->end, QTime(0, 0)))
                                   : lt::dateRange.text());
    m_clearButton->setVisible(m_entityFilter || m_typeFilter || m_range);
    m_refreshButton->setEnabled(!m_loading);
    if (m_loading && m_rows.isEmpty())
        m_body->setCurrentIndex(0);
    else if (m_error)
        m_body->setCurrentIndex(1);
    else if (!m_rows.isEmpty())
        m_body->setCurrentIndex(2);
    else
        m_body->setCurrentIndex(3);
    m_errorLabel->setText(m_error ? lt::failed(*m_error) : QString());
    const int pages = pageCount(m_total);
    m_pager->setVisible(m_total > kPageSize);
    m_showing->setText(lt::showing(int(m_rows.size()), m_total));
    m_pageText->setText(lt::pageOf(m_page, pages));
    m_previous->setEnabled(!m_loading && m_page > 1);
    m_next->setEnabled(!m_loading && m_page < pages);
}

void InteractionsListPage::renderRows()
{
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (i > 0) {
            auto *line = new QFrame(m_rowsHost);
            line->setFixedHeight(1);
            VandoTheme::follow(line, [line] { line->setStyleSheet(QStringLiteral("background: %1;").arg(erptone::border().name())); });
            m_rowsLayout->addWidget(line);
        }
        m_rowsLayout->addWidget(_buildRow(m_rows[i], m_rowsHost));
    }
}

QWidget *InteractionsListPage::_buildRow(const Json &row, QWidget *parent)
{
    const QString type = json::has(row, "type") && !json::find(row, "type")->is_null() ? interactionsRowText(row, "type") : QStringLiteral("note");
    const QString entityType = interactionsRowText(row, "entity_type");
    const QString entityId = interactionsRowText(row, "entity_id");
    const QString notes = interactionsRowText(row, "notes");
    const QString author = interactionsRowText(row, "created_by");
    const InteractionLook look = interactionLook(type);

    auto *button = new VandoCardButton(parent);
    button->setObjectName(QStringLiteral("interactionRow"));
    button->setProperty("route", entityType.isEmpty() || entityId.isEmpty() ? QString() : _entityRoute(entityType, entityId));
    auto *h = new QHBoxLayout(button);
    // A push button's own size knows nothing of its content: the layout sets it.
    h->setSizeConstraint(QLayout::SetMinimumSize);
    h->setContentsMargins(12, 10, 12, 10);
    h->setSpacing(12);
    auto *avatar = new QLabel(button);
    avatar->setFixedSize(36, 36);
    avatar->setAlignment(Qt::AlignCenter);
    VandoTheme::follow(avatar, [avatar, look] {
        const auto colors = VandoTheme::chipColors(look.tone);
        avatar->setStyleSheet(QStringLiteral("background: %1; border-radius: 18px;").arg(colors.fill.name(QColor::HexArgb)));
        avatar->setPixmap(VandoIcons::pixmap(look.icon, 20, colors.text));
    });
    h->addWidget(avatar, 0, Qt::AlignTop);
    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(8);
    QLabel *typeLabel = interactionsLabel(button, QStringLiteral("interactionRowType"));
    typeLabel->setText(look.label);
    typeLabel->setStyleSheet(QStringLiteral("font-weight: 600;"));
    titleLine->addWidget(typeLabel);
    if (!entityType.isEmpty()) {
        QLabel *tag = interactionsLabel(button, QStringLiteral("interactionRowTag"));
        tag->setText(entityTypeLabel(entityType));
        VandoTheme::follow(tag, [tag] {
            const auto colors = VandoTheme::chipColors(QColor(0x5F, 0x63, 0xF2));
            tag->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 1px 8px; font-size: 11px;")
                                   .arg(colors.fill.name(QColor::HexArgb), colors.text.name()));
        });
        titleLine->addWidget(tag);
    }
    titleLine->addStretch(1);
    text->addLayout(titleLine);
    if (!notes.isEmpty()) {
        auto *notesLabel = new ElidedLabel(notes, 2, button);
        notesLabel->setObjectName(QStringLiteral("interactionRowNotes"));
        // The row's own size does not follow a wrapping child: room for the second line is
        // kept when the note will not fit on one.
        const QFontMetrics metrics(notesLabel->font());
        const bool twoLines = notes.contains(QLatin1Char('\n')) || metrics.horizontalAdvance(notes) > 640;
        notesLabel->setMinimumHeight(metrics.lineSpacing() * (twoLines ? 2 : 1) + 2);
        text->addWidget(notesLabel);
    }
    QStringList meta{_formatDateTime(interactionsRowText(row, "created_at"))};
    if (!author.isEmpty())
        meta << QStringLiteral("by ") + author;
    QLabel *metaLabel = interactionsHint(button, QStringLiteral("interactionRowMeta"));
    metaLabel->setText(meta.join(QStringLiteral(" · ")));
    text->addWidget(metaLabel);
    h->addLayout(text, 1);
    auto *chevron = new QLabel(button);
    VandoTheme::follow(chevron, [chevron] { chevron->setPixmap(VandoIcons::pixmap(QStringLiteral("chevron_right"), 20, erptone::hint())); });
    h->addWidget(chevron);
    connect(button, &QPushButton::clicked, this, [button] {
        const QString route = button->property("route").toString();
        if (!route.isEmpty())
            crmGo(route);
    });
    return button;
}

void InteractionsListPage::retranslate()
{
    for (const auto &apply : m_texts)
        apply();
}

void InteractionsListPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_pager)
        QTimer::singleShot(0, this, [this] { retranslate(); });
}

void InteractionsListPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 && !m_loading) {
        _load();
        return;
    }
    QWidget::keyPressEvent(event);
}

void InteractionsListPage::setEntityFilter(const std::optional<QString> &key)
{
    m_entityFilter = key;
    m_entityBox->setCurrentIndex(key ? std::max(0, m_entityBox->findData(*key)) : 0);
    _reload(1);
}

void InteractionsListPage::setTypeFilter(const std::optional<QString> &key)
{
    m_typeFilter = key;
    m_typeBox->setCurrentIndex(key ? std::max(0, m_typeBox->findData(*key)) : 0);
    _reload(1);
}

void InteractionsListPage::setRange(const std::optional<TenantDateRange> &range)
{
    m_range = range;
    _reload(1);
}

void InteractionsListPage::_reload(int page)
{
    m_page = page;
    _load();
}

void InteractionsListPage::_clearFilters()
{
    m_entityFilter.reset();
    m_typeFilter.reset();
    m_range.reset();
    m_entityBox->setCurrentIndex(0);
    m_typeBox->setCurrentIndex(0);
    _reload(1);
}

QCoro::Task<> InteractionsListPage::_pickRange()
{
    QPointer<InteractionsListPage> self(this);
    const std::optional<TenantDateRange> initial = m_range;
    const std::optional<TenantDateRange> picked = co_await showTenantDateRangePicker(this, initial);
    if (!self || !picked)
        co_return;
    setRange(picked);
}

QCoro::Task<> InteractionsListPage::_load()
{
    QPointer<InteractionsListPage> self(this);
    // A filter may change while a page is loading: only the answer of the latest request shows,
    // so the rows always belong to the filters and page on screen.
    const quint64 generation = ++m_generation;
    m_loading = true;
    m_error.reset();
    render();
    QueryParams q = query();
    std::optional<ApiResponse> answer;
    std::optional<QString> failure;
    try {
        const QString path = QStringLiteral("/crm/activities");
        answer = co_await ApiClient::instance().get(path, std::move(q));
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    }
    if (!self || generation != m_generation)
        co_return;
    if (failure) {
        m_error = failure;
    } else if (!answer->isSuccess()) {
        m_error = answer->message();
    } else {
        QList<Json> rows;
        for (const Json &row : answer->list())
            if (row.is_object())
                rows.append(row);
        m_rows = rows;
        const Json &data = answer->data();
        const Json *total = data.is_object() ? json::find(data, "total") : nullptr;
        m_total = total && total->is_number_integer() ? json::integerOf(*total).value_or(rows.size()) : rows.size();
        renderRows();
    }
    m_loading = false;
    render();
    Q_EMIT loadFinished();
}

} // namespace vando::crm
