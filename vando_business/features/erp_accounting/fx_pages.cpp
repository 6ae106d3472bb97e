#include "vando_business/features/erp_accounting/fx_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/erp_accounting/fx_kit.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/pickers/currency_picker_field.h"
#include "vando_business/shared/widgets/page_header.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/async/page_action.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>

#include <cmath>

namespace vando::accounting {

namespace {

namespace ft = fx_text;

const Tr3 kFxRatesTitle{"FX Rates", "FX Taux", "FX Viwango"};
const Tr3 kFxRatesSubtitle{"Central rate table used by every service. Pulled from ECB (and optionally OpenExchangeRates) nightly; treasury can "
                         "pin rates manually.",
                         "Table de taux centrale utilisée par chaque service. Récupérée d'ECB la nuit ; la trésorerie peut fixer manuellement.",
                         "Jedwali kuu la viwango linalotumiwa na kila huduma. Linavutwa kutoka ECB usiku; hazina inaweza kufunga viwango kwa mkono."};
const Tr3 kFxRatesCrumb{"Rates", "Taux", "Viwango"};
const Tr3 kFxNoRates{"No rates match your filters.", "Aucun taux ne correspond aux filtres.", "Hakuna viwango vinavyolingana na vichujio vyako."};
const Tr3 kFxRefreshDone{"%1 refresh complete — %2 rows upserted.", "Actualisation %1 terminée — %2 lignes insérées ou mises à jour.",
                       "Kusasisha %1 kumekamilika — safu %2 zimeingizwa au kusasishwa."};
const Tr3 kFxRefreshFailed{"%1 refresh failed: %2", "Échec de l'actualisation %1 : %2", "Kusasisha %1 kumeshindwa: %2"};
const Tr3 kFxRefreshEcb{"Refresh from ECB", "Actualiser depuis la BCE", "Sasisha kutoka ECB"};
const Tr3 kFxOtherSources{"Other FX sources", "Autres sources de change", "Vyanzo vingine vya FX"};
const Tr3 kFxEcbName{"European Central Bank", "Banque centrale européenne", "Benki Kuu ya Ulaya"};
const Tr3 kFxEcbLine{"EUR base • ~30 pairs • business days", "Base EUR • ~30 paires • jours ouvrés", "Msingi EUR • jozi ~30 • siku za kazi"};
const Tr3 kFxOxrLine{"USD base • ~170 pairs • requires API key", "Base USD • ~170 paires • clé API requise",
                   "Msingi USD • jozi ~170 • inahitaji ufunguo wa API"};
const Tr3 kFxAddPin{"Add / Pin Rate", "Ajouter / Épingler", "Ongeza / Bana Kiwango"};
const Tr3 kFxFilters{"Filters", "Filtres", "Vichujio"};
const Tr3 kFxAsOf{"As of", "Au", "Hadi"};
const Tr3 kFxApply{"Apply", "Appliquer", "Tumia"};
const Tr3 kFxClear{"Clear", "Effacer", "Futa"};
const Tr3 kFxColRate{"Rate", "Rate", "Rate"};
const Tr3 kFxColAsOf{"As Of", "Au", "Hadi"};
const Tr3 kFxColSource{"Source", "Source", "Chanzo"};
const Tr3 kFxColRef{"Ref", "Réf", "Kumbukumbu"};

const Tr3 kFxAddTitle{"Add / Pin FX Rate", "Ajouter / Épingler le taux FX", "Ongeza / Bana Kiwango cha FX"};
const Tr3 kFxBaseReq{"Base *", "Base *", "Msingi *"};
const Tr3 kFxQuoteReq{"Quote *", "Cotation *", "Bei *"};
const Tr3 kFxRateReq{"Rate *", "Taux *", "Kiwango *"};
const Tr3 kFxRateHelp{"How many <quote> per 1 <base>", "Combien de <quote> pour 1 <base>", "<quote> ngapi kwa <base> 1"};
const Tr3 kFxPositiveRate{"Enter a positive rate", "Saisissez un taux positif", "Weka kiwango chanya"};
const Tr3 kFxAsOfReq{"As of *", "Au *", "Hadi *"};
const Tr3 kFxProviderRef{"Provider ref (optional)", "Réf. fournisseur (facultatif)", "Kumbukumbu ya mtoa huduma (si lazima)"};
const Tr3 kFxProviderHint{"e.g. treasury-locked, contract#123", "ex. treasury-locked, contract#123", "mf. treasury-locked, contract#123"};

const Tr3 kFxOverridesTitle{"Tenant FX Overrides", "Dérogations de change du locataire", "Ubatilishaji wa Viwango vya Ubadilishaji vya Mpangaji"};
const Tr3 kFxOverridesSubtitle{"Per-pair markups (in basis points) and optional pinned rates that override the ECB feed for this tenant.",
                             "Marges par paire (bps) et taux fixés remplaçant l'ECB pour ce tenant.",
                             "Ongezeko kwa jozi (bps) na viwango vya hiari vilivyofungwa vinavyobadilisha ECB."};
const Tr3 kFxOverridesCrumb{"Overrides", "Dérogations", "Ubatilishaji"};
const Tr3 kFxNoOverrides{"No overrides configured — this tenant uses market rates as-is.",
                       "Aucune dérogation configurée — ce locataire utilise les taux du marché tels quels.",
                       "Hakuna ubatilishaji uliosanidiwa — mpangaji huyu anatumia viwango vya soko kama vilivyo."};
const Tr3 kFxDeleteTitle{"Delete override?", "Supprimer la substitution ?", "Futa uamuzi?"};
const Tr3 kFxDeleteText{"Remove the override for %1→%2? Falls back to the ECB market rate.",
                      "Supprimer la dérogation pour %1→%2 ? Le taux du marché de la BCE sera utilisé.",
                      "Ondoa ubatilishaji wa %1→%2? Itarudi kwenye kiwango cha soko cha ECB."};
const Tr3 kFxDeleteFailed{"Delete failed: %1", "Échec de la suppression : %1", "Kufuta kumeshindikana: %1"};
const Tr3 kFxNoPair{"this override has no currency pair", "cette dérogation n'a pas de paire de devises", "ubatilishaji huu hauna jozi ya sarafu"};
const Tr3 kFxDelete{"Delete", "Supprimer", "Futa"};
const Tr3 kFxEdit{"Edit", "Modifier", "Hariri"};
const Tr3 kFxAddOverride{"Add override", "Ajouter une substitution", "Ongeza uamuzi"};
const Tr3 kFxEditOverride{"Edit override", "Modifier la dérogation", "Hariri ubatilishaji"};
const Tr3 kFxColMarkup{"Markup (bps)", "Marge (bps)", "Ongezeko (bps)"};
const Tr3 kFxColFixed{"Fixed Rate", "Taux fixe", "Kiwango Kilichofungwa"};
const Tr3 kFxColUpdated{"Updated", "Mis à jour", "Imesasishwa"};
const Tr3 kFxMarkupLabel{"Markup (basis points)", "Marge (points de base)", "Ongezeko (pointi za msingi)"};
const Tr3 kFxMarkupHelp{"100 bps = 1%. Use negative for a discount.", "100 bps = 1 %. Valeur négative pour une remise.",
                      "100 bps = 1%. Tumia hasi kwa punguzo."};
const Tr3 kFxInteger{"Enter an integer", "Saisissez un entier", "Weka namba kamili"};
const Tr3 kFxFixedLabel{"Fixed rate (optional)", "Taux fixe (facultatif)", "Kiwango kilichofungwa (si lazima)"};
const Tr3 kFxFixedHelp{"Leave blank to use the market rate plus markup.", "Laisser vide pour utiliser le taux du marché plus la marge.",
                     "Acha tupu kutumia kiwango cha soko pamoja na ongezeko."};
const Tr3 kFxPositiveOrBlank{"Positive number or blank", "Nombre positif ou vide", "Namba chanya au tupu"};

const QString kFxDash = QStringLiteral("—");

const QList<CurrencyOption> &fxCurrencyTable()
{
    static const QList<CurrencyOption> table{
        {"KES", "Kenyan Shilling"}, {"USD", "US Dollar"},         {"EUR", "Euro"},              {"GBP", "Pound Sterling"},
        {"UGX", "Ugandan Shilling"}, {"TZS", "Tanzanian Shilling"}, {"ZAR", "South African Rand"}, {"RWF", "Rwandan Franc"},
        {"AED", "UAE Dirham"},       {"CNY", "Chinese Yuan"},      {"INR", "Indian Rupee"},      {"JPY", "Japanese Yen"},
        {"CAD", "Canadian Dollar"},  {"AUD", "Australian Dollar"}, {"CHF", "Swiss Franc"},       {"NGN", "Nigerian Naira"},
    };
    return table;
}

QCoro::Task<> fxRunRateDialog(QPointer<FxRatesPage> page)
{
    auto *dialog = new FxRateAddDialog(page);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    dialog->deleteLater();
    if (page && result == QDialog::Accepted)
        page->_load();
}

QCoro::Task<> fxRunOverrideDialog(QPointer<FxOverridesPage> page, std::optional<Json> existing)
{
    auto *dialog = new FxOverrideDialog(std::move(existing), page);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    dialog->deleteLater();
    if (page && result == QDialog::Accepted)
        page->_load();
}

// The delete confirmation; true only for "Delete".
QCoro::Task<bool> fxConfirmOverrideDelete(QPointer<QWidget> parent, QString base, QString quote)
{
    auto *dialog = new QDialog(parent);
    QLabel *title = nullptr;
    QVBoxLayout *column = fxDialogColumn(dialog, QStringLiteral("fxOverrideDeleteDialog"), &title);
    title->setText(kFxDeleteTitle.text());
    QLabel *text = fxLabel(QStringLiteral("fxOverrideDeleteText"), dialog);
    text->setText(kFxDeleteText.text().arg(base, quote));
    text->setMinimumWidth(360);
    column->addWidget(text);
    fxConfirmButtons(dialog, column, QStringLiteral("fxOverrideDeleteCancel"), ft::cancel.text(),
                     QStringLiteral("fxOverrideDeleteConfirm"), kFxDelete.text(), "#D32F2F");
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    dialog->deleteLater();
    co_return result == QDialog::Accepted;
}

QCoro::Task<> fxDeleteOverride(QPointer<FxOverridesPage> page, Json row, QPointer<PageAction> action)
{
    const QString base = fxTextOf(row, "base_code");
    const QString quote = fxTextOf(row, "quote_code");
    QPointer<QWidget> parent(page.data());
    const bool confirmed = co_await fxConfirmOverrideDelete(parent, base, quote);
    if (!confirmed || !page || !action)
        co_return;
    const QString path = FxOverridesPage::overridePath(row);
    if (path.isEmpty()) {
        fxSnack(page, kFxDeleteFailed.text().arg(kFxNoPair.text()), true);
        co_return;
    }
    FxOverridesPage *self = page.data();
    action->run([path] { return ApiClient::instance().del(path); },
                [self](ApiResponse answer) {
                    if (!answer.isSuccess()) {
                        fxSnack(self, kFxDeleteFailed.text().arg(answer.message()), true);
                        return;
                    }
                    self->_load();
                });
}

} // namespace

// ---- shared helpers ----

double _asDouble(const Json *value)
{
    if (!value || value->is_null())
        return 0;
    double number = 0;
    if (value->is_number()) {
        number = json::numberOf(*value).value_or(0);
    } else {
        bool ok = false;
        number = json::textForm(*value).value_or(QString()).trimmed().toDouble(&ok);
        if (!ok)
            number = 0;
    }
    return std::isfinite(number) ? number : 0;
}

double _asDouble(const Json &value)
{
    return _asDouble(&value);
}

QString _fmt(const Json *value, int frac)
{
    const double number = _asDouble(value);
    // A value that rounds to nothing is written without a sign.
    const QString text = QString::number(number, 'f', frac);
    const QString zero = QString::number(0.0, 'f', frac);
    return text == QLatin1Char('-') + zero ? zero : text;
}

QString _fmt(const Json &value, int frac)
{
    return _fmt(&value, frac);
}

QString _todayISO()
{
    return QDateTime::currentDateTimeUtc().date().toString(QStringLiteral("yyyy-MM-dd"));
}

const QList<CurrencyOption> &fxCurrencies()
{
    return fxCurrencyTable();
}

QStringList fxCurrencyCodes()
{
    QStringList codes;
    for (const CurrencyOption &option : fxCurrencyTable())
        codes << option.code();
    return codes;
}

QWidget *_sectionCard(QWidget *child, int padding, QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("fxSectionCard"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(padding, padding, padding, padding);
    // A table's cells and headings keep a little room from the card's edges.
    if (padding == 0 && qobject_cast<QTableView *>(child))
        layout->setContentsMargins(12, 4, 12, 4);
    layout->setSpacing(12);
    if (child) {
        child->setParent(card);
        layout->addWidget(child);
    }
    VandoTheme::follow(card, [card] {
        card->setStyleSheet(QStringLiteral("QFrame#fxSectionCard { background: %1; border: 1px solid %2; border-radius: 8px; }")
                                .arg(erptone::css(VandoTheme::current().palette.card), erptone::css(erptone::border())));
    });
    return card;
}

// ---- source chip ----

SourceChip::SourceChip(const QString &source, QWidget *parent) : QLabel(source, parent)
{
    setObjectName(QStringLiteral("fxSourceChip"));
    setTextFormat(Qt::PlainText);
    fxPixelSize(this, 12);
    const QColor tone = toneFor(source);
    VandoTheme::follow(this, [this, tone] {
        const VandoTheme::ChipColors colours = VandoTheme::chipColors(tone);
        setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 4px; padding: 2px 8px; }")
                          .arg(erptone::css(colours.fill), erptone::css(colours.text)));
    });
}

