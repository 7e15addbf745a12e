// A --ledger place on a PostgreSQL server, and how it is named to people: a
// password never appears in what the program prints.
#pragma once

#include <string>
#include <string_view>

namespace lmr {

// "postgresql://..." or "postgres://..." (a libpq URI), "postgresql:KEY=VALUE
// ..." (libpq's key/value form), or "postgresql:" alone (the PG* variables
// and libpq's files decide).
bool IsPostgresPlace(std::string_view place);
// The libpq connection string of such a place.
std::string ConnectionStringOf(const std::string& place);

// "" when libpq reads the connection string, else the line why; no part of
// the string itself is quoted, so a mistyped password is not shown either.
std::string ConnectionStringFault(const std::string& conninfo);

// The place as people may see it: "postgresql:" and the settings the string
// gives, secret ones (the password) left out.
std::string PlaceText(const std::string& conninfo);

// text with each secret the connection string or the environment holds (the
// password, as given and as decoded) replaced by "***".
std::string WithoutSecrets(std::string text, const std::string& conninfo);

// The first line of a libpq message, without the "connection to server ...
// failed:" and severity words before it.
std::string ReasonOf(std::string_view message);

}  // namespace lmr
