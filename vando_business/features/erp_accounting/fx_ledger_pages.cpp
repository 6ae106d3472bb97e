// The FX pages that change the books: the functional currency, revaluation and restatement.

#include "vando_business/features/erp_accounting/fx_kit.h"
#include "vando_business/features/erp_accounting/fx_pages.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/pickers/currency_picker_field.h"
#include "vando_business/shared/widgets/page_header.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/async/page_action.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QBoxLayout>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>

namespace vando::accounting {

namespace {

namespace lt = fx_text;

const Tr3 kLgSettingsTitle{"Functional Currency", "Fonctionnel Devise", "Kifanya kazi Sarafu"};
const Tr3 kLgSettingsSubtitle{"The reporting currency the ledger consolidates into. Change carefully — new bookings only; prior history is not restated.",
                            "Devise de reporting. Changez prudemment — nouvelles écritures seulement.",
                            "Sarafu ya kuripoti ambayo daftari inatengana. Badilisha kwa uangalifu — kumbukumbu mpya pekee."};
const Tr3 kLgSettingsCrumb{"Settings", "Paramètres", "Mipangilio"};
const Tr3 kLgCurrent{"Current: %1", "Actuelle : %1", "Ya sasa: %1"};
const Tr3 kLgSettingsWarning{
    "Switching functional currency does NOT retroactively restate existing invoices, bills, or journal entries. Only new bookings adopt the "
    "change. Consult your accountant before switching in a live company.",
    "Changer de devise fonctionnelle NE retraite PAS rétroactivement les factures, factures fournisseurs ou écritures existantes. Seules les "
    "nouvelles écritures adoptent le changement. Consultez votre comptable avant de changer dans une entreprise en activité.",
    "Kubadilisha sarafu ya kazi HAKUREKEBISHI kwa nyuma ankara, bili au maingizo ya jarida yaliyopo. Maingizo mapya pekee ndiyo yanayofuata "
    "mabadiliko. Wasiliana na mhasibu wako kabla ya kubadilisha katika kampuni inayofanya kazi."};
const Tr3 kLgSettingsSaved{"Functional currency updated. New bookings will use it going forward.",
                         "Devise fonctionnelle mise à jour. Les nouvelles écritures l'utiliseront désormais.",
                         "Sarafu ya kazi imesasishwa. Maingizo mapya yataitumia kuanzia sasa."};
const Tr3 kLgSaveFailed{"Save failed: %1", "Échec de l'enregistrement : %1", "Kuhifadhi kumeshindikana: %1"};

const Tr3 kLgRevalTitle{"Unrealized FX Revaluation", "Réévaluation de change latente", "Tathmini Upya ya Ubadilishaji Isiyotimizwa"};
const Tr3 kLgRevalSubtitle{"Marks open AR/AP in foreign currencies to today's rate. Idempotent — safe to re-run.",
                         "Marque les AR/AP ouverts en devises étrangères au taux du jour. Idempotent — sûr à relancer.",
                         "Inaweka AR/AP wazi katika sarafu za kigeni kwa kiwango cha leo. Idempotent — salama kurudia."};
const Tr3 kLgRevalCrumb{"Revaluation", "Réévaluation", "Tathmini Upya"};
const Tr3 kLgRunTitle{"Run revaluation", "Lancer la réévaluation", "Endesha tathmini upya"};
const Tr3 kLgAsOfReq{"As of *", "Au *", "Hadi *"};
const Tr3 kLgRun{"Run", "Lancer", "Endesha"};
const Tr3 kLgSummary{"Tenant: %1 · Functional: %2 · As of: %3", "Locataire : %1 · Devise fonctionnelle : %2 · Au : %3",
                   "Mpangaji: %1 · Sarafu ya kazi: %2 · Hadi: %3"};
const Tr3 kLgNoLines{"No open foreign-currency balances — nothing to revalue.", "Aucun solde ouvert en devise étrangère — rien à réévaluer.",
                   "Hakuna salio wazi la sarafu za kigeni — hakuna cha kutathmini upya."};
const Tr3 kLgColSide{"Side", "Côté", "Upande"};
const Tr3 kLgColCurrency{"Currency", "Devise", "Sarafu"};
const Tr3 kLgColOpen{"Open Amount", "Montant ouvert", "Kiasi Kilicho Wazi"};
const Tr3 kLgColBooked{"Booked Rate", "Taux comptabilisé", "Kiwango Kilichowekwa"};
const Tr3 kLgColCurrentRate{"Current Rate", "Taux actuel", "Kiwango cha Sasa"};
const Tr3 kLgColDelta{"Delta (functional)", "Écart (fonctionnelle)", "Tofauti (ya kazi)"};
const Tr3 kLgColJe{"JE / Reason", "Écriture / Motif", "Ingizo / Sababu"};
const Tr3 kLgReverseTitle{"Reverse a prior revaluation", "Extourner une réévaluation antérieure", "Rejesha tathmini upya iliyopita"};
const Tr3 kLgReverseNote{"Standard practice: on the 1st of every month, reverse the prior month-end. Idempotent — safe to re-run.",
                       "Pratique courante : le 1er de chaque mois, extournez la clôture du mois précédent. Idempotent — peut être relancé sans risque.",
                       "Utaratibu wa kawaida: tarehe 1 ya kila mwezi, rejesha mwisho wa mwezi uliopita. Ni salama kuendesha tena."};
const Tr3 kLgPrevAsOf{"Prev as-of *", "Date précédente *", "Tarehe iliyopita *"};
const Tr3 kLgReversalDate{"Reversal date (optional)", "Date d'extourne (facultatif)", "Tarehe ya kurejesha (si lazima)"};
const Tr3 kLgReversalHint{"defaults to prev+1", "par défaut : précédente + 1", "chaguo-msingi ni iliyopita+1"};
const Tr3 kLgReverse{"Reverse", "Extourner", "Rejesha"};
const Tr3 kLgReversedList{"Reversed %1 JE(s):", "%1 écriture(s) extournée(s) :", "Maingizo %1 ya jarida yamerejeshwa:"};
const Tr3 kLgReversedSnack{"Reversed %1 journal entries.", "%1 écritures de journal contrepassées.", "Maingizo %1 ya jarida yamebatilishwa."};
const Tr3 kLgPrevRequired{"prev_as_of is required", "prev_as_of requis", "prev_as_of inahitajika"};

const Tr3 kLgRestateTitle{"Historical Restatement", "Historique Retraitement", "Ya kihistoria Marekebisho"};
const Tr3 kLgRestateSubtitleA{"Change the tenant's functional currency prospectively (IAS 21 §35). ",
                            "Change la devise fonctionnelle du locataire de manière prospective (IAS 21 §35). ",
                            "Badilisha sarafu ya utendaji ya mpangaji kwa mustakabali (IAS 21 §35). "};
const Tr3 kLgRestateSubtitleB{"Preview the trial-balance translation before committing.", "Prévisualisez la conversion de la balance avant de valider.",
                            "Kagua kwanza ubadilishaji wa mizani ya majaribio kabla ya kuthibitisha."};
const Tr3 kLgRestateCrumb{"Restatement", "Retraitement", "Marekebisho"};
const Tr3 kLgParameters{"Parameters", "Paramètres", "Vigezo"};
const Tr3 kLgEffectiveReq{"Effective date *", "Date d'effet *", "Tarehe ya kuanza *"};
const Tr3 kLgOldFunctional{"Old functional (optional)", "Ancienne fonctionnelle (facultatif)", "Ya kazi ya zamani (si lazima)"};
const Tr3 kLgOldHelp{"Defaults to current if blank", "Par défaut : l'actuelle si vide", "Chaguo-msingi ni ya sasa ikiwa tupu"};
const Tr3 kLgClearOld{"Clear old functional currency", "Effacer l'ancienne devise fonctionnelle", "Futa sarafu ya kazi ya zamani"};
const Tr3 kLgNewFunctional{"New functional *", "Nouvelle fonctionnelle *", "Ya kazi mpya *"};
const Tr3 kLgPreview{"Preview", "Aperçu", "Onyesho la awali"};
const Tr3 kLgRestateInfo{
    "Historical journal entries stay in their booked currency. Only the reporting currency flips going forward. This is the IAS 21 §35 "
    "treatment — no retroactive gain/loss is recognised on translation, and comparatives are not restated.",
    "Les écritures historiques restent dans leur devise de comptabilisation. Seule la devise de reporting change à l'avenir. C'est le "
    "traitement IAS 21 §35 — aucun gain ou perte rétroactif n'est constaté à la conversion et les comparatifs ne sont pas retraités.",
    "Maingizo ya kihistoria ya jarida yanabaki katika sarafu yaliyowekwa. Sarafu ya kuripoti pekee ndiyo inabadilika kuanzia sasa. Huu ndio "
    "utaratibu wa IAS 21 §35 — hakuna faida/hasara ya nyuma inayotambuliwa katika ubadilishaji, na takwimu linganishi hazirekebishwi."};
const Tr3 kLgPickNewFirst{"Pick the new functional currency first.", "Choisir d'abord la nouvelle devise fonctionnelle.",
                        "Chagua sarafu mpya ya kazi kwanza."};
const Tr3 kLgPreviewFailed{"Preview failed: %1", "Échec de l'aperçu : %1", "Onyesho la awali limeshindwa: %1"};
const Tr3 kLgNoBalances{"No non-zero balances found — nothing to restate.", "Aucun solde non nul trouvé — rien à retraiter.",
                      "Hakuna salio zisizo sifuri — hakuna cha kubadilisha."};
const Tr3 kLgEffectiveLine{"Effective date: %1", "Date d'effet : %1", "Tarehe ya kuanza: %1"};
const Tr3 kLgColCode{"Code", "Code", "Msimbo"};
const Tr3 kLgColAccount{"Account", "Compte", "Akaunti"};
const Tr3 kLgColType{"Type", "Type", "Aina"};
const Tr3 kLgColBalance{"Balance (%1)", "Solde (%1)", "Salio (%1)"};
const Tr3 kLgTotal{"Total (%1)", "Total (%1)", "Jumla (%1)"};
const Tr3 kLgCta{"CTA adjustment (%1)", "Ajustement CTA (%1)", "Marekebisho ya CTA (%1)"};
const Tr3 kLgCommitRestatement{"Commit restatement", "Valider le retraitement", "Thibitisha urekebishaji"};
const Tr3 kLgParamsChanged{"Parameters changed — re-preview to enable Commit.", "Paramètres modifiés — relancez l'aperçu pour activer la validation.",
                         "Vigezo vimebadilika — onyesha awali tena ili kuwezesha Kuthibitisha."};
const Tr3 kLgConfirmTitle{"Commit restatement?", "Valider le retraitement ?", "Thibitisha upyaji?"};
const Tr3 kLgThisWill{"This will:", "Cette action va :", "Hatua hii itafanya:"};
const Tr3 kLgWillFlip{"• Flip the tenant functional currency to the new code, effective from the as-of date.",
                    "• Basculer la devise fonctionnelle du locataire vers le nouveau code, à compter de la date de référence.",
                    "• Kubadilisha sarafu ya kazi ya mpangaji kuwa msimbo mpya, kuanzia tarehe ya marejeo."};
const Tr3 kLgWillAudit{"• Write an audit row to fx_restatements with the full account snapshot.",
                     "• Écrire une ligne d'audit dans fx_restatements avec l'instantané complet des comptes.",
                     "• Kuandika safu ya ukaguzi kwenye fx_restatements pamoja na picha kamili ya akaunti."};
const Tr3 kLgWillPost{"• Post a small CTA balancing JE (CoA 3900 vs 3200) if the translation residual is ≥ 0.01.",
                    "• Comptabiliser une petite écriture d'équilibrage CTA (CoA 3900 vs 3200) si le résidu de conversion est ≥ 0.01.",
                    "• Kuweka ingizo dogo la kusawazisha la CTA (CoA 3900 dhidi ya 3200) ikiwa mabaki ya ubadilishaji ni ≥ 0.01."};
const Tr3 kLgHistoryNote{"History is NOT rewritten. Existing JEs, invoices and bills remain in their original currencies (IAS 21 §35 — prospective "
                       "application).",
                       "L'historique N'EST PAS réécrit. Les écritures, factures et factures fournisseurs existantes restent dans leurs devises "
                       "d'origine (IAS 21 §35 — application prospective).",
                       "Historia HAIANDIKWI upya. Maingizo, ankara na bili zilizopo zinabaki katika sarafu zao za awali (IAS 21 §35 — matumizi ya "
                       "kuanzia sasa)."};
const Tr3 kLgCommit{"Commit", "Valider", "Thibitisha"};
const Tr3 kLgCommitFailed{"Commit failed: %1", "Échec de la validation : %1", "Kuthibitisha kumeshindwa: %1"};
const Tr3 kLgRestated{"Functional currency restated to %1. New bookings will use it going forward.",
                    "Devise fonctionnelle retraitée en %1. Les nouvelles écritures l'utiliseront désormais.",
                    "Sarafu ya kazi imerekebishwa kuwa %1. Maingizo mapya yataitumia kuanzia sasa."};
const Tr3 kLgCommitted{"Restatement committed", "Retraitement validé", "Urekebishaji umethibitishwa"};
const Tr3 kLgKvTenant{"Tenant", "Locataire", "Mpangaji"};
const Tr3 kLgKvEffective{"Effective date", "Date d'effet", "Tarehe ya kuanza"};
const Tr3 kLgKvOld{"Old functional", "Ancienne fonctionnelle", "Ya kazi ya zamani"};
const Tr3 kLgKvNew{"New functional", "Nouvelle fonctionnelle", "Ya kazi mpya"};
const Tr3 kLgKvSpot{"Spot rate", "Taux au comptant", "Kiwango cha papo hapo"};
const Tr3 kLgKvCta{"CTA adjustment", "Ajustement CTA", "Marekebisho ya CTA"};
const Tr3 kLgPreviewHeading{"Preview", "Aperçu", "Onyesho la awali"};

const QString kLedgerDash = QStringLiteral("—");
const QColor kLedgerOrange(0xFFF57C00);
const QColor kLedgerGreen(0xFF388E3C);
const QColor kLedgerRed(0xFFD32F2F);

// A label and a value: side by side from 360 pixels (the label in a column of 220), stacked below.
class LedgerKvRow : public QWidget {
public:
    LedgerKvRow(const QString &label, const QString &value, QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("fxKv"));
        m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
        m_layout->setContentsMargins(0, 2, 0, 2);
        m_layout->setSpacing(4);
        m_label = fxLabel(QStringLiteral("fxKvLabel"), this);
        m_label->setText(label);
        fxPixelSize(m_label, 13);
        fxTone(m_label, &erptone::hint);
        m_value = fxLabel(QStringLiteral("fxKvValue"), this);
        m_value->setText(value);
        m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont mono(QStringLiteral("monospace"));
        mono.setStyleHint(QFont::Monospace);
        mono.setPixelSize(13);
        m_value->setFont(mono);
        fxTone(m_value, &erptone::text);
        m_layout->addWidget(m_label);
        m_layout->addWidget(m_value, 1);
        arrange(true);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        arrange(event->size().width() >= 360);
    }

private:
    void arrange(bool sideBySide)
    {
        m_layout->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        if (sideBySide)
            m_label->setFixedWidth(220);
        else
            m_label->setFixedWidth(QWIDGETSIZE_MAX), m_label->setMinimumWidth(0);
    }

