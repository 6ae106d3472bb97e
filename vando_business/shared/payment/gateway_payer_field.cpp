#include "vando_business/shared/payment/gateway_payer_field.h"

#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/pickers/text_controller.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace vando {

namespace payer_field_detail {

const QString kPayer = QStringLiteral("Payer");
const QString kEmailHint = QStringLiteral("payer@example.com");

PayerRefSpec mpesaSpec()
{
    const QString payer = kPayer.toLower();
    return PayerRefSpec{
        .label = QStringLiteral("Payer M-PESA number"),
        .hint = QStringLiteral("254712345678"),
        .helpText = QStringLiteral("STK Push — the ") + payer
                    + QStringLiteral("'s Safaricom number that will receive the payment prompt."),
        .keyboard = PayerKeyboard::phone,
        .digitsOnly = true,
        .maxLength = 12,
        .required = true,
        .validator = _msisdnValidator,
    };
}

PayerRefSpec checkoutEmailSpec(const QString &provider)
{
    return PayerRefSpec{
        .label = kPayer + QLatin1Char(' ') + provider + QStringLiteral(" email"),
        .hint = kEmailHint,
        .helpText = QStringLiteral("Optional — pre-fills the ") + provider + QStringLiteral(" checkout page for the ")
                    + kPayer.toLower() + QLatin1Char('.'),
        .keyboard = PayerKeyboard::email,
        .validator = _emailValidator,
    };
}

PayerRefSpec transferReferenceSpec()
{
    return PayerRefSpec{
        .label = QStringLiteral("Payer reference"),
        .hint = QStringLiteral("e.g. INV-2026-001"),
        .helpText = QStringLiteral("Optional reference the ") + kPayer.toLower()
                    + QStringLiteral(" will quote on their transfer."),
        .keyboard = PayerKeyboard::text,
    };
}

PayerRefSpec receiptEmailSpec(const QString &provider)
{
    return PayerRefSpec{
        .label = QStringLiteral("Payer email (optional)"),
        .hint = kEmailHint,
        .helpText = QStringLiteral("Optional — used by ") + provider + QStringLiteral(" to email the receipt to the ")
                    + kPayer.toLower() + QLatin1Char('.'),
        .keyboard = PayerKeyboard::email,
        .validator = _emailValidator,
    };
}

const Tr3 kTargetPhone{"Phone", "Téléphone", "Simu"};
const Tr3 kTargetTill{"Till", "Caisse", "Till"};
const Tr3 kTargetPaybill{"Paybill", "Paybill", "Paybill"};
const Tr3 kTargetLabel{"M-Pesa payment method", "Mode de paiement M-Pesa", "Njia ya malipo ya M-Pesa"};
const Tr3 kTillChip{"Till no.", "N° de caisse", "Nambari ya till"};
const Tr3 kBusinessChip{"Business no.", "N° d'entreprise", "Nambari ya biashara"};
const Tr3 kAccountChip{"Account no.", "N° de compte", "Nambari ya akaunti"};

// A label and a number the user can select and copy; the label is set by setChipLabel.
QLabel *numberChip(const QString &value)
{
    const QString shown = value.trimmed().isEmpty() ? QStringLiteral("—") : value.trimmed();
    auto *chip = new QLabel;
    chip->setObjectName(QStringLiteral("mpesaNumberChip"));
    chip->setTextFormat(Qt::RichText);
    chip->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    chip->setProperty("chipValue", shown);
    chip->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid %2; border-radius: 8px;"
                                       " padding: 4px 8px; }")
                            .arg(VandoTheme::current().palette.card.name(), erptone::border().name()));
    return chip;
}

void setChipLabel(QLabel *chip, const QString &label)
{
    chip->setProperty("chipLabel", label);
    chip->setTextFormat(Qt::RichText);
    chip->setText(QStringLiteral("<span style='font-size:11px; color:%3;'>%1 </span>"
                                 "<span style='font-weight:700; letter-spacing:1px; "
                                 "font-family:monospace;'>%2</span>")
                      .arg(label.toHtmlEscaped(), chip->property("chipValue").toString().toHtmlEscaped(), erptone::hint().name()));
}

} // namespace payer_field_detail

using namespace payer_field_detail;

