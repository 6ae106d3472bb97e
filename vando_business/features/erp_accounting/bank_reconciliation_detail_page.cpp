#include "vando_business/features/erp_accounting/bank_reconciliation_detail_page.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_accounting/accounting_detail_widgets.h"
#include "vando_business/features/erp_accounting/accounting_values.h"
#include "vando_business/features/erp_accounting/reconciliation_pages.h"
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
#include "vando_ui/src/kit/elided_label.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/number_format.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QUuid>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

#include <algorithm>
#include <cmath>

namespace vando::accounting {

namespace recon_text {
const Tr3 title{"Bank Reconciliation", "Banque Rapprochement", "Benki Ulinganishaji"};
const Tr3 accounting{"Accounting", "Comptabilité", "Uhasibu"};
const Tr3 list{"Bank Reconciliations", "Rapprochements bancaires", "Upatanishi wa Benki"};
const Tr3 detail{"Detail", "Détail", "Maelezo"};
const Tr3 reconciliation{"Reconciliation", "Rapprochement", "Ulinganishaji"};
const Tr3 clearedLines{"Cleared Lines (%1)", "Lignes rapprochées (%1)", "Mistari iliyopatanishwa (%1)"};
const Tr3 candidateLines{"Candidate Lines (%1)", "Lignes candidates (%1)", "Mistari inayopendekezwa (%1)"};
const Tr3 bankAccount{"Bank Account", "Compte bancaire", "Akaunti ya Benki"};
const Tr3 statementDate{"Statement Date", "Date du Relevé", "Tarehe ya Taarifa"};
const Tr3 statementBalance{"Statement Balance", "Solde du Relevé", "Salio la Taarifa"};
const Tr3 bookBalance{"Book Balance", "Solde Comptable", "Salio la Vitabu"};
const Tr3 difference{"Difference", "Différence", "Tofauti"};
const Tr3 snapshot{"Ledger Snapshot at Create", "Instantané du grand livre à la création", "Picha ya Leja Wakati wa Kuunda"};
const Tr3 notes{"Notes", "Notes", "Maelezo"};
const Tr3 inProgressHint{"Tick bank lines as cleared, or adjust balances, until this is zero.",
                         "Cochez les lignes bancaires comme rapprochées ou ajustez les soldes jusqu'à ce que ce montant soit nul.",
                         "Weka alama mistari ya benki kuwa imesafishwa, au rekebisha salio, hadi hii iwe sifuri."};
const Tr3 closedHint{"Recon closed with an unresolved gap — historical only.",
                     "Rapprochement clôturé avec un écart non résolu — à titre historique uniquement.",
                     "Upatanisho ulifungwa ukiwa na pengo lisilotatuliwa — kwa kumbukumbu tu."};
const Tr3 noCleared{"No bank transactions ticked yet. Pick from candidates below.",
                    "Aucune transaction bancaire cochée pour l'instant. Choisissez parmi les candidates ci-dessous.",
                    "Bado hakuna miamala ya benki iliyowekwa alama. Chagua kutoka kwa zinazopendekezwa hapa chini."};
const Tr3 noCandidates{"No uncleared bank transactions on or before the statement date.",
                       "Aucune transaction bancaire non rapprochée à la date du relevé ou avant.",
                       "Hakuna miamala ya benki ambayo haijasafishwa katika au kabla ya tarehe ya taarifa."};
const Tr3 readOnly{"This reconciliation is not in progress; the line workbench is read-only.",
                   "Ce rapprochement n'est pas en cours ; l'espace de travail des lignes est en lecture seule.",
                   "Upatanisho huu hauendelei; eneo la kazi la mistari ni la kusoma tu."};
const Tr3 releaseLine{"Release line", "Libérer la ligne", "Toa laini"};
const Tr3 markSelected{"Mark selected as cleared", "Marquer la sélection comme rapprochée", "Weka zilizochaguliwa kuwa zimesafishwa"};
const Tr3 markN{"Mark %1 as cleared", "Marquer %1 comme rapprochée(s)", "Weka %1 kuwa zimesafishwa"};
const Tr3 attached{"%1 line(s) attached.", "%1 ligne(s) rattachée(s).", "Mistari %1 imeambatishwa."};
const Tr3 attachFailed{"Failed to attach lines", "Échec du rattachement des lignes", "Imeshindwa kuambatisha mistari"};
const Tr3 detachFailed{"Failed to detach line", "Échec du détachement de la ligne", "Imeshindwa kutenganisha mstari"};
const Tr3 back{"Back", "Retour", "Rudi"};
const Tr3 editBalances{"Edit balances", "Modifier les soldes", "Hariri salio"};
const Tr3 addAdjustment{"Add adjustment", "Ajouter un ajustement", "Ongeza marekebisho"};
const Tr3 openJe{"Open JE form", "Ouvrir le formulaire JE", "Fungua fomu ya JE"};
const Tr3 complete{"Complete", "Terminer", "Kamilisha"};
const Tr3 completeFirst{"Complete (clear difference first)", "Terminer (soldez d'abord l'écart)", "Kamilisha (ondoa tofauti kwanza)"};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 reopen{"Reopen", "Rouvrir", "Fungua tena"};
const Tr3 cancelTitle{"Cancel this reconciliation?", "Annuler ce rapprochement ?", "Ghairi upatanisho huu?"};
const Tr3 cancelText{"Any bank lines you have ticked as cleared will be released back into the pool. The reconciliation row itself stays "
                     "for audit purposes — you can Reopen it later if needed.",
                     "Toutes les lignes bancaires cochées comme rapprochées seront remises dans le lot disponible. Le rapprochement "
                     "lui-même est conservé à des fins d'audit — vous pourrez le rouvrir plus tard si nécessaire.",
                     "Mistari yoyote ya benki uliyoweka alama kuwa imesafishwa itarudishwa kwenye kundi. Upatanisho wenyewe utabaki "
                     "kwa madhumuni ya ukaguzi — unaweza kuufungua tena baadaye ikihitajika."};
const Tr3 keepWorking{"Keep working", "Continuer à travailler", "Endelea kufanya kazi"};
const Tr3 cancelRecon{"Cancel reconciliation", "Annuler le rapprochement", "Ghairi upatanisho"};
const Tr3 completed{"Reconciliation completed.", "Rapprochement terminé.", "Upatanisho umekamilika."};
const Tr3 cancelled{"Reconciliation cancelled.", "Rapprochement annulé.", "Upatanisho umeghairiwa."};
const Tr3 reopened{"Reconciliation reopened.", "Rapprochement rouvert.", "Upatanisho umefunguliwa tena."};
const Tr3 actionFailed{"Action failed", "Échec de l'action", "Kitendo kimeshindwa"};
const Tr3 notFound{"Reconciliation not found.", "Rapprochement introuvable.", "Upatanisho haukupatikana."};
const Tr3 retry{"Retry", "Réessayer", "Jaribu tena"};
// Balances and adjustments.
const Tr3 editTitle{"Edit reconciliation", "Modifier le rapprochement", "Hariri upatanisho"};
const Tr3 statementHint{"Closing balance as printed on the bank statement.", "Solde de clôture imprimé sur le relevé.",
                        "Salio la kufunga kama lilivyochapishwa kwenye taarifa ya benki."};
const Tr3 bookHint{"What the system ledger shows. Leave matching the ledger unless adjusting for a known timing gap.",
                   "Ce qu'indique le grand livre du système. Laissez-le identique au grand livre, sauf pour corriger un décalage temporel connu.",
                   "Kile ambacho leja ya mfumo inaonyesha. Acha kilingane na leja isipokuwa unarekebisha pengo la muda linalojulikana."};
const Tr3 notesHint{"Document outstanding cheques, deposits in transit, or why the balances were adjusted. Auditors will read this.",
                    "Documentez les chèques en circulation, les dépôts en transit ou la raison de l'ajustement des soldes. Les auditeurs liront ceci.",
                    "Andika hundi ambazo hazijalipwa, amana zilizo njiani, au sababu ya kurekebisha salio. Wakaguzi watasoma hili."};
const Tr3 save{"Save", "Enregistrer", "Hifadhi"};
const Tr3 required{"%1 is required.", "%1 est requis.", "%1 inahitajika."};
const Tr3 updated{"Reconciliation updated.", "Rapprochement mis à jour.", "Upatanisho umesasishwa."};
const Tr3 updateFailed{"Failed to update reconciliation", "Échec de la mise à jour du rapprochement", "Imeshindwa kusasisha upatanisho"};
const Tr3 adjustmentTitle{"Add reconciliation adjustment", "Ajouter un ajustement de rapprochement", "Ongeza marekebisho ya upatanisho"};
const Tr3 chargeBank{"Charge bank", "Débit banque", "Malipo ya benki"};
const Tr3 creditBank{"Credit bank", "Crédit banque", "Mkopo wa benki"};
const Tr3 amount{"Amount", "Montant", "Kiasi"};
const Tr3 amountHint{"Pre-filled with the current reconciliation gap.", "Pré-rempli avec l'écart de rapprochement actuel.",
                     "Imejazwa awali na tofauti ya sasa ya upatanishi."};
const Tr3 transactionType{"Transaction type", "Type de transaction", "Aina ya muamala"};
const Tr3 contra{"Contra account *", "Compte de contrepartie *", "Akaunti ya kupinga *"};
const Tr3 contraHint{"The non-bank side. E.g. Bank Charges expense, Interest Income, FX Gain/Loss.",
                     "La contrepartie non bancaire. Ex. : charges bancaires, produits d'intérêts, gain/perte de change.",
                     "Upande usio wa benki. Mf. gharama za benki, mapato ya riba, faida/hasara ya fedha za kigeni."};
const Tr3 date{"Transaction date (YYYY-MM-DD)", "Date transaction (AAAA-MM-JJ)", "Tarehe ya muamala (YYYY-MM-DD)"};
const Tr3 dateHint{"Defaults to the reconciliation date so the adjustment lands inside the reconciled window.",
                   "Par défaut, la date du rapprochement, afin que l'ajustement tombe dans la période rapprochée.",
                   "Chaguo-msingi ni tarehe ya upatanisho ili marekebisho yaangukie ndani ya kipindi kilichopatanishwa."};
const Tr3 reference{"Reference", "Référence", "Rejeo"};
const Tr3 description{"Description", "Description", "Maelezo"};
const Tr3 descriptionHint{"Will appear on the JE and the bank transaction.", "Apparaîtra sur l'écriture et la transaction bancaire.",
                          "Itaonekana kwenye JE na muamala wa benki."};
const Tr3 closes{"This adjustment closes the recon (difference → 0).", "Cet ajustement solde le rapprochement (écart → 0).",
                 "Marekebisho haya yanafunga upatanisho (tofauti → 0)."};
const Tr3 becomes{"Difference will become %1.", "L'écart deviendra %1.", "Tofauti itakuwa %1."};
const Tr3 postAdjustment{"Post adjustment", "Publier l'ajustement", "Chapisha marekebisho"};
const Tr3 chooseContra{"Choose the contra account.", "Choisissez le compte de contrepartie.", "Chagua akaunti ya kupinga."};
const Tr3 amountAboveZero{"Enter an amount above 0.", "Saisissez un montant supérieur à 0.", "Weka kiasi kikubwa kuliko 0."};
const Tr3 posted{"Adjustment posted.", "Ajustement publié.", "Marekebisho yamechapishwa."};
const Tr3 postFailed{"Failed to post adjustment", "Échec de la comptabilisation de l'ajustement", "Imeshindwa kuweka marekebisho"};
const Tr3 noBankAccount{"Recon has no bank account; cannot pre-fill JE.",
                        "Le rapprochement n'a pas de compte bancaire ; impossible de pré-remplir JE.",
                        "Upatanisho hauna akaunti ya benki; haiwezi kujaza JE mapema."};
const Tr3 bankNotLoaded{"Could not load the bank account.", "Impossible de charger le compte bancaire.",
                        "Haikuweza kupakia akaunti ya benki."};
const Tr3 noLedger{"This bank account has no GL account set. Edit the bank account first and pick a Chart-of-Accounts row, then retry.",
                   "Ce compte bancaire n'a pas de compte du grand livre. Modifiez d'abord le compte bancaire et choisissez une ligne du "
                   "plan comptable, puis réessayez.",
                   "Akaunti hii ya benki haina akaunti ya GL. Hariri akaunti ya benki kwanza na uchague safu ya Chati ya Akaunti, kisha "
                   "ujaribu tena."};
const Tr3 bankAccountWord{"bank account", "compte bancaire", "akaunti ya benki"};
const Tr3 jeDescription{"Adjusting entry for bank reconciliation of %1 as of %2. Pick the opposite-side account (e.g. Bank Charges / "
                        "Interest Income / FX) to balance.",
                        "Écriture d'ajustement pour le rapprochement bancaire de %1 au %2. Choisissez le compte de contrepartie (ex. : "
                        "frais bancaires / produits d'intérêts / change) pour équilibrer.",
                        "Ingizo la marekebisho kwa upatanisho wa benki wa %1 hadi %2. Chagua akaunti ya upande wa pili (mf. gharama za "
                        "benki / mapato ya riba / fedha za kigeni) ili kusawazisha."};
const Tr3 sendAgain{"Retry", "Réessayer", "Jaribu tena"};
} // namespace recon_text

namespace {

namespace rt = recon_text;

const QColor kReconRed700(0xFFD32F2F);
const QColor kReconRed600(0xFFE53935);
const QColor kReconRed400(0xFFEF5350);
const QColor kReconGreen(0xFF2E7D32);
const QColor kReconOrange(0xFFE65100);
const QColor kReconOrangeSnack(0xFFEF6C00);
const QColor kReconBlueGrey(0xFF37474F);
const QColor kReconPrimary(0xFF5F63F2);

const QString kReconBase = QStringLiteral("/accounting/bank-reconciliations");

struct ReconTransactionType {
    const char *value;
    Tr3 label;
};
const ReconTransactionType kReconTransactionTypes[] = {
    {"fee", {"Bank fee", "Frais bancaires", "Ada ya benki"}},
    {"interest", {"Interest", "Intérêt", "Riba"}},
    {"reversal", {"Reversal", "Annulation", "Ugeuzaji"}},
    {"other", {"Other", "Autre", "Nyingine"}},
};

QString reconText(const Json *value)
{
    if (!value || value->is_null())
        return {};
    return json::textForm(*value).value_or(QString());
}

// "—" for none or empty; a date or timestamp keeps its "YYYY-MM-DD" part.
QString reconDate(const Json *value)
{
    const QString text = reconText(value);
    if (text.isEmpty())
        return QStringLiteral("—");
    return text.size() >= 10 ? text.left(10) : text;
}

// A line's amount: credit minus debit, each counted only when the server sent a number.
Money reconLineAmount(const Json &line, int decimals)
{
    const auto part = [&](const char *key) {
        const Json *value = json::find(line, key);
        if (!value || !value->is_number())
            return Money(decimals);
        return Money::fromJson(value, decimals).value_or(Money(decimals));
    };
    return part("credit") - part("debit");
}

struct ReconBusyScope {
    QPointer<BankReconciliationDetailPage> page;
    std::function<void(bool)> set;
    ~ReconBusyScope()
    {
        if (page)
            set(false);
    }
};

QLabel *reconLabel(const QString &text, QWidget *parent, const QString &name = {})
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

// A tinted panel with an icon and a line of text: the live difference and the adjustment impact.
// The text label carries the name; its icon is a sibling named after it.
QLabel *reconPanel(QWidget *parent, const QString &name)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name + QStringLiteral("Panel"));
    auto *h = new QHBoxLayout(frame);
    h->setContentsMargins(12, 8, 12, 8);
    h->setSpacing(8);
    auto *icon = new QLabel(frame);
    icon->setObjectName(name + QStringLiteral("Icon"));
    h->addWidget(icon, 0, Qt::AlignTop);
    QLabel *text = reconLabel(QString(), frame, name);
    text->setWordWrap(true);
    h->addWidget(text, 1);
    return text;
}

