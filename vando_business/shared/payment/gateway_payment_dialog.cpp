#include "vando_business/shared/payment/gateway_payment_dialog.h"

#include "vando_auth/src/auth_controller.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/pickers/api_call.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/services/checkout_launcher.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/number_format.h"
#include "vando_ui/src/kit/thousands_separator_input_formatter.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QBoxLayout>
#include <QCoro/QCoroSignal>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>

#include <chrono>
#include <cmath>

namespace vando {

namespace payment_dialog_detail {

struct MethodText {
    QString value;
    Tr3 label;
};

const QList<MethodText> &methodTexts()
{
    static const QList<MethodText> methods = {
        {"cash", {"Cash", "Espèces", "Fedha Taslimu"}},
        {"mpesa", {"M-Pesa", "M-Pesa", "M-Pesa"}},
        {"bank_transfer", {"Bank transfer", "Virement bancaire", "Uhamisho wa benki"}},
        {"cheque", {"Cheque", "Chèque", "Hundi"}},
        {"card", {"Card", "Carte", "Kadi"}},
        {"mobile_money", {"Mobile Money", "Mobile Money", "Fedha za Simu"}},
        {"insurance", {"Insurance", "Assurance", "Bima"}},
        {"other", {"Other", "Autre", "Nyingine"}},
    };
    return methods;
}

const Tr3 kTitleReceive{"Receive payment", "Recevoir un paiement", "Pokea malipo"};
const Tr3 kTitlePayout{"Make payment", "Effectuer un paiement", "Fanya malipo"};
const Tr3 kManual{"Manual", "Manuel", "Mkononi"};
const Tr3 kAutomatic{"Automatic", "Automatique", "Otomatiki"};
const Tr3 kModeLabel{"Payment mode", "Mode de paiement", "Njia ya malipo"};
const Tr3 kChannelLabel{"Payment channel", "Canal de paiement", "Chaneli ya malipo"};
const Tr3 kMethodLabel{"Payment method", "Mode de paiement", "Njia ya malipo"};
const Tr3 kAmount{"Amount", "Montant", "Kiasi"};
const Tr3 kPayerName{"Name", "Nom", "Jina"};
const Tr3 kPayerEmail{"Email", "E-mail", "Barua pepe"};
const Tr3 kPayerPhone{"Phone", "Téléphone", "Simu"};
const Tr3 kBeneficiaryName{"Beneficiary name", "Nom du beneficiaire", "Jina la mnufaika"};
const Tr3 kBeneficiaryAccount{"Beneficiary account / phone", "Compte / telephone du beneficiaire",
                              "Akaunti / simu ya mnufaika"};
const Tr3 kReference{"Reference (optional)", "Référence (optionnel)", "Rejea (hiari)"};
const Tr3 kCancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 kRecord{"Record payment", "Enregistrer le paiement", "Rekodi malipo"};
const Tr3 kInitiate{"Initiate payment", "Initier le paiement", "Anzisha malipo"};
const Tr3 kAmountError{"Enter a valid amount.", "Saisissez un montant valide.", "Weka kiasi halali."};
const Tr3 kChannelError{"Select a configured payment channel.", "Sélectionnez un canal de paiement configuré.",
                        "Chagua njia ya malipo iliyosanidiwa."};
const Tr3 kEmailError{"Enter a valid payer email for this payment provider.",
                      "Saisissez un e-mail de payeur valide pour ce prestataire.",
                      "Weka barua pepe halali ya mlipaji kwa mtoa huduma huyu wa malipo."};
const Tr3 kBeneficiaryError{"Enter the beneficiary account or phone.",
                            "Saisissez le compte ou le téléphone du bénéficiaire.", "Weka akaunti au simu ya mnufaika."};
const Tr3 kPending{"Waiting for confirmation...", "En attente de confirmation...", "Inasubiri uthibitisho..."};
const Tr3 kApproval{"Submitted for approval", "Soumis pour approbation", "Imewasilishwa kwa idhini"};
const Tr3 kOpenLink{"Open payment link", "Ouvrir le lien de paiement", "Fungua kiungo cha malipo"};
const Tr3 kCopied{"Copied Payment link", "Copié Payment link", "Imenakiliwa Payment link"};
const Tr3 kClose{"Close", "Fermer", "Funga"};

const QColor kErrorRed(0xB3, 0x26, 0x1E);
const QColor kSuccessGreen(0x1B, 0x8B, 0x4B);

QString failureTextOf(std::exception_ptr error)
{
    return api_call_detail::failureText(error);
}

// The width of the form column in a window of this width.
int columnWidthFor(int windowWidth)
{
    return windowWidth >= 600 ? 420 : std::max(200, windowWidth - 48);
}

QLabel *caption(QWidget *parent = nullptr)
{
    auto *label = new QLabel(parent);
    label->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(erptone::hint().name()));
    return label;
}

QLineEdit *input(const char *objectName, const QString &text)
{
    auto *edit = new QLineEdit(text);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setMinimumHeight(36);
    return edit;
}

} // namespace payment_dialog_detail

