#include "fleet/postgres_place.h"

#include <libpq-fe.h>

#include <vector>

namespace lmr {

namespace {

constexpr std::string_view kPrefixes[] = {"postgresql:", "postgres:"};

struct Options {
  PQconninfoOption* list = nullptr;
  ~Options() { PQconninfoFree(list); }
};

// libpq marks the settings it never shows with "*".
bool Secret(const PQconninfoOption& option) {
  return option.dispchar != nullptr && option.dispchar[0] == '*';
}

// The password as it stands in a URI's user part, still percent-encoded.
std::string UriPassword(const std::string& conninfo) {
  size_t scheme = conninfo.find("://");
  if (scheme == std::string::npos) return "";
  size_t begin = scheme + 3;
  size_t end = conninfo.find_first_of("/?", begin);
  std::string authority = conninfo.substr(begin, end == std::string::npos ? end : end - begin);
  size_t at = authority.rfind('@');
  if (at == std::string::npos) return "";
  size_t colon = authority.find(':');
  return colon < at ? authority.substr(colon + 1, at - colon - 1) : "";
}

void AddSecrets(const PQconninfoOption* list, std::vector<std::string>& secrets) {
  for (const PQconninfoOption* o = list; o != nullptr && o->keyword != nullptr; ++o) {
    if (Secret(*o) && o->val != nullptr && o->val[0] != '\0') secrets.emplace_back(o->val);
  }
}

std::string Quoted(const std::string& value) {
  if (!value.empty() && value.find_first_of(" '\\") == std::string::npos) return value;
  std::string out = "'";
  for (char ch : value) {
    if (ch == '\'' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + "'";
}

}  // namespace

bool IsPostgresPlace(std::string_view place) {
  for (std::string_view prefix : kPrefixes) {
    if (place.substr(0, prefix.size()) == prefix) return true;
  }
  return false;
}

std::string ConnectionStringOf(const std::string& place) {
  if (place.find("://") != std::string::npos) return place;
  for (std::string_view prefix : kPrefixes) {
    if (place.compare(0, prefix.size(), prefix) == 0) return place.substr(prefix.size());
  }
  return place;
}

std::string ConnectionStringFault(const std::string& conninfo) {
  char* message = nullptr;
  Options options{PQconninfoParse(conninfo.c_str(), &message)};
  if (options.list != nullptr) return "";
  std::string why = message != nullptr ? message : "out of memory";
  PQfreemem(message);
  // libpq quotes what it could not read; that may be the password.
  std::string plain;
  bool quoted = false;
  for (char ch : why) {
    if (ch == '"') {
      quoted = !quoted;
      if (!quoted) plain += "\"...\"";
    } else if (!quoted && ch != '\n') {
      plain += ch;
    }
  }
  return "the ledger's connection string cannot be read: " + plain;
}

std::string PlaceText(const std::string& conninfo) {
  Options options{PQconninfoParse(conninfo.c_str(), nullptr)};
  std::string text = "postgresql:";
  bool first = true;
  for (const PQconninfoOption* o = options.list; o != nullptr && o->keyword != nullptr; ++o) {
    if (Secret(*o) || o->val == nullptr || o->val[0] == '\0') continue;
    text += (first ? "" : " ") + std::string(o->keyword) + "=" + Quoted(o->val);
    first = false;
  }
  return text;
}

std::string WithoutSecrets(std::string text, const std::string& conninfo) {
  std::vector<std::string> secrets;
  {
    Options given{PQconninfoParse(conninfo.c_str(), nullptr)};
    AddSecrets(given.list, secrets);
    Options defaults{PQconndefaults()};  // PGPASSWORD and the like
    AddSecrets(defaults.list, secrets);
  }
  secrets.push_back(UriPassword(conninfo));
  for (const std::string& secret : secrets) {
    if (secret.empty()) continue;
    for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3)) {
      text.replace(at, secret.size(), "***");
    }
  }
  return text;
}

std::string ReasonOf(std::string_view message) {
  std::string_view line = message.substr(0, message.find('\n'));
  if (size_t failed = line.find(" failed: "); failed != std::string_view::npos)
    line.remove_prefix(failed + 9);
  for (std::string_view severity : {"FATAL:", "ERROR:"}) {
    if (line.substr(0, severity.size()) == severity) line.remove_prefix(severity.size());
  }
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.remove_suffix(1);
  return line.empty() ? std::string("no answer") : std::string(line);
}

}  // namespace lmr
