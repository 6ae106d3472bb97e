#include "vando_business/shared/pickers/party_picker_field.h"

#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/pickers/api_call.h"
#include "vando_business/shared/pickers/floating_list.h"
#include "vando_business/shared/pickers/party_quick_create.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

namespace vando {

namespace party_picker_detail {

const QColor kBrand(0x5F, 0x63, 0xF2);

// A round avatar with a letter or an icon.
QPixmap avatar(int radius, const QString &letter, const QString &icon)
{
    const int size = radius * 2;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE8, 0xE9, 0xFD));
    p.drawEllipse(0, 0, size, size);
    if (!icon.isEmpty()) {
        VandoIcons::paint(&p, QRectF(0, 0, size, size), icon, kBrand, radius);
    } else {
        QFont font = QApplication::font();
        font.setPixelSize(radius);
        font.setWeight(QFont::DemiBold);
        p.setFont(font);
        p.setPen(kBrand);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, letter);
    }
    return pixmap;
}

QString firstLetter(const std::optional<QString> &name)
{
    const QString trimmed = name.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1).toUpper();
}

QString partyIdOf(const Json &record)
{
    if (json::has(record, "party_id"))
        return json::text(record, "party_id");
    return json::text(record, "id");
}

} // namespace party_picker_detail

PartyPickerFieldBase::PartyPickerFieldBase(PartyPickerConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config))
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(300);
    connect(&m_debounce, &QTimer::timeout, this, [this] { runSearch(m_pendingText); });
}

PartyPickerFieldBase::~PartyPickerFieldBase()
{
    m_debounce.stop();
    if (m_list)
        m_list->deleteLater();
}

void PartyPickerFieldBase::start()
{
    buildUi();
    m_partyId = m_config.initialPartyId;
    m_displayName = m_config.initialDisplayName;
    if (m_partyId && !m_displayName)
        resolveName(*m_partyId);
    render();
}

void PartyPickerFieldBase::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);
    m_caption = new QLabel;
    m_caption->setObjectName(QStringLiteral("partyPickerCaption"));
    m_caption->setTextFormat(Qt::RichText);
    m_box = new QFrame;
    m_box->setObjectName(QStringLiteral("partyPickerBox"));
    auto *boxLayout = new QVBoxLayout(m_box);
    boxLayout->setContentsMargins(8, 4, 8, 4);
    m_pages = new QStackedWidget;
    boxLayout->addWidget(m_pages);

    // Nothing selected: the search input and the "New" button.
    auto *empty = new QWidget;
    auto *emptyLayout = new QBoxLayout(QBoxLayout::LeftToRight, empty);
    emptyLayout->setObjectName(QStringLiteral("partyPickerEmptyLayout"));
    emptyLayout->setContentsMargins(0, 0, 0, 0);
    auto *searchRow = new QHBoxLayout;
    m_searchIcon = new QLabel;
    m_searchIcon->setPixmap(VandoIcons::pixmap(QStringLiteral("search"), 18, QColor(0x75, 0x75, 0x75)));
    m_searchSpinner = new VandoSpinner(16, 2);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("partyPickerSearch"));
    m_search->setFrame(false);
    m_search->installEventFilter(this);
    searchRow->addWidget(m_searchIcon);
    searchRow->addWidget(m_searchSpinner);
    searchRow->addWidget(m_search, 1);
    m_rule = new QFrame;
    m_rule->setStyleSheet(QStringLiteral("background: rgba(0,0,0,0.12);"));
    m_newButton = new QPushButton;
    m_newButton->setObjectName(QStringLiteral("partyPickerNew"));
    m_newButton->setFlat(true);
    m_newButton->setCursor(Qt::PointingHandCursor);
    emptyLayout->addLayout(searchRow, 1);
    emptyLayout->addWidget(m_rule);
    emptyLayout->addWidget(m_newButton, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_pages->addWidget(empty);

    // A party selected: avatar, name and the clear button.
    auto *selected = new QWidget;
    auto *selectedLayout = new QHBoxLayout(selected);
    selectedLayout->setContentsMargins(0, 2, 0, 2);
    m_avatar = new QLabel;
    m_avatarSpinner = new VandoSpinner(12, 2);
    m_selectedName = new QLabel;
    m_selectedName->setObjectName(QStringLiteral("partyPickerSelected"));
    m_selectedName->setMinimumWidth(20);
    m_clearButton = new QToolButton;
    m_clearButton->setObjectName(QStringLiteral("partyPickerClear"));
    m_clearButton->setAutoRaise(true);
    m_clearButton->setIcon(VandoIcons::icon(QStringLiteral("close"), QColor(0x61, 0x61, 0x61), 16));
    selectedLayout->addWidget(m_avatar);
    selectedLayout->addWidget(m_avatarSpinner);
    selectedLayout->addWidget(m_selectedName, 1);
    selectedLayout->addWidget(m_clearButton);
    m_pages->addWidget(selected);

    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("partyPickerError"));
    m_error->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::error().name()));
    outer->addWidget(m_caption);
    outer->addWidget(m_box);
    outer->addWidget(m_error);

    connect(m_search, &QLineEdit::textEdited, this, &PartyPickerFieldBase::onTextEdited);
    connect(m_clearButton, &QToolButton::clicked, this, &PartyPickerFieldBase::clearSelection);
    connect(m_newButton, &QPushButton::clicked, this, [this] {
        closeList();
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        openQuickCreate();
    });
}

