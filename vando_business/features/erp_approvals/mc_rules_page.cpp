#include "vando_business/features/erp_approvals/mc_rules_page.h"

#include "vando_core/src/api/api_client.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vando::approvals {

namespace rules_text {
const Tr3 title{"Maker-Checker Rules", "Règles initiateur-validateur", "Kanuni za Mtengenezaji-Mkaguzi"};
const Tr3 subtitle{"Configure which operations require a second-level approval", "Configurer les opérations nécessitant une seconde approbation",
                   "Sanidi shughuli zinazohitaji idhini ya kiwango cha pili"};
const Tr3 compliance{"Compliance", "Conformité", "Uzingatiaji"};
const Tr3 approvals{"Approvals", "Approbations", "Idhini"};
const Tr3 mcRules{"MC Rules", "MC Règles", "MC Kanuni"};
const Tr3 howItWorks{"How it works", "Fonctionnement", "Jinsi inavyofanya kazi"};
const Tr3 howTitle{"How these rules work", "Fonctionnement de ces règles", "Jinsi kanuni hizi zinavyofanya kazi"};
const Tr3 close{"Close", "Fermer", "Funga"};
const Tr3 retry{"Retry", "Réessayer", "Jaribu tena"};
const Tr3 edit{"Edit", "Modifier", "Hariri"};
const Tr3 noRules{"No custom rules configured", "Aucune règle personnalisée configurée", "Hakuna sheria maalum zilizosanidiwa"};
const Tr3 hintDisabled{"Protected routes default to disabled enforcement until a rule is enabled. Enable a rule to require approval, then tune checker role, expiry, and optional threshold.",
                       "Les routes protégées ne sont pas soumises à validation par défaut tant qu'aucune règle n'est activée. Activez une règle pour exiger une approbation, puis ajustez le rôle validateur, l'expiration et le seuil facultatif.",
                       "Njia zilizolindwa kwa chaguo-msingi hazitekelezwi hadi kanuni iwezeshwe. Wezesha kanuni ili kuhitaji idhini, kisha rekebisha jukumu la mkaguzi, muda wa kuisha na kikomo cha hiari."};
const Tr3 badCatalog{"The rules catalogue is malformed: \"%1\" is not a list", "Le catalogue des règles est invalide : « %1 » n'est pas une liste",
                     "Katalogi ya kanuni si sahihi: \"%1\" si orodha"};
const Tr3 role{"Role: ", "Rôle : ", "Jukumu: "};
const Tr3 expires{"Expires: ", "Expire : ", "Inaisha: "};
const Tr3 threshold{"Threshold: ", "Seuil : ", "Kikomo: "};
const Tr3 on{" on ", " sur ", " kwa "};
const Tr3 selfAllowed{"Self-approval allowed", "Auto-approbation autorisée", "Idhini ya kibinafsi inaruhusiwa"};
const Tr3 inheritedOn{"Inherited default: enabled", "Par défaut hérité : activé", "Chaguo-msingi: imewezeshwa"};
const Tr3 inheritedOff{"Inherited default: disabled", "Par défaut hérité : désactivé", "Chaguo-msingi: imezimwa"};
const Tr3 defaultsTip{"All values match the platform defaults — this row has no effect. Delete it or change a value to differentiate.",
                      "Toutes les valeurs correspondent aux valeurs par défaut — cette ligne n'a aucun effet. Supprimez-la ou changez une valeur pour la distinguer.",
                      "Thamani zote zinalingana na chaguo-msingi — safu hii haina athari. Ifute au badilisha thamani ili kutofautisha."};
const Tr3 enabled{"Enabled", "Activé", "Imewezeshwa"};
const Tr3 disabled{"Disabled", "Désactivé", "Imezimwa"};
const Tr3 defaultPolicy{"Default policy: ", "Politique par défaut : ", "Sera ya msingi: "};
const Tr3 defaultRole{"Default checker role: ", "Rôle validateur par défaut : ", "Jukumu la mkaguzi la msingi: "};
const Tr3 defaultExpiry{"Default expiry: ", "Expiration par défaut : ", "Muda wa msingi wa kuisha: "};
const Tr3 selfOff{"Self-approval off", "Auto-approbation désactivée", "Idhini ya kibinafsi imezimwa"};
const Tr3 bullets{"• Which operations require approval is decided in code, per service — you cannot make an unprotected operation require approval from this screen.\n"
                  "• The default policy above applies to a protected operation that has no rule row.\n"
                  "• Enable a rule to require approval, then tune its checker role and expiry, or limit it to amounts above a threshold.\n"
                  "• The threshold field only takes effect when the payload actually carries that numeric field.",
                  "• Les opérations qui exigent une approbation sont fixées dans le code, par service — cet écran ne peut pas protéger une opération qui ne l'est pas.\n"
                  "• La politique par défaut ci-dessus s'applique à une opération protégée sans règle.\n"
                  "• Activez une règle pour exiger une approbation, puis ajustez son rôle validateur et son expiration, ou limitez-la aux montants au-dessus d'un seuil.\n"
                  "• Le champ seuil ne s'applique que lorsque les données contiennent ce champ numérique.",
                  "• Operesheni zinazohitaji idhini huamuliwa kwenye msimbo, kwa kila huduma — skrini hii haiwezi kulinda operesheni isiyolindwa.\n"
                  "• Sera ya msingi hapo juu inatumika kwa operesheni iliyolindwa isiyo na kanuni.\n"
                  "• Wezesha kanuni ili kuhitaji idhini, kisha rekebisha jukumu la mkaguzi na muda wa kuisha, au iweke kwa kiasi kilicho juu ya kikomo.\n"
                  "• Uga wa kikomo hufanya kazi tu data ikiwa na uga huo wa namba."};
// Rule dialog
const Tr3 addRule{"Add MC Rule", "Ajouter une règle MC", "Ongeza Kanuni ya MC"};
const Tr3 editRule{"Edit MC Rule", "Modifier la règle MC", "Hariri Kanuni ya MC"};
const Tr3 catalogError{"Could not load catalog: ", "Impossible de charger le catalogue : ", "Imeshindwa kupakia katalogi: "};
const Tr3 module{"Module", "Module", "Moduli"};
const Tr3 moduleHelp{"Which service the operation lives in", "Service auquel appartient l'opération", "Huduma ambamo operesheni iko"};
const Tr3 resource{"Resource", "Ressource", "Rasilimali"};
const Tr3 resourceHelp{"The entity type inside the module", "Type d'entité dans le module", "Aina ya huluki ndani ya moduli"};
const Tr3 action{"Action", "Action", "Kitendo"};
const Tr3 actionHelp{"Which operation must be approved", "Opération à approuver", "Operesheni inayopaswa kuidhinishwa"};
const Tr3 checkerRole{"Checker Role", "Rôle de Vérificateur", "Nafasi ya Mkaguzi"};
const Tr3 checkerRoleHelp{"Who is allowed to approve. Sourced from your tenant roles.", "Qui peut approuver. Basé sur les rôles.",
                          "Nani anaruhusiwa kuidhinisha. Kutoka majukumu ya mpangaji."};
const Tr3 pickRole{"Pick a checker role", "Choisir un rôle de vérificateur", "Chagua jukumu la mkaguzi"};
const Tr3 expiry{"Expiry (hours)", "Expiration (heures)", "Muda wa kuisha (saa)"};
const Tr3 expiryHelp{"Pending change auto-expires after this many hours.", "La modification en attente expire automatiquement après ce nombre d'heures.",
                     "Badiliko linalosubiri huisha lenyewe baada ya saa hizi."};
const Tr3 expiryBad{"Expiry must be a whole number of hours, at least 1", "L'expiration doit être un nombre entier d'heures, au moins 1",
                    "Muda wa kuisha lazima uwe idadi kamili ya saa, angalau 1"};
const Tr3 thresholdField{"Threshold field (optional)", "Champ seuil (optionnel)", "Uga wa kikomo (hiari)"};
const Tr3 always{"— Always require approval —", "— Toujours exiger une approbation —", "— Daima hitaji idhini —"};
const Tr3 noNumeric{"This resource has no numeric fields", "Cette ressource n'a aucun champ numérique", "Rasilimali hii haina sehemu za namba"};
const Tr3 onlyWhen{"Only enforce when this field ≥ the threshold amount", "Appliquer uniquement lorsque ce champ ≥ le montant du seuil",
                   "Tekeleza tu sehemu hii ikiwa ≥ kiasi cha kikomo"};
const Tr3 thresholdAmount{"Threshold amount (optional)", "Montant du seuil (facultatif)", "Kiasi cha kikomo (hiari)"};
const Tr3 ignored{"Ignored unless you pick a threshold field above.", "Ignoré sauf si vous choisissez un champ de seuil ci-dessus.",
                  "Hupuuzwa isipokuwa uchague sehemu ya kikomo hapo juu."};
const Tr3 allowSelf{"Allow self-approval", "Autoriser l'auto-approbation", "Ruhusu idhini ya kibinafsi"};
const Tr3 allowSelfHelp{"Maker can approve their own change (stored as SELF_APPROVED)",
                        "L'initiateur peut approuver sa propre modification (enregistrée comme SELF_APPROVED)",
                        "Mtengenezaji anaweza kuidhinisha badiliko lake mwenyewe (huhifadhiwa kama SELF_APPROVED)"};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 save{"Save", "Enregistrer", "Hifadhi"};
const Tr3 isRequired{" is required", " est obligatoire", " inahitajika"};
const Tr3 pickAll{"Pick module, resource and action.", "Choisissez le module, la ressource et l'action.", "Chagua moduli, rasilimali na kitendo."};
const Tr3 badThreshold{"Threshold amount must be a valid number", "Le montant du seuil doit être un nombre valide", "Kiasi cha kikomo lazima kiwe namba halali"};
const Tr3 saved{"Rule saved", "Règle enregistrée", "Sheria imehifadhiwa"};
const Tr3 failed{"Failed to save rule: ", "Impossible d'enregistrer la règle : ", "Imeshindwa kuhifadhi kanuni: "};
} // namespace rules_text

