#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/features/settings/audit_log_page.h"

#include "vando_business/core/utils/date_format.h"
#include "vando_business/features/settings/settings_kit.h"
#include "vando_business/shared/pickers/tenant_date_pickers.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/services/file_saving.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vando::settings {

namespace audit_text {
const Tr3 title{"Audit Log", "Audit Journal", "Ukaguzi Rekodi"};
const Tr3 subtitle{"View system activity and change history", "Voir l'activité du système et l'historique",
                   "Angalia shughuli za mfumo na historia ya mabadiliko"};
const Tr3 logs{"Logs", "Journaux", "Kumbukumbu"};
const Tr3 auditLogs{"Audit Logs", "Journaux d'audit", "Kumbukumbu za Ukaguzi"};
const Tr3 search{"Search", "Rechercher", "Tafuta"};
const Tr3 searchHint{"Person, record or ID", "Personne, enregistrement ou ID", "Mtu, rekodi au kitambulisho"};
const Tr3 module{"Module", "Module", "Moduli"};
const Tr3 action{"Action", "Action", "Kitendo"};
const Tr3 all{"All", "Tout", "Zote"};
const Tr3 allDates{"All dates", "Toutes les dates", "Tarehe zote"};
const Tr3 clearFilters{"Clear filters", "Effacer les filtres", "Futa vichujio"};
const Tr3 empty{"No activity recorded yet", "Aucune activité enregistrée pour l'instant", "Hakuna shughuli iliyorekodiwa bado"};
const Tr3 loadMore{"Load More", "Charger plus", "Pakia Zaidi"};
const Tr3 system{"System", "Système", "Mfumo"};
const Tr3 name{"Name", "Nom", "Jina"};
const Tr3 email{"Email", "E-mail", "Barua pepe"};
const Tr3 role{"Role", "Rôle", "Jukumu"};
const Tr3 actorId{"Actor ID", "ID de l'acteur", "Kitambulisho cha Mhusika"};
const Tr3 recordId{"Record ID", "ID de l'enregistrement", "Kitambulisho cha Rekodi"};
const Tr3 resource{"Resource", "Ressource", "Rasilimali"};
const Tr3 resourceId{"Resource ID", "ID de la ressource", "Kitambulisho cha Rasilimali"};
const Tr3 ip{"IP Address", "Adresse IP", "Anwani ya IP"};
const Tr3 agent{"User Agent", "Agent utilisateur", "Kivinjari cha Mtumiaji"};
const Tr3 changesCopied{"Changes copied", "Modifications copiées", "Mabadiliko yamenakiliwa"};
const Tr3 copied{"%1 copied", "%1 copié", "%1 imenakiliwa"};
const Tr3 retention{"Retention & Archival", "Conservation et archivage", "Uhifadhi na Kumbukumbu"};
const Tr3 retentionLoading{"Loading retention settings…", "Chargement des paramètres de conservation…",
                           "Inapakia mipangilio ya uhifadhi…"};
const Tr3 keepDays{"Keep %1 days", "Conserver %1 jours", "Hifadhi kwa siku %1"};
const Tr3 archiveOn{"archive to Documents", "archiver dans Documents", "hifadhi kwenye Nyaraka"};
const Tr3 archiveOff{"no archive", "pas d'archive", "hakuna kumbukumbu"};
const Tr3 emailTo{"email %1", "e-mail %1", "barua pepe %1"};
const Tr3 noEmail{"no email", "pas d'e-mail", "hakuna barua pepe"};
const Tr3 days{"Retention period (days)", "Période de conservation (jours)", "Kipindi cha uhifadhi (siku)"};
const Tr3 daysHelp{"Rows older than this are archived, then deleted. Default 365 (1 year). Regulated tenants often set 730 (2 years) or 2555 (7 years).",
                   "Les lignes plus anciennes sont archivées, puis supprimées. Par défaut 365 (1 an). Les locataires réglementés choisissent souvent 730 (2 ans) ou 2555 (7 ans).",
                   "Safu za zamani kuliko hiki huhifadhiwa kwenye kumbukumbu, kisha hufutwa. Chaguo-msingi ni 365 (mwaka 1). Wapangaji wanaodhibitiwa mara nyingi huweka 730 (miaka 2) au 2555 (miaka 7)."};
const Tr3 archive{"Upload archive to Documents", "Téléverser l'archive dans Documents", "Pakia kumbukumbu kwenye Nyaraka"};
const Tr3 archiveHelp{"When on, a gzipped JSONL archive of the deleted rows is stored in the Documents service so it stays searchable.",
                      "Lorsque cette option est activée, une archive JSONL compressée (gzip) des lignes supprimées est stockée dans le service Documents afin de rester consultable.",
                      "Ikiwashwa, kumbukumbu ya JSONL iliyobanwa (gzip) ya safu zilizofutwa huhifadhiwa kwenye huduma ya Nyaraka ili iendelee kutafutika."};
const Tr3 summaryTo{"Send summary to (optional)", "Envoyer le résumé à (facultatif)", "Tuma muhtasari kwa (si lazima)"};
const Tr3 summaryHelp{"Leave blank to disable. When set, an HTML summary of the archive (with a link to the Documents copy) is emailed after each cron run.",
                      "Laissez vide pour désactiver. Si renseigné, un résumé HTML de l'archive (avec un lien vers la copie dans Documents) est envoyé par e-mail après chaque exécution planifiée.",
                      "Acha wazi ili kuzima. Ikiwekwa, muhtasari wa HTML wa kumbukumbu (pamoja na kiungo cha nakala ya Nyaraka) hutumwa kwa barua pepe baada ya kila utekelezaji wa cron."};
const Tr3 reload{"Reload", "Recharger", "Pakia tena"};
const Tr3 save{"Save", "Enregistrer", "Hifadhi"};
const Tr3 badDays{"Retention days must be a positive integer", "Le nombre de jours de conservation doit être un entier positif",
                  "Siku za uhifadhi lazima ziwe nambari kamili chanya"};
const Tr3 tooManyDays{"Retention days must be at most 36500", "Le nombre de jours de conservation doit être au plus 36500",
                      "Siku za uhifadhi zisizidi 36500"};
const Tr3 badEmail{"Archive email is not a valid address", "L'e-mail d'archive n'est pas une adresse valide",
                   "Barua pepe ya kumbukumbu si anwani halali"};
const Tr3 saved{"Retention settings saved. Next run applies within 24h.",
                "Paramètres de conservation enregistrés. La prochaine exécution s'appliquera sous 24 h.",
                "Mipangilio ya uhifadhi imehifadhiwa. Utekelezaji unaofuata utatumika ndani ya saa 24."};
const Tr3 saveFailed{"Save failed", "Échec de l'enregistrement", "Kuhifadhi kumeshindikana"};
const Tr3 saveFailedWith{"Save failed: %1", "Échec de l'enregistrement : %1", "Kuhifadhi kumeshindwa: %1"};
const Tr3 retentionLoadFailed{"Failed to load retention settings", "Échec du chargement des paramètres de conservation",
                              "Imeshindwa kupakia mipangilio ya uhifadhi"};
const Tr3 retentionNoSave{"Saving stays off until they load, so the stored retention is kept. Reload to try again.",
                          "L'enregistrement reste désactivé jusqu'à leur chargement, afin de garder la conservation enregistrée. Rechargez pour réessayer.",
                          "Kuhifadhi kumezimwa hadi ipakiwe, ili uhifadhi uliopo ubaki. Pakia tena ili kujaribu tena."};
const Tr3 exportTitle{"Export", "Exporter", "Hamisha"};
const Tr3 dateRange{"Date range", "Plage de dates", "Kipindi cha tarehe"};
const Tr3 rangeHint{"Both dates are inclusive. Maximum 100,000 rows per export.",
                    "Les deux dates sont incluses. 100 000 lignes maximum par export.",
                    "Tarehe zote mbili zinajumuishwa. Upeo wa safu 100,000 kwa kila uhamishaji."};
const Tr3 format{"Format", "Format", "Muundo"};
const Tr3 csvTip{"Opens in Excel / Sheets", "S'ouvre dans Excel / Sheets", "Hufunguka katika Excel / Sheets"};
const Tr3 jsonTip{"One array, easy for jq", "Un seul tableau, pratique pour jq", "Safu moja, rahisi kwa jq"};
const Tr3 jsonlTip{"One row per line, matches archives", "Une ligne par enregistrement, comme les archives",
                   "Safu moja kwa kila mstari, kama kumbukumbu"};
const Tr3 download{"Download", "Télécharger", "Pakua"};
const Tr3 preparing{"Preparing…", "Préparation…", "Inaandaa…"};
const Tr3 badRange{"To must be on or after From", "La date de fin doit être égale ou postérieure à la date de début",
                   "Tarehe ya mwisho lazima iwe sawa au baada ya tarehe ya mwanzo"};
const Tr3 exportStatus{"Export failed (%1)", "Échec de l'export (%1)", "Uhamishaji umeshindwa (%1)"};
const Tr3 exportFailed{"Export failed: %1", "Échec de l'export : %1", "Uhamishaji umeshindwa: %1"};
const Tr3 savedTo{"Saved to %1 (%2 KB)", "Enregistré dans %1 (%2 Ko)", "Imehifadhiwa kwenye %1 (%2 KB)"};
} // namespace audit_text

