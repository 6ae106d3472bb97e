#include "vando_ui/src/kit/startup_loader.h"

#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_fonts.h"

#include <QBoxLayout>
#include <QLabel>

namespace vando {

VandoStartupLoader::VandoStartupLoader(const QString &appName, QWidget *parent)
    : QWidget(parent)
    , m_appName(appName)
{
    setObjectName(QStringLiteral("startupLoader"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("QWidget#startupLoader { background-color: #f4f5f7; }"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(0xF4F5F7));
    setPalette(pal);

    auto *outer = new QVBoxLayout(this);
    outer->addStretch(1);
    auto *column = new QWidget(this);
    column->setObjectName(QStringLiteral("startupLoaderColumn"));
    column->setAccessibleName(QStringLiteral("Loading ") + appName);
    auto *inner = new QVBoxLayout(column);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(16);
    auto *spinner = new VandoSpinner(36, 3, column);
    spinner->setObjectName(QStringLiteral("startupLoaderSpinner"));
    spinner->setColor(QColor::fromRgb(0x5F63F2));
    inner->addWidget(spinner, 0, Qt::AlignHCenter);
    auto *name = new QLabel(appName, column);
    name->setObjectName(QStringLiteral("startupLoaderName"));
    name->setTextFormat(Qt::PlainText);
    name->setFont(VandoFonts::font(16, 600));
    name->setStyleSheet(QStringLiteral("color: #272b41; background: transparent;"));
    inner->addWidget(name, 0, Qt::AlignHCenter);
    outer->addWidget(column, 0, Qt::AlignHCenter);
    outer->addStretch(1);
}

} // namespace vando