    QBoxLayout *m_layout;
    QLabel *m_label;
    QLabel *m_value;
};

void ledgerClear(QVBoxLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Gone from the screen at once; deleted once the event that redrew it is over.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        else if (QLayout *inner = item->layout())
            ledgerClear(static_cast<QVBoxLayout *>(inner));
        delete item;
    }
}

QString ledgerText(const Json &row, std::string_view key, const QString &missing = QString())
{
    const Json *value = json::find(row, key);
    if (!value || value->is_null())
        return missing;
    return json::textForm(*value).value_or(missing);
}

void ledgerDeferRender(QWidget *page, std::function<void()> render)
{
    QPointer<QWidget> self(page);
    QTimer::singleShot(0, page, [self, render] {
        if (self)
            render();
    });
}

QCoro::Task<> ledgerConfirmCommit(QPointer<FxRestatementPage> page)
{
    auto *dialog = new QDialog(page);
    QLabel *title = nullptr;
    QVBoxLayout *column = fxDialogColumn(dialog, QString::fromLatin1(FxRestatementPage::kConfirmDialogName), &title);
    title->setText(kLgConfirmTitle.text());
    auto *body = new QWidget(dialog);
    body->setFixedWidth(460);
    auto *lines = new QVBoxLayout(body);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(6);
    QLabel *will = fxLabel(QStringLiteral("fxConfirmWill"), body);
    will->setText(kLgThisWill.text());
    fxPixelSize(will, 14, 600);
    lines->addWidget(will);
    for (const Tr3 *line : {&kLgWillFlip, &kLgWillAudit, &kLgWillPost}) {
        QLabel *text = fxLabel(QStringLiteral("fxConfirmLine"), body);
        text->setText(line->text());
        lines->addWidget(text);
    }
    QLabel *note = fxLabel(QStringLiteral("fxConfirmNote"), body);
    note->setText(kLgHistoryNote.text());
    fxTone(note, &erptone::hint);
    lines->addSpacing(6);
    lines->addWidget(note);
    column->addWidget(body);
    fxConfirmButtons(dialog, column, QStringLiteral("fxConfirmCancel"), lt::cancel.text(), QStringLiteral("fxConfirmCommit"),
                     kLgCommit.text(), "#F57C00");
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    dialog->deleteLater();
    if (page && result == QDialog::Accepted)
        page->commitConfirmed();
}

} // namespace

