#include "vando_business/features/erp_crm/crm_page_frame.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vando::crm {

QScrollArea *crmPageScroll(QWidget *page)
{
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    return scroll;
}

} // namespace vando::crm
