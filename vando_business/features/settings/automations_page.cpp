#include "vando_business/shared/erp/erp_theme.h"
#include "vando_ui/src/theme/vando_theme.h"
#include "vando_business/features/settings/automations_page.h"

#include "vando_business/core/utils/date_format.h"
#include "vando_business/features/settings/settings_kit.h"
#include "vando_business/shared/documents/confirm_dialog.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_ui/src/kit/bottom_dialog.h"
#include "vando_ui/src/kit/card_button.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

#include <algorithm>
#include <cmath>

namespace vando::settings {

namespace auto_text {
const Tr3 title{"Automations", "Automatisations", "Michakato ya kiotomatiki"};
const QString subtitle = QStringLiteral("Send emails, SMS, WhatsApp and in-app alerts automatically when things happen in your business.");
const Tr3 newAutomation{"New automation", "Nouvelle automatisation", "Mchakato mpya wa kiotomatiki"};
const Tr3 editAutomation{"Edit automation", "Modifier l'automatisation", "Hariri otomatiki"};
const Tr3 loadFailed{"Failed to load automations", "Impossible de charger les automatisations", "Imeshindikana kupakia otomatiki"};
const Tr3 needRead{"You need the automation.read permission to view automations.",
                   "Vous devez disposer de l'autorisation automation.read pour consulter les automatisations.",
                   "Unahitaji ruhusa ya automation.read ili kuona otomatiki."};
const Tr3 updateFailed{"Failed to update automation", "Impossible de mettre à jour l'automatisation", "Imeshindikana kusasisha otomatiki"};
const Tr3 deleteTitle{"Delete automation?", "Supprimer l'automatisation ?", "Futa mchakato wa kiotomatiki?"};
const Tr3 deleteBody{"\"%1\" and its run history will be removed. This cannot be undone.",
                     "« %1 » et son historique d'exécution seront supprimés. Cette action est irréversible.",
                     "\"%1\" na historia yake ya utekelezaji vitaondolewa. Hatua hii haiwezi kutenduliwa."};
const Tr3 deleteText{"Delete", "Supprimer", "Futa"};
const Tr3 deleteFailed{"Failed to delete automation", "Impossible de supprimer l'automatisation", "Imeshindikana kufuta otomatiki"};
const Tr3 deleted{"Automation deleted", "Automatisation supprimée", "Otomatiki imefutwa"};
const Tr3 catalogLoading{"Automation catalog is still loading", "Le catalogue des automatisations est en cours de chargement",
                         "Orodha ya otomatiki bado inapakiwa"};
const Tr3 created{"Automation created", "Automatisation créée", "Otomatiki imeundwa"};
const Tr3 saved{"Automation saved", "Automatisation enregistrée", "Otomatiki imehifadhiwa"};
const Tr3 emptyTitle{"No automations yet", "Aucune automatisation pour le moment", "Hakuna michakato ya kiotomatiki bado"};
const Tr3 emptyText{"Start from a template or build your own rule.", "Partez d'un modèle ou créez votre propre règle.",
                    "Anza na kiolezo au unda kanuni yako mwenyewe."};
const Tr3 blank{"Blank automation", "Automatisation vierge", "Mchakato tupu wa kiotomatiki"};
const Tr3 blankText{"Pick any event and build from scratch.", "Choisissez un événement et commencez de zéro.",
                    "Chagua tukio lolote na uanze kutoka mwanzo."};
const Tr3 more{"More", "Plus", "Zaidi"};
const Tr3 edit{"Edit", "Modifier", "Hariri"};
const Tr3 runHistory{"Run history", "Historique d'exécution", "Historia ya utekelezaji"};
const Tr3 noRuns24{"No runs in the last 24 hours", "Aucune exécution au cours des dernières 24 heures",
                   "Hakuna utekelezaji katika saa 24 zilizopita"};
const Tr3 enabled{"Enabled", "Activé", "Imewezeshwa"};
const Tr3 name{"Name", "Nom", "Jina"};
const Tr3 description{"Description (optional)", "Description (facultatif)", "Maelezo (hiari)"};
const Tr3 trigger{"Trigger", "Déclencheur", "Kichocheo"};
const Tr3 triggerLine{"The event that starts this automation.", "L'événement qui démarre cette automatisation.",
                      "Tukio linaloanzisha otomatiki hii."};
const Tr3 whenThis{"When this happens", "Lorsque ceci se produit", "Hili linapotokea"};
const Tr3 any{"%1 (any)", "%1 (tous)", "%1 (lolote)"};
const Tr3 noEvent{"No %1 event has happened yet, so field suggestions are unavailable. You can still type field paths like data.total.",
                  "Aucun événement %1 n'a encore eu lieu ; les suggestions de champs ne sont donc pas disponibles. Vous pouvez toujours saisir des chemins de champs comme data.total.",
                  "Bado hakuna tukio la %1, kwa hivyo mapendekezo ya sehemu hayapatikani. Bado unaweza kuandika njia za sehemu kama data.total."};
const Tr3 conditions{"Conditions", "Conditions", "Masharti"};
const Tr3 conditionsLine{"Only run when all of these are true. Leave empty to run every time.",
                         "Exécuter uniquement si toutes ces conditions sont remplies. Laissez vide pour exécuter à chaque fois.",
                         "Tekeleza tu masharti haya yote yanapotimizwa. Acha tupu ili kutekeleza kila wakati."};
const Tr3 addCondition{"Add condition", "Ajouter une condition", "Ongeza sharti"};
const Tr3 field{"Field", "Champ", "Sehemu"};
const Tr3 value{"Value", "Valeur", "Thamani"};
const Tr3 removeCondition{"Remove condition", "Retirer la condition", "Ondoa sharti"};
const Tr3 actions{"Actions", "Actions", "Vitendo"};
const Tr3 actionsLine{"What to do when the automation runs.", "Les actions à effectuer lors de l'exécution de l'automatisation.",
                      "Hatua za kuchukua otomatiki inapotekelezwa."};
const Tr3 addAction{"Add action", "Ajouter une action", "Ongeza kitendo"};
const Tr3 removeAction{"Remove action", "Retirer l'action", "Ondoa kitendo"};
const Tr3 to{"To", "À", "Hadi"};
const Tr3 toLine{"Comma-separated. \"admins\" and \"role:<name>\" expand to users.",
                 "Séparez les valeurs par des virgules. « admins » et « role:<name> » sont remplacés par les utilisateurs correspondants.",
                 "Tenganisha kwa koma. \"admins\" na \"role:<name>\" hubadilishwa kuwa watumiaji."};
const Tr3 channel{"Channel", "Canal", "Njia"};
const Tr3 defaultChannel{"Default channel", "Canal par défaut", "Njia chaguo-msingi"};
const Tr3 subject{"Subject", "Matière", "Somo"};
const Tr3 titleField{"Title", "Titre", "Kichwa"};
const Tr3 message{"Message", "Message", "Ujumbe"};
const Tr3 messageHint{"Use {{data.field}} to include values from the event.",
                      "Utilisez {{data.field}} pour inclure des valeurs de l'événement.",
                      "Tumia {{data.field}} kujumuisha thamani kutoka kwenye tukio."};
const Tr3 insertField{"Insert a field", "Insérer un champ", "Ingiza sehemu"};
const Tr3 test{"Test", "Test", "Kipimo"};
const Tr3 save{"Save", "Enregistrer", "Hifadhi"};
const Tr3 chooseTrigger{"Choose a trigger first", "Choisissez d'abord un déclencheur", "Chagua kichocheo kwanza"};
const Tr3 previewFailed{"Preview failed", "Échec de l'aperçu", "Onyesho la kuchungulia limeshindwa"};
const Tr3 saveFailed{"Failed to save automation", "Impossible d'enregistrer l'automatisation", "Imeshindikana kuhifadhi otomatiki"};
const Tr3 wouldRun{"Tested against your latest %1 event: this rule would run.",
                   "Test sur votre dernier événement %1 : cette règle s'exécuterait.",
                   "Imejaribiwa kwa tukio lako la hivi karibuni la %1: kanuni hii ingetekelezwa."};
const Tr3 notMet{"Tested against your latest %1 event: conditions not met.",
                 "Test sur votre dernier événement %1 : conditions non remplies.",
                 "Imejaribiwa kwa tukio lako la hivi karibuni la %1: masharti hayajatimizwa."};
const Tr3 actual{"actual: %1", "valeur réelle : %1", "thamani halisi: %1"};
const Tr3 missing{"missing", "absente", "haipo"};
const Tr3 ignored{"Ignored (not a valid address): %1", "Destinataires ignorés (adresse non valide) : %1",
                  "Wamepuuzwa (anwani si halali): %1"};
const Tr3 runsTitle{"Runs · %1", "Exécutions · %1", "Utekelezaji · %1"};
const Tr3 showSkipped{"Show skipped", "Afficher les éléments ignorés", "Onyesha zilizorukwa"};
const Tr3 neverTriggered{"This automation has not been triggered yet.", "Cette automatisation n'a pas encore été déclenchée.",
                         "Otomatiki hii bado haijachochewa."};
const Tr3 noRunsYet{"No runs yet. Turn on \"Show skipped\" to see events that did not meet the conditions.",
                    "Aucune exécution pour le moment. Activez « Afficher les éléments ignorés » pour voir les événements qui ne remplissaient pas les conditions.",
                    "Bado hakuna utekelezaji. Washa \"Onyesha zilizorukwa\" ili kuona matukio ambayo hayakutimiza masharti."};
const Tr3 runsFailed{"Failed to load runs", "Impossible de charger les exécutions", "Imeshindikana kupakia utekelezaji"};
const Tr3 attempt{"attempt %1", "tentative %1", "jaribio la %1"};
const Tr3 retrying{"retrying soon", "nouvelle tentative prochainement", "inajaribu tena hivi karibuni"};
const Tr3 sent{"Sent", "Envoyé", "Imetumwa"};
const Tr3 notSent{"not sent", "non envoyé", "haijatumwa"};
const Tr3 toList{"to %1", "à %1", "kwa %1"};
const Tr3 ignoredList{"ignored %1", "destinataires ignorés : %1", "wamepuuzwa %1"};
} // namespace auto_text

namespace {

// The server's message, or the caller's fallback when the answer carries none.
QString automationApiError(const ApiResponse &response, const QString &fallback)
{
    const QString message = response.message();
    return message == QLatin1String("Unknown error") ? fallback : message;
}

QString ruleText(const Json &object, std::string_view key)
{
    const Json *value = json::find(object, key);
    return value ? json::textForm(*value).value_or(QString()) : QString();
}

QList<Json> objectsOf(const Json &list)
{
    QList<Json> out;
    if (list.is_array())
        for (const Json &item : list)
            if (item.is_object())
                out.append(item);
    return out;
}

QString actionIconOf(const QString &type)
{
    if (type == QLatin1String("email"))
        return QStringLiteral("email");
    if (type == QLatin1String("sms"))
        return QStringLiteral("sms");
    if (type == QLatin1String("instant"))
        return QStringLiteral("chat_bubble_outline");
    if (type == QLatin1String("in_app"))
        return QStringLiteral("notifications");
    return QStringLiteral("bolt");
}

QColor runStatusColour(const QString &status)
{
    if (status == QLatin1String("succeeded"))
        return palette::green;
    if (status == QLatin1String("failed"))
        return palette::red;
    if (status == QLatin1String("retry") || status == QLatin1String("running") || status == QLatin1String("pending"))
        return palette::orange;
    return palette::grey;
}

// The orange of a condition not met or a recipient left out.
const QColor kAutomationWarningOrange{0xEF, 0x6C, 0x00};

// A colour declaration for text of a tone on the theme's cards, for labels a render builds anew.
QString automationToneStyle(const QColor &tone)
{
    return QStringLiteral("color:%1;").arg(erptone::on(tone).name());
}

QFrame *automationPanel(QWidget *parent, int padding, QVBoxLayout **rows)
{
    QFrame *panel = makeCard(parent, 12);
    *rows = new QVBoxLayout(panel);
    (*rows)->setContentsMargins(padding, padding, padding, padding);
    return panel;
}

QLabel *automationPill(const QString &icon, const QString &label, QWidget *parent)
{
    auto *pill = new QLabel(parent);
    pill->setObjectName(QStringLiteral("pill"));
    pill->setToolTip(icon);
    pill->setText(QFontMetrics(pill->font()).elidedText(label, Qt::ElideRight, 260));
    styleToneChip(pill, QColor(0x15, 0x65, 0xC0), 10, 11);
    return pill;
}

// ---- rule editor ---------------------------------------------------------------------------

struct ConditionRow {
    QWidget *row = nullptr;
    QLineEdit *field = nullptr;
    QComboBox *op = nullptr;
    QLineEdit *value = nullptr;
    QString opCode = QStringLiteral("eq");
};

struct ActionCard {
    QFrame *card = nullptr;
    QComboBox *type = nullptr;
    QToolButton *remove = nullptr;
    QLineEdit *to = nullptr;
    QLabel *toHint = nullptr;
    QWidget *channelBox = nullptr;
    QComboBox *channel = nullptr;
    QWidget *subjectBox = nullptr;
    QLabel *subjectLabel = nullptr;
    QLineEdit *subject = nullptr;
    QPlainTextEdit *message = nullptr;
    QList<QToolButton *> fieldMenus;
    QString typeCode = QStringLiteral("in_app");
    QString provider;
};

class RuleEditorDialog : public QDialog {
public:
    RuleEditorDialog(Json catalogue, std::optional<Json> existing, QWidget *parent)
        : QDialog(parent), m_catalogue(std::move(catalogue))
    {
        setObjectName(QStringLiteral("ruleEditorDialog"));
        setModal(true);
        setMaximumWidth(760);
        resize(740, 720);
        if (existing && json::has(*existing, "id"))
            m_id = ruleText(*existing, "id");
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
        auto *header = new QHBoxLayout;
        auto *heading = makeHeading(this, 13);
        heading->setObjectName(QStringLiteral("editorTitle"));
        heading->setText(m_id ? auto_text::editAutomation.text() : auto_text::newAutomation.text());
        header->addWidget(heading, 1);
        m_enabled = new QCheckBox(auto_text::enabled.text(), this);
        m_enabled->setObjectName(QStringLiteral("editorEnabled"));
        m_enabled->setChecked(true);
        header->addWidget(m_enabled);
        m_close = new QToolButton(this);
        m_close->setObjectName(QStringLiteral("editorClose"));
        m_close->setIcon(VandoIcons::icon(QStringLiteral("close"), erptone::hint()));
        m_close->setAutoRaise(true);
        connect(m_close, &QToolButton::clicked, this, &QDialog::reject);
        header->addWidget(m_close);
        column->addLayout(header);

        auto *scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *body = new QWidget(scroll);
        scroll->setWidget(body);
        m_body = new QVBoxLayout(body);
        m_body->setContentsMargins(0, 0, 8, 0);
        auto *nameLabel = new QLabel(auto_text::name.text(), body);
        m_body->addWidget(nameLabel);
        m_name = new QLineEdit(body);
        m_name->setObjectName(QStringLiteral("editorName"));
        m_body->addWidget(m_name);
        m_body->addWidget(new QLabel(auto_text::description.text(), body));
        m_description = new QLineEdit(body);
        m_description->setObjectName(QStringLiteral("editorDescription"));
        m_body->addWidget(m_description);

        addSection(body, auto_text::trigger, auto_text::triggerLine);
        m_body->addWidget(new QLabel(auto_text::whenThis.text(), body));
        m_trigger = new QComboBox(body);
        m_trigger->setObjectName(QStringLiteral("editorTrigger"));
        connect(m_trigger, &QComboBox::activated, this, [this](int index) { chooseTrigger(m_trigger->itemData(index).toString()); });
        m_body->addWidget(m_trigger);
        m_fieldsProgress = new QProgressBar(body);
        m_fieldsProgress->setRange(0, 0);
        m_fieldsProgress->setMaximumHeight(4);
        m_fieldsProgress->setTextVisible(false);
        m_body->addWidget(m_fieldsProgress);
        m_noEvent = makeHint(body);
        m_noEvent->setObjectName(QStringLiteral("noEventNotice"));
        m_body->addWidget(m_noEvent);

        addSection(body, auto_text::conditions, auto_text::conditionsLine);
        m_conditionRows = new QVBoxLayout;
        m_body->addLayout(m_conditionRows);
        m_addCondition = new QPushButton(auto_text::addCondition.text(), body);
        m_addCondition->setObjectName(QStringLiteral("addCondition"));
        connect(m_addCondition, &QPushButton::clicked, this, [this] {
            addCondition({}, QStringLiteral("eq"), {});
            render();
        });
        m_body->addWidget(m_addCondition, 0, Qt::AlignLeft);

        addSection(body, auto_text::actions, auto_text::actionsLine);
        m_actionCards = new QVBoxLayout;
        m_body->addLayout(m_actionCards);
        m_addAction = new QPushButton(auto_text::addAction.text(), body);
        m_addAction->setObjectName(QStringLiteral("addAction"));
        connect(m_addAction, &QPushButton::clicked, this, [this] {
            addAction(QStringLiteral("in_app"), QStringLiteral("admins"), {}, {}, {});
            render();
        });
        m_body->addWidget(m_addAction, 0, Qt::AlignLeft);

        m_previewPanel = automationPanel(body, 12, &m_previewRows);
        m_previewPanel->setObjectName(QStringLiteral("previewPanel"));
        m_body->addWidget(m_previewPanel);
        m_error = new QLabel(body);
        m_error->setObjectName(QStringLiteral("editorError"));
        m_error->setWordWrap(true);
        styleToneText(m_error, palette::red700);
        m_body->addWidget(m_error);
        m_body->addStretch(1);
        column->addWidget(scroll, 1);

        auto *footer = new QHBoxLayout;
        m_test = new QPushButton(auto_text::test.text(), this);
        m_test->setObjectName(QStringLiteral("editorTest"));
        m_test->setIcon(VandoIcons::icon(QStringLiteral("play_arrow"), Qt::white, 18));
        connect(m_test, &QPushButton::clicked, this, [this] { runPreview(); });
        footer->addWidget(m_test);
        footer->addStretch(1);
        m_cancel = new QPushButton(kit_text::cancel.text(), this);
        m_cancel->setObjectName(QStringLiteral("editorCancel"));
        connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
        footer->addWidget(m_cancel);
        m_save = new QPushButton(auto_text::save.text(), this);
        m_save->setObjectName(QStringLiteral("editorSave"));
        m_save->setDefault(true);
        connect(m_save, &QPushButton::clicked, this, [this] { save(); });
        footer->addWidget(m_save);
        column->addLayout(footer);

        if (existing) {
            m_name->setText(ruleText(*existing, "name"));
            m_description->setText(ruleText(*existing, "description"));
            if (json::has(*existing, "trigger_event"))
                m_triggerCode = ruleText(*existing, "trigger_event");
            m_enabled->setChecked(!(json::find(*existing, "enabled") && json::find(*existing, "enabled")->is_boolean()
                                    && !json::find(*existing, "enabled")->get<bool>()));
            for (const Json &c : objectsOf(json::list(*existing, "conditions")))
                addCondition(ruleText(c, "field"), json::has(c, "op") ? ruleText(c, "op") : QStringLiteral("eq"), ruleText(c, "value"));
            for (const Json &a : objectsOf(json::list(*existing, "actions")))
                addAction(json::has(a, "type") ? ruleText(a, "type") : QStringLiteral("in_app"), ruleText(a, "to"),
                          ruleText(a, "subject"), ruleText(a, "message"), ruleText(a, "provider"));
        }
        if (m_actions.isEmpty())
            addAction(QStringLiteral("in_app"), QStringLiteral("admins"), {}, {}, {});
        render();
        if (m_triggerCode)
            loadFields();
        loadChannels();
    }

