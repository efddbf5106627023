#pragma once

#include "tests/support/TestSupport.h"
#include "tests/support/ViewerRecorder.h"

#include <QTemporaryDir>

#include <optional>

// The set-up shared by the tests of the spreadsheet stand-in, of the viewer and of the layer over
// both: temporary files kept in a folder of the test's own, and every seam and recorder put back
// before each test. Only the recorders asked for stand in, so that the rest stays real.
struct StandInFixture {
    enum Recorder { Boxes = 1, Viewer = 2 };
    explicit StandInFixture(int recorders);

    // From initTestCase(): fails the test case when the folder could not be made.
    void initTestCase();
    // From init().
    void init();

    // What reached the stand-in application since init().
    int selects = 0;
    int blockWrites = 0;

    QTemporaryDir tmp;
    std::optional<TemporaryFilesIn> temporary; // inside tmp, from initTestCase() on
    std::optional<SeamRecorder> seam;
    std::optional<ViewerRecorder> viewer;
};
