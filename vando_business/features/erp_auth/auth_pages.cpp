#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/features/erp_auth/auth_pages.h"

#include "vando_auth/src/auth_controller.h"
#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/core/services/app_date_format.h"
#include "vando_business/features/erp_auth/auth_theme.h"
#include "vando_business/features/erp_auth/company_settings_page.h"
#include "vando_business/features/erp_auth/permission_pages.h"
#include "vando_business/features/erp_auth/role_pages.h"
#include "vando_business/shared/custom_fields/custom_fields_detail_card.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

#include <cmath>

namespace vando::authpages {

namespace user_text {
const Tr3 user{"User", "Utilisateur", "Mtumiaji"};
const Tr3 administration{"Administration", "Administration", "Utawala"};
const Tr3 users{"Users", "Utilisateurs", "Watumiaji"};
const Tr3 detail{"Detail", "Détail", "Maelezo"};
const Tr3 edit{"Edit", "Modifier", "Hariri"};
const Tr3 info{"User Information", "Informations utilisateur", "Maelezo ya Mtumiaji"};
const Tr3 firstName{"First Name", "Prénom", "Jina la Kwanza"};
const Tr3 lastName{"Last Name", "Nom", "Jina la Ukoo"};
const Tr3 username{"Username", "Nom d'utilisateur", "Jina la mtumiaji"};
const Tr3 email{"Email", "E-mail", "Barua pepe"};
const Tr3 phone{"Phone", "Téléphone", "Simu"};
const Tr3 status{"Status", "Statut", "Hali"};
const Tr3 active{"Active", "Actif", "Hai"};
const Tr3 inactive{"Inactive", "Inactif", "Haitumiki"};
const Tr3 twoFa{"2FA Enabled", "2FA activée", "2FA Imewashwa"};
const Tr3 verified{"Email Verified", "E-mail vérifié", "Barua Pepe Imethibitishwa"};
const Tr3 yes{"Yes", "Oui", "Ndiyo"};
const Tr3 no{"No", "Non", "Hapana"};
const Tr3 lastLogin{"Last Login", "Dernière connexion", "Kuingia kwa Mwisho"};
const Tr3 loginStatus{"Login Status", "Statut de connexion", "Hali ya Kuingia"};
const Tr3 retry{"Retry", "Réessayer", "Jaribu tena"};
const Tr3 access{"Account access", "Accès au compte", "Ufikiaji wa akaunti"};
const Tr3 suspended{"Suspended across all workspaces", "Suspendu dans tous les espaces de travail", "Imesitishwa katika nafasi zote za kazi"};
const Tr3 reactivate{"Reactivate account", "Réactiver le compte", "Washa akaunti tena"};
const Tr3 suspend{"Suspend account and revoke sessions", "Suspendre le compte et révoquer les sessions", "Sitisha akaunti na ubatilishe vipindi"};
const Tr3 unlockAccount{"Unlock Account", "Déverrouiller le compte", "Fungua Akaunti"};
const Tr3 resetAttempts{"Reset Failed Attempts", "Réinitialiser les tentatives échouées", "Weka Upya Majaribio Yaliyoshindwa"};
const Tr3 recovery{"Password recovery", "Récupération du mot de passe", "Urejeshaji wa nenosiri"};
const Tr3 recoveryHelp{"Send a reset link so the user can choose their own password. Your current password is required to authorize recovery.",
                       "Envoyez un lien de réinitialisation pour que l'utilisateur choisisse son mot de passe. Votre mot de passe actuel est requis pour autoriser la récupération.",
                       "Tuma kiungo cha kuweka upya ili mtumiaji achague nenosiri lake. Nenosiri lako la sasa linahitajika kuidhinisha urejeshaji."};
const Tr3 yourPassword{"Your current password", "Votre mot de passe actuel", "Nenosiri lako la sasa"};
const Tr3 sendReset{"Send Reset Link", "Envoyer le lien de réinitialisation", "Tuma Kiungo cha Kubadilisha"};
const Tr3 setTemporary{"Set temporary password", "Définir un mot de passe temporaire", "Weka nenosiri la muda"};
const Tr3 temporaryHelp{"Use only for assisted recovery or secure offline handover. The user must choose a different password at next sign-in. Never send passwords by email.",
                        "À utiliser uniquement pour une récupération assistée ou une remise sécurisée hors ligne. L'utilisateur doit choisir un mot de passe différent à sa prochaine connexion. N'envoyez jamais de mots de passe par e-mail.",
                        "Tumia tu kwa urejeshaji unaosaidiwa au kukabidhi kwa usalama nje ya mtandao. Mtumiaji lazima achague nenosiri tofauti atakapoingia tena. Usitume manenosiri kwa barua pepe."};
const Tr3 newPassword{"New Password", "Nouveau mot de passe", "Nenosiri Jipya"};
const Tr3 confirmPassword{"Confirm Password", "Confirmer le mot de passe", "Thibitisha Nenosiri"};
const Tr3 roles{"Roles", "Rôles", "Majukumu"};
const Tr3 noRoles{"No roles assigned.", "Aucun rôle assigné.", "Hakuna majukumu yaliyopewa."};
const Tr3 addRole{"Add Role", "Ajouter Rôle", "Ongeza Jukumu"};
const Tr3 add{"Add", "Ajouter", "Ongeza"};
const Tr3 roleAssigned{"Role assigned", "Rôle attribué", "Jukumu limekabidhiwa"};
const Tr3 roleRemoved{"Role removed", "Rôle retiré", "Jukumu limeondolewa"};
const Tr3 unlocked{"User unlocked", "Utilisateur déverrouillé", "Mtumiaji amefunguliwa"};
const Tr3 resetSent{"Reset link sent", "Lien de réinitialisation envoyé", "Kiungo cha kubadilisha kimetumwa"};
const Tr3 temporarySet{"Temporary password set", "Mot de passe temporaire défini", "Nenosiri la muda limewekwa"};
const Tr3 accountSuspended{"Account suspended", "Compte suspendu", "Akaunti imesitishwa"};
const Tr3 accountReactivated{"Account reactivated", "Compte réactivé", "Akaunti imewashwa tena"};
const Tr3 wentWrong{"Something went wrong. Please try again.", "Une erreur s’est produite. Veuillez réessayer.", "Kuna hitilafu. Tafadhali jaribu tena."};
const Tr3 passwordRequired{"Password is required", "Le mot de passe est obligatoire", "Nywila inahitajika"};
const Tr3 mismatch{"Passwords do not match", "Les mots de passe ne correspondent pas", "Nywila hazilingani"};
const Tr3 currentPassword{"Current password", "Mot de passe actuel", "Nenosiri la sasa"};
const Tr3 reason{"Reason", "Raison", "Sababu"};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 reasonRequired{"Enter a reason for this action.", "Indiquez le motif de cette action.", "Weka sababu ya hatua hii."};
const Tr3 explainSuspended{"Reactivate only after the compromised credentials have been recovered. Old sessions remain revoked. Separate inactive-account or lock settings are not removed. Confirm with your own administrator password and record a reason.",
                           "Réactivez uniquement après avoir sécurisé les identifiants compromis. Les anciennes sessions restent révoquées. Les paramètres distincts de désactivation ou de verrouillage ne sont pas supprimés. Confirmez avec votre propre mot de passe administrateur et indiquez un motif.",
                           "Washa tena baada tu ya kurejesha usalama wa taarifa za kuingia. Vipindi vya zamani vinabaki vimebatilishwa. Mipangilio tofauti ya kufunga au kulemaza akaunti haiondolewi. Thibitisha kwa nenosiri lako la msimamizi na uweke sababu."};
const Tr3 explainActive{"This blocks the entire account in every workspace and revokes existing sessions. Requests already in progress cannot be undone. Confirm with your own administrator password and record a reason.",
                        "Cela bloque le compte dans tous les espaces de travail et révoque les sessions existantes. Les requêtes déjà en cours ne peuvent pas être annulées. Confirmez avec votre propre mot de passe administrateur et indiquez un motif.",
                        "Hii inazuia akaunti nzima katika nafasi zote za kazi na kubatilisha vipindi vilivyopo. Maombi yanayoendelea hayawezi kutenguliwa. Thibitisha kwa nenosiri lako la msimamizi na uweke sababu."};
} // namespace user_text

namespace {

std::optional<SessionView> g_testSession;

bool isJsonTrue(const Json &object, std::string_view key)
{
    const Json *value = json::find(object, key);
    return value && value->is_boolean() && value->get<bool>();
}

QString userTime(const QString &iso)
{
    const QDateTime moment = QDateTime::fromString(iso.trimmed(), Qt::ISODateWithMs);
    return moment.isValid() ? AppDateFormat::instance().formatDateTime(moment) : QString();
}

int failedAttempts(const Json &account)
{
    const Json *value = json::find(account, "failed_login_attempts");
    return value && value->is_number() ? int(std::trunc(value->get<double>())) : 0;
}

// A line of the information card: the label in a 160-px column beside the value, or above it
// when the card is narrower than 400 px, so long labels and values stay readable on a phone-width window.
class UserInfoRow : public QWidget {
public:
    UserInfoRow(const QString &label, const QString &value, const QString &valueName, QWidget *parent) : QWidget(parent)
    {
        m_box = new QBoxLayout(QBoxLayout::LeftToRight, this);
        m_box->setContentsMargins(0, 2, 0, 2);
        m_label = new QLabel(label, this);
        m_label->setObjectName(QStringLiteral("infoLabel"));
        m_label->setWordWrap(true);
        m_label->setStyleSheet(QStringLiteral("color: %1; font-weight: 500;").arg(erptone::hint().name()));
        auto *shown = new QLabel(value, this);
        shown->setObjectName(valueName);
        shown->setTextFormat(Qt::PlainText);
        shown->setWordWrap(true);
        shown->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_box->addWidget(m_label, 0, Qt::AlignTop);
        m_box->addWidget(shown, 1);
        arrange(width());
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        arrange(event->size().width());
    }

private:
    void arrange(int width)
    {
        const bool beside = width >= 400;
        m_box->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        if (beside) {
            m_label->setFixedWidth(160);
        } else {
            m_label->setMinimumWidth(0);
            m_label->setMaximumWidth(QWIDGETSIZE_MAX);
        }
    }

