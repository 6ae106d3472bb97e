#include "vando_business/shared/custom_fields/custom_fields_section.h"

#include "vando_business/core/providers/auth_controller.h"
#include "vando_business/shared/custom_fields/custom_fields_api.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

#include <cmath>

namespace vando {

namespace cfs_text {
const Tr3 additionalFields{"Additional fields", "Champs supplémentaires", "Sehemu za ziada"};
const Tr3 manage{"Manage", "Gérer", "Simamia"};
const Tr3 addCustomFields{"Add custom fields", "Ajouter des champs personnalisés", "Ongeza sehemu maalum"};
const Tr3 couldNotLoad{"These fields couldn't be loaded. Saving now leaves them unchanged.",
                       "Ces champs n'ont pas pu être chargés. Enregistrer maintenant les laisse inchangés.",
                       "Sehemu hizi hazikuweza kupakiwa. Ukihifadhi sasa hazitabadilishwa."};
const Tr3 retry{"Retry", "Réessayer", "Jaribu tena"};
const Tr3 datePattern{"YYYY-MM-DD", "AAAA-MM-JJ", "YYYY-MM-DD"};
const Tr3 isRequired{"%1 is required", "%1 est obligatoire", "%1 inahitajika"};
const Tr3 mustBeNumber{"%1 must be a number", "%1 doit être un nombre", "%1 lazima iwe namba"};
const Tr3 failedToLoad{"Failed to load custom fields", "Échec du chargement des champs personnalisés",
                       "Imeshindwa kupakia sehemu maalum"};
const Tr3 leftUnchanged{"they couldn't be loaded, so they were left unchanged",
                        "ils n'ont pas pu être chargés, ils sont donc restés inchangés",
                        "hazikuweza kupakiwa, kwa hivyo hazikubadilishwa"};
const Tr3 approvalWarning{
    "Custom fields aren't saved with changes that need approval. Add them once the record is approved.",
    "Les champs personnalisés ne sont pas enregistrés avec les modifications soumises à approbation. "
    "Ajoutez-les une fois l'enregistrement approuvé.",
    "Sehemu maalum hazihifadhiwi pamoja na mabadiliko yanayohitaji idhini. Ziongeze rekodi ikishaidhinishwa."};
const Tr3 noIdWarning{
    "Saved, but custom fields weren't: the server didn't return the new record's id. Edit the record to add them.",
    "Enregistré, mais pas les champs personnalisés : le serveur n'a pas renvoyé l'identifiant du nouvel "
    "enregistrement. Modifiez l'enregistrement pour les ajouter.",
    "Imehifadhiwa, lakini sehemu maalum hazikuhifadhiwa: seva haikurudisha kitambulisho cha rekodi mpya. "
    "Hariri rekodi ili kuziongeza."};
const Tr3 saveFailed{"Saved, but custom fields failed: %1", "Enregistré, mais les champs personnalisés ont échoué : %1",
                     "Imehifadhiwa, lakini sehemu maalum zimeshindwa: %1"};
const QString dash = QStringLiteral("—");
} // namespace cfs_text

namespace {

CustomFieldsSection::ManageFieldsOpener &manageOpener()
{
    static CustomFieldsSection::ManageFieldsOpener opener;
    return opener;
}


bool takesWholeRow(const QString &type)
{
    return type == QLatin1String("long_text") || type == QLatin1String("multi_select");
}

void warnCustomFields(const QString &message)
{
    if (VandoSnackHost *host = VandoSnackHost::appHost())
        host->showMessage(SnackTone::warning, message, 8000);
}

// The comma-free text must read as a finite number; "1,234.5" passes, "12a" does not.
bool readsAsNumber(const QString &text)
{
    QString plain = text;
    plain.remove(QLatin1Char(','));
    plain = plain.trimmed();
    if (plain.isEmpty())
        return true;
    bool ok = false;
    const double value = plain.toDouble(&ok);
    return ok && std::isfinite(value);
}

} // namespace

CustomFieldsSection::CustomFieldsSection(CustomFieldsSectionConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config))
{
    setObjectName(QStringLiteral("customFieldsSection"));
    m_entityType = customFieldEntityType(m_config.module, m_config.resource);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
    startLoad(false);
}

