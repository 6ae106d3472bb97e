#include "vando_business/shared/pickers/country_picker_field.h"

#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/pickers/floating_list.h"
#include "vando_core/src/api/api_client.h"
#include "vando_l10n/src/locale_controller.h"
#include "vando_l10n/src/tr3.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vando {

namespace country_detail {

QString requiredSuffix()
{
    return tr3(QStringLiteral(" is required"), QStringLiteral(" est requis"), QStringLiteral(" inahitajika"));
}

QString unavailableText()
{
    return tr3(QStringLiteral("Countries are unavailable. Please retry."),
               QStringLiteral("Les pays sont indisponibles. Veuillez réessayer."),
               QStringLiteral("Nchi hazipatikani. Tafadhali jaribu tena."));
}

QString activeTag()
{
    auto *locale = AppServices::find<LocaleController>();
    return locale ? locale->tag() : QStringLiteral("en");
}

struct ListAnswer {
    bool ok = false;
    QList<CountryEntry> countries;
};

QCoro::Task<ListAnswer> fetchCountries(ApiClient *api, bool isPublic)
{
    ListAnswer answer;
    const QString path = isPublic ? QStringLiteral("/public/lookups/countries")
                                  : QStringLiteral("/lookups/countries");
    const ApiResponse response = co_await api->get(path, {}, !isPublic);
    if (!response.isSuccess())
        co_return answer;
    for (const Json &row : response.list()) {
        if (!row.is_object())
            continue;
        CountryEntry entry{json::text(row, "code"), json::text(row, "name")};
        if (!entry.code.isEmpty())
            answer.countries.append(entry);
    }
    answer.ok = !answer.countries.isEmpty();
    co_return answer;
}

QCoro::Task<> loadTask(QPointer<CountryPickerField> self, ApiClient *api, bool isPublic,
                       std::function<void(std::optional<ListAnswer>)> done)
{
    std::optional<ListAnswer> answer;
    try {
        answer = co_await fetchCountries(api, isPublic);
    } catch (...) {
        answer.reset();
    }
    if (self)
        done(answer);
}

QCoro::Task<> tenantTask(QPointer<CountryPickerField> self, ApiClient *api,
                         std::function<void(std::optional<QString>, bool)> done)
{
    std::optional<QString> country;
    bool failed = false;
    try {
        const ApiResponse response = co_await api->get(QStringLiteral("/auth/tenant-profile"));
        if (response.isSuccess() && response.body().is_object()) {
            const QString value = json::text(response.body(), "country").trimmed();
            if (!value.isEmpty())
                country = value;
        }
    } catch (...) {
        failed = true;
    }
    if (self)
        done(country, failed);
}

} // namespace country_detail

CountryPickerField::CountryPickerField(CountryPickerConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config))
{
    setObjectName(QStringLiteral("countryPicker"));
    buildUi();
    if (auto *locale = AppServices::find<LocaleController>())
        connect(locale, &LocaleController::localeChanged, this, [this] {
            if (country_detail::activeTag() != m_loadedFor)
                load();
        });
    load();
}

CountryPickerField::~CountryPickerField() = default;

ApiClient &CountryPickerField::api() const
{
    return m_config.api ? *m_config.api : ApiClient::instance();
}

QString CountryPickerField::labelText() const
{
    if (m_config.label && !m_config.label->isEmpty())
        return *m_config.label;
    return tr3(QStringLiteral("Country"), QStringLiteral("Pays"), QStringLiteral("Nchi"));
}

