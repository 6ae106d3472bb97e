#pragma once

#include "vando_business/shared/documents/file_picker.h"
#include "vando_core/src/json/json.h"
#include "vando_l10n/src/tr3.h"

#include <QDialog>
#include <QPushButton>
#include <QStringList>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QScrollArea;
class QTableWidget;
class QToolButton;

namespace vando {

class VandoSpinner;

// What a page hands its import button: the resource imported, the title shown in the dialog
// ("Import " + title), what to run after a completed import, and the duplicate handling it allows
// (a subset of "skip", "update", "error"; the first is chosen until the server suggests another).
struct ErpBulkImportOptions {
    QString module;
    QString resource;
    Tr3 title;
    std::function<void()> onDone;
    QStringList conflictModes{QStringLiteral("skip"), QStringLiteral("update"), QStringLiteral("error")};
};

// The header action that opens the bulk import dialog. It checks no permission: whether it is
// shown is the hosting page's decision.
class ErpBulkImportButton : public QPushButton {
    Q_OBJECT
public:
    explicit ErpBulkImportButton(ErpBulkImportOptions options, QWidget *parent = nullptr);

    const ErpBulkImportOptions &options() const { return m_options; }
    // Opens the dialog and answers whether it closed after a completed import (then `onDone` ran).
    QCoro::Task<bool> openDialog();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    ErpBulkImportOptions m_options;
    bool m_open = false;
};

// Imports records of one resource from a CSV or XLSX file: template download, file choice,
// duplicate handling, then a dry run or the real import; the server parses and validates, the
// dialog shows its counters and row errors. Closes with accept() only after a real import without
// failed rows; "Close" rejects.
class ErpBulkImportDialog : public QDialog {
    Q_OBJECT
public:
    ErpBulkImportDialog(ErpBulkImportOptions options, QWidget *parent = nullptr);

    // "/" + module + "/" + resource
    QString basePath() const;
    // "entity_type=" + the record type, encoded as a query component.
    QString entityTypeParam() const;
    static QString encodeQueryComponent(const QString &text);

    bool isLoadingSpec() const { return m_loadingSpec; }
    bool isRunning() const { return m_running; }
    std::optional<QString> errorText() const { return m_error; }
    const QList<Json> &specFields() const { return m_specFields; }
    QString conflictMode() const { return m_conflictMode; }
    QString defaultConflictMode() const { return m_defaultConflictMode; }
    std::optional<Json> result() const { return m_result; }
    bool lastRunWasDry() const { return m_lastRunWasDry; }
    bool hasFile() const { return m_file.has_value(); }
    bool isCompact() const { return m_compact; }

    // The drop-down's modes, always in the order skip, update, error.
    QStringList offeredModes() const;
    // As choosing in the drop-down does; an empty choice falls back to the default mode.
    void chooseConflictMode(const QString &mode);
    // The notes of one expected column ("One of: …", its description, or nothing).
    static QString fieldNotes(const Json &field);

    QCoro::Task<> downloadTemplate(QString format);
    QCoro::Task<> pickFile();
    // Answers whether a run was sent and its answer handled.
    QCoro::Task<bool> runImport(bool dryRun);

Q_SIGNALS:
    void specLoaded();
    void runFinished();
    void templateFinished();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> loadSpec();
    void elideHeading();
    QCoro::Task<> importAndMaybeClose();
    void build();
    void retranslate();
    void render();
    void renderResult();
    void renderFieldsHint();
    void showPlainSnack(const QString &message);
    QWidget *stepRow(const QString &icon, QLabel *label, QList<QWidget *> controls);

    ErpBulkImportOptions m_options;
    QString m_conflictMode;
    QString m_defaultConflictMode;
    bool m_loadingSpec = true;
    bool m_running = false;
    std::optional<QString> m_error;
    QList<Json> m_specFields;
    std::optional<PickedFile> m_file;
    std::optional<QByteArray> m_fileBytes;
    std::optional<Json> m_result;
    bool m_lastRunWasDry = false;
    bool m_compact = false;

    QLabel *m_heading = nullptr;
    QString m_headingText;
    VandoSpinner *m_specSpinner = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_step1 = nullptr;
    QLabel *m_step2 = nullptr;
    QLabel *m_step3 = nullptr;
    QPushButton *m_chooseFile = nullptr;
    QLabel *m_fileLabel = nullptr;
    QComboBox *m_mode = nullptr;
    QFrame *m_errorBanner = nullptr;
    QLabel *m_errorLabel = nullptr;
    QFrame *m_resultPanel = nullptr;
    QLabel *m_resultHeading = nullptr;
    QLabel *m_resultStats = nullptr;
    QLabel *m_firstErrors = nullptr;
    QListWidget *m_errorList = nullptr;
    QLabel *m_moreErrors = nullptr;
    QWidget *m_fieldsHint = nullptr;
    QToolButton *m_fieldsToggle = nullptr;
    QWidget *m_fieldsBody = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_dryRun = nullptr;
    QPushButton *m_import = nullptr;
    VandoSpinner *m_importSpinner = nullptr;
};

} // namespace vando
