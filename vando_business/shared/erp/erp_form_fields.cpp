#include "vando_business/shared/erp/erp_form_fields.h"

#include "vando_business/core/services/app_date_format.h"
#include "vando_business/shared/erp/erp_form_dialogs.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_form_values.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/pickers/country_picker_field.h"
#include "vando_business/shared/pickers/currency_picker_field.h"
#include "vando_business/shared/pickers/opening_hours_field.h"
#include "vando_business/shared/pickers/party_picker_field.h"
#include "vando_business/shared/pickers/phone_field.h"
#include "vando_business/shared/pickers/tenant_date_pickers.h"
#include "vando_business/shared/pickers/text_controller.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/thousands_separator_input_formatter.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"
#include "vando_ui/src/kit/number_format.h"

#include <QAction>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolButton>
#include <QCoro/QCoroSignal>

namespace vando {

namespace {

const QColor kErpErrorRed(0xD3, 0x2F, 0x2F);

QString erpSelectText(const QString &label)
{
    return tr3(QStringLiteral("Select %1"), QStringLiteral("Sélectionner %1"), QStringLiteral("Chagua %1")).arg(label);
}

QString erpLoadingText()
{
    return tr3(QStringLiteral("Loading…"), QStringLiteral("Chargement…"), QStringLiteral("Inapakia…"));
}

QString erpOpenTooltip(const QString &label)
{
    return tr3(QStringLiteral("Open %1 in its source module"), QStringLiteral("Ouvrir %1 dans son module d'origine"),
               QStringLiteral("Fungua %1 katika moduli yake ya asili"))
        .arg(label);
}

QString erpRequiredText(const QString &label)
{
    return tr3(QStringLiteral("%1 is required"), QStringLiteral("%1 est requis"), QStringLiteral("%1 inahitajika"))
        .arg(label);
}

// Turns a click on a read-only input into an action (opening its picker).
class ErpClickToOpen : public QObject {
public:
    ErpClickToOpen(QWidget *target, std::function<void()> action) : QObject(target), m_action(std::move(action))
    {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton)
                m_action();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                m_action();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

QAction *erpAddLockIcon(QLineEdit *edit)
{
    QAction *lock = edit->addAction(VandoIcons::icon(QStringLiteral("lock_outline"), erptone::hint(), 16),
                                    QLineEdit::TrailingPosition);
    lock->setObjectName(QStringLiteral("lockIcon"));
    lock->setVisible(false);
    return lock;
}

// A locked value is still read: it is told apart by its lock and a quieter colour, never faded
// below what reads. An open input takes the theme's text colour, and follows it.
void erpStyleLocked(QWidget *input, bool locked)
{
    VandoTheme::setStyleProperty(input, "vandoLocked", locked);
    if (!locked) {
        input->setPalette(QPalette());
        return;
    }
    QPalette palette;
    palette.setColor(QPalette::Text, erptone::hint());
    input->setPalette(palette);
}

QString erpSmallTextStyle(const QColor &color)
{
    return QStringLiteral("color: %1; font-size: 12px;").arg(erptone::css(color));
}

QString erpRequiredMark()
{
    return QStringLiteral("<span style='color:%1;'> *</span>").arg(erptone::error().name());
}

} // namespace

// ---- the common parts ----

ErpFormFieldView::ErpFormFieldView(ErpFormPage *page, int index, QWidget *parent)
    : QWidget(parent), m_page(page), m_index(index)
{
    setObjectName(QStringLiteral("field_") + field().key);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(6);
    VandoTheme::onChange(this, [this] {
        applyTheme();
        refresh();
    });
}

void ErpFormFieldView::applyTheme()
{
    if (m_help)
        m_help->setStyleSheet(erpSmallTextStyle(erptone::hint()));
    if (m_error)
        m_error->setStyleSheet(erpSmallTextStyle(erptone::error()));
}

const ErpField &ErpFormFieldView::field() const
{
    return m_page->config().fields.at(m_index);
}

QString ErpFormFieldView::labelText() const
{
    return field().label.text();
}

QString ErpFormFieldView::requiredMessage() const
{
    return erpRequiredText(labelText());
}

bool ErpFormFieldView::isLocked() const
{
    return m_page->isLocked(field());
}

QLabel *ErpFormFieldView::addLabel(QBoxLayout *into)
{
    m_label = new QLabel(this);
    m_label->setObjectName(field().key + QStringLiteral("_label"));
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::RichText);
    (into ? into : m_layout)->addWidget(m_label, into ? 1 : 0);
    return m_label;
}

QLabel *ErpFormFieldView::addHelp(int maxLines)
{
    m_help = new QLabel(this);
    m_help->setObjectName(field().key + QStringLiteral("_help"));
    m_help->setWordWrap(true);
    m_help->setStyleSheet(erpSmallTextStyle(erptone::hint()));
    m_help->setMaximumHeight(m_help->fontMetrics().lineSpacing() * maxLines + 4);
    m_layout->addWidget(m_help);
    return m_help;
}

QLabel *ErpFormFieldView::addError()
{
    m_error = new QLabel(this);
    m_error->setObjectName(field().key + QStringLiteral("_error"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(erpSmallTextStyle(erptone::error()));
    m_error->hide();
    m_layout->addWidget(m_error);
    return m_error;
}

void ErpFormFieldView::addExtra()
{
    if (!field().extraBuilder)
        return;
    m_extraHolder = new QWidget(this);
    auto *holderLayout = new QVBoxLayout(m_extraHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_extraHolder);
}

void ErpFormFieldView::refreshLabel()
{
    if (!m_label)
        return;
    QString html = QStringLiteral("<span style='font-size:13px; font-weight:600;'>%1</span>")
                       .arg(labelText().toHtmlEscaped());
    if (field().required)
        html += erpRequiredMark();
    m_label->setTextFormat(Qt::RichText);
    m_label->setText(html);
}

void ErpFormFieldView::refreshHelp()
{
    if (!m_help)
        return;
    const QString text = field().helpText ? field().helpText->text() : QString();
    m_help->setText(text);
    m_help->setVisible(!text.isEmpty());
}

void ErpFormFieldView::refreshError(const std::optional<QString> &own)
{
    if (!m_error)
        return;
    std::optional<QString> message = own;
    if (!message)
        message = m_page->validationError(field().key);
    if (!message)
        message = m_page->serverFieldError(field().key);
    m_error->setText(message.value_or(QString()));
    m_error->setVisible(message.has_value() && !message->isEmpty());
}

void ErpFormFieldView::refreshExtra()
{
    if (!m_extraHolder)
        return;
    // The old view may be the sender of what caused this redraw: it goes once the event loop
    // is back.
    if (m_extra) {
        m_extra->hide();
        m_extra->deleteLater();
    }
    m_extra = field().extraBuilder(m_extraHolder, m_page->actions());
    if (m_extra)
        m_extraHolder->layout()->addWidget(m_extra);
}

void ErpFormFieldView::refresh()
{
    refreshLabel();
    refreshHelp();
    refreshError();
    refreshExtra();
}

// ---- text inputs ----

namespace {

class ErpTextInputView : public ErpFormFieldView {
public:
    ErpTextInputView(ErpFormPage *page, int index, QWidget *parent) : ErpFormFieldView(page, index, parent)
    {
        const ErpField &f = field();
        addLabel();
        m_controller = page->textController(f.key);
        const bool multiLine = f.type == ErpFieldType::multiline || f.type == ErpFieldType::richText
            || (f.type != ErpFieldType::password && f.maxLines > 1);
        if (multiLine) {
            m_area = new QPlainTextEdit(this);
            m_area->setObjectName(f.key);
            const int lines = std::max(f.maxLines, f.type == ErpFieldType::multiline || f.type == ErpFieldType::richText ? 3 : 1);
            m_area->setFixedHeight(m_area->fontMetrics().lineSpacing() * lines + 16);
            m_area->setPlainText(m_controller->text());
            QObject::connect(m_area, &QPlainTextEdit::textChanged, this, [this] {
                if (!m_syncing)
                    m_page->editText(field().key, m_area->toPlainText());
            });
            if (f.masked)
                m_layout->addWidget(maskedArea());
            else
                m_layout->addWidget(m_area);
        } else {
            m_edit = new QLineEdit(this);
            m_edit->setObjectName(f.key);
            m_edit->setText(m_controller->text());
            if (f.type == ErpFieldType::password || f.masked)
                m_edit->setEchoMode(QLineEdit::Password);
            if (f.masked) {
                QAction *reveal = m_edit->addAction(revealIcon(false), QLineEdit::TrailingPosition);
                reveal->setObjectName(f.key + QStringLiteral("Reveal"));
                reveal->setCheckable(true);
                QObject::connect(reveal, &QAction::toggled, m_edit, [edit = m_edit, reveal](bool on) {
                    edit->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
                    reveal->setIcon(revealIcon(on));
                });
            }
            if (f.type == ErpFieldType::email)
                m_edit->setInputMethodHints(Qt::ImhEmailCharactersOnly);
            if (f.type == ErpFieldType::number) {
                m_edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
                if (!f.exactDecimals && (f.useThousands || isMoneyKey(f.key)))
                    ThousandsSeparatorInputFormatter::attach(m_edit);
            }
            m_lock = erpAddLockIcon(m_edit);
            QObject::connect(m_edit, &QLineEdit::textEdited, this,
                             [this](const QString &text) { m_page->editText(field().key, text); });
            m_layout->addWidget(m_edit);
        }
        QObject::connect(m_controller, &TextController::textChanged, this, [this](const QString &text) {
            m_syncing = true;
            if (m_edit && m_edit->text() != text)
                m_edit->setText(text);
            if (m_area && m_area->toPlainText() != text)
                m_area->setPlainText(text);
            m_syncing = false;
        });
        addError();
        addHelp(3);
        addExtra();
    }

    void refresh() override
    {
        const bool locked = isLocked();
        const QString hint = labelText();
        if (m_edit) {
            m_edit->setReadOnly(locked);
            m_edit->setPlaceholderText(hint);
            m_lock->setVisible(locked);
            erpStyleLocked(m_edit, locked);
        } else {
            m_area->setReadOnly(locked);
            m_area->setPlaceholderText(hint);
            erpStyleLocked(m_area, locked);
        }
        ErpFormFieldView::refresh();
    }

    std::optional<QString> validate() override { return erp_values::textInputError(field(), m_controller->text()); }

private:
    static QIcon revealIcon(bool shown)
    {
        return VandoIcons::icon(shown ? QStringLiteral("visibility_off") : QStringLiteral("visibility"),
                                VandoTheme::current().palette.textSecondary, 18);
    }

    // The text area behind bullets, with the toggle that shows it.
    QWidget *maskedArea()
    {
        auto *row = new QWidget(this);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto *stack = new QStackedWidget(row);
        auto *mask = new QLabel(QStringLiteral("••••••••"), stack);
        mask->setObjectName(field().key + QStringLiteral("Mask"));
        mask->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        mask->setFixedHeight(m_area->height());
        mask->setStyleSheet(QStringLiteral("border: 1px solid %1; border-radius: 6px; padding: 8px;")
                                .arg(VandoTheme::current().palette.border.name()));
        m_area->setParent(stack);
        stack->addWidget(mask);
        stack->addWidget(m_area);
        auto *reveal = new QToolButton(row);
        reveal->setObjectName(field().key + QStringLiteral("Reveal"));
        reveal->setCheckable(true);
        reveal->setAutoRaise(true);
        reveal->setIcon(revealIcon(false));
        QObject::connect(reveal, &QToolButton::toggled, stack, [stack, reveal](bool on) {
            stack->setCurrentIndex(on ? 1 : 0);
            reveal->setIcon(revealIcon(on));
        });
        h->addWidget(stack, 1);
        h->addWidget(reveal, 0, Qt::AlignTop);
        return row;
    }

    TextController *m_controller = nullptr;
    QLineEdit *m_edit = nullptr;
    QPlainTextEdit *m_area = nullptr;
    QAction *m_lock = nullptr;
    bool m_syncing = false;
};

// ---- a rich text with template variables ----

class ErpTemplateView : public ErpFormFieldView {
public:
    ErpTemplateView(ErpFormPage *page, int index, QWidget *parent) : ErpFormFieldView(page, index, parent)
    {
        addLabel();
        m_variables = new QWidget(this);
        m_variables->setObjectName(field().key + QStringLiteral("_variables"));
        m_variablesLayout = new QVBoxLayout(m_variables);
        m_variablesLayout->setContentsMargins(0, 0, 0, 0);
        m_layout->addWidget(m_variables);
        m_controller = page->textController(field().key);
        m_area = new QPlainTextEdit(this);
        m_area->setObjectName(field().key);
        m_area->setFixedHeight(m_area->fontMetrics().lineSpacing() * std::max(field().maxLines, 6) + 16);
        m_area->setPlainText(m_controller->text());
        QObject::connect(m_area, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_syncing)
                m_page->editText(field().key, m_area->toPlainText());
        });
        QObject::connect(m_controller, &TextController::textChanged, this, [this](const QString &text) {
            m_syncing = true;
            if (m_area->toPlainText() != text)
                m_area->setPlainText(text);
            m_syncing = false;
        });
        m_layout->addWidget(m_area);
        addError();
        addHelp(3);
        addExtra();
    }

    void refresh() override
    {
        rebuildVariables();
        const bool locked = isLocked();
        m_area->setReadOnly(locked);
        m_area->setPlaceholderText(labelText());
        ErpFormFieldView::refresh();
    }

    std::optional<QString> validate() override
    {
        std::optional<QString> first;
        m_variableErrors.clear();
        for (const Json &description : shown()) {
            const QString name = erp_values::textOf(*json::find(description, "name"));
            const Json *required = json::find(description, "required");
            if (!required || !required->is_boolean() || !required->get<bool>())
                continue;
            TextController *input = m_page->templateVariableInput(field().key, name);
            if (!input || input->text().trimmed().isEmpty()) {
                const QString message = tr3(QStringLiteral("%1 is required"), QStringLiteral("%1 est obligatoire"),
                                            QStringLiteral("%1 inahitajika"))
                                            .arg(erp_values::templateVariableLabel(description));
                m_variableErrors.insert(name, message);
                if (!first)
                    first = message;
            }
        }
        if (const std::optional<QString> own = erp_values::textInputError(field(), m_controller->text()))
            return own;
        return first;
    }

private:
    QList<Json> shown() const
    {
        QList<Json> out;
        for (const Json &description : m_page->templateVariableSchemas(field().key)) {
            const QString name = erp_values::textOf(*json::find(description, "name"));
            if (m_page->templateVariableInput(field().key, name))
                out.append(description);
        }
        return out;
    }

    void rebuildVariables()
    {
        const QList<Json> descriptions = shown();
        QStringList names;
        for (const Json &description : descriptions)
            names.append(erp_values::textOf(*json::find(description, "name")));
        QList<TextController *> inputs;
        for (const QString &name : names)
            inputs.append(m_page->templateVariableInput(field().key, name));
        if (names == m_shownNames && inputs == m_shownInputs) {
            for (auto it = m_errorLabels.begin(); it != m_errorLabels.end(); ++it) {
                const QString message = m_variableErrors.value(it.key());
                it.value()->setText(message);
                it.value()->setVisible(!message.isEmpty());
            }
            return;
        }
        m_shownNames = names;
        m_shownInputs = inputs;
        m_errorLabels.clear();
        while (QLayoutItem *item = m_variablesLayout->takeAt(0)) {
            if (QWidget *w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        if (descriptions.isEmpty())
            return;
        auto *heading = new QLabel(tr3(QStringLiteral("Template Details"), QStringLiteral("Détails du modèle"),
                                       QStringLiteral("Maelezo ya kiolezo")),
                                   m_variables);
        heading->setObjectName(QStringLiteral("templateDetailsHeading"));
        heading->setStyleSheet(QStringLiteral("font-weight: 600;"));
        m_variablesLayout->addWidget(heading);
        for (int i = 0; i < descriptions.size(); ++i) {
            const Json &description = descriptions.at(i);
            TextController *input = inputs.at(i);
            auto *box = new QWidget(m_variables);
            auto *boxLayout = new QVBoxLayout(box);
            boxLayout->setContentsMargins(0, 0, 0, 0);
            boxLayout->setSpacing(4);
            const Json *required = json::find(description, "required");
            const bool isRequired = required && required->is_boolean() && required->get<bool>();
            auto *label = new QLabel(box);
            label->setTextFormat(Qt::RichText);
            label->setText(erp_values::templateVariableLabel(description).toHtmlEscaped()
                           + (isRequired ? erpRequiredMark() : QString()));
            boxLayout->addWidget(label);
            const Json *type = json::find(description, "type");
            const bool multi = type && erp_values::textOf(*type) == QLatin1String("multiline");
            if (multi) {
                auto *area = new QPlainTextEdit(box);
                area->setObjectName(QStringLiteral("var_") + names.at(i));
                area->setFixedHeight(area->fontMetrics().lineSpacing() * 4 + 16);
                area->setPlainText(input->text());
                QObject::connect(area, &QPlainTextEdit::textChanged, input,
                                 [area, input] { input->setText(area->toPlainText()); });
                boxLayout->addWidget(area);
            } else {
                auto *edit = new QLineEdit(input->text(), box);
                edit->setObjectName(QStringLiteral("var_") + names.at(i));
                QObject::connect(edit, &QLineEdit::textEdited, input, &TextController::setText);
                QObject::connect(input, &TextController::textChanged, edit, [edit](const QString &text) {
                    if (edit->text() != text)
                        edit->setText(text);
                });
                boxLayout->addWidget(edit);
            }
            const Json *descriptionText = json::find(description, "description");
            if (descriptionText && !erp_values::textOf(*descriptionText).isEmpty()) {
                auto *help = new QLabel(erp_values::textOf(*descriptionText), box);
                help->setWordWrap(true);
                help->setStyleSheet(erpSmallTextStyle(erptone::hint()));
                boxLayout->addWidget(help);
            }
            auto *error = new QLabel(box);
            error->setStyleSheet(erpSmallTextStyle(erptone::error()));
            error->setText(m_variableErrors.value(names.at(i)));
            error->setVisible(!error->text().isEmpty());
            m_errorLabels.insert(names.at(i), error);
            boxLayout->addWidget(error);
            m_variablesLayout->addWidget(box);
        }
        auto *divider = new QFrame(m_variables);
        divider->setFrameShape(QFrame::HLine);
        divider->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::border().name()));
        m_variablesLayout->addWidget(divider);
    }

    TextController *m_controller = nullptr;
    QWidget *m_variables = nullptr;
    QVBoxLayout *m_variablesLayout = nullptr;
    QPlainTextEdit *m_area = nullptr;
    QStringList m_shownNames;
    QList<TextController *> m_shownInputs;
    QHash<QString, QString> m_variableErrors;
    QHash<QString, QLabel *> m_errorLabels;
    bool m_syncing = false;
};

// ---- phone ----

class ErpPhoneView : public ErpFormFieldView {
public:
    ErpPhoneView(ErpFormPage *page, int index, QWidget *parent) : ErpFormFieldView(page, index, parent)
    {
        m_phone = new PhoneField(config(), this);
        m_phone->setObjectName(field().key);
        m_layout->addWidget(m_phone);
        addExtra();
    }

    void refresh() override
    {
        const PhoneFieldConfig next = config();
        const PhoneFieldConfig &current = m_phone->config();
        if (next.error != current.error || next.locked != current.locked || next.label != current.label
            || next.helpText != current.helpText)
            m_phone->setConfig(next);
        refreshExtra();
    }

    std::optional<QString> validate() override { return m_phone->validate(); }

private:
    PhoneFieldConfig config() const
    {
        const ErpField &f = field();
        PhoneFieldConfig c;
        c.controller = m_page->textController(f.key);
        c.label = f.label.text();
        if (f.helpText)
            c.helpText = f.helpText->text();
        c.error = m_page->serverFieldError(f.key);
        c.locked = m_page->isLocked(f);
        c.required = f.required;
        const QString key = f.key;
        QPointer<ErpFormPage> page(m_page);
        c.onChanged = [page, key](const QString &number) {
            if (page && page->serverFieldError(key))
                page->editText(key, number);
        };
        return c;
    }

    PhoneField *m_phone = nullptr;
};

// ---- static dropdown ----

class ErpDropdownView : public ErpFormFieldView {
public:
    ErpDropdownView(ErpFormPage *page, int index, QWidget *parent) : ErpFormFieldView(page, index, parent)
    {
        auto *row = new QHBoxLayout;
        addLabel(row);
        m_lock = new QLabel(this);
        m_lock->setPixmap(VandoIcons::pixmap(QStringLiteral("lock_outline"), 16, erptone::hint()));
        row->addWidget(m_lock);
        m_layout->addLayout(row);
        m_combo = new QComboBox(this);
        m_combo->setObjectName(field().key);
        m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_combo->setMinimumContentsLength(8);
        QObject::connect(m_combo, &QComboBox::activated, this, [this](int row) {
            const QString value = m_combo->itemData(row).toString();
            m_page->chooseSelection(field().key, value);
        });
        m_layout->addWidget(m_combo);
        addError();
        addHelp(3);
        addExtra();
    }

    void refresh() override
    {
        const ErpField &f = field();
        const QString language = f.label.text();
        if (m_builtFor != language || m_combo->count() != f.options.size()) {
            m_builtFor = language;
            m_combo->clear();
            auto *model = qobject_cast<QStandardItemModel *>(m_combo->model());
            for (int i = 0; i < f.options.size(); ++i) {
                const ErpOption &option = f.options.at(i);
                QString text = option.label.text();
                if (text.isEmpty())
                    text = option.value;
                m_combo->addItem(text, option.value);
                if (!option.enabled && model)
                    model->item(i)->setFlags(model->item(i)->flags() & ~Qt::ItemIsEnabled);
            }
        }
        const QString current = m_page->selection(f.key).value_or(QString());
        const int row = current.isEmpty() ? -1 : m_combo->findData(current);
        m_combo->setCurrentIndex(row);
        m_combo->setPlaceholderText(m_page->isLoadingOptions(f.key) ? erpLoadingText() : erpSelectText(labelText()));
        const bool locked = isLocked();
        m_combo->setEnabled(!locked);
        m_lock->setVisible(locked);
        ErpFormFieldView::refresh();
    }

    std::optional<QString> validate() override
    {
        if (field().required && m_page->selection(field().key).value_or(QString()).isEmpty())
            return requiredMessage();
        return std::nullopt;
    }

private:
    QComboBox *m_combo = nullptr;
    QLabel *m_lock = nullptr;
    QString m_builtFor;
};

// ---- searchable dropdown ----

class ErpSearchableView : public ErpFormFieldView {
public:
    ErpSearchableView(ErpFormPage *page, int index, QWidget *parent) : ErpFormFieldView(page, index, parent)
    {
        m_header = new QBoxLayout(QBoxLayout::LeftToRight);
        m_header->setSpacing(8);
        addLabel(m_header);
        m_buttons = new QHBoxLayout;
        m_open = new QPushButton(this);
        m_open->setObjectName(field().key + QStringLiteral("_open"));
        VandoTheme::setStyleProperty(m_open, "vandoVariant", QStringLiteral("text"));
        m_open->setIcon(VandoIcons::icon(QStringLiteral("open_in_new"), VandoTheme::current().palette.primary, 16));
        QObject::connect(m_open, &QPushButton::clicked, this, [this] {
            if (const auto route = m_page->resolveManageRoute(field()))
                m_page->handleManageJump(field().key, *route);
        });
        m_buttons->addWidget(m_open);
        m_create = new QPushButton(this);
        m_create->setObjectName(field().key + QStringLiteral("_create"));
        VandoTheme::setStyleProperty(m_create, "vandoVariant", QStringLiteral("text"));
        m_create->setIcon(VandoIcons::icon(QStringLiteral("add"), VandoTheme::current().palette.primary, 16));
        QObject::connect(m_create, &QPushButton::clicked, this, [this] { m_page->handleQuickCreate(field().key); });
        m_buttons->addWidget(m_create);
        m_buttons->addStretch();
        m_header->addLayout(m_buttons);
        m_layout->addLayout(m_header);

        m_input = new QLineEdit(this);
        m_input->setObjectName(field().key);
        m_input->setReadOnly(true);
        m_input->setCursor(Qt::PointingHandCursor);
        m_search = m_input->addAction(VandoIcons::icon(QStringLiteral("search"), erptone::hint(), 18),
                                      QLineEdit::TrailingPosition);
        m_lock = erpAddLockIcon(m_input);
        new ErpClickToOpen(m_input, [this] { openPicker(); });
        m_layout->addWidget(m_input);
        m_spinner = new VandoSpinner(14, 2, this);
        m_spinner->hide();
        m_layout->addWidget(m_spinner, 0, Qt::AlignRight);
        addError();
        addHelp(3);
        addExtra();
    }

    void refresh() override
    {
        const ErpField &f = field();
        const QList<ErpChoice> options = m_page->apiOptions(f.key);
        const bool loading = m_page->isLoadingOptions(f.key);
        const QString current = m_page->selection(f.key).value_or(QString());
        QString shown = current;
        for (const ErpChoice &option : options)
            if (option.value == current) {
                if (!option.label.isEmpty())
                    shown = option.label;
                break;
            }
        m_input->setText(shown);
        m_input->setPlaceholderText(loading ? erpLoadingText()
                                    : options.isEmpty()
                                        ? tr3(QStringLiteral("No options found"), QStringLiteral("Aucune option trouvée"),
                                              QStringLiteral("Hakuna chaguo"))
                                        : erpSelectText(labelText()));
        const bool locked = isLocked();
        m_lock->setVisible(locked);
        m_search->setVisible(!loading && !locked);
        m_spinner->setVisible(loading);
        erpStyleLocked(m_input, locked);
        const std::optional<QString> route = m_page->resolveManageRoute(f);
        m_open->setVisible(route.has_value());
        m_open->setEnabled(!loading);
        m_open->setText(tr3(QStringLiteral("Open"), QStringLiteral("Ouvrir"), QStringLiteral("Fungua")));
        m_open->setToolTip(erpOpenTooltip(labelText()));
        m_create->setVisible(f.quickCreate && !m_page->config().readOnly);
        m_create->setEnabled(!loading);
        m_create->setText(f.quickCreateLabel ? f.quickCreateLabel->text()
                                             : tr3(QStringLiteral("New %1"), QStringLiteral("Nouveau : %1"),
                                                   QStringLiteral("Mpya: %1"))
                                                   .arg(labelText()));
        ErpFormFieldView::refresh();
    }

    std::optional<QString> validate() override
    {
        if (field().required && m_page->selection(field().key).value_or(QString()).isEmpty())
            return requiredMessage();
        return std::nullopt;
    }

    void openPicker() override
    {
        const QList<ErpChoice> options = m_page->apiOptions(field().key);
        if (options.isEmpty() || isLocked())
            return;
        run(QPointer<ErpSearchableView>(this), field().key, labelText(), options, m_page->selection(field().key));
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        ErpFormFieldView::resizeEvent(event);
        m_header->setDirection(width() >= 520 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    }

private:
    static QCoro::Task<> run(QPointer<ErpSearchableView> self, QString key, QString label, QList<ErpChoice> options,
                             std::optional<QString> current)
    {
        QPointer<ErpSearchablePickerDialog> dialog =
            new ErpSearchablePickerDialog(label, options, current, self ? self->window() : nullptr);
        dialog->open();
        co_await qCoro(dialog.data(), &QDialog::finished);
        // Read before the dialog goes: its answer lives in it.
        const std::optional<QString> chosen = dialog ? dialog->chosen() : std::nullopt;
        if (dialog)
            dialog->deleteLater();
        if (!self || !chosen)
            co_return;
        self->m_page->chooseSelection(key, chosen);
    }

    QBoxLayout *m_header = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_create = nullptr;
    QLineEdit *m_input = nullptr;
    QAction *m_search = nullptr;
    QAction *m_lock = nullptr;
    VandoSpinner *m_spinner = nullptr;
};

// ---- country ----

class ErpCountryView : public ErpFormFieldView {
public:
    ErpCountryView(ErpFormPage *page, int index, QWidget *parent) : ErpFormFieldView(page, index, parent)
    {
        m_country = new CountryPickerField(config(), this);
        m_country->setObjectName(field().key);
        m_layout->addWidget(m_country);
        addExtra();
    }

    void refresh() override
    {
        const CountryPickerConfig next = config();
        if (next.value != m_country->config().value || next.enabled != m_country->config().enabled
            || next.label != m_country->config().label)
            m_country->setConfig(next);
        refreshExtra();
    }

    std::optional<QString> validate() override { return m_country->validate(); }

private:
    CountryPickerConfig config() const
    {
        const ErpField &f = field();
        CountryPickerConfig c;
        c.value = m_page->selection(f.key);
        const QString key = f.key;
        QPointer<ErpFormPage> page(m_page);
        c.onChanged = [page, key](std::optional<QString> value) {
            if (page)
                page->chooseSelection(key, value);
        };
        c.label = f.label.text();
        c.enabled = !m_page->isLocked(f);
        c.required = f.required;
        c.valueIsName = f.optionValueKey == QLatin1String("name");
        c.defaultToTenantCountry = !m_page->config().recordId.has_value();
        return c;
    }

    CountryPickerField *m_country = nullptr;
};

// ---- multi-select chips ----

class ErpMultiSelectView : public ErpFormFieldView {
public:
    ErpMultiSelectView(ErpFormPage *page, int index, QWidget *parent) : ErpFormFieldView(page, index, parent)
    {
        auto *row = new QHBoxLayout;
        addLabel(row);
        m_open = new QPushButton(this);
        m_open->setObjectName(field().key + QStringLiteral("_open"));
        VandoTheme::setStyleProperty(m_open, "vandoVariant", QStringLiteral("text"));
        m_open->setIcon(VandoIcons::icon(QStringLiteral("open_in_new"), VandoTheme::current().palette.primary, 16));
        QObject::connect(m_open, &QPushButton::clicked, this, [this] {
            if (const auto route = m_page->resolveManageRoute(field()))
                m_page->handleManageJump(field().key, *route);
        });
        row->addWidget(m_open);
        m_layout->addLayout(row);
        m_box = new QFrame(this);
        m_box->setObjectName(field().key);
        auto *boxLayout = new QVBoxLayout(m_box);
        boxLayout->setContentsMargins(10, 10, 10, 10);
        m_chips = new QWidget(m_box);
        m_flow = new FlowLayout(m_chips, 8, 8);
        boxLayout->addWidget(m_chips);
        m_spinner = new VandoSpinner(18, 2, m_box);
        boxLayout->addWidget(m_spinner, 0, Qt::AlignLeft);
        m_boxError = new QLabel(m_box);
        m_boxError->setObjectName(field().key + QStringLiteral("_error"));
        m_boxError->setStyleSheet(erpSmallTextStyle(erptone::error()));
        boxLayout->addWidget(m_boxError);
        m_layout->addWidget(m_box);
        addHelp(3);
        addExtra();
    }

    void refresh() override
    {
        const ErpField &f = field();
        QList<ErpChoice> options;
        if (f.type == ErpFieldType::multiSelect) {
            for (const ErpOption &option : f.options)
                options.append({option.label.text(), option.value});
        } else {
            options = m_page->apiOptions(f.key);
        }
        if (options != m_builtOptions) {
            m_builtOptions = options;
            for (QPushButton *chip : m_chipButtons) {
                chip->hide();
                chip->deleteLater();
            }
            m_chipButtons.clear();
            for (const ErpChoice &option : options) {
                auto *chip = new QPushButton(option.label.isEmpty() ? option.value : option.label, m_chips);
                chip->setObjectName(QStringLiteral("chip_") + option.value);
                chip->setCheckable(true);
                const VandoPalette &palette = VandoTheme::current().palette;
                chip->setStyleSheet(
                    QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 14px;"
                                   " padding: 4px 12px; font-weight: 400; min-height: 0; }"
                                   " QPushButton:checked { background: %4; color: %5; border-color: %6; }")
                        .arg(palette.chipBackground.name(), palette.textMain.name(), palette.border.name(),
                             palette.primaryContainer.name(), erptone::onFilled().name(), palette.primary.name()));
                const QString value = option.value;
                QObject::connect(chip, &QPushButton::clicked, this,
                                 [this, value](bool checked) { m_page->toggleChip(field().key, value, checked); });
                m_flow->addWidget(chip);
                m_chipButtons.append(chip);
            }
        }
        const QStringList chosen = m_page->multiSelectValues(f.key);
        const bool loading = m_page->isLoadingOptions(f.key);
        const bool locked = isLocked();
        for (int i = 0; i < m_chipButtons.size(); ++i) {
            m_chipButtons.at(i)->setChecked(chosen.contains(m_builtOptions.at(i).value));
            m_chipButtons.at(i)->setEnabled(!locked);
        }
        m_chips->setVisible(!loading);
        m_spinner->setVisible(loading);
        const std::optional<QString> error = m_page->validationError(f.key);
        m_boxError->setText(error.value_or(QString()));
        m_boxError->setVisible(error.has_value());
        m_box->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: 8px; }")
                                 .arg(f.key, (error ? erptone::error() : erptone::border()).name()));
        const std::optional<QString> route = m_page->resolveManageRoute(f);
        m_open->setVisible(route.has_value());
        m_open->setEnabled(!loading);
        m_open->setText(tr3(QStringLiteral("Open"), QStringLiteral("Ouvrir"), QStringLiteral("Fungua")));
        m_open->setToolTip(erpOpenTooltip(labelText()));
        refreshLabel();
        refreshHelp();
        refreshExtra();
    }

