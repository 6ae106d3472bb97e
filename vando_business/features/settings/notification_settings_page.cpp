#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/features/settings/notification_settings_page.h"

#include "vando_business/core/providers/auth_controller.h"
#include "vando_business/features/settings/settings_kit.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace vando::settings {

namespace notif_text {
const Tr3 subtitle{"Control how and when you receive notifications", "Contrôlez comment vous recevez les notifications",
                   "Dhibiti jinsi na wakati unapokea arifa"};
const Tr3 notifications{"Notifications", "Notifications", "Arifa"};
const Tr3 channels{"Channels", "Canaux", "Njia"};
const Tr3 email{"Email Notifications", "Notifications par e-mail", "Arifa za Barua Pepe"};
const Tr3 push{"Push Notifications", "Notifications push", "Arifa za Push"};
const Tr3 inApp{"In-App Notifications", "Notifications in-app", "Arifa za Programu"};
const Tr3 digest{"Daily Digest", "Résumé quotidien", "Muhtasari wa Kila Siku"};
const Tr3 digestLine{"Receive a summary instead of individual notifications", "Recevez un résumé au lieu de notifications individuelles",
                     "Pokea muhtasari badala ya arifa za mtu binafsi"};
const Tr3 categories{"Categories", "Catégories", "Makundi"};
const Tr3 categoriesLine{"Choose which types of notifications to receive per channel.",
                         "Choisissez les types de notifications à recevoir par canal.", "Chagua aina za arifa za kupokea kwa kila njia."};
const Tr3 category{"Category", "Catégorie", "Kategoria"};
const Tr3 emailColumn{"Email", "E-mail", "Barua Pepe"};
const Tr3 pushColumn{"Push", "Push", "Push"};
const Tr3 inAppColumn{"In-App", "In-App", "Programuni"};
} // namespace notif_text

