#pragma once

#include "db/LibraryFixture.h"
#include "support/TestPaths.h"

#include <QModelIndex>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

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
    // The names of the samples that the navigator node at APath selects, in name order.
    QStringList NamesSelectedBy(TFolderTreeFrame& ATree, const QString& APath);
    qint64 QueryInt(const QString& ASql);
    int FileTypeCount() {
        return int(QueryInt(QStringLiteral("SELECT COUNT(*) FROM FileType WHERE IsEnabled = 1")));
    }
    static QStringList ChildCaptions(const TFolderTreeFrame& ATree, const QString& APath);

    QTemporaryDir FDir;
    std::unique_ptr<TScopedEnv> FEnv;
    std::unique_ptr<TDM> FDM;
};

// A navigator node's index in its tree, or an invalid index.
QModelIndex NodeIndex(const TFolderTreeFrame& ATree, const QString& APath);