void reconSetPanel(QLabel *panel, const QColor &tone, const QString &icon, const QString &text)
{
    const VandoTheme::ChipColors colours = VandoTheme::chipColors(tone);
    QWidget *frame = panel->parentWidget();
    frame->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 8px; }").arg(frame->objectName(), erptone::css(colours.fill)));
    panel->setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: 600; background: transparent; }").arg(colours.text.name()));
    if (auto *iconLabel = frame->findChild<QLabel *>(panel->objectName() + QStringLiteral("Icon")))
        iconLabel->setPixmap(VandoIcons::pixmap(icon, 18, colours.text));
    panel->setText(text);
    panel->setProperty("tone", tone);
    panel->setProperty("icon", icon);
}

QLabel *reconHint(const QString &text, QWidget *parent)
{
    QLabel *hint = reconLabel(text, parent);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::hint().name()));
    return hint;
}

QLabel *reconFieldError(QWidget *parent, const QString &name)
{
    QLabel *error = reconLabel(QString(), parent, name);
    error->setWordWrap(true);
    error->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::error().name()));
    error->hide();
    return error;
}

void reconShowError(QLabel *label, const QString &text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

// Why a typed balance cannot be sent; empty when it can.
QString reconAmountProblem(const QString &label, const QString &text, int decimals, std::optional<Money> *amount)
{
    MoneyProblem problem = MoneyProblem::none;
    *amount = Money::parse(text, decimals, &problem);
    if (*amount)
        return {};
    if (problem == MoneyProblem::empty)
        return rt::required.text().arg(label);
    return accountingFigureProblem(label, text.trimmed(), problem, decimals);
}

} // namespace