CustomFieldsSection::~CustomFieldsSection() = default;

void CustomFieldsSection::setManageFieldsOpener(ManageFieldsOpener opener)
{
    manageOpener() = std::move(opener);
}

bool CustomFieldsSection::isAdmin()
{
    const auto *auth = AppServices::find<VandoAuthController>();
    if (!auth)
        return false;
    const QString role = auth->activeRole();
    return role == QLatin1String("admin") || role == QLatin1String("super_admin") || role == QLatin1String("hr_manager");
}

void CustomFieldsSection::startLoad(bool preserveValues)
{
    [](QPointer<CustomFieldsSection> self, bool preserve) -> QCoro::Task<> {
        if (self)
            co_await self->load(preserve);
    }(QPointer<CustomFieldsSection>(this), preserveValues);
}

QCoro::Task<bool> CustomFieldsSection::reload(bool preserveValues)
{
    return load(preserveValues);
}

QCoro::Task<bool> CustomFieldsSection::load(bool preserveValues)
{
    QPointer<CustomFieldsSection> self(this);
    const QString entityType = m_entityType;
    const std::optional<QString> recordId = m_config.recordId;
    const quint64 generation = ++m_loadGeneration;

    QList<CustomFieldDef> defs;
    if (preserveValues) {
        try {
            const QList<CustomFieldDef> all = co_await CustomFieldsApi::allDefinitions();
            for (const CustomFieldDef &def : all)
                if (def.entityType == entityType)
                    defs.append(def);
        } catch (...) {
            co_return false;
        }
    } else {
        defs = co_await CustomFieldsApi::definitions(entityType);
    }

    Json values = Json::object();
    bool failed = false;
    bool forbidden = false;
    if (!defs.isEmpty() && recordId) {
        const CustomFieldValuesResult result = co_await CustomFieldsApi::values(entityType, *recordId);
        values = result.values.value_or(Json::object());
        failed = !result.values && !result.forbidden;
        forbidden = result.forbidden;
    }
    if (!self || generation != m_loadGeneration)
        co_return false;

    Json start = values;
    if (preserveValues && m_loaded && !m_valuesFailed && !m_forbidden) {
        const Json current = collect();
        for (auto it = current.begin(); it != current.end(); ++it)
            start[it.key()] = it.value();
        for (auto it = m_texts.constBegin(); it != m_texts.constEnd(); ++it)
            start[it.key().toStdString()] = it.value();
    }

    m_texts.clear();
    m_singles.clear();
    m_multiples.clear();
    m_errors.clear();
    for (const CustomFieldDef &def : defs) {
        const std::string key = def.fieldKey.toStdString();
        const Json v = start.contains(key) ? start[key] : Json();
        if (def.fieldType == QLatin1String("boolean")) {
            if (v.is_boolean())
                m_singles.insert(def.fieldKey, v.get<bool>() ? QStringLiteral("true") : QStringLiteral("false"));
            else
                m_singles.insert(def.fieldKey, std::nullopt);
        } else if (def.fieldType == QLatin1String("select")) {
            if (v.is_string() && def.options.contains(QString::fromStdString(v.get<std::string>())))
                m_singles.insert(def.fieldKey, QString::fromStdString(v.get<std::string>()));
            else
                m_singles.insert(def.fieldKey, std::nullopt);
        } else if (def.fieldType == QLatin1String("multi_select")) {
            QStringList chosen;
            if (v.is_array()) {
                for (const Json &element : v) {
                    const std::optional<QString> text = json::textForm(element);
                    if (text && def.options.contains(*text) && !chosen.contains(*text))
                        chosen.append(*text);
                }
            }
            m_multiples.insert(def.fieldKey, chosen);
        } else if (v.is_null()) {
            m_texts.insert(def.fieldKey, QString());
        } else if (v.is_number()) {
            m_texts.insert(def.fieldKey, CustomFieldDef::display(v));
        } else {
            m_texts.insert(def.fieldKey, json::textForm(v).value_or(QString()));
        }
    }
    m_definitions = defs;
    m_valuesFailed = failed;
    m_forbidden = forbidden;
    m_loaded = true;
    rebuild();
    Q_EMIT loadFinished();
    co_return true;
}