QColor SourceChip::toneFor(const QString &source)
{
    const QString key = source.toLower();
    if (key == QLatin1String("ecb"))
        return QColor(0xFF5F63F2);
    if (key == QLatin1String("manual"))
        return QColor(0xFFFF9800);
    if (key == QLatin1String("psp"))
        return QColor(0xFF4CAF50);
    return QColor(0xFF9E9E9E);
}

// ---- rates page ----

FxRatesPage::FxRatesPage(QWidget *parent) : QWidget(parent)
{
    m_loadAction = new PageAction(this, PageAction::Mode::LatestWins);
    m_loadAction->setShowsFailures(false);
    connect(m_loadAction, &PageAction::failed, this, [this](const QString &sentence) {
        m_loading = false;
        m_error = sentence;
        render();
    });
    m_refreshAction = new PageAction(this, PageAction::Mode::Exclusive);
    m_refreshAction->setShowsFailures(false);
    connect(m_refreshAction, &PageAction::busyChanged, this, [this](bool) { render(); });
    connect(m_refreshAction, &PageAction::failed, this, [this](const QString &sentence) { fxSnack(this, sentence, true); });
    build();
    _load();
}

bool FxRatesPage::isRefreshing() const
{
    return m_refreshAction->isBusy();
}

void FxRatesPage::build()
{
    QVBoxLayout *column = fxPageColumn(this, QStringLiteral("fxRatesPage"));

    m_ecb = new FxBusyButton(QStringLiteral("fxRefreshEcb"), QStringLiteral("cloud_download"), false, this);
    connect(m_ecb, &QPushButton::clicked, this, [this] { _refreshEcb(); });
    m_sources = new QToolButton(this);
    m_sources->setObjectName(QStringLiteral("fxOtherSources"));
    m_sources->setPopupMode(QToolButton::InstantPopup);
    m_sources->setAutoRaise(true);
    m_sources->setIconSize(QSize(28, 28));
    // The arrow is the button: no second indicator under it.
    m_sources->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    VandoTheme::follow(m_sources, [this] {
        m_sources->setIcon(VandoIcons::icon(QStringLiteral("arrow_drop_down"), VandoTheme::current().palette.primaryText, 28));
    });
    auto *menu = new QMenu(m_sources);
    menu->setObjectName(QStringLiteral("fxOtherSourcesMenu"));
    const auto addEntry = [this, menu](const QString &name, const QString &icon, std::function<void()> run) {
        auto *action = new QWidgetAction(menu);
        auto *entry = new QPushButton(menu);
        entry->setObjectName(name);
        VandoTheme::setStyleProperty(entry, "vandoVariant", QStringLiteral("text"));
        entry->setMinimumHeight(52);
        auto *row = new QHBoxLayout(entry);
        row->setContentsMargins(12, 6, 16, 6);
        row->setSpacing(12);
        auto *glyph = new QLabel(entry);
        glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
        VandoTheme::follow(glyph, [glyph, icon] { glyph->setPixmap(VandoIcons::icon(icon, erptone::hint(), 20).pixmap(20, 20)); });
        row->addWidget(glyph);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel *title = fxLabel(name + QStringLiteral("Title"), entry, false);
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        fxTone(title, &erptone::text);
        QLabel *line = fxLabel(name + QStringLiteral("Line"), entry, false);
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        fxTone(line, &erptone::hint);
        fxPixelSize(line, 12);
        texts->addWidget(title);
        texts->addWidget(line);
        row->addLayout(texts, 1);
        action->setDefaultWidget(entry);
        menu->addAction(action);
        connect(entry, &QPushButton::clicked, this, [menu, run] {
            menu->close();
            run();
        });
    };
    addEntry(QStringLiteral("fxSourceEcb"), QStringLiteral("account_balance"), [this] { _refreshEcb(); });
    addEntry(QStringLiteral("fxSourceOxr"), QStringLiteral("public"), [this] { _refreshOxr(); });
    m_sources->setMenu(menu);
    m_add = fxFilledButton(QStringLiteral("fxAddRate"), QStringLiteral("add"), this);
    connect(m_add, &QPushButton::clicked, this, [this] { _addRate(); });

    m_header = buildPageHeader(kFxRatesTitle.text(),
                               PageHeaderOptions{.actions = {m_ecb, m_sources, m_add}, .breadcrumbs = fxCrumbs(kFxRatesCrumb),
                                                 .subtitle = kFxRatesSubtitle.text()},
                               this);
    column->addWidget(m_header);

    auto *filters = new QWidget;
    auto *filtersColumn = new QVBoxLayout(filters);
    filtersColumn->setContentsMargins(0, 0, 0, 0);
    filtersColumn->setSpacing(12);
    m_filtersTitle = fxHeading(QStringLiteral("fxFiltersTitle"), filters);
    filtersColumn->addWidget(m_filtersTitle);
    auto *row = new QWidget(filters);
    auto *flow = new FlowLayout(row, 12, 12);
    flow->setContentsMargins(0, 0, 0, 0);
    m_basePicker = fxPicker(QStringLiteral("fxFilterBase"), row);
    m_basePicker->setMaximumWidth(240);
    m_basePicker->setMinimumWidth(200);
    m_quotePicker = fxPicker(QStringLiteral("fxFilterQuote"), row);
    m_quotePicker->setMaximumWidth(240);
    m_quotePicker->setMinimumWidth(200);
    auto *asOfBox = new QWidget(row);
    auto *asOfColumn = new QVBoxLayout(asOfBox);
    asOfColumn->setContentsMargins(0, 0, 0, 0);
    asOfColumn->setSpacing(4);
    m_asOfLabel = fxLabel(QStringLiteral("fxFilterAsOfLabel"), asOfBox, false);
    asOfColumn->addWidget(m_asOfLabel);
    m_asOf = new QLineEdit(asOfBox);
    m_asOf->setObjectName(QStringLiteral("fxFilterAsOf"));
    asOfColumn->addWidget(m_asOf);
    asOfBox->setMaximumWidth(180);
    asOfBox->setMinimumWidth(150);
    m_apply = fxFilledButton(QStringLiteral("fxApply"), QString(), row);
    connect(m_apply, &QPushButton::clicked, this, [this] { _load(); });
    m_clear = fxOutlinedButton(QStringLiteral("fxClear"), row);
    connect(m_clear, &QPushButton::clicked, this, [this] {
        m_base.clear();
        m_quote.clear();
        m_asOf->clear();
        _load();
    });
    flow->addWidget(m_basePicker);
    flow->addWidget(m_quotePicker);
    flow->addWidget(asOfBox);
    flow->addWidget(m_apply);
    flow->addWidget(m_clear);
    filtersColumn->addWidget(row);
    column->addWidget(_sectionCard(filters, 16, this));

    m_errorCard = fxErrorCard(QStringLiteral("fxRatesError"), &m_errorLabel, this);
    column->addWidget(m_errorCard);
    m_spinner = fxSpinnerRow(QStringLiteral("fxRatesLoading"), this);
    column->addWidget(m_spinner);
    m_emptyCard = fxMessageCard(QStringLiteral("fxRatesEmpty"), &m_emptyLabel, this);
    column->addWidget(m_emptyCard);
    m_table = fxTable(QStringLiteral("fxRatesTable"), nullptr);
    m_tableCard = _sectionCard(m_table, 0, this);
    column->addWidget(m_tableCard);
    column->addStretch(1);
    retranslate();
}

