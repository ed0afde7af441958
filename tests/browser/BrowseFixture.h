#pragma once

#include "browser/NavigatorPlace.h"
#include "db/LibraryFixture.h"
#include "support/TestPaths.h"

#include <QModelIndex>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

class TDM;
class TFolderTreeFrame;

// A data module of its own for each test: data folder, settings file and a new
// library in a temporary folder, as the program has them after start-up.
class TBrowseTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    qint64 AddSample(const TTestSample& sample);
    // Rebuilds the data module over the same folder, as a restart does.
    void Restart();
    QString IniPath() const;
    // The names of the samples that the navigator node at the place selects, in name order.
    QStringList NamesSelectedBy(TFolderTreeFrame& ATree, const TNavigatorPlace& place);
    qint64 QueryInt(const QString& ASql);
    int FileTypeCount() {
        return int(QueryInt(QStringLiteral("SELECT COUNT(*) FROM FileType WHERE IsEnabled = 1")));
    }
    static QStringList ChildCaptions(const TFolderTreeFrame& ATree, const TNavigatorPlace& place);

    QTemporaryDir FDir;
    std::unique_ptr<TScopedEnv> FEnv;
    std::unique_ptr<TDM> FDM;
};

// A navigator node's index in its tree, or an invalid index.
QModelIndex NodeIndex(const TFolderTreeFrame& ATree, const TNavigatorPlace& place);

// A place written as the tests write most places: its steps joined by "\".
// A caption that holds a "\" needs the steps as a list instead.
TNavigatorPlace Place(const QString& joinedSteps);
// The targets of the rich text's links, as a label hands them to its linkActivated.
QStringList LinkTargets(const QString& richText);
void PrintTo(const TNavigatorPlace& place, std::ostream* out);