namespace {

struct NotifCategory {
    QString label;
    QString key;
    bool email, push, inApp;
};

QList<NotifCategory> defaultCategories()
{
    return {{"System Alerts", "system", true, true, true},
            {"User Activity", "user_activity", false, true, true},
            {"Payment Updates", "payment", true, true, false},
            {"Module Updates", "module", false, false, true},
            {"Reports Ready", "reports", true, false, true}};
}

// How the categories are laid out in the width inside their card: a table from 600, labelled
// boxes three in a row from 360, one per line below that.
constexpr int kCategoryStacked = 0;
constexpr int kCategoryThirds = 1;
constexpr int kCategoryTable = 2;

int categoryModeFor(int width)
{
    if (width >= 600)
        return kCategoryTable;
    return width >= 360 ? kCategoryThirds : kCategoryStacked;
}

QString shownChannel(const QString &name)
{
    return name == QLatin1String("in_app") ? QStringLiteral("in-app") : name;
}

class NotificationsWidget : public QWidget {
public:
    explicit NotificationsWidget(QWidget *parent) : QWidget(parent), m_categories(defaultCategories())
    {
        setObjectName(QStringLiteral("notificationSettingsPage"));
        QVBoxLayout *column = makeScrollColumn(this);
        m_refresh = makeRefreshButton(this);
        m_texts.custom(m_refresh, [this] { m_refresh->setToolTip(kit_text::refresh.text()); });
        connect(m_refresh, &QToolButton::clicked, this, [this] { load(); });
        auto *pageHeader = buildVandoPageHeader(QString(), {m_refresh}, QStringList{}, QString(), this);
        m_texts.custom(pageHeader, [pageHeader] {
            pageHeader->setTitle(QStringLiteral("Notification Settings"));
            pageHeader->setSubtitle(notif_text::subtitle.text());
            pageHeader->setBreadcrumbs(QStringList{kit_text::settings.text(), notif_text::notifications.text()});
        });
        column->addWidget(pageHeader);
        m_spinner = new VandoSpinner(36, 4, this);
        column->addWidget(m_spinner, 0, Qt::AlignHCenter);
        m_status = new StatusBox(this);
        m_status->setObjectName(QStringLiteral("statusBox"));
        column->addWidget(m_status);
        m_body = new QWidget(this);
        auto *cards = new QVBoxLayout(m_body);
        cards->setContentsMargins(0, 0, 0, 0);
        QFrame *channels = makeCard(m_body);
        auto *channelRows = new QVBoxLayout(channels);
        channelRows->setContentsMargins(16, 16, 16, 16);
        auto *channelsTitle = makeHeading(channels);
        m_texts.custom(channelsTitle, [channelsTitle] { channelsTitle->setText(notif_text::channels.text()); });
        channelRows->addWidget(channelsTitle);
        m_email = addSwitch(channelRows, channels, "emailEnabled", notif_text::email.text());
        m_push = addSwitch(channelRows, channels, "pushEnabled", notif_text::push.text());
        m_inApp = addSwitch(channelRows, channels, "inAppEnabled", notif_text::inApp.text());
        m_digest = addSwitch(channelRows, channels, "digestEnabled", notif_text::digest.text());
        m_texts.custom(channels, [this] {
            m_email->setText(notif_text::email.text());
            m_push->setText(notif_text::push.text());
            m_inApp->setText(notif_text::inApp.text());
            m_digest->setText(notif_text::digest.text());
        });
        auto *digestLine = makeHint(channels);
        m_texts.custom(digestLine, [digestLine] { digestLine->setText(notif_text::digestLine.text()); });
        channelRows->addWidget(digestLine);
        cards->addWidget(channels);
        m_categoriesCard = makeCard(m_body);
        auto *categoryRows = new QVBoxLayout(m_categoriesCard);
        categoryRows->setContentsMargins(16, 16, 16, 16);
        auto *categoriesTitle = makeHeading(m_categoriesCard);
        m_texts.custom(categoriesTitle, [categoriesTitle] { categoriesTitle->setText(notif_text::categories.text()); });
        categoryRows->addWidget(categoriesTitle);
        auto *categoriesLine = makeHint(m_categoriesCard);
        m_texts.custom(categoriesLine, [categoriesLine] { categoriesLine->setText(notif_text::categoriesLine.text()); });
        categoryRows->addWidget(categoriesLine);
        m_grid = new QGridLayout;
        categoryRows->addLayout(m_grid);
        cards->addWidget(m_categoriesCard);
        auto *buttons = new QHBoxLayout;
        m_save = new QPushButton(VandoIcons::icon(QStringLiteral("save"), Qt::white, 18), QString(), m_body);
        m_save->setObjectName(QStringLiteral("savePreferences"));
        connect(m_save, &QPushButton::clicked, this, [this] { save(); });
        buttons->addWidget(m_save);
        m_register = new QPushButton(m_body);
        m_register->setObjectName(QStringLiteral("registerDevice"));
        connect(m_register, &QPushButton::clicked, this, [this] { registerDevice(); });
        buttons->addWidget(m_register);
        m_test = new QPushButton(m_body);
        m_test->setObjectName(QStringLiteral("sendTest"));
        connect(m_test, &QPushButton::clicked, this, [this] { sendTest(); });
        buttons->addWidget(m_test);
        buttons->addStretch(1);
        cards->addLayout(buttons);
        column->addWidget(m_body);
        column->addStretch(1);
        if (AuthController *auth = AppServices::find<AuthController>())
            connect(auth, &AuthController::changed, this, [this] { render(); });
        render();
        load();
    }

protected:
    // A new language re-renders the texts in place; what the user typed stays.
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::LanguageChange) {
            m_texts.apply();
            render();
        }
    }

public:

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        const int mode = categoryModeFor(availableWidth(m_categoriesCard) - 32);
        if (mode != m_mode) {
            m_mode = mode;
            render();
        }
    }

