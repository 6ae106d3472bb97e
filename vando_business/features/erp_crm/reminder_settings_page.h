#pragma once

#include "vando_core/src/json/json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace vando {
class PhoneField;
class TextController;
}

namespace vando::crm {

// Which CRM reminders the server sends for the tenant, over which channels and providers, to
// which default recipients and with which timing: one settings record, read and written whole.
class CrmRemindersSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit CrmRemindersSettingsPage(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    // The stored settings did not load: nothing may be saved over them until a load succeeds.
    bool hasLoadFailed() const { return m_loadFailed; }
    std::optional<QString> errorText() const { return m_error; }
    std::optional<QString> successText() const { return m_success; }
    QStringList channels() const { return m_channels; }
    QTime digestTime() const { return m_digestTime; }
    void setDigestTime(QTime time);

    // "HH:mm" (more parts ignored) to a time of day: 08:00 for nothing readable, the hour
    // 8 and the minute 0 when not whole numbers, held within the day.
    static QTime _parseHHmm(const std::optional<QString> &text);
    static QString _fmtHHmm(QTime time);
    // A field's text as a whole number, else the fallback.
    static qint64 wholeOr(const QString &text, qint64 fallback);

    // The seventeen keys the save sends for the page as it stands.
    Json saveBody() const;

    QCoro::Task<> _load();
    QCoro::Task<> _save();
    QCoro::Task<> _pickDigestTime();

Q_SIGNALS:
    void loadFinished();
    void saveFinished();

protected:
    void changeEvent(QEvent *event) override;

private:
    void build();
    void render();
    void retranslate();
    void renderChannels();
    void renderProviders();
    void toggleChannel(const QString &key, bool on);
    void applySettings(const Json &settings);
    void applyCatalogue(const Json &catalogue);

    bool m_loading = true;
    bool m_saving = false;
    bool m_loadFailed = false;
    bool m_loadRunning = false;
    std::optional<QString> m_error;
    std::optional<QString> m_success;

    bool m_enabled = true;
    QStringList m_channels{QStringLiteral("email")};
    QString m_emailProvider;
    QString m_smsProvider;
    QString m_imProvider;
    bool m_followupDue = true;
    bool m_staleLead = true;
    bool m_opportunityClosing = true;
    bool m_dailyDigest = false;
    QTime m_digestTime{8, 0};
    QString m_recipientEmail;
    QString m_recipientPhone;
    QString m_recipientIm;
    QList<Json> m_emailProviders;
    QList<Json> m_smsChannels;
    QList<Json> m_imChannels;

    QLabel *m_errorLabel = nullptr;
    QLabel *m_successLabel = nullptr;
    QWidget *m_spinner = nullptr;
    QWidget *m_body = nullptr;
    QPushButton *m_retry = nullptr;
    QCheckBox *m_enabledBox = nullptr;
    QList<QCheckBox *> m_channelBoxes;
    QComboBox *m_emailProviderBox = nullptr;
    QComboBox *m_smsProviderBox = nullptr;
    QComboBox *m_imProviderBox = nullptr;
    QLineEdit *m_emailField = nullptr;
    TextController *m_phoneController = nullptr;
    PhoneField *m_phoneField = nullptr;
    QLineEdit *m_imField = nullptr;
    QCheckBox *m_followupBox = nullptr;
    QCheckBox *m_staleBox = nullptr;
    QCheckBox *m_closingBox = nullptr;
    QCheckBox *m_digestBox = nullptr;
    QLineEdit *m_leadTime = nullptr;
    QLineEdit *m_staleDays = nullptr;
    QLineEdit *m_closingDays = nullptr;
    QLabel *m_digestLabel = nullptr;
    QLineEdit *m_timezone = nullptr;
    QPushButton *m_save = nullptr;
    QList<std::function<void()>> m_texts;
};

} // namespace vando::crm