bool mpesaSupportsTargetPicker(const QString &providerCode)
{
    const QString c = providerCode.trimmed().toLower();
    return c.contains(QLatin1String("mpesa")) || c.contains(QLatin1String("m-pesa"));
}

std::optional<PayerRefSpec> payerRefSpecFor(MpesaTarget target, const QString &providerCode)
{
    const QString c = providerCode.trimmed().toLower();
    if (c.isEmpty())
        return std::nullopt;
    if (mpesaSupportsTargetPicker(c))
        return target == MpesaTarget::phone ? std::optional(mpesaSpec()) : std::nullopt;
    if (c == QLatin1String("paypal"))
        return checkoutEmailSpec(QStringLiteral("PayPal"));
    if (c == QLatin1String("skrill"))
        return checkoutEmailSpec(QStringLiteral("Skrill"));
    if (c == QLatin1String("bank-transfer") || c == QLatin1String("bank_transfer"))
        return transferReferenceSpec();
    if (c == QLatin1String("stripe"))
        return receiptEmailSpec(QStringLiteral("Stripe"));
    if (c == QLatin1String("flutterwave"))
        return receiptEmailSpec(QStringLiteral("Flutterwave"));
    if (c == QLatin1String("pesapal"))
        return receiptEmailSpec(QStringLiteral("PesaPal"));
    return std::nullopt;
}

std::optional<QString> _emailValidator(const QString &value)
{
    static const QRegularExpression pattern(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
    if (value.isEmpty() || pattern.match(value).hasMatch())
        return std::nullopt;
    return QStringLiteral("Enter a valid email address");
}

std::optional<QString> _msisdnValidator(const QString &value)
{
    static const QRegularExpression pattern(QStringLiteral("^2547\\d{8}$|^2541\\d{8}$"));
    if (pattern.match(value).hasMatch())
        return std::nullopt;
    return QStringLiteral("Use international format e.g. 254712345678");
}

std::optional<QString> validatePayerRef(const PayerRefSpec &spec, const QString &value)
{
    const QString trimmed = value.trimmed();
    if (spec.required && trimmed.isEmpty())
        return spec.label + tr3(QStringLiteral(" is required"), QStringLiteral(" est requis"),
                                QStringLiteral(" inahitajika"));
    if (!trimmed.isEmpty() && spec.validator)
        return spec.validator(trimmed);
    return std::nullopt;
}

// ---- GatewayPayerField -------------------------------------------------------------------------

GatewayPayerField::GatewayPayerField(PayerRefSpec spec, TextController *controller,
                                     TextController *secondaryController, QWidget *parent)
    : QWidget(parent), m_spec(std::move(spec))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(buildInput(m_spec, controller, QStringLiteral("payerRef")));
    if (m_spec.secondary)
        column->addWidget(buildInput(*m_spec.secondary, secondaryController, QStringLiteral("payerRefSecondary")));
}

QWidget *GatewayPayerField::buildInput(const PayerRefSpec &spec, TextController *controller, const QString &objectName)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *label = new QLabel(spec.required ? spec.label + QStringLiteral(" *") : spec.label);
    label->setObjectName(objectName + QStringLiteral("Label"));
    label->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(erptone::hint().name()));
    auto *edit = new QLineEdit;
    edit->setObjectName(objectName);
    edit->setPlaceholderText(spec.hint);
    edit->setMinimumHeight(36);
    switch (spec.keyboard) {
    case PayerKeyboard::phone:
        edit->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        break;
    case PayerKeyboard::email:
        edit->setInputMethodHints(Qt::ImhEmailCharactersOnly);
        break;
    case PayerKeyboard::text:
        break;
    }
    if (spec.digitsOnly)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
    if (spec.maxLength)
        edit->setMaxLength(*spec.maxLength);
    auto *help = new QLabel(spec.helpText);
    help->setObjectName(objectName + QStringLiteral("Help"));
    help->setWordWrap(true);
    help->setMaximumHeight(help->fontMetrics().lineSpacing() * 2 + 2);
    help->setStyleSheet(QStringLiteral("font-size: 11px; color: %1;").arg(erptone::hint().name()));
    auto *error = new QLabel;
    error->setObjectName(objectName + QStringLiteral("Error"));
    error->setStyleSheet(QStringLiteral("font-size: 11px; color: %1;").arg(erptone::error().name()));
    error->hide();
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(error);
    layout->addWidget(help);

    if (controller) {
        edit->setText(controller->text());
        connect(edit, &QLineEdit::textEdited, controller, &TextController::setText);
        connect(controller, &TextController::textChanged, edit, [edit](const QString &text) {
            if (edit->text() != text)
                edit->setText(text);
        });
    }
    m_inputs.append(Input{&spec, controller, edit, error});
    return box;
}