    QBoxLayout *m_box = nullptr;
    QLabel *m_label = nullptr;
};

QFrame *userCard(QWidget *parent, const QString &title)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("userCard"));
    card->setMaximumWidth(720);
    card->setStyleSheet(authCardStyle(card->objectName()));
    auto *v = new QVBoxLayout(card);
    auto *label = new QLabel(title, card);
    label->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
    v->addWidget(label);
    auto *line = new QFrame(card);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::border().name()));
    v->addWidget(line);
    return card;
}

// A card capped at its width goes in a row of its own: a column asks its items for their height
// at the column's whole width, so a capped card of wrapping text was given too little height and
// its last lines and buttons were squeezed.
void placeCard(QVBoxLayout *column, QWidget *card)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(card, 1);
    row->addStretch(0);
    column->addLayout(row);
}

} // namespace

QString authAnswerText(const ApiResponse &response, const QString &fallback)
{
    for (const std::string_view key : {std::string_view("message"), std::string_view("error")})
        if (const std::optional<QString> text = json::optText(response.data(), key); text && !text->trimmed().isEmpty())
            return *text;
    return fallback;
}

QString authFailureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ConnectionFailure &failure) {
        return failure.message();
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
    }
    return user_text::wentWrong.text();
}

QString _roleLabel(const QString &code)
{
    const QString text = QString(code).replace(QLatin1Char('_'), QLatin1Char(' ')).trimmed();
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1);
}

QString roleLabels(const QString &codes)
{
    QStringList labels;
    for (const QString &piece : codes.split(QStringLiteral(", ")))
        if (!piece.isEmpty())
            labels << _roleLabel(piece);
    return labels.join(QStringLiteral(", "));
}

QString userStatusText(const Json &row)
{
    if (isJsonTrue(row, "is_locked"))
        return Tr3{"Locked", "Verrouillé", "Imefungwa"}.text();
    const Json *status = json::find(row, "status");
    if (status && status->is_boolean() && !status->get<bool>())
        return user_text::inactive.text();
    return user_text::active.text();
}

