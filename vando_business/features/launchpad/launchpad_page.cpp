#include "vando_business/features/launchpad/launchpad_page.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/providers/auth_controller.h"
#include "vando_business/core/router/app_router.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/launchpad/vando_launchpad.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace vando::launchpad {

namespace {

using Cat = VandoModuleCategory;

struct LaunchpadModuleName {
    const char *id;
    Tr3 name;
};

const QList<LaunchpadModuleName> &launchpadModuleNames()
{
    static const QList<LaunchpadModuleName> names = {
        {"hrm", {"Human Resources", "Ressources humaines", "Rasilimali Watu"}},
        {"lms", {"Learning Management", "Gestion de l'apprentissage", "Usimamizi wa Mafunzo"}},
        {"accounting", {"Accounting", "Comptabilité", "Uhasibu"}},
        {"payment-gateway", {"Payments", "Paiements", "Malipo"}},
        {"sales", {"Sales", "Ventes", "Mauzo"}},
        {"ecommerce", {"Ecommerce", "E-commerce", "Biashara Mtandaoni"}},
        {"pos", {"POS", "Point de vente", "Mauzo ya Dukani (POS)"}},
        {"crm", {"CRM", "CRM", "CRM"}},
        {"marketing", {"Marketing", "Marketing", "Masoko"}},
        {"scm", {"Supply Chain", "Chaîne d'approvisionnement", "Mnyororo wa Ugavi"}},
        {"manufacturing", {"Manufacturing", "Fabrication", "Utengenezaji"}},
        {"logistics", {"Logistics", "Logistique", "Usafirishaji"}},
        {"agriculture", {"Agriculture", "Agriculture", "Kilimo"}},
        {"construction", {"Construction", "Construction", "Ujenzi"}},
        {"healthcare", {"Healthcare", "Soins de santé", "Huduma za Afya"}},
        {"project-management", {"Projects", "Projets", "Miradi"}},
        {"eam", {"Asset Management", "Gestion des actifs", "Usimamizi wa Mali"}},
        {"clm", {"Contracts", "Contrats", "Mikataba"}},
        {"compliance", {"Compliance", "Conformité", "Uzingatiaji"}},
        {"ngo", {"NGO Programs", "Programmes ONG", "Programu za NGO"}},
        {"ai", {"AI Studio", "Studio IA", "Studio ya AI"}},
        {"ai-models", {"AI Models", "Modèles d'IA", "Miundo ya AI"}},
        {"ai-assistant", {"AI Assistant", "Assistant IA", "Msaidizi wa AI"}},
        {"ai-usage", {"AI Usage", "Utilisation de l'IA", "Matumizi ya AI"}},
        {"teacher-dashboard", {"My Teaching Dashboard", "Mon tableau de bord enseignant", "Dashibodi Yangu ya Ufundishaji"}},
        {"teacher-students", {"My Students", "Mes élèves", "Wanafunzi Wangu"}},
        {"teacher-homeworks", {"My Homeworks", "Mes devoirs", "Kazi Zangu za Nyumbani"}},
        {"teacher-timetable", {"My Timetable", "Mon emploi du temps", "Ratiba Yangu"}},
    };
    return names;
}

QString moduleLabel(const VandoModule &module)
{
    for (const auto &n : launchpadModuleNames()) {
        if (module.id == QLatin1String(n.id))
            return n.name.text();
    }
    return module.title;
}

QMap<VandoModuleCategory, QString> categoryLabels()
{
    static const QList<QPair<Cat, Tr3>> labels = {
        {Cat::home, {"Home", "Accueil", "Nyumbani"}},
        {Cat::hr, {"HR", "RH", "Rasilimali Watu"}},
        {Cat::finance, {"Finance", "Finance", "Fedha"}},
        {Cat::sales, {"Sales", "Ventes", "Mauzo"}},
        {Cat::crm, {"CRM", "CRM", "CRM"}},
        {Cat::inventory, {"Inventory", "Stock", "Hesabu ya Bidhaa"}},
        {Cat::procurement, {"Procurement", "Approvisionnement", "Ununuzi"}},
        {Cat::operations, {"Operations", "Opérations", "Uendeshaji"}},
        {Cat::logistics, {"Logistics", "Logistique", "Usafirishaji"}},
        {Cat::manufacturing, {"Manufacturing", "Fabrication", "Utengenezaji"}},
        {Cat::projects, {"Projects", "Projets", "Miradi"}},
        {Cat::marketing, {"Marketing", "Marketing", "Masoko"}},
        {Cat::documents, {"Documents", "Documents", "Nyaraka"}},
        {Cat::compliance, {"Compliance", "Conformité", "Uzingatiaji"}},
        {Cat::analytics, {"Analytics", "Analyses", "Uchanganuzi"}},
        {Cat::ai, {"AI Studio", "Studio IA", "Studio ya AI"}},
        {Cat::settings, {"Settings", "Paramètres", "Mipangilio"}},
        {Cat::other, {"Other", "Autre", "Nyingine"}},
    };
    QMap<VandoModuleCategory, QString> out;
    for (const auto &[cat, text] : labels)
        out.insert(cat, text.text());
    return out;
}

// Teaching roles see their own four entries; the code exists only in the launchpad's set.
const QStringList &teachingRoles()
{
    static const QStringList roles = {QStringLiteral("instructor"), QStringLiteral("lms_instructor"),
                                      QStringLiteral("teacher"), QStringLiteral("homeroom_teacher")};
    return roles;
}

QWidget *launchpadHeader(const QString &name)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("launchpadHeader"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *greeting = new QLabel(launchpadGreetingFor(QTime::currentTime()) + QStringLiteral(", ") + name, box);
    greeting->setObjectName(QStringLiteral("launchpadGreeting"));
    greeting->setTextFormat(Qt::PlainText);
    VandoTheme::setTextRole(greeting, VandoTextRole::headlineMedium);
    column->addWidget(greeting);
    auto *hint = new QLabel(tr3(QStringLiteral("Pick a module to get started."),
                                QStringLiteral("Choisissez un module pour commencer."),
                                QStringLiteral("Chagua moduli ili kuanza.")), box);
    hint->setObjectName(QStringLiteral("launchpadHint"));
    VandoTheme::follow(hint, [hint] {
        hint->setStyleSheet(QStringLiteral("color: %1;").arg(VandoTheme::current().palette.textSecondary.name()));
    });
    column->addWidget(hint);
    return box;
}

} // namespace

