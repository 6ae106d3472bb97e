#include "vando_business/features/erp_accounting/vendor_bill_lines_panel.h"

#include "vando_business/shared/erp/erp_theme.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/erp_service.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/number_format.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace vando::accounting {

namespace {

const Tr3 kBillLinesTitle{"Line items", "Lignes d'articles", "Vipengele vya mstari"};
const Tr3 kBillLinesNone{"No line items.", "Aucun élément de ligne.", "Hakuna vipengele vya mstari."};
const Tr3 kBillLinesUnreadable{"The line items could not be read.", "Les lignes n'ont pas pu être lues.", "Vipengele vya mstari havikuweza kusomwa."};
const Tr3 kBillLinesHeads[] = {
    {"Description", "Description", "Maelezo"}, {"QTY", "QTÉ", "IDADI"},           {"Unit Price", "Prix Unitaire", "Bei ya Kitengo"},
    {"Tax %", "Taxe %", "Kodi %"},              {"Tax Amt", "Montant Taxe", "Kiasi cha Kodi"}, {"Line Total", "Total Ligne", "Jumla ya Mstari"},
};
const int kBillLinesStretch[] = {4, 1, 2, 1, 2, 2};

// A count or a rate: two decimals whatever it holds ("3" shows 3.00); text that is not a number
// stays as written.
QString billLinesFixed(const Json &line, const char *key)
{
    const Json *value = json::find(line, key);
    if (!value || value->is_null())
        return QStringLiteral("—");
    const QString text = json::textForm(*value).value_or(QString());
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? QString::number(number, 'f', 2) : text;
}

QString billLinesAmount(const Json &line, const char *key)
{
    const Json *value = json::find(line, key);
    return value ? formatMoneyValue(*value) : QString();
}

} // namespace

VendorBillLinesPanel::VendorBillLinesPanel(QString billId, QWidget *parent) : QWidget(parent), m_billId(std::move(billId))
{
    setObjectName(QStringLiteral("vendorBillLinesPanel"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    render();
    VandoTheme::onChange(this, [this] { render(); });
}

QStringList VendorBillLinesPanel::cellsOf(const Json &line)
{
    return {json::text(line, "description"),       billLinesFixed(line, "quantity"),   billLinesAmount(line, "unit_price"),
            billLinesFixed(line, "tax_rate"),       billLinesAmount(line, "tax_amount"), billLinesAmount(line, "total")};
}

void VendorBillLinesPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    _load();
}

QCoro::Task<> VendorBillLinesPanel::_load()
{
    QPointer<VendorBillLinesPanel> self(this);
    m_loading = true;
    m_error.reset();
    render();
    std::optional<Json> record;
    std::optional<QString> failure;
    try {
        const ErpService bills(QStringLiteral("accounting"), QStringLiteral("vendor-bills"));
        record = co_await bills.getById(m_billId);
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    }
    if (!self)
        co_return;
    QList<Json> lines;
    if (!failure && record && record->is_object()) {
        if (const Json *found = json::find(*record, "lines"); found && !found->is_null()) {
            if (!found->is_array())
                failure = kBillLinesUnreadable.text();
            else
                for (const Json &line : *found)
                    if (line.is_object())
                        lines.append(line);
        }
    }
    m_loading = false;
    if (failure)
        m_error = failure;
    else
        m_lines = std::move(lines);
    render();
    Q_EMIT loaded();
}

void VendorBillLinesPanel::render()
{
    if (m_body) {
        m_layout->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    const VandoPalette &palette = VandoTheme::current().palette;
    m_body = new QWidget(this);
    auto *v = new QVBoxLayout(m_body);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    QString title = kBillLinesTitle.text().toUpper();
    if (!m_loading)
        title += QStringLiteral(" (%1)").arg(m_error ? 0 : m_lines.size());
    auto *heading = new QLabel(title, m_body);
    heading->setObjectName(QStringLiteral("vendorBillLinesTitle"));
    heading->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 700; letter-spacing: 1px; color: %1;").arg(palette.textSecondary.name()));
    v->addWidget(heading);
    if (m_loading) {
        auto *spinner = new VandoSpinner(24, 3, m_body);
        spinner->setObjectName(QStringLiteral("vendorBillLinesLoading"));
        v->addWidget(spinner, 0, Qt::AlignCenter);
    } else if (m_error) {
        auto *error = new QLabel(*m_error, m_body);
        error->setObjectName(QStringLiteral("vendorBillLinesError"));
        error->setTextFormat(Qt::PlainText);
        error->setWordWrap(true);
        error->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::error().name()));
        v->addWidget(error);
    } else if (m_lines.isEmpty()) {
        auto *none = new QLabel(kBillLinesNone.text(), m_body);
        none->setObjectName(QStringLiteral("vendorBillLinesEmpty"));
        none->setStyleSheet(QStringLiteral("color: %1;").arg(palette.textSecondary.name()));
        v->addWidget(none);
    } else {
        auto *table = new QWidget(m_body);
        table->setObjectName(QStringLiteral("vendorBillLinesTable"));
        auto *grid = new QGridLayout(table);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(12);
        grid->setVerticalSpacing(6);
        for (int c = 0; c < 6; ++c)
            grid->setColumnStretch(c, kBillLinesStretch[c]);
        const auto addRow = [&](int row, const QStringList &cells, bool head) {
            for (int c = 0; c < cells.size(); ++c) {
                auto *cell = new QLabel(cells[c], table);
                cell->setObjectName(head ? QStringLiteral("vendorBillLinesHead") : QStringLiteral("vendorBillLinesCell"));
                // The bill's own words, never markup.
                cell->setTextFormat(Qt::PlainText);
                cell->setWordWrap(c == 0);
                cell->setAlignment((c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
                if (head)
                    cell->setStyleSheet(QStringLiteral("font-weight: 700; color: %1;").arg(palette.textSecondary.name()));
                else if (c == 5)
                    cell->setStyleSheet(QStringLiteral("font-weight: 600;"));
                grid->addWidget(cell, row, c);
            }
            auto *divider = new QFrame(table);
            divider->setFrameShape(QFrame::HLine);
            divider->setStyleSheet(QStringLiteral("color: %1;").arg(palette.border.name()));
            grid->addWidget(divider, row + 1, 0, 1, 6);
        };
        QStringList heads;
        for (const Tr3 &head : kBillLinesHeads)
            heads << head.text();
        addRow(0, heads, true);
        for (int i = 0; i < m_lines.size(); ++i)
            addRow(2 + 2 * i, cellsOf(m_lines[i]), false);
        v->addWidget(table);
    }
    m_layout->addWidget(m_body);
}

void VendorBillLinesPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

} // namespace vando::accounting