void PartyPickerFieldBase::setConfig(PartyPickerConfig config)
{
    const bool newInitial = config.initialPartyId != m_config.initialPartyId;
    m_config = std::move(config);
    if (newInitial) {
        m_partyId = m_config.initialPartyId;
        m_displayName = m_config.initialDisplayName;
        m_resolving = false;
        ++m_resolveGeneration;
        if (m_partyId && !m_displayName)
            resolveName(*m_partyId);
    }
    render();
}

QWidget *PartyPickerFieldBase::floatingList() const
{
    return m_list;
}

QString PartyPickerFieldBase::rowTitle(const Json &record) const
{
    return nameOf(record);
}

std::optional<QString> PartyPickerFieldBase::validationError() const
{
    if (m_config.required && m_partyId.value_or(QString()).isEmpty())
        return m_config.label
               + tr3(QStringLiteral(" is required"), QStringLiteral(" est obligatoire"),
                     QStringLiteral(" inahitajika"));
    return std::nullopt;
}

std::optional<QString> PartyPickerFieldBase::validate()
{
    m_errorText = validationError();
    render();
    return m_errorText;
}

void PartyPickerFieldBase::setErrorText(const std::optional<QString> &text)
{
    m_errorText = text;
    render();
}

void PartyPickerFieldBase::onTextEdited(const QString &text)
{
    m_debounce.stop();
    if (text.trimmed().isEmpty()) {
        closeList();
        m_results.clear();
        return;
    }
    m_pendingText = text;
    m_debounce.start();
    // The list follows the box by itself (see FloatingList); nothing to reopen here.
}

void PartyPickerFieldBase::runSearch(QString text)
{
    m_searching = true;
    render();
    const quint64 generation = ++m_searchGeneration;
    const QString path = kind().searchPath;
    const QueryParams query{{QStringLiteral("q"), text.trimmed()}, {QStringLiteral("limit"), QStringLiteral("10")}};
    callThen(this, [path, query] { return ApiClient::instance().get(path, query); },
             [this, generation](CallOutcome outcome) {
                 // An older search that answers after a newer one has nothing to say.
                 if (generation != m_searchGeneration)
                     return;
                 m_searching = false;
                 m_results.clear();
                 if (!outcome.ok()) {
                     render();
                     return;
                 }
                 const ApiResponse &response = *outcome.response;
                 if (response.isSuccess() && response.body().is_array())
                     for (const Json &row : response.body())
                         if (row.is_object())
                             m_results.append(row);
                 render();
                 openList();
             });
}

