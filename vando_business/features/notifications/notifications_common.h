#pragma once

#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_core/src/json/json.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QAbstractButton;
class QBoxLayout;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace vando {
class ApiResponse;
}

namespace vando::notifications {

// Navigation of the messaging pages. Tests install a recorder in place of the router; with the
// recorder a push answers at once.
struct NotifNavigation {
    std::function<void(const QString &)> go;
    std::function<void(const QString &)> push;
};
void setNotifNavigationForTests(std::optional<NotifNavigation> navigation);
void notifGo(const QString &location);
// Pushes the location and completes when the pushed page pops.
QCoro::Task<> notifPush(QString location);
void notifBack(const QString &fallback);

// base + "/" + the id as one encoded segment; throws (so that no request goes out) for an id
// that cannot stay one segment.
QString notifPath(const QString &base, const QString &id, const QString &suffix = {});
// The in-app location base + "/" + id, with the id as one encoded segment.
QString notifRoute(const QString &base, const QString &id, const QString &suffix = {});

// The answer's message, else the fallback when that is empty.
QString notifMessage(const ApiResponse &response, const QString &fallback);
// The success text of an action: the answer's "message" (or "error") when it carries one.
QString notifSuccessText(const ApiResponse &response, const QString &fallback);

// A red box for load failures, with its text kept plain.
QLabel *notifErrorLabel(QWidget *parent, const QString &objectName = QStringLiteral("errorText"));

// A page of a record route gets the body's height rather than its own, so a form taller than
// the window scrolls itself: the answer is the widget its column goes into.
QWidget *notifScrollBody(QWidget *page);

// Adds a widget kept at most maxWidth wide at the start of its own line. A vertical layout asks a
// widget for its height at the layout's whole width; one whose words wrap at the narrower width it
// is kept to would come out short and be cut. In a line of its own it is asked at its own width.
void notifAddCapped(QBoxLayout *column, QWidget *widget, int maxWidth);

// The records of a list answer that are objects.
QList<Json> notifRows(const Json &list);

// A round avatar of that size: the icon when one is named, else the name's first character in
// upper case ("?" for an empty name).
QLabel *notifAvatar(QWidget *parent, int size, const QString &name, const QString &icon = {});
QString notifInitial(const QString &name);

// The loader of a messaging list: GET the path as it is; the rows of a 2xx answer, else it throws
// with the answer's message (or the transport failure).
std::function<QCoro::Task<QList<Json>>(QueryParams)> notifListLoader(QString path);

// A list cell for a stored flag: "Yes" in green only for the boolean true, else "No" in grey.
ErpCell notifFlagCell(const Json &value, const Json &row);

// "—" for an absent or empty value.
QString notifCell(const Json &row, std::string_view key);

// ---- Colours ------------------------------------------------------------------------------------
// The pages take every colour from the current theme when they build, and again when the theme
// changes while they are shown.

// The tones of statuses and messages; shown through notifInk and the chip and box styles, which
// make them readable on the theme.
inline const QColor kNotifGreen{0x2e, 0x7d, 0x32};
inline const QColor kNotifRed{0xc6, 0x28, 0x28};
inline const QColor kNotifOrange{0xf5, 0x7c, 0x00};
inline const QColor kNotifBlue{0x19, 0x76, 0xd2};
inline const QColor kNotifGrey{0x75, 0x75, 0x75};
inline const QColor kNotifAmber{0xff, 0x8f, 0x00};
inline const QColor kNotifPurple{0x7b, 0x1f, 0xa2};
inline const QColor kNotifTeal{0x00, 0x79, 0x6b};
inline const QColor kNotifBlueGrey{0x54, 0x6e, 0x7a};

// The widget's style sheet made from the theme's palette, now and after every change of theme.
void notifStyle(QWidget *widget, std::function<QString(const VandoPalette &)> css);
// Secondary text (hints, captions, times, labels of values), with further declarations such as a
// font size.
void notifHint(QWidget *widget, const QString &more = {});
// Error text (a failed action, a field's problem), with further declarations.
void notifErrorText(QWidget *widget, const QString &more = {});
// A frame drawn as the theme's card: its fill, border and corners.
void notifCard(QFrame *frame, int radius = 10);
// A CSS colour, with its alpha.
QString notifCss(const QColor &color);
// A tone as text on the theme's card.
QColor notifInk(const QColor &tone);
// A status chip of a tone: its faint fill and its text ("background: ...; color: ...;").
QString notifChipCss(const QColor &tone);
// A box of a tone (an error, a warning, a note): faint fill, a border of the tone, readable text.
QString notifBoxCss(const QColor &tone);
// The colours icons take: quiet (beside text), the primary colour as text, on a filled button,
// and destructive.
enum class NotifInk { secondary, primary, onPrimary, error };
QColor notifInkOf(NotifInk ink);
// A button's icon, or a label's picture, of the theme's colour for `ink`, kept up to date.
void notifIcon(QAbstractButton *button, const QString &name, int size, NotifInk ink);
void notifPicture(QLabel *label, const QString &name, int size, NotifInk ink);
// The fill that marks an unread notification: a breath of the primary colour on the card.
QColor notifUnreadFill();
// The font grown by `points`, whether it is sized in points or in pixels.
QFont notifLarger(QFont font, qreal points);

} // namespace vando::notifications
