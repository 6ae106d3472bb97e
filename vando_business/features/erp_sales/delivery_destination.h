#pragma once

#include "vando_core/src/json/json.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QToolButton;

namespace vando {
class ApiResponse;
class TextController;
class VandoSpinner;
} // namespace vando

namespace vando::sales {

struct AddressSuggestion {
    QString description;
    QString placeId;
};

// The suggestions of a /maps/autocomplete answer, in the server's order, without those that have
// no description; absent when the answer is no 2xx list (then the open list stays as it is).
std::optional<QList<AddressSuggestion>> addressSuggestions(const ApiResponse &answer);

// The great-circle distance in kilometres between two points given in degrees.
double haversineKm(double lat1, double lng1, double lat2, double lng2);
// The road distance in metres of a /maps/directions answer, when it is a positive number.
std::optional<double> roadDistanceMeters(const ApiResponse &answer);
// Degrees written as the destination fields hold them: seven decimals.
QString destinationCoordinate(double degrees);

struct SalesAddressFieldConfig {
    TextController *controller = nullptr;
    QString label;
    std::function<void(QString)> onPlaceSelected;
    std::function<void()> onUseCurrentLocation;
    std::function<void()> onPickOnMap;
};

// The destination address: a text field that suggests addresses from the server in a floating
// list after a pause in typing, and two buttons, the device's position and a point on the map.
class SalesAddressField : public QWidget {
public:
    static constexpr int kDebounceMs = 350;

    explicit SalesAddressField(SalesAddressFieldConfig config, QWidget *parent = nullptr);
    ~SalesAddressField() override;

    void setLabel(const QString &label);
    void setLocating(bool locating);
    bool isLocating() const { return m_locating; }

    const QList<AddressSuggestion> &suggestions() const { return _suggestions; }
    bool isListOpen() const { return _overlay != nullptr; }
    QFrame *suggestionList() const { return _overlay; }
    // As the user does: picks the suggestion at this row of the open list.
    void chooseSuggestion(int row);

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _changed(const QString &text);
    QCoro::Task<> fetchSuggestions(QString query);
    void _showSuggestions();
    void closeList();
    void placeList();
    void retranslate();

    SalesAddressFieldConfig m_config;
    bool m_locating = false;
    bool m_writing = false;
    QTimer _debounce;
    QString m_pendingQuery;
    QPointer<QFrame> _overlay;
    QList<AddressSuggestion> _suggestions;

    QWidget *m_row = nullptr;
    QLabel *m_label = nullptr;
    QPlainTextEdit *m_edit = nullptr;
    VandoSpinner *m_spinner = nullptr;
    QToolButton *m_locate = nullptr;
    QToolButton *m_map = nullptr;
    QListWidget *m_list = nullptr;
};

} // namespace vando::sales
