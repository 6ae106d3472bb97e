#include "vando_business/features/erp_accounting/expense_claim_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/erp_accounting/accounting_values.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

namespace vando::accounting {

namespace claim_text {
const Tr3 accounting{"Accounting", "Comptabilité", "Uhasibu"};
const Tr3 claims{"Expense Claims", "Dépense Réclamations", "Gharama Madai"};
const Tr3 claimant{"Claimant", "Demandeur", "Mdai"};
const Tr3 date{"Date", "Date", "Tarehe"};
const Tr3 totalAmount{"Total Amount", "Montant total", "Kiasi Jumla"};
const Tr3 status{"Status", "Statut", "Hali"};
const Tr3 description{"Description", "Description", "Maelezo"};
const Tr3 reject{"Reject", "Rejeter", "Kataa"};
const Tr3 approve{"Approve", "Approuver", "Idhinisha"};
const Tr3 markPaid{"Mark paid", "Marquer payé", "Weka kama imelipwa"};
const Tr3 approved{"Expense claim approved and posted to the ledger.", "Note de frais approuvée et comptabilisée.",
                   "Dai la gharama limeidhinishwa na kuingizwa kwenye leja."};
const Tr3 rejectQuestion{"Reject this expense claim?", "Rejeter cette note de frais ?", "Ukatae dai hili la gharama?"};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 rejected{"Rejected", "Rejeté", "Imekataliwa"};
const Tr3 payFrom{"Pay from", "Payer depuis", "Lipa kutoka"};
const Tr3 payFromHelp{"The account the reimbursement is paid from.", "Le compte depuis lequel le remboursement est payé.",
                      "Akaunti ambayo pesa za kurejesha zinalipwa kutoka."};
const Tr3 confirm{"Confirm", "Confirmer", "Thibitisha"};
const Tr3 paid{"Reimbursement recorded and posted to the ledger.", "Remboursement enregistré et comptabilisé.",
               "Malipo ya kurejesha yamerekodiwa na kuingizwa kwenye leja."};
} // namespace claim_text

namespace {

const QColor kClaimSuccessGreen(0x38, 0x8E, 0x3C);
const QColor kClaimErrorRed(0xD3, 0x2F, 0x2F);

QPushButton *claimDialogButton(const Tr3 &label, const QString &name, bool danger, QDialog *dialog)
{
    auto *button = new QPushButton(label.text(), dialog);
    button->setObjectName(name);
    if (danger)
        button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border-radius: 6px; padding: 6px 16px; }")
                                  .arg(kClaimErrorRed.name()));
    else
        VandoTheme::setStyleProperty(button, "vandoVariant", QStringLiteral("text"));
    return button;
}

} // namespace

ErpListConfig expenseClaimsListConfig()
{
    return {
        .module = "accounting",
        .resource = "expense-claims",
        .title = claim_text::claims,
        .breadcrumbs = {claim_text::accounting, claim_text::claims},
        .columns = {{.label = claim_text::date, .key = "claim_date"},
                    {.label = claim_text::claimant, .key = "employee_name"},
                    {.label = claim_text::description, .key = "description"},
                    {.label = {"Total", "Total", "Jumla"}, .key = "total_amount"},
                    {.label = claim_text::status, .key = "status"}},
        .addRoute = "/accounting/expense-claims/add",
        .showEdit = true,
        .showDelete = true,
        .showImport = false,
    };
}

ErpFormConfig expenseClaimAddConfig()
{
    return {
        .module = "accounting",
        .resource = "expense-claims",
        .title = {"Submit Expense Claim", "Soumettre une note de frais", "Wasilisha Madai ya Gharama"},
        .breadcrumbs = {claim_text::accounting, claim_text::claims, {"Add", "Ajouter", "Ongeza"}},
        .fields = {{.key = "employee_name", .label = {"Claimant Name", "Nom du demandeur", "Jina la Mdai"}, .required = true},
                   {.key = "claim_date", .label = {"Claim Date", "Date de Demande", "Tarehe ya Dai"}, .type = ErpFieldType::date, .required = true},
                   {.key = "total_amount", .label = claim_text::totalAmount, .type = ErpFieldType::number, .required = true},
                   {.key = "cost_center_id",
                    .label = {"Cost Center", "Centre de Coût", "Kituo cha Gharama"},
                    .type = ErpFieldType::apiDropdown,
                    .optionsModule = "accounting",
                    .optionsResource = "cost-centers",
                    .optionLabelKey = "name",
                    .optionValueKey = "id",
                    .optionLabelTemplate = "{code} · {name}"},
                   {.key = "description",
                    .label = {"Description / Purpose", "Description / Objet", "Maelezo / Kusudi"},
                    .type = ErpFieldType::multiline,
                    .maxLines = 3}},
        .returnTo = "/accounting/expense-claims",
        .attachPendingDocs = false,
        .validator = accountingAmountsValidator({{"total_amount", claim_text::totalAmount}}),
        .showCustomFields = true,
    };
}

