#pragma once

#include <QList>
#include <QString>
#include <QToolButton>
#include <QCoro/QCoroTask>

class QMenu;

namespace vando::healthcare {

// One branch the user may work in: "{hospital} / {branch}".
struct HealthcareBranchOption {
    QString id;
    QString label;
};

// The header's choice of the active healthcare branch: every active branch of every active
// hospital. It loads when created and at every opening of its menu; a choice is stored as the
// active branch and the page on screen is rebuilt for it.
class HealthcareBranchSwitcher : public QToolButton {
    Q_OBJECT
public:
    explicit HealthcareBranchSwitcher(QWidget *parent = nullptr);

    const QList<HealthcareBranchOption> &options() const { return m_options; }
    const QString &selectedId() const { return m_selectedId; }
    bool isLoading() const { return m_loading; }

    // The menu as it would open now (tests read it); opening it also starts a load.
    QMenu *buildMenu();
    QCoro::Task<> load();
    QCoro::Task<> select(QString id);

protected:
    void changeEvent(QEvent *event) override;

private:
    void openMenu();
    void refreshTip();

    QList<HealthcareBranchOption> m_options;
    QString m_selectedId;
    QString m_selectedLabel;
    bool m_loading = true;
    int m_loadGeneration = 0;
};

} // namespace vando::healthcare
