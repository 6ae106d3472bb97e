// The table's handlers answer SandboxReply, which the back end's API header completes.
#include "sandbox/src/sandbox_api.h"
#include "sandbox/src/handlers/handler_table.h"

#include <gtest/gtest.h>

namespace sandbox_tests {

using vando::sandbox::HandlerTable;

TEST(HandlerTable, MatchesInOrderWithParametersAndMethods)
{
    HandlerTable table;
    table.add("POST", "tenant/services/:id/verify", {});
    table.add("GET", "tenant/services/:id", {});
    table.add("GET", "tenant/services/catalogue", {}); // shadowed by the pattern above
    table.addPublic("POST", "auth/password/forgot", {});

    struct Case {
        QByteArray method;
        QStringList segments;
        bool publicOnly;
        int route; // index into the table's order, -1 for none
        bool pathMatched;
        QString id;
    };
    const Case cases[] = {
        {"POST", {"tenant", "services", "a b", "verify"}, false, 0, true, "a b"},
        {"GET", {"tenant", "services", "x"}, false, 1, true, "x"},
        {"GET", {"tenant", "services", "catalogue"}, false, 1, true, "catalogue"},
        {"DELETE", {"tenant", "services", "x"}, false, -1, true, {}},
        {"GET", {"tenant", "services"}, false, -1, false, {}},
        {"POST", {"auth", "password", "forgot"}, true, 3, true, {}},
        {"POST", {"auth", "password", "forgot"}, false, -1, false, {}},
    };
    for (const Case &c : cases) {
        const auto match = table.match(c.method, c.segments, c.publicOnly);
        SCOPED_TRACE(c.segments.join('/').toStdString());
        EXPECT_EQ(match.pathMatched, c.pathMatched);
        EXPECT_EQ(match.route != nullptr, c.route >= 0);
        if (c.route >= 0 && match.route) {
            EXPECT_EQ(match.route->method, c.method);
            EXPECT_EQ(match.params.value("id"), c.id);
        }
    }
}

} // namespace sandbox_tests
