#include "vando_business/features/auth/onboarding_kit.h"

#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_theme.h"

#include "vando_core/src/env/app_env.h"

#include <QAction>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vando::auth {

QLineEdit *passwordBox(const QString &objectName, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setEchoMode(QLineEdit::Password);
    return box;
}

void addEyeButton(QLineEdit *box, QList<QLineEdit *> linked)
{
    const QColor colour = VandoTheme::current().palette.textSecondary;
    auto *eye = box->addAction(VandoIcons::icon(QStringLiteral("visibility"), colour, 20), QLineEdit::TrailingPosition);
    eye->setObjectName(box->objectName() + QStringLiteral("-eye"));
    linked.prepend(box);
    QObject::connect(eye, &QAction::triggered, box, [box, eye, linked, colour] {
        const bool show = box->echoMode() == QLineEdit::Password;
        for (QLineEdit *other : linked)
            other->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
        eye->setIcon(VandoIcons::icon(show ? QStringLiteral("visibility_off") : QStringLiteral("visibility"), colour, 20));
    });
}

QLabel *sectionTitle(QWidget *parent)
{
    auto *label = new QLabel(parent);
    VandoTheme::setTextRole(label, VandoTextRole::titleMedium);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

namespace {
std::function<void(const QUrl &)> &webLinkOpener()
{
    static std::function<void(const QUrl &)> opener;
    return opener;
}
} // namespace

bool openWebLink(const QString &link)
{
    QUrl url(link.trimmed());
    if (url.isRelative()) {
        QString website = AppEnv::instance().websiteBaseUrl;
        while (website.endsWith(QLatin1Char('/')))
            website.chop(1);
        url = QUrl(website + QLatin1Char('/')).resolved(url);
    }
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return false;
    if (webLinkOpener())
        webLinkOpener()(url);
    else
        QDesktopServices::openUrl(url);
    return true;
}

void setWebLinkOpenerForTests(std::function<void(const QUrl &)> opener)
{
    webLinkOpener() = std::move(opener);
}

} // namespace vando::auth
