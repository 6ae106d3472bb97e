#pragma once

#include "vando_business/shared/pickers/text_controller.h"
#include "vando_core/src/json/json.h"

#include <QTimer>
#include <QCoro/QCoroTask>

#include "vando_ui/src/kit/bottom_dialog.h"

#include <array>
#include <optional>

class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QToolButton;

namespace vando {

class CountryPickerField;
class PhoneField;
class VandoSpinner;

// Registers a new person in the party register from inside a picker; closes with the created
// person's record, or with an existing person found by a duplicate check.
class QuickCreatePersonSheet : public VandoBottomDialog {
    Q_OBJECT
public:
    enum Channel { email = 0, phone = 1, identity = 2 };
    static const QStringList &identityKinds();

    explicit QuickCreatePersonSheet(QWidget *parent = nullptr);
    ~QuickCreatePersonSheet() override;

    static QCoro::Task<std::optional<Json>> ask(QWidget *parent);

    const std::optional<Json> &result() const { return m_result; }
    bool isSaving() const { return m_saving; }
    std::optional<QString> errorText() const { return m_error; }
    bool hasFinding(Channel channel) const { return m_channels[channel].found; }
    std::optional<QString> foundPartyId(Channel channel) const { return m_channels[channel].partyId; }

    // The body a submit sends for the current inputs.
    Json buildBody() const;
    // The form's checks; every message found, by input.
    bool validateForm();

    // As the user does.
    void setField(const QString &objectName, const QString &text);
    void setIdentityKind(const QString &kind);
    void setGender(const QString &code);
    void setDateOfBirth(const QString &isoDate);
    void setPhone(const QString &e164);
    void useDefault(Channel channel);
    void submit();

    void setDebounceMsForTests(int ms);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct ChannelState {
        QTimer timer;
        quint64 generation = 0;
        bool found = false;
        std::optional<QString> partyId;
        std::optional<QString> displayName;
    };
    void buildUi();
    void retranslate();
    void render();
    void runChannel(Channel channel, QString text);
    QCoro::Task<> sendCheck(Channel channel, Json body, quint64 generation);
    QCoro::Task<> runSubmit(Json body);
    void showError(const QString &text);
    void pickDate();
    void finishWith(std::optional<Json> result);

    std::array<ChannelState, 3> m_channels;
    bool m_saving = false;
    std::optional<QString> m_error;
    std::optional<QString> m_gender;
    std::optional<QString> m_nationality;
    QString m_identityKind = QStringLiteral("national_id");
    std::optional<Json> m_result;
    std::shared_ptr<bool> m_alive;
    TextController m_phone;

    QLabel *m_title = nullptr;
    QLabel *m_banner = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLineEdit *m_first = nullptr;
    QLineEdit *m_middle = nullptr;
    QLineEdit *m_last = nullptr;
    QLineEdit *m_dob = nullptr;
    QComboBox *m_genderBox = nullptr;
    QLineEdit *m_email = nullptr;
    PhoneField *m_phoneField = nullptr;
    CountryPickerField *m_country = nullptr;
    QComboBox *m_kindBox = nullptr;
    QLineEdit *m_idNumber = nullptr;
    QLabel *m_idLabel = nullptr;
    std::array<QLabel *, 3> m_channelMessage{};
    std::array<QPushButton *, 3> m_useDefault{};
    QLabel *m_firstError = nullptr;
    QLabel *m_emailError = nullptr;
    QPushButton *m_create = nullptr;
    QPushButton *m_cancel = nullptr;
    VandoSpinner *m_createSpinner = nullptr;
    QList<QLabel *> m_labels;
    QList<QBoxLayout *> m_pairs;
};

// Registers a new organisation; closes with a short record of it, or with an existing one found
// by a duplicate check.
class QuickCreateOrgSheet : public VandoBottomDialog {
    Q_OBJECT
public:
    explicit QuickCreateOrgSheet(QWidget *parent = nullptr);
    ~QuickCreateOrgSheet() override;

    static QCoro::Task<std::optional<Json>> ask(QWidget *parent);

    const std::optional<Json> &result() const { return m_result; }
    bool isBusy() const { return m_busy; }
    std::optional<QString> errorText() const { return m_error; }
    // The field key of the finding ("name", "registration_no", "email", "phone"), if any.
    std::optional<QString> findingKey() const { return m_findingKey; }
    bool showsNote(const QString &key) const;

    Json buildBody() const;
    bool validateForm();

    void setField(const QString &objectName, const QString &text);
    void setPhone(const QString &e164);
    void useDefault();
    void submit();

    void setDebounceMsForTests(int ms);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildUi();
    void retranslate();
    void render();
    void runCheck(const QString &key, QString text);
    QCoro::Task<> sendCheck(QString key, QString text, quint64 sequence);
    QCoro::Task<> runSubmit(Json body, QString legal, QString trading, QString email);
    void showError(const QString &text);
    void finishWith(std::optional<Json> result);

    bool m_busy = false;
    std::optional<QString> m_error;
    quint64 m_sequence = 0;
    QTimer m_regTimer;
    QTimer m_emailTimer;
    QTimer m_namePhoneTimer;
    QString m_pendingKey[3];
    std::optional<QString> m_findingKey;
    std::optional<QString> m_findingPartyId;
    std::optional<QString> m_findingName;
    std::optional<Json> m_result;
    std::shared_ptr<bool> m_alive;
    TextController m_phone;

    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QLabel *m_banner = nullptr;
    QLineEdit *m_legal = nullptr;
    QLineEdit *m_trading = nullptr;
    QLineEdit *m_reg = nullptr;
    QLineEdit *m_email = nullptr;
    PhoneField *m_phoneField = nullptr;
    QLabel *m_legalError = nullptr;
    QLabel *m_emailError = nullptr;
    QLabel *m_tradingHelp = nullptr;
    QWidget *m_notes[4] = {};
    QLabel *m_noteText[4] = {};
    QPushButton *m_noteButton[4] = {};
    QPushButton *m_create = nullptr;
    QPushButton *m_cancel = nullptr;
    VandoSpinner *m_createSpinner = nullptr;
    QList<QLabel *> m_labels;
    QList<QBoxLayout *> m_pairs;
};

} // namespace vando
