#include "vando_business/features/erp_accounting/fx_kit.h"

#include "vando_business/features/erp_accounting/fx_pages.h"
#include "vando_business/shared/widgets/page_header.h"

#include "vando_business/core/utils/tenant_currency.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/pickers/currency_picker_field.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vando::accounting {

namespace fx_text {
const Tr3 accounting{"Accounting", "Comptabilité", "Uhasibu"};
const Tr3 currencyFx{"Currency & FX", "Devise & FX", "Sarafu & FX"};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 save{"Save", "Enregistrer", "Hifadhi"};
const Tr3 retry{"Retry", "Réessayer", "Jaribu tena"};
const Tr3 dateHint{"YYYY-MM-DD", "AAAA-MM-JJ", "YYYY-MM-DD"};
const Tr3 base{"Base", "Base", "Msingi"};
const Tr3 quote{"Quote", "Cotation", "Bei"};
const Tr3 chooseBase{"Choose base currency", "Choisissez la devise de base", "Chagua sarafu ya msingi"};
const Tr3 chooseQuote{"Choose quote currency", "Choisissez la devise de cotation", "Chagua sarafu ya bei"};
const Tr3 mustDiffer{"Base and quote must differ", "La devise de base et la devise de cotation doivent être différentes",
                     "Sarafu ya msingi na ya bei lazima ziwe tofauti"};
} // namespace fx_text

namespace {

// Red 700: the ground of the FX pages' failure snack bars.
const QColor kFxSnackRed(0xFFD32F2F);

QCoro::Task<> fxReloadTenantCurrency()
{
    try {
        co_await TenantCurrency::reload();
    } catch (...) {
        // The next page that needs the currency asks again.
    }
}

} // namespace

QStringList fxCrumbs(const Tr3 &last)
{
    return {fx_text::accounting.text(), fx_text::currencyFx.text(), last.text()};
}

