#pragma once

#include "vando_core/src/json/json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class QVBoxLayout;

namespace vando::accounting {

// The lines of one vendor bill as a read-only table under the bill's detail page. It reads the
// bill once, when first shown; a refresh of the page above leaves it as it is.
class VendorBillLinesPanel : public QWidget {
    Q_OBJECT
public:
    explicit VendorBillLinesPanel(QString billId, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    std::optional<QString> errorText() const { return m_error; }
    const QList<Json> &lines() const { return m_lines; }

    // The cells of a line as shown: description, QTY, Unit Price, Tax %, Tax Amt, Line Total.
    static QStringList cellsOf(const Json &line);

Q_SIGNALS:
    void loaded();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> _load();
    void render();

    QString m_billId;
    bool m_loading = true;
    bool m_started = false;
    std::optional<QString> m_error;
    QList<Json> m_lines;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
};

} // namespace vando::accounting
