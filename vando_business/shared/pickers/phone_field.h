#pragma once

#include "vando_business/shared/pickers/text_controller.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QStackedWidget;
class QToolButton;

namespace vando {

// One country of the phone table: ISO 3166 alpha-2 code, dial code (digits, no "+"), English name.
struct PhoneCountry {
    QString iso;
    QString dialCode;
    QString name;
};

// The countries the phone-number library knows, in alphabetical order of their English names.
const QList<PhoneCountry> &phoneCountries();
std::optional<PhoneCountry> phoneCountry(const QString &iso);

// A number in any form to E.164 ("+", country code, national significant number), read in the
// country of the ISO code when it has no international prefix; the empty text when it holds no
// digit. A number the parser refuses keeps its digits under the country's dial code.
QString normalizePhoneNumberE164(const QString &input, const QString &countryCode);

// A stored E.164 text split into the country with the longest matching dial code (the first in
// table order among equals) and the digits after it.
struct SplitPhone {
    QString iso;
    QString national;
};
std::optional<SplitPhone> splitE164(const QString &e164);

struct PhoneFieldConfig {
    TextController *controller = nullptr; // owned by the caller; holds E.164 or empty
    QString label;
    std::optional<QString> helpText;
    std::optional<QString> error; // an error the form shows under the field (e.g. the server's)
    bool locked = false;
    bool required = false;
    std::function<void(QString)> onChanged; // told every new number the field writes
    std::optional<QString> defaultCountry;  // ISO code, any case
};

// The one phone-number input: a country (flag and dial code) and the national number, kept in the
// caller's controller in E.164 form. Seeds its country from the stored number, the default
// country or the tenant's country, and rewrites stored numbers not yet in E.164 form.
class PhoneField : public QWidget {
    Q_OBJECT
public:
    explicit PhoneField(PhoneFieldConfig config, QWidget *parent = nullptr);
    ~PhoneField() override;

    // The owner re-creates the field: another controller reseeds; another default country
    // switches the country without rewriting the number.
    void setConfig(PhoneFieldConfig config);
    const PhoneFieldConfig &config() const { return m_config; }

    // Absent until the first seeding ends.
    std::optional<QString> countryCode() const { return m_country; }
    QString nationalNumber() const { return m_national; }
    bool isSeeded() const { return m_country.has_value(); }

    // The field's own check: required and empty, or a number of 1 to 3 characters.
    std::optional<QString> validationError() const;
    // Runs the check and shows its message (as the form does on submit).
    std::optional<QString> validate();

    // As the user does: types into the number box, picks a country.
    void typeNumber(const QString &national);
    void chooseCountry(const QString &iso);

Q_SIGNALS:
    void seeded();

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void render();
    void attachController(TextController *controller, bool askTenant);
    void onControllerText(const QString &text);
    void resolveCountryAndSeed(bool askTenant);
    void finishSeed(std::optional<QString> country, QString national, QString stored);
    void emitNumber(const QString &iso, const QString &typed);
    void writeController(const QString &e164);

    PhoneFieldConfig m_config;
    QPointer<TextController> m_controller;
    QMetaObject::Connection m_controllerConnection;
    std::optional<QString> m_country;
    QString m_national;
    int m_generation = 0;
    quint64 m_seedRun = 0;
    QString m_lastWritten;
    bool m_touched = false;
    bool m_forceValidation = false;

    QLabel *m_label = nullptr;
    QStackedWidget *m_pages = nullptr;
    QProgressBar *m_progress = nullptr;
    QComboBox *m_countryBox = nullptr;
    QLineEdit *m_number = nullptr;
    QLabel *m_lock = nullptr;
    QLabel *m_help = nullptr;
    QLabel *m_error = nullptr;
};

} // namespace vando
