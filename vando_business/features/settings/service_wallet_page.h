#pragma once

#include "vando_core/src/json/json.h"

#include <QString>

class QWidget;

namespace vando::settings {

// The prepaid wallet of the managed services: balance, currency, ledger and top-ups.
class ServiceWalletPage {
public:
    static QWidget *create(QWidget *parent);
    // "KES 1,234.50": any value read as a number, 0 when it reads as none.
    static QString money(const Json &value, const QString &currency);
    // Milliseconds between two top-up status requests.
    static void setPollIntervalForTests(int ms);
};

} // namespace vando::settings
