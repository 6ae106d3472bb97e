#include "vando_business/features/erp_party/import_from_auth_dialog.h"

#include "vando_business/features/erp_party/party_api.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

namespace vando::party {

namespace import_text {
const Tr3 title{"Import Persons from Auth", "Importer des personnes depuis l'authentification", "Ingiza Watu kutoka kwa Uthibitishaji"};
const Tr3 explain{"Search auth users and create their Party person records. Users already linked to a person are skipped.",
                  "Recherchez les utilisateurs Auth et créez leurs fiches personne Party. Les utilisateurs déjà liés à une personne sont ignorés.",
                  "Tafuta watumiaji wa Auth na uunde rekodi zao za mtu wa Party. Watumiaji ambao tayari wameunganishwa na mtu wanarukwa."};
const Tr3 hint{"Search by name, username or email…", "Rechercher nom, utilisateur ou email…", "Tafuta kwa jina, jina la mtumiaji au barua pepe…"};
const Tr3 noUsers{"No users found", "Aucun utilisateur trouvé", "Hakuna watumiaji waliopatikana"};
const Tr3 startTyping{"Start typing to search users", "Commencez à saisir pour rechercher des utilisateurs", "Anza kuandika ili kutafuta watumiaji"};
const Tr3 linkedTip{"Already linked to a Party person", "Déjà lié à une personne Party", "Tayari imeunganishwa na mtu wa Party"};
const Tr3 linked{"Linked", "Lié", "Imeunganishwa"};
const Tr3 import{"Import", "Importer", "Ingiza"};
const Tr3 alreadyLinked{"Already linked to a Party person.", "Déjà lié à une personne Party.", "Tayari imeunganishwa na mtu wa Party."};
const Tr3 linkedTo{"Linked to existing person: ", "Lié à une personne existante : ", "Imeunganishwa na mtu aliyepo: "};
const Tr3 created{"Created person record for: ", "Fiche personne créée pour : ", "Rekodi ya mtu imeundwa kwa: "};
const Tr3 failedToCreate{"Failed to create person", "Échec de la création de la personne", "Imeshindwa kuunda mtu"};
const Tr3 failedToLink{"Failed to link the user account", "Échec de la liaison du compte utilisateur", "Imeshindwa kuunganisha akaunti ya mtumiaji"};
} // namespace import_text

namespace {

QString importAccountName(const Json &user)
{
    const QString name = QString(partyapi::textOf(user, "first_name") + QLatin1Char(' ') + partyapi::textOf(user, "last_name")).trimmed();
    return name.isEmpty() ? partyapi::textOf(user, "username") : name;
}

QString importFailure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ConnectionFailure &failure) {
        return failure.message();
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
    }
    return QString();
}

} // namespace

ImportFromAuthDialog::ImportFromAuthDialog(std::function<void()> onImported, QWidget *parent)
    : QDialog(parent), m_onImported(std::move(onImported)), m_api(&ApiClient::instance())
{
    setObjectName(QStringLiteral("importFromAuthDialog"));
    setWindowTitle(import_text::title.text());
    setMaximumWidth(520);
    resize(520, 560);
    auto *v = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(VandoIcons::pixmap(QStringLiteral("account_circle"), 22, erptone::on(QColor(0xFF1976D2))));
    head->addWidget(icon);
    auto *title = new QLabel(import_text::title.text(), this);
    title->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 16px;"));
    head->addWidget(title, 1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("importClose"));
    close->setIcon(VandoIcons::icon(QStringLiteral("close"), erptone::hint(), 18));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    head->addWidget(close);
    v->addLayout(head);
    auto *explain = new QLabel(import_text::explain.text(), this);
    explain->setWordWrap(true);
    explain->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::hint().name()));
    v->addWidget(explain);
    m_banner = new QLabel(this);
    m_banner->setObjectName(QStringLiteral("importBanner"));
    m_banner->setWordWrap(true);
    m_banner->hide();
    v->addWidget(m_banner);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("importSearch"));
    m_search->setPlaceholderText(import_text::hint.text());
    connect(m_search, &QLineEdit::textChanged, this, &ImportFromAuthDialog::onChanged);
    v->addWidget(m_search);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(300);
    connect(m_timer, &QTimer::timeout, this, [this] { search(m_search->text().trimmed()); });
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_list = new QWidget(scroll);
    m_listLayout = new QVBoxLayout(m_list);
    scroll->setWidget(m_list);
    v->addWidget(scroll, 1);
    render();
}

