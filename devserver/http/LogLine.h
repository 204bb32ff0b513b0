#pragma once

#include <string>
#include <string_view>

// The lines of the server's log (stderr): one line per request, "METHOD PATH STATUS", and the few
// other lines the server writes. Text from a client goes in as a word whose bytes outside printable
// ASCII, blank and '%' are written as %XX, so no client makes a line break, a control character or
// another field, and every line reads back as what was sent.
namespace devserver::LogLine {

// The bytes as one word of a line.
std::string word(std::string_view bytes);

// The target's path as the routes see it: each segment decoded (HttpRequest::segments) and written
// as a word, a '/' inside it as %2F, between the '/' that separate them.
std::string path(std::string_view target);

// "METHOD PATH STATUS"
std::string request(std::string_view method, std::string_view target, int status);

// Writes the line and its line break to stderr, one line at a time, so that the lines of threads
// that log at once never mix.
void write(std::string line);

} // namespace devserver::LogLine
