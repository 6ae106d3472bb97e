#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace vando {
class AuthController;
class PageAction;
class PageRegistry;
}

namespace vando::employee {

// The choice of employee record for a user linked to several: one row per record the sign-in
// controller was offered; the choice is recorded and the user goes on to a dashboard. A way to
// sign out keeps the user from being held here.
class EmployeeSelectPage : public QWidget {
    Q_OBJECT
public:
    explicit EmployeeSelectPage(QWidget *parent = nullptr);

    bool isChoosing() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void choose(const QString &employeeId);
    void retranslate();

    QPointer<AuthController> m_auth;
    QVBoxLayout *m_list = nullptr;
    class QLabel *m_heading = nullptr;
    QLabel *m_line = nullptr;
    QLabel *m_empty = nullptr;
    class QPushButton *m_signOut = nullptr;
    PageAction *m_action = nullptr;
};

// Registers the employee self-service pages built so far.
void registerEmployeePages(PageRegistry &registry);

} // namespace vando::employee
