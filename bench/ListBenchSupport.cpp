/*
 * Prepares a headless benchmark setting before the application exists, shows a sample list over
 * the data module's library, and serves events until that list has finished loading.
 */
#include "ListBenchSupport.h"

#include "app/DataModule.h"
#include "browser/ui/SampleListFrame.h"
#include "db/SampleDB.h"

#include <QCoreApplication>

void UseBenchHome(const QTemporaryDir& home) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
}

std::unique_ptr<TSampleListFrame> ShownSampleList(int screenRows) {
    auto list = std::make_unique<TSampleListFrame>(*DM->DB, *DM->Audio, DM->RegIniFile);
    // 40 rows give a height of 24 + 40 × 20 = 824 pixels.
    list->resize(1400, 24 + screenRows * 20);
    list->show();
    return list;
}

void WaitForWholeList(const TSampleListFrame& list) {
    while (!list.IsComplete())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