namespace {

QString auditFmt(QDate date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString queryComponent(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value).replace("%20", "+"));
}

QString entryText(const Json &entry, std::string_view key)
{
    return json::textForm(json::find(entry, key) ? *json::find(entry, key) : Json()).value_or(QString());
}

QString auditStatus(const Json &entry)
{
    const std::optional<QString> status = json::optText(entry, "status");
    return status ? status->toLower() : QStringLiteral("success");
}

QString auditTime(const Json &entry)
{
    const std::optional<QString> value = json::optText(entry, "created_at");
    if (!value)
        return {};
    const QString formatted = formatDateTime(DateValue(*value));
    return formatted.isEmpty() ? *value : formatted;
}

QString actorOf(const Json &entry)
{
    const QString name = entryText(entry, "actor_name");
    if (!name.isEmpty())
        return name;
    const QString email = entryText(entry, "actor_email");
    return email.isEmpty() ? audit_text::system.text() : email;
}

QColor tint(QColor colour, qreal alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

// The blue of the module chips and the section icons.
const QColor kAuditModuleBlue{0x15, 0x65, 0xC0};

// An action's icon on a tint of the action's colour, both as the theme's chips show a tone.
void styleAuditActionIcon(QLabel *icon, const QString &action, int size)
{
    VandoTheme::follow(icon, [icon, action, size] {
        const VandoTheme::ChipColors tones = VandoTheme::chipColors(AuditLogPage::actionColor(action));
        icon->setStyleSheet(QStringLiteral("background:%1;border-radius:%2px;").arg(tones.fill.name(QColor::HexArgb)).arg(icon->width() / 2));
        icon->setPixmap(VandoIcons::pixmap(AuditLogPage::actionIcon(action), size, tones.text, icon->devicePixelRatioF()));
    });
}

QLabel *statusChip(const QString &status, QWidget *parent)
{
    auto *chip = new QLabel(status, parent);
    chip->setObjectName(QStringLiteral("statusChip"));
    const bool ok = status == QLatin1String("success");
    styleToneChip(chip, ok ? palette::green700 : palette::red700);
    return chip;
}

void copyWithNote(QWidget *from, const QString &value, const QString &note)
{
    QApplication::clipboard()->setText(value);
    if (VandoSnackHost *host = VandoSnackHost::of(from))
        host->showMessage(SnackTone::info, note, 1000);
}

// The detail of one entry: who, what, where and the recorded changes.
class AuditDetailDialog : public QDialog {
public:
    AuditDetailDialog(const Json &entry, QWidget *parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("auditDetailDialog"));
        // Not modal: the window behind it carries a barrier that takes a click outside the
        // dialog and closes it (see openDetail).
        setModal(false);
        setMaximumWidth(560);
        resize(560, 640);
        const QString action = entryText(entry, "action");
        const QColor colour = AuditLogPage::actionColor(action);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 12);
        auto *band = new QFrame(this);
        setThemedStyleSheet(band, [colour] { return QStringLiteral("background:%1;").arg(tint(colour, 0.07).name(QColor::HexArgb)); });
        auto *bandRow = new QHBoxLayout(band);
        auto *icon = new QLabel(band);
        icon->setFixedSize(44, 44);
        icon->setAlignment(Qt::AlignCenter);
        styleAuditActionIcon(icon, action, 22);
        bandRow->addWidget(icon);
        auto *titles = new QVBoxLayout;
        auto *heading = new QLabel(action.toUpper(), band);
        heading->setObjectName(QStringLiteral("detailAction"));
        styleToneText(heading, colour, QStringLiteral("font-weight:bold;font-size:16px;background:transparent;"));
        titles->addWidget(heading);
        auto *time = new QLabel(auditTime(entry), band);
        styleHint(time, QStringLiteral("font-size:12px;background:transparent;"));
        titles->addWidget(time);
        bandRow->addLayout(titles, 1);
        const QString status = auditStatus(entry);
        auto *badge = new QLabel(status.toUpper(), band);
        badge->setObjectName(QStringLiteral("statusBadge"));
        const bool ok = status == QLatin1String("success");
        styleToneChip(badge, ok ? palette::green700 : palette::red700, 6, 11);
        bandRow->addWidget(badge);
        auto *closeIcon = new QToolButton(band);
        VandoTheme::follow(closeIcon, [closeIcon] { closeIcon->setIcon(VandoIcons::icon(QStringLiteral("close"), erptone::hint())); });
        closeIcon->setToolTip(kit_text::close.text());
        closeIcon->setAutoRaise(true);
        connect(closeIcon, &QToolButton::clicked, this, &QDialog::reject);
        bandRow->addWidget(closeIcon);
        column->addWidget(band);

        auto *scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *body = new QWidget(scroll);
        scroll->setWidget(body);
        m_rows = new QVBoxLayout(body);
        m_rows->setContentsMargins(20, 20, 20, 20);
        section(QStringLiteral("WHO"));
        row(entry, "actor_name", audit_text::name);
        row(entry, "actor_email", audit_text::email);
        row(entry, "actor_role", audit_text::role);
        row(entry, "actor_id", audit_text::actorId);
        m_rows->addSpacing(12);
        section(QStringLiteral("WHAT"));
        row(entry, "id", audit_text::recordId);
        row(entry, "action", audit_text::action);
        row(entry, "resource", audit_text::resource);
        row(entry, "resource_id", audit_text::resourceId);
        row(entry, "module", audit_text::module);
        m_rows->addSpacing(12);
        section(QStringLiteral("WHERE"));
        row(entry, "ip_address", audit_text::ip);
        row(entry, "user_agent", audit_text::agent);
        const QString changes = entryText(entry, "changes");
        if (!changes.isEmpty()) {
            m_rows->addSpacing(12);
            section(QStringLiteral("CHANGES"));
            auto *box = new QFrame(body);
            box->setObjectName(QStringLiteral("changesBox"));
            setThemedStyleSheet(box, [] {
                return QStringLiteral("QFrame#changesBox{background:%1;border:1px solid %2;border-radius:8px;}")
                    .arg(VandoTheme::current().palette.scaffoldBackground.name(), erptone::border().name());
            });
            auto *boxRow = new QHBoxLayout(box);
            auto *text = new QLabel(changes, box);
            text->setObjectName(QStringLiteral("changesText"));
            text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
            text->setWordWrap(true);
            text->setTextInteractionFlags(Qt::TextSelectableByMouse);
            boxRow->addWidget(text, 1);
            auto *copy = new QToolButton(box);
            copy->setObjectName(QStringLiteral("copyChanges"));
            VandoTheme::follow(copy, [copy] { copy->setIcon(VandoIcons::icon(QStringLiteral("content_copy"), erptone::hint(), 14)); });
            copy->setAutoRaise(true);
            connect(copy, &QToolButton::clicked, this,
                    [this, changes] { copyWithNote(this, changes, audit_text::changesCopied.text()); });
            boxRow->addWidget(copy, 0, Qt::AlignTop);
            m_rows->addWidget(box);
        }
        m_rows->addStretch(1);
        column->addWidget(scroll, 1);
        auto *line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        setThemedStyleSheet(line, [] { return QStringLiteral("color:%1;").arg(erptone::border().name()); });
        column->addWidget(line);
        auto *close = new QPushButton(kit_text::close.text(), this);
        close->setObjectName(QStringLiteral("closeButton"));
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
        auto *buttons = new QHBoxLayout;
        buttons->setContentsMargins(20, 0, 20, 0);
        buttons->addStretch(1);
        buttons->addWidget(close);
        column->addLayout(buttons);
    }

