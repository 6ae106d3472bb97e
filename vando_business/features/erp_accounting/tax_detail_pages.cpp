#include "vando_business/features/erp_accounting/tax_detail_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/core/utils/date_format.h"
#include "vando_business/features/erp_accounting/accounting_values.h"
#include "vando_business/shared/custom_fields/custom_fields_detail_card.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/money/money.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/services/erp_service.h"
#include "vando_ui/src/kit/elided_label.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

#include <cmath>

namespace vando::accounting {

namespace tax_text {
const Tr3 back{"Back", "Retour", "Rudi"};
const Tr3 edit{"Edit", "Modifier", "Hariri"};
const Tr3 del{"Delete", "Supprimer", "Futa"};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 retry{"Retry", "Réessayer", "Jaribu tena"};
const Tr3 active{"ACTIVE", "ACTIF", "HAI"};
const Tr3 inactive{"INACTIVE", "INACTIF", "SI HAI"};
const Tr3 audit{"Audit", "Audit", "Ukaguzi"};
const Tr3 created{"Created", "Créé", "Imeundwa"};
const Tr3 lastUpdated{"Last Updated", "Dernière mise à jour", "Iliyosasishwa Mwisho"};
const Tr3 notFound{"%1 not found.", "%1 introuvable.", "%1 haikupatikana."};
const Tr3 deleted{"%1 deleted.", "%1 supprimé.", "%1 imefutwa."};
const Tr3 deleteQuestion{"Delete this %1?", "Supprimer cet élément (%1) ?", "Ungependa kufuta %1 hiki?"};
const Tr3 deleteExplanation{
    "The record will be hidden from pickers but its full history is preserved. You can restore it later from the Trash.",
    "L'enregistrement sera masqué des sélecteurs, mais tout son historique est conservé. Vous pourrez le restaurer plus tard depuis la corbeille.",
    "Rekodi itafichwa kwenye orodha za kuchagua lakini historia yake yote itahifadhiwa. Unaweza kuirejesha baadaye kutoka kwenye Tupio."};
const Tr3 failedToDelete{"Failed to delete", "Échec de la suppression", "Imeshindwa kufuta"};

const Tr3 accounting{"Accounting", "Comptabilité", "Uhasibu"};
const Tr3 tax{"Tax", "Taxe", "Ushuru"};
const Tr3 detail{"Detail", "Détail", "Maelezo"};
} // namespace tax_text

namespace {

const QString kTaxDash = QStringLiteral("—");
// The status colours of the banner; the theme makes them readable on either ground.
const QColor kTaxActiveTone(0x2E, 0x7D, 0x32);
const QColor kTaxInactiveTone(0x42, 0x42, 0x42);
const QColor kTaxDeleteRed(0xE5, 0x39, 0x35);

QString taxTextOf(const Json &value)
{
    return value.is_null() ? QString() : json::textForm(value).value_or(QString());
}

// The value under key, null when the record lacks it.
Json taxValue(const Json &record, std::string_view key)
{
    const Json *value = json::find(record, key);
    return value ? *value : Json();
}

// Audit dates: the date part of a timestamp; a shorter text stands as it is.
QString taxAuditDate(const Json &value)
{
    const QString text = taxTextOf(value);
    if (text.isEmpty())
        return kTaxDash;
    return text.size() < 10 ? text : text.left(10);
}

QLabel *taxCapsLabel(const QString &text, int pixels, QWidget *parent)
{
    auto *label = new QLabel(text.toUpper(), parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixels);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::hint())));
    return label;
}

QWidget *taxTileWidget(const TaxTile &tile, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("taxTile"));
    box->setProperty("tileLabel", tile.label);
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 16);
    v->setSpacing(0);
    QLabel *label = taxCapsLabel(tile.label, 11, box);
    label->setObjectName(QStringLiteral("taxTileLabel"));
    v->addWidget(label);
    v->addSpacing(4);
    const QString text = taxTextOf(tile.value);
    const bool empty = text.isEmpty();
    // Server text: never read as markup.
    auto *value = new QLabel(empty ? kTaxDash : text, box);
    value->setObjectName(QStringLiteral("taxTileValue"));
    value->setTextFormat(Qt::PlainText);
    value->setWordWrap(true);
    QFont font = value->font();
    font.setPixelSize(tile.emphasis ? 18 : 14);
    font.setBold(tile.emphasis);
    value->setFont(font);
    value->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(empty ? erptone::hint() : erptone::text())));
    v->addWidget(value);
    v->addSpacing(8);
    auto *divider = new QFrame(box);
    divider->setObjectName(QStringLiteral("taxTileDivider"));
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(erptone::css(erptone::border())));
    v->addWidget(divider);
    return box;
}

QPushButton *taxHeaderButton(const QString &name, const QString &icon, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setIcon(VandoIcons::icon(icon, VandoTheme::current().palette.primary, 18));
    VandoTheme::setStyleProperty(button, "vandoVariant", QStringLiteral("outlined"));
    return button;
}

// The red filled button of a destructive action (header and dialog alike).
QPushButton *taxDangerButton(const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setIcon(VandoIcons::icon(QStringLiteral("delete_outline"), Qt::white, 18));
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: none; border-radius: 6px; padding: 6px 14px; }"
                                         "QPushButton:disabled { background-color: %2; color: white; }")
                              .arg(kTaxDeleteRed.name(), kTaxDeleteRed.darker(130).name()));
    return button;
}

