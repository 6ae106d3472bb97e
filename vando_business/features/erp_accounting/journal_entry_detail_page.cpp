#include "vando_business/features/erp_accounting/journal_entry_detail_page.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/core/utils/date_format.h"
#include "vando_business/features/erp_accounting/accounting_detail_widgets.h"
#include "vando_business/features/erp_accounting/accounting_values.h"
#include "vando_business/shared/custom_fields/custom_fields_detail_card.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/widgets/page_header.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/services/erp_service.h"
#include "vando_core/src/tenant/tenant_profile_cache.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/number_format.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

namespace vando::accounting {

namespace entry_text {
const Tr3 accounting{"Accounting", "Comptabilité", "Uhasibu"};
const Tr3 entry{"Journal Entry", "Écriture comptable", "Ingizo la Jarida"};
const Tr3 detail{"Detail", "Détail", "Maelezo"};
const Tr3 details{"Journal Entry details", "Détails de l'écriture de journal", "Maelezo ya ingizo la jarida"};
const Tr3 lineItems{"Line Items", "Articles de ligne", "Vipengele vya Mstari"};
const Tr3 account{"Account", "Compte", "Akaunti"};
const Tr3 description{"Description", "Description", "Maelezo"};
const Tr3 debit{"Debit", "Débit", "Debiti"};
const Tr3 credit{"Credit", "Crédit", "Mkopo"};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 remove{"Delete", "Supprimer", "Futa"};
const Tr3 reason{"Reason (optional)", "Raison (facultatif)", "Sababu (hiari)"};
const Tr3 deleted{"Draft deleted", "Brouillon supprimé", "Rasimu imefutwa"};
const Tr3 deleteTitle{"Delete this draft journal entry?", "Supprimer ce brouillon d'écriture ?", "Ufute rasimu hii ya ingizo la jarida?"};
const Tr3 deleteText{"The draft journal entry will be removed. This cannot be undone.",
                     "Le brouillon d'écriture sera supprimé. Cette action est irréversible.",
                     "Rasimu ya ingizo la jarida itaondolewa. Hatua hii haiwezi kutenduliwa."};
const Tr3 voidTitle{"Void this journal entry?", "Annuler cette écriture ?", "Ubatilishe ingizo hili la jarida?"};
const Tr3 voidText{"A voided journal entry stays on record but no longer counts in the ledger.",
                   "Une écriture annulée reste enregistrée mais ne compte plus dans le grand livre.",
                   "Ingizo lililobatilishwa linabaki kwenye kumbukumbu lakini halihesabiwi tena kwenye leja."};
const Tr3 voidConfirm{"Void", "Annuler l'écriture", "Batilisha"};
const Tr3 voided{"Journal entry voided", "Écriture annulée", "Ingizo la jarida limebatilishwa"};
const Tr3 voidFailed{"Could not void the journal entry", "Impossible d'annuler l'écriture", "Imeshindwa kubatilisha ingizo la jarida"};
const Tr3 deleteFailed{"Could not delete the journal entry", "Impossible de supprimer l'écriture", "Imeshindwa kufuta ingizo la jarida"};
} // namespace entry_text

namespace {

const QColor kEntrySuccessGreen(0x38, 0x8E, 0x3C);
const QColor kEntryErrorRed(0xD3, 0x2F, 0x2F);

// An amount of a line or of the entry in the currency's minor units; 0 when it does not read.
QString entryAmountText(const Json &object, std::string_view key, int decimals)
{
    return accountingAmountOrZero(object, key, decimals).grouped();
}

QDialog *entryDialog(QWidget *parent, const char *name, const Tr3 &title, const Tr3 &text, QVBoxLayout **layoutOut)
{
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QLatin1String(name));
    dialog->setWindowTitle(title.text());
    dialog->setMinimumWidth(380);
    auto *layout = new QVBoxLayout(dialog);
    auto *heading = new QLabel(title.text(), dialog);
    VandoTheme::setTextRole(heading, VandoTextRole::titleMedium);
    layout->addWidget(heading);
    auto *body = new QLabel(text.text(), dialog);
    body->setWordWrap(true);
    layout->addWidget(body);
    *layoutOut = layout;
    return dialog;
}

void entryDialogButtons(QDialog *dialog, QVBoxLayout *layout, const Tr3 &confirmText, const QString &confirmName)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    auto *cancel = new QPushButton(entry_text::cancel.text(), dialog);
    cancel->setObjectName(confirmName + QStringLiteral("Cancel"));
    VandoTheme::setStyleProperty(cancel, "vandoVariant", QStringLiteral("text"));
    auto *confirm = new QPushButton(confirmText.text(), dialog);
    confirm->setObjectName(confirmName);
    confirm->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border-radius: 6px; padding: 6px 16px; }")
                               .arg(kEntryErrorRed.name()));
    row->addWidget(cancel);
    row->addWidget(confirm);
    layout->addLayout(row);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
}

} // namespace

