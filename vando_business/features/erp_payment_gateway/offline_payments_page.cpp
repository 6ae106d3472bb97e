#include "vando_business/features/erp_payment_gateway/offline_payments_page.h"

#include "vando_business/features/erp_payment_gateway/payment_gateway_toolkit.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/widgets/page_header.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/async/page_action.h"
#include "vando_core/src/errors/refusal.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QDateTime>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace vando::gateway {

namespace offline_text {
const Tr3 title{"Offline Payments", "Hors ligne Paiements", "Nje ya mtandao Malipo"};
const Tr3 gateway{"Payment Gateway", "Paiement Passerelle", "Malipo Njia"};
const Tr3 refresh{"Refresh", "Actualiser", "Onyesha upya"};
const Tr3 all{"All", "Tous", "Zote"};
const Tr3 unmatched{"Unmatched", "Non rapprochés", "Hazijalinganishwa"};
const Tr3 autoMatched{"Auto-matched", "Rapprochés automatiquement", "Zimelinganishwa kiotomatiki"};
const Tr3 manuallyMatched{"Manually matched", "Rapprochés manuellement", "Zimelinganishwa kwa mkono"};
const Tr3 emptyTitle{"No offline payments yet", "Aucun paiement hors ligne pour le moment", "Bado hakuna malipo ya nje ya mtandao"};
const Tr3 emptyBody{"When a customer pays into your paybill or till,\nthe receipt will appear here automatically.",
                    "Lorsqu'un client paie sur votre paybill ou votre till,\nle reçu apparaît ici automatiquement.",
                    "Mteja anapolipa kwenye paybill au till yako,\nrisiti itaonekana hapa kiotomatiki."};
const Tr3 emptyHint{"Not seeing any? Make sure your M-Pesa channel has \"Register C2B URL\" enabled.",
                    "Aucun paiement n'apparaît ? Vérifiez que l'option « Enregistrer l'URL C2B » est activée sur votre canal M-Pesa.",
                    "Huoni malipo? Hakikisha njia yako ya M-Pesa imewasha \"Sajili URL ya C2B\"."};
const Tr3 date{"Date", "Date", "Tarehe"};
const Tr3 receipt{"Receipt #", "Reçu n°", "Risiti #"};
const Tr3 amount{"Amount", "Montant", "Kiasi"};
const Tr3 phone{"Phone", "Téléphone", "Simu"};
const Tr3 customer{"Customer / Bill Ref", "Client / Réf. facture", "Mteja / Kumbukumbu ya Bili"};
const Tr3 status{"Status", "Statut", "Hali"};
const Tr3 bill{"Bill: ", "Facture : ", "Bili: "};
const Tr3 attach{"Attach", "Joindre", "Ambatanisha"};
const Tr3 dialogTitle{"Attach Offline Payment", "Joindre un paiement hors ligne", "Ambatanisha Malipo ya Nje ya Mtandao"};
const Tr3 receiptColon{"Receipt: ", "Reçu : ", "Risiti: "};
const Tr3 amountColon{"Amount: ", "Montant : ", "Kiasi: "};
const Tr3 billRefColon{"Bill Ref: ", "Réf. facture : ", "Kumbukumbu ya Bili: "};
const Tr3 intentLabel{"Payment intent — reference or ID", "Intention de paiement — référence ou ID", "Kusudio la malipo — rejeleo au kitambulisho"};
const Tr3 intentHint{"INV-2026-0001 or a UUID", "INV-2026-0001 ou un UUID", "INV-2026-0001 au UUID"};
const Tr3 notesLabel{"Notes (optional)", "Notes (facultatif)", "Maelezo (hiari)"};
const Tr3 notesHint{"e.g. Customer typed wrong invoice number", "ex. Le client a saisi un mauvais numéro de facture",
                    "mf. Mteja aliandika nambari isiyo sahihi ya ankara"};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 attaching{"Attaching…", "Rattachement…", "Inaambatanisha…"};
const Tr3 notFound{"No payment intent found with reference \"%1\"", "Aucune intention de paiement trouvée avec la référence « %1 »",
                   "Hakuna kusudio la malipo lililopatikana lenye rejeleo \"%1\""};
} // namespace offline_text

