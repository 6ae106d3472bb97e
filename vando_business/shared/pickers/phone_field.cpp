#include "vando_business/shared/pickers/phone_field.h"

#include "vando_business/shared/erp/erp_theme.h"
#include "vando_core/src/tenant/tenant_profile_cache.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <phonenumbers/logger.h>
#include <phonenumbers/phonenumberutil.h>

#include <algorithm>
#include <set>

namespace vando {

namespace phone_detail {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

PhoneNumberUtil *util()
{
    static PhoneNumberUtil *instance = [] {
        auto *u = PhoneNumberUtil::GetInstance();
        // The parser reports refused numbers on stderr; a refusal is an ordinary answer here.
        u->SetLogger(new i18n::phonenumbers::NullLogger());
        return u;
    }();
    return instance;
}

// The flag of a country from its two letters (regional indicator symbols).
QString flagOf(const QString &iso)
{
    QString flag;
    for (const QChar c : iso.toUpper()) {
        const char32_t indicator = 0x1F1E6 + (c.unicode() - 'A');
        flag += QString::fromUcs4(&indicator, 1);
    }
    return flag;
}

QString digitsOf(const QString &text)
{
    static const QRegularExpression nonDigit(QStringLiteral("\\D"));
    QString digits = text;
    digits.remove(nonDigit);
    return digits;
}

} // namespace phone_detail

const QList<PhoneCountry> &phoneCountries()
{
    static const QList<PhoneCountry> table = [] {
        std::set<std::string> regions;
        phone_detail::util()->GetSupportedRegions(&regions);
        QList<PhoneCountry> countries;
        for (const std::string &region : regions) {
            const QString iso = QString::fromStdString(region);
            const int code = phone_detail::util()->GetCountryCodeForRegion(region);
            if (code <= 0)
                continue;
            QString name = QLocale::territoryToString(QLocale::codeToTerritory(iso));
            if (name.isEmpty() || QLocale::codeToTerritory(iso) == QLocale::AnyTerritory)
                name = iso;
            countries.append({iso, QString::number(code), name});
        }
        std::stable_sort(countries.begin(), countries.end(),
                         [](const PhoneCountry &a, const PhoneCountry &b) {
                             return QString::localeAwareCompare(a.name, b.name) < 0;
                         });
        return countries;
    }();
    return table;
}

std::optional<PhoneCountry> phoneCountry(const QString &iso)
{
    const QString wanted = iso.trimmed().toUpper();
    for (const PhoneCountry &country : phoneCountries())
        if (country.iso == wanted)
            return country;
    return std::nullopt;
}

QString normalizePhoneNumberE164(const QString &input, const QString &countryCode)
{
    const QString trimmed = input.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QString region = countryCode.trimmed().toUpper();
    phone_detail::PhoneNumber number;
    auto *util = phone_detail::util();
    if (util->Parse(trimmed.toStdString(), region.toStdString(), &number)
        == phone_detail::PhoneNumberUtil::NO_PARSING_ERROR) {
        std::string formatted;
        util->Format(number, phone_detail::PhoneNumberUtil::E164, &formatted);
        return QString::fromStdString(formatted);
    }
    const QString digits = phone_detail::digitsOf(trimmed);
    if (digits.isEmpty())
        return {};
    if (trimmed.startsWith(u'+'))
        return QStringLiteral("+") + digits;
    const auto country = phoneCountry(region);
    const QString dial = country ? country->dialCode : phoneCountry(QStringLiteral("KE"))->dialCode;
    return QStringLiteral("+") + dial + digits;
}

std::optional<SplitPhone> splitE164(const QString &e164)
{
    QString digits = e164.trimmed();
    if (digits.startsWith(u'+'))
        digits.remove(0, 1);
    const PhoneCountry *best = nullptr;
    for (const PhoneCountry &country : phoneCountries()) {
        if (!digits.startsWith(country.dialCode))
            continue;
        if (!best || country.dialCode.size() > best->dialCode.size())
            best = &country;
    }
    if (!best)
        return std::nullopt;
    return SplitPhone{best->iso, digits.mid(best->dialCode.size())};
}

namespace phone_detail {

// The searchable list of countries the country button opens.
class CountryChooser : public QDialog {
public:
    explicit CountryChooser(const QString &current, QWidget *parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("phoneCountryChooser"));
        setWindowTitle(tr3(QStringLiteral("Select a country"), QStringLiteral("Sélectionnez un pays"),
                           QStringLiteral("Chagua nchi")));
        auto *layout = new QVBoxLayout(this);
        auto *search = new QLineEdit(this);
        search->setObjectName(QStringLiteral("phoneCountrySearch"));
        search->setPlaceholderText(windowTitle());
        search->addAction(VandoIcons::icon(QStringLiteral("search"), palette().color(QPalette::Text), 18),
                          QLineEdit::LeadingPosition);
        m_list = new QListWidget(this);
        m_list->setObjectName(QStringLiteral("phoneCountryList"));
        for (const PhoneCountry &country : phoneCountries()) {
            auto *item = new QListWidgetItem(flagOf(country.iso) + QStringLiteral("  ") + country.name
                                             + QStringLiteral("  +") + country.dialCode, m_list);
            item->setData(Qt::UserRole, country.iso);
            if (country.iso == current)
                m_list->setCurrentItem(item);
        }
        layout->addWidget(search);
        layout->addWidget(m_list);
        resize(360, 460);
        connect(search, &QLineEdit::textChanged, this, [this](const QString &text) {
            const QString needle = text.trimmed();
            for (int i = 0; i < m_list->count(); ++i)
                m_list->item(i)->setHidden(!needle.isEmpty()
                                           && !m_list->item(i)->text().contains(needle, Qt::CaseInsensitive));
        });
        connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
            chosen = item->data(Qt::UserRole).toString();
            accept();
        });
        connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
            chosen = item->data(Qt::UserRole).toString();
            accept();
        });
    }
    QString chosen;

