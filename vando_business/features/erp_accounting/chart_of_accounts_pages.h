#pragma once

#include "vando_core/src/json/json.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vando {
struct ErpDetailConfig;
struct ErpFormConfig;
struct ErpListConfig;
struct ErpOption;
struct ErpField;
class ErpDetailPage;
class ErpListPage;
class PageAction;
} // namespace vando

namespace vando::accounting {

// The five account types, in the order the forms offer them ("asset", "liability", ...).
QList<ErpOption> _coaTypeOptions();
QList<ErpField> _chartOfAccountFormFields();

// "/accounting/chart-of-accounts": the generic list of accounts; an empty chart offers to seed
// the default accounts, after which the list starts afresh.
class ChartOfAccountsListPage : public QWidget {
public:
    explicit ChartOfAccountsListPage(QWidget *parent = nullptr);

    static ErpListConfig config(int reloadCounter, std::function<QWidget *(QWidget *)> emptyContent = {});

    bool isSeeding() const { return m_seeding; }
    int reloadCounter() const { return m_reloadCounter; }
    ErpListPage *list() const { return m_list; }
    void _seedDefaults();

private:
    QWidget *buildEmptyState(QWidget *parent);
    void renderSeedButton();

    bool m_seeding = false;
    int m_reloadCounter = 0;
    ErpListPage *m_list = nullptr;
    PageAction *m_seed = nullptr;
    QPointer<QPushButton> m_seedButton;
};

// "/accounting/chart-of-accounts/:id": the account's values, then its child accounts and the bank
// accounts linked to it, read again each time the record loads.
class ChartOfAccountDetailPage : public QWidget {
public:
    explicit ChartOfAccountDetailPage(QString id, QWidget *parent = nullptr);

    static ErpDetailConfig config(const QString &id);

    bool isLoadingRelated() const { return m_loading; }
    std::optional<QString> relatedError() const { return m_error; }
    const QList<Json> &childAccounts() const { return m_children; }
    const QList<Json> &linkedBanks() const { return m_banks; }
    ErpDetailPage *detail() const { return m_detail; }
    void _loadRelated(const QString &id);

    // The children of an account among all accounts, ordered by code as text.
    static QList<Json> childrenOf(const QList<Json> &accounts, const QString &id);
    static QList<Json> banksOf(const QList<Json> &banks, const QString &id);

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *_childrenSection(QWidget *parent);
    QWidget *_linkedBanksSection(QWidget *parent);
    void renderSections();
    void renderChildren();
    void renderBanks();

    bool m_loading = false;
    std::optional<QString> m_error;
    QList<Json> m_children;
    QList<Json> m_banks;
    ErpDetailPage *m_detail = nullptr;
    PageAction *m_related = nullptr;
    QPointer<QWidget> m_childrenBox;
    QPointer<QWidget> m_banksBox;
};

struct ChartOfAccountAddPage {
    static ErpFormConfig config();
};
struct ChartOfAccountEditPage {
    static ErpFormConfig config(const QString &id);
};

} // namespace vando::accounting