using namespace payment_dialog_detail;

const QStringList &GatewayPaymentDialog::manualMethods()
{
    static const QStringList values = [] {
        QStringList list;
        for (const MethodText &method : methodTexts())
            list << method.value;
        return list;
    }();
    return values;
}

QString GatewayPaymentDialog::makeIdempotencyKey(const void *identity)
{
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    return QStringLiteral("payment-%1-%2").arg(micros).arg(qHash(reinterpret_cast<quintptr>(identity)));
}

GatewayPaymentDialog::GatewayPaymentDialog(GatewayPaymentDialogConfig config, QWidget *parent)
    : QDialog(parent), m_config(std::move(config))
{
    setObjectName(QStringLiteral("gatewayPaymentDialog"));
    setModal(true);
    _idempotencyKey = makeIdempotencyKey(this);
    if (!m_config.channels.isEmpty())
        m_channelId = m_config.channels.first().id;
    m_pollTimer.setSingleShot(true);
    m_pollTimer.setInterval(kPollIntervalMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &GatewayPaymentDialog::checkStatus);
    buildUi();
    retranslate();
    render();
}

GatewayPaymentDialog::~GatewayPaymentDialog()
{
    m_closed = true;
    m_pollTimer.stop();
}

QCoro::Task<std::optional<GatewayPaymentResult>> GatewayPaymentDialog::ask(QWidget *parent,
                                                                           GatewayPaymentDialogConfig config)
{
    QPointer<GatewayPaymentDialog> dialog = new GatewayPaymentDialog(std::move(config), parent);
    dialog->open();
    co_await qCoro(dialog.data(), &QDialog::finished);
    std::optional<GatewayPaymentResult> answer;
    if (dialog) {
        answer = dialog->answer();
        dialog->deleteLater();
    }
    co_return answer;
}

void GatewayPaymentDialog::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 20, 0, 16);
    outer->setSpacing(12);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("paymentTitle"));
    m_title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600;"));
    m_title->setContentsMargins(24, 0, 24, 0);
    outer->addWidget(m_title);

    m_pages = new QStackedWidget;
    m_pages->addWidget(buildForm());
    m_pages->addWidget(buildResultView());
    outer->addWidget(m_pages, 1);

    // Actions: the form's pair, or the result's one "Close".
    m_formActions = new QWidget;
    auto *formActions = new QHBoxLayout(m_formActions);
    formActions->setContentsMargins(24, 0, 24, 0);
    formActions->addStretch(1);
    m_cancel = new QPushButton;
    m_cancel->setObjectName(QStringLiteral("paymentCancel"));
    m_cancel->setFlat(true);
    m_primary = new QPushButton;
    m_primary->setObjectName(QStringLiteral("paymentPrimary"));
    m_primary->setMinimumWidth(150);
    m_primary->setMinimumHeight(36);
    m_primary->setDefault(true);
    auto *spinnerLayout = new QHBoxLayout(m_primary);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    m_primarySpinner = new VandoSpinner(18, 2);
    m_primarySpinner->setObjectName(QStringLiteral("paymentPrimarySpinner"));
    spinnerLayout->addWidget(m_primarySpinner, 0, Qt::AlignCenter);
    formActions->addWidget(m_cancel);
    formActions->addWidget(m_primary);
    outer->addWidget(m_formActions);

    m_resultActions = new QWidget;
    auto *resultActions = new QHBoxLayout(m_resultActions);
    resultActions->setContentsMargins(24, 0, 24, 0);
    resultActions->addStretch(1);
    m_close = new QPushButton;
    m_close->setObjectName(QStringLiteral("paymentClose"));
    resultActions->addWidget(m_close);
    outer->addWidget(m_resultActions);

    connect(m_cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(m_primary, &QPushButton::clicked, this, &GatewayPaymentDialog::submit);
    connect(m_close, &QPushButton::clicked, this, [this] {
        m_answer = m_result;
        done(QDialog::Accepted);
    });
}

