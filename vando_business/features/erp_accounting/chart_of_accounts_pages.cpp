#include "vando_business/features/erp_accounting/chart_of_accounts_pages.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/shared/erp/erp_detail_page.h"
#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/async/page_action.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vando::accounting {

namespace {

const Tr3 kCoaAccountingCrumb{"Accounting", "Comptabilité", "Uhasibu"};
const Tr3 kCoaTitle{"Chart of Accounts", "Plan de Comptes", "Chati wa Akaunti"};

// A dense row of a related list: title, subtitle, and a trailing text with an open-in-new icon.
// The whole row opens its target when there is one.
class CoaRelatedRow : public QFrame {
public:
    CoaRelatedRow(const QString &title, const QString &subtitle, const QString &trailing, QString route, QWidget *parent)
        : QFrame(parent)
        , m_route(std::move(route))
    {
        setObjectName(QStringLiteral("coaRelatedRow"));
        setCursor(m_route.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(8, 4, 8, 4);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto *titleLabel = new QLabel(title, this);
        titleLabel->setObjectName(QStringLiteral("coaRelatedTitle"));
        auto *subtitleLabel = new QLabel(subtitle, this);
        subtitleLabel->setObjectName(QStringLiteral("coaRelatedSubtitle"));
        VandoTheme::setTextRole(subtitleLabel, VandoTextRole::bodySmall);
        texts->addWidget(titleLabel);
        texts->addWidget(subtitleLabel);
        row->addLayout(texts, 1);
        auto *trailingLabel = new QLabel(trailing, this);
        trailingLabel->setObjectName(QStringLiteral("coaRelatedTrailing"));
        row->addWidget(trailingLabel);
        auto *icon = new QLabel(this);
        icon->setPixmap(VandoIcons::pixmap(QStringLiteral("open_in_new"), 16, VandoTheme::current().palette.textSecondary));
        row->addWidget(icon);
    }
    const QString &route() const { return m_route; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && !m_route.isEmpty() && rect().contains(event->position().toPoint()))
            if (AppRouter *router = AppServices::find<AppRouter>())
                router->go(m_route);
        QFrame::mouseReleaseEvent(event);
    }

private:
    QString m_route;
};

QString coaTextOrDash(const Json &row, std::string_view key)
{
    const QString text = json::text(row, key);
    return text.isEmpty() ? QStringLiteral("—") : text;
}

void coaClear(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
}

QLabel *coaHeading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    VandoTheme::setTextRole(label, VandoTextRole::titleSmall);
    return label;
}

QLabel *coaNote(const QString &text, bool isError, QWidget *parent, const char *name)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    if (isError)
        label->setStyleSheet(QStringLiteral("color: %1;").arg(VandoTheme::current().palette.error.name()));
    return label;
}

QList<Json> coaObjects(const Json &rows)
{
    QList<Json> out;
    if (!rows.is_array())
        return out;
    for (const Json &row : rows)
        if (row.is_object())
            out.append(row);
    return out;
}

QCoro::Task<std::pair<QList<Json>, QList<Json>>> coaFetchRelated()
{
    ApiClient &api = ApiClient::instance();
    // Both requests leave before either answer is read.
    QCoro::Task<ApiResponse> accountsCall = api.get(QStringLiteral("/accounting/accounts"));
    QCoro::Task<ApiResponse> banksCall = api.get(QStringLiteral("/accounting/bank-accounts"));
    const ApiResponse accounts = co_await std::move(accountsCall);
    const ApiResponse banks = co_await std::move(banksCall);
    std::pair<QList<Json>, QList<Json>> result{coaObjects(accounts.list()), coaObjects(banks.list())};
    co_return result;
}

} // namespace

QList<ErpOption> _coaTypeOptions()
{
    return {
        {.label = {"Asset", "Ressource", "Rasilimali"}, .value = "asset"},
        {.label = {"Liability", "Liability", "Liability"}, .value = "liability"},
        {.label = {"Equity", "Equity", "Equity"}, .value = "equity"},
        {.label = {"Revenue", "Revenus", "Mapato"}, .value = "revenue"},
        {.label = {"Expense", "Dépense", "Gharama"}, .value = "expense"},
    };
}