Json CustomFieldsSection::collect() const
{
    Json out = Json::object();
    for (const CustomFieldDef &def : m_definitions) {
        const std::string key = def.fieldKey.toStdString();
        if (def.fieldType == QLatin1String("boolean")) {
            const std::optional<QString> choice = m_singles.value(def.fieldKey);
            out[key] = choice ? Json(*choice == QLatin1String("true")) : Json();
        } else if (def.fieldType == QLatin1String("select")) {
            const std::optional<QString> choice = m_singles.value(def.fieldKey);
            out[key] = choice ? Json(*choice) : Json();
        } else if (def.fieldType == QLatin1String("multi_select")) {
            out[key] = m_multiples.value(def.fieldKey);
        } else {
            out[key] = m_texts.value(def.fieldKey).trimmed();
        }
    }
    return out;
}

bool CustomFieldsSection::hasEnteredValues() const
{
    if (!m_loaded || m_forbidden || m_config.readOnly)
        return false;
    const Json values = collect();
    for (auto it = values.begin(); it != values.end(); ++it) {
        const Json &v = it.value();
        if (v.is_null() || (v.is_string() && v.get_ref<const std::string &>().empty()) || (v.is_array() && v.empty()))
            continue;
        return true;
    }
    return false;
}

QCoro::Task<std::optional<QString>> CustomFieldsSection::save(QString recordId)
{
    if (!m_loaded || m_definitions.isEmpty() || m_config.readOnly || m_forbidden)
        co_return std::nullopt;
    if (m_valuesFailed)
        co_return cfs_text::leftUnchanged.text();
    const QString entityType = m_entityType;
    Json values = collect();
    co_return co_await CustomFieldsApi::saveValues(entityType, std::move(recordId), std::move(values));
}

std::optional<QString> CustomFieldsSection::checkInput(const CustomFieldDef &def) const
{
    bool missing = false;
    if (def.fieldType == QLatin1String("boolean") || def.fieldType == QLatin1String("select"))
        missing = !m_singles.value(def.fieldKey).has_value();
    else if (def.fieldType == QLatin1String("multi_select"))
        missing = m_multiples.value(def.fieldKey).isEmpty();
    else
        missing = m_texts.value(def.fieldKey).trimmed().isEmpty();
    if (def.isRequired && missing)
        return cfs_text::isRequired.text().arg(def.label);
    if (def.fieldType == QLatin1String("number") && !readsAsNumber(m_texts.value(def.fieldKey)))
        return cfs_text::mustBeNumber.text().arg(def.label);
    return std::nullopt;
}

bool CustomFieldsSection::validateInputs()
{
    // Nothing is shown (and nothing will be sent) while the inputs are hidden.
    if (!m_loaded || m_forbidden || m_valuesFailed || m_config.readOnly)
        return true;
    m_errors.clear();
    for (const CustomFieldDef &def : m_definitions)
        if (const std::optional<QString> error = checkInput(def))
            m_errors.insert(def.fieldKey, *error);
    rebuild();
    return m_errors.isEmpty();
}

bool CustomFieldsSection::validate()
{
    return m_config.validating ? validateInputs() : true;
}

void CustomFieldsSection::retry()
{
    m_loaded = false;
    rebuild();
    startLoad(false);
}

