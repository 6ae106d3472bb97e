#include "vando_business/features/erp_crm/record_profile_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/utils/date_format.h"
#include "vando_business/features/erp_crm/crm_ai_actions.h"
#include "vando_business/features/erp_crm/crm_conversion.h"
#include "vando_business/features/erp_crm/crm_requests.h"
#include "vando_business/features/erp_crm/customer_profile_page.h"
#include "vando_business/shared/custom_fields/custom_fields_detail_card.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/widgets/page_header.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_ui/src/kit/number_format.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace vando::crm {

namespace {

const Tr3 kRpFailed{"Failed: ", "Échec : ", "Imeshindwa: "};
const QString kRpDash = QStringLiteral("—");

// Every record value is read as text; "present" is a key with a non-null value.
QString rpText(const Json &record, std::string_view key)
{
    return json::text(record, key);
}

bool rpPresent(const Json &record, std::string_view key)
{
    return json::has(record, key);
}

QString rpOrDash(const Json &record, std::string_view key)
{
    return rpPresent(record, key) ? rpText(record, key) : kRpDash;
}

QString rpNonEmptyOrDash(const Json &record, std::string_view key)
{
    const QString text = rpText(record, key);
    return text.isEmpty() ? kRpDash : text;
}

QString rpRoute(const QString &resource, const QString &id)
{
    return QStringLiteral("/crm/") + resource + QLatin1Char('/') + encodePathSegment(id);
}

struct RpPerson {
    QString title;
    QString email;
    QString phone;
};

RpPerson rpPerson(const Json &record)
{
    const Json *found = json::find(record, "person");
    const Json &person = found && found->is_object() ? *found : json::emptyObject();
    QString title = rpText(person, "full_name");
    if (title.isEmpty())
        title = rpText(person, "display_name");
    if (title.isEmpty())
        title = QStringLiteral("— No linked person —");
    return {title, rpText(person, "email_primary"), rpText(person, "phone_primary")};
}

void rpChip(QList<CrmProfileChip> &chips, const QString &icon, const QString &label, std::optional<QColor> tone = std::nullopt)
{
    if (!label.isEmpty())
        chips.append({icon, label, tone});
}

CrmDetailRow rpCreated(const Json &record)
{
    return {QStringLiteral("Created"), crmProfileDateTime(record, "created_at"), std::nullopt, std::nullopt};
}

CrmDetailRow rpUpdated(const Json &record)
{
    return {QStringLiteral("Updated"), crmProfileDateTime(record, "updated_at"), std::nullopt, std::nullopt};
}

QString rpFormatted(const Json &record, std::string_view key, bool dateOnly)
{
    const QString text = rpText(record, key);
    if (text.isEmpty())
        return kRpDash;
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(text, Qt::ISODate);
    if (!at.isValid() && dateOnly) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (day.isValid())
            at = day.startOfDay();
    }
    if (!at.isValid())
        return text;
    const QString shown = dateOnly ? formatDate(DateValue(at.toLocalTime())) : formatDateTime(DateValue(at.toLocalTime()));
    return shown.isEmpty() ? text : shown;
}

} // namespace

QColor crmLeadStatusTone(const QString &status)
{
    if (status == QLatin1String("New"))
        return crmtone::sky;
    if (status == QLatin1String("Contacted"))
        return crmtone::teal;
    if (status == QLatin1String("Qualified"))
        return crmtone::green;
    if (status == QLatin1String("Unqualified"))
        return crmtone::red;
    if (status == QLatin1String("Converted"))
        return crmtone::indigo;
    return crmtone::grey;
}

QColor crmStageTone(const QString &stage)
{
    if (stage == QLatin1String("Prospecting"))
        return crmtone::sky;
    if (stage == QLatin1String("Qualification"))
        return crmtone::teal;
    if (stage == QLatin1String("Proposal"))
        return crmtone::violet;
    if (stage == QLatin1String("Negotiation"))
        return crmtone::amber;
    if (stage == QLatin1String("Closed Won"))
        return crmtone::green;
    if (stage == QLatin1String("Closed Lost"))
        return crmtone::red;
    return crmtone::grey;
}

QString crmProfileDateTime(const Json &record, std::string_view key)
{
    return rpFormatted(record, key, false);
}