QList<ErpField> _chartOfAccountFormFields()
{
    return {
        {.key = "code", .label = {"Account Code", "Code du compte", "Msimbo wa Akaunti"}, .required = true},
        {.key = "name", .label = {"Account Name", "Nom du compte", "Jina la Akaunti"}, .required = true},
        {.key = "type", .label = {"Account Type", "Type de Compte", "Aina ya Akaunti"}, .type = ErpFieldType::staticDropdown,
         .required = true, .options = _coaTypeOptions()},
        {.key = "parent_id", .label = {"Parent Account", "Compte parent", "Akaunti Kuu"}, .type = ErpFieldType::apiDropdown,
         .optionsModule = "accounting", .optionsResource = "accounts", .optionLabelKey = "name", .optionValueKey = "id"},
        {.key = "description", .label = {"Description", "Description", "Maelezo"}, .type = ErpFieldType::multiline, .maxLines = 3},
    };
}

// ---- list

ErpListConfig ChartOfAccountsListPage::config(int reloadCounter, std::function<QWidget *(QWidget *)> emptyContent)
{
    return {
        .module = "accounting",
        .resource = "accounts",
        .title = kCoaTitle,
        .breadcrumbs = {kCoaAccountingCrumb, kCoaTitle},
        .columns = {
            {.label = {"Code", "Code", "Code"}, .key = "code"},
            {.label = {"Account Name", "Nom du compte", "Jina la Akaunti"}, .key = "name"},
            {.label = {"Type", "Type", "Aina"}, .key = "type"},
        },
        .addRoute = "/accounting/chart-of-accounts/add",
        .recordRoute = "/accounting/chart-of-accounts",
        .showImport = true,
        .emptyContent = std::move(emptyContent),
        .identityKey = QString::number(reloadCounter),
    };
}

ChartOfAccountsListPage::ChartOfAccountsListPage(QWidget *parent)
    : QWidget(parent)
{
    m_seed = new PageAction(this, PageAction::Mode::Exclusive);
    // A seeding run that ends in a transport failure must not leave the button disabled.
    connect(m_seed, &PageAction::busyChanged, this, [this](bool busy) {
        m_seeding = busy;
        renderSeedButton();
    });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_list = new ErpListPage(config(m_reloadCounter, [this](QWidget *p) { return buildEmptyState(p); }), this);
    column->addWidget(m_list);
}

QWidget *ChartOfAccountsListPage::buildEmptyState(QWidget *parent)
{
    auto *view = new QWidget(parent);
    view->setObjectName(QStringLiteral("coaEmptyState"));
    auto *column = new QVBoxLayout(view);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(12);
    auto *icon = new QLabel(view);
    icon->setPixmap(VandoIcons::pixmap(QStringLiteral("account_tree"), 56, erptone::hint()));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto *text = new QLabel(tr3(QStringLiteral("No accounts have been configured yet."), QStringLiteral("Aucun compte n'a encore été configuré."),
                                QStringLiteral("Hakuna akaunti zilizosanidiwa bado.")),
                            view);
    text->setObjectName(QStringLiteral("coaEmptyText"));
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    m_seedButton = new QPushButton(view);
    m_seedButton->setObjectName(QStringLiteral("seedDefaultAccounts"));
    connect(m_seedButton, &QPushButton::clicked, this, [this] { _seedDefaults(); });
    // While seeding, a small progress indicator takes the icon's place inside the button.
    auto *spinner = new VandoSpinner(14, 2, m_seedButton);
    spinner->setObjectName(QStringLiteral("seedDefaultAccountsProgress"));
    spinner->setColor(erptone::onFilled());
    spinner->hide();
    column->addWidget(m_seedButton, 0, Qt::AlignCenter);
    renderSeedButton();
    return view;
}

void ChartOfAccountsListPage::renderSeedButton()
{
    if (!m_seedButton)
        return;
    // The label is English in every language.
    m_seedButton->setEnabled(!m_seeding);
    m_seedButton->setText(m_seeding ? QStringLiteral("Seeding accounts...") : QStringLiteral("Seed default accounts"));
    // An empty icon of the same size keeps the room the indicator is drawn in.
    QPixmap room(18, 18);
    room.fill(Qt::transparent);
    m_seedButton->setIcon(m_seeding ? QIcon(room) : VandoIcons::icon(QStringLiteral("auto_fix_high"), erptone::onFilled(), 18));
    if (auto *spinner = m_seedButton->findChild<QWidget *>(QStringLiteral("seedDefaultAccountsProgress"))) {
        spinner->setVisible(m_seeding);
        spinner->move(14, (m_seedButton->sizeHint().height() - spinner->sizeHint().height()) / 2);
    }
}

