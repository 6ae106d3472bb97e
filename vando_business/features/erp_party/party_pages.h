#pragma once

namespace vando {
class PageRegistry;
}

namespace vando::party {

// The party register's pages under the route table's keys ("party/PersonsListPage", ...).
void registerPartyPages(PageRegistry &registry);

} // namespace vando::party
