#pragma once

#include "vando_core/src/json/json.h"

#include <QList>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QTabWidget;
class QVBoxLayout;

namespace vando {
class ApiClient;
class PageRegistry;
class VandoBottomDialog;
} // namespace vando

namespace vando::approvals {

// The maker-checker queue: the changes the signed-in user may review, and the ones they made.
class ApprovalsPage : public QWidget {
    Q_OBJECT
public:
    explicit ApprovalsPage(int initialTab, QWidget *parent = nullptr);

    static const QStringList &statusFilters();
    // The orange, green, teal, red, grey and light red of the card pills.
    static QString cardStatusColor(const QString &status);
    static QString sheetStatusColor(const QString &status);

    int currentTab() const;
    QString statusFilter() const { return m_filter; }
    const QList<Json> &queue() const { return m_queue; }
    const QList<Json> &submissions() const { return m_submissions; }
    bool isQueueLoading() const { return m_queueLoading; }
    bool isSubmissionsLoading() const { return m_submissionsLoading; }
    std::optional<QString> queueError() const { return m_queueError; }
    std::optional<QString> submissionsError() const { return m_submissionsError; }
    int pendingCount() const;

    void setStatusFilter(const QString &status);
    QCoro::Task<> loadInbox();
    QCoro::Task<> loadSubmissions();
    // Opens the sheet over the page; answers once it is shown.
    void openDetail(const Json &item, bool checker, bool maker);

Q_SIGNALS:
    void inboxLoaded();
    void submissionsLoaded();

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();
    QWidget *changeList(const QString &name, const QList<Json> &items, bool loading, const std::optional<QString> &error,
                        bool checker, std::function<void()> reload, QWidget *parent);

    ApiClient *m_api;
    int m_initialTab;
    QString m_filter = QStringLiteral("PENDING");
    QList<Json> m_queue;
    QList<Json> m_submissions;
    bool m_queueLoading = true;
    bool m_submissionsLoading = true;
    std::optional<QString> m_queueError;
    std::optional<QString> m_submissionsError;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
    QTabWidget *m_tabs = nullptr;
    // The theme the page was drawn in: a change of theme draws it again.
    bool m_builtDark = false;
};

// One held change in a sheet over the approvals page: approve or reject it as its checker, edit
// and resubmit or cancel it as its maker.
class ApprovalDetailSheet : public QWidget {
    Q_OBJECT
public:
    ApprovalDetailSheet(Json item, std::function<void()> onChanged, bool maker, bool checker, QWidget *parent = nullptr);

    // The payload as shown: indented JSON, the text unchanged when it is not JSON, or "(no payload)".
    static QString prettyJson(const Json &item);

    bool isBusy() const { return m_busy; }
    QCoro::Task<> approve();
    QCoro::Task<> reject();
    QCoro::Task<> cancel();
    QCoro::Task<> editAndResubmit();
    // Carries out a decision with the given notes (the notes dialog's answer).
    QCoro::Task<> decide(bool approving, QString notes);
    QCoro::Task<> resubmit(QString payloadText, QString notes);

Q_SIGNALS:
    void closeRequested();
    void actionFinished();

private:
    void render();
    QCoro::Task<std::optional<QString>> askNotes(bool approving);

    ApiClient *m_api;
    Json m_item;
    std::function<void()> m_onChanged;
    bool m_maker;
    bool m_checker;
    bool m_busy = false;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
};

void registerApprovalsPages(PageRegistry &registry);

} // namespace vando::approvals