ErpListConfig usersListConfig()
{
    return ErpListConfig{
        .module = "auth",
        .resource = "users",
        .title = user_text::users,
        .breadcrumbs = {user_text::administration, user_text::users},
        .columns = {{.label = {"Name", "Nom", "Jina"}, .key = "display_name"},
                    {.label = user_text::username, .key = "username"},
                    {.label = user_text::email, .key = "email"},
                    {.label = {"Roles", "Rôles", "Majukumu"}, .key = "roles",
                     .cellBuilder = [](const Json &value, const Json &) { return ErpCell{.text = roleLabels(json::textForm(value).value_or(QString()))}; }},
                    {.label = user_text::status, .key = "status",
                     .cellBuilder = [](const Json &, const Json &row) { return ErpCell{.text = userStatusText(row)}; }}},
        .addRoute = "/auth/users/add",
        .recordRoute = "/auth/users",
    };
}

ErpListConfig rolesListConfig()
{
    return ErpListConfig{
        .module = "auth",
        .resource = "roles",
        .title = {"Roles", "Rôles", "Majukumu"},
        .breadcrumbs = {user_text::administration, {"Roles", "Rôles", "Majukumu"}},
        .columns = {{.label = {"Name", "Nom", "Jina"}, .key = "name",
                     .cellBuilder = [](const Json &value, const Json &) { return ErpCell{.text = _roleLabel(json::textForm(value).value_or(QString()))}; }},
                    {.label = {"Description", "Description", "Maelezo"}, .key = "description"}},
        .addRoute = "/auth/roles/add",
        .recordRoute = "/auth/roles",
    };
}

ErpFormConfig userAddConfig()
{
    const ErpField role{.key = "role_id", .label = {"Role", "Rôle", "Jukumu"}, .type = ErpFieldType::apiDropdown,
                        .optionsModule = "auth", .optionsResource = "roles", .optionLabelKey = "name", .optionValueKey = "id",
                        .optionFilters = {{"exclude_slugs", "employee,supplier,customer,student,parent,driver"}}};
    return ErpFormConfig{
        .module = "auth",
        .resource = "users",
        .title = {"Add User", "Ajouter Utilisateur", "Ongeza Mtumiaji"},
        .breadcrumbs = {user_text::administration, user_text::users, {"Add", "Ajouter", "Ongeza"}},
        .fields = {{.key = "first_name", .label = user_text::firstName},
                   {.key = "last_name", .label = user_text::lastName},
                   {.key = "username", .label = user_text::username, .required = true},
                   {.key = "email", .label = user_text::email, .type = ErpFieldType::email, .required = true},
                   {.key = "phone_number", .label = {"Phone Number", "Numéro de téléphone", "Nambari ya Simu"}, .type = ErpFieldType::phone},
                   role,
                   {.key = "password_delivery", .label = {"Password setup", "Configuration du mot de passe", "Kuweka nenosiri"},
                    .type = ErpFieldType::staticDropdown, .required = true,
                    .options = {{.label = {"Email a password setup link", "Envoyer un lien de configuration par e-mail", "Tuma kiungo cha kuweka nenosiri kwa barua pepe"}, .value = "email"},
                                {.label = user_text::setTemporary, .value = "manual"}},
                    .helpText = Tr3{"Send a link so the user can choose their own password, or set a temporary password for secure handover.",
                                    "Envoyez un lien pour que l'utilisateur choisisse son mot de passe, ou définissez un mot de passe temporaire pour une remise sécurisée.",
                                    "Tuma kiungo ili mtumiaji achague nenosiri lake, au weka nenosiri la muda kwa kukabidhi kwa usalama."},
                    .defaultValue = "email"},
                   {.key = "password", .label = user_text::setTemporary, .type = ErpFieldType::password, .required = true,
                    .visibleWhen = ErpFieldRule{.key = "password_delivery", .value = "manual"},
                    .helpText = Tr3{"The user must choose a different password at first sign-in. Never send this password by email.",
                                    "L'utilisateur devra choisir un autre mot de passe à la première connexion. N'envoyez jamais ce mot de passe par e-mail.",
                                    "Mtumiaji lazima achague nenosiri tofauti anapoingia mara ya kwanza. Usitume nenosiri hili kwa barua pepe."}}},
        .returnTo = "/auth/users",
        .payloadTransformer =
            [](Json payload) -> std::optional<Json> {
                const bool byEmail = payload.value("password_delivery", std::string()) == "email";
                payload.erase("password_delivery");
                payload["send_password_setup_link"] = byEmail;
                payload["must_change_password"] = true;
                if (byEmail)
                    payload.erase("password");
                return payload;
            },
    };
}

ErpFormConfig userEditConfig(const QString &id)
{
    ErpFormConfig config = userAddConfig();
    config.title = {"Edit User", "Modifier l'utilisateur", "Hariri Mtumiaji"};
    config.breadcrumbs = {user_text::administration, user_text::users, user_text::edit};
    config.fields = config.fields.mid(0, 5);
    config.recordId = id;
    config.usePatch = false;
    config.payloadTransformer = nullptr;
    return config;
}

// ---------------------------------------------------------------------------------------------
// User detail

