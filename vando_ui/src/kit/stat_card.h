#pragma once

#include <QColor>
#include <QFrame>

namespace vando {

class ElidedLabel;

// One key figure for dashboards: label, value (already formatted by the caller) and an icon
// tile.
class VandoStatCard : public QFrame {
    Q_OBJECT
public:
    struct Config {
        QString label{};
        QString value{};
        QString icon{}; // a Material icon name
        QColor iconColor{};
        QColor tileColor{};
    };

    explicit VandoStatCard(const Config &config, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    void setValue(const QString &value);
    ElidedLabel *labelView() const { return m_label; }
    ElidedLabel *valueView() const { return m_value; }

private:
    Config m_config;
    ElidedLabel *m_label;
    ElidedLabel *m_value;
};

} // namespace vando
