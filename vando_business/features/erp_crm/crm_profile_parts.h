#pragma once

#include "vando_core/src/json/json.h"

#include <QColor>
#include <QFrame>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QGridLayout;
class QLabel;

namespace vando::crm {

// The tones the CRM profiles give meaning to.
namespace crmtone {
inline const QColor indigo{0x5F, 0x63, 0xF2};
inline const QColor green{0x10, 0xB9, 0x81};
inline const QColor sky{0x2F, 0xC6, 0xF6};
inline const QColor teal{0x20, 0xC9, 0x97};
inline const QColor red{0xFF, 0x4D, 0x4F};
inline const QColor orange{0xFF, 0x98, 0x00};
inline const QColor grey{0x9E, 0x9E, 0x9E};
inline const QColor violet{0x8B, 0x5C, 0xF6};
inline const QColor amber{0xF5, 0x9E, 0x0B};
inline const QColor yellow{0xFF, 0xCD, 0x3C};
} // namespace crmtone

// The date part of a server date: the text before its first "T" (all of it without one).
QString crmDatePart(const Json &value);
// A text that is not blank, trimmed; absent otherwise (and for anything that is not a text).
std::optional<QString> crmNonBlank(const Json &object, std::string_view key);
// The avatar letter: the trimmed title's first character upper-cased, "?" for a blank title.
QString crmInitial(const QString &title);
// Goes to an application location (replacing what is shown).
void crmGo(const QString &location);

// Server or user text: plain, wrapping.
QLabel *crmPlainLabel(const QString &text, QWidget *parent, bool selectable = false);
// A text in a tone made readable on the card (and kept readable across a change of theme).
void crmTint(QLabel *label, const QColor &tone);
// The card the profile's parts sit on.
QFrame *crmCard(QWidget *parent, const QString &objectName);
// A small coloured text on its own tone at 15 %, corners of radius 4.
QLabel *crmPill(const QString &text, const QColor &tone, QWidget *parent, int pixelSize = 11);
// A small icon and one-line text cut with an ellipsis, the whole text as its tooltip.
QWidget *crmChip(const QString &icon, const QString &text, const std::optional<QColor> &tone, QWidget *parent);

// One metric: its icon on a tinted square, the label over the value.
struct CrmMetric {
    QString label;
    QString value;
    QString icon;
    QColor tone;
};

// Metric tiles in a grid whose columns follow the width it has (tiles 2.6 times as wide as
// high, 12 apart).
class CrmMetricGrid : public QWidget {
    Q_OBJECT
public:
    CrmMetricGrid(QList<CrmMetric> metrics, std::function<int(int)> columnsForWidth, QWidget *parent = nullptr);
    int columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(int width);
    std::function<int(int)> m_columnsFor;
    QList<QWidget *> m_tiles;
    QGridLayout *m_grid = nullptr;
    int m_columns = 0;
};

// The avatar, title and chips of a profile, with its actions at the row's end from a window 560
// wide and below the avatar row when narrower.
class CrmHeaderCard : public QFrame {
    Q_OBJECT
public:
    CrmHeaderCard(const QString &initial, const QString &title, const QList<QWidget *> &chips, const QList<QWidget *> &actions,
                  QWidget *parent = nullptr);
    bool isWide() const { return m_wide; }
    static bool wideFor(int windowWidth) { return windowWidth >= 560; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();
    QWidget *m_actions = nullptr;
    QWidget *m_below = nullptr;
    QWidget *m_side = nullptr;
    bool m_wide = true;
    bool m_arranged = false;
};

} // namespace vando::crm

namespace vando::crm {

// One row of a profile's list: an icon, a title over an optional subtitle (at most two lines)
// and a trailing view; a row given a location goes there when clicked.
QWidget *crmListRow(const QString &icon, const QString &title, const QString &subtitle, QWidget *trailing,
                    const std::optional<QString> &location, QWidget *parent);
// A list of rows separated by thin dividers, or the empty sentence, in a scrolling view.
QWidget *crmRowList(const QList<QWidget *> &rows, const QString &emptyText, QWidget *parent);

} // namespace vando::crm