const ModuleRegistry &businessModuleRegistry()
{
    static const ModuleRegistry registry(QList<VandoModule>{
        {"hrm", "Human Resources", "people_outline", "/hrm/dashboard", "employee.read", Cat::hr, 10, 0xFF5F63F2},
        {"lms", "Learning Management", "school", "/lms/dashboard", "student.read", Cat::hr, 20, 0xFF5F63F2},
        {"accounting", "Accounting", "account_balance", "/accounting/dashboard", "account.read", Cat::finance, 10, 0xFF8B5CF6},
        {"payment-gateway", "Payments", "payment", "/payment-gateway/dashboard", "payment_intent.read", Cat::finance, 20, 0xFF8B5CF6},
        {"sales", "Sales", "shopping_bag", "/sales/dashboard", "sales_order.read", Cat::sales, 10, 0xFF20C997},
        {"ecommerce", "Ecommerce", "storefront", "/ecommerce/dashboard", "storefront.read", Cat::sales, 20, 0xFF20C997},
        {"pos", "POS", "point_of_sale", "/pos/dashboard", "sale.read", Cat::sales, 30, 0xFF20C997},
        {"crm", "CRM", "handshake", "/crm/dashboard", "customer.read", Cat::crm, 10, 0xFF10B981},
        {"marketing", "Marketing", "campaign", "/marketing/dashboard", "campaign.read", Cat::marketing, 10, 0xFFFFCD3C},
        {"scm", "Supply Chain", "inventory_2", "/scm/dashboard", "purchase_order.read", Cat::procurement, 10, 0xFFFFCD3C},
        {"manufacturing", "Manufacturing", "precision_manufacturing", "/manufacturing/dashboard", "production_order.read", Cat::manufacturing, 10, 0xFFEF4444},
        {"logistics", "Logistics", "local_shipping", "/logistics/dashboard", "shipment.read", Cat::logistics, 10, 0xFF2FC6F6},
        {"agriculture", "Agriculture", "grass", "/agriculture/dashboard", "farm.read", Cat::operations, 10, 0xFF10B981},
        {"construction", "Construction", "construction", "/construction/dashboard", "project.read", Cat::operations, 20, 0xFFFFCD3C},
        {"healthcare", "Healthcare", "local_hospital", "/healthcare/dashboard", "patient.read", Cat::operations, 30, 0xFFEF4444},
        {"project-management", "Projects", "folder_open", "/pm/dashboard", "project.read", Cat::projects, 10, 0xFF8B5CF6},
        {"eam", "Asset Management", "settings_input_component", "/eam/assets", "eam_asset.read", Cat::operations, 40, 0xFFEF4444},
        {"clm", "Contracts", "gavel", "/clm/contracts", "contract.read", Cat::compliance, 20, 0xFF2FC6F6},
        {"compliance", "Compliance", "verified_user", "/compliance/dashboard", "policy.read", Cat::compliance, 10, 0xFF2FC6F6},
        {"ngo", "NGO Programs", "volunteer_activism", "/ngo/dashboard", "program.read", Cat::other, 10, 0xFF20C997},
        {"ai", "AI Studio", "auto_awesome", "/ai/dashboard", "ai.read", Cat::ai, 10, 0xFF6366F1},
        {"ai-models", "AI Models", "model_training", "/ai/models", "ai.read", Cat::ai, 20, 0xFF6366F1},
        {"ai-huggingface", "HuggingFace", "hub", "/ai/huggingface", "ai.read", Cat::ai, 30, 0xFF6366F1},
        {"ai-assistant", "AI Assistant", "smart_toy", "/ai/assistant", "ai.read", Cat::ai, 40, 0xFF6366F1},
        {"ai-usage", "AI Usage", "bar_chart", "/ai/usage", "ai.read", Cat::ai, 50, 0xFF6366F1},
        {"teacher-dashboard", "My Teaching Dashboard", "school", "/lms/teachers/me", "lms.instructor.self", Cat::hr, 170, 0xFF6366F1},
        {"teacher-students", "My Students", "people_outline", "/lms/teachers/me/students", "lms.instructor.self", Cat::hr, 171, 0xFF6366F1},
        {"teacher-homeworks", "My Homeworks", "assignment", "/lms/teachers/me/homeworks", "lms.instructor.self", Cat::hr, 172, 0xFF6366F1},
        {"teacher-timetable", "My Timetable", "calendar_today", "/lms/teachers/me/timetable", "lms.instructor.self", Cat::hr, 173, 0xFF6366F1},
    });
    return registry;
}