// ---- functional currency ----

FxSettingsPage::FxSettingsPage(QWidget *parent) : QWidget(parent)
{
    m_loadAction = new PageAction(this, PageAction::Mode::LatestWins);
    m_loadAction->setShowsFailures(false);
    connect(m_loadAction, &PageAction::failed, this, [this](const QString &sentence) {
        m_loading = false;
        m_error = sentence;
        render();
    });
    m_saveAction = new PageAction(this, PageAction::Mode::Exclusive);
    m_saveAction->setShowsFailures(false);
    connect(m_saveAction, &PageAction::busyChanged, this, [this](bool busy) {
        m_saving = busy;
        render();
    });
    connect(m_saveAction, &PageAction::failed, this, [this](const QString &sentence) { fxSnack(this, kLgSaveFailed.text().arg(sentence), true); });

    QVBoxLayout *column = fxPageColumn(this, QStringLiteral("fxSettingsPage"));
    m_header = buildPageHeader(kLgSettingsTitle.text(), PageHeaderOptions{.breadcrumbs = fxCrumbs(kLgSettingsCrumb), .subtitle = kLgSettingsSubtitle.text()},
                               this);
    column->addWidget(m_header);

    auto *errorBox = new QWidget;
    auto *errorColumn = new QVBoxLayout(errorBox);
    errorColumn->setContentsMargins(0, 0, 0, 0);
    m_errorLabel = fxLabel(QStringLiteral("fxSettingsError"), errorBox);
    fxTone(m_errorLabel, &erptone::error);
    errorColumn->addWidget(m_errorLabel);
    // A failed load offers Retry: the form (and its Save) appears only once a load succeeded.
    m_retry = fxOutlinedButton(QStringLiteral("fxSettingsRetry"), errorBox);
    connect(m_retry, &QPushButton::clicked, this, [this] { _load(); });
    errorColumn->addWidget(m_retry, 0, Qt::AlignLeft);
    m_errorCard = _sectionCard(errorBox, 16, this);
    column->addWidget(m_errorCard);
    m_spinner = fxSpinnerRow(QStringLiteral("fxSettingsLoading"), this);
    column->addWidget(m_spinner);

    auto *form = new QWidget;
    auto *formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(16);
    m_currentLabel = fxLabel(QStringLiteral("fxSettingsCurrent"), form);
    fxPixelSize(m_currentLabel, 18, 600);
    formColumn->addWidget(m_currentLabel);
    m_picker = fxPicker(QStringLiteral("fxSettingsPicker"), form);
    m_picker->setFixedWidth(320);
    formColumn->addWidget(m_picker);
    formColumn->addWidget(fxNoticeBox(QStringLiteral("fxSettingsWarning"), QStringLiteral("warning_amber"), &m_warning, form));
    m_saveButton = new FxBusyButton(QStringLiteral("fxSettingsSave"), QString(), true, form);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { _save(); });
    formColumn->addWidget(m_saveButton, 0, Qt::AlignLeft);
    m_formCard = _sectionCard(form, 16, this);
    column->addWidget(m_formCard);
    column->addStretch(1);
    retranslate();
    _load();
}