namespace {

QString ruleText(const Json &item, std::string_view key)
{
    const Json *value = json::find(item, key);
    return value ? json::textForm(*value).value_or(QString()) : QString();
}

QString ruleFailure(std::exception_ptr error)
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

void ruleSwapContent(QVBoxLayout *layout, QWidget *&current, QWidget *next)
{
    if (current) {
        current->hide();
        current->deleteLater();
    }
    current = next;
    layout->addWidget(next, 1);
}

// A list-valued member: empty when missing or null, refused when present as anything else.
const Json &listMember(const Json &object, const char *key)
{
    const Json *value = json::find(object, key);
    if (!value || value->is_null())
        return json::emptyList();
    if (!value->is_array())
        throw std::runtime_error(rules_text::badCatalog.text().arg(QString::fromLatin1(key)).toStdString());
    return *value;
}

QString hoursText(const Json &value, int fallback)
{
    if (const auto n = json::numberOf(value))
        return QString::number(*n);
    return QString::number(fallback);
}

QString hintEnabled(const McDefaults &d)
{
    const QString hours = QString::number(d.expiryHours);
    return Tr3{QStringLiteral("Protected routes default to enabled enforcement (checker role \"%1\" · %2h expiry). Add a rule to disable an operation, change the checker role, or limit approvals to amounts above a threshold.")
                   .arg(d.checkerRole, hours),
               QStringLiteral("Les routes protégées sont par défaut soumises à validation (rôle validateur « %1 » · expiration %2 h). Ajoutez une règle pour désactiver une opération, changer le rôle validateur ou limiter les approbations aux montants supérieurs à un seuil.")
                   .arg(d.checkerRole, hours),
               QStringLiteral("Njia zilizolindwa kwa chaguo-msingi zinatekelezwa (jukumu la mkaguzi \"%1\" · muda wa kuisha saa %2). Ongeza kanuni ili kuzima operesheni, kubadilisha jukumu la mkaguzi, au kuweka idhini kwa kiasi kilicho juu ya kikomo.")
                   .arg(d.checkerRole, hours)}
        .text();
}

// A colour of the page's design as text on the theme's cards.
QColor rulesInk(const QColor &colour)
{
    return VandoTheme::readableOn(colour, VandoTheme::current().palette.card);
}

QColor rulesHint()
{
    return VandoTheme::current().palette.textSecondary;
}

QString rulesChipStyle(const QColor &tone, const QString &more)
{
    const VandoTheme::ChipColors chip = VandoTheme::chipColors(tone);
    return QStringLiteral("color: %1; background: %2; ").arg(chip.text.name(), chip.fill.name(QColor::HexArgb)) + more;
}

QLabel *ruleChip(const QString &icon, const QString &text, bool muted, QWidget *parent)
{
    const VandoPalette &palette = VandoTheme::current().palette;
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("subChip"));
    label->setProperty("muted", muted);
    label->setToolTip(icon);
    label->setMaximumWidth(260);
    label->setStyleSheet(rulesChipStyle(muted ? palette.textSecondary : palette.primary, QStringLiteral("border-radius: 8px; padding: 2px 6px; font-size: 11px;")));
    return label;
}

} // namespace

