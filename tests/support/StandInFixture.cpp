#include "tests/support/StandInFixture.h"

#include "office/Automation.h"

#include <QtTest>

StandInFixture::StandInFixture(int recorders) {
    if (recorders & Boxes)
        seam.emplace();
    if (recorders & Viewer)
        viewer.emplace();
}

void StandInFixture::initTestCase() {
    QVERIFY(tmp.isValid());
    temporary.emplace(tmp.path());
}

void StandInFixture::init() {
    seams::ResetAll();
    if (seam)
        seam->clear();
    if (viewer)
        viewer->clear();
    selects = 0;
    blockWrites = 0;
    office::RequestSeen.set([this](office::Request request) {
        // A Select counts in selects; every other request counts as a block write.
        ++(request == office::Request::Select ? selects : blockWrites);
    });
}
