#include "vando_business/features/erp_approvals/mc_overview_page.h"

#include "vando_business/shared/widgets/page_header.h"
#include "vando_l10n/src/vando_localizations.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cstdlib>
#include <functional>

namespace vando::approvals {

namespace overview_text {
const Tr3 title{"How Maker-Checker Works", "Fonctionnement du contrôle initiateur-vérificateur", "Jinsi Mwanzilishi-Mhakiki Anavyofanya Kazi"};
const Tr3 subtitle{"Protected routes and the four-eyes approval process", "Routes protégées et processus d'approbation à quatre yeux",
                   "Njia zinazolindwa na mchakato wa uidhinishaji wa watu wawili"};
const Tr3 compliance{"Compliance", "Conformité", "Uzingatiaji"};
const Tr3 approvals{"Approvals", "Approbations", "Idhini"};
const Tr3 howItWorks{"How It Works", "Comment Cela Fonctionne", "Jinsi Inavyofanya Kazi"};
const Tr3 process{"The Four-Eyes Approval Process", "Le processus d'approbation à quatre yeux", "Mchakato wa Uidhinishaji wa Watu Wawili"};
const Tr3 protectedOps{"Protected Operations by Module", "Opérations protégées par module", "Shughuli Zinazolindwa kwa Kila Moduli"};
const Tr3 configuring{"Configuring Rules", "Configuration des règles", "Kusanidi Kanuni"};
const Tr3 intro{"Maker-Checker (four-eyes control) requires two separate users to authorise sensitive operations. The user who initiates a change "
                "is the Maker; a second authorised user, the Checker, must review and approve it before it takes effect.",
                "Le contrôle initiateur-vérificateur (principe des quatre yeux) exige que deux utilisateurs distincts autorisent les opérations "
                "sensibles. L'utilisateur qui lance une modification est l'initiateur ; un second utilisateur habilité, le vérificateur, doit "
                "l'examiner et l'approuver avant qu'elle ne prenne effet.",
                "Mwanzilishi-Mhakiki (udhibiti wa watu wawili) unahitaji watumiaji wawili tofauti kuidhinisha shughuli nyeti. Mtumiaji "
                "anayeanzisha badiliko ni Mwanzilishi; mtumiaji wa pili aliyeidhinishwa, Mhakiki, lazima alikague na kuliidhinisha kabla "
                "halijaanza kutumika."};
const Tr3 rulesIntro{"Each protected operation can be fine-tuned in the MC Rules page. You can configure:",
                     "Chaque opération protégée peut être ajustée dans la page des règles MC. Vous pouvez configurer :",
                     "Kila shughuli inayolindwa inaweza kurekebishwa kwenye ukurasa wa Kanuni za MC. Unaweza kusanidi:"};
const Tr3 operation{"Operation", "Opération", "Operesheni"};
const Tr3 endpoint{"Endpoint", "Point de terminaison", "Mwisho"};
const Tr3 classification{"Classification", "Classification", "Uainishaji"};
const Tr3 tier{"Tier ", "Niveau ", "Ngazi ya "};
} // namespace overview_text

namespace {

struct McFlowStep {
    QString icon;
    QColor colour;
    Tr3 title;
    Tr3 text;
};

struct McRuleChip {
    QString icon;
    QColor colour;
    Tr3 text;
};

struct McExplainerRow {
    QString icon;
    QColor colour;
    Tr3 title;
    Tr3 text;
};

const QList<McFlowStep> &mcFlowSteps()
{
    static const QList<McFlowStep> steps{
        {"edit", QColor(0x21, 0x96, 0xF3),
         {"1 · Maker submits", "1 · L'initiateur soumet", "1 · Mwanzilishi anawasilisha"},
         {"A user performs a protected action (e.g. create payment). Instead of executing immediately, the system intercepts the request and "
          "stores it as a Pending Change.",
          "Un utilisateur effectue une action protégée (p. ex. créer un paiement). Au lieu de l'exécuter immédiatement, le système intercepte "
          "la requête et l'enregistre comme modification en attente.",
          "Mtumiaji anafanya kitendo kinacholindwa (k.m. kuunda malipo). Badala ya kutekelezwa mara moja, mfumo unakamata ombi na kulihifadhi "
          "kama Badiliko Linalosubiri."}},
        {"hourglass_empty", QColor(0xFF, 0x98, 0x00),
         {"2 · Awaiting checker", "2 · En attente du vérificateur", "2 · Inasubiri mhakiki"},
         {"The pending change appears in the Checker Queue of every user with the checker role. The maker receives a \"Submitted for "
          "Approval\" confirmation.",
          "La modification en attente apparaît dans la file du vérificateur de chaque utilisateur ayant le rôle de vérificateur. L'initiateur "
          "reçoit la confirmation « Soumis pour approbation ».",
          "Badiliko linalosubiri linaonekana kwenye Foleni ya Mkaguzi ya kila mtumiaji mwenye jukumu la mkaguzi. Mwanzilishi anapokea "
          "uthibitisho wa \"Imewasilishwa kwa Idhini\"."}},
        {"rate_review", QColor(0x9C, 0x27, 0xB0),
         {"3 · Checker reviews", "3 · Le vérificateur examine", "3 · Mhakiki anakagua"},
         {"The checker opens the request, inspects the full payload (field values, amounts, etc.) and adds optional notes.",
          "Le vérificateur ouvre la requête, examine l'ensemble des données (valeurs des champs, montants, etc.) et ajoute des notes "
          "facultatives.",
          "Mhakiki anafungua ombi, anakagua data yote (thamani za sehemu, kiasi, n.k.) na kuongeza maelezo ya hiari."}},
        {"check_circle", QColor(0x20, 0xC9, 0x97),
         {"4 · Approved or Rejected", "4 · Approuvé ou rejeté", "4 · Imeidhinishwa au Imekataliwa"},
         {"On approval the system automatically re-executes the original request. On rejection the change is discarded and the maker is "
          "notified.",
          "En cas d'approbation, le système exécute de nouveau automatiquement la requête d'origine. En cas de rejet, la modification est "
          "abandonnée et l'initiateur en est informé.",
          "Ikiidhinishwa, mfumo hutekeleza upya ombi la awali kiotomatiki. Ikikataliwa, badiliko hutupwa na mwanzilishi hujulishwa."}},
    };
    return steps;
}

const QList<McRuleChip> &mcRuleChips()
{
    static const QList<McRuleChip> chips{
        {"block", QColor(0xFF, 0x98, 0x00),
         {"A maker cannot approve their own submission", "Un initiateur ne peut pas approuver sa propre soumission",
          "Mwanzilishi hawezi kuidhinisha wasilisho lake mwenyewe"}},
        {"schedule", QColor(0x60, 0x7D, 0x8B),
         {"Pending changes expire after 48 hours by default (configurable per rule)",
          "Les modifications en attente expirent après 48 heures par défaut (configurable par règle)",
          "Mabadiliko yanayosubiri huisha baada ya saa 48 kwa chaguo-msingi (yanaweza kusanidiwa kwa kila kanuni)"}},
        {"tune", QColor(0x5F, 0x63, 0xF2),
         {"Rules can be configured with thresholds — e.g. only require approval for payments > KES 50,000",
          "Les règles peuvent avoir des seuils — p. ex. n'exiger une approbation que pour les paiements > KES 50 000",
          "Kanuni zinaweza kuwekewa vikomo — k.m. kuhitaji idhini kwa malipo > KES 50,000 pekee"}},
    };
    return chips;
}

const QList<McExplainerRow> &mcExplainerRows()
{
    static const QList<McExplainerRow> rows{
        {"currency_exchange", QColor(0x21, 0x96, 0xF3),
         {"Threshold", "Seuil", "Kikomo"},
         {"Skip maker-checker for low-value transactions. E.g. only require approval for payments above KES 50,000 by setting "
          "threshold_field = \"amount\" and threshold = 50000.",
          "Ignorez le contrôle pour les transactions de faible valeur. P. ex. n'exigez une approbation que pour les paiements supérieurs à "
          "KES 50 000 en définissant threshold_field = \"amount\" et threshold = 50000.",
          "Ruka ukaguzi kwa miamala ya thamani ndogo. K.m. hitaji idhini kwa malipo yaliyo juu ya KES 50,000 pekee kwa kuweka "
          "threshold_field = \"amount\" na threshold = 50000."}},
        {"badge", QColor(0x9C, 0x27, 0xB0),
         {"Checker Role", "Rôle de vérificateur", "Jukumu la Mhakiki"},
         {"Choose which role can approve (defaults to \"checker\"). You can use \"manager\", \"finance_head\", or any role defined in your tenant.",
          "Choisissez le rôle qui peut approuver (par défaut « checker »). Vous pouvez utiliser « manager », « finance_head » ou tout rôle "
          "défini dans votre espace.",
          "Chagua jukumu linaloweza kuidhinisha (chaguo-msingi ni \"checker\"). Unaweza kutumia \"manager\", \"finance_head\", au jukumu "
          "lolote lililofafanuliwa kwenye shirika lako."}},
        {"timer", QColor(0xFF, 0x98, 0x00),
         {"Expiry Hours", "Heures d'expiration", "Saa za Kuisha"},
         {"Pending changes expire after 48 hours by default. Set a shorter window (e.g. 8 hours) for time-sensitive operations.",
          "Les modifications en attente expirent après 48 heures par défaut. Définissez un délai plus court (p. ex. 8 heures) pour les "
          "opérations urgentes.",
          "Mabadiliko yanayosubiri huisha baada ya saa 48 kwa chaguo-msingi. Weka muda mfupi zaidi (k.m. saa 8) kwa shughuli za haraka."}},
        {"person", QColor(0xFF, 0xCD, 0x3C),
         {"Allow self-approval", "Autoriser l'auto-approbation", "Ruhusu kujiidhinisha"},
         {"Disabled by default. Can be enabled for single-user tenants or low-risk operations where the four-eyes constraint is not required.",
          "Désactivé par défaut. Peut être activé pour les espaces à un seul utilisateur ou les opérations à faible risque où le principe "
          "des quatre yeux n'est pas requis.",
          "Imezimwa kwa chaguo-msingi. Inaweza kuwezeshwa kwa mashirika yenye mtumiaji mmoja au shughuli zenye hatari ndogo ambapo sharti "
          "la watu wawili halihitajiki."}},
        {"toggle_off", QColor(0x5A, 0x60, 0x7F),
         {"Enable / Disable", "Activer / Désactiver", "Wezesha / Zima"},
         {"Each rule can be toggled on or off. A disabled rule lets the protected operation execute immediately without going through the "
          "approval queue.",
          "Chaque règle peut être activée ou désactivée. Une règle désactivée laisse l'opération protégée s'exécuter immédiatement sans "
          "passer par la file d'approbation.",
          "Kila kanuni inaweza kuwashwa au kuzimwa. Kanuni iliyozimwa huruhusu shughuli inayolindwa kutekelezwa mara moja bila kupitia "
          "foleni ya idhini."}},
    };
    return rows;
}

QString mcRgba(const QColor &colour, double alpha)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(int(alpha * 255));
}

// The theme's card colour when the page is drawn in the active theme, else the stock one.
QColor mcCardColour(bool dark)
{
    const VandoPalette &palette = VandoTheme::current().palette;
    if (palette.dark == dark && palette.card.isValid())
        return palette.card;
    return dark ? QColor(0x27, 0x2B, 0x41) : QColor(Qt::white);
}

QColor overviewGrey()
{
    return VandoTheme::current().palette.textSecondary.isValid() ? VandoTheme::current().palette.textSecondary : QColor(0x75, 0x75, 0x75);
}

QLabel *overviewLabel(const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    if (!style.isEmpty())
        label->setStyleSheet(style);
    return label;
}

// A round (or rounded-square) badge with an icon on a tint of its colour.
QLabel *mcIconBadge(const QString &icon, const QColor &colour, int size, int radius, double tint, QWidget *parent)
{
    auto *badge = new QLabel(parent);
    badge->setFixedSize(size, size);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(VandoIcons::pixmap(icon, size * 11 / 20, colour));
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;").arg(mcRgba(colour, tint)).arg(radius));
    return badge;
}

QLabel *mcSectionHeading(const QString &text, QWidget *parent)
{
    auto *label = overviewLabel(text, QString(), parent);
    QFont font = label->font();
    font.setPointSize(16);
    font.setBold(true);
    label->setFont(font);
    return label;
}

// A full-width bordered card in the theme's colours holding one child view.
QFrame *mcInfoCard(QWidget *child, bool dark, QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("mcInfoCard"));
    const QColor background = mcCardColour(dark);
    const QString border = dark ? QStringLiteral("rgba(255,255,255,31)") : QStringLiteral("rgba(0,0,0,31)");
    card->setStyleSheet(QStringLiteral("QFrame#mcInfoCard { background: %1; border: 1px solid %2; border-radius: 12px; }").arg(background.name(), border));
    auto *v = new QVBoxLayout(card);
    v->setContentsMargins(20, 20, 20, 20);
    child->setParent(card);
    v->addWidget(child);
    return card;
}