JournalEntryDetailPage::JournalEntryDetailPage(QString id, QWidget *parent) : QWidget(parent), m_id(std::move(id))
{
    setObjectName(QStringLiteral("journalEntryDetailPage"));
    setFocusPolicy(Qt::StrongFocus);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    render();
    _load();
    // Colours are read from the theme as the page draws: it draws again for another theme.
    VandoTheme::onChange(this, [this] { render(); });
}

QString JournalEntryDetailPage::_status() const
{
    return m_record ? json::text(*m_record, "status").trimmed().toLower() : QString();
}

bool JournalEntryDetailPage::_isDraft() const
{
    return _status() == QLatin1String("draft");
}

bool JournalEntryDetailPage::_isVoidable() const
{
    return _status() == QLatin1String("issued");
}

bool JournalEntryDetailPage::_isVoided() const
{
    const QString status = _status();
    return status == QLatin1String("voided") || status == QLatin1String("void");
}

QString JournalEntryDetailPage::totalText(const Json &record)
{
    const Json *total = json::find(record, "total_amount");
    const QString raw = total ? json::textForm(*total).value_or(QStringLiteral("0")) : QStringLiteral("0");
    return QStringLiteral("Total: ") + _withCurrency(raw);
}

QList<QStringList> JournalEntryDetailPage::lineCells(const Json &lines)
{
    QList<QStringList> cells;
    if (!lines.is_array())
        return cells;
    const int decimals = accountingDecimals();
    for (const Json &line : lines) {
        if (!line.is_object())
            continue;
        cells << QStringList{json::text(line, "account_name"), json::text(line, "description"),
                             entryAmountText(line, "debit", decimals), entryAmountText(line, "credit", decimals)};
    }
    return cells;
}

void JournalEntryDetailPage::refresh()
{
    _load();
}

void JournalEntryDetailPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5) {
        refresh();
        return;
    }
    QWidget::keyPressEvent(event);
}

QCoro::Task<> JournalEntryDetailPage::_load()
{
    QPointer<JournalEntryDetailPage> self(this);
    const int generation = ++m_generation;
    m_loading = true;
    m_error.reset();
    render();
    std::optional<Json> record;
    std::optional<QString> failure;
    try {
        // The currency code must be known before the amounts are drawn.
        co_await TenantProfileCache::get();
        if (isAddressableSegment(m_id)) {
            const ErpService service(QStringLiteral("accounting"), QStringLiteral("journal-entries"));
            QString id = m_id;
            record = co_await service.getById(std::move(id));
        }
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    }
    if (!self || generation != m_generation)
        co_return;
    m_record = std::move(record);
    m_error = failure;
    m_loading = false;
    render();
}

void JournalEntryDetailPage::snack(const QString &text, bool error)
{
    if (VandoSnackHost *host = VandoSnackHost::of(this))
        host->showBar({.tone = error ? SnackTone::error : SnackTone::success,
                       .message = text,
                       .background = error ? kEntryErrorRed : kEntrySuccessGreen,
                       .foreground = QColor(Qt::white)});
}