QString taxFailureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ConnectionFailure &failure) {
        return failure.message();
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace

// ---- value formatters ----

QString _humanType(const Json &value, const TaxLabelMap &labels)
{
    const QString code = taxTextOf(value);
    for (const auto &[key, label] : labels)
        if (key == code)
            return label.text();
    return code.isEmpty() ? kTaxDash : code;
}

QString _accountLabel(const Json &name, const Json &code, const Json &id)
{
    const QString n = taxTextOf(name).trimmed();
    const QString c = taxTextOf(code).trimmed();
    if (!n.isEmpty() && !c.isEmpty())
        return c + QStringLiteral(" · ") + n;
    if (!n.isEmpty())
        return n;
    if (!c.isEmpty())
        return c;
    const QString i = taxTextOf(id).trimmed();
    return i.isEmpty() ? kTaxDash : i;
}

QString _pct(const Json &value)
{
    if (value.is_null())
        return kTaxDash;
    const QString text = taxTextOf(value);
    // The percentage is worked out on the decimal as written, so 0.07 reads "7 %" as 0.16 reads
    // "16 %" (times 100 in binary fractions it would come out a hair above 7, "7.00 %").
    const std::optional<Decimal> exact = Decimal::parse(text.trimmed(), 12);
    if (exact && std::abs(exact->units) < 1'000'000'000'000'000LL) {
        const auto power = [](int n) {
            qint64 p = 1;
            while (n-- > 0)
                p *= 10;
            return p;
        };
        if (exact->scale <= 2)
            return QString::number(exact->units * power(2 - exact->scale)) + QStringLiteral(" %");
        const qint64 whole = power(exact->scale - 2);
        if (exact->units % whole == 0)
            return QString::number(exact->units / whole) + QStringLiteral(" %");
        // Hundredths of a per cent, halves away from zero.
        qint64 hundredths = 0;
        if (exact->scale <= 4) {
            hundredths = exact->units * power(4 - exact->scale);
        } else {
            const qint64 step = power(exact->scale - 4);
            const qint64 magnitude = (std::abs(exact->units) + step / 2) / step;
            hundredths = exact->units < 0 ? -magnitude : magnitude;
        }
        const qint64 magnitude = std::abs(hundredths);
        return (hundredths < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) + QLatin1Char('.')
            + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0')) + QStringLiteral(" %");
    }
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return text;
    const double p = number * 100;
    if (p == std::trunc(p))
        return QString::number(p, 'f', 0) + QStringLiteral(" %");
    return QString::number(p, 'f', 2) + QStringLiteral(" %");
}

QString _money(const Json &value, const QString &currency)
{
    if (value.is_null())
        return kTaxDash;
    const std::optional<Money> amount = Money::fromJson(value, currencyDecimals(currency));
    if (!amount)
        return taxTextOf(value);
    const QString magnitude = amount->groupedMagnitude();
    const QString body = currency.isEmpty() ? magnitude : currency + QLatin1Char(' ') + magnitude;
    return amount->isNegative() ? QLatin1Char('-') + body : body;
}

// ---- the row of tiles ----

TaxTileRow::TaxTileRow(const QList<TaxTile> &tiles, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("taxTileRow"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(0);
    for (const TaxTile &tile : tiles)
        m_tiles.append(taxTileWidget(tile, this));
    arrange(false);
}

void TaxTileRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(event->size().width() >= TaxDetailScaffold::kWideWidth);
}

void TaxTileRow::arrange(bool sideBySide)
{
    if (m_arranged && sideBySide == m_sideBySide)
        return;
    m_arranged = true;
    m_sideBySide = sideBySide;
    auto *grid = static_cast<QGridLayout *>(layout());
    for (QWidget *tile : std::as_const(m_tiles))
        grid->removeWidget(tile);
    for (int i = 0; i < grid->columnCount(); ++i)
        grid->setColumnStretch(i, 0);
    for (int i = 0; i < m_tiles.size(); ++i) {
        if (sideBySide) {
            grid->addWidget(m_tiles.at(i), 0, i, Qt::AlignTop);
            grid->setColumnStretch(i, 1);
        } else {
            grid->addWidget(m_tiles.at(i), i, 0);
        }
    }
    if (!sideBySide)
        grid->setColumnStretch(0, 1);
}

// ---- the frame ----

TaxDetailScaffold::TaxDetailScaffold(QString id, TaxDetailSpec spec, QWidget *parent)
    : QWidget(parent), m_id(std::move(id)), m_spec(std::move(spec))
{
    setObjectName(QStringLiteral("taxDetailPage"));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("taxDetailScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *column = new QWidget(scroll);
    column->setObjectName(QStringLiteral("taxDetailColumn"));
    scroll->setWidget(column);
    page->addWidget(scroll);
    m_column = new QVBoxLayout(column);
    m_column->setSpacing(0);
    m_laidOutMargin = outerMargin();
    m_column->setContentsMargins(m_laidOutMargin, m_laidOutMargin, m_laidOutMargin, m_laidOutMargin);
    buildHeader();
    m_column->addSpacing(24);

    m_loadingView = new QWidget(column);
    m_loadingView->setObjectName(QStringLiteral("taxDetailLoading"));
    auto *loading = new QHBoxLayout(m_loadingView);
    loading->setContentsMargins(0, 64, 0, 64);
    loading->addStretch();
    loading->addWidget(new VandoSpinner(36, 4, m_loadingView));
    loading->addStretch();
    m_column->addWidget(m_loadingView);

    m_errorView = new QWidget(column);
    m_errorView->setObjectName(QStringLiteral("taxDetailError"));
    auto *error = new QVBoxLayout(m_errorView);
    m_errorLabel = new QLabel(m_errorView);
    m_errorLabel->setObjectName(QStringLiteral("taxDetailErrorText"));
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setWordWrap(true);
    error->addWidget(m_errorLabel);
    error->addSpacing(12);
    m_retry = new QPushButton(m_errorView);
    m_retry->setObjectName(QStringLiteral("taxDetailRetry"));
    VandoTheme::setStyleProperty(m_retry, "vandoVariant", QStringLiteral("text"));
    connect(m_retry, &QPushButton::clicked, this, [this] { _load(); });
    error->addWidget(m_retry, 0, Qt::AlignHCenter);
    m_column->addWidget(m_errorView);

    m_recordView = new QWidget(column);
    m_recordView->setObjectName(QStringLiteral("taxDetailRecord"));
    m_recordLayout = new QVBoxLayout(m_recordView);
    m_recordLayout->setContentsMargins(0, 0, 0, 0);
    m_recordLayout->setSpacing(0);
    m_column->addWidget(m_recordView);
    m_column->addStretch(1);

    VandoTheme::onChange(this, [this] { render(); });
    render();
    _load();
}

TaxDetailScaffold::~TaxDetailScaffold() = default;

int TaxDetailScaffold::outerMargin() const
{
    return width() >= kWideWidth ? 24 : 16;
}

void TaxDetailScaffold::buildHeader()
{
    m_back = taxHeaderButton(QStringLiteral("taxDetailBack"), QStringLiteral("arrow_back"), this);
    connect(m_back, &QPushButton::clicked, this, [this] {
        if (AppRouter *router = AppServices::find<AppRouter>())
            router->go(m_spec.listRoute);
    });
    m_edit = taxHeaderButton(QStringLiteral("taxDetailEdit"), QStringLiteral("edit"), this);
    connect(m_edit, &QPushButton::clicked, this, [this] {
        if (AppRouter *router = AppServices::find<AppRouter>())
            router->go(m_spec.editRouteBase + QLatin1Char('/') + encodePathSegment(m_id) + QStringLiteral("/edit"));
    });
    m_delete = taxDangerButton(QStringLiteral("taxDetailDelete"), this);
    // Stands as tall as the outlined buttons beside it.
    m_back->setText(tax_text::back.text());
    m_back->ensurePolished();
    m_delete->setMinimumHeight(m_back->sizeHint().height());
    // The ring stands where the icon was while the request runs.
    auto *ringRow = new QHBoxLayout(m_delete);
    ringRow->setContentsMargins(12, 0, 0, 0);
    auto *ring = new VandoSpinner(14, 2, m_delete);
    ring->setObjectName(QStringLiteral("taxDetailDeleteRing"));
    ring->setColor(Qt::white);
    ring->hide();
    ringRow->addWidget(ring, 0, Qt::AlignVCenter);
    ringRow->addStretch(1);
    connect(m_delete, &QPushButton::clicked, this, [this] { _confirmAndDelete(); });

    QStringList crumbs;
    for (const Tr3 &crumb : std::as_const(m_spec.breadcrumbs))
        crumbs.append(crumb.text());
    VandoPageHeader *header = buildVandoPageHeader(m_spec.title.text(), {m_back.data(), m_edit.data(), m_delete.data()}, crumbs, std::nullopt, this);
    header->setObjectName(QStringLiteral("taxDetailHeader"));
    if (m_header) {
        m_column->replaceWidget(m_header, header);
        m_header->hide();
        m_header->deleteLater();
    } else {
        m_column->insertWidget(0, header);
    }
    m_header = header;
}

QString TaxDetailScaffold::tileText(const QString &label) const
{
    for (QWidget *tile : m_recordView->findChildren<QWidget *>(QStringLiteral("taxTile")))
        if (tile->property("tileLabel").toString() == label)
            if (auto *value = tile->findChild<QLabel *>(QStringLiteral("taxTileValue")))
                return value->text();
    return {};
}

void TaxDetailScaffold::render()
{
    const VandoPalette &p = VandoTheme::current().palette;
    const bool shown = !m_loading && !m_error && m_data;
    m_back->setText(tax_text::back.text());
    m_edit->setText(tax_text::edit.text());
    m_delete->setText(tax_text::del.text());
    m_edit->setVisible(shown);
    m_delete->setVisible(shown);
    m_edit->setEnabled(!m_deleting);
    m_delete->setEnabled(!m_deleting);
    if (auto *ring = m_delete->findChild<VandoSpinner *>(QStringLiteral("taxDetailDeleteRing")))
        ring->setVisible(m_deleting);
    m_delete->setIcon(m_deleting ? QIcon() : VandoIcons::icon(QStringLiteral("delete_outline"), Qt::white, 18));

    m_loadingView->setVisible(m_loading);
    m_errorView->setVisible(!m_loading && m_error.has_value());
    if (m_error)
        m_errorLabel->setText(*m_error);
    m_errorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::on(p.error, p.scaffoldBackground))));
    m_retry->setText(tax_text::retry.text());
    m_retry->setIcon(VandoIcons::icon(QStringLiteral("refresh"), p.primaryText, 18));
    m_recordView->setVisible(shown);
    if (shown)
        renderRecord();
    if (m_extraView)
        m_extraView->setVisible(shown);
    if (m_customFields)
        m_customFields->setVisible(shown);
}