void FxRatesPage::retranslate()
{
    m_header->setTitle(kFxRatesTitle.text());
    m_header->setSubtitle(kFxRatesSubtitle.text());
    m_header->setBreadcrumbs(fxCrumbs(kFxRatesCrumb));
    m_ecb->setLabel(kFxRefreshEcb.text());
    m_sources->setToolTip(kFxOtherSources.text());
    findChild<QLabel *>(QStringLiteral("fxSourceEcbTitle"))->setText(kFxEcbName.text());
    findChild<QLabel *>(QStringLiteral("fxSourceEcbLine"))->setText(kFxEcbLine.text());
    findChild<QLabel *>(QStringLiteral("fxSourceOxrTitle"))->setText(QStringLiteral("OpenExchangeRates"));
    findChild<QLabel *>(QStringLiteral("fxSourceOxrLine"))->setText(kFxOxrLine.text());
    m_add->setText(kFxAddPin.text());
    m_filtersTitle->setText(kFxFilters.text());
    m_asOfLabel->setText(kFxAsOf.text());
    m_asOf->setPlaceholderText(ft::dateHint.text());
    m_apply->setText(kFxApply.text());
    m_clear->setText(kFxClear.text());
    m_emptyLabel->setText(kFxNoRates.text());
    render();
}

