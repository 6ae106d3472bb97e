#pragma once

#include "vando_core/src/json/json.h"

#include <QColor>
#include <QLabel>
#include <QString>
#include <QCoro/QCoroTask>

#include <functional>

class QStackedWidget;

// The small toolkit every payment-gateway page shares: request helpers that turn a refused answer
// into a raised Refusal with a fixed sentence (so a page writes each request as one attempt and
// shows the failure's text through its PageAction), and each provider's icon and colour.
namespace vando::gateway {

// GET "/" + path (which may carry a query string). A status outside 200-299 raises Refusal
// "Request failed " + status, the server's message unread. Otherwise the answer's "data" when it
// is an object whose "data" is present and not null, else the answer itself.
QCoro::Task<Json> _get(QString path);
// POST / PUT "/" + path with the body. A success comes back untouched (no "data" unwrapping); a
// refusal raises the server's "message" (as text) when present and not null, else
// "Request failed".
QCoro::Task<Json> _post(QString path, Json body = Json::object());
QCoro::Task<Json> _put(QString path, Json body);
// DELETE "/" + path. A refusal raises "Delete failed " + status.
QCoro::Task<> _apiDelete(QString path);

// The rows of a list answer after _get's unwrapping; anything but a list reads as no rows.
Json listOf(const Json &answer);

// One Material icon name and one opaque identity colour per provider code (compared lower-cased);
// any other code, the empty one included, gets "hub" and the platform's indigo.
QString _providerIcon(const QString &code);
QColor _providerColor(const QString &code);

// A small status pill: the label in the colour, 11 pt semi-bold, on the colour at 10 % opacity,
// fully rounded. The label is plain text (it may carry server text). The colour is made readable
// on the current theme's card so a dark provider colour still reads in the dark theme.
class Badge : public QLabel {
    Q_OBJECT
public:
    Badge(const QString &label, const QColor &colour, QWidget *parent = nullptr);
    void setBadge(const QString &label, const QColor &colour);

private:
    void restyle();
    QColor m_colour;
};

// The "Check Status" action of a gateway record page: an outlined button that runs `check`, and a
// spinner in its place while a check runs (page 1 of the stack; page 0 is the button). Named
// `prefix` + "CheckAction" and `prefix` + "CheckStatus".
QStackedWidget *checkStatusAction(QWidget *parent, const QString &prefix, const QString &label, bool checking,
                                  std::function<void()> check);

// A 13 pt semi-bold caption above a group of form fields.
class SectionLabel : public QLabel {
    Q_OBJECT
public:
    explicit SectionLabel(const QString &text, QWidget *parent = nullptr);
};

} // namespace vando::gateway