    std::optional<QString> validate() override
    {
        if (!field().required || !m_page->multiSelectValues(field().key).isEmpty())
            return std::nullopt;
        const QString lower = labelText().toLower();
        return tr3(QStringLiteral("Select at least one %1"), QStringLiteral("Sélectionnez au moins un élément : %1"),
                   QStringLiteral("Chagua angalau %1 moja"))
            .arg(lower);
    }

    void applyTheme() override
    {
        ErpFormFieldView::applyTheme();
        m_boxError->setStyleSheet(erpSmallTextStyle(erptone::error()));
        // The chips carry the theme's colours: the next refresh builds them anew.
        m_builtOptions.clear();
    }

private:
    QPushButton *m_open = nullptr;
    QFrame *m_box = nullptr;
    QWidget *m_chips = nullptr;
    FlowLayout *m_flow = nullptr;
    VandoSpinner *m_spinner = nullptr;
    QLabel *m_boxError = nullptr;
    QList<QPushButton *> m_chipButtons;
    QList<ErpChoice> m_builtOptions;
};

// ---- checkbox and switch ----

class ErpCheckboxView : public ErpFormFieldView {
public:
    ErpCheckboxView(ErpFormPage *page, int index, QWidget *parent) : ErpFormFieldView(page, index, parent)
    {
        m_frame = new QFrame(this);
        m_frame->setObjectName(field().key + QStringLiteral("_tile"));
        auto *row = new QHBoxLayout(m_frame);
        row->setContentsMargins(8, 6, 8, 6);
        m_box = new QCheckBox(m_frame);
        m_box->setObjectName(field().key);
        QObject::connect(m_box, &QCheckBox::clicked, this, [this](bool on) { m_page->setCheckbox(field().key, on); });
        row->addWidget(m_box);
        m_layout->addWidget(m_frame);
        styleAcknowledgement();
        addExtra();
    }

