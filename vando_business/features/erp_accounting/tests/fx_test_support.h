#pragma once

#include "vando_business/features/erp_accounting/fx_pages.h"
#include "vando_business/features/erp_accounting/tests/invoice_test_support.h"

#include "vando_business/core/utils/tenant_currency.h"
#include "vando_business/shared/pickers/currency_picker_field.h"
#include "vando_core/src/errors/connection_failure.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace vando::accounting::fxtest {

using invtest::FakeReply;
using invtest::kHostileText;
using invtest::labelsRenderingMarkup;
using invtest::pumpEvents;
using invtest::RecordedRequest;
using invtest::waitUntil;

// The administrator's window over the scripted gateway, with the tenant's functional currency
// not known yet.
class FxTest : public invtest::InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        TenantCurrency::resetForTests();
    }
    void TearDown() override
    {
        TenantCurrency::resetForTests();
        InvoiceTest::TearDown();
    }
    static void pick(QWidget *root, const QString &picker, const QString &code)
    {
        auto *field = child<CurrencyPickerField>(root, picker);
        ASSERT_TRUE(field);
        field->pick(CurrencyOption(code, code));
        pumpEvents(5);
    }
    static QString cell(QTableWidget *table, int row, int column)
    {
        QTableWidgetItem *item = table->item(row, column);
        if (item)
            return item->text();
        auto *label = table->cellWidget(row, column) ? table->cellWidget(row, column)->findChild<QLabel *>() : nullptr;
        if (!label)
            label = qobject_cast<QLabel *>(table->cellWidget(row, column));
        return label ? label->text() : QStringLiteral("<none>");
    }
    int requests(const QByteArray &method, const QString &path) const { return gw.count(method, QStringLiteral("/api/v1") + path); }
    Json lastBody(const QByteArray &method, const QString &path) const
    {
        const QList<RecordedRequest> sent = gw.requests(method, QStringLiteral("/api/v1") + path);
        return sent.isEmpty() ? Json() : sent.last().json();
    }
};

} // namespace vando::accounting::fxtest