ErpFormConfig expenseClaimDetailFormConfig(const QString &id, std::function<QList<QWidget *>(QWidget *)> actions)
{
    return {
        .module = "accounting",
        .resource = "expense-claims",
        .title = {"Expense Claim Details", "Détails de la note de frais", "Maelezo ya Madai ya Gharama"},
        .breadcrumbs = {claim_text::accounting, claim_text::claims, {"Detail", "Détail", "Maelezo"}},
        .fields = {{.key = "employee_name", .label = claim_text::claimant},
                   {.key = "claim_date", .label = claim_text::date},
                   {.key = "total_amount", .label = claim_text::totalAmount},
                   {.key = "status", .label = claim_text::status},
                   {.key = "description", .label = claim_text::description},
                   {.key = "notes", .label = {"Notes", "Notes", "Maelezo"}}},
        .recordId = id,
        .returnTo = "/accounting/expense-claims",
        .attachPendingDocs = false,
        .readOnly = true,
        // There is no edit form for claims: an Edit button would lead nowhere.
        .readOnlyEdit = false,
        .headerActions = std::move(actions),
        .showHeader = true,
        .showCustomFields = true,
    };
}

QList<ExpenseClaimPayChoice> expenseClaimPayChoices(const QList<Json> &accounts)
{
    QList<ExpenseClaimPayChoice> choices;
    for (const Json &account : accounts) {
        if (!account.is_object() || json::text(account, "type").toLower() != QLatin1String("asset"))
            continue;
        choices.append({json::text(account, "id"), json::text(account, "code") + QStringLiteral(" · ") + json::text(account, "name")});
    }
    return choices;
}

int expenseClaimPreselected(const QList<ExpenseClaimPayChoice> &choices)
{
    for (int i = 0; i < choices.size(); ++i)
        if (choices.at(i).label.startsWith(QLatin1String("1100 ")))
            return i;
    return -1;
}

