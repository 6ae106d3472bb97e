#include "vando_business/features/erp_accounting/vendor_payment_detail_page.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_accounting/accounting_detail_widgets.h"
#include "vando_business/features/erp_accounting/accounting_values.h"
#include "vando_business/features/erp_accounting/bank_account_detail_page.h"
#include "vando_business/shared/custom_fields/custom_fields_detail_card.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/widgets/page_header.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/services/erp_service.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QUuid>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

namespace vando::accounting {

namespace vendor_payment_text {
const Tr3 title{"Vendor Payment", "Paiement Fournisseur", "Malipo ya Muuzaji"};
const Tr3 accounting{"Accounting", "Comptabilité", "Uhasibu"};
const Tr3 payments{"Vendor Payments", "Fournisseur Paiements", "Muuzaji Malipo"};
const Tr3 detail{"Detail", "Détail", "Maelezo"};
const Tr3 back{"Back", "Retour", "Rudi"};
const Tr3 voidPayment{"Void Payment", "Annuler le paiement", "Batilisha Malipo"};
const Tr3 posted{"POSTED", "COMPTABILISÉ", "IMEWEKWA"};
const Tr3 voided{"VOIDED", "ANNULÉ", "IMEBATILISHWA"};
const Tr3 reversal{"REVERSAL", "EXTOURNE", "UREJESHAJI"};
const Tr3 reason{"Reason: ", "Motif : ", "Sababu: "};
const Tr3 reversalNote{"This row is an automatic reversal of payment ", "Cette ligne est une extourne automatique du paiement ",
                       "Safu hii ni urejeshaji wa kiotomatiki wa malipo "};
const Tr3 question{"Void this payment?", "Annuler ce paiement ?", "Batilisha malipo haya?"};
const Tr3 explanation{
    "Voiding posts an offsetting reversal entry and re-opens the related bill. The original payment will remain in the ledger with status "
    "\"voided\" — this cannot be undone.",
    "L'annulation comptabilise une écriture d'extourne compensatoire et rouvre la facture associée. Le paiement d'origine restera dans le "
    "grand livre avec le statut « voided » — cette action est irréversible.",
    "Kubatilisha huweka ingizo la kurejesha linalofidia na kufungua tena bili husika. Malipo ya awali yatabaki kwenye leja yakiwa na hali "
    "\"voided\" — hatua hii haiwezi kutenduliwa."};
const Tr3 reasonLabel{"Reason (required)", "Motif (requis)", "Sababu (inahitajika)"};
const Tr3 reasonHint{"e.g. Bounced cheque, duplicate entry, wrong vendor", "ex. chèque rejeté, écriture en double, mauvais fournisseur",
                     "mf. Hundi iliyokataliwa, ingizo lililorudiwa, muuzaji asiye sahihi"};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 voidDone{"Payment voided.", "Paiement annulé.", "Malipo yamebatilishwa."};
const Tr3 voidFailed{"Failed to void payment", "Échec de l'annulation du paiement", "Imeshindwa kubatilisha malipo"};
const Tr3 notFound{"Payment not found.", "Paiement non trouvé.", "Malipo hayajapatikana."};
const Tr3 retry{"Retry", "Réessayer", "Jaribu tena"};
const Tr3 billNumber{"Bill Number", "Numéro de Facture", "Nambari ya Ankara"};
const Tr3 vendor{"Vendor", "Fournisseur", "Muuzaji"};
const Tr3 paymentDate{"Payment Date", "Date de Paiement", "Tarehe ya Malipo"};
const Tr3 amount{"Amount", "Montant", "Kiasi"};
const Tr3 method{"Payment Method", "Mode de paiement", "Njia ya Malipo"};
const Tr3 reference{"Reference", "Référence", "Kumbukumbu"};
const Tr3 bankAccount{"Bank Account", "Compte bancaire", "Akaunti ya Benki"};
const Tr3 created{"Created", "Créé", "Imeundwa"};
const Tr3 notes{"Notes", "Notes", "Maelezo"};
const Tr3 bankTransfer{"Bank Transfer", "Virement bancaire", "Uhamisho wa Benki"};
const Tr3 cheque{"Cheque", "Chèque", "Hundi"};
const Tr3 cash{"Cash", "Espèces", "Fedha Taslimu"};
const Tr3 mobileMoney{"Mobile Money", "Mobile Money", "Fedha za Simu"};
const Tr3 card{"Card", "Carte", "Kadi"};
} // namespace vendor_payment_text

namespace {

namespace vpt = vendor_payment_text;

const QColor kVendorPayRed600(0xFFE53935);
const QColor kVendorPayRed700(0xFFD32F2F);
const QColor kVendorPayRed800(0xFFC62828);
const QColor kVendorPayOrange800(0xFFEF6C00);
const QColor kVendorPayGreen800(0xFF2E7D32);
const QColor kVendorPayAmber(0xFFFFB300);

void vendorPaySnack(QWidget *view, const QString &message, bool error)
{
    VandoSnackHost *host = VandoSnackHost::of(view);
    if (!host)
        host = VandoSnackHost::appHost();
    if (!host)
        return;
    SnackBarSpec spec{.tone = error ? SnackTone::error : SnackTone::success, .message = message};
    if (error) {
        spec.background = kVendorPayRed700;
        spec.foreground = QColor(Qt::white);
    }
    host->showBar(spec);
}

struct VendorPayBusyScope {
    QPointer<VendorPaymentDetailPage> page;
    std::function<void()> clear;
    ~VendorPayBusyScope()
    {
        if (page)
            clear();
    }
};

} // namespace

VendorPaymentDetailPage::VendorPaymentDetailPage(QString id, QWidget *parent) : QWidget(parent), m_id(std::move(id))
{
    setObjectName(QStringLiteral("vendorPaymentDetailPage"));
    setFocusPolicy(Qt::StrongFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    column->addWidget(m_scroll);
    render();
    _load();
    VandoTheme::onChange(this, [this] { render(); });
}

QString VendorPaymentDetailPage::humanMethod(const Json *value)
{
    const QString method = value && !value->is_null() ? json::textForm(*value).value_or(QString()) : QString();
    if (method.isEmpty())
        return QStringLiteral("—");
    const std::pair<const char *, const Tr3 *> known[] = {
        {"bank_transfer", &vpt::bankTransfer}, {"cheque", &vpt::cheque}, {"cash", &vpt::cash},
        {"mobile_money", &vpt::mobileMoney},   {"card", &vpt::card},
    };
    for (const auto &[code, label] : known)
        if (method == QLatin1String(code))
            return label->text();
    return method;
}

QStringList VendorPaymentDetailPage::actionNames() const
{
    QStringList names;
    for (const char *name : {"vendorPaymentBack", "vendorPaymentVoid"})
        if (auto *button = findChild<QPushButton *>(QLatin1String(name)); button && !button->isHidden())
            names << QLatin1String(name);
    return names;
}

QCoro::Task<> VendorPaymentDetailPage::_load()
{
    QPointer<VendorPaymentDetailPage> self(this);
    const int generation = ++m_generation;
    _loading = true;
    _error.reset();
    render();
    const QString notFound = vpt::notFound.text();
    const AccountingRecordLoad loaded = co_await loadAccountingRecord(QStringLiteral("vendor-payments"), m_id, notFound);
    if (!self || generation != m_generation)
        co_return;
    _loading = false;
    _error = loaded.error;
    if (loaded.answered) // a failed request keeps what the page showed
        _data = loaded.record;
    render();
    Q_EMIT loadFinished();
}

void VendorPaymentDetailPage::setBusy(bool busy)
{
    _busy = busy;
    render();
}

QCoro::Task<std::optional<QString>> VendorPaymentDetailPage::askReason()
{
    QPointer<QDialog> dialog = new QDialog(this);
    dialog->setObjectName(QLatin1String(kVoidDialog));
    dialog->setWindowTitle(vpt::question.text());
    dialog->setModal(true);
    dialog->setMinimumWidth(460);
    auto *v = new QVBoxLayout(dialog);
    auto *title = new QLabel(vpt::question.text(), dialog);
    title->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 16px;"));
    v->addWidget(title);
    auto *explanation = new QLabel(vpt::explanation.text(), dialog);
    explanation->setWordWrap(true);
    v->addWidget(explanation);
    v->addWidget(new QLabel(vpt::reasonLabel.text(), dialog));
    auto *reason = new QPlainTextEdit(dialog);
    reason->setObjectName(QLatin1String(kVoidReason));
    reason->setPlaceholderText(vpt::reasonHint.text());
    const int line = reason->fontMetrics().lineSpacing();
    reason->setMinimumHeight(line * 2 + 16);
    reason->setMaximumHeight(line * 4 + 16);
    v->addWidget(reason);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(vpt::cancel.text(), dialog);
    cancel->setObjectName(QLatin1String(kVoidCancel));
    VandoTheme::setStyleProperty(cancel, "vandoVariant", QStringLiteral("text"));
    QPushButton *confirm = accountingButton(vpt::voidPayment.text(), kVendorPayRed600, true, dialog, QStringLiteral("cancel"));
    confirm->setObjectName(QLatin1String(kVoidConfirm));
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    v->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Without a reason the dialog stays open: a void is never sent unexplained.
    QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog, reason] {
        if (!reason->toPlainText().trimmed().isEmpty())
            dialog->accept();
    });
    dialog->open();
    reason->setFocus();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    std::optional<QString> answer;
    if (dialog) {
        if (result == QDialog::Accepted)
            answer = reason->toPlainText().trimmed();
        dialog->deleteLater();
    }
    co_return answer;
}