private:
    QCheckBox *addSwitch(QVBoxLayout *rows, QWidget *parent, const char *name, const QString &label)
    {
        auto *check = new QCheckBox(label, parent);
        check->setObjectName(QString::fromLatin1(name));
        rows->addWidget(check);
        connect(check, &QCheckBox::toggled, this, [this] { readSwitches(); });
        return check;
    }

    void readSwitches()
    {
        m_values.email = m_email->isChecked();
        m_values.push = m_push->isChecked();
        m_values.inApp = m_inApp->isChecked();
        m_values.digest = m_digest->isChecked();
    }

    bool pushRegistered() const
    {
        const AuthController *auth = AppServices::find<AuthController>();
        return auth && auth->pushRegistered();
    }

    void render()
    {
        m_refresh->setEnabled(!m_loading);
        m_spinner->setVisible(m_loading);
        m_body->setVisible(!m_loading);
        m_status->showMessage(m_message, m_messageIsError);
        for (auto [box, value] : {std::pair{m_email, m_values.email}, std::pair{m_push, m_values.push},
                                  std::pair{m_inApp, m_values.inApp}, std::pair{m_digest, m_values.digest}}) {
            const QSignalBlocker block(box);
            box->setChecked(value);
        }
        while (QLayoutItem *item = m_grid->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        int row = 0;
        const bool table = m_mode == kCategoryTable;
        const bool thirds = m_mode == kCategoryThirds;
        if (table) {
            const Tr3 *heads[] = {&notif_text::category, &notif_text::emailColumn, &notif_text::pushColumn, &notif_text::inAppColumn};
            for (int c = 0; c < 4; ++c) {
                auto *head = makeHeading(m_categoriesCard, 9);
                head->setText(heads[c]->text());
                m_grid->addWidget(head, 0, c);
            }
            row = 1;
        }
        for (int i = 0; i < m_categories.size(); ++i) {
            const NotifCategory &category = m_categories[i];
            if (!table && i > 0) {
                auto *divider = new QFrame(m_categoriesCard);
                divider->setObjectName(QStringLiteral("categoryDivider"));
                divider->setFrameShape(QFrame::HLine);
                setThemedStyleSheet(divider, [] { return QStringLiteral("color:%1;").arg(erptone::border().name()); });
                m_grid->addWidget(divider, row++, 0, 1, 3);
            }
            auto *label = new QLabel(category.label, m_categoriesCard);
            m_grid->addWidget(label, row, 0, 1, table ? 1 : 3);
            if (!table)
                ++row;
            const bool flags[] = {category.email, category.push, category.inApp};
            const Tr3 *names[] = {&notif_text::emailColumn, &notif_text::pushColumn, &notif_text::inAppColumn};
            for (int c = 0; c < 3; ++c) {
                auto *box = new QCheckBox(table ? QString() : names[c]->text(), m_categoriesCard);
                box->setObjectName(category.key + QLatin1Char('_') + QString::number(c));
                box->setChecked(flags[c]);
                connect(box, &QCheckBox::toggled, this, [this, i, c](bool on) {
                    NotifCategory &target = m_categories[i];
                    (c == 0 ? target.email : c == 1 ? target.push : target.inApp) = on;
                });
                if (table || thirds) {
                    m_grid->addWidget(box, row, table ? c + 1 : c);
                } else {
                    // Too narrow for three side by side: each on a line of its own.
                    m_grid->addWidget(box, row++, 0, 1, 3);
                }
            }
            if (table || thirds)
                ++row;
        }
        m_save->setText(m_saving ? kit_text::saving.text() : QStringLiteral("Save Preferences"));
        m_save->setEnabled(!m_saving && !m_loadFailed);
        m_register->setVisible(!pushRegistered());
        m_register->setText(m_registering ? QStringLiteral("Registering device…") : QStringLiteral("Register this device"));
        m_register->setEnabled(!m_registering);
        m_test->setText(m_sendingTest ? QStringLiteral("Sending test…") : QStringLiteral("Send test notification"));
        m_test->setEnabled(!m_sendingTest);
    }

    QCoro::Task<> load()
    {
        QPointer<NotificationsWidget> self(this);
        std::optional<ApiResponse> response = co_await settingsGet(QStringLiteral("/settings/notifications"));
        if (!self)
            co_return;
        self->applyLoad(response);
    }

    void applyLoad(const std::optional<ApiResponse> &response)
    {
        m_loading = false;
        bool complete = response && response->isSuccess();
        if (response) {
            const Json &body = response->body().is_object() ? response->body() : json::emptyObject();
            const auto flag = [&body, &complete](const char *key, bool &into) {
                const Json *value = json::find(body, key);
                if (!complete || !value)
                    return;
                if (!value->is_boolean()) {
                    complete = false;
                    return;
                }
                into = value->get<bool>();
            };
            flag("email_enabled", m_values.email);
            flag("push_enabled", m_values.push);
            flag("in_app_enabled", m_values.inApp);
            flag("digest_enabled", m_values.digest);
            if (complete && json::has(body, "digest_frequency"))
                m_values.frequency = json::text(body, "digest_frequency", m_values.frequency);
            const Json &list = json::list(body, "categories");
            for (NotifCategory &category : m_categories) {
                if (!complete)
                    break;
                for (const Json &entry : list) {
                    if (!entry.is_object() || json::text(entry, "key") != category.key)
                        continue;
                    category.email = json::boolean(entry, "email").value_or(category.email);
                    category.push = json::boolean(entry, "push").value_or(category.push);
                    category.inApp = json::boolean(entry, "in_app").value_or(category.inApp);
                    break;
                }
            }
        }
        // Defaults are not the tenant's preferences: saving them after a failed read would
        // overwrite what the tenant chose.
        m_loadFailed = !complete;
        if (m_loadFailed) {
            m_message = QStringLiteral("Failed to load settings. ") + kit_text::loadFailedNoSave.text();
            m_messageIsError = true;
        } else if (m_message && m_message->startsWith(QLatin1String("Failed to load settings"))) {
            m_message.reset();
        }
        render();
    }

    QCoro::Task<> save()
    {
        if (m_saving || m_loadFailed)
            co_return;
        QPointer<NotificationsWidget> self(this);
        m_saving = true;
        m_message.reset();
        render();
        Json categories = Json::array();
        for (const NotifCategory &c : std::as_const(m_categories))
            categories.push_back({{"key", c.key}, {"email", c.email}, {"push", c.push}, {"in_app", c.inApp}});
        Json body{{"email_enabled", m_values.email}, {"push_enabled", m_values.push}, {"in_app_enabled", m_values.inApp},
                  {"digest_enabled", m_values.digest}, {"digest_frequency", m_values.frequency}, {"categories", categories}};
        bool ok = false;
        try {
            const ApiResponse response = co_await ApiClient::instance().put(QStringLiteral("/settings/notifications"), std::move(body));
            ok = response.isSuccess();
        } catch (...) {
        }
        if (!self)
            co_return;
        self->m_saving = false;
        self->m_message = ok ? QStringLiteral("Preferences saved") : QStringLiteral("Failed to save");
        self->m_messageIsError = !ok;
        self->render();
    }

    QCoro::Task<> registerDevice()
    {
        if (m_registering)
            co_return;
        QPointer<NotificationsWidget> self(this);
        m_registering = true;
        m_message.reset();
        render();
        std::optional<QString> problem;
        try {
            if (AuthController *auth = AppServices::find<AuthController>())
                problem = co_await auth->refreshPushTokenRegistration();
            else
                problem = QStringLiteral("not signed in");
        } catch (const std::exception &error) {
            problem = QString::fromUtf8(error.what());
        }
        if (!self)
            co_return;
        self->m_registering = false;
        self->m_message = problem ? QStringLiteral("Could not register this device: ") + *problem
                                  : QStringLiteral("This device is registered for push notifications.");
        self->m_messageIsError = problem.has_value();
        self->render();
    }

    QCoro::Task<> sendTest()
    {
        if (m_sendingTest)
            co_return;
        QPointer<NotificationsWidget> self(this);
        m_sendingTest = true;
        m_message.reset();
        render();
        QString pushProblem;
        try {
            if (AuthController *auth = AppServices::find<AuthController>()) {
                const std::optional<QString> problem = co_await auth->refreshPushTokenRegistration();
                pushProblem = problem.value_or(QString());
            }
        } catch (const std::exception &error) {
            pushProblem = QString::fromUtf8(error.what());
        }
        std::optional<ApiResponse> response;
        try {
            Json empty = Json::object();
            response = co_await ApiClient::instance().post(QStringLiteral("/notifications/in-app/me/test"), std::move(empty));
        } catch (...) {
        }
        if (!self)
            co_return;
        self->m_sendingTest = false;
        if (!response) {
            self->m_message = QStringLiteral("Could not send a test notification. Save enabled channels and check that delivery is configured.");
            self->m_messageIsError = true;
        } else {
            const auto [message, isError] =
                NotificationSettingsPage::testOutcome(response->statusCode(), response->body(), response->message(), pushProblem);
            self->m_message = message;
            self->m_messageIsError = isError;
        }
        self->render();
    }

    struct Values {
        bool email = true, push = true, inApp = true, digest = false;
        QString frequency = QStringLiteral("daily");
    } m_values;
    QList<NotifCategory> m_categories;
    bool m_loading = true, m_saving = false, m_registering = false, m_sendingTest = false, m_loadFailed = false;
    int m_mode = kCategoryTable;
    std::optional<QString> m_message;
    bool m_messageIsError = false;
    QToolButton *m_refresh = nullptr;
    VandoSpinner *m_spinner = nullptr;
    StatusBox *m_status = nullptr;
    QWidget *m_body = nullptr;
    QFrame *m_categoriesCard = nullptr;
    QGridLayout *m_grid = nullptr;
    QCheckBox *m_email = nullptr, *m_push = nullptr, *m_inApp = nullptr, *m_digest = nullptr;
    QPushButton *m_save = nullptr, *m_register = nullptr, *m_test = nullptr;

private:
    TextBinder m_texts;
};

} // namespace

