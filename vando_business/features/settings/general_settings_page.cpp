#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/features/settings/general_settings_page.h"

#include "vando_business/core/services/app_date_format.h"
#include "vando_business/core/utils/date_format.h"
#include "vando_business/features/settings/settings_kit.h"
#include "vando_core/src/api/api_client.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeZone>
#include <QToolButton>
#include <QVBoxLayout>

namespace vando::settings {

namespace general_text {
const Tr3 subtitle{"Currency, timezone, language, and date format", "Devise, fuseau horaire, langue, format date",
                   "Sarafu, saa za eneo, lugha, muundo wa tarehe"};
const Tr3 general{"General", "Général", "Jumla"};
const Tr3 currency{"Default Currency", "Devise par defaut", "Sarafu Chaguomsingi"};
const Tr3 timezone{"Timezone", "Fuseau horaire", "Saa za eneo"};
const Tr3 language{"Language", "Langue", "Lugha"};
const Tr3 dateFormat{"Date Format", "Format de date", "Muundo wa Tarehe"};
const Tr3 timeFormat{"Time Format", "Format de l'heure", "Muundo wa Muda"};
const Tr3 save{"Save Changes", "Enregistrer les modifications", "Hifadhi Mabadiliko"};
const Tr3 saveFailed{"Failed to save", "Échec de sauvegarde", "Imeshindwa kuhifadhi"};
const QString dash = QStringLiteral("   —   ");
} // namespace general_text

namespace {

const QString &patternOf(const QString &key)
{
    for (const auto &row : AppDateFormat::dateTable())
        if (row.first == key)
            return row.second;
    return AppDateFormat::dateTable().first().second;
}

QString separatorOf(const QString &key)
{
    for (const auto &row : AppDateFormat::separatorTable())
        if (row.first == key)
            return row.second;
    return QStringLiteral(", ");
}

QString separatorLabel(const QString &key)
{
    if (key == QLatin1String("comma"))
        return QStringLiteral("Comma");
    if (key == QLatin1String("dot"))
        return QStringLiteral("Middle dot");
    if (key == QLatin1String("at"))
        return QStringLiteral("\"at\"");
    return QStringLiteral("Space");
}

QString timePatternOf(const QString &timeFormat, bool showSeconds)
{
    if (timeFormat == QLatin1String("12h"))
        return showSeconds ? QStringLiteral("h:mm:ss a") : QStringLiteral("h:mm a");
    return showSeconds ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm");
}

// Letters of a separator are literal text, not pattern letters ("at" must print as "at").
QString quoteLetters(const QString &separator)
{
    QString out;
    bool inRun = false;
    for (const QChar c : separator) {
        const bool letter = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
        if (letter != inRun) {
            out += QLatin1Char('\'');
            inRun = letter;
        }
        out += c;
    }
    if (inRun)
        out += QLatin1Char('\'');
    return out;
}

const Json &innermostProfile(const Json &payload)
{
    const Json *profile = &payload;
    int depth = 0;
    while (profile->is_object() && depth < 8) {
        const Json *inner = json::find(*profile, "data");
        if (!inner || !inner->is_object())
            break;
        profile = inner;
        ++depth;
    }
    return profile->is_object() ? *profile : json::emptyObject();
}

QList<Json> rowsOf(const ApiResponse &response, bool *badRow)
{
    const Json &payload = response.body();
    const Json *rows = nullptr;
    if (payload.is_array())
        rows = &payload;
    else if (const Json *data = json::find(payload, "data"); data && data->is_array())
        rows = data;
    QList<Json> out;
    if (!rows)
        return out;
    for (const Json &row : *rows) {
        if (!row.is_object()) {
            *badRow = true;
            return {};
        }
        out.append(row);
    }
    return out;
}

class GeneralPage : public QWidget {
public:
    explicit GeneralPage(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("generalSettingsPage"));
        QVBoxLayout *column = makeScrollColumn(this);
        m_refresh = makeRefreshButton(this);
        m_texts.tooltip(m_refresh, kit_text::refresh);
        connect(m_refresh, &QToolButton::clicked, this, [this] { load(); });
        m_header = buildVandoPageHeader(QStringLiteral("General Settings"), {m_refresh}, QStringList{}, QString(), this);
        m_texts.custom(m_header, [this] {
            m_header->setSubtitle(general_text::subtitle.text());
            m_header->setBreadcrumbs(QStringList{kit_text::settings.text(), general_text::general.text()});
        });
        column->addWidget(m_header);
        m_spinner = new VandoSpinner(36, 4, this);
        m_spinner->setObjectName(QStringLiteral("loadingSpinner"));
        column->addWidget(m_spinner, 0, Qt::AlignHCenter);
        m_error = new StatusBox(this);
        m_error->setObjectName(QStringLiteral("errorBox"));
        column->addWidget(m_error);
        m_success = new StatusBox(this);
        m_success->setObjectName(QStringLiteral("successBox"));
        column->addWidget(m_success);
        m_card = makeCard(this);
        auto *form = new QVBoxLayout(m_card);
        form->setContentsMargins(16, 16, 16, 16);
        form->setSpacing(8);
        m_currency = addDropdown(form, "currency", general_text::currency);
        m_timezone = addDropdown(form, "timezone", general_text::timezone);
        m_language = addDropdown(form, "language", general_text::language);
        m_dateFormat = addDropdown(form, "dateFormat", general_text::dateFormat);
        m_timeFormat = addDropdown(form, "timeFormat", {"Time Format", "Format de l'heure", "Muundo wa Muda"});
        m_separator = addDropdown(form, "separator", {"Date-Time Separator", "Date-Time Separator", "Date-Time Separator"});
        connect(m_currency, &QComboBox::activated, this, [this](int i) { choose(m_values.currency, m_currency, i); });
        connect(m_timezone, &QComboBox::activated, this, [this](int i) { choose(m_values.timezone, m_timezone, i); });
        connect(m_language, &QComboBox::activated, this, [this](int i) { choose(m_values.language, m_language, i); });
        connect(m_dateFormat, &QComboBox::activated, this, [this](int i) { choose(m_values.dateFormat, m_dateFormat, i); });
        connect(m_timeFormat, &QComboBox::activated, this, [this](int i) { choose(m_values.timeFormat, m_timeFormat, i); });
        connect(m_separator, &QComboBox::activated, this, [this](int i) { choose(m_values.datetimeStyle, m_separator, i); });