QCoro::Task<> VendorPaymentDetailPage::_confirmAndVoid()
{
    if (_busy || !isAddressableSegment(m_id))
        co_return;
    QPointer<VendorPaymentDetailPage> self(this);
    const std::optional<QString> reason = co_await askReason();
    if (!self || !reason || reason->isEmpty() || _busy)
        co_return;
    // The void writes a reversal: sent again after a lost answer it must not write a second one.
    if (m_voidKey.isEmpty() || m_voidKeyReason != *reason) {
        m_voidKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_voidKeyReason = *reason;
    }
    setBusy(true);
    VendorPayBusyScope scope{self, [self] { self->setBusy(false); }};
    std::optional<ApiResponse> answer;
    QString failure;
    try {
        const QString path = pathWithId(QStringLiteral("/accounting/vendor-payments"), m_id) + QStringLiteral("/void");
        Json body = Json::object();
        body["reason"] = *reason;
        body["idempotency_key"] = m_voidKey;
        answer = co_await ApiClient::instance().post(path, std::move(body));
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    }
    if (!self)
        co_return;
    if (!answer) {
        vendorPaySnack(this, failure, true);
    } else if (answer->isSuccess()) {
        vendorPaySnack(this, vpt::voidDone.text(), false);
        _load();
    } else {
        const Json &body = answer->body();
        const QString message = body.is_object() ? json::text(body, "message") : QString();
        vendorPaySnack(this, message.isEmpty() ? vpt::voidFailed.text() : message, true);
    }
    Q_EMIT actionFinished();
}