void ChartOfAccountsListPage::_seedDefaults()
{
    m_seed->run(
        [] { return ApiClient::instance().post(QStringLiteral("/accounting/accounts/seed-defaults"), Json::object()); },
        [this](ApiResponse response) {
            if (response.isSuccess()) {
                ++m_reloadCounter;
                m_list->setConfig(config(m_reloadCounter, [this](QWidget *p) { return buildEmptyState(p); }));
            }
            VandoSnack::show(this, response.isSuccess() ? SnackTone::success : SnackTone::error, response.message());
        });
}

// ---- detail

ErpDetailConfig ChartOfAccountDetailPage::config(const QString &id)
{
    QList<ErpField> fields = _chartOfAccountFormFields();
    for (ErpField &field : fields)
        field.required = false;
    return {
        .module = "accounting",
        .resource = "accounts",
        .recordId = id,
        .title = {"Account", "Compte", "Akaunti"},
        .breadcrumbs = {kCoaAccountingCrumb, kCoaTitle, {"Detail", "Détail", "Maelezo"}},
        .fields = fields,
        .recordRoute = "/accounting/chart-of-accounts",
        .backRoute = "/accounting/chart-of-accounts",
    };
}

ChartOfAccountDetailPage::ChartOfAccountDetailPage(QString id, QWidget *parent)
    : QWidget(parent)
{
    m_related = new PageAction(this, PageAction::Mode::LatestWins);
    m_related->setShowsFailures(false);
    connect(m_related, &PageAction::failed, this, [this](const QString &message) {
        m_error = message;
        m_loading = false;
        renderSections();
    });
    connect(m_related, &PageAction::busyChanged, this, [this](bool busy) {
        if (!busy && m_loading) {
            m_loading = false;
            renderSections();
        }
    });
    ErpDetailConfig cfg = config(id);
    cfg.extraSections = {
        [this](QWidget *p) { return _childrenSection(p); },
        [this](QWidget *p) { return _linkedBanksSection(p); },
    };
    cfg.onLoaded = [this](const Json &record) { _loadRelated(json::text(record, "id")); };
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_detail = new ErpDetailPage(std::move(cfg), this);
    column->addWidget(m_detail);
}

QList<Json> ChartOfAccountDetailPage::childrenOf(const QList<Json> &accounts, const QString &id)
{
    QList<Json> children;
    for (const Json &account : accounts)
        if (json::text(account, "parent_id") == id)
            children.append(account);
    // By code as text, character by character: "100" before "20".
    std::stable_sort(children.begin(), children.end(), [](const Json &a, const Json &b) {
        return json::text(a, "code") < json::text(b, "code");
    });
    return children;
}

QList<Json> ChartOfAccountDetailPage::banksOf(const QList<Json> &banks, const QString &id)
{
    QList<Json> linked;
    for (const Json &bank : banks)
        if (json::text(bank, "coa_account_id") == id)
            linked.append(bank);
    return linked;
}

void ChartOfAccountDetailPage::_loadRelated(const QString &id)
{
    if (id.isEmpty())
        return;
    m_loading = true;
    m_error.reset();
    renderSections();
    m_related->run([] { return coaFetchRelated(); },
                   [this, id](std::pair<QList<Json>, QList<Json>> rows) {
                       m_children = childrenOf(rows.first, id);
                       m_banks = banksOf(rows.second, id);
                       m_loading = false;
                       renderSections();
                   });
}

QWidget *ChartOfAccountDetailPage::_childrenSection(QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("coaChildrenSection"));
    new QVBoxLayout(box);
    m_childrenBox = box;
    renderChildren();
    return box;
}

QWidget *ChartOfAccountDetailPage::_linkedBanksSection(QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("coaBanksSection"));
    new QVBoxLayout(box);
    m_banksBox = box;
    renderBanks();
    return box;
}

void ChartOfAccountDetailPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        renderSections();
    QWidget::changeEvent(event);
}

void ChartOfAccountDetailPage::renderSections()
{
    renderChildren();
    renderBanks();
}

void ChartOfAccountDetailPage::renderChildren()
{
    if (!m_childrenBox)
        return;
    QLayout *column = m_childrenBox->layout();
    coaClear(column);
    if (m_loading && m_children.isEmpty() && !m_error) {
        auto *spinner = new VandoSpinner(24, 3, m_childrenBox);
        spinner->setObjectName(QStringLiteral("coaChildrenLoading"));
        column->addWidget(spinner);
        column->setAlignment(spinner, Qt::AlignCenter);
        return;
    }
    column->addWidget(coaHeading(QStringLiteral("Child accounts"), m_childrenBox));
    if (m_error) {
        column->addWidget(coaNote(QStringLiteral("Could not load related accounts: ") + *m_error, true, m_childrenBox, "coaChildrenError"));
        return;
    }
    if (m_children.isEmpty()) {
        column->addWidget(coaNote(tr3(QStringLiteral("No child accounts linked to this account."),
                                      QStringLiteral("Aucun sous-compte n'est associé à ce compte."),
                                      QStringLiteral("Hakuna akaunti ndogo zilizounganishwa na akaunti hii.")),
                                  false, m_childrenBox, "coaChildrenEmpty"));
        return;
    }
    for (const Json &child : m_children) {
        const QString id = json::text(child, "id");
        const QString route = isAddressableSegment(id) ? pathWithId(QStringLiteral("/accounting/chart-of-accounts"), id) : QString();
        column->addWidget(new CoaRelatedRow(coaTextOrDash(child, "name"), json::text(child, "type"), json::text(child, "code"), route, m_childrenBox));
    }
}

void ChartOfAccountDetailPage::renderBanks()
{
    if (!m_banksBox)
        return;
    QLayout *column = m_banksBox->layout();
    coaClear(column);
    if (m_loading && m_banks.isEmpty() && !m_error)
        return;
    column->addWidget(coaHeading(QStringLiteral("Linked bank accounts"), m_banksBox));
    if (m_error) {
        column->addWidget(coaNote(QStringLiteral("Could not load linked bank accounts: ") + *m_error, true, m_banksBox, "coaBanksError"));
        return;
    }
    if (m_banks.isEmpty()) {
        column->addWidget(coaNote(tr3(QStringLiteral("No bank account is linked to this GL account yet."),
                                      QStringLiteral("Aucun compte bancaire n'est encore associé à ce compte du grand livre."),
                                      QStringLiteral("Hakuna akaunti ya benki iliyounganishwa na akaunti hii ya leja kuu bado.")),
                                  false, m_banksBox, "coaBanksEmpty"));
        return;
    }
    for (const Json &bank : m_banks) {
        const QString id = json::text(bank, "id");
        const QString route = isAddressableSegment(id) ? pathWithId(QStringLiteral("/accounting/bank-accounts"), id) : QString();
        column->addWidget(new CoaRelatedRow(coaTextOrDash(bank, "name"), coaTextOrDash(bank, "account_number"), json::text(bank, "currency"), route, m_banksBox));
    }
}

// ---- forms

ErpFormConfig ChartOfAccountAddPage::config()
{
    return {
        .module = "accounting",
        .resource = "accounts",
        .title = {"Add Account", "Add Account", "Add Account"},
        .breadcrumbs = {kCoaAccountingCrumb, kCoaTitle, {"Add", "Ajouter", "Ongeza"}},
        .fields = _chartOfAccountFormFields(),
        .returnTo = "/accounting/chart-of-accounts",
    };
}

ErpFormConfig ChartOfAccountEditPage::config(const QString &id)
{
    ErpFormConfig cfg = ChartOfAccountAddPage::config();
    cfg.title = {"Edit Account", "Modifier le compte", "Hariri akaunti"};
    cfg.breadcrumbs = {kCoaAccountingCrumb, kCoaTitle, {"Edit", "Modifier", "Hariri"}};
    cfg.recordId = id;
    return cfg;
}

} // namespace vando::accounting
