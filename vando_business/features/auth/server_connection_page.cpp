#include "vando_business/features/auth/server_connection_page.h"

#include "vando_core/src/api/api_client.h"
#include "vando_core/src/async/page_action.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/server/server_config.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

#include <chrono>

namespace vando::auth {

namespace {

const QString kDescriptionSample = QStringLiteral("http://YOUR_SERVER_IP:7009");
const QString kHintSample = QStringLiteral("http://erp.example.com:7009");
const QString kCheckSample = QStringLiteral("http://192.168.1.10:7009");

// What the probe found: the status, or the failure sentence for a request that did not complete.
struct ProbeOutcome {
    int status = 0;
    bool stored = false;
};

QCoro::Task<ProbeOutcome> probeAndStore(QString url)
{
    HttpRequest request;
    request.method = "GET";
    request.url = QUrl(url + QStringLiteral("/health"));
    request.headers = {{"Accept", "application/json"}};
    request.startLimit = std::chrono::seconds(10);
    const RawResponse response = co_await ApiClient::instance().transport().send(std::move(request));
    ProbeOutcome outcome;
    outcome.status = response.statusCode;
    if (response.statusCode == 200) {
        co_await AppConstants::setServerUrl(url);
        outcome.stored = true;
    }
    co_return outcome;
}

} // namespace

QString ServerConnectionPage::normalizeUrl(const QString &text)
{
    QString url = text.trimmed();
    if (url.isEmpty())
        return url;
    static const QRegularExpression scheme(QStringLiteral("^https?://"), QRegularExpression::CaseInsensitiveOption);
    if (!scheme.match(url).hasMatch())
        url.prepend(QStringLiteral("https://"));
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    static const QRegularExpression apiSuffix(QStringLiteral("/api(/v\\d+)?/*$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = apiSuffix.match(url);
    if (m.hasMatch())
        url.truncate(m.capturedStart());
    return url;
}

QString ServerConnectionPage::fieldError(const QString &text)
{
    if (text.trimmed().isEmpty())
        return tr3(QStringLiteral("Server URL is required"), QStringLiteral("L'URL du serveur est obligatoire"),
                   QStringLiteral("URL ya seva inahitajika"));
    const QUrl url(normalizeUrl(text), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return tr3(QStringLiteral("Enter a valid URL (e.g. %1)"), QStringLiteral("Saisissez une URL valide (ex. %1)"),
                   QStringLiteral("Weka URL sahihi (mfano %1)"))
            .arg(kCheckSample);
    return {};
}

ServerConnectionPage::ServerConnectionPage(std::function<void()> onConnected, QWidget *parent)
    : QWidget(parent), m_onConnected(std::move(onConnected))
{
    setObjectName(QStringLiteral("serverConnectionPage"));
    m_probe = new PageAction(this, PageAction::Mode::Exclusive);
    // The page shows its own sentence in its error box rather than a snack bar.
    m_probe->setShowsFailures(false);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_layout = new AuthPageLayout({.columnWidth = kWideFormColumnWidth});
    outer->addWidget(m_layout);
    AuthTexts &t = m_layout->texts();
    QVBoxLayout *col = m_layout->column();

    auto *icon = new QLabel;
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(VandoIcons::pixmap(QStringLiteral("dns"), 64, VandoTheme::current().palette.primary));
    col->addWidget(icon);

    auto *heading = headingLabel();
    heading->setAlignment(Qt::AlignCenter);
    t.label(heading, {"Connect to Server", "Se connecter au serveur", "Unganisha kwa Seva"});
    col->addWidget(heading);

    auto *description = subtitleLabel();
    description->setObjectName(QStringLiteral("connectDescription"));
    description->setAlignment(Qt::AlignCenter);
    t.custom([description] {
        description->setText(tr3(QStringLiteral("Enter the URL of your Vando ERP server."),
                                 QStringLiteral("Saisissez l'URL de votre serveur Vando ERP."),
                                 QStringLiteral("Weka URL ya seva yako ya Vando ERP."))
                             + QLatin1Char('\n')
                             + tr3(QStringLiteral("This is usually"), QStringLiteral("Il s'agit generalement de"),
                                   QStringLiteral("Kwa kawaida ni"))
                             + QLatin1Char(' ') + kDescriptionSample);
    });
    col->addWidget(description);
    col->addSpacing(8);

    auto *label = fieldLabel();
    t.label(label, {"Server URL", "URL du Serveur", "URL ya Seva"});
    col->addWidget(label);
    m_url = new QLineEdit;
    m_url->setObjectName(QStringLiteral("serverUrl"));
    m_url->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    addLeadingIcon(m_url, QStringLiteral("link"));
    const ServerConfig &config = ServerConfig::instance();
    m_url->setText(config.isOnNamedGateway() ? QString() : config.gatewayBaseUrl());
    t.placeholder(m_url, {"Example: " + kHintSample, "Exemple : " + kHintSample, "Mfano: " + kHintSample});
    col->addWidget(m_url);
    auto *help = subtitleLabel();
    help->setStyleSheet(help->styleSheet() + QStringLiteral("font-size: 12px;"));
    t.label(help, {"Example: " + kHintSample, "Exemple : " + kHintSample, "Mfano: " + kHintSample});
    col->addWidget(help);
    m_urlMessage = fieldMessage();
    m_urlMessage->setObjectName(QStringLiteral("serverUrlMessage"));
    col->addWidget(m_urlMessage);

    m_error = new AuthErrorBox;
    col->addWidget(m_error);

    m_connect = new BusyButton({"Connect", "Se connecter", "Unganisha"});
    m_connect->setObjectName(QStringLiteral("connectButton"));
    m_connect->setBusyLabel({"Connecting...", "Connexion...", "Inaunganisha..."});
    m_connect->setIconName(QStringLiteral("login"));
    col->addWidget(m_connect);
    connect(m_connect, &QPushButton::clicked, this, &ServerConnectionPage::_connect);
    connect(m_url, &QLineEdit::returnPressed, this, &ServerConnectionPage::_connect);

    if (const std::optional<QString> name = config.defaultGatewayName()) {
        m_named = linkButton();
        m_named->setObjectName(QStringLiteral("useNamedServer"));
        const QString n = *name;
        t.button(m_named, {"Use " + n, "Utiliser " + n, "Tumia " + n});
        col->addWidget(m_named, 0, Qt::AlignHCenter);
        connect(m_named, &QPushButton::clicked, this, &ServerConnectionPage::_useNamedServer);
    }

    connect(m_probe, &PageAction::busyChanged, this, [this](bool busy) {
        m_connect->setBusy(busy);
        if (m_named)
            m_named->setEnabled(!busy);
    });
    connect(m_probe, &PageAction::failed, this, [this](const QString &) {
        setError(QStringLiteral("We couldn't connect to the server. Check your connection and try again."));
    });
    // A failed check names the field in the active language; it follows a change of language.
    connect(m_layout, &AuthPageLayout::languageChanged, this, [this] {
        if (!m_urlMessage->isHidden())
            setFieldMessage(m_urlMessage, fieldError(m_url->text()));
    });
}

bool ServerConnectionPage::isBusy() const { return m_probe->isBusy(); }

void ServerConnectionPage::setError(const std::optional<QString> &error) { m_error->setMessage(error); }

void ServerConnectionPage::_connect()
{
    if (m_probe->isBusy())
        return;
    const QString message = fieldError(m_url->text());
    setFieldMessage(m_urlMessage, message);
    if (!message.isEmpty())
        return;
    const QString url = normalizeUrl(m_url->text());
    if (const std::optional<QString> refused = ServerConfig::gatewayUrlError(url)) {
        setError(*refused);
        return;
    }
    setError(std::nullopt);
    QPointer<ServerConnectionPage> self(this);
    m_probe->run([url] { return probeAndStore(url); },
                 [self](ProbeOutcome outcome) {
                     if (!self)
                         return;
                     if (outcome.stored) {
                         if (self->m_onConnected)
                             self->m_onConnected();
                         return;
                     }
                     self->setError(QStringLiteral("Server returned status %1. This does not look like a Vando ERP gateway.")
                                        .arg(outcome.status));
                 });
}

void ServerConnectionPage::_useNamedServer()
{
    if (m_probe->isBusy())
        return;
    QPointer<ServerConnectionPage> self(this);
    m_probe->run([] { return AppConstants::clearServerUrl(); },
                 [self] {
                     if (self && self->m_onConnected)
                         self->m_onConnected();
                 });
}

} // namespace vando::auth