void VendorPaymentDetailPage::render()
{
    const VandoPalette &palette = VandoTheme::current().palette;
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("vendorPaymentDetailBody"));
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(24, 20, 24, 24);
    v->setSpacing(14);

    const QString status = _data ? json::text(*_data, "status") : QString();
    QList<QWidget *> actions;
    QWidget *refresh = buildRefreshAction([this] { _load(); });
    refresh->setObjectName(QStringLiteral("vendorPaymentRefresh"));
    actions << refresh;
    auto *back = accountingButton(vpt::back.text(), palette.primary, false, body, QStringLiteral("arrow_back"));
    back->setObjectName(QStringLiteral("vendorPaymentBack"));
    connect(back, &QPushButton::clicked, this, [] {
        if (AppRouter *router = AppServices::find<AppRouter>())
            router->go(QStringLiteral("/accounting/vendor-payments"));
    });
    actions << back;
    // Only a payment the server calls posted may be voided: one without a status is shown as
    // posted but offers nothing.
    if (_data && status == QLatin1String("posted")) {
        auto *voidButton = accountingButton(vpt::voidPayment.text(), kVendorPayRed600, true, body, _busy ? QString() : QStringLiteral("cancel"));
        voidButton->setObjectName(QStringLiteral("vendorPaymentVoid"));
        voidButton->setEnabled(!_busy);
        if (_busy) {
            auto *spinner = new VandoSpinner(14, 2, voidButton);
            spinner->setColor(Qt::white);
            spinner->move(8, 9);
        }
        connect(voidButton, &QPushButton::clicked, this, [this] { _confirmAndVoid(); });
        actions << voidButton;
    }
    v->addWidget(buildPageHeader(vpt::title.text(),
                                 {.actions = actions, .breadcrumbs = QStringList{vpt::accounting.text(), vpt::payments.text(), vpt::detail.text()}},
                                 body));

    if (_loading) {
        auto *spinner = new VandoSpinner(36, 4, body);
        spinner->setObjectName(QStringLiteral("vendorPaymentLoading"));
        v->addStretch(1);
        v->addWidget(spinner, 0, Qt::AlignCenter);
        v->addStretch(1);
    } else if (_error) {
        auto *error = new QLabel(*_error, body);
        error->setObjectName(QStringLiteral("vendorPaymentError"));
        error->setTextFormat(Qt::PlainText);
        error->setWordWrap(true);
        error->setAlignment(Qt::AlignCenter);
        error->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::error().name()));
        auto *retry = accountingButton(vpt::retry.text(), palette.primary, false, body, QStringLiteral("refresh"));
        retry->setObjectName(QStringLiteral("vendorPaymentRetry"));
        connect(retry, &QPushButton::clicked, this, [this] { _load(); });
        v->addStretch(1);
        v->addWidget(error);
        v->addWidget(retry, 0, Qt::AlignCenter);
        v->addStretch(1);
    } else if (_data) {
        const Json &record = *_data;
        const QString shownStatus = status.isEmpty() ? QStringLiteral("posted") : status;
        const QString icon = status == QLatin1String("posted") || status.isEmpty() ? QStringLiteral("check_circle") : QStringLiteral("cancel");
        const QString bannerName = QStringLiteral("vendorPaymentBanner");
        if (shownStatus == QLatin1String("voided")) {
            const Json *reasonValue = json::find(record, "void_reason");
            const QString reason = reasonValue && !reasonValue->is_null() ? json::textForm(*reasonValue).value_or(QString()) : QString();
            const QString detail = vpt::reason.text() + (reason.isEmpty() ? QStringLiteral("—") : reason) + QStringLiteral(" • ")
                                   + payablesDateText(json::find(record, "voided_at"));
            v->addWidget(payablesStatusBanner(bannerName, kVendorPayRed800, icon, vpt::voided.text(), detail, body));
        } else if (shownStatus == QLatin1String("reversal")) {
            v->addWidget(payablesStatusBanner(bannerName, kVendorPayOrange800, icon, vpt::reversal.text(), QString(), body));
        } else {
            v->addWidget(payablesStatusBanner(bannerName, kVendorPayGreen800, icon, vpt::posted.text(), QString(), body));
        }
        if (const QString reversed = json::text(record, "reverses_payment_id"); !reversed.isEmpty()) {
            auto *note = new QFrame(body);
            note->setObjectName(QStringLiteral("vendorPaymentReversalNote"));
            const VandoTheme::ChipColors amber = VandoTheme::chipColors(kVendorPayAmber);
            note->setStyleSheet(QStringLiteral("#vendorPaymentReversalNote { background: %1; border: 1px solid %2; border-radius: 8px; }")
                                    .arg(erptone::css(amber.fill), erptone::css(QColor(0xFFFFD54F))));
            auto *h = new QHBoxLayout(note);
            h->setContentsMargins(12, 10, 12, 10);
            auto *glyph = new QLabel(note);
            glyph->setPixmap(VandoIcons::icon(QStringLiteral("history"), amber.text, 20).pixmap(20, 20));
            h->addWidget(glyph, 0, Qt::AlignTop);
            auto *text = new QLabel(vpt::reversalNote.text() + reversed + QLatin1Char('.'), note);
            text->setObjectName(QStringLiteral("vendorPaymentReversalText"));
            text->setTextFormat(Qt::PlainText);
            text->setWordWrap(true);
            text->setStyleSheet(QStringLiteral("color: %1;").arg(amber.text.name()));
            h->addWidget(text, 1);
            v->addWidget(note);
        }
        const auto tile = [&](const char *name, const Tr3 &label, const QString &value) {
            return payablesTile(QLatin1String(name), label.text(), value, body);
        };
        const auto text = [&](const char *key) { return json::text(record, key); };
        QList<QWidget *> rows{
            payablesTileRow({tile("tileBillNumber", vpt::billNumber, text("bill_number")), tile("tileVendor", vpt::vendor, text("vendor_name"))}, body),
            payablesTileRow({tile("tilePaymentDate", vpt::paymentDate, payablesDateText(json::find(record, "payment_date"))),
                             tile("tileAmount", vpt::amount, payablesMoneyText(json::find(record, "amount"), accountingCurrency(record)))},
                            body),
            payablesTileRow({tile("tileMethod", vpt::method, humanMethod(json::find(record, "method"))),
                             tile("tileReference", vpt::reference, text("reference"))},
                            body),
            payablesTileRow({tile("tileBankAccount", vpt::bankAccount, text("bank_account_id")),
                             tile("tileCreated", vpt::created, payablesDateText(json::find(record, "created_at")))},
                            body),
        };
        if (const QString notes = text("notes"); !notes.isEmpty())
            rows << payablesTileRow({tile("tileNotes", vpt::notes, notes), new QWidget(body)}, body);
        QFrame *card = payablesTileCard(QString(), rows, body);
        card->setObjectName(QStringLiteral("vendorPaymentCard"));
        v->addWidget(card);
        v->addWidget(new CustomFieldsDetailCard(QStringLiteral("accounting"), QStringLiteral("vendor-payments"), m_id, body));
        v->addStretch(1);
    }

    QWidget *old = m_scroll->takeWidget();
    m_scroll->setWidget(body);
    if (old)
        old->deleteLater();
}

void VendorPaymentDetailPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

void VendorPaymentDetailPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5) {
        _load();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vando::accounting