    const std::optional<Json> &savedRule() const { return m_saved; }

    Json payload() const
    {
        Json conditions = Json::array();
        for (const ConditionRow &c : m_conditions)
            conditions.push_back(AutomationsPage::conditionJson(c.field->text(), c.opCode, c.value->text()));
        Json actions = Json::array();
        for (const ActionCard &a : m_actions)
            actions.push_back(AutomationsPage::actionJson(a.typeCode, a.to->text(), a.subject->text(), a.message->toPlainText(),
                                                          a.provider));
        return Json{{"name", m_name->text().trimmed()},
                    {"description", m_description->text().trimmed()},
                    {"trigger_event", m_triggerCode.value_or(QString())},
                    {"enabled", m_enabled->isChecked()},
                    {"conditions", conditions},
                    {"actions", actions}};
    }

protected:
    void reject() override
    {
        if (m_saving)
            return;
        QDialog::reject();
    }

private:
    void addSection(QWidget *body, const Tr3 &title, const Tr3 &line)
    {
        m_body->addSpacing(8);
        auto *heading = makeHeading(body);
        heading->setText(title.text());
        m_body->addWidget(heading);
        auto *hint = makeHint(body);
        hint->setText(line.text());
        m_body->addWidget(hint);
    }

    const Json &catalogueList(const char *key) const { return json::list(m_catalogue, key); }