QWidget *TaxDetailScaffold::_card(const QString &title, QWidget *content, QWidget *parent)
{
    const VandoPalette &p = VandoTheme::current().palette;
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("taxDetailCard"));
    card->setStyleSheet(QStringLiteral("#taxDetailCard { border: 1px solid %1; border-radius: 8px; background: %2; }")
                            .arg(p.border.name(), p.card.name()));
    auto *v = new QVBoxLayout(card);
    const int inner = outerMargin();
    v->setContentsMargins(inner, inner, inner, inner);
    v->setSpacing(0);
    QLabel *heading = taxCapsLabel(title, 12, card);
    heading->setObjectName(QStringLiteral("taxDetailCardTitle"));
    QFont font = heading->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    heading->setFont(font);
    v->addWidget(heading);
    v->addSpacing(16);
    content->setParent(card);
    v->addWidget(content);
    return card;
}

QWidget *TaxDetailScaffold::_statusBanner(const Json &record, QWidget *parent)
{
    // Only the boolean true is active: 1 or "true" from a careless writer is not.
    const Json *flag = json::find(record, "is_active");
    const bool active = flag && flag->is_boolean() && flag->get<bool>();
    const VandoTheme::ChipColors colors = VandoTheme::chipColors(active ? kTaxActiveTone : kTaxInactiveTone);
    QColor border = colors.text;
    border.setAlphaF(0.3);
    auto *banner = new QFrame(parent);
    banner->setObjectName(QStringLiteral("taxStatusBanner"));
    banner->setProperty("active", active);
    banner->setStyleSheet(QStringLiteral("#taxStatusBanner { background: %1; border: 1px solid %2; border-radius: 8px; }")
                              .arg(erptone::css(colors.fill), erptone::css(border)));
    auto *h = new QHBoxLayout(banner);
    h->setContentsMargins(12, 12, 12, 12);
    h->setSpacing(8);
    auto *icon = new QLabel(banner);
    icon->setPixmap(VandoIcons::icon(active ? QStringLiteral("check_circle") : QStringLiteral("remove_circle_outline"), colors.text, 20).pixmap(20, 20));
    h->addWidget(icon);
    auto *word = new QLabel((active ? tax_text::active : tax_text::inactive).text(), banner);
    word->setObjectName(QStringLiteral("taxStatusWord"));
    QFont bold = word->font();
    bold.setBold(true);
    word->setFont(bold);
    word->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(erptone::css(colors.text)));
    h->addWidget(word);
    const QString subtitle = m_spec.statusSubtitle ? m_spec.statusSubtitle(record) : QString();
    if (!subtitle.isEmpty()) {
        h->addSpacing(8);
        auto *line = new ElidedLabel(subtitle, 1, banner);
        line->setObjectName(QStringLiteral("taxStatusSubtitle"));
        QColor tone = colors.text;
        tone.setAlphaF(0.85);
        QPalette palette = line->palette();
        palette.setColor(QPalette::WindowText, tone);
        line->setPalette(palette);
        h->addWidget(line, 1);
    } else {
        h->addStretch(1);
    }
    return banner;
}