BankReconciliationDetailPage::BankReconciliationDetailPage(QString id, QWidget *parent) : QWidget(parent), m_id(std::move(id))
{
    setObjectName(QStringLiteral("bankReconciliationDetailPage"));
    setFocusPolicy(Qt::StrongFocus);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_column->addWidget(m_scroll);
    render();
    _load();
    VandoTheme::onChange(this, [this] { render(); });
}

BankReconciliationDetailPage::~BankReconciliationDetailPage() = default;

QString BankReconciliationDetailPage::status() const
{
    return m_record ? reconText(json::find(*m_record, "status")) : QString();
}

bool BankReconciliationDetailPage::isInProgress() const
{
    return m_record && status() == u"in_progress";
}

bool BankReconciliationDetailPage::isBalanced() const
{
    return m_record && reconIsBalanced(json::find(*m_record, "difference"));
}

int BankReconciliationDetailPage::decimals() const
{
    return accountingDecimals(m_record.value_or(Json::object()));
}

// A balance with the record's currency, else the tenant's, before it; "—" when there is none.
QString BankReconciliationDetailPage::money(const Json *value) const
{
    const QString text = reconText(value).trimmed();
    if (text.isEmpty())
        return QStringLiteral("—");
    QString shown = text;
    if (value->is_number()) {
        shown = formatThousands(reconAsNum(value));
    } else {
        bool ok = false;
        const double parsed = text.toDouble(&ok);
        if (ok && std::isfinite(parsed))
            shown = formatThousands(parsed);
    }
    const QString currency = accountingCurrency(m_record.value_or(Json::object()));
    return currency.isEmpty() ? shown : currency + u' ' + shown;
}

std::optional<QString> BankReconciliationDetailPage::recordPath(const QString &suffix) const
{
    if (!isAddressableSegment(m_id))
        return std::nullopt;
    return pathWithId(kReconBase, m_id) + suffix;
}

void BankReconciliationDetailPage::go(const QString &location)
{
    if (AppRouter *router = AppServices::find<AppRouter>())
        router->go(location);
}

// ---- loading ---------------------------------------------------------------------------------

QCoro::Task<> BankReconciliationDetailPage::_load()
{
    QPointer<BankReconciliationDetailPage> self(this);
    const int generation = ++m_generation;
    m_loading = true;
    m_errorText.reset();
    render();
    const QString id = m_id;
    const std::optional<QString> linesPath = recordPath(QStringLiteral("/lines"));
    std::optional<Json> record;
    Json lines = Json::object();
    std::optional<QString> failure;
    try {
        co_await loadTenantCurrencyCode();
        if (linesPath) {
            const ErpService service(QStringLiteral("accounting"), QStringLiteral("bank-reconciliations"));
            std::optional<Json> found = co_await service.getById(id);
            if (found && found->is_object())
                record = std::move(found);
            const ApiResponse answer = co_await ApiClient::instance().get(*linesPath);
            if (answer.isSuccess() && answer.body().is_object())
                lines = answer.body();
        }
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    } catch (...) {
        failure = ConnectionFailure::sentence();
    }
    if (!self || generation != m_generation)
        co_return;
    m_loading = false;
    if (failure) {
        // What was shown stays; only the reason is added.
        m_errorText = failure;
    } else {
        m_record = std::move(record);
        const auto linesOf = [&](const char *key) {
            QList<Json> out;
            const Json *found = json::find(lines, key);
            if (found && found->is_array())
                for (const Json &line : *found)
                    if (line.is_object())
                        out.append(line);
            return out;
        };
        m_clearedLines = linesOf("cleared");
        m_candidateLines = linesOf("candidates");
        m_selectedIds.clear();
        if (!m_record)
            m_errorText = rt::notFound.text();
    }
    render();
    Q_EMIT loadFinished();
}

// ---- actions ---------------------------------------------------------------------------------

QString BankReconciliationDetailPage::_serverErrorText(const Json &answer, const QString &fallback)
{
    if (!answer.is_object())
        return fallback;
    QString message = reconText(json::find(answer, "message"));
    if (message.isEmpty())
        message = reconText(json::find(answer, "error"));
    QStringList entries;
    if (const Json *data = json::find(answer, "data"); data && data->is_object())
        for (auto it = data->begin(); it != data->end(); ++it)
            entries << json::toQString(it.key()) + QStringLiteral(": ") + reconText(&it.value());
    const QString details = entries.join(QStringLiteral(", "));
    if (!message.isEmpty() && !details.isEmpty())
        return message + QStringLiteral(" (") + details + u')';
    if (!message.isEmpty())
        return message;
    if (!details.isEmpty())
        return details;
    return fallback;
}

void BankReconciliationDetailPage::showFailure(const QString &text)
{
    VandoSnackHost *host = VandoSnackHost::of(this);
    if (!host)
        host = VandoSnackHost::appHost();
    if (!host)
        return;
    SnackBarSpec spec;
    spec.tone = SnackTone::error;
    spec.message = text;
    spec.background = kReconRed700;
    spec.foreground = Qt::white;
    spec.durationMs = 5000;
    host->showBar(spec);
}

void BankReconciliationDetailPage::showServerError(const ApiResponse &answer, const QString &fallback)
{
    showFailure(_serverErrorText(answer.data(), fallback));
}

void BankReconciliationDetailPage::showPlain(const QString &text)
{
    VandoSnack::info(this, text);
}

void BankReconciliationDetailPage::setBusy(bool busy)
{
    m_busy = busy;
    if (!busy)
        m_pressed.clear();
    render();
}

// One request of an action; a connection failure is told to the user and gives no answer.
QCoro::Task<std::optional<ApiResponse>> BankReconciliationDetailPage::send(QByteArray method, QString path, std::optional<Json> body)
{
    QPointer<BankReconciliationDetailPage> self(this);
    std::optional<ApiResponse> answer;
    std::optional<QString> failure;
    try {
        Json payload = body.value_or(Json::object());
        if (method == "POST")
            answer = co_await ApiClient::instance().post(path, std::move(payload));
        else if (method == "PUT")
            answer = co_await ApiClient::instance().put(path, std::move(payload));
        else
            answer = co_await ApiClient::instance().del(path);
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    } catch (...) {
        failure = ConnectionFailure::sentence();
    }
    if (self && failure)
        self->showFailure(*failure);
    co_return answer;
}