QWidget *NotificationSettingsPage::create(QWidget *parent)
{
    return new NotificationsWidget(parent);
}

std::pair<QString, bool> NotificationSettingsPage::testOutcome(int status, const Json &body, const QString &message,
                                                              const QString &pushProblem)
{
    QStringList delivered;
    for (const QString &name : json::textList(json::list(body, "sent_channels")))
        delivered.append(shownChannel(name));
    QStringList failures;
    const Json &failed = json::object(body, "failed_channels");
    for (auto it = failed.begin(); it != failed.end(); ++it) {
        const QString name = shownChannel(QString::fromStdString(it.key()));
        const QString reason = json::textForm(it.value()).value_or(QString()).trimmed();
        failures.append(reason.isEmpty() ? QString(name + QStringLiteral(" failed")) : QString(name + QStringLiteral(": ") + reason));
    }
    const bool success = status >= 200 && status <= 299;
    if (!success && failures.isEmpty()) {
        const QString text = message.trimmed().isEmpty() || message == QLatin1String("Unknown error")
                                 ? QStringLiteral("Could not send a test notification.")
                                 : message;
        return {text, true};
    }
    if (!pushProblem.trimmed().isEmpty())
        failures.append(QStringLiteral("Push token: ") + pushProblem);
    const QString sent = delivered.isEmpty() ? QString() : QStringLiteral("Test sent to ") + delivered.join(QStringLiteral(", ")) + QLatin1Char('.');
    if (!failures.isEmpty()) {
        const QString failureText = failures.join(QStringLiteral("; "));
        return {sent.isEmpty() ? failureText : QString(sent + QLatin1Char(' ') + failureText), true};
    }
    if (sent.isEmpty())
        return {QStringLiteral("No notification channels were delivered."), true};
    return {sent, false};
}

} // namespace vando::settings