void PartyPickerFieldBase::resolveName(QString partyId)
{
    m_resolving = true;
    const quint64 generation = ++m_resolveGeneration;
    const QString path = pathWithId(kind().searchPath, partyId);
    callThen(this, [path] { return ApiClient::instance().get(path); },
             [this, generation, partyId](CallOutcome outcome) {
                 if (generation != m_resolveGeneration)
                     return;
                 m_resolving = false;
                 if (outcome.ok() && outcome.response->isSuccess() && outcome.response->body().is_object()) {
                     if (const auto record = recordFromDetail(outcome.response->body())) {
                         const QString name = nameOf(*record);
                         m_displayName = name.isEmpty() ? partyId : name;
                     }
                 }
                 render();
             });
    render();
}

PartyPickerFieldBase::ListPlacement PartyPickerFieldBase::placeList(int boxTop, int boxHeight, int windowHeight,
                                                                    int topInset, int bottomInset)
{
    const int below = windowHeight - bottomInset - (boxTop + boxHeight + 4);
    const int above = boxTop - topInset - 4;
    ListPlacement placement;
    placement.upwards = below < 160 && above > below;
    placement.maxHeight = std::clamp(placement.upwards ? above : below, 0, 260);
    return placement;
}

void PartyPickerFieldBase::openList()
{
    closeList();
    if (m_results.isEmpty() && !m_searching)
        return;
    QWidget *top = window();
    const QPoint boxTop = m_box->mapTo(top, QPoint(0, 0));
    const ListPlacement placement = placeList(boxTop.y(), m_box->height(), top->height());
    if (placement.maxHeight <= 0)
        return;
    if (!m_list) {
        auto *list = new FloatingList(m_box);
        connect(list, &FloatingList::activated, this, [this](int row) {
            if (row >= 0 && row < m_results.size())
                selectRecord(m_results.at(row));
        });
        m_list = list;
    }
    fillList();
    static_cast<FloatingList *>(m_list.data())->open(placement.maxHeight, placement.upwards);
}

void PartyPickerFieldBase::closeList()
{
    if (m_list)
        static_cast<FloatingList *>(m_list.data())->close();
}

void PartyPickerFieldBase::fillList()
{
    auto *floating = static_cast<FloatingList *>(m_list.data());
    QListWidget *list = floating->list();
    list->clear();
    list->setIconSize(QSize(32, 32));
    if (m_searching && m_results.isEmpty()) {
        new QListWidgetItem(QStringLiteral("…"), list);
        return;
    }
    if (m_results.isEmpty()) {
        new QListWidgetItem(kind().noMatches, list);
        return;
    }
    for (const Json &record : m_results) {
        const QString title = rowTitle(record);
        const QString subtitle = rowSubtitle(record);
        auto *item = new QListWidgetItem(subtitle.isEmpty() ? title : title + QLatin1Char('\n') + subtitle, list);
        item->setIcon(QIcon(party_picker_detail::avatar(16, party_picker_detail::firstLetter(nameOf(record)),
                                                        kind().avatarIcon)));
        item->setSizeHint(QSize(0, 48));
    }
}

void PartyPickerFieldBase::selectRecord(const Json &record)
{
    const QString partyId = party_picker_detail::partyIdOf(record);
    const QString name = nameOf(record);
    m_partyId = partyId.isEmpty() ? std::nullopt : std::optional<QString>(partyId);
    m_displayName = name.isEmpty() ? partyId : name;
    m_resolving = false;
    ++m_resolveGeneration;
    m_search->clear();
    closeList();
    m_errorText.reset();
    render();
    if (m_config.onChanged)
        m_config.onChanged(m_partyId, m_displayName);
    Q_EMIT valueChanged(m_partyId);
    afterSelection(record, partyId);
}