namespace {

namespace ot = offline_text;

const QColor kOfflineOrange(0xFFFF9800);
const QColor kOfflineGreen(0xFF4CAF50);
const QColor kOfflineBlue(0xFF2196F3);
const QColor kOfflineRed(0xFFC62828);

// How many intents one lookup page asks for, and how many pages a lookup reads at most.
constexpr int kOfflineLookupPageSize = 100;
constexpr int kOfflineLookupMaxPages = 200;

QString offlineText(const Json &object, std::string_view key)
{
    const Json *value = json::find(object, key);
    return value ? json::textForm(*value).value_or(QString()) : QString();
}

// A missing status is unmatched for the pill and the Attach action.
QString offlineStatus(const Json &row)
{
    const Json *value = json::find(row, "match_status");
    return value && !value->is_null() ? json::textForm(*value).value_or(QString()) : QStringLiteral("unmatched");
}

struct OfflinePill {
    const char *label; // the same in every language
    QColor tone;
};

OfflinePill offlinePill(const QString &status)
{
    if (status == QLatin1String("auto_matched"))
        return {"Auto", kOfflineGreen};
    if (status == QLatin1String("manually_matched"))
        return {"Manual", kOfflineBlue};
    return {"Unmatched", kOfflineOrange};
}

// A redraw's old widgets go at the next turn of the event loop; until then they must not answer
// to their names.
void offlineDiscard(QLayoutItem *item)
{
    if (QWidget *w = item->widget()) {
        w->setObjectName(QString());
        for (QObject *inner : w->findChildren<QObject *>())
            inner->setObjectName(QString());
        w->hide();
        w->deleteLater();
    }
    delete item;
}

QLabel *offlineLabel(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

// The intent whose reference is the text (letter case aside), looked for page by page over the
// whole list: the server is asked for that reference, and every page it answers is searched too,
// whether or not it filtered. Absent when no intent carries it.
QCoro::Task<std::optional<QString>> offlineFindIntent(QString reference)
{
    const QString wanted = reference.toLower();
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(reference));
    QString previousFirst;
    for (int page = 1; page <= kOfflineLookupMaxPages; ++page) {
        const QString path = QStringLiteral("payment-gateway/payment-intents?reference=%1&page=%2&limit=%3")
                                 .arg(encoded)
                                 .arg(page)
                                 .arg(kOfflineLookupPageSize);
        const Json answer = co_await _get(path);
        if (!answer.is_array() || answer.empty())
            break;
        for (const Json &item : answer) {
            if (!item.is_object())
                continue;
            const Json *ref = json::find(item, "reference");
            if (!ref || ref->is_null() || json::textForm(*ref).value_or(QString()).toLower() != wanted)
                continue;
            const QString id = offlineText(item, "id");
            if (!id.isEmpty())
                co_return id;
        }
        // A server that pages no further answers the same rows again, or fewer than asked.
        const QString first = QString::fromUtf8(json::dump(answer.front()));
        if (int(answer.size()) < kOfflineLookupPageSize || first == previousFirst)
            break;
        previousFirst = first;
    }
    co_return std::nullopt;
}

QCoro::Task<> offlineAttach(QString paymentId, QString entered, QString notes, QString notFound)
{
    QString intentId = entered;
    if (!OfflinePaymentsPage::_looksLikeUuid(entered)) {
        const std::optional<QString> found = co_await offlineFindIntent(entered);
        if (!found)
            throw Refusal(notFound);
        intentId = *found;
    }
    if (!isAddressableSegment(paymentId))
        throw Refusal(QStringLiteral("Request failed"));
    Json body = Json::object();
    body["intent_id"] = intentId;
    body["notes"] = notes;
    const QString path = pathWithId(QStringLiteral("payment-gateway/c2b-transactions"), paymentId) + QStringLiteral("/attach-to-intent");
    co_await _post(path, std::move(body));
}

// Attaches one unmatched payment to the intent the user names by reference or id. Stays open,
// with what was typed, until the server took it.
class AttachIntentDialog : public QDialog {
public:
    AttachIntentDialog(Json row, QWidget *parent) : QDialog(parent), m_row(std::move(row))
    {
        setObjectName(QStringLiteral("attachIntentDialog"));
        setModal(true);
        setMinimumWidth(460);
        m_submit = new PageAction(this, PageAction::Mode::Exclusive);
        m_submit->setShowsFailures(false);
        connect(m_submit, &PageAction::failed, this, [this](const QString &message) {
            m_submitting = false;
            m_error = message;
            render();
        });
        build();
        m_intent->setText(offlineText(m_row, "bill_ref_number").trimmed());
        render();
    }

