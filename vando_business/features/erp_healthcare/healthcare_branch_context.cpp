#include "vando_business/features/erp_healthcare/healthcare_branch_context.h"

namespace vando::healthcare {

HealthcareBranchContext &HealthcareBranchContext::instance()
{
    static HealthcareBranchContext context;
    return context;
}

void HealthcareBranchContext::notifyChanged()
{
    ++m_revision;
    Q_EMIT revisionChanged(m_revision);
}

} // namespace vando::healthcare
