// The date-pattern formatter, date texts from records and the tenant's zone name.
#include "fuzz/fuzz_input.h"
#include "vando_business/core/services/app_date_format.h"
#include "vando_business/core/utils/date_format.h"

#include <QTimeZone>

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace vando;
    fuzz::FuzzInput in(data, size);
    const quint8 kind = in.byte();
    qint64 msecs = 0;
    const QByteArray raw = in.piece();
    std::memcpy(&msecs, raw.constData(), std::min<size_t>(sizeof(msecs), size_t(raw.size())));
    const QString pattern = in.text();
    const QString dateText = in.text();
    const QString zoneName = in.text();

    // Any instant, also ones no calendar holds, and the invalid date-time itself.
    QDateTime value;
    if (kind % 3 == 1)
        value = QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone::utc());
    else if (kind % 3 == 2)
        value = QDateTime(QDate(int(msecs % 100000), int((msecs >> 20) % 14), int((msecs >> 28) % 33)),
                          QTime(int((msecs >> 36) % 25), 0), QTimeZone::utc());
    const QString printed = formatDatePattern(value, pattern);
    if (!value.isValid())
        VANDO_FUZZ_CHECK(printed.isEmpty());

    (void)formatWithPattern(DateValue(dateText), pattern);

    // The tenant's zone: only the zone database's own names are ever opened.
    AppDateFormat &format = AppDateFormat::instance();
    format.resetForTests();
    AppDateFormat::TenantSettings settings;
    settings.timezone = zoneName;
    settings.dateFormat = pattern;
    format.apply(settings);
    const QTimeZone zone = format.activeLocation();
    VANDO_FUZZ_CHECK(zone.isValid());
    VANDO_FUZZ_CHECK(zone == QTimeZone::utc() || QTimeZone::availableTimeZoneIds().contains(zone.id()));
    (void)formatDateTime(DateValue(dateText));
    return 0;
}