QString crmProfileDate(const Json &record, std::string_view key)
{
    return rpFormatted(record, key, true);
}

QString crmActivityLabel(const QString &kind)
{
    if (kind == QLatin1String("call"))
        return tr3(QStringLiteral("Call"), QStringLiteral("Appeler"), QStringLiteral("Piga Simu"));
    if (kind == QLatin1String("email"))
        return tr3(QStringLiteral("Email"), QStringLiteral("E-mail"), QStringLiteral("Barua pepe"));
    if (kind == QLatin1String("meeting"))
        return tr3(QStringLiteral("Meeting"), QStringLiteral("Réunion"), QStringLiteral("Mkutano"));
    if (kind == QLatin1String("note"))
        return tr3(QStringLiteral("Note"), QStringLiteral("Note"), QStringLiteral("Kumbuka"));
    return kind;
}

QString crmActivityIcon(const QString &kind)
{
    if (kind == QLatin1String("call"))
        return QStringLiteral("call");
    if (kind == QLatin1String("email"))
        return QStringLiteral("mail");
    if (kind == QLatin1String("meeting"))
        return QStringLiteral("event");
    return QStringLiteral("notes");
}

int crmProfileMetricColumns(int availableWidth)
{
    return availableWidth > 900 ? 4 : availableWidth > 600 ? 3 : availableWidth > 420 ? 2 : 1;
}

CrmProfileView leadProfileView(const Json &record, const QString &id)
{
    CrmProfileView view;
    const RpPerson person = rpPerson(record);
    view.title = person.title;
    view.initial = crmInitial(view.title);
    const QString status = rpText(record, "status");
    const bool converted = status == QLatin1String("Converted") || !rpText(record, "converted_at").isEmpty()
                           || !rpText(record, "converted_contact_id").isEmpty() || !rpText(record, "last_converted_contact_id").isEmpty();
    rpChip(view.chips, QStringLiteral("flag"), status, crmLeadStatusTone(status));
    rpChip(view.chips, QStringLiteral("business"), rpText(record, "company"));
    rpChip(view.chips, QStringLiteral("mail"), person.email);
    rpChip(view.chips, QStringLiteral("phone"), person.phone);
    rpChip(view.chips, QStringLiteral("input"), rpText(record, "source"));
    view.metrics = {
        {QStringLiteral("Status"), rpOrDash(record, "status"), QStringLiteral("flag"), crmLeadStatusTone(status)},
        {QStringLiteral("Source"), rpOrDash(record, "source"), QStringLiteral("input"), crmtone::sky},
        {QStringLiteral("Next Follow-up"), crmProfileDateTime(record, "next_follow_up_at"), QStringLiteral("event"), crmtone::teal},
    };
    view.details = {
        {QStringLiteral("Assigned To"), rpOrDash(record, "assigned_to"), std::nullopt, std::nullopt},
        {QStringLiteral("Follow-up Notes"), rpNonEmptyOrDash(record, "follow_up_notes"), std::nullopt, std::nullopt},
        {QStringLiteral("Converted At"), crmProfileDateTime(record, "converted_at"), std::nullopt, std::nullopt},
    };
    if (const QString contact = rpText(record, "converted_contact_id"); !contact.isEmpty())
        view.details.append({QStringLiteral("Converted Contact"), contact, rpRoute(QStringLiteral("contacts"), contact), QStringLiteral("Open contact")});
    view.details.append(rpCreated(record));
    view.details.append(rpUpdated(record));
    if (!converted) {
        view.convert = CrmConvertRequest{crmConvertPath(QStringLiteral("leads"), id),
                                         QStringLiteral("Convert to Contact"),
                                         QStringLiteral("Lead converted to contact"),
                                         QStringLiteral("/crm/contacts"),
                                         QStringLiteral("Contact"),
                                         QStringLiteral("contact_id"),
                                         QStringLiteral("leads")};
        view.convertIcon = QStringLiteral("person_add");
    }
    return view;
}

