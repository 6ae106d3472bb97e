#include "vando_business/features/erp_accounting/bank_account_detail_page.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_accounting/accounting_detail_widgets.h"
#include "vando_business/features/erp_accounting/accounting_values.h"
#include "vando_business/shared/custom_fields/custom_fields_detail_card.h"
#include "vando_business/shared/documents/confirm_dialog.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/widgets/page_header.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/money/money.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/services/erp_service.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vando::accounting {

namespace bank_account_text {
const Tr3 title{"Bank Account", "Compte bancaire", "Akaunti ya Benki"};
const Tr3 accounting{"Accounting", "Comptabilité", "Uhasibu"};
const Tr3 accounts{"Bank Accounts", "Banque Comptes", "Benki Akaunti"};
const Tr3 detail{"Detail", "Détail", "Maelezo"};
const Tr3 back{"Back", "Retour", "Rudi"};
const Tr3 edit{"Edit", "Modifier", "Hariri"};
const Tr3 deactivate{"Deactivate", "Désactiver", "Zima"};
const Tr3 reactivate{"Reactivate", "Réactiver", "Washa tena"};
const Tr3 accountCard{"Account", "Compte", "Akaunti"};
const Tr3 auditCard{"GL & Audit", "GL et Audit", "GL na Ukaguzi"};
const Tr3 accountName{"Account Name", "Nom du compte", "Jina la Akaunti"};
const Tr3 bankName{"Bank Name", "Nom de la Banque", "Jina la Benki"};
const Tr3 accountNumber{"Account Number", "Numéro de Compte", "Nambari ya Akaunti"};
const Tr3 branch{"Branch", "Succursale", "Tawi"};
const Tr3 currency{"Currency", "Devise", "Sarafu"};
const Tr3 accountType{"Account Type", "Type de Compte", "Aina ya Akaunti"};
const Tr3 openingBalance{"Opening Balance", "Solde d'ouverture", "Salio la Ufunguzi"};
const Tr3 currentBalance{"Current Balance", "Solde actuel", "Salio la Sasa"};
const Tr3 glAccount{"GL Account (CoA)", "Compte du grand livre (plan comptable)", "Akaunti ya GL (CoA)"};
const Tr3 created{"Created", "Créé", "Imeundwa"};
const Tr3 lastUpdated{"Last Updated", "Dernière mise à jour", "Iliyosasishwa Mwisho"};
const Tr3 status{"Status", "Statut", "Hali"};
const Tr3 notes{"Notes", "Notes", "Maelezo"};
const Tr3 active{"Active", "Actif", "Hai"};
const Tr3 inactive{"Inactive", "Inactif", "Haitumiki"};
const Tr3 activeBanner{"ACTIVE", "ACTIF", "HAI"};
const Tr3 deactivatedBanner{"DEACTIVATED", "DÉSACTIVÉ", "IMEZIMWA"};
const Tr3 hidden{"Hidden from pickers. History is preserved.", "Masqué des sélecteurs. L'historique est conservé.",
                 "Imefichwa kwenye orodha za kuchagua. Historia imehifadhiwa."};
const Tr3 question{"Deactivate this bank account?", "Désactiver ce compte bancaire ?", "Zima akaunti hii ya benki?"};
const Tr3 explanation{
    "The account will be hidden from pickers but its full transaction history is preserved. The server blocks deactivation if the "
    "current balance is not zero or if a reconciliation is still in progress.",
    "Le compte sera masqué des sélecteurs, mais tout son historique de transactions est conservé. Le serveur bloque la désactivation si "
    "le solde actuel n'est pas nul ou si un rapprochement est encore en cours.",
    "Akaunti itafichwa kwenye orodha za kuchagua lakini historia yake yote ya miamala itahifadhiwa. Seva huzuia kuzima ikiwa salio la sasa "
    "si sifuri au ikiwa upatanisho bado unaendelea."};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 deactivated{"Bank account deactivated.", "Compte bancaire désactivé.", "Akaunti ya benki imezimwa."};
const Tr3 deactivateFailed{"Failed to deactivate", "Échec de la désactivation", "Imeshindwa kuzima"};
const Tr3 reactivated{"Bank account reactivated.", "Compte bancaire réactivé.", "Akaunti ya benki imewashwa tena."};
const Tr3 reactivateFailed{"Failed to reactivate", "Échec de la réactivation", "Imeshindwa kuwasha upya"};
const Tr3 notFound{"Bank account not found.", "Compte bancaire introuvable.", "Akaunti ya benki haikupatikana."};
const Tr3 retry{"Retry", "Réessayer", "Jaribu tena"};
const Tr3 typeCurrent{"Current", "Courant", "Akaunti ya Hundi"};
const Tr3 typeSavings{"Savings", "Épargne", "Akiba"};
const Tr3 typeFixed{"Fixed Deposit", "Dépôt à terme", "Amana ya Muda Maalum"};
const Tr3 typeMobile{"Mobile Money", "Mobile Money", "Fedha za Simu"};
} // namespace bank_account_text

