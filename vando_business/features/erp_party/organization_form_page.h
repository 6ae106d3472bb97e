#pragma once

#include "vando_core/src/json/json.h"

#include <QDate>
#include <QMap>
#include <QPointer>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace vando {
class ApiClient;
class CustomFieldsSection;
} // namespace vando

namespace vando::party {

// Whole employee counts from 0 to 2,147,483,647 (commas allowed), or nothing.
bool validEmployeeCount(const QString &text);
// The industry sectors offered, in the active language.
QStringList industrySectors();

// The create and edit forms of an organisation.
class OrganizationFormPage : public QWidget {
    Q_OBJECT
public:
    explicit OrganizationFormPage(std::optional<QString> id, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    std::optional<QString> loadError() const { return m_loadError; }
    void setText(const QString &key, const QString &value);
    void setIncorporationDate(const QDate &date) { m_date = date; }
    void setRangeMode(bool range);
    Json buildBody() const;
    QCoro::Task<> submit();

Q_SIGNALS:
    void loadFinished();
    void saveFinished();

private:
    QCoro::Task<> load();
    QCoro::Task<> loadLookups();
    void settleRevenueCurrency();
    void render();
    void close(bool saved);
    QString text(const QString &key) const { return m_values.value(key); }

    ApiClient *m_api;
    std::optional<QString> m_id;
    bool m_loading = false;
    bool m_saving = false;
    std::optional<QString> m_loadError;
    QMap<QString, QString> m_values;
    std::optional<QDate> m_date;
    bool m_taxable = true;
    bool m_rangeMode = false;
    bool m_otherIndustry = false;
    QStringList m_currencyCodes;
    bool m_lookupsLoaded = false;
    QString m_profileCurrency;
    // Decided when the form is first shown: open when a code is stored.
    std::optional<bool> m_classificationOpen;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
    // Made once and moved into every rebuilt form: it holds what the user typed into it.
    QPointer<CustomFieldsSection> m_custom;
};

} // namespace vando::party
