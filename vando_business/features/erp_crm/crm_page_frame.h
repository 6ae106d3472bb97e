#pragma once

#include <QList>

#include <functional>

class QScrollArea;
class QWidget;

namespace vando::crm {

// Fills the page, edge to edge, with one frameless scroll area that fits its content to its
// width; the caller sets the content. The CRM's pages scroll as a whole so that a short window
// still reaches every field.
QScrollArea *crmPageScroll(QWidget *page);

// What a page's build uses to set a text: it applies the text at once and keeps it in `texts`,
// which the page runs again on a change of language instead of rebuilding itself.
inline auto crmTextKeeper(QList<std::function<void()>> &texts)
{
    return [&texts](std::function<void()> apply) {
        apply();
        texts.append(std::move(apply));
    };
}

} // namespace vando::crm