    void _submit()
    {
        const QString entered = m_intent->text().trimmed();
        if (m_submitting || entered.isEmpty())
            return;
        m_submitting = true;
        m_error.reset();
        render();
        m_submit->run([id = offlineText(m_row, "id"), entered, notes = m_notes->toPlainText().trimmed(),
                       notFound = ot::notFound.text().arg(entered)] { return offlineAttach(id, entered, notes, notFound); },
                      [this] {
                          m_submitting = false;
                          accept();
                      });
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QDialog::changeEvent(event);
        if (event->type() == QEvent::LanguageChange && m_attach)
            render();
    }

private:
    void build()
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(24, 20, 24, 16);
        column->setSpacing(10);
        m_heading = offlineLabel(QString(), QStringLiteral("attachIntentTitle"), this);
        m_heading->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 600;"));
        column->addWidget(m_heading);

        auto *summary = new QFrame(this);
        summary->setObjectName(QStringLiteral("attachIntentSummary"));
        auto *lines = new QVBoxLayout(summary);
        lines->setContentsMargins(12, 10, 12, 10);
        m_receipt = offlineLabel(QString(), QStringLiteral("attachIntentReceipt"), summary);
        m_amount = offlineLabel(QString(), QStringLiteral("attachIntentAmount"), summary);
        m_billRef = offlineLabel(QString(), QStringLiteral("attachIntentBillRef"), summary);
        lines->addWidget(m_receipt);
        lines->addWidget(m_amount);
        lines->addWidget(m_billRef);
        VandoTheme::follow(summary, [summary] {
            summary->setStyleSheet(QStringLiteral("QFrame#attachIntentSummary { background: %1; border-radius: 8px; }")
                                       .arg(VandoTheme::current().palette.chipBackground.name()));
        });
        column->addWidget(summary);

        m_intentLabel = offlineLabel(QString(), QStringLiteral("attachIntentRefLabel"), this);
        column->addWidget(m_intentLabel);
        m_intent = new QLineEdit(this);
        m_intent->setObjectName(QStringLiteral("attachIntentRef"));
        connect(m_intent, &QLineEdit::textChanged, this, [this] { render(); });
        column->addWidget(m_intent);
        m_notesLabel = offlineLabel(QString(), QStringLiteral("attachIntentNotesLabel"), this);
        column->addWidget(m_notesLabel);
        m_notes = new QPlainTextEdit(this);
        m_notes->setObjectName(QStringLiteral("attachIntentNotes"));
        m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * 3 + 28);
        column->addWidget(m_notes);