void PartyPickerFieldBase::clearSelection()
{
    m_partyId.reset();
    m_displayName.reset();
    m_search->clear();
    closeList();
    render();
    if (m_config.onChanged)
        m_config.onChanged(std::nullopt, std::nullopt);
    Q_EMIT valueChanged(std::nullopt);
}

void PartyPickerFieldBase::onSheetResult(const std::optional<Json> &record)
{
    if (record && record->is_object())
        selectRecord(*record);
}

bool PartyPickerFieldBase::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search) {
        if (event->type() == QEvent::FocusOut) {
            // A click on a row lands before the list goes.
            QTimer::singleShot(200, this, [this] {
                if (!m_search->hasFocus())
                    closeList();
            });
        } else if (event->type() == QEvent::KeyPress && m_list) {
            if (static_cast<FloatingList *>(m_list.data())->handleKey(static_cast<QKeyEvent *>(event)->key()))
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PartyPickerFieldBase::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_caption)
        render();
    QWidget::changeEvent(event);
}

void PartyPickerFieldBase::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutNewButton();
}

void PartyPickerFieldBase::layoutNewButton()
{
    if (!m_newButton)
        return;
    const Kind k = kind();
    auto *layout = static_cast<QBoxLayout *>(m_pages->widget(0)->layout());
    const bool wide = m_box->width() >= k.newButtonWideFrom;
    if (k.newButtonBelowWhenNarrow) {
        layout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        if (wide)
            m_rule->setFixedSize(1, 32);
        else {
            m_rule->setMinimumWidth(0);
            m_rule->setMaximumWidth(QWIDGETSIZE_MAX);
            m_rule->setFixedHeight(1);
        }
        m_newButton->setText(tr3(QStringLiteral("New"), QStringLiteral("Nouveau"), QStringLiteral("Mpya")));
    } else {
        m_rule->hide();
        // The inner width decides whether the word fits beside the icon.
        const int inner = m_box->contentsRect().width() - m_box->layout()->contentsMargins().left()
                          - m_box->layout()->contentsMargins().right() + 16;
        m_newButton->setText(inner >= k.newButtonWideFrom
                                 ? tr3(QStringLiteral("New"), QStringLiteral("Nouveau"), QStringLiteral("Mpya"))
                                 : QString());
    }
}

void PartyPickerFieldBase::render()
{
    const Kind k = kind();
    m_caption->setTextFormat(Qt::RichText);
    m_caption->setText(m_config.label.toHtmlEscaped()
                       + (m_config.required ? QStringLiteral("<span style='color:%1'> *</span>").arg(erptone::error().name()) : QString()));
    const bool error = m_errorText.has_value();
    m_box->setStyleSheet(QStringLiteral("#partyPickerBox { border: %1px solid %2; border-radius: 8px; }")
                             .arg(error ? QStringLiteral("1.5") : QStringLiteral("1"),
                                  error ? QStringLiteral("#B3261E") : QStringLiteral("#D0D0D0")));
    m_error->setVisible(error);
    m_error->setText(m_errorText.value_or(QString()));

    const bool selected = m_partyId.has_value();
    m_pages->setCurrentIndex(selected ? 1 : 0);
    m_search->setPlaceholderText(k.searchHint);
    m_search->setReadOnly(m_config.readOnly);
    m_searchIcon->setVisible(!m_searching);
    m_searchSpinner->setVisible(m_searching);
    m_newButton->setVisible(!m_config.readOnly);
    m_rule->setVisible(!m_config.readOnly && k.newButtonBelowWhenNarrow);
    m_newButton->setToolTip(k.newTooltip);
    m_newButton->setIcon(VandoIcons::icon(k.avatarIcon.isEmpty() ? QStringLiteral("person_add")
                                                                  : QStringLiteral("add"),
                                          party_picker_detail::kBrand, 18));
    m_newButton->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: 600; font-size: 12px; }").arg(VandoTheme::current().palette.primaryText.name()));
    layoutNewButton();

    m_avatar->setVisible(!m_resolving);
    m_avatarSpinner->setVisible(m_resolving);
    m_avatar->setPixmap(party_picker_detail::avatar(14, party_picker_detail::firstLetter(m_displayName),
                                                    k.avatarIcon));
    const QString shown = m_resolving ? tr3(QStringLiteral("Resolving…"), QStringLiteral("Résolution en cours…"),
                                            QStringLiteral("Inatafuta taarifa…"))
                                      : m_displayName.value_or(m_partyId.value_or(QString()));
    m_selectedName->setStyleSheet(m_resolving ? QStringLiteral("color: %1;").arg(erptone::hint().name()) : QString());
    m_selectedName->setText(fontMetrics().elidedText(shown, Qt::ElideRight, std::max(40, m_box->width() - 90)));
    m_selectedName->setToolTip(shown);
    m_clearButton->setVisible(!m_config.readOnly);
    if (m_list && m_list->isVisible())
        fillList();
}