QCoro::Task<> BankReconciliationDetailPage::runAction(QByteArray method, QString path, std::optional<Json> body, QString successText,
                                                      QString fallback)
{
    QPointer<BankReconciliationDetailPage> self(this);
    std::optional<ApiResponse> answer;
    {
        setBusy(true);
        ReconBusyScope scope{self, [self](bool b) { self->setBusy(b); }};
        answer = co_await send(method, path, body);
    }
    if (!self)
        co_return;
    if (answer && answer->isSuccess()) {
        if (!successText.isEmpty())
            showPlain(successText);
        _load();
    } else if (answer) {
        showServerError(*answer, fallback);
    }
    Q_EMIT actionFinished();
}

void BankReconciliationDetailPage::toggleCandidate(const QString &id, bool ticked)
{
    // The selection is what an attach sends: it holds still while one runs.
    if (m_busy)
        return;
    if (ticked && !m_selectedIds.contains(id))
        m_selectedIds.append(id);
    else if (!ticked)
        m_selectedIds.removeAll(id);
    render();
}

QCoro::Task<> BankReconciliationDetailPage::_attachSelected()
{
    if (m_busy || m_selectedIds.isEmpty())
        co_return;
    const std::optional<QString> path = recordPath(QStringLiteral("/lines"));
    if (!path)
        co_return;
    const QStringList ids = m_selectedIds;
    Json body{{"transaction_ids", Json::array()}};
    for (const QString &id : ids)
        body["transaction_ids"].push_back(id);
    m_pressed = QStringLiteral("reconMarkCleared");
    // The count is of the ids this request sent, whatever the selection turns into meanwhile.
    const QString success = rt::attached.text().arg(ids.size());
    const QString fallback = rt::attachFailed.text();
    const QByteArray method("POST");
    co_await runAction(method, *path, std::move(body), success, fallback);
}

QCoro::Task<> BankReconciliationDetailPage::_detachLine(QString lineId)
{
    if (m_busy || !isAddressableSegment(lineId))
        co_return;
    const std::optional<QString> path = recordPath(QStringLiteral("/lines/") + encodePathSegment(lineId));
    if (!path)
        co_return;
    const QString fallback = rt::detachFailed.text();
    const QByteArray method("DELETE");
    const QString noMessage;
    co_await runAction(method, *path, std::nullopt, noMessage, fallback);
}

QCoro::Task<> BankReconciliationDetailPage::_post(QString suffix, QString successText)
{
    if (m_busy)
        co_return;
    const std::optional<QString> path = recordPath(suffix);
    if (!path)
        co_return;
    m_pressed = suffix == u"/complete" ? QStringLiteral("reconComplete")
                : suffix == u"/cancel"  ? QStringLiteral("reconCancel")
                                        : QStringLiteral("reconReopen");
    const QString fallback = rt::actionFailed.text();
    const QByteArray method("POST");
    Json empty = Json::object();
    co_await runAction(method, *path, std::move(empty), successText, fallback);
}

QCoro::Task<> BankReconciliationDetailPage::_confirmAndCancel()
{
    if (m_busy)
        co_return;
    QPointer<BankReconciliationDetailPage> self(this);
    const QString title = rt::cancelTitle.text();
    const QString text = rt::cancelText.text();
    const QString keep = rt::keepWorking.text();
    const QString confirm = rt::cancelRecon.text();
    const bool yes = co_await askConfirmation(this, title, text, keep, confirm, true, false, kReconRed600);
    if (!self || !yes)
        co_return;
    const QString suffix = QStringLiteral("/cancel");
    const QString success = rt::cancelled.text();
    co_await _post(suffix, success);
}

// ---- balances --------------------------------------------------------------------------------

QCoro::Task<> BankReconciliationDetailPage::_editBalances()
{
    if (!m_record || m_busy)
        co_return;
    QPointer<BankReconciliationDetailPage> self(this);
    const Json record = *m_record;
    const int places = decimals();
    const QString currency = accountingCurrency(record);

    auto *dialog = new QDialog(this);
    dialog->setObjectName(QLatin1String(kEditDialog));
    dialog->setWindowTitle(rt::editTitle.text());
    dialog->setMaximumWidth(480);
    dialog->setMinimumWidth(420);
    auto *v = new QVBoxLayout(dialog);
    QLabel *heading = reconLabel(rt::editTitle.text(), dialog);
    heading->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 16px;"));
    v->addWidget(heading);
    const auto startValue = [&](const char *key) {
        const std::optional<Money> amount = Money::fromJson(json::find(record, key), places);
        return amount ? amount->toPlainText() : QString();
    };
    struct BalanceInput {
        QLineEdit *edit;
        QLabel *error;
        QString label;
    };
    const auto addBalance = [&](const Tr3 &label, const Tr3 &hint, const char *name, const char *key) {
        v->addWidget(reconLabel(label.text(), dialog));
        auto *edit = new QLineEdit(startValue(key), dialog);
        edit->setObjectName(QLatin1String(name));
        v->addWidget(edit);
        QLabel *error = reconFieldError(dialog, QLatin1String(name) + QStringLiteral("Error"));
        v->addWidget(error);
        v->addWidget(reconHint(hint.text(), dialog));
        return BalanceInput{edit, error, label.text()};
    };
    const BalanceInput statement = addBalance(rt::statementBalance, rt::statementHint, "reconStatementBalanceInput", "statement_balance");
    const BalanceInput book = addBalance(rt::bookBalance, rt::bookHint, "reconBookBalanceInput", "book_balance");
    v->addWidget(reconLabel(rt::notes.text(), dialog));
    auto *notes = new QPlainTextEdit(reconText(json::find(record, "notes")), dialog);
    notes->setObjectName(QStringLiteral("reconNotesInput"));
    notes->setFixedHeight(notes->fontMetrics().lineSpacing() * 3 + 16);
    v->addWidget(notes);
    v->addWidget(reconHint(rt::notesHint.text(), dialog));
    QLabel *live = reconPanel(dialog, QStringLiteral("reconLiveDifference"));
    v->addWidget(live->parentWidget());
    const auto recompute = [statement, book, live, places, currency] {
        const std::optional<Money> s = Money::parse(statement.edit->text(), places);
        const std::optional<Money> b = Money::parse(book.edit->text(), places);
        // Shown as English in every language.
        if (!s || !b) {
            reconSetPanel(live, kReconOrange, QStringLiteral("warning"), QStringLiteral("Difference: —"));
            return;
        }
        const Money d = *s - *b;
        const QString amount = currency.isEmpty() ? d.grouped() : currency + u' ' + d.grouped();
        const bool balanced = reconIsBalanced(d);
        reconSetPanel(live, balanced ? kReconGreen : kReconOrange, balanced ? QStringLiteral("check_circle") : QStringLiteral("warning"),
                      QStringLiteral("Difference: ") + amount);
    };
    QObject::connect(statement.edit, &QLineEdit::textChanged, dialog, recompute);
    QObject::connect(book.edit, &QLineEdit::textChanged, dialog, recompute);
    recompute();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(rt::cancel.text(), dialog);
    cancel->setObjectName(QStringLiteral("reconEditBalancesCancel"));
    auto *save = new QPushButton(rt::save.text(), dialog);
    save->setObjectName(QStringLiteral("reconEditBalancesSave"));
    save->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    v->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // A balance that does not read as an amount keeps the dialog open with its reason: nothing
    // typed is lost and no 0 is ever sent in its place.
    QObject::connect(save, &QPushButton::clicked, dialog, [dialog, statement, book, places] {
        bool ok = true;
        for (const BalanceInput &input : {statement, book}) {
            std::optional<Money> amount;
            const QString problem = reconAmountProblem(input.label, input.edit->text(), places, &amount);
            reconShowError(input.error, problem);
            ok = ok && problem.isEmpty();
        }
        if (ok)
            dialog->accept();
    });

    QPointer<QDialog> guard(dialog);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    if (!guard)
        co_return;
    const std::optional<Money> statementAmount = Money::parse(statement.edit->text(), places);
    const std::optional<Money> bookAmount = Money::parse(book.edit->text(), places);
    const QString notesText = notes->toPlainText();
    guard->deleteLater();
    if (!self || result != QDialog::Accepted || !statementAmount || !bookAmount)
        co_return;
    const std::optional<QString> path = recordPath();
    if (!path)
        co_return;
    Json body = Json::object();
    body["statement_balance"] = statementAmount->toJson();
    body["book_balance"] = bookAmount->toJson();
    body["notes"] = notesText;
    const Json *date = json::find(record, "reconciliation_date");
    body["reconciliation_date"] = date && !date->is_null() ? *date : Json("");
    m_pressed = QStringLiteral("reconEditBalances");
    const QString success = rt::updated.text();
    const QString fallback = rt::updateFailed.text();
    const QByteArray method("PUT");
    co_await runAction(method, *path, std::move(body), success, fallback);
}