    void applyTheme() override
    {
        ErpFormFieldView::applyTheme();
        styleAcknowledgement();
    }

    void refresh() override
    {
        m_box->setText(labelText());
        m_box->setChecked(m_page->checkboxValue(field().key));
        m_box->setEnabled(!isLocked());
        refreshExtra();
    }

private:
    // A statement the user must agree to stands out in red, made readable on its own tint.
    void styleAcknowledgement()
    {
        if (!field().acknowledgement)
            return;
        const VandoTheme::ChipColors red = VandoTheme::chipColors(QColor(0xD3, 0x2F, 0x2F));
        m_frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3;"
                                              " border-radius: 8px; } QCheckBox { color: %3; }")
                                   .arg(m_frame->objectName(), erptone::css(red.fill), red.text.name()));
    }

    QFrame *m_frame = nullptr;
    QCheckBox *m_box = nullptr;
};

class ErpToggleView : public ErpFormFieldView {
public:
    ErpToggleView(ErpFormPage *page, int index, QWidget *parent) : ErpFormFieldView(page, index, parent)
    {
        auto *row = new QHBoxLayout;
        auto *texts = new QVBoxLayout;
        addLabel(texts);
        m_state = new QLabel(this);
        m_state->setObjectName(field().key + QStringLiteral("_state"));
        texts->addWidget(m_state);
        row->addLayout(texts, 1);
        m_switch = new QCheckBox(this);
        m_switch->setObjectName(field().key);
        VandoTheme::setStyleProperty(m_switch, "vandoVariant", QStringLiteral("switch"));
        QObject::connect(m_switch, &QCheckBox::clicked, this, [this](bool on) { m_page->setToggle(field().key, on); });
        row->addWidget(m_switch);
        m_layout->addLayout(row);
        addHelp(3);
        addExtra();
    }

