#include "vando_business/features/settings/custom_field_editor_dialog.h"

#include "vando_business/features/settings/settings_kit.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_l10n/src/tr3.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vando::settings {

namespace cfe_text {
const Tr3 newField{"New custom field", "Nouveau champ personnalisé", "Sehemu maalum mpya"};
const Tr3 editField{"Edit custom field", "Modifier le champ personnalisé", "Hariri sehemu maalum"};
const Tr3 recordType{"Record type", "Type d'enregistrement", "Aina ya rekodi"};
const Tr3 entityHint{"module.resource, e.g. crm.customers", "module.ressource, ex. crm.customers",
                     "moduli.rasilimali, mf. crm.customers"};
const Tr3 tip{"Tip: open the record's form and use \"Add custom fields\" to fill this in.",
              "Astuce : ouvrez le formulaire de l'enregistrement et utilisez « Ajouter des champs personnalisés » pour remplir ceci.",
              "Kidokezo: fungua fomu ya rekodi na utumie \"Ongeza sehemu maalum\" kujaza hapa."};
const Tr3 entityRule{"Use module.resource, e.g. crm.customers", "Utilisez module.ressource, ex. crm.customers",
                     "Tumia moduli.rasilimali, mf. crm.customers"};
const Tr3 label{"Label", "Étiquette", "Lebo"};
const Tr3 labelRequired{"Label is required", "Le libellé est obligatoire", "Lebo inahitajika"};
const Tr3 key{"Key", "Clé", "Ufunguo"};
const Tr3 keyHelp{"Used in exports and the API. Can't be changed later.",
                  "Utilisée dans les exports et l'API. Ne peut pas être modifiée ensuite.",
                  "Hutumika kwenye uhamishaji na API. Haiwezi kubadilishwa baadaye."};
const Tr3 keyRule{"Lowercase letters, digits and underscores; start with a letter",
                  "Lettres minuscules, chiffres et tirets bas ; commencez par une lettre",
                  "Herufi ndogo, tarakimu na mistari ya chini; anza na herufi"};
const Tr3 type{"Type", "Type", "Aina"};
const Tr3 fixed{"Can't be changed later.", "Ne peut pas être modifié ensuite.", "Haiwezi kubadilishwa baadaye."};
const Tr3 options{"Options", "Options", "Chaguo"};
const Tr3 onePerLine{"One per line", "Une par ligne", "Moja kwa kila mstari"};
const Tr3 optionsRule{"Add at least one option", "Ajoutez au moins une option", "Ongeza angalau chaguo moja"};
const Tr3 help{"Help text (optional)", "Texte d'aide (facultatif)", "Maandishi ya msaada (si lazima)"};
const Tr3 position{"Position", "Position", "Nafasi"};
const Tr3 positionHelp{"Lower numbers appear first.", "Les plus petits nombres apparaissent en premier.",
                       "Namba ndogo huonekana kwanza."};
const Tr3 required{"Required", "Requis", "Inahitajika"};
const Tr3 showInList{"Show as a list column", "Afficher comme colonne de liste", "Onyesha kama safu ya orodha"};
const Tr3 showInListHelp{"Adds a column to this record type's list page.",
                         "Ajoute une colonne à la page de liste de ce type d'enregistrement.",
                         "Huongeza safu kwenye ukurasa wa orodha wa aina hii ya rekodi."};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 save{"Save", "Enregistrer", "Hifadhi"};
} // namespace cfe_text

const QStringList &CustomFieldType::all()
{
    static const QStringList types{QStringLiteral("text"),    QStringLiteral("long_text"), QStringLiteral("number"),
                                   QStringLiteral("date"),    QStringLiteral("boolean"),   QStringLiteral("select"),
                                   QStringLiteral("multi_select")};
    return types;
}

QString CustomFieldType::label(const QString &type)
{
    static const QHash<QString, Tr3> labels{
        {QStringLiteral("text"), {"Text", "Texte", "Maandishi"}},
        {QStringLiteral("long_text"), {"Long text", "Texte long", "Maandishi marefu"}},
        {QStringLiteral("number"), {"Number", "Nombre", "Namba"}},
        {QStringLiteral("date"), {"Date", "Date", "Tarehe"}},
        {QStringLiteral("boolean"), {"Yes / No", "Oui / Non", "Ndiyo / Hapana"}},
        {QStringLiteral("select"), {"Dropdown", "Liste déroulante", "Orodha ya kuchagua"}},
        {QStringLiteral("multi_select"), {"Multi-select", "Choix multiple", "Chaguo nyingi"}},
    };
    const auto it = labels.constFind(type);
    return it == labels.constEnd() ? type : it->text();
}