void CountryPickerField::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);
    m_label = new QLabel;
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("countryBoxFrame"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(8, 2, 4, 2);
    m_box = new QLineEdit;
    m_box->setObjectName(QStringLiteral("countryBox"));
    m_box->setFrame(false);
    m_box->installEventFilter(this);
    m_spinner = new VandoSpinner(18, 2);
    const QColor iconColor = palette().color(QPalette::Text);
    m_clear = new QToolButton;
    m_clear->setObjectName(QStringLiteral("countryClear"));
    m_clear->setIcon(VandoIcons::icon(QStringLiteral("close"), iconColor, 18));
    m_clear->setAutoRaise(true);
    m_showAll = new QToolButton;
    m_showAll->setObjectName(QStringLiteral("countryShowAll"));
    m_showAll->setIcon(VandoIcons::icon(QStringLiteral("arrow_drop_down"), iconColor, 20));
    m_showAll->setAutoRaise(true);
    m_retry = new QToolButton;
    m_retry->setObjectName(QStringLiteral("countryRetry"));
    m_retry->setIcon(VandoIcons::icon(QStringLiteral("refresh"), iconColor, 18));
    m_retry->setAutoRaise(true);
    row->addWidget(m_box, 1);
    row->addWidget(m_spinner);
    row->addWidget(m_clear);
    row->addWidget(m_showAll);
    row->addWidget(m_retry);
    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("countryError"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::error().name()));
    outer->addWidget(m_label);
    outer->addWidget(frame);
    outer->addWidget(m_error);
    m_matches = new FloatingList(frame);
    connect(m_matches, &FloatingList::activated, this, [this](int row) {
        const QString code = m_matches->list()->item(row)->data(Qt::UserRole).toString();
        for (const CountryEntry &entry : m_countries)
            if (entry.code == code) {
                pick(entry);
                return;
            }
    });

    connect(m_box, &QLineEdit::textEdited, this, &CountryPickerField::onEdited);
    connect(m_clear, &QToolButton::clicked, this, &CountryPickerField::clear);
    connect(m_retry, &QToolButton::clicked, this, &CountryPickerField::reload);
    connect(m_showAll, &QToolButton::clicked, this, [this] {
        m_box->clear();
        m_box->setFocus();
        showMatches();
    });
    render();
}

void CountryPickerField::setConfig(CountryPickerConfig config)
{
    m_config = std::move(config);
    if (!m_box->hasFocus())
        m_box->setText(shownText());
    render();
}

void CountryPickerField::reload()
{
    load();
}

void CountryPickerField::load()
{
    m_loading = true;
    m_loadError.reset();
    m_loadedFor = country_detail::activeTag();
    const quint64 run = ++m_loadRun;
    render();
    country_detail::loadTask(QPointer<CountryPickerField>(this), &api(), m_config.isPublic,
                             [this, run](std::optional<country_detail::ListAnswer> answer) {
                                 if (run != m_loadRun)
                                     return;
                                 m_loading = false;
                                 if (!answer || !answer->ok) {
                                     m_loadError = country_detail::unavailableText();
                                 } else {
                                     m_countries = answer->countries;
                                     m_loadError.reset();
                                 }
                                 if (!m_box->hasFocus())
                                     m_box->setText(shownText());
                                 render();
                                 Q_EMIT loaded();
                                 if (answer && answer->ok)
                                     applyTenantDefault();
                             });
}

void CountryPickerField::applyTenantDefault()
{
    const auto stillWanted = [this] {
        return !m_config.isPublic && m_config.defaultToTenantCountry && m_config.enabled
               && !m_interacted && m_config.value.value_or(QString()).isEmpty();
    };
    if (!stillWanted())
        return;
    country_detail::tenantTask(QPointer<CountryPickerField>(this), &api(),
                               [this, stillWanted](std::optional<QString> country, bool failed) {
                                   if (failed) {
                                       m_loadError = country_detail::unavailableText();
                                       render();
                                       return;
                                   }
                                   if (!country || !stillWanted())
                                       return;
                                   for (const CountryEntry &entry : m_countries) {
                                       if (entry.code.compare(*country, Qt::CaseInsensitive) == 0
                                           || entry.name.compare(*country, Qt::CaseInsensitive) == 0) {
                                           const QString value = m_config.valueIsName ? entry.name : entry.code;
                                           if (m_config.onChanged)
                                               m_config.onChanged(value);
                                           return;
                                       }
                                   }
                               });
}

QString CountryPickerField::shownText() const
{
    const QString value = m_config.value.value_or(QString());
    if (value.isEmpty())
        return {};
    for (const CountryEntry &entry : m_countries)
        if ((m_config.valueIsName ? entry.name : entry.code) == value)
            return entry.name;
    return value;
}

QString CountryPickerField::boxText() const
{
    return m_box->text();
}