// ---- persons --------------------------------------------------------------------------------

PartyPersonPickerField::PartyPersonPickerField(PartyPickerConfig config, QWidget *parent)
    : PartyPickerFieldBase(std::move(config), parent)
{
    setObjectName(QStringLiteral("partyPersonPicker"));
    start();
}

QString PartyPersonPickerField::personDisplayName(const Json &record)
{
    if (json::has(record, "full_name"))
        return json::text(record, "full_name");
    return QString(json::text(record, "first_name") + QLatin1Char(' ') + json::text(record, "last_name")).trimmed();
}

PartyPickerFieldBase::Kind PartyPersonPickerField::kind() const
{
    return {
        .searchPath = QStringLiteral("/party/persons"),
        .searchHint = tr3(QStringLiteral("Search by name, email or phone…"),
                          QStringLiteral("Rechercher par nom, email ou téléphone…"),
                          QStringLiteral("Tafuta kwa jina, barua pepe au simu…")),
        .newTooltip = tr3(QStringLiteral("Create new person in Party master"),
                          QStringLiteral("Créer une nouvelle personne dans Party master"),
                          QStringLiteral("Unda mtu mpya katika Kanuni ya Party")),
        .noMatches = tr3(QStringLiteral("No persons found"), QStringLiteral("Aucune personne trouvée"),
                         QStringLiteral("Hakuna watu waliopatikana")),
        .avatarIcon = {},
        .newButtonWideFrom = 420,
        .newButtonBelowWhenNarrow = true,
    };
}

std::optional<Json> PartyPersonPickerField::recordFromDetail(const Json &body) const
{
    const Json *person = json::find(body, "person");
    if (person && person->is_object())
        return *person;
    if (person && !person->is_null())
        return std::nullopt;
    return body;
}

QString PartyPersonPickerField::rowSubtitle(const Json &record) const
{
    QStringList parts;
    for (const char *key : {"email_primary", "phone_primary"}) {
        const QString value = json::text(record, key);
        if (!value.isEmpty())
            parts.append(value);
    }
    return parts.join(QStringLiteral(" · "));
}

void PartyPersonPickerField::openQuickCreate()
{
    QPointer<PartyPersonPickerField> self(this);
    [](QPointer<PartyPersonPickerField> field) -> QCoro::Task<> {
        std::optional<Json> record = co_await QuickCreatePersonSheet::ask(field ? field->window() : nullptr);
        if (field)
            field->onSheetResult(record);
    }(self);
}

// ---- organisations ---------------------------------------------------------------------------

PartyOrgPickerField::PartyOrgPickerField(PartyPickerConfig config, QWidget *parent)
    : PartyPickerFieldBase(std::move(config), parent)
{
    setObjectName(QStringLiteral("partyOrgPicker"));
    start();
}

QString PartyOrgPickerField::orgDisplayName(const Json &record)
{
    for (const char *key : {"trading_name", "legal_name", "display_name"})
        if (json::has(record, key))
            return json::text(record, key);
    return {};
}