std::optional<QString> GatewayPayerField::validate()
{
    std::optional<QString> first;
    for (Input &input : m_inputs) {
        const QString value = input.controller ? input.controller->text() : input.edit->text();
        const std::optional<QString> problem = validatePayerRef(*input.spec, value);
        input.error->setText(problem.value_or(QString()));
        input.error->setVisible(problem.has_value());
        if (problem && !first)
            first = problem;
    }
    return first;
}

// ---- MpesaTargetPicker -------------------------------------------------------------------------

MpesaTargetPicker::MpesaTargetPicker(MpesaTarget target, std::function<void(MpesaTarget)> onChanged, QWidget *parent)
    : QWidget(parent), m_target(target), m_onChanged(std::move(onChanged))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_segments = new QWidget;
    auto *segments = new QHBoxLayout(m_segments);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    auto *group = new QButtonGroup(this);
    const QList<std::pair<const char *, const char *>> entries = {
        {"mpesaTargetPhone", "phone_android"}, {"mpesaTargetTill", "storefront"}, {"mpesaTargetPaybill", "receipt"}};
    for (int i = 0; i < entries.size(); ++i) {
        auto *button = new QToolButton;
        button->setObjectName(QString::fromLatin1(entries[i].first));
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumHeight(36);
        // The theme's colours, so that the chosen segment reads in the dark theme too.
        const QString icon = QString::fromLatin1(entries[i].second);
        VandoTheme::follow(button, [button, icon] {
            const VandoPalette &p = VandoTheme::current().palette;
            button->setIcon(VandoIcons::icon(icon, p.textMain, 18));
            button->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; padding: 4px 10px; background: transparent; color: %2; }"
                                                 "QToolButton:checked { background: %3; color: %4; }")
                                      .arg(p.border.name(), p.textMain.name(), p.primaryContainer.name(), p.onPrimaryContainer.name()));
        });
        group->addButton(button);
        segments->addWidget(button);
        m_buttons << button;
        connect(button, &QToolButton::clicked, this, [this, i] { choose(static_cast<MpesaTarget>(i)); });
    }
    m_dropDown = new QWidget;
    auto *drop = new QVBoxLayout(m_dropDown);
    drop->setContentsMargins(0, 0, 0, 0);
    drop->setSpacing(4);
    m_dropDownLabel = new QLabel;
    m_dropDownLabel->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(erptone::hint().name()));
    m_combo = new QComboBox;
    m_combo->setObjectName(QStringLiteral("mpesaTargetCombo"));
    for (int i = 0; i < 3; ++i)
        m_combo->addItem(QString(), i);
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            choose(static_cast<MpesaTarget>(m_combo->itemData(index).toInt()));
    });
    drop->addWidget(m_dropDownLabel);
    drop->addWidget(m_combo);
    layout->addWidget(m_segments);
    layout->addWidget(m_dropDown);
    retranslate();
    render();
}

void MpesaTargetPicker::setTarget(MpesaTarget target)
{
    m_target = target;
    render();
}

bool MpesaTargetPicker::showsSegments() const
{
    return window()->width() >= 360;
}

void MpesaTargetPicker::choose(MpesaTarget target)
{
    m_target = target;
    render();
    if (m_onChanged)
        m_onChanged(target);
}

void MpesaTargetPicker::retranslate()
{
    const QList<Tr3> texts = {kTargetPhone, kTargetTill, kTargetPaybill};
    for (int i = 0; i < 3; ++i) {
        m_buttons[i]->setText(texts[i].text());
        m_combo->setItemText(i, texts[i].text());
    }
    m_dropDownLabel->setText(kTargetLabel.text());
}

void MpesaTargetPicker::render()
{
    const int index = static_cast<int>(m_target);
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setChecked(i == index);
    m_combo->setCurrentIndex(index);
    const bool segments = showsSegments();
    m_segments->setVisible(segments);
    m_dropDown->setVisible(!segments);
}

