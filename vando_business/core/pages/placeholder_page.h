#pragma once

#include <QWidget>

class QLabel;

namespace vando {

// What a route shows while the module that owns its page has not registered it yet.
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderPage(const QString &pageKey, QWidget *parent = nullptr);

    QString pageKey() const { return pageKey_; }
    QString message() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();

    QString pageKey_;
    QLabel *label_ = nullptr;
};

} // namespace vando