UserDetailPage::UserDetailPage(QString id, QWidget *parent) : QWidget(parent), m_api(&ApiClient::instance()), m_id(std::move(id))
{
    setObjectName(QStringLiteral("userDetailPage"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(24, 24, 24, 24);
    render();
    load();
}

SessionView UserDetailPage::currentSession()
{
    if (g_testSession)
        return *g_testSession;
    SessionView view;
    if (const auto *auth = AppServices::find<VandoAuthController>()) {
        view.present = true;
        view.userId = auth->user() ? auth->user()->id.value_or(QString()) : QString();
        view.roles = auth->roles();
        view.permissions = auth->permissions();
    }
    return view;
}

void UserDetailPage::setSessionForTests(std::optional<SessionView> session)
{
    g_testSession = std::move(session);
}

QString UserDetailPage::loginStatus(const Json &account)
{
    const bool adminLocked = isJsonTrue(account, "is_locked");
    const QString lockedUntil = json::text(account, "locked_until");
    const QString loginLockedUntil = json::text(account, "login_locked_until");
    const int failed = failedAttempts(account);
    const QString n = QString::number(failed);
    if (adminLocked && !lockedUntil.isEmpty()) {
        const QString t = userTime(lockedUntil);
        return Tr3{"Locked until " + t, "Verrouillé jusqu'au " + t, "Imefungwa hadi " + t}.text();
    }
    if (adminLocked)
        return Tr3{"Locked by administrator", "Verrouillé par l'administrateur", "Imefungwa na msimamizi"}.text();
    if (!loginLockedUntil.isEmpty()) {
        const QString t = userTime(loginLockedUntil);
        return Tr3{"Temporarily locked after " + n + " failed attempts — can retry at " + t,
                   "Verrouillé temporairement après " + n + " tentatives échouées — nouvel essai possible à " + t,
                   "Imefungwa kwa muda baada ya majaribio " + n + " yaliyoshindwa — unaweza kujaribu tena saa " + t}
            .text();
    }
    if (failed < 1)
        return user_text::active.text();
    return Tr3{"Active (" + n + " recent failed " + (failed == 1 ? "attempt" : "attempts") + ")",
               "Actif (" + n + " " + (failed == 1 ? "tentative échouée récente" : "tentatives échouées récentes") + ")",
               "Hai (majaribio " + n + " ya hivi karibuni yaliyoshindwa)"}
        .text();
}

QString UserDetailPage::accountId() const
{
    const QString id = json::text(m_account, "id");
    return id.isEmpty() ? m_id : id;
}

QList<Json> UserDetailPage::addableRoles() const
{
    QSet<QString> held;
    for (const Json &role : m_assigned)
        held.insert(json::text(role, "id"));
    QList<Json> out;
    for (const Json &role : m_allRoles)
        if (!held.contains(json::text(role, "id")))
            out << role;
    return out;
}

void UserDetailPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || (event->type() == QEvent::PaletteChange && VandoTheme::current().isDark() != m_builtDark))
        render();
}

void UserDetailPage::snack(bool ok, const QString &text)
{
    VandoSnack::show(this, ok ? SnackTone::success : SnackTone::error, text);
}

QCoro::Task<> UserDetailPage::load()
{
    QPointer<UserDetailPage> self(this);
    m_loading = true;
    m_loadError.reset();
    render();
    std::optional<ApiResponse> response;
    std::optional<QString> failure;
    if (!isAddressableSegment(m_id)) {
        failure = user_text::wentWrong.text();
    } else {
        try {
            const QString path = pathWithId(QStringLiteral("/auth/users"), m_id);
            response = co_await m_api->get(path);
        } catch (...) {
            failure = authFailureText(std::current_exception());
        }
    }
    if (!self)
        co_return;
    if (failure || !response->isSuccess()) {
        m_loadError = failure ? *failure : authAnswerText(*response, user_text::wentWrong.text());
        m_loading = false;
        render();
        Q_EMIT loadFinished();
        co_return;
    }
    Json account = response->body().is_object() ? response->body() : Json::object();
    if (const Json *user = json::find(account, "user"); user && user->is_object())
        account = *user;
    m_account = account;
    m_loading = false;
    render();
    Q_EMIT loadFinished();
    loadRoles();
    loadAccountSecurity();
}

QCoro::Task<> UserDetailPage::loadRoles()
{
    QPointer<UserDetailPage> self(this);
    ApiClient *api = m_api;
    m_rolesLoading = true;
    render();
    QList<Json> assigned;
    QList<Json> all;
    try {
        const QString rolesPath = pathWithId(QStringLiteral("/auth/user-roles/user"), m_id) + QStringLiteral("/roles");
        const ApiResponse held = co_await api->get(rolesPath);
        if (held.isSuccess())
            for (const Json &row : held.list())
                if (row.is_object())
                    assigned << row;
        const ApiResponse choosable = co_await api->get(QStringLiteral("/auth/roles?exclude_slugs=employee,supplier,customer,student,parent,driver"));
        if (choosable.isSuccess())
            for (const Json &row : choosable.list())
                if (row.is_object())
                    all << row;
    } catch (...) {
    }
    if (!self)
        co_return;
    m_assigned = assigned;
    m_allRoles = all;
    m_rolesLoading = false;
    m_chosenRole.reset();
    render();
    Q_EMIT rolesLoaded();
}

