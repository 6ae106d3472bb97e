#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/features/settings/custom_fields_settings_page.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/settings/custom_field_editor_dialog.h"
#include "vando_business/features/settings/settings_kit.h"
#include "vando_business/shared/custom_fields/custom_fields_api.h"
#include "vando_business/shared/custom_fields/custom_fields_section.h"
#include "vando_business/shared/documents/confirm_dialog.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

#include <algorithm>

namespace vando::settings {

namespace cfsp_text {
const Tr3 title{"Custom Fields", "Champs personnalisés", "Sehemu Maalum"};
const Tr3 settings{"Settings", "Paramètres", "Mipangilio"};
const Tr3 subtitle{"Add your own fields to any record. They appear on its create, edit and detail pages.",
                   "Ajoutez vos propres champs à n'importe quel enregistrement. Ils apparaissent sur ses pages de "
                   "création, de modification et de détail.",
                   "Ongeza sehemu zako mwenyewe kwenye rekodi yoyote. Zinaonekana kwenye kurasa zake za kuunda, "
                   "kuhariri na maelezo."};
const Tr3 close{"Close", "Fermer", "Funga"};
const Tr3 refresh{"Refresh", "Actualiser", "Onyesha upya"};
const Tr3 newField{"New field", "Nouveau champ", "Sehemu mpya"};
const Tr3 retry{"Retry", "Réessayer", "Jaribu tena"};
const Tr3 failed{"Failed to load custom fields", "Échec du chargement des champs personnalisés",
                 "Imeshindwa kupakia sehemu maalum"};
const Tr3 empty{"No custom fields yet", "Aucun champ personnalisé pour l'instant", "Bado hakuna sehemu maalum"};
const Tr3 emptyHint{"Open any create or edit form and choose \"Add custom fields\", or create one here.",
                    "Ouvrez un formulaire de création ou de modification et choisissez « Ajouter des champs "
                    "personnalisés », ou créez-en un ici.",
                    "Fungua fomu yoyote ya kuunda au kuhariri na uchague \"Ongeza sehemu maalum\", au unda moja hapa."};
const Tr3 addField{"Add field", "Ajouter un champ", "Ongeza sehemu"};
const Tr3 listColumn{"List column", "Colonne de liste", "Safu ya orodha"};
const Tr3 edit{"Edit", "Modifier", "Hariri"};
const Tr3 deleteText{"Delete", "Supprimer", "Futa"};
const Tr3 noFields{"No fields yet for this record type.", "Aucun champ pour ce type d'enregistrement.",
                   "Bado hakuna sehemu kwa aina hii ya rekodi."};
const Tr3 deleteTitle{"Delete \"%1\"?", "Supprimer « %1 » ?", "Futa \"%1\"?"};
const Tr3 deleteBody{"The field disappears from every form, list and detail page for this record type, and the values "
                     "already entered in it are deleted. This can't be undone.",
                     "Le champ disparaît de tous les formulaires, listes et pages de détail de ce type d'enregistrement, "
                     "et les valeurs déjà saisies sont supprimées. Cette action est irréversible.",
                     "Sehemu hii itaondoka kwenye kila fomu, orodha na ukurasa wa maelezo wa aina hii ya rekodi, na "
                     "thamani zilizokwisha ingizwa zitafutwa. Hili haliwezi kutenduliwa."};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 deleted{"Custom field deleted", "Champ personnalisé supprimé", "Sehemu maalum imefutwa"};
} // namespace cfsp_text

CustomFieldsSettingsPage::CustomFieldsSettingsPage(std::optional<QString> entityType, bool asDialog, QWidget *parent)
    : QWidget(parent), m_entityType(std::move(entityType)), m_asDialog(asDialog)
{
    setObjectName(QStringLiteral("customFieldsSettingsPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget(scroll);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
    m_layout = new QVBoxLayout(inner);
    m_layout->setContentsMargins(asDialog ? 16 : 24, asDialog ? 16 : 24, asDialog ? 16 : 24, asDialog ? 16 : 24);
    m_layout->addStretch(1);
    auto *refresh = new QShortcut(QKeySequence::Refresh, this);
    connect(refresh, &QShortcut::activated, this, [this] { load(); });
    render();
    load();
}

QCoro::Task<> CustomFieldsSettingsPage::showForEntity(QWidget *parent, QString entityType)
{
    auto *dialog = new QDialog(parent ? parent->window() : nullptr);
    dialog->setObjectName(QStringLiteral("customFieldsSettingsDialog"));
    dialog->resize(900, 640);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(16, 16, 16, 16);
    auto *page = new CustomFieldsSettingsPage(entityType, true, dialog);
    layout->addWidget(page);
    QObject::connect(page, &CustomFieldsSettingsPage::closeRequested, dialog, &QDialog::accept);
    QPointer<QDialog> guard(dialog);
    dialog->open();
    co_await qCoro(dialog, &QDialog::finished);
    if (guard)
        guard->deleteLater();
}

QCoro::Task<> CustomFieldsSettingsPage::reload()
{
    return load();
}

QCoro::Task<> CustomFieldsSettingsPage::load()
{
    QPointer<CustomFieldsSettingsPage> self(this);
    m_loading = true;
    m_error.reset();
    render();
    std::optional<QList<CustomFieldDef>> all;
    try {
        all = co_await CustomFieldsApi::allDefinitions();
    } catch (...) {
    }
    if (!self)
        co_return;
    m_loading = false;
    if (all)
        m_definitions = *all;
    else
        m_error = cfsp_text::failed.text();
    render();
    Q_EMIT loadFinished();
}

QStringList CustomFieldsSettingsPage::entityTypes() const
{
    if (m_asDialog)
        return m_entityType ? QStringList{*m_entityType} : QStringList{};
    QStringList others;
    for (const CustomFieldDef &def : m_definitions)
        if (def.entityType != m_entityType.value_or(QString()) && !others.contains(def.entityType))
            others.append(def.entityType);
    std::sort(others.begin(), others.end());
    if (m_entityType)
        others.prepend(*m_entityType);
    return others;
}

int CustomFieldsSettingsPage::nextPosition(const QString &entityType) const
{
    int next = 0;
    for (const CustomFieldDef &def : m_definitions)
        if (def.entityType == entityType)
            next = std::max(next, def.sortOrder + 1);
    return next;
}

QString CustomFieldsSettingsPage::rowSubtitle(const CustomFieldDef &def)
{
    QStringList parts{CustomFieldType::label(def.fieldType), def.fieldKey};
    if (def.showInList)
        parts.append(cfsp_text::listColumn.text());
    if (!def.options.isEmpty())
        parts.append(def.options.join(QStringLiteral(", ")));
    return parts.join(QStringLiteral(" · "));
}

QCoro::Task<> CustomFieldsSettingsPage::openEditor(std::optional<QString> entityType, std::optional<CustomFieldDef> existing)
{
    QPointer<CustomFieldsSettingsPage> self(this);
    FieldEditorConfig config{.existing = existing,
                             .entityType = entityType,
                             .suggestedEntityTypes = entityTypes(),
                             .nextPosition = existing ? 0 : nextPosition(entityType.value_or(QString()))};
    auto *dialog = new CustomFieldEditorDialog(config, this);
    QPointer<CustomFieldEditorDialog> guard(dialog);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    if (guard)
        guard->deleteLater();
    if (!self || result != QDialog::Accepted)
        co_return;
    CustomFieldsApi::invalidate();
    co_await self->load();
}

QCoro::Task<> CustomFieldsSettingsPage::remove(CustomFieldDef def)
{
    QPointer<CustomFieldsSettingsPage> self(this);
    const QString title = cfsp_text::deleteTitle.text().arg(def.label);
    const QString question = cfsp_text::deleteBody.text();
    const QString cancelText = cfsp_text::cancel.text();
    const QString deleteText = cfsp_text::deleteText.text();
    const bool yes = co_await askConfirmation(this, title, question, cancelText, deleteText);
    if (!yes || !self)
        co_return;
    std::optional<ApiResponse> response;
    try {
        const QString path = pathWithId(QStringLiteral("/custom-fields"), def.id);
        response = co_await ApiClient::instance().del(path);
    } catch (...) {
        co_return;
    }
    if (!self)
        co_return;
    if (!response->isSuccess()) {
        VandoSnack::error(self, response->message());
        co_return;
    }
    CustomFieldsApi::invalidate();
    VandoSnack::info(self, cfsp_text::deleted.text());
    co_await self->load();
}

QWidget *CustomFieldsSettingsPage::buildGroup(const QString &entityType)
{
    auto *card = new QFrame(m_content);
    card->setObjectName(QStringLiteral("cfGroup_") + entityType);
    card->setFrameShape(QFrame::StyledPanel);
    auto *v = new QVBoxLayout(card);
    auto *head = new QHBoxLayout;
    auto *names = new QVBoxLayout;
    auto *title = new QLabel(entityLabel(entityType), card);
    title->setObjectName(QStringLiteral("cfGroupTitle"));
    title->setTextFormat(Qt::PlainText);
    QFont semi = title->font();
    semi.setWeight(QFont::DemiBold);
    title->setFont(semi);
    auto *type = new QLabel(entityType, card);
    type->setTextFormat(Qt::PlainText);
    type->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::hint().name()));
    names->addWidget(title);
    names->addWidget(type);
    head->addLayout(names, 1);
    auto *add = new QPushButton(QStringLiteral("+ ") + cfsp_text::addField.text(), card);
    add->setObjectName(QStringLiteral("cfAddField"));
    add->setFlat(true);
    connect(add, &QPushButton::clicked, this, [this, entityType] { openEditor(entityType, std::nullopt); });
    head->addWidget(add);
    v->addLayout(head);
    bool any = false;
    for (const CustomFieldDef &def : m_definitions) {
        if (def.entityType != entityType)
            continue;
        any = true;
        auto *row = new QWidget(card);
        row->setObjectName(QStringLiteral("cfRow_") + def.fieldKey);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 2, 0, 2);
        auto *texts = new QVBoxLayout;
        auto *label = new QLabel(def.label + (def.isRequired ? QStringLiteral(" *") : QString()), row);
        label->setObjectName(QStringLiteral("cfRowTitle"));
        label->setTextFormat(Qt::PlainText);
        auto *sub = new QLabel(rowSubtitle(def), row);
        sub->setObjectName(QStringLiteral("cfRowSubtitle"));
        sub->setTextFormat(Qt::PlainText);
        sub->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::hint().name()));
        texts->addWidget(label);
        texts->addWidget(sub);
        h->addLayout(texts, 1);
        auto *editButton = new QToolButton(row);
        editButton->setObjectName(QStringLiteral("cfEdit"));
        editButton->setIcon(VandoIcons::icon(QStringLiteral("edit"), erptone::hint(), 18));
        editButton->setToolTip(cfsp_text::edit.text());
        connect(editButton, &QToolButton::clicked, this, [this, def] { openEditor(def.entityType, def); });
        auto *deleteButton = new QToolButton(row);
        deleteButton->setObjectName(QStringLiteral("cfDelete"));
        deleteButton->setIcon(VandoIcons::icon(QStringLiteral("delete"), erptone::on(QColor(0xD3, 0x2F, 0x2F)), 18));
        deleteButton->setToolTip(cfsp_text::deleteText.text());
        connect(deleteButton, &QToolButton::clicked, this, [this, def] { remove(def); });
        h->addWidget(editButton);
        h->addWidget(deleteButton);
        v->addWidget(row);
    }
    if (!any) {
        auto *none = new QLabel(cfsp_text::noFields.text(), card);
        none->setObjectName(QStringLiteral("cfNoFields"));
        none->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::hint().name()));
        v->addWidget(none);
    }
    return card;
}

