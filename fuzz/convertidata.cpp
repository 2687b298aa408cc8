// The date shorthand on any typed text: never fails, always gives a valid
// date, today's when the text is no date (with "Data non valida" shown once
// for a text with digits that make none).
#include "suite/ConvertiData.h"
#include "FuzzSupport.h"
#include "suite/RecordingMessages.h"

#include <QString>

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString typed = QString::fromUtf8(fuzz::choose_locale(data, size));
    const QDate today(2026, 3, 7);
    RecordingMessages messages;
    const QDate date = ConvertiData(typed, today);
    if (!date.isValid())
        fuzz::broken("ConvertiData gave an invalid date");
    if (messages.messages().size() > 1)
        fuzz::broken("ConvertiData showed more than one message");
    if (!messages.messages().isEmpty() && date != today)
        fuzz::broken("ConvertiData refused the text but did not give today");
    return 0;
}