namespace {

namespace bat = bank_account_text;

const QColor kPayablesRed600(0xFFE53935);
const QColor kPayablesRed700(0xFFD32F2F);
const QColor kPayablesGreen800(0xFF2E7D32);
const QColor kPayablesGrey800(0xFF424242);

void bankAccountSnack(QWidget *view, const QString &message, bool error)
{
    VandoSnackHost *host = VandoSnackHost::of(view);
    if (!host)
        host = VandoSnackHost::appHost();
    if (!host)
        return;
    SnackBarSpec spec{.tone = error ? SnackTone::error : SnackTone::success, .message = message};
    if (error) {
        spec.background = kPayablesRed700;
        spec.foreground = QColor(Qt::white);
        spec.durationMs = 5000;
    }
    host->showBar(spec);
}

// One line of text cut with an ellipsis to the width it is given; the whole text is its tooltip.
class PayablesElidedLabel : public QLabel {
public:
    PayablesElidedLabel(QString text, QWidget *parent) : QLabel(parent), m_full(std::move(text))
    {
        setTextFormat(Qt::PlainText);
        setToolTip(m_full);
        setMinimumWidth(40);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setText(m_full);
    }
    const QString &fullText() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        setText(fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
    }

private:
    QString m_full;
};

// Keeps the page's busy flag for the length of one action, however it ends.
struct BankAccountBusyScope {
    QPointer<BankAccountDetailPage> page;
    std::function<void()> clear;
    ~BankAccountBusyScope()
    {
        if (page)
            clear();
    }
};

} // namespace

// ---- shared views -----------------------------------------------------------------------------

QString payablesDateText(const Json *value)
{
    const QString text = value && !value->is_null() ? json::textForm(*value).value_or(QString()) : QString();
    if (text.isEmpty())
        return QStringLiteral("—");
    return text.size() >= 10 ? text.left(10) : text;
}

QString payablesMoneyText(const Json *value, const QString &currency)
{
    if (!value || value->is_null())
        return QStringLiteral("—");
    const int decimals = vando::currencyDecimals(currency);
    const std::optional<Money> amount = Money::fromJson(*value, decimals);
    if (!amount)
        return json::textForm(*value).value_or(QString());
    const QString code = currency.isEmpty() ? QString() : currency + QLatin1Char(' ');
    return (amount->isNegative() ? QStringLiteral("-") : QString()) + code + amount->groupedMagnitude();
}

std::optional<QString> payablesServerError(const Json &answer)
{
    if (!answer.is_object())
        return std::nullopt;
    QString message;
    if (const Json *m = json::find(answer, "message"); m && !m->is_null())
        message = json::textForm(*m).value_or(QString());
    else if (const Json *e = json::find(answer, "error"); e && !e->is_null())
        message = json::textForm(*e).value_or(QString());
    const Json *data = json::find(answer, "data");
    if (data && data->is_object() && !data->empty()) {
        QStringList entries;
        for (auto it = data->begin(); it != data->end(); ++it) {
            const QString value = it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
            entries << QString::fromStdString(it.key()) + QStringLiteral(": ") + value;
        }
        const QString details = entries.join(QStringLiteral(", "));
        return message.isEmpty() ? details : message + QStringLiteral(" (") + details + QLatin1Char(')');
    }
    if (message.isEmpty())
        return std::nullopt;
    return message;
}

