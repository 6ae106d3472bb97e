#include "vando_business/features/erp_lms/lms_calendar_banner.h"

#include "vando_auth/src/auth_controller.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_lms/lms_institution_controller.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/services/app_services.h"
#include "vando_lms/src/academic_calendar_banner.h"

#include <QVBoxLayout>

namespace vando::lms {

namespace {

QString lmsBannerPath()
{
    const auto *router = AppServices::find<AppRouter>();
    const QString location = router ? router->location() : QString();
    const int q = location.indexOf(QLatin1Char('?'));
    return q < 0 ? location : location.left(q);
}

// Both lists of the institution at once; the first refused answer is the failure.
QCoro::Task<AcademicCalendar> lmsLoadCalendar(QString institutionId)
{
    const QueryParams query{{QStringLiteral("institution_id"), institutionId}};
    const QString yearsPath = QStringLiteral("/lms/academic-years");
    const QString termsPath = QStringLiteral("/lms/academic-terms");
    QCoro::Task<ApiResponse> yearsTask = ApiClient::instance().get(yearsPath, query);
    QCoro::Task<ApiResponse> termsTask = ApiClient::instance().get(termsPath, query);
    const ApiResponse years = co_await std::move(yearsTask);
    const ApiResponse terms = co_await std::move(termsTask);
    for (const ApiResponse *answer : {&years, &terms}) {
        if (!answer->isSuccess())
            throw std::runtime_error(QString(QStringLiteral("Bad state: ") + answer->message()).toStdString());
    }
    const Json map{{"years", years.list()}, {"terms", terms.list()}};
    co_return AcademicCalendar::fromJson(map);
}

} // namespace

LmsCalendarBanner::LmsCalendarBanner(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("lmsCalendarBanner"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 12);
    if (auto *router = AppServices::find<AppRouter>())
        connect(router, &AppRouter::locationChanged, this, &LmsCalendarBanner::refresh);
    if (auto *auth = AppServices::find<VandoAuthController>())
        connect(auth, &VandoAuthController::changed, this, &LmsCalendarBanner::refresh);
    if (auto *school = AppServices::find<LmsInstitutionController>())
        connect(school, &LmsInstitutionController::changed, this, &LmsCalendarBanner::refresh);
    refresh();
}

AcademicCalendarBanner *LmsCalendarBanner::banner() const
{
    return m_banner;
}

void LmsCalendarBanner::refresh()
{
    const QString path = lmsBannerPath();
    const auto *auth = AppServices::find<VandoAuthController>();
    const auto *school = AppServices::find<LmsInstitutionController>();
    const bool schoolPage = path == QLatin1String("/lms") || path.startsWith(QLatin1String("/lms/"));
    const bool allowed = auth && auth->hasPermission(QStringLiteral("academic_year.read"))
        && auth->hasPermission(QStringLiteral("academic_term.read"));
    const QString institutionId = school ? school->activeInstitutionId() : QString();
    const QString identity = schoolPage && school && allowed && !institutionId.isEmpty()
        ? auth->tenantId() + QLatin1Char(':') + institutionId
        : QString();
    if (identity != m_identity && m_banner) {
        m_banner->deleteLater();
        m_banner = nullptr;
    }
    m_identity = identity;
    if (identity.isEmpty()) {
        hide();
        return;
    }
    if (!m_banner) {
        QPointer<AppRouter> router = AppServices::find<AppRouter>();
        m_banner = new AcademicCalendarBanner([institutionId] { return lmsLoadCalendar(institutionId); }, path,
                                              [router] {
                                                  if (router)
                                                      router->go(QStringLiteral("/lms/academic-years"));
                                              },
                                              this);
        layout()->addWidget(m_banner);
    } else {
        // Every move between school pages looks again.
        m_banner->setRefreshKey(path);
    }
    show();
}

} // namespace vando::lms
