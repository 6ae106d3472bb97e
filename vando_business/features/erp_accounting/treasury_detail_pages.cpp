#include "vando_business/features/erp_accounting/treasury_detail_pages.h"

#include "vando_business/shared/custom_fields/custom_fields_detail_card.h"
#include "vando_business/shared/documents/confirm_dialog.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/async/page_action.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/money/money.h"
#include "vando_core/src/services/erp_service.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QUuid>
#include <QTimer>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

namespace vando::accounting {

namespace treasury_text {
const Tr3 accounting{"Accounting", "Comptabilité", "Uhasibu"};
const Tr3 treasury{"Treasury", "Trésorerie", "Hazina"};
const Tr3 retry{"Retry", "Réessayer", "Jaribu tena"};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
// Cash forecast
const Tr3 cashForecast{"Cash Forecast", "Prévisions de trésorerie", "Makadirio ya fedha taslimu"};
const Tr3 cashForecastTitle{"Cash Forecast · ", "Prévisions de trésorerie · ", "Makadirio ya fedha · "};
const Tr3 snapshotNotFound{"Snapshot not found", "Instantané introuvable", "Picha ya hali haijapatikana"};
const Tr3 locked{"Locked", "Verrouillé", "Imefungwa"};
const Tr3 unlocked{"Unlocked", "Déverrouillé", "Imefunguliwa"};
const Tr3 actionFailed{"Action failed", "Action échouée", "Kitendo kimeshindwa"};
const Tr3 addLineTitle{"Add manual forecast line", "Ajouter une ligne de prévision manuelle", "Ongeza mstari wa makadirio mwenyewe"};
const Tr3 lineAdded{"Line added", "Ligne ajoutée", "Mstari umeongezwa"};
const Tr3 lineFailed{"Failed to add line", "Échec de l'ajout de la ligne", "Imeshindwa kuongeza mstari"};
const Tr3 addLine{"Add Line", "Add Line", "Add Line"};
const Tr3 lock{"Lock", "Verrouiller", "Funga"};
const Tr3 unlock{"Unlock", "Déverrouiller", "Fungua"};
const Tr3 summary{"Summary", "Résumé", "Muhtasari"};
const Tr3 lines{"Lines", "Lignes", "Mistari"};
const Tr3 currency{"Currency", "Devise", "Sarafu"};
const Tr3 horizonDays{"Horizon (days)", "Horizon (jours)", "Muda (siku)"};
const Tr3 openingCash{"Opening cash", "Trésorerie d'ouverture", "Fedha za mwanzo"};
const Tr3 totalInflow{"Total inflow", "Total des entrées", "Jumla ya mapato"};
const Tr3 totalOutflow{"Total outflow", "Total des sorties", "Jumla ya matumizi"};
const Tr3 closingCash{"Closing cash", "Trésorerie de clôture", "Fedha za mwisho"};
const Tr3 status{"Status", "Statut", "Hali"};
const Tr3 bucketDate{"Bucket Date (YYYY-MM-DD) *", "Date de la période (AAAA-MM-JJ) *", "Tarehe ya kipindi (YYYY-MM-DD) *"};
const Tr3 direction{"Direction *", "Sens *", "Mwelekeo *"};
const Tr3 inflow{"Inflow", "Entrée", "Mapato"};
const Tr3 outflow{"Outflow", "Sortie", "Matumizi"};
const Tr3 counterparty{"Counterparty", "Contrepartie", "Mhusika mwenza"};
const Tr3 amountStar{"Amount *", "Montant *", "Kiasi *"};
const Tr3 description{"Description", "Description", "Maelezo"};
const Tr3 add{"Add", "Ajouter", "Ongeza"};
const Tr3 badDate{"Enter the date as YYYY-MM-DD", "Saisissez la date au format AAAA-MM-JJ", "Weka tarehe kama YYYY-MM-DD"};
const Tr3 badAmount{"Enter an amount above 0", "Saisissez un montant supérieur à 0", "Weka kiasi kikubwa kuliko 0"};
const Tr3 tooManyDecimals{"Use at most %1 decimals for %2", "Utilisez au plus %1 décimales pour %2", "Tumia desimali zisizozidi %1 kwa %2"};
// Liquidity snapshots
const Tr3 liquidity{"Liquidity", "Liquidité", "Ukwasi"};
const Tr3 snapshots{"Snapshots", "Instantanés", "Picha za hali"};
const Tr3 snapshotTitle{"Snapshot · ", "Instantané · ", "Picha ya hali · "};
const Tr3 totals{"Totals", "Totaux", "Jumla"};
const Tr3 reportingCurrency{"Reporting currency", "Devise de présentation", "Sarafu ya ripoti"};
const Tr3 totalCash{"Total cash", "Trésorerie totale", "Jumla ya fedha"};
const Tr3 available{"Available", "Disponible", "Inapatikana"};
const Tr3 pending{"Pending", "En attente", "Inasubiri"};
const Tr3 accounts{"Accounts", "Comptes", "Akaunti"};
const Tr3 byAccount{"By account", "Par compte", "Kwa akaunti"};
// Bank transfers
const Tr3 bankTransfers{"Bank Transfers", "Virements bancaires", "Uhamisho wa benki"};
const Tr3 bankTransferTitle{"Bank Transfer ", "Virement bancaire ", "Uhamisho wa benki "};
const Tr3 transferNotFound{"Transfer not found", "Virement introuvable", "Uhamisho haujapatikana"};
const Tr3 voidQuestion{"Void this transfer?", "Annuler ce virement ?", "Batilisha uhamisho huu?"};
const Tr3 voidExplanation{
    "Voiding reverses the journal entry and posts contra bank_transactions. The action is irreversible.",
    "L'annulation extourne l'écriture comptable et enregistre des transactions bancaires de contrepartie. Cette action est irréversible.",
    "Kubatilisha kunarejesha ingizo la jarida na kuweka miamala ya benki ya kinyume. Hatua hii haiwezi kutenduliwa."};
const Tr3 transferVoided{"Transfer voided", "Virement annulé", "Uhamisho umebatilishwa"};
const Tr3 voidFailed{"Failed to void", "Échec de l'annulation", "Imeshindwa kubatilisha"};
const Tr3 voidWord{"Void", "Annuler", "Batilisha"};
const Tr3 details{"Details", "Détails", "Maelezo"};
const Tr3 date{"Date", "Date", "Tarehe"};
const Tr3 from{"From", "De", "Kutoka"};
const Tr3 to{"To", "À", "Kwenda"};
const Tr3 amount{"Amount", "Montant", "Kiasi"};
const Tr3 fxRate{"FX Rate", "Taux de change", "Kiwango cha ubadilishaji"};
const Tr3 targetAmount{"Target Amount", "Montant cible", "Kiasi kinacholengwa"};
const Tr3 reference{"Reference", "Référence", "Marejeleo"};
const Tr3 notes{"Notes", "Notes", "Maelezo ya ziada"};
// Netting runs
const Tr3 intercompany{"Intercompany", "Interentreprises", "Kati ya kampuni"};
const Tr3 nettingRuns{"Netting Runs", "Cycles de compensation", "Awamu za kufidia"};
const Tr3 nettingRunTitle{"IC Netting Run · ", "Cycle de compensation interentreprises · ", "Awamu ya kufidia madeni kati ya kampuni · "};
const Tr3 runNotFound{"Run not found", "Cycle introuvable", "Awamu haijapatikana"};
const Tr3 runExecuted{"Run executed", "Exécution effectuée", "Uendeshaji umetekelezwa"};
const Tr3 executeFailed{"Execute failed", "Échec de l'exécution", "Utekelezaji umeshindwa"};
const Tr3 runCancelled{"Run cancelled", "Exécution annulée", "Uendeshaji umeghairiwa"};
const Tr3 cancelFailed{"Cancel failed", "Échec de l'annulation", "Kughairi kumeshindwa"};
const Tr3 execute{"Execute", "Exécuter", "Tekeleza"};
const Tr3 header{"Header", "En-tête", "Kichwa"};
const Tr3 perCounterparty{"Per counterparty", "Par contrepartie", "Kwa kila mhusika mwenza"};
const Tr3 period{"Period", "Période", "Kipindi"};
const Tr3 grossReceivable{"Gross receivable", "Créances brutes", "Jumla ya madai"};
const Tr3 grossPayable{"Gross payable", "Dettes brutes", "Jumla ya madeni"};
const Tr3 netSettlement{"Net settlement", "Règlement net", "Malipo halisi"};
const Tr3 receivablePrefix{"Receivable ", "À recevoir ", "Madai "};
const Tr3 payablePrefix{" · Payable ", " · À payer ", " · Madeni "};
} // namespace treasury_text

namespace {

namespace tt = treasury_text;

// The forecast's greens and reds, made readable on the card where they are drawn.
const QColor kTreasuryInflow(0x2E, 0x7D, 0x32);
const QColor kTreasuryOutflow(0xD3, 0x2F, 0x2F);

QStringList treasuryCrumbs(const QList<Tr3> &crumbs)
{
    QStringList out;
    for (const Tr3 &crumb : crumbs)
        out.append(crumb.text());
    return out;
}

// The record's value under key as text: empty when missing or null.
QString treasuryValue(const Json &record, std::string_view key)
{
    return json::text(record, key);
}

TreasuryDetailScaffold::KV treasuryKV(const Tr3 &label, const Json &record, std::string_view key)
{
    return {label.text(), treasuryValue(record, key)};
}

// The object entries of the record's list under key, in order; anything else counts as none.
QList<Json> treasuryObjects(const Json &record, std::string_view key)
{
    QList<Json> out;
    const Json &list = json::list(record, key);
    if (!list.is_array())
        return out;
    for (const Json &item : list)
        if (item.is_object())
            out.append(item);
    return out;
}

QPushButton *treasuryHeaderButton(const QString &name, const QString &text, const QString &icon, bool filled, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    if (filled) {
        button->setIcon(VandoIcons::icon(icon, erptone::onFilled(), 18));
    } else {
        VandoTheme::setStyleProperty(button, "vandoVariant", QStringLiteral("outlined"));
        button->setIcon(VandoIcons::icon(icon, VandoTheme::current().palette.primaryText, 18));
    }
    return button;
}

// A filled button in the primary container's colours: a lesser action beside a filled one.
QPushButton *treasuryTonalButton(const QString &name, const QString &text, const QString &icon, QWidget *parent)
{
    const VandoPalette &p = VandoTheme::current().palette;
    const QColor ink = VandoTheme::readableOn(p.onPrimaryContainer, p.primaryContainer);
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(VandoIcons::icon(icon, ink, 18));
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; }"
                                         "QPushButton:disabled { color: %3; }")
                              .arg(p.primaryContainer.name(), ink.name(), erptone::css(erptone::hint())));
    return button;
}