QString PartyOrgPickerField::primaryEmailOf(const Json &record)
{
    QString direct = json::text(record, "email_primary").trimmed();
    if (direct.isEmpty())
        direct = json::text(record, "email").trimmed();
    if (!direct.isEmpty())
        return direct;
    const Json *points = json::find(record, "contact_points");
    if (!points || !points->is_array())
        return {};
    const Json *first = nullptr;
    for (const Json &point : *points) {
        if (!point.is_object() || json::text(point, "kind") != QStringLiteral("email"))
            continue;
        if (!first)
            first = &point;
        if (json::boolean(point, "is_primary") == std::optional<bool>(true)) {
            first = &point;
            break;
        }
    }
    return first ? json::text(*first, "value").trimmed() : QString();
}

PartyPickerFieldBase::Kind PartyOrgPickerField::kind() const
{
    return {
        .searchPath = QStringLiteral("/party/organizations"),
        .searchHint = tr3(QStringLiteral("Search by company name or reg no…"),
                          QStringLiteral("Rechercher par nom d'entreprise ou numéro d'immatriculation…"),
                          QStringLiteral("Tafuta kwa jina la kampuni au namba ya usajili…")),
        .newTooltip = tr3(QStringLiteral("Create new organization"), QStringLiteral("Créer une nouvelle organisation"),
                          QStringLiteral("Unda shirika jipya")),
        .noMatches = tr3(QStringLiteral("No organizations found"), QStringLiteral("Aucune organisation trouvée"),
                         QStringLiteral("Hakuna mashirika yaliyopatikana")),
        .avatarIcon = QStringLiteral("business"),
        .newButtonWideFrom = 280,
        .newButtonBelowWhenNarrow = false,
    };
}

std::optional<Json> PartyOrgPickerField::recordFromDetail(const Json &body) const
{
    for (const char *key : {"organization", "data"}) {
        const Json *inner = json::find(body, key);
        if (inner && inner->is_object())
            return *inner;
        if (inner && !inner->is_null())
            return std::nullopt;
    }
    return body;
}

QString PartyOrgPickerField::rowTitle(const Json &record) const
{
    const QString name = orgDisplayName(record);
    return name.isEmpty() ? tr3(QStringLiteral("(unnamed)"), QStringLiteral("(sans nom)"), QStringLiteral("(bila jina)"))
                          : name;
}

QString PartyOrgPickerField::rowSubtitle(const Json &record) const
{
    QStringList parts;
    const QString legal = json::text(record, "legal_name");
    if (!legal.isEmpty() && legal != orgDisplayName(record))
        parts.append(legal);
    const QString reg = json::text(record, "registration_no");
    if (!reg.isEmpty())
        parts.append(reg);
    return parts.join(QStringLiteral(" · "));
}

void PartyOrgPickerField::openQuickCreate()
{
    QPointer<PartyOrgPickerField> self(this);
    [](QPointer<PartyOrgPickerField> field) -> QCoro::Task<> {
        std::optional<Json> record = co_await QuickCreateOrgSheet::ask(field ? field->window() : nullptr);
        if (field)
            field->onSheetResult(record);
    }(self);
}

void PartyOrgPickerField::afterSelection(const Json &record, const QString &partyId)
{
    Json copy = record;
    const QString email = primaryEmailOf(copy);
    const auto report = [this, partyId](Json picked, QString found) {
        if (selectedPartyId() != std::optional<QString>(partyId) || partyId.isEmpty())
            return;
        picked["email_primary"] = found;
        if (config().onPicked)
            config().onPicked(picked);
    };
    if (!email.isEmpty() || partyId.isEmpty()) {
        report(copy, email);
        return;
    }
    const QString path = pathWithId(QStringLiteral("/party/organizations"), partyId);
    callThen(this, [path] { return ApiClient::instance().get(path); },
             [report, copy](CallOutcome outcome) {
                 QString found;
                 if (outcome.ok() && outcome.response->isSuccess() && outcome.response->body().is_object())
                     found = primaryEmailOf(outcome.response->body());
                 report(copy, found);
             });
}

} // namespace vando