// ---- adjustments -----------------------------------------------------------------------------

QList<std::pair<QString, QString>> BankReconciliationDetailPage::_contraOptions(const QList<Json> &accounts, const QString &bankLedgerId)
{
    QList<std::pair<QString, QString>> options;
    QList<std::pair<QString, QString>> byName; // (name, id)
    QList<Json> kept;
    for (const Json &account : accounts) {
        const QString id = reconText(json::find(account, "id"));
        if (id == bankLedgerId)
            continue;
        kept.append(account);
    }
    // Plain character order of the names, a missing one as the empty text.
    std::stable_sort(kept.begin(), kept.end(), [](const Json &a, const Json &b) {
        return reconText(json::find(a, "name")) < reconText(json::find(b, "name"));
    });
    for (const Json &account : kept) {
        QString label = reconText(json::find(account, "name"));
        if (!json::has(account, "name") || json::find(account, "name")->is_null())
            label = reconText(json::find(account, "code"));
        options.append({reconText(json::find(account, "id")), label});
    }
    return options;
}

QCoro::Task<> BankReconciliationDetailPage::_addAdjustment()
{
    if (!m_record || m_busy)
        co_return;
    QPointer<BankReconciliationDetailPage> self(this);
    const Json record = *m_record;
    const int places = decimals();
    const QString currency = accountingCurrency(record);
    // The difference at full precision, so that half a cent still counts.
    const Money d = Money::fromJson(json::find(record, "difference"), Money::kMaxDecimals).value_or(Money(Money::kMaxDecimals));

    QList<Json> accounts;
    QString bankLedgerId;
    {
        m_pressed = QStringLiteral("reconAddAdjustment");
        setBusy(true);
        ReconBusyScope scope{self, [self](bool b) { self->setBusy(b); }};
        // Either lookup may fail: the dialog opens with what was found.
        try {
            const QString accountsPath = QStringLiteral("/accounting/accounts");
            const ApiResponse answer = co_await ApiClient::instance().get(accountsPath);
            const Json &body = answer.body();
            if (body.is_array())
                for (const Json &row : body)
                    if (row.is_object())
                        accounts.append(row);
            const QString bankId = reconText(json::find(record, "bank_account_id"));
            if (!bankId.isEmpty() && isAddressableSegment(bankId)) {
                const ErpService banks(QStringLiteral("accounting"), QStringLiteral("bank-accounts"));
                const std::optional<Json> bank = co_await banks.getById(bankId);
                if (bank)
                    bankLedgerId = reconText(json::find(*bank, "coa_account_id"));
            }
        } catch (...) {
        }
    }
    if (!self)
        co_return;
    const QList<std::pair<QString, QString>> contraOptions = _contraOptions(accounts, bankLedgerId);

    auto *dialog = new QDialog(this);
    dialog->setObjectName(QLatin1String(kAdjustmentDialog));
    dialog->setWindowTitle(rt::adjustmentTitle.text());
    dialog->setMaximumWidth(520);
    dialog->setMinimumWidth(460);
    auto *outer = new QVBoxLayout(dialog);
    auto *scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *v = new QVBoxLayout(content);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    QLabel *heading = reconLabel(rt::adjustmentTitle.text(), content);
    heading->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 16px;"));
    v->addWidget(heading);

    auto *directions = new QHBoxLayout;
    auto *charge = new QPushButton(VandoIcons::icon(QStringLiteral("arrow_downward"), erptone::text(), 18), rt::chargeBank.text(), content);
    charge->setObjectName(QStringLiteral("reconDirectionCharge"));
    auto *credit = new QPushButton(VandoIcons::icon(QStringLiteral("arrow_upward"), erptone::text(), 18), rt::creditBank.text(), content);
    credit->setObjectName(QStringLiteral("reconDirectionCredit"));
    auto *group = new QButtonGroup(dialog);
    group->setExclusive(true);
    for (QPushButton *segment : {charge, credit}) {
        segment->setCheckable(true);
        VandoTheme::setStyleProperty(segment, "vandoVariant", QStringLiteral("outlined"));
        group->addButton(segment);
        directions->addWidget(segment);
    }
    // The chosen direction stands out from the other.
    const auto markDirection = [charge, credit] {
        for (QPushButton *segment : {charge, credit}) {
            const bool on = segment->isChecked();
            VandoTheme::setStyleProperty(segment, "vandoVariant", on ? QStringLiteral("tonal") : QStringLiteral("outlined"));
            const QString icon = segment == charge ? QStringLiteral("arrow_downward") : QStringLiteral("arrow_upward");
            segment->setIcon(VandoIcons::icon(icon, on ? erptone::onFilled() : VandoTheme::current().palette.primaryText, 18));
        }
    };
    QObject::connect(group, &QButtonGroup::buttonToggled, dialog, markDirection);
    (d.isPositive() ? credit : charge)->setChecked(true);
    markDirection();
    v->addLayout(directions);

    v->addWidget(reconLabel(rt::amount.text(), content));
    const Money magnitude = d.isNegative() ? -d : d;
    auto *amount = new QLineEdit(d.isZero() ? QString() : magnitude.withDecimals(places).toPlainText(), content);
    amount->setObjectName(QStringLiteral("reconAdjustmentAmount"));
    v->addWidget(amount);
    v->addWidget(reconHint(rt::amountHint.text(), content));
    QLabel *amountError = reconFieldError(content, QStringLiteral("reconAdjustmentAmountError"));
    v->addWidget(amountError);

    v->addWidget(reconLabel(rt::transactionType.text(), content));
    auto *type = new QComboBox(content);
    type->setObjectName(QStringLiteral("reconAdjustmentType"));
    for (const ReconTransactionType &t : kReconTransactionTypes)
        type->addItem(t.label.text(), QString::fromLatin1(t.value));
    type->setCurrentIndex(type->findData(QStringLiteral("other")));
    v->addWidget(type);

    v->addWidget(reconLabel(rt::contra.text(), content));
    auto *contraBox = new QComboBox(content);
    contraBox->setObjectName(QStringLiteral("reconAdjustmentContra"));
    for (const auto &[id, label] : contraOptions)
        contraBox->addItem(contraBox->fontMetrics().elidedText(label, Qt::ElideRight, 420), id);
    contraBox->setCurrentIndex(-1);
    v->addWidget(contraBox);
    v->addWidget(reconHint(rt::contraHint.text(), content));
    QLabel *contraError = reconFieldError(content, QStringLiteral("reconAdjustmentContraError"));
    v->addWidget(contraError);

    v->addWidget(reconLabel(rt::date.text(), content));
    const QString recordDate = reconText(json::find(record, "reconciliation_date"));
    auto *dateEdit = new QLineEdit(recordDate.size() >= 10 ? recordDate.left(10) : recordDate, content);
    dateEdit->setObjectName(QStringLiteral("reconAdjustmentDate"));
    v->addWidget(dateEdit);
    v->addWidget(reconHint(rt::dateHint.text(), content));

    v->addWidget(reconLabel(rt::reference.text(), content));
    auto *referenceEdit = new QLineEdit(QStringLiteral("RECON-") + m_id.left(8), content);
    referenceEdit->setObjectName(QStringLiteral("reconAdjustmentReference"));
    v->addWidget(referenceEdit);

    v->addWidget(reconLabel(rt::description.text(), content));
    auto *descriptionEdit = new QPlainTextEdit(content);
    descriptionEdit->setObjectName(QStringLiteral("reconAdjustmentDescription"));
    descriptionEdit->setFixedHeight(descriptionEdit->fontMetrics().lineSpacing() * 2 + 16);
    v->addWidget(descriptionEdit);
    v->addWidget(reconHint(rt::descriptionHint.text(), content));

    QLabel *impact = reconPanel(content, QStringLiteral("reconAdjustmentImpact"));
    v->addWidget(impact->parentWidget());
    const auto rebuildImpact = [=] {
        const Money typed = Money::parse(amount->text(), places).value_or(Money(places));
        const Money after = charge->isChecked() ? d + typed : d - typed;
        if (reconIsBalanced(after)) {
            reconSetPanel(impact, kReconGreen, QStringLiteral("check_circle"), rt::closes.text());
            return;
        }
        const QString shown = after.withDecimals(places).grouped();
        reconSetPanel(impact, kReconBlueGrey, QStringLiteral("info"),
                      rt::becomes.text().arg(currency.isEmpty() ? shown : currency + u' ' + shown));
    };
    QObject::connect(amount, &QLineEdit::textChanged, dialog, rebuildImpact);
    QObject::connect(group, &QButtonGroup::buttonToggled, dialog, rebuildImpact);
    rebuildImpact();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(rt::cancel.text(), dialog);
    cancel->setObjectName(QStringLiteral("reconAdjustmentCancel"));
    auto *post = new QPushButton(rt::postAdjustment.text(), dialog);
    post->setObjectName(QStringLiteral("reconAdjustmentPost"));
    buttons->addWidget(cancel);
    buttons->addWidget(post);
    outer->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(post, &QPushButton::clicked, dialog, [=] {
        MoneyProblem problem = MoneyProblem::none;
        const std::optional<Money> typed = Money::parse(amount->text(), places, &problem);
        QString amountProblem;
        if (!typed && problem != MoneyProblem::empty)
            amountProblem = accountingFigureProblem(rt::amount.text(), amount->text().trimmed(), problem, places);
        else if (!typed || !typed->isPositive())
            amountProblem = rt::amountAboveZero.text();
        reconShowError(amountError, amountProblem);
        reconShowError(contraError, contraBox->currentIndex() < 0 ? rt::chooseContra.text() : QString());
        if (amountProblem.isEmpty() && contraBox->currentIndex() >= 0)
            dialog->accept();
    });

    QPointer<QDialog> guard(dialog);
    dialog->resize(500, 640);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    if (!guard)
        co_return;
    const std::optional<Money> typed = Money::parse(amount->text(), places);
    Json body = Json::object();
    if (typed)
        body["amount"] = typed->toJson();
    body["direction"] = charge->isChecked() ? "charge" : "credit";
    body["contra_account_id"] = contraBox->currentData().toString();
    body["description"] = descriptionEdit->toPlainText().trimmed();
    body["transaction_type"] = type->currentData().toString();
    body["transaction_date"] = dateEdit->text().trimmed();
    body["reference"] = referenceEdit->text().trimmed();
    // Posting books money: a resend after a lost answer carries the same key, so the server
    // books it once.
    body["idempotency_key"] = QUuid::createUuid().toString(QUuid::WithoutBraces);
    guard->deleteLater();
    if (!self || result != QDialog::Accepted || !typed)
        co_return;
    co_await postAdjustment(std::move(body));
}

