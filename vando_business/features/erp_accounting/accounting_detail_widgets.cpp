#include "vando_business/features/erp_accounting/accounting_detail_widgets.h"

#include "vando_business/shared/erp/erp_theme.h"
#include "vando_core/src/tenant/tenant_profile_cache.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QCoro/QCoroSignal>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vando::accounting {

namespace {

const Tr3 adwLinesHeading{"Line Items", "Articles de ligne", "Vipengele vya Mstari"};
const Tr3 adwDescription{"Description", "Description", "Maelezo"};
const Tr3 adwQty{"QTY", "QTÉ", "IDADI"};
const Tr3 adwUnitPrice{"Unit Price", "Prix Unitaire", "Bei ya Kitengo"};
const Tr3 adwTotal{"Total", "Total", "Jumla"};
const Tr3 adwEdit{"Edit", "Modifier", "Hariri"};
const Tr3 adwVoid{"Void", "Annuler", "Batilisha"};
const Tr3 adwDeleteDraft{"Delete draft", "Supprimer le brouillon", "Futa rasimu"};
const Tr3 adwBackToList{"Back to list", "Retour à la liste", "Rudi kwenye orodha"};

// A line cell as the server sent it: text as it is, numbers in their own spelling, the fallback
// when the key is missing.
QString adwCellText(const Json &line, const char *key, const QString &fallback)
{
    const Json *value = json::find(line, key);
    if (!value || value->is_null())
        return fallback;
    return json::textForm(*value).value_or(fallback);
}

} // namespace

QString _withCurrency(const QString &text)
{
    const std::optional<QString> code = TenantProfileCache::cachedCurrency();
    if (!code || code->size() != 3)
        return text;
    return *code + QLatin1Char(' ') + text;
}

QWidget *_row(const QString &label, const QString &value, QWidget *parent, std::optional<QColor> color, bool bold)
{
    const VandoPalette &palette = VandoTheme::current().palette;
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("detailRow"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 4, 0, 4);
    h->setSpacing(12);
    auto *name = new QLabel(label, row);
    name->setObjectName(QStringLiteral("detailRowLabel"));
    name->setFixedWidth(160);
    name->setWordWrap(true);
    name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *text = new QLabel(value, row);
    text->setObjectName(QStringLiteral("detailRowValue"));
    // Values are the server's and the users' words: shown as written, never as markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QString weight = bold ? QStringLiteral("font-weight: 700;") : QString();
    // A row's own colour (a balance's state) is made readable on the card it sits on.
    const std::optional<QColor> ink = color ? std::optional<QColor>(erptone::on(*color)) : std::nullopt;
    name->setStyleSheet(QStringLiteral("color: %1; font-weight: 500; %2")
                            .arg(ink ? ink->name() : palette.textSecondary.name(), weight));
    if (ink || bold)
        text->setStyleSheet(QStringLiteral("%1 %2").arg(ink ? QStringLiteral("color: %1;").arg(ink->name()) : QString(), weight));
    h->addWidget(name, 0, Qt::AlignTop);
    h->addWidget(text, 1, Qt::AlignTop);
    return row;
}

QFrame *accountingCard(const QString &heading, QWidget *parent, QVBoxLayout **layout)
{
    const VandoPalette &palette = VandoTheme::current().palette;
    auto *card = new QFrame(parent);
    // Styled by a property rather than its name, so that pages can name their cards.
    card->setObjectName(QStringLiteral("accountingCard"));
    card->setProperty("accountingCard", true);
    card->setStyleSheet(QStringLiteral("QFrame[accountingCard=\"true\"] { border: 1px solid %1; border-radius: 10px; background: %2; }")
                            .arg(palette.border.name(), palette.card.name()));
    auto *v = new QVBoxLayout(card);
    v->setContentsMargins(16, 14, 16, 14);
    v->setSpacing(6);
    if (!heading.isEmpty()) {
        auto *title = new QLabel(heading, card);
        title->setObjectName(QStringLiteral("accountingCardHeading"));
        title->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
        v->addWidget(title);
    }
    if (layout)
        *layout = v;
    return card;
}

QPushButton *accountingButton(const QString &text, QColor color, bool filled, QWidget *parent, const QString &icon)
{
    auto *button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    const QString hex = color.name();
    // An outlined button's colour is its text on the page: made readable on the card, in the
    // dark theme too.
    const QColor ink = filled ? QColor(Qt::white) : erptone::on(color);
    if (filled)
        button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 6px; padding: 7px 14px; }"
                                             "QPushButton:disabled { background: %1; color: rgba(255,255,255,150); }")
                                  .arg(hex));
    else
        button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %1; border-radius: 6px; padding: 6px 13px; }"
                                             "QPushButton:disabled { color: %2; border-color: %3; }")
                                  .arg(ink.name(), erptone::hint().name(), erptone::border().name()));
    if (!icon.isEmpty())
        button->setIcon(VandoIcons::icon(icon, ink, 18));
    return button;
}

