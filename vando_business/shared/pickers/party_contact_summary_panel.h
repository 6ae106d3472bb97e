#pragma once

#include "vando_core/src/json/json.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vando {

// The page of one organisation of the parties module, as other views reach it.
inline const QString kOrganizationDetailPageKey = QStringLiteral("party/OrganizationDetailPage");
QString organizationDetailRoute(const QString &partyId);

// What the party register keeps about an organisation a module's record is linked to: names,
// contact points, website, tax PIN and main address, each copyable, and a way to its party page.
class PartyContactSummaryPanel : public QWidget {
    Q_OBJECT
public:
    PartyContactSummaryPanel(std::optional<QString> partyId, QString title, bool compact = false,
                             QWidget *parent = nullptr);

    // The owner re-creates the panel: another id forgets what was loaded and loads again.
    void setPartyId(std::optional<QString> partyId);
    void retry();

    bool isLoading() const { return m_loading; }
    std::optional<QString> errorText() const { return m_error; }
    const std::optional<Json> &data() const { return m_data; }

    // The values the body shows, from the organisation data.
    static QString nameOf(const Json &data);
    static std::optional<QString> legalNameOf(const Json &data);
    static std::optional<QString> websiteOf(const Json &data);
    static std::optional<QString> taxPinOf(const Json &data);
    static QList<Json> contactPointsOf(const Json &data);
    static std::optional<Json> addressOf(const Json &data);
    // The label of a contact point kind in the active language ("whatsapp_business" → "Whatsapp
    // Business").
    static QString kindLabel(const QString &kind);

Q_SIGNALS:
    void loaded();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void load();
    void render();
    void addCopyRow(QVBoxLayout *layout, const QString &icon, const QString &label,
                    const QString &value, const QString &subtitle = {}, bool primary = false);
    void copy(const QString &value);
    void openInParty();

    std::optional<QString> m_partyId;
    QString m_title;
    bool m_loading = false;
    std::optional<QString> m_error;
    std::optional<Json> m_data;
    quint64 m_loadRun = 0;

    QVBoxLayout *m_card = nullptr;
    QWidget *m_frame = nullptr;
};

// "Add users to organization": closes the dialog it stands in and opens the page that adds users
// to the organisation, with the way back.
class ProjectContactsLink : public QWidget {
    Q_OBJECT
public:
    ProjectContactsLink(std::optional<QString> organizationId, QString targetPath,
                        QWidget *parent = nullptr);

    // targetPath?organization_id=…&return_to=<current location>, each encoded as a query part.
    static QString buildTarget(const QString &targetPath, const std::optional<QString> &organizationId,
                               const QString &currentLocation);
    void press();

protected:
    void changeEvent(QEvent *event) override;

private:
    std::optional<QString> m_organizationId;
    QString m_targetPath;
    QPushButton *m_button = nullptr;
};

} // namespace vando
