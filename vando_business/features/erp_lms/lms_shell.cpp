#include "vando_business/features/erp_lms/lms_shell.h"

#include "vando_business/features/erp_lms/lms_calendar_banner.h"
#include "vando_business/features/erp_lms/lms_institution_controller.h"
#include "vando_business/features/erp_lms/lms_level_switcher.h"
#include "vando_business/shared/layout/shell_extensions.h"
#include "vando_business/shared/widgets/navigation_tree.h"
#include "vando_core/src/services/app_services.h"

#include <QHash>

namespace vando::lms {

namespace {

// The school's plural for the school entries that name a school term; none for the others, and
// none without the school controller.
std::optional<QString> lmsNavigationLabel(const nav::NavItem &item)
{
    if (item.title == QLatin1String("Community"))
        return std::nullopt;
    static const QHash<QString, QString> terms{
        {QStringLiteral("/lms/courses"), QStringLiteral("course")},
        {QStringLiteral("/lms/students"), QStringLiteral("student")},
        {QStringLiteral("/lms/instructors"), QStringLiteral("instructor")},
        {QStringLiteral("/lms/parents"), QStringLiteral("parent")},
        {QStringLiteral("/lms/academic-units"), QStringLiteral("academic_unit")},
        {QStringLiteral("/lms/enrollments"), QStringLiteral("enrollment")},
        {QStringLiteral("/lms/grades"), QStringLiteral("grade")},
        {QStringLiteral("/lms/academic-terms"), QStringLiteral("term")},
    };
    const auto it = terms.constFind(item.route);
    if (it == terms.constEnd())
        return std::nullopt;
    const auto *school = AppServices::find<LmsInstitutionController>();
    if (!school)
        return std::nullopt;
    if (*it == QLatin1String("term"))
        return QStringLiteral("Academic ") + school->labelP(*it, QStringLiteral("Terms"));
    return school->labelP(*it, item.title);
}

} // namespace

void registerLmsShell(ShellExtensions &shell)
{
    shell.addNavigation({
        .name = QStringLiteral("lms"),
        .moduleVisible =
            [](const QString &moduleKey) {
                const auto *school = AppServices::find<LmsInstitutionController>();
                return !school || school->isModuleVisible(moduleKey);
            },
        .label = &lmsNavigationLabel,
        .changes = [](QObject *receiver, std::function<void()> onChange) -> QMetaObject::Connection {
            auto *school = AppServices::find<LmsInstitutionController>();
            if (!school)
                return {};
            return QObject::connect(school, &LmsInstitutionController::changed, receiver, std::move(onChange));
        },
    });
    shell.addSidebarDecoration({
        .name = QString::fromLatin1(kLmsLevelSwitcher),
        .groupTitle = QStringLiteral("LEARNING (LMS)"),
        .create = [](bool collapsed, QWidget *parent) -> QWidget * { return new LmsLevelSwitcher(collapsed, parent); },
        .setCollapsed =
            [](QWidget *decoration, bool collapsed) {
                if (auto *switcher = qobject_cast<LmsLevelSwitcher *>(decoration))
                    switcher->setCollapsed(collapsed);
            },
    });
    shell.addPageBanner({
        .name = QString::fromLatin1(kLmsCalendarBanner),
        .create = [](QWidget *parent) -> QWidget * { return new LmsCalendarBanner(parent); },
    });
}

} // namespace vando::lms
