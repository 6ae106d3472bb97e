#include "vando_business/features/erp_crm/customer_profile_page.h"

#include "vando_business/features/erp_crm/crm_ai_actions.h"
#include "vando_business/features/erp_crm/crm_profile_parts.h"
#include "vando_business/features/erp_crm/crm_requests.h"
#include "vando_business/shared/custom_fields/custom_fields_detail_card.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/widgets/page_header.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/number_format.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vando::crm {

namespace {

const Tr3 kCpFailed{"Failed: ", "Échec : ", "Imeshindwa: "};

QString cpPersonName(const Json &customer)
{
    const Json &person = json::object(customer, "person");
    if (json::find(customer, "person") && json::find(customer, "person")->is_object()) {
        // Only a missing or null full name falls back to the display name.
        const Json *full = json::find(person, "full_name");
        const Json *taken = (full && !full->is_null()) ? full : json::find(person, "display_name");
        if (taken && taken->is_string()) {
            const QString text = json::textForm(*taken).value_or(QString()).trimmed();
            if (!text.isEmpty())
                return text;
        }
    }
    return crmNonBlank(customer, "name").value_or(QString());
}

QString cpContactOf(const Json &customer, std::string_view personKey, std::string_view ownKey)
{
    if (auto fromPerson = crmNonBlank(json::object(customer, "person"), personKey))
        return *fromPerson;
    return crmNonBlank(customer, ownKey).value_or(QString());
}

QString cpText(const Json &item, std::string_view key)
{
    return json::text(item, key);
}

QList<Json> cpObjects(const Json &payload, std::string_view key)
{
    QList<Json> out;
    const Json &items = json::list(payload, key);
    for (const Json &item : items)
        if (item.is_object())
            out.append(item);
    return out;
}

QToolButton *cpIconButton(const QString &icon, const QString &objectName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    VandoTheme::follow(button, [button, icon] { button->setIcon(VandoIcons::icon(icon, VandoTheme::current().palette.primaryText, 20)); });
    return button;
}

QLabel *cpTrailing(const QString &text, bool strong, QWidget *parent)
{
    QLabel *label = crmPlainLabel(text, parent);
    label->setWordWrap(false);
    QFont font = label->font();
    if (strong)
        font.setWeight(QFont::DemiBold);
    else
        font.setPixelSize(12);
    label->setFont(font);
    return label;
}

} // namespace

QString customerProfileName(const Json &customer)
{
    return cpPersonName(customer);
}

QString customerProfileEmail(const Json &customer)
{
    return cpContactOf(customer, "email_primary", "email");
}

QString customerProfilePhone(const Json &customer)
{
    return cpContactOf(customer, "phone_primary", "phone");
}

int customerMetricColumns(int availableWidth)
{
    return availableWidth > 700 ? 4 : availableWidth > 420 ? 2 : 1;
}

QColor customerCaseStatusTone(const QString &status)
{
    const QString s = status.toLower();
    if (s == QLatin1String("resolved") || s == QLatin1String("closed"))
        return crmtone::green;
    if (s == QLatin1String("in_progress") || s == QLatin1String("in progress"))
        return crmtone::sky;
    if (s == QLatin1String("pending") || s == QLatin1String("on_hold") || s == QLatin1String("on hold"))
        return crmtone::orange;
    return crmtone::teal;
}

QColor customerCasePriorityTone(const QString &priority)
{
    const QString p = priority.toLower();
    if (p == QLatin1String("urgent") || p == QLatin1String("critical") || p == QLatin1String("high"))
        return crmtone::red;
    if (p == QLatin1String("medium"))
        return crmtone::orange;
    return crmtone::grey;
}

CustomerProfilePage::CustomerProfilePage(QString customerId, QWidget *parent) : QWidget(parent), m_id(std::move(customerId))
{
    setObjectName(QStringLiteral("customerProfilePage"));
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    _load();
}

