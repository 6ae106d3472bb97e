#pragma once

#include "vando_business/core/pages/page_args.h"

#include <QHash>
#include <QString>

#include <functional>

class QWidget;

namespace vando {

// Builds one page from the route's arguments. The router owns the widget it gets back.
using PageFactory = std::function<QWidget *(const PageArgs &args, QWidget *parent)>;

// Page factories by key. Each module registers its pages under keys of the form
// "<module>/<PageType>" (for example "scm/ScmUnitsListPage"); page type names repeat across
// modules, the module part keeps them apart. Nothing else in the application names the types.
class PageRegistry {
public:
    // The application's registry, filled by the modules' registration functions at start-up.
    static PageRegistry &instance();

    void add(const QString &key, PageFactory factory);
    bool contains(const QString &key) const { return factories_.contains(key); }
    QStringList keys() const { return factories_.keys(); }
    void clear() { factories_.clear(); }

    // The page for the key, or the plain "not yet available" page when no module has registered
    // it (or its factory fails): a route must always show something.
    QWidget *create(const QString &key, const PageArgs &args, QWidget *parent = nullptr) const;

private:
    QHash<QString, PageFactory> factories_;
};

} // namespace vando