private:
    void section(const QString &title)
    {
        auto *label = new QLabel(title);
        styleHint(label, QStringLiteral("font-size:10px;font-weight:bold;letter-spacing:1.2px;"));
        m_rows->addWidget(label);
    }

    void row(const Json &entry, std::string_view key, const Tr3 &label)
    {
        const QString value = entryText(entry, key);
        const bool empty = value.isEmpty() || value == QStringLiteral("—");
        auto *line = new QHBoxLayout;
        auto *caption = new QLabel(label.text());
        caption->setFixedWidth(110);
        styleHint(caption, QStringLiteral("font-size:12px;"));
        line->addWidget(caption, 0, Qt::AlignTop);
        auto *shown = new QLabel(empty ? QStringLiteral("—") : value);
        shown->setObjectName(QStringLiteral("value_") + QString::fromLatin1(key.data(), int(key.size())));
        shown->setWordWrap(true);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        if (empty)
            styleHint(shown, QStringLiteral("font-size:12px;"));
        else
            shown->setStyleSheet(QStringLiteral("font-size:12px;"));
        line->addWidget(shown, 1);
        if (!empty && value.size() > 8) {
            auto *copy = new QToolButton;
            copy->setObjectName(QStringLiteral("copy_") + QString::fromLatin1(key.data(), int(key.size())));
            VandoTheme::follow(copy, [copy] { copy->setIcon(VandoIcons::icon(QStringLiteral("content_copy"), erptone::hint(), 12)); });
            copy->setAutoRaise(true);
            const QString note = audit_text::copied.text().arg(label.text());
            connect(copy, &QToolButton::clicked, this, [this, value, note] { copyWithNote(this, value, note); });
            line->addWidget(copy, 0, Qt::AlignTop);
        }
        m_rows->addLayout(line);
    }

    QVBoxLayout *m_rows = nullptr;
};

// One entry of the list; below 560 pixels the status and time move under the actor.
class AuditRow : public QFrame {
public:
    AuditRow(const Json &entry, std::function<void()> onTap, QWidget *parent) : QFrame(parent), m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("auditRow"));
        setCursor(Qt::PointingHandCursor);
        const QString action = entryText(entry, "action");
        const QColor colour = AuditLogPage::actionColor(action);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 8, 12, 8);
        auto *icon = new QLabel(this);
        icon->setFixedSize(36, 36);
        icon->setAlignment(Qt::AlignCenter);
        styleAuditActionIcon(icon, action, 18);
        row->addWidget(icon, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        auto *titleLine = new FlowLayout(nullptr, 6, 4);
        auto *actionLabel = new QLabel(action.toUpper(), this);
        actionLabel->setObjectName(QStringLiteral("rowAction"));
        styleToneText(actionLabel, colour, QStringLiteral("font-weight:bold;"));
        titleLine->addWidget(actionLabel);
        const QString resource = entryText(entry, "resource");
        const QString module = entryText(entry, "module");
        if (!resource.isEmpty() && resource != module) {
            auto *chip = new QLabel(resource, this);
            chip->setObjectName(QStringLiteral("resourceChip"));
            styleNeutralChip(chip);
            titleLine->addWidget(chip);
        }
        if (!module.isEmpty()) {
            auto *chip = new QLabel(module, this);
            chip->setObjectName(QStringLiteral("moduleChip"));
            styleToneChip(chip, kAuditModuleBlue);
            titleLine->addWidget(chip);
        }
        texts->addLayout(titleLine);
        auto *actor = new QLabel(actorOf(entry), this);
        actor->setObjectName(QStringLiteral("rowActor"));
        texts->addWidget(actor);
        const QString status = auditStatus(entry);
        const QString time = auditTime(entry);
        m_narrow = new QWidget(this);
        auto *narrowLine = new QHBoxLayout(m_narrow);
        narrowLine->setContentsMargins(0, 0, 0, 0);
        narrowLine->addWidget(statusChip(status, m_narrow), 0, Qt::AlignVCenter);
        auto *narrowTime = makeHint(m_narrow);
        narrowTime->setText(time);
        narrowLine->addWidget(narrowTime);
        narrowLine->addStretch(1);
        texts->addWidget(m_narrow);
        row->addLayout(texts, 1);
        m_wide = new QWidget(this);
        auto *wideLine = new QHBoxLayout(m_wide);
        wideLine->setContentsMargins(0, 0, 0, 0);
        wideLine->addWidget(statusChip(status, m_wide), 0, Qt::AlignVCenter);
        auto *wideTime = makeHint(m_wide);
        wideTime->setWordWrap(false);
        wideTime->setText(time);
        wideLine->addWidget(wideTime);
        row->addWidget(m_wide);
        auto *chevron = new QLabel(this);
        VandoTheme::follow(chevron, [chevron] {
            chevron->setPixmap(VandoIcons::pixmap(QStringLiteral("chevron_right"), 18, erptone::hint(), chevron->devicePixelRatioF()));
        });
        row->addWidget(chevron);
        arrange(width());
    }

    bool isNarrow() const { return m_narrow->isVisibleTo(this); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QFrame::resizeEvent(event);
        arrange(width());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && m_onTap)
            m_onTap();
    }