QString CustomerProfilePage::openCaseRoute() const
{
    return QStringLiteral("/service-desk/tickets/add?customer_id=") + QString::fromLatin1(QUrl::toPercentEncoding(m_id));
}

void CustomerProfilePage::_load()
{
    m_loading = true;
    m_error.reset();
    render();
    fetchProfile(QPointer<CustomerProfilePage>(this), QStringLiteral("/crm/customers/") + encodePathSegment(m_id) + QStringLiteral("/profile"),
                 ++m_generation);
}

QCoro::Task<> CustomerProfilePage::fetchProfile(QPointer<CustomerProfilePage> self, QString path, quint64 generation)
{
    CrmFetched fetched = co_await crmFetch(path, {}, CrmPayload::AggregatedData);
    if (self && self->m_generation == generation)
        self->profileArrived(std::move(fetched.payload), std::move(fetched.failure));
}

void CustomerProfilePage::profileArrived(std::optional<Json> payload, std::optional<QString> failure)
{
    m_loading = false;
    crmTakeRecord(std::move(payload), std::move(failure), m_profile, m_error);
    render();
    Q_EMIT loadFinished();
}

void CustomerProfilePage::_loadCases()
{
    if (m_casesLoading)
        return;
    m_casesLoading = true;
    m_casesError.reset();
    renderCases();
    fetchCases(QPointer<CustomerProfilePage>(this), m_id);
}

QCoro::Task<> CustomerProfilePage::fetchCases(QPointer<CustomerProfilePage> self, QString customerId)
{
    const QueryParams query{{QStringLiteral("customer_id"), customerId}, {QStringLiteral("page_size"), QStringLiteral("50")}};
    const QString path = QStringLiteral("/service-desk/tickets");
    CrmFetched fetched = co_await crmFetch(path, query, CrmPayload::AggregatedData);
    if (self)
        self->casesArrived(std::move(fetched.payload), std::move(fetched.failure));
}

void CustomerProfilePage::casesArrived(std::optional<Json> payload, std::optional<QString> failure)
{
    m_casesLoading = false;
    crmTakeItems(std::move(payload), std::move(failure), m_cases, m_casesError);
    renderCases();
    Q_EMIT casesFinished();
}

void CustomerProfilePage::selectTab(int index)
{
    if (m_tabs)
        m_tabs->setCurrentIndex(index);
    else
        m_tab = index;
}

void CustomerProfilePage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        QTimer::singleShot(0, this, [this] { render(); });
}

