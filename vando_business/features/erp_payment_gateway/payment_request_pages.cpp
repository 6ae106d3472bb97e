#include "vando_business/features/erp_payment_gateway/payment_request_pages.h"

#include "vando_business/features/erp_payment_gateway/payment_gateway_toolkit.h"
#include "vando_business/shared/erp/erp_detail_page.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/async/page_action.h"
#include "vando_core/src/errors/refusal.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vando::gateway {

namespace request_text {
const Tr3 requests{"Payment Requests", "Paiement Demandes", "Malipo Maombi"};
const Tr3 gateway{"Payment Gateway", "Paiement Passerelle", "Malipo Njia"};
const Tr3 detailTitle{"Payment Request Detail", "Détail demande paiement", "Maelezo ya Ombi la Malipo"};
const Tr3 detail{"Detail", "Détail", "Maelezo"};
const Tr3 checkStatus{"Check Status", "Vérifier l'état", "Angalia Hali"};
const Tr3 reference{"Reference", "Référence", "Kumbukumbu"};
const Tr3 amount{"Amount", "Montant", "Kiasi"};
const Tr3 currency{"Currency", "Devise", "Sarafu"};
const Tr3 direction{"Direction", "Direction", "Mwelekeo"};
const Tr3 status{"Status", "Statut", "Hali"};
const Tr3 date{"Date", "Date", "Tarehe"};
} // namespace request_text

namespace {

namespace qt = request_text;

const QColor kRequestGreen(0xFF2E7D32);
const QColor kRequestBlue(0xFF1565C0);

struct RequestStatusChip {
    const char *label; // the same word in every language
    const char *value; // empty: every status
};

const RequestStatusChip kRequestStatuses[] = {
    {"All", ""}, {"Completed", "completed"}, {"Pending", "pending"}, {"Failed", "failed"}, {"Cancelled", "cancelled"},
};

QWidget *requestStatusChips(std::optional<QString> chosen, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("requestStatusChips"));
    auto *flow = new FlowLayout(row, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    QPointer<ErpListPage> list = qobject_cast<ErpListPage *>(parent);
    for (const RequestStatusChip &chip : kRequestStatuses) {
        const QString value = QString::fromLatin1(chip.value);
        auto *button = new QPushButton(QString::fromLatin1(chip.label), row);
        button->setObjectName(QStringLiteral("requestStatus_") + (value.isEmpty() ? QStringLiteral("all") : value));
        button->setCheckable(true);
        button->setChecked(chosen.value_or(QString()) == value);
        VandoTheme::setStyleProperty(button, "vandoChip", true);
        QObject::connect(button, &QPushButton::clicked, row, [list, value, button] {
            button->setChecked(true);
            if (list)
                list->setConfig(PaymentTransactionsPage::config(value.isEmpty() ? std::nullopt : std::optional<QString>(value)));
        });
        flow->addWidget(button);
    }
    return row;
}

QString requestText(const Json &object, std::string_view key)
{
    const Json *value = json::find(object, key);
    return value ? json::textForm(*value).value_or(QString()) : QString();
}

struct RequestCheck {
    QString status;
    QString message;
};

// Reads a check's answer; an answer whose "data" is neither an object nor null is a failed check.
QCoro::Task<RequestCheck> requestCheckStatus(QString path)
{
    Json empty = Json::object();
    const Json answer = co_await _post(path, std::move(empty));
    const Json *data = json::find(answer, "data");
    if (data && !data->is_null() && !data->is_object())
        throw Refusal(QStringLiteral("Request failed"));
    const Json intent = data && data->is_object() ? *data : Json::object();
    RequestCheck check;
    check.status = requestText(answer, "queried_status");
    if (check.status.isEmpty())
        check.status = requestText(intent, "status");
    check.message = requestText(answer, "message");
    co_return check;
}

} // namespace

ErpListConfig PaymentTransactionsPage::config(std::optional<QString> status)
{
    ErpListConfig config{
        .module = "payment-gateway",
        .resource = "payment-intents",
        .title = qt::requests,
        .breadcrumbs = {qt::gateway, qt::requests},
        .columns = {
            {.label = qt::reference, .key = "reference"},
            {.label = qt::amount, .key = "amount"},
            {.label = qt::currency, .key = "currency"},
            {.label = qt::direction, .key = "direction"},
            {.label = qt::status, .key = "status"},
            {.label = qt::date, .key = "created_at"},
        },
        .recordRoute = "/payment-gateway/requests",
        .topContent = [status](QWidget *parent) { return requestStatusChips(status, parent); },
        .showEdit = false,
        .identityKey = QStringLiteral("status:") + status.value_or(QString()),
    };
    if (status)
        config.extraQuery = QueryParams{{QStringLiteral("status"), *status}};
    return config;
}