bool FxSettingsPage::canSave() const
{
    return !m_saving && !m_loading && !m_error && m_selected.has_value() && m_selected != m_current;
}

void FxSettingsPage::choose(const QString &code)
{
    m_selected = code;
    ledgerDeferRender(this, [this] { render(); });
}

void FxSettingsPage::retranslate()
{
    m_header->setTitle(kLgSettingsTitle.text());
    m_header->setSubtitle(kLgSettingsSubtitle.text());
    m_header->setBreadcrumbs(fxCrumbs(kLgSettingsCrumb));
    m_retry->setText(lt::retry.text());
    m_warning->setText(kLgSettingsWarning.text());
    m_saveButton->setLabel(lt::save.text());
    render();
}

void FxSettingsPage::render()
{
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorCard->setVisible(m_error.has_value());
    m_spinner->setVisible(!m_error && m_loading);
    m_formCard->setVisible(!m_error && !m_loading);
    m_currentLabel->setText(kLgCurrent.text().arg(m_current && !m_current->isEmpty() ? *m_current : kLedgerDash));
    QStringList codes = fxCurrencyCodes();
    if (m_current && !m_current->trimmed().isEmpty())
        codes << m_current->trimmed().toUpper();
    QPointer<FxSettingsPage> self(this);
    fxConfigurePicker(m_picker, kLgSettingsTitle.text(), m_selected, codes, !m_saving, [self](QString code) {
        if (self)
            self->choose(code);
    });
    m_saveButton->setEnabled(canSave());
    m_saveButton->setBusy(m_saving);
}

void FxSettingsPage::_load()
{
    m_loading = true;
    m_error.reset();
    render();
    m_loadAction->run([] { return ApiClient::instance().get(QStringLiteral("/accounting/fx/settings")); },
                      [this](ApiResponse answer) {
                          m_loading = false;
                          if (!answer.isSuccess()) {
                              m_error = answer.message();
                          } else {
                              const Json &body = answer.body();
                              const Json *code = body.is_object() ? json::find(body, "functional_currency") : nullptr;
                              if (code && !code->is_null())
                                  m_current = json::textForm(*code).value_or(QString());
                              else
                                  m_current.reset();
                              m_selected = m_current;
                          }
                          render();
                      });
}

void FxSettingsPage::_save()
{
    // Never over a record that did not load, and never a code that is not three letters long.
    if (!canSave() || m_selected->size() != 3)
        return;
    const QString code = *m_selected;
    Json body = Json::object();
    body["functional_currency"] = code;
    m_saveAction->run([body] { return ApiClient::instance().put(QStringLiteral("/accounting/fx/settings"), body); },
                      [this, code](ApiResponse answer) {
                          if (!answer.isSuccess()) {
                              fxSnack(this, kLgSaveFailed.text().arg(answer.message()), true);
                              return;
                          }
                          m_current = code;
                          render();
                          fxSnack(this, kLgSettingsSaved.text(), false);
                          // Amounts elsewhere are written in the functional currency: forget the old one.
                          fxRefreshTenantCurrency();
                      });
}

void FxSettingsPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_header)
        retranslate();
    QWidget::changeEvent(event);
}

// ---- revaluation ----

DeltaCell::DeltaCell(const Json &value, QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("fxDeltaCell"));
    setTextFormat(Qt::PlainText);
    setText(_fmt(value, 2));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setContentsMargins(8, 0, 24, 0);
    fxPixelSize(this, 13, 500);
    const double number = _asDouble(value);
    if (number == 0)
        fxTone(this, &erptone::text);
    else
        fxToneFixed(this, toneFor(number));
}

QColor DeltaCell::toneFor(double value)
{
    if (value > 0)
        return kLedgerGreen;
    if (value < 0)
        return kLedgerRed;
    return QColor(0, 0, 0, 222);
}

SideChip::SideChip(const QString &side, QWidget *parent) : QLabel(side, parent)
{
    setObjectName(QStringLiteral("fxSideChip"));
    setTextFormat(Qt::PlainText);
    fxPixelSize(this, 12);
    const QColor tone = toneFor(side);
    VandoTheme::follow(this, [this, tone] {
        const VandoTheme::ChipColors colours = VandoTheme::chipColors(tone);
        setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 4px; padding: 2px 8px; }")
                          .arg(erptone::css(colours.fill), erptone::css(colours.text)));
    });
}

QColor SideChip::toneFor(const QString &side)
{
    return side == QLatin1String("AR") ? QColor(0xFF2196F3) : QColor(0xFF9C27B0);
}

