#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace vando {

class VandoPageHeader;

struct PageHeaderOptions {
    QList<QWidget *> actions{};
    std::optional<QStringList> breadcrumbs{};
    std::optional<QString> subtitle{};
};

// The header row every page of the application starts with.
VandoPageHeader *buildPageHeader(const QString &title, const PageHeaderOptions &options = {},
                                 QWidget *parent = nullptr);

// The compact refresh button of page headers; disabled without a callback. Its default tooltip
// follows the language of the moment it is shown in.
QWidget *buildRefreshAction(std::function<void()> onRefresh, const std::optional<QString> &tooltip = std::nullopt,
                            QWidget *parent = nullptr);

} // namespace vando