void CustomerProfilePage::render()
{
    m_tabs = nullptr;
    m_casesPage = nullptr;
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    if (m_loading) {
        m_body = new QWidget(this);
        auto *layout = new QVBoxLayout(m_body);
        layout->addWidget(new VandoSpinner(36, 4, m_body), 0, Qt::AlignCenter);
        m_root->addWidget(m_body);
        return;
    }
    if (m_error) {
        m_body = new QWidget(this);
        auto *layout = new QVBoxLayout(m_body);
        QLabel *error = crmPlainLabel(kCpFailed.text() + *m_error, m_body);
        error->setObjectName(QStringLiteral("customerProfileError"));
        error->setAlignment(Qt::AlignCenter);
        crmTint(error, crmtone::red);
        layout->addWidget(error, 0, Qt::AlignCenter);
        m_root->addWidget(m_body);
        return;
    }
    const Json &profile = *m_profile;
    const Json &customer = json::object(profile, "customer");
    const QString name = customerProfileName(customer);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_body = scroll;
    auto *column = new QWidget(scroll);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(24, 16, 24, 24);
    layout->setSpacing(16);

    PageHeaderOptions header;
    header.breadcrumbs = QStringList{QStringLiteral("CRM"), tr3(QStringLiteral("Customers"), QStringLiteral("Clients"), QStringLiteral("Wateja")), name};
    header.actions = {buildRefreshAction([this] { _load(); }, tr3(QStringLiteral("Refresh"), QStringLiteral("Actualiser"), QStringLiteral("Onyesha upya")))};
    layout->addWidget(buildPageHeader(name, header, column));
    layout->addWidget(buildHeaderCard(column));
    layout->addWidget(new CrmAiButtons(QStringLiteral("customer"), m_id, column));

    const QList<CrmMetric> metrics{
        {tr3(QStringLiteral("Pipeline Value"), QStringLiteral("Valeur du Pipeline"), QStringLiteral("Thamani ya Bomba")),
         formatThousands(json::number(profile, "pipeline_value").value_or(0)), QStringLiteral("trending_up"), crmtone::green},
        {tr3(QStringLiteral("Won Deals Total"), QStringLiteral("Total des affaires gagnées"), QStringLiteral("Jumla ya Mikataba Iliyoshinda")),
         formatThousands(json::number(profile, "won_value").value_or(0)), QStringLiteral("emoji_events"), crmtone::sky},
        {tr3(QStringLiteral("Open Opps"), QStringLiteral("Opportunités ouvertes"), QStringLiteral("Fursa Zilizo Wazi")),
         QString::number(json::list(profile, "opportunities").size()), QStringLiteral("handshake"), crmtone::teal},
        {tr3(QStringLiteral("Contacts"), QStringLiteral("Contacts"), QStringLiteral("Anwani")),
         QString::number(json::list(profile, "contacts").size()), QStringLiteral("contact_page"), crmtone::indigo},
    };
    layout->addWidget(new CrmMetricGrid(metrics, customerMetricColumns, column));
    layout->addWidget(new CustomFieldsDetailCard(QStringLiteral("crm"), QStringLiteral("customers"), m_id, column));
    layout->addWidget(buildTabCard(column));
    layout->addStretch(1);
    scroll->setWidget(column);
    m_root->addWidget(scroll);
}

QWidget *CustomerProfilePage::buildHeaderCard(QWidget *parent)
{
    const Json &customer = json::object(*m_profile, "customer");
    const QString name = customerProfileName(customer);
    QList<QWidget *> chips;
    const struct {
        QString icon;
        QString text;
    } chipTexts[] = {
        {QStringLiteral("label"), json::text(customer, "segment")},
        {QStringLiteral("mail"), customerProfileEmail(customer)},
        {QStringLiteral("phone"), customerProfilePhone(customer)},
        {QStringLiteral("language"), json::text(customer, "website")},
    };
    for (const auto &chip : chipTexts)
        if (!chip.text.isEmpty())
            chips.append(crmChip(chip.icon, chip.text, std::nullopt, parent));
    QToolButton *openCase = cpIconButton(QStringLiteral("support_agent"), QStringLiteral("customerOpenCase"), parent);
    openCase->setToolTip(tr3(QStringLiteral("Open case for this customer"), QStringLiteral("Ouvrir un dossier pour ce client"),
                             QStringLiteral("Fungua kesi kwa mteja huyu")));
    const QString caseRoute = openCaseRoute();
    connect(openCase, &QToolButton::clicked, this, [caseRoute] { crmGo(caseRoute); });
    QToolButton *edit = cpIconButton(QStringLiteral("edit"), QStringLiteral("customerEdit"), parent);
    edit->setToolTip(tr3(QStringLiteral("Edit"), QStringLiteral("Modifier"), QStringLiteral("Hariri")));
    const QString editRoute = QStringLiteral("/crm/customers/") + encodePathSegment(m_id) + QStringLiteral("/edit");
    connect(edit, &QToolButton::clicked, this, [editRoute] { crmGo(editRoute); });
    return new CrmHeaderCard(name.isEmpty() ? QStringLiteral("?") : crmInitial(name), name.isEmpty() ? QStringLiteral("—") : name, chips,
                             {openCase, edit}, parent);
}