FxRevaluationPage::FxRevaluationPage(QWidget *parent) : QWidget(parent)
{
    m_runAction = new PageAction(this, PageAction::Mode::Exclusive);
    m_runAction->setShowsFailures(false);
    m_reverseAction = new PageAction(this, PageAction::Mode::Exclusive);
    m_reverseAction->setShowsFailures(false);
    for (PageAction *action : {m_runAction, m_reverseAction}) {
        connect(action, &PageAction::busyChanged, this, [this](bool) { render(); });
        connect(action, &PageAction::failed, this, [this](const QString &sentence) {
            m_error = sentence;
            render();
        });
    }

    QVBoxLayout *column = fxPageColumn(this, QStringLiteral("fxRevaluationPage"));
    m_header = buildPageHeader(kLgRevalTitle.text(), PageHeaderOptions{.breadcrumbs = fxCrumbs(kLgRevalCrumb), .subtitle = kLgRevalSubtitle.text()}, this);
    column->addWidget(m_header);

    auto *run = new QWidget;
    auto *runColumn = new QVBoxLayout(run);
    runColumn->setContentsMargins(0, 0, 0, 0);
    runColumn->setSpacing(12);
    m_runTitle = fxHeading(QStringLiteral("fxRunTitle"), run);
    runColumn->addWidget(m_runTitle);
    auto *runRow = new QWidget(run);
    auto *runFlow = new FlowLayout(runRow, 12, 12);
    runFlow->setContentsMargins(0, 0, 0, 0);
    m_asOf = fxTextField(QStringLiteral("fxRevalAsOf"), runRow);
    m_asOf->edit->setText(_todayISO());
    m_asOf->box->setFixedWidth(200);
    runFlow->addWidget(m_asOf->box);
    m_runButton = new FxBusyButton(QStringLiteral("fxRevalRun"), QStringLiteral("play_arrow"), true, runRow);
    connect(m_runButton, &QPushButton::clicked, this, [this] { _run(); });
    runFlow->addWidget(m_runButton);
    runColumn->addWidget(runRow);
    m_summary = fxLabel(QStringLiteral("fxRevalSummary"), run);
    fxPixelSize(m_summary, 13);
    fxTone(m_summary, &erptone::hint);
    runColumn->addWidget(m_summary);
    m_noLines = fxLabel(QStringLiteral("fxRevalNoLines"), run);
    fxTone(m_noLines, &erptone::hint);
    runColumn->addWidget(m_noLines);
    m_lines = fxTable(QStringLiteral("fxRevalLines"), run);
    runColumn->addWidget(m_lines);
    column->addWidget(_sectionCard(run, 16, this));

    auto *reverse = new QWidget;
    auto *reverseColumn = new QVBoxLayout(reverse);
    reverseColumn->setContentsMargins(0, 0, 0, 0);
    reverseColumn->setSpacing(12);
    m_reverseTitle = fxHeading(QStringLiteral("fxReverseTitle"), reverse);
    reverseColumn->addWidget(m_reverseTitle);
    m_reverseNote = fxLabel(QStringLiteral("fxReverseNote"), reverse);
    fxTone(m_reverseNote, &erptone::hint);
    reverseColumn->addWidget(m_reverseNote);
    auto *reverseRow = new QWidget(reverse);
    auto *reverseFlow = new FlowLayout(reverseRow, 12, 12);
    reverseFlow->setContentsMargins(0, 0, 0, 0);
    m_prevAsOf = fxTextField(QStringLiteral("fxRevalPrevAsOf"), reverseRow);
    m_prevAsOf->box->setFixedWidth(200);
    reverseFlow->addWidget(m_prevAsOf->box);
    m_reversalDate = fxTextField(QStringLiteral("fxRevalReversalDate"), reverseRow);
    m_reversalDate->box->setFixedWidth(200);
    reverseFlow->addWidget(m_reversalDate->box);
    m_reverseButton = new FxBusyButton(QStringLiteral("fxRevalReverse"), QStringLiteral("undo"), false, reverseRow);
    connect(m_reverseButton, &QPushButton::clicked, this, [this] { _reverse(); });
    reverseFlow->addWidget(m_reverseButton);
    reverseColumn->addWidget(reverseRow);
    m_reversedTitle = fxLabel(QStringLiteral("fxReversedTitle"), reverse);
    fxPixelSize(m_reversedTitle, 14, 600);
    reverseColumn->addWidget(m_reversedTitle);
    m_reversedList = new QVBoxLayout;
    m_reversedList->setSpacing(2);
    reverseColumn->addLayout(m_reversedList);
    column->addWidget(_sectionCard(reverse, 16, this));

    m_errorCard = fxErrorCard(QStringLiteral("fxRevalError"), &m_errorLabel, this);
    column->addWidget(m_errorCard);
    column->addStretch(1);
    retranslate();
}

bool FxRevaluationPage::isRunning() const
{
    return m_runAction->isBusy();
}

bool FxRevaluationPage::isReversing() const
{
    return m_reverseAction->isBusy();
}

void FxRevaluationPage::retranslate()
{
    m_header->setTitle(kLgRevalTitle.text());
    m_header->setSubtitle(kLgRevalSubtitle.text());
    m_header->setBreadcrumbs(fxCrumbs(kLgRevalCrumb));
    m_runTitle->setText(kLgRunTitle.text());
    m_asOf->label->setText(kLgAsOfReq.text());
    m_asOf->edit->setPlaceholderText(lt::dateHint.text());
    m_runButton->setLabel(kLgRun.text());
    m_runButton->setText(kLgRun.text());
    m_noLines->setText(kLgNoLines.text());
    m_reverseTitle->setText(kLgReverseTitle.text());
    m_reverseNote->setText(kLgReverseNote.text());
    m_prevAsOf->label->setText(kLgPrevAsOf.text());
    m_prevAsOf->edit->setPlaceholderText(lt::dateHint.text());
    m_reversalDate->label->setText(kLgReversalDate.text());
    m_reversalDate->edit->setPlaceholderText(kLgReversalHint.text());
    m_reverseButton->setLabel(kLgReverse.text());
    m_reverseButton->setText(kLgReverse.text());
    render();
}

void FxRevaluationPage::render()
{
    m_runButton->setBusy(isRunning());
    m_runButton->setEnabled(!isRunning());
    m_reverseButton->setBusy(isReversing());
    m_reverseButton->setEnabled(!isReversing());

    const QList<Json> lines = m_result ? fxObjects(json::list(*m_result, "lines")) : QList<Json>();
    m_summary->setVisible(m_result.has_value());
    m_noLines->setVisible(m_result.has_value() && lines.isEmpty());
    m_lines->setVisible(m_result.has_value() && !lines.isEmpty());
    if (m_result) {
        m_summary->setText(kLgSummary.text().arg(ledgerText(*m_result, "tenant_id"), ledgerText(*m_result, "functional_currency"),
                                               ledgerText(*m_result, "as_of").section(QLatin1Char('T'), 0, 0)));
    }
    if (!lines.isEmpty()) {
        m_lines->clear();
        fxSetHeadings(m_lines, {kLgColSide.text(), kLgColCurrency.text(), kLgColOpen.text(), kLgColBooked.text(), kLgColCurrentRate.text(), kLgColDelta.text(),
                                kLgColJe.text()},
                      {2, 3, 4, 5});
        m_lines->setRowCount(int(lines.size()));
        for (int r = 0; r < lines.size(); ++r) {
            const Json &line = lines.at(r);
            auto *chipBox = new QWidget;
            auto *chipRow = new QHBoxLayout(chipBox);
            chipRow->setContentsMargins(0, 4, 0, 4);
            chipRow->addWidget(new SideChip(ledgerText(line, "side"), chipBox));
            chipRow->addStretch();
            m_lines->setCellWidget(r, 0, chipBox);
            fxSetCell(m_lines, r, 1, ledgerText(line, "currency"));
            fxSetCell(m_lines, r, 2, _fmt(json::find(line, "open_amount"), 2), true);
            fxSetCell(m_lines, r, 3, _fmt(json::find(line, "avg_booked_rate")), true);
            fxSetCell(m_lines, r, 4, _fmt(json::find(line, "current_rate")), true);
            const Json *delta = json::find(line, "delta_functional");
            m_lines->setCellWidget(r, 5, new DeltaCell(delta ? *delta : Json(), nullptr));
            const QString je = ledgerText(line, "journal_entry_id");
            QLabel *last = fxLabel(QStringLiteral("fxRevalJe"), nullptr, false);
            last->setContentsMargins(0, 0, 8, 0);
            if (!je.isEmpty()) {
                last->setText(je.left(8));
                last->setTextInteractionFlags(Qt::TextSelectableByMouse);
                QFont mono(QStringLiteral("monospace"));
                mono.setStyleHint(QFont::Monospace);
                mono.setPixelSize(12);
                last->setFont(mono);
                fxTone(last, &erptone::text);
            } else {
                last->setText(ledgerText(line, "skipped_reason", kLedgerDash));
                fxPixelSize(last, 12);
                fxTone(last, &erptone::hint);
            }
            m_lines->setCellWidget(r, 6, last);
        }
        fxFitTable(m_lines);
    }

    m_reversedTitle->setVisible(!m_reversed.isEmpty());
    m_reversedTitle->setText(kLgReversedList.text().arg(m_reversed.size()));
    ledgerClear(m_reversedList);
    for (const QString &id : m_reversed) {
        QLabel *line = fxLabel(QStringLiteral("fxReversedId"), nullptr, false);
        line->setText(id);
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont mono(QStringLiteral("monospace"));
        mono.setStyleHint(QFont::Monospace);
        mono.setPixelSize(12);
        line->setFont(mono);
        m_reversedList->addWidget(line);
    }

    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorCard->setVisible(m_error.has_value());
}

