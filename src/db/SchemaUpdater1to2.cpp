/*
 * Takes the schema from version 1 to 2: two more ReCycle extensions, three new playable file
 * types, IsCustom and IsEnabled columns on FileType, the tag tables with two seeded categories,
 * and a Bookmark table. It runs inside the updater's transaction, so nothing is kept unless every
 * step succeeds.
 */
#include "db/SchemaUpdater1to2.h"

#include "core/FormatText.h"
#include "core/SqlText.h"
#include "db/SqliteConnection.h"

#include <QStringList>

void TSchemaUpdater1to2::Execute(TLibraryConnection& ADB) {
    FDB = &ADB;
    AddReCycleExtensions();
    AddFileTypes();
    // Added after AddFileTypes, so old and new types alike take the defaults: not custom and
    // enabled, which is what the scanner's file-type query asks for.
    FDB->Execute("ALTER TABLE FileType ADD COLUMN IsCustom BOOLEAN NOT NULL DEFAULT 0;");
    FDB->Execute("ALTER TABLE FileType ADD COLUMN IsEnabled BOOLEAN NOT NULL DEFAULT 1;");
    CreateTagTables();
    AddTagCategory(QStringLiteral("Type"), {"Organ", "Lead", "Pad", "Guitar", "Bass", "Drums", "Brass",
                                            "Vocal", "Soundscapes", "Sound effects"});
    AddTagCategory(QStringLiteral("Genre"),
                   {"Orchestral", "Film music", "Ambient", "Electronica", "Drum & Bass", "Breaks", "House",
                    "Techno", "Electro", "Industrial", "Trance", "Hip Hop", "Funk/Soul", "Reggae", "Rock",
                    "Pop", "Jazz", "Folk/Country", "Ethnic/World"});
    FDB->Execute("CREATE TABLE Bookmark (\n  ID INTEGER PRIMARY KEY,\n  Name TEXT NOT NULL COLLATE NOCASE,\n"
                 "  Path TEXT NOT NULL COLLATE NOCASE,\n  ShortcutID INTEGER NOT NULL);");
}

// The ReCycle ID is found by name; without such a row the subquery gives NULL, the NOT NULL
// FileTypeID rejects the insert and the upgrade fails.
void TSchemaUpdater1to2::AddReCycleExtensions() {
    for (const char* extension : {"rex", "rcy"})
        FDB->Execute16(
            FormatText(QStringLiteral("INSERT INTO FileTypeExtension (FileTypeID, Extension)\n"
                                      "  VALUES ((SELECT ID FROM FileType WHERE Name = %s), %s);"),
                       {QuotedStr(QStringLiteral("ReCycle")), QuotedStr(QString::fromLatin1(extension))}));
}

void TSchemaUpdater1to2::AddFileTypes() {
    const std::pair<QString, QString> types[] = {
        {QStringLiteral("Ogg Vorbis"), QStringLiteral("ogg,oga")},
        {QStringLiteral("FLAC"), QStringLiteral("flac,fla")},
        {QStringLiteral("Windows Media Audio"), QStringLiteral("wma")}};
    for (const auto& [name, extensions] : types) {
        FDB->Execute16(FormatText(QStringLiteral("INSERT INTO FileType (Name, CanPlay)\n  VALUES (%s, %d);"),
                                  {QuotedStr(name), 1}));
        // Read before the extension inserts change the last inserted row ID; FLAC, for one, gets
        // flac and fla under it.
        const qint64 typeID = FDB->LastInsertRowID();
        for (const QString& extension : extensions.split(QLatin1Char(',')))
            FDB->Execute16(FormatText(
                QStringLiteral("INSERT INTO FileTypeExtension (FileTypeID, Extension)\n  VALUES (%d, %s);"),
                {typeID, QuotedStr(extension)}));
    }
}

void TSchemaUpdater1to2::CreateTagTables() {
    FDB->Execute(
        "CREATE TABLE TagCategory (\n  ID INTEGER PRIMARY KEY,\n  Name TEXT NOT NULL COLLATE NOCASE);");
    FDB->Execute("CREATE TABLE Tag (\n  ID INTEGER PRIMARY KEY,\n  CategoryID INTEGER NOT NULL,\n"
                 "  Name TEXT NOT NULL COLLATE NOCASE);");
    FDB->CreateIndex(QStringLiteral("Tag"), {QStringLiteral("CategoryID")});
    FDB->Execute("CREATE TABLE SampleTag (\n  SampleID INTEGER NOT NULL,\n  TagID INTEGER NOT NULL,\n"
                 "  PRIMARY KEY(SampleID, TagID));");
    // The (SampleID, TagID) key serves look-ups by sample; this index serves look-ups by tag.
    FDB->CreateIndex(QStringLiteral("SampleTag"), {QStringLiteral("TagID")});
}

void TSchemaUpdater1to2::AddTagCategory(const QString& AName, const QStringList& ATags) {
    FDB->Execute16(
        FormatText(QStringLiteral("INSERT INTO TagCategory (Name) VALUES (%s);"), {QuotedStr(AName)}));
    // Taken before the tag inserts, which would change it; the tags are added in list order.
    const qint64 categoryID = FDB->LastInsertRowID();
    for (const QString& tag : ATags)
        FDB->Execute16(FormatText(QStringLiteral("INSERT INTO Tag (CategoryID, Name) VALUES (%d, %s);"),
                                  {categoryID, QuotedStr(tag)}));
}
