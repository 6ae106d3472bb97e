#include "vando_ui/src/kit/page_shell.h"

#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QStackedLayout>
#include <QToolButton>

namespace vando {

namespace {
const Tr3 backTooltip{QStringLiteral("Back"), QStringLiteral("Retour"), QStringLiteral("Rudi")};

QWidget *centredWithGaps(QWidget *content, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 48, 0, 48);
    layout->addWidget(content, 0, Qt::AlignHCenter | Qt::AlignTop);
    layout->addStretch(1);
    return page;
}
} // namespace

namespace {

VandoPageShell::BackHandler &backHandlerSlot()
{
    static VandoPageShell::BackHandler handler;
    return handler;
}

} // namespace

void VandoPageShell::setBackHandler(BackHandler handler)
{
    backHandlerSlot() = std::move(handler);
}

VandoPageShell::VandoPageShell(const Config &config, QWidget *parent)
    : QWidget(parent)
    , m_config(config)
{
    setObjectName(QStringLiteral("pageShell"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(config.padding);
    column->setSpacing(12);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(0);
    if (config.showBackButton) {
        m_back = new QToolButton(this);
        m_back->setObjectName(QStringLiteral("pageShellBack"));
        m_back->setAutoRaise(true);
        m_back->setIcon(VandoIcons::icon(QStringLiteral("arrow_back"),
                                         VandoTheme::current().palette.textMain, 24));
        m_back->setIconSize(QSize(24, 24));
        connect(m_back, &QToolButton::clicked, this, [this] {
            Q_EMIT backRequested();
            if (const BackHandler &handler = backHandlerSlot())
                handler(this);
        });
        titleRow->addWidget(m_back);
        titleRow->addSpacing(8);
    }
    m_title = new QLabel(config.title, this);
    m_title->setObjectName(QStringLiteral("pageShellTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    VandoTheme::setTextRole(m_title, VandoTextRole::headlineSmall);
    titleRow->addWidget(m_title, 1);
    for (QWidget *action : std::as_const(m_config.actions))
        titleRow->addWidget(action);
    column->addLayout(titleRow);

    m_stack = new QStackedLayout;
    auto *spinner = new VandoSpinner(36, 4);
    spinner->setObjectName(QStringLiteral("pageShellSpinner"));
    m_spinnerPage = centredWithGaps(spinner, this);
    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("pageShellError"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setStyleSheet(QStringLiteral("color: #f44336;"));
    m_errorPage = centredWithGaps(m_error, this);
    m_bodyPage = config.body ? config.body : new QWidget(this);
    m_stack->addWidget(m_spinnerPage);
    m_stack->addWidget(m_errorPage);
    m_stack->addWidget(m_bodyPage);
    column->addLayout(m_stack, 1);

    retranslate();
    refresh();
}

void VandoPageShell::setTitle(const QString &title)
{
    m_config.title = title;
    m_title->setText(title);
}

void VandoPageShell::setLoading(bool loading)
{
    m_config.loading = loading;
    refresh();
}

void VandoPageShell::setError(const std::optional<QString> &error)
{
    m_config.error = error;
    refresh();
}

void VandoPageShell::setBody(QWidget *body)
{
    QWidget *old = m_bodyPage;
    m_bodyPage = body ? body : new QWidget(this);
    m_stack->insertWidget(m_stack->indexOf(old), m_bodyPage);
    m_stack->removeWidget(old);
    old->deleteLater();
    m_config.body = body;
    refresh();
}

VandoPageShell::Content VandoPageShell::content() const
{
    // Loading wins over an error text.
    if (m_config.loading)
        return Content::spinner;
    if (m_config.error)
        return Content::error;
    return Content::body;
}

void VandoPageShell::refresh()
{
    m_error->setText(m_config.error.value_or(QString()));
    switch (content()) {
    case Content::spinner:
        m_stack->setCurrentWidget(m_spinnerPage);
        break;
    case Content::error:
        m_stack->setCurrentWidget(m_errorPage);
        break;
    case Content::body:
        m_stack->setCurrentWidget(m_bodyPage);
        break;
    }
}

void VandoPageShell::retranslate()
{
    if (m_back)
        m_back->setToolTip(backTooltip.text());
}

void VandoPageShell::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    // A theme switch replaces the application palette; the arrow follows the text colour.
    if (event->type() == QEvent::PaletteChange && m_back)
        m_back->setIcon(VandoIcons::icon(QStringLiteral("arrow_back"),
                                         VandoTheme::current().palette.textMain, 24));
    QWidget::changeEvent(event);
}

} // namespace vando