    Json actionTypeOf(const QString &type) const
    {
        for (const Json &entry : objectsOf(catalogueList("actions")))
            if (ruleText(entry, "type") == type)
                return entry;
        return Json::object();
    }

    int limit(const char *key, int fallback) const
    {
        const std::optional<double> value = json::number(json::object(m_catalogue, "limits"), key);
        return value ? int(std::trunc(*value)) : fallback;
    }

    QStringList fieldPaths() const
    {
        QStringList paths;
        for (const Json &f : m_fields)
            paths.append(ruleText(f, "path"));
        return paths;
    }

    void addCondition(const QString &field, const QString &op, const QString &value)
    {
        ConditionRow c;
        c.opCode = op;
        c.row = new QWidget;
        c.row->setObjectName(QStringLiteral("conditionRow"));
        auto *line = new QHBoxLayout(c.row);
        line->setContentsMargins(0, 0, 0, 0);
        c.field = new QLineEdit(field, c.row);
        c.field->setObjectName(QStringLiteral("conditionField"));
        c.field->setPlaceholderText(QStringLiteral("data.total"));
        auto *completer = new QCompleter(new QStringListModel(fieldPaths(), c.field), c.field);
        completer->setFilterMode(Qt::MatchContains);
        completer->setCaseSensitivity(Qt::CaseSensitive);
        completer->setCompletionMode(QCompleter::PopupCompletion);
        c.field->setCompleter(completer);
        line->addWidget(c.field, 4);
        c.op = new QComboBox(c.row);
        c.op->setObjectName(QStringLiteral("conditionOp"));
        line->addWidget(c.op, 3);
        c.value = new QLineEdit(value, c.row);
        c.value->setObjectName(QStringLiteral("conditionValue"));
        line->addWidget(c.value, 3);
        auto *remove = new QToolButton(c.row);
        remove->setObjectName(QStringLiteral("removeCondition"));
        remove->setIcon(VandoIcons::icon(QStringLiteral("close"), erptone::hint(), 18));
        remove->setToolTip(auto_text::removeCondition.text());
        line->addWidget(remove);
        QWidget *rowWidget = c.row;
        connect(c.op, &QComboBox::activated, this, [this, rowWidget](int index) {
            for (ConditionRow &row : m_conditions)
                if (row.row == rowWidget) {
                    const QString op = row.op->itemData(index).toString();
                    row.opCode = op.isEmpty() ? QStringLiteral("eq") : op;
                }
            render();
        });
        connect(remove, &QToolButton::clicked, this, [this, rowWidget] {
            for (int i = 0; i < m_conditions.size(); ++i)
                if (m_conditions[i].row == rowWidget) {
                    m_conditions.takeAt(i).row->deleteLater();
                    break;
                }
            render();
        });
        m_conditionRows->addWidget(c.row);
        m_conditions.append(c);
    }

    QToolButton *fieldMenuButton(QWidget *parent, std::function<void(const QString &)> insert)
    {
        auto *button = new QToolButton(parent);
        button->setObjectName(QStringLiteral("fieldMenu"));
        button->setIcon(VandoIcons::icon(QStringLiteral("data_object"), erptone::hint(), 18));
        button->setToolTip(auto_text::insertField.text());
        button->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(button);
        button->setMenu(menu);
        connect(menu, &QMenu::aboutToShow, this, [this, menu, insert] {
            menu->clear();
            for (const Json &f : m_fields) {
                const QString path = ruleText(f, "path");
                QAction *entry = menu->addAction(path + QStringLiteral("  ·  ") + ruleText(f, "example"));
                entry->setData(path);
                connect(entry, &QAction::triggered, this, [insert, path] { insert(QStringLiteral("{{") + path + QStringLiteral("}}")); });
            }
        });
        return button;
    }

    void addAction(const QString &type, const QString &to, const QString &subject, const QString &message, const QString &provider)
    {
        ActionCard a;
        a.typeCode = type;
        a.provider = provider;
        a.card = makeCard(nullptr, 10);
        a.card->setProperty("actionCard", true);
        auto *rows = new QVBoxLayout(a.card);
        auto *top = new QHBoxLayout;
        a.type = new QComboBox(a.card);
        a.type->setObjectName(QStringLiteral("actionType"));
        top->addWidget(a.type, 1);
        a.remove = new QToolButton(a.card);
        a.remove->setObjectName(QStringLiteral("removeAction"));
        a.remove->setIcon(VandoIcons::icon(QStringLiteral("delete_outline"), erptone::hint(), 18));
        a.remove->setToolTip(auto_text::removeAction.text());
        top->addWidget(a.remove);
        rows->addLayout(top);
        rows->addWidget(new QLabel(auto_text::to.text(), a.card));
        auto *toLine = new QHBoxLayout;
        a.to = new QLineEdit(to, a.card);
        a.to->setObjectName(QStringLiteral("actionTo"));
        toLine->addWidget(a.to, 1);
        QLineEdit *toEdit = a.to;
        a.fieldMenus.append(fieldMenuButton(a.card, [toEdit](const QString &text) { toEdit->insert(text); }));
        toLine->addWidget(a.fieldMenus.last());
        rows->addLayout(toLine);
        auto *toHelp = makeHint(a.card);
        toHelp->setText(auto_text::toLine.text());
        rows->addWidget(toHelp);
        a.toHint = makeHint(a.card);
        a.toHint->setObjectName(QStringLiteral("recipientHint"));
        rows->addWidget(a.toHint);
        a.channelBox = new QWidget(a.card);
        auto *channelRows = new QVBoxLayout(a.channelBox);
        channelRows->setContentsMargins(0, 0, 0, 0);
        channelRows->addWidget(new QLabel(auto_text::channel.text(), a.channelBox));
        a.channel = new QComboBox(a.channelBox);
        a.channel->setObjectName(QStringLiteral("actionChannel"));
        channelRows->addWidget(a.channel);
        rows->addWidget(a.channelBox);
        a.subjectBox = new QWidget(a.card);
        auto *subjectRows = new QVBoxLayout(a.subjectBox);
        subjectRows->setContentsMargins(0, 0, 0, 0);
        a.subjectLabel = new QLabel(a.subjectBox);
        subjectRows->addWidget(a.subjectLabel);
        auto *subjectLine = new QHBoxLayout;
        a.subject = new QLineEdit(subject, a.subjectBox);
        a.subject->setObjectName(QStringLiteral("actionSubject"));
        subjectLine->addWidget(a.subject, 1);
        QLineEdit *subjectEdit = a.subject;
        a.fieldMenus.append(fieldMenuButton(a.subjectBox, [subjectEdit](const QString &text) { subjectEdit->insert(text); }));
        subjectLine->addWidget(a.fieldMenus.last());
        subjectRows->addLayout(subjectLine);
        rows->addWidget(a.subjectBox);
        rows->addWidget(new QLabel(auto_text::message.text(), a.card));
        auto *messageLine = new QHBoxLayout;
        a.message = new QPlainTextEdit(message, a.card);
        a.message->setObjectName(QStringLiteral("actionMessage"));
        a.message->setPlaceholderText(auto_text::messageHint.text());
        a.message->setMinimumHeight(48);
        a.message->setMaximumHeight(120);
        messageLine->addWidget(a.message, 1);
        QPlainTextEdit *messageEdit = a.message;
        a.fieldMenus.append(fieldMenuButton(a.card, [messageEdit](const QString &text) {
            QTextCursor cursor = messageEdit->textCursor();
            cursor.insertText(text);
            messageEdit->setTextCursor(cursor);
        }));
        messageLine->addWidget(a.fieldMenus.last(), 0, Qt::AlignTop);
        rows->addLayout(messageLine);
        QFrame *card = a.card;
        connect(a.type, &QComboBox::activated, this, [this, card](int index) {
            for (ActionCard &action : m_actions)
                if (action.card == card)
                    action.typeCode = action.type->itemData(index).toString();
            render();
        });
        connect(a.channel, &QComboBox::activated, this, [this, card](int index) {
            for (ActionCard &action : m_actions)
                if (action.card == card)
                    action.provider = action.channel->itemData(index).toString();
        });
        connect(a.remove, &QToolButton::clicked, this, [this, card] {
            for (int i = 0; i < m_actions.size(); ++i)
                if (m_actions[i].card == card) {
                    m_actions.takeAt(i).card->deleteLater();
                    break;
                }
            render();
        });
        m_actionCards->addWidget(a.card);
        m_actions.append(a);
    }