QString ruleKey(const Json &map)
{
    const QString module = ruleText(map, "module").toLower();
    const QString resource = ruleText(map, "resource").toLower();
    const QString action = ruleText(map, "action").toUpper();
    if (module.isEmpty() || resource.isEmpty() || action.isEmpty())
        return {};
    return module + QLatin1Char('|') + resource + QLatin1Char('|') + action;
}

QList<Json> flattenCatalogRules(const Json &modules)
{
    QList<Json> operations;
    for (const Json &module : modules) {
        if (!module.is_object())
            continue;
        const QString code = ruleText(module, "code");
        if (code.isEmpty())
            continue;
        for (const Json &resource : listMember(module, "resources")) {
            if (!resource.is_object())
                continue;
            const QString resourceCode = ruleText(resource, "code");
            if (resourceCode.isEmpty())
                continue;
            const Json *actions = json::find(resource, "actions");
            const Json defaults = Json::array({"CREATE", "UPDATE", "DELETE"});
            const Json &list = (!actions || actions->is_null()) ? defaults : listMember(resource, "actions");
            for (const Json &action : list)
                if (action.is_string())
                    operations << Json{{"module", code}, {"resource", resourceCode}, {"action", QString::fromStdString(action.get<std::string>()).toUpper()}};
        }
    }
    return operations;
}