QList<CountryEntry> CountryPickerField::matches(const QString &typed) const
{
    QList<CountryEntry> found;
    if (!m_config.enabled)
        return found;
    const QString needle = typed.trimmed();
    for (const CountryEntry &entry : m_countries)
        if (needle.isEmpty() || entry.name.contains(needle, Qt::CaseInsensitive)
            || entry.code.contains(needle, Qt::CaseInsensitive))
            found.append(entry);
    return found;
}

void CountryPickerField::pick(const CountryEntry &entry)
{
    m_interacted = true;
    hideMatches();
    const QString value = m_config.valueIsName ? entry.name : entry.code;
    m_config.value = value;
    m_box->setText(entry.name);
    if (m_config.onChanged)
        m_config.onChanged(value);
    render();
}

void CountryPickerField::clear()
{
    m_interacted = true;
    m_box->clear();
    m_config.value.reset();
    hideMatches();
    if (m_config.onChanged)
        m_config.onChanged(std::nullopt);
    render();
}

void CountryPickerField::onEdited(const QString &text)
{
    m_interacted = true;
    if (text.isEmpty()) {
        m_config.value.reset();
        if (m_config.onChanged)
            m_config.onChanged(std::nullopt);
    }
    showMatches();
    render();
}

void CountryPickerField::showMatches()
{
    const QList<CountryEntry> found = matches(m_box->text());
    QListWidget *list = m_matches->list();
    list->clear();
    for (const CountryEntry &entry : found) {
        auto *item = new QListWidgetItem(entry.name + QLatin1Char('\n') + entry.code, list);
        item->setData(Qt::UserRole, entry.code);
    }
    if (found.isEmpty()) {
        m_matches->close();
        return;
    }
    list->setCurrentRow(0);
    m_matches->open(280);
}

void CountryPickerField::hideMatches()
{
    m_matches->close();
}

bool CountryPickerField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box) {
        if (event->type() == QEvent::FocusIn) {
            QTimer::singleShot(0, m_box, [box = m_box] { box->selectAll(); });
        } else if (event->type() == QEvent::FocusOut) {
            // An unfinished search is discarded: the box shows the value again.
            QTimer::singleShot(150, this, [this] {
                if (m_box->hasFocus())
                    return;
                hideMatches();
                if (m_box->text() != shownText())
                    m_box->setText(shownText());
                render();
            });
        } else if (event->type() == QEvent::KeyPress) {
            if (m_matches->handleKey(static_cast<QKeyEvent *>(event)->key()))
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

std::optional<QString> CountryPickerField::validationError() const
{
    if (m_config.required && m_config.value.value_or(QString()).isEmpty())
        return labelText() + country_detail::requiredSuffix();
    if (!m_box->text().isEmpty() && m_box->text() != shownText())
        return tr3(QStringLiteral("Select a country"), QStringLiteral("Sélectionnez un pays"),
                   QStringLiteral("Chagua nchi"));
    return std::nullopt;
}

std::optional<QString> CountryPickerField::validate()
{
    m_validated = true;
    render();
    return validationError();
}

void CountryPickerField::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        render();
    QWidget::changeEvent(event);
}

void CountryPickerField::render()
{
    m_label->setText(labelText() + (m_config.required ? QStringLiteral(" *") : QString()));
    m_box->setReadOnly(!m_config.enabled);
    m_spinner->setVisible(m_loading);
    const bool hasValue = !m_config.value.value_or(QString()).isEmpty();
    m_clear->setVisible(!m_loading && hasValue && m_config.enabled);
    m_clear->setToolTip(tr3(QStringLiteral("Clear"), QStringLiteral("Effacer"), QStringLiteral("Futa")));
    m_showAll->setVisible(!m_loading && !m_loadError);
    m_showAll->setEnabled(m_config.enabled);
    m_showAll->setToolTip(tr3(QStringLiteral("Show all"), QStringLiteral("Tout afficher"),
                              QStringLiteral("Onyesha zote")));
    m_retry->setVisible(!m_loading && m_loadError.has_value());
    m_retry->setEnabled(m_config.enabled);
    m_retry->setToolTip(tr3(QStringLiteral("Retry"), QStringLiteral("Réessayer"), QStringLiteral("Jaribu tena")));
    std::optional<QString> error = m_loadError;
    if (!error && m_validated)
        error = validationError();
    m_error->setVisible(error.has_value());
    m_error->setText(error.value_or(QString()));
}

} // namespace vando