void FxRatesPage::render()
{
    const bool refreshing = isRefreshing();
    m_ecb->setBusy(refreshing);
    m_ecb->setEnabled(!refreshing);
    m_sources->setEnabled(!refreshing);
    m_apply->setEnabled(!m_loading);
    m_clear->setEnabled(!m_loading);
    // A pick only sets the filter; nothing loads until Apply.
    QPointer<FxRatesPage> self(this);
    const auto filterCodes = [](const QString &own) {
        QStringList codes = fxCurrencyCodes();
        const QString code = own.trimmed().toUpper();
        if (!code.isEmpty())
            codes << code;
        return codes;
    };
    fxConfigurePicker(m_basePicker, ft::base.text(), m_base, filterCodes(m_base), !m_loading, [self](QString code) {
        if (!self)
            return;
        self->m_base = code;
        QTimer::singleShot(0, self, [self] { if (self) self->render(); });
    });
    fxConfigurePicker(m_quotePicker, ft::quote.text(), m_quote, filterCodes(m_quote), !m_loading, [self](QString code) {
        if (!self)
            return;
        self->m_quote = code;
        QTimer::singleShot(0, self, [self] { if (self) self->render(); });
    });

    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorCard->setVisible(m_error.has_value());
    m_spinner->setVisible(!m_error && m_loading);
    m_emptyCard->setVisible(!m_error && !m_loading && m_rows.isEmpty());
    m_tableCard->setVisible(!m_error && !m_loading && !m_rows.isEmpty());
    if (m_tableCard->isVisibleTo(this))
        renderTable();
}

void FxRatesPage::renderTable()
{
    m_table->clear();
    fxSetHeadings(m_table,
                  {ft::base.text(), ft::quote.text(), kFxColRate.text(), kFxColAsOf.text(), kFxColSource.text(), kFxColRef.text()}, {2});
    m_table->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const Json &row = m_rows.at(r);
        fxSetCell(m_table, r, 0, fxTextOf(row, "base_code"));
        fxSetCell(m_table, r, 1, fxTextOf(row, "quote_code"));
        fxSetCell(m_table, r, 2, _fmt(json::find(row, "rate")), true);
        fxSetCell(m_table, r, 3, fxTextOf(row, "as_of").left(10));
        auto *chipBox = new QWidget;
        auto *chipRow = new QHBoxLayout(chipBox);
        chipRow->setContentsMargins(0, 4, 0, 4);
        chipRow->addWidget(new SourceChip(fxTextOf(row, "source"), chipBox));
        chipRow->addStretch();
        m_table->setCellWidget(r, 4, chipBox);
        fxSetCell(m_table, r, 5, fxTextOf(row, "provider_ref"));
    }
    fxFitTable(m_table);
}