private:
    void arrange(int width)
    {
        const bool narrow = width < 560;
        m_narrow->setVisible(narrow);
        m_wide->setVisible(!narrow);
    }

    std::function<void()> m_onTap;
    QWidget *m_narrow = nullptr;
    QWidget *m_wide = nullptr;
};

// A bordered box whose header line opens and closes its content.
class CollapsibleCard : public QFrame {
public:
    CollapsibleCard(const QString &objectName, const QString &icon, QWidget *parent) : QFrame(parent)
    {
        setObjectName(objectName);
        setThemedStyleSheet(this, [objectName] {
            return QStringLiteral("QFrame#%1{border:1px solid %2;border-radius:12px;background:%3;}")
                .arg(objectName, erptone::border().name(), VandoTheme::current().palette.card.name());
        });
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        m_headerButton = new QPushButton(this);
        m_headerButton->setObjectName(objectName + QStringLiteral("Header"));
        m_headerButton->setFlat(true);
        m_headerButton->setCursor(Qt::PointingHandCursor);
        auto *line = new QHBoxLayout(m_headerButton);
        line->setContentsMargins(16, 10, 16, 10);
        auto *iconLabel = new QLabel(m_headerButton);
        VandoTheme::follow(iconLabel, [iconLabel, icon] {
            iconLabel->setPixmap(VandoIcons::pixmap(icon, 20, erptone::on(kAuditModuleBlue), iconLabel->devicePixelRatioF()));
        });
        line->addWidget(iconLabel);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        m_title = makeHeading(m_headerButton);
        m_subtitle = makeHint(m_headerButton);
        m_subtitle->setObjectName(objectName + QStringLiteral("Subtitle"));
        texts->addWidget(m_title);
        texts->addWidget(m_subtitle);
        line->addLayout(texts, 1);
        m_chevron = new QLabel(m_headerButton);
        line->addWidget(m_chevron);
        m_headerButton->setMinimumHeight(58);
        column->addWidget(m_headerButton);
        m_content = new QWidget(this);
        m_content->setObjectName(objectName + QStringLiteral("Content"));
        column->addWidget(m_content);
        connect(m_headerButton, &QPushButton::clicked, this, [this] { setExpanded(!m_expanded); });
        VandoTheme::follow(m_chevron, [this] { setExpanded(m_expanded); });
    }
    QWidget *content() const { return m_content; }
    void setTexts(const QString &title, const QString &subtitle)
    {
        m_title->setText(title);
        m_subtitle->setText(subtitle);
    }
    void setExpanded(bool expanded)
    {
        m_expanded = expanded;
        m_content->setVisible(expanded);
        m_chevron->setPixmap(VandoIcons::pixmap(expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), 20,
                                                erptone::hint(), devicePixelRatioF()));
    }

private:
    bool m_expanded = false;
    QPushButton *m_headerButton = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QLabel *m_chevron = nullptr;
    QWidget *m_content = nullptr;
};

class AuditPageWidget : public QWidget {
public:
    explicit AuditPageWidget(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("auditLogPage"));
        const QDate today = QDate::currentDate();
        m_exportFrom = today.addDays(-30);
        m_exportTo = today;
        QVBoxLayout *column = makeScrollColumn(this);
        m_refresh = makeRefreshButton(this);
        m_texts.tooltip(m_refresh, kit_text::refresh);
        connect(m_refresh, &QToolButton::clicked, this, [this] { applyFilters(); });
        m_header = buildVandoPageHeader(QString(), {m_refresh}, QStringList{}, QString(), this);
        m_texts.custom(m_header, [this] {
            m_header->setTitle(audit_text::title.text());
            m_header->setSubtitle(audit_text::subtitle.text());
            m_header->setBreadcrumbs(QStringList{audit_text::logs.text(), audit_text::auditLogs.text()});
        });
        column->addWidget(m_header);
        buildRetentionCard(column);
        buildExportCard(column);
        buildFilters(column);
        m_spinner = new VandoSpinner(36, 4, this);
        column->addWidget(m_spinner, 0, Qt::AlignHCenter);
        m_empty = new QFrame(this);
        m_empty->setObjectName(QStringLiteral("emptyBox"));
        setThemedStyleSheet(m_empty, [] {
            return QStringLiteral("QFrame#emptyBox{border:1px solid %1;border-radius:12px;background:%2;}")
                .arg(erptone::border().name(), VandoTheme::current().palette.card.name());
        });
        auto *emptyColumn = new QVBoxLayout(m_empty);
        auto *emptyIcon = new QLabel(m_empty);
        VandoTheme::follow(emptyIcon, [emptyIcon] {
            emptyIcon->setPixmap(VandoIcons::pixmap(QStringLiteral("history"), 48, erptone::hint(), emptyIcon->devicePixelRatioF()));
        });
        emptyColumn->addWidget(emptyIcon, 0, Qt::AlignHCenter);
        auto *emptyText = new QLabel(m_empty);
        m_texts.label(emptyText, audit_text::empty);
        emptyColumn->addWidget(emptyText, 0, Qt::AlignHCenter);
        column->addWidget(m_empty);
        m_list = new QFrame(this);
        m_list->setObjectName(QStringLiteral("auditList"));
        setThemedStyleSheet(m_list, [] {
            const VandoPalette &p = VandoTheme::current().palette;
            return QStringLiteral("QFrame#auditList{border:1px solid %1;border-radius:12px;background:%2;}").arg(p.border.name(), p.card.name());
        });
        m_listRows = new QVBoxLayout(m_list);
        m_listRows->setContentsMargins(0, 0, 0, 0);
        m_listRows->setSpacing(0);
        column->addWidget(m_list);
        m_loadMore = new QPushButton(this);
        m_loadMore->setObjectName(QStringLiteral("loadMore"));
        m_texts.button(m_loadMore, audit_text::loadMore);
        connect(m_loadMore, &QPushButton::clicked, this, [this] { loadMore(); });
        column->addWidget(m_loadMore, 0, Qt::AlignHCenter);
        column->addStretch(1);
        render();
        load(false);
        loadRetention();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::LanguageChange) {
            m_texts.apply();
            render();
            rebuildRows();
        }
    }

