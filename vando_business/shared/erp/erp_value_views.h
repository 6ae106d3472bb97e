#pragma once

#include "vando_core/src/json/json.h"

#include <QLabel>
#include <QWidget>

class QStackedLayout;

namespace vando {

// An image field shown read-only: the picture at `url` fitted in a 180-px-high box, a progress
// indicator while it arrives, a short message when it cannot be loaded, "—" without an address.
class ErpImagePreview : public QWidget {
    Q_OBJECT
public:
    enum class State { empty, loading, shown, failed };

    ErpImagePreview(QString url, QString label, QWidget *parent = nullptr);

    State state() const { return m_state; }
    const QString &url() const { return m_url; }

Q_SIGNALS:
    void settled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fetch();
    void setState(State state);

    QString m_url;
    State m_state = State::empty;
    QPixmap m_pixmap;
    QLabel *m_text = nullptr;
    QWidget *m_spinner = nullptr;
};

// A weekly opening-hours value shown read-only: seven lines, Monday first, each day's
// "open – close" or "Closed"; "—" for a value that is not a non-empty map.
class OpeningHoursSummary : public QWidget {
    Q_OBJECT
public:
    explicit OpeningHoursSummary(Json value, QWidget *parent = nullptr);

    // The hours text of one day key ("mon" … "sun"), or none when the day is closed.
    static std::optional<QString> hoursOf(const Json &value, const char *day);
    // True when the value shows as "—".
    static bool isEmptyValue(const Json &value);

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();

    Json m_value;
};

} // namespace vando
