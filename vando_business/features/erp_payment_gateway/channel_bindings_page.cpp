#include "vando_business/features/erp_payment_gateway/channel_bindings_page.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_payment_gateway/payment_gateway_toolkit.h"
#include "vando_business/features/erp_payment_gateway/provider_connection_widgets.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/widgets/page_header.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/async/page_action.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

namespace vando::gateway {

namespace bindings_text {
const Tr3 pos{"POS", "POS", "POS"};
const Tr3 ecommerce{"Ecommerce", "E-commerce", "Biashara mtandaoni"};
const Tr3 mpesa{"M-Pesa", "M-Pesa", "M-Pesa"};
const Tr3 card{"Card", "Carte", "Kadi"};
const Tr3 paypal{"PayPal", "PayPal", "PayPal"};
const Tr3 flutterwave{"Flutterwave", "Flutterwave", "Flutterwave"};
const Tr3 pesapal{"PesaPal", "PesaPal", "PesaPal"};
const Tr3 bank{"Bank Transfer", "Virement bancaire", "Uhamisho wa benki"};
const Tr3 managed{"Vando Managed", "Géré par Vando", "Inasimamiwa na Vando"};
const Tr3 title{"%1 Payment Settings", "Paramètres de paiement de %1", "Mipangilio ya Malipo ya %1"};
const Tr3 paymentSettings{"Payment Settings", "Paramètres de Paiement", "Mipangilio ya Malipo"};
const Tr3 info{"Pick which connected channel handles each %1 payment method. A charge is refused with a clear error whenever no "
               "binding exists — no silent fallbacks.",
               "Choisissez le canal connecté qui gère chaque mode de paiement de %1. Un prélèvement est refusé avec une erreur explicite "
               "lorsqu'aucune association n'existe — aucun recours implicite à un autre canal.",
               "Chagua njia iliyounganishwa itakayoshughulikia kila mbinu ya malipo ya %1. Tozo hukataliwa kwa hitilafu iliyo wazi ikiwa "
               "hakuna uhusiano uliowekwa — hakuna chaguo mbadala la kimya."};
const Tr3 saved{"Channel binding saved", "Liaison de canal enregistrée", "Uhusiano wa njia umehifadhiwa"};
const Tr3 noConnections{"No payment channels connected yet", "Aucun canal de paiement connecté pour le moment",
                        "Bado hakuna njia za malipo zilizounganishwa"};
const Tr3 connectFirst{"Connect a channel first, then map it to POS or Ecommerce here.",
                       "Connectez d'abord un canal, puis mappez-le au POS ou à l'e-commerce ici.",
                       "Unganisha njia kwanza, kisha ielekeze kwa POS au Biashara ya Mtandaoni hapa."};
const Tr3 noCompatible{"No compatible channel — connect a %1 channel first", "Aucun canal compatible — connectez d'abord un canal %1",
                       "Hakuna njia inayolingana — unganisha njia ya %1 kwanza"};
const Tr3 notConfigured{"Not configured — charges will be refused", "Non configuré — paiements refusés", "Haijasanidiwa — malipo yatakataliwa"};
const Tr3 manage{"Manage Channels", "Gérer les canaux", "Dhibiti Njia"};
const Tr3 reload{"Reload", "Recharger", "Pakia Tena"};
const Tr3 removeBinding{"Remove binding", "Supprimer liaison", "Ondoa uunganisho"};
} // namespace bindings_text

namespace {

namespace bt = bindings_text;

constexpr QRgb kBindingSaved = 0xFF4CAF50;
constexpr QRgb kBindingFailed = 0xFFF44336;
constexpr int kBindingOneLine = 520;
constexpr int kBindingLabelWidth = 140;
constexpr int kBindingRemoveSide = 32;

struct BindingsAnswer {
    Json connections;
    Json bindings;
};

QCoro::Task<std::pair<Json, std::exception_ptr>> bindingsAttempt(QString path)
{
    std::exception_ptr failure;
    Json answer;
    try {
        answer = co_await _get(path);
    } catch (...) {
        failure = std::current_exception();
    }
    co_return std::make_pair(std::move(answer), failure);
}

// Both reads at once; the first failure, if any, is the load's.
QCoro::Task<BindingsAnswer> bindingsLoadBoth(QString connectionsPath, QString bindingsPath)
{
    auto first = bindingsAttempt(std::move(connectionsPath));
    auto second = bindingsAttempt(std::move(bindingsPath));
    std::pair<Json, std::exception_ptr> connections = co_await first;
    std::pair<Json, std::exception_ptr> bindings = co_await second;
    if (connections.second)
        std::rethrow_exception(connections.second);
    if (bindings.second)
        std::rethrow_exception(bindings.second);
    co_return BindingsAnswer{std::move(connections.first), std::move(bindings.first)};
}

QString bindingText(const Json &record, const char *key)
{
    return json::text(record, key);
}

// A one-off action that runs beside others of its kind (saves and clears are not serialised).
template <typename Work, typename Apply>
void bindingsRun(QWidget *page, Work work, Apply apply, std::function<void(const QString &)> failed)
{
    auto *action = new PageAction(page, PageAction::Mode::Exclusive);
    action->setShowsFailures(false);
    QObject::connect(action, &PageAction::failed, page, [failed](const QString &message) { failed(message); });
    QObject::connect(action, &PageAction::busyChanged, action, [action](bool busy) {
        if (!busy)
            action->deleteLater();
    });
    action->run(std::move(work), std::move(apply));
}

// One method's row: icon, label, connection field and remove button on one line from 520 pixels;
// narrower, the field goes under the label.
class BindingRowWidget : public QWidget {
public:
    BindingRowWidget(QWidget *icon, QWidget *label, QWidget *field, QWidget *remove, QWidget *parent)
        : QWidget(parent), m_field(field), m_remove(remove)
    {
        m_grid = new QGridLayout(this);
        m_grid->setContentsMargins(14, 10, 10, 10);
        m_grid->setHorizontalSpacing(12);
        m_grid->setVerticalSpacing(6);
        m_grid->addWidget(icon, 0, 0);
        m_grid->addWidget(label, 0, 1);
        place(true);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        place(event->size().width() >= kBindingOneLine);
    }

private:
    void place(bool oneLine)
    {
        if (m_placed && m_oneLine == oneLine)
            return;
        m_placed = true;
        m_oneLine = oneLine;
        m_grid->removeWidget(m_field);
        m_grid->removeWidget(m_remove);
        if (oneLine) {
            m_grid->addWidget(m_field, 0, 2);
            m_grid->addWidget(m_remove, 0, 3);
            m_grid->setColumnStretch(2, 1);
            m_grid->setColumnStretch(1, 0);
        } else {
            m_grid->addWidget(m_remove, 0, 3);
            m_grid->addWidget(m_field, 1, 1, 1, 3);
            m_grid->setColumnStretch(2, 1);
        }
    }

