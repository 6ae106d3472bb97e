#include "vando_business/core/router/router_view.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/pages/guarded_page.h"
#include "vando_business/core/pages/routed_page.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/core/router/router_pages.h"
#include "vando_ui/src/kit/page_shell.h"

#include <QSet>
#include <QStackedLayout>

namespace vando {

RouterView::RouterView(AppRouter *router, const PageRegistry &pages, ShellHostFactory shellFactory,
                       QWidget *parent)
    : QWidget(parent), router_(router), pages_(pages), shellFactory_(std::move(shellFactory))
{
    setObjectName(QStringLiteral("routerView"));
    layout_ = new QStackedLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    connect(router_, &AppRouter::stackChanged, this, &RouterView::sync);
    connect(router_, &AppRouter::reloadRequested, this, &RouterView::rebuildTop);
    installPageShellBack();
    sync();
    checkedRouter_ = router_;
    router_->setPopCheck([this] { return askTopPage(); });
}

RouterView::~RouterView()
{
    if (checkedRouter_)
        checkedRouter_->setPopCheck({});
}

QCoro::Task<bool> RouterView::askTopPage()
{
    QPointer<QWidget> page = currentPage();
    auto *guarded = dynamic_cast<GuardedPage *>(page.data());
    if (!guarded)
        co_return true;
    const bool allowed = co_await guarded->allowPop();
    co_return allowed && page;
}

void RouterView::installPageShellBack()
{
    // The back arrow of a page shell closes the page it sits in, when that page is the top of a
    // router whose stack has something below it; otherwise the arrow does nothing.
    VandoPageShell::setBackHandler([](VandoPageShell *shell) {
        for (QWidget *w = shell; w; w = w->parentWidget()) {
            auto *view = qobject_cast<RouterView *>(w);
            if (!view)
                continue;
            QWidget *top = view->currentPage();
            if (top && (top == shell || top->isAncestorOf(shell)) && view->router_->canPop())
                view->router_->maybePop();
            return;
        }
    });
}

QWidget *RouterView::makePage(const Resolution &r)
{
    if (r.pageKey == kSessionLoadingPageKey)
        return new SessionLoadingPage;
    if (r.pageKey == kRouteErrorPageKey) {
        QPointer<AppRouter> router = router_;
        return new RouteErrorPage(r.error, [router] {
            if (router)
                router->go(QStringLiteral("/dashboard"));
        });
    }
    return pages_.create(r.pageKey, r.args);
}

void RouterView::sync()
{
    // A page may navigate while it is being built (an answer it already holds sends it on at
    // once): the router's stack then changes in the middle of this walk. The walk reads its own
    // copy of the stack, and the change is shown by one more walk once this one is done.
    if (syncing_) {
        syncAgain_ = true;
        return;
    }
    syncing_ = true;
    do {
        syncAgain_ = false;
        syncOnce();
    } while (syncAgain_);
    syncing_ = false;
}

void RouterView::syncOnce()
{
    const QList<AppRouter::Entry> stack = router_->stack();
    QSet<quint64> live;
    for (const auto &entry : stack)
        live.insert(entry.id);

    // Pages whose entry left the stack may be taken over by a new entry of the same identity
    // (a `go` to the same page with another query keeps the page and its state).
    QHash<QString, Built> orphans;
    for (auto it = built_.begin(); it != built_.end();) {
        if (!live.contains(it.key())) {
            if (it->page)
                orphans.insert(it->identity, *it);
            it = built_.erase(it);
        } else {
            ++it;
        }
    }

    for (const auto &entry : stack) {
        const Resolution &r = entry.resolution;
        Built &b = built_[entry.id];
        if (!b.page && orphans.contains(r.identity)) {
            b = orphans.take(r.identity);
        }
        if (b.page && b.identity == r.identity) {
            if (b.args != r.args) {
                if (auto *routed = dynamic_cast<RoutedPage *>(b.page.data())) {
                    routed->setRouteArgs(r.args);
                    b.args = r.args;
                } else {
                    // A page that took its arguments at construction and cannot take new ones
                    // would go on showing the old query (a connect page losing where to return
                    // to): it is built afresh. Queries it does not read leave it as it is.
                    b.page->deleteLater();
                    b.page = nullptr;
                }
            }
        } else if (b.page) {
            b.page->deleteLater();
            b.page = nullptr;
        }
        if (!b.page) {
            b.page = makePage(r);
            b.identity = r.identity;
            b.args = r.args;
            b.shell = r.shell;
            b.page->hide();
            if (b.shell) {
                if (!shell_) {
                    shell_ = shellFactory_(this);
                    layout_->addWidget(shell_);
                }
                shell_->setPage(b.page, !r.fillsBody);
            } else {
                layout_->addWidget(b.page);
            }
        }
    }
    for (const Built &orphan : std::as_const(orphans)) {
        if (orphan.page)
            orphan.page->deleteLater();
    }

    if (stack.isEmpty())
        return;
    const auto &top = stack.last();
    topId_ = top.id;
    Built &shown = built_[top.id];
    if (shown.shell) {
        shell_->setPage(shown.page, !top.resolution.fillsBody);
        shown.page->show();
        layout_->setCurrentWidget(shell_);
    } else {
        shown.page->show();
        layout_->setCurrentWidget(shown.page);
    }
}

void RouterView::rebuildTop()
{
    const auto it = built_.find(topId_);
    if (it == built_.end() || !it->page)
        return;
    it->page->deleteLater();
    it->page = nullptr;
    sync();
}

QWidget *RouterView::currentPage() const
{
    const auto it = built_.constFind(topId_);
    return it == built_.constEnd() ? nullptr : it->page.data();
}

bool RouterView::showsShell() const
{
    const auto it = built_.constFind(topId_);
    return it != built_.constEnd() && it->shell;
}

} // namespace vando