ErpDetailConfig PaymentIntentDetailPage::config(const QString &id)
{
    const auto field = [](const char *key, Tr3 label) { return ErpField{.key = QString::fromLatin1(key), .label = std::move(label)}; };
    return {
        .module = "payment-gateway",
        .resource = "payment-intents",
        .recordId = id,
        .title = qt::detailTitle,
        .breadcrumbs = {qt::gateway, qt::requests, qt::detail},
        .fields = {
            field("reference", qt::reference),
            field("status", qt::status),
            field("amount", qt::amount),
            field("currency", qt::currency),
            field("direction", qt::direction),
            field("purpose", {"Purpose", "Objet", "Madhumuni"}),
            field("description", {"Description", "Description", "Maelezo"}),
            field("payer_reference", {"Payer Reference", "Référence du payeur", "Kumbukumbu ya Mlipaji"}),
            field("provider_reference", {"Gateway Reference", "Référence de la passerelle", "Kumbukumbu ya Lango"}),
            field("checkout_url", {"Checkout / Payment URL", "URL de paiement", "URL ya Kulipia"}),
            field("created_at", {"Created", "Créé", "Imeundwa"}),
            field("updated_at", {"Last Updated", "Dernière mise à jour", "Ilisasishwa Mwisho"}),
        },
        .recordRoute = "/payment-gateway/requests",
        .backRoute = "/payment-gateway/requests",
        .showEdit = false,
    };
}

PaymentIntentDetailPage::PaymentIntentDetailPage(QString id, QWidget *parent) : QWidget(parent), m_id(std::move(id))
{
    setObjectName(QStringLiteral("paymentIntentDetailPage"));
    m_check = new PageAction(this, PageAction::Mode::Exclusive);
    m_check->setShowsFailures(false);
    connect(m_check, &PageAction::failed, this, [this](const QString &message) {
        m_checking = false;
        m_completed = false;
        m_banner = message;
        render();
    });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_bannerBox = new QFrame(this);
    m_bannerBox->setObjectName(QStringLiteral("intentBanner"));
    auto *bannerRow = new QHBoxLayout(m_bannerBox);
    bannerRow->setContentsMargins(14, 10, 14, 10);
    m_bannerIcon = new QLabel(m_bannerBox);
    m_bannerText = new QLabel(m_bannerBox);
    m_bannerText->setObjectName(QStringLiteral("intentBannerText"));
    m_bannerText->setTextFormat(Qt::PlainText);
    m_bannerText->setWordWrap(true);
    bannerRow->addWidget(m_bannerIcon, 0, Qt::AlignTop);
    bannerRow->addWidget(m_bannerText, 1);
    auto *bannerHolder = new QWidget(this);
    auto *holderColumn = new QVBoxLayout(bannerHolder);
    holderColumn->setContentsMargins(24, 16, 24, 0);
    holderColumn->addWidget(m_bannerBox);
    column->addWidget(bannerHolder);
    m_bannerBox->hide();

    ErpDetailConfig cfg = config(m_id);
    QPointer<PaymentIntentDetailPage> self(this);
    cfg.extraActions = [self](QWidget *parent) -> QList<QWidget *> {
        if (!self)
            return {};
        QStackedWidget *stack = checkStatusAction(parent, QStringLiteral("intent"), qt::checkStatus.text(), self->m_checking, [self] {
            if (self)
                self->_checkStatus();
        });
        self->m_action = stack;
        return {stack};
    };
    m_detail = new ErpDetailPage(std::move(cfg), this);
    column->addWidget(m_detail, 1);
    VandoTheme::onChange(this, [this] { render(); });
}

PaymentIntentDetailPage::~PaymentIntentDetailPage() = default;

void PaymentIntentDetailPage::_checkStatus()
{
    if (m_checking)
        return;
    m_checking = true;
    m_banner.reset();
    render();
    const QString path = pathWithId(QStringLiteral("payment-gateway/payment-intents"), m_id) + QStringLiteral("/check-status");
    m_check->run([path] { return requestCheckStatus(path); },
                 [this](RequestCheck check) {
                     m_checking = false;
                     m_completed = check.status == QLatin1String("completed");
                     if (check.status.isEmpty())
                         m_banner = check.message;
                     else
                         m_banner = QStringLiteral("Status: ") + check.status
                                    + (check.message.isEmpty() ? QString() : QStringLiteral(" — ") + check.message);
                     render();
                 });
}

void PaymentIntentDetailPage::render()
{
    if (auto *stack = qobject_cast<QStackedWidget *>(m_action.data()))
        stack->setCurrentIndex(m_checking ? 1 : 0);
    m_bannerBox->setVisible(m_banner.has_value());
    if (!m_banner)
        return;
    const QColor tone = m_completed ? kRequestGreen : kRequestBlue;
    const QColor ground = erptone::tintOnCard(tone, 28);
    const QColor ink = erptone::on(tone, ground);
    m_bannerBox->setStyleSheet(QStringLiteral("QFrame#intentBanner { background: %1; border-radius: 8px; }").arg(ground.name()));
    m_bannerIcon->setPixmap(VandoIcons::pixmap(m_completed ? QStringLiteral("check_circle") : QStringLiteral("info"), 20, ink));
    m_bannerText->setStyleSheet(QStringLiteral("color: %1;").arg(ink.name()));
    m_bannerText->setText(*m_banner);
}

} // namespace vando::gateway