QLabel *treasuryPlainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Server and user text: shown as written, never as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// ---- the frame ----------------------------------------------------------------------------------

QWidget *TreasuryDetailScaffold::kvRow(const KV &kv, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("treasuryKV"));
    row->setProperty("kvLabel", kv.label);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 4, 0, 4);
    h->setSpacing(0);
    QLabel *label = treasuryPlainLabel(kv.label, row);
    label->setObjectName(QStringLiteral("treasuryKVLabel"));
    label->setFixedWidth(kLabelWidth);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::hint())));
    QLabel *value = treasuryPlainLabel(kv.value, row);
    value->setObjectName(QStringLiteral("treasuryKVValue"));
    value->setWordWrap(true);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    h->addWidget(label, 0, Qt::AlignTop);
    h->addWidget(value, 1, Qt::AlignTop);
    return row;
}

QWidget *TreasuryDetailScaffold::sectionCard(const Section &section, QWidget *parent)
{
    const VandoPalette &p = VandoTheme::current().palette;
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("treasurySection"));
    card->setProperty("sectionTitle", section.title);
    card->setStyleSheet(QStringLiteral("#treasurySection { border: 1px solid %1; border-radius: 10px; background: %2; }")
                            .arg(p.border.name(), p.card.name()));
    auto *v = new QVBoxLayout(card);
    v->setContentsMargins(16, 14, 16, 14);
    v->setSpacing(4);
    QLabel *title = treasuryPlainLabel(section.title, card);
    title->setObjectName(QStringLiteral("treasurySectionTitle"));
    VandoTheme::setTextRole(title, VandoTextRole::titleMedium);
    v->addWidget(title);
    v->addSpacing(6);
    if (section.rows)
        for (const KV &kv : *section.rows)
            v->addWidget(kvRow(kv, card));
    if (section.body) {
        for (const ListRow &line : *section.body) {
            auto *row = new QWidget(card);
            row->setObjectName(QStringLiteral("treasuryListRow"));
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(0, 6, 0, 6);
            h->setSpacing(12);
            const QColor tone = line.tone ? erptone::on(*line.tone) : erptone::text();
            if (!line.icon.isEmpty()) {
                auto *icon = new QLabel(row);
                icon->setObjectName(QStringLiteral("treasuryListIcon"));
                icon->setProperty("iconName", line.icon);
                icon->setPixmap(VandoIcons::pixmap(line.icon, 22, line.tone ? tone : erptone::hint()));
                h->addWidget(icon, 0, Qt::AlignVCenter);
            }
            auto *texts = new QVBoxLayout;
            texts->setSpacing(2);
            QLabel *title = treasuryPlainLabel(line.title, row);
            title->setObjectName(QStringLiteral("treasuryListTitle"));
            title->setWordWrap(true);
            texts->addWidget(title);
            QLabel *subtitle = treasuryPlainLabel(line.subtitle, row);
            subtitle->setObjectName(QStringLiteral("treasuryListSubtitle"));
            subtitle->setWordWrap(true);
            subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::hint())));
            texts->addWidget(subtitle);
            h->addLayout(texts, 1);
            QLabel *trailing = treasuryPlainLabel(line.trailing, row);
            trailing->setObjectName(QStringLiteral("treasuryListTrailing"));
            trailing->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(erptone::css(tone)));
            h->addWidget(trailing, 0, Qt::AlignVCenter);
            v->addWidget(row);
        }
    }
    return card;
}

