#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace vando {

class TextController;

// Where an M-Pesa payment is collected: a prompt on the payer's phone, or the customer paying to
// the tenant's till or paybill.
enum class MpesaTarget { phone, till, paybill };

enum class PayerKeyboard { phone, email, text };

// Which payer reference a provider wants, and how it is checked.
struct PayerRefSpec {
    QString label;
    QString hint;
    QString helpText;
    PayerKeyboard keyboard = PayerKeyboard::text;
    bool digitsOnly = false;
    std::optional<int> maxLength;
    bool required = false;
    // Gets the trimmed, non-empty value; answers the problem, if any.
    std::function<std::optional<QString>(const QString &)> validator;
    std::shared_ptr<const PayerRefSpec> secondary;
};

bool mpesaSupportsTargetPicker(const QString &providerCode);
// Absent when the provider takes no payer reference (or collects to the tenant's till/paybill).
std::optional<PayerRefSpec> payerRefSpecFor(MpesaTarget target, const QString &providerCode);

std::optional<QString> _emailValidator(const QString &value);
std::optional<QString> _msisdnValidator(const QString &value);

// One value against a spec, as the enclosing form checks it.
std::optional<QString> validatePayerRef(const PayerRefSpec &spec, const QString &value);

// A spec rendered as one validated input (two with a secondary spec). The texts live in the
// caller's controllers.
class GatewayPayerField : public QWidget {
    Q_OBJECT
public:
    GatewayPayerField(PayerRefSpec spec, TextController *controller, TextController *secondaryController = nullptr,
                      QWidget *parent = nullptr);

    const PayerRefSpec &spec() const { return m_spec; }
    // Runs the check of every input and shows the messages; answers the first problem.
    std::optional<QString> validate();

private:
    struct Input {
        const PayerRefSpec *spec = nullptr;
        QPointer<TextController> controller;
        QLineEdit *edit = nullptr;
        QLabel *error = nullptr;
    };
    QWidget *buildInput(const PayerRefSpec &spec, TextController *controller, const QString &objectName);

    PayerRefSpec m_spec;
    QList<Input> m_inputs;
};

// The choice between prompting the payer's phone and collecting to the tenant's till or paybill.
class MpesaTargetPicker : public QWidget {
    Q_OBJECT
public:
    MpesaTargetPicker(MpesaTarget target, std::function<void(MpesaTarget)> onChanged, QWidget *parent = nullptr);

    MpesaTarget target() const { return m_target; }
    void setTarget(MpesaTarget target);
    // True while the three segments show (the window is at least 360 wide), else the drop-down.
    bool showsSegments() const;

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void retranslate();
    void render();
    void choose(MpesaTarget target);

    MpesaTarget m_target;
    std::function<void(MpesaTarget)> m_onChanged;
    QWidget *m_segments = nullptr;
    QList<QToolButton *> m_buttons;
    QWidget *m_dropDown = nullptr;
    QLabel *m_dropDownLabel = nullptr;
    QComboBox *m_combo = nullptr;
};

// The card shown in place of a payer input when the customer pays to the tenant's till or paybill.
class MpesaCollectInstructions : public QFrame {
    Q_OBJECT
public:
    MpesaCollectInstructions(QString shortCode, std::optional<QString> accountReference, MpesaTarget target,
                             QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();
    void retranslate();

    QString m_shortCode;
    std::optional<QString> m_accountReference;
    MpesaTarget m_target;
    QLabel *m_heading = nullptr;
    QList<QLabel *> m_chips;
};

} // namespace vando
