#include "vando_business/shared/widgets/page_header.h"

#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QEvent>
#include <QToolButton>

namespace vando {

namespace {

class PageRefreshButton : public QToolButton {
public:
    PageRefreshButton(std::function<void()> onRefresh, std::optional<QString> tooltip, QWidget *parent)
        : QToolButton(parent), m_tooltip(std::move(tooltip))
    {
        setObjectName(QStringLiteral("pageRefresh"));
        setAutoRaise(true);
        setIcon(VandoIcons::icon(QStringLiteral("refresh"), VandoTheme::current().palette.textSecondary, 18));
        setIconSize(QSize(18, 18));
        setEnabled(bool(onRefresh));
        if (onRefresh)
            connect(this, &QToolButton::clicked, this, [onRefresh] { onRefresh(); });
        retranslate();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QToolButton::changeEvent(event);
        if (event->type() == QEvent::LanguageChange)
            retranslate();
    }

private:
    void retranslate()
    {
        const QString text = m_tooltip.value_or(tr3(QStringLiteral("Refresh"), QStringLiteral("Actualiser"),
                                                    QStringLiteral("Onyesha upya")));
        setToolTip(text);
        setAccessibleName(text);
    }

    std::optional<QString> m_tooltip;
};

} // namespace

VandoPageHeader *buildPageHeader(const QString &title, const PageHeaderOptions &options, QWidget *parent)
{
    return buildVandoPageHeader(title, options.actions, options.breadcrumbs, options.subtitle, parent);
}

QWidget *buildRefreshAction(std::function<void()> onRefresh, const std::optional<QString> &tooltip, QWidget *parent)
{
    return new PageRefreshButton(std::move(onRefresh), tooltip, parent);
}

} // namespace vando