QWidget *GatewayPaymentDialog::buildForm()
{
    m_formScroll = new QScrollArea;
    m_formScroll->setObjectName(QStringLiteral("paymentForm"));
    m_formScroll->setFrameShape(QFrame::NoFrame);
    m_formScroll->setWidgetResizable(true);
    m_formScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_formColumn = new QWidget;
    auto *column = new QVBoxLayout(m_formColumn);
    column->setContentsMargins(24, 4, 24, 4);
    column->setSpacing(10);
    m_formScroll->setWidget(m_formColumn);

    // Mode: two segments when there is room, else a drop-down.
    m_modeSegments = new QWidget;
    auto *segments = new QHBoxLayout(m_modeSegments);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    auto *group = new QButtonGroup(m_modeSegments);
    const auto segment = [&](const char *objectName, const QString &icon) {
        auto *button = new QToolButton;
        button->setObjectName(QString::fromLatin1(objectName));
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumHeight(36);
        // The theme's colours, so that the chosen segment reads in the dark theme too.
        VandoTheme::follow(button, [button, icon] {
            const VandoPalette &p = VandoTheme::current().palette;
            button->setIcon(VandoIcons::icon(icon, p.textMain, 18));
            button->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; padding: 4px 12px; background: transparent; color: %2; }"
                                                 "QToolButton:checked { background: %3; color: %4; }")
                                      .arg(p.border.name(), p.textMain.name(), p.primaryContainer.name(), p.onPrimaryContainer.name()));
        });
        group->addButton(button);
        segments->addWidget(button);
        return button;
    };
    m_manualSegment = segment("paymentModeManual", QStringLiteral("receipt_long"));
    m_automaticSegment = segment("paymentModeAutomatic", QStringLiteral("bolt"));
    m_automaticSegment->setVisible(m_config.allowAutomatic);
    connect(m_manualSegment, &QToolButton::clicked, this, [this] { setMode(GatewayPaymentMode::manual); });
    connect(m_automaticSegment, &QToolButton::clicked, this, [this] { setMode(GatewayPaymentMode::automatic); });
    column->addWidget(m_modeSegments);

    m_modeDropDown = new QWidget;
    auto *modeDrop = new QVBoxLayout(m_modeDropDown);
    modeDrop->setContentsMargins(0, 0, 0, 0);
    modeDrop->setSpacing(4);
    m_modeCaption = caption();
    m_modeCombo = new QComboBox;
    m_modeCombo->setObjectName(QStringLiteral("paymentModeCombo"));
    modeDrop->addWidget(m_modeCaption);
    modeDrop->addWidget(m_modeCombo);
    connect(m_modeCombo, &QComboBox::activated, this, [this](int index) {
        setMode(index == 1 ? GatewayPaymentMode::automatic : GatewayPaymentMode::manual);
    });
    column->addWidget(m_modeDropDown);

    const auto captioned = [&](QLabel **captionOut, QWidget *field) {
        auto *box = new QWidget;
        auto *layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        *captionOut = caption();
        layout->addWidget(*captionOut);
        layout->addWidget(field);
        return box;
    };

    m_channelCombo = new QComboBox;
    m_channelCombo->setObjectName(QStringLiteral("paymentChannel"));
    m_channelCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_channelCombo->setMinimumContentsLength(12);
    for (const GatewayPaymentChannel &channel : m_config.channels)
        m_channelCombo->addItem(channel.displayLabel(), channel.id);
    connect(m_channelCombo, &QComboBox::activated, this,
            [this](int index) { selectChannel(m_channelCombo->itemData(index).toString()); });
    m_channelBox = captioned(&m_channelCaption, m_channelCombo);
    column->addWidget(m_channelBox);

    m_methodCombo = new QComboBox;
    m_methodCombo->setObjectName(QStringLiteral("paymentMethod"));
    for (const MethodText &method : methodTexts())
        m_methodCombo->addItem(method.label.text(), method.value);
    connect(m_methodCombo, &QComboBox::activated, this,
            [this](int index) { selectManualMethod(m_methodCombo->itemData(index).toString()); });
    m_methodBox = captioned(&m_methodCaption, m_methodCombo);
    column->addWidget(m_methodBox);

    m_amount = input("paymentAmount", formatThousands(m_config.amount));
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    ThousandsSeparatorInputFormatter::attach(m_amount);
    column->addWidget(captioned(&m_amountCaption, m_amount));

    // The payer e-mail falls back on the signed-in user's address, also for payouts, where the
    // payer inputs are hidden but still sent.
    QString email = m_config.payerEmail.value_or(QString()).trimmed();
    if (email.isEmpty()) {
        if (const auto *auth = AppServices::find<VandoAuthController>(); auth && auth->user())
            email = auth->user()->email.value_or(QString()).trimmed();
    }
    m_payerName = input("paymentPayerName", m_config.payerName.value_or(QString()));
    m_payerEmail = input("paymentPayerEmail", email);
    m_payerEmail->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_payerPhone = input("paymentPayerPhone", m_config.payerPhone.value_or(QString()));
    m_payerPhone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_beneficiaryName = input("paymentBeneficiaryName", m_config.beneficiaryName.value_or(QString()));
    m_beneficiaryAccount = input("paymentBeneficiaryAccount", m_config.beneficiaryAccount.value_or(QString()));
    m_reference = input("paymentReference", QString());

    QLabel *label = nullptr;
    m_payerGroup = new QWidget;
    auto *payer = new QVBoxLayout(m_payerGroup);
    payer->setContentsMargins(0, 0, 0, 0);
    payer->setSpacing(10);
    for (QLineEdit *edit : {m_payerName, m_payerEmail, m_payerPhone}) {
        payer->addWidget(captioned(&label, edit));
        m_captions << label;
    }
    m_beneficiaryGroup = new QWidget;
    auto *beneficiary = new QVBoxLayout(m_beneficiaryGroup);
    beneficiary->setContentsMargins(0, 0, 0, 0);
    beneficiary->setSpacing(10);
    for (QLineEdit *edit : {m_beneficiaryName, m_beneficiaryAccount}) {
        beneficiary->addWidget(captioned(&label, edit));
        m_captions << label;
    }
    column->addWidget(m_payerGroup);
    column->addWidget(m_beneficiaryGroup);
    column->addWidget(captioned(&label, m_reference));
    m_captions << label;
    const bool receive = m_config.direction == GatewayPaymentDirection::receive;
    m_payerGroup->setVisible(receive);
    m_beneficiaryGroup->setVisible(!receive);

    m_errorLabel = new QLabel;
    m_errorLabel->setObjectName(QStringLiteral("paymentError"));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(kErrorRed.name()));
    column->addWidget(m_errorLabel);
    column->addStretch(1);
    return m_formScroll;
}

