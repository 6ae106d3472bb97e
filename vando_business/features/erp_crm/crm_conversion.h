#pragma once

#include "vando_core/src/json/json.h"
#include "vando_l10n/src/tr3.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class QVBoxLayout;

namespace vando {
class ErpFormPage;
struct ErpField;
} // namespace vando

namespace vando::crm {

// "/crm/<resource>/<id>/convert", the id as one encoded segment.
QString crmConvertPath(const QString &resource, const QString &id);

// The confirmation before a conversion: the question, and the keep-active box ("Keep this
// <singular of resource> in the active list") whose note follows it. Answers the keep-active
// choice when "Convert" was pressed, nothing when the dialog was cancelled or closed.
QCoro::Task<std::optional<bool>> crmConfirmConversion(QPointer<QWidget> context, QString convertLabel, QString targetLabel,
                                                      QString resource);

// The whole conversion a Convert button runs: the confirmation, POST convertPath with
// {"keep_active": ...}, a red snack bar with the server's message (or the connection sentence)
// on failure, else a green one with successMessage (" (kept active)" when kept) and the move to
// targetRoute + "/" + the new id (newIdKey of the answer), or to targetRoute without one.
// Nothing is sent when the dialog is dismissed; nothing is shown once context has gone.
QCoro::Task<> confirmAndConvertCrmRecord(QPointer<QWidget> context, QString convertPath, QString convertLabel,
                                         QString successMessage, QString targetRoute, QString targetLabel, QString newIdKey,
                                         QString resource);

// The edit page of a record that converts into another kind (leads into contacts, contacts
// into customers).
struct ConvertablePageConfig {
    QString module = QStringLiteral("crm");
    QString resource;
    Tr3 title;
    Tr3 subtitle;
    QList<Tr3> breadcrumbs;
    QList<ErpField> fields;
    QString returnTo;
    QString recordId;
    QString convertLabel;
    QString convertIcon; // an icon name of the icon font
    QString convertPath;
    QString targetRoute;
    QString successMessage;
    QString newIdKey;
    QString convertedIdKey;
    std::optional<QStringList> blockedStatuses;
    Tr3 targetLabel;
    std::optional<QString> originIdKey;
    std::optional<Tr3> originLabel;
    std::optional<QString> originRoute;
    QString lastConvertedIdKey;
    QString lastConvertedAtKey;
};

struct ConvertablePageState {
    bool _converting = false;
    bool _blocked = false;
    std::optional<QString> _convertedId;
    std::optional<Json> _record;
    std::optional<QString> _lastConvertedId;
    std::optional<QString> _lastConvertedAt;
};

// The record's edit form under the cards of its conversion history: converted (the form is then
// dimmed and takes no input at all), converted before but kept active, converted from another
// record. The history is read once, when the page opens; a failed read shows no card.
class ConvertablePage : public QWidget {
    Q_OBJECT
public:
    explicit ConvertablePage(ConvertablePageConfig config, QWidget *parent = nullptr);
    ~ConvertablePage() override;

    const ConvertablePageConfig &config() const { return m_config; }
    const ConvertablePageState &state() const { return m_state; }
    ErpFormPage *form() const { return m_form; }
    bool statusLoaded() const { return m_statusLoaded; }

    // Whether a record counts as converted: its converted id set, else its "status" among the
    // blocked statuses (exact case).
    static bool isBlocked(const ConvertablePageConfig &config, const Json &record);
    // The date part of a time: the first ten characters, a shorter text as it is.
    static QString formatDate(const std::optional<QString> &text);
    bool hasPreviousKeepActive() const;

    // Object names of the cards and their buttons (tests and the walk find them).
    static constexpr const char *kConvertedCard = "crmConvertedCard";
    static constexpr const char *kPreviousCard = "crmPreviousConversionCard";
    static constexpr const char *kOriginCard = "crmOriginCard";

Q_SIGNALS:
    void convertStatusLoaded();

protected:
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<> _loadConvertStatus();
    void renderCards();
    QWidget *_buildConvertCard();
    QWidget *_buildPreviousConversionCard();
    QWidget *_buildOriginCard();
    void applyBlocked();

    ConvertablePageConfig m_config;
    ConvertablePageState m_state;
    bool m_statusLoaded = false;
    bool m_renderQueued = false;
    QVBoxLayout *m_cards = nullptr;
    ErpFormPage *m_form = nullptr;
};

} // namespace vando::crm
