#include "vando_business/shared/pickers/currency_picker_field.h"
#include "vando_ui/src/theme/vando_theme.h"

#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/pickers/floating_list.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vando {

const QList<CurrencyOption> &builtInCurrencies()
{
    static const QList<CurrencyOption> table = {
        {"KES", "Kenyan Shilling"},        {"UGX", "Ugandan Shilling"},
        {"TZS", "Tanzanian Shilling"},     {"RWF", "Rwandan Franc"},
        {"BIF", "Burundian Franc"},        {"SSP", "South Sudanese Pound"},
        {"ETB", "Ethiopian Birr"},         {"SOS", "Somali Shilling"},
        {"DJF", "Djiboutian Franc"},       {"NGN", "Nigerian Naira"},
        {"GHS", "Ghanaian Cedi"},          {"XOF", "West African CFA Franc"},
        {"XAF", "Central African CFA Franc"}, {"SLL", "Sierra Leonean Leone"},
        {"LRD", "Liberian Dollar"},        {"GMD", "Gambian Dalasi"},
        {"CDF", "Congolese Franc"},        {"ZAR", "South African Rand"},
        {"BWP", "Botswana Pula"},          {"NAD", "Namibian Dollar"},
        {"ZMW", "Zambian Kwacha"},         {"MWK", "Malawian Kwacha"},
        {"MZN", "Mozambican Metical"},     {"AOA", "Angolan Kwanza"},
        {"LSL", "Lesotho Loti"},           {"SZL", "Swazi Lilangeni"},
        {"MUR", "Mauritian Rupee"},        {"MGA", "Malagasy Ariary"},
        {"EGP", "Egyptian Pound"},         {"MAD", "Moroccan Dirham"},
        {"DZD", "Algerian Dinar"},         {"TND", "Tunisian Dinar"},
        {"LYD", "Libyan Dinar"},           {"SDG", "Sudanese Pound"},
        {"USD", "US Dollar"},              {"EUR", "Euro"},
        {"GBP", "British Pound"},          {"CHF", "Swiss Franc"},
        {"JPY", "Japanese Yen"},           {"CNY", "Chinese Yuan"},
        {"INR", "Indian Rupee"},           {"AED", "UAE Dirham"},
        {"SAR", "Saudi Riyal"},            {"CAD", "Canadian Dollar"},
        {"AUD", "Australian Dollar"},
    };
    return table;
}

QString currencyDisplayName(const QString &code)
{
    const QString wanted = code.trimmed().toUpper();
    for (const CurrencyOption &option : builtInCurrencies())
        if (option.code() == wanted)
            return option.name();
    return wanted;
}

CurrencyPickerField::CurrencyPickerField(CurrencyPickerConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config))
{
    setObjectName(QStringLiteral("currencyPicker"));
    m_options = buildOptions(m_config);
    buildUi();
}

QList<CurrencyOption> CurrencyPickerField::buildOptions(const CurrencyPickerConfig &config)
{
    QList<CurrencyOption> list;
    QSet<QString> listed;
    for (const CurrencyOption &option : config.options) {
        if (listed.contains(option.code()))
            continue;
        listed.insert(option.code());
        list.append(option);
    }
    for (const QString &raw : config.codesListedFirst) {
        const QString code = raw.trimmed().toUpper();
        if (code.isEmpty() || listed.contains(code))
            continue;
        listed.insert(code);
        list.append(CurrencyOption(code, currencyDisplayName(code)));
    }
    const QString current = config.currency.trimmed().toUpper();
    if (!current.isEmpty() && !listed.contains(current)) {
        listed.insert(current);
        list.append(CurrencyOption(current, currencyDisplayName(current)));
    }
    if (config.options.isEmpty())
        for (const CurrencyOption &option : builtInCurrencies())
            if (!listed.contains(option.code())) {
                listed.insert(option.code());
                list.append(option);
            }
    return list;
}

void CurrencyPickerField::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);
    m_label = new QLabel;
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("currencyFrame"));
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(8, 2, 8, 2);
    m_box = new QLineEdit;
    m_box->setObjectName(QStringLiteral("currencyBox"));
    m_box->setFrame(false);
    // The frame is the input; the application style sheet would draw a second box inside it.
    VandoTheme::follow(frame, [frame] {
        const VandoPalette &p = VandoTheme::current().palette;
        frame->setStyleSheet(QStringLiteral("QFrame#currencyFrame { background-color: %1; border: 1px solid %2; border-radius: 8px; }"
                                            " QLineEdit#currencyBox { border: none; background: transparent; padding: 12px 8px; }")
                                 .arg(p.inputFill.name(QColor::HexArgb), p.border.name(QColor::HexArgb)));
    });
    m_box->installEventFilter(this);
    const QColor iconColor = palette().color(QPalette::Text);
    m_showAll = new QToolButton;
    m_showAll->setObjectName(QStringLiteral("currencyShowAll"));
    m_showAll->setAutoRaise(true);
    m_showAll->setIcon(VandoIcons::icon(QStringLiteral("arrow_drop_down"), iconColor, 20));
    m_searchIcon = new QLabel;
    m_searchIcon->setPixmap(VandoIcons::pixmap(QStringLiteral("search"), 18, iconColor));
    row->addWidget(m_box, 1);
    row->addWidget(m_showAll);
    row->addWidget(m_searchIcon);
    m_help = new QLabel;
    m_help->setWordWrap(true);
    m_help->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::hint().name()));
    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("currencyError"));
    m_error->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::error().name()));
    outer->addWidget(m_label);
    outer->addWidget(frame);
    outer->addWidget(m_help);
    outer->addWidget(m_error);
    m_matches = new FloatingList(frame);
    connect(m_matches, &FloatingList::activated, this, [this](int row) {
        const QString code = m_matches->list()->item(row)->data(Qt::UserRole).toString();
        for (const CurrencyOption &option : m_options)
            if (option.code() == code) {
                pick(option);
                return;
            }
    });
    connect(m_box, &QLineEdit::textEdited, this, &CurrencyPickerField::onEdited);
    connect(m_showAll, &QToolButton::clicked, this, [this] {
        m_box->clear();
        m_box->setFocus();
        showMatches();
    });
    m_box->setText(shownText());
    render();
}