void FxRatesPage::_load()
{
    m_loading = true;
    m_error.reset();
    render();
    QueryParams query;
    const QString base = m_base.trimmed().toUpper();
    const QString quote = m_quote.trimmed().toUpper();
    const QString asOf = m_asOf->text().trimmed();
    if (!base.isEmpty())
        query.append({QStringLiteral("base"), base});
    if (!quote.isEmpty())
        query.append({QStringLiteral("quote"), quote});
    if (!asOf.isEmpty())
        query.append({QStringLiteral("as_of"), asOf});
    m_loadAction->run([query] { return ApiClient::instance().get(QStringLiteral("/accounting/fx/rates"), query); },
                      [this](ApiResponse answer) {
                          m_loading = false;
                          if (!answer.isSuccess())
                              m_error = answer.message();
                          else
                              m_rows = fxObjects(answer.list());
                          render();
                      });
}

void FxRatesPage::_refreshFrom(const QString &label, const QString &source)
{
    const QString path = QStringLiteral("/accounting/fx/refresh?source=") + source;
    m_refreshAction->run([path] { return ApiClient::instance().post(path, Json::object()); },
                         [this, label](ApiResponse answer) {
                             if (!answer.isSuccess()) {
                                 fxSnack(this, kFxRefreshFailed.text().arg(label, answer.message()), true);
                                 return;
                             }
                             const Json &body = answer.body();
                             const Json *count = json::find(body, "rows_upserted");
                             const QString rows = count && !count->is_null() ? json::textForm(*count).value_or(QStringLiteral("0"))
                                                                             : QStringLiteral("0");
                             fxSnack(this, kFxRefreshDone.text().arg(label, rows), false);
                             _load();
                         });
}

void FxRatesPage::_refreshEcb()
{
    _refreshFrom(QStringLiteral("ECB"), QStringLiteral("ecb"));
}

void FxRatesPage::_refreshOxr()
{
    _refreshFrom(QStringLiteral("OpenExchangeRates"), QStringLiteral("openexchangerates"));
}

void FxRatesPage::_addRate()
{
    fxRunRateDialog(QPointer<FxRatesPage>(this));
}

void FxRatesPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_header)
        retranslate();
    QWidget::changeEvent(event);
}

// ---- add / pin dialog ----

FxRateAddDialog::FxRateAddDialog(QWidget *parent) : QDialog(parent)
{
    m_saveAction = new PageAction(this, PageAction::Mode::Exclusive);
    m_saveAction->setShowsFailures(false);
    connect(m_saveAction, &PageAction::busyChanged, this, [this](bool busy) {
        m_saving = busy;
        render();
    });
    connect(m_saveAction, &PageAction::failed, this, [this](const QString &sentence) {
        m_error = sentence;
        render();
    });
    QVBoxLayout *column = fxDialogColumn(this, QStringLiteral("fxRateAddDialog"), &m_title);
    setFixedWidth(420);
    auto *pickers = new QHBoxLayout;
    pickers->setSpacing(12);
    m_basePicker = fxPicker(QStringLiteral("fxRateBase"), this);
    m_quotePicker = fxPicker(QStringLiteral("fxRateQuote"), this);
    pickers->addWidget(m_basePicker, 1);
    pickers->addWidget(m_quotePicker, 1);
    column->addLayout(pickers);
    m_rate = fxTextField(QStringLiteral("fxRateValue"), this);
    m_rate->edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), m_rate->edit));
    m_rate->help->show();
    column->addWidget(m_rate->box);
    m_asOf = fxTextField(QStringLiteral("fxRateAsOf"), this);
    m_asOf->edit->setText(_todayISO());
    column->addWidget(m_asOf->box);
    m_ref = fxTextField(QStringLiteral("fxRateRef"), this);
    column->addWidget(m_ref->box);
    m_errorLabel = fxLabel(QStringLiteral("fxRateAddError"), this);
    fxTone(m_errorLabel, &erptone::error);
    column->addWidget(m_errorLabel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = fxTextButton(QStringLiteral("fxRateCancel"), this);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_cancel);
    m_saveButton = new FxBusyButton(QStringLiteral("fxRateSave"), QString(), true, this);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { _save(); });
    buttons->addWidget(m_saveButton);
    column->addLayout(buttons);
    retranslate();
}

FxRateAddDialog::~FxRateAddDialog()
{
    delete m_rate;
    delete m_asOf;
    delete m_ref;
}

void FxRateAddDialog::chooseBase(const QString &code)
{
    m_base = code;
    m_error.reset();
    QPointer<FxRateAddDialog> self(this);
    QTimer::singleShot(0, this, [self] { if (self) self->render(); });
}

void FxRateAddDialog::chooseQuote(const QString &code)
{
    m_quote = code;
    m_error.reset();
    QPointer<FxRateAddDialog> self(this);
    QTimer::singleShot(0, this, [self] { if (self) self->render(); });
}

void FxRateAddDialog::retranslate()
{
    m_title->setText(kFxAddTitle.text());
    setWindowTitle(kFxAddTitle.text());
    m_rate->label->setText(kFxRateReq.text());
    m_rate->help->setText(kFxRateHelp.text());
    m_asOf->label->setText(kFxAsOfReq.text());
    m_asOf->edit->setPlaceholderText(ft::dateHint.text());
    m_ref->label->setText(kFxProviderRef.text());
    m_ref->edit->setPlaceholderText(kFxProviderHint.text());
    m_cancel->setText(ft::cancel.text());
    m_saveButton->setLabel(ft::save.text());
    render();
}

void FxRateAddDialog::render()
{
    QPointer<FxRateAddDialog> self(this);
    const auto withOther = [](const std::optional<QString> &other) {
        QStringList codes = fxCurrencyCodes();
        const QString code = other.value_or(QString()).trimmed().toUpper();
        if (!code.isEmpty())
            codes << code;
        return codes;
    };
    fxConfigurePicker(m_basePicker, kFxBaseReq.text(), m_base, withOther(m_quote), !m_saving, [self](QString code) {
        if (self)
            self->chooseBase(code);
    });
    fxConfigurePicker(m_quotePicker, kFxQuoteReq.text(), m_quote, withOther(m_base), !m_saving, [self](QString code) {
        if (self)
            self->chooseQuote(code);
    });
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
    m_cancel->setEnabled(!m_saving);
    m_saveButton->setEnabled(!m_saving);
    m_saveButton->setBusy(m_saving);
}