QCoro::Task<> BankReconciliationDetailPage::postAdjustment(Json body)
{
    if (m_busy)
        co_return;
    QPointer<BankReconciliationDetailPage> self(this);
    const std::optional<QString> path = recordPath(QStringLiteral("/adjustments"));
    if (!path)
        co_return;
    std::optional<ApiResponse> answer;
    std::optional<QString> failure;
    {
        m_pressed = QStringLiteral("reconAddAdjustment");
        setBusy(true);
        ReconBusyScope scope{self, [self](bool b) { self->setBusy(b); }};
        try {
            Json payload = body;
            answer = co_await ApiClient::instance().post(*path, std::move(payload));
        } catch (const std::exception &error) {
            failure = userFacingConnectionError(error);
        } catch (...) {
            failure = ConnectionFailure::sentence();
        }
    }
    if (!self)
        co_return;
    if (failure) {
        // The answer was lost, not refused: offer the same request again, key and all.
        VandoSnackHost *host = VandoSnackHost::of(this);
        if (!host)
            host = VandoSnackHost::appHost();
        if (host) {
            SnackBarSpec spec;
            spec.tone = SnackTone::error;
            spec.message = *failure;
            spec.background = kReconRed700;
            spec.foreground = Qt::white;
            spec.durationMs = -1;
            spec.actionLabel = rt::sendAgain.text();
            spec.onAction = [self, body] {
                if (self)
                    self->postAdjustment(body);
            };
            host->showBar(spec);
        }
    } else if (answer && answer->isSuccess()) {
        showPlain(rt::posted.text());
        _load();
    } else if (answer) {
        showServerError(*answer, rt::postFailed.text());
    }
    Q_EMIT actionFinished();
}

// ---- the journal entry -------------------------------------------------------------------------

QString BankReconciliationDetailPage::_journalEntryLocation(const Json &record, const Json &bankAccount, const QString &reconId)
{
    const int places = accountingDecimals(record);
    const Money d = Money::fromJson(json::find(record, "difference"), Money::kMaxDecimals).value_or(Money(Money::kMaxDecimals));
    const Money magnitude = (d.isNegative() ? -d : d).withDecimals(places);
    const QString dateText = reconText(json::find(record, "reconciliation_date"));
    const QString ledgerId = reconText(json::find(bankAccount, "coa_account_id"));
    QString name = reconText(json::find(bankAccount, "account_name"));
    if (name.isEmpty())
        name = rt::bankAccountWord.text();
    QList<std::pair<QString, QString>> query{
        {QStringLiteral("entry_date"), dateText.size() >= 10 ? dateText.left(10) : dateText},
        {QStringLiteral("amount"), magnitude.toPlainText()},
        {d.isPositive() ? QStringLiteral("debit_account_id") : QStringLiteral("credit_account_id"), ledgerId},
        {QStringLiteral("reference"), QStringLiteral("RECON-") + reconId.left(8)},
        {QStringLiteral("description"), rt::jeDescription.text().arg(name, dateText)},
    };
    QStringList parts;
    for (const auto &[key, value] : query)
        parts << key + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
    return QStringLiteral("/accounting/journal-entries/add?") + parts.join(u'&');
}

QCoro::Task<> BankReconciliationDetailPage::_postAdjustingJE()
{
    if (!m_record || m_busy)
        co_return;
    QPointer<BankReconciliationDetailPage> self(this);
    const Json record = *m_record;
    const QString bankId = reconText(json::find(record, "bank_account_id"));
    if (bankId.isEmpty()) {
        showPlain(rt::noBankAccount.text());
        co_return;
    }
    std::optional<Json> bank;
    {
        m_pressed = QStringLiteral("reconOpenJe");
        setBusy(true);
        ReconBusyScope scope{self, [self](bool b) { self->setBusy(b); }};
        try {
            if (isAddressableSegment(bankId)) {
                const ErpService banks(QStringLiteral("accounting"), QStringLiteral("bank-accounts"));
                bank = co_await banks.getById(bankId);
            }
        } catch (...) {
            bank.reset();
        }
    }
    if (!self)
        co_return;
    if (!bank) {
        showPlain(rt::bankNotLoaded.text());
        co_return;
    }
    if (reconText(json::find(*bank, "coa_account_id")).isEmpty()) {
        if (VandoSnackHost *host = VandoSnackHost::of(this) ? VandoSnackHost::of(this) : VandoSnackHost::appHost()) {
            SnackBarSpec spec;
            spec.tone = SnackTone::warning;
            spec.message = rt::noLedger.text();
            spec.background = kReconOrangeSnack;
            spec.foreground = Qt::white;
            spec.durationMs = 6000;
            host->showBar(spec);
        }
        co_return;
    }
    go(_journalEntryLocation(record, *bank, m_id));
}

