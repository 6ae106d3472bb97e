#include "vando_business/features/erp_crm/interaction_form_page.h"

#include "vando_business/features/erp_crm/crm_page_frame.h"
#include "vando_business/features/erp_crm/crm_profile_parts.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/widgets/page_header.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace vando::crm {

namespace interaction_text {
const Tr3 title{"Log Interaction", "Journaliser Interaction", "Rekodi Mawasiliano"};
const Tr3 subtitle{"Record a call, email, meeting or note against a CRM entity",
                   "Enregistrer appel, email, réunion ou note contre une entité CRM",
                   "Rekodi simu, barua pepe, mkutano au maelezo dhidi ya kitu cha CRM"};
const Tr3 crm{"CRM", "CRM", "CRM"};
const Tr3 interactions{"Interactions", "Interactions", "Mawasiliano"};
const Tr3 add{"Add", "Ajouter", "Ongeza"};
const Tr3 against{"Against", "Contre", "Dhidi ya"};
const Tr3 againstHelp{"Which CRM record this interaction is about", "Quel enregistrement CRM concerne cette interaction",
                      "Rekodi ya CRM inayohusu mwingiliano huu"};
const Tr3 required{"Required", "Requis", "Inahitajika"};
const Tr3 type{"Type", "Type", "Aina"};
const Tr3 notes{"Notes", "Notes", "Maelezo"};
const Tr3 notesHint{"What was discussed, decided, or followed up?", "Que s'est-il discuté, décidé ou suivi ?",
                    "Nini kilijadiliwa, kuamua, au kufuatiliwa?"};
const Tr3 notesEmpty{"Notes are required", "Les notes sont requises", "Maelezo yanahitajika"};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 save{"Log interaction", "Enregistrer l'interaction", "Rekodi mwingiliano"};
const Tr3 logged{"Interaction logged", "Interaction logged", "Interaction logged"};

QString noRows(const QString &label)
{
    return tr3(QStringLiteral("No records found for ") + label + QStringLiteral(". Create one first."),
               QStringLiteral("Aucun enregistrement pour ") + label + QStringLiteral(". Créez-en un d'abord."),
               QStringLiteral("Hakuna rekodi za ") + label + QStringLiteral(" zilizopatikana. Unda moja kwanza."));
}
QString selectEntity(const QString &label)
{
    return tr3(QStringLiteral("Select an entity: ") + label, QStringLiteral("Sélectionnez une entité : ") + label,
               QStringLiteral("Chagua rekodi: ") + label);
}
QString failed(const QString &message)
{
    return tr3(QStringLiteral("Failed: ") + message, QStringLiteral("Échec : ") + message, QStringLiteral("Imeshindwa: ") + message);
}
} // namespace interaction_text

namespace {

namespace it = interaction_text;

const CrmEntityType *interactionEntityType(const QString &key)
{
    for (const CrmEntityType &type : _entityTypes())
        if (type.key == key)
            return &type;
    return nullptr;
}

QLabel *interactionLabel(QWidget *parent, const QString &name = {})
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

} // namespace

const QList<CrmEntityType> &_entityTypes()
{
    static const QList<CrmEntityType> types{
        {QStringLiteral("lead"), {"Lead", "Prospect", "Mwelekeo"}, QStringLiteral("leads")},
        {QStringLiteral("contact"), {"Contact", "Contact", "Mawasiliano"}, QStringLiteral("contacts")},
        {QStringLiteral("customer"), {"Customer", "Client", "Mteja"}, QStringLiteral("customers")},
        {QStringLiteral("opportunity"), {"Opportunity", "Opportunité", "Fursa"}, QStringLiteral("opportunities")},
    };
    return types;
}

QString entityTypeLabel(const QString &key)
{
    const CrmEntityType *type = interactionEntityType(key);
    return type ? type->label.text() : key;
}

const QList<CrmInteractionType> &_interactionTypes()
{
    static const QList<CrmInteractionType> types{
        {QStringLiteral("call"), QStringLiteral("phone"), {"Call", "Appeler", "Piga Simu"}},
        {QStringLiteral("email"), QStringLiteral("email"), {"Email", "E-mail", "Barua pepe"}},
        {QStringLiteral("meeting"), QStringLiteral("event"), {"Meeting", "Réunion", "Mkutano"}},
        {QStringLiteral("note"), QStringLiteral("notes"), {"Note", "Note", "Kumbuka"}},
    };
    return types;
}

