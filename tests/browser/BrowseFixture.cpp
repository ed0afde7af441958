/*
 * Gives each test its own data module, whose data lives in a temporary folder. It also supplies
 * helpers that find navigator nodes by their captions and read what a node selects. SetUp points
 * XDG_DATA_HOME at that folder before building the module, and checks StartupFailed after
 * construction. TearDown and Restart destroy the module before anything else changes, so two
 * modules never share the folder.
 */
#include "BrowseFixture.h"

#include <sqlite3.h>

#include "app/DataModule.h"
#include "browser/ui/FolderTreeFrame.h"
#include "browser/ui/FolderTreeModel.h"
#include "db/SampleDB.h"
#include "db/SqliteQuery.h"

#include <QTextBlock>
#include <QTextDocument>

void TBrowseTest::SetUp() {
    ASSERT_TRUE(FDir.isValid());
    // The variable is set before the module is built, so its data folder resolves inside the
    // temporary directory.
    FEnv = std::make_unique<TScopedEnv>("XDG_DATA_HOME", FDir.path());
    // Cleared first, so a startup failure left by an earlier test cannot fail this one.
    StartupFailed = false;
    FDM = std::make_unique<TDM>();
    ASSERT_FALSE(StartupFailed);
}

void TBrowseTest::TearDown() {
    // The data module goes before the environment is restored, the reverse of the order in which
    // SetUp made them.
    FDM.reset();
    FEnv.reset();
}

void TBrowseTest::Restart() {
    // The old module is destroyed before the new one opens the same folder.
    FDM.reset();
    FDM = std::make_unique<TDM>();
    ASSERT_FALSE(StartupFailed);
}

QString TBrowseTest::IniPath() const {
    return DM->RegIniFile.Path();
}

qint64 TBrowseTest::AddSample(const TTestSample& sample) {
    return AddTestSample(*DM->DB, sample);
}

// Walks from the root, matching each step against the captions in column 0. The first row that
// matches wins, and a step with no match gives an invalid index. For example, "Library\Groups"
// finds "Library" at the top, then "Groups" below it.
QModelIndex NodeIndex(const TFolderTreeFrame& ATree, const TNavigatorPlace& place) {
    const TFolderTreeModel* model = ATree.Model();
    QModelIndex index;
    for (const QString& step : place.Steps()) {
        QModelIndex found;
        for (int row = 0; row < model->rowCount(index) && !found.isValid(); ++row)
            if (model->index(row, 0, index).data().toString() == step)
                found = model->index(row, 0, index);
        if (!found.isValid())
            return {};
        index = found;
    }
    return index;
}

TNavigatorPlace Place(const QString& joinedSteps) {
    // Splits on every backslash, so a caption that holds one becomes two steps.
    return TNavigatorPlace(joinedSteps.split(QLatin1Char('\\')));
}

QStringList LinkTargets(const QString& richText) {
    QTextDocument document;
    document.setHtml(richText);
    QStringList targets;
    // Every fragment of every block is visited, so links are returned in document order,
    // duplicates included.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            if (const QTextCharFormat format = fragment.fragment().charFormat(); format.isAnchor())
                targets.append(format.anchorHref());
    return targets;
}

// Google Test calls this to print a place in failure messages, using its stored text.
void PrintTo(const TNavigatorPlace& place, std::ostream* out) {
    *out << place.StoredText().toStdString();
}

QStringList TBrowseTest::ChildCaptions(const TFolderTreeFrame& ATree, const TNavigatorPlace& place) {
    const QModelIndex parent = NodeIndex(ATree, place);
    QStringList captions;
    // When the place is not found, the parent is the invalid root index, so the captions of the
    // top-level rows are returned.
    for (int row = 0; row < ATree.Model()->rowCount(parent); ++row)
        captions.append(ATree.Model()->index(row, 0, parent).data().toString());
    return captions;
}

QStringList TBrowseTest::NamesSelectedBy(TFolderTreeFrame& ATree, const TNavigatorPlace& place) {
    const TFolderNode* node = ATree.Model()->NodeOf(NodeIndex(ATree, place));
    // A marker text is returned instead of names. The test's comparison then fails and shows the
    // place that had no filter.
    if (!node || !node->Data.SmartGroup)
        return {QStringLiteral("<no filter at %1>").arg(place.DisplayText())};
    TSqliteQuery query(DM->DB.get());
    query.SetSelectSQL(QStringLiteral("SELECT Name FROM SampleInfoView WHERE ") +
                       node->Data.SmartGroup->AsWhereClause() + QStringLiteral(" ORDER BY Name"));
    query.Open();
    QStringList names;
    for (; !query.Eof(); query.Next())
        names.append(query.FieldByName(QStringLiteral("Name")).AsString());
    return names;
}

// The first column of the first row, whatever it is called.
qint64 TBrowseTest::QueryInt(const QString& ASql) {
    TLibraryStatement statement = DM->DB->PrepareEx(ASql);
    // Gives -1 when the query yields no row.
    return statement.Step() == SQLITE_ROW ? statement.Column_Int64(0) : -1;
}
