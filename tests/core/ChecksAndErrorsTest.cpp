/*
 * Checks the messages of TChCheck failures, the classes and texts of the exceptions
 * ExceptionHelper raises, and that an SQLite error keeps its code and text. Each TChCheck case
 * expects either the exact failure message or the marker (held) for a check that passes. FailureOf
 * turns both outcomes into a string, so one table serves for all of them.
 */
#include "audio/AudioEngine.h"
#include "core/CRExceptions.h"
#include "core/CclCheck.h"
#include "db/SQLite3Error.h"
#include "rex/Rex.h"
#include "scan/Acid.h"

#include <gtest/gtest.h>

namespace {

// Returns the message of an EChCheckFailed, or (held) if the check threw nothing; any other
// exception passes through and fails the test.
QString FailureOf(const std::function<void()>& check) {
    try {
        check();
    } catch (const EChCheckFailed& e) {
        return e.Message();
    }
    return QStringLiteral("(held)");
}

} // namespace

TEST(TChCheck, MessagesNameMethodValueAndCondition) {
    const QString held = QStringLiteral("(held)");
    const int object = 0;
    // Messages put the method name first with ' : ' when given, numeric values in brackets, and
    // 'Unnamed Value' when no name is given; bounds are inclusive, so 1 and 3 both pass for the
    // range 1 to 3, and 10 passes against 10.
    struct TCase {
        std::function<void()> Check;
        QString Expected;
    } cases[] = {
        {[] { TChCheck::IsGreaterThanOrEqualTo(5, 10, "Index", "Count", "Load"); },
         "Load : Index (5) failed test : Must be greater than or equal to Count (10)"},
        {[] { TChCheck::IsGreaterThanOrEqualTo(10, 10); }, held},
        {[] { TChCheck::IsAssigned(nullptr); }, "Unnamed Value failed test : Must be Assigned"},
        {[] { TChCheck::IsAssigned(nullptr, "Node", "Select"); },
         "Select : Node failed test : Must be Assigned"},
        {[&] { TChCheck::IsAssigned(&object); }, held},
        {[] { TChCheck::IsNotEmpty(QString(), "Path"); }, "Path failed test : Must not be an empty String"},
        {[] { TChCheck::IsNotEmpty("x"); }, held},
        {[] { TChCheck::IsBetweenOrEqualTo(1, 1, 3); }, held},
        {[] { TChCheck::IsBetweenOrEqualTo(3, 1, 3); }, held},
        {[] { TChCheck::IsBetweenOrEqualTo(0, 1, 3, "Column", "First", "Last", "SetSort"); },
         "SetSort : Column (0) failed test : Must be between or equal to First (1) and Last (3)"},
        {[] { TChCheck::IsBetweenOrEqualTo(4, 1, 3, "Column", "First", "Last"); },
         "Column (4) failed test : Must be between or equal to First (1) and Last (3)"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FailureOf(c.Check), c.Expected);
}

TEST(ExceptionHelper, RaisesEachErrorWithItsClassAndMessage) {
    // ECRDatabaseSchemaAtHigherLevel is caught below as ECRDatabaseError, so it derives from it; 4
    // is the schema found and 3 the one expected.
    EXPECT_THROW(ExceptionHelper::ThrowDatabaseSchemaAtHigherLevelError(4, 3),
                 ECRDatabaseSchemaAtHigherLevel);
    try {
        ExceptionHelper::ThrowDatabaseSchemaAtHigherLevelError(4, 3);
    } catch (const ECRDatabaseError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Database schema already at 4 which is higher than the level expected "
                                 "by the application (3). A later version of the application must "
                                 "have upgraded the database previously."));
    }
    try {
        ExceptionHelper::ThrowDatabaseNoSchemaUpdateStepError(2);
    } catch (const ECRDatabaseNoSchemaUpdateStep& e) {
        // The message names the given version and the one after it, 2 to 3.
        EXPECT_EQ(e.Message(), QStringLiteral("No schema update step specified for version 2 to 3"));
    }
    try {
        ExceptionHelper::ThrowDatabaseTagNotFoundError(17);
    } catch (const ECRDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Tag with ID 17 not found"));
    }
    try {
        ExceptionHelper::ThrowDatabaseBookmarkNotFoundError(9);
    } catch (const ECRDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Bookmark with ID 9 not found"));
    }
    try {
        ExceptionHelper::ThrowDatabaseBackupError();
    } catch (const ECRDatabaseBackup& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unable to make a backup copy of the database"));
    }
}

TEST(ErrorClasses, SQLiteErrorsKeepTheirCodeAndText) {
    // Code 5 and its text are kept as given; what() returns the text as a C string.
    const ESQLite3 error(5, QStringLiteral("database is locked"));
    EXPECT_EQ(error.ErrorCode(), 5);
    EXPECT_STREQ(error.what(), "database is locked");
}