    void render()
    {
        const QList<QPair<QString, QString>> entries = AutomationsPage::triggerEntries(m_catalogue, m_triggerCode.value_or(QString()));
        {
            const QSignalBlocker block(m_trigger);
            m_trigger->clear();
            for (const auto &[text, value] : entries)
                m_trigger->addItem(text, value);
            m_trigger->setCurrentIndex(m_triggerCode ? m_trigger->findData(*m_triggerCode) : -1);
        }
        m_fieldsProgress->setVisible(m_loadingFields);
        m_noEvent->setVisible(!m_loadingFields && m_triggerCode && m_fields.isEmpty());
        m_noEvent->setText(auto_text::noEvent.text().arg(m_triggerCode.value_or(QString())));

        const QList<Json> operators = objectsOf(catalogueList("operators"));
        for (ConditionRow &c : m_conditions) {
            const QSignalBlocker block(c.op);
            c.op->clear();
            for (const Json &op : operators)
                c.op->addItem(AutomationsPage::operatorLabel(ruleText(op, "op")), ruleText(op, "op"));
            c.op->setCurrentIndex(c.op->findData(c.opCode));
            const bool takesValue = c.opCode != QLatin1String("exists") && c.opCode != QLatin1String("not_exists");
            c.value->setVisible(takesValue);
            c.value->setPlaceholderText(c.opCode == QLatin1String("in") ? QStringLiteral("a, b, c") : auto_text::value.text());
            c.field->setPlaceholderText(QStringLiteral("data.total"));
            if (auto *model = qobject_cast<QStringListModel *>(c.field->completer()->model()))
                model->setStringList(fieldPaths());
        }
        m_addCondition->setEnabled(m_conditions.size() < limit("max_conditions", 20));

        const QList<Json> types = objectsOf(catalogueList("actions"));
        for (ActionCard &a : m_actions) {
            {
                const QSignalBlocker block(a.type);
                a.type->clear();
                for (const Json &t : types) {
                    const QString code = ruleText(t, "type");
                    a.type->addItem(VandoIcons::icon(actionIconOf(code), erptone::hint(), 18), AutomationsPage::actionLabel(code), code);
                }
                a.type->setCurrentIndex(a.type->findData(a.typeCode));
            }
            a.remove->setVisible(m_actions.size() >= 2);
            const Json entry = actionTypeOf(a.typeCode);
            const QString recipient = ruleText(entry, "recipient");
            QString hint = QStringLiteral("admins, role:manager");
            if (recipient == QLatin1String("email"))
                hint = QStringLiteral("admins, role:accountant, {{data.customer_email}}, ops@yourcompany.com");
            else if (recipient == QLatin1String("phone"))
                hint = QStringLiteral("admins, role:manager, {{data.customer_phone}}, +2547…");
            a.toHint->setText(hint);
            a.to->setPlaceholderText(hint);
            const bool instant = a.typeCode == QLatin1String("instant") && !m_channels.isEmpty();
            a.channelBox->setVisible(instant);
            {
                const QSignalBlocker block(a.channel);
                a.channel->clear();
                a.channel->addItem(auto_text::defaultChannel.text(), QString());
                for (const Json &channel : m_channels) {
                    const QString name = ruleText(channel, "name");
                    a.channel->addItem(name.isEmpty() ? ruleText(channel, "id") : name, ruleText(channel, "id"));
                }
                a.channel->setCurrentIndex(std::max(0, a.channel->findData(a.provider)));
            }
            a.subjectBox->setVisible(json::boolean(entry, "has_subject").value_or(false));
            a.subjectLabel->setText(a.typeCode == QLatin1String("in_app") ? auto_text::titleField.text() : auto_text::subject.text());
            for (QToolButton *menu : std::as_const(a.fieldMenus))
                menu->setVisible(!m_fields.isEmpty());
        }
        m_addAction->setEnabled(m_actions.size() < limit("max_actions", 10));

        renderPreview();
        m_error->setVisible(m_errorText.has_value());
        m_error->setText(m_errorText.value_or(QString()));
        m_test->setEnabled(!m_previewing && !m_saving);
        m_save->setEnabled(!m_saving);
        m_save->setText(m_saving ? kit_text::saving.text() : auto_text::save.text());
        m_cancel->setEnabled(!m_saving);
        m_close->setEnabled(!m_saving);
    }