        m_seconds = new QCheckBox(QStringLiteral("Show seconds"), m_card);
        m_seconds->setObjectName(QStringLiteral("showSeconds"));
        form->addWidget(m_seconds);
        m_secondsHint = makeHint(m_card);
        form->addWidget(m_secondsHint);
        connect(m_seconds, &QCheckBox::toggled, this, [this](bool on) {
            m_values.showSeconds = on;
            render();
        });

        auto *tzRow = new QHBoxLayout;
        auto *tzTexts = new QVBoxLayout;
        m_useTenantTz = new QCheckBox(QStringLiteral("Render timestamps in tenant timezone"), m_card);
        m_useTenantTz->setObjectName(QStringLiteral("useTenantTimezone"));
        // Coloured by renderTimezoneSwitch: a hint, or a warning while the zones differ.
        m_tzSubtitle = new QLabel(m_card);
        m_tzSubtitle->setWordWrap(true);
        m_tzSubtitle->setObjectName(QStringLiteral("tenantTimezoneSubtitle"));
        tzTexts->addWidget(m_useTenantTz);
        tzTexts->addWidget(m_tzSubtitle);
        tzRow->addLayout(tzTexts, 1);
        m_tzIcon = new QLabel(m_card);
        m_tzIcon->setObjectName(QStringLiteral("activeTimezoneIcon"));
        tzRow->addWidget(m_tzIcon);
        form->addLayout(tzRow);
        connect(m_useTenantTz, &QCheckBox::toggled, this, [](bool on) { AppDateFormat::instance().setUseTenantTimezone(on); });
        connect(&AppDateFormat::instance(), &AppDateFormat::changed, this, [this] { renderTimezoneSwitch(); });
        VandoTheme::follow(m_tzIcon, [this] { renderTimezoneSwitch(); });

        auto *preview = new QFrame(m_card);
        setThemedStyleSheet(preview, [] {
            return QStringLiteral("background:%1;border-radius:8px;").arg(VandoTheme::current().palette.scaffoldBackground.name());
        });
        auto *previewRows = new QVBoxLayout(preview);
        m_datePreview = new QLabel(preview);
        m_datePreview->setObjectName(QStringLiteral("datePreview"));
        m_dateTimePreview = new QLabel(preview);
        m_dateTimePreview->setObjectName(QStringLiteral("dateTimePreview"));
        previewRows->addWidget(m_datePreview);
        previewRows->addWidget(m_dateTimePreview);
        form->addWidget(preview);

