#pragma once

#include <string>

namespace devserver {

class Database;

// Creates the tables when missing and returns the data file's server secret (made on first use).
std::string prepareSchema(Database& db);

} // namespace devserver