QWidget *GatewayPaymentDialog::buildResultView()
{
    m_resultScroll = new QScrollArea;
    m_resultScroll->setObjectName(QStringLiteral("paymentResult"));
    m_resultScroll->setFrameShape(QFrame::NoFrame);
    m_resultScroll->setWidgetResizable(true);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 8, 24, 8);
    layout->setSpacing(10);
    m_resultScroll->setWidget(content);

    m_pendingSpinner = new VandoSpinner(36, 3);
    m_pendingSpinner->setObjectName(QStringLiteral("paymentPendingSpinner"));
    m_waiting = new QLabel;
    m_waiting->setObjectName(QStringLiteral("paymentWaiting"));
    m_waiting->setAlignment(Qt::AlignCenter);
    m_statusIcon = new QLabel;
    m_statusIcon->setObjectName(QStringLiteral("paymentStatusIcon"));
    m_statusIcon->setAlignment(Qt::AlignCenter);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("paymentStatus"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("paymentMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_link = new QLabel;
    m_link->setObjectName(QStringLiteral("paymentLink"));
    m_link->setWordWrap(true);
    m_link->setTextFormat(Qt::PlainText);
    m_link->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_link->setMaximumHeight(m_link->fontMetrics().lineSpacing() * 4 + 4);
    m_openLink = new QPushButton;
    m_openLink->setObjectName(QStringLiteral("paymentOpenLink"));
    m_openLink->setIcon(VandoIcons::icon(QStringLiteral("open_in_new"), Qt::white, 18));
    connect(m_openLink, &QPushButton::clicked, this, [this] {
        if (m_result && m_result->checkoutUrl)
            openLink(*m_result->checkoutUrl);
    });

    layout->addStretch(1);
    layout->addWidget(m_pendingSpinner, 0, Qt::AlignHCenter);
    layout->addWidget(m_waiting);
    layout->addWidget(m_statusIcon);
    layout->addWidget(m_status);
    layout->addWidget(m_message);
    layout->addWidget(m_link);
    layout->addWidget(m_openLink);
    layout->addStretch(1);
    return m_resultScroll;
}

void GatewayPaymentDialog::retranslate()
{
    const QString title = (m_config.direction == GatewayPaymentDirection::receive ? kTitleReceive : kTitlePayout).text();
    m_title->setText(title);
    setWindowTitle(title);
    m_manualSegment->setText(kManual.text());
    m_automaticSegment->setText(kAutomatic.text());
    m_modeCaption->setText(kModeLabel.text());
    m_modeCombo->clear();
    m_modeCombo->addItem(kManual.text());
    if (m_config.allowAutomatic)
        m_modeCombo->addItem(kAutomatic.text());
    m_channelCaption->setText(kChannelLabel.text());
    m_methodCaption->setText(kMethodLabel.text());
    for (int i = 0; i < methodTexts().size(); ++i)
        m_methodCombo->setItemText(i, methodTexts().at(i).label.text());
    m_amountCaption->setText(kAmount.text() + QStringLiteral(" (") + m_config.currency + QLatin1Char(')'));
    const QList<Tr3> captions = {kPayerName, kPayerEmail, kPayerPhone, kBeneficiaryName, kBeneficiaryAccount, kReference};
    for (int i = 0; i < m_captions.size(); ++i)
        m_captions[i]->setText(captions.at(i).text());
    m_cancel->setText(kCancel.text());
    m_openLink->setText(kOpenLink.text());
    m_close->setText(kClose.text());
}

void GatewayPaymentDialog::render()
{
    const bool automatic = m_mode == GatewayPaymentMode::automatic;
    m_manualSegment->setChecked(!automatic);
    m_automaticSegment->setChecked(automatic);
    m_modeCombo->setCurrentIndex(automatic ? 1 : 0);
    m_channelBox->setVisible(automatic);
    m_methodBox->setVisible(!automatic);
    if (m_channelId) {
        const int index = m_channelCombo->findData(*m_channelId);
        if (index >= 0)
            m_channelCombo->setCurrentIndex(index);
    }
    m_methodCombo->setCurrentIndex(std::max(0, m_methodCombo->findData(m_manualMethod)));
    m_errorLabel->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));

    m_primary->setText(m_busy ? QString() : (automatic ? kInitiate : kRecord).text());
    m_primarySpinner->setVisible(m_busy);
    m_primary->setEnabled(!m_busy);
    m_cancel->setEnabled(!m_busy);

    const bool showResult = m_result.has_value();
    m_pages->setCurrentIndex(showResult ? 1 : 0);
    m_formActions->setVisible(!showResult);
    m_resultActions->setVisible(showResult);
    if (!showResult)
        return;
    const GatewayPaymentResult &r = *m_result;
    const bool pending = r.isPending();
    m_pendingSpinner->setVisible(pending);
    m_waiting->setVisible(pending);
    m_waiting->setText(r.status.toLower() == QLatin1String("approval_pending") ? kApproval.text() : kPending.text());
    m_statusIcon->setVisible(!pending);
    m_status->setVisible(!pending);
    if (!pending) {
        const bool success = r.isSuccess();
        m_statusIcon->setPixmap(VandoIcons::pixmap(success ? QStringLiteral("check_circle") : QStringLiteral("error"),
                                                   64, success ? kSuccessGreen : kErrorRed));
        m_statusIcon->setProperty("success", success);
        m_status->setText(r.status);
    }
    m_message->setVisible(r.message.has_value());
    m_message->setText(r.message.value_or(QString()));
    const bool hasLink = !r.checkoutUrl.value_or(QString()).isEmpty();
    m_link->setVisible(hasLink);
    m_link->setText(r.checkoutUrl.value_or(QString()));
    m_openLink->setVisible(hasLink);
}