        m_errorBox = new QFrame(this);
        m_errorBox->setObjectName(QStringLiteral("attachIntentError"));
        auto *errorRow = new QVBoxLayout(m_errorBox);
        errorRow->setContentsMargins(12, 8, 12, 8);
        m_errorText = offlineLabel(QString(), QStringLiteral("attachIntentErrorText"), m_errorBox);
        m_errorText->setWordWrap(true);
        errorRow->addWidget(m_errorText);
        VandoTheme::follow(m_errorBox, [this] {
            const QColor ground = erptone::tintOnCard(kOfflineRed, 26);
            m_errorBox->setStyleSheet(QStringLiteral("QFrame#attachIntentError { background: %1; border-radius: 8px; }").arg(ground.name()));
            m_errorText->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::on(kOfflineRed, ground).name()));
        });
        column->addWidget(m_errorBox);

        auto *actions = new QHBoxLayout;
        actions->addStretch(1);
        m_cancel = new QPushButton(this);
        m_cancel->setObjectName(QStringLiteral("attachIntentCancel"));
        VandoTheme::setStyleProperty(m_cancel, "vandoVariant", QStringLiteral("text"));
        connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
        m_attach = new QPushButton(this);
        m_attach->setObjectName(QStringLiteral("attachIntentSubmit"));
        connect(m_attach, &QPushButton::clicked, this, [this] { _submit(); });
        actions->addWidget(m_cancel);
        actions->addWidget(m_attach);
        column->addLayout(actions);
    }

    void render()
    {
        setWindowTitle(ot::dialogTitle.text());
        m_heading->setText(ot::dialogTitle.text());
        const QString currency = offlineText(m_row, "currency");
        const QString amount = offlineText(m_row, "amount");
        const QString billRef = offlineText(m_row, "bill_ref_number");
        m_receipt->setText(ot::receiptColon.text() + offlineText(m_row, "mpesa_receipt_number"));
        m_receipt->setStyleSheet(QStringLiteral("font-family: monospace; font-weight: 600;"));
        m_amount->setText(ot::amountColon.text() + (currency.isEmpty() ? QStringLiteral("KES") : currency) + QLatin1Char(' ')
                          + (amount.isEmpty() ? QStringLiteral("0") : amount));
        m_billRef->setText(ot::billRefColon.text() + billRef);
        m_billRef->setVisible(!billRef.isEmpty());
        m_intentLabel->setText(ot::intentLabel.text());
        m_intent->setPlaceholderText(ot::intentHint.text());
        m_notesLabel->setText(ot::notesLabel.text());
        m_notes->setPlaceholderText(ot::notesHint.text());
        m_errorBox->setVisible(m_error.has_value());
        m_errorText->setText(m_error.value_or(QString()));
        m_cancel->setText(ot::cancel.text());
        m_cancel->setEnabled(!m_submitting);
        m_attach->setText(m_submitting ? ot::attaching.text() : ot::attach.text());
        m_attach->setIcon(VandoIcons::icon(QStringLiteral("link"), erptone::onFilled(), 18));
        m_attach->setEnabled(!m_submitting && !m_intent->text().trimmed().isEmpty());
    }

    Json m_row;
    bool m_submitting = false;
    std::optional<QString> m_error;
    PageAction *m_submit = nullptr;
    QLabel *m_heading = nullptr;
    QLabel *m_receipt = nullptr;
    QLabel *m_amount = nullptr;
    QLabel *m_billRef = nullptr;
    QLabel *m_intentLabel = nullptr;
    QLineEdit *m_intent = nullptr;
    QLabel *m_notesLabel = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QFrame *m_errorBox = nullptr;
    QLabel *m_errorText = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_attach = nullptr;
};

struct OfflineChip {
    const char *status; // empty: every row
    const Tr3 *label;
    std::optional<QColor> tone; // none: the theme's primary colour
};

} // namespace

OfflinePaymentsPage::OfflinePaymentsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("offlinePaymentsPage"));
    m_load = new PageAction(this, PageAction::Mode::LatestWins);
    m_load->setShowsFailures(false);
    connect(m_load, &PageAction::failed, this, [this](const QString &message) {
        m_error = message;
        m_loading = false;
        render();
    });
    buildUi();
    render();
    VandoTheme::onChange(this, [this] { render(); });
}

OfflinePaymentsPage::~OfflinePaymentsPage() = default;

bool OfflinePaymentsPage::_looksLikeUuid(const QString &text)
{
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    return uuid.match(text).hasMatch();
}

QString OfflinePaymentsPage::_fmtName(const Json &row)
{
    QStringList parts;
    for (const char *key : {"first_name", "middle_name", "last_name"}) {
        const QString part = offlineText(row, key);
        if (!part.trimmed().isEmpty())
            parts.append(part);
    }
    return parts.isEmpty() ? QStringLiteral("—") : parts.join(QLatin1Char(' '));
}

QString OfflinePaymentsPage::_fmtDate(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("—");
    QString iso = text;
    if (iso.size() > 10 && iso.at(10) == QLatin1Char(' '))
        iso[10] = QLatin1Char('T');
    QDateTime moment = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!moment.isValid()) {
        const QDate day = QDate::fromString(iso, Qt::ISODate);
        if (!day.isValid())
            return text;
        moment = QDateTime(day, QTime(0, 0));
    }
    if (moment.timeSpec() != Qt::LocalTime)
        moment = moment.toLocalTime();
    const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    return QString::number(moment.date().year()) + QLatin1Char('-') + two(moment.date().month()) + QLatin1Char('-')
           + two(moment.date().day()) + QLatin1Char(' ') + two(moment.time().hour()) + QLatin1Char(':') + two(moment.time().minute());
}