        m_save = new QPushButton(m_card);
        m_save->setObjectName(QStringLiteral("saveButton"));
        m_save->setIcon(VandoIcons::icon(QStringLiteral("save"), Qt::white, 18));
        m_save->setStyleSheet(QStringLiteral("QPushButton{background:#1565C0;color:white;padding:8px;border-radius:6px;}"
                                             "QPushButton:disabled{background:#90A4AE;}"));
        connect(m_save, &QPushButton::clicked, this, [this] { save(); });
        form->addWidget(m_save);
        column->addWidget(m_card);
        column->addStretch(1);
        render();
        load();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::LanguageChange) {
            m_texts.apply();
            render();
        }
    }

private:
    QComboBox *addDropdown(QVBoxLayout *form, const char *key, const Tr3 &label)
    {
        auto *caption = new QLabel(m_card);
        m_texts.label(caption, label);
        form->addWidget(caption);
        auto *combo = new QComboBox(m_card);
        combo->setObjectName(QString::fromLatin1(key));
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        form->addWidget(combo);
        return combo;
    }

    void choose(QString &target, QComboBox *combo, int index)
    {
        if (index < 0)
            return;
        target = combo->itemData(index).toString();
        render();
    }

    // Offers the items and selects the one carrying the value; none when no item carries it (the
    // value itself is kept and saved as it is).
    static void fill(QComboBox *combo, const QList<QPair<QString, QString>> &items, const QString &value)
    {
        const QSignalBlocker block(combo);
        combo->clear();
        int selected = -1;
        for (const auto &[itemValue, label] : items) {
            if (itemValue == value)
                selected = combo->count();
            combo->addItem(label, itemValue);
        }
        combo->setCurrentIndex(selected);
    }

    void render()
    {
        m_refresh->setEnabled(!m_loading);
        m_spinner->setVisible(m_loading);
        m_card->setVisible(!m_loading);
        m_error->showMessage(m_errorText, true);
        m_success->showMessage(m_successText, false);

        QList<QPair<QString, QString>> items;
        for (const Json &row : m_currencies)
            items.append({json::text(row, "code"), json::text(row, "code") + QStringLiteral(" — ") + json::text(row, "name")});
        fill(m_currency, items, m_values.currency);
        items.clear();
        for (const Json &row : m_timezones)
            items.append({json::text(row, "name"), json::text(row, "name")});
        fill(m_timezone, items, m_values.timezone);
        items.clear();
        for (const Json &row : m_languages)
            items.append({json::text(row, "code"),
                          json::text(row, "name") + QStringLiteral(" (") + json::text(row, "code") + QStringLiteral(")")});
        fill(m_language, items, m_values.language);
        items.clear();
        for (const auto &row : AppDateFormat::dateTable())
            items.append({row.first, row.first + general_text::dash + GeneralSettingsPage::previewDate(row.first)});
        fill(m_dateFormat, items, m_values.dateFormat);
        fill(m_timeFormat,
             {{QStringLiteral("24h"), QStringLiteral("24-hour") + general_text::dash +
                                          GeneralSettingsPage::previewTime(QStringLiteral("24h"), m_values.showSeconds)},
              {QStringLiteral("12h"), QStringLiteral("12-hour") + general_text::dash +
                                          GeneralSettingsPage::previewTime(QStringLiteral("12h"), m_values.showSeconds)}},
             m_values.timeFormat);
        items.clear();
        for (const auto &row : AppDateFormat::separatorTable())
            items.append({row.first, separatorLabel(row.first) + general_text::dash +
                                         GeneralSettingsPage::previewDateTime(m_values, row.first)});
        fill(m_separator, items, m_values.datetimeStyle);
        {
            const QSignalBlocker block(m_seconds);
            m_seconds->setChecked(m_values.showSeconds);
        }
        m_secondsHint->setText(m_values.showSeconds
                                   ? QStringLiteral("Times render as HH:mm:ss (or h:mm:ss AM/PM)")
                                   : QStringLiteral("Times render as HH:mm (or h:mm AM/PM) — recommended for list rows"));
        m_datePreview->setText(QStringLiteral("Date preview: ") + GeneralSettingsPage::previewDate(m_values.dateFormat));
        m_dateTimePreview->setText(QStringLiteral("Date-time preview: ") + GeneralSettingsPage::previewDateTime(m_values));
        m_save->setText(m_saving ? kit_text::saving.text() : general_text::save.text());
        // After a failed load the page holds defaults, not the tenant's settings: saving them
        // would overwrite the real ones, so a save waits for a load that succeeds.
        m_save->setEnabled(!m_saving && !m_loadFailed);
        renderTimezoneSwitch();
    }

