#pragma once

#include "vando_business/shared/payment/provider_connection.h"
#include "vando_core/src/json/json.h"
#include "vando_l10n/src/tr3.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QBoxLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace vando {
struct ErpDetailConfig;
class PageAction;
} // namespace vando

namespace vando::gateway {

class ConnectionErrorBox;
class TwoWayChoice;

// ---- the connections page ----

// One connection as a card: provider box, name, badges and the "⋮" menu of its actions.
class _ChannelCard : public QFrame {
public:
    struct Actions {
        std::function<void()> edit;
        std::function<void()> test;
        std::function<void()> registerC2B;
        std::function<void()> viewUrls;
        std::function<void()> remove;
    };
    _ChannelCard(const ProviderConnection &connection, Actions actions, QWidget *parent = nullptr);

    // The badge texts in their order (tests read the card as users do).
    QStringList badgeTexts() const;
    // The menu entries' object names in their order.
    QStringList menuEntries() const;
    // Runs the menu entry of that object name; false when the card has none.
    bool trigger(const QString &entry);

private:
    QList<QAction *> m_entries;
};

// The home of the payment gateway: the tenant's provider connections as cards, with connect,
// edit, test, C2B registration and removal.
class PaymentChannelsPage : public QWidget {
    Q_OBJECT
public:
    explicit PaymentChannelsPage(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    const QList<ProviderConnection> &connections() const { return m_connections; }
    _ChannelCard *card(const QString &id) const;

    void _load();
    void _testConnection(const QString &id);
    void _registerC2B(const QString &id);
    QCoro::Task<> _confirmDelete(ProviderConnection record);
    void _deleteChannel(const QString &id);

    static constexpr const char *kC2BDialogName = "c2bCallbackUrlsDialog";

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();
    void buildHeader();
    QCoro::Task<> openAndReload(QString location);
    // One run of a card's action; a second press of the same action on the same connection while
    // it runs does nothing, other connections' actions run alongside.
    template <typename Work, typename Apply>
    void runOnce(const QString &key, Work work, Apply apply, std::function<void(const QString &)> failed);

    QList<ProviderConnection> m_connections;
    bool m_loading = true;
    std::optional<QString> m_error;
    PageAction *m_load = nullptr;
    QHash<QString, QPointer<PageAction>> m_running;

    QVBoxLayout *m_layout = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_refresh = nullptr;
    QScrollArea *m_scroll = nullptr;
};

// The C2B callback addresses of an M-Pesa connection, each with a copy button.
class _C2BCallbackUrlsDialog : public QDialog {
public:
    _C2BCallbackUrlsDialog(QString confirmationUrl, bool registered, QString validationUrl, QWidget *parent = nullptr);
};
void _showC2BCallbackUrls(QWidget *context, const QString &confirmationUrl, bool registered, const QString &validationUrl);

// "/payment-gateway/channels/:id": one connection read-only on the generic detail page.
struct ProviderConnectionDetailPage {
    static ErpDetailConfig config(const QString &id);
};

// ---- adding a connection ----

// Creates a provider connection in two steps: a provider from the server's catalogue, then the
// form its credential descriptors describe.
class AddPaymentChannelPage : public QWidget {
    Q_OBJECT
public:
    explicit AddPaymentChannelPage(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    int step() const { return m_step; }
    std::optional<QString> error() const { return m_error; }
    const QList<Json> &catalogue() const { return m_catalogue; }
    QString environment() const { return m_environment; }
    bool isDefault() const { return m_default; }
    QLineEdit *nameInput() const { return m_name; }
    QLineEdit *credentialInput(const QString &key) const;
    QStringList credentialKeys() const;

    void _loadProviders();
    void _selectProvider(const Json &entry);
    void _back();
    void _save();
    // The create request's body as the form stands.
    Json body() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    struct Credential {
        QString key;
        QString label;
        bool required = false;
        QLineEdit *input = nullptr;
        QLabel *problem = nullptr;
    };
    void render();
    void buildGallery(QVBoxLayout *into);
    void buildConfigForm(QVBoxLayout *into);
    bool validate();
    void keepTyped();

    QList<Json> m_catalogue;
    bool m_loading = true;
    bool m_saving = false;
    int m_step = 0;
    std::optional<Json> m_selected;
    QString m_environment = QStringLiteral("sandbox");
    bool m_default = false;
    std::optional<QString> m_error;
    QString m_nameText;
    QList<std::pair<QString, QString>> m_typed; // credential key → text, kept across redraws
    QList<Credential> m_credentials;
    PageAction *m_loadAction = nullptr;
    PageAction *m_saveAction = nullptr;

    QVBoxLayout *m_layout = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLineEdit *m_name = nullptr;
    QLabel *m_nameProblem = nullptr;
};

// ---- editing a connection ----

class EditPaymentChannelPage : public QWidget {
    Q_OBJECT
public:
    explicit EditPaymentChannelPage(QString id, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    bool hasRecord() const { return m_record.has_value(); }
    std::optional<QString> error() const { return m_error; }
    QString environment() const { return m_environment; }
    QString status() const { return m_status; }
    bool isDefault() const { return m_default; }
    bool isMpesa() const;
    bool canSave() const { return m_record && !m_saving && !m_loading && !m_loadFailed; }

    void _loadChannel();
    void _initFromData(const Json &record);
    void _save();
    // The update body as the form stands.
    Json body() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();

    QString m_id;
    std::optional<Json> m_record;
    QString m_nameText;
    QString m_initiatorText;
    QString m_passwordText;
    QString m_environment = QStringLiteral("sandbox");
    bool m_default = false;
    QString m_status = QStringLiteral("active");
    bool m_loading = true;
    bool m_saving = false;
    // The last read failed: Save waits for one that succeeds (the refresh action retries).
    bool m_loadFailed = false;
    std::optional<QString> m_error;
    PageAction *m_loadAction = nullptr;
    PageAction *m_saveAction = nullptr;

    QVBoxLayout *m_layout = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_initiator = nullptr;
    QLineEdit *m_password = nullptr;
    QLabel *m_nameProblem = nullptr;
};

// "/payment-gateway/channels/:id/edit": the edit form of the path's connection.
class ProviderConnectionEditPage : public QWidget {
    Q_OBJECT
public:
    explicit ProviderConnectionEditPage(QString id, QWidget *parent = nullptr);
    EditPaymentChannelPage *form() const { return m_form; }

private:
    EditPaymentChannelPage *m_form = nullptr;
};

// Leaves a finished form: back to the page beneath, else to the connections page.
void closeConnectionPage();

} // namespace vando::gateway