void TaxDetailScaffold::renderRecord()
{
    // Deleted at once, so that nothing finds the last drawing's tiles beside the new ones.
    while (QLayoutItem *item = m_recordLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const Json &record = *m_data;
    if (m_spec.showStatus) {
        m_recordLayout->addWidget(_statusBanner(record, m_recordView));
        m_recordLayout->addSpacing(16);
    }
    QList<TaxDetailSection> sections = m_spec.sectionsBuilder ? m_spec.sectionsBuilder(record) : QList<TaxDetailSection>();
    sections.append({tax_text::audit.text(),
                     {{{tax_text::created.text(), Json(taxAuditDate(taxValue(record, "created_at")).toStdString())},
                       {tax_text::lastUpdated.text(), Json(taxAuditDate(taxValue(record, "updated_at")).toStdString())}}}});
    for (qsizetype i = 0; i < sections.size(); ++i) {
        const TaxDetailSection &section = sections.at(i);
        auto *rows = new QWidget(m_recordView);
        auto *v = new QVBoxLayout(rows);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        for (const QList<TaxTile> &row : section.rows)
            v->addWidget(new TaxTileRow(row, rows));
        m_recordLayout->addWidget(_card(section.title, rows, m_recordView));
        // The Audit card is the last of the record's own; the further view keeps its 16 above.
        if (i + 1 < sections.size())
            m_recordLayout->addSpacing(16);
    }

    // Made once: the further view and the custom fields keep their own state across redraws.
    if (!m_extraView && m_spec.extraViewBuilder) {
        m_extraView = m_spec.extraViewBuilder(record, m_recordView->parentWidget());
        if (m_extraView) {
            const int at = m_column->indexOf(m_recordView) + 1;
            m_column->insertSpacing(at, 16);
            m_column->insertWidget(at + 1, m_extraView);
        }
    }
    if (!m_customFields) {
        m_customFields = new CustomFieldsDetailCard(QStringLiteral("accounting"), m_spec.resource, m_id, m_recordView->parentWidget());
        m_customFields->setObjectName(QStringLiteral("taxDetailCustomFields"));
        const int at = m_column->indexOf(m_extraView ? m_extraView : m_recordView) + 1;
        m_column->insertSpacing(at, 16);
        m_column->insertWidget(at + 1, m_customFields);
    }
}

QCoro::Task<> TaxDetailScaffold::_load()
{
    const int generation = ++m_generation;
    m_loading = true;
    m_error.reset();
    render();
    QPointer<TaxDetailScaffold> self(this);
    const ErpService service(QStringLiteral("accounting"), m_spec.resource);
    const QString id = m_id;
    std::optional<Json> record;
    std::exception_ptr raised;
    try {
        record = co_await service.getById(id);
        // Amounts without a currency of their own are the tenant's: know it before drawing them.
        co_await loadTenantCurrencyCode();
    } catch (...) {
        raised = std::current_exception();
    }
    if (!self || generation != m_generation)
        co_return;
    m_loading = false;
    if (raised) {
        m_error = taxFailureText(raised);
    } else if (!record || !record->is_object()) {
        m_data.reset();
        m_error = tax_text::notFound.text().arg(m_spec.title.text());
    } else {
        m_data = std::move(*record);
    }
    render();
}

std::optional<QString> TaxDetailScaffold::_serverError(const Json &data)
{
    if (!data.is_object())
        return std::nullopt;
    const Json *message = json::find(data, "message");
    if (!message || message->is_null())
        message = json::find(data, "error");
    const QString text = message ? taxTextOf(*message) : QString();
    const Json *details = json::find(data, "data");
    if (details && details->is_object() && !details->empty()) {
        QStringList entries;
        for (auto it = details->begin(); it != details->end(); ++it)
            entries.append(QString::fromStdString(it.key()) + QStringLiteral(": ") + taxTextOf(it.value()));
        const QString joined = entries.join(QStringLiteral(", "));
        return text.isEmpty() ? joined : text + QStringLiteral(" (") + joined + QLatin1Char(')');
    }
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QCoro::Task<> TaxDetailScaffold::_confirmAndDelete()
{
    if (m_deleting || !m_data)
        co_return;
    QPointer<TaxDetailScaffold> self(this);
    const QString title = m_spec.title.text();
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QLatin1String(kDeleteDialogName));
    dialog->setModal(true);
    dialog->setWindowTitle(tax_text::del.text());
    dialog->setMaximumWidth(480);
    auto *v = new QVBoxLayout(dialog);
    auto *question = new QLabel(tax_text::deleteQuestion.text().arg(title.toLower()), dialog);
    question->setObjectName(QStringLiteral("taxDetailDeleteQuestion"));
    question->setTextFormat(Qt::PlainText);
    question->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 16px;"));
    v->addWidget(question);
    auto *explanation = new QLabel(tax_text::deleteExplanation.text(), dialog);
    explanation->setWordWrap(true);
    v->addWidget(explanation);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(tax_text::cancel.text(), dialog);
    cancel->setObjectName(QStringLiteral("taxDetailDeleteCancel"));
    VandoTheme::setStyleProperty(cancel, "vandoVariant", QStringLiteral("text"));
    QPushButton *confirm = taxDangerButton(QStringLiteral("taxDetailDeleteConfirm"), dialog);
    confirm->setText(tax_text::del.text());
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    v->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    dialog->deleteLater();
    if (!self || result != QDialog::Accepted || m_deleting)
        co_return;

    m_deleting = true;
    render();
    const ErpService service(QStringLiteral("accounting"), m_spec.resource);
    const QString id = m_id;
    std::optional<ApiResponse> answer;
    std::exception_ptr raised;
    try {
        answer = co_await service.del(id);
    } catch (...) {
        raised = std::current_exception();
    }
    if (!self)
        co_return;
    m_deleting = false;
    if (answer && answer->isSuccess()) {
        render();
        VandoSnack::success(this, tax_text::deleted.text().arg(title));
        const QString listRoute = m_spec.listRoute;
        if (AppRouter *router = AppServices::find<AppRouter>())
            router->go(listRoute);
        co_return;
    }
    const QString failure = raised ? taxFailureText(raised) : _serverError(answer->data()).value_or(tax_text::failedToDelete.text());
    VandoSnack::error(this, failure);
    render();
}

void TaxDetailScaffold::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_header) {
        buildHeader();
        if (m_error && !m_loading && !m_data)
            m_error = tax_text::notFound.text().arg(m_spec.title.text());
        render();
    }
}