private:
    QListWidget *m_list;
};

QCoro::Task<> seedTask(QPointer<PhoneField> self, bool askTenant, std::function<void(std::optional<QString>)> done)
{
    std::optional<QString> tenant;
    if (askTenant) {
        try {
            tenant = co_await TenantProfileCache::countryCode();
        } catch (...) {
            tenant.reset();
        }
    }
    if (self)
        done(tenant);
}

} // namespace phone_detail

PhoneField::PhoneField(PhoneFieldConfig config, QWidget *parent) : QWidget(parent), m_config(std::move(config))
{
    setObjectName(QStringLiteral("phoneField"));
    buildUi();
    attachController(m_config.controller, true);
}

PhoneField::~PhoneField()
{
    disconnect(m_controllerConnection);
}

void PhoneField::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);
    m_pages = new QStackedWidget(this);
    m_progress = new QProgressBar;
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(4);
    auto *loading = new QWidget;
    loading->setFixedHeight(56);
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addStretch();
    loadingLayout->addWidget(m_progress);
    loadingLayout->addStretch();

    auto *entry = new QFrame;
    entry->setObjectName(QStringLiteral("phoneBox"));
    entry->setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(entry);
    row->setContentsMargins(8, 2, 8, 2);
    m_countryBox = new QComboBox;
    m_countryBox->setObjectName(QStringLiteral("phoneCountry"));
    m_countryBox->setFocusPolicy(Qt::StrongFocus);
    // The box shows the flag and the dial code; the choice itself opens the searchable list.
    m_countryBox->installEventFilter(this);
    m_countryBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_number = new QLineEdit;
    m_number->setObjectName(QStringLiteral("phoneNumber"));
    m_number->setFrame(false);
    m_number->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_lock = new QLabel;
    m_lock->setPixmap(VandoIcons::pixmap(QStringLiteral("lock"), 16, palette().color(QPalette::Mid)));
    row->addWidget(m_countryBox);
    row->addWidget(m_number, 1);
    row->addWidget(m_lock);
    m_pages->addWidget(loading);
    m_pages->addWidget(entry);
    m_help = new QLabel;
    m_help->setWordWrap(true);
    m_help->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::hint().name()));
    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("phoneError"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::error().name()));
    outer->addWidget(m_pages);
    outer->addWidget(m_help);
    outer->addWidget(m_error);

    connect(m_number, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_touched = true;
        emitNumber(m_country.value_or(QStringLiteral("KE")), text);
        if (text.trimmed().isEmpty())
            m_national.clear();
        render();
    });
    render();
}

