#pragma once

#include "vando_core/src/json/json.h"
#include "vando_l10n/src/tr3.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QGridLayout;
class QLabel;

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
    Action onEdit;
    Action onDelete;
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