void MpesaTargetPicker::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_combo)
        retranslate();
    QWidget::changeEvent(event);
}

bool MpesaTargetPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && event->type() == QEvent::Resize)
        render();
    return QWidget::eventFilter(watched, event);
}

void MpesaTargetPicker::showEvent(QShowEvent *event)
{
    window()->installEventFilter(this);
    render();
    QWidget::showEvent(event);
}

// ---- MpesaCollectInstructions ------------------------------------------------------------------

MpesaCollectInstructions::MpesaCollectInstructions(QString shortCode, std::optional<QString> accountReference,
                                                   MpesaTarget target, QWidget *parent)
    : QFrame(parent), m_shortCode(std::move(shortCode)), m_accountReference(std::move(accountReference)),
      m_target(target)
{
    setObjectName(QStringLiteral("mpesaCollectInstructions"));
    // A green tint over the theme's card, so that the theme's text reads on it in either theme.
    VandoTheme::follow(this, [this] {
        const QColor green(0x1B, 0x8B, 0x4B);
        setStyleSheet(QStringLiteral("#mpesaCollectInstructions { background: %1; border: 1px solid %2; border-radius: 12px; }")
                          .arg(erptone::tintOnCard(green, 20).name(), erptone::tintOnCard(green, 90).name()));
    });
    render();
}

void MpesaCollectInstructions::render()
{
    const bool paybill = m_target == MpesaTarget::paybill;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);

    auto *head = new QHBoxLayout;
    auto *icon = new QLabel;
    icon->setPixmap(VandoIcons::pixmap(QStringLiteral("info"), 18, erptone::on(QColor(0x1B, 0x8B, 0x4B))));
    m_heading = new QLabel(paybill ? QStringLiteral("Ask the customer to pay to your Paybill")
                                   : QStringLiteral("Ask the customer to pay to your Till"));
    m_heading->setObjectName(QStringLiteral("mpesaInstructionsHeading"));
    m_heading->setStyleSheet(QStringLiteral("font-weight: 600;"));
    head->addWidget(icon);
    head->addWidget(m_heading, 1);
    column->addLayout(head);

    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    if (paybill) {
        m_chips << numberChip(m_shortCode) << numberChip(m_accountReference.value_or(QString()));
    } else {
        m_chips << numberChip(m_shortCode);
    }
    retranslate();
    for (QLabel *chip : m_chips)
        flow->addWidget(chip);
    column->addWidget(chips);

    const QStringList steps = paybill
        ? QStringList{QStringLiteral("Open M-PESA → Lipa na M-PESA → Pay Bill"),
                      QStringLiteral("Enter the Business number, then the Account number shown below"),
                      QStringLiteral("Enter the exact amount and confirm with PIN")}
        : QStringList{QStringLiteral("Open M-PESA → Lipa na M-PESA → Buy Goods and Services"),
                      QStringLiteral("Enter the Till number shown below"),
                      QStringLiteral("Enter the exact amount and confirm with PIN")};
    for (int i = 0; i < steps.size(); ++i) {
        auto *step = new QLabel(QStringLiteral("%1. %2").arg(i + 1).arg(steps[i]));
        step->setObjectName(QStringLiteral("mpesaStep"));
        step->setWordWrap(true);
        column->addWidget(step);
    }
    const bool matchesAccount = paybill && !m_accountReference.value_or(QString()).trimmed().isEmpty();
    auto *note = new QLabel(matchesAccount
                                ? QStringLiteral("The receipt will auto-match on the Account number.")
                                : QStringLiteral("The receipt will auto-match on the amount within a 10-minute window."));
    note->setObjectName(QStringLiteral("mpesaInstructionsNote"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("font-size: 11px; font-style: italic; color: %1;").arg(erptone::hint().name()));
    column->addWidget(note);
}

void MpesaCollectInstructions::retranslate()
{
    const QList<Tr3> labels = m_target == MpesaTarget::paybill ? QList<Tr3>{kBusinessChip, kAccountChip}
                                                               : QList<Tr3>{kTillChip};
    for (int i = 0; i < m_chips.size() && i < labels.size(); ++i)
        setChipLabel(m_chips[i], labels[i].text());
}

void MpesaCollectInstructions::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_heading)
        retranslate();
    QFrame::changeEvent(event);
}

} // namespace vando
