#pragma once

#include "vando_core/src/json/json.h"

#include <QMap>
#include <QTime>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace vando {

struct OpeningHoursConfig {
    QString label;
    std::optional<Json> value; // {"mon": {"open": "09:00", "close": "18:00"} | null, ...}
    std::function<void(Json)> onChanged;
    std::optional<QString> helpText;
    bool readOnly = false;
};

// A weekly timetable of opening hours: per day an opening and closing time, or closed. Every
// change hands the whole week ("mon" to "sun", closed days null) to the owner.
class OpeningHoursField : public QWidget {
    Q_OBJECT
public:
    static const QStringList &dayKeys();

    explicit OpeningHoursField(OpeningHoursConfig config, QWidget *parent = nullptr);

    // Re-hydrates when the value differs from the one it had.
    void setConfig(OpeningHoursConfig config);

    // "HH:MM", 24-hour, zero-padded.
    static QString _formatTime(QTime time);
    // A text "H:M[:...]" with hour 0-23 and minute 0-59; anything else none.
    static std::optional<QTime> _parseTime(const Json &value);

    bool isOpen(const QString &day) const;
    std::optional<QTime> openingTime(const QString &day) const { return m_open.value(day); }
    std::optional<QTime> closingTime(const QString &day) const { return m_close.value(day); }
    Json _toPayload() const;

    // As the user does.
    void _setClosed(const QString &day, bool closed);
    // Opening (or closing) time chosen in the time dialog; none = the dialog was cancelled.
    void _applyPickedTime(const QString &day, bool opening, std::optional<QTime> picked);
    void _copyMondayToWeekdays();
    void _closeWeekend();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _hydrate();
    void _emit();
    void _pickTime(const QString &day, bool opening);
    void render();

    OpeningHoursConfig m_config;
    QMap<QString, std::optional<QTime>> m_open;
    QMap<QString, std::optional<QTime>> m_close;
    QMap<QString, QTime> m_rememberedOpen;
    QMap<QString, QTime> m_rememberedClose;

    QLabel *m_label = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QWidget *m_actions = nullptr;
    QLabel *m_help = nullptr;
    int m_layoutWidthClass = -1; // 1 wide, 0 narrow; rows are rebuilt when it flips
};

} // namespace vando
