#include "tests/support/TestSupport.h"

#include "spreadsheet/UiSeam.h"

QString SourceDir() {
    return QStringLiteral(VELMORA_SOURCE_DIR);
}
QString FixturesDir() {
    return QStringLiteral(VELMORA_FIXTURES_DIR);
}
QString BinDir() {
    return QStringLiteral(VELMORA_BIN_DIR);
}

SeamRecorder::SeamRecorder() {
    Ui().errorBox = [this](const QString &text) { errorBoxes << text; };
    Ui().applicationError = [this](const QString &text) { applicationErrors << text; };
    Ui().busyCursor = [this](bool busy) { cursor << busy; };
}

SeamRecorder::~SeamRecorder() {
    Ui() = UiSeam{};
}

void SeamRecorder::clear() {
    errorBoxes.clear();
    applicationErrors.clear();
    cursor.clear();
}