void TaxDetailScaffold::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int margin = outerMargin();
    if (margin == m_laidOutMargin)
        return;
    m_laidOutMargin = margin;
    m_column->setContentsMargins(margin, margin, margin, margin);
    if (!m_loading && !m_error && m_data)
        renderRecord();
}

// ---- the pages ----

namespace {

namespace tax_labels {
const TaxLabelMap taxTypesSubtitle{
    {"vat", {"VAT", "TVA", "VAT"}},
    {"withholding", {"Withholding Tax", "Retenue à la source", "Kodi ya Zuio"}},
    {"excise", {"Excise", "Droit d'accise", "Ushuru wa Bidhaa"}},
    {"custom", {"Custom Duty", "Droit de douane", "Ushuru wa Forodha"}},
    {"paye", {"PAYE", "PAYE", "PAYE"}},
};
const TaxLabelMap taxTypesTile{
    {"vat", {"VAT", "TVA", "VAT"}},
    {"withholding", {"Withholding", "Retenue", "Zuio"}},
    {"excise", {"Excise", "Droit d'accise", "Ushuru wa Bidhaa"}},
    {"custom", {"Custom Duty", "Droit de douane", "Ushuru wa Forodha"}},
    {"paye", {"PAYE", "PAYE", "PAYE"}},
};
const TaxLabelMap levels{
    {"country", {"Country", "Pays", "Nchi"}},
    {"state", {"State / Region", "État / région", "Jimbo / Eneo"}},
    {"county", {"County", "Comté", "Kaunti"}},
    {"city", {"City", "Ville", "Jiji"}},
    {"zone", {"Zone", "Zone", "Eneo"}},
};
const TaxLabelMap kinds{
    {"product", {"Product", "Produit", "Bidhaa"}},
    {"partner", {"Partner", "Partenaire", "Mshirika"}},
};
const TaxLabelMap transactionTypes{
    {"sales", {"Sales", "Ventes", "Mauzo"}},
    {"purchase", {"Purchases", "Achats", "Manunuzi"}},
    {"both", {"Both", "Les deux", "Zote mbili"}},
};
const TaxLabelMap returnStatuses{
    {"draft", {"Draft", "Brouillon", "Rasimu"}},
    {"generated", {"Generated", "Généré", "Imetengenezwa"}},
    {"filed", {"Filed", "Déposé", "Imewasilishwa"}},
    {"paid", {"Paid", "Payé", "Imelipwa"}},
    {"cancelled", {"Cancelled", "Annulé", "Imesitishwa"}},
    {"amended", {"Amended", "Modifié", "Imerekebishwa"}},
};
const TaxLabelMap certificateStatuses{
    {"draft", {"Draft", "Brouillon", "Rasimu"}},
    {"issued", {"Issued", "Émis", "Kimetolewa"}},
    {"sent", {"Sent to Vendor", "Envoyé au fournisseur", "Imetumwa kwa Muuzaji"}},
    {"cancelled", {"Cancelled", "Annulé", "Imesitishwa"}},
};
} // namespace tax_labels

namespace tax_tile {
const Tr3 name{"Name", "Nom", "Jina"};
const Tr3 code{"Code", "Code", "Msimbo"};
const Tr3 type{"Type", "Type", "Aina"};
const Tr3 rate{"Rate", "Taux", "Kiwango"};
const Tr3 glAccount{"GL Account", "Compte du grand livre", "Akaunti ya GL"};
const Tr3 description{"Description", "Description", "Maelezo"};
const Tr3 country{"Country", "Pays", "Nchi"};
const Tr3 filingUrl{"Filing URL", "URL de déclaration", "URL ya Kuwasilisha"};
const Tr3 contact{"Contact", "Contact", "Mawasiliano"};
const Tr3 level{"Level", "Niveau", "Ngazi"};
const Tr3 parent{"Parent", "Parent", "Mzazi"};
const Tr3 authority{"Authority", "Autorité", "Mamlaka"};
const Tr3 kind{"Kind", "Genre", "Aina"};
const Tr3 priority{"Priority", "Priorité", "Kipaumbele"};
const Tr3 appliesTo{"Applies To", "S'applique à", "Inatumika Kwa"};
const Tr3 taxRate{"Tax Rate", "Taux d'imposition", "Kiwango cha Kodi"};
const Tr3 fromJurisdiction{"From Jurisdiction", "Juridiction d'origine", "Kutoka Mamlaka"};
const Tr3 toJurisdiction{"To Jurisdiction", "Juridiction de destination", "Kwenda Mamlaka"};
const Tr3 productCategory{"Product Category", "Catégorie de produit", "Kundi la Bidhaa"};
const Tr3 partnerCategory{"Partner Category", "Catégorie de partenaire", "Kundi la Mshirika"};
const Tr3 effectiveFrom{"Effective From", "En vigueur du", "Inaanza Kutumika"};
const Tr3 effectiveTo{"Effective To", "En vigueur jusqu'au", "Inaisha Kutumika"};
const Tr3 notes{"Notes", "Notes", "Maelezo"};
const Tr3 status{"Status", "Statut", "Hali"};
const Tr3 periodStart{"Period Start", "Début de période", "Mwanzo wa Kipindi"};
const Tr3 periodEnd{"Period End", "Fin de période", "Mwisho wa Kipindi"};
const Tr3 dueDate{"Due Date", "Date d'échéance", "Tarehe ya Mwisho"};
const Tr3 totalTaxable{"Total Taxable", "Total imposable", "Jumla Inayotozwa Kodi"};
const Tr3 netTaxDue{"Net Tax Due", "Taxe nette due", "Kodi Halisi Inayodaiwa"};
const Tr3 amountPaid{"Amount Paid", "Montant payé", "Kiasi Kilicholipwa"};
const Tr3 filingReference{"Filing Reference", "Référence de dépôt", "Kumbukumbu ya Uwasilishaji"};
const Tr3 acknowledgementUrl{"Acknowledgement URL", "URL de l'accusé de réception", "URL ya Uthibitisho"};
const Tr3 number{"Number", "Numéro", "Nambari"};
const Tr3 issueDate{"Issue Date", "Date d'émission", "Tarehe ya Kutolewa"};
const Tr3 vendor{"Vendor", "Fournisseur", "Muuzaji"};
const Tr3 gross{"Gross", "Brut", "Jumla Ghafi"};
const Tr3 wht{"WHT", "WHT", "WHT"};
const Tr3 net{"Net", "Net", "Halisi"};
const Tr3 pdfUrl{"PDF URL", "URL du PDF", "URL ya PDF"};
const Tr3 vendorBill{"Vendor Bill", "Facture fournisseur", "Bili ya Muuzaji"};
const Tr3 vendorPayment{"Vendor Payment", "Paiement fournisseur", "Malipo ya Muuzaji"};
} // namespace tax_tile

namespace tax_section {
const Tr3 rate{"Rate", "Taux", "Kiwango"};
const Tr3 glDescription{"GL & Description", "Grand livre et description", "GL na Maelezo"};
const Tr3 authority{"Authority", "Autorité", "Mamlaka"};
const Tr3 jurisdiction{"Jurisdiction", "Juridiction", "Jimbo"};
const Tr3 category{"Category", "Catégorie", "Kategoria"};
const Tr3 rule{"Rule", "Règle", "Kanuni"};
const Tr3 conditions{"Conditions", "Conditions", "Masharti"};
const Tr3 taxReturn{"Return", "Déclaration", "Ritani"};
const Tr3 amounts{"Amounts", "Montants", "Kiasi"};
const Tr3 certificate{"Certificate", "Certificat", "Cheti"};
const Tr3 linkedDocuments{"Linked Documents", "Documents liés", "Nyaraka Zilizounganishwa"};
} // namespace tax_section

// The record's value under key, shown by the tile rule.
TaxTile taxRaw(const Tr3 &label, const Json &record, std::string_view key, bool emphasis = false)
{
    return {label.text(), taxValue(record, key), emphasis};
}

TaxTile taxShown(const Tr3 &label, const QString &text, bool emphasis = false)
{
    return {label.text(), Json(text.toStdString()), emphasis};
}

QString taxKeyText(const Json &record, std::string_view key)
{
    return taxTextOf(taxValue(record, key));
}

// A name, else the id: the name-or-id tiles of linked records.
QString taxNameOrId(const Json &record, std::string_view nameKey, std::string_view idKey)
{
    return _accountLabel(taxValue(record, nameKey), Json(), taxValue(record, idKey));
}

QString taxAccountOf(const Json &record, std::string_view name, std::string_view code, std::string_view id)
{
    return _accountLabel(taxValue(record, name), taxValue(record, code), taxValue(record, id));
}

QString taxMoneyOf(const Json &record, std::string_view key)
{
    return _money(taxValue(record, key), accountingCurrency(record));
}

// A date in the tenant's pattern; what does not read as a date is shown as it came.
QString taxDateOf(const Json &record, std::string_view key)
{
    const Json value = taxValue(record, key);
    if (value.is_null())
        return {};
    const QString formatted = formatDate(DateValue(value));
    return formatted.isEmpty() ? taxTextOf(value) : formatted;
}

TaxDetailSpec taxSpec(const QString &resource, const Tr3 &title, QList<Tr3> crumbs)
{
    const QString route = QStringLiteral("/accounting/") + resource;
    return {.resource = resource, .title = title, .breadcrumbs = std::move(crumbs), .listRoute = route, .editRouteBase = route};
}

} // namespace