ExpenseClaimDetailPage::ExpenseClaimDetailPage(QString id, QWidget *parent) : QWidget(parent), m_id(std::move(id))
{
    setObjectName(QStringLiteral("expenseClaimDetailPage"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    rebuildForm();
    _loadStatus();
}

void ExpenseClaimDetailPage::rebuildForm()
{
    if (m_form) {
        m_layout->removeWidget(m_form);
        m_form->hide();
        m_form->deleteLater();
    }
    QPointer<ExpenseClaimDetailPage> self(this);
    m_form = new ErpFormPage(expenseClaimDetailFormConfig(m_id,
                                                          [self](QWidget *parent) -> QList<QWidget *> {
                                                              auto *bar = new QWidget(parent);
                                                              if (self)
                                                                  self->m_actionBar = bar;
                                                              auto *row = new QHBoxLayout(bar);
                                                              row->setContentsMargins(0, 0, 0, 0);
                                                              row->setSpacing(8);
                                                              if (self)
                                                                  self->refreshActions();
                                                              return {bar};
                                                          }),
                             this);
    m_form->setObjectName(QStringLiteral("claim-%1-%2").arg(m_id).arg(m_reloadCounter));
    m_layout->addWidget(m_form);
    refreshActions();
}

void ExpenseClaimDetailPage::refreshActions()
{
    QWidget *bar = m_actionBar;
    if (!bar)
        return;
    auto *row = qobject_cast<QHBoxLayout *>(bar->layout());
    const auto ensure = [&](const char *name, const Tr3 &label, const char *variant) {
        auto *button = bar->findChild<QPushButton *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
        if (!button) {
            button = new QPushButton(bar);
            button->setObjectName(QLatin1String(name));
            VandoTheme::setStyleProperty(button, "vandoVariant", QLatin1String(variant));
            row->addWidget(button);
            const QString key = QLatin1String(name);
            connect(button, &QPushButton::clicked, this, [this, key] {
                if (key == QLatin1String("expenseClaimReject"))
                    reject();
                else if (key == QLatin1String("expenseClaimApprove"))
                    approve();
                else
                    markPaid();
            });
        }
        button->setText(label.text());
        button->setEnabled(!m_busy);
        return button;
    };
    QPushButton *rejectButton = ensure("expenseClaimReject", claim_text::reject, "outlined");
    rejectButton->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(kClaimErrorRed.name()));
    QPushButton *approveButton = ensure("expenseClaimApprove", claim_text::approve, "primary");
    QPushButton *paidButton = ensure("expenseClaimMarkPaid", claim_text::markPaid, "primary");
    // The server's status word decides, exactly as sent: "Draft" is not a draft.
    const bool open = m_status == QLatin1String("draft") || m_status == QLatin1String("submitted");
    rejectButton->setVisible(open);
    approveButton->setVisible(open);
    paidButton->setVisible(m_status == QLatin1String("approved"));
}

QStringList ExpenseClaimDetailPage::actionNames() const
{
    QStringList names;
    if (!m_actionBar)
        return names;
    for (const char *name : {"expenseClaimReject", "expenseClaimApprove", "expenseClaimMarkPaid"})
        if (auto *button = m_actionBar->findChild<QPushButton *>(QLatin1String(name)); button && !button->isHidden())
            names << QLatin1String(name);
    return names;
}

void ExpenseClaimDetailPage::_snack(const QString &text, bool error)
{
    VandoSnackHost *host = VandoSnackHost::of(this);
    if (!host)
        return;
    host->showBar({.tone = error ? SnackTone::error : SnackTone::success,
                   .message = text,
                   .background = error ? kClaimErrorRed : kClaimSuccessGreen,
                   .foreground = QColor(Qt::white)});
}

QCoro::Task<> ExpenseClaimDetailPage::_loadStatus()
{
    QPointer<ExpenseClaimDetailPage> self(this);
    if (!isAddressableSegment(m_id))
        co_return;
    const QString path = pathWithId(QStringLiteral("/accounting/expense-claims"), m_id);
    QueryParams query;
    std::optional<ApiResponse> answer;
    try {
        ApiResponse reply = co_await ApiClient::instance().get(path, std::move(query));
        answer = std::move(reply);
    } catch (const std::exception &) {
        // The form reports the record's own load; the status simply stays.
    }
    if (!self || !answer || !answer->isSuccess() || !answer->body().is_object())
        co_return;
    m_status = json::text(answer->body(), "status");
    refreshActions();
}

QCoro::Task<> ExpenseClaimDetailPage::_act(QString action, QString successText, Json body)
{
    QPointer<ExpenseClaimDetailPage> self(this);
    if (m_busy || !isAddressableSegment(m_id))
        co_return;
    m_busy = true;
    refreshActions();
    const QString path = pathWithId(QStringLiteral("/accounting/expense-claims"), m_id) + QLatin1Char('/') + action;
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
    if (!answer) {
        _snack(failure, true);
    } else if (!answer->isSuccess()) {
        _snack(answer->message(), true);
    } else {
        _snack(successText);
        ++m_reloadCounter;
        rebuildForm();
        co_await _loadStatus();
        if (!self)
            co_return;
    }
    m_busy = false;
    refreshActions();
}

void ExpenseClaimDetailPage::approve()
{
    if (m_busy)
        return;
    _act(QStringLiteral("approve"), claim_text::approved.text(), Json::object());
}

void ExpenseClaimDetailPage::reject()
{
    if (m_busy)
        return;
    _reject();
}

void ExpenseClaimDetailPage::markPaid()
{
    if (m_busy)
        return;
    _markPaid();
}

QCoro::Task<> ExpenseClaimDetailPage::_reject()
{
    QPointer<ExpenseClaimDetailPage> self(this);
    QPointer<QDialog> dialog = new QDialog(this);
    dialog->setObjectName(QLatin1String(kRejectDialogName));
    dialog->setWindowTitle(claim_text::rejectQuestion.text());
    auto *layout = new QVBoxLayout(dialog);
    auto *title = new QLabel(claim_text::rejectQuestion.text(), dialog);
    VandoTheme::setTextRole(title, VandoTextRole::titleMedium);
    layout->addWidget(title);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *cancel = claimDialogButton(claim_text::cancel, QStringLiteral("expenseClaimRejectCancel"), false, dialog);
    QPushButton *confirm = claimDialogButton(claim_text::reject, QStringLiteral("expenseClaimRejectConfirm"), true, dialog);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    dialog->open();
    const int code = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog)
        dialog->deleteLater();
    if (!self || code != QDialog::Accepted)
        co_return;
    QString action = QStringLiteral("reject");
    QString done = claim_text::rejected.text();
    Json body = Json::object();
    co_await _act(std::move(action), std::move(done), std::move(body));
}