bool FxRateAddDialog::validateFields()
{
    bool ok = true;
    bool parsed = false;
    const double rate = m_rate->text().trimmed().toDouble(&parsed);
    if (!parsed || !std::isfinite(rate) || rate <= 0) {
        m_rate->setError(kFxPositiveRate.text());
        ok = false;
    } else {
        m_rate->setError(std::nullopt);
    }
    if (!fxIsIsoDateShape(m_asOf->text().trimmed())) {
        m_asOf->setError(ft::dateHint.text());
        ok = false;
    } else {
        m_asOf->setError(std::nullopt);
    }
    return ok;
}

void FxRateAddDialog::_save()
{
    if (m_saving || !validateFields())
        return;
    const QString base = m_base.value_or(QString()).trimmed().toUpper();
    const QString quote = m_quote.value_or(QString()).trimmed().toUpper();
    if (const std::optional<QString> problem = fxPairProblem(base, quote)) {
        m_error = *problem;
        render();
        return;
    }
    m_error.reset();
    Json body = Json::object();
    body["base_code"] = base;
    body["quote_code"] = quote;
    body["rate"] = m_rate->text().trimmed().toDouble();
    body["as_of"] = m_asOf->text().trimmed();
    body["provider_ref"] = m_ref->text().trimmed();
    m_saveAction->run([body] { return ApiClient::instance().post(QStringLiteral("/accounting/fx/rates"), body); },
                      [this](ApiResponse answer) {
                          if (!isVisible())
                              return;
                          if (answer.isSuccess()) {
                              accept();
                              return;
                          }
                          m_error = answer.message();
                          render();
                      });
}

void FxRateAddDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_title)
        retranslate();
    QDialog::changeEvent(event);
}

// ---- overrides page ----

FxOverridesPage::FxOverridesPage(QWidget *parent) : QWidget(parent)
{
    m_loadAction = new PageAction(this, PageAction::Mode::LatestWins);
    m_loadAction->setShowsFailures(false);
    connect(m_loadAction, &PageAction::failed, this, [this](const QString &sentence) {
        m_loading = false;
        m_error = sentence;
        render();
    });
    m_deleteAction = new PageAction(this, PageAction::Mode::Exclusive);
    m_deleteAction->setShowsFailures(false);
    connect(m_deleteAction, &PageAction::failed, this,
            [this](const QString &sentence) { fxSnack(this, kFxDeleteFailed.text().arg(sentence), true); });

    QVBoxLayout *column = fxPageColumn(this, QStringLiteral("fxOverridesPage"));
    m_add = fxFilledButton(QStringLiteral("fxAddOverride"), QStringLiteral("add"), this);
    connect(m_add, &QPushButton::clicked, this, [this] { _addOrEdit(); });
    m_header = buildPageHeader(kFxOverridesTitle.text(),
                               PageHeaderOptions{.actions = {m_add}, .breadcrumbs = fxCrumbs(kFxOverridesCrumb),
                                                 .subtitle = kFxOverridesSubtitle.text()},
                               this);
    column->addWidget(m_header);
    m_errorCard = fxErrorCard(QStringLiteral("fxOverridesError"), &m_errorLabel, this);
    column->addWidget(m_errorCard);
    m_spinner = fxSpinnerRow(QStringLiteral("fxOverridesLoading"), this);
    column->addWidget(m_spinner);
    m_emptyCard = fxMessageCard(QStringLiteral("fxOverridesEmpty"), &m_emptyLabel, this);
    column->addWidget(m_emptyCard);
    m_table = fxTable(QStringLiteral("fxOverridesTable"), nullptr);
    m_tableCard = _sectionCard(m_table, 0, this);
    column->addWidget(m_tableCard);
    column->addStretch(1);
    retranslate();
    _load();
}

QString FxOverridesPage::overridePath(const Json &row)
{
    const QString base = fxTextOf(row, "base_code");
    const QString quote = fxTextOf(row, "quote_code");
    if (!isAddressableSegment(base) || !isAddressableSegment(quote))
        return {};
    return QStringLiteral("/accounting/fx/overrides/") + encodePathSegment(base) + QLatin1Char('/') + encodePathSegment(quote);
}

void FxOverridesPage::retranslate()
{
    m_header->setTitle(kFxOverridesTitle.text());
    m_header->setSubtitle(kFxOverridesSubtitle.text());
    m_header->setBreadcrumbs(fxCrumbs(kFxOverridesCrumb));
    m_add->setText(kFxAddOverride.text());
    m_emptyLabel->setText(kFxNoOverrides.text());
    render();
}

void FxOverridesPage::render()
{
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorCard->setVisible(m_error.has_value());
    m_spinner->setVisible(!m_error && m_loading);
    m_emptyCard->setVisible(!m_error && !m_loading && m_rows.isEmpty());
    m_tableCard->setVisible(!m_error && !m_loading && !m_rows.isEmpty());
    if (m_tableCard->isVisibleTo(this))
        renderTable();
}

void FxOverridesPage::renderTable()
{
    m_table->clear();
    fxSetHeadings(m_table, {ft::base.text(), ft::quote.text(), kFxColMarkup.text(), kFxColFixed.text(), kFxColUpdated.text(), QString()},
                  {2, 3});
    m_table->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const Json &row = m_rows.at(r);
        fxSetCell(m_table, r, 0, fxTextOf(row, "base_code"));
        fxSetCell(m_table, r, 1, fxTextOf(row, "quote_code"));
        const Json *markup = json::find(row, "markup_bps");
        fxSetCell(m_table, r, 2, markup && !markup->is_null() ? json::textForm(*markup).value_or(QStringLiteral("0")) : QStringLiteral("0"),
                  true);
        const Json *fixed = json::find(row, "fixed_rate");
        fxSetCell(m_table, r, 3, fixed && !fixed->is_null() ? _fmt(fixed) : kFxDash, true);
        fxSetCell(m_table, r, 4, fxTextOf(row, "updated_at").section(QLatin1Char('T'), 0, 0));
        auto *actions = new QWidget;
        auto *line = new QHBoxLayout(actions);
        line->setContentsMargins(0, 0, 8, 0);
        line->setSpacing(4);
        line->addStretch();
        auto *edit = new QToolButton(actions);
        edit->setObjectName(QStringLiteral("fxOverrideEdit"));
        edit->setAutoRaise(true);
        edit->setToolTip(kFxEdit.text());
        VandoTheme::follow(edit, [edit] { edit->setIcon(VandoIcons::icon(QStringLiteral("edit"), erptone::hint(), 18)); });
        connect(edit, &QToolButton::clicked, this, [this, row] { _addOrEdit(row); });
        auto *remove = new QToolButton(actions);
        remove->setObjectName(QStringLiteral("fxOverrideDelete"));
        remove->setAutoRaise(true);
        remove->setToolTip(kFxDelete.text());
        VandoTheme::follow(remove, [remove] {
            remove->setIcon(VandoIcons::icon(QStringLiteral("delete_outline"), erptone::on(QColor(0xFFD32F2F)), 18));
        });
        connect(remove, &QToolButton::clicked, this, [this, row] { _delete(row); });
        line->addWidget(edit);
        line->addWidget(remove);
        m_table->setCellWidget(r, 5, actions);
    }
    fxFitTable(m_table);
}