TaxDetailSpec TaxRateDetailPage::spec()
{
    TaxDetailSpec spec = taxSpec(QStringLiteral("tax-rates"), {"Tax Rate", "Taux d'Imposition", "Kiwango cha Kodi"},
                                 {tax_text::accounting, {"Tax Rates", "Taxe Taux", "Kodi Viwango"}, tax_text::detail});
    spec.showStatus = true;
    spec.statusSubtitle = [](const Json &r) -> QString {
        return taxKeyText(r, "name") + QStringLiteral(" • ") + _humanType(taxValue(r, "tax_type"), tax_labels::taxTypesSubtitle);
    };
    spec.sectionsBuilder = [](const Json &r) -> QList<TaxDetailSection> {
        return {
            {tax_section::rate.text(),
             {{taxRaw(tax_tile::name, r, "name"), taxRaw(tax_tile::code, r, "code")},
              {taxShown(tax_tile::type, _humanType(taxValue(r, "tax_type"), tax_labels::taxTypesTile)),
               taxShown(tax_tile::rate, _pct(taxValue(r, "rate")), true)}}},
            {tax_section::glDescription.text(),
             {{taxShown(tax_tile::glAccount, taxAccountOf(r, "coa_account_name", "coa_account_code", "coa_account_id")),
               taxRaw(tax_tile::description, r, "description")}}},
        };
    };
    return spec;
}

