#include "vando_business/features/erp_healthcare/healthcare_shell.h"

#include "vando_business/features/erp_healthcare/healthcare_branch_context.h"
#include "vando_business/features/erp_healthcare/healthcare_branch_switcher.h"
#include "vando_business/shared/layout/shell_extensions.h"

namespace vando::healthcare {

void registerHealthcareShell(ShellExtensions &shell)
{
    shell.addHeaderWidget({
        .name = QString::fromLatin1(kHealthcareBranchSwitcher),
        .showsOn = [](const QString &path) { return path.startsWith(QLatin1String("/healthcare")); },
        .create = [](QWidget *parent) -> QWidget * { return new HealthcareBranchSwitcher(parent); },
    });
    shell.addPageReset({
        .name = QStringLiteral("healthcareBranch"),
        .changes = [](QObject *receiver, std::function<void()> onChange) {
            return QObject::connect(&HealthcareBranchContext::instance(), &HealthcareBranchContext::revisionChanged, receiver,
                                    [onChange](int) { onChange(); });
        },
    });
}

} // namespace vando::healthcare