QLabel *mcTierPill(int tier, QWidget *parent)
{
    const QColor colour = tierColour(tier);
    auto *pill = new QLabel(tierText(tier), parent);
    pill->setObjectName(QStringLiteral("mcTierPill"));
    pill->setProperty("tier", tier);
    const VandoTheme::ChipColors chip = VandoTheme::chipColors(colour);
    pill->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 1px 8px; font-size: 11px; font-weight: 600;")
                            .arg(chip.text.name(), chip.fill.name(QColor::HexArgb)));
    pill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return pill;
}

QLabel *mcEndpointLabel(const QString &endpoint, QWidget *parent)
{
    const QColor teal = VandoTheme::readableOn(QColor(0x00, 0x96, 0x88), VandoTheme::current().palette.card);
    auto *label = overviewLabel(endpoint, QStringLiteral("color: %1;").arg(teal.name()), parent);
    label->setObjectName(QStringLiteral("mcEndpoint"));
    label->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The tier pill followed by the classification, wrapping together as one row.
QWidget *mcClassificationCell(const RouteRow &row, QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *h = new QHBoxLayout(cell);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    h->addWidget(mcTierPill(row.tier, cell), 0, Qt::AlignVCenter);
    auto *text = overviewLabel(row.classification.text(), QStringLiteral("color: %1;").arg(overviewGrey().name()), cell);
    text->setObjectName(QStringLiteral("mcClassification"));
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    h->addWidget(text, 1);
    return cell;
}

// The header row of a module section: a click or Space/Enter folds and unfolds it.
class McSectionHeader : public QFrame {
public:
    explicit McSectionHeader(std::function<void()> onToggle, QWidget *parent) : QFrame(parent), m_onToggle(std::move(onToggle))
    {
        setObjectName(QStringLiteral("mcSectionHeader"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onToggle();
        QFrame::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            m_onToggle();
            return;
        }
        QFrame::keyPressEvent(event);
    }

private:
    std::function<void()> m_onToggle;
};

QWidget *mcFlowStepCard(const McFlowStep &step, QWidget *parent)
{
    auto *card = new QWidget(parent);
    card->setObjectName(QStringLiteral("mcFlowStep"));
    auto *v = new QVBoxLayout(card);
    v->setContentsMargins(8, 8, 8, 8);
    v->setSpacing(8);
    v->addWidget(mcIconBadge(step.icon, step.colour, 48, 24, 0.12, card), 0, Qt::AlignHCenter);
    auto *title = overviewLabel(step.title.text(), QStringLiteral("font-weight: 700;"), card);
    title->setAlignment(Qt::AlignHCenter);
    v->addWidget(title);
    auto *text = overviewLabel(step.text.text(), QStringLiteral("color: %1; font-size: 12px;").arg(overviewGrey().name()), card);
    text->setAlignment(Qt::AlignHCenter);
    v->addWidget(text);
    v->addStretch(1);
    return card;
}

QWidget *mcFlowRowView(bool wide, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("mcFlowRow"));
    row->setProperty("sideBySide", wide);
    const QList<McFlowStep> &steps = mcFlowSteps();
    if (wide) {
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        for (qsizetype i = 0; i < steps.size(); ++i) {
            QWidget *card = mcFlowStepCard(steps[i], row);
            card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            h->addWidget(card, 1);
            if (i + 1 < steps.size()) {
                auto *arrow = new QLabel(row);
                arrow->setObjectName(QStringLiteral("mcFlowArrow"));
                arrow->setPixmap(VandoIcons::pixmap(QStringLiteral("arrow_forward"), 20, overviewGrey()));
                h->addWidget(arrow, 0, Qt::AlignVCenter);
            }
        }
    } else {
        auto *v = new QVBoxLayout(row);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(12);
        for (const McFlowStep &step : steps)
            v->addWidget(mcFlowStepCard(step, row));
    }
    return row;
}

QWidget *mcProcessFlow(bool wide, bool dark, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    v->addWidget(mcSectionHeading(overview_text::process.text(), box));
    auto *inner = new QWidget;
    auto *iv = new QVBoxLayout(inner);
    iv->setContentsMargins(0, 0, 0, 0);
    iv->setSpacing(16);
    auto *intro = overviewLabel(overview_text::intro.text(), QString(), inner);
    intro->setObjectName(QStringLiteral("mcIntro"));
    iv->addWidget(intro);
    iv->addWidget(mcFlowRowView(wide, inner));
    for (const McRuleChip &chip : mcRuleChips()) {
        auto *line = new QWidget(inner);
        line->setObjectName(QStringLiteral("mcRuleChip"));
        auto *h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        auto *icon = new QLabel(line);
        icon->setPixmap(VandoIcons::pixmap(chip.icon, 18, chip.colour));
        h->addWidget(icon, 0, Qt::AlignTop);
        h->addWidget(overviewLabel(chip.text.text(), QString(), line), 1);
        iv->addWidget(line);
    }
    v->addWidget(mcInfoCard(inner, dark, box));
    return box;
}

QWidget *mcRulesExplainer(bool dark, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    v->addWidget(mcSectionHeading(overview_text::configuring.text(), box));
    auto *inner = new QWidget;
    auto *iv = new QVBoxLayout(inner);
    iv->setContentsMargins(0, 0, 0, 0);
    iv->setSpacing(14);
    iv->addWidget(overviewLabel(overview_text::rulesIntro.text(), QString(), inner));
    for (const McExplainerRow &row : mcExplainerRows()) {
        auto *line = new QWidget(inner);
        line->setObjectName(QStringLiteral("mcExplainerRow"));
        auto *h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(12);
        h->addWidget(mcIconBadge(row.icon, row.colour, 36, 8, 0.10, line), 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(overviewLabel(row.title.text(), QStringLiteral("font-weight: 700;"), line));
        texts->addWidget(overviewLabel(row.text.text(), QStringLiteral("color: %1; font-size: 12px;").arg(overviewGrey().name()), line));
        h->addLayout(texts, 1);
        iv->addWidget(line);
    }
    v->addWidget(mcInfoCard(inner, dark, box));
    return box;
}

} // namespace

const QList<ModuleBlock> &protectedModules()
{
    static const QList<ModuleBlock> modules{
        {{"Accounting", "Comptabilité", "Uhasibu"}, "account_balance", QColor(0x00, 0x96, 0x88),
         {
             {{"Create Payment", "Créer un paiement", "Unda Malipo"}, "POST /payments", {"financial outflow", "sortie financière", "utokaji wa fedha"}, 1},
             {{"Reverse Payment", "Annuler un paiement", "Rejesha Malipo"}, "POST /payments/:id/reverse",
              {"financial reversal", "contrepassation financière", "urejeshaji wa fedha"}, 1},
             {{"Create Journal Entry", "Créer une écriture de journal", "Unda Ingizo la Jarida"}, "POST /journal-entries",
              {"ledger manipulation", "modification du grand livre", "ubadilishaji wa leja"}, 1},
             {{"Delete Journal Entry", "Supprimer une écriture de journal", "Futa Ingizo la Jarida"}, "DELETE /journal-entries/:id",
              {"ledger deletion", "suppression du grand livre", "ufutaji wa leja"}, 1},
             {{"Void Invoice", "Annuler une facture", "Batilisha Ankara"}, "POST /invoices/:id/void",
              {"revenue document", "document de recette", "hati ya mapato"}, 2},
             {{"Void Credit Note", "Annuler un avoir", "Batilisha Hati ya Mkopo"}, "POST /credit-notes/:id/void",
              {"credit document", "document de crédit", "hati ya mkopo"}, 2},
             {{"Create Budget", "Créer un budget", "Unda Bajeti"}, "POST /budgets", {"financial planning", "planification financière", "mipango ya fedha"}, 2},
         }},
        {{"HRM", "HRM", "HRM"}, "people", QColor(0x3F, 0x51, 0xB5),
         {
             {{"Run Payroll Batch", "Lancer un lot de paie", "Endesha Kundi la Mishahara"}, "POST /payrolls/run-batch",
              {"mass salary disbursement", "versement massif des salaires", "ulipaji wa mishahara kwa wingi"}, 1},
             {{"Bulk Approve Payroll", "Approuver la paie en masse", "Idhinisha Mishahara kwa Wingi"}, "POST /payrolls/bulk-approve",
              {"payroll sign-off", "validation de la paie", "uidhinishaji wa mishahara"}, 1},
             {{"Bulk Mark Payroll Paid", "Marquer la paie comme payée en masse", "Weka Alama Mishahara Imelipwa kwa Wingi"}, "POST /payrolls/bulk-mark-paid",
              {"payment confirmation", "confirmation de paiement", "uthibitisho wa malipo"}, 1},
             {{"Create Employee", "Créer un employé", "Unda Mfanyakazi"}, "POST /employees",
              {"headcount change", "modification des effectifs", "mabadiliko ya idadi ya wafanyakazi"}, 2},
             {{"Delete Employee", "Supprimer un employé", "Futa Mfanyakazi"}, "DELETE /employees/:id",
              {"headcount removal", "réduction des effectifs", "upunguzaji wa wafanyakazi"}, 2},
             {{"Set Employee Login Access", "Définir l'accès de connexion de l'employé", "Weka Ufikiaji wa Kuingia wa Mfanyakazi"},
              "PATCH /employees/:id/login-access", {"system access control", "contrôle d'accès au système", "udhibiti wa ufikiaji wa mfumo"}, 2},
             {{"Create Loan", "Créer un prêt", "Unda Mkopo"}, "POST /loans", {"financial commitment", "engagement financier", "ahadi ya kifedha"}, 2},
             {{"Create Bonus", "Créer une prime", "Unda Bonasi"}, "POST /bonuses", {"payroll addition", "ajout à la paie", "nyongeza ya mishahara"}, 2},
         }},
        {{"Supply Chain (SCM)", "Chaîne d'approvisionnement (SCM)", "Mnyororo wa Ugavi (SCM)"}, "local_shipping", QColor(0x79, 0x55, 0x48),
         {
             {{"Create Purchase Order", "Créer un bon de commande", "Unda Agizo la Ununuzi"}, "POST /purchase-orders",
              {"commitment to vendor", "engagement envers le fournisseur", "ahadi kwa muuzaji"}, 1},
             {{"Receive Purchase Order", "Réceptionner un bon de commande", "Pokea Agizo la Ununuzi"}, "POST /purchase-orders/:id/receive",
              {"inventory receipt", "réception de stock", "upokeaji wa bidhaa"}, 1},
             {{"Create SCM Payment", "Créer un paiement SCM", "Unda Malipo ya SCM"}, "POST /payments",
              {"vendor disbursement", "paiement au fournisseur", "malipo kwa muuzaji"}, 1},
             {{"Create Supplier", "Créer un fournisseur", "Unda Msambazaji"}, "POST /suppliers",
              {"vendor onboarding", "intégration du fournisseur", "usajili wa muuzaji"}, 2},
             {{"Set Supplier Login Access", "Définir l'accès de connexion du fournisseur", "Weka Ufikiaji wa Kuingia wa Msambazaji"},
              "PATCH /suppliers/:id/login-access", {"portal access control", "contrôle d'accès au portail", "udhibiti wa ufikiaji wa lango"}, 2},
         }},
        {{"Auth & Access Control", "Authentification et contrôle d'accès", "Uthibitishaji na Udhibiti wa Ufikiaji"}, "lock", QColor(0x67, 0x3A, 0xB7),
         {
             {{"Create User", "Créer un utilisateur", "Unda Mtumiaji"}, "POST /users",
              {"system access grant", "octroi d'accès au système", "utoaji wa ufikiaji wa mfumo"}, 1},
             {{"Delete User", "Supprimer un utilisateur", "Futa Mtumiaji"}, "DELETE /users/:id",
              {"system access revocation", "révocation d'accès au système", "ubatilishaji wa ufikiaji wa mfumo"}, 1},
             {{"Create Role", "Créer un rôle", "Unda Jukumu"}, "POST /roles",
              {"permission set creation", "création d'un ensemble d'autorisations", "uundaji wa seti ya ruhusa"}, 1},
             {{"Assign Role to User", "Attribuer un rôle à un utilisateur", "Mpe Mtumiaji Jukumu"}, "POST /user-roles",
              {"privilege escalation", "élévation de privilèges", "upandishaji wa mamlaka"}, 1},
             {{"Revoke Role from User", "Retirer un rôle à un utilisateur", "Mnyang'anye Mtumiaji Jukumu"}, "DELETE /user-roles/:user_id/:role_id",
              {"privilege change", "modification de privilèges", "mabadiliko ya mamlaka"}, 1},
         }},
    };
    return modules;
}

QString operationCountText(int count, const QString &localeName)
{
    const long long n = std::llabs(static_cast<long long>(count));
    const bool one = localeName == QLatin1String("fr") ? n <= 1 : n == 1;
    const QString number = QString::number(count);
    if (localeName == QLatin1String("sw"))
        return QStringLiteral("Shughuli ") + number;
    if (localeName == QLatin1String("fr"))
        return number + (one ? QStringLiteral(" opération") : QStringLiteral(" opérations"));
    return number + (one ? QStringLiteral(" operation") : QStringLiteral(" operations"));
}

QString tierText(int tier)
{
    return overview_text::tier.text() + QString::number(tier);
}

QColor tierColour(int tier)
{
    return tier == 1 ? QColor(0xFF, 0x4D, 0x4F) : QColor(0xFF, 0x98, 0x00);
}

// ---------------------------------------------------------------------------------------------
// Module section

ModuleSection::ModuleSection(ModuleBlock block, bool dark, bool wide, QWidget *parent)
    : QFrame(parent), m_block(std::move(block)), m_dark(dark), m_wide(wide)
{
    setObjectName(QStringLiteral("mcModuleSection"));
    const QString border = m_dark ? QStringLiteral("rgba(255,255,255,31)") : QStringLiteral("rgba(0,0,0,31)");
    const QString background = mcCardColour(m_dark).name();
    setStyleSheet(QStringLiteral("QFrame#mcModuleSection { background: %1; border: 1px solid %2; border-radius: 12px; }").arg(background, border));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    auto *header = new McSectionHeader([this] { toggle(); }, this);
    auto *h = new QHBoxLayout(header);
    h->setContentsMargins(16, 12, 16, 12);
    h->setSpacing(12);
    h->addWidget(mcIconBadge(m_block.icon, m_block.colour, 36, 18, 0.12, header));
    auto *title = new QLabel(header);
    title->setObjectName(QStringLiteral("mcSectionTitle"));
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title->setText(m_block.title.text());
    title->setToolTip(m_block.title.text());
    h->addWidget(title, 1);
    auto *count = new QLabel(countText(), header);
    count->setObjectName(QStringLiteral("mcSectionCount"));
    const VandoTheme::ChipColors countChip = VandoTheme::chipColors(m_block.colour);
    count->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px; padding: 2px 10px; font-size: 12px; font-weight: 600;")
                             .arg(countChip.text.name(), countChip.fill.name(QColor::HexArgb)));
    h->addWidget(count);
    m_chevron = new QLabel(header);
    m_chevron->setObjectName(QStringLiteral("mcSectionChevron"));
    h->addWidget(m_chevron);
    m_layout->addWidget(header);
    buildBody();
}