QString InteractionAddPage::_entityLabel(const Json &row)
{
    if (const QString title = json::text(row, "title"); !title.isEmpty())
        return title;
    if (const Json &person = json::object(row, "person"); !person.empty()) {
        const QString name = json::has(person, "full_name") ? json::text(person, "full_name") : json::text(person, "display_name");
        if (!name.isEmpty())
            return name;
    }
    if (const QString id = json::text(row, "id"); !id.isEmpty())
        return id;
    return QStringLiteral("(unnamed)");
}

InteractionAddPage::InteractionAddPage(std::optional<QString> entityType, std::optional<QString> entityId, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("interactionAddPage"));
    _entityType = entityType && interactionEntityType(*entityType) ? *entityType : QStringLiteral("lead");
    _pendingEntityId = entityId;
    build();
    _loadEntities();
}

void InteractionAddPage::build()
{
    const auto tr = crmTextKeeper(m_texts);
    QScrollArea *scroll = crmPageScroll(this);
    m_page = new QWidget;
    auto *v = new QVBoxLayout(m_page);
    v->setSpacing(16);
    auto *header = buildPageHeader(it::title.text(), {}, m_page);
    tr([header] {
        header->setTitle(it::title.text());
        header->setSubtitle(it::subtitle.text());
        header->setBreadcrumbs(QStringList{it::crm.text(), it::interactions.text(), it::add.text()});
    });
    v->addWidget(header);

    auto *card = new QFrame(m_page);
    m_card = card;
    card->setObjectName(QStringLiteral("interactionCard"));
    VandoTheme::follow(card, [card] {
        const VandoPalette &p = VandoTheme::current().palette;
        card->setStyleSheet(QStringLiteral("QFrame#interactionCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                                .arg(p.card.name(), p.border.name()));
    });
    auto *c = new QVBoxLayout(card);
    c->setSpacing(8);

    auto *typeCaption = interactionLabel(card);
    typeCaption->setStyleSheet(QStringLiteral("font-weight: 600;"));
    tr([typeCaption] { typeCaption->setText(it::against.text()); });
    c->addWidget(typeCaption);
    m_typeBox = new QComboBox(card);
    m_typeBox->setObjectName(QStringLiteral("interactionEntityType"));
    tr([this] {
        m_typeBox->clear();
        for (const CrmEntityType &type : _entityTypes())
            m_typeBox->addItem(type.label.text(), type.key);
        m_typeBox->setCurrentIndex(std::max(0, m_typeBox->findData(_entityType)));
    });
    connect(m_typeBox, &QComboBox::activated, this, [this](int index) { chooseEntityType(m_typeBox->itemData(index).toString()); });
    c->addWidget(m_typeBox);
    auto *help = interactionLabel(card);
    VandoTheme::follow(help, [help] { help->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(erptone::hint().name())); });
    tr([help] { help->setText(it::againstHelp.text()); });
    c->addWidget(help);

    m_progress = new QProgressBar(card);
    m_progress->setObjectName(QStringLiteral("interactionEntitiesLoading"));
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    c->addWidget(m_progress);
    m_entityCaption = interactionLabel(card);
    m_entityCaption->setStyleSheet(QStringLiteral("font-weight: 600;"));
    c->addWidget(m_entityCaption);
    m_entityBox = new QComboBox(card);
    m_entityBox->setObjectName(QStringLiteral("interactionEntity"));
    m_entityBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_entityBox->setMinimumContentsLength(20);
    connect(m_entityBox, &QComboBox::activated, this, [this](int index) {
        _entityId = m_entityBox->itemData(index).toString();
        m_entityError->setVisible(false);
    });
    c->addWidget(m_entityBox);
    m_entityError = interactionLabel(card, QStringLiteral("interactionEntityError"));
    VandoTheme::follow(m_entityError, [l = m_entityError] { l->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(erptone::error().name())); });
    m_entityError->setVisible(false);
    c->addWidget(m_entityError);
    m_noRows = interactionLabel(card, QStringLiteral("interactionNoEntities"));
    VandoTheme::follow(m_noRows, [l = m_noRows] {
        l->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::on(QColor(0xFA, 0x8C, 0x16)).name()));
    });
    c->addWidget(m_noRows);

    auto *chipCaption = interactionLabel(card);
    chipCaption->setStyleSheet(QStringLiteral("font-weight: 600;"));
    tr([chipCaption] { chipCaption->setText(it::type.text()); });
    c->addWidget(chipCaption);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    for (const CrmInteractionType &type : _interactionTypes()) {
        auto *chip = new QToolButton(card);
        chip->setObjectName(QStringLiteral("interactionType_") + type.key);
        chip->setCheckable(true);
        chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        chip->setCursor(Qt::PointingHandCursor);
        VandoTheme::follow(chip, [chip, icon = type.icon] {
            const VandoPalette &p = VandoTheme::current().palette;
            const auto colors = VandoTheme::chipColors(p.primary);
            chip->setIcon(VandoIcons::icon(icon, chip->isChecked() ? colors.text : erptone::hint(), 18));
            chip->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 14px; padding: 4px 10px; color: %2; background: transparent; }"
                                               "QToolButton:checked { background: %3; color: %4; border-color: %4; }")
                                    .arg(p.border.name(), erptone::text().name(), colors.fill.name(QColor::HexArgb), colors.text.name()));
        });
        const QString key = type.key;
        connect(chip, &QToolButton::clicked, this, [this, key] {
            _interactionType = key;
            render();
        });
        tr([chip, label = type.label] { chip->setText(label.text()); });
        m_chips.append(chip);
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    c->addLayout(chips);

    auto *notesCaption = interactionLabel(card);
    notesCaption->setStyleSheet(QStringLiteral("font-weight: 600;"));
    tr([notesCaption] { notesCaption->setText(it::notes.text()); });
    c->addWidget(notesCaption);
    m_notes = new QPlainTextEdit(card);
    m_notes->setObjectName(QStringLiteral("interactionNotes"));
    m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * 5 + 18);
    tr([this] { m_notes->setPlaceholderText(it::notesHint.text()); });
    c->addWidget(m_notes);
    m_notesError = interactionLabel(card, QStringLiteral("interactionNotesError"));
    VandoTheme::follow(m_notesError, [l = m_notesError] { l->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(erptone::error().name())); });
    m_notesError->setVisible(false);
    tr([this] {
        m_notesError->setText(it::notesEmpty.text());
        m_entityError->setText(it::required.text());
    });
    c->addWidget(m_notesError);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(card);
    m_cancel->setObjectName(QStringLiteral("interactionCancel"));
    m_cancel->setProperty("vandoVariant", QStringLiteral("outlined"));
    tr([this] { m_cancel->setText(it::cancel.text()); });
    connect(m_cancel, &QPushButton::clicked, this, [] { crmGo(QStringLiteral("/crm/dashboard")); });
    buttons->addWidget(m_cancel);
    m_save = new QPushButton(card);
    m_save->setObjectName(QStringLiteral("interactionSave"));
    tr([this] { m_save->setText(it::save.text()); });
    connect(m_save, &QPushButton::clicked, this, [this] { _submit(); });
    buttons->addWidget(m_save);
    c->addLayout(buttons);

    v->addWidget(card);
    v->addStretch(1);
    scroll->setWidget(m_page);
    tr([this] { render(); });
}