CrmProfileView contactProfileView(const Json &record, const QString &id)
{
    CrmProfileView view;
    const RpPerson person = rpPerson(record);
    view.title = person.title;
    view.initial = crmInitial(view.title);
    const QString customerId = rpText(record, "customer_id");
    const bool isCustomer = !customerId.isEmpty() || !rpText(record, "last_converted_customer_id").isEmpty();
    rpChip(view.chips, QStringLiteral("work"), rpText(record, "position"));
    rpChip(view.chips, QStringLiteral("business"), rpText(record, "company"));
    rpChip(view.chips, QStringLiteral("mail"), person.email);
    rpChip(view.chips, QStringLiteral("phone"), person.phone);
    if (isCustomer)
        rpChip(view.chips, QStringLiteral("verified"), QStringLiteral("Customer"), crmtone::green);
    if (const QString source = rpText(record, "source"); !source.isEmpty())
        view.metrics.append({QStringLiteral("Source"), source, QStringLiteral("input"), crmtone::sky});
    view.metrics.append({QStringLiteral("Next Follow-up"), crmProfileDateTime(record, "next_follow_up_at"), QStringLiteral("event"), crmtone::teal});
    view.metrics.append({QStringLiteral("Status"), isCustomer ? QStringLiteral("Customer") : QStringLiteral("Active"), QStringLiteral("verified"),
                         isCustomer ? crmtone::green : crmtone::indigo});
    view.details = {
        {QStringLiteral("Notes"), rpNonEmptyOrDash(record, "notes"), std::nullopt, std::nullopt},
        {QStringLiteral("Follow-up Notes"), rpNonEmptyOrDash(record, "follow_up_notes"), std::nullopt, std::nullopt},
    };
    if (const QString lead = rpText(record, "lead_id"); !lead.isEmpty())
        view.details.append({QStringLiteral("Origin Lead"), lead, rpRoute(QStringLiteral("leads"), lead), QStringLiteral("Open lead")});
    if (!customerId.isEmpty())
        view.details.append({QStringLiteral("Customer"), customerId, rpRoute(QStringLiteral("customers"), customerId), QStringLiteral("Open customer")});
    view.details.append(rpCreated(record));
    view.details.append(rpUpdated(record));
    if (!isCustomer) {
        view.convert = CrmConvertRequest{crmConvertPath(QStringLiteral("contacts"), id),
                                         QStringLiteral("Convert to Customer"),
                                         QStringLiteral("Contact converted to customer"),
                                         QStringLiteral("/crm/customers"),
                                         QStringLiteral("Customer"),
                                         QStringLiteral("customer_id"),
                                         QStringLiteral("contacts")};
        view.convertIcon = QStringLiteral("business");
    }
    return view;
}

CrmProfileView opportunityProfileView(const Json &record, const QString &)
{
    CrmProfileView view;
    const QString title = rpText(record, "title");
    view.title = title.isEmpty() ? QStringLiteral("— Untitled opportunity —") : title;
    view.initial = crmInitial(view.title);
    const QString stage = rpText(record, "stage");
    const QString value = formatThousands(json::number(record, "value").value_or(0));
    rpChip(view.chips, QStringLiteral("timeline"), stage, crmStageTone(stage));
    view.chips.append({QStringLiteral("payments"), value, crmtone::green});
    if (!rpText(record, "expected_close").isEmpty())
        view.chips.append({QStringLiteral("event"), QStringLiteral("Close ") + crmProfileDate(record, "expected_close"), std::nullopt});
    view.metrics = {
        {QStringLiteral("Deal Value"), value, QStringLiteral("trending_up"), crmtone::green},
        {QStringLiteral("Stage"), rpOrDash(record, "stage"), QStringLiteral("timeline"), crmStageTone(stage)},
        {QStringLiteral("Expected Close"), crmProfileDate(record, "expected_close"), QStringLiteral("event"), crmtone::sky},
        {QStringLiteral("Next Follow-up"), crmProfileDateTime(record, "next_follow_up_at"), QStringLiteral("notifications"), crmtone::teal},
    };
    view.details = {
        {tr3(QStringLiteral("Description"), QStringLiteral("Description"), QStringLiteral("Maelezo")), rpNonEmptyOrDash(record, "description"),
         std::nullopt, std::nullopt},
        {QStringLiteral("Assigned To"), rpOrDash(record, "assigned_to"), std::nullopt, std::nullopt},
        {QStringLiteral("Follow-up Notes"), rpNonEmptyOrDash(record, "follow_up_notes"), std::nullopt, std::nullopt},
    };
    const struct {
        const char *key;
        const char *label;
        const char *resource;
        const char *link;
    } links[] = {{"customer_id", "Customer", "customers", "Open customer"},
                 {"contact_id", "Contact", "contacts", "Open contact"},
                 {"lead_id", "Lead", "leads", "Open lead"}};
    for (const auto &link : links)
        if (const QString related = rpText(record, link.key); !related.isEmpty())
            view.details.append({QString::fromLatin1(link.label), related, rpRoute(QString::fromLatin1(link.resource), related),
                                 QString::fromLatin1(link.link)});
    view.details.append({QStringLiteral("Closed At"), crmProfileDateTime(record, "closed_at"), std::nullopt, std::nullopt});
    view.details.append(rpCreated(record));
    view.details.append(rpUpdated(record));
    return view;
}