QWidget *CustomerProfilePage::buildOpportunities(QWidget *parent)
{
    QList<QWidget *> rows;
    for (const Json &item : cpObjects(*m_profile, "opportunities")) {
        const QString title = cpText(item, "title");
        const QString close = cpText(item, "expected_close");
        const QString subtitle = cpText(item, "stage") + QStringLiteral(" · close: ") + (close.isEmpty() ? QStringLiteral("—") : close);
        const QString value = cpText(item, "value");
        rows.append(crmListRow(QStringLiteral("handshake"), title.isEmpty() ? QStringLiteral("—") : title, subtitle,
                               cpTrailing(value.isEmpty() ? QStringLiteral("0") : value, true, parent),
                               QStringLiteral("/crm/opportunities/") + encodePathSegment(cpText(item, "id")), parent));
    }
    return crmRowList(rows, tr3(QStringLiteral("No open opportunities"), QStringLiteral("Aucune opportunité ouverte"),
                                QStringLiteral("Hakuna fursa zilizo wazi")),
                      parent);
}

QWidget *CustomerProfilePage::buildActivities(QWidget *parent)
{
    QList<QWidget *> rows;
    for (const Json &item : cpObjects(*m_profile, "activities")) {
        const QString type = cpText(item, "type");
        rows.append(crmListRow(QStringLiteral("history"), type.isEmpty() ? QStringLiteral("—") : type, cpText(item, "notes"),
                               cpTrailing(crmDatePart(json::find(item, "created_at") ? *json::find(item, "created_at") : Json()), false, parent),
                               std::nullopt, parent));
    }
    return crmRowList(rows, tr3(QStringLiteral("No recent activity"), QStringLiteral("Aucune activité récente"),
                                QStringLiteral("Hakuna shughuli ya hivi karibuni")),
                      parent);
}

QWidget *CustomerProfilePage::buildContacts(QWidget *parent)
{
    QList<QWidget *> rows;
    for (const Json &item : cpObjects(*m_profile, "contacts")) {
        const Json &person = json::object(item, "person");
        const QString title = crmNonBlank(person, "full_name").value_or(crmNonBlank(person, "display_name").value_or(QStringLiteral("—")));
        QStringList facts;
        if (const QString position = cpText(item, "position"); !position.isEmpty())
            facts << position;
        if (auto email = crmNonBlank(person, "email_primary"))
            facts << *email;
        QWidget *trailing = nullptr;
        if (auto phone = crmNonBlank(person, "phone_primary")) {
            trailing = cpTrailing(*phone, false, parent);
        } else {
            auto *chevron = new QLabel(parent);
            chevron->setObjectName(QStringLiteral("crmChevron"));
            VandoTheme::follow(chevron, [chevron] { chevron->setPixmap(VandoIcons::pixmap(QStringLiteral("chevron_right"), 20, erptone::hint())); });
            trailing = chevron;
        }
        rows.append(crmListRow(QStringLiteral("contact_page"), title, facts.join(QStringLiteral(" · ")), trailing,
                               QStringLiteral("/crm/contacts/") + encodePathSegment(cpText(item, "id")), parent));
    }
    return crmRowList(rows, tr3(QStringLiteral("No linked contacts"), QStringLiteral("Aucun contact lié"),
                                QStringLiteral("Hakuna mawasiliano yaliyounganishwa")),
                      parent);
}

