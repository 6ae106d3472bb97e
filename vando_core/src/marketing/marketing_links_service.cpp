#include "vando_core/src/marketing/marketing_links_service.h"

#include "vando_core/src/api/connection_aware_client.h"
#include "vando_core/src/async/shared_task.h"
#include "vando_core/src/env/app_env.h"
#include "vando_core/src/server/server_config.h"

namespace vando {

namespace marketing_links_detail {

// Each of the three may be absent; a value of another kind makes the whole answer unusable.
std::optional<QString> optionalText(const Json &body, std::string_view key, bool &usable)
{
    const Json *value = json::find(body, key);
    if (!value || value->is_null())
        return std::nullopt;
    if (!value->is_string()) {
        usable = false;
        return std::nullopt;
    }
    return json::toQString(value->get<std::string>());
}

} // namespace marketing_links_detail

MarketingLinksService &MarketingLinksService::instance()
{
    static MarketingLinksService *service = new MarketingLinksService;
    return *service;
}

MarketingLinksService::MarketingLinksService() : m_client(std::make_unique<ConnectionAwareClient>())
{
    m_client->setStartLimit(kLimit);
}

MarketingLinksService::~MarketingLinksService() = default;

MarketingLinks MarketingLinksService::fallbackLinks()
{
    QString base = AppEnv::instance().websiteBaseUrl;
    while (base.endsWith(u'/'))
        base.chop(1);
    return {base + QStringLiteral("/terms"), base + QStringLiteral("/privacy")};
}

QCoro::Task<std::optional<MarketingLinks>> MarketingLinksService::ask()
{
    // No session or application headers: the links are public and the same for everybody.
    HttpRequest request;
    request.method = "GET";
    request.url = QUrl(ServerConfig::instance().apiBaseUrl() + QStringLiteral("/public/marketing/links"));
    request.startLimit = kLimit;
    const RawResponse raw = co_await m_client->send(std::move(request));
    if (raw.statusCode != 200)
        co_return std::nullopt;
    const std::optional<Json> body = json::parse(QByteArrayView(raw.body));
    if (!body || !body->is_object())
        co_return std::nullopt;

    bool usable = true;
    (void)marketing_links_detail::optionalText(*body, "website", usable);
    const std::optional<QString> terms = marketing_links_detail::optionalText(*body, "terms", usable);
    const std::optional<QString> privacy = marketing_links_detail::optionalText(*body, "privacy", usable);
    if (!usable)
        co_return std::nullopt;

    MarketingLinks links;
    if (!terms || !privacy) {
        const MarketingLinks fallback = fallbackLinks();
        links = fallback;
    }
    if (terms)
        links.terms = *terms;
    if (privacy)
        links.privacy = *privacy;
    co_return links;
}

QCoro::Task<MarketingLinks> MarketingLinksService::links()
{
    if (m_links) {
        // QCoro moves from a non-const lvalue named in co_return; hand out a copy of the kept links.
        const MarketingLinks kept = *m_links;
        co_return kept;
    }
    std::optional<MarketingLinks> answered;
    try {
        QCoro::Task<std::optional<MarketingLinks>> asking = ask();
        const std::optional<std::optional<MarketingLinks>> inTime = co_await withTimeout(std::move(asking), kLimit);
        if (inTime)
            answered = *inTime;
    } catch (...) {
    }
    if (!answered)
        co_return fallbackLinks();
    m_links = answered;
    const MarketingLinks links = *answered;
    co_return links;
}

void MarketingLinksService::resetForTests()
{
    m_links.reset();
}

} // namespace vando