QCoro::Task<> ImportFromAuthDialog::run(QWidget *parent, std::function<void()> onImported)
{
    auto *dialog = new ImportFromAuthDialog(std::move(onImported), parent);
    QPointer<ImportFromAuthDialog> guard(dialog);
    dialog->open();
    co_await qCoro(dialog, &QDialog::finished);
    if (guard)
        guard->deleteLater();
}

void ImportFromAuthDialog::done(int result)
{
    m_closed = true;
    m_timer->stop();
    QDialog::done(result);
}

void ImportFromAuthDialog::onChanged(const QString &text)
{
    m_timer->stop();
    if (text.trimmed().isEmpty()) {
        m_results.clear();
        render();
        return;
    }
    m_timer->start();
}

QCoro::Task<> ImportFromAuthDialog::search(QString text)
{
    if (m_closed)
        co_return;
    QPointer<ImportFromAuthDialog> self(this);
    m_searching = true;
    m_error.reset();
    render();
    const QueryParams query{{QStringLiteral("q"), text}, {QStringLiteral("limit"), QStringLiteral("20")}};
    std::optional<ApiResponse> response;
    std::optional<QString> failure;
    try {
        response = co_await m_api->get(QStringLiteral("/auth/users"), query);
    } catch (...) {
        failure = importFailure(std::current_exception());
    }
    if (!self || m_closed)
        co_return;
    QList<Json> accounts;
    if (response && response->isSuccess()) {
        const Json &payload = response->body();
        const Json *list = &payload;
        if (payload.is_object()) {
            for (const char *key : {"users", "data", "items"}) {
                list = &json::list(payload, key);
                if (!list->empty())
                    break;
            }
        }
        for (const Json &user : *list)
            if (user.is_object() && !m_handled.contains(partyapi::textOf(user, "id")))
                accounts << user;
    }
    m_results = accounts;
    if (failure) {
        m_results.clear();
        m_error = *failure;
    }
    m_searching = false;
    render();
    Q_EMIT searchFinished();
}

void ImportFromAuthDialog::finishImport(const QString &id, const QString &success)
{
    m_handled.insert(id);
    m_importing = false;
    m_importingId.reset();
    m_results.erase(std::remove_if(m_results.begin(), m_results.end(), [&](const Json &u) { return partyapi::textOf(u, "id") == id; }),
                    m_results.end());
    m_success = success;
    render();
    if (m_onImported)
        m_onImported();
}

