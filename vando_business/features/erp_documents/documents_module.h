#pragma once

namespace vando {
class PageRegistry;
}

namespace vando::documents {

// The document library's pages under the keys the route table names ("documents/...").
void registerDocumentsPages(PageRegistry &registry);

} // namespace vando::documents