void JournalEntryDetailPage::render()
{
    if (m_content) {
        m_layout->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
    }
    const auto centred = [this](QWidget *inner) {
        auto *box = new QWidget(this);
        auto *column = new QVBoxLayout(box);
        column->addStretch();
        column->addWidget(inner, 0, Qt::AlignCenter);
        column->addStretch();
        return box;
    };
    const auto redText = [this](const QString &text, const QString &name) {
        auto *label = new QLabel(text, this);
        label->setObjectName(name);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::on(kEntryErrorRed, VandoTheme::current().palette.scaffoldBackground).name()));
        return label;
    };
    if (m_loading) {
        auto *spinner = new VandoSpinner(32, 3, this);
        spinner->setObjectName(QStringLiteral("journalEntryLoading"));
        m_content = centred(spinner);
    } else if (m_error) {
        m_content = centred(redText(*m_error, QStringLiteral("journalEntryError")));
    } else if (!m_record) {
        m_content = centred(redText(QStringLiteral("Journal entry note not found"), QStringLiteral("journalEntryNotFound")));
    } else {
        const Json &record = *m_record;
        auto *scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *page = new QWidget(scroll);
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(24, 16, 24, 24);
        column->setSpacing(16);
        QPointer<JournalEntryDetailPage> self(this);
        column->addWidget(buildPageHeader(entry_text::entry.text(),
                                          {.actions = {buildRefreshAction([self] {
                                               if (self)
                                                   self->refresh();
                                           })},
                                           .breadcrumbs = QStringList{entry_text::accounting.text(), entry_text::entry.text(), entry_text::detail.text()}},
                                          page));
        auto *total = new QLabel(totalText(record), page);
        total->setObjectName(QStringLiteral("journalEntryTotal"));
        VandoTheme::setTextRole(total, VandoTextRole::titleLarge);
        column->addWidget(total);

        // There is no edit form for journal entries, so the row offers no Edit.
        auto *actions = new CreditNoteActions({.isDraft = _isDraft(),
                                               .isVoidable = _isVoidable(),
                                               .isVoided = _isVoided(),
                                               .busy = m_busy,
                                               .onVoid = [self] { if (self) self->confirmVoid(); },
                                               .onDeleteDraft = [self] { if (self) self->deleteDraft(); },
                                               .onBackToList = [] {
                                                   if (AppRouter *router = AppServices::find<AppRouter>())
                                                       router->go(QStringLiteral("/accounting/journal-entries"));
                                               }},
                                              page);
        actions->setObjectName(QStringLiteral("journalEntryActions"));
        column->addWidget(actions);

        QVBoxLayout *detailsLayout = nullptr;
        QFrame *details = accountingCard(entry_text::details.text(), page, &detailsLayout);
        details->setObjectName(QStringLiteral("journalEntryDetails"));
        const Json *entryDate = json::find(record, "entry_date");
        detailsLayout->addWidget(_row(QStringLiteral("Reference #"), json::text(record, "reference"), details));
        detailsLayout->addWidget(_row(QStringLiteral("Entry date"), entryDate ? formatDate(DateValue(*entryDate)) : QString(), details));
        detailsLayout->addWidget(_row(QStringLiteral("Total amount"), _withCurrency(entryAmountText(record, "total_amount", accountingDecimals(record))), details));
        detailsLayout->addWidget(_row(QStringLiteral("description"), json::text(record, "description"), details));
        auto *divider = new QFrame(details);
        divider->setFrameShape(QFrame::HLine);
        divider->setFrameShadow(QFrame::Plain);
        divider->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::border().name()));
        detailsLayout->addWidget(divider);
        const Json *created = json::find(record, "created_at");
        const Json *updated = json::find(record, "updated_at");
        detailsLayout->addWidget(_row(QStringLiteral("Created"), created ? formatDateTime(DateValue(*created)) : QString(), details));
        detailsLayout->addWidget(_row(QStringLiteral("Updated"), updated ? formatDateTime(DateValue(*updated)) : QString(), details));
        column->addWidget(details);

        column->addWidget(new CustomFieldsDetailCard(QStringLiteral("accounting"), QStringLiteral("journal-entries"), m_id, page));

        const QList<QStringList> cells = lineCells(json::list(record, "lines"));
        if (!cells.isEmpty()) {
            QVBoxLayout *linesLayout = nullptr;
            QFrame *linesCard = accountingCard(entry_text::lineItems.text(), page, &linesLayout);
            linesCard->setObjectName(QStringLiteral("journalEntryLines"));
            auto *table = new QTableWidget(int(cells.size()), 4, linesCard);
            table->setObjectName(QStringLiteral("journalEntryLinesTable"));
            table->setHorizontalHeaderLabels({entry_text::account.text(), entry_text::description.text(), entry_text::debit.text(), entry_text::credit.text()});
            table->verticalHeader()->hide();
            table->setEditTriggers(QAbstractItemView::NoEditTriggers);
            table->setSelectionMode(QAbstractItemView::NoSelection);
            table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
            erpStyleCardTable(table);
            for (int r = 0; r < cells.size(); ++r)
                for (int c = 0; c < 4; ++c) {
                    auto *item = new QTableWidgetItem(cells.at(r).at(c));
                    if (c >= 2)
                        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                    table->setItem(r, c, item);
                }
            table->resizeRowsToContents();
            int height = table->horizontalHeader()->height() + 4;
            for (int r = 0; r < cells.size(); ++r)
                height += table->rowHeight(r);
            table->setFixedHeight(height);
            linesLayout->addWidget(table);
            column->addWidget(linesCard);
        }
        column->addStretch();
        scroll->setWidget(page);
        m_content = scroll;
    }
    m_layout->addWidget(m_content);
}