QString InteractionAddPage::entityLabelOfType() const
{
    return entityTypeLabel(_entityType);
}

void InteractionAddPage::render()
{
    m_progress->setVisible(_loadingEntities);
    const bool hasRows = !_loadingEntities && !_entities.isEmpty();
    m_entityCaption->setVisible(hasRows);
    m_entityBox->setVisible(hasRows);
    if (!hasRows)
        m_entityError->setVisible(false);
    m_noRows->setVisible(!_loadingEntities && _entities.isEmpty());
    m_noRows->setText(it::noRows(entityLabelOfType()));
    m_entityCaption->setText(entityLabelOfType());
    m_entityBox->clear();
    const QFontMetrics metrics(m_entityBox->font());
    for (const Json &row : _entities) {
        m_entityBox->addItem(metrics.elidedText(_entityLabel(row), Qt::ElideRight, 420), json::text(row, "id"));
    }
    m_entityBox->setCurrentIndex(_entityId ? m_entityBox->findData(*_entityId) : -1);
    for (QToolButton *chip : m_chips)
        chip->setChecked(chip->objectName() == QStringLiteral("interactionType_") + _interactionType);
    const VandoPalette &p = VandoTheme::current().palette;
    const auto colors = VandoTheme::chipColors(p.primary);
    for (int i = 0; i < m_chips.size() && i < _interactionTypes().size(); ++i)
        m_chips[i]->setIcon(VandoIcons::icon(_interactionTypes()[i].icon, m_chips[i]->isChecked() ? colors.text : erptone::hint(), 18));
    m_save->setEnabled(!_saving);
    m_cancel->setEnabled(!_saving);
    m_save->setIcon(VandoIcons::icon(_saving ? QStringLiteral("hourglass_empty") : QStringLiteral("save"), erptone::onFilled(), 18));
}

