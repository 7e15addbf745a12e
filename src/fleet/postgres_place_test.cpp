#include "fleet/postgres_place.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace lmr {
namespace {

TEST(PostgresPlaceTest, PlacesAndTheirConnectionStrings) {
  struct Case {
    const char* place;
    bool postgres;
    const char* conninfo;
  } cases[] = {
      {"postgresql://ops@db.shop/fleet?sslmode=verify-full", true,
       "postgresql://ops@db.shop/fleet?sslmode=verify-full"},
      {"postgres://db.shop/fleet", true, "postgres://db.shop/fleet"},
      {"postgresql:", true, ""},  // the PG* variables decide
      {"postgresql:service=shop", true, "service=shop"},
      {"postgres:host=db dbname=fleet", true, "host=db dbname=fleet"},
      {"fleet.ledger", false, "fleet.ledger"},
      {"postgresql.ledger", false, "postgresql.ledger"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsPostgresPlace(c.place), c.postgres) << c.place;
    if (c.postgres) {
      EXPECT_EQ(ConnectionStringOf(c.place), c.conninfo) << c.place;
    }
  }
}

// The password, in each form it can be given, is never part of a text the
// program shows; the other settings are.
TEST(PostgresPlaceTest, PasswordsNeverShow) {
  struct Case {
    const char* conninfo;
    const char* secret;
  } cases[] = {
      {"postgresql://ops:pa%40ss-1@db.shop:5433/fleet?sslmode=verify-full", "pa@ss-1"},
      {"postgresql://ops:pa%40ss-1@db.shop:5433/fleet?sslmode=verify-full", "pa%40ss-1"},
      {"host=db.shop port=5433 user=ops password='pa ss-1' dbname=fleet sslmode=verify-full",
       "pa ss-1"},
      {"postgresql://db.shop:5433/fleet?user=ops&password=pass-1&sslmode=verify-full", "pass-1"},
  };
  for (const Case& c : cases) {
    std::string shown = PlaceText(c.conninfo);
    EXPECT_EQ(shown.find("pa"), std::string::npos) << shown;
    for (const char* kept : {"db.shop", "5433", "ops", "fleet", "verify-full"})
      EXPECT_NE(shown.find(kept), std::string::npos) << kept << " in " << shown;
    std::string message = std::string("failed for ") + c.secret + " and " + c.secret;
    EXPECT_EQ(WithoutSecrets(message, c.conninfo), "failed for *** and ***") << c.conninfo;
  }
  setenv("PGPASSWORD", "from-env-7", 1);
  EXPECT_EQ(WithoutSecrets("was from-env-7", ""), "was ***");
  unsetenv("PGPASSWORD");
}

TEST(PostgresPlaceTest, AStringLibpqCannotReadIsRefusedWithoutQuotingIt) {
  for (const char* conninfo :
       {"postgresql://ops:se%ZZcret@db/fleet", "host=db secret", "postgresql://db/f?secret=1"}) {
    std::string fault = ConnectionStringFault(conninfo);
    EXPECT_NE(fault, "") << conninfo;
    EXPECT_EQ(fault.find("secret"), std::string::npos) << fault;
    EXPECT_EQ(fault.find('\n'), std::string::npos) << fault;
  }
  EXPECT_EQ(ConnectionStringFault("postgresql://ops@db/fleet?sslmode=verify-full"), "");
  EXPECT_EQ(ConnectionStringFault(""), "");
}

TEST(PostgresPlaceTest, ReasonIsTheMessageWithoutItsFrame) {
  EXPECT_EQ(ReasonOf("connection to server on socket \"/tmp/x/.s.PGSQL.5432\" failed: No such "
                     "file or directory\n\tIs the server running locally?\n"),
            "No such file or directory");
  EXPECT_EQ(ReasonOf("FATAL:  terminating connection due to administrator command\n"),
            "terminating connection due to administrator command");
  EXPECT_EQ(ReasonOf("server closed the connection unexpectedly\n\tThis probably means\n"),
            "server closed the connection unexpectedly");
  EXPECT_EQ(ReasonOf(""), "no answer");
}

}  // namespace
}  // namespace lmr