void JournalEntryDetailPage::deleteDraft()
{
    if (m_busy || !_isDraft())
        return;
    _deleteDraft();
}

void JournalEntryDetailPage::confirmVoid()
{
    if (m_busy || !_isVoidable())
        return;
    _confirmVoid();
}

QCoro::Task<> JournalEntryDetailPage::_deleteDraft()
{
    QPointer<JournalEntryDetailPage> self(this);
    QVBoxLayout *layout = nullptr;
    QPointer<QDialog> dialog = entryDialog(this, kDeleteDialogName, entry_text::deleteTitle, entry_text::deleteText, &layout);
    entryDialogButtons(dialog, layout, entry_text::remove, QStringLiteral("journalEntryDeleteConfirm"));
    dialog->open();
    const int code = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog)
        dialog->deleteLater();
    if (!self || code != QDialog::Accepted || m_busy || !isAddressableSegment(m_id))
        co_return;
    m_busy = true;
    render();
    const QString path = pathWithId(QStringLiteral("/accounting/journal-entries"), m_id);
    std::optional<ApiResponse> answer;
    QString failure;
    try {
        ApiResponse reply = co_await ApiClient::instance().del(path);
        answer = std::move(reply);
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    }
    if (!self)
        co_return;
    m_busy = false;
    if (answer && answer->isSuccess()) {
        snack(entry_text::deleted.text(), false);
        if (AppRouter *router = AppServices::find<AppRouter>())
            router->go(QStringLiteral("/accounting/journal-entries"));
        render();
        co_return;
    }
    snack(answer ? answer->message() : failure, true);
    render();
}

QCoro::Task<> JournalEntryDetailPage::_confirmVoid()
{
    QPointer<JournalEntryDetailPage> self(this);
    QVBoxLayout *layout = nullptr;
    QPointer<QDialog> dialog = entryDialog(this, kVoidDialogName, entry_text::voidTitle, entry_text::voidText, &layout);
    layout->addWidget(new QLabel(entry_text::reason.text(), dialog));
    auto *reasonEdit = new QPlainTextEdit(dialog);
    reasonEdit->setObjectName(QStringLiteral("journalEntryVoidReason"));
    reasonEdit->setFixedHeight(reasonEdit->fontMetrics().lineSpacing() * 2 + 16);
    layout->addWidget(reasonEdit);
    entryDialogButtons(dialog, layout, entry_text::voidConfirm, QStringLiteral("journalEntryVoidConfirm"));
    dialog->open();
    const int code = co_await qCoro(dialog.data(), &QDialog::finished);
    QString reason;
    if (dialog) {
        reason = reasonEdit->toPlainText().trimmed();
        dialog->deleteLater();
    }
    if (!self || code != QDialog::Accepted || m_busy || !isAddressableSegment(m_id))
        co_return;
    m_busy = true;
    render();
    const QString path = pathWithId(QStringLiteral("/accounting/journal-entries"), m_id) + QStringLiteral("/void");
    Json body{{"reason", reason.toStdString()}};
    std::optional<ApiResponse> answer;
    QString failure;
    try {
        ApiResponse reply = co_await ApiClient::instance().post(path, std::move(body));
        answer = std::move(reply);
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    }
    if (!self)
        co_return;
    m_busy = false;
    if (answer && answer->isSuccess()) {
        snack(entry_text::voided.text(), false);
        co_await _load();
        co_return;
    }
    snack(answer ? VandoSnack::pickMessage(answer->message(), entry_text::voidFailed.text()) : failure, true);
    render();
}

} // namespace vando::accounting