void GatewayPaymentDialog::setMode(GatewayPaymentMode mode)
{
    if (mode == GatewayPaymentMode::automatic && !m_config.allowAutomatic)
        mode = GatewayPaymentMode::manual;
    m_mode = mode;
    render();
}

void GatewayPaymentDialog::selectChannel(const QString &id)
{
    m_channelId = id;
    render();
}

void GatewayPaymentDialog::selectManualMethod(const QString &method)
{
    if (!method.isEmpty() && manualMethods().contains(method))
        m_manualMethod = method;
    render();
}

std::optional<QString> GatewayPaymentDialog::checkInputs(double *amount) const
{
    bool ok = false;
    const double value = m_amount->text().remove(QLatin1Char(',')).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value <= 0)
        return kAmountError.text();
    *amount = value;
    const bool automatic = m_mode == GatewayPaymentMode::automatic;
    const GatewayPaymentChannel *channel = nullptr;
    for (const GatewayPaymentChannel &c : m_config.channels)
        if (m_channelId && c.id == *m_channelId) {
            channel = &c;
            break;
        }
    if (automatic && !m_channelId)
        return kChannelError.text();
    if (automatic && m_config.direction == GatewayPaymentDirection::receive && channel) {
        const QString provider = channel->provider.trimmed().toLower();
        if (provider.contains(QLatin1String("paystack")) || provider.contains(QLatin1String("vando-managed"))) {
            static const QRegularExpression email(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
            if (!email.match(m_payerEmail->text().trimmed()).hasMatch())
                return kEmailError.text();
        }
    }
    if (m_config.direction == GatewayPaymentDirection::payout && m_beneficiaryAccount->text().trimmed().isEmpty())
        return kBeneficiaryError.text();
    return std::nullopt;
}

