#pragma once

// The common frame of the pages shown before the main layout (sign-in, password links,
// registration, onboarding, server set-up): a window-filling page whose form column is centred
// and capped in width, a brand panel on the left half of wide windows, a full-width button that
// turns into a spinner while its request runs, and the error box above the form.

#include "vando_l10n/src/tr3.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace vando {
class VandoSpinner;
class TenantLogo;
} // namespace vando

namespace vando::auth {

inline constexpr int kFormColumnWidth = 420;
// The connect page and the organisation chooser list wider content.
inline constexpr int kWideFormColumnWidth = 480;
inline constexpr int kColumnMargin = 40;
// The brand panel shows only when the window is strictly wider than this.
inline constexpr int kBrandPanelMinWidth = 900;
inline constexpr int kBusyButtonHeight = 48;

inline bool showsBrandPanel(int windowWidth) { return windowWidth > kBrandPanelMinWidth; }

// Keeps the texts of a page in three languages and puts them on its widgets again whenever the
// language changes, so a page never rebuilds (and never loses what the user typed) for it.
class AuthTexts {
public:
    void label(QLabel *label, Tr3 text);
    void button(QAbstractButton *button, Tr3 text);
    void placeholder(QLineEdit *edit, Tr3 text);
    void toolTip(QWidget *widget, Tr3 text);
    // Any other text that depends on the language (composed lines, state-dependent labels).
    void custom(std::function<void()> apply);

    void apply() const;

private:
    std::vector<std::function<void()>> m_appliers;
};

// The tile and title of the brand panel or of the small brand mark.
struct AuthBrandContent {
    // Material icon drawn in white in the tile when no tenant logo is shown.
    QString icon = QStringLiteral("bolt");
    // Show the tenant's logo in the tile and its word mark as the title when the tenant brand
    // has a logo; otherwise the icon and `title`.
    bool tenantBrand = false;
    Tr3 title;
    Tr3 subtitle;
    // Capsules with a check icon, one under the other.
    QList<Tr3> pills;
};

// The left half of a wide sign-in window: a diagonal gradient in the brand colour with the tile,
// a title, a subtitle and optional pills, centred.
class AuthBrandPanel : public QWidget {
    Q_OBJECT
public:
    explicit AuthBrandPanel(AuthBrandContent content, QWidget *parent = nullptr);

    void retranslate();
    QString titleText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuildTile();

    AuthBrandContent m_content;
    QWidget *m_tile = nullptr;
    QLabel *m_tileIcon = nullptr;
    TenantLogo *m_logo = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QList<QLabel *> m_pillTexts;
};

// The small mark at the top of a form: a tile in the brand colour and the word mark beside it,
// with room for a trailing widget (the language picker of the sign-in page).
class AuthBrandMark : public QWidget {
    Q_OBJECT
public:
    explicit AuthBrandMark(AuthBrandContent content, int tileSize = 36, QWidget *parent = nullptr);

    void addTrailing(QWidget *widget);
    QString titleText() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();

    AuthBrandContent m_content;
    int m_tileSize;
    QWidget *m_tile = nullptr;
    QLabel *m_tileIcon = nullptr;
    TenantLogo *m_logo = nullptr;
    QLabel *m_title = nullptr;
    class QHBoxLayout *m_row = nullptr;
};

// The error box above a form: an error icon and the text on a light red ground with a red
// border; hidden while there is no text.
class AuthErrorBox : public QFrame {
    Q_OBJECT
public:
    explicit AuthErrorBox(QWidget *parent = nullptr);

    void setMessage(const std::optional<QString> &message);
    void clear() { setMessage(std::nullopt); }
    std::optional<QString> message() const { return m_message; }
    QString text() const;

private:
    std::optional<QString> m_message;
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
};

// A full-width button 48 px high. While busy it is disabled and shows a small spinner in place of
// its label, or beside a busy label when one is given ("Connecting...").
class BusyButton : public QPushButton {
    Q_OBJECT
public:
    explicit BusyButton(Tr3 label, QWidget *parent = nullptr);

    void setLabel(Tr3 label);
    void setBusyLabel(Tr3 label);
    // Material icon shown before the idle label.
    void setIconName(const QString &name);
    void setOutlined(bool outlined);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    bool spinnerShown() const;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void placeSpinner();

    Tr3 m_label;
    std::optional<Tr3> m_busyLabel;
    QString m_iconName;
    bool m_busy = false;
    bool m_outlined = false;
    VandoSpinner *m_spinner = nullptr;
};

struct AuthPageOptions {
    int columnWidth = kFormColumnWidth;
    // Without content no brand panel is made, whatever the width.
    std::optional<AuthBrandContent> brand;
    int margin = kColumnMargin;
};

// The window-filling frame of a page before the main layout. Widgets go into column(); the brand
// panel, when the page has one, takes the left half above 900 px and disappears below.
class AuthPageLayout : public QWidget {
    Q_OBJECT
public:
    explicit AuthPageLayout(AuthPageOptions options, QWidget *parent = nullptr);

    QVBoxLayout *column() const { return m_column; }
    QWidget *columnWidget() const { return m_columnWidget; }
    AuthBrandPanel *brandPanel() const { return m_brand; }
    bool isBrandPanelShown() const;
    AuthTexts &texts() { return m_texts; }

    // Swaps the whole column content (a form view and a success view, for example).
    void setColumnContent(QWidget *content);

Q_SIGNALS:
    void languageChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateBrandPanel();

    AuthPageOptions m_options;
    AuthBrandPanel *m_brand = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_columnWidget = nullptr;
    QVBoxLayout *m_column = nullptr;
    AuthTexts m_texts;
};

// Small pieces of the forms.
QLabel *fieldLabel(QWidget *parent = nullptr);        // 13 px semi-bold
QLabel *fieldMessage(QWidget *parent = nullptr);      // red line under a field, hidden when empty
void setFieldMessage(QLabel *message, const QString &text);
QLabel *headingLabel(QWidget *parent = nullptr);      // the page's heading
QLabel *subtitleLabel(QWidget *parent = nullptr);     // grey line under the heading
QPushButton *linkButton(QWidget *parent = nullptr);   // a text button in the primary colour
// A square tile in a colour holding a white (or given) Material icon.
QLabel *iconTile(const QString &icon, const QColor &ground, int size = 56, QWidget *parent = nullptr);
void addLeadingIcon(QLineEdit *edit, const QString &icon);
// The eye button at the end of a password field: flips between dots and plain text.
QAction *addPasswordToggle(QLineEdit *edit);

// Replaces the current location through the application's router; nothing without one.
void goTo(const QString &location);

} // namespace vando::auth
