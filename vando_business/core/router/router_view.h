#pragma once

#include "vando_business/core/pages/page_args.h"
#include "vando_business/core/router/shell_host.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

class QStackedLayout;

namespace vando {

class AppRouter;
class PageRegistry;

// Shows what the router holds: the page on top of its stack, inside the shell host for signed-in
// pages and filling the view otherwise. Pages below the top stay alive (hidden) until they pop.
class RouterView : public QWidget {
    Q_OBJECT
public:
    RouterView(AppRouter *router, const PageRegistry &pages,
               ShellHostFactory shellFactory = createShellHost, QWidget *parent = nullptr);

    ~RouterView() override;

    QWidget *currentPage() const;
    ShellHost *shellHost() const { return shell_; }
    // Whether the top page is shown inside the shell host.
    bool showsShell() const;

private:
    struct Built {
        QPointer<QWidget> page;
        QString identity;
        PageArgs args;
        bool shell = false;
    };
    void sync();
    void syncOnce();
    void rebuildTop();
    static void installPageShellBack();
    QWidget *makePage(const struct Resolution &r);
    // The router's pop check: the page on top may refuse (GuardedPage).
    QCoro::Task<bool> askTopPage();

    AppRouter *router_;
    QPointer<AppRouter> checkedRouter_; // the router whose pop check this view installed
    const PageRegistry &pages_;
    ShellHostFactory shellFactory_;
    QStackedLayout *layout_ = nullptr;
    ShellHost *shell_ = nullptr;
    QHash<quint64, Built> built_;
    bool syncing_ = false;
    bool syncAgain_ = false;
    quint64 topId_ = 0;
};

} // namespace vando
