/*
 * Checks, on plain strings and without a server, that a script is cut into statements at the right
 * semicolons and that an identifier is quoted so that it cannot end early.
 */
#include "db/SqlBetik.h"

#include <gtest/gtest.h>

using namespace velkora;

TEST(BetigiBol, SplitsOutsideQuotesAndComments) {
    const QStringList k = betigiBol("INSERT INTO t VALUES ('a;b', \"c;d\", `e;f`);\n"
                                    "-- a comment; with a semicolon\n"
                                    "UPDATE t SET x = 'it''s; fine' ; /* block; comment */ DELETE FROM t;;\n"
                                    "# hash comment; too\n"
                                    "SELECT 'back\\'slash;'");
    // Four, because the empty statement between the two semicolons after DELETE is dropped.
    ASSERT_EQ(k.size(), 4);
    EXPECT_EQ(k[0], "INSERT INTO t VALUES ('a;b', \"c;d\", `e;f`)");
    // Only the end is compared, as a comment before a statement may stay in its text.
    EXPECT_TRUE(k[1].endsWith("UPDATE t SET x = 'it''s; fine'"));
    EXPECT_TRUE(k[2].endsWith("DELETE FROM t"));
    EXPECT_TRUE(k[3].endsWith("SELECT 'back\\'slash;'"));
}

TEST(BetigiBol, EmptyAndCommentOnlyScripts) {
    EXPECT_TRUE(betigiBol("").isEmpty());
    EXPECT_TRUE(betigiBol(" ; ;\n-- nothing\n").isEmpty());
}

TEST(TanimlayiciTirnakla, EscapesBackticks) {
    EXPECT_EQ(tanimlayiciTirnakla("access"), "`access`");
    // A backtick inside the name is doubled, so the semicolon after it remains part of the name.
    EXPECT_EQ(tanimlayiciTirnakla("a`b; DROP"), "`a``b; DROP`");
}