// The page's column: header and cards, scrolling as a whole.
QVBoxLayout *fxPageColumn(QWidget *page, const QString &name)
{
    page->setObjectName(name);
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(page);
    scroll->setObjectName(name + QStringLiteral("Scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QWidget(scroll);
    body->setObjectName(name + QStringLiteral("Body"));
    scroll->setWidget(body);
    outer->addWidget(scroll);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(24, 16, 24, 24);
    column->setSpacing(16);
    return column;
}

QPushButton *fxFilledButton(const QString &name, const QString &icon, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    if (!icon.isEmpty())
        VandoTheme::follow(button, [button, icon] { button->setIcon(VandoIcons::icon(icon, erptone::onFilled(), 18)); });
    return button;
}

QPushButton *fxOutlinedButton(const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    VandoTheme::setStyleProperty(button, "vandoVariant", QStringLiteral("outlined"));
    return button;
}

QPushButton *fxTextButton(const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    VandoTheme::setStyleProperty(button, "vandoVariant", QStringLiteral("text"));
    return button;
}

// The error card of a page: the message in red.
QWidget *fxErrorCard(const QString &name, QLabel **label, QWidget *parent)
{
    QLabel *text = fxLabel(name, nullptr);
    fxTone(text, &erptone::error);
    *label = text;
    QWidget *card = _sectionCard(text, 16, parent);
    card->setObjectName(name + QStringLiteral("Card"));
    return card;
}

QWidget *fxMessageCard(const QString &name, QLabel **label, QWidget *parent)
{
    QLabel *text = fxLabel(name, nullptr);
    text->setContentsMargins(16, 16, 16, 16);
    fxTone(text, &erptone::hint);
    *label = text;
    QWidget *card = _sectionCard(text, 0, parent);
    card->setObjectName(name + QStringLiteral("Card"));
    return card;
}

QString fxTextOf(const Json &row, std::string_view key)
{
    const Json *value = json::find(row, key);
    return value ? json::textForm(*value).value_or(QString()) : QString();
}

QList<Json> fxObjects(const Json &list)
{
    QList<Json> rows;
    if (list.is_array())
        for (const Json &row : list)
            if (row.is_object())
                rows.append(row);
    return rows;
}

// Dialog content: a title, then the body, then the buttons at the end.
QVBoxLayout *fxDialogColumn(QDialog *dialog, const QString &name, QLabel **title)
{
    dialog->setObjectName(name);
    dialog->setModal(true);
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    QLabel *heading = fxLabel(name + QStringLiteral("Title"), dialog);
    fxPixelSize(heading, 18, 600);
    column->addWidget(heading);
    *title = heading;
    return column;
}


// ---- busy button ----

FxBusyButton::FxBusyButton(const QString &name, const QString &icon, bool filled, QWidget *parent)
    : QPushButton(parent), m_icon(icon), m_filled(filled)
{
    setObjectName(name);
    if (!filled)
        VandoTheme::setStyleProperty(this, "vandoVariant", QStringLiteral("outlined"));
    m_spinner = new VandoSpinner(16, 2, this);
    m_spinner->hide();
    VandoTheme::follow(this, [this] { restyle(); });
}

void FxBusyButton::restyle()
{
    const QColor ink = m_filled ? erptone::onFilled() : VandoTheme::current().palette.primaryText;
    m_spinner->setColor(ink);
    if (!m_icon.isEmpty() && !m_busy)
        setIcon(VandoIcons::icon(m_icon, ink, 18));
}

void FxBusyButton::setLabel(const QString &label)
{
    m_label = label;
    setText(m_busy && m_icon.isEmpty() ? QString() : label);
    if (m_busy && m_icon.isEmpty())
        setMinimumWidth(fontMetrics().horizontalAdvance(label) + 32);
}

void FxBusyButton::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (m_icon.isEmpty()) {
        // The label gives way to the spinner; the button keeps its width.
        if (busy)
            setMinimumWidth(width());
        else
            setMinimumWidth(0);
        setText(busy ? QString() : m_label);
    } else if (busy) {
        // An empty icon of the same size keeps the label where it was.
        QPixmap blank(18, 18);
        blank.fill(Qt::transparent);
        setIcon(QIcon(blank));
    }
    restyle();
    m_spinner->setVisible(busy);
    place();
}

void FxBusyButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    place();
}

void FxBusyButton::place()
{
    if (m_icon.isEmpty()) {
        m_spinner->move((width() - 16) / 2, (height() - 16) / 2);
        return;
    }
    // Where the icon stands: after the left padding, before the label.
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const int contentWidth = 18 + 4 + textWidth;
    const int left = qMax(8, (width() - contentWidth) / 2);
    m_spinner->move(left + 1, (height() - 16) / 2);
}

// ---- text field ----

QString FxTextField::text() const
{
    return edit->text();
}

void FxTextField::setError(const std::optional<QString> &message)
{
    error->setText(message.value_or(QString()));
    error->setVisible(message.has_value());
}

FxTextField *fxTextField(const QString &name, QWidget *parent)
{
    auto *field = new FxTextField;
    field->box = new QWidget(parent);
    field->box->setObjectName(name + QStringLiteral("Field"));
    auto *column = new QVBoxLayout(field->box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    field->label = new QLabel(field->box);
    field->label->setObjectName(name + QStringLiteral("Label"));
    field->label->setTextFormat(Qt::PlainText);
    column->addWidget(field->label);
    field->edit = new QLineEdit(field->box);
    field->edit->setObjectName(name);
    column->addWidget(field->edit);
    field->help = new QLabel(field->box);
    field->help->setObjectName(name + QStringLiteral("Help"));
    field->help->setTextFormat(Qt::PlainText);
    field->help->setWordWrap(true);
    field->help->hide();
    fxTone(field->help, &erptone::hint);
    fxPixelSize(field->help, 12);
    column->addWidget(field->help);
    field->error = new QLabel(field->box);
    field->error->setObjectName(name + QStringLiteral("Problem"));
    field->error->setTextFormat(Qt::PlainText);
    field->error->setWordWrap(true);
    field->error->hide();
    fxTone(field->error, &erptone::error);
    fxPixelSize(field->error, 12);
    column->addWidget(field->error);
    return field;
}

// ---- labels ----

QLabel *fxLabel(const QString &name, QWidget *parent, bool wrap)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    return label;
}

