#include "vando_business/core/router/route_table_builder.h"

namespace vando::routes {

namespace {

RouteArg makeRouteArg(RouteArg::Kind kind, const char *name, const char *source)
{
    RouteArg a;
    a.kind = kind;
    a.name = QString::fromLatin1(name);
    a.source = QString::fromLatin1(source ? source : name);
    return a;
}

} // namespace

RouteArg query(const char *name) { return makeRouteArg(RouteArg::Kind::Query, name, name); }

RouteArg queryOrEmpty(const char *name)
{
    return makeRouteArg(RouteArg::Kind::QueryOrEmpty, name, name);
}

RouteArg constant(const char *name, const QVariant &value)
{
    RouteArg a = makeRouteArg(RouteArg::Kind::Constant, name, name);
    a.value = value;
    return a;
}

RouteArg flag(const char *name, bool on) { return constant(name, on); }

RouteArg queryIs(const char *name, const char *source, const char *text)
{
    return queryChoice(name, source, text, true, false);
}

RouteArg queryChoice(const char *name, const char *source, const char *text, const QVariant &then,
                     const QVariant &otherwise)
{
    RouteArg a = makeRouteArg(RouteArg::Kind::QueryEquals, name, source);
    a.match = QString::fromLatin1(text);
    a.value = then;
    a.otherwise = otherwise;
    return a;
}

RouteArg extraText(const char *name) { return makeRouteArg(RouteArg::Kind::ExtraText, name, name); }

RouteArg extraMap(const char *name) { return makeRouteArg(RouteArg::Kind::ExtraMap, name, name); }

RouteArg queryMap(const char *name, std::initializer_list<const char *> keys)
{
    RouteArg a = makeRouteArg(RouteArg::Kind::QueryMap, name, name);
    for (const char *k : keys)
        a.keys << QString::fromLatin1(k);
    return a;
}

RouteArg linkParam(const char *name) { return makeRouteArg(RouteArg::Kind::LinkParam, name, name); }

Cell &&Cell::whileRestoring(const char *type) &&
{
    restoringType = type;
    return std::move(*this);
}

Cell &&Cell::keyedBy(const char *argName) &&
{
    viewKey = RouteViewKey::Arg;
    viewKeyArg = QString::fromLatin1(argName);
    return std::move(*this);
}

Cell &&Cell::keyedByLocation() &&
{
    viewKey = RouteViewKey::Location;
    return std::move(*this);
}

Cell &&Cell::keptAcrossPaths() &&
{
    viewKey = RouteViewKey::Pattern;
    return std::move(*this);
}

Cell &&Cell::permit(const char *code) &&
{
    guard = RouteGuard::HotelRestaurant;
    permission = QString::fromLatin1(code);
    return std::move(*this);
}

TableBuilder &TableBuilder::block(const char *name)
{
    block_ = QString::fromLatin1(name);
    return *this;
}

TableBuilder &TableBuilder::module(const char *name)
{
    module_ = QString::fromLatin1(name);
    return *this;
}

TableBuilder &TableBuilder::guard(RouteGuard g)
{
    guard_ = g;
    return *this;
}

TableBuilder &TableBuilder::shell(bool inShell)
{
    shell_ = inShell;
    return *this;
}

TableBuilder &TableBuilder::page(const char *path, const Cell &cell)
{
    if (!cell.type)
        return *this;
    RouteDef r;
    r.pattern = QString::fromLatin1(path);
    const QString type = QString::fromLatin1(cell.type);
    r.page = type.contains(QLatin1Char('/')) ? type : module_ + QLatin1Char('/') + type;
    r.guard = cell.guard.value_or(guard_);
    r.permission = cell.permission;
    r.args = cell.args;
    r.viewKey = cell.viewKey;
    r.viewKeyArg = cell.viewKeyArg;
    if (cell.restoringType)
        r.restoringPage = QString::fromLatin1(cell.restoringType);
    r.shell = shell_;
    r.block = block_;
    routes_.push_back(std::move(r));
    return *this;
}

TableBuilder &TableBuilder::crud(const char *path, const Cell &list, const Cell &add,
                                 const Cell &record, const Cell &edit)
{
    page(path, list);
    return records(path, add, record, edit);
}

TableBuilder &TableBuilder::records(const char *path, const Cell &add, const Cell &record,
                                    const Cell &edit)
{
    const QByteArray base(path);
    page(QByteArray(base + "/add").constData(), add);
    page(QByteArray(base + "/:id").constData(), record);
    page(QByteArray(base + "/:id/edit").constData(), edit);
    return *this;
}

TableBuilder &TableBuilder::redirect(const char *path, const char *target, RouteGuard g)
{
    RouteDef r;
    r.pattern = QString::fromLatin1(path);
    r.redirect = QString::fromLatin1(target);
    r.guard = g;
    r.shell = shell_;
    r.block = block_;
    routes_.push_back(std::move(r));
    return *this;
}

} // namespace vando::routes
