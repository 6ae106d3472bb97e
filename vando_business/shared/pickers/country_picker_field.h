#pragma once

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

namespace vando {

class ApiClient;
class FloatingList;
class VandoSpinner;

struct CountryEntry {
    QString code;
    QString name;
};

struct CountryPickerConfig {
    std::optional<QString> value;                        // an ISO code, or a name when names are kept
    std::function<void(std::optional<QString>)> onChanged; // nothing when the field is cleared
    std::optional<QString> label;                        // default "Country"
    bool enabled = true;
    bool required = false;
    bool valueIsName = false;
    bool defaultToTenantCountry = false;
    bool isPublic = false; // pages before sign-in: the public look-up, no token
    ApiClient *api = nullptr; // default: the application's client
};

// A search-as-you-type field over the server's country list; hands the caller an ISO code (or
// the name). The typed text only filters: the value changes when the user picks or clears.
class CountryPickerField : public QWidget {
    Q_OBJECT
public:
    explicit CountryPickerField(CountryPickerConfig config, QWidget *parent = nullptr);
    ~CountryPickerField() override;

    // The caller passes the value back on its next build.
    void setConfig(CountryPickerConfig config);
    const CountryPickerConfig &config() const { return m_config; }

    const QList<CountryEntry> &countries() const { return m_countries; }
    bool isLoading() const { return m_loading; }
    std::optional<QString> loadError() const { return m_loadError; }
    QString shownText() const;
    QString boxText() const;
    // Matches for a typed text, in list order.
    QList<CountryEntry> matches(const QString &typed) const;

    std::optional<QString> validationError() const;
    std::optional<QString> validate();

    // As the user does.
    void pick(const CountryEntry &entry);
    void clear();
    void reload();

Q_SIGNALS:
    void loaded();

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void render();
    void load();
    void applyTenantDefault();
    void onEdited(const QString &text);
    void showMatches();
    void hideMatches();
    ApiClient &api() const;
    QString labelText() const;

    CountryPickerConfig m_config;
    QList<CountryEntry> m_countries;
    bool m_loading = true;
    std::optional<QString> m_loadError;
    bool m_interacted = false;
    bool m_validated = false;
    QString m_loadedFor;
    quint64 m_loadRun = 0;

    QLabel *m_label = nullptr;
    QLineEdit *m_box = nullptr;
    VandoSpinner *m_spinner = nullptr;
    QToolButton *m_clear = nullptr;
    QToolButton *m_showAll = nullptr;
    QToolButton *m_retry = nullptr;
    QLabel *m_error = nullptr;
    FloatingList *m_matches = nullptr;
};

} // namespace vando