QWidget *CustomerProfilePage::buildTabCard(QWidget *parent)
{
    QFrame *card = crmCard(parent, QStringLiteral("customerTabsCard"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(8, 8, 8, 8);
    m_tabs = new QTabWidget(card);
    m_tabs->setObjectName(QStringLiteral("customerTabs"));
    m_tabs->setFixedHeight(350 + m_tabs->tabBar()->sizeHint().height());
    m_tabs->tabBar()->setUsesScrollButtons(true);
    m_tabs->addTab(buildOpportunities(m_tabs), QString());
    m_tabs->addTab(buildActivities(m_tabs), QString());
    m_tabs->addTab(buildContacts(m_tabs), QString());
    m_casesPage = new QWidget(m_tabs);
    new QVBoxLayout(m_casesPage);
    m_tabs->addTab(m_casesPage, QString());
    m_tabs->setCurrentIndex(m_tab);
    QTabWidget *tabs = m_tabs;
    connect(m_tabs, &QTabWidget::currentChanged, this, [this, tabs](int index) {
        if (tabs != m_tabs)
            return;
        m_tab = index;
        if (index == 3 && !m_cases && !m_casesLoading)
            _loadCases();
    });
    VandoTheme::follow(m_tabs, [tabs] {
        tabs->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab:selected { color: %1; }").arg(erptone::css(erptone::on(crmtone::indigo))));
    });
    renderTabLabels();
    renderCases();
    layout->addWidget(m_tabs);
    return card;
}

void CustomerProfilePage::renderTabLabels()
{
    if (!m_tabs || !m_profile)
        return;
    const QString opps = QString::number(json::list(*m_profile, "opportunities").size());
    const QString acts = QString::number(json::list(*m_profile, "activities").size());
    const QString contacts = QString::number(json::list(*m_profile, "contacts").size());
    m_tabs->setTabText(0, tr3(QStringLiteral("Opportunities ("), QStringLiteral("Opportunités ("), QStringLiteral("Fursa (")) + opps + QLatin1Char(')'));
    m_tabs->setTabText(1, tr3(QStringLiteral("Activities ("), QStringLiteral("Activités ("), QStringLiteral("Shughuli (")) + acts + QLatin1Char(')'));
    m_tabs->setTabText(2, tr3(QStringLiteral("Contacts ("), QStringLiteral("Contacts ("), QStringLiteral("Anwani (")) + contacts + QLatin1Char(')'));
    m_tabs->setTabText(3, m_cases ? tr3(QStringLiteral("Cases ("), QStringLiteral("Dossiers ("), QStringLiteral("Kesi (")) + QString::number(m_cases->size()) + QLatin1Char(')')
                                  : tr3(QStringLiteral("Cases"), QStringLiteral("Dossiers"), QStringLiteral("Kesi")));
}

void CustomerProfilePage::renderCases()
{
    renderTabLabels();
    if (!m_casesPage)
        return;
    QLayout *layout = m_casesPage->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    auto *box = static_cast<QVBoxLayout *>(layout);
    const QString caseRoute = openCaseRoute();
    const auto openCaseButton = [this, caseRoute](QWidget *parent) {
        auto *button = new QPushButton(tr3(QStringLiteral("Open case"), QStringLiteral("Ouvrir un dossier"), QStringLiteral("Fungua kesi")), parent);
        button->setObjectName(QStringLiteral("customerCasesOpen"));
        VandoTheme::follow(button, [button] { button->setIcon(VandoIcons::icon(QStringLiteral("add"), erptone::onFilled(), 18)); });
        connect(button, &QPushButton::clicked, this, [caseRoute] { crmGo(caseRoute); });
        return button;
    };
    if (m_casesLoading) {
        box->addWidget(new VandoSpinner(28, 3, m_casesPage), 0, Qt::AlignCenter);
        return;
    }
    if (m_casesError) {
        box->addStretch(1);
        QLabel *error = crmPlainLabel(tr3(QStringLiteral("Failed to load cases: "), QStringLiteral("Échec du chargement des dossiers : "),
                                          QStringLiteral("Imeshindwa kupakia kesi: "))
                                          + *m_casesError,
                                      m_casesPage);
        error->setObjectName(QStringLiteral("customerCasesError"));
        error->setAlignment(Qt::AlignCenter);
        crmTint(error, crmtone::red);
        box->addWidget(error);
        auto *retry = new QPushButton(tr3(QStringLiteral("Retry"), QStringLiteral("Réessayer"), QStringLiteral("Jaribu tena")), m_casesPage);
        retry->setObjectName(QStringLiteral("customerCasesRetry"));
        VandoTheme::setStyleProperty(retry, "vandoVariant", QStringLiteral("outlined"));
        VandoTheme::follow(retry, [retry] { retry->setIcon(VandoIcons::icon(QStringLiteral("refresh"), VandoTheme::current().palette.primaryText, 18)); });
        connect(retry, &QPushButton::clicked, this, [this] { _loadCases(); });
        box->addWidget(retry, 0, Qt::AlignCenter);
        box->addStretch(1);
        return;
    }
    if (!m_cases || m_cases->isEmpty()) {
        box->addStretch(1);
        QLabel *empty = crmPlainLabel(tr3(QStringLiteral("No support cases for this customer"), QStringLiteral("Aucun dossier de support pour ce client"),
                                          QStringLiteral("Hakuna kesi za msaada kwa mteja huyu")),
                                      m_casesPage);
        empty->setObjectName(QStringLiteral("crmEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        box->addWidget(empty);
        box->addWidget(openCaseButton(m_casesPage), 0, Qt::AlignCenter);
        box->addStretch(1);
        return;
    }
    auto *toolbar = new QWidget(m_casesPage);
    auto *tools = new QHBoxLayout(toolbar);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->addStretch(1);
    auto *refresh = new QPushButton(tr3(QStringLiteral("Refresh"), QStringLiteral("Actualiser"), QStringLiteral("Onyesha upya")), toolbar);
    refresh->setObjectName(QStringLiteral("customerCasesRefresh"));
    VandoTheme::setStyleProperty(refresh, "vandoVariant", QStringLiteral("text"));
    VandoTheme::follow(refresh, [refresh] { refresh->setIcon(VandoIcons::icon(QStringLiteral("refresh"), VandoTheme::current().palette.primaryText, 18)); });
    connect(refresh, &QPushButton::clicked, this, [this] { _loadCases(); });
    tools->addWidget(refresh);
    tools->addWidget(openCaseButton(toolbar));
    box->addWidget(toolbar);
    auto *divider = new QFrame(m_casesPage);
    divider->setFrameShape(QFrame::HLine);
    box->addWidget(divider);
    QList<QWidget *> rows;
    for (const Json &item : std::as_const(*m_cases)) {
        const QString number = cpText(item, "number");
        const QString title = QLatin1Char('#') + (number.isEmpty() ? QStringLiteral("—") : number) + QStringLiteral("  ") + cpText(item, "title");
        auto *badges = new QWidget(m_casesPage);
        auto *flow = new FlowLayout(badges, 6, 4);
        const QString status = cpText(item, "status");
        if (!status.isEmpty()) {
            QLabel *pill = crmPill(status, customerCaseStatusTone(status), badges);
            pill->setObjectName(QStringLiteral("caseStatus"));
            flow->addWidget(pill);
        }
        const QString priority = cpText(item, "priority");
        if (!priority.isEmpty()) {
            QLabel *pill = crmPill(priority, customerCasePriorityTone(priority), badges);
            pill->setObjectName(QStringLiteral("casePriority"));
            flow->addWidget(pill);
        }
        const QString updated = crmDatePart(json::find(item, "updated_at") ? *json::find(item, "updated_at") : Json());
        if (!updated.isEmpty()) {
            QLabel *line = crmPlainLabel(tr3(QStringLiteral("Updated "), QStringLiteral("Mis à jour "), QStringLiteral("Imesasishwa ")) + updated, badges);
            line->setObjectName(QStringLiteral("caseUpdated"));
            line->setWordWrap(false);
            VandoTheme::follow(line, [line] { line->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::css(erptone::hint()))); });
            flow->addWidget(line);
        }
        QWidget *row = crmListRow(QStringLiteral("support_agent"), title, QString(), nullptr,
                                  QStringLiteral("/service-desk/tickets/") + encodePathSegment(cpText(item, "id")), m_casesPage);
        static_cast<QVBoxLayout *>(row->layout()->itemAt(1)->layout())->addWidget(badges);
        row->setMinimumHeight(row->sizeHint().height());
        rows.append(row);
    }
    box->addWidget(crmRowList(rows, QString(), m_casesPage), 1);
}

} // namespace vando::crm