    void renderPreview()
    {
        while (QLayoutItem *item = m_previewRows->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        m_previewPanel->setVisible(m_preview.has_value());
        if (!m_preview)
            return;
        const Json &preview = *m_preview;
        const auto line = [this](const QString &text, const QString &style = {}) {
            auto *label = new QLabel(text, m_previewPanel);
            label->setWordWrap(true);
            label->setStyleSheet(style);
            m_previewRows->addWidget(label);
            return label;
        };
        if (ruleText(preview, "source") == QLatin1String("none")) {
            line(ruleText(preview, "message"))->setObjectName(QStringLiteral("previewMessage"));
            return;
        }
        const QString event = ruleText(json::object(preview, "envelope"), "type");
        const bool matched = json::boolean(preview, "matched").value_or(false);
        line((matched ? QStringLiteral("✓ ") + auto_text::wouldRun.text().arg(event) : QStringLiteral("✗ ") + auto_text::notMet.text().arg(event)),
             automationToneStyle(matched ? palette::green700 : kAutomationWarningOrange))
            ->setObjectName(QStringLiteral("previewHeadline"));
        for (const Json &c : objectsOf(json::list(preview, "conditions"))) {
            const Json *actual = json::find(c, "actual");
            const QString actualText = actual && !actual->is_null() ? json::textForm(*actual).value_or(QString()) : auto_text::missing.text();
            line(QStringLiteral("    ") + (json::boolean(c, "matched").value_or(false) ? QStringLiteral("✓") : QStringLiteral("✗"))
                     + QLatin1Char(' ') + ruleText(c, "field") + QLatin1Char(' ') + ruleText(c, "op") + QLatin1Char(' ')
                     + ruleText(c, "value") + QStringLiteral(" (") + auto_text::actual.text().arg(actualText) + QLatin1Char(')'))
                ->setObjectName(QStringLiteral("previewCondition"));
        }
        for (const Json &a : objectsOf(json::list(preview, "actions"))) {
            line(AutomationsPage::actionLabel(ruleText(a, "type")) + QStringLiteral(" → ")
                 + json::textList(json::list(a, "recipients")).join(QStringLiteral(", ")))
                ->setObjectName(QStringLiteral("previewAction"));
            if (const QString subject = ruleText(a, "subject"); !subject.isEmpty())
                line(subject, QStringLiteral("font-weight:600;"));
            line(ruleText(a, "message"));
            if (const QString error = ruleText(a, "error"); !error.isEmpty())
                line(error, automationToneStyle(palette::red700) + QStringLiteral("font-size:12px;"));
            const QStringList skipped = json::textList(json::list(a, "skipped"));
            if (!skipped.isEmpty())
                line(auto_text::ignored.text().arg(skipped.join(QStringLiteral(", "))), automationToneStyle(kAutomationWarningOrange) + QStringLiteral("font-size:12px;"));
        }
    }

    void chooseTrigger(const QString &trigger)
    {
        m_triggerCode = trigger;
        m_fields.clear();
        m_preview.reset();
        render();
        loadFields();
    }

    QCoro::Task<> loadFields()
    {
        if (!m_triggerCode)
            co_return;
        QPointer<RuleEditorDialog> self(this);
        const QString trigger = *m_triggerCode;
        m_loadingFields = true;
        render();
        std::optional<ApiResponse> response;
        try {
            const QueryParams query{{QStringLiteral("trigger"), trigger}};
            response = co_await ApiClient::instance().get(QStringLiteral("/automations/sample"), query);
        } catch (...) {
        }
        if (!self || self->m_triggerCode != trigger)
            co_return;
        self->m_loadingFields = false;
        self->m_fields.clear();
        if (response && response->isSuccess() && response->body().is_object())
            self->m_fields = objectsOf(json::list(response->body(), "fields"));
        self->render();
    }

    QCoro::Task<> loadChannels()
    {
        QPointer<RuleEditorDialog> self(this);
        std::optional<ApiResponse> response = co_await settingsGet(QStringLiteral("/notifications/instant-message-channels"));
        if (!self || !response || !response->isSuccess())
            co_return;
        QList<Json> channels;
        for (const Json &channel : objectsOf(response->list()))
            if (json::boolean(channel, "is_active").value_or(true))
                channels.append(channel);
        self->m_channels = channels;
        self->render();
    }

    QCoro::Task<> save()
    {
        if (m_saving)
            co_return;
        QPointer<RuleEditorDialog> self(this);
        m_saving = true;
        m_errorText.reset();
        render();
        Json body = payload();
        std::optional<ApiResponse> response;
        try {
            if (m_id) {
                const QString path = pathWithId(QStringLiteral("/automations"), *m_id);
                response = co_await ApiClient::instance().put(path, std::move(body));
            } else {
                response = co_await ApiClient::instance().post(QStringLiteral("/automations"), std::move(body));
            }
        } catch (const std::exception &error) {
            if (self)
                self->m_errorText = QString::fromUtf8(error.what());
        }
        if (!self)
            co_return;
        if (response && response->isSuccess() && response->body().is_object()) {
            self->m_saved = response->body();
            self->accept();
            co_return;
        }
        self->m_saving = false;
        if (response)
            self->m_errorText = automationApiError(*response, auto_text::saveFailed.text());
        else if (!self->m_errorText)
            self->m_errorText = auto_text::saveFailed.text();
        self->render();
    }

    QCoro::Task<> runPreview()
    {
        if (!m_triggerCode) {
            m_errorText = auto_text::chooseTrigger.text();
            render();
            co_return;
        }
        if (m_previewing || m_saving)
            co_return;
        QPointer<RuleEditorDialog> self(this);
        m_previewing = true;
        m_errorText.reset();
        render();
        Json rule = payload();
        if (rule["name"].get_ref<const std::string &>().empty())
            rule["name"] = "Preview";
        Json body{{"rule", rule}};
        std::optional<ApiResponse> response;
        QString failure;
        try {
            response = co_await ApiClient::instance().post(QStringLiteral("/automations/preview"), std::move(body));
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        if (!self)
            co_return;
        self->m_previewing = false;
        if (response && response->isSuccess() && response->body().is_object()) {
            self->m_preview = response->body();
        } else {
            self->m_preview.reset();
            self->m_errorText = response ? automationApiError(*response, auto_text::previewFailed.text()) : failure;
        }
        self->render();
    }

    Json m_catalogue;
    std::optional<QString> m_id;
    std::optional<QString> m_triggerCode;
    QList<ConditionRow> m_conditions;
    QList<ActionCard> m_actions;
    QList<Json> m_fields;
    QList<Json> m_channels;
    std::optional<Json> m_preview;
    std::optional<Json> m_saved;
    std::optional<QString> m_errorText;
    bool m_saving = false;
    bool m_previewing = false;
    bool m_loadingFields = false;
    QVBoxLayout *m_body = nullptr;
    QLineEdit *m_name = nullptr, *m_description = nullptr;
    QCheckBox *m_enabled = nullptr;
    QToolButton *m_close = nullptr;
    QComboBox *m_trigger = nullptr;
    QProgressBar *m_fieldsProgress = nullptr;
    QLabel *m_noEvent = nullptr, *m_error = nullptr;
    QVBoxLayout *m_conditionRows = nullptr, *m_actionCards = nullptr, *m_previewRows = nullptr;
    QPushButton *m_addCondition = nullptr, *m_addAction = nullptr, *m_test = nullptr, *m_cancel = nullptr, *m_save = nullptr;
    QFrame *m_previewPanel = nullptr;
};

// ---- runs sheet ----------------------------------------------------------------------------

class RunsSheet : public VandoBottomDialog {
public:
    RunsSheet(Json rule, QWidget *parent) : VandoBottomDialog(parent), m_rule(std::move(rule))
    {
        setObjectName(QStringLiteral("runsSheet"));
        setMaxWidth(900);
        auto *header = new QHBoxLayout;
        auto *title = makeHeading(this, 12);
        title->setObjectName(QStringLiteral("runsTitle"));
        title->setWordWrap(false);
        title->setText(auto_text::runsTitle.text().arg(ruleText(m_rule, "name")));
        header->addWidget(title, 1);
        m_skipped = new QPushButton(auto_text::showSkipped.text(), this);
        m_skipped->setObjectName(QStringLiteral("showSkipped"));
        m_skipped->setCheckable(true);
        connect(m_skipped, &QPushButton::toggled, this, [this](bool on) {
            m_showSkipped = on;
            load();
        });
        header->addWidget(m_skipped);
        m_refresh = makeRefreshButton(this);
        m_refresh->setToolTip(kit_text::refresh.text());
        connect(m_refresh, &QToolButton::clicked, this, [this] { load(); });
        header->addWidget(m_refresh);
        contentLayout()->addLayout(header);
        m_spinner = new VandoSpinner(36, 4, this);
        contentLayout()->addWidget(m_spinner, 0, Qt::AlignHCenter);
        m_message = new QLabel(this);
        m_message->setObjectName(QStringLiteral("runsMessage"));
        m_message->setWordWrap(true);
        contentLayout()->addWidget(m_message);
        auto *scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setMinimumHeight(240);
        auto *list = new QWidget(scroll);
        scroll->setWidget(list);
        m_rows = new QVBoxLayout(list);
        m_rows->addStretch(1);
        m_scroll = scroll;
        contentLayout()->addWidget(scroll, 1);
        render();
        load();
    }

private:
    QCoro::Task<> load()
    {
        QPointer<RunsSheet> self(this);
        m_loading = true;
        m_error.reset();
        render();
        QueryParams query{{QStringLiteral("limit"), QStringLiteral("100")}};
        if (m_showSkipped)
            query.append({QStringLiteral("include_skipped"), QStringLiteral("true")});
        const QString path = pathWithId(QStringLiteral("/automations"), ruleText(m_rule, "id")) + QStringLiteral("/runs");
        std::optional<ApiResponse> response = co_await settingsGet(path, query);
        if (!self)
            co_return;
        self->m_loading = false;
        if (response && response->isSuccess())
            self->m_runs = objectsOf(response->list());
        else
            self->m_error = response ? automationApiError(*response, auto_text::runsFailed.text()) : auto_text::runsFailed.text();
        self->render();
    }

    void render()
    {
        m_refresh->setEnabled(!m_loading);
        m_spinner->setVisible(m_loading);
        while (m_rows->count() > 1) {
            QLayoutItem *item = m_rows->takeAt(0);
            delete item->widget();
            delete item;
        }
        const bool showList = !m_loading && !m_error && !m_runs.isEmpty();
        m_scroll->setVisible(showList);
        m_message->setVisible(!m_loading && !showList);
        if (m_error) {
            m_message->setStyleSheet(automationToneStyle(palette::red700));
            m_message->setText(*m_error);
        } else {
            m_message->setStyleSheet(QString());
            m_message->setText(m_showSkipped ? auto_text::neverTriggered.text() : auto_text::noRunsYet.text());
        }
        if (!showList)
            return;
        int at = 0;
        for (const Json &run : std::as_const(m_runs))
            m_rows->insertWidget(at++, runRow(run));
    }

    QWidget *runRow(const Json &run)
    {
        auto *row = new QFrame;
        row->setObjectName(QStringLiteral("runRow"));
        auto *column = new QVBoxLayout(row);
        auto *head = new QPushButton(row);
        head->setFlat(true);
        head->setObjectName(QStringLiteral("runHead"));
        auto *line = new QHBoxLayout(head);
        const QString status = ruleText(run, "status");
        const QColor colour = runStatusColour(status);
        auto *dot = new QLabel(head);
        dot->setFixedSize(10, 10);
        dot->setStyleSheet(QStringLiteral("background:%1;border-radius:5px;").arg(colour.name()));
        line->addWidget(dot);
        auto *texts = new QVBoxLayout;
        auto *title = new QLabel(ruleText(run, "event_type") + QStringLiteral(" · ") + AutomationsPage::runStatus(status), head);
        title->setObjectName(QStringLiteral("runTitle"));
        texts->addWidget(title);
        QStringList parts{AutomationsPage::relativeTime(json::find(run, "created_at") ? *json::find(run, "created_at") : Json())};
        if (const std::optional<double> attempt = json::number(run, "attempt"); attempt && *attempt > 1)
            parts.append(auto_text::attempt.text().arg(qint64(*attempt)));
        if (json::has(run, "next_attempt_at"))
            parts.append(auto_text::retrying.text());
        auto *subtitle = makeHint(head);
        subtitle->setObjectName(QStringLiteral("runSubtitle"));
        subtitle->setText(parts.join(QStringLiteral(" · ")));
        texts->addWidget(subtitle);
        line->addLayout(texts, 1);
        head->setMinimumHeight(48);
        column->addWidget(head);
        auto *details = new QWidget(row);
        details->setObjectName(QStringLiteral("runDetails"));
        auto *detailRows = new QVBoxLayout(details);
        if (const QString error = ruleText(run, "error"); !error.isEmpty()) {
            auto *label = new QLabel(error, details);
            label->setWordWrap(true);
            label->setStyleSheet(automationToneStyle(colour));
            detailRows->addWidget(label);
        }
        for (const Json &result : objectsOf(json::list(run, "results"))) {
            QString text = AutomationsPage::actionLabel(ruleText(result, "type")) + QStringLiteral(": ")
                           + (json::boolean(result, "ok").value_or(false) ? auto_text::sent.text() : auto_text::notSent.text());
            const QStringList delivered = json::textList(json::list(result, "delivered"));
            if (!delivered.isEmpty())
                text += QStringLiteral(" · ") + auto_text::toList.text().arg(delivered.join(QStringLiteral(", ")));
            const QStringList skipped = json::textList(json::list(result, "skipped"));
            if (!skipped.isEmpty())
                text += QStringLiteral(" · ") + auto_text::ignoredList.text().arg(skipped.join(QStringLiteral(", ")));
            auto *label = makeHint(details);
            label->setObjectName(QStringLiteral("runResult"));
            label->setText(text);
            detailRows->addWidget(label);
        }
        details->hide();
        connect(head, &QPushButton::clicked, details, [details] { details->setVisible(!details->isVisible()); });
        column->addWidget(details);
        return row;
    }

    Json m_rule;
    bool m_loading = true;
    bool m_showSkipped = false;
    std::optional<QString> m_error;
    QList<Json> m_runs;
    QPushButton *m_skipped = nullptr;
    QToolButton *m_refresh = nullptr;
    VandoSpinner *m_spinner = nullptr;
    QLabel *m_message = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_rows = nullptr;
};

// ---- the page ------------------------------------------------------------------------------

class AutomationsWidget : public QWidget {
public:
    explicit AutomationsWidget(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("automationsPage"));
        QVBoxLayout *column = makeScrollColumn(this);
        m_refresh = makeRefreshButton(this);
        m_refresh->setToolTip(kit_text::refresh.text());
        connect(m_refresh, &QToolButton::clicked, this, [this] { load(); });
        m_new = new QPushButton(VandoIcons::icon(QStringLiteral("add"), Qt::white, 18), auto_text::newAutomation.text(), this);
        m_new->setObjectName(QStringLiteral("newAutomation"));
        m_new->setStyleSheet(QStringLiteral("QPushButton{background:#1565C0;color:white;padding:6px 12px;border-radius:6px;}"
                                            "QPushButton:disabled{background:#90A4AE;}"));
        connect(m_new, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });
        m_header = buildVandoPageHeader(auto_text::title.text(), {m_refresh, m_new},
                                        QStringList{kit_text::settings.text(), auto_text::title.text()}, auto_text::subtitle, this);
        column->addWidget(m_header);
        m_spinner = new VandoSpinner(36, 4, this);
        column->addWidget(m_spinner, 0, Qt::AlignHCenter);
        m_content = new QVBoxLayout;
        m_content->setSpacing(12);
        column->addLayout(m_content);
        column->addStretch(1);
        render();
        load();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::LanguageChange) {
            m_header->setTitle(auto_text::title.text());
            m_header->setBreadcrumbs(QStringList{kit_text::settings.text(), auto_text::title.text()});
            m_new->setText(auto_text::newAutomation.text());
            m_refresh->setToolTip(kit_text::refresh.text());
            render();
        }
    }

private:
    QCoro::Task<> load()
    {
        QPointer<AutomationsWidget> self(this);
        m_loading = true;
        m_error.reset();
        render();
        const bool wantCatalogue = !m_catalogue.has_value();
        std::optional<ApiResponse> list, catalogue;
        bool failed = false;
        try {
            QCoro::Task<ApiResponse> listTask = ApiClient::instance().get(QStringLiteral("/automations"));
            if (wantCatalogue) {
                QCoro::Task<ApiResponse> catalogueTask = ApiClient::instance().get(QStringLiteral("/automations/catalog"));
                list = co_await std::move(listTask);
                catalogue = co_await std::move(catalogueTask);
            } else {
                list = co_await std::move(listTask);
            }
        } catch (...) {
            failed = true;
        }
        if (!self)
            co_return;
        self->applyLoad(failed, list, catalogue);
    }