    void refresh() override
    {
        const bool on = m_page->toggleValue(field().key);
        m_switch->setChecked(on);
        m_switch->setEnabled(!isLocked());
        m_state->setText(on ? tr3(QStringLiteral("Active"), QStringLiteral("Actif"), QStringLiteral("Hai"))
                            : tr3(QStringLiteral("Inactive"), QStringLiteral("Inactif"), QStringLiteral("Haitumiki")));
        m_state->setStyleSheet(QStringLiteral("color: %1;").arg((on ? erptone::on(QColor(0x2E, 0x7D, 0x32)) : erptone::hint()).name()));
        refreshLabel();
        refreshHelp();
        refreshExtra();
    }

private:
    QLabel *m_state = nullptr;
    QCheckBox *m_switch = nullptr;
};

// ---- date, time and date-time ----

class ErpDateTimeView : public ErpFormFieldView {
public:
    ErpDateTimeView(ErpFormPage *page, int index, QWidget *parent) : ErpFormFieldView(page, index, parent)
    {
        addLabel();
        m_input = new QLineEdit(this);
        m_input->setObjectName(field().key);
        m_input->setReadOnly(true);
        m_input->setCursor(Qt::PointingHandCursor);
        const QString icon = field().type == ErpFieldType::time       ? QStringLiteral("access_time")
                             : field().type == ErpFieldType::datetime ? QStringLiteral("calendar_month")
                                                                      : QStringLiteral("calendar_today");
        m_icon = m_input->addAction(VandoIcons::icon(icon, erptone::hint(), 18), QLineEdit::TrailingPosition);
        m_lock = erpAddLockIcon(m_input);
        m_controller = page->textController(field().key);
        m_input->setText(m_controller->text());
        QObject::connect(m_controller, &TextController::textChanged, m_input, &QLineEdit::setText);
        new ErpClickToOpen(m_input, [this] { openPicker(); });
        m_layout->addWidget(m_input);
        addError();
        if (field().type == ErpFieldType::datetime)
            addHelp(3);
        addExtra();
    }

