#include "vando_business/features/erp_approvals/approvals_page.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/services/app_date_format.h"
#include "vando_business/features/erp_approvals/mc_overview_page.h"
#include "vando_business/features/erp_approvals/mc_rules_page.h"
#include "vando_business/shared/documents/confirm_dialog.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/bottom_dialog.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

namespace vando::approvals {

namespace approval_text {
const Tr3 approvals{"Approvals", "Approbations", "Idhini"};
const Tr3 subtitle{"Maker-checker queue — review pending actions", "File maker-checker — actions en attente",
                   "Foleni ya maker-checker — kagua vitendo vinavyosubiri"};
const Tr3 compliance{"Compliance", "Conformité", "Uzingatiaji"};
const Tr3 queue{"Checker Queue", "File d'attente du vérificateur", "Foleni ya Mkaguzi"};
const Tr3 submissions{"My Submissions", "Mes soumissions", "Mawasilisho Yangu"};
const Tr3 noItems{"No items", "Aucun élément", "Hakuna vipengele"};
const Tr3 refresh{"Refresh", "Actualiser", "Onyesha upya"};
const Tr3 retry{"Retry", "Réessayer", "Jaribu tena"};
const Tr3 by{" by ", " par ", " na "};
const Tr3 unknown{"Unknown", "Inconnue", "Haijulikani"};
const Tr3 status{"Status", "Statut", "Hali"};
const Tr3 module{"Module", "Module", "Moduli"};
const Tr3 resource{"Resource", "Ressource", "Rasilimali"};
const Tr3 action{"Action", "Action", "Kitendo"};
const Tr3 maker{"Maker", "Créateur", "Mtengenezaji"};
const Tr3 name{"Name", "Nom", "Jina"};
const Tr3 email{"Email", "E-mail", "Barua pepe"};
const Tr3 role{"Role", "Rôle", "Jukumu"};
const Tr3 submitted{"Submitted", "Soumis", "Imewasilishwa"};
const Tr3 makerNotes{"Maker Notes", "Notes de l'initiateur", "Maelezo ya Mtengenezaji"};
const Tr3 checker{"Checker", "Vérificateur", "Mkaguzi"};
const Tr3 reviewed{"Reviewed", "Examiné le", "Imekaguliwa"};
const Tr3 checkerNotes{"Checker Notes", "Notes du validateur", "Maelezo ya Mkaguzi"};
const Tr3 payload{"Payload", "Contenu", "Yaliyomo"};
const Tr3 noPayload{"(no payload)", "(aucune charge utile)", "(hakuna data)"};
const Tr3 approve{"Approve", "Approuver", "Idhinisha"};
const Tr3 reject{"Reject", "Rejeter", "Kataa"};
const Tr3 cancelSubmission{"Cancel Submission", "Annuler la soumission", "Ghairi Uwasilishaji"};
const Tr3 editResubmit{"Edit & Resubmit", "Modifier et soumettre à nouveau", "Hariri na uwasilishe tena"};
const Tr3 notesOptional{"Notes (optional)", "Notes (facultatif)", "Maelezo (hiari)"};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 sureCancel{"Are you sure you want to cancel this submission?", "Êtes-vous sûr de vouloir annuler cette soumission ?",
                     "Je, una uhakika unataka kughairi uwasilishaji huu?"};
const Tr3 no{"No", "Non", "Hapana"};
const Tr3 yesCancel{"Yes, Cancel", "Oui, annuler", "Ndiyo, Ghairi"};
const Tr3 editSubmission{"Edit Submission", "Modifier la soumission", "Hariri wasilisho"};
const Tr3 payloadJson{"Payload JSON", "Données JSON", "Data za JSON"};
const Tr3 makerNotesOptional{"Maker Notes (optional)", "Notes du préparateur (facultatif)", "Maelezo ya mtayarishaji (si lazima)"};
const Tr3 save{"Save", "Enregistrer", "Hifadhi"};
const Tr3 approved{"Change approved and executed", "Modification approuvée et exécutée", "Mabadiliko yameidhinishwa na kutekelezwa"};
const Tr3 rejected{"Change rejected", "Modification rejetée", "Mabadiliko yamekataliwa"};
const Tr3 cancelled{"Submission cancelled", "Soumission annulée", "Uwasilishaji umeghairiwa"};
const Tr3 updated{"Submission updated successfully", "Soumission mise à jour", "Wasilisho limesasishwa"};
const Tr3 payloadRequired{"Payload is required", "Les données sont requises", "Data zinahitajika"};
const Tr3 payloadInvalid{"Payload must be valid JSON", "Les données doivent être au format JSON valide", "Data lazima ziwe JSON halali"};
} // namespace approval_text

namespace {

QString approvalText(const Json &item, std::string_view key)
{
    const Json *value = json::find(item, key);
    return value ? json::textForm(*value).value_or(QString()) : QString();
}

QString approvalFailure(std::exception_ptr error)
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

QString approvalTime(const QString &iso)
{
    const QDateTime moment = QDateTime::fromString(iso.trimmed(), Qt::ISODateWithMs);
    if (!moment.isValid())
        return {};
    return AppDateFormat::instance().formatDateTime(moment);
}

QString approvalModuleIcon(const QString &module)
{
    if (module == QLatin1String("accounting"))
        return QStringLiteral("account_balance");
    if (module == QLatin1String("hrm"))
        return QStringLiteral("people");
    if (module == QLatin1String("scm"))
        return QStringLiteral("local_shipping");
    if (module == QLatin1String("auth"))
        return QStringLiteral("lock");
    return QStringLiteral("receipt");
}

// A colour of the page's design as text on the theme's cards.
QColor approvalInk(const QColor &colour)
{
    return VandoTheme::readableOn(colour, VandoTheme::current().palette.card);
}

// A fill under white text (an action button, a count badge): the colour darkened just enough for
// the text to read.
QColor approvalFillUnderWhite(const QColor &colour)
{
    return VandoTheme::readableOn(colour, Qt::white);
}

QColor approvalHint()
{
    return VandoTheme::current().palette.textSecondary;
}

QLabel *approvalPill(const QString &text, const QString &color, QWidget *parent)
{
    const VandoTheme::ChipColors chip = VandoTheme::chipColors(QColor(color));
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("statusPill"));
    label->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 9px; padding: 2px 8px; font-size: 11px;")
                             .arg(chip.text.name(), chip.fill.name(QColor::HexArgb)));
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return label;
}

