#pragma once

#include "vando_business/core/router/route_table.h"

#include <initializer_list>
#include <optional>
#include <vector>

// The small vocabulary the route blocks are written in, so that each block reads like its table.
namespace vando::routes {

RouteArg query(const char *name);
RouteArg queryOrEmpty(const char *name);
RouteArg constant(const char *name, const QVariant &value);
RouteArg flag(const char *name, bool on);
// `name` is true when the query parameter `source` is exactly `text` (letter case counts).
RouteArg queryIs(const char *name, const char *source, const char *text);
RouteArg queryChoice(const char *name, const char *source, const char *text, const QVariant &then,
                     const QVariant &otherwise);
RouteArg extraText(const char *name);
RouteArg extraMap(const char *name);
RouteArg queryMap(const char *name, std::initializer_list<const char *> keys);
RouteArg linkParam(const char *name);

// One cell of a table row: a page type (or a full "<module>/<Type>" key) with what its builder
// passes beyond the path parameters, and a guard when it differs from the block's.
struct Cell {
    Cell() = default;
    Cell(const char *type) : type(type) {}
    Cell(const char *type, std::initializer_list<RouteArg> args,
         std::optional<RouteGuard> guard = std::nullopt)
        : type(type), args(args), guard(guard)
    {
    }
    Cell(const char *type, RouteGuard guard) : type(type), guard(guard) {}

    const char *type = nullptr;
    QList<RouteArg> args;
    std::optional<RouteGuard> guard;
    RouteViewKey viewKey = RouteViewKey::None;
    QString viewKeyArg;
    QString permission;
    const char *restoringType = nullptr;

    Cell &&whileRestoring(const char *type) &&;
    Cell &&keyedBy(const char *argName) &&;
    Cell &&keyedByLocation() &&;
    Cell &&keptAcrossPaths() &&;
    Cell &&permit(const char *code) &&;
};

// A standard route the resource lacks (the tables' dash).
inline const Cell dash{};

class TableBuilder {
public:
    // Starts a part of the table: its name, the module its page types belong to and its guard.
    TableBuilder &block(const char *name);
    TableBuilder &module(const char *name);
    TableBuilder &guard(RouteGuard g);
    TableBuilder &shell(bool inShell);

    // One route of its own.
    TableBuilder &page(const char *path, const Cell &cell);
    // The standard routes of a resource at `path`: list, add, record (/:id), edit (/:id/edit).
    TableBuilder &crud(const char *path, const Cell &list, const Cell &add, const Cell &record,
                       const Cell &edit);
    // The add, record and edit routes of a resource whose list stands earlier in the table.
    TableBuilder &records(const char *path, const Cell &add, const Cell &record, const Cell &edit);
    // A route without a page: its guard (when given) runs first, then it sends on to `target`.
    TableBuilder &redirect(const char *path, const char *target,
                           RouteGuard g = RouteGuard::None);

    std::vector<RouteDef> take() { return std::move(routes_); }
    const std::vector<RouteDef> &routes() const { return routes_; }

private:
    QString block_;
    QString module_;
    RouteGuard guard_ = RouteGuard::Admin;
    bool shell_ = true;
    std::vector<RouteDef> routes_;
};

} // namespace vando::routes
