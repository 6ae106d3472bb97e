#pragma once

#include "vando_core/src/json/json.h"

#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace vando::accounting {

// One journal entry as the server keeps it: its total, the actions its status allows (delete a
// draft, void an issued entry), its details, custom fields and lines.
class JournalEntryDetailPage : public QWidget {
public:
    explicit JournalEntryDetailPage(QString id, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    const std::optional<Json> &record() const { return m_record; }
    const std::optional<QString> &errorText() const { return m_error; }

    // The record's status, trimmed and lower-cased ("" without one).
    QString _status() const;
    bool _isDraft() const;
    bool _isVoidable() const;
    bool _isVoided() const;

    // The header total: the amount as the server sent it, after the tenant currency.
    static QString totalText(const Json &record);
    // The cells of the lines table, one list per line: account, description, debit, credit.
    static QList<QStringList> lineCells(const Json &lines);

    QCoro::Task<> _load();
    void refresh();
    void deleteDraft();
    void confirmVoid();

    static constexpr const char *kDeleteDialogName = "journalEntryDeleteDialog";
    static constexpr const char *kVoidDialogName = "journalEntryVoidDialog";

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCoro::Task<> _deleteDraft();
    QCoro::Task<> _confirmVoid();
    void render();
    void snack(const QString &text, bool error);

    QString m_id;
    std::optional<Json> m_record;
    bool m_loading = true;
    bool m_busy = false;
    std::optional<QString> m_error;
    int m_generation = 0;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
};

} // namespace vando::accounting
