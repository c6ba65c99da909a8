// What the tools' programs share around their pure parts: the error line
// that names the program, and a path made of a folder and a name.
#pragma once

#include <string>

namespace tools {

// Writes "program: message" and a line feed to standard error.
void Complain(const char* program, const std::string& message);

// The path of `name` inside the folder `dir`, with one '/' between them
// (none added behind a '/' the folder's name already ends with).
std::string JoinPath(const std::string& dir, const std::string& name);

}  // namespace tools