QString ModuleSection::countText() const
{
    return operationCountText(int(m_block.rows.size()), VandoLocalizations::current().localeName());
}

void ModuleSection::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    buildBody();
    Q_EMIT expandedChanged(m_expanded);
}

void ModuleSection::setWide(bool wide)
{
    if (wide == m_wide)
        return;
    m_wide = wide;
    buildBody();
}

void ModuleSection::buildBody()
{
    const QString chevron = m_expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more");
    m_chevron->setPixmap(VandoIcons::pixmap(chevron, 24, overviewGrey()));
    m_chevron->setProperty("icon", chevron);
    // The header, not the body, takes the clicks: the old rows can go at once.
    delete m_body;
    m_body = nullptr;
    if (!m_expanded)
        return;
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("mcSectionBody"));
    auto *v = new QVBoxLayout(m_body);
    v->setContentsMargins(0, 0, 0, 8);
    v->setSpacing(0);
    const QString dividerStyle = m_dark ? QStringLiteral("background: rgba(255,255,255,31);") : QStringLiteral("background: rgba(0,0,0,31);");
    const auto divider = [&] {
        auto *line = new QFrame(m_body);
        line->setFixedHeight(1);
        line->setStyleSheet(dividerStyle);
        v->addWidget(line);
    };
    divider();
    const QString stripe = m_dark ? QStringLiteral("rgba(255,255,255,10)") : QStringLiteral("rgba(0,0,0,8)");
    if (m_wide) {
        auto *heading = new QWidget(m_body);
        heading->setObjectName(QStringLiteral("mcTableHeading"));
        auto *hh = new QHBoxLayout(heading);
        hh->setContentsMargins(16, 10, 16, 10);
        int stretch[] = {3, 4, 3};
        const Tr3 *titles[] = {&overview_text::operation, &overview_text::endpoint, &overview_text::classification};
        for (int c = 0; c < 3; ++c) {
            auto *label = overviewLabel(titles[c]->text(), QStringLiteral("font-weight: 700; color: %1;").arg(overviewGrey().name()), heading);
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            hh->addWidget(label, stretch[c]);
        }
        v->addWidget(heading);
        divider();
    }
    for (qsizetype i = 0; i < m_block.rows.size(); ++i) {
        const RouteRow &row = m_block.rows[i];
        auto *line = new QWidget(m_body);
        line->setObjectName(QStringLiteral("mcOperationRow"));
        const bool striped = i % 2 == 0;
        line->setProperty("striped", striped);
        line->setAttribute(Qt::WA_StyledBackground, true);
        if (striped)
            line->setStyleSheet(QStringLiteral("QWidget#mcOperationRow { background: %1; }").arg(stripe));
        auto *name = overviewLabel(row.operation.text(), QStringLiteral("font-weight: 600;"), line);
        name->setObjectName(QStringLiteral("mcOperation"));
        if (m_wide) {
            auto *h = new QHBoxLayout(line);
            h->setContentsMargins(16, 10, 16, 10);
            // One line per cell keeps the rows even; the columns are wide enough from 900 pixels.
            name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            name->setWordWrap(false);
            name->setToolTip(row.operation.text());
            QLabel *endpoint = mcEndpointLabel(row.endpoint, line);
            endpoint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            endpoint->setWordWrap(false);
            endpoint->setToolTip(row.endpoint);
            QWidget *cell = mcClassificationCell(row, line);
            cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            h->addWidget(name, 3);
            h->addWidget(endpoint, 4);
            h->addWidget(cell, 3);
        } else {
            auto *col = new QVBoxLayout(line);
            col->setContentsMargins(16, 10, 16, 10);
            col->setSpacing(4);
            col->addWidget(name);
            col->addWidget(mcEndpointLabel(row.endpoint, line));
            col->addWidget(mcClassificationCell(row, line));
        }
        v->addWidget(line);
    }
    m_layout->addWidget(m_body);
}