    QGridLayout *m_grid = nullptr;
    QWidget *m_field = nullptr;
    QWidget *m_remove = nullptr;
    bool m_placed = false;
    bool m_oneLine = true;
};

} // namespace

QList<_ContextOption> _bindingContexts()
{
    return {{QStringLiteral("pos"), bt::pos.text()}, {QStringLiteral("ecommerce"), bt::ecommerce.text()}};
}

QList<_MethodOption> _bindingMethods()
{
    return {
        {QStringLiteral("mpesa"), bt::mpesa.text()},     {QStringLiteral("card"), bt::card.text()},
        {QStringLiteral("paypal"), bt::paypal.text()},   {QStringLiteral("flutterwave"), bt::flutterwave.text()},
        {QStringLiteral("pesapal"), bt::pesapal.text()}, {QStringLiteral("bank"), bt::bank.text()},
        {QStringLiteral("vando-managed"), bt::managed.text()},
    };
}

bool _servesMethod(const QString &methodCode, const QString &providerCode)
{
    const QString code = providerCode.toLower();
    if (methodCode == QLatin1String("card"))
        return code == QLatin1String("stripe") || code == QLatin1String("flutterwave") || code == QLatin1String("pesapal");
    if (methodCode == QLatin1String("bank"))
        return code == QLatin1String("bank-transfer");
    if (methodCode == QLatin1String("mpesa") || methodCode == QLatin1String("paypal") || methodCode == QLatin1String("flutterwave")
        || methodCode == QLatin1String("pesapal") || methodCode == QLatin1String("vando-managed"))
        return code == methodCode;
    return code == methodCode.toLower();
}

QString _key(const QString &context, const QString &method)
{
    return context + QStringLiteral("::") + method;
}

ChannelBindingsPage::ChannelBindingsPage(QString context, QString contextLabel, QStringList breadcrumbs, bool embedded, QWidget *parent)
    : QWidget(parent), m_context(std::move(context)), m_contextLabel(std::move(contextLabel)), m_breadcrumbs(std::move(breadcrumbs)),
      m_embedded(embedded)
{
    setObjectName(QStringLiteral("channelBindingsPage"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(12);
    m_loadAction = new PageAction(this);
    m_loadAction->setShowsFailures(false);
    connect(m_loadAction, &PageAction::failed, this, [this](const QString &message) {
        m_error = message;
        m_loading = false;
        render();
        for (; m_savedSnacks > 0; --m_savedSnacks)
            showGatewaySnack(this, bt::saved.text(), GatewaySnack::success, 0, QColor::fromRgba(kBindingSaved));
    });
    _load();
}

_ContextOption ChannelBindingsPage::contextOption() const
{
    for (const _ContextOption &option : _bindingContexts())
        if (option.code == m_context)
            return option;
    return {m_context, m_contextLabel};
}

QList<Json> ChannelBindingsPage::_connectionsForMethod(const QString &methodCode) const
{
    QList<Json> out;
    for (const Json &connection : m_connections)
        if (_servesMethod(methodCode, bindingText(connection, "provider_code")))
            out << connection;
    return out;
}

void ChannelBindingsPage::_load()
{
    m_loading = true;
    m_error.reset();
    render();
    const QString bindingsPath = QStringLiteral("payment-gateway/channel-bindings?context=")
                                 + QString::fromUtf8(QUrl::toPercentEncoding(m_context));
    m_loadAction->run([bindingsPath] { return bindingsLoadBoth(QStringLiteral("payment-gateway/provider-connections"), bindingsPath); },
                      [this](BindingsAnswer answer) {
                          QList<Json> connections;
                          for (const Json &record : listOf(answer.connections))
                              connections << record;
                          QHash<QString, Json> bindings;
                          for (const Json &record : listOf(answer.bindings))
                              bindings.insert(_key(bindingText(record, "context"), bindingText(record, "payment_method")), record);
                          m_connections = std::move(connections);
                          m_bindings = std::move(bindings);
                          m_loading = false;
                          render();
                          for (; m_savedSnacks > 0; --m_savedSnacks)
                              showGatewaySnack(this, bt::saved.text(), GatewaySnack::success, 0, QColor::fromRgba(kBindingSaved));
                      });
}

void ChannelBindingsPage::_saveBinding(const QString &method, const QString &connectionId)
{
    Json body = Json::object();
    body["context"] = contextOption().code;
    body["payment_method"] = method;
    body["provider_connection_id"] = connectionId;
    bindingsRun(
        this, [body] { return _post(QStringLiteral("payment-gateway/channel-bindings"), body); },
        [this](Json) {
            ++m_savedSnacks;
            _load();
        },
        [this](const QString &message) { showGatewaySnack(this, message, GatewaySnack::failure, 0, QColor::fromRgba(kBindingFailed)); });
}

void ChannelBindingsPage::_clearBinding(const QString &bindingId)
{
    if (!isAddressableSegment(bindingId))
        return;
    const QString path = QStringLiteral("payment-gateway/channel-bindings/") + encodePathSegment(bindingId);
    bindingsRun(
        this, [path] { return _apiDelete(path); }, [this] { _load(); },
        [this](const QString &message) { showGatewaySnack(this, message, GatewaySnack::failure, 0, QColor::fromRgba(kBindingFailed)); });
}

QCoro::Task<> ChannelBindingsPage::openAndReload(QString location)
{
    AppRouter *router = AppServices::find<AppRouter>();
    if (!router)
        co_return;
    QPointer<ChannelBindingsPage> self(this);
    co_await router->push(location);
    if (self)
        self->_load();
}

void ChannelBindingsPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_layout)
        render();
}

void ChannelBindingsPage::render()
{
    renderBody();
    showLayoutItems(m_layout);
}

void ChannelBindingsPage::renderBody()
{
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        // Hidden at once, deleted later: the choice that asked for the redraw may be in it.
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const _ContextOption context = contextOption();
    if (!m_embedded) {
        m_layout->addWidget(buildPageHeader(bt::title.text().arg(context.label),
                                            {.breadcrumbs = m_breadcrumbs + QStringList{bt::paymentSettings.text()}}, this));
    }
    auto *controls = new QWidget(this);
    auto *controlRow = new QHBoxLayout(controls);
    controlRow->setContentsMargins(0, 0, 0, 0);
    controlRow->addStretch(1);
    auto *manage = new QPushButton(bt::manage.text(), controls);
    manage->setObjectName(QStringLiteral("bindingsManageChannels"));
    VandoTheme::setStyleProperty(manage, "vandoVariant", QStringLiteral("outlined"));
    VandoTheme::follow(manage, [manage] { manage->setIcon(VandoIcons::icon(QStringLiteral("hub"), VandoTheme::current().palette.primaryText, 18)); });
    connect(manage, &QPushButton::clicked, this, [this] { openAndReload(QStringLiteral("/payment-gateway/channels")); });
    controlRow->addWidget(manage);
    QWidget *reload = buildRefreshAction([this] { _load(); }, bt::reload.text(), controls);
    reload->setObjectName(QStringLiteral("bindingsReload"));
    reload->setEnabled(!m_loading);
    controlRow->addWidget(reload);
    m_layout->addWidget(controls);

    if (m_loading) {
        auto *area = new QWidget(this);
        area->setObjectName(QStringLiteral("bindingsLoading"));
        area->setFixedHeight(300);
        auto *box = new QVBoxLayout(area);
        box->addWidget(new VandoSpinner(36, 4, area), 0, Qt::AlignCenter);
        m_layout->addWidget(area);
        m_layout->addStretch(1);
        return;
    }
    if (m_error) {
        auto *error = new QLabel(this);
        error->setObjectName(QStringLiteral("bindingsError"));
        error->setTextFormat(Qt::PlainText);
        error->setWordWrap(true);
        error->setText(*m_error);
        VandoTheme::follow(error, [error] { error->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::error()))); });
        m_layout->addWidget(error);
        m_layout->addStretch(1);
        return;
    }
    if (m_connections.isEmpty()) {
        auto *banner = new QWidget(this);
        banner->setObjectName(QStringLiteral("noConnectionsBanner"));
        auto *column = new QVBoxLayout(banner);
        column->setContentsMargins(16, 32, 16, 32);
        column->setSpacing(8);
        auto *icon = new QLabel(banner);
        icon->setAlignment(Qt::AlignCenter);
        VandoTheme::follow(icon, [icon] { icon->setPixmap(VandoIcons::pixmap(QStringLiteral("link_off"), 56, erptone::hint())); });
        column->addWidget(icon);
        auto *title = new QLabel(bt::noConnections.text(), banner);
        title->setAlignment(Qt::AlignCenter);
        QFont f = title->font();
        f.setWeight(QFont::DemiBold);
        title->setFont(f);
        column->addWidget(title);
        auto *line = new QLabel(bt::connectFirst.text(), banner);
        line->setAlignment(Qt::AlignCenter);
        line->setWordWrap(true);
        VandoTheme::follow(line, [line] { line->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::hint()))); });
        column->addWidget(line);
        auto *connect = new QPushButton(conn_text::connectChannel.text(), banner);
        connect->setObjectName(QStringLiteral("bindingsConnectChannel"));
        VandoTheme::follow(connect, [connect] { connect->setIcon(VandoIcons::icon(QStringLiteral("add"), erptone::onFilled(), 18)); });
        QObject::connect(connect, &QPushButton::clicked, this, [this] { openAndReload(QStringLiteral("/payment-gateway/channels/add")); });
        column->addWidget(connect, 0, Qt::AlignCenter);
        m_layout->addWidget(banner);
        m_layout->addStretch(1);
        return;
    }
    auto *info = new QFrame(this);
    info->setObjectName(QStringLiteral("bindingsInfo"));
    auto *infoRow = new QHBoxLayout(info);
    infoRow->setContentsMargins(12, 10, 12, 10);
    auto *infoIcon = new QLabel(info);
    auto *infoText = new QLabel(info);
    infoText->setObjectName(QStringLiteral("bindingsInfoText"));
    infoText->setTextFormat(Qt::PlainText);
    infoText->setWordWrap(true);
    infoText->setText(bt::info.text().arg(context.label));
    infoRow->addWidget(infoIcon, 0, Qt::AlignTop);
    infoRow->addWidget(infoText, 1);
    VandoTheme::follow(info, [info, infoIcon, infoText] {
        const QColor blue = QColor::fromRgba(tone::blue);
        const QColor ground = erptone::tintOnCard(blue, 24);
        const QColor ink = VandoTheme::readableOn(VandoTheme::current().palette.textMain, ground);
        info->setStyleSheet(QStringLiteral("QFrame#bindingsInfo { background: %1; border-radius: 8px; }").arg(ground.name(QColor::HexArgb)));
        infoText->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(ink.name()));
        infoIcon->setPixmap(VandoIcons::pixmap(QStringLiteral("info_outline"), 18, VandoTheme::readableOn(blue, ground, 3.0)));
    });
    m_layout->addWidget(info);

    auto *rows = new QFrame(this);
    rows->setObjectName(QStringLiteral("bindingsRows"));
    VandoTheme::follow(rows, [rows] {
        const VandoPalette &p = VandoTheme::current().palette;
        rows->setStyleSheet(QStringLiteral("QFrame#bindingsRows { background: %1; border: 1px solid %2; border-radius: 10px; }")
                                .arg(p.card.name(), p.border.name()));
    });
    auto *rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    rowColumn->setSpacing(0);
    const QList<_MethodOption> methods = _bindingMethods();
    for (int i = 0; i < methods.size(); ++i) {
        if (i > 0) {
            auto *line = new QFrame(rows);
            line->setFixedHeight(1);
            VandoTheme::follow(line, [line] { line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(erptone::css(erptone::border()))); });
            rowColumn->addWidget(line);
        }
        rowColumn->addWidget(buildRow(methods[i], rows));
    }
    m_layout->addWidget(rows);
    m_layout->addStretch(1);
}