private:
    // ---- list ----------------------------------------------------------------------------
    void buildFilters(QVBoxLayout *column)
    {
        auto *box = new QWidget(this);
        auto *flow = new FlowLayout(box, 12, 12);
        auto *searchBox = new QWidget(box);
        auto *searchColumn = new QVBoxLayout(searchBox);
        searchColumn->setContentsMargins(0, 0, 0, 0);
        auto *searchLabel = new QLabel(searchBox);
        m_texts.label(searchLabel, audit_text::search);
        searchColumn->addWidget(searchLabel);
        m_search = new QLineEdit(searchBox);
        m_search->setObjectName(QStringLiteral("search"));
        m_search->setFixedWidth(260);
        QAction *searchIcon = m_search->addAction(QIcon(), QLineEdit::LeadingPosition);
        VandoTheme::follow(m_search, [searchIcon] { searchIcon->setIcon(VandoIcons::icon(QStringLiteral("search"), erptone::hint())); });
        m_texts.placeholder(m_search, audit_text::searchHint);
        connect(m_search, &QLineEdit::returnPressed, this, [this] { applyFilters(); });
        connect(m_search, &QLineEdit::textChanged, this, [this] { renderFilters(); });
        searchColumn->addWidget(m_search);
        flow->addWidget(searchBox);
        m_module = addFilterCombo(flow, box, "moduleFilter", audit_text::module, 200);
        m_action = addFilterCombo(flow, box, "actionFilter", audit_text::action, 170);
        connect(m_module, &QComboBox::activated, this, [this](int index) {
            const QString value = m_module->itemData(index).toString();
            m_filters.module = index <= 0 ? std::nullopt : std::optional<QString>(value);
            applyFilters();
        });
        connect(m_action, &QComboBox::activated, this, [this](int index) {
            const QString value = m_action->itemData(index).toString();
            m_filters.action = index <= 0 ? std::nullopt : std::optional<QString>(value);
            applyFilters();
        });
        m_rangeButton = new QPushButton(box);
        m_rangeButton->setObjectName(QStringLiteral("rangeFilter"));
        m_rangeButton->setIcon(VandoIcons::icon(QStringLiteral("calendar_today"), Qt::white, 18));
        connect(m_rangeButton, &QPushButton::clicked, this, [this] { pickFilterRange(); });
        flow->addWidget(m_rangeButton);
        m_clear = new QPushButton(box);
        m_clear->setObjectName(QStringLiteral("clearFilters"));
        m_clear->setFlat(true);
        m_texts.button(m_clear, audit_text::clearFilters);
        connect(m_clear, &QPushButton::clicked, this, [this] {
            m_filters = {};
            const QSignalBlocker block(m_search);
            m_search->clear();
            applyFilters();
        });
        flow->addWidget(m_clear);
        column->addWidget(box);
    }

    QComboBox *addFilterCombo(FlowLayout *flow, QWidget *box, const char *name, const Tr3 &label, int width)
    {
        auto *holder = new QWidget(box);
        auto *lines = new QVBoxLayout(holder);
        lines->setContentsMargins(0, 0, 0, 0);
        auto *caption = new QLabel(holder);
        m_texts.label(caption, label);
        lines->addWidget(caption);
        auto *combo = new QComboBox(holder);
        combo->setObjectName(QString::fromLatin1(name));
        combo->setFixedWidth(width);
        lines->addWidget(combo);
        flow->addWidget(holder);
        return combo;
    }

    void renderFilters()
    {
        const auto fill = [](QComboBox *combo, const QStringList &options, const std::optional<QString> &current, bool label) {
            const QSignalBlocker block(combo);
            combo->clear();
            combo->addItem(audit_text::all.text(), QString());
            for (const QString &option : options)
                combo->addItem(label ? AuditLogPage::moduleLabel(option) : option, option);
            combo->setCurrentIndex(current ? std::max(0, combo->findData(*current)) : 0);
        };
        fill(m_module, m_moduleOptions, m_filters.module, true);
        fill(m_action, m_actionOptions, m_filters.action, false);
        m_rangeButton->setText(m_filters.range ? formatDate(DateValue(QDateTime(m_filters.range->first, QTime(0, 0)))) + QStringLiteral(" – ")
                                                     + formatDate(DateValue(QDateTime(m_filters.range->second, QTime(0, 0))))
                                               : audit_text::allDates.text());
        m_clear->setVisible(m_filters.module || m_filters.action || m_filters.range || !m_search->text().isEmpty());
    }

    QCoro::Task<> pickFilterRange()
    {
        QPointer<AuditPageWidget> self(this);
        std::optional<TenantDateRange> initial;
        if (m_filters.range)
            initial = TenantDateRange{m_filters.range->first, m_filters.range->second};
        const std::optional<TenantDateRange> picked = co_await showTenantDateRangePicker(this, initial);
        if (!self || !picked)
            co_return;
        self->m_filters.range = std::make_pair(picked->start, picked->end);
        self->applyFilters();
    }

    void applyFilters()
    {
        m_page = 1;
        load(false);
    }

    void loadMore()
    {
        // One page at a time: a second press while a page loads would append twice or out of order.
        if (m_pageLoading)
            return;
        ++m_page;
        load(true);
    }

    QCoro::Task<> load(bool append)
    {
        QPointer<AuditPageWidget> self(this);
        const quint64 generation = ++m_generation;
        m_filters.search = m_search->text();
        if (!append)
            m_loading = true;
        m_pageLoading = true;
        render();
        const QString path = QStringLiteral("/settings/audit-log?page=") + QString::number(m_page) + QStringLiteral("&limit=50")
                             + AuditLogPage::filterQuery(m_filters);
        std::optional<ApiResponse> response = co_await settingsGet(path);
        if (!self || self->m_generation != generation)
            co_return;
        self->applyPage(append, response);
    }

    void applyPage(bool append, const std::optional<ApiResponse> &response)
    {
        m_loading = false;
        m_pageLoading = false;
        if (response) {
            AuditPage page = AuditLogPage::readPage(response->body());
            if (page.modules)
                m_moduleOptions = *page.modules;
            if (page.actions)
                m_actionOptions = *page.actions;
            if (append)
                m_entries.append(page.rows);
            else
                m_entries = page.rows;
            m_more = page.rows.size() == 50;
        }
        rebuildRows();
        render();
    }

    void rebuildRows()
    {
        while (QLayoutItem *item = m_listRows->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (int i = 0; i < m_entries.size(); ++i) {
            if (i > 0) {
                auto *divider = new QFrame(m_list);
                divider->setFrameShape(QFrame::HLine);
                setThemedStyleSheet(divider, [] { return QStringLiteral("color:%1;").arg(erptone::border().name()); });
                m_listRows->addWidget(divider);
            }
            const Json entry = m_entries[i];
            m_listRows->addWidget(new AuditRow(entry, [this, entry] { AuditLogPage::openDetail(this, entry); }, m_list));
        }
    }

    void render()
    {
        m_refresh->setEnabled(!m_loading);
        m_spinner->setVisible(m_loading);
        m_empty->setVisible(!m_loading && m_entries.isEmpty());
        m_list->setVisible(!m_loading && !m_entries.isEmpty());
        m_loadMore->setVisible(!m_loading && !m_entries.isEmpty() && m_more);
        m_loadMore->setEnabled(!m_pageLoading);
        renderFilters();
        renderRetention();
        renderExport();
    }

    // ---- retention -----------------------------------------------------------------------
    void buildRetentionCard(QVBoxLayout *column)
    {
        m_retentionCard = new CollapsibleCard(QStringLiteral("retentionCard"), QStringLiteral("schedule"), this);
        auto *rows = new QVBoxLayout(m_retentionCard->content());
        rows->setContentsMargins(16, 8, 16, 16);
        auto *daysLabel = makeHeading(m_retentionCard, 9);
        m_texts.label(daysLabel, audit_text::days);
        rows->addWidget(daysLabel);
        m_days = new QLineEdit(QStringLiteral("365"), m_retentionCard);
        m_days->setObjectName(QStringLiteral("retentionDays"));
        m_days->setPlaceholderText(QStringLiteral("365"));
        m_days->setFixedWidth(160);
        connect(m_days, &QLineEdit::textChanged, this, [this] { renderRetention(); });
        rows->addWidget(m_days);
        auto *daysHelp = makeHint(m_retentionCard);
        m_texts.label(daysHelp, audit_text::daysHelp);
        rows->addWidget(daysHelp);
        m_archive = new QCheckBox(m_retentionCard);
        m_archive->setObjectName(QStringLiteral("archiveToDocuments"));
        m_archive->setChecked(true);
        m_texts.button(m_archive, audit_text::archive);
        connect(m_archive, &QCheckBox::toggled, this, [this] { renderRetention(); });
        rows->addWidget(m_archive);
        auto *archiveHelp = makeHint(m_retentionCard);
        m_texts.label(archiveHelp, audit_text::archiveHelp);
        rows->addWidget(archiveHelp);
        auto *emailLabel = makeHeading(m_retentionCard, 9);
        m_texts.label(emailLabel, audit_text::summaryTo);
        rows->addWidget(emailLabel);
        m_email = new QLineEdit(m_retentionCard);
        m_email->setObjectName(QStringLiteral("archiveEmail"));
        m_email->setPlaceholderText(QStringLiteral("audit-ops@yourcompany.com"));
        connect(m_email, &QLineEdit::textChanged, this, [this] { renderRetention(); });
        rows->addWidget(m_email);
        auto *emailHelp = makeHint(m_retentionCard);
        m_texts.label(emailHelp, audit_text::summaryHelp);
        rows->addWidget(emailHelp);
        m_retentionError = new StatusBox(m_retentionCard);
        m_retentionError->setObjectName(QStringLiteral("retentionError"));
        rows->addWidget(m_retentionError);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        m_reload = new QPushButton(m_retentionCard);
        m_reload->setObjectName(QStringLiteral("retentionReload"));
        m_reload->setFlat(true);
        m_texts.button(m_reload, audit_text::reload);
        connect(m_reload, &QPushButton::clicked, this, [this] { loadRetention(); });
        buttons->addWidget(m_reload);
        m_saveRetention = new QPushButton(m_retentionCard);
        m_saveRetention->setObjectName(QStringLiteral("retentionSave"));
        connect(m_saveRetention, &QPushButton::clicked, this, [this] { saveRetention(); });
        buttons->addWidget(m_saveRetention);
        rows->addLayout(buttons);
        column->addWidget(m_retentionCard);
    }

    QString retentionSummary() const
    {
        const QString days = m_days->text().trimmed();
        const QString email = m_email->text().trimmed();
        return QStringList{audit_text::keepDays.text().arg(days.isEmpty() ? QStringLiteral("365") : days),
                           m_archive->isChecked() ? audit_text::archiveOn.text() : audit_text::archiveOff.text(),
                           email.isEmpty() ? audit_text::noEmail.text() : audit_text::emailTo.text().arg(email)}
            .join(QStringLiteral(" · "));
    }

    void renderRetention()
    {
        m_retentionCard->setTexts(audit_text::retention.text(), m_retentionLoading  ? audit_text::retentionLoading.text()
                                                                : m_retentionLoaded ? retentionSummary()
                                                                                    : audit_text::retentionLoadFailed.text());
        const bool idle = !m_retentionLoading && !m_retentionSaving;
        // Until a load has succeeded the inputs hold no stored values, only defaults: saving them
        // would overwrite the tenant's real retention.
        for (QWidget *w : {static_cast<QWidget *>(m_days), static_cast<QWidget *>(m_email), static_cast<QWidget *>(m_archive),
                           static_cast<QWidget *>(m_saveRetention)})
            w->setEnabled(idle && m_retentionLoaded);
        m_reload->setEnabled(idle);
        m_saveRetention->setText(m_retentionSaving ? kit_text::saving.text() : audit_text::save.text());
        m_retentionError->showMessage(m_retentionErrorText, true);
    }

    QCoro::Task<> loadRetention()
    {
        QPointer<AuditPageWidget> self(this);
        m_retentionLoading = true;
        m_retentionErrorText.reset();
        renderRetention();
        std::optional<ApiResponse> response = co_await settingsGet(QStringLiteral("/settings/audit-log/retention"));
        if (!self)
            co_return;
        self->applyRetention(response);
    }

    void applyRetention(const std::optional<ApiResponse> &response)
    {
        m_retentionLoading = false;
        // A refused read, or an answer without a list of settings, says nothing of the stored
        // retention: it is a failed load like a lost connection.
        const bool readable = response && response->isSuccess() && &response->list() != &json::emptyList();
        m_retentionLoaded = readable;
        if (!readable) {
            QString failure = audit_text::retentionLoadFailed.text();
            if (response && !response->isSuccess())
                if (const std::optional<QString> said = json::optText(response->data(), "message"); said && !said->trimmed().isEmpty())
                    failure += QStringLiteral(": ") + *said;
            m_retentionErrorText = failure + QStringLiteral(". ") + audit_text::retentionNoSave.text();
        } else {
            const AuditRetention retention = AuditLogPage::readRetention(response->list());
            m_days->setText(QString::number(retention.days));
            m_archive->setChecked(retention.archive);
            m_email->setText(retention.email);
        }
        renderRetention();
    }

    QCoro::Task<> saveRetention()
    {
        if (m_retentionSaving || m_retentionLoading || !m_retentionLoaded)
            co_return;
        const std::optional<qint64> days = parseWholeNumber(m_days->text());
        if (!days || *days < 1) {
            m_retentionErrorText = audit_text::badDays.text();
            renderRetention();
            co_return;
        }
        // A hundred years is past any retention rule; a larger number is a typing slip, not a policy.
        if (*days > 36500) {
            m_retentionErrorText = audit_text::tooManyDays.text();
            renderRetention();
            co_return;
        }
        const QString email = m_email->text().trimmed();
        static const QRegularExpression address(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
        if (!email.isEmpty() && !address.match(email).hasMatch()) {
            m_retentionErrorText = audit_text::badEmail.text();
            renderRetention();
            co_return;
        }
        QPointer<AuditPageWidget> self(this);
        m_retentionSaving = true;
        m_retentionErrorText.reset();
        renderRetention();
        Json settings = Json::array();
        settings.push_back({{"key", "audit_retention_days"}, {"value", QString::number(*days)}, {"data_type", "integer"},
                            {"description", "Days to keep audit_trails rows before archive + delete"}});
        settings.push_back({{"key", "audit_archive_to_documents"},
                            {"value", m_archive->isChecked() ? "true" : "false"},
                            {"data_type", "boolean"},
                            {"description", "Upload the pre-delete audit archive to the documents service"}});
        settings.push_back({{"key", "audit_archive_email"}, {"value", email}, {"data_type", "string"},
                            {"description", "Optional recipient for the archive summary email; leave blank to disable"}});
        Json body{{"settings", settings}};
        std::optional<ApiResponse> response;
        QString failure;
        try {
            response = co_await ApiClient::instance().put(QStringLiteral("/settings/audit-log/retention"), std::move(body));
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        } catch (...) {
            failure = QStringLiteral("error");
        }
        if (!self)
            co_return;
        self->finishRetentionSave(response, failure);
    }

    void finishRetentionSave(const std::optional<ApiResponse> &response, const QString &failure)
    {
        m_retentionSaving = false;
        if (!response) {
            m_retentionErrorText = audit_text::saveFailedWith.text().arg(failure);
        } else if (!response->isSuccess()) {
            const QString message = response->message();
            m_retentionErrorText = message.isEmpty() ? audit_text::saveFailed.text() : message;
        } else if (VandoSnackHost *host = VandoSnackHost::of(this)) {
            host->showMessage(SnackTone::success, audit_text::saved.text(), 3000);
        }
        renderRetention();
    }

    // ---- export --------------------------------------------------------------------------
    void buildExportCard(QVBoxLayout *column)
    {
        m_exportCard = new CollapsibleCard(QStringLiteral("exportCard"), QStringLiteral("download"), this);
        auto *rows = new QVBoxLayout(m_exportCard->content());
        rows->setContentsMargins(16, 8, 16, 16);
        auto *rangeLabel = makeHeading(m_exportCard, 9);
        m_texts.label(rangeLabel, audit_text::dateRange);
        rows->addWidget(rangeLabel);
        m_exportRange = new QPushButton(m_exportCard);
        m_exportRange->setObjectName(QStringLiteral("exportRange"));
        m_exportRange->setIcon(VandoIcons::icon(QStringLiteral("calendar_today"), Qt::white, 18));
        connect(m_exportRange, &QPushButton::clicked, this, [this] { pickExportRange(); });
        rows->addWidget(m_exportRange, 0, Qt::AlignLeft);
        auto *hint = makeHint(m_exportCard);
        m_texts.label(hint, audit_text::rangeHint);
        rows->addWidget(hint);
        auto *formatLabel = makeHeading(m_exportCard, 9);
        m_texts.label(formatLabel, audit_text::format);
        rows->addWidget(formatLabel);
        auto *chips = new QHBoxLayout;
        const struct {
            const char *value;
            const char *label;
            const Tr3 *tip;
        } formats[] = {{"csv", "CSV", &audit_text::csvTip}, {"json", "JSON", &audit_text::jsonTip}, {"jsonl", "JSONL", &audit_text::jsonlTip}};
        for (const auto &f : formats) {
            auto *chip = new QPushButton(QString::fromLatin1(f.label), m_exportCard);
            chip->setObjectName(QStringLiteral("format_") + QString::fromLatin1(f.value));
            chip->setCheckable(true);
            VandoTheme::setStyleProperty(chip, "vandoChip", true);
            m_texts.tooltip(chip, *f.tip);
            const QString value = QString::fromLatin1(f.value);
            connect(chip, &QPushButton::clicked, this, [this, value] {
                m_exportFormat = value;
                renderExport();
            });
            chips->addWidget(chip);
            m_formatChips.append(chip);
        }
        chips->addStretch(1);
        rows->addLayout(chips);
        m_exportError = new StatusBox(m_exportCard);
        m_exportError->setObjectName(QStringLiteral("exportError"));
        rows->addWidget(m_exportError);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        m_download = new QPushButton(m_exportCard);
        m_download->setObjectName(QStringLiteral("exportDownload"));
        m_download->setIcon(VandoIcons::icon(QStringLiteral("download"), Qt::white, 18));
        connect(m_download, &QPushButton::clicked, this, [this] { runExport(); });
        buttons->addWidget(m_download);
        rows->addLayout(buttons);
        column->addWidget(m_exportCard);
    }

    QString formatRange() const
    {
        return formatDate(DateValue(QDateTime(m_exportFrom, QTime(0, 0)))) + QStringLiteral(" → ")
               + formatDate(DateValue(QDateTime(m_exportTo, QTime(0, 0))));
    }

    void renderExport()
    {
        m_exportCard->setTexts(audit_text::exportTitle.text(), formatRange() + QStringLiteral(" · ") + m_exportFormat.toUpper());
        m_exportRange->setText(formatRange());
        m_exportRange->setEnabled(!m_exporting);
        for (QPushButton *chip : std::as_const(m_formatChips)) {
            chip->setChecked(chip->objectName() == QStringLiteral("format_") + m_exportFormat);
            chip->setEnabled(!m_exporting);
        }
        m_download->setText(m_exporting ? audit_text::preparing.text() : audit_text::download.text());
        m_download->setEnabled(!m_exporting);
        m_exportError->showMessage(m_exportErrorText, true);
    }

    QCoro::Task<> pickExportRange()
    {
        QPointer<AuditPageWidget> self(this);
        const TenantDateRange initial{m_exportFrom, m_exportTo};
        const std::optional<TenantDateRange> picked = co_await showTenantDateRangePicker(this, initial);
        if (!self || !picked)
            co_return;
        self->m_exportFrom = picked->start;
        self->m_exportTo = picked->end;
        self->renderExport();
    }

    QCoro::Task<> runExport()
    {
        if (m_exporting)
            co_return;
        QPointer<AuditPageWidget> self(this);
        m_exporting = true;
        m_exportErrorText.reset();
        const QString from = auditFmt(m_exportFrom);
        const QString to = auditFmt(m_exportTo);
        if (m_exportTo < m_exportFrom) {
            m_exporting = false;
            m_exportErrorText = audit_text::badRange.text();
            renderExport();
            co_return;
        }
        renderExport();
        const QString format = m_exportFormat;
        const QString fileName = AuditLogPage::exportFileName(m_exportFrom, m_exportTo, format);
        std::optional<RawResponse> raw;
        QString path;
        QString failure;
        try {
            const QString request = QStringLiteral("/settings/audit-log/export?from=") + from + QStringLiteral("&to=") + to
                                    + QStringLiteral("&format=") + format;
            raw = co_await ApiClient::instance().getRaw(request);
            if (raw->statusCode == 200 && self) {
                QCoro::Task<QString> saving = saveOrShareBytes(raw->body, fileName);
                path = co_await std::move(saving);
            }
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        } catch (...) {
            failure = QStringLiteral("error");
        }
        if (!self)
            co_return;
        self->finishExport(raw, path, fileName, failure);
    }

    void finishExport(const std::optional<RawResponse> &raw, const QString &path, const QString &fileName, const QString &failure)
    {
        m_exporting = false;
        if (!failure.isEmpty()) {
            m_exportErrorText = audit_text::exportFailed.text().arg(failure);
        } else if (!raw || raw->statusCode != 200) {
            m_exportErrorText = audit_text::exportStatus.text().arg(raw ? raw->statusCode : 0);
        } else {
            const QString size = QString::number(double(raw->body.size()) / 1024.0, 'f', 1);
            const QString note = path.isEmpty() ? tr3("%1 ready (%2 KB)", "%1 prêt (%2 Ko)", "%1 iko tayari (%2 KB)").arg(fileName, size)
                                                : audit_text::savedTo.text().arg(path, size);
            if (VandoSnackHost *host = VandoSnackHost::of(this))
                host->showMessage(SnackTone::success, note, 3000);
        }
        renderExport();
    }

    TextBinder m_texts;
    // list
    QList<Json> m_entries;
    bool m_loading = true;
    bool m_pageLoading = false;
    int m_page = 1;
    bool m_more = true;
    quint64 m_generation = 0;
    AuditFilters m_filters;
    QStringList m_moduleOptions, m_actionOptions;
    VandoPageHeader *m_header = nullptr;
    QToolButton *m_refresh = nullptr;
    QLineEdit *m_search = nullptr;
    QComboBox *m_module = nullptr, *m_action = nullptr;
    QPushButton *m_rangeButton = nullptr, *m_clear = nullptr, *m_loadMore = nullptr;
    VandoSpinner *m_spinner = nullptr;
    QFrame *m_empty = nullptr, *m_list = nullptr;
    QVBoxLayout *m_listRows = nullptr;
    // retention
    CollapsibleCard *m_retentionCard = nullptr;
    bool m_retentionLoading = true;
    bool m_retentionSaving = false;
    bool m_retentionLoaded = false;
    std::optional<QString> m_retentionErrorText;
    QLineEdit *m_days = nullptr, *m_email = nullptr;
    QCheckBox *m_archive = nullptr;
    QPushButton *m_reload = nullptr, *m_saveRetention = nullptr;
    StatusBox *m_retentionError = nullptr;
    // export
    CollapsibleCard *m_exportCard = nullptr;
    QDate m_exportFrom, m_exportTo;
    QString m_exportFormat = QStringLiteral("csv");
    bool m_exporting = false;
    std::optional<QString> m_exportErrorText;
    QPushButton *m_exportRange = nullptr, *m_download = nullptr;
    QList<QPushButton *> m_formatChips;
    StatusBox *m_exportError = nullptr;
};

} // namespace