void CurrencyPickerField::setConfig(CurrencyPickerConfig config)
{
    const bool rebuild = config.currency != m_config.currency
                         || config.codesListedFirst != m_config.codesListedFirst
                         || config.options != m_config.options;
    m_config = std::move(config);
    if (rebuild)
        m_options = buildOptions(m_config);
    if (!m_box->hasFocus())
        m_box->setText(shownText());
    render();
}

QString CurrencyPickerField::shownText() const
{
    const QString code = m_config.currency.trimmed().toUpper();
    if (code.isEmpty())
        return {};
    for (const CurrencyOption &option : m_options)
        if (option.code() == code)
            return option.code() + QStringLiteral(" — ") + option.name();
    return code + QStringLiteral(" — ") + currencyDisplayName(code);
}

QString CurrencyPickerField::boxText() const
{
    return m_box->text();
}

QList<CurrencyOption> CurrencyPickerField::matches(const QString &typed) const
{
    if (!m_config.enabled)
        return {};
    const QString needle = typed.trimmed();
    if (needle.isEmpty())
        return m_options;
    QList<CurrencyOption> found;
    for (const CurrencyOption &option : m_options)
        if (option.code().contains(needle, Qt::CaseInsensitive)
            || option.name().contains(needle, Qt::CaseInsensitive))
            found.append(option);
    std::stable_sort(found.begin(), found.end(), [](const CurrencyOption &a, const CurrencyOption &b) {
        return a.code() < b.code();
    });
    return found;
}

void CurrencyPickerField::pick(const CurrencyOption &option)
{
    m_matches->close();
    m_config.currency = option.code();
    m_box->setText(shownText());
    if (m_config.onChanged)
        m_config.onChanged(option.code());
    render();
}

void CurrencyPickerField::onEdited(const QString &)
{
    showMatches();
}

void CurrencyPickerField::showMatches()
{
    const QList<CurrencyOption> found = matches(m_box->text());
    QListWidget *list = m_matches->list();
    list->clear();
    const QString current = m_config.currency.trimmed().toUpper();
    int currentRow = 0;
    for (const CurrencyOption &option : found) {
        auto *item = new QListWidgetItem(option.code().left(3) + QStringLiteral("   ") + option.code()
                                             + QLatin1Char('\n') + option.name(),
                                         list);
        item->setData(Qt::UserRole, option.code());
        if (option.code() == current) {
            currentRow = list->count() - 1;
            QFont bold = item->font();
            bold.setWeight(QFont::DemiBold);
            item->setFont(bold);
        }
    }
    if (found.isEmpty()) {
        m_matches->close();
        return;
    }
    list->setCurrentRow(currentRow);
    m_matches->open(280);
}

void CurrencyPickerField::hideMatches()
{
    m_matches->close();
}

bool CurrencyPickerField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box) {
        if (event->type() == QEvent::FocusIn) {
            if (!m_box->text().isEmpty())
                QTimer::singleShot(0, m_box, [box = m_box] { box->selectAll(); });
        } else if (event->type() == QEvent::FocusOut) {
            QTimer::singleShot(150, this, [this] {
                if (m_box->hasFocus())
                    return;
                hideMatches();
                if (m_box->text() != shownText())
                    m_box->setText(shownText());
                render();
            });
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !m_matches->isOpen()) {
                const auto found = matches(m_box->text());
                if (!found.isEmpty() && !m_box->text().trimmed().isEmpty()) {
                    pick(found.first());
                    return true;
                }
            }
            if (m_matches->handleKey(key))
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

std::optional<QString> CurrencyPickerField::validationError() const
{
    if (!m_config.required)
        return std::nullopt;
    if (m_config.currency.trimmed().isEmpty())
        return m_config.label
               + tr3(QStringLiteral(" is required"), QStringLiteral(" est requis"), QStringLiteral(" inahitajika"));
    if (m_box->text() != shownText())
        return tr3(QStringLiteral("Select a currency"), QStringLiteral("Sélectionnez une devise"),
                   QStringLiteral("Chagua sarafu"));
    return std::nullopt;
}

std::optional<QString> CurrencyPickerField::validate()
{
    m_validated = true;
    render();
    return validationError();
}

void CurrencyPickerField::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        render();
    QWidget::changeEvent(event);
}

void CurrencyPickerField::render()
{
    m_label->setText(m_config.label + (m_config.required ? QStringLiteral(" *") : QString()));
    m_box->setReadOnly(!m_config.enabled);
    const bool hasCurrency = !m_config.currency.trimmed().isEmpty();
    m_showAll->setVisible(hasCurrency);
    m_showAll->setEnabled(m_config.enabled);
    m_showAll->setToolTip(tr3(QStringLiteral("Show all"), QStringLiteral("Tout afficher"),
                              QStringLiteral("Onyesha zote")));
    m_searchIcon->setVisible(!hasCurrency);
    m_help->setVisible(m_config.helpText && !m_config.helpText->isEmpty());
    m_help->setText(m_config.helpText.value_or(QString()));
    const auto error = m_validated ? validationError() : std::nullopt;
    m_error->setVisible(error.has_value());
    m_error->setText(error.value_or(QString()));
}

} // namespace vando