QCoro::Task<> ImportFromAuthDialog::importAccount(Json user)
{
    const QString id = partyapi::textOf(user, "id");
    if (m_handled.contains(id) || m_importing)
        co_return;
    QPointer<ImportFromAuthDialog> self(this);
    ApiClient *api = m_api;
    m_importing = true;
    m_importingId = id;
    m_error.reset();
    m_success.reset();
    render();
    if (!partyapi::textOf(user, "party_id").isEmpty()) {
        finishImport(id, import_text::alreadyLinked.text());
        Q_EMIT importFinished();
        co_return;
    }
    const QString email = partyapi::textOf(user, "email");
    const QString phone = partyapi::textOf(user, "phone_number");
    const QString accountPath = pathWithId(QStringLiteral("/auth/users"), id);
    // The person made by an earlier attempt whose account link failed: a retry links it rather
    // than making a second one (an account without an e-mail has nothing that would find it).
    QString createdPartyId = m_createdParties.value(id);
    try {
        if (!isAddressableSegment(id))
            throw std::runtime_error(import_text::failedToLink.text().toStdString());
        if (createdPartyId.isEmpty() && !email.isEmpty()) {
            // Only a person whose own e-mail is the account's may take the account; the first
            // hit of a free-text search may be anyone whose name or notes mention it.
            const QueryParams query{{QStringLiteral("q"), email}, {QStringLiteral("limit"), QStringLiteral("25")}};
            const ApiResponse found = co_await api->get(QStringLiteral("/party/persons"), query);
            QString partyId;
            QString fullName;
            if (found.isSuccess()) {
                const Json &payload = found.body();
                const Json &rows = payload.is_array() ? payload
                                   : json::list(payload, "data").empty() ? json::list(payload, "persons")
                                                                         : json::list(payload, "data");
                for (const Json &row : rows) {
                    if (row.is_object() && partyapi::textOf(row, "email_primary").compare(email, Qt::CaseInsensitive) == 0) {
                        partyId = partyapi::rowId(row);
                        fullName = partyapi::textOf(row, "full_name");
                        break;
                    }
                }
            }
            const std::optional<QString> rolesPath = partyapi::subRecordPath(partyId, QStringLiteral("roles"));
            if (rolesPath) {
                const Json link{{"party_id", partyId}};
                const ApiResponse linkedAccount = co_await api->put(accountPath, link);
                const Json role = partyapi::authUserRole(id);
                const ApiResponse linkedRole = co_await api->post(*rolesPath, role);
                if (!self || m_closed)
                    co_return;
                if (!linkedAccount.isSuccess() || !linkedRole.isSuccess()) {
                    m_importing = false;
                    m_importingId.reset();
                    const ApiResponse &bad = linkedAccount.isSuccess() ? linkedRole : linkedAccount;
                    m_error = bad.message().isEmpty() ? import_text::failedToLink.text() : bad.message();
                    render();
                    Q_EMIT importFinished();
                    co_return;
                }
                finishImport(id, import_text::linkedTo.text() + (fullName.isEmpty() ? partyId : fullName));
                Q_EMIT importFinished();
                co_return;
            }
        }
        QString partyId = createdPartyId;
        if (partyId.isEmpty()) {
            Json body{{"first_name", partyapi::textOf(user, "first_name")}, {"last_name", partyapi::textOf(user, "last_name")}, {"external_ref", id}};
            const Json points = partyapi::initialContactPoints(email, phone);
            if (!points.empty())
                body["contact_points"] = points;
            body["roles"] = Json::array({partyapi::authUserRole(id)});
            const ApiResponse created = co_await api->post(QStringLiteral("/party/persons"), body);
            if (!self || m_closed)
                co_return;
            if (created.isSuccess()) {
                const Json &payload = created.body();
                const Json &person = json::object(payload, "person").empty() ? payload : json::object(payload, "person");
                partyId = person.is_object() ? partyapi::rowId(person) : QString();
            }
            if (partyId.isEmpty()) {
                m_importing = false;
                m_importingId.reset();
                m_error = created.message().isEmpty() || created.isSuccess() ? import_text::failedToCreate.text() : created.message();
                render();
                Q_EMIT importFinished();
                co_return;
            }
            m_createdParties.insert(id, partyId);
        }
        const Json link{{"party_id", partyId}};
        const ApiResponse linkedAccount = co_await api->put(accountPath, link);
        if (!self || m_closed)
            co_return;
        if (!linkedAccount.isSuccess()) {
            m_importing = false;
            m_importingId.reset();
            m_error = linkedAccount.message();
            render();
            Q_EMIT importFinished();
            co_return;
        }
        const QString name = QString(partyapi::textOf(user, "first_name").trimmed() + QLatin1Char(' ') + partyapi::textOf(user, "last_name").trimmed()).trimmed();
        finishImport(id, import_text::created.text() + (name.isEmpty() ? email : name));
    } catch (...) {
        const QString text = importFailure(std::current_exception());
        if (!self || m_closed)
            co_return;
        m_importing = false;
        m_importingId.reset();
        m_error = text;
        render();
    }
    if (self)
        Q_EMIT self->importFinished();
}

