#pragma once

#include "vando_core/src/json/json.h"
#include "vando_l10n/src/tr3.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace vando {
class PageAction;
} // namespace vando

namespace vando::gateway {

// One business context whose payment methods are bound to connections.
struct _ContextOption {
    QString code;
    QString label;
};
// One payment method of a context.
struct _MethodOption {
    QString code;
    QString label;
};

// "pos" and "ecommerce", labelled in the active language.
QList<_ContextOption> _bindingContexts();
// The seven methods in the order the page shows them.
QList<_MethodOption> _bindingMethods();
// Whether a connection of that provider code can serve the method (the code compared
// lower-cased; a method outside the table takes connections of its own code).
bool _servesMethod(const QString &methodCode, const QString &providerCode);
// The key of a binding: context + "::" + method.
QString _key(const QString &context, const QString &method);

// Which connection handles each payment method of one context. Every choice is written at once;
// a method without a binding is refused by the server, which never falls back to another
// connection. Embedded (the point-of-sale "Payments" tab) it draws no header of its own.
class ChannelBindingsPage : public QWidget {
    Q_OBJECT
public:
    ChannelBindingsPage(QString context, QString contextLabel, QStringList breadcrumbs, bool embedded, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    const QList<Json> &connections() const { return m_connections; }
    const QHash<QString, Json> &bindings() const { return m_bindings; }
    // The connections a method can be bound to, in list order.
    QList<Json> _connectionsForMethod(const QString &methodCode) const;
    _ContextOption contextOption() const;

    void _load();
    void _saveBinding(const QString &method, const QString &connectionId);
    void _clearBinding(const QString &bindingId);

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();
    void renderBody();
    QWidget *buildRow(const _MethodOption &method, QWidget *parent);
    QCoro::Task<> openAndReload(QString location);

    QString m_context;
    QString m_contextLabel;
    QStringList m_breadcrumbs;
    bool m_embedded = true;
    QList<Json> m_connections;
    QHash<QString, Json> m_bindings;
    bool m_loading = true;
    std::optional<QString> m_error;
    PageAction *m_loadAction = nullptr;
    // Saves that succeeded and wait for the load they started before saying so.
    int m_savedSnacks = 0;

    QVBoxLayout *m_layout = nullptr;
};

} // namespace vando::gateway