GatewayPaymentRequest GatewayPaymentDialog::buildRequest() const
{
    bool ok = false;
    double amount = m_amount->text().remove(QLatin1Char(',')).trimmed().toDouble(&ok);
    QString method = m_manualMethod;
    if (m_mode == GatewayPaymentMode::automatic) {
        QString provider;
        for (const GatewayPaymentChannel &c : m_config.channels)
            if (m_channelId && c.id == *m_channelId) {
                provider = c.provider;
                break;
            }
        method = gatewayMethodForProvider(provider);
    }
    return GatewayPaymentRequest{
        .idempotencyKey = _idempotencyKey,
        .mode = m_mode,
        .direction = m_config.direction,
        .method = method,
        .providerConnectionId = m_channelId,
        .amount = ok ? amount : 0,
        .currency = m_config.currency,
        .payerName = m_payerName->text().trimmed(),
        .payerEmail = m_payerEmail->text().trimmed(),
        .payerPhone = m_payerPhone->text().trimmed(),
        .beneficiaryAccount = m_beneficiaryAccount->text().trimmed(),
        .reference = m_reference->text().trimmed(),
    };
}

void GatewayPaymentDialog::submit()
{
    // A second press while the first is outstanding, or once the result is shown, does nothing.
    if (m_busy || m_closed || m_result)
        return;
    double amount = 0;
    if (const auto problem = checkInputs(&amount)) {
        m_error = problem;
        render();
        return;
    }
    m_busy = true;
    m_error.reset();
    render();
    runSubmit(buildRequest());
}

QCoro::Task<> GatewayPaymentDialog::runSubmit(GatewayPaymentRequest request)
{
    QPointer<GatewayPaymentDialog> self(this);
    const auto operation = m_config.onSubmit;
    std::optional<GatewayPaymentResult> result;
    QString failure;
    if (!operation) {
        failure = QStringLiteral("Unknown error");
    } else {
        try {
            QCoro::Task<GatewayPaymentResult> call = operation(std::move(request));
            result = co_await std::move(call);
        } catch (...) {
            failure = failureTextOf(std::current_exception());
        }
    }
    if (!self || self->m_closed)
        co_return;
    self->onSubmitted(std::move(result), failure);
}