void fxTone(QLabel *label, QColor (*tone)())
{
    VandoTheme::follow(label, [label, tone] {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, tone());
        label->setPalette(palette);
    });
}

void fxToneFixed(QLabel *label, const QColor &tone)
{
    VandoTheme::follow(label, [label, tone] {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, erptone::on(tone));
        label->setPalette(palette);
    });
}

void fxPixelSize(QWidget *widget, int pixels, int weight)
{
    QFont font = widget->font();
    font.setPixelSize(pixels);
    if (weight > 0)
        font.setWeight(QFont::Weight(weight));
    widget->setFont(font);
}

QLabel *fxHeading(const QString &name, QWidget *parent)
{
    QLabel *label = fxLabel(name, parent, true);
    fxPixelSize(label, 15, 600);
    return label;
}

void fxSnack(QWidget *view, const QString &message, bool error)
{
    VandoSnackHost *host = VandoSnackHost::of(view);
    if (!host)
        host = VandoSnackHost::appHost();
    if (!host)
        return;
    SnackBarSpec spec;
    spec.tone = error ? SnackTone::error : SnackTone::info;
    spec.message = message;
    if (error) {
        spec.background = kFxSnackRed;
        spec.foreground = QColor(Qt::white);
    }
    host->showBar(spec);
}

// ---- tables ----

QTableWidget *fxTable(const QString &name, QWidget *parent)
{
    auto *table = new QTableWidget(parent);
    table->setObjectName(name);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setShowGrid(false);
    table->setFrameShape(QFrame::NoFrame);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setSectionsClickable(false);
    table->horizontalHeader()->setHighlightSections(false);
    table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    erpStyleCardTable(table, 13);
    VandoTheme::follow(table, [table] {
        const VandoPalette &p = VandoTheme::current().palette;
        table->setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; }").arg(p.border.name()));
        table->horizontalHeader()->setStyleSheet(
            QStringLiteral("QHeaderView { background: transparent; border: none; }"
                           " QHeaderView::section { background-color: %1; color: %2; border: none; border-bottom: 1px solid %3;"
                           " padding: 6px 4px; font-weight: 700; font-size: 13px; }")
                .arg(p.card.name(), p.textMain.name(), p.border.name()));
    });
    return table;
}

void fxSetHeadings(QTableWidget *table, const QStringList &headings, const QList<int> &rightAligned)
{
    table->setColumnCount(int(headings.size()));
    for (int c = 0; c < headings.size(); ++c) {
        auto *item = new QTableWidgetItem(headings.at(c));
        item->setTextAlignment((rightAligned.contains(c) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        table->setHorizontalHeaderItem(c, item);
    }
}

void fxSetCell(QTableWidget *table, int row, int column, const QString &text, bool right)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    table->setItem(row, column, item);
}

namespace {
// Keeps a table exactly as tall as its rows, plus the sideways scroll bar only while its columns
// are wider than the card.
class FxTableSizer : public QObject {
public:
    explicit FxTableSizer(QTableWidget *table) : QObject(table), m_table(table) { table->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_table && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            fitFxTableHeight(m_table);
        return QObject::eventFilter(watched, event);
    }
    static void fitFxTableHeight(QTableWidget *table)
    {
        const bool wide = table->viewport()->width() > 0 && table->horizontalHeader()->length() > table->viewport()->width() + 1;
        const QMargins margins = table->contentsMargins();
        const int height = table->horizontalHeader()->sizeHint().height() + table->verticalHeader()->length() + 2 * table->frameWidth()
                           + margins.top() + margins.bottom() + (wide ? table->horizontalScrollBar()->sizeHint().height() : 0);
        if (table->height() != height)
            table->setFixedHeight(height);
    }

private:
    QTableWidget *m_table;
};
} // namespace

void fxFitTable(QTableWidget *table)
{
    // Columns 24 apart: each one's own width plus the gap.
    table->resizeColumnsToContents();
    for (int c = 0; c + 1 < table->columnCount(); ++c)
        table->setColumnWidth(c, table->columnWidth(c) + 24);
    table->resizeRowsToContents();
    // The sizer has no meta-object of its own, so a child search would take any child for it:
    // the table carries a mark instead.
    if (!table->property("fxTableSized").toBool()) {
        table->setProperty("fxTableSized", true);
        new FxTableSizer(table);
    }
    FxTableSizer::fitFxTableHeight(table);
}

QWidget *fxSpinnerRow(const QString &name, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(name);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 32, 0, 32);
    layout->addStretch();
    layout->addWidget(new VandoSpinner(32, 3, row));
    layout->addStretch();
    return row;
}