CrmProfileKind crmLeadProfileKind()
{
    return {QStringLiteral("lead"), QStringLiteral("leads"), Tr3{"Leads", "Prospects", "Miongozo"}, leadProfileView};
}

CrmProfileKind crmContactProfileKind()
{
    return {QStringLiteral("contact"), QStringLiteral("contacts"), Tr3{"Contacts", "Contacts", "Anwani"}, contactProfileView};
}

CrmProfileKind crmOpportunityProfileKind()
{
    return {QStringLiteral("opportunity"), QStringLiteral("opportunities"), Tr3{"Opportunities", "Opportunities", "Opportunities"},
            opportunityProfileView};
}

CrmEntityProfilePage::CrmEntityProfilePage(CrmProfileKind kind, QString id, QWidget *parent)
    : QWidget(parent), m_kind(std::move(kind)), m_id(std::move(id))
{
    setObjectName(QStringLiteral("crmEntityProfilePage"));
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    _load();
}

void CrmEntityProfilePage::_load()
{
    m_loading = true;
    m_error.reset();
    render();
    fetchRecord(QPointer<CrmEntityProfilePage>(this), rpRoute(m_kind.resource, m_id));
}

QCoro::Task<> CrmEntityProfilePage::fetchRecord(QPointer<CrmEntityProfilePage> self, QString path)
{
    CrmFetched fetched = co_await crmFetch(path, {}, CrmPayload::Body);
    if (self)
        self->recordArrived(std::move(fetched.payload), std::move(fetched.failure));
}

void CrmEntityProfilePage::recordArrived(std::optional<Json> payload, std::optional<QString> failure)
{
    m_loading = false;
    crmTakeRecord(std::move(payload), std::move(failure), m_record, m_error);
    render();
    Q_EMIT loadFinished();
    _loadActivities();
}

void CrmEntityProfilePage::_loadActivities()
{
    m_activitiesLoading = true;
    m_activitiesError.reset();
    renderActivities();
    fetchActivities(QPointer<CrmEntityProfilePage>(this),
                    QStringLiteral("/crm/activities/") + encodePathSegment(m_kind.entityType) + QLatin1Char('/') + encodePathSegment(m_id));
}

QCoro::Task<> CrmEntityProfilePage::fetchActivities(QPointer<CrmEntityProfilePage> self, QString path)
{
    CrmFetched fetched = co_await crmFetch(path, {}, CrmPayload::Body);
    if (self)
        self->activitiesArrived(std::move(fetched.payload), std::move(fetched.failure));
}

void CrmEntityProfilePage::activitiesArrived(std::optional<Json> payload, std::optional<QString> failure)
{
    m_activitiesLoading = false;
    crmTakeItems(std::move(payload), std::move(failure), m_activities, m_activitiesError);
    renderActivities();
    Q_EMIT activitiesFinished();
}

void CrmEntityProfilePage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        QTimer::singleShot(0, this, [this] { render(); });
}

void CrmEntityProfilePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void CrmEntityProfilePage::arrange()
{
    const int windowWidth = window()->width();
    const bool wide = windowWidth >= 560;
    for (QBoxLayout *row : std::as_const(m_detailRows))
        row->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    for (QWidget *label : std::as_const(m_detailLabels)) {
        if (wide)
            label->setFixedWidth(150);
        else
            label->setMaximumWidth(QWIDGETSIZE_MAX), label->setMinimumWidth(0);
    }
    if (m_activityHead)
        m_activityHead->setDirection(windowWidth < 480 ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

void CrmEntityProfilePage::render()
{
    m_detailRows.clear();
    m_detailLabels.clear();
    m_activityHead = nullptr;
    m_activitiesBody = nullptr;
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    if (m_loading || m_error) {
        m_body = new QWidget(this);
        auto *layout = new QVBoxLayout(m_body);
        if (m_loading) {
            layout->addWidget(new VandoSpinner(36, 4, m_body), 0, Qt::AlignCenter);
        } else {
            QLabel *error = crmPlainLabel(kRpFailed.text() + *m_error, m_body);
            error->setObjectName(QStringLiteral("crmProfileError"));
            error->setAlignment(Qt::AlignCenter);
            crmTint(error, crmtone::red);
            layout->addWidget(error, 0, Qt::AlignCenter);
        }
        m_root->addWidget(m_body);
        return;
    }
    const CrmProfileView view = m_kind.build(m_record ? *m_record : Json::object(), m_id);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_body = scroll;
    auto *column = new QWidget(scroll);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(24, 16, 24, 24);
    layout->setSpacing(16);

    PageHeaderOptions header;
    header.breadcrumbs = QStringList{QStringLiteral("CRM"), m_kind.section.text(), view.title};
    header.actions = {buildRefreshAction([this] { _load(); }, tr3(QStringLiteral("Refresh"), QStringLiteral("Actualiser"), QStringLiteral("Onyesha upya")))};
    layout->addWidget(buildPageHeader(view.title, header, column));

    QList<QWidget *> chips;
    for (const CrmProfileChip &chip : view.chips)
        chips.append(crmChip(chip.icon, chip.label, chip.tone, column));
    QList<QWidget *> actions;
    if (view.convert) {
        auto *convert = new QPushButton(tr3(QStringLiteral("Convert"), QStringLiteral("Convertir"), QStringLiteral("Badilisha")), column);
        convert->setObjectName(QStringLiteral("crmProfileConvert"));
        VandoTheme::setStyleProperty(convert, "vandoVariant", QStringLiteral("text"));
        const QString icon = view.convertIcon;
        VandoTheme::follow(convert, [convert, icon] { convert->setIcon(VandoIcons::icon(icon, VandoTheme::current().palette.primaryText, 18)); });
        const CrmConvertRequest request = *view.convert;
        connect(convert, &QPushButton::clicked, this, [this, request] { this->convert(request); });
        actions.append(convert);
    }
    auto *edit = new QToolButton(column);
    edit->setObjectName(QStringLiteral("crmProfileEdit"));
    edit->setAutoRaise(true);
    edit->setToolTip(tr3(QStringLiteral("Edit"), QStringLiteral("Modifier"), QStringLiteral("Hariri")));
    VandoTheme::follow(edit, [edit] { edit->setIcon(VandoIcons::icon(QStringLiteral("edit"), VandoTheme::current().palette.primaryText, 20)); });
    const QString editRoute = rpRoute(m_kind.resource, m_id) + QStringLiteral("/edit");
    connect(edit, &QToolButton::clicked, this, [editRoute] { crmGo(editRoute); });
    actions.append(edit);
    layout->addWidget(new CrmHeaderCard(view.initial, view.title, chips, actions, column));
    layout->addWidget(new CrmAiButtons(m_kind.entityType, m_id, column));
    if (!view.metrics.isEmpty())
        layout->addWidget(new CrmMetricGrid(view.metrics, crmProfileMetricColumns, column));
    if (QWidget *details = buildDetails(view, column))
        layout->addWidget(details);
    layout->addWidget(new CustomFieldsDetailCard(QStringLiteral("crm"), m_kind.resource, m_id, column));
    layout->addWidget(buildActivitiesCard(column));
    layout->addStretch(1);
    scroll->setWidget(column);
    m_root->addWidget(scroll);
    renderActivities();
    arrange();
}

QWidget *CrmEntityProfilePage::buildDetails(const CrmProfileView &view, QWidget *parent)
{
    if (view.details.isEmpty())
        return nullptr;
    QFrame *card = crmCard(parent, QStringLiteral("crmDetailsCard"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    for (const CrmDetailRow &row : view.details) {
        auto *line = new QWidget(card);
        line->setObjectName(QStringLiteral("crmDetailRow"));
        line->setProperty("detailLabel", row.label);
        auto *box = new QBoxLayout(QBoxLayout::LeftToRight, line);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(4);
        QLabel *label = crmPlainLabel(row.label, line);
        QFont small = label->font();
        small.setPixelSize(12);
        label->setFont(small);
        VandoTheme::follow(label, [label] { label->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::hint()))); });
        box->addWidget(label, 0, Qt::AlignTop);
        if (row.location) {
            auto *link = new QPushButton(row.linkLabel.value_or(row.value), line);
            link->setObjectName(QStringLiteral("crmDetailLink"));
            link->setFlat(true);
            link->setCursor(Qt::PointingHandCursor);
            VandoTheme::follow(link, [link] {
                link->setStyleSheet(QStringLiteral("QPushButton { color: %1; text-decoration: underline; text-align: left; padding: 0; border: none; }")
                                        .arg(erptone::css(erptone::on(crmtone::indigo))));
            });
            const QString target = *row.location;
            connect(link, &QPushButton::clicked, this, [target] { crmGo(target); });
            box->addWidget(link, 1, Qt::AlignLeft);
        } else {
            QLabel *value = crmPlainLabel(row.value, line, true);
            value->setObjectName(QStringLiteral("crmDetailValue"));
            QFont font = value->font();
            font.setPixelSize(13);
            value->setFont(font);
            box->addWidget(value, 1);
        }
        layout->addWidget(line);
        m_detailRows.append(box);
        m_detailLabels.append(label);
    }
    return card;
}

QWidget *CrmEntityProfilePage::buildActivitiesCard(QWidget *parent)
{
    QFrame *card = crmCard(parent, QStringLiteral("crmActivitiesCard"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    auto *head = new QWidget(card);
    m_activityHead = new QBoxLayout(QBoxLayout::LeftToRight, head);
    m_activityHead->setContentsMargins(0, 0, 0, 0);
    auto *titleRow = new QHBoxLayout;
    auto *icon = new QLabel(head);
    VandoTheme::follow(icon, [icon] { icon->setPixmap(VandoIcons::pixmap(QStringLiteral("timeline"), 20, erptone::on(crmtone::indigo))); });
    titleRow->addWidget(icon);
    QLabel *title = crmPlainLabel(tr3(QStringLiteral("Activities"), QStringLiteral("Activités"), QStringLiteral("Shughuli")), head);
    VandoTheme::setTextRole(title, VandoTextRole::titleMedium);
    titleRow->addWidget(title, 1);
    m_activityHead->addLayout(titleRow, 1);
    auto *buttons = new QHBoxLayout;
    auto *log = new QPushButton(tr3(QStringLiteral("Log interaction"), QStringLiteral("Enregistrer l'interaction"), QStringLiteral("Rekodi mwingiliano")),
                                head);
    log->setObjectName(QStringLiteral("crmProfileLog"));
    VandoTheme::setStyleProperty(log, "vandoVariant", QStringLiteral("text"));
    VandoTheme::follow(log, [log] { log->setIcon(VandoIcons::icon(QStringLiteral("add"), VandoTheme::current().palette.primaryText, 18)); });
    const QString logRoute = QStringLiteral("/crm/interactions/add?entity_type=") + QString::fromLatin1(QUrl::toPercentEncoding(m_kind.entityType))
                             + QStringLiteral("&entity_id=") + QString::fromLatin1(QUrl::toPercentEncoding(m_id));
    connect(log, &QPushButton::clicked, this, [logRoute] { crmGo(logRoute); });
    buttons->addWidget(log);
    auto *refresh = new QToolButton(head);
    refresh->setObjectName(QStringLiteral("crmProfileActivitiesRefresh"));
    refresh->setAutoRaise(true);
    refresh->setToolTip(tr3(QStringLiteral("Refresh"), QStringLiteral("Actualiser"), QStringLiteral("Onyesha upya")));
    VandoTheme::follow(refresh, [refresh] { refresh->setIcon(VandoIcons::icon(QStringLiteral("refresh"), erptone::hint(), 20)); });
    connect(refresh, &QToolButton::clicked, this, [this] { _loadActivities(); });
    buttons->addWidget(refresh);
    m_activityHead->addLayout(buttons);
    layout->addWidget(head);
    auto *divider = new QFrame(card);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);
    m_activitiesBody = new QWidget(card);
    new QVBoxLayout(m_activitiesBody);
    m_activitiesBody->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_activitiesBody);
    return card;
}

void CrmEntityProfilePage::renderActivities()
{
    if (!m_activitiesBody)
        return;
    auto *box = static_cast<QVBoxLayout *>(m_activitiesBody->layout());
    while (QLayoutItem *item = box->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (m_activitiesLoading) {
        box->addWidget(new VandoSpinner(24, 3, m_activitiesBody), 0, Qt::AlignHCenter);
        return;
    }
    if (m_activitiesError) {
        QLabel *error = crmPlainLabel(kRpFailed.text() + *m_activitiesError, m_activitiesBody);
        error->setObjectName(QStringLiteral("crmActivitiesError"));
        crmTint(error, crmtone::red);
        box->addWidget(error);
        return;
    }
    if (!m_activities || m_activities->isEmpty()) {
        QLabel *empty = crmPlainLabel(QStringLiteral("No interactions logged yet"), m_activitiesBody);
        empty->setObjectName(QStringLiteral("crmActivitiesEmpty"));
        VandoTheme::follow(empty, [empty] { empty->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::hint()))); });
        box->addWidget(empty);
        return;
    }
    for (const Json &item : std::as_const(*m_activities)) {
        const QString kind = json::has(item, "type") ? json::text(item, "type") : QStringLiteral("note");
        auto *tile = new QWidget(m_activitiesBody);
        tile->setObjectName(QStringLiteral("crmActivityTile"));
        auto *row = new QHBoxLayout(tile);
        row->setContentsMargins(0, 4, 0, 4);
        row->setSpacing(10);
        auto *icon = new QLabel(tile);
        const QString iconName = crmActivityIcon(kind);
        icon->setProperty("iconName", iconName);
        VandoTheme::follow(icon, [icon, iconName] { icon->setPixmap(VandoIcons::pixmap(iconName, 20, erptone::on(crmtone::indigo))); });
        row->addWidget(icon, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel *title = crmPlainLabel(crmActivityLabel(kind), tile);
        title->setObjectName(QStringLiteral("crmActivityTitle"));
        QFont strong = title->font();
        strong.setPixelSize(13);
        strong.setWeight(QFont::DemiBold);
        title->setFont(strong);
        texts->addWidget(title);
        if (const QString notes = json::text(item, "notes"); !notes.isEmpty()) {
            QLabel *notesLabel = crmPlainLabel(notes, tile);
            QFont small = notesLabel->font();
            small.setPixelSize(12);
            notesLabel->setFont(small);
            texts->addWidget(notesLabel);
        }
        QStringList meta{crmProfileDateTime(item, "created_at")};
        if (const QString by = json::text(item, "created_by"); !by.isEmpty())
            meta << QStringLiteral("by ") + by;
        QLabel *metaLabel = crmPlainLabel(meta.join(QStringLiteral(" · ")), tile);
        metaLabel->setObjectName(QStringLiteral("crmActivityMeta"));
        VandoTheme::follow(metaLabel, [metaLabel] { metaLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::css(erptone::hint()))); });
        texts->addWidget(metaLabel);
        row->addLayout(texts, 1);
        box->addWidget(tile);
    }
}

void CrmEntityProfilePage::convert(const CrmConvertRequest &request)
{
    // The shared confirmation reports and moves on by itself; the profile only starts it.
    confirmAndConvertCrmRecord(QPointer<QWidget>(this), request.path, request.actionTitle, request.successMessage, request.targetListRoute,
                               request.targetNoun, request.idKey, request.sourceResource);
}

void registerCrmProfilePages(PageRegistry &registry)
{
    registry.add(QStringLiteral("crm/CustomerProfilePage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new CustomerProfilePage(args.textOr(QStringLiteral("id")), parent);
    });
    registry.add(QStringLiteral("crm/LeadDetailPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new CrmEntityProfilePage(crmLeadProfileKind(), args.textOr(QStringLiteral("id")), parent);
    });
    registry.add(QStringLiteral("crm/ContactDetailPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new CrmEntityProfilePage(crmContactProfileKind(), args.textOr(QStringLiteral("id")), parent);
    });
    registry.add(QStringLiteral("crm/OpportunityDetailPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new CrmEntityProfilePage(crmOpportunityProfileKind(), args.textOr(QStringLiteral("id")), parent);
    });
}

} // namespace vando::crm