bool CustomFieldType::hasOptions(const QString &type)
{
    return type == QLatin1String("select") || type == QLatin1String("multi_select");
}

QString keyFromLabel(const QString &label)
{
    static const QRegularExpression others(QStringLiteral("[^a-z0-9]+"));
    QString key = label.toLower();
    key.replace(others, QStringLiteral("_"));
    while (key.startsWith(QLatin1Char('_')))
        key.remove(0, 1);
    while (key.endsWith(QLatin1Char('_')))
        key.chop(1);
    if (!key.isEmpty() && !(key.at(0) >= QLatin1Char('a') && key.at(0) <= QLatin1Char('z')))
        key.prepend(QStringLiteral("f_"));
    return key.left(63);
}

QString entityLabel(const QString &entityType)
{
    const int dot = entityType.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return entityType;
    static const QRegularExpression wordBreak(QStringLiteral("[-_]"));
    QStringList segments;
    for (const QString &segment : entityType.mid(dot + 1).split(QLatin1Char('/'))) {
        if (segment == QLatin1String("_"))
            continue;
        QStringList words;
        for (QString word : segment.split(wordBreak, Qt::SkipEmptyParts)) {
            word[0] = word[0].toUpper();
            words.append(word);
        }
        segments.append(words.join(QLatin1Char(' ')));
    }
    return entityType.left(dot).toUpper() + QStringLiteral(" · ") + segments.join(QStringLiteral(" › "));
}

namespace {

QLabel *smallLine(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    styleHint(label, QStringLiteral("font-size: 11px;"));
    return label;
}

} // namespace

