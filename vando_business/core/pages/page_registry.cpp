#include "vando_business/core/pages/page_registry.h"

#include "vando_business/core/pages/placeholder_page.h"

#include <QLoggingCategory>
#include <QWidget>

#include <exception>

namespace vando {

Q_LOGGING_CATEGORY(lcPages, "vando.pages")

PageRegistry &PageRegistry::instance()
{
    static PageRegistry registry;
    return registry;
}

void PageRegistry::add(const QString &key, PageFactory factory)
{
    factories_.insert(key, std::move(factory));
}

QWidget *PageRegistry::create(const QString &key, const PageArgs &args, QWidget *parent) const
{
    const auto it = factories_.constFind(key);
    if (it != factories_.constEnd() && *it) {
        try {
            if (QWidget *page = (*it)(args, parent))
                return page;
            qCWarning(lcPages) << "page factory gave no page for" << key;
        } catch (const std::exception &e) {
            qCWarning(lcPages) << "page factory failed for" << key << e.what();
        } catch (...) {
            qCWarning(lcPages) << "page factory failed for" << key;
        }
    }
    return new PlaceholderPage(key, parent);
}

} // namespace vando