    void renderTimezoneSwitch()
    {
        const AppDateFormat &format = AppDateFormat::instance();
        const bool on = format.useTenantTimezone();
        {
            const QSignalBlocker block(m_useTenantTz);
            m_useTenantTz->setChecked(on);
        }
        const QString tenant = format.tenantTimezone();
        const QString device = format.deviceTimezone();
        if (on) {
            m_tzSubtitle->setStyleSheet(QStringLiteral("color:%1;").arg(erptone::hint().name()));
            m_tzSubtitle->setText(QStringLiteral("Wall-clock: ") + (tenant.isEmpty() ? QStringLiteral("tenant zone") : tenant) +
                                  QStringLiteral(" (device: ") + (device.isEmpty() ? QStringLiteral("unknown") : device) +
                                  QStringLiteral(")"));
        } else {
            m_tzSubtitle->setStyleSheet(QStringLiteral("color:%1;").arg(erptone::on(QColor(0xEF, 0x6C, 0x00)).name()));
            m_tzSubtitle->setText(QStringLiteral("Wall-clock: ") + (device.isEmpty() ? QStringLiteral("device zone") : device) +
                                  QStringLiteral(" (tenant: ") + (tenant.isEmpty() ? QStringLiteral("unset") : tenant) +
                                  QStringLiteral(")   —   times will not match receipts/PDFs"));
        }
        m_tzIcon->setPixmap(VandoIcons::pixmap(on ? QStringLiteral("business") : QStringLiteral("smartphone"), 20,
                                               erptone::hint(), devicePixelRatioF()));
        m_tzIcon->setToolTip(QStringLiteral("Active: ") + format.activeTimezoneName());
    }

    QCoro::Task<> load()
    {
        QPointer<GeneralPage> self(this);
        render();
        ApiClient &api = ApiClient::instance();
        bool failed = false;
        std::optional<ApiResponse> profile, currencies, timezones, languages;
        try {
            // All four are in flight before the first is awaited.
            QCoro::Task<ApiResponse> profileTask = api.get(QStringLiteral("/auth/tenant-profile"));
            QCoro::Task<ApiResponse> currenciesTask = api.get(QStringLiteral("/lookups/currencies"));
            QCoro::Task<ApiResponse> timezonesTask = api.get(QStringLiteral("/lookups/timezones"));
            QCoro::Task<ApiResponse> languagesTask = api.get(QStringLiteral("/lookups/languages"));
            profile = co_await std::move(profileTask);
            currencies = co_await std::move(currenciesTask);
            timezones = co_await std::move(timezonesTask);
            languages = co_await std::move(languagesTask);
        } catch (...) {
            failed = true;
        }
        if (!self)
            co_return;
        self->applyLoad(failed, profile, currencies, timezones, languages);
    }

    void applyLoad(bool failed, const std::optional<ApiResponse> &profile, const std::optional<ApiResponse> &currencies,
                   const std::optional<ApiResponse> &timezones, const std::optional<ApiResponse> &languages)
    {
        m_loading = false;
        // A refused profile read carries no settings at all; treating it as "all defaults" and
        // letting them be saved would overwrite the tenant's real settings.
        if (failed || !profile || !profile->isSuccess()) {
            m_loadFailed = true;
            m_errorText = QStringLiteral("Failed to load settings") + QStringLiteral(". ") + kit_text::loadFailedNoSave.text();
            m_loadNote = true;
            render();
            return;
        }
        bool badRow = false;
        m_values = GeneralSettingsPage::readProfile(profile->body());
        QList<Json> c = rowsOf(*currencies, &badRow), t = rowsOf(*timezones, &badRow), l = rowsOf(*languages, &badRow);
        if (badRow) {
            m_errorText = QStringLiteral("Failed to load settings");
        } else {
            m_currencies = c;
            m_timezones = t;
            m_languages = l;
        }
        if (m_loadNote) {
            // The earlier failure note only stood for the failed load.
            m_errorText.reset();
            m_loadNote = false;
        }
        m_loadFailed = false;
        render();
    }