// ---------------------------------------------------------------------------------------------

StatusPill::Look StatusPill::lookFor(const QString &status)
{
    const QString s = status.trimmed().toLower();
    if (s == QLatin1String("paid"))
        return {QStringLiteral("Paid"), QColor(0xFF43A047)};
    if (s == QLatin1String("void") || s == QLatin1String("voided") || s == QLatin1String("cancelled") || s == QLatin1String("canceled"))
        return {QStringLiteral("Void"), QColor(0xFF757575)};
    if (s == QLatin1String("credited"))
        return {QStringLiteral("Credited"), QColor(0xFF8E24AA)};
    if (s == QLatin1String("partially_paid") || s == QLatin1String("partially paid"))
        return {QStringLiteral("Partially Paid"), QColor(0xFFF57C00)};
    if (s == QLatin1String("overdue"))
        return {QStringLiteral("Overdue"), QColor(0xFFE53935)};
    if (s == QLatin1String("sent") || s == QLatin1String("issued") || s == QLatin1String("open"))
        return {QStringLiteral("Sent"), QColor(0xFF1E88E5)};
    if (s.isEmpty() || s == QLatin1String("draft") || s == QLatin1String("pending"))
        return {QStringLiteral("Draft"), QColor(0xFF607D8B)};
    return {status, QColor(0xFF5F63F2)};
}

StatusPill::StatusPill(QString status, QWidget *parent) : QLabel(parent), m_status(std::move(status)), m_look(lookFor(m_status))
{
    setObjectName(QStringLiteral("statusPill"));
    setText(m_look.label);
    // The theme's status chip of the look's tone: its text reads on its fill in either theme.
    const VandoTheme::ChipColors chip = VandoTheme::chipColors(m_look.color);
    setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 11px; padding: 3px 12px; font-weight: 600; }")
                      .arg(erptone::css(chip.fill), chip.text.name()));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// ---------------------------------------------------------------------------------------------

LinesTable::LinesTable(Json lines, QString emptyText, QWidget *parent)
    : QFrame(parent), m_lines(std::move(lines)), m_emptyText(std::move(emptyText)), m_cells(cellsOf(m_lines))
{
    setObjectName(QStringLiteral("linesTable"));
    const VandoPalette &palette = VandoTheme::current().palette;
    setStyleSheet(QStringLiteral("#linesTable { border: 1px solid %1; border-radius: 10px; background: %2; }")
                      .arg(palette.border.name(), palette.card.name()));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(16, 14, 16, 14);
    render();
}

QList<QStringList> LinesTable::cellsOf(const Json &lines)
{
    QList<QStringList> out;
    if (!lines.is_array())
        return out;
    const QString zero = QStringLiteral("0");
    for (const Json &line : lines) {
        if (!line.is_object())
            continue;
        out.append({adwCellText(line, "description", QString()), adwCellText(line, "quantity", zero),
                    adwCellText(line, "unit_price", zero), adwCellText(line, "total", zero)});
    }
    return out;
}

void LinesTable::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

