#pragma once

#include "vando_l10n/src/tr3.h"

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLayout;
class QLabel;
class QPushButton;

namespace vando::gateway {

// The badge tones the connection pages share.
namespace tone {
inline constexpr QRgb green = 0xFF4CAF50;
inline constexpr QRgb blue = 0xFF2196F3;
inline constexpr QRgb purple = 0xFF9C27B0;
inline constexpr QRgb orange = 0xFFFF9800;
inline constexpr QRgb red = 0xFFF44336;
inline constexpr QRgb mpesa = 0xFF00A651;
} // namespace tone

// A provider's icon drawn in its identity colour on a square tinted with it.
class ProviderIconBox : public QLabel {
public:
    ProviderIconBox(const QString &code, int side, QWidget *parent = nullptr);
};

// What a provider offers, as the header of the add and edit pages shows it.
struct ProviderHeaderSpec {
    QString code;
    QString name;
    QString category; // empty: no line
    bool collections = false;
    bool disbursement = false;
    bool hostedPay = false;
};

// The box at the top of the add and edit forms: icon, name in the provider's colour, category and
// the capability badges ("Collect", "Send", "Hosted Pay").
class ProviderHeaderBox : public QFrame {
public:
    explicit ProviderHeaderBox(ProviderHeaderSpec spec, QWidget *parent = nullptr);

private:
    void restyle();

    ProviderHeaderSpec m_spec;
    QLabel *m_name = nullptr;
};

// A light red box with an error icon and the text in red; hidden while it has no text.
class ConnectionErrorBox : public QFrame {
public:
    explicit ConnectionErrorBox(QWidget *parent = nullptr);
    void setError(const std::optional<QString> &text);
    QString text() const;

private:
    void restyle();

    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
};

// A two-way choice: a segmented pair of buttons, or a drop-down when narrow. A value outside the
// two selects neither.
class TwoWayChoice : public QWidget {
public:
    struct Option {
        Tr3 label;
        QString value;
        QString icon; // empty: none
    };
    TwoWayChoice(QString name, QList<Option> options, QWidget *parent = nullptr);

    void setValue(const QString &value);
    QString value() const { return m_value; }
    void setOnChange(std::function<void(const QString &)> onChange) { m_onChange = std::move(onChange); }
    // Segments from `minWidth` pixels, else the drop-down; 0 keeps the segments always.
    void setDropDownBelow(int minWidth) { m_dropDownBelow = minWidth; }
    void retranslate();
    QAbstractButton *segment(int index) const;
    QComboBox *dropDown() const { return m_combo; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void choose(const QString &value);
    void show(const QString &value);

    QList<Option> m_options;
    QString m_value;
    std::function<void(const QString &)> m_onChange;
    int m_dropDownBelow = 0;
    QWidget *m_segments = nullptr;
    QList<QPushButton *> m_buttons;
    QComboBox *m_combo = nullptr;
};

// The font made `steps` points larger, whether it is sized in points or pixels.
QFont connEnlarged(QFont font, int steps);

// Shows a redrawn page's new widgets at once (a layout would show them on the next turn of the
// event loop), so that the page reads as drawn as soon as it redrew.
void showLayoutItems(QLayout *layout);

// The gateway pages' snack bars: green for a success, red for a failure, plain for progress.
enum class GatewaySnack { progress, success, failure };
void showGatewaySnack(QWidget *view, const QString &message, GatewaySnack kind, int durationMs = 0,
                      std::optional<QColor> background = std::nullopt);

// Texts several connection pages show.
namespace conn_text {
const Tr3 paymentGateway{"Payment Gateway", "Paiement Passerelle", "Malipo Njia"};
const Tr3 channels{"Channels", "Canaux", "Njia"};
const Tr3 collect{"Collect", "Encaisser", "Kusanya"};
const Tr3 send{"Send", "Envoyer", "Tuma"};
const Tr3 hostedPay{"Hosted Pay", "Paiement hébergé", "Malipo ya Ukurasa"};
const Tr3 channelName{"Channel Name", "Nom du canal", "Jina la Njia"};
const Tr3 environment{"Environment", "Environnement", "Mazingira"};
const Tr3 sandbox{"Sandbox", "Bac à sable", "Majaribio"};
const Tr3 live{"Live", "Production", "Hai"};
const Tr3 setDefault{"Set as default for this provider", "Définir par défaut pour ce fournisseur",
                     "Weka kama chaguo-msingi kwa mtoa huduma huyu"};
const Tr3 useAutomatically{"Use this connection automatically", "Utiliser cette connexion automatiquement",
                           "Tumia muunganisho huu kiotomatiki"};
const Tr3 retry{"Retry", "Réessayer", "Jaribu tena"};
const Tr3 refresh{"Refresh", "Actualiser", "Onyesha upya"};
const Tr3 connectChannel{"Connect Channel", "Connecter un canal", "Unganisha Njia"};
} // namespace conn_text

} // namespace vando::gateway