class ApprovalCard : public QFrame {
public:
    ApprovalCard(std::function<void()> onTap, QWidget *parent) : QFrame(parent), m_onTap(std::move(onTap)) { setCursor(Qt::PointingHandCursor); }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QFrame::mouseReleaseEvent(event);
        if (rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

void approvalSwap(QVBoxLayout *layout, QWidget *&current, QWidget *next)
{
    if (current) {
        current->hide();
        current->deleteLater();
    }
    current = next;
    layout->addWidget(next, 1);
}

// One page of approvals for either tab: the object rows, or the reason the load failed.
struct ApprovalRows {
    QList<Json> rows;
    std::optional<QString> error;
};

QCoro::Task<ApprovalRows> fetchApprovalRows(ApiClient *api, QueryParams query)
{
    ApprovalRows result;
    const QString path = QStringLiteral("/compliance/approvals");
    std::optional<ApiResponse> response;
    try {
        response = co_await api->get(path, query);
    } catch (...) {
        result.error = approvalFailure(std::current_exception());
        co_return result;
    }
    if (!response->isSuccess()) {
        result.error = response->message();
        co_return result;
    }
    for (const Json &row : response->list())
        if (row.is_object())
            result.rows << row;
    co_return result;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Page

ApprovalsPage::ApprovalsPage(int initialTab, QWidget *parent)
    : QWidget(parent), m_api(&ApiClient::instance()), m_initialTab(std::clamp(initialTab, 0, 1))
{
    setObjectName(QStringLiteral("approvalsPage"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(24, 24, 24, 24);
    render();
    loadInbox();
    loadSubmissions();
}

const QStringList &ApprovalsPage::statusFilters()
{
    static const QStringList filters{"PENDING", "APPROVED", "SELF_APPROVED", "REJECTED", "CANCELLED", "ALL"};
    return filters;
}

QString ApprovalsPage::cardStatusColor(const QString &status)
{
    static const QHash<QString, QString> colors{{"PENDING", "#FF9800"}, {"APPROVED", "#20C997"}, {"SELF_APPROVED", "#009688"},
                                                {"REJECTED", "#FF4D4F"}, {"CANCELLED", "#5A607F"}, {"EXPIRED", "#E57373"}};
    return colors.value(status, QStringLiteral("#5A607F"));
}

QString ApprovalsPage::sheetStatusColor(const QString &status)
{
    return status == QLatin1String("EXPIRED") ? QStringLiteral("#5A607F") : cardStatusColor(status);
}

int ApprovalsPage::currentTab() const
{
    return m_tabs ? m_tabs->currentIndex() : m_initialTab;
}

int ApprovalsPage::pendingCount() const
{
    int count = 0;
    for (const Json &item : m_queue)
        if (json::find(item, "status") && json::find(item, "status")->is_string() && approvalText(item, "status") == QLatin1String("PENDING"))
            ++count;
    return count;
}

void ApprovalsPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || (event->type() == QEvent::PaletteChange && VandoTheme::current().isDark() != m_builtDark))
        render();
}

void ApprovalsPage::setStatusFilter(const QString &status)
{
    m_filter = status;
    render();
    loadInbox();
}

QCoro::Task<> ApprovalsPage::loadInbox()
{
    QPointer<ApprovalsPage> self(this);
    m_queueLoading = true;
    m_queueError.reset();
    render();
    QueryParams query{{QStringLiteral("my_queue"), m_filter == QLatin1String("PENDING") ? QStringLiteral("true") : QStringLiteral("false")}};
    if (m_filter != QLatin1String("ALL"))
        query.append({QStringLiteral("status"), m_filter});
    query.append({QStringLiteral("page_size"), QStringLiteral("50")});
    ApprovalRows answer = co_await fetchApprovalRows(m_api, query);
    if (!self)
        co_return;
    if (answer.error)
        m_queueError = answer.error;
    else
        m_queue = std::move(answer.rows);
    m_queueLoading = false;
    render();
    Q_EMIT inboxLoaded();
}

QCoro::Task<> ApprovalsPage::loadSubmissions()
{
    QPointer<ApprovalsPage> self(this);
    m_submissionsLoading = true;
    m_submissionsError.reset();
    render();
    const QueryParams query{{QStringLiteral("my_submissions"), QStringLiteral("true")}, {QStringLiteral("page_size"), QStringLiteral("50")}};
    ApprovalRows answer = co_await fetchApprovalRows(m_api, query);
    if (!self)
        co_return;
    if (answer.error)
        m_submissionsError = answer.error;
    else
        m_submissions = std::move(answer.rows);
    m_submissionsLoading = false;
    render();
    Q_EMIT submissionsLoaded();
}

void ApprovalsPage::openDetail(const Json &item, bool checker, bool maker)
{
    auto *dialog = new VandoBottomDialog(this);
    dialog->setObjectName(QStringLiteral("approvalSheetDialog"));
    dialog->setMaxWidth(760);
    dialog->resize(width(), int(height() * 0.75));
    QPointer<VandoBottomDialog> guard(dialog);
    QPointer<ApprovalsPage> self(this);
    auto *sheet = new ApprovalDetailSheet(
        item,
        [guard, self] {
            if (guard)
                guard->accept();
            if (self) {
                self->loadInbox();
                self->loadSubmissions();
            }
        },
        maker, checker, dialog);
    connect(sheet, &ApprovalDetailSheet::closeRequested, dialog, &QDialog::reject);
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->contentLayout()->addWidget(sheet);
    dialog->open();
}

QWidget *ApprovalsPage::changeList(const QString &name, const QList<Json> &items, bool loading, const std::optional<QString> &error,
                                   bool checker, std::function<void()> reload, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(name + QStringLiteral("List"));
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 8, 0, 0);
    auto centred = [&](QWidget *w) {
        v->addStretch(1);
        v->addWidget(w, 0, Qt::AlignCenter);
    };
    if (loading) {
        centred(new VandoSpinner(32, 3, box));
        v->addStretch(1);
        return box;
    }
    if (error) {
        auto *label = new QLabel(*error, box);
        label->setObjectName(name + QStringLiteral("Error"));
        label->setWordWrap(true);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(approvalInk(QColor("#FF4D4F")).name()));
        centred(label);
        auto *retry = new QPushButton(VandoIcons::icon(QStringLiteral("refresh"), Qt::white, 18), approval_text::retry.text(), box);
        retry->setObjectName(name + QStringLiteral("Retry"));
        connect(retry, &QPushButton::clicked, this, [reload] { reload(); });
        v->addWidget(retry, 0, Qt::AlignCenter);
        v->addStretch(1);
        return box;
    }
    if (items.isEmpty()) {
        auto *icon = new QLabel(box);
        icon->setPixmap(VandoIcons::pixmap(QStringLiteral("task_alt"), 48, approvalHint()));
        centred(icon);
        auto *label = new QLabel(approval_text::noItems.text(), box);
        label->setObjectName(name + QStringLiteral("Empty"));
        label->setStyleSheet(QStringLiteral("color: %1;").arg(approvalHint().name()));
        v->addWidget(label, 0, Qt::AlignCenter);
        auto *refresh = new QPushButton(VandoIcons::icon(QStringLiteral("refresh"), VandoTheme::current().palette.primaryText, 18),
                                        approval_text::refresh.text(), box);
        refresh->setObjectName(name + QStringLiteral("Refresh"));
        refresh->setFlat(true);
        connect(refresh, &QPushButton::clicked, this, [reload] { reload(); });
        v->addWidget(refresh, 0, Qt::AlignCenter);
        v->addStretch(1);
        return box;
    }
    auto *scroll = new QScrollArea(box);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *holder = new QWidget(scroll);
    auto *list = new QVBoxLayout(holder);
    const bool wide = window()->width() >= 720;
    for (int i = 0; i < items.size(); ++i) {
        const Json item = items[i];
        auto *card = new ApprovalCard([this, item, checker] { openDetail(item, checker, !checker); }, holder);
        card->setObjectName(name + QStringLiteral("Card_") + QString::number(i));
        card->setStyleSheet(QStringLiteral("QFrame { border: 1px solid %1; border-radius: 10px; }").arg(VandoTheme::current().palette.border.name()));
        auto *h = new QHBoxLayout(card);
        auto *icon = new QLabel(card);
        const VandoTheme::ChipColors moduleTones = VandoTheme::chipColors(VandoTheme::current().palette.primary);
        icon->setPixmap(VandoIcons::pixmap(approvalModuleIcon(approvalText(item, "module").toLower()), 22, moduleTones.text));
        icon->setFixedSize(36, 36);
        icon->setAlignment(Qt::AlignCenter);
        icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 18px; border: none;").arg(moduleTones.fill.name(QColor::HexArgb)));
        h->addWidget(icon);
        auto *texts = new QVBoxLayout;
        const QString title = approvalText(item, "module").toUpper() + QStringLiteral(" · ") + approvalText(item, "resource").replace(QLatin1Char('_'), QLatin1Char(' ')).toUpper();
        const QString status = json::has(item, "status") ? approvalText(item, "status") : QStringLiteral("PENDING");
        auto *titleLabel = new QLabel(title, card);
        titleLabel->setObjectName(QStringLiteral("cardTitle"));
        titleLabel->setStyleSheet(QStringLiteral("font-weight: 600; border: none;"));
        QLabel *statusPill = approvalPill(status, cardStatusColor(status), card);
        if (wide) {
            auto *row = new QHBoxLayout;
            row->addWidget(titleLabel, 1);
            row->addWidget(statusPill);
            texts->addLayout(row);
        } else {
            titleLabel->setWordWrap(true);
            texts->addWidget(titleLabel);
            texts->addWidget(statusPill);
        }
        QString makerName = approvalText(item, "maker_name");
        if (!json::has(item, "maker_name"))
            makerName = json::has(item, "maker_email") ? approvalText(item, "maker_email") : approval_text::unknown.text();
        auto *subtitle = new QLabel(approvalText(item, "action") + approval_text::by.text() + makerName, card);
        subtitle->setObjectName(QStringLiteral("cardSubtitle"));
        subtitle->setStyleSheet(QStringLiteral("border: none;"));
        texts->addWidget(subtitle);
        if (const QString when = approvalTime(approvalText(item, "created_at")); !when.isEmpty()) {
            auto *date = new QLabel(when, card);
            date->setObjectName(QStringLiteral("cardDate"));
            date->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; border: none;").arg(approvalHint().name()));
            texts->addWidget(date);
        }
        h->addLayout(texts, 1);
        auto *chevron = new QLabel(card);
        chevron->setPixmap(VandoIcons::pixmap(QStringLiteral("chevron_right"), 20, approvalHint()));
        chevron->setStyleSheet(QStringLiteral("border: none;"));
        h->addWidget(chevron);
        list->addWidget(card);
    }
    list->addStretch(1);
    scroll->setWidget(holder);
    v->addWidget(scroll, 1);
    return box;
}

void ApprovalsPage::render()
{
    const int tab = m_tabs ? m_tabs->currentIndex() : m_initialTab;
    m_builtDark = VandoTheme::current().isDark();
    auto *body = new QWidget(this);
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(buildVandoPageHeader(approval_text::approvals.text(), {},
                                      QStringList{approval_text::compliance.text(), approval_text::approvals.text()},
                                      approval_text::subtitle.text(), body));
    m_tabs = new QTabWidget(body);
    m_tabs->setObjectName(QStringLiteral("approvalsTabs"));
    m_tabs->tabBar()->setExpanding(window()->width() >= 720);

    auto *inbox = new QWidget(m_tabs);
    auto *iv = new QVBoxLayout(inbox);
    auto *chips = new QWidget(inbox);
    auto *flow = new FlowLayout(chips, 6, 6);
    for (const QString &code : statusFilters()) {
        auto *chip = new QPushButton(code, chips);
        chip->setObjectName(QStringLiteral("filter_") + code);
        chip->setCheckable(true);
        VandoTheme::setStyleProperty(chip, "vandoChip", true);
        chip->setChecked(code == m_filter);
        connect(chip, &QPushButton::clicked, this, [this, code] { setStatusFilter(code); });
        flow->addWidget(chip);
    }
    iv->addWidget(chips);
    iv->addWidget(changeList(QStringLiteral("queue"), m_queue, m_queueLoading, m_queueError, true, [this] { loadInbox(); }, inbox), 1);
    const QColor tabIcon = VandoTheme::current().palette.primaryText;
    m_tabs->addTab(inbox, VandoIcons::icon(QStringLiteral("inbox"), tabIcon, 18), approval_text::queue.text());
    if (const int pending = pendingCount(); pending > 0) {
        auto *badge = new QLabel(QString::number(pending), m_tabs);
        badge->setObjectName(QStringLiteral("pendingBadge"));
        badge->setStyleSheet(QStringLiteral("background: %1; color: white; font-weight: 700; font-size: 10px; border-radius: 8px; padding: 1px 6px;")
                                 .arg(approvalFillUnderWhite(QColor("#FF4D4F")).name()));
        m_tabs->tabBar()->setTabButton(0, QTabBar::RightSide, badge);
    }
    m_tabs->addTab(changeList(QStringLiteral("submissions"), m_submissions, m_submissionsLoading, m_submissionsError, false,
                              [this] { loadSubmissions(); }, m_tabs),
                   VandoIcons::icon(QStringLiteral("send"), tabIcon, 18), approval_text::submissions.text());
    m_tabs->setCurrentIndex(tab);
    v->addWidget(m_tabs, 1);
    approvalSwap(m_layout, m_body, body);
}

// ---------------------------------------------------------------------------------------------
// Sheet

ApprovalDetailSheet::ApprovalDetailSheet(Json item, std::function<void()> onChanged, bool maker, bool checker, QWidget *parent)
    : QWidget(parent), m_api(&ApiClient::instance()), m_item(std::move(item)), m_onChanged(std::move(onChanged)), m_maker(maker),
      m_checker(checker)
{
    setObjectName(QStringLiteral("approvalSheet"));
    m_layout = new QVBoxLayout(this);
    render();
}

QString ApprovalDetailSheet::prettyJson(const Json &item)
{
    const Json *value = json::find(item, "payload");
    QString text;
    if (value && value->is_string())
        text = approvalText(item, "payload");
    else if (value && !value->is_null())
        text = QString::fromStdString(value->dump());
    if (text.isEmpty() || text == QLatin1String("{}"))
        return approval_text::noPayload.text();
    const auto parsed = json::parse(text);
    if (!parsed)
        return text;
    return QString::fromStdString(parsed->dump(2));
}

void ApprovalDetailSheet::render()
{
    auto *body = new QWidget(this);
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(8, 8, 8, 8);
    auto *head = new QHBoxLayout;
    auto *icon = new QLabel(body);
    icon->setPixmap(VandoIcons::pixmap(QStringLiteral("verified"), 22, VandoTheme::current().palette.primaryText));
    head->addWidget(icon);
    const QString resource = approvalText(m_item, "resource").replace(QLatin1Char('_'), QLatin1Char(' '));
    auto *title = new QLabel(approvalText(m_item, "module") + QStringLiteral(" · ") + resource + QStringLiteral(" · ") + approvalText(m_item, "action"), body);
    title->setObjectName(QStringLiteral("sheetTitle"));
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    head->addWidget(title, 1);
    auto *close = new QToolButton(body);
    close->setObjectName(QStringLiteral("sheetClose"));
    close->setIcon(VandoIcons::icon(QStringLiteral("close"), approvalHint(), 18));
    connect(close, &QToolButton::clicked, this, &ApprovalDetailSheet::closeRequested);
    head->addWidget(close);
    v->addLayout(head);

    auto *scroll = new QScrollArea(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *cv = new QVBoxLayout(content);
    const bool wide = window()->width() >= 520;
    auto row = [&](const Tr3 &label, const QString &value, const QString &color = {}, const QString &name = {}) {
        auto *r = new QWidget(content);
        auto *layout = wide ? static_cast<QBoxLayout *>(new QHBoxLayout(r)) : static_cast<QBoxLayout *>(new QVBoxLayout(r));
        layout->setContentsMargins(0, 2, 0, 2);
        auto *l = new QLabel(label.text(), r);
        l->setStyleSheet(QStringLiteral("color: %1;").arg(approvalHint().name()));
        if (wide)
            l->setFixedWidth(110);
        auto *val = new QLabel(value, r);
        val->setObjectName(name.isEmpty() ? QStringLiteral("detailValue") : name);
        val->setWordWrap(true);
        val->setStyleSheet(QStringLiteral("font-weight: 500;") + (color.isEmpty() ? QString() : QStringLiteral(" color: %1;").arg(approvalInk(QColor(color)).name())));
        layout->addWidget(l);
        layout->addWidget(val, 1);
        cv->addWidget(r);
    };
    auto heading = [&](const Tr3 &text) {
        auto *h = new QLabel(text.text(), content);
        h->setStyleSheet(QStringLiteral("font-weight: 700; margin-top: 8px;"));
        cv->addWidget(h);
    };
    const QString status = approvalText(m_item, "status");
    row(approval_text::status, status, ApprovalsPage::sheetStatusColor(status), QStringLiteral("sheetStatus"));
    row(approval_text::module, approvalText(m_item, "module"));
    row(approval_text::resource, resource);
    row(approval_text::action, approvalText(m_item, "action"));
    heading(approval_text::maker);
    const QList<std::pair<Tr3, QString>> makerRows{{approval_text::name, approvalText(m_item, "maker_name")},
                                                    {approval_text::email, approvalText(m_item, "maker_email")},
                                                    {approval_text::role, approvalText(m_item, "maker_role")},
                                                    {approval_text::submitted, approvalTime(approvalText(m_item, "created_at"))},
                                                    {approval_text::makerNotes, approvalText(m_item, "maker_notes")}};
    for (const auto &[label, value] : makerRows)
        if (!value.isEmpty())
            row(label, value);
    if (!approvalText(m_item, "checker_name").isEmpty()) {
        heading(approval_text::checker);
        row(approval_text::name, approvalText(m_item, "checker_name"));
        if (const QString when = approvalTime(approvalText(m_item, "reviewed_at")); !when.isEmpty())
            row(approval_text::reviewed, when);
        if (const QString notes = approvalText(m_item, "checker_notes"); !notes.isEmpty())
            row(approval_text::checkerNotes, notes);
    }
    heading(approval_text::payload);
    auto *payload = new QLabel(prettyJson(m_item), content);
    payload->setObjectName(QStringLiteral("sheetPayload"));
    payload->setTextInteractionFlags(Qt::TextSelectableByMouse);
    payload->setStyleSheet(QStringLiteral("font-family: monospace; border: 1px solid %1; border-radius: 6px; padding: 8px;")
                               .arg(VandoTheme::current().palette.border.name()));
    cv->addWidget(payload);

    const bool pending = status == QLatin1String("PENDING");
    auto button = [&](const QString &name, const Tr3 &label, const QString &iconName, const QString &color) {
        auto *b = new QPushButton(VandoIcons::icon(iconName, color.isEmpty() ? approvalHint() : QColor(Qt::white), 18), label.text(), content);
        b->setObjectName(name);
        if (!color.isEmpty())
            b->setStyleSheet(QStringLiteral("background: %1; color: white; padding: 6px 12px; border-radius: 6px;").arg(approvalFillUnderWhite(QColor(color)).name()));
        return b;
    };
    const bool sideBySide = window()->width() >= 720;
    if (pending && !m_busy && m_checker) {
        auto *pair = sideBySide ? static_cast<QBoxLayout *>(new QHBoxLayout) : static_cast<QBoxLayout *>(new QVBoxLayout);
        QPushButton *approveButton = button(QStringLiteral("sheetApprove"), approval_text::approve, QStringLiteral("check"), QStringLiteral("#20C997"));
        QPushButton *rejectButton = button(QStringLiteral("sheetReject"), approval_text::reject, QStringLiteral("cancel"), QStringLiteral("#FF4D4F"));
        connect(approveButton, &QPushButton::clicked, this, [this] { approve(); });
        connect(rejectButton, &QPushButton::clicked, this, [this] { reject(); });
        pair->addWidget(approveButton);
        pair->addWidget(rejectButton);
        cv->addLayout(pair);
        QPushButton *cancelButton = button(QStringLiteral("sheetCancel"), approval_text::cancelSubmission, QStringLiteral("delete"), {});
        cancelButton->setFlat(true);
        connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
        cv->addWidget(cancelButton, 0, Qt::AlignCenter);
    } else if (pending && !m_busy && m_maker) {
        auto *pair = sideBySide ? static_cast<QBoxLayout *>(new QHBoxLayout) : static_cast<QBoxLayout *>(new QVBoxLayout);
        QPushButton *editButton = button(QStringLiteral("sheetEdit"), approval_text::editResubmit, QStringLiteral("edit"), QStringLiteral("#5F63F2"));
        QPushButton *cancelButton = button(QStringLiteral("sheetCancel"), approval_text::cancelSubmission, QStringLiteral("delete"), {});
        cancelButton->setIcon(VandoIcons::icon(QStringLiteral("delete"), Qt::white, 18));
        connect(editButton, &QPushButton::clicked, this, [this] { editAndResubmit(); });
        connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
        pair->addWidget(editButton);
        pair->addWidget(cancelButton);
        cv->addLayout(pair);
    }
    if (m_busy)
        cv->addWidget(new VandoSpinner(28, 3, content), 0, Qt::AlignCenter);
    cv->addStretch(1);
    scroll->setWidget(content);
    v->addWidget(scroll, 1);
    approvalSwap(m_layout, m_body, body);
}

QCoro::Task<std::optional<QString>> ApprovalDetailSheet::askNotes(bool approving)
{
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("notesDialog"));
    const Tr3 &label = approving ? approval_text::approve : approval_text::reject;
    dialog->setWindowTitle(label.text());
    auto *v = new QVBoxLayout(dialog);
    v->addWidget(new QLabel(approval_text::notesOptional.text(), dialog));
    auto *notes = new QPlainTextEdit(dialog);
    notes->setObjectName(QStringLiteral("notesText"));
    notes->setMaximumHeight(80);
    v->addWidget(notes);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancelButton = new QPushButton(approval_text::cancel.text(), dialog);
    cancelButton->setObjectName(QStringLiteral("notesCancel"));
    auto *confirm = new QPushButton(label.text(), dialog);
    confirm->setObjectName(QStringLiteral("notesConfirm"));
    confirm->setStyleSheet(QStringLiteral("background: %1; color: white; padding: 4px 12px;")
                               .arg(approvalFillUnderWhite(QColor(approving ? "#20C997" : "#FF4D4F")).name()));
    connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    buttons->addWidget(cancelButton);
    buttons->addWidget(confirm);
    v->addLayout(buttons);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    const QString text = notes->toPlainText().trimmed();
    dialog->deleteLater();
    if (result != QDialog::Accepted)
        co_return std::nullopt;
    co_return text;
}

QCoro::Task<> ApprovalDetailSheet::approve()
{
    QPointer<ApprovalDetailSheet> self(this);
    const std::optional<QString> notes = co_await askNotes(true);
    if (!self || !notes)
        co_return;
    co_await decide(true, *notes);
}

QCoro::Task<> ApprovalDetailSheet::reject()
{
    QPointer<ApprovalDetailSheet> self(this);
    const std::optional<QString> notes = co_await askNotes(false);
    if (!self || !notes)
        co_return;
    co_await decide(false, *notes);
}

QCoro::Task<> ApprovalDetailSheet::decide(bool approving, QString notes)
{
    if (m_busy)
        co_return;
    const QString id = approvalText(m_item, "id");
    if (!isAddressableSegment(id))
        co_return;
    QPointer<ApprovalDetailSheet> self(this);
    m_busy = true;
    render();
    const QString path = pathWithId(QStringLiteral("/compliance/approvals"), id) + (approving ? QStringLiteral("/approve") : QStringLiteral("/reject"));
    const Json body{{"notes", notes.trimmed()}};
    std::optional<ApiResponse> response;
    try {
        response = co_await m_api->post(path, body);
    } catch (...) {
    }
    if (!self)
        co_return;
    if (response && response->isSuccess()) {
        VandoSnack::show(this, approving ? SnackTone::success : SnackTone::warning, (approving ? approval_text::approved : approval_text::rejected).text());
        m_busy = false;
        Q_EMIT actionFinished();
        if (m_onChanged)
            m_onChanged();
        co_return;
    }
    if (response)
        VandoSnack::show(this, SnackTone::error, response->message());
    m_busy = false;
    render();
    Q_EMIT actionFinished();
}

QCoro::Task<> ApprovalDetailSheet::cancel()
{
    if (m_busy)
        co_return;
    QPointer<ApprovalDetailSheet> self(this);
    const QString title = approval_text::cancelSubmission.text();
    const QString question = approval_text::sureCancel.text();
    const QString no = approval_text::no.text();
    const QString yesText = approval_text::yesCancel.text();
    const bool yes = co_await askConfirmation(this, title, question, no, yesText);
    const QString id = approvalText(m_item, "id");
    if (!self || !yes || !isAddressableSegment(id))
        co_return;
    m_busy = true;
    render();
    const QString path = pathWithId(QStringLiteral("/compliance/approvals"), id);
    std::optional<ApiResponse> response;
    try {
        response = co_await m_api->del(path);
    } catch (...) {
    }
    if (!self)
        co_return;
    m_busy = false;
    if (response && response->isSuccess()) {
        VandoSnack::show(this, SnackTone::info, approval_text::cancelled.text());
        Q_EMIT actionFinished();
        if (m_onChanged)
            m_onChanged();
        co_return;
    }
    if (response)
        VandoSnack::show(this, SnackTone::error, response->message());
    render();
    Q_EMIT actionFinished();
}

QCoro::Task<> ApprovalDetailSheet::editAndResubmit()
{
    if (m_busy)
        co_return;
    QPointer<ApprovalDetailSheet> self(this);
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("editSubmissionDialog"));
    dialog->setWindowTitle(approval_text::editSubmission.text());
    dialog->resize(640, 480);
    auto *v = new QVBoxLayout(dialog);
    v->addWidget(new QLabel(approval_text::payloadJson.text(), dialog));
    auto *payload = new QPlainTextEdit(prettyJson(m_item), dialog);
    payload->setObjectName(QStringLiteral("editPayload"));
    payload->setStyleSheet(QStringLiteral("font-family: monospace;"));
    v->addWidget(payload, 1);
    v->addWidget(new QLabel(approval_text::makerNotesOptional.text(), dialog));
    auto *notes = new QPlainTextEdit(approvalText(m_item, "maker_notes"), dialog);
    notes->setObjectName(QStringLiteral("editNotes"));
    notes->setMaximumHeight(80);
    v->addWidget(notes);
    auto *buttons = new QDialogButtonBox(dialog);
    auto *cancelButton = buttons->addButton(approval_text::cancel.text(), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("editCancel"));
    auto *saveButton = buttons->addButton(approval_text::save.text(), QDialogButtonBox::AcceptRole);
    saveButton->setObjectName(QStringLiteral("editSave"));
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    v->addWidget(buttons);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    const QString payloadText = payload->toPlainText();
    const QString notesText = notes->toPlainText();
    dialog->deleteLater();
    if (!self || result != QDialog::Accepted)
        co_return;
    co_await self->resubmit(payloadText, notesText);
}

