#pragma once

#include "vando_core/src/json/json.h"
#include "vando_l10n/src/tr3.h"

#include <QByteArray>
#include <QDialog>
#include <QMap>
#include <QStringList>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace vando {
class ApiClient;
}

namespace vando::party {

// The working values of a sub-record dialog: text buffers and flags by field key.
struct SubRecordValues {
    QMap<QString, QString> texts;
    QMap<QString, bool> flags;
    QString trimmed(const QString &key) const { return texts.value(key).trimmed(); }
    QString raw(const QString &key) const { return texts.value(key); }
    bool flag(const QString &key) const { return flags.value(key); }
};

struct SubRecordField {
    enum class Kind { Text, Notes, Choice, Check, Switch, Country, Currency };
    Kind kind = Kind::Text;
    QString key;
    Tr3 label;
    QStringList choices;            // Choice: the stored values, shown as they are
    std::optional<Tr3> noneLabel;   // Choice: how the empty value is shown
    bool countryDefaultsToTenant = false;
    bool required = false;          // Country: marked required
};

// One dialog of the party register's sub-records, given as data: its controls, starting values,
// required fields, body and request.
struct SubRecordSpec {
    QString name; // object-name prefix of its widgets
    Tr3 title;
    Tr3 saveLabel;
    QList<SubRecordField> fields;
    SubRecordValues start;
    QStringList required;
    Tr3 requiredMessage;
    std::function<Json(const SubRecordValues &)> body;
    QByteArray method;
    std::optional<QString> path; // absent when an id cannot be put into a path
    bool showsServerMessage = false;
    bool scrolls = true;
};

class SubRecordDialog : public QDialog {
    Q_OBJECT
public:
    SubRecordDialog(SubRecordSpec spec, ApiClient *api, QWidget *parent = nullptr);

    const SubRecordValues &values() const { return m_values; }
    std::optional<QString> errorText() const { return m_error; }
    bool isSaving() const { return m_saving; }
    // The save button's work; a press while a save runs does nothing.
    QCoro::Task<> save();

    void done(int result) override;

private:
    void showError();

    SubRecordSpec m_spec;
    ApiClient *m_api;
    SubRecordValues m_values;
    std::optional<QString> m_error;
    bool m_saving = false;
    bool m_closed = false;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_saveButton = nullptr;
};

// Shows the dialog, waits for it to close and runs onSaved after a successful save.
QCoro::Task<> runSubRecordDialog(QWidget *parent, SubRecordSpec spec, ApiClient *api, std::function<void()> onSaved);

namespace dialogs {
SubRecordSpec contactPoint(const QString &partyId, const std::optional<Json> &existing);
SubRecordSpec address(const QString &partyId);
SubRecordSpec identification(const QString &partyId, const std::optional<Json> &existing);
SubRecordSpec bankAccount(const QString &partyId, const std::optional<Json> &existing, const QString &tenantCurrency);
SubRecordSpec taxProfile(const QString &partyId);
SubRecordSpec kyc(const QString &partyId, const std::optional<Json> &current);
SubRecordSpec consent(const QString &partyId);
SubRecordSpec tag(const QString &partyId);
SubRecordSpec classification(const QString &partyId);
// The consent time stamp: local time, milliseconds, no zone designator.
QString consentStamp(const QDateTime &now);
} // namespace dialogs

QCoro::Task<> _showAddContactPointDialog(QWidget *context, QString partyId, ApiClient *api, std::function<void()> onSaved,
                                         std::optional<Json> existing = std::nullopt);
QCoro::Task<> _showAddAddressDialog(QWidget *context, QString partyId, ApiClient *api, std::function<void()> onSaved);
QCoro::Task<> _showAddIdentificationDialog(QWidget *context, QString partyId, ApiClient *api, std::function<void()> onSaved,
                                           std::optional<Json> existing = std::nullopt);
QCoro::Task<> _showAddBankAccountDialog(QWidget *context, QString partyId, ApiClient *api, std::optional<Json> existing,
                                        std::function<void()> onSaved);
QCoro::Task<> _showAddTaxProfileDialog(QWidget *context, QString partyId, ApiClient *api, std::function<void()> onSaved);
QCoro::Task<> _showUpsertKYCDialog(QWidget *context, QString partyId, ApiClient *api, std::optional<Json> current,
                                   std::function<void()> onSaved);
QCoro::Task<> _showUpsertConsentDialog(QWidget *context, QString partyId, ApiClient *api, std::function<void()> onSaved);
QCoro::Task<> _showAddTagDialog(QWidget *context, QString partyId, ApiClient *api, std::function<void()> onSaved);
QCoro::Task<> _showAddClassificationDialog(QWidget *context, QString partyId, ApiClient *api, std::function<void()> onSaved);

} // namespace vando::party
