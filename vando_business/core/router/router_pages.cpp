#include "vando_business/core/router/router_pages.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vando {

SessionLoadingPage::SessionLoadingPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sessionLoading"));
    auto *layout = new QVBoxLayout(this);
    auto *busy = new QProgressBar(this);
    busy->setObjectName(QStringLiteral("sessionLoadingIndicator"));
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedWidth(48);
    busy->setAccessibleName(QStringLiteral("Restoring session"));
    layout->addStretch();
    layout->addWidget(busy, 0, Qt::AlignCenter);
    layout->addStretch();
}

RouteErrorPage::RouteErrorPage(const QString &error, std::function<void()> goHome, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("routeError"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Page Not Found"), this);
    title->setObjectName(QStringLiteral("routeErrorTitle"));
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    title->setFont(f);
    auto *text = new QLabel(error, this);
    text->setObjectName(QStringLiteral("routeErrorText"));
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    auto *home = new QPushButton(QStringLiteral("Home"), this);
    home->setObjectName(QStringLiteral("routeErrorHome"));
    connect(home, &QPushButton::clicked, this, [goHome = std::move(goHome)] {
        if (goHome)
            goHome();
    });
    layout->addStretch();
    layout->addWidget(title, 0, Qt::AlignCenter);
    layout->addWidget(text, 0, Qt::AlignCenter);
    layout->addWidget(home, 0, Qt::AlignCenter);
    layout->addStretch();
}

} // namespace vando
