#pragma once

#include <QColor>
#include <QFrame>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace vando {

// The order of the enumeration is the order in which the launchpad shows its sections.
enum class VandoModuleCategory {
    home,
    hr,
    finance,
    sales,
    crm,
    inventory,
    procurement,
    operations,
    logistics,
    manufacturing,
    projects,
    marketing,
    documents,
    compliance,
    analytics,
    ai,
    settings,
    other,
};

// The launchpad's own name of a category, used when the application gives none.
QString defaultCategoryLabel(VandoModuleCategory category);
QList<VandoModuleCategory> allModuleCategories();

struct VandoModule {
    QString id;
    QString title;
    QString icon; // a Material icon name
    QString route;
    QString permission;
    VandoModuleCategory category = VandoModuleCategory::other;
    int order = 0;
    QRgb color = 0xFF5F63F2;
};

class ModuleRegistry {
public:
    ModuleRegistry() = default;
    explicit ModuleRegistry(QList<VandoModule> modules) : modules(std::move(modules)) {}

    // The entries the permission set allows, by category; each list sorted by order, then by
    // title. Categories without an allowed entry are absent.
    QMap<VandoModuleCategory, QList<VandoModule>> visibleFor(const QSet<QString> &permissions) const;

    QList<VandoModule> modules;
};

// Columns of a section's grid for the full width offered to the launchpad.
int launchpadColumnsFor(int width);

class VandoLaunchpadTile : public QFrame {
    Q_OBJECT
public:
    VandoLaunchpadTile(const VandoModule &module, std::function<void()> onTap, QWidget *parent = nullptr);
    const VandoModule &module() const { return m_module; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    VandoModule m_module;
    std::function<void()> m_onTap;
};

// The grid of modules the user may open, grouped by category. Stateless: the owner builds a new
// one when what it shows changes.
class VandoLaunchpad : public QWidget {
    Q_OBJECT
public:
    struct Config {
        ModuleRegistry registry;
        QSet<QString> permissions;
        std::function<void(QWidget *context, const VandoModule &module)> onModuleTap;
        QMap<VandoModuleCategory, QString> categoryLabels;
        QWidget *header = nullptr; // required; owned by the launchpad
    };

    explicit VandoLaunchpad(Config config, QWidget *parent = nullptr);

    // The categories shown, in order (empty when only the empty state is shown).
    QList<VandoModuleCategory> shownCategories() const { return m_shown; }
    int columns() const { return m_columns; }
    QList<VandoLaunchpadTile *> tiles() const { return m_tiles; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutGrids(int width);

    Config m_config;
    QList<VandoModuleCategory> m_shown;
    QList<QGridLayout *> m_grids;
    QList<QList<VandoLaunchpadTile *>> m_sectionTiles;
    QList<VandoLaunchpadTile *> m_tiles;
    int m_columns = 0;
};

} // namespace vando