int OfflinePaymentsPage::_countByStatus(const QString &status) const
{
    int count = 0;
    for (const Json &row : m_rows)
        if (offlineText(row, "match_status") == status)
            ++count;
    return count;
}

int OfflinePaymentsPage::chipCount(const QString &status) const
{
    if (status.isEmpty() || status == m_filter)
        return int(m_rows.size());
    return _countByStatus(status);
}

void OfflinePaymentsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    _load();
}

void OfflinePaymentsPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_header) {
        m_header->setTitle(ot::title.text());
        m_header->setBreadcrumbs(QStringList{ot::gateway.text(), ot::title.text()});
        m_refresh->setToolTip(ot::refresh.text());
        render();
    }
}

void OfflinePaymentsPage::_load()
{
    m_loading = true;
    m_error.reset();
    render();
    QString path = QStringLiteral("payment-gateway/c2b-transactions");
    if (!m_filter.isEmpty())
        path += QStringLiteral("?match_status=") + QString::fromLatin1(QUrl::toPercentEncoding(m_filter));
    m_load->run([path] { return _get(path); },
                [this](Json answer) {
                    QList<Json> rows;
                    for (const Json &item : listOf(answer))
                        rows.append(item);
                    m_rows = std::move(rows);
                    m_loading = false;
                    render();
                });
}

void OfflinePaymentsPage::chooseFilter(const QString &status)
{
    m_filter = status;
    _load();
}

void OfflinePaymentsPage::_openAttachDialog(const Json &row)
{
    auto *dialog = new AttachIntentDialog(row, window());
    QPointer<OfflinePaymentsPage> self(this);
    connect(dialog, &QDialog::finished, dialog, [self, dialog](int result) {
        dialog->deleteLater();
        if (self && result == QDialog::Accepted)
            self->_load();
    });
    dialog->open();
}

void OfflinePaymentsPage::buildUi()
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(24, 20, 24, 20);
    m_column->setSpacing(16);
    m_refresh = buildRefreshAction([this] { _load(); }, ot::refresh.text(), this);
    m_refresh->setObjectName(QStringLiteral("offlineRefresh"));
    m_header = buildPageHeader(ot::title.text(), {.actions = {m_refresh}, .breadcrumbs = QStringList{ot::gateway.text(), ot::title.text()}}, this);
    m_column->addWidget(m_header);

    m_chips = new QWidget(this);
    m_chips->setObjectName(QStringLiteral("offlineChips"));
    new FlowLayout(m_chips, 8, 8);
    m_chips->layout()->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(m_chips);

    m_body = new QStackedWidget(this);
    m_column->addWidget(m_body, 1);

    auto *loading = new QWidget(m_body);
    auto *loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(new VandoSpinner(36, 4, loading), 0, Qt::AlignHCenter);
    loadingColumn->addStretch(2);
    m_body->addWidget(loading);

    auto *error = new QWidget(m_body);
    auto *errorColumn = new QVBoxLayout(error);
    m_errorLabel = offlineLabel(QString(), QStringLiteral("offlineError"), error);
    m_errorLabel->setWordWrap(true);
    VandoTheme::follow(m_errorLabel, [label = m_errorLabel] { label->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::error().name())); });
    errorColumn->addWidget(m_errorLabel);
    errorColumn->addStretch(1);
    m_body->addWidget(error);

    auto *empty = new QWidget(m_body);
    empty->setObjectName(QStringLiteral("offlineEmpty"));
    auto *emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setSpacing(10);
    emptyColumn->addStretch(1);
    auto *inbox = new QLabel(empty);
    VandoTheme::follow(inbox, [inbox] { inbox->setPixmap(VandoIcons::pixmap(QStringLiteral("inbox"), 56, erptone::hint())); });
    emptyColumn->addWidget(inbox, 0, Qt::AlignHCenter);
    for (int i = 0; i < 3; ++i) {
        QLabel *line = offlineLabel(QString(), QStringLiteral("offlineEmptyLine%1").arg(i), empty);
        line->setAlignment(Qt::AlignCenter);
        line->setWordWrap(true);
        VandoTheme::follow(line, [line, i] {
            line->setStyleSheet(i == 0 ? QStringLiteral("color: %1; font-size: 16px; font-weight: 600;").arg(erptone::text().name())
                                       : QStringLiteral("color: %1;").arg(erptone::hint().name()));
        });
        emptyColumn->addWidget(line);
        m_emptyLines.append(line);
    }
    emptyColumn->addStretch(2);
    m_body->addWidget(empty);

    auto *scroll = new QScrollArea(m_body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *holder = new QWidget(scroll);
    auto *holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(0, 0, 0, 0);
    auto *card = new QFrame(holder);
    card->setObjectName(QStringLiteral("offlineTable"));
    card->setProperty("vandoCard", true);
    m_grid = new QGridLayout(card);
    m_grid->setContentsMargins(16, 12, 16, 12);
    m_grid->setHorizontalSpacing(16);
    m_grid->setVerticalSpacing(8);
    m_tableCard = card;
    holderColumn->addWidget(card);
    holderColumn->addStretch(1);
    scroll->setWidget(holder);
    m_body->addWidget(scroll);
}

