#include "vando_business/features/erp_lms/lms_institution_controller.h"

#include "vando_core/src/storage/prefs_store.h"

namespace vando::lms {

LmsInstitutionController::LmsInstitutionController(QObject *parent) : QObject(parent) {}

void LmsInstitutionController::onRegistered()
{
    const PrefsStore &prefs = PrefsStore::instance();
    const QString institution = prefs.getStringNow(kInstitutionKey).value_or(QString());
    const QString category = prefs.getStringNow(kCategoryKey).value_or(QString());
    const QString level = prefs.getStringNow(kLevelKey).value_or(QString());
    if (institution == m_institutionId && category == m_category && level == m_level)
        return;
    m_institutionId = institution;
    m_category = category;
    m_level = level;
    Q_EMIT changed();
}

} // namespace vando::lms