QWidget *fxNoticeBox(const QString &name, const QString &icon, QLabel **text, QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(name);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    auto *glyph = new QLabel(box);
    glyph->setObjectName(name + QStringLiteral("Icon"));
    row->addWidget(glyph, 0, Qt::AlignTop);
    QLabel *label = fxLabel(name + QStringLiteral("Text"), box);
    row->addWidget(label, 1);
    *text = label;
    const QColor orange(0xFFFF9800);
    VandoTheme::follow(box, [box, glyph, label, name, icon, orange] {
        const QColor ink = erptone::on(orange, erptone::tintOnCard(orange, 30));
        box->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }")
                               .arg(name, erptone::css(erptone::tintOnCard(orange, 30)), erptone::css(orange)));
        glyph->setPixmap(VandoIcons::icon(icon, ink, 20).pixmap(20, 20));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, erptone::on(erptone::text(), erptone::tintOnCard(orange, 30)));
        label->setPalette(palette);
    });
    return box;
}

void fxConfirmButtons(QDialog *dialog, QVBoxLayout *column, const QString &cancelName, const QString &cancelText,
                      const QString &confirmName, const QString &confirmText, const char *colour)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *cancel = fxTextButton(cancelName, dialog);
    cancel->setText(cancelText);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    buttons->addWidget(cancel);
    auto *confirm = new QPushButton(confirmText, dialog);
    confirm->setObjectName(confirmName);
    confirm->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: none; border-radius: 6px; padding: 6px 14px; }")
                               .arg(QLatin1String(colour)));
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
}

std::optional<QString> fxPairProblem(const QString &base, const QString &quote)
{
    if (base.isEmpty())
        return fx_text::chooseBase.text();
    if (quote.isEmpty())
        return fx_text::chooseQuote.text();
    if (base == quote)
        return fx_text::mustDiffer.text();
    return std::nullopt;
}

bool fxIsIsoDateShape(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return shape.match(text).hasMatch();
}

// ---- pickers ----

CurrencyPickerField *fxPicker(const QString &name, QWidget *parent)
{
    auto *picker = new CurrencyPickerField(CurrencyPickerConfig{}, parent);
    picker->setObjectName(name);
    return picker;
}

void fxConfigurePicker(CurrencyPickerField *picker, const QString &label, const std::optional<QString> &code, QStringList codes,
                       bool enabled, std::function<void(QString)> onChanged, std::optional<QString> help)
{
    CurrencyPickerConfig config;
    config.currency = code.value_or(QString()).trimmed().toUpper();
    config.label = label;
    config.helpText = std::move(help);
    config.onChanged = std::move(onChanged);
    config.codesListedFirst = std::move(codes);
    config.enabled = enabled;
    config.required = false;
    picker->setConfig(std::move(config));
}

void fxRefreshTenantCurrency()
{
    fxReloadTenantCurrency();
}

} // namespace vando::accounting
