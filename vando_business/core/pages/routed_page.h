#pragma once

#include "vando_business/core/pages/page_args.h"

namespace vando {

// A page that takes new route arguments in place. When the location changes but the page keeps
// its identity (only the query changed), the router hands the new arguments to such a page and
// keeps its state; any other page is built afresh with them.
class RoutedPage {
public:
    virtual ~RoutedPage() = default;
    virtual void setRouteArgs(const PageArgs &args) = 0;
};

} // namespace vando
