#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QCoro/QCoroTask>

class QMenu;

namespace vando::hotel {

// One branch the user may work in: "{hotel} / {branch}".
struct HotelBranchOption {
    QString id;
    QString label;
};

// The header's choice of the active hotel branch, or of all hotels and branches. It loads when
// created and at every opening of its menu; a choice is stored and the current page is opened
// afresh, so that its requests carry the new branch.
class HotelBranchSwitcher : public QToolButton {
    Q_OBJECT
public:
    explicit HotelBranchSwitcher(QWidget *parent = nullptr);

    const QList<HotelBranchOption> &branches() const { return m_branches; }
    const QStringList &hotelsWithoutBranches() const { return m_hotelsWithoutBranches; }
    const QString &selectedId() const { return m_selectedId; }
    bool isLoading() const { return m_loading; }

    // The menu as it would open now (tests read it).
    QMenu *buildMenu();
    QCoro::Task<> load();
    // A branch id, or empty for all hotels and branches.
    QCoro::Task<> select(QString id);

protected:
    void changeEvent(QEvent *event) override;

private:
    void openMenu();
    void refreshTip();

    QList<HotelBranchOption> m_branches;
    QStringList m_hotelsWithoutBranches;
    QString m_selectedId;
    QString m_selectedLabel;
    bool m_loading = true;
};

} // namespace vando::hotel