    void applyLoad(bool failed, const std::optional<ApiResponse> &list, const std::optional<ApiResponse> &catalogue)
    {
        m_loading = false;
        if (failed || !list) {
            m_error = auto_text::loadFailed.text();
        } else if (!list->isSuccess()) {
            m_error = list->statusCode() == 403 ? auto_text::needRead.text() : automationApiError(*list, auto_text::loadFailed.text());
        } else {
            m_rules = objectsOf(list->list());
            if (catalogue && catalogue->isSuccess() && catalogue->body().is_object())
                m_catalogue = catalogue->body();
        }
        render();
    }

    void render()
    {
        m_refresh->setEnabled(!m_loading);
        m_new->setEnabled(!m_loading && m_catalogue.has_value());
        m_spinner->setVisible(m_loading && m_rules.isEmpty());
        while (QLayoutItem *item = m_content->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (m_loading && m_rules.isEmpty())
            return;
        if (m_error) {
            QVBoxLayout *rows = nullptr;
            QFrame *panel = automationPanel(this, 16, &rows);
            panel->setObjectName(QStringLiteral("errorState"));
            auto *icon = new QLabel(panel);
            icon->setPixmap(VandoIcons::pixmap(QStringLiteral("error_outline"), 32, palette::red, devicePixelRatioF()));
            rows->addWidget(icon, 0, Qt::AlignHCenter);
            auto *text = new QLabel(*m_error, panel);
            text->setObjectName(QStringLiteral("errorText"));
            text->setWordWrap(true);
            text->setAlignment(Qt::AlignCenter);
            rows->addWidget(text);
            auto *retry = new QPushButton(kit_text::retry.text(), panel);
            retry->setObjectName(QStringLiteral("retryButton"));
            retry->setFlat(true);
            connect(retry, &QPushButton::clicked, this, [this] { load(); });
            rows->addWidget(retry, 0, Qt::AlignHCenter);
            m_content->addWidget(panel);
            return;
        }
        if (m_rules.isEmpty()) {
            m_content->addWidget(emptyState());
            return;
        }
        for (const Json &rule : std::as_const(m_rules))
            m_content->addWidget(ruleCard(rule));
    }

    QWidget *emptyState()
    {
        QVBoxLayout *rows = nullptr;
        QFrame *panel = automationPanel(this, 20, &rows);
        panel->setObjectName(QStringLiteral("emptyState"));
        auto *title = makeHeading(panel, 12);
        title->setText(auto_text::emptyTitle.text());
        rows->addWidget(title);
        auto *text = makeHint(panel);
        text->setText(auto_text::emptyText.text());
        rows->addWidget(text);
        auto *tiles = new QWidget(panel);
        auto *flow = new FlowLayout(tiles, 12, 12);
        const auto tile = [tiles, flow](const QString &icon, const QString &name, const QString &description) {
            auto *button = new VandoCardButton(tiles);
            button->setObjectName(QStringLiteral("templateTile"));
            button->setFixedWidth(260);
            button->setMinimumHeight(96);
            auto *lines = new QVBoxLayout(button);
            auto *iconLabel = new QLabel(button);
            VandoTheme::follow(iconLabel, [iconLabel, icon] {
                iconLabel->setPixmap(VandoIcons::pixmap(icon, 22, erptone::on(QColor(0x15, 0x65, 0xC0)), iconLabel->devicePixelRatioF()));
            });
            lines->addWidget(iconLabel);
            auto *nameLabel = makeHeading(button);
            nameLabel->setText(name);
            lines->addWidget(nameLabel);
            auto *descriptionLabel = makeHint(button);
            descriptionLabel->setText(description);
            lines->addWidget(descriptionLabel);
            // Tall enough for a description that wraps onto a third line.
            button->setMinimumHeight(std::max(96, lines->totalHeightForWidth(button->width())));
            flow->addWidget(button);
            return button;
        };
        for (const Json &t : AutomationsPage::templates()) {
            const QString kind = ruleText(t, "icon");
            const QString icon = kind == QLatin1String("inventory") ? QStringLiteral("inventory_2")
                                 : kind == QLatin1String("invoice") ? QStringLiteral("receipt_long")
                                 : kind == QLatin1String("leave")   ? QStringLiteral("beach_access")
                                                                    : QStringLiteral("bolt");
            QPushButton *button = tile(icon, ruleText(t, "name"), ruleText(t, "description"));
            button->setProperty("template", kind);
            connect(button, &QPushButton::clicked, this, [this, t] {
                // A copy through JSON text, so that the editor never shares the template's data.
                const QByteArray encoded = json::dump(t);
                Json copy = json::parse(QByteArrayView(encoded)).value_or(Json::object());
                copy.erase("icon");
                openEditor(copy);
            });
        }
        QPushButton *blank = tile(QStringLiteral("add"), auto_text::blank.text(), auto_text::blankText.text());
        blank->setProperty("template", QStringLiteral("blank"));
        connect(blank, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });
        rows->addWidget(tiles);
        return panel;
    }