    QCoro::Task<> save()
    {
        if (m_saving || m_loadFailed)
            co_return;
        QPointer<GeneralPage> self(this);
        m_saving = true;
        m_errorText.reset();
        m_successText.reset();
        m_loadNote = false;
        render();
        const GeneralSettingsValues values = m_values;
        Json body{{"currency", values.currency},         {"timezone", values.timezone},
                  {"language", values.language},         {"date_format", values.dateFormat},
                  {"time_format", values.timeFormat},    {"datetime_style", values.datetimeStyle},
                  {"show_seconds", values.showSeconds}};
        bool ok = false;
        try {
            const ApiResponse response = co_await ApiClient::instance().put(QStringLiteral("/auth/tenant-profile"), std::move(body));
            ok = response.isSuccess();
        } catch (...) {
        }
        if (!self)
            co_return;
        self->finishSave(ok, values);
    }

    void finishSave(bool ok, const GeneralSettingsValues &values)
    {
        m_saving = false;
        if (ok) {
            AppDateFormat::instance().apply({.dateFormat = values.dateFormat,
                                             .datetimeStyle = values.datetimeStyle,
                                             .showSeconds = values.showSeconds,
                                             .timezone = values.timezone,
                                             .timeFormat = values.timeFormat});
            m_successText = QStringLiteral("Settings saved");
        } else {
            m_errorText = general_text::saveFailed.text();
        }
        render();
    }

    TextBinder m_texts;
    GeneralSettingsValues m_values;
    bool m_loading = true;
    bool m_saving = false;
    bool m_loadFailed = false;
    bool m_loadNote = false;
    std::optional<QString> m_errorText;
    std::optional<QString> m_successText;
    QList<Json> m_currencies, m_timezones, m_languages;
    VandoPageHeader *m_header = nullptr;
    QToolButton *m_refresh = nullptr;
    VandoSpinner *m_spinner = nullptr;
    StatusBox *m_error = nullptr;
    StatusBox *m_success = nullptr;
    QFrame *m_card = nullptr;
    QComboBox *m_currency = nullptr, *m_timezone = nullptr, *m_language = nullptr;
    QComboBox *m_dateFormat = nullptr, *m_timeFormat = nullptr, *m_separator = nullptr;
    QCheckBox *m_seconds = nullptr, *m_useTenantTz = nullptr;
    QLabel *m_secondsHint = nullptr, *m_tzSubtitle = nullptr, *m_tzIcon = nullptr;
    QLabel *m_datePreview = nullptr, *m_dateTimePreview = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace

QWidget *GeneralSettingsPage::create(QWidget *parent)
{
    return new GeneralPage(parent);
}

GeneralSettingsValues GeneralSettingsPage::readProfile(const Json &payload)
{
    const Json &profile = innermostProfile(payload);
    GeneralSettingsValues values;
    values.currency = json::text(profile, "currency", values.currency);
    values.timezone = json::text(profile, "timezone", values.timezone);
    values.language = json::text(profile, "language", values.language);
    const QString date = json::text(profile, "date_format");
    for (const auto &row : AppDateFormat::dateTable())
        if (row.first == date)
            values.dateFormat = date;
    values.timeFormat = json::text(profile, "time_format") == QLatin1String("12h") ? QStringLiteral("12h") : QStringLiteral("24h");
    const QString style = json::text(profile, "datetime_style");
    for (const auto &row : AppDateFormat::separatorTable())
        if (row.first == style)
            values.datetimeStyle = style;
    const Json *seconds = json::find(profile, "show_seconds");
    bool on = false;
    if (seconds) {
        if (seconds->is_boolean())
            on = seconds->get<bool>();
        else if (const std::optional<QString> text = json::textForm(*seconds))
            on = text->toLower() == QLatin1String("true") || *text == QLatin1String("1");
    }
    values.showSeconds = on;
    return values;
}

QDateTime GeneralSettingsPage::sample()
{
    static const QDateTime instant(QDate(2026, 6, 15), QTime(8, 42, 0));
    return instant;
}

QString GeneralSettingsPage::previewDate(const QString &dateFormatKey)
{
    return formatDatePattern(sample(), patternOf(dateFormatKey));
}

QString GeneralSettingsPage::previewTime(const QString &timeFormat, bool showSeconds)
{
    return formatDatePattern(sample(), timePatternOf(timeFormat, showSeconds));
}

QString GeneralSettingsPage::previewDateTime(const GeneralSettingsValues &values, const QString &styleKey)
{
    const QString pattern = patternOf(values.dateFormat) +
                            quoteLetters(separatorOf(styleKey.isEmpty() ? values.datetimeStyle : styleKey)) +
                            timePatternOf(values.timeFormat, values.showSeconds);
    return formatDatePattern(sample(), pattern);
}

} // namespace vando::settings
