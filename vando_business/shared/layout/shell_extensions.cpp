#include "vando_business/shared/layout/shell_extensions.h"

namespace vando {

namespace {

template <typename Entry>
void shellPut(QList<Entry> &list, Entry entry)
{
    for (Entry &existing : list) {
        if (existing.name == entry.name) {
            existing = std::move(entry);
            return;
        }
    }
    list.append(std::move(entry));
}

} // namespace

ShellExtensions &ShellExtensions::instance()
{
    static ShellExtensions extensions;
    return extensions;
}

void ShellExtensions::addHeaderWidget(HeaderWidget entry)
{
    shellPut(m_headerWidgets, std::move(entry));
}

void ShellExtensions::addPageBanner(PageBanner entry)
{
    shellPut(m_pageBanners, std::move(entry));
}

void ShellExtensions::addSidebarDecoration(SidebarDecoration entry)
{
    shellPut(m_sidebarDecorations, std::move(entry));
}

void ShellExtensions::addNavigation(Navigation entry)
{
    shellPut(m_navigations, std::move(entry));
}

void ShellExtensions::addPageReset(PageReset entry)
{
    shellPut(m_pageResets, std::move(entry));
}

void ShellExtensions::setNotificationBell(NotificationBell bell)
{
    m_bell = std::move(bell);
}

bool ShellExtensions::isModuleVisible(const QString &moduleKey) const
{
    for (const Navigation &n : m_navigations) {
        if (n.moduleVisible && !n.moduleVisible(moduleKey))
            return false;
    }
    return true;
}

bool ShellExtensions::hasModuleRules() const
{
    for (const Navigation &n : m_navigations) {
        if (n.moduleVisible)
            return true;
    }
    return false;
}

std::optional<QString> ShellExtensions::labelFor(const nav::NavItem &item) const
{
    for (const Navigation &n : m_navigations) {
        if (!n.label)
            continue;
        if (std::optional<QString> label = n.label(item))
            return label;
    }
    return std::nullopt;
}

void ShellExtensions::watchNavigation(QObject *receiver, const std::function<void()> &onChange) const
{
    for (const Navigation &n : m_navigations) {
        if (n.changes)
            n.changes(receiver, onChange);
    }
}

void ShellExtensions::clear()
{
    *this = ShellExtensions();
}

} // namespace vando