QCoro::Task<> CustomFieldsSection::manageFields()
{
    if (!manageOpener())
        co_return;
    QPointer<CustomFieldsSection> self(this);
    const QString entityType = m_entityType;
    co_await manageOpener()(this, entityType);
    if (!self)
        co_return;
    CustomFieldsApi::invalidate();
    const bool ok = co_await self->load(true);
    if (self && !ok)
        VandoSnack::error(self, cfs_text::failedToLoad.text());
}

void CustomFieldsSection::rebuild()
{
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    m_grid = nullptr;
    m_fieldWidgets.clear();
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_content);

    const bool admin = isAdmin();
    if (!m_loaded || m_forbidden) {
        m_content->setVisible(false);
        return;
    }
    if (m_definitions.isEmpty()) {
        if (admin && !m_config.readOnly && manageOpener()) {
            auto *add = new QPushButton(QStringLiteral("+ ") + cfs_text::addCustomFields.text(), m_content);
            add->setObjectName(QStringLiteral("cfAddCustomFields"));
            add->setFlat(true);
            connect(add, &QPushButton::clicked, this, [this] { manageFields(); });
            column->addWidget(add, 0, Qt::AlignLeft);
        } else {
            m_content->setVisible(false);
        }
        return;
    }

    auto *header = new QHBoxLayout;
    auto *title = new QLabel(cfs_text::additionalFields.text(), m_content);
    title->setObjectName(QStringLiteral("cfTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    header->addWidget(title, 1);
    if (admin && manageOpener()) {
        auto *manage = new QPushButton(cfs_text::manage.text(), m_content);
        manage->setObjectName(QStringLiteral("cfManage"));
        manage->setFlat(true);
        connect(manage, &QPushButton::clicked, this, [this] { manageFields(); });
        header->addWidget(manage);
    }
    column->addLayout(header);
    auto *divider = new QFrame(m_content);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);

    if (m_valuesFailed) {
        auto *row = new QHBoxLayout;
        auto *warning = new QLabel(QStringLiteral("⚠ ") + cfs_text::couldNotLoad.text(), m_content);
        warning->setObjectName(QStringLiteral("cfLoadFailed"));
        warning->setWordWrap(true);
        warning->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::error().name()));
        row->addWidget(warning, 1);
        auto *retryButton = new QPushButton(cfs_text::retry.text(), m_content);
        retryButton->setObjectName(QStringLiteral("cfRetry"));
        connect(retryButton, &QPushButton::clicked, this, [this] { retry(); });
        row->addWidget(retryButton);
        column->addLayout(row);
        return;
    }

    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(16);
    m_grid->setVerticalSpacing(16);
    column->addLayout(m_grid);
    for (const CustomFieldDef &def : m_definitions)
        m_fieldWidgets.append({buildInput(def), takesWholeRow(def.fieldType)});
    m_twoColumns = width() >= 768;
    arrange();
}

void CustomFieldsSection::arrange()
{
    if (!m_grid)
        return;
    for (const auto &[widget, whole] : m_fieldWidgets)
        m_grid->removeWidget(widget);
    // A wrapping flow of half-width inputs: a whole-row input always starts a row of its own.
    int row = 0;
    int col = 0;
    for (const auto &[widget, whole] : m_fieldWidgets) {
        if (!m_twoColumns || whole) {
            if (col != 0) {
                ++row;
                col = 0;
            }
            m_grid->addWidget(widget, row++, 0, 1, 2, Qt::AlignTop);
            continue;
        }
        m_grid->addWidget(widget, row, col, Qt::AlignTop);
        if (++col == 2) {
            ++row;
            col = 0;
        }
    }
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, m_twoColumns ? 1 : 0);
}

void CustomFieldsSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool two = width() >= 768;
    if (two != m_twoColumns) {
        m_twoColumns = two;
        arrange();
    }
}

void CustomFieldsSection::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