QCoro::Task<> UserDetailPage::loadAccountSecurity()
{
    if (!currentSession().canManageAccountSecurity())
        co_return;
    QPointer<UserDetailPage> self(this);
    std::optional<ApiResponse> response;
    QString failure = user_text::wentWrong.text();
    try {
        const QString path = pathWithId(QStringLiteral("/auth/users"), m_id) + QStringLiteral("/security");
        response = co_await m_api->get(path);
    } catch (...) {
        failure = authFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    const Json body = response ? response->body() : Json();
    const Json *flag = json::find(body, "account_suspended");
    if (response && response->isSuccess() && body.is_object() && flag && flag->is_boolean()) {
        m_security = body;
        m_securityError.reset();
    } else {
        m_security.reset();
        m_securityError = response && !response->isSuccess() ? authAnswerText(*response, user_text::wentWrong.text()) : failure;
    }
    render();
    Q_EMIT actionFinished();
}

QCoro::Task<> UserDetailPage::unlock()
{
    if (m_unlocking)
        co_return;
    QPointer<UserDetailPage> self(this);
    m_unlocking = true;
    render();
    std::optional<ApiResponse> response;
    QString failure;
    try {
        const QString path = pathWithId(QStringLiteral("/auth/users"), m_id) + QStringLiteral("/unlock");
        const Json empty = Json::object();
        response = co_await m_api->post(path, empty);
    } catch (...) {
        failure = authFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    m_unlocking = false;
    if (!response) {
        snack(false, failure);
        render();
    } else if (!response->isSuccess()) {
        snack(false, authAnswerText(*response, user_text::wentWrong.text()));
        render();
    } else {
        snack(true, authAnswerText(*response, user_text::unlocked.text()));
        co_await self->load();
    }
    if (self)
        Q_EMIT self->actionFinished();
}

QCoro::Task<> UserDetailPage::sendPasswordReset()
{
    if (m_sendingReset || m_settingPassword || !m_currentPassword)
        co_return;
    QPointer<UserDetailPage> self(this);
    m_sendingReset = true;
    m_passwordMessage.reset();
    const Json body{{"current_password", m_currentPassword->text()}};
    render();
    std::optional<ApiResponse> response;
    std::optional<QString> failure;
    try {
        const QString path = pathWithId(QStringLiteral("/auth/users"), m_id) + QStringLiteral("/send-password-reset");
        response = co_await m_api->post(path, body);
    } catch (...) {
        failure = authFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    m_sendingReset = false;
    if (failure) {
        m_passwordMessage = *failure;
    } else if (!response->isSuccess()) {
        m_passwordMessage = authAnswerText(*response, user_text::wentWrong.text());
    } else {
        if (m_currentPassword)
            m_currentPassword->clear();
        snack(true, authAnswerText(*response, user_text::resetSent.text()));
    }
    render();
    Q_EMIT actionFinished();
}

QCoro::Task<> UserDetailPage::setPassword()
{
    if (m_settingPassword || m_sendingReset || !m_newPassword)
        co_return;
    const QString password = m_newPassword->text();
    if (password.isEmpty()) {
        m_passwordMessage = user_text::passwordRequired.text();
        render();
        co_return;
    }
    if (m_confirmPassword->text() != password) {
        m_passwordMessage = user_text::mismatch.text();
        render();
        co_return;
    }
    QPointer<UserDetailPage> self(this);
    m_settingPassword = true;
    m_passwordMessage.reset();
    const Json body{{"password", password}, {"current_password", m_currentPassword->text()}};
    render();
    std::optional<ApiResponse> response;
    std::optional<QString> failure;
    try {
        const QString path = pathWithId(QStringLiteral("/auth/users"), m_id) + QStringLiteral("/set-password");
        response = co_await m_api->post(path, body);
    } catch (...) {
        failure = authFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    m_settingPassword = false;
    if (failure) {
        m_passwordMessage = *failure;
    } else if (!response->isSuccess()) {
        m_passwordMessage = authAnswerText(*response, user_text::wentWrong.text());
    } else {
        m_currentPassword->clear();
        m_newPassword->clear();
        m_confirmPassword->clear();
        snack(true, authAnswerText(*response, user_text::temporarySet.text()));
    }
    render();
    Q_EMIT actionFinished();
}

QCoro::Task<> UserDetailPage::changeSuspension()
{
    if (m_changingSuspension || !m_security)
        co_return;
    QPointer<UserDetailPage> self(this);
    const bool suspended = isJsonTrue(*m_security, "account_suspended");
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("suspensionDialog"));
    dialog->setFixedWidth(420);
    auto *v = new QVBoxLayout(dialog);
    const Tr3 &title = suspended ? user_text::reactivate : user_text::suspend;
    auto *head = new QLabel(title.text(), dialog);
    head->setStyleSheet(QStringLiteral("font-weight: 700;"));
    v->addWidget(head);
    auto *explain = new QLabel((suspended ? user_text::explainSuspended : user_text::explainActive).text(), dialog);
    explain->setWordWrap(true);
    v->addWidget(explain);
    v->addWidget(new QLabel(user_text::currentPassword.text(), dialog));
    auto *password = new QLineEdit(dialog);
    password->setObjectName(QStringLiteral("suspensionPassword"));
    password->setEchoMode(QLineEdit::Password);
    v->addWidget(password);
    v->addWidget(new QLabel(user_text::reason.text(), dialog));
    auto *reason = new QPlainTextEdit(dialog);
    reason->setObjectName(QStringLiteral("suspensionReason"));
    reason->setMaximumHeight(90);
    v->addWidget(reason);
    auto *error = new QLabel(dialog);
    error->setObjectName(QStringLiteral("suspensionError"));
    error->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::on(QColor("#F44336")).name()));
    error->hide();
    v->addWidget(error);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(user_text::cancel.text(), dialog);
    cancel->setObjectName(QStringLiteral("suspensionCancel"));
    auto *confirm = new QPushButton(title.text(), dialog);
    confirm->setObjectName(QStringLiteral("suspensionConfirm"));
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, dialog, [dialog, password, reason, error] {
        QString message;
        if (password->text().isEmpty())
            message = user_text::passwordRequired.text();
        else if (reason->toPlainText().trimmed().isEmpty())
            message = user_text::reasonRequired.text();
        else if (reason->toPlainText().size() > 2000)
            message = user_text::reasonRequired.text();
        if (!message.isEmpty()) {
            error->setText(message);
            error->show();
            return;
        }
        dialog->accept();
    });
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    v->addLayout(buttons);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    const QString currentPassword = password->text();
    const QString why = reason->toPlainText();
    dialog->deleteLater();
    if (!self || result != QDialog::Accepted)
        co_return;
    co_await self->applySuspension(currentPassword, why);
}

