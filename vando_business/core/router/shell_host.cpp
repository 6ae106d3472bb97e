#include "vando_business/core/router/shell_host.h"

#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace vando {

PlainShellHost::PlainShellHost(QWidget *parent) : ShellHost(parent)
{
    setObjectName(QStringLiteral("shellHost"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    body_ = new QStackedLayout;
    outer->addLayout(body_);
}

PlainShellHost::~PlainShellHost()
{
    // The pages go down with their wrappers below; nothing of this host may be touched then.
    for (const auto &watch : std::as_const(watches_))
        disconnect(watch);
}

void PlainShellHost::setPage(QWidget *page, bool scrolls)
{
    QWidget *wrapper = wrappers_.value(page);
    if (!wrapper) {
        if (scrolls) {
            auto *area = new QScrollArea(this);
            area->setObjectName(QStringLiteral("shellScroll"));
            area->setWidgetResizable(true);
            area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            area->setFrameShape(QFrame::NoFrame);
            area->setWidget(page);
            wrapper = area;
        } else {
            wrapper = new QWidget(this);
            auto *l = new QVBoxLayout(wrapper);
            l->setContentsMargins(0, 0, 0, 0);
            l->addWidget(page);
        }
        wrappers_.insert(page, wrapper);
        body_->addWidget(wrapper);
        // The page goes with its wrapper's removal; drop the wrapper when the page goes.
        watches_.insert(page, connect(page, &QObject::destroyed, wrapper, [this, page, wrapper] {
            wrappers_.remove(page);
            watches_.remove(page);
            if (current_ == page)
                current_ = nullptr;
            wrapper->deleteLater();
        }));
    }
    current_ = page;
    scrolls_ = scrolls;
    body_->setCurrentWidget(wrapper);
}

} // namespace vando