QWidget *CustomFieldsSection::buildInput(const CustomFieldDef &def)
{
    auto *box = new QWidget(m_content);
    box->setObjectName(QStringLiteral("cfBox_") + def.fieldKey);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    auto *labelRow = new QHBoxLayout;
    auto *label = new QLabel(def.label, box);
    label->setTextFormat(Qt::PlainText);
    QFont semi = label->font();
    semi.setWeight(QFont::DemiBold);
    label->setFont(semi);
    labelRow->addWidget(label);
    if (def.isRequired) {
        auto *star = new QLabel(QStringLiteral(" *"), box);
        star->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::error().name()));
        labelRow->addWidget(star);
    }
    labelRow->addStretch(1);
    layout->addLayout(labelRow);

    const QString key = def.fieldKey;
    const QString inputName = QStringLiteral("cf_") + key;
    const bool readOnly = m_config.readOnly;

    if (def.fieldType == QLatin1String("boolean") || def.fieldType == QLatin1String("select")) {
        auto *combo = new QComboBox(box);
        combo->setObjectName(inputName);
        combo->setPlaceholderText(def.label);
        if (!def.isRequired)
            combo->addItem(cfs_text::dash, QVariant());
        if (def.fieldType == QLatin1String("boolean")) {
            combo->addItem(customFieldYes(), QStringLiteral("true"));
            combo->addItem(customFieldNo(), QStringLiteral("false"));
        } else {
            for (const QString &option : def.options)
                combo->addItem(option, option);
        }
        const std::optional<QString> current = m_singles.value(key);
        combo->setCurrentIndex(current ? combo->findData(*current) : (def.isRequired ? -1 : 0));
        combo->setEnabled(!readOnly);
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo, key](int index) {
            const QVariant data = index >= 0 ? combo->itemData(index) : QVariant();
            m_singles.insert(key, data.isValid() && !data.toString().isNull() ? std::optional<QString>(data.toString())
                                                                               : std::nullopt);
        });
        layout->addWidget(combo);
    } else if (def.fieldType == QLatin1String("multi_select")) {
        auto *chips = new QWidget(box);
        chips->setObjectName(inputName);
        auto *flow = new FlowLayout(chips, 8, 8);
        flow->setContentsMargins(0, 0, 0, 0);
        const QStringList chosen = m_multiples.value(key);
        for (const QString &option : def.options) {
            auto *chip = new QPushButton(option, chips);
            chip->setObjectName(inputName + QStringLiteral("_") + option);
            // A chip, so that the options chosen stand apart from the others.
            VandoTheme::setStyleProperty(chip, "vandoChip", true);
            chip->setCheckable(true);
            chip->setChecked(chosen.contains(option));
            chip->setEnabled(!readOnly);
            connect(chip, &QPushButton::toggled, this, [this, key, option](bool on) {
                QStringList &set = m_multiples[key];
                if (on && !set.contains(option))
                    set.append(option);
                else if (!on)
                    set.removeAll(option);
            });
            flow->addWidget(chip);
        }
        layout->addWidget(chips);
    } else if (def.fieldType == QLatin1String("long_text")) {
        auto *edit = new QPlainTextEdit(box);
        edit->setObjectName(inputName);
        edit->setPlaceholderText(def.label);
        edit->setPlainText(m_texts.value(key));
        edit->setReadOnly(readOnly);
        edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 4 + 16);
        connect(edit, &QPlainTextEdit::textChanged, this, [this, edit, key] { m_texts.insert(key, edit->toPlainText()); });
        layout->addWidget(edit);
    } else if (def.fieldType == QLatin1String("date")) {
        auto *row = new QHBoxLayout;
        auto *edit = new QLineEdit(box);
        edit->setObjectName(inputName);
        edit->setReadOnly(true);
        edit->setPlaceholderText(cfs_text::datePattern.text());
        edit->setText(m_texts.value(key));
        auto *end = new QToolButton(box);
        end->setObjectName(inputName + QStringLiteral("_end"));
        const auto updateEnd = [end, edit, readOnly] {
            const bool clearable = !readOnly && !edit->text().isEmpty();
            end->setText(clearable ? QStringLiteral("✕") : QStringLiteral("📅"));
            end->setProperty("clears", clearable);
        };
        updateEnd();
        connect(edit, &QLineEdit::textChanged, this, [this, key, updateEnd](const QString &text) {
            m_texts.insert(key, text);
            updateEnd();
        });
        connect(end, &QToolButton::clicked, this, [this, edit, end, readOnly] {
            if (readOnly)
                return;
            if (end->property("clears").toBool()) {
                edit->clear();
                return;
            }
            [](QPointer<QLineEdit> target, QPointer<QWidget> parent) -> QCoro::Task<> {
                QDate initial = QDate::fromString(target->text(), Qt::ISODate);
                if (!initial.isValid())
                    initial = QDate::currentDate();
                auto *dialog = new QDialog(parent);
                auto *calendar = new QCalendarWidget(dialog);
                calendar->setDateRange(QDate(1900, 1, 1), QDate(2200, 1, 1));
                calendar->setSelectedDate(initial);
                auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
                auto *v = new QVBoxLayout(dialog);
                v->addWidget(calendar);
                v->addWidget(buttons);
                QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
                QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
                QPointer<QCalendarWidget> cal(calendar);
                dialog->open();
                QPointer<QDialog> guard(dialog);
                const int result = co_await qCoro(dialog, &QDialog::finished);
                if (result == QDialog::Accepted && target && cal)
                    target->setText(cal->selectedDate().toString(Qt::ISODate).left(10));
                if (guard)
                    guard->deleteLater();
            }(QPointer<QLineEdit>(edit), QPointer<QWidget>(this));
        });
        row->addWidget(edit, 1);
        row->addWidget(end);
        layout->addLayout(row);
    } else {
        auto *edit = new QLineEdit(box);
        edit->setObjectName(inputName);
        edit->setPlaceholderText(def.label);
        edit->setText(m_texts.value(key));
        edit->setReadOnly(readOnly);
        if (def.fieldType == QLatin1String("number"))
            edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        connect(edit, &QLineEdit::textChanged, this, [this, key](const QString &text) { m_texts.insert(key, text); });
        layout->addWidget(edit);
    }

    if (m_errors.contains(key)) {
        auto *error = new QLabel(m_errors.value(key), box);
        error->setObjectName(QStringLiteral("cfError_") + key);
        error->setTextFormat(Qt::PlainText);
        error->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::error().name()));
        layout->addWidget(error);
    } else if (!def.helpText.isEmpty()) {
        auto *help = new QLabel(def.helpText, box);
        help->setTextFormat(Qt::PlainText);
        help->setWordWrap(true);
        help->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::hint().name()));
        layout->addWidget(help);
    }
    return box;
}

QCoro::Task<> saveCustomFieldsFor(QPointer<CustomFieldsSection> section, std::optional<QString> recordId,
                                  std::optional<Json> responseBody, bool pendingApproval)
{
    if (!section)
        co_return;
    if (pendingApproval) {
        if (section->hasEnteredValues())
            warnCustomFields(cfs_text::approvalWarning.text());
        co_return;
    }
    std::optional<QString> id = recordId;
    if ((!id || id->isEmpty()) && responseBody)
        id = customFieldRecordId(*responseBody);
    if (!id || id->isEmpty()) {
        if (section->hasEnteredValues())
            warnCustomFields(cfs_text::noIdWarning.text());
        co_return;
    }
    const QString failedPrefix = cfs_text::saveFailed.text();
    const std::optional<QString> error = co_await section->save(*id);
    if (error)
        warnCustomFields(failedPrefix.arg(*error));
}

} // namespace vando
