#include "vando_business/features/erp_payment_gateway/payment_gateway_toolkit.h"

#include "vando_core/src/api/api_client.h"
#include "vando_core/src/errors/refusal.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QHBoxLayout>
#include <QHash>
#include <QPushButton>
#include <QStackedWidget>

namespace vando::gateway {

namespace {

QString absolute(const QString &path)
{
    return path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
}

struct ProviderVisual {
    const char *icon;
    QRgb colour;
};

constexpr QRgb kPlatformIndigo = 0xFF5F63F2;

const QHash<QString, ProviderVisual> &providerVisuals()
{
    static const QHash<QString, ProviderVisual> visuals{
        {QStringLiteral("vando-managed"), {"verified", 0xFF5F63F2}},
        {QStringLiteral("mpesa"), {"phone_android", 0xFF00A651}},
        {QStringLiteral("stripe"), {"credit_card", 0xFF635BFF}},
        {QStringLiteral("paypal"), {"account_balance_wallet", 0xFF003087}},
        {QStringLiteral("flutterwave"), {"flash_on", 0xFFF5A623}},
        {QStringLiteral("pesapal"), {"payment", 0xFF1E88E5}},
        {QStringLiteral("bank-transfer"), {"account_balance", 0xFF546E7A}},
        {QStringLiteral("skrill"), {"monetization_on", 0xFF862165}},
    };
    return visuals;
}

} // namespace

QCoro::Task<Json> _get(QString path)
{
    QString target = absolute(path);
    const ApiResponse answer = co_await ApiClient::instance().get(std::move(target));
    if (!answer.isSuccess())
        throw Refusal(QStringLiteral("Request failed %1").arg(answer.statusCode()));
    const Json &data = answer.data();
    if (data.is_object()) {
        const auto inner = data.find("data");
        if (inner != data.end() && !inner->is_null())
            co_return *inner;
    }
    co_return data;
}

namespace {

QCoro::Task<Json> write(bool put, QString path, Json body)
{
    ApiClient &api = ApiClient::instance();
    // Two awaits in one conditional expression miscompile with GCC 12; keep them apart.
    QString target = absolute(path);
    ApiResponse answer;
    if (put)
        answer = co_await api.put(std::move(target), std::move(body));
    else
        answer = co_await api.post(std::move(target), std::move(body));
    if (answer.isSuccess())
        co_return answer.data();
    const Json &data = answer.data();
    if (data.is_object()) {
        const auto message = data.find("message");
        if (message != data.end() && !message->is_null())
            throw Refusal(json::textForm(*message).value_or(QStringLiteral("Request failed")));
    }
    throw Refusal(QStringLiteral("Request failed"));
}

} // namespace

QCoro::Task<Json> _post(QString path, Json body)
{
    co_return co_await write(false, std::move(path), std::move(body));
}

QCoro::Task<Json> _put(QString path, Json body)
{
    co_return co_await write(true, std::move(path), std::move(body));
}

QCoro::Task<> _apiDelete(QString path)
{
    QString target = absolute(path);
    const ApiResponse answer = co_await ApiClient::instance().del(std::move(target));
    if (!answer.isSuccess())
        throw Refusal(QStringLiteral("Delete failed %1").arg(answer.statusCode()));
}

Json listOf(const Json &answer)
{
    return answer.is_array() ? answer : Json::array();
}

QString _providerIcon(const QString &code)
{
    const auto found = providerVisuals().constFind(code.toLower());
    return QString::fromLatin1(found == providerVisuals().cend() ? "hub" : found->icon);
}

QColor _providerColor(const QString &code)
{
    const auto found = providerVisuals().constFind(code.toLower());
    return QColor::fromRgba(found == providerVisuals().cend() ? kPlatformIndigo : found->colour);
}

Badge::Badge(const QString &label, const QColor &colour, QWidget *parent) : QLabel(parent), m_colour(colour)
{
    setTextFormat(Qt::PlainText);
    setText(label);
    QFont f = font();
    f.setPointSize(11);
    f.setWeight(QFont::DemiBold);
    setFont(f);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    VandoTheme::follow(this, [this] { restyle(); });
}

void Badge::setBadge(const QString &label, const QColor &colour)
{
    setText(label);
    m_colour = colour;
    restyle();
}

void Badge::restyle()
{
    const VandoTheme::ChipColors chip = VandoTheme::chipColors(m_colour);
    setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 10px; padding: 2px 8px; }")
                      .arg(chip.text.name(QColor::HexArgb), chip.fill.name(QColor::HexArgb)));
}

QStackedWidget *checkStatusAction(QWidget *parent, const QString &prefix, const QString &label, bool checking,
                                  std::function<void()> check)
{
    auto *stack = new QStackedWidget(parent);
    stack->setObjectName(prefix + QStringLiteral("CheckAction"));
    auto *button = new QPushButton(label, stack);
    button->setObjectName(prefix + QStringLiteral("CheckStatus"));
    VandoTheme::setStyleProperty(button, "vandoVariant", QStringLiteral("outlined"));
    button->setIcon(VandoIcons::icon(QStringLiteral("sync"), VandoTheme::current().palette.primaryText, 18));
    QObject::connect(button, &QPushButton::clicked, stack, std::move(check));
    stack->addWidget(button);
    auto *spinnerBox = new QWidget(stack);
    auto *spinnerRow = new QHBoxLayout(spinnerBox);
    spinnerRow->addWidget(new VandoSpinner(20, 2.5, spinnerBox), 0, Qt::AlignCenter);
    stack->addWidget(spinnerBox);
    stack->setCurrentIndex(checking ? 1 : 0);
    return stack;
}

SectionLabel::SectionLabel(const QString &text, QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    QFont f = font();
    f.setPointSize(13);
    f.setWeight(QFont::DemiBold);
    setFont(f);
}

} // namespace vando::gateway