QWidget *payablesTile(const QString &name, const QString &label, const QString &value, QWidget *parent, bool highlight)
{
    const VandoPalette &palette = VandoTheme::current().palette;
    auto *tile = new QWidget(parent);
    tile->setObjectName(name);
    auto *v = new QVBoxLayout(tile);
    v->setContentsMargins(0, 6, 0, 0);
    v->setSpacing(3);
    auto *caption = new QLabel(label.toUpper(), tile);
    caption->setObjectName(QStringLiteral("payablesTileLabel"));
    caption->setStyleSheet(QStringLiteral("font-size: 11px; font-weight: 700; letter-spacing: 0.5px; color: %1;").arg(palette.textSecondary.name()));
    v->addWidget(caption);
    const bool empty = value.trimmed().isEmpty();
    auto *text = new QLabel(empty ? QStringLiteral("—") : value, tile);
    text->setObjectName(QStringLiteral("payablesTileValue"));
    // The server's and the users' words: shown as written, never as markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QString style = empty ? QStringLiteral("color: %1;").arg(palette.textSecondary.name()) : QString();
    if (highlight)
        style += QStringLiteral("font-size: 18px; font-weight: 700;");
    text->setStyleSheet(style);
    v->addWidget(text);
    auto *divider = new QFrame(tile);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(palette.border.name()));
    v->addWidget(divider);
    return tile;
}

QWidget *payablesTileRow(const QList<QWidget *> &tiles, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(20);
    for (QWidget *tile : tiles) {
        tile->setParent(row);
        h->addWidget(tile, 1, Qt::AlignTop);
    }
    return row;
}

QFrame *payablesTileCard(const QString &title, const QList<QWidget *> &rows, QWidget *parent)
{
    QVBoxLayout *layout = nullptr;
    QFrame *card = accountingCard(QString(), parent, &layout);
    if (!title.isEmpty()) {
        auto *heading = new QLabel(title.toUpper(), card);
        heading->setObjectName(QStringLiteral("payablesCardTitle"));
        heading->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 700; letter-spacing: 1px; color: %1;")
                                   .arg(VandoTheme::current().palette.textSecondary.name()));
        layout->addWidget(heading);
    }
    for (QWidget *row : rows) {
        row->setParent(card);
        layout->addWidget(row);
    }
    return card;
}

QWidget *payablesStatusBanner(const QString &name, const QColor &tone, const QString &icon, const QString &word, const QString &detail,
                              QWidget *parent)
{
    const VandoTheme::ChipColors chip = VandoTheme::chipColors(tone);
    auto *banner = new QFrame(parent);
    banner->setObjectName(name);
    banner->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }")
                              .arg(name, erptone::css(chip.fill),
                                   erptone::css(QColor(chip.text.red(), chip.text.green(), chip.text.blue(), 77))));
    auto *h = new QHBoxLayout(banner);
    h->setContentsMargins(12, 10, 12, 10);
    h->setSpacing(10);
    auto *glyph = new QLabel(banner);
    glyph->setObjectName(name + QStringLiteral("Icon"));
    glyph->setProperty("icon", icon);
    glyph->setPixmap(VandoIcons::icon(icon, chip.text, 20).pixmap(20, 20));
    h->addWidget(glyph);
    auto *status = new QLabel(word, banner);
    status->setObjectName(name + QStringLiteral("Word"));
    status->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; letter-spacing: 1px;").arg(chip.text.name()));
    h->addWidget(status);
    if (!detail.isEmpty()) {
        auto *more = new PayablesElidedLabel(detail, banner);
        more->setObjectName(name + QStringLiteral("Detail"));
        // The detail at 85 % of the status colour's strength, still readable on the tint.
        const QColor soft = VandoTheme::readableOn(QColor(chip.text.red(), chip.text.green(), chip.text.blue(), 217), chip.fill);
        more->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(soft)));
        h->addWidget(more, 1);
    } else {
        h->addStretch(1);
    }
    return banner;
}

