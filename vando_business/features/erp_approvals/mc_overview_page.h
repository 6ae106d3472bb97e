#pragma once

#include "vando_l10n/src/tr3.h"

#include <QColor>
#include <QFrame>
#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace vando::approvals {

// One protected operation as the overview lists it; the endpoint is display text only.
struct RouteRow {
    Tr3 operation;
    QString endpoint;
    Tr3 classification;
    int tier = 1;
};

// The protected operations of one module.
struct ModuleBlock {
    Tr3 title;
    QString icon;
    QColor colour;
    QList<RouteRow> rows;
};

// The four modules whose writes the server holds for a checker, in the order shown.
const QList<ModuleBlock> &protectedModules();

// "7 operations" / "1 opération" / "Shughuli 7", by the plural rule of the catalogue's locale.
QString operationCountText(int count, const QString &localeName);
QString tierText(int tier);
// Red for tier 1, the most critical; orange for any other tier.
QColor tierColour(int tier);

// One foldable card of a module's protected operations: a table of three columns from the wide
// width up, stacked blocks below it. Every section starts expanded and folds on its own.
class ModuleSection : public QFrame {
    Q_OBJECT
public:
    ModuleSection(ModuleBlock block, bool dark, bool wide, QWidget *parent = nullptr);

    const ModuleBlock &block() const { return m_block; }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    void toggle() { setExpanded(!m_expanded); }
    bool isTable() const { return m_wide; }
    void setWide(bool wide);
    QString countText() const;

Q_SIGNALS:
    void expandedChanged(bool expanded);

private:
    void buildBody();

    ModuleBlock m_block;
    bool m_dark;
    bool m_wide;
    bool m_expanded = true;
    QLabel *m_chevron = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_layout = nullptr;
};

// The read-only page that explains the four-eyes approval: the steps, the protected operations
// by module and the settings of a rule. It reads nothing from the server.
class MCOverviewPage : public QWidget {
    Q_OBJECT
public:
    // From this window width the steps stand side by side and the operations form a table.
    static constexpr int kWideWidth = 900;

    explicit MCOverviewPage(QWidget *parent = nullptr);

    bool isWide() const { return m_wide; }
    QList<ModuleSection *> sections() const;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void render();
    bool windowIsWide() const;

    bool m_wide = true;
    bool m_dark = false;
    // Kept across redraws for a language or theme change; lost when the page closes.
    QList<bool> m_expanded;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
};

} // namespace vando::approvals