void OfflinePaymentsPage::renderChips()
{
    QLayout *flow = m_chips->layout();
    while (QLayoutItem *item = flow->takeAt(0))
        offlineDiscard(item);
    const OfflineChip chips[] = {
        {"", &ot::all, std::nullopt},
        {"unmatched", &ot::unmatched, kOfflineOrange},
        {"auto_matched", &ot::autoMatched, kOfflineGreen},
        {"manually_matched", &ot::manuallyMatched, kOfflineBlue},
    };
    const VandoPalette &palette = VandoTheme::current().palette;
    for (const OfflineChip &chip : chips) {
        const QString status = QString::fromLatin1(chip.status);
        const bool selected = m_filter == status;
        auto *button = new QPushButton(chip.label->text() + QStringLiteral("  ") + QString::number(chipCount(status)), m_chips);
        button->setObjectName(QStringLiteral("offlineChip_") + (status.isEmpty() ? QStringLiteral("all") : status));
        button->setCheckable(true);
        button->setChecked(selected);
        const VandoTheme::ChipColors colours = VandoTheme::chipColors(chip.tone.value_or(palette.primary));
        const QColor fill = selected ? colours.fill : palette.chipBackground;
        const QColor ink = selected ? colours.text : VandoTheme::readableOn(palette.textSecondary, palette.chipBackground);
        button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 16px;"
                                             " padding: 6px 14px; font-size: 13px; font-weight: %4; }")
                                  .arg(fill.name(QColor::HexArgb), ink.name(), selected ? ink.name() : fill.name(QColor::HexArgb),
                                       selected ? QStringLiteral("600") : QStringLiteral("400")));
        connect(button, &QPushButton::clicked, this, [this, status] { chooseFilter(status); });
        flow->addWidget(button);
    }
}