// ---- the view --------------------------------------------------------------------------------

void BankReconciliationDetailPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

void BankReconciliationDetailPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5) {
        _load();
        return;
    }
    QWidget::keyPressEvent(event);
}

QWidget *BankReconciliationDetailPage::buildHeader(QWidget *parent)
{
    QList<QWidget *> actions;
    const auto add = [&](const char *name, const Tr3 &label, const QColor &color, bool filled, const QString &icon, bool enabled,
                         std::function<void()> onClick) {
        const bool pressed = m_busy && m_pressed == QLatin1String(name);
        QPushButton *button = accountingButton(label.text(), color, filled, parent, pressed ? QString() : icon);
        button->setObjectName(QLatin1String(name));
        button->setEnabled(enabled);
        if (pressed) {
            auto *ring = new VandoSpinner(14, 2, button);
            ring->setObjectName(QStringLiteral("reconActionProgress"));
            ring->move(10, (button->sizeHint().height() - 14) / 2);
        }
        connect(button, &QPushButton::clicked, this, std::move(onClick));
        actions << button;
    };
    QWidget *refresh = buildRefreshAction([this] { _load(); }, std::nullopt, parent);
    refresh->setObjectName(QStringLiteral("reconRefresh"));
    actions << refresh;
    add("reconBack", rt::back, kReconPrimary, false, QStringLiteral("arrow_back"), true, [this] { go(kReconBase); });
    const bool idle = !m_busy;
    if (isInProgress()) {
        const bool balanced = isBalanced();
        add("reconEditBalances", rt::editBalances, kReconPrimary, false, QStringLiteral("edit"), idle, [this] { _editBalances(); });
        add("reconAddAdjustment", rt::addAdjustment, kReconPrimary, false, QStringLiteral("add"), idle, [this] { _addAdjustment(); });
        if (!balanced)
            add("reconOpenJe", rt::openJe, kReconPrimary, false, QStringLiteral("receipt"), idle, [this] { _postAdjustingJE(); });
        add("reconComplete", balanced ? rt::complete : rt::completeFirst, kReconGreen, true, QStringLiteral("check"), idle && balanced,
            [this] { _post(QStringLiteral("/complete"), rt::completed.text()); });
        add("reconCancel", rt::cancel, kReconRed700, false, QStringLiteral("cancel"), idle, [this] { _confirmAndCancel(); });
    } else if (m_record && status() == u"cancelled") {
        add("reconReopen", rt::reopen, kReconPrimary, true, QStringLiteral("replay"), idle,
            [this] { _post(QStringLiteral("/reopen"), rt::reopened.text()); });
    }
    return buildPageHeader(rt::title.text(),
                           {.actions = actions, .breadcrumbs = QStringList{rt::accounting.text(), rt::list.text(), rt::detail.text()}},
                           parent);
}

QWidget *BankReconciliationDetailPage::buildBanner(QWidget *parent)
{
    const VandoPalette &palette = VandoTheme::current().palette;
    auto *banner = new QFrame(parent);
    banner->setObjectName(QStringLiteral("reconSummaryBanner"));
    banner->setStyleSheet(QStringLiteral("#reconSummaryBanner { border: 1px solid %1; border-radius: 10px; background: %2; }")
                              .arg(palette.border.name(), palette.card.name()));
    auto *h = new QHBoxLayout(banner);
    h->setContentsMargins(16, 12, 16, 12);
    h->setSpacing(12);
    const QString statusText = status();
    h->addWidget(reconStatusChip(statusText, banner));
    QLabel *caption = reconLabel(rt::difference.text() + QStringLiteral(": "), banner);
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::hint().name()));
    h->addWidget(caption);
    const Json *difference = json::find(*m_record, "difference");
    const bool balanced = isBalanced();
    const QString currency = accountingCurrency(*m_record);
    const QString shown = reconDifferenceText(difference);
    QLabel *value = reconLabel(currency.isEmpty() ? shown : currency + u' ' + shown, banner, QStringLiteral("reconDifferenceValue"));
    const QColor tone = erptone::on(balanced ? kReconGreen : kReconOrange);
    value->setProperty("balanced", balanced);
    value->setStyleSheet(QStringLiteral("font-size: 18pt; font-weight: 700; color: %1;").arg(tone.name()));
    h->addWidget(value);
    if (!balanced) {
        auto *hint = new ElidedLabel(statusText == u"in_progress" ? rt::inProgressHint.text() : rt::closedHint.text(), 1, banner);
        hint->setObjectName(QStringLiteral("reconDifferenceHint"));
        QPalette ink = hint->palette();
        ink.setColor(QPalette::WindowText, erptone::on(kReconOrange));
        hint->setPalette(ink);
        hint->setMinimumWidth(40);
        h->addWidget(hint, 1, Qt::AlignVCenter);
    } else {
        h->addStretch(1);
    }
    return banner;
}

namespace {

QFrame *reconCard(const QString &title, QWidget *parent, QVBoxLayout **layout, const QString &name)
{
    const VandoPalette &palette = VandoTheme::current().palette;
    auto *card = new QFrame(parent);
    card->setObjectName(name);
    card->setStyleSheet(QStringLiteral("#%1 { border: 1px solid %2; border-radius: 10px; background: %3; }")
                            .arg(name, palette.border.name(), palette.card.name()));
    auto *v = new QVBoxLayout(card);
    v->setContentsMargins(16, 14, 16, 14);
    v->setSpacing(8);
    QLabel *heading = reconLabel(title.toUpper(), card, name + QStringLiteral("Title"));
    QFont font = heading->font();
    font.setPointSize(11);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    heading->setFont(font);
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::hint().name()));
    v->addWidget(heading);
    *layout = v;
    return card;
}

QWidget *reconTile(const QString &label, const QString &value, QWidget *parent, const QString &name, bool large = false)
{
    auto *tile = new QWidget(parent);
    tile->setObjectName(name);
    auto *v = new QVBoxLayout(tile);
    v->setContentsMargins(0, 4, 0, 4);
    v->setSpacing(2);
    QLabel *caption = reconLabel(label.toUpper(), tile);
    caption->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; font-weight: 700;").arg(erptone::hint().name()));
    v->addWidget(caption);
    const bool empty = value.trimmed().isEmpty() || value == u"—";
    QLabel *shown = reconLabel(empty ? QStringLiteral("—") : value, tile, QStringLiteral("reconTileValue"));
    shown->setWordWrap(true);
    shown->setStyleSheet(QStringLiteral("color: %1;%2")
                             .arg((empty ? erptone::hint() : erptone::text()).name(),
                                  large ? QStringLiteral(" font-size: 16px; font-weight: 700;") : QString()));
    v->addWidget(shown);
    return tile;
}

} // namespace

