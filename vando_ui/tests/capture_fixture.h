#pragma once

#include "vando_core/tests/core_fixture.h"

#include "vando_core/src/api/api_client.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/capture/capture_api.h"

namespace vando::capturetest {

using test::FakeGateway;
using test::FakeReply;
using test::runTask;
using test::waitUntil;

// The application's client pointed at a fake gateway, signed out (so no permission sync), in
// English.
class CaptureTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
    }

    void TearDown() override
    {
        AppServices::clear();
        CoreTest::TearDown();
    }

    static QString capturePath(const QString &tail = {})
    {
        return QStringLiteral("/api/v1/accounting/document-captures") + tail;
    }

    // A capture as the back end sends it.
    static nlohmann::ordered_json captureJson(const QString &id, const QString &status,
                                              const QString &kind = QStringLiteral("bill"))
    {
        return {{"id", id.toStdString()},
                {"kind", kind.toStdString()},
                {"status", status.toStdString()},
                {"fields", {{"supplier_name", "Acme Supplies"}, {"currency", "KES"}}},
                {"document_ids", nlohmann::ordered_json::array()},
                {"checks", nlohmann::ordered_json::array()}};
    }

    DocumentCaptureApi api;
    FakeGateway gw;
};

} // namespace vando::capturetest