QList<Json> rebuildDisplayRules(const QList<Json> &rules, const QList<Json> &operations, const McDefaults &defaults)
{
    QHash<QString, Json> byKey;
    QStringList order;
    for (const Json &rule : rules) {
        const QString key = ruleKey(rule);
        if (key.isEmpty())
            continue;
        if (!byKey.contains(key))
            order << key;
        byKey.insert(key, rule);
    }
    QSet<QString> seen;
    QList<Json> rows;
    for (const Json &op : operations) {
        const QString key = ruleKey(op);
        if (key.isEmpty())
            continue;
        seen.insert(key);
        const QString action = ruleText(op, "action").toUpper();
        Json row{{"module", ruleText(op, "module")}, {"resource", ruleText(op, "resource")}, {"action", action},
                 {"checker_role", defaults.checkerRole}, {"expiry_hours", defaults.expiryHours}, {"enabled", defaults.enabled},
                 {"allow_self_approval", false}, {"threshold", nullptr}, {"threshold_field", nullptr}, {"inherited", true}};
        if (byKey.contains(key)) {
            const Json &rule = byKey[key];
            for (auto it = rule.begin(); it != rule.end(); ++it)
                row[it.key()] = it.value();
            row["action"] = action;
            row["inherited"] = false;
        }
        rows << row;
    }
    for (const QString &key : order) {
        if (seen.contains(key))
            continue;
        Json row = byKey[key];
        row["action"] = ruleText(row, "action").toUpper();
        row["inherited"] = false;
        rows << row;
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Json &a, const Json &b) {
        for (const char *key : {"module", "resource", "action"}) {
            const int c = QString::compare(ruleText(a, key), ruleText(b, key), Qt::CaseSensitive);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    return rows;
}

bool matchesDefaults(const Json &row, const McDefaults &defaults)
{
    const bool enabled = json::boolean(row, "enabled").value_or(false);
    const QString role = json::has(row, "checker_role") ? ruleText(row, "checker_role") : defaults.checkerRole;
    const double expiry = json::number(row, "expiry_hours").value_or(defaults.expiryHours);
    return enabled == defaults.enabled && role == defaults.checkerRole && expiry == defaults.expiryHours && !json::has(row, "threshold")
           && json::boolean(row, "allow_self_approval") != std::optional<bool>(true);
}

// ---------------------------------------------------------------------------------------------
// Page

MCRulesPage::MCRulesPage(QWidget *parent) : QWidget(parent), m_api(&ApiClient::instance())
{
    setObjectName(QStringLiteral("mcRulesPage"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(24, 24, 24, 24);
    render();
    load();
}

void MCRulesPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || (event->type() == QEvent::PaletteChange && VandoTheme::current().isDark() != m_builtDark))
        render();
}

QCoro::Task<> MCRulesPage::load()
{
    QPointer<MCRulesPage> self(this);
    m_loading = true;
    m_error.reset();
    render();
    try {
        auto rulesCall = m_api->get(QStringLiteral("/compliance/mc-rules"));
        auto catalogCall = m_api->get(QStringLiteral("/compliance/mc-rules/catalog"));
        const ApiResponse rules = co_await std::move(rulesCall);
        const ApiResponse catalog = co_await std::move(catalogCall);
        if (!self)
            co_return;
        QList<Json> stored = m_rules;
        std::optional<QString> error;
        if (!rules.isSuccess()) {
            error = rules.message();
        } else {
            stored.clear();
            for (const Json &row : rules.list())
                if (row.is_object())
                    stored << row;
        }
        McDefaults defaults = m_defaults;
        QList<Json> operations = m_operations;
        if (catalog.isSuccess() && catalog.body().is_object()) {
            const Json &body = catalog.body();
            if (const Json *v = json::find(body, "default_enabled"); v && v->is_boolean())
                defaults.enabled = v->get<bool>();
            if (const QString role = ruleText(body, "default_checker_role"); !role.isEmpty())
                defaults.checkerRole = role;
            if (const Json *v = json::find(body, "default_expiry_hours"); v && v->is_number())
                defaults.expiryHours = int(std::trunc(v->get<double>()));
            operations = flattenCatalogRules(listMember(body, "modules"));
        }
        m_rules = stored;
        m_defaults = defaults;
        m_operations = operations;
        m_error = error;
        m_rows = rebuildDisplayRules(m_rules, m_operations, m_defaults);
    } catch (...) {
        const QString text = ruleFailure(std::current_exception());
        if (!self)
            co_return;
        m_error = text;
    }
    m_loading = false;
    render();
    Q_EMIT loadFinished();
}

QWidget *MCRulesPage::rulesTable(QWidget *parent)
{
    auto *table = new QWidget(parent);
    table->setObjectName(QStringLiteral("rulesTable"));
    auto *v = new QVBoxLayout(table);
    const bool narrow = window()->width() < 360;
    for (int i = 0; i < m_rows.size(); ++i) {
        const Json row = m_rows[i];
        if (i > 0) {
            auto *line = new QFrame(table);
            line->setFrameShape(QFrame::HLine);
            line->setStyleSheet(QStringLiteral("color: %1;").arg(VandoTheme::current().palette.border.name()));
            v->addWidget(line);
        }
        auto *item = new QWidget(table);
        item->setObjectName(QStringLiteral("ruleRow_") + QString::number(i));
        auto *iv = new QVBoxLayout(item);
        auto *top = new QHBoxLayout;
        const bool enabled = json::boolean(row, "enabled").value_or(false);
        auto *avatar = new QLabel(item);
        avatar->setPixmap(VandoIcons::pixmap(enabled ? QStringLiteral("shield") : QStringLiteral("block"), 18,
                                             enabled ? VandoTheme::current().palette.primaryText : rulesHint()));
        top->addWidget(avatar);
        auto *title = new QLabel(ruleText(row, "module") + QStringLiteral(" · ") + ruleText(row, "resource") + QStringLiteral(" · ") + ruleText(row, "action"), item);
        title->setObjectName(QStringLiteral("ruleTitle"));
        title->setStyleSheet(QStringLiteral("font-weight: 600;"));
        top->addWidget(title, 1);
        auto *edit = new QToolButton(item);
        edit->setObjectName(QStringLiteral("ruleEdit_") + QString::number(i));
        edit->setToolTip(rules_text::edit.text());
        edit->setIcon(VandoIcons::icon(QStringLiteral("edit"), VandoTheme::current().palette.primaryText, 18));
        connect(edit, &QToolButton::clicked, this, [this, row] { openAddEdit(row); });
        top->addWidget(edit);
        iv->addLayout(top);
        auto *chips = new QWidget(item);
        chips->setContentsMargins(narrow ? 0 : 46, 0, 0, 0);
        auto *flow = new FlowLayout(chips, 6, 4);
        const QString role = json::has(row, "checker_role") ? ruleText(row, "checker_role") : m_defaults.checkerRole;
        flow->addWidget(ruleChip(QStringLiteral("badge"), rules_text::role.text() + role, role == m_defaults.checkerRole, chips));
        const double expiry = json::number(row, "expiry_hours").value_or(m_defaults.expiryHours);
        flow->addWidget(ruleChip(QStringLiteral("timer"), rules_text::expires.text() + hoursText(json::has(row, "expiry_hours") ? *json::find(row, "expiry_hours") : Json(), m_defaults.expiryHours) + QStringLiteral("h"),
                             expiry == m_defaults.expiryHours, chips));
        if (json::has(row, "threshold")) {
            QString text = rules_text::threshold.text() + ruleText(row, "threshold");
            if (const QString field = ruleText(row, "threshold_field"); !field.isEmpty())
                text += rules_text::on.text() + field;
            flow->addWidget(ruleChip(QStringLiteral("payments"), text, false, chips));
        }
        if (json::boolean(row, "allow_self_approval") == std::optional<bool>(true))
            flow->addWidget(ruleChip(QStringLiteral("person"), rules_text::selfAllowed.text(), false, chips));
        if (json::boolean(row, "inherited") == std::optional<bool>(true))
            flow->addWidget(ruleChip(QStringLiteral("restore"), (m_defaults.enabled ? rules_text::inheritedOn : rules_text::inheritedOff).text(), true, chips));
        if (matchesDefaults(row, m_defaults)) {
            auto *badge = new QLabel(QStringLiteral("DEFAULTS"), chips);
            badge->setObjectName(QStringLiteral("defaultsBadge"));
            badge->setToolTip(rules_text::defaultsTip.text());
            const VandoPalette &palette = VandoTheme::current().palette;
            badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 6px; padding: 1px 6px; font-size: 10px; font-weight: 700;")
                                     .arg(VandoTheme::readableOn(palette.textSecondary, palette.chipBackground).name(), palette.chipBackground.name()));
            flow->addWidget(badge);
        }
        auto *state = new QLabel((enabled ? rules_text::enabled : rules_text::disabled).text(), chips);
        state->setObjectName(QStringLiteral("rulePill"));
        state->setStyleSheet(rulesChipStyle(QColor(enabled ? "#20C997" : "#FF4D4F"), QStringLiteral("border-radius: 8px; padding: 2px 8px;")));
        flow->addWidget(state);
        iv->addWidget(chips);
        v->addWidget(item);
    }
    return table;
}

void MCRulesPage::render()
{
    m_builtDark = VandoTheme::current().isDark();
    auto *body = new QWidget(this);
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    const bool wide = window()->width() >= 720;
    auto *how = new QPushButton(VandoIcons::icon(QStringLiteral("help"), Qt::white, 18), rules_text::howItWorks.text(), body);
    how->setObjectName(QStringLiteral("howItWorks"));
    connect(how, &QPushButton::clicked, this, &MCRulesPage::openHowItWorks);
    v->addWidget(buildVandoPageHeader(rules_text::title.text(), wide ? QList<QWidget *>{how} : QList<QWidget *>{},
                                      QStringList{rules_text::compliance.text(), rules_text::approvals.text(), rules_text::mcRules.text()},
                                      rules_text::subtitle.text(), body));
    if (!wide)
        v->addWidget(how);
    auto *scroll = new QScrollArea(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *card = new QFrame(scroll);
    card->setObjectName(QStringLiteral("rulesCard"));
    card->setStyleSheet(QStringLiteral("QFrame#rulesCard { border: 1px solid %1; border-radius: 10px; }").arg(VandoTheme::current().palette.border.name()));
    auto *cv = new QVBoxLayout(card);
    if (m_loading) {
        cv->addWidget(new VandoSpinner(32, 3, card), 0, Qt::AlignCenter);
    } else if (m_error) {
        auto *error = new QLabel(*m_error, card);
        error->setObjectName(QStringLiteral("rulesError"));
        error->setWordWrap(true);
        error->setStyleSheet(QStringLiteral("color: %1;").arg(rulesInk(QColor("#FF4D4F")).name()));
        cv->addWidget(error, 0, Qt::AlignCenter);
        auto *retry = new QPushButton(VandoIcons::icon(QStringLiteral("refresh"), Qt::white, 18), rules_text::retry.text(), card);
        retry->setObjectName(QStringLiteral("rulesRetry"));
        connect(retry, &QPushButton::clicked, this, [this] { load(); });
        cv->addWidget(retry, 0, Qt::AlignCenter);
    } else if (!m_rows.isEmpty()) {
        cv->addWidget(rulesTable(card));
    } else {
        auto *icon = new QLabel(card);
        icon->setPixmap(VandoIcons::pixmap(QStringLiteral("rule"), 40, rulesHint()));
        cv->addWidget(icon, 0, Qt::AlignCenter);
        auto *empty = new QLabel(rules_text::noRules.text(), card);
        empty->setObjectName(QStringLiteral("rulesEmpty"));
        cv->addWidget(empty, 0, Qt::AlignCenter);
        auto *hint = new QLabel(m_defaults.enabled ? hintEnabled(m_defaults) : rules_text::hintDisabled.text(), card);
        hint->setObjectName(QStringLiteral("rulesHint"));
        hint->setWordWrap(true);
        hint->setMaximumWidth(480);
        hint->setStyleSheet(QStringLiteral("color: %1;").arg(rulesHint().name()));
        cv->addWidget(hint, 0, Qt::AlignCenter);
    }
    auto *holder = new QWidget(scroll);
    auto *hv = new QVBoxLayout(holder);
    hv->setContentsMargins(0, 0, 0, 0);
    hv->addWidget(card);
    hv->addStretch(1);
    scroll->setWidget(holder);
    v->addWidget(scroll, 1);
    ruleSwapContent(m_layout, m_body, body);
}

void MCRulesPage::openHowItWorks()
{
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("howItWorksDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const int w = window()->width();
    dialog->setMaximumSize(w < 640 ? w - 24 : 560, int(window()->height() * 0.9));
    auto *v = new QVBoxLayout(dialog);
    auto *head = new QLabel(rules_text::howTitle.text(), dialog);
    head->setStyleSheet(QStringLiteral("font-weight: 700;"));
    v->addWidget(head);
    auto *chips = new QWidget(dialog);
    auto *flow = new FlowLayout(chips, 6, 6);
    flow->addWidget(ruleChip(m_defaults.enabled ? QStringLiteral("shield") : QStringLiteral("block"),
                         rules_text::defaultPolicy.text() + (m_defaults.enabled ? rules_text::enabled : rules_text::disabled).text(), false, chips));
    flow->addWidget(ruleChip(QStringLiteral("badge"), rules_text::defaultRole.text() + m_defaults.checkerRole, false, chips));
    flow->addWidget(ruleChip(QStringLiteral("timer"), rules_text::defaultExpiry.text() + QString::number(m_defaults.expiryHours) + QStringLiteral("h"), false, chips));
    flow->addWidget(ruleChip(QStringLiteral("lock"), rules_text::selfOff.text(), false, chips));
    v->addWidget(chips);
    auto *bullets = new QLabel(rules_text::bullets.text(), dialog);
    bullets->setWordWrap(true);
    v->addWidget(bullets);
    auto *close = new QPushButton(rules_text::close.text(), dialog);
    close->setObjectName(QStringLiteral("howClose"));
    connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    v->addWidget(close, 0, Qt::AlignRight);
    dialog->open();
}

QCoro::Task<> MCRulesPage::openAddEdit(std::optional<Json> row)
{
    QPointer<MCRulesPage> self(this);
    QPointer<MCRuleDialog> dialog;
    dialog = new MCRuleDialog(row, [self, &dialog] {
        if (dialog)
            dialog->accept();
        if (self)
            self->load();
    }, this);
    dialog->open();
    co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog)
        dialog->deleteLater();
}

// ---------------------------------------------------------------------------------------------
// Rule dialog

MCRuleDialog::MCRuleDialog(std::optional<Json> row, std::function<void()> onSaved, QWidget *parent)
    : QDialog(parent), m_api(&ApiClient::instance()), m_editing(row.has_value()), m_onSaved(std::move(onSaved))
{
    setObjectName(QStringLiteral("mcRuleDialog"));
    const Json r = row.value_or(Json::object());
    const auto trimmedOrNone = [](const QString &text) -> std::optional<QString> {
        const QString t = text.trimmed();
        return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
    };
    m_checkerRole = json::has(r, "checker_role") ? ruleText(r, "checker_role") : QStringLiteral("checker");
    m_expiry = json::has(r, "expiry_hours") ? ruleText(r, "expiry_hours") : QStringLiteral("48");
    m_threshold = json::has(r, "threshold") ? ruleText(r, "threshold") : QString();
    m_module = trimmedOrNone(ruleText(r, "module"));
    m_resource = trimmedOrNone(ruleText(r, "resource"));
    m_action = trimmedOrNone(ruleText(r, "action").toUpper());
    m_thresholdField = trimmedOrNone(ruleText(r, "threshold_field"));
    m_enabled = json::boolean(r, "enabled") != std::optional<bool>(false) || !(json::find(r, "enabled") && json::find(r, "enabled")->is_boolean());
    m_selfApproval = json::find(r, "allow_self_approval") && json::find(r, "allow_self_approval")->is_boolean() && json::find(r, "allow_self_approval")->get<bool>();
    const QWidget *top = parent ? parent->window() : nullptr;
    const int width = top && top->width() < 560 ? top->width() - 24 : 520;
    setFixedWidth(std::max(280, width));
    m_layout = new QVBoxLayout(this);
    render();
    loadCatalog();
}

void MCRuleDialog::done(int result)
{
    m_closed = true;
    QDialog::done(result);
}

QCoro::Task<> MCRuleDialog::loadCatalog()
{
    QPointer<MCRuleDialog> self(this);
    ApiClient *api = m_api;
    m_catalogLoading = true;
    m_catalogError.reset();
    render();
    QList<Json> modules;
    QStringList suggested;
    QStringList tenantRoles;
    std::optional<QString> failure;
    try {
        const ApiResponse catalog = co_await api->get(QStringLiteral("/compliance/mc-rules/catalog"));
        if (catalog.isSuccess() && catalog.body().is_object()) {
            for (const Json &m : json::list(catalog.body(), "modules"))
                if (m.is_object())
                    modules << m;
            suggested = json::textList(json::list(catalog.body(), "suggested_roles"), false);
        }
        try {
            const ApiResponse roles = co_await api->get(QStringLiteral("/auth/roles/"));
            for (const Json &role : json::list(roles.data(), "roles"))
                if (role.is_object())
                    if (const QString name = ruleText(role, "name"); !name.isEmpty())
                        tenantRoles << name;
        } catch (...) {
        }
    } catch (...) {
        failure = ruleFailure(std::current_exception());
    }
    if (!self)
        co_return;
    m_modules = modules;
    if (!suggested.isEmpty())
        m_suggestedRoles = suggested;
    m_tenantRoles = tenantRoles;
    m_catalogError = failure;
    m_catalogLoading = false;
    render();
    Q_EMIT catalogLoaded();
}

Json MCRuleDialog::selectedModule() const
{
    for (const Json &m : m_modules)
        if (m_module && ruleText(m, "code") == *m_module)
            return m;
    return Json::object();
}

QList<Json> MCRuleDialog::resourcesForModule() const
{
    QList<Json> out;
    // Bound to a name: the list is a part of it, and a loop over a part of a temporary walks
    // freed memory.
    const Json module = selectedModule();
    for (const Json &r : json::list(module, "resources"))
        if (r.is_object())
            out << r;
    return out;
}

std::optional<Json> MCRuleDialog::selectedResource() const
{
    if (!m_resource)
        return std::nullopt;
    for (const Json &r : resourcesForModule())
        if (ruleText(r, "code") == *m_resource)
            return r;
    return std::nullopt;
}

QStringList MCRuleDialog::actionsForResource() const
{
    const auto resource = selectedResource();
    if (!resource)
        return {"CREATE", "UPDATE", "DELETE"};
    QStringList out;
    for (const Json &a : json::list(*resource, "actions"))
        if (a.is_string())
            out << QString::fromStdString(a.get<std::string>());
    return out;
}

QStringList MCRuleDialog::numericFieldsForResource() const
{
    const auto resource = selectedResource();
    QStringList out;
    if (resource)
        for (const Json &f : json::list(*resource, "numeric_fields"))
            if (f.is_string())
                out << QString::fromStdString(f.get<std::string>());
    return out;
}

QStringList MCRuleDialog::roleOptions() const
{
    QStringList out;
    for (const QString &role : m_tenantRoles + m_suggestedRoles)
        if (!out.contains(role))
            out << role;
    return out;
}

void MCRuleDialog::chooseModule(const std::optional<QString> &code)
{
    m_module = code;
    m_resource.reset();
    m_action.reset();
    m_thresholdField.reset();
    render();
}

void MCRuleDialog::chooseResource(const std::optional<QString> &code)
{
    m_resource = code;
    m_action.reset();
    m_thresholdField.reset();
    render();
}

void MCRuleDialog::chooseAction(const std::optional<QString> &action)
{
    m_action = action;
    render();
}

void MCRuleDialog::chooseThresholdField(const std::optional<QString> &field)
{
    m_thresholdField = field;
    render();
}

void MCRuleDialog::chooseRole(const QString &role)
{
    m_checkerRole = role;
    render();
}

void MCRuleDialog::snack(int tone, const QString &text)
{
    VandoSnack::show(parentWidget() ? parentWidget() : this, static_cast<SnackTone>(tone), text);
}

void MCRuleDialog::render()
{
    auto *body = new QWidget(this);
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel((m_editing ? rules_text::editRule : rules_text::addRule).text(), body);
    title->setObjectName(QStringLiteral("ruleDialogTitle"));
    title->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 16px;"));
    v->addWidget(title);
    if (m_catalogLoading) {
        v->addWidget(new VandoSpinner(28, 3, body), 0, Qt::AlignCenter);
    } else {
        auto *form = new QWidget(body);
        auto *fv = new QVBoxLayout(form);
        if (m_catalogError) {
            auto *error = new QLabel(rules_text::catalogError.text() + *m_catalogError, form);
            error->setObjectName(QStringLiteral("catalogError"));
            error->setStyleSheet(QStringLiteral("color: %1;").arg(rulesInk(QColor("#FF4D4F")).name()));
            fv->addWidget(error);
        }
        const auto dropdown = [&](const QString &name, const Tr3 &label, const std::optional<QString> &value,
                                  const QList<QPair<QString, QString>> &items, const Tr3 &help, bool enabled, std::optional<Tr3> noneLabel,
                                  std::function<void(std::optional<QString>)> onChanged) {
            fv->addWidget(new QLabel(label.text(), form));
            auto *box = new QComboBox(form);
            box->setObjectName(name);
            box->setEnabled(enabled);
            if (noneLabel)
                box->addItem(noneLabel->text(), QVariant());
            for (const auto &[v2, shown] : items)
                box->addItem(shown, v2);
            box->setCurrentIndex(value ? box->findData(*value) : (noneLabel ? 0 : -1));
            connect(box, &QComboBox::activated, this, [box, onChanged](int index) {
                const QVariant data = box->itemData(index);
                onChanged(data.isValid() ? std::optional<QString>(data.toString()) : std::nullopt);
            });
            fv->addWidget(box);
            auto *helpLabel = new QLabel(m_fieldErrors.value(name, help.text()), form);
            helpLabel->setObjectName(name + QStringLiteral("Help"));
            helpLabel->setWordWrap(true);
            helpLabel->setStyleSheet(m_fieldErrors.contains(name) ? QStringLiteral("color: %1; font-size: 11px;").arg(rulesInk(QColor("#FF4D4F")).name())
                                                                  : QStringLiteral("color: %1; font-size: 11px;").arg(rulesHint().name()));
            fv->addWidget(helpLabel);
        };
        QList<QPair<QString, QString>> modules;
        for (const Json &m : m_modules)
            modules << qMakePair(ruleText(m, "code"), ruleText(m, "label"));
        dropdown(QStringLiteral("ruleModule"), rules_text::module, m_module, modules, rules_text::moduleHelp, true, std::nullopt,
                 [this](std::optional<QString> v) { chooseModule(v); });
        QList<QPair<QString, QString>> resources;
        for (const Json &r : resourcesForModule())
            resources << qMakePair(ruleText(r, "code"), ruleText(r, "label"));
        dropdown(QStringLiteral("ruleResource"), rules_text::resource, m_resource, resources, rules_text::resourceHelp, m_module.has_value(),
                 std::nullopt, [this](std::optional<QString> v) { chooseResource(v); });
        QList<QPair<QString, QString>> actions;
        for (const QString &a : actionsForResource())
            actions << qMakePair(a, a);
        dropdown(QStringLiteral("ruleAction"), rules_text::action, m_action, actions, rules_text::actionHelp, m_resource.has_value(), std::nullopt,
                 [this](std::optional<QString> v) { chooseAction(v); });
        QList<QPair<QString, QString>> roles;
        for (const QString &r : roleOptions())
            roles << qMakePair(r, r);
        const std::optional<QString> role = roleOptions().contains(m_checkerRole) ? std::optional<QString>(m_checkerRole) : std::nullopt;
        dropdown(QStringLiteral("ruleRole"), rules_text::checkerRole, role, roles, rules_text::checkerRoleHelp, true, std::nullopt,
                 [this](std::optional<QString> v) { chooseRole(v.value_or(QString())); });
        const auto numberField = [&](const QString &name, const Tr3 &label, QString *target, const QString &placeholder, const QString &help) {
            fv->addWidget(new QLabel(label.text(), form));
            auto *edit = new QLineEdit(*target, form);
            edit->setObjectName(name);
            edit->setPlaceholderText(placeholder);
            connect(edit, &QLineEdit::textChanged, this, [target](const QString &t) { *target = t; });
            fv->addWidget(edit);
            auto *helpLabel = new QLabel(m_fieldErrors.value(name, help), form);
            helpLabel->setObjectName(name + QStringLiteral("Help"));
            helpLabel->setWordWrap(true);
            helpLabel->setStyleSheet(m_fieldErrors.contains(name) ? QStringLiteral("color: %1; font-size: 11px;").arg(rulesInk(QColor("#FF4D4F")).name())
                                                                  : QStringLiteral("color: %1; font-size: 11px;").arg(rulesHint().name()));
            fv->addWidget(helpLabel);
        };
        numberField(QStringLiteral("ruleExpiry"), rules_text::expiry, &m_expiry, QStringLiteral("48"), rules_text::expiryHelp.text());
        QList<QPair<QString, QString>> fields;
        for (const QString &f : numericFieldsForResource())
            fields << qMakePair(f, f);
        dropdown(QStringLiteral("ruleThresholdField"), rules_text::thresholdField, m_thresholdField, fields,
                 fields.isEmpty() ? rules_text::noNumeric : rules_text::onlyWhen, m_resource.has_value(), rules_text::always,
                 [this](std::optional<QString> v) { chooseThresholdField(v); });
        const QString thresholdHelp = m_thresholdField
                                          ? Tr3{QStringLiteral("Rule fires only when %1 ≥ this value.").arg(*m_thresholdField),
                                                QStringLiteral("La règle ne s'applique que lorsque %1 ≥ cette valeur.").arg(*m_thresholdField),
                                                QStringLiteral("Kanuni hufanya kazi tu %1 ikiwa ≥ thamani hii.").arg(*m_thresholdField)}
                                                .text()
                                          : rules_text::ignored.text();
        numberField(QStringLiteral("ruleThreshold"), rules_text::thresholdAmount, &m_threshold, QStringLiteral("50000"), thresholdHelp);
        auto *enabled = new QCheckBox(rules_text::enabled.text(), form);
        enabled->setObjectName(QStringLiteral("ruleEnabled"));
        enabled->setChecked(m_enabled);
        connect(enabled, &QCheckBox::toggled, this, [this](bool on) { m_enabled = on; });
        fv->addWidget(enabled);
        auto *self = new QCheckBox(rules_text::allowSelf.text(), form);
        self->setObjectName(QStringLiteral("ruleSelfApproval"));
        self->setChecked(m_selfApproval);
        connect(self, &QCheckBox::toggled, this, [this](bool on) { m_selfApproval = on; });
        fv->addWidget(self);
        auto *selfHelp = new QLabel(rules_text::allowSelfHelp.text(), form);
        selfHelp->setWordWrap(true);
        selfHelp->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(rulesHint().name()));
        fv->addWidget(selfHelp);
        auto *scroll = new QScrollArea(body);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(form);
        v->addWidget(scroll, 1);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(rules_text::cancel.text(), body);
    cancel->setObjectName(QStringLiteral("ruleCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *save = new QPushButton(m_saving ? QStringLiteral("…") : rules_text::save.text(), body);
    save->setObjectName(QStringLiteral("ruleSave"));
    save->setEnabled(!m_saving);
    connect(save, &QPushButton::clicked, this, [this] { this->save(); });
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    v->addLayout(buttons);
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body;
    m_layout->addWidget(body, 1);
    resize(width(), 640);
}

QCoro::Task<> MCRuleDialog::save()
{
    if (m_saving)
        co_return;
    m_fieldErrors.clear();
    const QString required = rules_text::isRequired.text();
    if (!m_module)
        m_fieldErrors.insert(QStringLiteral("ruleModule"), rules_text::module.text() + required);
    if (m_module && !m_resource)
        m_fieldErrors.insert(QStringLiteral("ruleResource"), rules_text::resource.text() + required);
    if (m_resource && !m_action)
        m_fieldErrors.insert(QStringLiteral("ruleAction"), rules_text::action.text() + required);
    if (m_checkerRole.trimmed().isEmpty() || !roleOptions().contains(m_checkerRole))
        m_fieldErrors.insert(QStringLiteral("ruleRole"), rules_text::pickRole.text());
    // A bad expiry is refused rather than replaced by 48 behind the user's back.
    bool expiryOk = false;
    const int hours = m_expiry.trimmed().toInt(&expiryOk);
    if (!expiryOk || hours < 1)
        m_fieldErrors.insert(QStringLiteral("ruleExpiry"), rules_text::expiryBad.text());
    if (!m_fieldErrors.isEmpty()) {
        render();
        Q_EMIT saveFinished();
        co_return;
    }
    if (!m_module || !m_resource || !m_action) {
        snack(int(SnackTone::error), rules_text::pickAll.text());
        Q_EMIT saveFinished();
        co_return;
    }
    const QString threshold = m_threshold.trimmed();
    bool thresholdOk = true;
    const double amount = threshold.isEmpty() ? 0 : threshold.toDouble(&thresholdOk);
    if (!threshold.isEmpty() && (!thresholdOk || !std::isfinite(amount))) {
        snack(int(SnackTone::error), rules_text::badThreshold.text());
        Q_EMIT saveFinished();
        co_return;
    }
    Json body{{"module", *m_module}, {"resource", *m_resource}, {"action", m_action->toUpper()}, {"checker_role", m_checkerRole.trimmed()},
              {"expiry_hours", hours}, {"enabled", m_enabled}, {"allow_self_approval", m_selfApproval}};
    if (!threshold.isEmpty())
        body["threshold"] = amount;
    if (m_thresholdField && !m_thresholdField->isEmpty())
        body["threshold_field"] = *m_thresholdField;
    QPointer<MCRuleDialog> self(this);
    m_saving = true;
    render();
    std::optional<ApiResponse> response;
    std::optional<QString> failure;
    try {
        response = co_await m_api->post(QStringLiteral("/compliance/mc-rules"), body);
    } catch (...) {
        failure = ruleFailure(std::current_exception());
    }
    if (!self || m_closed)
        co_return;
    m_saving = false;
    if (failure) {
        snack(int(SnackTone::error), rules_text::failed.text() + *failure);
    } else if (response->isSuccess()) {
        snack(int(SnackTone::success), rules_text::saved.text());
        Q_EMIT saveFinished();
        if (m_onSaved)
            m_onSaved();
        co_return;
    } else {
        snack(int(SnackTone::error), response->message());
    }
    render();
    Q_EMIT saveFinished();
}

} // namespace vando::approvals