void FxRevaluationPage::_run()
{
    if (isRunning())
        return;
    m_error.reset();
    Json body = Json::object();
    body["as_of"] = m_asOf->text().trimmed();
    m_runAction->run([body] { return ApiClient::instance().post(QStringLiteral("/accounting/fx/revalue-unrealized"), body); },
                     [this](ApiResponse answer) {
                         if (!answer.isSuccess()) {
                             m_error = answer.message();
                         } else {
                             const Json &result = answer.body();
                             if (result.is_object())
                                 m_result = result;
                             else
                                 m_result.reset();
                         }
                         render();
                     });
    render();
}

void FxRevaluationPage::_reverse()
{
    if (isReversing())
        return;
    const QString prev = m_prevAsOf->text().trimmed();
    if (prev.isEmpty()) {
        fxSnack(this, kLgPrevRequired.text(), false);
        return;
    }
    m_error.reset();
    Json body = Json::object();
    body["prev_as_of"] = prev;
    const QString reversal = m_reversalDate->text().trimmed();
    if (!reversal.isEmpty())
        body["reversal_date"] = reversal;
    m_reverseAction->run([body] { return ApiClient::instance().post(QStringLiteral("/accounting/fx/reverse-unrealized"), body); },
                         [this](ApiResponse answer) {
                             if (!answer.isSuccess()) {
                                 m_error = answer.message();
                                 render();
                                 return;
                             }
                             const Json &result = answer.body();
                             const Json &ids = result.is_object() ? json::list(result, "reversed_journal_entry_ids") : json::emptyList();
                             QStringList reversed;
                             for (const Json &id : ids)
                                 reversed << json::textForm(id).value_or(QString());
                             m_reversed = reversed;
                             render();
                             fxSnack(this, kLgReversedSnack.text().arg(m_reversed.size()), false);
                         });
    render();
}

void FxRevaluationPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_header)
        retranslate();
    QWidget::changeEvent(event);
}

// ---- restatement ----

FxRestatementPage::FxRestatementPage(QWidget *parent) : QWidget(parent)
{
    m_previewAction = new PageAction(this, PageAction::Mode::Exclusive);
    m_previewAction->setShowsFailures(false);
    m_commitAction = new PageAction(this, PageAction::Mode::Exclusive);
    m_commitAction->setShowsFailures(false);
    for (PageAction *action : {m_previewAction, m_commitAction})
        connect(action, &PageAction::busyChanged, this, [this](bool) { render(); });
    connect(m_previewAction, &PageAction::failed, this, [this](const QString &sentence) {
        m_preview.reset();
        m_previewedSignature.reset();
        m_error = kLgPreviewFailed.text().arg(sentence);
        render();
    });
    connect(m_commitAction, &PageAction::failed, this, [this](const QString &sentence) {
        m_error = kLgCommitFailed.text().arg(sentence);
        render();
    });

    QVBoxLayout *column = fxPageColumn(this, QStringLiteral("fxRestatementPage"));
    m_header = buildPageHeader(kLgRestateTitle.text(),
                               PageHeaderOptions{.breadcrumbs = fxCrumbs(kLgRestateCrumb), .subtitle = kLgRestateSubtitleA.text() + kLgRestateSubtitleB.text()},
                               this);
    column->addWidget(m_header);

    auto *params = new QWidget;
    auto *paramsColumn = new QVBoxLayout(params);
    paramsColumn->setContentsMargins(0, 0, 0, 0);
    paramsColumn->setSpacing(12);
    m_paramsTitle = fxHeading(QStringLiteral("fxParamsTitle"), params);
    paramsColumn->addWidget(m_paramsTitle);
    auto *row = new QWidget(params);
    auto *flow = new FlowLayout(row, 12, 12);
    flow->setContentsMargins(0, 0, 0, 0);
    m_date = fxTextField(QStringLiteral("fxRestateDate"), row);
    m_date->edit->setText(_todayISO());
    m_date->box->setMaximumWidth(180);
    m_date->box->setMinimumWidth(150);
    connect(m_date->edit, &QLineEdit::textEdited, this, [this] { parametersChanged(); });
    flow->addWidget(m_date->box);
    auto *oldGroup = new QWidget(row);
    oldGroup->setObjectName(QStringLiteral("fxRestateOldGroup"));
    oldGroup->setMaximumWidth(320);
    oldGroup->setMinimumWidth(240);
    auto *oldRow = new QHBoxLayout(oldGroup);
    oldRow->setContentsMargins(0, 0, 0, 0);
    oldRow->setSpacing(4);
    m_oldPicker = fxPicker(QStringLiteral("fxRestateOld"), oldGroup);
    oldRow->addWidget(m_oldPicker, 1);
    m_clearOld = new QToolButton(oldGroup);
    m_clearOld->setObjectName(QStringLiteral("fxRestateClearOld"));
    m_clearOld->setAutoRaise(true);
    VandoTheme::follow(m_clearOld, [this] { m_clearOld->setIcon(VandoIcons::icon(QStringLiteral("close"), erptone::hint(), 18)); });
    connect(m_clearOld, &QToolButton::clicked, this, [this] { clearOld(); });
    oldRow->addWidget(m_clearOld, 0, Qt::AlignTop);
    flow->addWidget(oldGroup);
    m_newPicker = fxPicker(QStringLiteral("fxRestateNew"), row);
    m_newPicker->setMaximumWidth(260);
    m_newPicker->setMinimumWidth(200);
    flow->addWidget(m_newPicker);
    m_previewButton = new FxBusyButton(QStringLiteral("fxRestatePreview"), QStringLiteral("visibility"), true, row);
    connect(m_previewButton, &QPushButton::clicked, this, [this] { _runPreview(); });
    flow->addWidget(m_previewButton);
    paramsColumn->addWidget(row);
    paramsColumn->addWidget(fxNoticeBox(QStringLiteral("fxRestateInfo"), QStringLiteral("info_outline"), &m_info, params));
    column->addWidget(_sectionCard(params, 16, this));

    m_errorCard = fxErrorCard(QStringLiteral("fxRestateError"), &m_errorLabel, this);
    column->addWidget(m_errorCard);
    auto *preview = new QWidget;
    m_previewBody = new QVBoxLayout(preview);
    m_previewBody->setContentsMargins(0, 0, 0, 0);
    m_previewBody->setSpacing(8);
    m_previewCard = _sectionCard(preview, 16, this);
    m_previewCard->setProperty("fxCard", QStringLiteral("preview"));
    column->addWidget(m_previewCard);
    auto *committed = new QWidget;
    m_committedBody = new QVBoxLayout(committed);
    m_committedBody->setContentsMargins(0, 0, 0, 0);
    m_committedBody->setSpacing(6);
    m_committedCard = _sectionCard(committed, 16, this);
    column->addWidget(m_committedCard);
    column->addStretch(1);
    retranslate();
}

