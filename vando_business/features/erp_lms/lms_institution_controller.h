#pragma once

#include <QObject>
#include <QString>
#include <QCoro/QCoroTask>

namespace vando::lms {

// The school the user works in: the active institution, its category and its level, remembered
// across starts.
class LmsInstitutionController : public QObject {
    Q_OBJECT
public:
    static inline const QString kInstitutionKey = QStringLiteral("lms_active_institution_id");
    static inline const QString kCategoryKey = QStringLiteral("lms_active_category");
    static inline const QString kLevelKey = QStringLiteral("lms_active_inst_level");

    explicit LmsInstitutionController(QObject *parent = nullptr);

    // Restores the three remembered values; called when the controller is registered app-wide.
    void onRegistered();

    const QString &activeInstitutionId() const { return m_institutionId; }
    const QString &activeCategory() const { return m_category; }
    const QString &activeLevel() const { return m_level; }

Q_SIGNALS:
    void changed();

private:
    QString m_institutionId;
    QString m_category;
    QString m_level;
};

} // namespace vando::lms
