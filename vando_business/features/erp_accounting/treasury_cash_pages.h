#pragma once

#include "vando_core/src/json/json.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace vando {
class PageAction;
class VandoPageHeader;
} // namespace vando

namespace vando::accounting {

// The live liquidity position: four figure tiles and the balance of every account, as the server
// computed them; "Take Snapshot" stores it, "Snapshots" lists the stored ones.
class LiquidityPositionPage : public QWidget {
public:
    explicit LiquidityPositionPage(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isTakingSnapshot() const;
    const std::optional<Json> &position() const { return m_position; }

    void _load();
    void _takeSnapshot();

    // The position out of a successful answer's payload: its "data" entry when it has one, else
    // the payload when it is an object, else an empty one.
    static Json _positionOf(const Json &payload);

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();
    QWidget *_positionBody(const Json &position, QWidget *parent);

    std::optional<Json> m_position;
    std::optional<QString> m_failure; // the request got no answer
    bool m_loading = true;
    PageAction *m_load = nullptr;
    PageAction *m_snapshot = nullptr;
    VandoPageHeader *m_header = nullptr;
    QPushButton *m_snapshotButton = nullptr;
    QPushButton *m_snapshotsButton = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_body = nullptr;
};

// The monthly cash movements the forecasts include, disabled ones too.
class RecurringForecastTemplatesPage : public QWidget {
public:
    explicit RecurringForecastTemplatesPage(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isDisabling() const;
    const QList<Json> &templates() const { return m_templates; }

    void _load();
    void _disable(const QString &id);
    void _openAdd();

    // The templates out of an answer: the object entries of a bare array, none otherwise.
    static QList<Json> _templatesOf(const Json &data);

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();

    QList<Json> m_templates;
    std::optional<QString> m_failure;
    bool m_loading = true;
    PageAction *m_load = nullptr;
    PageAction *m_disable = nullptr;
    VandoPageHeader *m_header = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_body = nullptr;
};

// A new recurring template; its checks run when "Create" is pressed and a refused save keeps
// what was typed.
class RecurringForecastTemplateAddPage : public QWidget {
public:
    explicit RecurringForecastTemplateAddPage(QWidget *parent = nullptr);

    bool isSaving() const;
    void _save();
    // The new-template body, or nothing (with the messages shown) when a check fails.
    std::optional<Json> _validatedBody();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    PageAction *m_save = nullptr;
    VandoPageHeader *m_header = nullptr;
    QList<QLabel *> m_labels;
    QLineEdit *m_name = nullptr;
    QComboBox *m_direction = nullptr;
    QLineEdit *m_day = nullptr;
    QLineEdit *m_amount = nullptr;
    QLineEdit *m_currency = nullptr;
    QLineEdit *m_description = nullptr;
    QLabel *m_nameError = nullptr;
    QLabel *m_dayError = nullptr;
    QLabel *m_amountError = nullptr;
    QPushButton *m_create = nullptr;
    QWidget *m_ring = nullptr;
};

} // namespace vando::accounting