    void refresh() override
    {
        const ErpField &f = field();
        m_input->setPlaceholderText(f.type == ErpFieldType::time ? QStringLiteral("HH:MM")
                                    : f.type == ErpFieldType::date
                                        ? tr3(QStringLiteral("YYYY-MM-DD"), QStringLiteral("AAAA-MM-JJ"), QStringLiteral("YYYY-MM-DD"))
                                        : tr3(QStringLiteral("YYYY-MM-DD HH:MM"), QStringLiteral("AAAA-MM-JJ HH:MM"),
                                              QStringLiteral("YYYY-MM-DD HH:MM")));
        const bool locked = isLocked();
        m_lock->setVisible(locked);
        m_icon->setVisible(!locked);
        erpStyleLocked(m_input, locked);
        ErpFormFieldView::refresh();
    }

    std::optional<QString> validate() override
    {
        if (field().required && m_controller->text().isEmpty())
            return requiredMessage();
        return std::nullopt;
    }

    void openPicker() override
    {
        // A locked field keeps its value: its picker stays shut like its text does.
        if (isLocked())
            return;
        switch (field().type) {
        case ErpFieldType::date:
            pickDate(QPointer<ErpDateTimeView>(this));
            break;
        case ErpFieldType::time:
            pickTime(QPointer<ErpDateTimeView>(this));
            break;
        default:
            pickDateTime(QPointer<ErpDateTimeView>(this));
            break;
        }
    }

private:
    static QCoro::Task<> pickDate(QPointer<ErpDateTimeView> self)
    {
        const auto [first, last] = self->m_page->dateBounds(self->field());
        const QTimeZone zone = AppDateFormat::instance().activeLocation();
        QDate initial = QDate::fromString(self->m_controller->text().trimmed().left(10), Qt::ISODate);
        if (!initial.isValid())
            initial = QDateTime::currentDateTime().toTimeZone(zone).date();
        initial = std::clamp(initial, first, last);
        QPointer<DatePickerDialog> dialog = new DatePickerDialog(first, last, initial, self->labelText(), self->window());
        dialog->open();
        const int code = co_await qCoro(dialog.data(), &QDialog::finished);
        const QDate picked = dialog ? dialog->selectedDate() : QDate();
        if (dialog)
            dialog->deleteLater();
        if (!self || code != QDialog::Accepted)
            co_return;
        self->m_page->pickDate(self->field().key, picked);
    }