    QWidget *ruleCard(const Json &rule)
    {
        QVBoxLayout *rows = nullptr;
        QFrame *panel = automationPanel(this, 16, &rows);
        panel->setObjectName(QStringLiteral("ruleCard"));
        panel->setProperty("ruleId", ruleText(rule, "id"));
        auto *line = new QHBoxLayout;
        auto *left = new QPushButton(panel);
        left->setObjectName(QStringLiteral("ruleOpen"));
        left->setFlat(true);
        auto *texts = new QVBoxLayout(left);
        const bool on = json::find(rule, "enabled") && json::find(rule, "enabled")->is_boolean() && json::find(rule, "enabled")->get<bool>();
        auto *name = makeHeading(left);
        name->setObjectName(QStringLiteral("ruleName"));
        name->setText(ruleText(rule, "name"));
        if (!on)
            styleHint(name);
        texts->addWidget(name);
        if (const QString description = ruleText(rule, "description"); !description.isEmpty()) {
            auto *label = makeHint(left);
            label->setText(description);
            texts->addWidget(label);
        }
        auto *pills = new QWidget(left);
        auto *flow = new FlowLayout(pills, 6, 6);
        flow->addWidget(automationPill(QStringLiteral("bolt"), ruleText(rule, "trigger_event"), pills));
        const int conditionCount = int(json::list(rule, "conditions").size());
        if (conditionCount > 0)
            flow->addWidget(automationPill(QStringLiteral("filter_alt"),
                                           conditionCount == 1 ? tr3("1 condition", "1 condition", "Sharti 1")
                                                               : tr3("%1 conditions", "%1 conditions", "Masharti %1").arg(conditionCount),
                                           pills));
        auto *arrow = new QLabel(pills);
        VandoTheme::follow(arrow, [arrow] {
            arrow->setPixmap(VandoIcons::pixmap(QStringLiteral("arrow_forward"), 16, erptone::hint(), arrow->devicePixelRatioF()));
        });
        flow->addWidget(arrow);
        for (const Json &action : objectsOf(json::list(rule, "actions"))) {
            const QString type = ruleText(action, "type");
            flow->addWidget(automationPill(actionIconOf(type), AutomationsPage::actionLabel(type) + QStringLiteral(" → ") + ruleText(action, "to"),
                                           pills));
        }
        texts->addWidget(pills);
        auto *stats = new QLabel(AutomationsPage::statsLine(rule), left);
        stats->setObjectName(QStringLiteral("ruleStats"));
        const std::optional<double> failed = json::number(json::object(rule, "stats"), "failed_24h");
        if (failed && std::trunc(*failed) >= 1)
            styleToneText(stats, palette::red700);
        else
            styleHint(stats);
        texts->addWidget(stats);
        left->setMinimumHeight(texts->sizeHint().height());
        line->addWidget(left, 1);
        auto *toggle = new QCheckBox(panel);
        toggle->setObjectName(QStringLiteral("ruleEnabled"));
        toggle->setChecked(on);
        line->addWidget(toggle, 0, Qt::AlignTop);
        auto *menuButton = new QToolButton(panel);
        menuButton->setObjectName(QStringLiteral("ruleMenu"));
        VandoTheme::follow(menuButton, [menuButton] { menuButton->setIcon(VandoIcons::icon(QStringLiteral("more_vert"), erptone::hint())); });
        menuButton->setToolTip(auto_text::more.text());
        menuButton->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(menuButton);
        QAction *edit = menu->addAction(auto_text::edit.text());
        edit->setObjectName(QStringLiteral("menuEdit"));
        QAction *runs = menu->addAction(auto_text::runHistory.text());
        runs->setObjectName(QStringLiteral("menuRuns"));
        QAction *remove = menu->addAction(auto_text::deleteText.text());
        remove->setObjectName(QStringLiteral("menuDelete"));
        menuButton->setMenu(menu);
        line->addWidget(menuButton, 0, Qt::AlignTop);
        rows->addLayout(line);
        const QString id = ruleText(rule, "id");
        connect(left, &QPushButton::clicked, this, [this, id] { openEditorFor(id); });
        connect(edit, &QAction::triggered, this, [this, id] { openEditorFor(id); });
        connect(runs, &QAction::triggered, this, [this, rule] { openRuns(rule); });
        connect(remove, &QAction::triggered, this, [this, rule] { removeRule(rule); });
        connect(toggle, &QCheckBox::toggled, this, [this, id](bool enabled) { toggleRule(id, enabled); });
        return panel;
    }

    void openEditorFor(const QString &id)
    {
        for (const Json &rule : std::as_const(m_rules))
            if (ruleText(rule, "id") == id) {
                openEditor(rule);
                return;
            }
    }

    Json *ruleById(const QString &id)
    {
        for (Json &rule : m_rules)
            if (ruleText(rule, "id") == id)
                return &rule;
        return nullptr;
    }

