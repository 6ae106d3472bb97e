#include "vando_business/core/pages/placeholder_page.h"

#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace vando {

PlaceholderPage::PlaceholderPage(const QString &pageKey, QWidget *parent)
    : QWidget(parent), pageKey_(pageKey)
{
    setObjectName(QStringLiteral("pageNotAvailable"));
    auto *layout = new QVBoxLayout(this);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("pageNotAvailableText"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    layout->addWidget(label_);
    render();
}

QString PlaceholderPage::message() const
{
    // Chosen when shown, so that a change of language re-renders it.
    switch (QLocale().language()) {
    case QLocale::French:
        return QStringLiteral("Cette page n'est pas encore disponible.");
    case QLocale::Swahili:
        return QStringLiteral("Ukurasa huu bado haupatikani.");
    default:
        return QStringLiteral("This page is not yet available.");
    }
}

void PlaceholderPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        render();
    QWidget::changeEvent(event);
}

void PlaceholderPage::render()
{
    label_->setText(message());
}

} // namespace vando