void OfflinePaymentsPage::renderTable()
{
    while (QLayoutItem *item = m_grid->takeAt(0))
        offlineDiscard(item);
    const QList<const Tr3 *> headers{&ot::date, &ot::receipt, &ot::amount, &ot::phone, &ot::customer, &ot::status};
    for (int c = 0; c < headers.size(); ++c) {
        QLabel *head = offlineLabel(headers[c]->text(), QStringLiteral("offlineHeader%1").arg(c), m_tableCard);
        head->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; font-weight: 600;").arg(erptone::hint().name()));
        m_grid->addWidget(head, 0, c);
    }
    const QString textColour = erptone::text().name();
    const QString hintColour = erptone::hint().name();
    int gridRow = 1;
    for (int i = 0; i < m_rows.size(); ++i) {
        const Json &row = m_rows.at(i);
        auto *divider = new QFrame(m_tableCard);
        divider->setProperty("vandoDivider", true);
        m_grid->addWidget(divider, gridRow++, 0, 1, headers.size() + 1);
        const QString transacted = offlineText(row, "transacted_at");
        QLabel *date = offlineLabel(_fmtDate(transacted.isEmpty() ? offlineText(row, "created_at") : transacted),
                                    QStringLiteral("offlineDate%1").arg(i), m_tableCard);
        QLabel *receipt = offlineLabel(offlineText(row, "mpesa_receipt_number"), QStringLiteral("offlineReceipt%1").arg(i), m_tableCard);
        receipt->setTextInteractionFlags(Qt::TextSelectableByMouse);
        const QString currency = offlineText(row, "currency");
        const QString amount = offlineText(row, "amount");
        QLabel *money = offlineLabel((currency.isEmpty() ? QStringLiteral("KES") : currency) + QLatin1Char(' ')
                                         + (amount.isEmpty() ? QStringLiteral("0") : amount),
                                     QStringLiteral("offlineAmount%1").arg(i), m_tableCard);
        const QString msisdn = offlineText(row, "msisdn");
        QLabel *phone = offlineLabel(msisdn.isEmpty() ? QStringLiteral("—") : msisdn, QStringLiteral("offlinePhone%1").arg(i), m_tableCard);
        for (QLabel *cell : {date, phone})
            cell->setStyleSheet(QStringLiteral("color: %1;").arg(textColour));
        receipt->setStyleSheet(QStringLiteral("color: %1; font-family: monospace;").arg(textColour));
        money->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(textColour));

        auto *customer = new QWidget(m_tableCard);
        auto *customerColumn = new QVBoxLayout(customer);
        customerColumn->setContentsMargins(0, 0, 0, 0);
        customerColumn->setSpacing(2);
        QLabel *name = offlineLabel(_fmtName(row), QStringLiteral("offlineName%1").arg(i), customer);
        name->setStyleSheet(QStringLiteral("color: %1;").arg(textColour));
        const QString billRef = offlineText(row, "bill_ref_number");
        QLabel *bill = offlineLabel(ot::bill.text() + (billRef.isEmpty() ? QStringLiteral("—") : billRef), QStringLiteral("offlineBill%1").arg(i),
                                    customer);
        bill->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(hintColour));
        customerColumn->addWidget(name);
        customerColumn->addWidget(bill);

        const QString status = offlineStatus(row);
        const OfflinePill pill = offlinePill(status);
        auto *badge = new Badge(QString::fromLatin1(pill.label), pill.tone, m_tableCard);
        badge->setObjectName(QStringLiteral("offlineStatus%1").arg(i));

        m_grid->addWidget(date, gridRow, 0);
        m_grid->addWidget(receipt, gridRow, 1);
        m_grid->addWidget(money, gridRow, 2);
        m_grid->addWidget(phone, gridRow, 3);
        m_grid->addWidget(customer, gridRow, 4);
        m_grid->addWidget(badge, gridRow, 5, Qt::AlignLeft | Qt::AlignVCenter);
        if (status == QLatin1String("unmatched")) {
            auto *attach = new QPushButton(ot::attach.text(), m_tableCard);
            attach->setObjectName(QStringLiteral("offlineAttach%1").arg(i));
            VandoTheme::setStyleProperty(attach, "vandoVariant", QStringLiteral("text"));
            connect(attach, &QPushButton::clicked, this, [this, row] { _openAttachDialog(row); });
            m_grid->addWidget(attach, gridRow, 6, Qt::AlignRight | Qt::AlignVCenter);
        }
        ++gridRow;
    }
    m_grid->setColumnStretch(4, 1);
}

void OfflinePaymentsPage::render()
{
    m_refresh->setEnabled(!m_loading);
    renderChips();
    if (m_loading) {
        m_body->setCurrentIndex(0);
        return;
    }
    if (m_error) {
        m_errorLabel->setText(*m_error);
        m_body->setCurrentIndex(1);
        return;
    }
    if (m_rows.isEmpty()) {
        m_emptyLines[0]->setText(ot::emptyTitle.text());
        m_emptyLines[1]->setText(ot::emptyBody.text());
        m_emptyLines[2]->setText(ot::emptyHint.text());
        m_body->setCurrentIndex(2);
        return;
    }
    renderTable();
    m_body->setCurrentIndex(3);
}

} // namespace vando::gateway
