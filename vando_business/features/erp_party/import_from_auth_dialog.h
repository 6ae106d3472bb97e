#pragma once

#include "vando_core/src/json/json.h"

#include <QDialog>
#include <QHash>
#include <QSet>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QTimer;
class QVBoxLayout;

namespace vando {
class ApiClient;
}

namespace vando::party {

// Turns user accounts into party persons, one account per press: links the account to the
// person whose e-mail is the account's, else creates the person with the account as a role.
class ImportFromAuthDialog : public QDialog {
    Q_OBJECT
public:
    ImportFromAuthDialog(std::function<void()> onImported, QWidget *parent = nullptr);

    static QCoro::Task<> run(QWidget *parent, std::function<void()> onImported);

    const QList<Json> &results() const { return m_results; }
    bool isSearching() const { return m_searching; }
    bool isImporting() const { return m_importing; }
    std::optional<QString> errorText() const { return m_error; }
    std::optional<QString> successText() const { return m_success; }
    QCoro::Task<> search(QString text);
    QCoro::Task<> importAccount(Json user);

    void done(int result) override;

Q_SIGNALS:
    void searchFinished();
    void importFinished();

private:
    void onChanged(const QString &text);
    void render();
    void finishImport(const QString &id, const QString &success);

    std::function<void()> m_onImported;
    ApiClient *m_api;
    QList<Json> m_results;
    QSet<QString> m_handled;
    QHash<QString, QString> m_createdParties; // account id → the person created for it
    bool m_searching = false;
    bool m_importing = false;
    std::optional<QString> m_importingId;
    std::optional<QString> m_error;
    std::optional<QString> m_success;
    bool m_closed = false;
    QLineEdit *m_search = nullptr;
    QTimer *m_timer = nullptr;
    QLabel *m_banner = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QWidget *m_list = nullptr;
};

} // namespace vando::party