QCoro::Task<> UserDetailPage::applySuspension(QString currentPassword, QString reason)
{
    if (m_changingSuspension || !m_security)
        co_return;
    QPointer<UserDetailPage> self(this);
    const bool suspended = isJsonTrue(*m_security, "account_suspended");
    m_changingSuspension = true;
    render();
    const Json body{{"current_password", currentPassword}, {"reason", reason.trimmed()}};
    std::optional<ApiResponse> response;
    QString failure;
    try {
        const QString path = pathWithId(QStringLiteral("/auth/users"), m_id) + (suspended ? QStringLiteral("/reactivate") : QStringLiteral("/suspend"));
        response = co_await m_api->post(path, body);
    } catch (...) {
        failure = authFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    m_changingSuspension = false;
    render();
    if (!response) {
        snack(false, failure);
    } else if (!response->isSuccess()) {
        snack(false, authAnswerText(*response, user_text::wentWrong.text()));
    } else {
        snack(true, authAnswerText(*response, (suspended ? user_text::accountReactivated : user_text::accountSuspended).text()));
        co_await self->loadAccountSecurity();
    }
    if (self)
        Q_EMIT self->actionFinished();
}

QCoro::Task<> UserDetailPage::removeRole(QString roleId)
{
    QPointer<UserDetailPage> self(this);
    const QString user = accountId();
    if (!isAddressableSegment(user) || !isAddressableSegment(roleId))
        co_return;
    std::optional<ApiResponse> response;
    QString failure;
    try {
        const QString path = pathWithId(pathWithId(QStringLiteral("/auth/user-roles"), user), roleId);
        response = co_await m_api->del(path);
    } catch (...) {
        failure = authFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    if (!response || !response->isSuccess()) {
        snack(false, response ? authAnswerText(*response, user_text::wentWrong.text()) : failure);
        Q_EMIT actionFinished();
        co_return;
    }
    snack(true, user_text::roleRemoved.text());
    co_await self->loadRoles();
}

void UserDetailPage::chooseRole(const std::optional<QString> &roleId)
{
    m_chosenRole = roleId;
    render();
}

QCoro::Task<> UserDetailPage::addRole()
{
    if (!m_chosenRole || m_addingRole)
        co_return;
    QPointer<UserDetailPage> self(this);
    m_addingRole = true;
    render();
    const Json body{{"user_id", accountId()}, {"role_id", *m_chosenRole}};
    std::optional<ApiResponse> response;
    QString failure;
    try {
        response = co_await m_api->post(QStringLiteral("/auth/user-roles"), body);
    } catch (...) {
        failure = authFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    m_addingRole = false;
    render();
    if (!response || !response->isSuccess()) {
        snack(false, response ? authAnswerText(*response, user_text::wentWrong.text()) : failure);
        Q_EMIT actionFinished();
        co_return;
    }
    snack(true, user_text::roleAssigned.text());
    co_await self->loadRoles();
}

void UserDetailPage::render()
{
    // The password boxes keep what was typed across redraws.
    const QString current = m_currentPassword ? m_currentPassword->text() : QString();
    const QString fresh = m_newPassword ? m_newPassword->text() : QString();
    const QString confirm = m_confirmPassword ? m_confirmPassword->text() : QString();
    m_currentPassword = m_newPassword = m_confirmPassword = nullptr;
    m_builtDark = VandoTheme::current().isDark();
    auto *body = new QWidget(this);
    auto *outer = new QVBoxLayout(body);
    outer->setContentsMargins(0, 0, 0, 0);
    if (m_loading || m_loadError) {
        QWidget *inner;
        if (m_loading) {
            inner = new VandoSpinner(36, 4, body);
        } else {
            auto *error = new QLabel(*m_loadError, body);
            error->setObjectName(QStringLiteral("userLoadError"));
            error->setTextFormat(Qt::PlainText);
            error->setWordWrap(true);
            error->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::on(QColor("#F44336")).name()));
            inner = error;
        }
        outer->addStretch(1);
        outer->addWidget(inner, 0, Qt::AlignCenter);
        outer->addStretch(1);
    } else {
        const SessionView session = currentSession();
        auto *scroll = new QScrollArea(body);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *content = new QWidget(scroll);
        auto *v = new QVBoxLayout(content);
        QString title = json::text(m_account, "display_name");
        if (title.isEmpty())
            title = json::has(m_account, "username") ? json::text(m_account, "username") : user_text::user.text();
        auto *editButton = new QPushButton(VandoIcons::icon(QStringLiteral("edit"), Qt::white, 18), user_text::edit.text(), content);
        editButton->setObjectName(QStringLiteral("userEdit"));
        connect(editButton, &QPushButton::clicked, this, [this] {
            if (AppRouter *router = AppServices::find<AppRouter>())
                router->go(pathWithId(QStringLiteral("/auth/users"), m_id) + QStringLiteral("/edit"));
        });
        v->addWidget(buildVandoPageHeader(title, {editButton},
                                          QStringList{user_text::administration.text(), user_text::users.text(), user_text::detail.text()},
                                          std::nullopt, content));
        QFrame *info = userCard(content, user_text::info.text());
        auto *iv = static_cast<QVBoxLayout *>(info->layout());
        const auto row = [&](const Tr3 &label, const QString &value, const QString &name = {}) {
            iv->addWidget(new UserInfoRow(label.text(), value.isEmpty() ? QStringLiteral("—") : value,
                                          name.isEmpty() ? QStringLiteral("infoValue") : name, info));
        };
        row(user_text::firstName, json::text(m_account, "first_name"));
        row(user_text::lastName, json::text(m_account, "last_name"));
        row(user_text::username, json::text(m_account, "username"));
        row(user_text::email, json::text(m_account, "email"));
        row(user_text::phone, json::text(m_account, "phone_number"));
        const Json *status = json::find(m_account, "status");
        const bool active = status && ((status->is_boolean() && status->get<bool>()) || (status->is_string() && status->get<std::string>() == "true"));
        row(user_text::status, (active ? user_text::active : user_text::inactive).text(), QStringLiteral("userStatus"));
        row(user_text::twoFa, (isJsonTrue(m_account, "two_factor_enabled") ? user_text::yes : user_text::no).text());
        row(user_text::verified, (isJsonTrue(m_account, "email_verified") ? user_text::yes : user_text::no).text());
        row(user_text::lastLogin, userTime(json::text(m_account, "last_login_at")));
        row(user_text::loginStatus, loginStatus(m_account), QStringLiteral("userLoginStatus"));
        if (session.canManageAccountSecurity()) {
            if (m_securityError) {
                auto *error = new QLabel(*m_securityError, info);
                error->setObjectName(QStringLiteral("securityError"));
                error->setTextFormat(Qt::PlainText);
                error->setWordWrap(true);
                error->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::on(QColor("#F44336")).name()));
                iv->addWidget(error);
                auto *retry = new QPushButton(user_text::retry.text(), info);
                retry->setObjectName(QStringLiteral("securityRetry"));
                retry->setFlat(true);
                connect(retry, &QPushButton::clicked, this, [this] { loadAccountSecurity(); });
                iv->addWidget(retry, 0, Qt::AlignLeft);
            } else if (m_security) {
                const bool suspended = isJsonTrue(*m_security, "account_suspended");
                iv->addWidget(new QLabel(user_text::access.text(), info));
                row(user_text::suspended, (suspended ? user_text::yes : user_text::no).text());
                auto *button = new QPushButton(VandoIcons::icon(QStringLiteral("admin_panel_settings"), QColor(Qt::white), 18),
                                               (suspended ? user_text::reactivate : user_text::suspend).text(), info);
                button->setObjectName(QStringLiteral("userSuspension"));
                button->setEnabled(!m_changingSuspension && session.userId != m_id);
                connect(button, &QPushButton::clicked, this, [this] { changeSuspension(); });
                iv->addWidget(button, 0, Qt::AlignLeft);
            }
        }
        const bool adminLocked = isJsonTrue(m_account, "is_locked");
        const bool loginLocked = !json::text(m_account, "login_locked_until").isEmpty();
        if ((adminLocked || loginLocked || failedAttempts(m_account) > 0) && session.permissions.contains(QStringLiteral("user.unlock"))) {
            auto *unlockButton = new QPushButton(VandoIcons::icon(QStringLiteral("lock_open"), QColor(Qt::white), 18),
                                                 (adminLocked || loginLocked ? user_text::unlockAccount : user_text::resetAttempts).text(), info);
            unlockButton->setObjectName(QStringLiteral("userUnlock"));
            unlockButton->setEnabled(!m_unlocking);
            connect(unlockButton, &QPushButton::clicked, this, [this] { unlock(); });
            iv->addWidget(unlockButton, 0, Qt::AlignLeft);
        }
        placeCard(v, info);
        v->addWidget(new CustomFieldsDetailCard(QStringLiteral("auth"), QStringLiteral("users"), m_id, content));

        if (session.present && session.canManageAccountSecurity()) {
            QFrame *recovery = userCard(content, user_text::recovery.text());
            auto *rv = static_cast<QVBoxLayout *>(recovery->layout());
            auto *help = new QLabel(user_text::recoveryHelp.text(), recovery);
            help->setWordWrap(true);
            help->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::hint().name()));
            rv->addWidget(help);
            rv->addWidget(new QLabel(user_text::yourPassword.text(), recovery));
            m_currentPassword = new QLineEdit(current, recovery);
            m_currentPassword->setObjectName(QStringLiteral("recoveryCurrentPassword"));
            m_currentPassword->setEchoMode(QLineEdit::Password);
            rv->addWidget(m_currentPassword);
            auto *send = new QPushButton(VandoIcons::icon(QStringLiteral("email"), QColor(Qt::white), 18), user_text::sendReset.text(), recovery);
            send->setObjectName(QStringLiteral("recoverySendReset"));
            send->setEnabled(!m_sendingReset && !m_settingPassword && !json::text(m_account, "email").trimmed().isEmpty());
            connect(send, &QPushButton::clicked, this, [this] { sendPasswordReset(); });
            rv->addWidget(send, 0, Qt::AlignLeft);
            auto *panelToggle = new QPushButton(VandoIcons::icon(m_panelOpen ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                                                                 VandoTheme::current().palette.textMain, 18),
                                                user_text::setTemporary.text(), recovery);
            panelToggle->setObjectName(QStringLiteral("recoveryPanelToggle"));
            panelToggle->setFlat(true);
            // A section heading that folds, not a second action beside the one it opens.
            panelToggle->setStyleSheet(QStringLiteral("QPushButton#recoveryPanelToggle { background: transparent; border: none; color: %1;"
                                                      " font-weight: 600; padding: 6px 0; text-align: left; }")
                                           .arg(VandoTheme::current().palette.textMain.name()));
            connect(panelToggle, &QPushButton::clicked, this, [this] {
                m_panelOpen = !m_panelOpen;
                render();
            });
            rv->addWidget(panelToggle, 0, Qt::AlignLeft);
            const auto passwordBox = [&](const Tr3 &label, const QString &text, const QString &name) {
                auto *caption = new QLabel(label.text(), recovery);
                caption->setVisible(m_panelOpen);
                rv->addWidget(caption);
                auto *edit = new QLineEdit(text, recovery);
                edit->setObjectName(name);
                edit->setEchoMode(QLineEdit::Password);
                QAction *eye = edit->addAction(VandoIcons::icon(QStringLiteral("visibility_off"), erptone::hint(), 18), QLineEdit::TrailingPosition);
                connect(eye, &QAction::triggered, edit, [edit, eye] {
                    const bool hidden = edit->echoMode() == QLineEdit::Password;
                    edit->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
                    eye->setIcon(VandoIcons::icon(hidden ? QStringLiteral("visibility") : QStringLiteral("visibility_off"), erptone::hint(), 18));
                });
                edit->setVisible(m_panelOpen);
                rv->addWidget(edit);
                return edit;
            };
            if (m_panelOpen) {
                auto *panelHelp = new QLabel(user_text::temporaryHelp.text(), recovery);
                panelHelp->setWordWrap(true);
                panelHelp->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::hint().name()));
                rv->addWidget(panelHelp);
            }
            m_newPassword = passwordBox(user_text::newPassword, fresh, QStringLiteral("recoveryNewPassword"));
            m_confirmPassword = passwordBox(user_text::confirmPassword, confirm, QStringLiteral("recoveryConfirmPassword"));
            auto *setButton = new QPushButton(m_settingPassword ? QStringLiteral("…") : user_text::setTemporary.text(), recovery);
            setButton->setObjectName(QStringLiteral("recoverySetPassword"));
            setButton->setEnabled(m_panelOpen && !m_settingPassword && !m_sendingReset);
            setButton->setVisible(m_panelOpen);
            connect(setButton, &QPushButton::clicked, this, [this] { setPassword(); });
            rv->addWidget(setButton, 0, Qt::AlignLeft);
            if (m_passwordMessage) {
                auto *message = new QLabel(*m_passwordMessage, recovery);
                message->setObjectName(QStringLiteral("recoveryMessage"));
                message->setTextFormat(Qt::PlainText);
                message->setWordWrap(true);
                message->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::on(QColor("#F44336")).name()));
                rv->addWidget(message);
            }
            placeCard(v, recovery);
        } else {
            // Not shown, but kept so the typed values survive a redraw that brings the card back.
            m_currentPassword = new QLineEdit(current, content);
            m_newPassword = new QLineEdit(fresh, content);
            m_confirmPassword = new QLineEdit(confirm, content);
            for (QLineEdit *hidden : {m_currentPassword, m_newPassword, m_confirmPassword})
                hidden->hide();
        }

        QFrame *roles = userCard(content, user_text::roles.text());
        auto *rv = static_cast<QVBoxLayout *>(roles->layout());
        if (m_rolesLoading) {
            auto *bar = new QProgressBar(roles);
            bar->setRange(0, 0);
            bar->setMaximumHeight(4);
            bar->setTextVisible(false);
            rv->addWidget(bar);
        } else {
            if (m_assigned.isEmpty()) {
                auto *none = new QLabel(user_text::noRoles.text(), roles);
                none->setObjectName(QStringLiteral("rolesNone"));
                none->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::hint().name()));
                rv->addWidget(none);
            } else {
                static const QHash<QString, QString> managedBy{{"employee", "HRM"}, {"supplier", "SCM"}, {"customer", "CRM"},
                                                               {"student", "LMS"}, {"parent", "LMS"},    {"driver", "Logistics"}};
                auto *wrap = new QWidget(roles);
                auto *flow = new FlowLayout(wrap, 6, 6);
                for (int i = 0; i < m_assigned.size(); ++i) {
                    const Json &role = m_assigned[i];
                    const QString name = json::text(role, "name");
                    auto *chip = new QFrame(wrap);
                    chip->setObjectName(QStringLiteral("roleChip_") + QString::number(i));
                    auto *h = new QHBoxLayout(chip);
                    h->setContentsMargins(8, 2, 4, 2);
                    auto *label = new QLabel(json::has(role, "name") ? _roleLabel(name) : QStringLiteral("?"), chip);
                    label->setObjectName(QStringLiteral("roleChipLabel"));
                    label->setTextFormat(Qt::PlainText);
                    h->addWidget(label);
                    if (managedBy.contains(name)) {
                        const QString module = managedBy.value(name);
                        chip->setStyleSheet(authChipStyle(chip->objectName(), QColor("#FF9800")));
                        auto *lock = new QLabel(chip);
                        lock->setPixmap(VandoIcons::pixmap(QStringLiteral("lock"), 12, VandoTheme::chipColors(QColor("#FF9800")).text));
                        h->insertWidget(0, lock);
                        chip->setToolTip(Tr3{"Managed by " + module + " — remove from " + module + " to revoke",
                                             "Géré par " + module + " — retirez-le depuis " + module + " pour le révoquer",
                                             "Inasimamiwa na " + module + " — ondoa kutoka " + module + " ili kubatilisha"}
                                             .text());
                    } else {
                        chip->setStyleSheet(authChipStyle(chip->objectName()));
                        if (const QString id = json::text(role, "id"); !id.isEmpty()) {
                            auto *close = new QToolButton(chip);
                            close->setObjectName(QStringLiteral("roleRemove_") + QString::number(i));
                            close->setIcon(VandoIcons::icon(QStringLiteral("close"), erptone::hint(), 14));
                            close->setAutoRaise(true);
                            connect(close, &QToolButton::clicked, this, [this, id] { removeRole(id); });
                            h->addWidget(close);
                        }
                    }
                    flow->addWidget(chip);
                }
                rv->addWidget(wrap);
            }
            auto *addRow = new QHBoxLayout;
            auto *choice = new QComboBox(roles);
            choice->setObjectName(QStringLiteral("roleChoice"));
            choice->setPlaceholderText(user_text::addRole.text());
            for (const Json &role : addableRoles())
                choice->addItem(_roleLabel(json::text(role, "name")), json::text(role, "id"));
            choice->setCurrentIndex(m_chosenRole ? choice->findData(*m_chosenRole) : -1);
            connect(choice, &QComboBox::activated, this, [this, choice](int index) { chooseRole(choice->itemData(index).toString()); });
            addRow->addWidget(choice, 1);
            auto *addButton = new QPushButton(m_addingRole ? QStringLiteral("…") : user_text::add.text(), roles);
            addButton->setObjectName(QStringLiteral("roleAdd"));
            addButton->setEnabled(m_chosenRole.has_value() && !m_addingRole);
            connect(addButton, &QPushButton::clicked, this, [this] { addRole(); });
            addRow->addWidget(addButton);
            rv->addLayout(addRow);
        }
        placeCard(v, roles);
        v->addStretch(1);
        scroll->setWidget(content);
        outer->addWidget(scroll, 1);
    }
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body;
    m_layout->addWidget(body, 1);
}