CustomFieldEditorDialog::CustomFieldEditorDialog(FieldEditorConfig config, QWidget *parent)
    : QDialog(parent), m_config(std::move(config))
{
    setObjectName(QStringLiteral("customFieldEditor"));
    setModal(true);
    setFixedWidth(480);
    const bool edit = isEdit();
    m_keyEdited = edit;
    setWindowTitle(edit ? cfe_text::editField.text() : cfe_text::newField.text());

    auto *outer = new QVBoxLayout(this);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget(scroll);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
    auto *v = new QVBoxLayout(inner);

    auto *title = new QLabel(windowTitle(), inner);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() + 3);
    title->setFont(bold);
    v->addWidget(title);
    m_errorLabel = new QLabel(inner);
    m_errorLabel->setObjectName(QStringLiteral("editorError"));
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    styleToneText(m_errorLabel, palette::red700);
    m_errorLabel->hide();
    v->addWidget(m_errorLabel);

    const auto addError = [&](const QString &name) {
        auto *label = new QLabel(inner);
        label->setObjectName(QStringLiteral("editorFieldError_") + name);
        styleToneText(label, palette::red700, QStringLiteral("font-size: 11px;"));
        label->hide();
        v->addWidget(label);
        m_errorLabels.insert(name, label);
    };

    const CustomFieldDef def = m_config.existing.value_or(CustomFieldDef{});
    v->addWidget(new QLabel(cfe_text::recordType.text(), inner));
    m_entity = new QLineEdit(edit ? def.entityType : m_config.entityType.value_or(QString()), inner);
    m_entity->setObjectName(QStringLiteral("editorEntity"));
    m_entity->setPlaceholderText(cfe_text::entityHint.text());
    m_entity->setEnabled(!edit);
    v->addWidget(m_entity);
    addError(QStringLiteral("entity"));
    v->addWidget(smallLine(cfe_text::tip.text(), inner));
    m_suggestions = new QListWidget(inner);
    m_suggestions->setObjectName(QStringLiteral("editorSuggestions"));
    m_suggestions->setMaximumSize(480, 240);
    m_suggestions->setVisible(false);
    v->addWidget(m_suggestions);
    connect(m_suggestions, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        m_entity->setText(item->data(Qt::UserRole).toString());
        m_suggestions->setVisible(false);
    });
    connect(m_entity, &QLineEdit::textEdited, this, [this] { updateSuggestions(); });

    v->addWidget(new QLabel(cfe_text::label.text(), inner));
    m_label = new QLineEdit(def.label, inner);
    m_label->setObjectName(QStringLiteral("editorLabel"));
    v->addWidget(m_label);
    addError(QStringLiteral("label"));

    v->addWidget(new QLabel(cfe_text::key.text(), inner));
    m_key = new QLineEdit(def.fieldKey, inner);
    m_key->setObjectName(QStringLiteral("editorKey"));
    m_key->setEnabled(!edit);
    v->addWidget(m_key);
    addError(QStringLiteral("key"));
    v->addWidget(smallLine(cfe_text::keyHelp.text(), inner));
    connect(m_label, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_keyEdited)
            return;
        m_settingKey = true;
        m_key->setText(keyFromLabel(text));
        m_settingKey = false;
    });
    connect(m_key, &QLineEdit::textChanged, this, [this] {
        if (!m_settingKey)
            m_keyEdited = true;
    });

    v->addWidget(new QLabel(cfe_text::type.text(), inner));
    m_type = new QComboBox(inner);
    m_type->setObjectName(QStringLiteral("editorType"));
    for (const QString &t : CustomFieldType::all())
        m_type->addItem(CustomFieldType::label(t), t);
    const QString currentType = edit ? def.fieldType : QStringLiteral("text");
    if (m_type->findData(currentType) < 0)
        m_type->addItem(currentType, currentType);
    m_type->setCurrentIndex(m_type->findData(currentType));
    m_type->setEnabled(!edit);
    v->addWidget(m_type);
    if (edit)
        v->addWidget(smallLine(cfe_text::fixed.text(), inner));
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] { updateOptionsVisibility(); });

    m_optionsBox = new QWidget(inner);
    auto *ov = new QVBoxLayout(m_optionsBox);
    ov->setContentsMargins(0, 0, 0, 0);
    ov->addWidget(new QLabel(cfe_text::options.text(), m_optionsBox));
    m_options = new QPlainTextEdit(def.options.join(QLatin1Char('\n')), m_optionsBox);
    m_options->setObjectName(QStringLiteral("editorOptions"));
    m_options->setPlaceholderText(cfe_text::onePerLine.text());
    m_options->setMinimumHeight(m_options->fontMetrics().lineSpacing() * 3 + 16);
    m_options->setMaximumHeight(m_options->fontMetrics().lineSpacing() * 8 + 16);
    ov->addWidget(m_options);
    v->addWidget(m_optionsBox);
    addError(QStringLiteral("options"));

    v->addWidget(new QLabel(cfe_text::help.text(), inner));
    m_help = new QLineEdit(def.helpText, inner);
    m_help->setObjectName(QStringLiteral("editorHelp"));
    v->addWidget(m_help);

    v->addWidget(new QLabel(cfe_text::position.text(), inner));
    m_order = new QLineEdit(QString::number(edit ? def.sortOrder : m_config.nextPosition), inner);
    m_order->setObjectName(QStringLiteral("editorOrder"));
    m_order->setInputMethodHints(Qt::ImhDigitsOnly);
    v->addWidget(m_order);
    v->addWidget(smallLine(cfe_text::positionHelp.text(), inner));

    m_required = new QCheckBox(cfe_text::required.text(), inner);
    m_required->setObjectName(QStringLiteral("editorRequired"));
    m_required->setChecked(def.isRequired);
    v->addWidget(m_required);
    m_showInList = new QCheckBox(cfe_text::showInList.text(), inner);
    m_showInList->setObjectName(QStringLiteral("editorShowInList"));
    m_showInList->setChecked(def.showInList);
    v->addWidget(m_showInList);
    v->addWidget(smallLine(cfe_text::showInListHelp.text(), inner));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(cfe_text::cancel.text(), this);
    m_cancel->setObjectName(QStringLiteral("editorCancel"));
    m_saveButton = new QPushButton(cfe_text::save.text(), this);
    m_saveButton->setObjectName(QStringLiteral("editorSave"));
    m_saveButton->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_saveButton);
    outer->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });

    updateOptionsVisibility();
    if (!edit)
        m_label->setFocus();
    resize(480, 640);
}