void FxOverridesPage::_load()
{
    m_loading = true;
    m_error.reset();
    render();
    m_loadAction->run([] { return ApiClient::instance().get(QStringLiteral("/accounting/fx/overrides")); },
                      [this](ApiResponse answer) {
                          m_loading = false;
                          if (!answer.isSuccess())
                              m_error = answer.message();
                          else
                              m_rows = fxObjects(answer.list());
                          render();
                      });
}

void FxOverridesPage::_addOrEdit(std::optional<Json> existing)
{
    fxRunOverrideDialog(QPointer<FxOverridesPage>(this), std::move(existing));
}

void FxOverridesPage::_delete(const Json &row)
{
    fxDeleteOverride(QPointer<FxOverridesPage>(this), row, QPointer<PageAction>(m_deleteAction));
}

void FxOverridesPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_header)
        retranslate();
    QWidget::changeEvent(event);
}

// ---- override dialog ----

FxOverrideDialog::FxOverrideDialog(std::optional<Json> existing, QWidget *parent) : QDialog(parent), m_existing(std::move(existing))
{
    m_saveAction = new PageAction(this, PageAction::Mode::Exclusive);
    m_saveAction->setShowsFailures(false);
    connect(m_saveAction, &PageAction::busyChanged, this, [this](bool busy) {
        m_saving = busy;
        render();
    });
    connect(m_saveAction, &PageAction::failed, this, [this](const QString &sentence) {
        m_error = sentence;
        render();
    });
    m_lookupAction = new PageAction(this, PageAction::Mode::LatestWins);
    m_lookupAction->setShowsFailures(false); // a failed lookup leaves the built-in list, silently

    QVBoxLayout *column = fxDialogColumn(this, QStringLiteral("fxOverrideDialog"), &m_title);
    QWidget *window = parent ? parent->window() : nullptr;
    m_contentWidth = contentWidthFor(window ? window->width() : 1024);
    m_sideBySide = m_contentWidth >= 380;
    setFixedWidth(m_contentWidth + 48);
    m_pickRow = new QBoxLayout(m_sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_pickRow->setSpacing(12);
    m_basePicker = fxPicker(QStringLiteral("fxOverrideBase"), this);
    m_quotePicker = fxPicker(QStringLiteral("fxOverrideQuote"), this);
    m_pickRow->addWidget(m_basePicker, 1);
    m_pickRow->addWidget(m_quotePicker, 1);
    column->addLayout(m_pickRow);
    m_markup = fxTextField(QStringLiteral("fxOverrideMarkup"), this);
    m_markup->edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]*")), m_markup->edit));
    m_markup->help->show();
    column->addWidget(m_markup->box);
    m_fixed = fxTextField(QStringLiteral("fxOverrideFixed"), this);
    m_fixed->edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), m_fixed->edit));
    m_fixed->help->show();
    column->addWidget(m_fixed->box);
    m_errorLabel = fxLabel(QStringLiteral("fxOverrideError"), this);
    fxTone(m_errorLabel, &erptone::error);
    column->addWidget(m_errorLabel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = fxTextButton(QStringLiteral("fxOverrideCancel"), this);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_cancel);
    m_saveButton = new FxBusyButton(QStringLiteral("fxOverrideSave"), QString(), true, this);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { _save(); });
    buttons->addWidget(m_saveButton);
    column->addLayout(buttons);

    if (m_existing) {
        m_base = _asCurrencyCode(json::find(*m_existing, "base_code"));
        m_quote = _asCurrencyCode(json::find(*m_existing, "quote_code"));
        const Json *markup = json::find(*m_existing, "markup_bps");
        m_markup->edit->setText(markup && !markup->is_null() ? json::textForm(*markup).value_or(QStringLiteral("0")) : QStringLiteral("0"));
        const Json *fixed = json::find(*m_existing, "fixed_rate");
        if (fixed && !fixed->is_null())
            m_fixed->edit->setText(_fmt(fixed));
    } else {
        m_markup->edit->setText(QStringLiteral("0"));
    }
    retranslate();
    _loadLookupCurrencies();
}

FxOverrideDialog::~FxOverrideDialog()
{
    delete m_markup;
    delete m_fixed;
}

QLineEdit *FxOverrideDialog::markupInput() const
{
    return m_markup->edit;
}

QLineEdit *FxOverrideDialog::fixedInput() const
{
    return m_fixed->edit;
}

int FxOverrideDialog::contentWidthFor(int windowWidth)
{
    return windowWidth >= 560 ? 420 : int(windowWidth * 0.88);
}

std::optional<QString> FxOverrideDialog::_asCurrencyCode(const Json *value)
{
    const QString code = value && !value->is_null() ? json::textForm(*value).value_or(QString()).trimmed().toUpper() : QString();
    if (code.isEmpty())
        return std::nullopt;
    return code;
}

Json FxOverrideDialog::_extractList(const Json &body)
{
    if (body.is_array())
        return body;
    if (body.is_object()) {
        const Json *data = json::find(body, "data");
        if (data && data->is_array())
            return *data;
    }
    return Json::array();
}