ModuleRegistry localizedRegistry()
{
    ModuleRegistry localized = businessModuleRegistry();
    for (VandoModule &m : localized.modules)
        m.title = moduleLabel(m);
    return localized;
}

QString launchpadGreetingFor(const QTime &time)
{
    const int hour = time.hour();
    if (hour < 12)
        return tr3(QStringLiteral("Good morning"), QStringLiteral("Bonjour"), QStringLiteral("Habari za asubuhi"));
    if (hour < 17)
        return tr3(QStringLiteral("Good afternoon"), QStringLiteral("Bon après-midi"), QStringLiteral("Habari za mchana"));
    return tr3(QStringLiteral("Good evening"), QStringLiteral("Bonsoir"), QStringLiteral("Habari za jioni"));
}

BusinessLaunchpadPage::BusinessLaunchpadPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("businessLaunchpadPage"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    if (auto *auth = AppServices::find<VandoAuthController>())
        connect(auth, &VandoAuthController::changed, this, &BusinessLaunchpadPage::rebuild);
    rebuild();
}

void BusinessLaunchpadPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

void BusinessLaunchpadPage::rebuild()
{
    const auto *auth = AppServices::find<VandoAuthController>();
    QSet<QString> permissions;
    QString name = QStringLiteral("User");
    if (auth) {
        for (const QString &p : auth->permissions())
            permissions.insert(p);
        for (const QString &role : auth->roles()) {
            if (teachingRoles().contains(role))
                permissions.insert(QStringLiteral("lms.instructor.self"));
        }
        name = auth->displayName();
    }
    VandoLaunchpad::Config config{
        .registry = localizedRegistry(),
        .permissions = permissions,
        .onModuleTap = [](QWidget *, const VandoModule &module) {
            if (auto *router = AppServices::find<AppRouter>())
                router->go(module.route);
        },
        .categoryLabels = categoryLabels(),
        .header = launchpadHeader(name),
    };
    if (m_launchpad) {
        m_launchpad->hide();
        m_launchpad->deleteLater();
    }
    m_launchpad = new VandoLaunchpad(std::move(config), this);
    m_column->addWidget(m_launchpad);
}

void registerLaunchpadPages(PageRegistry &registry)
{
    registry.add(QStringLiteral("shell/BusinessLaunchpadPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new BusinessLaunchpadPage(parent); });
}

} // namespace vando::launchpad