void CustomFieldEditorDialog::updateSuggestions()
{
    if (isEdit()) {
        m_suggestions->setVisible(false);
        return;
    }
    m_suggestions->clear();
    const QString needle = m_entity->text().toLower();
    for (const QString &type : m_config.suggestedEntityTypes) {
        if (!type.contains(needle))
            continue;
        auto *item = new QListWidgetItem(entityLabel(type) + QLatin1Char('\n') + type, m_suggestions);
        item->setData(Qt::UserRole, type);
    }
    m_suggestions->setVisible(m_suggestions->count() > 0);
}

void CustomFieldEditorDialog::updateOptionsVisibility()
{
    m_optionsBox->setVisible(CustomFieldType::hasOptions(m_type->currentData().toString()));
}

Json CustomFieldEditorDialog::body() const
{
    QStringList options;
    for (const QString &line : m_options->toPlainText().split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            options.append(trimmed);
    }
    bool ok = false;
    const int order = m_order->text().trimmed().toInt(&ok, 10);
    Json body = Json::object();
    body["entity_type"] = m_entity->text().trimmed();
    body["field_key"] = m_key->text().trimmed();
    body["label"] = m_label->text().trimmed();
    body["field_type"] = m_type->currentData().toString();
    body["options"] = options;
    body["is_required"] = m_required->isChecked();
    body["show_in_list"] = m_showInList->isChecked();
    body["help_text"] = m_help->text().trimmed();
    body["sort_order"] = ok ? order : 0;
    return body;
}

bool CustomFieldEditorDialog::validate()
{
    static const QRegularExpression entityRule(QStringLiteral("^[a-z0-9_-]+\\.[a-z0-9_/-]+$"));
    static const QRegularExpression keyRule(QStringLiteral("^[a-z][a-z0-9_]{0,62}$"));
    m_fieldErrors.clear();
    // The entity type and the key cannot be changed on an edit, so a stored value that no longer
    // passes its rule must not block every later change of the field.
    if (m_entity->isEnabled() && !entityRule.match(m_entity->text().trimmed()).hasMatch())
        m_fieldErrors.insert(QStringLiteral("entity"), cfe_text::entityRule.text());
    if (m_label->text().trimmed().isEmpty())
        m_fieldErrors.insert(QStringLiteral("label"), cfe_text::labelRequired.text());
    if (m_key->isEnabled() && !keyRule.match(m_key->text().trimmed()).hasMatch())
        m_fieldErrors.insert(QStringLiteral("key"), cfe_text::keyRule.text());
    if (m_optionsBox->isVisibleTo(this) && m_options->toPlainText().trimmed().isEmpty())
        m_fieldErrors.insert(QStringLiteral("options"), cfe_text::optionsRule.text());
    renderErrors();
    return m_fieldErrors.isEmpty();
}

void CustomFieldEditorDialog::renderErrors()
{
    for (auto it = m_errorLabels.constBegin(); it != m_errorLabels.constEnd(); ++it) {
        it.value()->setText(m_fieldErrors.value(it.key()));
        it.value()->setVisible(m_fieldErrors.contains(it.key()));
    }
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
    m_saveButton->setEnabled(!m_saving);
    m_cancel->setEnabled(!m_saving);
    m_saveButton->setText(m_saving ? QStringLiteral("…") : cfe_text::save.text());
}

QCoro::Task<> CustomFieldEditorDialog::save()
{
    if (m_saving || !validate())
        co_return;
    QPointer<CustomFieldEditorDialog> self(this);
    m_saving = true;
    m_error.reset();
    renderErrors();
    Json payload = body();
    const bool edit = isEdit();
    const QString id = edit ? m_config.existing->id : QString();
    try {
        QCoro::Task<ApiResponse> request = edit ? ApiClient::instance().put(pathWithId(QStringLiteral("/custom-fields"), id), std::move(payload))
                                                : ApiClient::instance().post(QStringLiteral("/custom-fields"), std::move(payload));
        const ApiResponse response = co_await std::move(request);
        if (!self)
            co_return;
        if (response.isSuccess()) {
            m_saving = false;
            Q_EMIT saveFinished();
            accept();
            co_return;
        }
        m_error = response.message();
    } catch (const ConnectionFailure &failure) {
        if (!self)
            co_return;
        m_error = failure.message();
    } catch (const std::exception &other) {
        if (!self)
            co_return;
        m_error = QString::fromUtf8(other.what());
    }
    m_saving = false;
    renderErrors();
    Q_EMIT saveFinished();
}

} // namespace vando::settings