    static QCoro::Task<> pickTime(QPointer<ErpDateTimeView> self)
    {
        const QStringList parts = self->m_controller->text().split(QLatin1Char(':'));
        QTime initial = QTime::currentTime();
        if (parts.size() >= 2)
            initial = QTime(parts.at(0).trimmed().toInt(), parts.at(1).trimmed().toInt());
        if (!initial.isValid())
            initial = QTime(0, 0);
        QPointer<TimePickerDialog> dialog = new TimePickerDialog(initial, self->labelText(), self->window());
        dialog->open();
        const int code = co_await qCoro(dialog.data(), &QDialog::finished);
        const QTime picked = dialog ? dialog->selectedTime() : QTime();
        if (dialog)
            dialog->deleteLater();
        if (!self || code != QDialog::Accepted)
            co_return;
        self->m_page->pickTime(self->field().key, picked);
    }

    static QCoro::Task<> pickDateTime(QPointer<ErpDateTimeView> self)
    {
        const auto [first, last] = self->m_page->dateBounds(self->field());
        const QTimeZone zone = AppDateFormat::instance().activeLocation();
        std::optional<QDateTime> initial;
        QString current = self->m_controller->text().trimmed();
        if (!current.isEmpty()) {
            const qsizetype space = current.indexOf(QLatin1Char(' '));
            if (space >= 0)
                current[space] = QLatin1Char('T');
            const QDateTime wall = QDateTime::fromString(current.left(16), Qt::ISODate);
            if (wall.isValid())
                initial = QDateTime(wall.date(), wall.time(), zone);
        }
        QString help = self->field().helpText ? self->field().helpText->text() : QString();
        QCoro::Task<std::optional<QDateTime>> asking =
            showTenantDateTimePicker(self->window(), first, last, initial, help, help);
        const std::optional<QDateTime> picked = co_await std::move(asking);
        if (!self || !picked)
            co_return;
        self->m_page->pickDateTime(self->field().key, *picked);
    }

    TextController *m_controller = nullptr;
    QLineEdit *m_input = nullptr;
    QAction *m_icon = nullptr;
    QAction *m_lock = nullptr;
};

// ---- currency and opening hours ----

class ErpCurrencyView : public ErpFormFieldView {
public:
    ErpCurrencyView(ErpFormPage *page, int index, QWidget *parent) : ErpFormFieldView(page, index, parent)
    {
        m_picker = new CurrencyPickerField(config(), this);
        m_picker->setObjectName(field().key);
        m_layout->addWidget(m_picker);
        addExtra();
    }

    void refresh() override
    {
        const CurrencyPickerConfig next = config();
        if (next.currency != m_picker->config().currency || next.enabled != m_picker->config().enabled
            || next.label != m_picker->config().label)
            m_picker->setConfig(next);
        refreshExtra();
    }

private:
    CurrencyPickerConfig config() const
    {
        const ErpField &f = field();
        CurrencyPickerConfig c;
        c.currency = m_page->selection(f.key).value_or(QString());
        c.label = f.label.text();
        if (f.helpText)
            c.helpText = f.helpText->text();
        const QString key = f.key;
        QPointer<ErpFormPage> page(m_page);
        c.onChanged = [page, key](const QString &code) {
            if (page)
                page->chooseCurrency(key, code);
        };
        c.enabled = !m_page->isLocked(f);
        // The record may be saved without a currency: the required mark is not passed on.
        c.required = false;
        return c;
    }

    CurrencyPickerField *m_picker = nullptr;
};

class ErpOpeningHoursView : public ErpFormFieldView {
public:
    ErpOpeningHoursView(ErpFormPage *page, int index, QWidget *parent) : ErpFormFieldView(page, index, parent)
    {
        m_hours = new OpeningHoursField(config(), this);
        m_hours->setObjectName(field().key);
        m_layout->addWidget(m_hours);
        addExtra();
    }

    void refresh() override
    {
        const OpeningHoursConfig next = config();
        if (next.value != m_hours->_toPayload() || next.readOnly != m_lastReadOnly) {
            m_lastReadOnly = next.readOnly;
            m_hours->setConfig(next);
        }
        refreshExtra();
    }

private:
    OpeningHoursConfig config() const
    {
        const ErpField &f = field();
        OpeningHoursConfig c;
        c.label = f.label.text();
        c.value = m_page->openingHoursValue(f.key);
        const QString key = f.key;
        QPointer<ErpFormPage> page(m_page);
        c.onChanged = [page, key](Json hours) {
            if (page)
                page->setOpeningHours(key, std::move(hours));
        };
        if (f.helpText)
            c.helpText = f.helpText->text();
        c.readOnly = m_page->isLocked(f);
        return c;
    }

    OpeningHoursField *m_hours = nullptr;
    bool m_lastReadOnly = false;
};

// ---- party pickers ----

class ErpPartyView : public ErpFormFieldView {
public:
    ErpPartyView(ErpFormPage *page, int index, QWidget *parent) : ErpFormFieldView(page, index, parent)
    {
        if (field().type == ErpFieldType::partyOrgPicker)
            m_picker = new PartyOrgPickerField(config(), this);
        else
            m_picker = new PartyPersonPickerField(config(), this);
        m_picker->setObjectName(field().key);
        m_layout->addWidget(m_picker);
        addExtra();
    }

    void refresh() override
    {
        const std::optional<QString> id = m_page->partyId(field().key);
        const bool locked = isLocked();
        if (id != m_picker->selectedPartyId() || locked != m_picker->config().readOnly)
            m_picker->setConfig(config());
        refreshExtra();
    }