void CustomFieldsSettingsPage::render()
{
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_builtDark = VandoTheme::current().isDark();
    m_content = new QWidget(m_layout->parentWidget());
    auto *v = new QVBoxLayout(m_content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(16);
    m_layout->insertWidget(0, m_content);

    QList<QWidget *> actions;
    if (m_asDialog) {
        auto *close = new QToolButton(m_content);
        close->setObjectName(QStringLiteral("cfClose"));
        close->setIcon(VandoIcons::icon(QStringLiteral("close"), erptone::hint(), 20));
        close->setToolTip(cfsp_text::close.text());
        connect(close, &QToolButton::clicked, this, &CustomFieldsSettingsPage::closeRequested);
        actions.append(close);
    }
    auto *refresh = new QToolButton(m_content);
    refresh->setObjectName(QStringLiteral("cfRefresh"));
    refresh->setIcon(VandoIcons::icon(QStringLiteral("refresh"), erptone::hint(), 20));
    refresh->setToolTip(cfsp_text::refresh.text());
    refresh->setEnabled(!m_loading);
    connect(refresh, &QToolButton::clicked, this, [this] { load(); });
    actions.append(refresh);
    auto *newField = new QPushButton(QStringLiteral("+ ") + cfsp_text::newField.text(), m_content);
    newField->setObjectName(QStringLiteral("cfNewField"));
    newField->setEnabled(!m_loading);
    connect(newField, &QPushButton::clicked, this, [this] { openEditor(m_entityType, std::nullopt); });
    actions.append(newField);
    v->addWidget(buildVandoPageHeader(cfsp_text::title.text(), actions,
                                      QStringList{cfsp_text::settings.text(), cfsp_text::title.text()},
                                      cfsp_text::subtitle.text(), m_content));
    if (m_loading && m_definitions.isEmpty()) {
        v->addWidget(new VandoSpinner(36, 4, m_content), 0, Qt::AlignHCenter);
        return;
    }
    if (m_error) {
        auto *card = new QFrame(m_content);
        card->setObjectName(QStringLiteral("cfErrorCard"));
        card->setFrameShape(QFrame::StyledPanel);
        auto *h = new QHBoxLayout(card);
        auto *icon = new QLabel(card);
        icon->setPixmap(VandoIcons::pixmap(QStringLiteral("error_outline"), 20, erptone::on(QColor(0xD3, 0x2F, 0x2F))));
        h->addWidget(icon);
        h->addWidget(new QLabel(*m_error, card), 1);
        auto *retry = new QPushButton(cfsp_text::retry.text(), card);
        retry->setObjectName(QStringLiteral("cfRetryLoad"));
        connect(retry, &QPushButton::clicked, this, [this] { load(); });
        h->addWidget(retry);
        v->addWidget(card);
        return;
    }
    const QStringList types = entityTypes();
    if (types.isEmpty()) {
        auto *card = new QFrame(m_content);
        card->setObjectName(QStringLiteral("cfEmptyCard"));
        card->setFrameShape(QFrame::StyledPanel);
        auto *e = new QVBoxLayout(card);
        e->addWidget(new QLabel(cfsp_text::empty.text(), card));
        auto *hint = new QLabel(cfsp_text::emptyHint.text(), card);
        hint->setWordWrap(true);
        hint->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::hint().name()));
        e->addWidget(hint);
        v->addWidget(card);
        return;
    }
    for (const QString &type : types)
        v->addWidget(buildGroup(type));
}

void CustomFieldsSettingsPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || (event->type() == QEvent::PaletteChange && VandoTheme::current().isDark() != m_builtDark))
        render();
}

void registerCustomFieldsSettingsPage(PageRegistry &registry)
{
    registry.add(QStringLiteral("settings/CustomFieldsSettingsPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new CustomFieldsSettingsPage(args.text(QStringLiteral("entity_type")), args.flag(QStringLiteral("singleEntity")),
                                            parent);
    });
    CustomFieldsSection::setManageFieldsOpener(
        [](QWidget *parent, QString entityType) -> QCoro::Task<> { return CustomFieldsSettingsPage::showForEntity(parent, entityType); });
}

} // namespace vando::settings
