#include "vando_business/features/auth/onboarding_kit.h"

#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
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

OnboardingBrandPanel::OnboardingBrandPanel(QString icon, Tr3 title, Tr3 line1, Tr3 line2, QWidget *parent)
    : QFrame(parent), m_title(std::move(title)), m_line1(std::move(line1)), m_line2(std::move(line2))
{
    setObjectName(QStringLiteral("onboardingBrandPanel"));
    const QColor primary = VandoTheme::current().palette.primary;
    setStyleSheet(QStringLiteral("#onboardingBrandPanel { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, "
                                 "stop:0 %1, stop:1 %2); } QLabel { color: white; background: transparent; }")
                      .arg(primary.name(), primary.darker(140).name()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(48, 48, 48, 48);
    layout->addStretch();
    auto *iconLabel = new QLabel(this);
    iconLabel->setPixmap(VandoIcons::pixmap(icon, 72, Qt::white));
    iconLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(iconLabel);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setWordWrap(true);
    QFont font = m_titleLabel->font();
    font.setPixelSize(28);
    font.setBold(true);
    m_titleLabel->setFont(font);
    layout->addWidget(m_titleLabel);
    m_line1Label = new QLabel(this);
    m_line2Label = new QLabel(this);
    for (QLabel *label : {m_line1Label, m_line2Label}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    layout->addStretch();
    retranslate();
}

void OnboardingBrandPanel::retranslate()
{
    m_titleLabel->setText(m_title.text());
    m_line1Label->setText(m_line1.text());
    m_line2Label->setText(m_line2.text());
    m_line2Label->setVisible(!m_line2.isEmpty());
}

SplitFormPage::SplitFormPage(int columnWidth, OnboardingBrandPanel *brand, QWidget *parent)
    : QWidget(parent), m_brand(brand)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (m_brand) {
        m_brand->setParent(this);
        row->addWidget(m_brand, 1);
        m_brand->hide();
    }
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("formScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *holder = new QWidget(scroll);
    auto *centre = new QHBoxLayout(holder);
    centre->setContentsMargins(24, 32, 24, 32);
    auto *columnWidget = new QWidget(holder);
    columnWidget->setObjectName(QStringLiteral("formColumn"));
    columnWidget->setMaximumWidth(columnWidth);
    m_column = new QVBoxLayout(columnWidget);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
    centre->addStretch();
    centre->addWidget(columnWidget, 100);
    centre->addStretch();
    scroll->setWidget(holder);
    row->addWidget(scroll, 1);
}

void SplitFormPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_brand)
        m_brand->setVisible(event->size().width() > kBrandBreakpoint);
}

BusyButton::BusyButton(QString objectName, QWidget *parent) : QPushButton(parent)
{
    setObjectName(objectName);
    setMinimumHeight(44);
    m_spinner = new VandoSpinner(20, 2.5, this);
    m_spinner->hide();
}

void BusyButton::setLabel(const QString &text)
{
    m_text = text;
    if (!m_busy)
        setText(text);
}

void BusyButton::setBusy(bool busy)
{
    m_busy = busy;
    setEnabled(!busy);
    setText(busy ? QString() : m_text);
    m_spinner->setVisible(busy);
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}

void BusyButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    m_spinner->resize(m_spinner->sizeHint());
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}

ErrorLine::ErrorLine(QString objectName, QWidget *parent) : QLabel(parent)
{
    setObjectName(objectName);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    const QColor error = VandoTheme::current().palette.error;
    setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 8px; padding: 10px; }")
                      .arg(error.darker(130).name(), QColor(error.red(), error.green(), error.blue(), 28).name(QColor::HexArgb)));
    hide();
}

void ErrorLine::setError(const std::optional<QString> &error)
{
    setText(error.value_or(QString()));
    setVisible(error.has_value() && !error->isEmpty());
}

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

QLabel *headingLabel(QWidget *parent, int pixelSize)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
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