QWidget *AuditLogPage::create(QWidget *parent)
{
    return new AuditPageWidget(parent);
}

QString AuditLogPage::filterQuery(const AuditFilters &filters)
{
    QString query;
    const auto add = [&query](const char *key, const QString &value) {
        query += QLatin1Char('&') + QString::fromLatin1(key) + QLatin1Char('=') + queryComponent(value);
    };
    if (filters.module)
        add("module", *filters.module);
    if (filters.action)
        add("action", *filters.action);
    if (const QString q = filters.search.trimmed(); !q.isEmpty())
        add("q", q);
    if (filters.range) {
        add("from", auditFmt(filters.range->first));
        add("to", auditFmt(filters.range->second));
    }
    return query;
}

AuditPage AuditLogPage::readPage(const Json &payload)
{
    AuditPage page;
    const Json *rows = nullptr;
    if (payload.is_array()) {
        rows = &payload;
    } else if (payload.is_object()) {
        const Json *data = json::find(payload, "data");
        rows = data && !data->is_null() ? data : json::find(payload, "logs");
        if (const Json *modules = json::find(payload, "modules"); modules && modules->is_array())
            page.modules = json::textList(*modules);
        if (const Json *actions = json::find(payload, "actions"); actions && actions->is_array())
            page.actions = json::textList(*actions);
    }
    if (rows && rows->is_array())
        for (const Json &row : *rows)
            if (row.is_object())
                page.rows.append(row);
    return page;
}

