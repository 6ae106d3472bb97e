#include "vando_business/shared/widgets/project_return_button.h"

#include "vando_business/core/router/app_router.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QUrl>

namespace vando {

ProjectReturnButton::ProjectReturnButton(std::optional<QString> returnTo, QWidget *parent)
    : QPushButton(parent), m_returnTo(std::move(returnTo))
{
    setObjectName(QStringLiteral("projectReturnButton"));
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setText(Tr3{"Back to project", "Retour au projet", "Rudi kwenye mradi"}.text());
    setIcon(VandoIcons::icon(QStringLiteral("arrow_back"), VandoTheme::current().palette.primary, 18));
    connect(this, &QPushButton::clicked, this, &ProjectReturnButton::press);
}

QString ProjectReturnButton::target(const std::optional<QString> &returnTo)
{
    const QString fallback = QStringLiteral("/pm/projects");
    const QString text = returnTo.value_or(QString());
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || !url.scheme().isEmpty() || !url.authority().isEmpty()
        || !url.path().startsWith(QLatin1String("/pm/"))
        || !url.adjusted(QUrl::NormalizePathSegments).path().startsWith(QLatin1String("/pm/")))
        return fallback;
    return text;
}

void ProjectReturnButton::press()
{
    AppRouter *router = AppServices::find<AppRouter>();
    if (!router)
        return;
    if (router->canPop()) {
        router->pop();
        return;
    }
    router->go(target(m_returnTo));
}

} // namespace vando
