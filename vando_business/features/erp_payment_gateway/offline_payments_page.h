#pragma once

#include "vando_core/src/json/json.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QStackedWidget;
class QVBoxLayout;
class QGridLayout;

namespace vando {
class PageAction;
class VandoPageHeader;
} // namespace vando

namespace vando::gateway {

// M-Pesa paybill and till payments made outside any request (C2B), as the server stored them,
// filtered by how they were matched; an unmatched one is attached by hand to the payment intent
// the customer meant. Loads when first shown, on Refresh, on a chip and after an attach.
class OfflinePaymentsPage : public QWidget {
public:
    explicit OfflinePaymentsPage(QWidget *parent = nullptr);
    ~OfflinePaymentsPage() override;

    bool isLoading() const { return m_loading; }
    std::optional<QString> errorText() const { return m_error; }
    const QList<Json> &rows() const { return m_rows; }
    QString filter() const { return m_filter; }

    void _load();
    void chooseFilter(const QString &status);
    int _countByStatus(const QString &status) const;
    // The count a chip shows: every loaded row for "All" and for the active filter.
    int chipCount(const QString &status) const;
    void _openAttachDialog(const Json &row);

    static QString _fmtName(const Json &row);
    static QString _fmtDate(const QString &text);
    static bool _looksLikeUuid(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildUi();
    void render();
    void renderChips();
    void renderTable();

    QList<Json> m_rows;
    bool m_loading = true;
    bool m_started = false;
    std::optional<QString> m_error;
    QString m_filter;

    PageAction *m_load = nullptr;
    VandoPageHeader *m_header = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_refresh = nullptr;
    QWidget *m_chips = nullptr;
    QStackedWidget *m_body = nullptr;
    QLabel *m_errorLabel = nullptr;
    QList<QLabel *> m_emptyLines;
    QWidget *m_tableCard = nullptr;
    QGridLayout *m_grid = nullptr;
};

} // namespace vando::gateway