void registerAuthAdminPages(PageRegistry &registry)
{
    registry.add(QStringLiteral("auth/UsersListPage"), [](const PageArgs &, QWidget *parent) -> QWidget * { return new ErpListPage(usersListConfig(), parent); });
    registry.add(QStringLiteral("auth/RolesListPage"), [](const PageArgs &, QWidget *parent) -> QWidget * { return new ErpListPage(rolesListConfig(), parent); });
    registry.add(QStringLiteral("auth/UserDetailPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new UserDetailPage(args.textOr(QStringLiteral("id")), parent);
    });
    registry.add(QStringLiteral("auth/UserAddPage"), [](const PageArgs &, QWidget *parent) -> QWidget * { return new ErpFormPage(userAddConfig(), parent); });
    registry.add(QStringLiteral("auth/UserEditPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new ErpFormPage(userEditConfig(args.textOr(QStringLiteral("id"))), parent);
    });
    registry.add(QStringLiteral("auth/RoleAddPage"), [](const PageArgs &, QWidget *parent) -> QWidget * { return new ErpFormPage(roleFormConfig(std::nullopt), parent); });
    registry.add(QStringLiteral("auth/RoleEditPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new ErpFormPage(roleFormConfig(args.textOr(QStringLiteral("id"))), parent);
    });
    registry.add(QStringLiteral("auth/RoleDetailPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new RoleDetailPage(args.textOr(QStringLiteral("id")), parent);
    });
    registry.add(QStringLiteral("auth/PermissionsListPage"), [](const PageArgs &, QWidget *parent) -> QWidget * { return new ErpListPage(permissionsListConfig(), parent); });
    registry.add(QStringLiteral("auth/PermissionDetailPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new PermissionDetailPage(args.textOr(QStringLiteral("id")), parent);
    });
    registry.add(QStringLiteral("auth/CompanySettingsPage"), [](const PageArgs &, QWidget *parent) -> QWidget * { return new CompanySettingsPage(parent); });
}

} // namespace vando::authpages
