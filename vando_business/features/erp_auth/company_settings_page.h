#pragma once

#include "vando_core/src/json/json.h"

#include <QList>
#include <QMap>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class QVBoxLayout;

namespace vando {
class ApiClient;
}

namespace vando::authpages {

struct DropdownOption {
    QString value;
    QString label;
};

// The tenant's company profile: logo, identity and the regional defaults other modules pre-select.
class CompanySettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit CompanySettingsPage(QWidget *parent = nullptr);

    static const QStringList &profileKeys();
    static QList<Json> extractList(const Json &data);

    bool isLoading() const { return m_loading; }
    bool isLoaded() const { return m_loaded; }
    bool isSaving() const { return m_saving; }
    bool isChangingLogo() const { return m_logoBusy; }
    std::optional<QString> errorText() const { return m_error; }
    QString value(const QString &key) const { return m_values.value(key); }
    void setValue(const QString &key, const QString &value);
    QString logoUrl() const { return m_logoUrl; }
    const QList<DropdownOption> &options(const QString &key) const;

    QCoro::Task<> loadAll();
    QCoro::Task<> save();
    QCoro::Task<> changeLogo(bool remove = false);

Q_SIGNALS:
    void loadFinished();
    void saveFinished();
    void logoFinished();

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();
    QWidget *searchable(const QString &key, const QString &label, QWidget *parent);

    ApiClient *m_api;
    bool m_loading = true;
    // Saving is offered only over a profile that was read: after a failed read the empty
    // fields would overwrite the stored company details.
    bool m_loaded = false;
    bool m_saving = false;
    bool m_logoBusy = false;
    std::optional<QString> m_error;
    QString m_logoUrl;
    QMap<QString, QString> m_values;
    QMap<QString, QList<DropdownOption>> m_options;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
    // The theme the page was drawn in: a change of theme draws it again.
    bool m_builtDark = false;
};

} // namespace vando::authpages