// ---- the page ---------------------------------------------------------------------------------

BankAccountDetailPage::BankAccountDetailPage(QString id, QWidget *parent) : QWidget(parent), m_id(std::move(id))
{
    setObjectName(QStringLiteral("bankAccountDetailPage"));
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

bool BankAccountDetailPage::isActive() const
{
    const Json *value = _data ? json::find(*_data, "is_active") : nullptr;
    return value && value->is_boolean() && value->get<bool>();
}

QString BankAccountDetailPage::humanType(const Json *value)
{
    const QString type = value && !value->is_null() ? json::textForm(*value).value_or(QString()) : QString();
    if (type.isEmpty())
        return QStringLiteral("—");
    if (type == QLatin1String("current"))
        return bat::typeCurrent.text();
    if (type == QLatin1String("savings"))
        return bat::typeSavings.text();
    if (type == QLatin1String("fixed_deposit"))
        return bat::typeFixed.text();
    if (type == QLatin1String("mobile_money"))
        return bat::typeMobile.text();
    return type;
}

QStringList BankAccountDetailPage::actionNames() const
{
    QStringList names;
    for (const char *name : {"bankAccountBack", "bankAccountEdit", "bankAccountDeactivate", "bankAccountReactivate"})
        if (auto *button = findChild<QPushButton *>(QLatin1String(name)); button && !button->isHidden())
            names << QLatin1String(name);
    return names;
}

QCoro::Task<> BankAccountDetailPage::_load()
{
    QPointer<BankAccountDetailPage> self(this);
    const int generation = ++m_generation;
    _loading = true;
    _error.reset();
    render();
    const QString notFound = bat::notFound.text();
    const AccountingRecordLoad loaded = co_await loadAccountingRecord(QStringLiteral("bank-accounts"), m_id, notFound);
    // Only the newest load may set what the page shows.
    if (!self || generation != m_generation)
        co_return;
    _loading = false;
    _error = loaded.error;
    if (loaded.answered) // a failed request keeps what the page showed
        _data = loaded.record;
    render();
    Q_EMIT loadFinished();
}

void BankAccountDetailPage::setBusy(bool busy)
{
    _busy = busy;
    render();
}

QCoro::Task<> BankAccountDetailPage::_confirmAndDeactivate()
{
    if (_busy || !isAddressableSegment(m_id))
        co_return;
    QPointer<BankAccountDetailPage> self(this);
    const QString title = bat::question.text();
    const QString text = bat::explanation.text();
    const QString cancelText = bat::cancel.text();
    const QString confirmText = bat::deactivate.text();
    const bool yes = co_await askConfirmation(this, title, text, cancelText, confirmText, true, true, kPayablesRed600);
    if (!self || !yes || _busy)
        co_return;
    setBusy(true);
    BankAccountBusyScope scope{self, [self] { self->setBusy(false); }};
    std::optional<ApiResponse> answer;
    QString failure;
    try {
        const QString path = pathWithId(QStringLiteral("/accounting/bank-accounts"), m_id);
        answer = co_await ApiClient::instance().del(path);
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    }
    if (!self)
        co_return;
    if (!answer) {
        bankAccountSnack(this, failure, true);
    } else if (answer->isSuccess()) {
        bankAccountSnack(this, bat::deactivated.text(), false);
        _load();
    } else {
        bankAccountSnack(this, payablesServerError(answer->data()).value_or(bat::deactivateFailed.text()), true);
    }
    Q_EMIT actionFinished();
}

QCoro::Task<> BankAccountDetailPage::_reactivate()
{
    if (_busy || !isAddressableSegment(m_id))
        co_return;
    QPointer<BankAccountDetailPage> self(this);
    setBusy(true);
    BankAccountBusyScope scope{self, [self] { self->setBusy(false); }};
    std::optional<ApiResponse> answer;
    QString failure;
    try {
        const QString path = pathWithId(QStringLiteral("/accounting/bank-accounts"), m_id) + QStringLiteral("/reactivate");
        Json empty = Json::object();
        answer = co_await ApiClient::instance().post(path, std::move(empty));
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    }
    if (!self)
        co_return;
    if (!answer) {
        bankAccountSnack(this, failure, true);
    } else if (answer->isSuccess()) {
        bankAccountSnack(this, bat::reactivated.text(), false);
        _load();
    } else {
        bankAccountSnack(this, payablesServerError(answer->data()).value_or(bat::reactivateFailed.text()), true);
    }
    Q_EMIT actionFinished();
}

void BankAccountDetailPage::render()
{
    const VandoPalette &palette = VandoTheme::current().palette;
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("bankAccountDetailBody"));
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(24, 20, 24, 24);
    v->setSpacing(14);

    // Header: the actions follow the record loaded last, also while it loads again.
    QList<QWidget *> actions;
    QWidget *refresh = buildRefreshAction([this] { _load(); });
    refresh->setObjectName(QStringLiteral("bankAccountRefresh"));
    actions << refresh;
    auto *back = accountingButton(bat::back.text(), palette.primary, false, body, QStringLiteral("arrow_back"));
    back->setObjectName(QStringLiteral("bankAccountBack"));
    connect(back, &QPushButton::clicked, this, [] {
        if (AppRouter *router = AppServices::find<AppRouter>())
            router->go(QStringLiteral("/accounting/bank-accounts"));
    });
    actions << back;
    if (_data && isActive()) {
        auto *edit = accountingButton(bat::edit.text(), palette.primary, false, body, QStringLiteral("edit"));
        edit->setObjectName(QStringLiteral("bankAccountEdit"));
        edit->setEnabled(!_busy);
        connect(edit, &QPushButton::clicked, this, [this] {
            if (AppRouter *router = AppServices::find<AppRouter>(); router && isAddressableSegment(m_id))
                router->go(QStringLiteral("/accounting/bank-accounts/") + encodePathSegment(m_id) + QStringLiteral("/edit"));
        });
        actions << edit;
        auto *deactivate = accountingButton(bat::deactivate.text(), kPayablesRed600, true, body, _busy ? QString() : QStringLiteral("power_settings_new"));
        deactivate->setObjectName(QStringLiteral("bankAccountDeactivate"));
        deactivate->setEnabled(!_busy);
        if (_busy) {
            auto *spinner = new VandoSpinner(14, 2, deactivate);
            spinner->setColor(Qt::white);
            spinner->move(8, 9);
        }
        connect(deactivate, &QPushButton::clicked, this, [this] { _confirmAndDeactivate(); });
        actions << deactivate;
    } else if (_data) {
        auto *reactivate = accountingButton(bat::reactivate.text(), palette.primary, true, body, _busy ? QString() : QStringLiteral("power_settings_new"));
        reactivate->setObjectName(QStringLiteral("bankAccountReactivate"));
        reactivate->setEnabled(!_busy);
        if (_busy) {
            auto *spinner = new VandoSpinner(14, 2, reactivate);
            spinner->setColor(Qt::white);
            spinner->move(8, 9);
        }
        connect(reactivate, &QPushButton::clicked, this, [this] { _reactivate(); });
        actions << reactivate;
    }
    v->addWidget(buildPageHeader(bat::title.text(),
                                 {.actions = actions, .breadcrumbs = QStringList{bat::accounting.text(), bat::accounts.text(), bat::detail.text()}},
                                 body));

    if (_loading) {
        auto *spinner = new VandoSpinner(36, 4, body);
        spinner->setObjectName(QStringLiteral("bankAccountLoading"));
        v->addStretch(1);
        v->addWidget(spinner, 0, Qt::AlignCenter);
        v->addStretch(1);
    } else if (_error) {
        auto *error = new QLabel(*_error, body);
        error->setObjectName(QStringLiteral("bankAccountError"));
        error->setTextFormat(Qt::PlainText);
        error->setWordWrap(true);
        error->setAlignment(Qt::AlignCenter);
        error->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::error().name()));
        auto *retry = accountingButton(bat::retry.text(), palette.primary, false, body, QStringLiteral("refresh"));
        retry->setObjectName(QStringLiteral("bankAccountRetry"));
        connect(retry, &QPushButton::clicked, this, [this] { _load(); });
        v->addStretch(1);
        v->addWidget(error);
        v->addWidget(retry, 0, Qt::AlignCenter);
        v->addStretch(1);
    } else if (_data) {
        const Json &record = *_data;
        const bool active = isActive();
        v->addWidget(active ? payablesStatusBanner(QStringLiteral("bankAccountBanner"), kPayablesGreen800, QStringLiteral("check_circle"),
                                                   bat::activeBanner.text(), QString(), body)
                            : payablesStatusBanner(QStringLiteral("bankAccountBanner"), kPayablesGrey800, QStringLiteral("do_not_disturb_on"),
                                                   bat::deactivatedBanner.text(), bat::hidden.text(), body));
        const QString currency = accountingCurrency(record);
        const auto text = [&](const char *key) { return json::text(record, key); };
        const auto tile = [&](const char *name, const Tr3 &label, const QString &value, bool highlight = false) {
            return payablesTile(QLatin1String(name), label.text(), value, body, highlight);
        };
        QList<QWidget *> accountRows{
            payablesTileRow({tile("tileAccountName", bat::accountName, text("account_name")), tile("tileBankName", bat::bankName, text("bank_name"))}, body),
            payablesTileRow({tile("tileAccountNumber", bat::accountNumber, text("account_number")), tile("tileBranch", bat::branch, text("branch"))}, body),
            payablesTileRow({tile("tileCurrency", bat::currency, text("currency")),
                             tile("tileAccountType", bat::accountType, humanType(json::find(record, "account_type")))},
                            body),
            payablesTileRow({tile("tileOpeningBalance", bat::openingBalance, payablesMoneyText(json::find(record, "opening_balance"), currency)),
                             tile("tileCurrentBalance", bat::currentBalance, payablesMoneyText(json::find(record, "current_balance"), currency), true)},
                            body),
        };
        QFrame *accountCard = payablesTileCard(bat::accountCard.text(), accountRows, body);
        accountCard->setObjectName(QStringLiteral("bankAccountCard"));
        v->addWidget(accountCard);
        QList<QWidget *> auditRows{
            payablesTileRow({tile("tileGlAccount", bat::glAccount, text("coa_account_id")),
                             tile("tileCreated", bat::created, payablesDateText(json::find(record, "created_at")))},
                            body),
            payablesTileRow({tile("tileUpdated", bat::lastUpdated, payablesDateText(json::find(record, "updated_at"))),
                             tile("tileStatus", bat::status, (active ? bat::active : bat::inactive).text())},
                            body),
        };
        if (const QString notes = text("notes"); !notes.isEmpty())
            auditRows << payablesTileRow({tile("tileNotes", bat::notes, notes), new QWidget(body)}, body);
        QFrame *auditCard = payablesTileCard(bat::auditCard.text(), auditRows, body);
        auditCard->setObjectName(QStringLiteral("bankAccountAuditCard"));
        v->addWidget(auditCard);
        v->addWidget(new CustomFieldsDetailCard(QStringLiteral("accounting"), QStringLiteral("bank-accounts"), m_id, body));
        v->addStretch(1);
    }

    QWidget *old = m_scroll->takeWidget();
    m_scroll->setWidget(body);
    if (old)
        old->deleteLater();
}

void BankAccountDetailPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

void BankAccountDetailPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5) {
        _load();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vando::accounting