// ---------------------------------------------------------------------------------------------
// Page

MCOverviewPage::MCOverviewPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mcOverviewPage"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_expanded = QList<bool>(protectedModules().size(), true);
    m_wide = windowIsWide();
    render();
}

bool MCOverviewPage::windowIsWide() const
{
    return window()->width() >= kWideWidth;
}

QList<ModuleSection *> MCOverviewPage::sections() const
{
    return m_body ? m_body->findChildren<ModuleSection *>() : QList<ModuleSection *>();
}

void MCOverviewPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
    else if (event->type() == QEvent::PaletteChange && VandoTheme::current().isDark() != m_dark)
        render();
}

void MCOverviewPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (windowIsWide() != m_wide) {
        m_wide = windowIsWide();
        render();
    }
}

void MCOverviewPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (windowIsWide() != m_wide) {
        m_wide = windowIsWide();
        render();
    }
}

void MCOverviewPage::render()
{
    m_dark = VandoTheme::current().isDark();
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("mcOverviewScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *v = new QVBoxLayout(content);
    const int pad = m_wide ? 24 : 12;
    v->setContentsMargins(pad, pad, pad, pad);
    v->setSpacing(16);
    v->addWidget(buildPageHeader(overview_text::title.text(),
                                 {.breadcrumbs = QStringList{overview_text::compliance.text(), overview_text::approvals.text(), overview_text::howItWorks.text()},
                                  .subtitle = overview_text::subtitle.text()},
                                 content));
    v->addWidget(mcProcessFlow(m_wide, m_dark, content));
    v->addWidget(mcSectionHeading(overview_text::protectedOps.text(), content));
    const QList<ModuleBlock> &modules = protectedModules();
    for (qsizetype i = 0; i < modules.size(); ++i) {
        auto *section = new ModuleSection(modules[i], m_dark, m_wide, content);
        section->setExpanded(m_expanded.value(i, true));
        connect(section, &ModuleSection::expandedChanged, this, [this, i](bool expanded) {
            if (i < m_expanded.size())
                m_expanded[i] = expanded;
        });
        v->addWidget(section);
    }
    v->addWidget(mcRulesExplainer(m_dark, content));
    v->addStretch(1);
    scroll->setWidget(content);

    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = scroll;
    m_layout->addWidget(scroll);
}

} // namespace vando::approvals
