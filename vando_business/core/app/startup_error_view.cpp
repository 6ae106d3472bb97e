#include "vando_business/core/app/startup_error_view.h"

#include "vando_l10n/src/tr3.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vando {

StartupErrorView::StartupErrorView(const QString &detail, std::function<void()> retry, QWidget *parent)
    : QWidget(parent), m_detail(detail)
{
    setObjectName(QStringLiteral("startupErrorView"));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("startupErrorTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_detailLabel = new QLabel(this);
    m_detailLabel->setObjectName(QStringLiteral("startupErrorDetail"));
    m_detailLabel->setAlignment(Qt::AlignCenter);
    m_detailLabel->setWordWrap(true);
    m_retry = new QPushButton(this);
    m_retry->setObjectName(QStringLiteral("startupRetryButton"));
    connect(m_retry, &QPushButton::clicked, this, [this, retry = std::move(retry)] {
        m_retry->setEnabled(false);
        if (retry)
            retry();
    });

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(m_title);
    layout->addWidget(m_detailLabel);
    layout->addWidget(m_retry, 0, Qt::AlignHCenter);
    layout->addStretch();
    render();
}

void StartupErrorView::render()
{
    m_title->setText(tr3(QStringLiteral("The application could not start."),
                         QStringLiteral("L'application n'a pas pu démarrer."),
                         QStringLiteral("Programu haikuweza kuanza.")));
    m_detailLabel->setText(m_detail);
    m_retry->setText(tr3(QStringLiteral("Retry"), QStringLiteral("Réessayer"), QStringLiteral("Jaribu tena")));
}

void StartupErrorView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

} // namespace vando