QWidget *ChannelBindingsPage::buildRow(const _MethodOption &method, QWidget *parent)
{
    const QString context = contextOption().code;
    const auto found = m_bindings.constFind(_key(context, method.code));
    const std::optional<Json> binding = found == m_bindings.cend() ? std::nullopt : std::optional<Json>(*found);
    const QString boundCode = binding ? bindingText(*binding, "provider_code") : QString();
    const QString visualCode = boundCode.isEmpty() ? method.code : boundCode;

    auto *icon = new ProviderIconBox(visualCode, 36, nullptr);
    auto *label = new QLabel(method.label);
    label->setObjectName(QStringLiteral("bindingLabel"));
    label->setFixedWidth(kBindingLabelWidth);
    QFont f = label->font();
    f.setWeight(QFont::DemiBold);
    label->setFont(f);

    QWidget *field = nullptr;
    const QList<Json> compatible = _connectionsForMethod(method.code);
    if (compatible.isEmpty()) {
        auto *note = new QLabel(bt::noCompatible.text().arg(method.label));
        note->setObjectName(QStringLiteral("bindingNoCompatible"));
        note->setTextFormat(Qt::PlainText);
        note->setWordWrap(true);
        VandoTheme::follow(note, [note] { note->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::hint()))); });
        field = note;
    } else {
        auto *combo = new QComboBox;
        combo->setObjectName(QStringLiteral("bindingChoice"));
        combo->setPlaceholderText(bt::notConfigured.text());
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(12);
        combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const QString boundId = binding ? bindingText(*binding, "provider_connection_id") : QString();
        int selected = -1;
        for (const Json &connection : compatible) {
            const QString id = bindingText(connection, "id");
            const QString name = json::optText(connection, "name").value_or(bindingText(connection, "provider_code"));
            const QString environment = json::optText(connection, "environment").value_or(QStringLiteral("sandbox"));
            combo->addItem(name + QStringLiteral(" (") + environment + QLatin1Char(')'), id);
            if (binding && !id.isEmpty() && id == boundId)
                selected = combo->count() - 1;
        }
        combo->setCurrentIndex(selected);
        const QString methodCode = method.code;
        connect(combo, &QComboBox::activated, this, [this, combo, methodCode](int index) {
            const QString id = combo->itemData(index).toString();
            if (!id.isEmpty())
                _saveBinding(methodCode, id);
        });
        field = combo;
    }

    QWidget *remove = nullptr;
    if (binding) {
        auto *button = new QToolButton;
        button->setObjectName(QStringLiteral("bindingRemove"));
        button->setAutoRaise(true);
        button->setToolTip(bt::removeBinding.text());
        button->setFixedSize(kBindingRemoveSide, kBindingRemoveSide);
        VandoTheme::follow(button, [button] {
            button->setIcon(VandoIcons::icon(QStringLiteral("link_off"), erptone::on(QColor::fromRgba(tone::red)), 18));
        });
        const QString bindingId = bindingText(*binding, "id");
        connect(button, &QToolButton::clicked, this, [this, bindingId] { _clearBinding(bindingId); });
        remove = button;
    } else {
        remove = new QWidget;
        remove->setFixedSize(kBindingRemoveSide, kBindingRemoveSide);
    }
    auto *row = new BindingRowWidget(icon, label, field, remove, parent);
    row->setObjectName(QStringLiteral("bindingRow_") + method.code);
    return row;
}

} // namespace vando::gateway
