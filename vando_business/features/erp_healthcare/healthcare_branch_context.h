#pragma once

#include <QObject>

namespace vando::healthcare {

// Tells observers that the active healthcare branch changed (not which branch: the id is in the
// secure store and travels with every healthcare request). The shell rebuilds the page on screen
// at every change, so it loads again for the new branch.
class HealthcareBranchContext : public QObject {
    Q_OBJECT
public:
    static HealthcareBranchContext &instance();

    int revision() const { return m_revision; }
    void notifyChanged();

Q_SIGNALS:
    void revisionChanged(int revision);

private:
    HealthcareBranchContext() = default;
    int m_revision = 0;
};

} // namespace vando::healthcare
