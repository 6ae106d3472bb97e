#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace vando {

// Shown in place of the start-up loader when a start-up step fails: what went wrong and a way to
// try again, rather than a spinner that never ends.
class StartupErrorView : public QWidget {
    Q_OBJECT
public:
    StartupErrorView(const QString &detail, std::function<void()> retry, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();

    QString m_detail;
    QLabel *m_title;
    QLabel *m_detailLabel;
    QPushButton *m_retry;
};

} // namespace vando
