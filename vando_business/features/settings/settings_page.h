#pragma once

#include <QColor>
#include <QList>
#include <QString>

class QWidget;

namespace vando::settings {

// One card of the settings hub, texts already in the active language.
struct SettingsSection {
    QString icon;
    QString title;
    QString subtitle;
    QString route;
    QColor colour;
};

// The administrator's entry to the tenant's settings: a grid of twelve section cards.
class SettingsPage {
public:
    static QWidget *create(QWidget *parent);
    static QList<SettingsSection> sections();
    // 3 columns above 900 logical pixels, 2 above 550, else 1.
    static int columnsForWidth(int width);
};

// The second-level hub leading to users, roles and permissions.
class UsersRolesSettingsPage {
public:
    static QWidget *create(QWidget *parent);
};

} // namespace vando::settings