QWidget *BankReconciliationDetailPage::buildRecordCard(QWidget *parent)
{
    QVBoxLayout *layout = nullptr;
    QFrame *card = reconCard(rt::reconciliation.text(), parent, &layout, QStringLiteral("reconRecordCard"));
    const Json &record = *m_record;
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->addWidget(reconTile(rt::bankAccount.text(), reconText(json::find(record, "bank_account_id")), card, QStringLiteral("reconTileBank")), 0, 0);
    grid->addWidget(reconTile(rt::statementDate.text(), reconDate(json::find(record, "reconciliation_date")), card, QStringLiteral("reconTileDate")), 0, 1);
    grid->addWidget(reconTile(rt::statementBalance.text(), money(json::find(record, "statement_balance")), card, QStringLiteral("reconTileStatement")), 1, 0);
    grid->addWidget(reconTile(rt::bookBalance.text(), money(json::find(record, "book_balance")), card, QStringLiteral("reconTileBook")), 1, 1);
    grid->addWidget(reconTile(rt::difference.text(), money(json::find(record, "difference")), card, QStringLiteral("reconTileDifference"), true), 2, 0);
    grid->addWidget(reconTile(rt::snapshot.text(), money(json::find(record, "book_balance_snapshot")), card, QStringLiteral("reconTileSnapshot")), 2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    const QString notes = reconText(json::find(record, "notes"));
    if (!notes.trimmed().isEmpty())
        layout->addWidget(reconTile(rt::notes.text(), notes, card, QStringLiteral("reconTileNotes")));
    return card;
}

namespace {

// One bank line: an optional tick box, the date, the description over its reference, the amount
// and an optional action.
QWidget *reconLineRow(const Json &line, int decimals, QWidget *leading, QWidget *trailing, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("reconLineRow"));
    row->setProperty("lineId", reconText(json::find(line, "id")));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 4, 0, 4);
    h->setSpacing(10);
    if (leading) {
        leading->setParent(row);
        h->addWidget(leading);
    }
    QLabel *date = reconLabel(reconText(json::find(line, "transaction_date")), row, QStringLiteral("reconLineDate"));
    if (date->text().size() >= 10)
        date->setText(date->text().left(10));
    date->setFixedWidth(96);
    date->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(erptone::hint().name()));
    h->addWidget(date);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    QLabel *description = reconLabel(reconText(json::find(line, "description")), row, QStringLiteral("reconLineDescription"));
    description->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(description);
    const QString reference = reconText(json::find(line, "reference"));
    if (!reference.isEmpty()) {
        QLabel *ref = reconLabel(reference, row, QStringLiteral("reconLineReference"));
        ref->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::hint().name()));
        texts->addWidget(ref);
    }
    h->addLayout(texts, 1);
    const Money amount = reconLineAmount(line, decimals);
    QLabel *amountLabel = reconLabel(amount.grouped(), row, QStringLiteral("reconLineAmount"));
    amountLabel->setFixedWidth(120);
    amountLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    amountLabel->setProperty("negative", amount.isNegative());
    amountLabel->setStyleSheet(QStringLiteral("color: %1;").arg((amount.isNegative() ? erptone::on(kReconRed700) : erptone::text()).name()));
    h->addWidget(amountLabel);
    if (trailing) {
        trailing->setParent(row);
        h->addWidget(trailing);
    }
    return row;
}

QLabel *reconGreyText(const QString &text, QWidget *parent, const QString &name)
{
    QLabel *label = reconLabel(text, parent, name);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::hint().name()));
    return label;
}

} // namespace

QWidget *BankReconciliationDetailPage::buildClearedCard(QWidget *parent)
{
    QVBoxLayout *layout = nullptr;
    QFrame *card = reconCard(rt::clearedLines.text().arg(m_clearedLines.size()), parent, &layout, QStringLiteral("reconClearedCard"));
    if (m_clearedLines.isEmpty()) {
        layout->addWidget(reconGreyText(rt::noCleared.text(), card, QStringLiteral("reconNoCleared")));
        return card;
    }
    const int places = decimals();
    const bool editable = isInProgress();
    for (const Json &line : m_clearedLines) {
        QToolButton *release = nullptr;
        if (editable) {
            const QString lineId = reconText(json::find(line, "id"));
            release = new QToolButton;
            release->setObjectName(QStringLiteral("reconReleaseLine"));
            release->setAutoRaise(true);
            release->setToolTip(rt::releaseLine.text());
            release->setIcon(VandoIcons::icon(QStringLiteral("link_off"), erptone::on(kReconRed700), 20));
            release->setEnabled(!m_busy);
            connect(release, &QToolButton::clicked, this, [this, lineId] { _detachLine(lineId); });
        }
        layout->addWidget(reconLineRow(line, places, nullptr, release, card));
    }
    return card;
}

QWidget *BankReconciliationDetailPage::buildCandidatesCard(QWidget *parent)
{
    QVBoxLayout *layout = nullptr;
    QFrame *card = reconCard(rt::candidateLines.text().arg(m_candidateLines.size()), parent, &layout, QStringLiteral("reconCandidatesCard"));
    if (!isInProgress()) {
        layout->addWidget(reconGreyText(rt::readOnly.text(), card, QStringLiteral("reconReadOnly")));
        return card;
    }
    if (m_candidateLines.isEmpty()) {
        layout->addWidget(reconGreyText(rt::noCandidates.text(), card, QStringLiteral("reconNoCandidates")));
        return card;
    }
    const int places = decimals();
    for (const Json &line : m_candidateLines) {
        const QString lineId = reconText(json::find(line, "id"));
        auto *tick = new QCheckBox;
        tick->setObjectName(QStringLiteral("reconCandidateTick"));
        tick->setProperty("lineId", lineId);
        tick->setChecked(m_selectedIds.contains(lineId));
        // Locked while an attach runs: what is ticked is what was sent.
        tick->setEnabled(!m_busy);
        connect(tick, &QCheckBox::toggled, this, [this, lineId](bool on) {
            // Redrawn on the next turn: the tick box that reports the change is about to be replaced.
            QTimer::singleShot(0, this, [this, lineId, on] { toggleCandidate(lineId, on); });
        });
        layout->addWidget(reconLineRow(line, places, tick, nullptr, card));
    }
    auto *bar = new QHBoxLayout;
    bar->addStretch(1);
    const bool pressed = m_busy && m_pressed == u"reconMarkCleared";
    QPushButton *mark = accountingButton(m_selectedIds.isEmpty() ? rt::markSelected.text() : rt::markN.text().arg(m_selectedIds.size()),
                                         kReconPrimary, true, card, pressed ? QString() : QStringLiteral("link"));
    mark->setObjectName(QStringLiteral("reconMarkCleared"));
    mark->setEnabled(!m_selectedIds.isEmpty() && !m_busy);
    connect(mark, &QPushButton::clicked, this, [this] { _attachSelected(); });
    bar->addWidget(mark);
    layout->addLayout(bar);
    return card;
}

void BankReconciliationDetailPage::render()
{
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("reconDetailBody"));
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(24, 20, 24, 24);
    v->setSpacing(14);
    v->addWidget(buildHeader(body));
    if (m_loading) {
        auto *spinner = new VandoSpinner(36, 4, body);
        spinner->setObjectName(QStringLiteral("reconLoading"));
        v->addStretch(1);
        v->addWidget(spinner, 0, Qt::AlignCenter);
        v->addStretch(1);
    } else if (m_errorText) {
        v->addStretch(1);
        QLabel *error = reconLabel(*m_errorText, body, QStringLiteral("reconError"));
        error->setWordWrap(true);
        error->setAlignment(Qt::AlignCenter);
        error->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::on(kReconRed400).name()));
        v->addWidget(error);
        QPushButton *retry = accountingButton(rt::retry.text(), kReconPrimary, false, body, QStringLiteral("refresh"));
        retry->setObjectName(QStringLiteral("reconRetry"));
        connect(retry, &QPushButton::clicked, this, [this] { _load(); });
        v->addWidget(retry, 0, Qt::AlignCenter);
        v->addStretch(1);
    } else if (m_record) {
        v->addWidget(buildBanner(body));
        v->addWidget(buildRecordCard(body));
        v->addWidget(buildClearedCard(body));
        v->addWidget(buildCandidatesCard(body));
        // One card for the page's life: a redraw (a tick) must not load the custom fields again.
        if (!m_customFields)
            m_customFields = new CustomFieldsDetailCard(QStringLiteral("accounting"), QStringLiteral("bank-reconciliations"), m_id, body);
        v->addWidget(m_customFields);
        v->addStretch(1);
    }
    const int scrolled = m_scroll->verticalScrollBar() ? m_scroll->verticalScrollBar()->value() : 0;
    QWidget *old = m_scroll->takeWidget();
    m_scroll->setWidget(body);
    if (m_scroll->verticalScrollBar())
        m_scroll->verticalScrollBar()->setValue(scrolled);
    if (old)
        old->deleteLater();
}

} // namespace vando::accounting
