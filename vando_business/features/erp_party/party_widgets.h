#pragma once

#include "vando_core/src/json/json.h"
#include "vando_l10n/src/tr3.h"

#include <QList>
#include <QPointer>
#include <QTabBar>
#include <QWidget>

#include <functional>
#include <optional>

class QGridLayout;
class QLabel;
class QScrollArea;

namespace vando::party {

using Action = std::function<void()>;
using IdAction = std::function<void(QString)>;

// The views that fill a party's detail tabs. They show records the page has loaded and hand
// every user action back to the page; none of them makes a request.
namespace tabs {

// A label and a value side by side from 280 pixels of width, stacked below.
class FieldRow : public QWidget {
    Q_OBJECT
public:
    FieldRow(const QString &label, const QString &value, int labelWidth, QWidget *parent = nullptr);
    bool isStacked() const { return m_stacked; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(bool stacked);
    QLabel *m_label;
    QLabel *m_value;
    QGridLayout *m_grid;
    int m_labelWidth;
    bool m_stacked = false;
};

// Absent (nullptr) when the value's text form is empty.
FieldRow *row(const Tr3 &label, const Json &record, std::string_view key, QWidget *parent);
QWidget *statusChip(const QString &status, QWidget *parent, const QString &color = {});
QWidget *infoChip(const QString &icon, const QString &label, QWidget *parent);
QWidget *section(const Tr3 &title, const QList<QWidget *> &rows, QWidget *parent, const Action &onAdd = {},
                 const QString &addName = {});

struct ListRow {
    QString icon;
    QString iconColor;
    QString first;
    QString second;
    bool primaryChip = false;
    bool verified = false;
    std::optional<QString> status; // a status chip
    bool contactLayout = false;    // a ContactPointRow: stacked below its list-row width
    Action onEdit;
    Action onDelete;
};
// A contact point row: a list row (icon, value over its second line, chips and buttons at the
// end) from 520 pixels of width; below, stacked: icon and value, the second line in small text,
// then the chips and buttons.
class ContactPointRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kListRowWidth = 520;
    ContactPointRow(const ListRow &row, const QString &name, int index, QWidget *parent = nullptr);
    bool isStacked() const { return m_stacked; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(bool stacked);
    QLabel *m_icon;
    QLabel *m_first;
    QLabel *m_second;
    QWidget *m_trailing;
    QGridLayout *m_grid;
    bool m_stacked = false;
};

// The pinned header of the detail pages. It stands in the page's flow, as tall as the tab strip
// it holds, and keeps that strip at the top of the scrolling viewport once the page has scrolled
// past it, on the page colour so that content scrolling under it stays hidden.
class PartyTabsHeader : public QWidget {
    Q_OBJECT
public:
    PartyTabsHeader(QTabBar *strip, QScrollArea *scroll, QWidget *parent);
    ~PartyTabsHeader() override;

    QTabBar *strip() const { return m_strip.data(); }
    bool isPinned() const { return m_pinned; }
    // Lays the strip over the header or, once scrolled past, over the viewport's top edge.
    void place();

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QPointer<QTabBar> m_strip;
    QScrollArea *m_scroll;
    bool m_pinned = false;
};

// A list tab: the optional "Add" on top, then the rows in a card or the empty text.
QWidget *listTab(const QString &name, const QList<ListRow> &rows, const Tr3 &emptyText, QWidget *parent,
                 const Action &onAdd = {});

ListRow contactRow(const Json &point, Action onEdit, Action onDelete);
ListRow identificationRow(const Json &identification, Action onEdit, Action onDelete);
ListRow roleRow(const Json &role);
ListRow bankAccountRow(const Json &account, Action onEdit, Action onDelete);
ListRow taxProfileRow(const Json &profile, Action onDelete);

QWidget *personDetailsTab(const Json &person, const QList<Json> &addresses, Action onAddAddress, IdAction onDeleteAddress,
                          QWidget *customFieldsCard, QWidget *parent);
QWidget *orgDetailsTab(const Json &org, const QList<Json> &addresses, Action onAddAddress, IdAction onDeleteAddress,
                       QWidget *customFieldsCard, QWidget *parent);
QWidget *kycTab(const std::optional<Json> &kyc, Action onUpsert, QWidget *parent);
QWidget *tagsClassificationsTab(const QList<Json> &tags, const QList<Json> &classes, const QList<Json> &consents,
                                Action onAddTag, IdAction onDeleteTag, Action onAddClass, IdAction onDeleteClass,
                                Action onAddConsent, QWidget *parent);

// The address line: line1, line2, city, state/region and country code, joined with ", ".
QString addressLine(const Json &address);
// Second line of an identification row.
QString identificationLine(const Json &identification);

} // namespace tabs
} // namespace vando::party