QList<CurrencyOption> FxOverrideDialog::lookupCurrencies(const Json &body)
{
    const Json items = _extractList(body);
    QList<CurrencyOption> options;
    QStringList seen;
    for (const Json &item : items) {
        if (!item.is_object())
            continue;
        const QString code = fxTextOf(item, "code").trimmed().toUpper();
        if (code.isEmpty() || seen.contains(code))
            continue;
        const Json *nameValue = json::find(item, "name");
        QString name = nameValue && !nameValue->is_null() ? fxTextOf(item, "name").trimmed() : code;
        if (name.isEmpty())
            name = code;
        seen << code;
        options.append(CurrencyOption(code, name));
    }
    std::sort(options.begin(), options.end(), [](const CurrencyOption &a, const CurrencyOption &b) { return a.code() < b.code(); });
    return options;
}

QStringList FxOverrideDialog::_currencyOptions() const
{
    QStringList codes;
    for (const CurrencyOption &option : m_lookup.isEmpty() ? fxCurrencies() : m_lookup)
        codes << option.code();
    const auto ensurePresent = [&codes](const std::optional<QString> &code) {
        const QString wanted = code.value_or(QString()).trimmed().toUpper();
        if (!wanted.isEmpty() && !codes.contains(wanted))
            codes.prepend(wanted);
    };
    ensurePresent(m_base);
    ensurePresent(m_quote);
    return codes;
}

void FxOverrideDialog::_loadLookupCurrencies()
{
    m_lookupAction->run([] { return ApiClient::instance().get(QStringLiteral("/lookups/currencies")); },
                        [this](ApiResponse answer) {
                            if (!answer.isSuccess())
                                return;
                            QList<CurrencyOption> options = lookupCurrencies(answer.body());
                            if (options.isEmpty())
                                return;
                            m_lookup = std::move(options);
                            render();
                        });
}

void FxOverrideDialog::chooseBase(const QString &code)
{
    m_base = code;
    m_error.reset();
    QPointer<FxOverrideDialog> self(this);
    QTimer::singleShot(0, this, [self] { if (self) self->render(); });
}

void FxOverrideDialog::chooseQuote(const QString &code)
{
    m_quote = code;
    m_error.reset();
    QPointer<FxOverrideDialog> self(this);
    QTimer::singleShot(0, this, [self] { if (self) self->render(); });
}

void FxOverrideDialog::retranslate()
{
    const QString title = _isEdit() ? kFxEditOverride.text() : kFxAddOverride.text();
    m_title->setText(title);
    setWindowTitle(title);
    m_markup->label->setText(kFxMarkupLabel.text());
    m_markup->help->setText(kFxMarkupHelp.text());
    m_fixed->label->setText(kFxFixedLabel.text());
    m_fixed->help->setText(kFxFixedHelp.text());
    m_cancel->setText(ft::cancel.text());
    m_saveButton->setLabel(ft::save.text());
    render();
}

void FxOverrideDialog::render()
{
    QPointer<FxOverrideDialog> self(this);
    const QStringList codes = _currencyOptions();
    // The pair of an override is its key: it cannot change once saved.
    const bool pickable = !_isEdit() && !m_saving;
    fxConfigurePicker(m_basePicker, kFxBaseReq.text(), m_base, codes, pickable, [self](QString code) {
        if (self)
            self->chooseBase(code);
    });
    fxConfigurePicker(m_quotePicker, kFxQuoteReq.text(), m_quote, codes, pickable, [self](QString code) {
        if (self)
            self->chooseQuote(code);
    });
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
    m_cancel->setEnabled(!m_saving);
    m_saveButton->setEnabled(!m_saving);
    m_saveButton->setBusy(m_saving);
}

bool FxOverrideDialog::validateFields()
{
    static const QRegularExpression whole(QStringLiteral("^-?\\d+$"));
    bool ok = true;
    const QString markup = m_markup->text().trimmed();
    bool fits = false;
    markup.toLongLong(&fits);
    if (!whole.match(markup).hasMatch() || !fits) {
        m_markup->setError(kFxInteger.text());
        ok = false;
    } else {
        m_markup->setError(std::nullopt);
    }
    const QString fixed = m_fixed->text().trimmed();
    bool parsed = false;
    const double rate = fixed.toDouble(&parsed);
    if (!fixed.isEmpty() && (!parsed || !std::isfinite(rate) || rate <= 0)) {
        m_fixed->setError(kFxPositiveOrBlank.text());
        ok = false;
    } else {
        m_fixed->setError(std::nullopt);
    }
    return ok;
}

void FxOverrideDialog::_save()
{
    if (m_saving || !validateFields())
        return;
    const QString base = m_base.value_or(QString()).trimmed().toUpper();
    const QString quote = m_quote.value_or(QString()).trimmed().toUpper();
    if (const std::optional<QString> problem = fxPairProblem(base, quote)) {
        m_error = *problem;
        render();
        return;
    }
    m_error.reset();
    Json body = Json::object();
    body["base_code"] = base;
    body["quote_code"] = quote;
    bool read = false;
    const qint64 markup = m_markup->text().trimmed().toLongLong(&read);
    body["markup_bps"] = read ? markup : 0;
    const QString fixed = m_fixed->text().trimmed();
    if (fixed.isEmpty())
        body["fixed_rate"] = nullptr;
    else
        body["fixed_rate"] = fixed.toDouble();
    m_saveAction->run([body] { return ApiClient::instance().put(QStringLiteral("/accounting/fx/overrides"), body); },
                      [this](ApiResponse answer) {
                          if (!isVisible())
                              return;
                          if (answer.isSuccess()) {
                              accept();
                              return;
                          }
                          m_error = answer.message();
                          render();
                      });
}

void FxOverrideDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_title)
        retranslate();
    QDialog::changeEvent(event);
}

// ---- registration ----

void registerFxPages(PageRegistry &registry)
{
    registry.add(QStringLiteral("accounting/FxRatesPage"), [](const PageArgs &, QWidget *parent) -> QWidget * { return new FxRatesPage(parent); });
    registry.add(QStringLiteral("accounting/FxOverridesPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new FxOverridesPage(parent); });
    registry.add(QStringLiteral("accounting/FxSettingsPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new FxSettingsPage(parent); });
    registry.add(QStringLiteral("accounting/FxRevaluationPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new FxRevaluationPage(parent); });
    registry.add(QStringLiteral("accounting/FxRestatementPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new FxRestatementPage(parent); });
}

} // namespace vando::accounting