void ImportFromAuthDialog::render()
{
    if (m_success) {
        m_banner->setText(QStringLiteral("✔ ") + *m_success);
        const VandoTheme::ChipColors green = VandoTheme::chipColors(QColor(0xFF2E7D32));
        m_banner->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 6px; padding: 8px;").arg(erptone::css(green.fill), green.text.name()));
    } else if (m_error) {
        m_banner->setText(*m_error);
        const VandoTheme::ChipColors red = VandoTheme::chipColors(QColor(0xFFC62828));
        m_banner->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 6px; padding: 8px;").arg(erptone::css(red.fill), red.text.name()));
    }
    m_banner->setVisible(m_success || m_error);
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (m_results.isEmpty()) {
        auto *empty = new QLabel((m_search->text().isEmpty() ? import_text::startTyping : import_text::noUsers).text(), m_list);
        empty->setObjectName(QStringLiteral("importEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::hint().name()));
        m_listLayout->addWidget(empty);
        m_listLayout->addStretch(1);
        return;
    }
    for (int i = 0; i < m_results.size(); ++i) {
        const Json &user = m_results[i];
        const QString id = partyapi::textOf(user, "id");
        const bool linked = !partyapi::textOf(user, "party_id").isEmpty();
        auto *tile = new QWidget(m_list);
        tile->setObjectName(QStringLiteral("importTile_") + QString::number(i));
        auto *h = new QHBoxLayout(tile);
        const QString name = importAccountName(user);
        auto *avatar = new QLabel(name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper(), tile);
        avatar->setFixedSize(28, 28);
        avatar->setAlignment(Qt::AlignCenter);
        // A linked account's green (#4CAF50) darkened just enough for its white initial to read.
        avatar->setStyleSheet(linked ? QStringLiteral("background: %1; color: white; border-radius: 14px;")
                                           .arg(VandoTheme::readableOn(QColor(0xFF4CAF50), Qt::white).name())
                                     : QStringLiteral("background: %1; color: %2; border-radius: 14px;")
                                           .arg(erptone::css(VandoTheme::chipColors(QColor(0xFF1565C0)).fill),
                                                VandoTheme::chipColors(QColor(0xFF1565C0)).text.name()));
        h->addWidget(avatar);
        auto *texts = new QVBoxLayout;
        auto *title = new QLabel(name, tile);
        title->setObjectName(QStringLiteral("importTileTitle"));
        if (linked)
            title->setToolTip(import_text::linkedTip.text());
        texts->addWidget(title);
        QStringList sub;
        if (const QString u = partyapi::textOf(user, "username"); !u.isEmpty())
            sub << QStringLiteral("@") + u;
        if (const QString e = partyapi::textOf(user, "email"); !e.isEmpty())
            sub << e;
        auto *subtitle = new QLabel(sub.join(QStringLiteral(" · ")), tile);
        subtitle->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::hint().name()));
        texts->addWidget(subtitle);
        h->addLayout(texts, 1);
        if (m_importingId == id) {
            h->addWidget(new QLabel(QStringLiteral("…"), tile));
        } else if (linked) {
            auto *done = new QLabel(import_text::linked.text(), tile);
            done->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::on(QColor(0x2E, 0x7D, 0x32)).name()));
            h->addWidget(done);
        } else {
            auto *button = new QPushButton(import_text::import.text(), tile);
            button->setObjectName(QStringLiteral("importButton_") + QString::number(i));
            button->setEnabled(!m_importing);
            connect(button, &QPushButton::clicked, this, [this, user] { importAccount(user); });
            h->addWidget(button);
        }
        m_listLayout->addWidget(tile);
    }
    m_listLayout->addStretch(1);
}

} // namespace vando::party