AuditRetention AuditLogPage::readRetention(const Json &list)
{
    AuditRetention retention;
    if (!list.is_array())
        return retention;
    for (const Json &item : list) {
        if (!item.is_object())
            continue;
        const QString key = entryText(item, "key");
        const QString value = entryText(item, "value");
        if (key == QLatin1String("audit_retention_days")) {
            const std::optional<qint64> days = parseWholeNumber(value);
            if (days && *days > 0 && *days <= 36500)
                retention.days = int(*days);
        } else if (key == QLatin1String("audit_archive_to_documents")) {
            const QString lower = value.toLower();
            retention.archive = lower == QLatin1String("true") || value == QLatin1String("1") || lower == QLatin1String("yes");
        } else if (key == QLatin1String("audit_archive_email")) {
            retention.email = value;
        }
    }
    return retention;
}

QString AuditLogPage::moduleLabel(const QString &option)
{
    if (option.isEmpty())
        return option;
    return option.left(1).toUpper() + option.mid(1).replace(QLatin1Char('-'), QLatin1Char(' '));
}

QColor AuditLogPage::actionColor(const QString &action)
{
    const QString upper = action.toUpper();
    if (upper == QLatin1String("CREATE"))
        return palette::green;
    if (upper == QLatin1String("UPDATE"))
        return palette::blue;
    if (upper == QLatin1String("DELETE"))
        return palette::red;
    if (upper == QLatin1String("LOGIN"))
        return palette::purple;
    if (upper == QLatin1String("EXPORT"))
        return palette::orange;
    if (upper == QLatin1String("REVERSE"))
        return palette::deepOrange;
    return palette::grey;
}