TaxDetailSpec TaxAuthorityDetailPage::spec()
{
    TaxDetailSpec spec = taxSpec(QStringLiteral("tax-authorities"), {"Tax Authority", "Autorité fiscale", "Mamlaka ya Ushuru"},
                                 {tax_text::accounting, tax_text::tax, {"Authorities", "Autorités", "Mamlaka"}, tax_text::detail});
    spec.showStatus = true;
    spec.statusSubtitle = [](const Json &r) -> QString {
        const QString country = taxKeyText(r, "country");
        return taxKeyText(r, "code") + QStringLiteral(" • ") + taxKeyText(r, "name") + QStringLiteral(" (")
            + (taxValue(r, "country").is_null() ? QStringLiteral("?") : country) + QLatin1Char(')');
    };
    spec.sectionsBuilder = [](const Json &r) -> QList<TaxDetailSection> {
        return {{tax_section::authority.text(),
                 {{taxRaw(tax_tile::code, r, "code"), taxRaw(tax_tile::name, r, "name")},
                  {taxRaw(tax_tile::country, r, "country"), taxRaw(tax_tile::filingUrl, r, "filing_url")},
                  {taxRaw(tax_tile::contact, r, "contact")}}}};
    };
    return spec;
}

TaxDetailSpec TaxJurisdictionDetailPage::spec()
{
    TaxDetailSpec spec = taxSpec(QStringLiteral("tax-jurisdictions"), {"Tax Jurisdiction", "Juridiction fiscale", "Mamlaka ya Kodi"},
                                 {tax_text::accounting, tax_text::tax, {"Jurisdictions", "Juridictions", "Maeneo ya Mamlaka"}, tax_text::detail});
    spec.showStatus = true;
    spec.statusSubtitle = [](const Json &r) -> QString {
        return taxKeyText(r, "code") + QStringLiteral(" • ") + taxKeyText(r, "name") + QStringLiteral(" (")
            + (taxValue(r, "level").is_null() ? QStringLiteral("?") : taxKeyText(r, "level")) + QLatin1Char(')');
    };
    spec.sectionsBuilder = [](const Json &r) -> QList<TaxDetailSection> {
        return {{tax_section::jurisdiction.text(),
                 {{taxRaw(tax_tile::code, r, "code"), taxRaw(tax_tile::name, r, "name")},
                  {taxShown(tax_tile::level, _humanType(taxValue(r, "level"), tax_labels::levels)),
                   taxRaw(tax_tile::parent, r, "parent_id")},
                  {taxShown(tax_tile::authority, taxAccountOf(r, "authority_name", "authority_code", "authority_id"))}}}};
    };
    return spec;
}

TaxDetailSpec TaxCategoryDetailPage::spec()
{
    TaxDetailSpec spec = taxSpec(QStringLiteral("tax-categories"), {"Tax Category", "Catégorie fiscale", "Jamii ya Kodi"},
                                 {tax_text::accounting, tax_text::tax, {"Categories", "Catégories", "Makundi"}, tax_text::detail});
    spec.showStatus = true;
    spec.statusSubtitle = [](const Json &r) -> QString {
        return taxKeyText(r, "kind") + QStringLiteral(" / ") + taxKeyText(r, "code") + QStringLiteral(" • ") + taxKeyText(r, "name");
    };
    spec.sectionsBuilder = [](const Json &r) -> QList<TaxDetailSection> {
        return {{tax_section::category.text(),
                 {{taxShown(tax_tile::kind, _humanType(taxValue(r, "kind"), tax_labels::kinds)), taxRaw(tax_tile::code, r, "code")},
                  {taxRaw(tax_tile::name, r, "name")},
                  {taxRaw(tax_tile::description, r, "description")}}}};
    };
    return spec;
}