void LinesTable::render()
{
    QLayout *v = layout();
    while (QLayoutItem *item = v->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    if (m_cells.isEmpty()) {
        auto *empty = new QLabel(m_emptyText, this);
        empty->setObjectName(QStringLiteral("linesTableEmpty"));
        empty->setWordWrap(true);
        empty->setStyleSheet(QStringLiteral("color: %1;").arg(VandoTheme::current().palette.textSecondary.name()));
        v->addWidget(empty);
        return;
    }
    auto *heading = new QLabel(adwLinesHeading.text(), this);
    heading->setObjectName(QStringLiteral("linesTableHeading"));
    heading->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
    v->addWidget(heading);
    auto *table = new QTableWidget(int(m_cells.size()), 4, this);
    table->setObjectName(QStringLiteral("linesTableGrid"));
    table->setHorizontalHeaderLabels({adwDescription.text(), adwQty.text(), adwUnitPrice.text(), adwTotal.text()});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setFrameShape(QFrame::NoFrame);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    erpStyleCardTable(table);
    for (int c = 1; c < 4; ++c) {
        table->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        table->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    for (int r = 0; r < m_cells.size(); ++r)
        for (int c = 0; c < 4; ++c) {
            auto *item = new QTableWidgetItem(m_cells[r][c]);
            item->setTextAlignment(c == 0 ? (Qt::AlignLeft | Qt::AlignVCenter) : (Qt::AlignRight | Qt::AlignVCenter));
            table->setItem(r, c, item);
        }
    // The card grows with its rows; the page scrolls, not the table.
    table->resizeRowsToContents();
    int height = table->horizontalHeader()->sizeHint().height() + 4;
    for (int r = 0; r < m_cells.size(); ++r)
        height += table->rowHeight(r);
    table->setFixedHeight(height);
    v->addWidget(table);
}

// ---------------------------------------------------------------------------------------------

CreditNoteActions::CreditNoteActions(CreditNoteActionsConfig config, QWidget *parent) : QWidget(parent), m_config(std::move(config))
{
    setObjectName(QStringLiteral("creditNoteActions"));
    new FlowLayout(this, 8, 8);
    render();
}

void CreditNoteActions::setBusy(bool busy)
{
    if (m_config.busy == busy)
        return;
    m_config.busy = busy;
    render();
}

void CreditNoteActions::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

void CreditNoteActions::render()
{
    QLayout *flow = layout();
    while (QLayoutItem *item = flow->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    const bool idle = !m_config.busy;
    const auto connectTo = [this](QPushButton *button, const std::function<void()> CreditNoteActionsConfig::*action) {
        connect(button, &QPushButton::clicked, this, [this, action] {
            // Busy may have begun between the paint and the click.
            if (!m_config.busy && m_config.*action)
                (m_config.*action)();
        });
    };
    // Without a handler there is no edit form to go to (journal entries): no Edit then.
    if (m_config.isDraft && m_config.onEdit) {
        QPushButton *edit = accountingButton(adwEdit.text(), QColor(0xFF5F63F2), true, this, QStringLiteral("edit"));
        edit->setObjectName(QLatin1String(kEdit));
        edit->setEnabled(idle);
        connectTo(edit, &CreditNoteActionsConfig::onEdit);
        flow->addWidget(edit);
    }
    if (m_config.isVoidable) {
        QPushButton *voidButton = accountingButton(adwVoid.text(), QColor(0xFFD32F2F), true, this, idle ? QStringLiteral("block") : QString());
        voidButton->setObjectName(QLatin1String(kVoid));
        voidButton->setEnabled(idle);
        if (!idle) {
            auto *spinner = new VandoSpinner(14, 2, voidButton);
            spinner->setColor(Qt::white);
            spinner->move(8, 8);
            voidButton->setStyleSheet(voidButton->styleSheet() + QStringLiteral("QPushButton { padding-left: 28px; }"));
        }
        connectTo(voidButton, &CreditNoteActionsConfig::onVoid);
        flow->addWidget(voidButton);
    }
    if (m_config.isDraft) {
        QPushButton *del = accountingButton(adwDeleteDraft.text(), QColor(0xFFD32F2F), false, this, QStringLiteral("delete_outline"));
        del->setObjectName(QLatin1String(kDeleteDraft));
        del->setEnabled(idle);
        connectTo(del, &CreditNoteActionsConfig::onDeleteDraft);
        flow->addWidget(del);
    }
    if (m_config.isVoided) {
        auto *badge = new QLabel(QStringLiteral("VOIDED"), this);
        badge->setObjectName(QLatin1String(kVoidedBadge));
        const VandoTheme::ChipColors red = VandoTheme::chipColors(QColor(0xFFD32F2F));
        badge->setStyleSheet(QStringLiteral("QLabel { color: %2; font-weight: 700; background: %1; border: 1px solid %2; border-radius: 6px; padding: 6px 12px; }")
                                 .arg(erptone::css(red.fill), red.text.name()));
        flow->addWidget(badge);
    }
    QPushButton *back = accountingButton(adwBackToList.text(), VandoTheme::current().palette.primary, false, this, QStringLiteral("arrow_back"));
    back->setObjectName(QLatin1String(kBackToList));
    connect(back, &QPushButton::clicked, this, [this] {
        if (m_config.onBackToList)
            m_config.onBackToList();
    });
    flow->addWidget(back);
}

QCoro::Task<std::optional<QString>> askVoidReason(QWidget *parent, VoidReasonDialog texts)
{
    QPointer<QWidget> owner(parent);
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(texts.names + QStringLiteral("Dialog"));
    dialog->setWindowTitle(texts.title);
    dialog->setModal(true);
    dialog->setMinimumWidth(440);
    auto *v = new QVBoxLayout(dialog);
    auto *title = new QLabel(texts.title, dialog);
    title->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 16px;"));
    v->addWidget(title);
    auto *explanation = new QLabel(texts.explanation, dialog);
    explanation->setWordWrap(true);
    v->addWidget(explanation);
    v->addWidget(new QLabel(texts.reasonLabel, dialog));
    auto *reason = new QPlainTextEdit(dialog);
    reason->setObjectName(texts.names + QStringLiteral("Reason"));
    reason->setPlaceholderText(texts.reasonHint);
    reason->setFixedHeight(64);
    v->addWidget(reason);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(texts.cancelText, dialog);
    cancel->setObjectName(texts.names + QStringLiteral("Cancel"));
    QPushButton *confirm = accountingButton(texts.confirmText, texts.confirmColor, true, dialog);
    confirm->setObjectName(texts.names + QStringLiteral("Confirm"));
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    v->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    const QString text = reason->toPlainText().trimmed();
    dialog->deleteLater();
    if (!owner || result != QDialog::Accepted)
        co_return std::nullopt;
    co_return text;
}

} // namespace vando::accounting
