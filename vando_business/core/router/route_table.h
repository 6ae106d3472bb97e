#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace vando {

// The guard a route runs after the global redirect has let the location through.
enum class RouteGuard : quint8 {
    None,
    Auth,            // signed in
    Admin,           // signed in with an administrative active role
    Ai,              // as Auth
    Monitor,         // as Admin
    HotelRestaurant, // signed in and holding the route's permission
};

// How one value handed to a page is found in the navigation. Path parameters need no entry:
// every route hands all of its path parameters to its page, decoded, under their own names.
struct RouteArg {
    enum class Kind : quint8 {
        Query,        // the query parameter `source`, absent when missing
        QueryOrEmpty, // the query parameter `source`, empty text when missing
        Constant,     // `value`
        QueryEquals,  // `value` when the query parameter `source` is exactly `match`, else `otherwise`
        ExtraText,    // the navigation's extra value when it is text, else absent
        ExtraMap,     // the navigation's extra value when it is a map, else absent
        QueryMap,     // a text map of those of `keys` the query holds, in their order
        LinkParam,    // `source` from the query, overlaid by the fragment in query form; empty when missing
    };
    Kind kind = Kind::Query;
    QString name;   // the name the page reads
    QString source; // the parameter it comes from
    QVariant value;
    QString match;
    QVariant otherwise;
    QStringList keys;
};

// When a page's identity (a fresh page with fresh state) follows more than its path, or less:
// `Pattern` keeps one page across every path the pattern covers (a wizard whose step is a path
// segment keeps its state while the step changes; it takes the new arguments as a RoutedPage).
enum class RouteViewKey : quint8 { None, Location, Arg, Pattern };

struct RouteDef {
    QString pattern;
    QString page;     // "<module>/<PageType>"; empty for a redirect-only route
    QString redirect; // redirect-only target; ":name" stands for that path parameter, re-encoded
    RouteGuard guard = RouteGuard::None;
    QString permission; // for RouteGuard::HotelRestaurant
    QList<RouteArg> args;
    RouteViewKey viewKey = RouteViewKey::None;
    QString viewKeyArg;
    QString restoringPage; // shown instead of `page` while the stored session is restored
    bool shell = true;     // shown inside the main layout
    QString block;     // the part of the table it belongs to
};

struct RouteMatch {
    int index = -1;
    QList<QPair<QString, QString>> params; // decoded, in pattern order
};

// The whole route table, its patterns compiled once. Matching is first-match in table order over
// the whole path: literal segments ignore letter case, a parameter takes one non-empty segment.
class RouteTable {
public:
    RouteTable() = default;
    explicit RouteTable(std::vector<RouteDef> routes);

    const std::vector<RouteDef> &routes() const { return routes_; }
    int size() const { return int(routes_.size()); }
    const RouteDef &at(int i) const { return routes_[size_t(i)]; }

    std::optional<RouteMatch> match(const QString &path) const;

private:
    struct Segment {
        QString literal; // lower case; empty for a parameter
        QString param;
    };
    struct Compiled {
        std::vector<Segment> segments;
    };
    bool matches(const Compiled &c, const QStringList &raw, const QStringList &lower) const;

    std::vector<RouteDef> routes_;
    std::vector<Compiled> compiled_;
    // Candidates by segment count and lower-cased first segment, each list in table order;
    // patterns whose first segment is a parameter sit under an empty first segment.
    QHash<int, QHash<QString, std::vector<int>>> buckets_;
};

} // namespace vando