TreasuryDetailScaffold::TreasuryDetailScaffold(QString resource, QString recordId, QWidget *parent)
    : QWidget(parent), m_resource(std::move(resource)), m_id(std::move(recordId))
{
    setObjectName(QStringLiteral("treasuryDetailScaffold"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *column = new QWidget(scroll);
    column->setObjectName(QStringLiteral("treasuryDetailColumn"));
    scroll->setWidget(column);
    outer->addWidget(scroll);
    m_column = new QVBoxLayout(column);
    m_column->setContentsMargins(24, 16, 24, 24);
    m_column->setSpacing(16);
    m_header = buildVandoPageHeader(QString(), {}, QStringList(), std::nullopt, column);
    m_column->addWidget(m_header);
    m_sections = new QWidget(column);
    m_sections->setObjectName(QStringLiteral("treasuryDetailSections"));
    auto *sections = new QVBoxLayout(m_sections);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(16);
    m_column->addWidget(m_sections);
    m_customFields = new CustomFieldsDetailCard(QStringLiteral("accounting"), m_resource, m_id, column);
    m_customFields->setObjectName(QStringLiteral("treasuryCustomFields"));
    m_column->addWidget(m_customFields);
    m_column->addStretch(1);
}

void TreasuryDetailScaffold::setContent(const QString &title, const QStringList &breadcrumbs, const QList<QWidget *> &actions,
                                        const QList<Section> &sections)
{
    // A new header each time: its actions follow the record.
    VandoPageHeader *header = buildVandoPageHeader(title, actions, breadcrumbs, std::nullopt, m_header->parentWidget());
    header->setObjectName(QStringLiteral("treasuryDetailHeader"));
    m_column->replaceWidget(m_header, header);
    delete m_header;
    m_header = header;
    auto *layout = static_cast<QVBoxLayout *>(m_sections->layout());
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const Section &section : sections)
        layout->addWidget(sectionCard(section, m_sections));
}

std::optional<QString> TreasuryDetailScaffold::valueOf(const QString &label) const
{
    for (QWidget *row : m_sections->findChildren<QWidget *>(QStringLiteral("treasuryKV")))
        if (row->property("kvLabel").toString() == label)
            if (auto *value = row->findChild<QLabel *>(QStringLiteral("treasuryKVValue")))
                return value->text();
    return std::nullopt;
}

// ---- the record page ----------------------------------------------------------------------------

TreasuryRecordPage::TreasuryRecordPage(QString id, TreasuryRecordSpec spec, QWidget *parent)
    : QWidget(parent), m_id(std::move(id)), m_spec(std::move(spec))
{
    setObjectName(QStringLiteral("treasuryRecordPage"));
    m_load = new PageAction(this, PageAction::Mode::LatestWins);
    m_load->setShowsFailures(false);
    connect(m_load, &PageAction::failed, this, [this](const QString &message) {
        m_loading = false;
        m_record.reset();
        m_failure = message;
        render();
    });
    m_action = new PageAction(this, PageAction::Mode::Exclusive);
    m_action->setShowsFailures(false);
    connect(m_action, &PageAction::failed, this, [this](const QString &message) { VandoSnack::error(this, message); });
    // A press while an action runs does nothing; the buttons say so.
    connect(m_action, &PageAction::busyChanged, this, [this](bool busy) {
        for (const QPointer<QWidget> &widget : std::as_const(m_actionWidgets))
            if (widget)
                widget->setEnabled(!busy);
    });

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_loadingView = new QWidget(this);
    m_loadingView->setObjectName(QStringLiteral("treasuryRecordLoading"));
    auto *loading = new QVBoxLayout(m_loadingView);
    loading->addWidget(new VandoSpinner(36, 4, m_loadingView), 0, Qt::AlignCenter);
    outer->addWidget(m_loadingView);

    m_messageView = new QWidget(this);
    auto *message = new QVBoxLayout(m_messageView);
    message->addStretch(1);
    m_message = treasuryPlainLabel(QString(), m_messageView);
    m_message->setObjectName(QStringLiteral("treasuryRecordMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    message->addWidget(m_message);
    m_retry = new QPushButton(m_messageView);
    m_retry->setObjectName(QStringLiteral("treasuryRecordRetry"));
    VandoTheme::setStyleProperty(m_retry, "vandoVariant", QStringLiteral("text"));
    connect(m_retry, &QPushButton::clicked, this, [this] { load(); });
    message->addWidget(m_retry, 0, Qt::AlignHCenter);
    message->addStretch(1);
    outer->addWidget(m_messageView);

    m_scaffold = new TreasuryDetailScaffold(m_spec.resource, m_id, this);
    outer->addWidget(m_scaffold);
    // The cards and buttons carry the theme's colours in their own style. Drawn again on the next
    // turn: the theme is still being applied to every widget now, and the redraw replaces some.
    VandoTheme::onChange(this, [this] { QTimer::singleShot(0, this, [this] { render(); }); });
    render();
    load();
}

bool TreasuryRecordPage::isActing() const
{
    return m_action->isBusy();
}

QString TreasuryRecordPage::recordPath(const QString &suffix) const
{
    return QStringLiteral("/accounting/") + m_spec.resource + QLatin1Char('/') + encodePathSegment(m_id) + suffix;
}

QString TreasuryRecordPage::idempotencyKey(const QString &purpose)
{
    QString &key = m_keys[purpose];
    if (key.isEmpty())
        key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return key;
}

void TreasuryRecordPage::load()
{
    m_loading = true;
    m_failure.reset();
    render();
    m_load->run([service = ErpService(QStringLiteral("accounting"), m_spec.resource), id = m_id] { return service.getById(id); },
                [this](std::optional<Json> record) {
                    m_loading = false;
                    m_record = record && record->is_object() ? std::move(record) : std::nullopt;
                    render();
                });
}

bool TreasuryRecordPage::act(const QString &path, Json body, Tr3 done, Tr3 failed, const QString &keyPurpose)
{
    if (!keyPurpose.isEmpty())
        body["idempotency_key"] = idempotencyKey(keyPurpose);
    return m_action->run([path, body] { return ApiClient::instance().post(path, body); },
                         [this, done, failed, keyPurpose](ApiResponse response) {
                             if (!response.isSuccess()) {
                                 VandoSnack::info(this, failed.text());
                                 return;
                             }
                             // The next deliberate action is a new one.
                             if (!keyPurpose.isEmpty())
                                 m_keys.remove(keyPurpose);
                             VandoSnack::info(this, done.text());
                             load();
                         });
}

void TreasuryRecordPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

void TreasuryRecordPage::render()
{
    const bool shown = !m_loading && m_record.has_value();
    m_loadingView->setVisible(m_loading);
    m_messageView->setVisible(!m_loading && !shown);
    m_scaffold->setVisible(shown);
    m_retry->setVisible(m_failure.has_value());
    m_retry->setText(tt::retry.text());
    m_retry->setIcon(VandoIcons::icon(QStringLiteral("refresh"), VandoTheme::current().palette.primaryText, 18));
    if (!m_loading && !shown)
        m_message->setText(m_failure.value_or(m_spec.notFound.text()));
    if (!shown)
        return;
    const Json &record = *m_record;
    m_actionWidgets.clear();
    const QList<QWidget *> actions = m_spec.actions ? m_spec.actions(*this, record) : QList<QWidget *>();
    for (QWidget *action : actions) {
        action->setEnabled(!m_action->isBusy());
        m_actionWidgets.append(action);
    }
    m_scaffold->setContent(m_spec.title ? m_spec.title(record) : QString(), treasuryCrumbs(m_spec.breadcrumbs), actions,
                           m_spec.sections ? m_spec.sections(record) : QList<TreasuryDetailScaffold::Section>());
}

// ---- cash forecast ------------------------------------------------------------------------------

TreasuryRecordSpec CashForecastDetailPage::spec()
{
    return {
        .resource = QStringLiteral("treasury/cash-forecast"),
        .notFound = tt::snapshotNotFound,
        .title = [](const Json &r) { return tt::cashForecastTitle.text() + treasuryValue(r, "as_of_date"); },
        .breadcrumbs = {tt::accounting, tt::treasury, tt::cashForecast},
        .actions = [](TreasuryRecordPage &page, const Json &r) -> QList<QWidget *> {
            QPointer<TreasuryRecordPage> guard(&page);
            QPushButton *add = treasuryHeaderButton(QStringLiteral("forecastAddLine"), tt::addLine.text(), QStringLiteral("add"), false, &page);
            QObject::connect(add, &QPushButton::clicked, &page, [guard] { _addLine(guard); });
            const bool isLocked = treasuryValue(r, "status") == QLatin1String("locked");
            QPushButton *lock = treasuryHeaderButton(QStringLiteral("forecastLock"), (isLocked ? tt::unlock : tt::lock).text(),
                                                     isLocked ? QStringLiteral("lock_open") : QStringLiteral("lock"), false, &page);
            QObject::connect(lock, &QPushButton::clicked, &page, [guard, isLocked] {
                if (guard)
                    guard->act(guard->recordPath(isLocked ? QStringLiteral("/unlock") : QStringLiteral("/lock")), Json::object(),
                               isLocked ? tt::unlocked : tt::locked, tt::actionFailed);
            });
            return {add, lock};
        },
        .sections = [](const Json &r) -> QList<TreasuryDetailScaffold::Section> {
            QList<TreasuryDetailScaffold::ListRow> rows;
            for (const Json &line : treasuryObjects(r, "lines")) {
                const bool in = treasuryValue(line, "direction") == QLatin1String("inflow");
                rows.append({.icon = in ? QStringLiteral("arrow_downward") : QStringLiteral("arrow_upward"),
                             .tone = in ? kTreasuryInflow : kTreasuryOutflow,
                             .title = treasuryValue(line, "description"),
                             .subtitle = treasuryValue(line, "counterparty") + QStringLiteral(" · ") + treasuryValue(line, "bucket_date")
                                         + QStringLiteral(" · ") + treasuryValue(line, "source_type"),
                             .trailing = QString(treasuryValue(line, "amount") + QLatin1Char(' ') + treasuryValue(line, "currency")).trimmed()});
            }
            return {
                {.title = tt::summary.text(),
                 .rows = QList<TreasuryDetailScaffold::KV>{
                     treasuryKV(tt::currency, r, "currency"), treasuryKV(tt::horizonDays, r, "horizon_days"),
                     treasuryKV(tt::openingCash, r, "opening_cash"), treasuryKV(tt::totalInflow, r, "total_inflow"),
                     treasuryKV(tt::totalOutflow, r, "total_outflow"), treasuryKV(tt::closingCash, r, "closing_cash"),
                     treasuryKV(tt::status, r, "status")}},
                {.title = tt::lines.text(), .body = rows},
            };
        },
    };
}

QCoro::Task<> CashForecastDetailPage::_addLine(QPointer<TreasuryRecordPage> page)
{
    if (!page || !page->record())
        co_return;
    auto *dialog = new ManualForecastLineDialog(json::text(*page->record(), "currency"), page);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    if (!page) {
        dialog->deleteLater();
        co_return;
    }
    const Json body = dialog->body(page->id());
    dialog->deleteLater();
    if (result != QDialog::Accepted)
        co_return;
    page->act(QStringLiteral("/accounting/treasury/cash-forecast/lines"), body, tt::lineAdded, tt::lineFailed);
}

ManualForecastLineDialog::ManualForecastLineDialog(QString currency, QWidget *parent)
    : QDialog(parent), m_currency(std::move(currency))
{
    setObjectName(QString::fromLatin1(kName));
    setWindowTitle(tt::addLineTitle.text());
    setModal(true);
    setFixedWidth(420);
    auto *v = new QVBoxLayout(this);
    v->setSpacing(6);
    QLabel *title = treasuryPlainLabel(tt::addLineTitle.text(), this);
    VandoTheme::setTextRole(title, VandoTextRole::titleMedium);
    v->addWidget(title);
    v->addSpacing(6);
    const auto errorLabel = [this](const char *name) {
        QLabel *label = treasuryPlainLabel(QString(), this);
        label->setObjectName(QString::fromLatin1(name));
        label->setWordWrap(true);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::error())));
        label->hide();
        return label;
    };
    const auto field = [&](const Tr3 &label, const char *name) {
        v->addWidget(treasuryPlainLabel(label.text(), this));
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        v->addWidget(edit);
        return edit;
    };
    m_date = field(tt::bucketDate, "lineBucketDate");
    m_date->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    m_dateError = errorLabel("lineBucketDateError");
    v->addWidget(m_dateError);
    v->addWidget(treasuryPlainLabel(tt::direction.text(), this));
    m_direction = new QComboBox(this);
    m_direction->setObjectName(QStringLiteral("lineDirection"));
    m_direction->addItem(tt::inflow.text(), QStringLiteral("inflow"));
    m_direction->addItem(tt::outflow.text(), QStringLiteral("outflow"));
    m_direction->setCurrentIndex(1);
    v->addWidget(m_direction);
    m_counterparty = field(tt::counterparty, "lineCounterparty");
    m_amount = field(tt::amountStar, "lineAmount");
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_amountError = errorLabel("lineAmountError");
    v->addWidget(m_amountError);
    m_description = field(tt::description, "lineDescription");
    v->addSpacing(8);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(tt::cancel.text(), this);
    cancel->setObjectName(QStringLiteral("lineCancel"));
    VandoTheme::setStyleProperty(cancel, "vandoVariant", QStringLiteral("text"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    auto *add = new QPushButton(tt::add.text(), this);
    add->setObjectName(QStringLiteral("lineAdd"));
    add->setDefault(true);
    connect(add, &QPushButton::clicked, this, [this] { tryAccept(); });
    buttons->addWidget(add);
    v->addLayout(buttons);
}

void ManualForecastLineDialog::tryAccept()
{
    // A date the server can place in a day bucket: four, two and two digits of a real day.
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QString dateText = m_date->text().trimmed();
    const bool dateOk = shape.match(dateText).hasMatch() && QDate::fromString(dateText, Qt::ISODate).isValid();
    m_dateError->setText(tt::badDate.text());
    m_dateError->setVisible(!dateOk);

    const int decimals = currencyDecimals(m_currency);
    MoneyProblem problem = MoneyProblem::none;
    const std::optional<Money> amount = Money::parse(m_amount->text(), decimals, &problem);
    const bool amountOk = amount && amount->isPositive();
    if (problem == MoneyProblem::tooManyDecimals)
        m_amountError->setText(tt::tooManyDecimals.text().arg(decimals).arg(m_currency.isEmpty() ? QStringLiteral("—") : m_currency));
    else
        m_amountError->setText(tt::badAmount.text());
    m_amountError->setVisible(!amountOk);
    if (!dateOk || !amountOk)
        return;
    m_amountValue = amount->toJson();
    accept();
}

Json ManualForecastLineDialog::body(const QString &snapshotId) const
{
    return Json{{"snapshot_id", snapshotId},
                {"bucket_date", m_date->text().trimmed()},
                {"direction", m_direction->currentData().toString()},
                {"counterparty", m_counterparty->text().trimmed()},
                {"amount", m_amountValue.is_null() ? Json(0) : m_amountValue},
                {"description", m_description->text().trimmed()}};
}

// ---- liquidity snapshot -------------------------------------------------------------------------

TreasuryRecordSpec LiquiditySnapshotDetailPage::spec()
{
    return {
        .resource = QStringLiteral("treasury/liquidity/snapshots"),
        .notFound = tt::snapshotNotFound,
        .title = [](const Json &r) { return tt::snapshotTitle.text() + treasuryValue(r, "as_of_date"); },
        .breadcrumbs = {tt::accounting, tt::treasury, tt::liquidity, tt::snapshots},
        .actions = {},
        .sections = [](const Json &r) -> QList<TreasuryDetailScaffold::Section> {
            QList<TreasuryDetailScaffold::ListRow> rows;
            for (const Json &line : treasuryObjects(r, "lines"))
                rows.append({.title = treasuryValue(line, "account_name"),
                             .subtitle = treasuryValue(line, "balance") + QLatin1Char(' ') + treasuryValue(line, "currency"),
                             .trailing = treasuryValue(line, "balance_reporting")});
            return {
                {.title = tt::totals.text(),
                 .rows = QList<TreasuryDetailScaffold::KV>{
                     treasuryKV(tt::reportingCurrency, r, "reporting_currency"), treasuryKV(tt::totalCash, r, "total_cash"),
                     treasuryKV(tt::available, r, "total_available"), treasuryKV(tt::pending, r, "total_pending"),
                     treasuryKV(tt::accounts, r, "account_count")}},
                {.title = tt::byAccount.text(), .body = rows},
            };
        },
    };
}

// ---- bank transfer ------------------------------------------------------------------------------

TreasuryRecordSpec BankTransferDetailPage::spec()
{
    return {
        .resource = QStringLiteral("treasury/bank-transfers"),
        .notFound = tt::transferNotFound,
        .title = [](const Json &r) { return tt::bankTransferTitle.text() + treasuryValue(r, "reference"); },
        .breadcrumbs = {tt::accounting, tt::treasury, tt::bankTransfers},
        .actions = [](TreasuryRecordPage &page, const Json &r) -> QList<QWidget *> {
            if (treasuryValue(r, "status") != QLatin1String("posted"))
                return {};
            QPointer<TreasuryRecordPage> guard(&page);
            QPushButton *voidButton = treasuryHeaderButton(QStringLiteral("transferVoid"), tt::voidWord.text(), QStringLiteral("undo"), false, &page);
            QObject::connect(voidButton, &QPushButton::clicked, &page, [guard] { _void(guard); });
            return {voidButton};
        },
        .sections = [](const Json &r) -> QList<TreasuryDetailScaffold::Section> {
            QList<TreasuryDetailScaffold::KV> rows{
                treasuryKV(tt::date, r, "transfer_date"), treasuryKV(tt::from, r, "source_account_name"),
                treasuryKV(tt::to, r, "target_account_name"),
                {tt::amount.text(), treasuryValue(r, "amount") + QLatin1Char(' ') + treasuryValue(r, "currency")}};
            if (json::has(r, "fx_rate"))
                rows.append(treasuryKV(tt::fxRate, r, "fx_rate"));
            if (json::has(r, "target_amount"))
                rows.append(treasuryKV(tt::targetAmount, r, "target_amount"));
            rows << treasuryKV(tt::reference, r, "reference") << treasuryKV(tt::notes, r, "notes") << treasuryKV(tt::status, r, "status");
            return {{.title = tt::details.text(), .rows = rows}};
        },
    };
}

QCoro::Task<> BankTransferDetailPage::_void(QPointer<TreasuryRecordPage> page)
{
    if (!page || page->isActing())
        co_return;
    const QString question = tt::voidQuestion.text();
    const QString explanation = tt::voidExplanation.text();
    const QString cancel = tt::cancel.text();
    const QString confirm = tt::voidWord.text();
    QWidget *parent = page.data();
    const bool confirmed = co_await askConfirmation(parent, question, explanation, cancel, confirm);
    if (!page || !confirmed)
        co_return;
    page->act(page->recordPath(QStringLiteral("/void")), Json::object(), tt::transferVoided, tt::voidFailed);
}

// ---- netting run --------------------------------------------------------------------------------

TreasuryRecordSpec ICNettingRunDetailPage::spec()
{
    return {
        .resource = QStringLiteral("treasury/ic-netting-runs"),
        .notFound = tt::runNotFound,
        .title = [](const Json &r) { return tt::nettingRunTitle.text() + treasuryValue(r, "run_date"); },
        .breadcrumbs = {tt::accounting, tt::treasury, tt::intercompany, tt::nettingRuns},
        .actions = [](TreasuryRecordPage &page, const Json &r) -> QList<QWidget *> {
            const QString status = treasuryValue(r, "status");
            QPointer<TreasuryRecordPage> guard(&page);
            QList<QWidget *> out;
            if (status == QLatin1String("draft") || status == QLatin1String("pending")) {
                QPushButton *execute = treasuryHeaderButton(QStringLiteral("nettingExecute"), tt::execute.text(), QStringLiteral("play_arrow"), true, &page);
                // Executing settles money: a retry after a lost answer repeats the same key.
                QObject::connect(execute, &QPushButton::clicked, &page, [guard] {
                    if (guard)
                        guard->act(guard->recordPath(QStringLiteral("/execute")), Json::object(), tt::runExecuted, tt::executeFailed,
                                   QStringLiteral("execute"));
                });
                out.append(execute);
            }
            if (status != QLatin1String("executed") && status != QLatin1String("cancelled")) {
                QPushButton *cancel = treasuryTonalButton(QStringLiteral("nettingCancel"), tt::cancel.text(), QStringLiteral("cancel"), &page);
                QObject::connect(cancel, &QPushButton::clicked, &page, [guard] {
                    if (guard)
                        guard->act(guard->recordPath(QStringLiteral("/cancel")), Json::object(), tt::runCancelled, tt::cancelFailed);
                });
                out.append(cancel);
            }
            return out;
        },
        .sections = [](const Json &r) -> QList<TreasuryDetailScaffold::Section> {
            QList<TreasuryDetailScaffold::ListRow> rows;
            for (const Json &line : treasuryObjects(r, "lines"))
                rows.append({.title = treasuryValue(line, "counterparty_name") + QStringLiteral(" (") + treasuryValue(line, "counterparty_code")
                                      + QLatin1Char(')'),
                             .subtitle = tt::receivablePrefix.text() + treasuryValue(line, "gross_receivable") + tt::payablePrefix.text()
                                         + treasuryValue(line, "gross_payable"),
                             .trailing = treasuryValue(line, "settle_direction") + QLatin1Char(' ') + treasuryValue(line, "net_amount")});
            return {
                {.title = tt::header.text(),
                 .rows = QList<TreasuryDetailScaffold::KV>{
                     {tt::period.text(), treasuryValue(r, "period_start") + QStringLiteral(" → ") + treasuryValue(r, "period_end")},
                     treasuryKV(tt::currency, r, "currency"), treasuryKV(tt::grossReceivable, r, "total_gross_receivable"),
                     treasuryKV(tt::grossPayable, r, "total_gross_payable"), treasuryKV(tt::netSettlement, r, "total_net_settlement"),
                     treasuryKV(tt::status, r, "status")}},
                {.title = tt::perCounterparty.text(), .body = rows},
            };
        },
    };
}

} // namespace vando::accounting
