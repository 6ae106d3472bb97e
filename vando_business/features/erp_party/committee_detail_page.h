#pragma once

#include "vando_core/src/json/json.h"

#include <QDate>
#include <QDialog>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class QPlainTextEdit;
class QVBoxLayout;

namespace vando {
class ApiClient;
}

namespace vando::party {

QString committeeMemberRoleLabel(const QString &role);
QString committeeMemberStatusLabel(const QString &status);

// Chooses a member party with its role, status, term and notes; answers the member body and
// sends nothing itself.
class CommitteeMemberDialog : public QDialog {
    Q_OBJECT
public:
    explicit CommitteeMemberDialog(std::optional<Json> member, QWidget *parent = nullptr);

    void setMemberType(const QString &type);
    void chooseMember(const std::optional<QString> &id, const std::optional<QString> &name);
    void setRole(const QString &role) { m_role = role; }
    void setStatus(const QString &status) { m_status = status; }
    void setTerms(std::optional<QDate> start, std::optional<QDate> end);
    // The body of the member, or absent (with the message shown) when no member is chosen.
    std::optional<Json> result() const { return m_result; }
    void trySave();

private:
    void render();
    QCoro::Task<> pickDate(bool start);

    bool m_editing;
    QString m_type = QStringLiteral("person");
    std::optional<QString> m_memberId;
    std::optional<QString> m_memberName;
    QString m_role = QStringLiteral("member");
    QString m_status = QStringLiteral("active");
    std::optional<QDate> m_termStart;
    std::optional<QDate> m_termEnd;
    QString m_notes;
    std::optional<Json> m_result;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
};

// One committee with its details, custom fields and members.
class CommitteeDetailPage : public QWidget {
    Q_OBJECT
public:
    explicit CommitteeDetailPage(QString id, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    std::optional<QString> errorText() const { return m_error; }
    const std::optional<Json> &data() const { return m_data; }
    QCoro::Task<> reload() { return load(); }
    QCoro::Task<> editCommittee();
    QCoro::Task<> addMember();
    QCoro::Task<> editMember(Json member);
    QCoro::Task<> deleteMember(Json member);
    // Sends a member body: added when no member id is given, else changed.
    QCoro::Task<> sendMember(Json body, std::optional<QString> memberId);

Q_SIGNALS:
    void loadFinished();
    void memberFinished();

private:
    QCoro::Task<> load();
    void render();

    ApiClient *m_api;
    QString m_id;
    bool m_loading = true;
    std::optional<QString> m_error;
    std::optional<Json> m_data;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
};

} // namespace vando::party