void GatewayPaymentDialog::onSubmitted(std::optional<GatewayPaymentResult> result, const QString &failure)
{
    m_busy = false;
    if (!result) {
        // The inputs stay as typed; the next press repeats the same idempotency key.
        m_error = failure.isEmpty() ? QStringLiteral("Unknown error") : failure;
        render();
        return;
    }
    m_result = std::move(result);
    render();
    fitToWindow();
    startPolling();
}

void GatewayPaymentDialog::startPolling()
{
    if (!m_result || !m_result->id || !m_result->isPending() || !m_config.onCheckStatus)
        return;
    m_pollId = *m_result->id;
    m_checks = 0;
    m_pollTimer.start();
}

void GatewayPaymentDialog::checkStatus()
{
    if (m_closed || !m_result || m_result->isSuccess() || m_result->isFailure())
        return;
    ++m_checks;
    m_checking = true;
    runCheck(m_pollId);
}

QCoro::Task<> GatewayPaymentDialog::runCheck(QString id)
{
    QPointer<GatewayPaymentDialog> self(this);
    const auto operation = m_config.onCheckStatus;
    std::optional<GatewayPaymentResult> result;
    try {
        QCoro::Task<std::optional<GatewayPaymentResult>> call = operation(std::move(id));
        result = co_await std::move(call);
    } catch (...) {
        // A failed check ends polling quietly; the last result stays on screen.
        result.reset();
    }
    if (!self || self->m_closed)
        co_return;
    self->onChecked(std::move(result));
}

void GatewayPaymentDialog::onChecked(std::optional<GatewayPaymentResult> result)
{
    m_checking = false;
    if (!result)
        return;
    m_result = std::move(result);
    render();
    if (m_result->isSuccess() || m_result->isFailure())
        return;
    if (m_checks < kMaxStatusChecks)
        m_pollTimer.start();
}

QCoro::Task<> GatewayPaymentDialog::openLink(QString link)
{
    QPointer<GatewayPaymentDialog> self(this);
    const QUrl url(link, QUrl::StrictMode);
    bool opened = false;
    if (url.isValid() && !link.trimmed().isEmpty()) {
        QCoro::Task<bool> launch = openCheckoutUrl(link);
        opened = co_await std::move(launch);
    }
    if (opened)
        co_return;
    QGuiApplication::clipboard()->setText(link);
    if (self && !self->m_closed)
        VandoSnack::info(self.data(), kCopied.text());
}

void GatewayPaymentDialog::done(int result)
{
    m_closed = true;
    m_pollTimer.stop();
    QDialog::done(result);
}

void GatewayPaymentDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_title) {
        retranslate();
        render();
    }
    QDialog::changeEvent(event);
}

void GatewayPaymentDialog::fitToWindow()
{
    const QWidget *host = parentWidget() ? parentWidget()->window() : nullptr;
    const QSize window = host ? host->size()
                              : (screen() ? screen()->availableSize() : QSize(1024, 768));
    const int column = columnWidthFor(window.width());
    const int side = window.width() >= 480 ? 24 : 12;
    m_formColumn->setFixedWidth(column);
    // Room for the scroll bar beside the column.
    resize(column + 16, height());
    // The segments need 360 pixels; narrower, the mode is a drop-down.
    const bool wide = column - 48 >= 360;
    m_modeSegments->setVisible(wide);
    m_modeDropDown->setVisible(!wide);
    m_resultScroll->widget()->layout()->setContentsMargins(side, 8, side, 8);
    m_resultScroll->setMaximumHeight(std::max(160, window.height() * 60 / 100));
}

bool GatewayPaymentDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The window behind the dialog sets its width.
    if (event->type() == QEvent::Resize && parentWidget() && watched == parentWidget()->window() && isVisible())
        fitToWindow();
    return QDialog::eventFilter(watched, event);
}

void GatewayPaymentDialog::showEvent(QShowEvent *event)
{
    if (parentWidget())
        parentWidget()->window()->installEventFilter(this);
    fitToWindow();
    QDialog::showEvent(event);
}

} // namespace vando