    std::optional<QString> validate() override { return m_picker->validate(); }

private:
    PartyPickerConfig config() const
    {
        const ErpField &f = field();
        PartyPickerConfig c;
        c.label = f.label.text();
        c.required = f.required;
        c.initialPartyId = m_page->partyId(f.key);
        c.initialDisplayName = m_page->partyName(f.key);
        c.readOnly = m_page->isLocked(f);
        const QString key = f.key;
        QPointer<ErpFormPage> page(m_page);
        c.onChanged = [page, key](std::optional<QString> id, std::optional<QString> name) {
            if (page)
                page->pickParty(key, id, name);
        };
        if (f.type == ErpFieldType::partyOrgPicker && f.orgEmailKey)
            c.onPicked = [page, key](Json record) {
                if (page)
                    page->pickOrganisation(key, record);
            };
        return c;
    }

    PartyPickerFieldBase *m_picker = nullptr;
};

// ---- file upload ----

class ErpFileUploadView : public ErpFormFieldView {
public:
    ErpFileUploadView(ErpFormPage *page, int index, QWidget *parent) : ErpFormFieldView(page, index, parent)
    {
        addLabel();
        m_row = new QBoxLayout(QBoxLayout::LeftToRight);
        m_row->setSpacing(8);
        m_input = new QLineEdit(this);
        m_input->setObjectName(field().key);
        m_controller = page->textController(field().key);
        m_input->setText(m_controller->text());
        m_clear = m_input->addAction(VandoIcons::icon(QStringLiteral("close"), erptone::hint(), 18),
                                     QLineEdit::TrailingPosition);
        m_clear->setObjectName(field().key + QStringLiteral("_clear"));
        QObject::connect(m_clear, &QAction::triggered, this, [this] { m_page->editText(field().key, QString()); });
        QObject::connect(m_input, &QLineEdit::textEdited, this,
                         [this](const QString &text) { m_page->editText(field().key, text); });
        QObject::connect(m_controller, &TextController::textChanged, this, [this](const QString &text) {
            if (m_input->text() != text)
                m_input->setText(text);
            m_clear->setVisible(!text.isEmpty() && !isLocked());
        });
        m_row->addWidget(m_input, 1);
        const QString key = field().key;
        QPointer<ErpFormPage> owner(page);
        m_upload = new ErpUploadButton({QStringLiteral("Browse & Upload"), QStringLiteral("Browse & Upload"),
                                        QStringLiteral("Browse & Upload")},
                                       [owner, key](ErpUploadResult result) {
                                           if (owner)
                                               owner->applyUpload(key, result.url, result.mimeType, result.size,
                                                                  result.kind, result.baseName);
                                       },
                                       this);
        m_upload->setObjectName(field().key + QStringLiteral("_upload"));
        m_row->addWidget(m_upload, 0, Qt::AlignLeft);
        m_layout->addLayout(m_row);
        addError();
        addExtra();
        addHelp(3);
    }

    void refresh() override
    {
        const bool locked = isLocked();
        m_input->setPlaceholderText(tr3(QStringLiteral("Paste a URL or upload a file"),
                                        QStringLiteral("Collez une URL ou téléversez un fichier"),
                                        QStringLiteral("Bandika URL au pakia faili")));
        m_input->setReadOnly(locked);
        m_clear->setVisible(!m_controller->text().isEmpty() && !locked);
        m_clear->setToolTip(tr3(QStringLiteral("Clear"), QStringLiteral("Effacer"), QStringLiteral("Futa")));
        m_upload->setLocked(locked);
        ErpFormFieldView::refresh();
    }

    std::optional<QString> validate() override
    {
        if (field().required && m_controller->text().isEmpty())
            return requiredMessage();
        return std::nullopt;
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        ErpFormFieldView::resizeEvent(event);
        m_row->setDirection(width() >= 480 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    }

private:
    TextController *m_controller = nullptr;
    QBoxLayout *m_row = nullptr;
    QLineEdit *m_input = nullptr;
    QAction *m_clear = nullptr;
    ErpUploadButton *m_upload = nullptr;
};

// ---- asset picker ----

class ErpAssetPickerView : public ErpFormFieldView {
public:
    ErpAssetPickerView(ErpFormPage *page, int index, QWidget *parent) : ErpFormFieldView(page, index, parent)
    {
        addLabel();
        m_controller = page->textController(field().key);
        m_preview = new QFrame(this);
        m_preview->setObjectName(field().key + QStringLiteral("_preview"));
        stylePreview();
        auto *previewLayout = new QHBoxLayout(m_preview);
        m_thumb = new ErpNetworkThumb(56, m_preview);
        previewLayout->addWidget(m_thumb);
        m_address = new QLabel(m_preview);
        m_address->setObjectName(field().key + QStringLiteral("_address"));
        m_address->setWordWrap(true);
        m_address->setStyleSheet(erpSmallTextStyle(erptone::hint()));
        previewLayout->addWidget(m_address, 1);
        m_clear = new QToolButton(m_preview);
        m_clear->setObjectName(field().key + QStringLiteral("_clear"));
        m_clear->setIcon(VandoIcons::icon(QStringLiteral("close"), erptone::hint(), 18));
        QObject::connect(m_clear, &QToolButton::clicked, this, [this] { m_page->editText(field().key, QString()); });
        previewLayout->addWidget(m_clear);
        m_layout->addWidget(m_preview);

        m_row = new QBoxLayout(QBoxLayout::LeftToRight);
        m_row->setSpacing(8);
        m_library = new QPushButton(this);
        m_library->setObjectName(field().key + QStringLiteral("_library"));
        m_library->setIcon(VandoIcons::icon(QStringLiteral("photo_library"), VandoTheme::current().palette.primary, 18));
        VandoTheme::setStyleProperty(m_library, "vandoVariant", QStringLiteral("outlined"));
        QObject::connect(m_library, &QPushButton::clicked, this, [this] { openPicker(); });
        m_row->addWidget(m_library, 1);
        const QString key = field().key;
        QPointer<ErpFormPage> owner(page);
        m_upload = new ErpUploadButton({QStringLiteral("Upload New"), QStringLiteral("Téléverser un nouveau"),
                                        QStringLiteral("Pakia Mpya")},
                                       [owner, key](ErpUploadResult result) {
                                           if (owner)
                                               owner->editText(key, result.url);
                                       },
                                       this);
        m_upload->setObjectName(field().key + QStringLiteral("_upload"));
        m_row->addWidget(m_upload, 0, Qt::AlignLeft);
        m_layout->addLayout(m_row);
        addError();
        QObject::connect(m_controller, &TextController::textChanged, this, [this] { refreshPreview(); });
    }

    void refresh() override
    {
        m_library->setText(tr3(QStringLiteral("Pick from Library"), QStringLiteral("Choisir dans la bibliothèque"),
                               QStringLiteral("Chagua kutoka Maktaba")));
        const bool locked = isLocked();
        m_library->setEnabled(!locked);
        m_upload->setLocked(locked);
        m_clear->setEnabled(!locked);
        refreshPreview();
        refreshLabel();
        refreshError();
    }

    std::optional<QString> validate() override
    {
        if (field().required && m_controller->text().isEmpty())
            return requiredMessage();
        return std::nullopt;
    }

    void openPicker() override
    {
        if (isLocked())
            return;
        run(QPointer<ErpAssetPickerView>(this));
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        ErpFormFieldView::resizeEvent(event);
        m_row->setDirection(width() >= 480 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    }

    void applyTheme() override
    {
        ErpFormFieldView::applyTheme();
        stylePreview();
        m_address->setStyleSheet(erpSmallTextStyle(erptone::hint()));
        m_clear->setIcon(VandoIcons::icon(QStringLiteral("close"), erptone::hint(), 18));
    }

private:
    void stylePreview()
    {
        const VandoPalette &palette = VandoTheme::current().palette;
        m_preview->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }")
                                     .arg(m_preview->objectName(), palette.scaffoldBackground.name(), palette.border.name()));
    }

    void refreshPreview()
    {
        const QString url = m_controller->text();
        m_preview->setVisible(!url.isEmpty());
        m_address->setText(url);
        if (ErpAssetPickerDialog::isImageAddress(url))
            m_thumb->setUrl(url);
        else
            m_thumb->setUrl(QString());
    }