QCoro::Task<std::optional<QString>> ExpenseClaimDetailPage::askPayFrom(QList<ExpenseClaimPayChoice> choices)
{
    QPointer<QDialog> dialog = new QDialog(this);
    dialog->setObjectName(QLatin1String(kMarkPaidDialogName));
    dialog->setWindowTitle(claim_text::markPaid.text());
    dialog->setMinimumWidth(380);
    auto *layout = new QVBoxLayout(dialog);
    auto *title = new QLabel(claim_text::markPaid.text(), dialog);
    VandoTheme::setTextRole(title, VandoTextRole::titleMedium);
    layout->addWidget(title);
    layout->addWidget(new QLabel(claim_text::payFrom.text(), dialog));
    auto *combo = new QComboBox(dialog);
    combo->setObjectName(QStringLiteral("expenseClaimPayFrom"));
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(24);
    if (auto *view = qobject_cast<QListView *>(combo->view()))
        view->setTextElideMode(Qt::ElideRight);
    for (const ExpenseClaimPayChoice &choice : choices)
        combo->addItem(choice.label, choice.id);
    combo->setCurrentIndex(expenseClaimPreselected(choices));
    layout->addWidget(combo);
    auto *help = new QLabel(claim_text::payFromHelp.text(), dialog);
    help->setWordWrap(true);
    VandoTheme::setTextRole(help, VandoTextRole::bodySmall);
    layout->addWidget(help);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *cancel = claimDialogButton(claim_text::cancel, QStringLiteral("expenseClaimMarkPaidCancel"), false, dialog);
    auto *confirm = new QPushButton(claim_text::confirm.text(), dialog);
    confirm->setObjectName(QStringLiteral("expenseClaimMarkPaidConfirm"));
    VandoTheme::setStyleProperty(confirm, "vandoVariant", QStringLiteral("primary"));
    confirm->setEnabled(combo->currentIndex() >= 0);
    connect(combo, &QComboBox::currentIndexChanged, confirm, [confirm](int index) { confirm->setEnabled(index >= 0); });
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    dialog->open();
    const int code = co_await qCoro(dialog.data(), &QDialog::finished);
    std::optional<QString> chosen;
    if (dialog) {
        if (code == QDialog::Accepted && combo->currentIndex() >= 0)
            chosen = combo->currentData().toString();
        dialog->deleteLater();
    }
    co_return chosen;
}

QCoro::Task<> ExpenseClaimDetailPage::_markPaid()
{
    QPointer<ExpenseClaimDetailPage> self(this);
    // The accounts request belongs to the action: the buttons wait for it as for the payment.
    m_busy = true;
    refreshActions();
    const QString path = QStringLiteral("/accounting/accounts/");
    QueryParams query;
    std::optional<ApiResponse> answer;
    QString failure;
    try {
        ApiResponse reply = co_await ApiClient::instance().get(path, std::move(query));
        answer = std::move(reply);
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    }
    if (!self)
        co_return;
    m_busy = false;
    refreshActions();
    if (!answer) {
        _snack(failure, true);
        co_return;
    }
    QList<Json> rows;
    for (const Json &row : answer->list())
        rows.append(row);
    QList<ExpenseClaimPayChoice> choices = expenseClaimPayChoices(rows);
    const std::optional<QString> chosen = co_await askPayFrom(std::move(choices));
    if (!self || !chosen)
        co_return;
    QString action = QStringLiteral("paid");
    QString done = claim_text::paid.text();
    Json body{{"payment_account_id", chosen->toStdString()}};
    co_await _act(std::move(action), std::move(done), std::move(body));
}

void registerExpenseClaimPages(PageRegistry &registry)
{
    registry.add(QStringLiteral("accounting/ExpenseClaimsListPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new ErpListPage(expenseClaimsListConfig(), parent); });
    registry.add(QStringLiteral("accounting/ExpenseClaimAddPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new ErpFormPage(expenseClaimAddConfig(), parent); });
    registry.add(QStringLiteral("accounting/ExpenseClaimDetailPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new ExpenseClaimDetailPage(args.textOr(QStringLiteral("id")), parent);
    });
}

} // namespace vando::accounting
