#pragma once

#include "vando_core/src/api/api_client.h"
#include "vando_l10n/src/tr3.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QAbstractButton;
class QPushButton;
class QToolButton;
class QLineEdit;
class QVBoxLayout;

namespace vando::settings {

// The Material palette shades the settings pages colour themselves with.
namespace palette {
inline const QColor green{0x4C, 0xAF, 0x50};
inline const QColor green700{0x38, 0x8E, 0x3C};
inline const QColor red{0xF4, 0x43, 0x36};
inline const QColor red700{0xD3, 0x2F, 0x2F};
inline const QColor blue{0x21, 0x96, 0xF3};
inline const QColor indigo{0x3F, 0x51, 0xB5};
inline const QColor teal{0x00, 0x96, 0x88};
inline const QColor orange{0xFF, 0x98, 0x00};
inline const QColor purple{0x9C, 0x27, 0xB0};
inline const QColor amber{0xFF, 0xC1, 0x07};
inline const QColor cyan{0x00, 0xBC, 0xD4};
inline const QColor blueGrey{0x60, 0x7D, 0x8B};
inline const QColor deepOrange{0xFF, 0x57, 0x22};
inline const QColor grey{0x9E, 0x9E, 0x9E};
inline const QColor grey400{0xBD, 0xBD, 0xBD};
inline const QColor grey700{0x61, 0x61, 0x61};
} // namespace palette

// Navigation of the settings pages: replaces the current location. Tests install a sink to see
// where a page would have gone.
void settingsGo(const QString &location);
void setSettingsNavigationSink(std::function<void(const QString &)> sink);

// Keeps the texts a page shows in three languages beside the widgets that show them, so that a
// change of language re-applies them without rebuilding the page (and without losing input).
class TextBinder {
public:
    void label(QLabel *label, Tr3 text);
    void button(QAbstractButton *button, Tr3 text);
    void tooltip(QWidget *widget, Tr3 text);
    void placeholder(QLineEdit *edit, Tr3 text);
    void custom(QObject *owner, std::function<void()> apply);
    // Binds the widget's own text (a label, a button, a check box) and hands the widget back.
    template <typename W>
    W *text(W *widget, Tr3 text)
    {
        custom(widget, [widget, text] { widget->setText(text.text()); });
        return widget;
    }
    void apply();

private:
    struct Binding {
        QPointer<QObject> owner;
        std::function<void()> apply;
    };
    QList<Binding> m_bindings;
};

// The coloured outcome box under a page header: red for a failure, green for a success.
class StatusBox : public QLabel {
public:
    explicit StatusBox(QWidget *parent = nullptr);
    void showMessage(const std::optional<QString> &message, bool isError);
    bool isError() const { return m_error; }

private:
    void restyle();

    bool m_error = false;
};

// The width a widget of a scrolling page would have if the page's content were no wider than its
// viewport: what decides a width-dependent layout (content held wider by its minimum size does
// not count as room).
int availableWidth(const QWidget *widget);

// Two parts that stand side by side while there is room and one above the other below a width
// (the "lead" first): a heading and its button, a label and its field, a tile's text and its
// actions, two panels.
class BreakpointRow : public QFrame {
public:
    struct Config {
        int breakpoint = 0;
        // Side by side from the breakpoint on (false: only above it).
        bool inclusive = true;
        int leadStretch = 1;
        int trailStretch = 0;
        // Where the trail stands on its own line.
        Qt::Alignment trailBelow = Qt::AlignLeft;
        // The width that decides; the row's own when unset.
        std::function<int()> measure{};
        // The lead's width while side by side (0: by stretch).
        int leadWidth = 0;
        int spacing = 8;
    };

    BreakpointRow(Config config, QWidget *lead, QWidget *trail, QWidget *parent = nullptr);
    bool isSideBySide() const { return m_sideBySide; }
    // Looks at the width again (the row calls it on its own resizes).
    void arrange();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // The page's viewport: a narrower window may leave the row's own width unchanged.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void watchViewport();

    Config m_config;
    QWidget *m_lead;
    QWidget *m_trail;
    bool m_sideBySide = true;
    bool m_placed = false;
    QPointer<QWidget> m_viewport;
};

// A settings read: the server's answer, or none when the request never got one (a dropped
// connection); the page then shows its own failure state.
QCoro::Task<std::optional<ApiResponse>> settingsGet(QString path, QueryParams query = {});

// Gives the page one vertically scrolling column with the usual margins and answers its layout.
QVBoxLayout *makeScrollColumn(QWidget *page, int margin = 24);
// A bordered panel with rounded corners.
QFrame *makeCard(QWidget *parent, int radius = 12);
// The page header's refresh action (tooltip "Refresh").
QToolButton *makeRefreshButton(QWidget *parent);
// A small heading line (semi-bold).
QLabel *makeHeading(QWidget *parent, int pointSize = 11);
// Grey helper text that wraps.
QLabel *makeHint(QWidget *parent);
// Text drawn as colour over a tint of it.
QString chipStyle(const QColor &text, const QColor &background, int radius = 4, int px = 10);

// A style sheet built from the current theme, built again on each change of theme.
void setThemedStyleSheet(QWidget *widget, std::function<QString()> style);
// A status chip of a tone (INFO, ERROR, success, ...): the theme's chip fill and readable text.
void styleToneChip(QLabel *chip, const QColor &tone, int radius = 4, int px = 10);
// A chip that names something without a status (a resource, a kind): the theme's chip fill.
void styleNeutralChip(QLabel *chip, int radius = 4, int px = 10);
// Text of a tone on the theme's cards, with any further declarations (a font size).
void styleToneText(QLabel *label, const QColor &tone, const QString &more = QString());
// A caption or hint in the theme's secondary text colour, with any further declarations.
void styleHint(QLabel *label, const QString &more = QString());

// A whole decimal number, blanks around it allowed, with an optional sign; nothing otherwise.
std::optional<qint64> parseWholeNumber(const QString &text);

// Shared texts.
namespace kit_text {
inline const Tr3 settings{"Settings", "Paramètres", "Mipangilio"};
inline const Tr3 refresh{"Refresh", "Actualiser", "Onyesha upya"};
inline const Tr3 saving{"Saving…", "Enregistrement…", "Inahifadhi…"};
inline const Tr3 retry{"Retry", "Réessayer", "Jaribu tena"};
inline const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
inline const Tr3 close{"Close", "Fermer", "Funga"};
inline const Tr3 loadFailedNoSave{
    "The settings could not be loaded, so saving is off to keep the stored settings safe. Refresh to try again.",
    "Les paramètres n'ont pas pu être chargés : l'enregistrement est désactivé pour protéger les paramètres "
    "enregistrés. Actualisez pour réessayer.",
    "Mipangilio haikuweza kupakiwa, kwa hivyo kuhifadhi kumezimwa ili kulinda mipangilio iliyohifadhiwa. Onyesha "
    "upya ili kujaribu tena."};
} // namespace kit_text

} // namespace vando::settings