bool PhoneField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_countryBox && !m_config.locked
        && (event->type() == QEvent::MouseButtonPress
            || (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space))) {
        auto *chooser = new phone_detail::CountryChooser(m_country.value_or(QString()), this);
        chooser->setAttribute(Qt::WA_DeleteOnClose);
        connect(chooser, &QDialog::accepted, this, [this, chooser] {
            if (!chooser->chosen.isEmpty())
                chooseCountry(chooser->chosen);
        });
        chooser->open();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PhoneField::setConfig(PhoneFieldConfig config)
{
    const bool controllerChanged = config.controller != m_config.controller;
    const auto previousDefault = m_config.defaultCountry;
    m_config = std::move(config);
    if (controllerChanged) {
        attachController(m_config.controller, true);
        return;
    }
    if (m_config.defaultCountry && !m_config.defaultCountry->trimmed().isEmpty()
        && m_config.defaultCountry != previousDefault) {
        m_country = m_config.defaultCountry->trimmed().toUpper();
        ++m_generation;
    }
    render();
}

void PhoneField::attachController(TextController *controller, bool askTenant)
{
    disconnect(m_controllerConnection);
    m_controller = controller;
    if (m_controller)
        m_controllerConnection = connect(m_controller, &TextController::textChanged, this,
                                         &PhoneField::onControllerText);
    resolveCountryAndSeed(askTenant);
}

void PhoneField::onControllerText(const QString &text)
{
    // The field's own writes come back here; only the form's changes reseed.
    if (text == m_lastWritten)
        return;
    resolveCountryAndSeed(false);
}

void PhoneField::resolveCountryAndSeed(bool askTenant)
{
    const QString stored = m_controller ? m_controller->text().trimmed() : QString();
    QString national = stored;
    std::optional<QString> country;
    if (!stored.isEmpty() && stored.startsWith(u'+')) {
        if (const auto split = splitE164(stored)) {
            country = split->iso;
            national = split->national;
        } else {
            national = stored.mid(1);
        }
    }
    if (!country) {
        if (m_config.defaultCountry && !m_config.defaultCountry->trimmed().isEmpty())
            country = m_config.defaultCountry->trimmed().toUpper();
        else if (m_country)
            country = m_country;
    }
    const quint64 run = ++m_seedRun;
    if (!country && askTenant) {
        phone_detail::seedTask(QPointer<PhoneField>(this), true,
                               [this, run, national, stored](std::optional<QString> tenant) {
                                   if (run == m_seedRun)
                                       finishSeed(tenant, national, stored);
                               });
        render();
        return;
    }
    finishSeed(country, national, stored);
}

void PhoneField::finishSeed(std::optional<QString> country, QString national, QString stored)
{
    if (!country || country->isEmpty())
        country = m_country ? m_country : std::optional<QString>(QStringLiteral("KE"));
    const QString normalized = normalizePhoneNumberE164(national, *country);
    if (!normalized.isEmpty() && normalized != stored)
        writeController(normalized);
    m_country = country;
    m_national = national;
    ++m_generation;
    m_number->setText(m_national);
    render();
    Q_EMIT seeded();
}

void PhoneField::writeController(const QString &e164)
{
    m_lastWritten = e164;
    if (m_controller)
        m_controller->setText(e164);
}

void PhoneField::emitNumber(const QString &iso, const QString &typed)
{
    const QString normalized = normalizePhoneNumberE164(typed, iso);
    if (normalized.isEmpty())
        return;
    m_national = typed;
    writeController(normalized);
    if (m_config.onChanged)
        m_config.onChanged(normalized);
}

void PhoneField::typeNumber(const QString &national)
{
    m_number->setText(national);
    Q_EMIT m_number->textEdited(national);
}

void PhoneField::chooseCountry(const QString &iso)
{
    const QString code = iso.trimmed().toUpper();
    m_country = code;
    ++m_generation;
    const QString normalized = normalizePhoneNumberE164(m_national, code);
    if (!normalized.isEmpty()) {
        writeController(normalized);
        if (m_config.onChanged)
            m_config.onChanged(normalized);
    }
    render();
}

std::optional<QString> PhoneField::validationError() const
{
    const QString typed = m_number->text().trimmed();
    if (m_config.required && typed.isEmpty())
        return m_config.label
               + tr3(QStringLiteral(" is required"), QStringLiteral(" est requis"), QStringLiteral(" inahitajika"));
    if (!typed.isEmpty() && typed.size() <= 3)
        return tr3(QStringLiteral("Enter a valid phone number"),
                   QStringLiteral("Saisissez un numéro de téléphone valide"),
                   QStringLiteral("Weka nambari halali ya simu"));
    return std::nullopt;
}

std::optional<QString> PhoneField::validate()
{
    m_forceValidation = true;
    render();
    return validationError();
}

void PhoneField::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        render();
    QWidget::changeEvent(event);
}

void PhoneField::render()
{
    m_pages->setCurrentIndex(m_country ? 1 : 0);
    if (m_country) {
        const auto country = phoneCountry(*m_country);
        const QString shown = phone_detail::flagOf(*m_country) + QStringLiteral(" +")
                              + (country ? country->dialCode : QString());
        if (m_countryBox->count() != 1 || m_countryBox->itemText(0) != shown) {
            m_countryBox->clear();
            m_countryBox->addItem(shown, *m_country);
        }
        m_countryBox->setToolTip(country ? country->name : *m_country);
    }
    m_number->setPlaceholderText(m_config.label);
    m_number->setReadOnly(m_config.locked);
    m_lock->setVisible(m_config.locked);
    m_countryBox->setEnabled(!m_config.locked);
    m_help->setVisible(m_config.helpText.has_value() && !m_config.helpText->isEmpty());
    m_help->setText(m_config.helpText.value_or(QString()));
    std::optional<QString> error = m_config.error;
    if (!error && (m_touched || m_forceValidation))
        error = validationError();
    m_error->setVisible(error.has_value());
    m_error->setText(error.value_or(QString()));
    setAttribute(Qt::WA_TransparentForMouseEvents, m_config.locked);
    auto *effect = graphicsEffect();
    if (m_config.locked && !effect) {
        auto *opacity = new QGraphicsOpacityEffect(this);
        opacity->setOpacity(0.6);
        setGraphicsEffect(opacity);
    } else if (!m_config.locked && effect) {
        setGraphicsEffect(nullptr);
    }
}

} // namespace vando