QCoro::Task<> ApprovalDetailSheet::resubmit(QString payloadText, QString notes)
{
    if (m_busy)
        co_return;
    const QString text = payloadText.trimmed();
    if (text.isEmpty()) {
        VandoSnack::show(this, SnackTone::error, approval_text::payloadRequired.text());
        co_return;
    }
    const auto decoded = json::parse(text);
    const QString id = approvalText(m_item, "id");
    if (!decoded) {
        VandoSnack::show(this, SnackTone::error, approval_text::payloadInvalid.text());
        co_return;
    }
    if (!isAddressableSegment(id))
        co_return;
    QPointer<ApprovalDetailSheet> self(this);
    m_busy = true;
    render();
    const Json body{{"payload", *decoded}, {"maker_notes", notes.trimmed()}};
    const QString path = pathWithId(QStringLiteral("/compliance/approvals"), id);
    std::optional<ApiResponse> response;
    try {
        response = co_await m_api->patch(path, body);
    } catch (...) {
    }
    if (!self)
        co_return;
    m_busy = false;
    if (response && response->isSuccess()) {
        VandoSnack::show(this, SnackTone::success, approval_text::updated.text());
        Q_EMIT actionFinished();
        if (m_onChanged)
            m_onChanged();
        co_return;
    }
    if (response)
        VandoSnack::show(this, SnackTone::error, response->message());
    render();
    Q_EMIT actionFinished();
}

void registerApprovalsPages(PageRegistry &registry)
{
    registry.add(QStringLiteral("approvals/ApprovalsPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new ApprovalsPage(args.number(QStringLiteral("initialTab"), 0), parent);
    });
    registry.add(QStringLiteral("approvals/MCRulesPage"), [](const PageArgs &, QWidget *parent) -> QWidget * { return new MCRulesPage(parent); });
    registry.add(QStringLiteral("approvals/MCOverviewPage"), [](const PageArgs &, QWidget *parent) -> QWidget * { return new MCOverviewPage(parent); });
}

} // namespace vando::approvals
