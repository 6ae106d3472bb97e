#pragma once

#include "vando_core/src/json/json.h"
#include "vando_ui/src/kit/bottom_dialog.h"

#include <QString>
#include <QWidget>

#include <optional>

class QPushButton;

namespace vando {
class ApiResponse;
}

namespace vando::crm {

// What the CRM's aggregated answers (profiles, AI drafts, dashboard panels) hold: the answer's
// body, and inside it the "data" of a body that wraps it once more. The status is not looked at:
// these answers are read by their shape.
Json crmAnswerPayload(const ApiResponse &answer);

// The one request of an AI sheet: "summarize", or any other action as "draft-followup". The type
// and id are one encoded segment each.
QString crmAiPath(const QString &action, const QString &entityType, const QString &id);

// The texts "Copy" puts on the clipboard, with the active language's "Next: " and "Subject: ".
QString crmAiSummaryCopyText(const Json &result);
QString crmAiDraftCopyText(const Json &result);

// The sheet that fetches one AI text for a record and shows it read-only with "Copy". It asks
// once, when it is made; an answer that comes after it closed is dropped.
class CrmAiResultSheet : public VandoBottomDialog {
    Q_OBJECT
public:
    CrmAiResultSheet(QString entityType, QString id, QString action, QWidget *parent = nullptr);

    const QString &action() const { return m_action; }
    bool isLoading() const { return m_loading; }
    const std::optional<QString> &errorText() const { return m_error; }
    const std::optional<Json> &result() const { return m_result; }
    bool isSummary() const { return m_action == QLatin1String("summarize"); }

    // Puts the shown text on the clipboard and says so.
    void copyResult();

Q_SIGNALS:
    void loadFinished();

protected:
    void changeEvent(QEvent *event) override;

private:
    static QCoro::Task<> load(QPointer<CrmAiResultSheet> self, QString path);
    void finish(std::optional<Json> payload, std::optional<QString> failure);
    void render();
    QWidget *buildSummary(QWidget *parent);
    QWidget *buildEmail(QWidget *parent);
    QWidget *buildFooter(QWidget *parent);

    QString m_entityType;
    QString m_id;
    QString m_action;
    bool m_loading = true;
    std::optional<QString> m_error;
    std::optional<Json> m_result;
    QWidget *m_frame = nullptr;
};

// Opens a new sheet for the action over the context's window and returns at once.
CrmAiResultSheet *showCrmAi(QWidget *context, const QString &entityType, const QString &id, const QString &action);

// "Summarize" and "Draft Follow-up" for one record, each opening its own sheet.
class CrmAiButtons : public QWidget {
    Q_OBJECT
public:
    CrmAiButtons(QString entityType, QString id, QWidget *parent = nullptr);

    QPushButton *summarizeButton() const { return m_summarize; }
    QPushButton *draftButton() const { return m_draft; }

Q_SIGNALS:
    void sheetOpened(vando::crm::CrmAiResultSheet *sheet);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QString m_entityType;
    QString m_id;
    QPushButton *m_summarize = nullptr;
    QPushButton *m_draft = nullptr;
};

} // namespace vando::crm
