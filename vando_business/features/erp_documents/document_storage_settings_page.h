#pragma once

#include "vando_core/src/api/api_response.h"

#include <QHash>
#include <QList>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class QVBoxLayout;
class QPushButton;
class QLineEdit;

namespace vando::documents {

// Where the server keeps the tenant's document files: the active provider, a form to choose and
// configure another, the revert to local storage and the recent configurations.
class DocumentStorageSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit DocumentStorageSettingsPage(QWidget *parent = nullptr);
    ~DocumentStorageSettingsPage() override;

    static QList<Json> builtInCatalogue();

    QCoro::Task<> reload();
    QCoro::Task<> save();
    QCoro::Task<> revertToLocal();
    void selectProvider(const QString &id);

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    bool isPlatformManaged() const { return m_platformManaged; }
    // False until a load has reached the server: the form cannot then save its empty defaults
    // over a configuration it never saw.
    bool hasLoaded() const { return m_loadedOnce; }
    const std::optional<QString> &errorText() const { return m_error; }
    const std::optional<QString> &successText() const { return m_success; }
    const std::optional<Json> &activeConfig() const { return m_active; }
    const QList<Json> &catalogue() const { return m_catalogue; }
    const QList<Json> &history() const { return m_history; }
    const std::optional<QString> &selectedProvider() const { return m_selected; }
    QList<Json> fieldsForBackend(const std::optional<QString> &id) const;
    QString backendLabel(const QString &id) const;
    QString displayBackendLabel(const QString &id) const;
    static QString formatDate(const QString &text);
    static std::optional<QString> extractMessage(const Json &payload);
    bool canSave() const;

Q_SIGNALS:
    void loadFinished();
    void saveFinished();

protected:
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<> load(bool keepSuccess);
    void rebuildControllers();
    void render();
    QWidget *buildActiveCard();
    QWidget *buildConfigForm();
    QWidget *buildHistoryCard();
    bool validateForm();
    void updateSaveButton();

    bool m_loading = true;
    bool m_saving = false;
    bool m_reverting = false;
    bool m_loadedOnce = false;
    std::optional<QString> m_error;
    std::optional<QString> m_success;
    bool m_platformManaged = true;
    std::optional<Json> m_active;
    QList<Json> m_catalogue;
    QList<Json> m_history;
    std::optional<QString> m_selected;
    QHash<QString, QString> m_values;    // typed text by setting key
    QHash<QString, bool> m_obscured;     // secret inputs hidden until revealed
    QHash<QString, QString> m_fieldErrors;
    bool m_providerError = false;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
    // The theme the page was drawn in: a change of theme draws it again.
    bool m_builtDark = false;
    QPushButton *m_saveButton = nullptr;
};

} // namespace vando::documents