QString AuditLogPage::actionIcon(const QString &action)
{
    const QString upper = action.toUpper();
    if (upper == QLatin1String("CREATE"))
        return QStringLiteral("add_circle_outline");
    if (upper == QLatin1String("UPDATE"))
        return QStringLiteral("edit");
    if (upper == QLatin1String("DELETE"))
        return QStringLiteral("delete_outline");
    if (upper == QLatin1String("LOGIN"))
        return QStringLiteral("login");
    if (upper == QLatin1String("EXPORT"))
        return QStringLiteral("file_download");
    if (upper == QLatin1String("REVERSE"))
        return QStringLiteral("undo");
    return QStringLiteral("history");
}

QString AuditLogPage::exportFileName(QDate from, QDate to, const QString &format)
{
    const QString extension = format == QLatin1String("jsonl") ? QStringLiteral("jsonl")
                              : format == QLatin1String("json") ? QStringLiteral("json")
                                                                : QStringLiteral("csv");
    return QStringLiteral("audit-log_") + auditFmt(from).remove(QLatin1Char('-')) + QStringLiteral("_to_")
           + auditFmt(to).remove(QLatin1Char('-')) + QLatin1Char('.') + extension;
}

namespace {

// Covers the window behind the detail dialog: it keeps the page from being used while the dialog
// is open, as a modal dialog would, and a click on it closes the dialog.
class AuditDetailBarrier : public QWidget {
public:
    AuditDetailBarrier(QDialog *dialog, QWidget *window) : QWidget(window), m_dialog(dialog)
    {
        setObjectName(QStringLiteral("auditDetailBarrier"));
        setAttribute(Qt::WA_NoSystemBackground);
        window->installEventFilter(this);
        setGeometry(window->rect());
        show();
        raise();
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        if (m_dialog)
            m_dialog->reject();
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return QWidget::eventFilter(watched, event);
    }

private:
    QPointer<QDialog> m_dialog;
};

} // namespace

QWidget *AuditLogPage::openDetail(QWidget *parent, const Json &entry)
{
    auto *dialog = new AuditDetailDialog(entry, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (QWidget *window = parent ? parent->window() : nullptr) {
        auto *barrier = new AuditDetailBarrier(dialog, window);
        QObject::connect(dialog, &QDialog::finished, barrier, &QObject::deleteLater);
        QObject::connect(dialog, &QObject::destroyed, barrier, &QObject::deleteLater);
    }
    // Shown, not opened: open() would make it window-modal and the barrier would never see a click.
    dialog->show();
    return dialog;
}

} // namespace vando::settings