void InteractionAddPage::retranslate()
{
    for (const auto &apply : m_texts)
        apply();
}

void InteractionAddPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_save)
        retranslate();
}

void InteractionAddPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int margin = event->size().width() < 480 ? 16 : 24;
    if (m_page)
        m_page->layout()->setContentsMargins(margin, margin, margin, margin);
    if (m_card)
        m_card->layout()->setContentsMargins(margin, margin, margin, margin);
}

void InteractionAddPage::chooseEntityType(const QString &key)
{
    if (key == _entityType || !interactionEntityType(key))
        return;
    _entityType = key;
    m_typeBox->setCurrentIndex(std::max(0, m_typeBox->findData(key)));
    _loadEntities();
}

QCoro::Task<> InteractionAddPage::_loadEntities()
{
    QPointer<InteractionAddPage> self(this);
    // A change of type while a list is on its way starts another load; only the latest fills.
    const quint64 generation = ++m_loadGeneration;
    _loadingEntities = true;
    _entities.clear();
    _entityId.reset();
    render();
    const QString path = QStringLiteral("/crm/") + interactionEntityType(_entityType)->resource;
    QList<Json> rows;
    bool ok = false;
    try {
        const ApiResponse answer = co_await ApiClient::instance().get(path);
        if (answer.isSuccess()) {
            ok = true;
            for (const Json &row : answer.list())
                if (row.is_object())
                    rows.append(row);
        }
    } catch (const std::exception &) {
        // The list simply stays empty; the notice says there is nothing to choose.
    }
    if (!self || generation != m_loadGeneration)
        co_return;
    if (ok) {
        _entities = rows;
        if (_pendingEntityId) {
            for (const Json &row : _entities) {
                if (json::text(row, "id") == *_pendingEntityId) {
                    _entityId = _pendingEntityId;
                    _pendingEntityId.reset();
                    break;
                }
            }
        }
    }
    _loadingEntities = false;
    render();
    Q_EMIT entitiesLoaded();
}

bool InteractionAddPage::validate()
{
    const bool entityMissing = !_entities.isEmpty() && (!_entityId || _entityId->isEmpty());
    m_entityError->setVisible(entityMissing && m_entityBox->isVisible());
    const bool notesMissing = m_notes->toPlainText().trimmed().isEmpty();
    m_notesError->setVisible(notesMissing);
    return !entityMissing && !notesMissing;
}

QCoro::Task<> InteractionAddPage::_submit()
{
    if (_saving)
        co_return;
    if (!validate())
        co_return;
    if (!_entityId || _entityId->isEmpty()) {
        VandoSnack::error(this, it::selectEntity(entityLabelOfType()));
        co_return;
    }
    QPointer<InteractionAddPage> self(this);
    _saving = true;
    render();
    const QString entityType = _entityType;
    const QString entityId = *_entityId;
    Json body{{"entity_type", entityType}, {"entity_id", entityId}, {"type", _interactionType},
              {"notes", m_notes->toPlainText().trimmed()}};
    std::optional<ApiResponse> answer;
    try {
        const QString path = QStringLiteral("/crm/activities");
        answer = co_await ApiClient::instance().post(path, std::move(body));
    } catch (const std::exception &) {
        // A lost request gives the form back as it was, without a message.
    }
    if (!self)
        co_return;
    _saving = false;
    render();
    if (answer && !answer->isSuccess()) {
        VandoSnack::error(this, it::failed(answer->message()));
    } else if (answer) {
        VandoSnack::success(this, it::logged.text());
        crmGo(QStringLiteral("/crm/") + interactionEntityType(entityType)->resource + QLatin1Char('/') + encodePathSegment(entityId));
    }
    Q_EMIT submitFinished();
}

} // namespace vando::crm