    static QCoro::Task<> run(QPointer<ErpAssetPickerView> self)
    {
        const ErpField &f = self->field();
        QPointer<ErpAssetPickerDialog> dialog = new ErpAssetPickerDialog(
            f.assetModule.value_or(QStringLiteral("marketing")), f.assetResource.value_or(QStringLiteral("assets")),
            self->window());
        dialog->open();
        co_await qCoro(dialog.data(), &QDialog::finished);
        const std::optional<Json> chosen = dialog ? dialog->chosen() : std::nullopt;
        if (dialog)
            dialog->deleteLater();
        if (!self || !chosen)
            co_return;
        const Json *url = json::find(*chosen, "url");
        self->m_page->editText(self->field().key, url ? erp_values::textOf(*url) : QString());
    }

    TextController *m_controller = nullptr;
    QFrame *m_preview = nullptr;
    ErpNetworkThumb *m_thumb = nullptr;
    QLabel *m_address = nullptr;
    QToolButton *m_clear = nullptr;
    QBoxLayout *m_row = nullptr;
    QPushButton *m_library = nullptr;
    ErpUploadButton *m_upload = nullptr;
};

// ---- image gallery ----

class ErpGalleryView : public ErpFormFieldView {
public:
    ErpGalleryView(ErpFormPage *page, int index, QWidget *parent) : ErpFormFieldView(page, index, parent)
    {
        addLabel();
        m_rowsBox = new QWidget(this);
        m_rowsBox->setObjectName(field().key);
        m_rowsLayout = new QVBoxLayout(m_rowsBox);
        m_rowsLayout->setContentsMargins(0, 0, 0, 0);
        m_rowsLayout->setSpacing(8);
        m_layout->addWidget(m_rowsBox);
        m_add = new QPushButton(this);
        m_add->setObjectName(field().key + QStringLiteral("_add"));
        m_add->setIcon(VandoIcons::icon(QStringLiteral("add_photo_alternate"), VandoTheme::current().palette.primary, 18));
        VandoTheme::setStyleProperty(m_add, "vandoVariant", QStringLiteral("outlined"));
        QObject::connect(m_add, &QPushButton::clicked, this, [this] { m_page->addGalleryEntry(field().key); });
        m_layout->addWidget(m_add, 0, Qt::AlignLeft);
        addError();
        addHelp(3);
        addExtra();
    }

    void refresh() override
    {
        const QStringList urls = m_page->galleryUrls(field().key);
        const bool locked = isLocked();
        while (m_rows.size() > urls.size()) {
            Row row = m_rows.takeLast();
            row.box->hide();
            row.box->deleteLater();
        }
        while (m_rows.size() < urls.size())
            m_rows.append(makeRow(int(m_rows.size())));
        for (int i = 0; i < urls.size(); ++i) {
            Row &row = m_rows[i];
            if (row.input->text() != urls.at(i))
                row.input->setText(urls.at(i));
            row.input->setPlaceholderText(tr3(QStringLiteral("Paste an image URL"), QStringLiteral("Collez l'URL d'une image"),
                                              QStringLiteral("Bandika URL ya picha")));
            row.input->setReadOnly(locked);
            row.remove->setEnabled(!locked);
            row.remove->setToolTip(tr3(QStringLiteral("Remove image"), QStringLiteral("Supprimer l'image"),
                                       QStringLiteral("Ondoa picha")));
            row.upload->setLocked(locked);
            row.thumb->setUrl(urls.at(i).trimmed().isEmpty() ? QString() : urls.at(i));
        }
        m_add->setVisible(!m_page->config().readOnly && !locked);
        m_add->setText(tr3(QStringLiteral("Add image"), QStringLiteral("Ajouter une image"), QStringLiteral("Ongeza picha")));
        ErpFormFieldView::refresh();
    }

    std::optional<QString> validate() override
    {
        if (!field().required)
            return std::nullopt;
        for (const QString &url : m_page->galleryUrls(field().key))
            if (!url.trimmed().isEmpty())
                return std::nullopt;
        return labelText()
            + tr3(QStringLiteral(" requires at least one image"), QStringLiteral(" nécessite au moins une image"),
                  QStringLiteral(" inahitaji picha angalau moja"));
    }

private:
    struct Row {
        QWidget *box = nullptr;
        ErpNetworkThumb *thumb = nullptr;
        QLineEdit *input = nullptr;
        ErpUploadButton *upload = nullptr;
        QToolButton *remove = nullptr;
    };

    Row makeRow(int index)
    {
        Row row;
        row.box = new QWidget(m_rowsBox);
        auto *layout = new QHBoxLayout(row.box);
        layout->setContentsMargins(0, 0, 0, 0);
        row.thumb = new ErpNetworkThumb(48, row.box);
        layout->addWidget(row.thumb);
        layout->addSpacing(8);
        row.input = new QLineEdit(row.box);
        row.input->setObjectName(field().key + QStringLiteral("_url_") + QString::number(index));
        QObject::connect(row.input, &QLineEdit::textEdited, this,
                         [this, index](const QString &text) { m_page->setGalleryEntry(field().key, index, text); });
        layout->addWidget(row.input, 1);
        const QString key = field().key;
        QPointer<ErpFormPage> owner(m_page);
        row.upload = new ErpUploadButton({QStringLiteral("Upload"), QStringLiteral("Téléverser"), QStringLiteral("Pakia")},
                                         [owner, key, index](ErpUploadResult result) {
                                             if (owner)
                                                 owner->setGalleryEntry(key, index, result.url);
                                         },
                                         row.box);
        layout->addWidget(row.upload);
        row.remove = new QToolButton(row.box);
        row.remove->setObjectName(field().key + QStringLiteral("_remove_") + QString::number(index));
        row.remove->setIcon(VandoIcons::icon(QStringLiteral("delete"), kErpErrorRed, 18));
        QObject::connect(row.remove, &QToolButton::clicked, this,
                         [this, index] { m_page->removeGalleryEntry(field().key, index); });
        layout->addWidget(row.remove);
        m_rowsLayout->addWidget(row.box);
        return row;
    }

    QWidget *m_rowsBox = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QPushButton *m_add = nullptr;
    QList<Row> m_rows;
};

} // namespace

ErpFormFieldView *ErpFormFieldView::create(ErpFormPage *page, int index, QWidget *parent)
{
    const ErpField &f = page->config().fields.at(index);
    switch (f.type) {
    case ErpFieldType::phone:
        return new ErpPhoneView(page, index, parent);
    case ErpFieldType::date:
    case ErpFieldType::time:
    case ErpFieldType::datetime:
        return new ErpDateTimeView(page, index, parent);
    case ErpFieldType::staticDropdown:
        return new ErpDropdownView(page, index, parent);
    case ErpFieldType::apiDropdown:
        if (f.isCountryPicker())
            return new ErpCountryView(page, index, parent);
        return new ErpSearchableView(page, index, parent);
    case ErpFieldType::multiSelect:
    case ErpFieldType::apiMultiSelect:
        return new ErpMultiSelectView(page, index, parent);
    case ErpFieldType::checkbox:
        return new ErpCheckboxView(page, index, parent);
    case ErpFieldType::toggle:
        return new ErpToggleView(page, index, parent);
    case ErpFieldType::fileUpload:
        return new ErpFileUploadView(page, index, parent);
    case ErpFieldType::imageGallery:
        return new ErpGalleryView(page, index, parent);
    case ErpFieldType::assetPicker:
        return new ErpAssetPickerView(page, index, parent);
    case ErpFieldType::partyPersonPicker:
    case ErpFieldType::partyOrgPicker:
        return new ErpPartyView(page, index, parent);
    case ErpFieldType::currency:
        return new ErpCurrencyView(page, index, parent);
    case ErpFieldType::openingHours:
        return new ErpOpeningHoursView(page, index, parent);
    case ErpFieldType::richText:
        if (f.templateVariablesFrom)
            return new ErpTemplateView(page, index, parent);
        return new ErpTextInputView(page, index, parent);
    default:
        return new ErpTextInputView(page, index, parent);
    }
}

} // namespace vando