    QCoro::Task<> toggleRule(QString id, bool enabled)
    {
        if (!isAddressableSegment(id))
            co_return;
        QPointer<AutomationsWidget> self(this);
        if (Json *rule = ruleById(id))
            (*rule)["enabled"] = enabled;
        std::optional<ApiResponse> response;
        QString failure;
        try {
            const QString path = pathWithId(QStringLiteral("/automations"), id) + QStringLiteral("/enabled");
            Json body{{"enabled", enabled}};
            response = co_await ApiClient::instance().put(path, std::move(body));
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        if (!self || (response && response->isSuccess()))
            co_return;
        // The switch moved before the answer; a refusal or a lost connection puts it back.
        if (Json *rule = self->ruleById(id))
            (*rule)["enabled"] = !enabled;
        self->render();
        VandoSnack::error(self, response ? automationApiError(*response, auto_text::updateFailed.text()) : failure);
    }

    QCoro::Task<> removeRule(Json rule)
    {
        QPointer<AutomationsWidget> self(this);
        const QString title = auto_text::deleteTitle.text();
        const QString body = auto_text::deleteBody.text().arg(ruleText(rule, "name"));
        const QString cancel = kit_text::cancel.text();
        const QString confirm = auto_text::deleteText.text();
        const bool yes = co_await askConfirmation(this, title, body, cancel, confirm);
        const QString id = ruleText(rule, "id");
        if (!yes || !self || !isAddressableSegment(id))
            co_return;
        std::optional<ApiResponse> response;
        QString failure;
        try {
            const QString path = pathWithId(QStringLiteral("/automations"), id);
            response = co_await ApiClient::instance().del(path);
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        if (!self)
            co_return;
        if (!response || !response->isSuccess()) {
            VandoSnack::error(self, response ? automationApiError(*response, auto_text::deleteFailed.text()) : failure);
            co_return;
        }
        self->m_rules.removeIf([&id](const Json &r) { return ruleText(r, "id") == id; });
        self->render();
        VandoSnack::info(self, auto_text::deleted.text());
    }

    QCoro::Task<> openEditor(std::optional<Json> existing)
    {
        if (!m_catalogue) {
            VandoSnack::error(this, auto_text::catalogLoading.text());
            co_return;
        }
        QPointer<AutomationsWidget> self(this);
        auto *dialog = new RuleEditorDialog(*m_catalogue, existing, this);
        QPointer<RuleEditorDialog> guard(dialog);
        dialog->open();
        co_await qCoro(dialog, &QDialog::finished);
        std::optional<Json> saved;
        if (guard) {
            saved = guard->savedRule();
            guard->deleteLater();
        }
        if (!self || !saved)
            co_return;
        const QString id = ruleText(*saved, "id");
        Json merged = *saved;
        if (Json *current = self->ruleById(id)) {
            // The save answer carries no run figures worth showing; the card keeps the list's.
            if (const Json *stats = json::find(*current, "stats"))
                merged["stats"] = *stats;
            else
                merged.erase("stats");
            *current = merged;
        } else {
            self->m_rules.prepend(merged);
        }
        self->render();
        const bool isNew = !existing || !json::has(*existing, "id");
        VandoSnack::info(self, isNew ? auto_text::created.text() : auto_text::saved.text());
    }

    void openRuns(const Json &rule)
    {
        auto *sheet = new RunsSheet(rule, this);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
    }

    bool m_loading = true;
    std::optional<QString> m_error;
    QList<Json> m_rules;
    std::optional<Json> m_catalogue;
    VandoPageHeader *m_header = nullptr;
    QToolButton *m_refresh = nullptr;
    QPushButton *m_new = nullptr;
    VandoSpinner *m_spinner = nullptr;
    QVBoxLayout *m_content = nullptr;
};

} // namespace

QWidget *AutomationsPage::create(QWidget *parent)
{
    return new AutomationsWidget(parent);
}

QList<Json> AutomationsPage::templates()
{
    const auto action = [](const char *type, const Tr3 &subject, const Tr3 &message) {
        return Json{{"type", type}, {"to", "admins"}, {"subject", subject.text()}, {"message", message.text()}};
    };
    return {
        Json{{"name", tr3("Low stock alert", "Alerte de stock faible", "Tahadhari ya upungufu wa stoo")},
             {"description", tr3("Tell admins when a product drops to its reorder level.",
                                 "Prévenir les administrateurs lorsqu'un produit atteint son seuil de réapprovisionnement.",
                                 "Wajulishe wasimamizi bidhaa inapofikia kiwango cha kuagiza tena.")},
             {"icon", "inventory"},
             {"trigger_event", "stock.low"},
             {"conditions", Json::array()},
             {"actions", Json::array({action("in_app", {"Low stock: {{data.name}}", "Stock faible : {{data.name}}", "Upungufu wa stoo: {{data.name}}"},
                                             {"{{data.name}} is down to {{data.quantity_on_hand}} units (reorder level {{data.reorder_level}}).",
                                              "Il ne reste que {{data.quantity_on_hand}} unités de {{data.name}} (seuil de réapprovisionnement : {{data.reorder_level}}).",
                                              "{{data.name}} imebaki na vipande {{data.quantity_on_hand}} (kiwango cha kuagiza tena ni {{data.reorder_level}})."})})}},
        Json{{"name", tr3("Large invoice created", "Facture importante créée", "Ankara kubwa imeundwa")},
             {"description", tr3("Email admins about invoices above 100,000.",
                                 "Envoyer un e-mail aux administrateurs pour les factures supérieures à 100 000.",
                                 "Watumie wasimamizi barua pepe kuhusu ankara zinazozidi 100,000.")},
             {"icon", "invoice"},
             {"trigger_event", "invoice.created"},
             {"conditions", Json::array({{{"field", "data.total_amount"}, {"op", "gt"}, {"value", 100000}}})},
             {"actions", Json::array({action("email", {"Large invoice {{data.invoice_number}}", "Facture importante {{data.invoice_number}}", "Ankara kubwa {{data.invoice_number}}"},
                                             {"Invoice {{data.invoice_number}} for {{data.total_amount}} was created and is due on {{data.due_date}}.",
                                              "La facture {{data.invoice_number}} d'un montant de {{data.total_amount}} a été créée et arrive à échéance le {{data.due_date}}.",
                                              "Ankara {{data.invoice_number}} ya {{data.total_amount}} imeundwa na inatakiwa kulipwa tarehe {{data.due_date}}."})})}},
        Json{{"name", tr3("Long leave request", "Demande de congé prolongé", "Ombi la likizo ndefu")},
             {"description", tr3("Flag leave applications of 5 days or more.", "Signaler les demandes de congé de 5 jours ou plus.",
                                 "Weka alama kwenye maombi ya likizo ya siku 5 au zaidi.")},
             {"icon", "leave"},
             {"trigger_event", "leave.applied"},
             {"conditions", Json::array({{{"field", "data.total_days"}, {"op", "gte"}, {"value", 5}}})},
             {"actions", Json::array({action("in_app", {"Leave request: {{data.total_days}} days", "Demande de congé : {{data.total_days}} jours", "Ombi la likizo: siku {{data.total_days}}"},
                                             {"A {{data.total_days}}-day leave request was submitted for {{data.start_date}} to {{data.end_date}}.",
                                              "Une demande de congé de {{data.total_days}} jours a été soumise pour la période du {{data.start_date}} au {{data.end_date}}.",
                                              "Ombi la likizo ya siku {{data.total_days}} limewasilishwa kwa kipindi cha {{data.start_date}} hadi {{data.end_date}}."})})}},
    };
}

QList<QPair<QString, QString>> AutomationsPage::triggerEntries(const Json &catalogue, const QString &trigger)
{
    QList<QPair<QString, QString>> entries;
    const auto has = [&entries](const QString &value) {
        for (const auto &entry : entries)
            if (entry.second == value)
                return true;
        return false;
    };
    for (const Json &group : objectsOf(json::list(catalogue, "triggers"))) {
        const QString source = ruleText(group, "source");
        const QStringList events = json::textList(json::list(group, "events"));
        QStringList prefixes;
        for (const QString &event : events) {
            entries.append({source + QStringLiteral(" · ") + event, event});
            const QString prefix = event.section(QLatin1Char('.'), 0, 0);
            if (!prefixes.contains(prefix))
                prefixes.append(prefix);
        }
        for (const QString &prefix : prefixes) {
            const QString wildcard = prefix + QStringLiteral(".*");
            if (!has(wildcard))
                entries.append({source + QStringLiteral(" · ") + auto_text::any.text().arg(wildcard), wildcard});
        }
    }
    if (!trigger.isEmpty() && !has(trigger))
        entries.prepend({trigger, trigger});
    return entries;
}

Json AutomationsPage::conditionJson(const QString &field, const QString &op, const QString &value)
{
    Json condition{{"field", field.trimmed()}, {"op", op}};
    if (op == QLatin1String("exists") || op == QLatin1String("not_exists"))
        return condition;
    const QString text = value.trimmed();
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression hex(QStringLiteral("^([+-]?)0[xX]([0-9a-fA-F]+)$"));
    static const QRegularExpression decimal(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    bool ok = false;
    if (integer.match(text).hasMatch()) {
        const qlonglong number = text.toLongLong(&ok);
        if (ok) {
            condition["value"] = number;
            return condition;
        }
    }
    if (const QRegularExpressionMatch m = hex.match(text); m.hasMatch()) {
        const qlonglong number = m.captured(2).toLongLong(&ok, 16);
        if (ok) {
            condition["value"] = m.captured(1) == QLatin1String("-") ? -number : number;
            return condition;
        }
    }
    if (decimal.match(text).hasMatch()) {
        const double number = text.toDouble(&ok);
        // NaN and infinities have no JSON spelling; such a value travels as its text.
        if (ok && std::isfinite(number)) {
            condition["value"] = number;
            return condition;
        }
    }
    condition["value"] = text;
    return condition;
}

Json AutomationsPage::actionJson(const QString &type, const QString &to, const QString &subject, const QString &message,
                                 const QString &provider)
{
    Json action{{"type", type}, {"to", to.trimmed()}};
    if (!subject.trimmed().isEmpty())
        action["subject"] = subject.trimmed();
    action["message"] = message.trimmed();
    if (type == QLatin1String("instant") && !provider.isEmpty())
        action["provider"] = provider;
    return action;
}

QString AutomationsPage::actionLabel(const QString &type)
{
    if (type.isEmpty())
        return tr3("Action", "Action", "Hatua");
    if (type == QLatin1String("email"))
        return tr3("Email", "E-mail", "Barua pepe");
    if (type == QLatin1String("sms"))
        return QStringLiteral("SMS");
    if (type == QLatin1String("instant"))
        return tr3("WhatsApp / instant", "WhatsApp / messagerie instantanée", "WhatsApp / ujumbe wa papo hapo");
    if (type == QLatin1String("in_app"))
        return tr3("In-app", "Dans l'application", "Ndani ya programu");
    return type;
}

QString AutomationsPage::operatorLabel(const QString &op)
{
    static const struct {
        const char *code;
        Tr3 label;
    } labels[] = {
        {"eq", {"equals", "est égal à", "ni sawa na"}},
        {"neq", {"does not equal", "n'est pas égal à", "si sawa na"}},
        {"gt", {"is greater than", "est supérieur à", "ni kubwa kuliko"}},
        {"gte", {"is at least", "est au moins égal à", "ni angalau"}},
        {"lt", {"is less than", "est inférieur à", "ni ndogo kuliko"}},
        {"lte", {"is at most", "est au plus égal à", "haizidi"}},
        {"contains", {"contains", "contient", "ina"}},
        {"not_contains", {"does not contain", "ne contient pas", "haina"}},
        {"in", {"is one of", "fait partie de", "ni mojawapo ya"}},
        {"exists", {"is set", "est défini", "imewekwa"}},
        {"not_exists", {"is not set", "n'est pas défini", "haijawekwa"}},
    };
    for (const auto &l : labels)
        if (op == QLatin1String(l.code))
            return l.label.text();
    return op;
}

QString AutomationsPage::runStatus(const QString &status)
{
    static const struct {
        const char *code;
        Tr3 label;
    } labels[] = {
        {"succeeded", {"Succeeded", "Réussi", "Imefaulu"}},  {"failed", {"Failed", "Échoué", "Imeshindwa"}},
        {"retry", {"Retry", "Réessayer", "Jaribu tena"}},     {"running", {"Running", "En Cours", "Inaendesha"}},
        {"pending", {"Pending", "En attente", "Inasubiri"}}, {"skipped", {"Skipped", "Ignoré", "Kimerukwa"}},
    };
    for (const auto &l : labels)
        if (status == QLatin1String(l.code))
            return l.label.text();
    return status;
}

QString AutomationsPage::relativeTime(const Json &value, const QDateTime &now)
{
    const std::optional<QString> text = json::textForm(value);
    if (!text)
        return {};
    const std::optional<QDateTime> when = DateValue::parseIso(*text);
    if (!when)
        return {};
    const qint64 seconds = when->secsTo(now);
    const qint64 minutes = seconds / 60, hours = seconds / 3600, days = seconds / 86400;
    if (minutes < 1)
        return tr3("Just now", "À l'instant", "Sasa hivi");
    if (hours < 1)
        return minutes == 1 ? tr3("1 minute ago", "Il y a 1 minute", "Dakika 1 iliyopita")
                            : tr3("%1 minutes ago", "Il y a %1 minutes", "Dakika %1 zilizopita").arg(minutes);
    if (days < 1)
        return hours == 1 ? tr3("1 hour ago", "Il y a 1 heure", "Saa 1 iliyopita")
                          : tr3("%1 hours ago", "Il y a %1 heures", "Saa %1 zilizopita").arg(hours);
    return days == 1 ? tr3("1 day ago", "Il y a 1 jour", "Siku 1 iliyopita")
                     : tr3("%1 days ago", "Il y a %1 jours", "Siku %1 zilizopita").arg(days);
}

QString AutomationsPage::statsLine(const Json &rule, const QDateTime &now)
{
    const Json &stats = json::object(rule, "stats");
    const qint64 runs = qint64(std::trunc(json::number(stats, "runs_24h").value_or(0)));
    const qint64 failed = qint64(std::trunc(json::number(stats, "failed_24h").value_or(0)));
    if (runs == 0)
        return auto_text::noRuns24.text();
    QStringList parts{runs == 1 ? tr3("1 run in 24h", "1 exécution en 24 h", "Utekelezaji 1 katika saa 24")
                                : tr3("%1 runs in 24h", "%1 exécutions en 24 h", "Utekelezaji %1 katika saa 24").arg(runs)};
    if (failed > 0)
        parts.append(tr3("%1 failed", "%1 en échec", "%1 zimeshindwa").arg(failed));
    if (json::has(stats, "last_run_at"))
        parts.append(tr3("last %1", "dernière exécution : %1", "mara ya mwisho %1").arg(relativeTime(*json::find(stats, "last_run_at"), now)));
    return parts.join(QStringLiteral(" · "));
}

} // namespace vando::settings
