#pragma once

#include "vando_business/core/pages/guarded_page.h"
#include "vando_core/src/json/json.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QBoxLayout;

namespace vando {
class VandoPageHeader;
}

namespace vando::notifications {

// "/notifications/email-templates": the system e-mail templates, the tenant's copies, their
// sending policy and a preview with sample values.
class EmailTemplatesPage : public QWidget, public GuardedPage {
    Q_OBJECT
public:
    explicit EmailTemplatesPage(QWidget *parent = nullptr);

    bool isBusy() const { return m_busy; }
    bool isDirty() const;
    const QList<Json> &templates() const { return m_templates; }
    std::optional<QString> selectedKey() const;
    const std::optional<QString> &errorText() const { return m_error; }

    QCoro::Task<> load();
    QCoro::Task<> choose(Json entry);
    QCoro::Task<> copy();
    QCoro::Task<> save();
    QCoro::Task<> restore();
    QCoro::Task<> preview();
    // The page's back navigation: asks before it drops unsaved edits; true when it may leave.
    QCoro::Task<bool> confirmLeave();
    // A back navigation from the router asks the same question.
    QCoro::Task<bool> allowPop() override { return confirmLeave(); }

Q_SIGNALS:
    void operationFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    enum class Op { Load, Copy, Save, Restore, Preview };
    QCoro::Task<> run(Op op);
    QCoro::Task<> loadOperation();
    QCoro::Task<> replaceOperation(QByteArray method, QString suffix);
    QCoro::Task<> previewOperation();
    void select(const Json &entry);
    void render();
    void renderCatalogue();
    void renderEditor();
    QString path() const;
    bool hasCopy() const;

    QList<Json> m_templates;
    std::optional<Json> m_selected;
    bool m_active = false;
    bool m_enabled = false;
    bool m_busy = false;
    std::optional<QString> m_error;
    bool m_rendering = false;

    VandoPageHeader *m_header = nullptr;
    QProgressBar *m_progress = nullptr;
    QWidget *m_errorCard = nullptr;
    QLabel *m_errorText = nullptr;
    QPushButton *m_retry = nullptr;
    QBoxLayout *m_split = nullptr;
    QWidget *m_catalogue = nullptr;
    QLineEdit *m_search = nullptr;
    QLabel *m_noResults = nullptr;
    QVBoxLayout *m_cards = nullptr;
    QWidget *m_cardsHost = nullptr;
    QWidget *m_editor = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_description = nullptr;
    QLabel *m_help = nullptr;
    QLabel *m_subjectLabel = nullptr;
    QLineEdit *m_subject = nullptr;
    QLabel *m_subjectCount = nullptr;
    QLabel *m_bodyLabel = nullptr;
    QPlainTextEdit *m_body = nullptr;
    QLabel *m_bodyCount = nullptr;
    QLabel *m_variables = nullptr;
    QLabel *m_keepNote = nullptr;
    QCheckBox *m_activeSwitch = nullptr;
    QCheckBox *m_enabledSwitch = nullptr;
    QLabel *m_enabledNote = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_preview = nullptr;
    QPushButton *m_restore = nullptr;
};

} // namespace vando::notifications
