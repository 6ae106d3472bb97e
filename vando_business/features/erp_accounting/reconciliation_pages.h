#pragma once

#include "vando_core/src/json/json.h"

#include <QColor>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

namespace vando {
class Money;
class PageRegistry;
struct ErpCell;
struct ErpFormConfig;
struct ErpListConfig;
} // namespace vando

namespace vando::accounting {

// A reconciliation amount as every reconciliation page reads it: a number as it is, any other
// value's text as a decimal number, 0 when it does not read (a missing value included).
double reconAsNum(const Json *value);
// Whether a difference counts as settled: its magnitude below 0.005, so that exactly half a cent
// either way is still a gap to explain.
bool reconIsBalanced(const Json *value);
bool reconIsBalanced(const Money &difference);
// The signed difference as the lists and the workspace show it ("1,200.50", "0.00", "0").
QString reconDifferenceText(const Json *value);

// The label and tone of a reconciliation's status: "Completed" green, "Cancelled" grey, and
// "In Progress" blue for every other status, none included. The labels read the same in every
// language.
struct ReconStatusLook {
    QString label;
    QColor tone;
};
ReconStatusLook reconStatusLook(const std::optional<QString> &status);
// The status as a small rounded chip that follows the theme.
QLabel *reconStatusChip(const std::optional<QString> &status, QWidget *parent = nullptr);
// The same as a list cell.
ErpCell reconStatusCell(const Json &value);
// The difference chip of the list: green when balanced, orange when not.
ErpCell reconDifferenceCell(const Json &value);

struct BankReconciliationsListPage {
    static ErpListConfig config();
};
struct BankReconciliationAddPage {
    static ErpFormConfig config();
};

// The bank reconciliation list, start form and workspace and the document capture inbox and
// review under the route table's keys ("accounting/BankReconciliationsListPage", ...).
void registerReconciliationPages(PageRegistry &registry);

} // namespace vando::accounting
