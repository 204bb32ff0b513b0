#pragma once

#include "devserver/store/Rows.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

// The JSON text of a sync page, written in one pass into one string: the rows by kind under
// "items", "folders" and "vaults" (each as Rows::toJson gives it), then "hasMore" and "revision".
std::string syncPageText(const std::vector<Row>& rows, bool hasMore, std::int64_t revision);

// Appends `text` as a JSON string, quotes included.
void appendJsonString(std::string& out, std::string_view text);

} // namespace devserver
