#include "tests/support/TestSupport.h"

#include "engine/DateTime.h"
#include "seams/Messages.h"

QString SourceDir() {
    return QStringLiteral(VELMORA_SOURCE_DIR);
}
QString FixturesDir() {
    return QStringLiteral(VELMORA_FIXTURES_DIR);
}
QString BinDir() {
    return QStringLiteral(VELMORA_BIN_DIR);
}

void PinShortDateFormat(const QString &format) {
    if (format.isEmpty())
        ShortDateFormat.reset();
    else
        ShortDateFormat.set([format] { return format; });
}

SeamRecorder::SeamRecorder() {
    clear();
}

SeamRecorder::~SeamRecorder() {
    seams::ErrorBox.reset();
    seams::ApplicationError.reset();
    seams::BusyCursor.reset();
}

void SeamRecorder::clear() {
    errorBoxes.clear();
    applicationErrors.clear();
    cursor.clear();
    seams::ErrorBox.set([this](const QString &text) { errorBoxes << text; });
    seams::ApplicationError.set([this](const QString &text) { applicationErrors << text; });
    seams::BusyCursor.set([this](bool busy) { cursor << busy; });
}
