#pragma once

#include "vando_core/src/json/json.h"
#include "vando_l10n/src/tr3.h"

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace vando {
class CustomFieldsDetailCard;
class PageAction;
class VandoPageHeader;
} // namespace vando

namespace vando::accounting {

// The frame of the treasury record pages: the header, the sections in order and, last, the
// record's custom-fields card. The card is made once, so a redraw after an action or a change of
// language does not ask for the custom fields again.
class TreasuryDetailScaffold : public QWidget {
public:
    static constexpr int kLabelWidth = 180;

    // One labelled value (_KV).
    struct KV {
        QString label;
        QString value;
    };
    // One compact row of a section's body: an optional icon, a title, a subtitle and a trailing
    // text in semi-bold.
    struct ListRow {
        QString icon;
        std::optional<QColor> tone; // the icon's colour and the trailing text's
        QString title;
        QString subtitle;
        QString trailing;
    };
    // A titled card (_Section): its labelled values, then its body of rows.
    struct Section {
        QString title;
        std::optional<QList<KV>> rows;
        std::optional<QList<ListRow>> body;
    };

    TreasuryDetailScaffold(QString resource, QString recordId, QWidget *parent = nullptr);

    void setContent(const QString &title, const QStringList &breadcrumbs, const QList<QWidget *> &actions,
                    const QList<Section> &sections);

    // The value a labelled value of that label shows now (first match); absent when none shows.
    std::optional<QString> valueOf(const QString &label) const;
    VandoPageHeader *header() const { return m_header; }
    CustomFieldsDetailCard *customFields() const { return m_customFields; }

    static QWidget *kvRow(const KV &kv, QWidget *parent);
    static QWidget *sectionCard(const Section &section, QWidget *parent);

private:
    QString m_resource;
    QString m_id;
    QVBoxLayout *m_column = nullptr;
    VandoPageHeader *m_header = nullptr;
    QWidget *m_sections = nullptr;
    CustomFieldsDetailCard *m_customFields = nullptr;
};

class TreasuryRecordPage;

// What one treasury record page shows of its record; built anew from the record on every draw.
struct TreasuryRecordSpec {
    QString resource; // under "/accounting"
    Tr3 notFound;
    std::function<QString(const Json &record)> title;
    QList<Tr3> breadcrumbs;
    std::function<QList<QWidget *>(TreasuryRecordPage &page, const Json &record)> actions;
    std::function<QList<TreasuryDetailScaffold::Section>(const Json &record)> sections;
};

// The record page of the treasury: loads the record by id when built, shows a progress
// indicator, the not-found text, a failure with Retry (the request got no answer) or the record
// on the scaffold. Actions on the record run one at a time; a success reloads the record.
class TreasuryRecordPage : public QWidget {
public:
    TreasuryRecordPage(QString id, TreasuryRecordSpec spec, QWidget *parent = nullptr);

    const QString &id() const { return m_id; }
    bool isLoading() const { return m_loading; }
    bool isActing() const;
    const std::optional<Json> &record() const { return m_record; }
    std::optional<QString> failure() const { return m_failure; }
    TreasuryDetailScaffold *scaffold() const { return m_scaffold; }

    void load();
    // POST path with body; answers false (and sends nothing) while another action runs. With a
    // key purpose the body carries an idempotency key for it, the same on every try until one
    // succeeds.
    bool act(const QString &path, Json body, Tr3 done, Tr3 failed, const QString &keyPurpose = {});
    // "/accounting/" + resource + "/" + the encoded id + suffix.
    QString recordPath(const QString &suffix) const;
    QString idempotencyKey(const QString &purpose);

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();

    QString m_id;
    TreasuryRecordSpec m_spec;
    std::optional<Json> m_record;
    std::optional<QString> m_failure;
    bool m_loading = true;
    QHash<QString, QString> m_keys;
    PageAction *m_load = nullptr;
    PageAction *m_action = nullptr;
    QList<QPointer<QWidget>> m_actionWidgets;

    QWidget *m_loadingView = nullptr;
    QWidget *m_messageView = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_retry = nullptr;
    TreasuryDetailScaffold *m_scaffold = nullptr;
};

// The four treasury record pages.
struct CashForecastDetailPage {
    static TreasuryRecordSpec spec();
    // Asks for a manual line and sends it; the page reloads when it is added.
    static QCoro::Task<> _addLine(QPointer<TreasuryRecordPage> page);
};
struct LiquiditySnapshotDetailPage {
    static TreasuryRecordSpec spec();
};
struct BankTransferDetailPage {
    static TreasuryRecordSpec spec();
    static QCoro::Task<> _void(QPointer<TreasuryRecordPage> page);
    static constexpr const char *kVoidDialogName = "bankTransferVoidDialog";
};
struct ICNettingRunDetailPage {
    static TreasuryRecordSpec spec();
};

// "Add manual forecast line": the date must read as YYYY-MM-DD and the amount as an amount above 0
// of the forecast's currency ("1,200" is 1200) before "Add" closes it.
class ManualForecastLineDialog : public QDialog {
public:
    ManualForecastLineDialog(QString currency, QWidget *parent = nullptr);

    // The manual line for the forecast; valid once the dialog was accepted.
    Json body(const QString &snapshotId) const;
    void tryAccept();

    static constexpr const char *kName = "manualForecastLineDialog";

private:
    QString m_currency;
    QLineEdit *m_date = nullptr;
    QComboBox *m_direction = nullptr;
    QLineEdit *m_counterparty = nullptr;
    QLineEdit *m_amount = nullptr;
    QLineEdit *m_description = nullptr;
    QLabel *m_dateError = nullptr;
    QLabel *m_amountError = nullptr;
    Json m_amountValue;
};

} // namespace vando::accounting