bool FxRestatementPage::isPreviewing() const
{
    return m_previewAction->isBusy();
}

bool FxRestatementPage::isCommitting() const
{
    return m_commitAction->isBusy();
}

QString FxRestatementPage::_signature() const
{
    return m_date->text().trimmed() + QLatin1Char('|') + m_oldFunctional.trimmed().toUpper() + QLatin1Char('|')
           + m_newFunctional.value_or(QString()).toUpper();
}

Json FxRestatementPage::_requestBody() const
{
    Json body = Json::object();
    body["new_functional"] = m_newFunctional.value_or(QString()).toUpper();
    body["as_of"] = m_date->text().trimmed();
    const QString old = m_oldFunctional.trimmed().toUpper();
    if (!old.isEmpty())
        body["old_functional"] = old;
    return body;
}

bool FxRestatementPage::_canCommit() const
{
    return m_preview.has_value() && m_previewedSignature == _signature() && !m_committed.has_value() && !isCommitting()
           && m_newFunctional.has_value() && m_newFunctional->size() == 3;
}

void FxRestatementPage::parametersChanged()
{
    m_previewedSignature.reset();
    ledgerDeferRender(this, [this] { render(); });
}

void FxRestatementPage::chooseOld(const QString &code)
{
    m_oldFunctional = code;
    parametersChanged();
}

void FxRestatementPage::clearOld()
{
    m_oldFunctional.clear();
    parametersChanged();
}

void FxRestatementPage::chooseNew(const QString &code)
{
    m_newFunctional = code;
    parametersChanged();
}

void FxRestatementPage::retranslate()
{
    m_header->setTitle(kLgRestateTitle.text());
    m_header->setSubtitle(kLgRestateSubtitleA.text() + kLgRestateSubtitleB.text());
    m_header->setBreadcrumbs(fxCrumbs(kLgRestateCrumb));
    m_paramsTitle->setText(kLgParameters.text());
    m_date->label->setText(kLgEffectiveReq.text());
    m_date->edit->setPlaceholderText(lt::dateHint.text());
    m_clearOld->setToolTip(kLgClearOld.text());
    m_previewButton->setLabel(kLgPreview.text());
    m_previewButton->setText(kLgPreview.text());
    m_info->setText(kLgRestateInfo.text());
    render();
}

void FxRestatementPage::render()
{
    const bool busy = isPreviewing() || isCommitting();
    QPointer<FxRestatementPage> self(this);
    QStringList oldCodes = fxCurrencyCodes();
    const QString old = m_oldFunctional.trimmed().toUpper();
    if (!old.isEmpty())
        oldCodes << old;
    fxConfigurePicker(m_oldPicker, kLgOldFunctional.text(), old, oldCodes, !busy,
                      [self](QString code) {
                          if (self)
                              self->chooseOld(code);
                      },
                      kLgOldHelp.text());
    m_clearOld->setEnabled(!busy && !old.isEmpty());
    fxConfigurePicker(m_newPicker, kLgNewFunctional.text(), m_newFunctional, fxCurrencyCodes(), !busy, [self](QString code) {
        if (self)
            self->chooseNew(code);
    });
    m_previewButton->setBusy(isPreviewing());
    m_previewButton->setEnabled(!busy);
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorCard->setVisible(m_error.has_value());
    renderPreview();
    renderCommitted();
}