TaxDetailSpec TaxRuleDetailPage::spec()
{
    TaxDetailSpec spec = taxSpec(QStringLiteral("tax-rules"), {"Tax Rule", "Règle fiscale", "Kanuni ya Kodi"},
                                 {tax_text::accounting, tax_text::tax, {"Rules", "Règles", "Kanuni"}, tax_text::detail});
    spec.showStatus = true;
    spec.statusSubtitle = [](const Json &r) -> QString {
        const Json priority = taxValue(r, "priority");
        return taxKeyText(r, "name") + QStringLiteral(" • ") + tr3(QStringLiteral("priority "), QStringLiteral("priorité "), QStringLiteral("kipaumbele "))
            + (priority.is_null() ? QStringLiteral("100") : taxTextOf(priority));
    };
    spec.sectionsBuilder = [](const Json &r) -> QList<TaxDetailSection> {
        return {
            {tax_section::rule.text(),
             {{taxRaw(tax_tile::name, r, "name"), taxRaw(tax_tile::priority, r, "priority")},
              {taxShown(tax_tile::appliesTo, _humanType(taxValue(r, "transaction_type"), tax_labels::transactionTypes)),
               taxShown(tax_tile::taxRate, taxAccountOf(r, "tax_rate_name", "tax_rate_code", "tax_rate_id"))}}},
            {tax_section::conditions.text(),
             {{taxShown(tax_tile::fromJurisdiction, taxNameOrId(r, "from_jurisdiction_name", "from_jurisdiction_id")),
               taxShown(tax_tile::toJurisdiction, taxNameOrId(r, "to_jurisdiction_name", "to_jurisdiction_id"))},
              {taxShown(tax_tile::productCategory, taxNameOrId(r, "product_category_name", "product_category_id")),
               taxShown(tax_tile::partnerCategory, taxNameOrId(r, "partner_category_name", "partner_category_id"))},
              {taxRaw(tax_tile::effectiveFrom, r, "effective_from"), taxRaw(tax_tile::effectiveTo, r, "effective_to")},
              {taxRaw(tax_tile::notes, r, "notes")}}},
        };
    };
    return spec;
}

TaxDetailSpec TaxReturnDetailPage::spec()
{
    TaxDetailSpec spec = taxSpec(QStringLiteral("tax-returns"), {"Tax Return", "Déclaration fiscale", "Marejesho ya Kodi"},
                                 {tax_text::accounting, tax_text::tax, {"Returns", "Retours", "Marudisho"}, tax_text::detail});
    spec.sectionsBuilder = [](const Json &r) -> QList<TaxDetailSection> {
        return {
            {tax_section::taxReturn.text(),
             {{taxRaw(tax_tile::type, r, "return_type"), taxShown(tax_tile::status, _humanType(taxValue(r, "status"), tax_labels::returnStatuses), true)},
              {taxShown(tax_tile::periodStart, taxDateOf(r, "period_start")), taxShown(tax_tile::periodEnd, taxDateOf(r, "period_end"))},
              {taxShown(tax_tile::dueDate, taxDateOf(r, "due_date")), taxShown(tax_tile::authority, taxAccountOf(r, "authority_name", "authority_code", "authority_id"))}}},
            {tax_section::amounts.text(),
             {{taxShown(tax_tile::totalTaxable, taxMoneyOf(r, "total_taxable")), taxShown(tax_tile::netTaxDue, taxMoneyOf(r, "total_tax"), true)},
              {taxShown(tax_tile::amountPaid, taxMoneyOf(r, "total_paid")), taxRaw(tax_tile::filingReference, r, "filing_ref")},
              {taxRaw(tax_tile::acknowledgementUrl, r, "attachment_url")},
              {taxRaw(tax_tile::notes, r, "notes")}}},
        };
    };
    return spec;
}

TaxDetailSpec WithholdingCertificateDetailPage::spec()
{
    TaxDetailSpec spec = taxSpec(QStringLiteral("withholding-certificates"), {"WHT Certificate", "Certificat WHT", "Cheti cha WHT"},
                                 {tax_text::accounting, tax_text::tax, {"WHT Certificates", "WHT Certificats", "WHT Vyeti"}, tax_text::detail});
    spec.sectionsBuilder = [](const Json &r) -> QList<TaxDetailSection> {
        return {
            {tax_section::certificate.text(),
             {{taxRaw(tax_tile::number, r, "certificate_no"),
               taxShown(tax_tile::status, _humanType(taxValue(r, "status"), tax_labels::certificateStatuses), true)},
              {taxRaw(tax_tile::issueDate, r, "issue_date"), taxShown(tax_tile::authority, taxAccountOf(r, "authority_name", "authority_code", "authority_id"))},
              {taxShown(tax_tile::vendor, taxNameOrId(r, "vendor_name", "vendor_id")),
               taxShown(tax_tile::taxRate, taxAccountOf(r, "tax_rate_name", "tax_rate_code", "tax_rate_id"))}}},
            {tax_section::amounts.text(),
             {{taxShown(tax_tile::gross, taxMoneyOf(r, "gross_amount")), taxShown(tax_tile::wht, taxMoneyOf(r, "wht_amount"), true)},
              {taxShown(tax_tile::net, taxMoneyOf(r, "net_amount")), taxRaw(tax_tile::pdfUrl, r, "pdf_url")},
              {taxRaw(tax_tile::notes, r, "notes")}}},
            {tax_section::linkedDocuments.text(),
             {{taxShown(tax_tile::vendorBill, taxNameOrId(r, "bill_number", "bill_id")),
               taxShown(tax_tile::vendorPayment, taxNameOrId(r, "payment_reference", "payment_id"))}}},
        };
    };
    return spec;
}

void registerTaxDetailPages(PageRegistry &registry)
{
    const auto add = [&registry](const char *key, TaxDetailSpec (*spec)()) {
        registry.add(QStringLiteral("accounting/") + QLatin1String(key), [spec](const PageArgs &args, QWidget *parent) -> QWidget * {
            return new TaxDetailScaffold(args.textOr(QStringLiteral("id")), spec(), parent);
        });
    };
    add("TaxRateDetailPage", &TaxRateDetailPage::spec);
    add("TaxAuthorityDetailPage", &TaxAuthorityDetailPage::spec);
    add("TaxJurisdictionDetailPage", &TaxJurisdictionDetailPage::spec);
    add("TaxCategoryDetailPage", &TaxCategoryDetailPage::spec);
    add("TaxRuleDetailPage", &TaxRuleDetailPage::spec);
    add("TaxReturnDetailPage", &TaxReturnDetailPage::spec);
    add("WithholdingCertificateDetailPage", &WithholdingCertificateDetailPage::spec);
}

} // namespace vando::accounting
