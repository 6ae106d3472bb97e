#pragma once

#include "vando_core/src/json/json.h"

#include <QDate>
#include <QMap>
#include <QPointer>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class QVBoxLayout;

namespace vando {
class ApiClient;
class CustomFieldsSection;
} // namespace vando

namespace vando::party {

// The stored committee types, in the order the form offers them.
const QStringList &committeeTypes();

// The create and edit form of a committee.
class CommitteeFormPage : public QWidget {
    Q_OBJECT
public:
    explicit CommitteeFormPage(std::optional<QString> id, QWidget *parent = nullptr);

    bool isSaving() const { return m_saving; }
    bool isLoaded() const { return m_loaded; }
    std::optional<QString> loadError() const { return m_loadError; }
    void setText(const QString &key, const QString &value);
    void setType(const QString &type);
    void setPermanent(bool permanent);
    void setDates(std::optional<QDate> start, std::optional<QDate> end);
    Json buildBody() const;
    QCoro::Task<> submit();

Q_SIGNALS:
    void loadFinished();
    void saveFinished();

private:
    QCoro::Task<> loadExisting();
    void render();
    void close(bool saved);
    QCoro::Task<> pickDate(bool start);

    ApiClient *m_api;
    std::optional<QString> m_id;
    bool m_saving = false;
    bool m_loaded = false;
    std::optional<QString> m_loadError;
    QMap<QString, QString> m_values;
    QString m_type = QStringLiteral("committee");
    bool m_permanent = true;
    std::optional<QDate> m_start;
    std::optional<QDate> m_end;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
    // Made once and moved into every rebuilt form: it holds what the user typed into it.
    QPointer<CustomFieldsSection> m_custom;
};

} // namespace vando::party