void FxRestatementPage::renderPreview()
{
    ledgerClear(m_previewBody);
    m_previewCard->setVisible(m_preview.has_value());
    if (!m_preview)
        return;
    const Json &p = *m_preview;
    QWidget *parent = m_previewBody->parentWidget();
    auto *headingRow = new QHBoxLayout;
    auto *icon = new QLabel(parent);
    icon->setPixmap(VandoIcons::icon(QStringLiteral("assessment"), VandoTheme::current().palette.primaryText, 20).pixmap(20, 20));
    headingRow->addWidget(icon);
    QLabel *heading = fxHeading(QStringLiteral("fxPreviewTitle"), parent);
    heading->setText(kLgPreviewHeading.text());
    headingRow->addWidget(heading, 1);
    m_previewBody->addLayout(headingRow);
    const QString oldCode = ledgerText(p, "old_functional");
    const QString newCode = ledgerText(p, "new_functional");
    QLabel *line = fxLabel(QStringLiteral("fxPreviewLine"), parent);
    line->setText(oldCode + QStringLiteral(" → ") + newCode + QStringLiteral(" @ ") + _fmt(json::find(p, "spot_rate")) + QStringLiteral(" (")
                  + ledgerText(p, "rate_source", kLedgerDash) + QLatin1Char(')'));
    fxPixelSize(line, 13);
    fxTone(line, &erptone::hint);
    m_previewBody->addWidget(line);
    QLabel *effective = fxLabel(QStringLiteral("fxPreviewEffective"), parent);
    effective->setText(kLgEffectiveLine.text().arg(ledgerText(p, "effective_date")));
    fxTone(effective, &erptone::hint);
    m_previewBody->addWidget(effective);

    const QList<Json> accounts = fxObjects(json::list(p, "accounts"));
    if (accounts.isEmpty()) {
        QLabel *none = fxLabel(QStringLiteral("fxPreviewNoBalances"), parent);
        none->setText(kLgNoBalances.text());
        fxTone(none, &erptone::hint);
        m_previewBody->addWidget(none);
    } else {
        QTableWidget *table = fxTable(QStringLiteral("fxPreviewAccounts"), parent);
        fxSetHeadings(table, {kLgColCode.text(), kLgColAccount.text(), kLgColType.text(), kLgColBalance.text().arg(oldCode), kLgColBalance.text().arg(newCode)},
                      {3, 4});
        table->setRowCount(int(accounts.size()));
        for (int r = 0; r < accounts.size(); ++r) {
            const Json &a = accounts.at(r);
            auto *code = new QTableWidgetItem(ledgerText(a, "account_code"));
            QFont mono(QStringLiteral("monospace"));
            mono.setStyleHint(QFont::Monospace);
            mono.setPixelSize(12);
            code->setFont(mono);
            table->setItem(r, 0, code);
            fxSetCell(table, r, 1, ledgerText(a, "account_name"));
            fxSetCell(table, r, 2, ledgerText(a, "account_type"));
            fxSetCell(table, r, 3, _fmt(json::find(a, "balance_old_ccy"), 2), true);
            fxSetCell(table, r, 4, _fmt(json::find(a, "balance_new_ccy"), 2), true);
        }
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_previewBody->addWidget(table);
        fxFitTable(table);
    }
    m_previewBody->addWidget(new LedgerKvRow(kLgTotal.text().arg(oldCode), _fmt(json::find(p, "total_old_ccy"), 2), parent));
    m_previewBody->addWidget(new LedgerKvRow(kLgTotal.text().arg(newCode), _fmt(json::find(p, "total_new_ccy"), 2), parent));
    m_previewBody->addWidget(new LedgerKvRow(kLgCta.text().arg(newCode), _fmt(json::find(p, "cta_adjustment"), 2), parent));

    auto *commit = new FxBusyButton(QStringLiteral("fxRestateCommit"), QStringLiteral("check_circle"), true, parent);
    commit->setLabel(kLgCommitRestatement.text());
    commit->setText(kLgCommitRestatement.text());
    commit->setStyleSheet(QStringLiteral("QPushButton { background-color: #F57C00; color: white; border: none; border-radius: 6px; padding: 8px 16px; }"
                                         "QPushButton:disabled { background-color: rgba(245, 124, 0, 0.45); color: white; }"));
    commit->setBusy(isCommitting());
    commit->setEnabled(_canCommit());
    connect(commit, &QPushButton::clicked, this, [this] { _confirmAndCommit(); });
    m_previewBody->addWidget(commit, 0, Qt::AlignLeft);
    if (m_previewedSignature != _signature()) {
        QLabel *note = fxLabel(QStringLiteral("fxRestateChanged"), parent);
        note->setText(kLgParamsChanged.text());
        fxPixelSize(note, 12);
        fxToneFixed(note, QColor(0xFFE65100));
        m_previewBody->addWidget(note);
    }
}

void FxRestatementPage::renderCommitted()
{
    ledgerClear(m_committedBody);
    m_committedCard->setVisible(m_committed.has_value());
    if (!m_committed)
        return;
    const Json &c = *m_committed;
    QWidget *parent = m_committedBody->parentWidget();
    auto *headingRow = new QHBoxLayout;
    auto *icon = new QLabel(parent);
    icon->setPixmap(VandoIcons::icon(QStringLiteral("verified"), erptone::on(kLedgerGreen), 20).pixmap(20, 20));
    headingRow->addWidget(icon);
    QLabel *heading = fxHeading(QStringLiteral("fxCommittedTitle"), parent);
    heading->setText(kLgCommitted.text());
    headingRow->addWidget(heading, 1);
    m_committedBody->addLayout(headingRow);
    m_committedBody->addWidget(new LedgerKvRow(kLgKvTenant.text(), ledgerText(c, "tenant_id", kLedgerDash), parent));
    m_committedBody->addWidget(new LedgerKvRow(kLgKvEffective.text(), ledgerText(c, "effective_date", kLedgerDash), parent));
    m_committedBody->addWidget(new LedgerKvRow(kLgKvOld.text(), ledgerText(c, "old_functional", kLedgerDash), parent));
    m_committedBody->addWidget(new LedgerKvRow(kLgKvNew.text(), ledgerText(c, "new_functional", kLedgerDash), parent));
    m_committedBody->addWidget(new LedgerKvRow(kLgKvSpot.text(), _fmt(json::find(c, "spot_rate")), parent));
    m_committedBody->addWidget(new LedgerKvRow(kLgKvCta.text(), _fmt(json::find(c, "cta_adjustment"), 2), parent));
}

void FxRestatementPage::_runPreview()
{
    if (isPreviewing() || isCommitting())
        return;
    if (!m_newFunctional || m_newFunctional->size() != 3) {
        fxSnack(this, kLgPickNewFirst.text(), false);
        return;
    }
    m_error.reset();
    m_committed.reset();
    const Json body = _requestBody();
    // The preview belongs to the parameters it was made for, not to what is typed meanwhile.
    const QString signature = _signature();
    m_previewAction->run([body] { return ApiClient::instance().post(QStringLiteral("/accounting/fx/restate/preview"), body); },
                         [this, signature](ApiResponse answer) {
                             if (!answer.isSuccess()) {
                                 m_preview.reset();
                                 m_previewedSignature.reset();
                                 m_error = kLgPreviewFailed.text().arg(answer.message());
                             } else {
                                 const Json &result = answer.body();
                                 if (result.is_object())
                                     m_preview = result;
                                 else
                                     m_preview.reset();
                                 m_previewedSignature = signature;
                             }
                             render();
                         });
    render();
}

void FxRestatementPage::_confirmAndCommit()
{
    if (!_canCommit())
        return;
    ledgerConfirmCommit(QPointer<FxRestatementPage>(this));
}

void FxRestatementPage::commitConfirmed()
{
    if (!_canCommit())
        return;
    m_error.reset();
    const Json body = _requestBody();
    m_commitAction->run([body] { return ApiClient::instance().post(QStringLiteral("/accounting/fx/restate/commit"), body); },
                        [this](ApiResponse answer) {
                            if (!answer.isSuccess()) {
                                m_error = kLgCommitFailed.text().arg(answer.message());
                                render();
                                return;
                            }
                            const Json &result = answer.body();
                            if (result.is_object())
                                m_committed = result;
                            else
                                m_committed.reset();
                            render();
                            // The functional currency changed: amounts elsewhere must not keep the old one.
                            fxRefreshTenantCurrency();
                            if (m_committed)
                                fxSnack(this, kLgRestated.text().arg(ledgerText(*m_committed, "new_functional")), false);
                        });
    render();
}

void FxRestatementPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_header)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace vando::accounting
